/*
 * Asks the session bus whether a notification server is running or can be started, and finds and
 * launches the desktop's own notification settings. The bus question takes up to two asynchronous
 * calls, the second sent from the first one's finished handler, so the reply needs a running event
 * loop. The settings half is independent of it: a search over a fixed table yields a program,
 * which the caller hands back to be started.
 */
#include "NotificationAvailability.h"

#include "SessionBus.h"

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
    // Order is priority, since the search stops at the first installed program: with both
    // systemsettings and systemsettings5 on PATH, systemsettings is used.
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
    // Turns null when context is destroyed, so a late answer is dropped instead of calling into a
    // dead receiver.
    QPointer<QObject> guard(context);
    auto answer = [guard, reply](bool present) {
        if (guard)
            reply(present);
    };
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected()) {
        // Queued even though the result is known, so that the caller sees the same order as with a
        // real bus answer.
        QMetaObject::invokeMethod(context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    // Owned now, or one the bus starts on the first notification (dunst and mako often are).
    auto ask = [bus](const QString& method) mutable {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        // Only this method takes an argument; ListActivatableNames is called with none.
        if (method == QLatin1String("NameHasOwner"))
            call << QStringLiteral("org.freedesktop.Notifications");
        // The limit holds per call: if both calls time out, false arrives after about 6000 ms.
        return bus.asyncCall(call, busTimeoutMs);
    };
    auto* owner = new QDBusPendingCallWatcher(ask(QStringLiteral("NameHasOwner")), context);
    QObject::connect(owner, &QDBusPendingCallWatcher::finished, context,
                     [answer, ask, context](QDBusPendingCallWatcher* finished) mutable {
                         // Deleted later because the watcher is still emitting the signal being
                         // handled.
                         finished->deleteLater();
                         const QDBusPendingReply<bool> owned = *finished;
                         // An error here does not settle the matter; like an unowned name, it
                         // leads to the second question.
                         if (!owned.isError() && owned.value()) {
                             answer(true);
                             return;
                         }
                         auto* names = new QDBusPendingCallWatcher(
                             ask(QStringLiteral("ListActivatableNames")), context);
                         QObject::connect(
                             names, &QDBusPendingCallWatcher::finished, context,
                             [answer](QDBusPendingCallWatcher* listed) {
                                 listed->deleteLater();
                                 const QDBusPendingReply<QStringList> activatable = *listed;
                                 answer(!activatable.isError() &&
                                        activatable.value().contains(
                                            QStringLiteral("org.freedesktop.Notifications")));
                             });
                     });
}

SettingsProgram notificationSettingsProgram()
{
    // With only systemsettings5 and xfce4-notifyd-config installed, this returns the path of
    // systemsettings5 with kcm_notifications.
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
    // True means the process started, not that its notification page opened.
    return QProcess::startDetached(program.program, program.arguments);
}

} // namespace brelo
