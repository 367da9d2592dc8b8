// The program's windows follow the desktop's light or dark preference, drawn in the program's
// own palettes and control style (the ones its pictures are checked in), never in whatever
// palette the platform hands out.
#pragma once

#include "Theme.h"

#include <QObject>
#include <QPalette>

namespace brelo {

class DesktopColorScheme;

class AppAppearance : public QObject {
    Q_OBJECT
public:
    // Installs the control style and the palette for the platform palette Qt has now (or for
    // a GTK desktop's dark preference), then asks the portal for the desktop's preference (the
    // answer applies when it comes).
    explicit AppAppearance(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void reloadPlatformPalette();
    void readGtkPreference();

    QPalette m_platform;
    Theme::ColorScheme m_scheme = Theme::ColorScheme::noPreference;
    DesktopColorScheme* m_portal = nullptr;
    bool m_reloadQueued = false;
    bool m_gtkDark = false;
};

} // namespace brelo
