// The one-shot diagnostic modes the entry runs; each returns the process exit status.
#pragma once

#include <QString>

namespace brelo::diagnostics {

int runProbe();
int runLeakTest();
int runSelfTest();
// Starts the updater round trip on the running event loop; it ends the process itself.
void runUpdateSelfTestAndExit();
int renderIconSheet(const QString& folder);
int runRenderScenario(const QString& name);

} // namespace brelo::diagnostics
