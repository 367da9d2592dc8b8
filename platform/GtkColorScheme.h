// The dark preference a GTK desktop states where no portal tells it: GNOME's "color-scheme"
// setting (read from the dconf database file, no service started), the GTK settings file's
// gtk-application-prefer-dark-theme, and a GTK theme whose name ends in "-dark" (from the
// XSETTINGS manager that Xfce and others run, else from the GTK settings file).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace brelo {

// Whether the GTK side of the desktop asks for dark windows. Reads two or three small files
// and, on X11, one property of the XSETTINGS manager; never blocks on a file or a service.
bool gtkPrefersDark();

// The pieces, each on its own input.

// A string value of a dconf database (the GVDB file dconf keeps at $XDG_CONFIG_HOME/dconf/user)
// by its full key ("/org/gnome/desktop/interface/color-scheme"); none when the file holds no
// such string or is not a database.
std::optional<QString> dconfString(const QByteArray& database, const QByteArray& key);

// A string setting of an XSETTINGS property (_XSETTINGS_SETTINGS) by name ("Net/ThemeName");
// none when it is missing, of another type, or the property is cut short.
std::optional<QString> xsettingsString(const QByteArray& property, const QByteArray& name);

// A value of the [Settings] group of a GTK settings.ini; none when it is not set.
std::optional<QString> gtkSettingsValue(const QByteArray& settingsIni, const QByteArray& key);

// A GTK theme name that is the dark form of a theme ("Adwaita-dark", "Arc-Dark").
bool isDarkThemeName(const QString& name);

} // namespace brelo
