// What the tray application needs from the session before and while it runs: a display to
// show its icon on, and a clean quit when the session asks it to end.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <csignal>
#include <functional>
#include <optional>

namespace brelo {

// Why no window can be shown here, decided before the application object exists and
// following Qt's own choice of platform: no display named, or the display Qt would use cannot
// be reached, has no such screen, or does not answer in time. None when the application can
// start (also for platforms Qt starts without a display, such as offscreen).
std::optional<QString> missingDisplay();

// Asks the session bus, waiting a bounded time, whether it answers. A bus that does not is kept
// away from the whole process from then on (Qt's own connection and tray, notifications, the
// secret service): it counts as no bus, and false is returned. Call once, before the
// application object exists.
bool settleSessionBus();
// Puts settleSessionBus's question now, so that other start-up work goes on while the bus
// answers; settleSessionBus then waits for this answer instead of asking again.
void startSettlingSessionBus();

// Once the application object exists: makes Qt's own connection to the session bus and asks the
// bus one question over it, on a thread of its own and with a bounded wait, while the caller
// goes on. Nothing is asked when settleSessionBus found no bus.
void startCheckingQtSessionBus();
// Waits for that answer (within the bound). A bus that answered settleSessionBus but does not
// answer Qt's connection now is given up for the run: false is returned, sessionBus() gives no
// connection from then on, no StatusNotifierItem host is heard of, and Qt's accessibility
// bridge is made without asking the bus. When it answers, Qt's own questions to the bus itself
// wait no longer than the same bound. Call on the main thread before the first window shows.
bool settleQtSessionBus();

// True when a StatusNotifierItem host (a watcher with a registered host) is on the session
// bus, asked with a bounded wait; such a tray shows the icon instead of an XEmbed tray.
bool statusNotifierHostPresent();
// The same question without waiting: the answer last heard (false before the first one).
// Each call asks again; an answer that differs from the last is told to the callbacks given to
// watchStatusNotifierWatcher.
bool statusNotifierHostHeard();
// The answer last heard, asking nothing.
bool statusNotifierHostLastHeard();
// The answer settleSessionBus heard when it ran, else statusNotifierHostPresent's; either is
// kept as the answer last heard.
bool statusNotifierHostFirstAnswer();

// True when a tray host could still appear for this process: it is on an X11 display (an
// XEmbed tray) or has a session bus (a StatusNotifierItem host).
bool trayHostCanAppear();

// Calls changed (on context's thread) whenever a StatusNotifierItem watcher appears on the
// session bus or leaves it, when it says a host registered or left, and when
// statusNotifierHostHeard hears a new answer.
void watchStatusNotifierWatcher(QObject* context, std::function<void()> changed);

// Asks the XEmbed tray holding window for size. The tray sizes its slot from such a request;
// Qt's tray window bypasses the window manager, which would hide the request from the tray,
// so that flag is dropped first. Nothing happens off X11.
void requestEmbeddedSize(unsigned long window, QSize size);

// From now on SIGTERM, SIGINT and SIGHUP (the last two unless the process started with them
// ignored, as under nohup) end the process at once with exit status 0, removing the file given
// to removeOnEarlyQuit (a file being written is finished first: the process ends as that write
// is done); quitOnTerminateSignal hands them to the event loop instead. Call on the
// main thread before this process can be asked to quit.
void catchTerminateSignal();
// The file (this copy's register entry) that a quit signal removes when it ends the process
// before the event loop runs.
void removeOnEarlyQuit(const QString& file);
// While one lives, the quit signals wait: for work that must not be cut in two.
class QuitSignalsHeld {
public:
    QuitSignalsHeld();
    ~QuitSignalsHeld();
    QuitSignalsHeld(const QuitSignalsHeld&) = delete;
    QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

private:
    sigset_t m_before;
};
// Once the event loop runs, a quit signal (also one that came meanwhile) ends the loop
// normally (exit status 0). Call once, on the main thread, after the application object exists.
void quitOnTerminateSignal();

// A write past the file-size limit (ulimit -f) fails with EFBIG, to be handled as on a full
// disk, instead of ending the process. Programs this one starts get the default back.
void failWritesPastFileSizeLimit();

} // namespace brelo
