// Entry point: one-shot diagnostic and login-item modes, the screenshot renderer, or the
// tray application.
#include "AppSession.h"
#include "Application.h"
#include "ControlStyle.h"
#include "BuildInfo.h"
#include "Entry.h"
#include "Localization.h"
#include "LoginItem.h"
#include "Modes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace brelo;

namespace {

QStringList argumentList(int argc, char* argv[]) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// The picture modes paint widgets: they need QApplication, on the offscreen platform unless
// one is chosen, so they also run without a display. The one-shot modes keep to
// QCoreApplication and run with no display at all.
std::unique_ptr<QCoreApplication> makeApplication(EntryMode mode, int& argc, char* argv[]) {
    if (mode == EntryMode::iconSheet || mode == EntryMode::render) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto app = std::make_unique<QApplication>(argc, argv);
        // The pictures show the controls as the running program draws them.
        installControlStyle();
        return app;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// "--help" and "--version": printed before anything starts, so a running copy never notices.
int printInformation(EntryMode mode) {
    const QString text = mode == EntryMode::help
                             ? usageText()
                             : versionLine(QString::fromUtf8(build::version),
                                           QString::fromUtf8(build::buildNumber));
    if (printLine(text))
        return 0;
    std::fputs("brelo: cannot write to standard output\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    failWritesPastFileSizeLimit();
    if (const std::optional<int> status = startApplicationIfChosen(argc, argv))
        return *status;
    const QStringList given = argumentList(argc, argv);
    const EntryMode mode = chooseMode(given, qEnvironmentVariableIsSet("BRELO_RENDER"));
    if (mode == EntryMode::unknownOption) {
        std::fprintf(stderr, "%s\n", unknownOptionLine(unknownOption(given)).toLocal8Bit().constData());
        return 2;
    }
    if (mode == EntryMode::help || mode == EntryMode::version)
        return printInformation(mode);
    const std::unique_ptr<QCoreApplication> app = makeApplication(mode, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("korvale.com"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(build::version));
    installTranslations();

    const QStringList arguments = QCoreApplication::arguments();

    switch (mode) {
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
        return app->exec();
    case EntryMode::leakTest:
        return diagnostics::runLeakTest();
    case EntryMode::selfTest:
        return diagnostics::runSelfTest();
    case EntryMode::iconSheet:
        return diagnostics::renderIconSheet(QStringLiteral("/tmp/brelo-glyphs"));
    case EntryMode::render:
        return diagnostics::runRenderScenario(qEnvironmentVariable("BRELO_RENDER"));
    case EntryMode::unknownOption:
    case EntryMode::help:
    case EntryMode::version:
    case EntryMode::application:
        break; // handled above
    }
    return 0;
}
