/*
 * Asks the desktop portal over the session bus for its colour scheme and passes the number on
 * through a signal. The question is asynchronous: its reply handler unwraps the value and emits
 * it. The first reply without an error also starts a subscription to the portal's change signal,
 * whose messages are filtered by group and key and unwrapped the same way. Errors and values of
 * another type emit nothing, so listeners keep what they had.
 */
#include "DesktopColorScheme.h"

#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <optional>
#include <utility>

namespace brelo {

namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceGroup = "org.freedesktop.appearance";
constexpr const char* schemeKey = "color-scheme";
// A portal started on demand answers within this; later, the question is dropped.
constexpr int answerMs = 3000;

// Read wraps the value in one variant more than SettingChanged does.
std::optional<uint> schemeValue(QVariant value) {
    // A Read reply takes two rounds here and a SettingChanged value one; the bound ends the loop
    // on deeper nesting, which the type test below then rejects.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // toUInt also converts text such as "1" or a signed integer, so the type is checked as well.
    return ok && value.typeId() == QMetaType::UInt ? std::optional(scheme) : std::nullopt;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {}

void DesktopColorScheme::ask() {
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
        QString::fromLatin1(settingsInterface), QStringLiteral("Read"));
    read << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(schemeKey);
    // Owned by this object, so an unanswered question goes away with it; otherwise the handler
    // disposes of the watcher, by deleteLater because it is still emitting finished.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(read, answerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError())
                    return; // no portal, or one without the setting: the palette decides
                // Set only after a good reply: a failed ask leaves a later one free to subscribe,
                // while repeated good ones never add a second subscription, which would emit each
                // change twice.
                if (!std::exchange(m_following, true)) {
                    // The portal tells every change of every setting to every client.
                    auto* changes = new BusSubscription(QStringLiteral("the portal's settings"), this);
                    changes->listen({QString::fromLatin1(portalService),
                                     QString::fromLatin1(portalPath),
                                     QString::fromLatin1(settingsInterface),
                                     QStringLiteral("SettingChanged"),
                                     {}},
                                    [this](const QDBusMessage& message) {
                                        const QVariantList args = message.arguments();
                                        if (args.size() == 3 &&
                                            args[2].canConvert<QDBusVariant>())
                                            settingChanged(args[0].toString(), args[1].toString(),
                                                           args[2].value<QDBusVariant>());
                                    });
                }
                if (const auto scheme = schemeValue(QVariant::fromValue(reply.value())))
                    emit changed(*scheme);
            });
}

void DesktopColorScheme::settingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
    if (group != QLatin1String(appearanceGroup) || key != QLatin1String(schemeKey))
        return;
    if (const auto scheme = schemeValue(QVariant::fromValue(value)))
        emit changed(*scheme);
}

} // namespace brelo
