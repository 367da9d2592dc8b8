// Localised texts: the English text is the key of every string-table entry.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace brelo {

// The text for an English key in the current language (the key itself when untranslated).
QString localized(const char* englishKey);

// Fills "%@" (text) and "%lld" (integer) placeholders in order with args.
QString formatText(const QString& format, const QVariantList& args);

// localized(key) filled with args.
QString localizedFormat(const char* englishKey, const QVariantList& args);

// Loads the string table matching the locale's language (English when none matches), and
// makes formatLocale of the two the default locale, which numbers, dates and times follow.
// Returns the language code chosen ("en", "de", ..., "zh-Hans").
QString installTranslations(const QLocale& locale = QLocale());

// The locale numbers, dates and times are written in when the texts are shown in a table's
// language: the user's own locale when it is of that language (its region's habits kept, the
// C locale counting as English), else the language's own (en_US for the English fallback).
QLocale formatLocale(const QLocale& locale, const QString& language);

// The code of the shipped table that serves a locale (what installTranslations picks).
QString tableLanguage(const QLocale& locale);

// The codes of the shipped string tables, the source language "en" first.
QStringList tableLanguages();

// The shipped string table of one language: English source text -> its translation
// (in "en" the source itself). None when no such table ships or it cannot be read.
std::optional<QHash<QString, QString>> stringTable(const QString& language);

} // namespace brelo
