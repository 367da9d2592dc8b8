#include "FreedesktopNotifications.h"

#include "PreferenceStore.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>

#include <utility>

namespace brelo {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
// Wait no longer than this for an answer of the bus.
constexpr int busTimeoutMs = 3000;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject* parent) : NotificationService(parent)
{
}

void FreedesktopNotifications::listen()
{
    // Only clicks on this program's own notifications count, so the first post is early
    // enough: connecting to the bus earlier would hold up the start.
    if (std::exchange(m_listening, true))
        return;
    // Every client hears every closing; a server that sends them without end is not heard
    // for a while.
    auto* heard = new BusSubscription(QStringLiteral("the notification server's"), this);
    heard->listen({serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), {}},
                    [this](const QDBusMessage& message) {
                        const QVariantList args = message.arguments();
                        if (args.size() == 2 && args[0].typeId() == QMetaType::UInt &&
                            args[1].typeId() == QMetaType::QString)
                            onActionInvoked(args[0].toUInt(), args[1].toString());
                    });
    heard->listen({serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), {}},
                    [this](const QDBusMessage& message) {
                        const QVariantList args = message.arguments();
                        if (args.size() == 2 && args[0].typeId() == QMetaType::UInt &&
                            args[1].typeId() == QMetaType::UInt)
                            onNotificationClosed(args[0].toUInt(), args[1].toUInt());
                    });
}

FreedesktopNotifications* FreedesktopNotifications::shared()
{
    static QPointer<FreedesktopNotifications> instance;
    if (!instance)
        instance = new FreedesktopNotifications(QCoreApplication::instance());
    return instance;
}

bool FreedesktopNotifications::isAuthorized()
{
    return serverAvailable();
}

bool FreedesktopNotifications::serverAvailable(const QString& busAddress)
{
    const QString name = QStringLiteral("brelo-notification-probe");
    QDBusConnection bus = busAddress.isEmpty() ? sessionBus()
                                               : QDBusConnection::connectToBus(busAddress, name);
    bool available = false;
    if (bus.isConnected()) {
        // Bounded waits: a bus that stopped answering counts as no server.
        auto ask = [&bus](const QString& method, const QVariantList& arguments) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), method);
            call.setArguments(arguments);
            return bus.call(call, QDBus::Block, busTimeoutMs);
        };
        const QDBusReply<bool> owned = ask(QStringLiteral("NameHasOwner"), {serviceName});
        // Many servers (dunst, mako) are started by the bus on the first notification.
        const QDBusReply<QStringList> activatable =
            owned.isValid() && owned.value() ? QDBusReply<QStringList>()
                                             : ask(QStringLiteral("ListActivatableNames"), {});
        available = (owned.isValid() && owned.value()) ||
                    (activatable.isValid() && activatable.value().contains(serviceName));
    }
    if (!busAddress.isEmpty())
        QDBusConnection::disconnectFromBus(name);
    return available;
}

void FreedesktopNotifications::post(const NotificationRequest& request)
{
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected())
        return; // no server can be reached: the notice is lost, as when it is refused
    listen();

    const uint replaces = request.identifier.isEmpty() ? 0 : m_byIdentifier.value(request.identifier, 0);
    QVariantMap hints;
    if (request.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                       QStringLiteral("Notify"));
    // The application icon, installed in the icon theme under the application id.
    const QString appIcon = QString::fromLatin1(PreferenceStore::applicationDomain);
    // The summary is plain text by the protocol; the body is read as markup by most servers,
    // dunst among them even when it does not announce "body-markup".
    call.setArguments({QStringLiteral("Brelo"), replaces, appIcon, request.title,
                       request.body.toHtmlEscaped(), QStringList{defaultAction, QString()}, hints,
                       int(-1)});

    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    const QVariantMap userInfo = request.userInfo;
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, userInfo, identifier](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    return;
                const uint id = reply.value();
                m_posted.insert(id, userInfo);
                if (!identifier.isEmpty())
                    m_byIdentifier.insert(identifier, id);
            });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& actionKey)
{
    const auto it = m_posted.constFind(id);
    if (it == m_posted.constEnd())
        return; // another program's notification
    if (actionKey == defaultAction)
        emit clicked(*it);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint /*reason*/)
{
    m_posted.remove(id);
}

} // namespace brelo
