// Desktop notifications through the org.freedesktop.Notifications service on the session bus.
#pragma once

#include "Notifications.h"

#include <QHash>

class QDBusConnection;

namespace brelo {

class FreedesktopNotifications : public NotificationService {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QObject* parent = nullptr);

    // True when a notification server owns its name on the session bus, or the bus can start
    // one on demand.
    bool isAuthorized() override;
    // The same answer for the bus at an address (empty: the session bus).
    static bool serverAvailable(const QString& busAddress = {});
    // Sends the request without waiting for the server. With an identifier, replaces the
    // notification last posted under that identifier. Title and body are plain text; the body
    // goes escaped, since servers read markup in it (some without saying so).
    void post(const NotificationRequest& request) override;

    // The process-wide instance (created on first use, on the main thread).
    static FreedesktopNotifications* shared();

private:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);
    // Hears the server's clicks and closings from now on.
    void listen();

    bool m_listening = false;
    QHash<uint, QVariantMap> m_posted;     // user info by the server's notification id
    QHash<QString, uint> m_byIdentifier;   // last server id of each fixed identifier
};

} // namespace brelo
