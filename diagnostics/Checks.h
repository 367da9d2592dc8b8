// The suites of the self-check battery; each prints its lines and returns 0 when every check
// held, 1 otherwise.
#pragma once

#include <QString>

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

// The number of "%@" and "%lld" placeholders in a text, as the string-table check counts them.
int placeholderCount(const QString& text);

} // namespace brelo::diagnostics
