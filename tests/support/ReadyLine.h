// Helper programs of the tests that print one line once they are ready (dbus-daemon with
// --print-address, Xvfb with -displayfd), and programs whose messages tell how far they got.
#pragma once

#include <QByteArray>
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
    // Only a failing start waits this long; a starved machine can take many seconds.
    while (!process.canReadLine() && clock.elapsed() < 30000)
        process.waitForReadyRead(200);
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Reads the process's standard error until it holds `text` or `ms` have passed; gives all it
// read.
inline QByteArray readErrorUntil(QProcess& process, const QByteArray& text, int ms)
{
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains(text) && clock.elapsed() < ms) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
    }
    return err;
}

} // namespace brelo::test
