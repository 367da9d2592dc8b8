#include "Ordering.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace brelo {

namespace {

// Texts compared by Unicode scalar values after canonical composition, so that canonically
// equivalent texts compare equal and code points above U+FFFF sort after all others.
QList<uint> comparable(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

// Offsets (in UTF-16 units) at which user-perceived characters start, with the end appended.
QList<qsizetype> graphemeBoundaries(const QString& text) {
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        bounds << at;
    return bounds;
}

} // namespace

void assignDisambiguation(QList<Drive>& drives) {
    auto twinKey = [](const Drive& d) {
        return (d.model + QLatin1Char('#') + QString::number(d.capacityBytes))
            .normalized(QString::NormalizationForm_C);
    };
    QHash<QString, int> counts;
    for (const Drive& d : drives)
        ++counts[twinKey(d)];

    for (Drive& d : drives) {
        d.disambiguation.reset();
        if (counts.value(twinKey(d)) < 2 || !d.serial)
            continue;
        // Boundaries after position 0: one per character, the last one is the end.
        const QList<qsizetype> ends = graphemeBoundaries(*d.serial);
        if (ends.size() <= 3)
            continue;
        const qsizetype start = ends.size() == 4 ? 0 : ends[ends.size() - 5];
        d.disambiguation = QStringLiteral("SN ") + d.serial->mid(start);
    }
}

QList<Drive> sortedDrives(const QList<Drive>& drives, ListSort sort) {
    struct Entry {
        const Drive* drive;
        QList<uint> key;
        std::optional<int64_t> peak;
    };
    std::vector<Entry> entries;
    entries.reserve(drives.size());
    for (const Drive& d : drives)
        entries.push_back({&d, comparable(d.settingsKey()), d.peak()});

    std::stable_sort(entries.begin(), entries.end(), [sort](const Entry& a, const Entry& b) {
        if (a.drive->isInternal != b.drive->isInternal)
            return a.drive->isInternal;
        if (sort == ListSort::byTemperature && a.peak != b.peak) {
            if (!a.peak || !b.peak)
                return a.peak.has_value();
            return *a.peak > *b.peak;
        }
        return a.key < b.key;
    });

    QList<Drive> out;
    out.reserve(drives.size());
    for (const Entry& e : entries)
        out << *e.drive;
    return out;
}

} // namespace brelo
