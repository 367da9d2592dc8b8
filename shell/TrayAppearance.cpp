/*
 * Turns the followed drive, the settings and two environment overrides into the tray's title,
 * colour levels, layout and tooltip. readMenubarVariables has to fill the inputs before
 * trayAppearance runs, or the overrides do not count. The tooltip is built as plain text, and the
 * two conversion functions then fit it to the kind of tray that shows it.
 */
#include "TrayAppearance.h"

#include "OutsideText.h"
#include "Texts.h"
#include "WarningLevels.h"

#include <QTextDocument>

namespace brelo {

MenubarStyle effectiveMenubarStyle(const TrayInputs& in) {
    // An unrecognised value is no error: the choice falls through to the next rule.
    if (in.styleVariable)
        if (const auto style = fromRaw<MenubarStyle>(*in.styleVariable))
            return *style;
    if (in.tempVariable == QStringLiteral("0"))
        return MenubarStyle::iconOnly;
    return in.style;
}

TrayAppearance trayAppearance(const TrayInputs& in) {
    TrayAppearance out;
    out.highlighted = in.highlighted;
    const bool fahrenheit = in.unit == TempUnit::fahrenheit;
    const std::optional<int64_t> peak = in.drive ? in.drive->peak() : std::nullopt;
    const int amber = amberLevel(in.thresholdC);

    // The name is outside text (a drive's firmware, a label, an alias): one line, bounded.
    out.tooltip = peak ? boundedText(shownText(in.driveName), shownNameLimit) +
                             QStringLiteral(" · ") + temperatureText(*peak, false, fahrenheit)
                       : QStringLiteral("Brelo");

    bool shows = false;
    switch (effectiveMenubarStyle(in)) {
    case MenubarStyle::iconAndTemp:
        shows = true;
        break;
    case MenubarStyle::onlyWhenAbnormal:
        // Without a reading the title stays hidden here, whereas iconAndTemp shows a dash.
        shows = peak && *peak >= amber;
        break;
    case MenubarStyle::iconOnly:
        break;
    }
    // When nothing shows, the defaults stand: empty title, no peak, glyph alone.
    if (shows) {
        out.title = peak ? QStringLiteral(" ") + temperatureValueText(*peak, false, fahrenheit) +
                               QStringLiteral("°")
                         : QStringLiteral(" —");
        // The unconverted peak goes out with the levels, so a title in Fahrenheit is coloured like
        // one in Celsius.
        out.titlePeak = peak;
        out.amberC = amber;
        out.redC = redLevel(in.thresholdC);
        out.position = ImagePosition::leading;
    }
    return out;
}

QString embeddedTrayToolTip(const QString& tooltip) {
    return Qt::convertFromPlainText(tooltip, Qt::WhiteSpaceNormal);
}

QString statusNotifierToolTip(const QString& tooltip) {
    if (!tooltip.contains(QLatin1Char('<')) && !tooltip.contains(QLatin1Char('&')) &&
        !tooltip.contains(QLatin1Char('>')))
        return tooltip;
    return QStringLiteral("<span>") + tooltip.toHtmlEscaped() + QStringLiteral("</span>");
}

void readMenubarVariables(TrayInputs& in) {
    auto read = [](const char* name) -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qEnvironmentVariable(name);
    };
    // Both fields are overwritten, so a variable that is no longer set clears an earlier override.
    in.styleVariable = read("BRELO_MENUBAR_STYLE");
    in.tempVariable = read("BRELO_MENUBAR_TEMP");
}

} // namespace brelo
