// The system log: one line per call to syslog(3) (and to standard error, as the macOS log
// call does), with the "[brelo] " prefix in front unless the line already starts with it.
#pragma once

#include <QString>

namespace brelo {

void systemLog(const QString& line);

} // namespace brelo
