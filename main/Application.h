// The tray application's start: preferences carried forward, one copy per user, the
// application object, the delegate and the interactive checks, then the event loop.
#pragma once

#include <optional>

namespace brelo {

// When the arguments and environment choose the tray application, runs it and gives its exit
// status; none for every other mode (nothing has been done then).
std::optional<int> startApplicationIfChosen(int& argc, char** argv);

} // namespace brelo
