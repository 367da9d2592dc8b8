/*
 * Turns temperatures, byte counts and used space into short display texts and joins a drive's
 * subtitle from them. Sizes and percentages go through one formatter that works in the C locale,
 * so the caller's locale changes only the decimal separator. The subtitle is built in steps: a
 * name, then the list of parts, then the joined line.
 */
#include "Texts.h"

#include "Drive.h"
#include "Localization.h"
#include "OutsideText.h"

#include <charconv>
#include <cmath>

namespace brelo {

namespace {

QString dash() {
    return QStringLiteral("—");
}
QString separator() {
    return QStringLiteral(" · ");
}

// printf-style "%.Nf" of value in the C locale (the exact binary value rounded the way the
// standard formatted output does), with the locale's decimal separator put in.
QString fixed(double value, int decimals, const QLocale& locale) {
    // The largest finite double has 309 digits before the point, so 400 characters leave room for
    // the sign and the few decimals asked for here.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (decimals > 0)
        text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// Nearest whole number, halves away from zero, as plain digits (no "-0").
QString roundedWhole(double value) {
    // Rounding here first matters because formatting alone sends exact halves to the even digit:
    // 2.5 would give "2" instead of "3".
    double r = std::round(value);
    if (r == 0)
        r = 0; // drops the sign of -0
    return fixed(r, 0, QLocale::c());
}

} // namespace

QString temperatureValueText(int64_t celsius, bool missing, bool fahrenheit) {
    if (missing)
        return dash();
    // 37 °C is 98.6 °F and gives "99"; -18 °C is -0.4 °F and gives "0".
    if (fahrenheit)
        return roundedWhole(static_cast<double>(celsius) * 9.0 / 5.0 + 32.0);
    return QString::number(celsius);
}

QString temperatureText(int64_t celsius, bool missing, bool fahrenheit) {
    return temperatureValueText(celsius, missing, fahrenheit) +
           (fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"));
}

QString formatCapacity(uint64_t bytes, const QLocale& locale) {
    const double gb = static_cast<double>(bytes) / 1e9;
    // The unit is chosen before rounding, so 999.6 GB reads "1000 GB".
    if (gb >= 1000)
        return fixed(gb / 1000, 1, locale) + QStringLiteral(" TB");
    return fixed(gb, 0, locale) + QStringLiteral(" GB");
}

QString formatBytes(uint64_t bytes, const QLocale& locale) {
    if (bytes == 0)
        return dash();
    const double gb = static_cast<double>(bytes) / 1e9;
    if (gb >= 1000)
        return fixed(gb / 1000, 2, locale) + QStringLiteral(" TB");
    if (gb >= 1)
        return fixed(gb, 1, locale) + QStringLiteral(" GB");
    // A nonzero amount under half a megabyte reads "0 MB"; only exactly zero gives the dash.
    return fixed(gb * 1000, 0, locale) + QStringLiteral(" MB");
}

QString formatUsage(uint64_t usedBytes, uint64_t totalBytes, const QLocale& locale) {
    const QString used = formatCapacity(usedBytes, locale);
    if (totalBytes == 0)
        return used;
    double percent =
        std::round(static_cast<double>(usedBytes) / static_cast<double>(totalBytes) * 100.0);
    // 1 GB of 1000 GB is 0.1 %, which rounds to 0 and is raised to 1.
    if (percent < 1)
        percent = usedBytes != 0 ? 1 : 0;
    return used + separator() + fixed(percent, 0, QLocale::c()) + QLatin1Char('%');
}

QString Drive::subtitleName() const {
    // The model and the volume's label are outside text.
    if (isInternal)
        return model.isEmpty() ? QString() : shownText(model);
    return volume && !volume->isEmpty() ? shownText(*volume) : QString();
}

QStringList Drive::subtitleParts(const QLocale& locale) const {
    QStringList parts;
    if (const QString name = subtitleName(); !name.isEmpty())
        parts << name;
    // The capacity part is present even when unknown, so the subtitle is never empty.
    parts << (capacityBytes == 0 ? dash() : formatCapacity(capacityBytes, locale));
    if (isInternal)
        parts << localized("Built-in");
    if (disambiguation)
        parts << *disambiguation;
    if (!reading)
        parts << localized("Unreadable");
    return parts;
}

QString Drive::subtitle(const QLocale& locale) const {
    return subtitleParts(locale).join(separator());
}

} // namespace brelo
