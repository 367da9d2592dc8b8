// What the tray application needs from the session before and while it runs: a display to
// show its icon on, and a clean quit when the session asks it to end.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace brelo {

// Why no window can be shown here (no display named, or the X display does not answer);
// none when the application can start. Decided before the application object exists.
std::optional<QString> missingDisplay();

// True when a StatusNotifierItem host (a watcher with a registered host) is on the session
// bus; such a tray shows the icon instead of an XEmbed tray.
bool statusNotifierHostPresent();

// True when a tray host could still appear for this process: it is on an X11 display (an
// XEmbed tray) or has a session bus (a StatusNotifierItem host).
bool trayHostCanAppear();

// Calls changed (on context's thread) whenever a StatusNotifierItem watcher appears on the
// session bus or leaves it. Nothing happens without a session bus.
void watchStatusNotifierWatcher(QObject* context, std::function<void()> changed);

// Asks the XEmbed tray holding window for size. The tray sizes its slot from such a request;
// Qt's tray window bypasses the window manager, which would hide the request from the tray,
// so that flag is dropped first. Nothing happens off X11.
void requestEmbeddedSize(unsigned long window, QSize size);

// From now on SIGTERM is held for the event loop instead of ending the process at once.
// Call on the main thread before this process can be asked to quit.
void catchTerminateSignal();
// A held or later SIGTERM ends the running event loop normally (exit status 0). Call once,
// on the main thread, after the application object exists.
void quitOnTerminateSignal();

} // namespace brelo
