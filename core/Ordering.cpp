#include "Ordering.h"

#include "OutsideText.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace brelo {

namespace {

// Texts compared by Unicode scalar values after canonical composition, so that canonically
// equivalent texts compare equal and code points above U+FFFF sort after all others.
QList<uint> comparable(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toUcs4();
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
        // The serial comes from the drive's firmware: shown without control characters.
        const QString serial = shownText(*d.serial);
        // Boundaries after position 0: one per character, the last one is the end.
        const QList<qsizetype> ends = graphemeBoundaries(serial);
        if (ends.size() <= 3)
            continue;
        const qsizetype start = ends.size() == 4 ? 0 : ends[ends.size() - 5];
        d.disambiguation = QStringLiteral("SN ") + serial.mid(start);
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
