// What every self-check shares: the line formats on standard output, the failure count that
// decides a suite's result, and throw-away preference domains that start empty.
#pragma once

#include "PreferenceStore.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace brelo::diagnostics {

// One line on standard output.
void printLine(const QString& line);

// "  ✓ label" or "  ✗ label"; a failed check raises failures by one.
void printCheck(const QString& label, bool passed, int& failures);
// The same operation under the name some suites use.
void reportCheck(const QString& label, bool passed, int& failures);
// printCheck bound to a suite's failure counter: check(label, passed).
inline auto checker(int& failures) {
    return [&failures](const QString& label, bool passed) { printCheck(label, passed, failures); };
}
// "  · text"
void printInfo(const QString& text);
// Five spaces and the text, under a failed check.
void printDetail(const QString& text);
// "  → name 全部通过" or "  → name N 项失败"; returns the suite's result (0 or 1).
int finishSuite(const QString& name, int failures);

// A scratch preference domain: "brelo.selftest." + tag + "." + counter, empty when made.
struct ScratchDefaults {
    std::unique_ptr<PreferenceStore> store;
    QString name;
};
ScratchDefaults makeScratchDefaults(const QString& tag);
// Removes every scratch domain made since the last clean-up, files included; numbering
// starts at 1 again.
void cleanupScratchDefaults();

// The registry, for inspection.
const QStringList& scratchSuiteNames();
qint64 scratchSuiteCounter();

} // namespace brelo::diagnostics
