// The tray's question to the StatusNotifierItem watcher that does not wait: a change heard of
// while a question is on its way is asked about again once that answer is in, since the
// watcher may have answered before the change.
#include "AppSession.h"
#include "DisplaySession.h"
#include "WatcherName.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <thread>

using brelo::test::DisplaySession;
using brelo::test::waitUntil;

namespace {

// A watcher on a connection and thread of its own. Its first answer to
// IsStatusNotifierHostRegistered is a late "no", as from a watcher whose host registered just
// after it answered; every later one is "yes".
class LateWatcher {
public:
    explicit LateWatcher(const QString& busAddress) : m_name(busAddress) {
        if (m_name.owned())
            m_thread = std::thread([this] { serve(); });
    }
    ~LateWatcher() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    LateWatcher(const LateWatcher&) = delete;
    LateWatcher& operator=(const LateWatcher&) = delete;

    bool ownsTheName() const { return m_name.owned(); }
    int questions() const { return m_questions; }

private:
    void serve() {
        while (!m_stop && dbus_connection_read_write(m_connection, 20)) {
            while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
                if (dbus_message_is_method_call(message, DBUS_INTERFACE_PROPERTIES, "Get")) {
                    const bool first = ++m_questions == 1;
                    if (first)
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    answer(message, !first);
                }
                dbus_message_unref(message);
            }
        }
    }
    void answer(DBusMessage* question, bool registered) {
        DBusMessage* reply = dbus_message_new_method_return(question);
        DBusMessageIter args, variant;
        dbus_message_iter_init_append(reply, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING,
                                         &variant);
        const dbus_bool_t value = registered;
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
        dbus_message_iter_close_container(&args, &variant);
        dbus_connection_send(m_connection, reply, nullptr);
        dbus_connection_flush(m_connection);
        dbus_message_unref(reply);
    }

    brelo::test::WatcherName m_name;
    DBusConnection* m_connection = m_name.connection();
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_questions = 0;
    std::thread m_thread;
};

TEST(HostQuestion, ChangeHeardWhileAskingIsAskedAgain) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    LateWatcher watcher(session.busAddress());
    ASSERT_TRUE(watcher.ownsTheName());
    static int argc = 1;
    static char name[] = "brelo-host-question-test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    EXPECT_FALSE(brelo::statusNotifierHostHeard()); // the first question goes out
    ASSERT_TRUE(waitUntil([&] { return watcher.questions() == 1; }, 5000));
    // A change is heard of (the watcher's signal, a tray's announcement) while the watcher is
    // still answering that question.
    EXPECT_FALSE(brelo::statusNotifierHostHeard());
    EXPECT_TRUE(waitUntil([] { return brelo::statusNotifierHostLastHeard(); }, 5000))
        << "the late \"no\" was taken as the last word";
    EXPECT_EQ(watcher.questions(), 2);
}

} // namespace
