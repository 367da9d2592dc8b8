// The system log of the fuzz builds: unreadable input is the normal case there, and a line
// in the system log for each of millions of inputs would only flood it.
#include "SystemLog.h"

namespace brelo {

void systemLog(const QString&) {}

} // namespace brelo
