// Desktop notifications: posting, authorisation and clicks.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace brelo {

struct NotificationRequest {
    QString title;
    QString body;
    QVariantMap userInfo;   // handed back with a click ("brelo.drive", ...)
    bool sound = true;      // the default notification sound
    // A fixed identifier: a later notification with the same one replaces the earlier.
    // Empty: a fresh notification each time.
    QString identifier;
};

class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationService() override = default;

    // False when no notification server can be reached.
    virtual bool isAuthorized() = 0;
    virtual void post(const NotificationRequest& request) = 0;

signals:
    // The user clicked a notification this process posted.
    void clicked(const QVariantMap& userInfo);
};

} // namespace brelo
