// Modes that this build does not carry yet.
#include "Modes.h"

#include <cstdio>

namespace brelo::diagnostics {

namespace {
int notInThisBuild(const char* mode) {
    std::printf("%s is not part of this build yet\n", mode);
    std::fflush(stdout);
    return 2;
}
} // namespace

int renderIconSheet(const QString&) { return notInThisBuild("--iconsheet"); }
int runRenderScenario(const QString&) { return notInThisBuild("BRELO_RENDER"); }

} // namespace brelo::diagnostics
