// The tray application's start, run as a real process in a private home: the menu-bar check,
// the carried-forward preferences, and a start without any display.
#include "Entry.h"
#include "ReadyLine.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace brelo;

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome runBrelo(const QString& home, const QStringList& args,
             const QList<std::pair<QString, QString>>& set = {}, const QStringList& unset = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    for (const auto& [key, value] : set)
        env.insert(key, value);
    for (const QString& key : unset)
        env.remove(key);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BRELO_EXE"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A Unix socket that takes connections into its queue and never answers on them.
class ListeningSocket {
public:
    // At a path, or at a name in the abstract namespace (X11 clients look there first).
    explicit ListeningSocket(const QByteArray& name, bool abstract = false) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t length = std::min(size_t(name.size()), sizeof address.sun_path - 2);
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), length);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + length + 1);
        m_listening = m_fd >= 0 &&
                      ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                      ::listen(m_fd, 16) == 0;
    }
    explicit ListeningSocket(const QString& path) : ListeningSocket(QFile::encodeName(path)) {}
    ListeningSocket(ListeningSocket&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_listening(other.m_listening),
          m_display(other.m_display) {}
    ~ListeningSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // An X display number no server uses, served by such a socket.
    static ListeningSocket firstFreeX11Display() {
        for (int n = 200; n < 300; ++n) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
            if (QFile::exists(QString::fromLatin1(name)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            ListeningSocket socket(name, true);
            if (socket.listening()) {
                socket.m_display = ':' + QString::number(n);
                return socket;
            }
        }
        return ListeningSocket(QByteArray());
    }
    bool listening() const { return m_listening; }
    QString display() const { return m_display; }

private:
    int m_fd = -1;
    bool m_listening = false;
    QString m_display;
};

TEST(Startup, GuardSkippedOnlyForTestOptionsOrAllowMultiOne) {
    const QStringList plain = {"brelo"};
    EXPECT_TRUE(singleInstanceSkipped(plain, QByteArray("1")));
    for (const char* value : {"0", "true", "01", ""})
        EXPECT_FALSE(singleInstanceSkipped(plain, QByteArray(value))) << value;
    EXPECT_FALSE(singleInstanceSkipped(plain, std::nullopt));
    for (const QString& option : testModeArguments)
        EXPECT_TRUE(singleInstanceSkipped({"brelo", option}, std::nullopt)) << option.toStdString();
    EXPECT_FALSE(singleInstanceSkipped({"brelo", "--menubartest=1"}, std::nullopt));
}

TEST(Startup, MenubarCheckPassesOnTheSampleDrives) {
    QTemporaryDir home;
    const Outcome run = runBrelo(home.path(), {"--menubartest"});
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 18) << run.out.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^  ✓ ")).size(), 17);
    EXPECT_TRUE(lines[0].startsWith("  ✓ 默认带温度标题（宽 "));
    EXPECT_EQ(lines.last(), "全部通过");
    // The throw-away domain is gone afterwards; no instance was registered.
    EXPECT_TRUE(QDir(home.path() + "/.config/brelo").entryList({"brelo.selftest.*"}).isEmpty());
    EXPECT_FALSE(QFile::exists(home.path() + "/.local/share/Brelo/instance.lock"));
}

TEST(Startup, LegacyPreferencesAreCarriedOverOnce) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.config/brelo");
    QFile legacy(home.path() + "/.config/brelo/com.dovi.brelo.json");
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write(R"({"notifyThreshold": 80, "hoverOpen": false})");
    legacy.close();

    const QString line = "[brelo] 从 com.dovi.brelo 迁入 2 项设置";
    const Outcome first = runBrelo(home.path(), {"--menubartest"});
    EXPECT_EQ(first.err.count(line), 1) << first.err.toStdString();
    const Outcome second = runBrelo(home.path(), {"--menubartest"});
    EXPECT_FALSE(second.err.contains("迁入")) << second.err.toStdString();
}

