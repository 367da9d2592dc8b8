// Localised texts: the English text is the key of every string-table entry.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace brelo {

// The text for an English key in the current language (the key itself when untranslated).
QString localized(const char* englishKey);

// Fills "%@" (text) and "%lld" (integer) placeholders in order with args.
QString formatText(const QString& format, const QVariantList& args);

// localized(key) filled with args.
QString localizedFormat(const char* englishKey, const QVariantList& args);

// Loads the string table matching the locale's language (English when none matches).
// Returns the language code chosen ("en", "de", ..., "zh-Hans").
QString installTranslations(const QLocale& locale = QLocale());

} // namespace brelo
