// The session bus as this program uses it: Qt's connection to it, unless the bus was found not
// to answer once the program ran (then no bus for the rest of the run), and subscriptions to
// its signals that a flood cannot swamp.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusConnection;
class QDBusMessage;
class QTimer;

namespace brelo {

// Qt's session bus connection; one that is not connected once giveUpSessionBus was called.
QDBusConnection sessionBus();
// From now on sessionBus() gives no connection: the bus stopped answering.
void giveUpSessionBus();
bool sessionBusGivenUp();

// Signals of the session bus heard through a receiver of its own. Each one that arrives is
// counted: more than maxSignals of them before a second's timer comes round (within a second,
// or within one turn of the event loop, however long that takes) is a flood. The subscription
// is then dropped at once, with every signal still queued for it, the system log says so once,
// and it is made again after restMs, while the flood goes on as often as needed.
class BusSubscription : public QObject {
    Q_OBJECT
public:
    static constexpr int maxSignals = 500;
    static constexpr int restMs = 30000;

    struct Signal {
        QString service; // empty: any sender
        QString path;
        QString interface;
        QString name;
        QStringList argumentMatch; // the leading string arguments to match, as the bus does
    };
    using Take = std::function<void(const QDBusMessage&)>;

    // what names the signals in the system log's line.
    BusSubscription(QString what, QObject* parent);
    ~BusSubscription() override;

    // Hears the signal from now on (take is called with each one within the budget); false
    // when there is no bus.
    bool listen(const Signal& signal, Take take);
    // Hears when the owner of a name on the bus changes (a service comes, goes or changes
    // hands).
    bool watchOwner(const QString& name, std::function<void()> changed);

private:
    struct Entry {
        Signal signal;
        Take take;
    };
    bool connectEntry(const Entry& entry);
    void take(const Entry& entry, const QDBusMessage& message);
    void drop();
    void resume();

    QString m_what;
    QList<Entry> m_entries;
    QObject* m_receivers = nullptr; // the receivers' parent, made again after a drop
    QTimer* m_window = nullptr;
    int m_count = 0;
    bool m_told = false;
};

} // namespace brelo
