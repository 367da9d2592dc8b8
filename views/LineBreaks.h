// Where text may break between lines. A program's or a file's name stays whole. Qt breaks between any two kana or
// ideographs (it already keeps small kana, the prolonged sound mark and closing punctuation
// off a line's start); Japanese readers expect a break only between phrases, so a text with
// kana is given word joiners inside its phrases before it is laid out.
#pragma once

#include <QChar>
#include <QString>

namespace brelo {

inline constexpr QChar wordJoiner(0x2060);

// The text with a word joiner between every two characters of one phrase. A phrase ends
// where a run of hiragana (particles, endings) meets a kanji or a katakana, or at punctuation
// or a space. A text without kana (Chinese) only keeps its last two ideographs together, so
// that none is left alone on the last line; Latin text comes back unchanged.
QString joinPhrases(const QString& text);

// The text with a word joiner after each hyphen of a program's or a file's name, so that a line
// never breaks inside it ("brelo-nvme-helper", "gnome-shell-extension-appindicator"). Such a
// name is a word of lowercase ASCII letters and digits joined by hyphens (dots, underscores
// and slashes may stand in it too); words with capitals or other letters ("Ko-fi",
// "NVMe-Laufwerk", "peut-être") keep their breaks.
QString joinNames(const QString& text);

// The text as shown: the joiners taken out again.
QString withoutJoiners(QString text);

} // namespace brelo
