// The string tables that ship with the program: every language present and readable, the
// source language's keys, no empty translation, matching placeholders, and a real translation
// of the heat notification.
#include "Checks.h"
#include "Localization.h"
#include "SelfCheck.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace brelo::diagnostics {

namespace {

// The English texts are themselves the lookup keys, so they must match the keys in the tables
// character for character.
const char* const heatNotificationKeys[] = {"%@ is running hot",
                                            "Currently %@, above the %@ threshold."};

// Returns the keys of the first table that the second lacks. A hash has no fixed order, so sorting
// keeps the first one, which is printed as the example, the same on each run.
QStringList sortedKeysMissingFrom(const QHash<QString, QString>& from,
                                  const QHash<QString, QString>& in) {
    QStringList keys;
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (!in.contains(it.key()))
            keys.append(it.key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

int placeholderCount(const QString& text) {
    // Each piece after the first begins right behind a percent sign, so looking at its start is
    // enough. "50% of %lld" splits into "50", " of " and "lld" and counts 1.
    const QStringList pieces = text.split(QLatin1Char('%'));
    if (pieces.size() == 1)
        return 0;
    int count = 0;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (pieces[i].startsWith(QLatin1Char('@')) || pieces[i].startsWith(QLatin1String("lld")))
            ++count;
    return count;
}

int checkLocalizations() {
    // Runs the check on the program's own tables; the other overload lets a caller supply
    // different ones.
    return checkLocalizations(stringTable);
}

int checkLocalizations(const StringTableLoader& load) {
    int failures = 0;
    const QStringList codes = tableLanguages(); // the source language "en" first

    QMap<QString, QHash<QString, QString>> tables;
    // Goes through all languages before giving up, so that each missing table gets its own failed
    // line.
    for (const QString& code : codes) {
        if (std::optional<QHash<QString, QString>> table = load(code))
            tables.insert(code, *table);
        else
            reportCheck(code + QStringLiteral(" 语言包存在且可解析"), false, failures);
    }
    // The comparisons below need each table; going on would make the map lookups insert empty
    // tables for the missing languages.
    if (tables.size() < codes.size() || !tables.contains(QStringLiteral("en")))
        return 1;
    // The reference stays usable because later lookups in the map find existing entries and insert
    // nothing.
    const QHash<QString, QString>& en = tables[QStringLiteral("en")];
    // Relies on the source language standing first in the list; otherwise it would be compared
    // with itself and a translation skipped.
    const QStringList translations = codes.mid(1);

    for (const QString& code : translations) {
        const QHash<QString, QString>& table = tables[code];
        const QStringList missing = sortedKeysMissingFrom(en, table);
        const QStringList extra = sortedKeysMissingFrom(table, en);
        const QString label = code + QStringLiteral(" 条目数与源语言一致（缺 ") +
                              QString::number(missing.size()) + QStringLiteral(" 多 ") +
                              QString::number(extra.size()) + QStringLiteral("）");
        // One check per language in either branch, passed only when both counts are 0. Of the
        // missing and the extra keys, just the first is printed as an example.
        if (!missing.isEmpty()) {
            reportCheck(label, false, failures);
            printDetail(QStringLiteral("缺：") + missing.first());
        } else {
            reportCheck(label, extra.isEmpty(), failures);
        }
        if (!extra.isEmpty())
            printDetail(QStringLiteral("多：") + extra.first());

        // Trimming makes a translation of nothing but spaces count as empty.
        const bool noneEmpty = std::all_of(table.cbegin(), table.cend(),
                                           [](const QString& v) { return !v.trimmed().isEmpty(); });
        reportCheck(code + QStringLiteral(" 没有空译文"), noneEmpty, failures);
    }

    // The source table in key order, so the example shown is the same on every run.
    QStringList sourceKeys = en.keys();
    std::sort(sourceKeys.begin(), sourceKeys.end());
    for (const QString& code : translations) {
        const QHash<QString, QString>& table = tables[code];
        QStringList differing;
        for (const QString& key : std::as_const(sourceKeys)) {
            auto it = table.constFind(key);
            // Keys without a translation are skipped, as the entry check above has already
            // reported them. Only the totals are compared: "%@ %lld" and "%lld %@" both count 2
            // and match.
            if (it != table.cend() && placeholderCount(en[key]) != placeholderCount(*it))
                differing.append(key);
        }
        reportCheck(code + QStringLiteral(" 占位符个数与源串一致（") +
                        QString::number(differing.size()) + QStringLiteral(" 处不符）"),
                    differing.isEmpty(), failures);
        if (!differing.isEmpty())
            printDetail(QStringLiteral("例：") + differing.first());
    }

    for (const QString& code : translations) {
        const QHash<QString, QString>& table = tables[code];
        QString untranslated;
        for (const char* k : heatNotificationKeys) {
            const QString key = QString::fromUtf8(k);
            const bool inEn = en.contains(key);
            const bool inTable = table.contains(key);
            // A key fails when its translation equals the source text, or when neither table has
            // it, which happens if the wording changed without this list. A key in only one table
            // passes here, because the entry check covers that case.
            if ((inEn && inTable && en[key] == table[key]) || (!inEn && !inTable)) {
                untranslated = key;
                break;
            }
        }
        reportCheck(code + QStringLiteral(" 高温通知文案已翻译"), untranslated.isEmpty(), failures);
        if (!untranslated.isEmpty())
            printDetail(QStringLiteral("未翻：") + untranslated);
    }

    // Reduces the number of failed checks to the 0 or 1 that the suites return.
    return failures > 0 ? 1 : 0;
}

} // namespace brelo::diagnostics
