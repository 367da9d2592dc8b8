/*
 * Hands out the session bus connection until the process gives up on it, and puts signal
 * subscriptions under a rate limit. listen() stores an entry and hooks a receiver object to the
 * bus; a message goes from that receiver to BusSubscription::take, which counts it against one
 * budget shared by the subscription's entries and then calls the entry's callback. Going over the
 * budget discards the receivers, and a timer later builds new ones from the stored entries.
 */
#include "SessionBus.h"

#include "SystemLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <utility>

namespace brelo {

namespace {

std::atomic<bool> givenUp{false};

// Takes the signals of one subscription in (QtDBus delivers bus signals only to slots).
class SignalReceiver : public QObject {
    Q_OBJECT
public:
    SignalReceiver(std::function<void(const QDBusMessage&)> take, QObject* parent)
        : QObject(parent), m_take(std::move(take)) {}
    void stop() { m_take = nullptr; }

public slots:
    void take(const QDBusMessage& message) {
        if (m_take)
            m_take(message);
    }

private:
    std::function<void(const QDBusMessage&)> m_take;
};

} // namespace

QDBusConnection sessionBus() {
    return givenUp ? QDBusConnection(QString()) : QDBusConnection::sessionBus();
}

void giveUpSessionBus() { givenUp = true; }

bool sessionBusGivenUp() { return givenUp; }

BusSubscription::BusSubscription(QString what, QObject* parent)
    : QObject(parent), m_what(std::move(what)), m_receivers(new QObject(this)),
      m_window(new QTimer(this)) {
    m_window->setSingleShot(true);
    m_window->setInterval(1000);
    connect(m_window, &QTimer::timeout, this, [this] { m_count = 0; });
}

BusSubscription::~BusSubscription() = default;

bool BusSubscription::connectEntry(const Entry& entry) {
    QDBusConnection bus = sessionBus();
    // During the rest after a drop there is no receivers' parent, so this gives false although the
    // bus may be there; resume() connects the stored entry later.
    if (!bus.isConnected() || !m_receivers)
        return false;
    auto* receiver = new SignalReceiver(
        [this, entry](const QDBusMessage& message) { take(entry, message); }, m_receivers);
    const Signal& s = entry.signal;
    return bus.connect(s.service, s.path, s.interface, s.name, s.argumentMatch, QString(),
                       receiver, SLOT(take(QDBusMessage)));
}

bool BusSubscription::listen(const Signal& signal, Take take) {
    const Entry entry{signal, std::move(take)};
    // Stored before connecting and kept when that fails, because resume() rebuilds the receivers
    // from this list alone.
    m_entries.append(entry);
    return connectEntry(entry);
}

bool BusSubscription::watchOwner(const QString& name, std::function<void()> changed) {
    const QString bus = QStringLiteral("org.freedesktop.DBus");
    return listen({bus, QStringLiteral("/org/freedesktop/DBus"), bus,
                   QStringLiteral("NameOwnerChanged"), {name}},
                  [changed = std::move(changed)](const QDBusMessage&) { changed(); });
}

void BusSubscription::take(const Entry& entry, const QDBusMessage& message) {
    if (!m_receivers)
        return;
    if (m_count == 0)
        m_window->start();
    // The 500th signal of a window is still passed on; the 501st causes the drop and is itself
    // discarded.
    if (++m_count > maxSignals) {
        drop();
        return;
    }
    entry.take(message);
}

void BusSubscription::drop() {
    if (!std::exchange(m_told, true))
        systemLog(QStringLiteral("the session bus sends more than %1 signals a second (%2); they "
                                 "are not heard for %3 s at a time while that goes on")
                      .arg(maxSignals)
                      .arg(m_what)
                      .arg(restMs / 1000));
    // Whatever is still queued for the receivers goes now; they go with their connections
    // once this signal is handled.
    for (QObject* child : m_receivers->children()) {
        QCoreApplication::removePostedEvents(child);
        static_cast<SignalReceiver*>(child)->stop();
    }
    // Deleted later, not here: the receiver whose slot led to this call is one of the children,
    // and it must outlive that slot.
    std::exchange(m_receivers, nullptr)->deleteLater();
    m_window->stop();
    m_count = 0;
    QTimer::singleShot(restMs, this, &BusSubscription::resume);
}

void BusSubscription::resume() {
    m_receivers = new QObject(this);
    for (const Entry& entry : std::as_const(m_entries))
        connectEntry(entry);
}

} // namespace brelo

#include "SessionBus.moc"
