// What the tray item shows for the current drives and settings: whether the temperature title
// shows, its text and colour inputs, the layout and the tooltip. A plain value, so every rule
// is checked without a tray; the tray item paints it.
#pragma once

#include "Drive.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brelo {

// Glyph alone, or glyph with the title after it.
enum class ImagePosition { leading, imageOnly };

struct TrayInputs {
    std::optional<Drive> drive; // the drive the tray follows
    QString driveName;          // its shown name
    TempUnit unit = TempUnit::celsius;
    int thresholdC = 75;
    MenubarStyle style = MenubarStyle::iconAndTemp;
    // BRELO_MENUBAR_STYLE and BRELO_MENUBAR_TEMP; none when unset.
    std::optional<QString> styleVariable;
    std::optional<QString> tempVariable;
    // The panel is open: the item shows its highlight.
    bool highlighted = false;
};

struct TrayAppearance {
    QString title;                    // empty when the title does not show
    std::optional<int64_t> titlePeak; // colour input; none: the secondary text colour
    int amberC = 0;                   // the colour levels of titlePeak
    int redC = 0;
    ImagePosition position = ImagePosition::imageOnly;
    QString tooltip; // plain text
    // A translucent backing behind glyph and title, shown while the panel is open.
    bool highlighted = false;

    bool showsTitle() const { return !title.isEmpty(); }
    bool operator==(const TrayAppearance&) const = default;
};

// The style in force: a recognised BRELO_MENUBAR_STYLE, else BRELO_MENUBAR_TEMP "0" for
// icon only, else the setting.
MenubarStyle effectiveMenubarStyle(const TrayInputs& in);

TrayAppearance trayAppearance(const TrayInputs& in);

// The plain tooltip as the XEmbed tray's tooltip window must get it: that window guesses
// whether a text is markup ("<b>X</b> · 45°C" would show bold), so it gets markup that shows
// the text as it is.
QString embeddedTrayToolTip(const QString& tooltip);
// The tooltip as a StatusNotifierItem host gets it: hosts draw it as markup (Pango's, or Qt's
// rich text), so a text with markup characters goes escaped, in a span that both read as
// markup; any other text goes as it is.
QString statusNotifierToolTip(const QString& tooltip);

// The environment's two overrides, read now.
void readMenubarVariables(TrayInputs& in);

} // namespace brelo
