// The suites of the self-check battery; each prints its lines and returns 0 when every check
// held, 1 otherwise.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace brelo::diagnostics {

int checkPopoverMachine();
int checkClickPair();
int checkHoverExitGuard();
int checkPanelLevel();
int checkPersistentDriveKeys();
int checkSettingsDefaults();
int checkThresholdAndHeat();
int checkLocalizations();
int checkStateLayer();
int checkUsedCapacity();
int checkSingleInstance();
int checkPreferenceMigration();
int checkUpdater();

// The updater round trip of "--updatetest"; 0 when every check passed.
int runUpdateSelfCheck();

// The string-table check over tables from load (language code -> table, none when missing).
using StringTableLoader =
    std::function<std::optional<QHash<QString, QString>>(const QString& language)>;
int checkLocalizations(const StringTableLoader& load);

// The number of "%@" and "%lld" placeholders in a text, as the string-table check counts them.
int placeholderCount(const QString& text);

} // namespace brelo::diagnostics
