// Questions to the desktop session's own services (the session bus, a Wayland display) that
// wait a bounded time. Something that accepts the connection and then never answers (a
// stopped process, a socket nobody serves) counts as not answering instead of holding up the
// caller; the libraries that talk to these services for real would wait on it forever.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

namespace brelo::probes {

enum class Reply {
    absent, // nothing there: no address, nothing listening, or the connection was refused
    silent, // the connection was taken but no answer came in time
    answered
};

struct BusAnswer {
    Reply reply = Reply::absent;
    bool hostRegistered = false; // a StatusNotifierItem watcher has a host registered
};

// The session bus's address as its clients find it: DBUS_SESSION_BUS_ADDRESS, else the
// user's bus socket in XDG_RUNTIME_DIR when there is one; empty when neither.
QByteArray sessionBusAddress();

// Connects to the bus at address, says hello, asks the bus itself one question and asks the
// StatusNotifierItem watcher whether a host is registered, all within timeoutMs (libdbus on a
// private connection, each call given what is left of the time). Only Unix socket addresses
// are reachable here. A bus that answered its hello and the question put to itself answers,
// even when the watcher does not; one that sent something else or nothing in time does not.
BusAnswer askStatusNotifierHost(const QByteArray& address, int timeoutMs);

// The same question, asked from now on while the caller goes on; wait() gives its answer
// (within the same bound, counted from the start).
class PendingBusAnswer {
public:
    BusAnswer wait() const;

private:
    friend PendingBusAnswer startAskingStatusNotifierHost(const QByteArray&, int);
    struct Shared;
    std::shared_ptr<Shared> m_shared; // none when there was nothing to ask
    QDeadlineTimer m_deadline;
};
PendingBusAnswer startAskingStatusNotifierHost(const QByteArray& address, int timeoutMs);

// Shuts down every connection of this process to the Unix sockets of the bus at address, as if
// the bus had closed them: whatever waits on one of them (a connection still being made, a
// call) learns at once that the bus is gone. The descriptors stay open for their owners.
// Gives how many were shut down.
int cutConnectionsTo(const QByteArray& address);

// Connects to the Wayland display (a socket name in XDG_RUNTIME_DIR, or an absolute path) and
// waits within timeoutMs for the answer to one round trip.
Reply askWaylandDisplay(const QString& display, int timeoutMs);

} // namespace brelo::probes
