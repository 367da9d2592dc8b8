// The widget tests' application: offscreen, fixed fonts (DejaVu Sans with a CJK fallback).
#pragma once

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
        return a;
    }();
    return *app;
}

} // namespace brelo::test
