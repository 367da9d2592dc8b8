// Helper programs of the tests that print one line once they are ready (dbus-daemon with
// --print-address, Xvfb with -displayfd).
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace brelo::test {

// Starts the program and returns the first line it prints (empty when it does not start or
// prints nothing within 10 s).
inline QString startAndReadLine(QProcess& process, const QString& program, const QStringList& args)
{
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(5000))
        return {};
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < 10000)
        process.waitForReadyRead(200);
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace brelo::test
