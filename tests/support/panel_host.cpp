// A small tray program around the panel controller for the display tests: a tray icon, the
// panel window with a stand-in view listing the drives, the sample drives in a store that does
// not scan. With --uitest, --hovertest or --anchortest it runs that check 0.8 s after start;
// otherwise it runs until it is ended.
#include "AppStore.h"
#include "DesktopInput.h"
#include "Fixtures.h"
#include "LiveAppChecks.h"
#include "PanelController.h"
#include "PanelWindow.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "TrayInput.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

using namespace brelo;

// Wires the tray icon, panel, outside-click monitor, controller and tray input together and lets
// the event loop drive them. The controller gets the desktop through host callbacks, such as the
// icon's rectangle and the hover setting. Store changes come back as queued signals that rewrite
// the label and resize the panel. Objects are declared after those they refer to, so on exit the
// users are destroyed before what they use.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Closing the panel must not end the program: it can be the last open window while the tray
    // icon still runs.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();

    PreferenceStore prefs(QStringLiteral("brelo.panelhost"));
    Settings settings(prefs);
    AppStore store(settings, false);
    store.replaceDrives(diagnostics::sampleDrives());

    QPixmap glyph(22, 22);
    glyph.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the tray's icon.
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x30, 0x80, 0xe0));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(2, 5, 18, 12), 3, 3);
    }
    QSystemTrayIcon tray{QIcon(glyph)};
    tray.setToolTip(QStringLiteral("Brelo"));

    auto* content = new QLabel;
    content->setWordWrap(true);
    content->setMargin(12);
    const auto fill = [&] {
        QStringList lines;
        for (const Drive& d : store.visibleDrives())
            lines << (d.id == store.openedID() ? QStringLiteral("▶ ") : QString()) + d.model;
        content->setText(lines.join(QLatin1Char('\n')));
    };
    fill();

    // The timing and hover checks run without animation unless BRELO_ANIM is set: --uitest alone
    // gives false, --uitest with BRELO_ANIM gives true, and --anchortest alone stays animated.
    const bool animated = !(args.contains(QStringLiteral("--uitest")) ||
                            args.contains(QStringLiteral("--hovertest"))) ||
                          qEnvironmentVariableIsSet("BRELO_ANIM");
    PanelWindow panel(content, animated);
    panel.setWindowTitle(QStringLiteral("Brelo panel"));
    const auto monitor = makeOutsideClickMonitor(&panel);

    PanelController::Host host;
    fillDesktopInput(host);
    host.buttonRect = [&tray] { return tray.geometry(); };
    host.hoverSetting = [] { return qEnvironmentVariableIsSet("PANEL_HOST_HOVER"); };
    if (qEnvironmentVariableIsSet("BRELO_DEBUG_POPOVER"))
        host.log = [](const QString& text) {
            const QByteArray line = "[pop] " + text.toUtf8() + '\n';
            std::fwrite(line.constData(), 1, line.size(), stderr);
        };
    PanelController controller(panel, *monitor, &store, host);
    TrayInput input(controller, &panel);
    input.attach(&tray);

    // The text is replaced first, so that the resize measures the new lines. The queued
    // connections run this from the event loop, after the store has finished the change that
    // emitted the signal.
    const auto changed = [&] {
        fill();
        controller.resizePopover(false);
    };
    QObject::connect(&store, &AppStore::drivesChanged, &app, changed, Qt::QueuedConnection);
    QObject::connect(&store, &AppStore::openedIDChanged, &app, changed, Qt::QueuedConnection);

    tray.show();
    QTimer::singleShot(800, &app, [&] {
        // If several flags are given, the first match in this order wins; with none, the timer
        // does nothing.
        if (args.contains(QStringLiteral("--anchortest")))
            diagnostics::runAnchorCheck(controller, store);
        else if (args.contains(QStringLiteral("--uitest")))
            diagnostics::runPopoverTimingCheck(controller);
        else if (args.contains(QStringLiteral("--hovertest")))
            diagnostics::runHoverCheck(controller);
    });
    return app.exec();
}
