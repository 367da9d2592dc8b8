/*
 * Sends each line as the same UTF-8 bytes to syslog and standard error, with the log opened once
 * even when threads race.
 */
#include "SystemLog.h"

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace brelo {

void systemLog(const QString& line) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("brelo", LOG_PID, LOG_USER); });
    static const QString prefix = QStringLiteral("[brelo] ");
    const QByteArray text = (line.startsWith(prefix) ? line : prefix + line).toUtf8();
    // The fixed "%s" keeps a percent sign in the line literal.
    syslog(LOG_NOTICE, "%s", text.constData());
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

} // namespace brelo
