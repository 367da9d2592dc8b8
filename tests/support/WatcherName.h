// A private libdbus connection to a bus that owns the StatusNotifierItem watcher's name, for
// stand-in watchers that answer as a test needs (or not at all).
#pragma once

#include <QString>

#include <dbus/dbus.h>

namespace brelo::test {

class WatcherName {
public:
    explicit WatcherName(const QString& busAddress) {
        DBusError error;
        dbus_error_init(&error);
        m_connection = dbus_connection_open_private(busAddress.toUtf8().constData(), &error);
        if (m_connection && dbus_bus_register(m_connection, &error))
            m_owns = dbus_bus_request_name(m_connection, "org.kde.StatusNotifierWatcher",
                                           DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                     DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        dbus_error_free(&error);
    }
    ~WatcherName() {
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    WatcherName(const WatcherName&) = delete;
    WatcherName& operator=(const WatcherName&) = delete;

    bool owned() const { return m_owns; }
    DBusConnection* connection() const { return m_connection; }

private:
    DBusConnection* m_connection = nullptr;
    bool m_owns = false;
};

} // namespace brelo::test
