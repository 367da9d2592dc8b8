// The widget tests' application: offscreen, fixed fonts (DejaVu Sans with a CJK fallback),
// the program's control style.
#pragma once

#include "ControlStyle.h"
#include "Fonts.h"

#include <QApplication>

namespace brelo::test {

inline QApplication& viewApp() {
    static int argc = 1;
    static char name[] = "brelo-view-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        useFixedFonts();
        installControlStyle();
        return a;
    }();
    return *app;
}

} // namespace brelo::test
