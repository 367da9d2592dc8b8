// libsecret's header comes before any Qt header: its GLib headers use the name "signals".
// Only its declarations are used here; the library itself is loaded when the removal runs.
#include <libsecret/secret.h>

#include "LegacySecret.h"

#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace brelo {

namespace {

const SecretSchema& legacySchema() {
    // Items are matched by their attributes alone, whatever schema stored them.
    static const SecretSchema schema = {
        "com.korvale.brelo.smtp",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

// libsecret and the GLib parts it brings (GIO, GObject and theirs) are loaded for this
// removal only, which runs once per preference domain: a program that never needs it never
// maps them. They stay loaded once they are (GLib's types cannot be unloaded).
struct SecretLibrary {
    gboolean (*clear)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    GCancellable* (*newCancellable)() = nullptr;
    void (*cancel)(GCancellable*) = nullptr;
    void (*unref)(gpointer) = nullptr;
    void (*freeError)(GError*) = nullptr;

    // Null when the library or one of its functions is missing.
    static const SecretLibrary* load() {
        static const SecretLibrary* loaded = [] () -> const SecretLibrary* {
            void* handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                return nullptr;
            // The GLib functions are found among the library's own dependencies.
            static SecretLibrary lib;
            bool complete = true;
            auto find = [&](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    ::dlsym(handle, name));
                complete = complete && function;
            };
            find(lib.clear, "secret_password_clear_sync");
            find(lib.newCancellable, "g_cancellable_new");
            find(lib.cancel, "g_cancellable_cancel");
            find(lib.unref, "g_object_unref");
            find(lib.freeError, "g_error_free");
            return complete ? &lib : nullptr;
        }();
        return loaded;
    }
};

// The removals under way. When the program ends, one still waiting for the Secret Service
// is cancelled and its thread ends before the libraries go away.
class Removals {
public:
    ~Removals() {
        std::vector<Removal> running;
        {
            std::lock_guard lock(m_mutex);
            running.swap(m_running);
        }
        // A removal that has not begun finds itself gone and ends at once.
        for (Removal& r : running)
            if (r.library)
                r.library->cancel(r.cancellable);
        for (Removal& r : running) {
            r.thread.join();
            if (r.library)
                r.library->unref(r.cancellable);
        }
    }

    void start() {
        std::lock_guard lock(m_mutex);
        Removal r;
        try {
            r.thread = std::thread([this, slot = m_running.size()] { run(slot); });
        } catch (const std::system_error&) {
            return; // no thread to be had: the item stays, as with no Secret Service
        }
        m_running.push_back(std::move(r));
    }

private:
    struct Removal {
        const SecretLibrary* library = nullptr;
        GCancellable* cancellable = nullptr;
        std::thread thread;
    };

    void run(size_t slot) {
        const SecretLibrary* lib = SecretLibrary::load();
        GCancellable* cancellable = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (!lib || slot >= m_running.size())
                return;
            cancellable = m_running[slot].cancellable = lib->newCancellable();
            m_running[slot].library = lib;
        }
        // A missing item, a refused deletion and a success are all the same here.
        GError* error = nullptr;
        lib->clear(&legacySchema(), cancellable, &error, "service", "com.korvale.brelo.smtp",
                   "account", "smtp-password", nullptr);
        if (error)
            lib->freeError(error);
    }

    std::mutex m_mutex;
    std::vector<Removal> m_running;
};

} // namespace

void clearLegacyMailSecret() {
    static Removals removals;
    removals.start();
}

void clearLegacyMailSecretIfServiceRuns(QObject* context, std::function<void(bool)> done) {
    // The bus's own answer comes at once; one that does not answer in this time counts as no
    // service, and the removal waits for a later start.
    constexpr int busAnswerMs = 5000;
    QPointer<QObject> guard(context);
    auto answer = [guard, done = std::move(done)](bool running) {
        if (!guard)
            return;
        if (running)
            clearLegacyMailSecret();
        if (done)
            done(running);
    };
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << QStringLiteral("org.freedesktop.secrets");
    auto* owner = new QDBusPendingCallWatcher(bus.asyncCall(call, busAnswerMs), context);
    QObject::connect(owner, &QDBusPendingCallWatcher::finished, context,
                     [answer](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<bool> owned = *finished;
                         answer(!owned.isError() && owned.value());
                     });
}

} // namespace brelo
