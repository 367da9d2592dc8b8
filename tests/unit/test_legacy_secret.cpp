// The old mail password against a real Secret Service: gnome-keyring on a private bus.
// libsecret comes before any Qt header: its GLib headers use the name "signals".
#include <libsecret/secret.h>

#include "AppDelegate.h"
#include "DisplaySession.h"
#include "PreferenceStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace brelo;

namespace {

const SecretSchema& plantedSchema() {
    static const SecretSchema schema = {
        "org.example.OldMailSettings",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

bool plant() {
    GError* error = nullptr;
    const gboolean ok = secret_password_store_sync(
        &plantedSchema(), SECRET_COLLECTION_SESSION, "old mail password", "hunter2", nullptr,
        &error, "service", "com.korvale.brelo.smtp", "account", "smtp-password", nullptr);
    if (error)
        g_error_free(error);
    return ok;
}

bool present() {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&plantedSchema(), nullptr, &error, "service",
                                               "com.korvale.brelo.smtp", "account",
                                               "smtp-password", nullptr);
    if (error)
        g_error_free(error);
    const bool there = found != nullptr;
    secret_password_free(found);
    return there;
}

// Stand-ins the bus may start on demand, for the Secret Service and the desktop portal:
// each only leaves a file behind to show that the bus started it.
void writeStandIns(const QString& services, const QString& marks) {
    for (const char* name : {"org.freedesktop.secrets", "org.freedesktop.portal.Desktop"}) {
        QFile f(services + "/" + name + ".service");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[D-BUS Service]\nName=") + name + "\nExec=/usr/bin/touch " +
                QFile::encodeName(marks) + "/" + name + "\n");
    }
}

// Whether the bus started a stand-in (within ms: a start asked for shows in a few).
bool standInStarted(const QString& marks, int ms) {
    return test::waitUntil([&] { return !QDir(marks).isEmpty(); }, ms);
}

// Runs the clean-up and waits up to waitMs for its answer: whether the removal started.
std::optional<bool> clean(PreferenceStore& prefs, QObject& context, qint64* returnedMs = nullptr,
                          int waitMs = 10000) {
    std::optional<bool> started;
    QElapsedTimer clock;
    clock.start();
    AppDelegate::cleanLegacyMailCredential(prefs, &context, [&](bool s) { started = s; });
    if (returnedMs)
        *returnedMs = clock.elapsed();
    test::waitUntil([&] { return started.has_value(); }, waitMs);
    return started;
}

// With no Secret Service on the bus nothing is asked of one, so the bus starts none (nor the
// portal) and the marker stays unset for a later start; with gnome-keyring running, the item
// goes and the marker is set, once per domain.
TEST(LegacySecret, RemovedOnlyFromARunningServiceNeverStartedForIt) {
    static int argc = 1;
    static char name[] = "test_legacy_secret";
    static char* argv[] = {name, nullptr};
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString services = work.filePath("services"), marks = work.filePath("started");
    ASSERT_TRUE(QDir().mkpath(services) && QDir().mkpath(marks));
    writeStandIns(services, marks);
    QProcess bus;
    const QString address = test::startPrivateBus(bus, work.filePath("bus.conf"), services);
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QCoreApplication app(argc, argv);
    QObject context;

    QTemporaryDir folder;
    PreferenceStore prefs("com.korvale.brelo", folder.path());
    qint64 returnedMs = 0;
    EXPECT_EQ(clean(prefs, context, &returnedMs), false);
    EXPECT_LT(returnedMs, 200) << "the clean-up does not wait for the bus";
    EXPECT_EQ(prefs.boolean("mailCredentialCleaned"), std::nullopt);
    EXPECT_FALSE(standInStarted(marks, 2000)) << QDir(marks).entryList().join(' ').toStdString();

    QTemporaryDir keyringHome;
    QProcess keyring;
    ASSERT_TRUE(test::startUnlockedKeyring(keyring, address, keyringHome.path()));
    ASSERT_TRUE(plant());
    ASSERT_TRUE(present());

    // A later start, now with the service running.
    EXPECT_EQ(clean(prefs, context, &returnedMs), true);
    EXPECT_LT(returnedMs, 200) << "the clean-up does not wait for the service";
    EXPECT_EQ(prefs.boolean("mailCredentialCleaned"), true);
    EXPECT_TRUE(test::waitUntil([] { return !present(); }, 10000));

    // Once per domain: a later item is left alone.
    ASSERT_TRUE(plant());
    EXPECT_EQ(clean(prefs, context, nullptr, 1000), std::nullopt) << "nothing more is asked";
    EXPECT_TRUE(present());
    EXPECT_FALSE(standInStarted(marks, 0)) << QDir(marks).entryList().join(' ').toStdString();

    keyring.terminate();
    keyring.waitForFinished(3000);
    bus.terminate();
    bus.waitForFinished(3000);
}

} // namespace
