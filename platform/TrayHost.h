// What an X11 desktop tells about the tray that holds an icon and about our own windows there:
// the colours an XEmbed tray publishes for its icons, the colour behind an embedded icon, and
// the hints that keep a window out of the taskbar and the pager. Each answers nothing (or does
// nothing) off X11.
#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

class QWindow;
struct xcb_connection_t;

namespace brelo {

// The application's connection to the X server; null off X11 or before the application exists.
xcb_connection_t* x11Connection();

// The atom of a name on the application's X server, asked for once and then remembered; none
// when no client has used the name yet, unless create is set.
unsigned int internAtom(xcb_connection_t* c, const char* name, bool create = false);
// Asks for the atoms of the XEmbed tray protocol all at once, so that each question about the
// tray later is a single round trip.
void internTrayAtoms();

// The window of the XEmbed tray of the default screen (the owner of its selection, where it
// publishes its colours); 0 when there is none.
unsigned long systemTrayOwner();

// The colours a tray publishes in _NET_SYSTEM_TRAY_COLORS.
struct TrayColors {
    QColor foreground, error, warning, success;
    bool operator==(const TrayColors&) const = default;
};

// Decodes the property's twelve 32-bit values (red, green, blue of each colour, 0 to 65535);
// none when there are fewer.
std::optional<TrayColors> decodeTrayColors(const QByteArray& property);

// The colours published by the XEmbed tray of the default screen; none when there is no such
// tray or it publishes none.
std::optional<TrayColors> publishedTrayColors();

// The colour the tray shows behind an embedded icon window: the most common colour of the
// window's outermost rows, which the icon leaves clear. None when it cannot be read.
std::optional<QColor> embeddedBackground(unsigned long window);

// The most common colour of a line of 32-bit pixels (0xAARRGGBB, or 0x00RRGGBB on a 24-bit
// visual); none for an empty line.
std::optional<QColor> commonColor(const quint32* pixels, int count, bool hasAlpha);

// Marks a top-level window as one that belongs in neither the taskbar nor the pager (the
// panel, the menu): before it is mapped, and again while it shows.
void keepOffTaskbar(QWindow* window);

// One property of a window as raw bytes, up to maxBytes of it; empty when it is missing.
QByteArray x11WindowProperty(unsigned long window, const char* name, unsigned int type,
                             unsigned int maxBytes = 4096);

// The owner of a per-screen selection of the default screen (the prefix followed by the
// screen's number, as "_XSETTINGS_S0"); 0 when there is none or off X11.
unsigned long screenSelectionOwner(const char* prefix);

} // namespace brelo