TEST(Startup, WithoutADisplayTheApplicationSaysSoAndFails) {
    QTemporaryDir home;
    const QStringList noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const Outcome app = runBrelo(home.path(), {}, {}, noDisplay);
    EXPECT_EQ(app.code, 1);
    EXPECT_TRUE(app.err.contains("brelo: no display")) << app.err.toStdString();

    const Outcome deadDisplay = runBrelo(home.path(), {}, {{"DISPLAY", ":93"}}, {"QT_QPA_PLATFORM"});
    EXPECT_EQ(deadDisplay.code, 1);
    EXPECT_TRUE(deadDisplay.err.contains("cannot connect to the display :93"))
        << deadDisplay.err.toStdString();

    // A display that is there but wrong, or that never answers, is said the same way, never
    // left to the platform plugin (which aborts) nor waited on.
    QProcess xvfb;
    const QString live =
        test::startAndReadLine(xvfb, "Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
    ASSERT_FALSE(live.isEmpty());
    QTemporaryDir runtime;
    const ListeningSocket silentX = ListeningSocket::firstFreeX11Display();
    ASSERT_TRUE(silentX.listening());
    const ListeningSocket silentWayland(runtime.filePath("wayland-silent"));
    ASSERT_TRUE(silentWayland.listening());
    const QStringList waylandOnly = {"DISPLAY", "QT_QPA_PLATFORM"};
    const QList<std::pair<QString, QString>> runtimeDir = {{"XDG_RUNTIME_DIR", runtime.path()}};
    struct Case {
        QList<std::pair<QString, QString>> set;
        QStringList unset;
        QString says;
    };
    const Case wrong[] = {
        {{{"DISPLAY", ":" + live + ".5"}},
         {"QT_QPA_PLATFORM"},
         "the display :" + live + ".5 has no screen 5"},
        {runtimeDir + QList<std::pair<QString, QString>>{{"WAYLAND_DISPLAY", "wayland-gone"}},
         waylandOnly, "cannot connect to the Wayland display wayland-gone"},
        {{{"DISPLAY", silentX.display()}}, {"QT_QPA_PLATFORM"},
         "the display " + silentX.display() + " does not answer"},
        {runtimeDir + QList<std::pair<QString, QString>>{{"WAYLAND_DISPLAY", "wayland-silent"}},
         waylandOnly, "the Wayland display wayland-silent does not answer"},
    };
    for (const Case& c : wrong) {
        const Outcome run = runBrelo(home.path(), {}, c.set, c.unset);
        EXPECT_EQ(run.code, 1) << c.says.toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("brelo: " + c.says + "\n")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.toStdString();
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);

    // The one-shot modes need no display at all.
    const Outcome selftest = runBrelo(home.path(), {"--selftest"}, {}, noDisplay);
    EXPECT_TRUE(selftest.code == 0 || selftest.code == 1) << selftest.err.toStdString();
    EXPECT_TRUE(selftest.out.contains("多实例守卫："));
}

// Under a file-size limit a preference write fails as on a full disk: said, and the program
// goes on (the signal of the limit would end it).
TEST(Startup, FileSizeLimitFailsPreferenceWritesWithoutEndingTheProgram) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.config/brelo");
    QFile prefs(home.path() + "/.config/brelo/com.korvale.brelo.json");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    // No update check is due; the one-time clean-up then writes its marker.
    const QByteArray before = "{\"updateLastCheck\": {\"$date\": \"" +
                              QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
                              "\"}}";
    prefs.write(before);
    prefs.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QProcess brelo;
    brelo.setProcessEnvironment(env);
    brelo.setChildProcessModifier([] {
        // Room for the instance lock's one line, not for a preferences file.
        const rlimit limit{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    const QByteArray err = test::readErrorUntil(brelo, "preferences write failed", 30000);
    EXPECT_TRUE(err.contains("preferences write failed")) << err.toStdString();
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(), before) << "the file is kept intact";
    ASSERT_EQ(brelo.state(), QProcess::Running) << err.toStdString();
    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(10000));
    EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brelo.exitCode(), 0);
}

// Libraries for work that may never happen are not loaded with the program: the Secret
// Service's only when the one-time clean-up runs (after the icon), TLS only for a due update
// check.
TEST(Startup, OneTimeWorkLoadsItsLibrariesOnlyWhenItRuns) {
    auto mapped = [](qint64 pid, const char* library) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    for (const bool cleaned : {true, false}) {
        QTemporaryDir home;
        QDir().mkpath(home.path() + "/.config/brelo");
        QFile prefs(home.path() + "/.config/brelo/com.korvale.brelo.json");
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("{\"updateLastCheck\": {\"$date\": \"" +
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + "\"}" +
                    (cleaned ? ", \"mailCredentialCleaned\": true}" : "}"));
        prefs.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        QProcess brelo;
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));

        // Running for a while: no tray here, said once the grace period is over.
        const QByteArray err = test::readErrorUntil(brelo, "brelo: No system tray.", 30000);
        ASSERT_TRUE(err.contains("brelo: No system tray.")) << err.toStdString();
        EXPECT_FALSE(mapped(brelo.processId(), "libssl")) << "no update check was due";
        if (cleaned) {
            EXPECT_FALSE(mapped(brelo.processId(), "libsecret")) << "nothing to clean";
            EXPECT_FALSE(mapped(brelo.processId(), "libgio"));
        } else {
            // The clean-up runs, and then loads what it needs.
            QElapsedTimer clock;
            clock.start();
            auto done = [&] {
                QFile f(prefs.fileName());
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("mailCredentialCleaned") &&
                       mapped(brelo.processId(), "libsecret");
            };
            while (!done() && clock.elapsed() < 30000)
                brelo.waitForFinished(100);
            EXPECT_TRUE(done());
        }
        brelo.terminate();
        EXPECT_TRUE(brelo.waitForFinished(10000));
        EXPECT_EQ(brelo.exitCode(), 0);
    }
}

} // namespace

namespace {

// The install puts the applications menu's entry, starting the installed program, and the
// application icon in the hicolor theme.
TEST(Install, MenuEntryAndIcon) {
    QTemporaryDir root;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", root.path());
    install.setProcessEnvironment(env);
    install.start("cmake", {"--install", BRELO_BINARY_DIR});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString installed = QString::fromUtf8(install.readAllStandardOutput());
    const QRegularExpression entryLine("Installing: (\\S+/share/applications/com\\.korvale\\.brelo\\.desktop)");
    const auto entry = entryLine.match(installed);
    ASSERT_TRUE(entry.hasMatch()) << installed.toStdString();
    QFile desktop(entry.captured(1));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(desktop.readAll());
    const auto exec = QRegularExpression("^Exec=(\\S+)$", QRegularExpression::MultilineOption).match(text);
    ASSERT_TRUE(exec.hasMatch());
    EXPECT_TRUE(QFile::exists(root.path() + exec.captured(1))) << "the installed program";
    EXPECT_TRUE(text.contains("\nIcon=com.korvale.brelo\n"));
    EXPECT_TRUE(installed.contains("/share/icons/hicolor/scalable/apps/com.korvale.brelo.svg"));
}

} // namespace
