// The widget application of a display test, on the X display of a DisplaySession that has
// started (starting it points DISPLAY there).
#pragma once

#include <QApplication>
#include <QByteArray>

#include <memory>

namespace brelo::test {

// A QApplication on X11 named name (the window class a tray lists its icon under), kept running
// when its last window closes. One at a time: its arguments live in static storage.
inline std::unique_ptr<QApplication> displayApp(const char* name) {
    static int argc = 1;
    static QByteArray program;
    static char* argv[] = {nullptr, nullptr};
    argc = 1;
    program = name;
    argv[0] = program.data();
    qputenv("QT_QPA_PLATFORM", "xcb");
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

} // namespace brelo::test
