/*
 * Writes the self-checks' results to standard output and keeps a process-wide register of the
 * scratch preference domains. Suites pass their failure count through printCheck and turn it into
 * a result with finishSuite. Each domain made is registered by name, and cleanupScratchDefaults
 * later reopens the domains by those names to remove them.
 */
#include "SelfCheck.h"

#include <QFile>

#include <cstdio>

namespace brelo::diagnostics {

namespace {
QStringList& names() {
    static QStringList list;
    return list;
}
qint64 counter = 0;
} // namespace

void printLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so output already printed survives if a later check crashes.
    std::fflush(stdout);
}

void printCheck(const QString& label, bool passed, int& failures) {
    printLine((passed ? QStringLiteral("  ✓ ") : QStringLiteral("  ✗ ")) + label);
    if (!passed)
        ++failures;
}

void reportCheck(const QString& label, bool passed, int& failures) {
    printCheck(label, passed, failures);
}

void printInfo(const QString& text) {
    printLine(QStringLiteral("  · ") + text);
}

void printDetail(const QString& text) {
    printLine(QStringLiteral("     ") + text);
}

int finishSuite(const QString& name, int failures) {
    if (failures == 0) {
        printLine(QStringLiteral("  → ") + name + QStringLiteral(" 全部通过"));
        return 0;
    }
    printLine(QStringLiteral("  → ") + name + QLatin1Char(' ') + QString::number(failures) +
              QStringLiteral(" 项失败"));
    return 1;
}

ScratchDefaults makeScratchDefaults(const QString& tag) {
    ++counter;
    // The first domain for the tag "keys" is "brelo.selftest.keys.1"; the counter is shared by the
    // tags.
    const QString name =
        QStringLiteral("brelo.selftest.") + tag + QLatin1Char('.') + QString::number(counter);
    auto store = std::make_unique<PreferenceStore>(name);
    // Values left by a run that ended before its clean-up are gone.
    store->removePersistentDomain();
    names().append(name);
    return {std::move(store), name};
}

void cleanupScratchDefaults() {
    for (const QString& name : std::as_const(names())) {
        QString file;
        {
            // The path is read before the domain is removed, and the store is closed by the end of
            // this block, before its file is deleted.
            PreferenceStore store(name);
            file = store.filePath();
            store.removePersistentDomain();
        }
        // Best effort: a file that was never written or cannot be removed is passed over.
        if (!file.isEmpty())
            QFile::remove(file);
    }
    // The names must go together with the counter, since numbering from 1 again can produce the
    // same names.
    names().clear();
    counter = 0;
}

const QStringList& scratchSuiteNames() {
    return names();
}
qint64 scratchSuiteCounter() {
    return counter;
}

} // namespace brelo::diagnostics
