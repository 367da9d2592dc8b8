// The old mail password against a real Secret Service: gnome-keyring on a private bus.
// libsecret comes before any Qt header: its GLib headers use the name "signals".
#include <libsecret/secret.h>

#include "AppDelegate.h"
#include "DisplaySession.h"
#include "PreferenceStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(LegacySecret, RemovedOnceWithoutWaitingForTheService) {
    static int argc = 1;
    static char name[] = "test_legacy_secret";
    static char* argv[] = {name, nullptr};
    test::DisplaySession session;
    ASSERT_TRUE(session.start());
    QCoreApplication app(argc, argv);

    QTemporaryDir keyringHome;
    QProcess keyring;
    QProcessEnvironment env = session.environment();
    env.insert("HOME", keyringHome.path());
    env.insert("XDG_DATA_HOME", keyringHome.path() + "/data");
    keyring.setProcessEnvironment(env);
    keyring.start("gnome-keyring-daemon", {"--foreground", "--components=secrets", "--unlock"});
    ASSERT_TRUE(keyring.waitForStarted(5000));
    keyring.write("test\n");
    keyring.closeWriteChannel();
    ASSERT_TRUE(test::waitUntil([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.secrets");
    }));
    ASSERT_TRUE(plant());
    ASSERT_TRUE(present());

    QTemporaryDir folder;
    PreferenceStore prefs("com.korvale.brelo", folder.path());
    QElapsedTimer clock;
    clock.start();
    AppDelegate::cleanLegacyMailCredential(prefs);
    EXPECT_LT(clock.elapsed(), 200) << "the clean-up does not wait for the service";
    EXPECT_EQ(prefs.boolean("mailCredentialCleaned"), true);
    EXPECT_TRUE(test::waitUntil([] { return !present(); }, 10000));

    // Once per domain: a later item is left alone.
    ASSERT_TRUE(plant());
    AppDelegate::cleanLegacyMailCredential(prefs);
    test::waitUntil([] { return false; }, 1000);
    EXPECT_TRUE(present());

    keyring.terminate();
    keyring.waitForFinished(3000);
}

} // namespace
