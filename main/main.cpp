// Entry point: one-shot diagnostic and login-item modes, the screenshot renderer, or the
// tray application.
#include "Application.h"
#include "BuildInfo.h"
#include "Entry.h"
#include "Localization.h"
#include "LoginItem.h"
#include "Modes.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace brelo;

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = startApplicationIfChosen(argc, argv))
        return *status;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("korvale.com"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(build::version));
    installTranslations();

    const QStringList arguments = QCoreApplication::arguments();
    const bool renderSet = qEnvironmentVariableIsSet("BRELO_RENDER");

    switch (chooseMode(arguments, renderSet)) {
    case EntryMode::probe:
        diagnostics::runProbe();
        return 0;
    case EntryMode::loginStatus:
        return runLoginStatus(LoginItem::forCurrentProgram(), QString::fromUtf8(build::appId),
                              QStringLiteral("/tmp/brelo-loginstatus.txt"));
    case EntryMode::loginChange:
        return runLoginChange(LoginItem::forCurrentProgram(), arguments);
    case EntryMode::updateTest:
        QTimer::singleShot(0, [] { diagnostics::runUpdateSelfTestAndExit(); });
        return app.exec();
    case EntryMode::leakTest:
        return diagnostics::runLeakTest();
    case EntryMode::selfTest:
        return diagnostics::runSelfTest();
    case EntryMode::iconSheet:
        diagnostics::renderIconSheet(QStringLiteral("/tmp/brelo-glyphs"));
        return 0;
    case EntryMode::render:
        diagnostics::runRenderScenario(qEnvironmentVariable("BRELO_RENDER"));
        return 0;
    case EntryMode::application:
        break; // started above
    }
    return 0;
}
