#include "NotificationAvailability.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace brelo {

namespace {

// Wait no longer than this for the bus; a stuck bus counts as no server.
constexpr int busTimeoutMs = 3000;

struct KnownProgram {
    const char* name;
    QStringList arguments;
};

// Desktop settings programs and the arguments that open their notification page.
const QList<KnownProgram>& knownPrograms()
{
    static const QList<KnownProgram> programs = {
        {"gnome-control-center", {QStringLiteral("notifications")}},
        {"systemsettings", {QStringLiteral("kcm_notifications")}},
        {"systemsettings5", {QStringLiteral("kcm_notifications")}},
        {"xfce4-notifyd-config", {}},
        {"cinnamon-settings", {QStringLiteral("notifications")}},
        {"mate-notification-properties", {}},
        {"budgie-control-center", {QStringLiteral("notifications")}},
        {"lxqt-config-notificationd", {}},
    };
    return programs;
}

} // namespace

void askNotificationServerPresent(QObject* context, std::function<void(bool present)> reply)
{
    QPointer<QObject> guard(context);
    auto answer = [guard, reply](bool present) {
        if (guard)
            reply(present);
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << QStringLiteral("org.freedesktop.Notifications");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, busTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answer](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<bool> owned = *finished;
                         answer(!owned.isError() && owned.value());
                     });
}

SettingsProgram notificationSettingsProgram()
{
    for (const KnownProgram& known : knownPrograms()) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(known.name));
        if (!path.isEmpty())
            return {path, known.arguments};
    }
    return {};
}

bool openNotificationSettings(const SettingsProgram& program)
{
    if (program.program.isEmpty())
        return false;
    return QProcess::startDetached(program.program, program.arguments);
}

} // namespace brelo
