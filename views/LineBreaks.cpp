#include "LineBreaks.h"

#include <QList>

#include <iterator>
#include <string>

namespace brelo {

namespace {

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKatakana(char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}
bool isIdeograph(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005 || c == 0x3006;
}
// Kana that only ever continue a syllable or a word: small kana, the prolonged sound mark and
// the iteration marks.
bool continues(char32_t c) {
    static constexpr char16_t marks[] = u"ぁぃぅぇぉっゃゅょゎゕゖゝゞァィゥェォッャュョヮヵヶーヽヾ";
    return (c >= 0x31F0 && c <= 0x31FF) ||
           (c <= 0xFFFF && std::char_traits<char16_t>::find(marks, std::size(marks) - 1,
                                                            char16_t(c)) != nullptr);
}
bool inWord(char32_t c) { return isHiragana(c) || isKatakana(c) || isIdeograph(c); }

// Chinese breaks between any two characters, but its last line never holds one alone: the
// last two ideographs (before closing punctuation) stay together.
QString joinLastPair(const QString& text, const QList<uint>& chars) {
    qsizetype last = chars.size() - 1;
    while (last >= 0 && !isIdeograph(chars[last]))
        --last;
    if (last < 1 || !isIdeograph(chars[last - 1]))
        return text;
    // Only punctuation may follow them (a sentence that ends in Latin text keeps its breaks).
    for (qsizetype i = last + 1; i < chars.size(); ++i)
        if (QChar::isLetterOrNumber(chars[i]))
            return text;
    QList<uint> out = chars;
    out.insert(last, wordJoiner.unicode());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

} // namespace

QString joinPhrases(const QString& text) {
    const QList<uint> chars = text.toUcs4();
    bool kana = false;
    for (const uint c : chars)
        kana = kana || isHiragana(c) || isKatakana(c);
    if (!kana)
        return joinLastPair(text, chars);
    QList<uint> out;
    out.reserve(chars.size() * 2);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            const char32_t before = chars[i - 1];
            const char32_t c = chars[i];
            const bool phraseEnds = isHiragana(before) && !isHiragana(c) && !continues(c);
            if (inWord(before) && inWord(c) && !phraseEnds)
                out << wordJoiner.unicode();
        }
        out << chars[i];
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

namespace {
bool nameCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('/');
}
bool lowerOrDigit(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}
// A character that belongs to a word (so a word of name characters next to it is part of a
// longer word, not a name).
bool wordCharacter(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || nameCharacter(c);
}
} // namespace

QString joinNames(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!wordCharacter(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype j = i;
        bool name = true;
        while (j < text.size() && wordCharacter(text[j])) {
            name = name && nameCharacter(text[j]);
            ++j;
        }
        const QString word = text.mid(i, j - i);
        for (qsizetype k = 0; k < word.size(); ++k) {
            out += word[k];
            if (name && word[k] == QLatin1Char('-') && k > 0 && k + 1 < word.size() &&
                lowerOrDigit(word[k - 1]) && lowerOrDigit(word[k + 1]))
                out += wordJoiner;
        }
        i = j;
    }
    return out;
}

QString withoutJoiners(QString text) { return text.remove(wordJoiner); }

} // namespace brelo
