#include "Entry.h"
#include "LoginItem.h"
#include "PreferenceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brelo;

namespace {
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

TEST(Entry, ModeChoice) {
    struct Case {
        QStringList args;
        bool render;
        EntryMode want;
    };
    const Case cases[] = {
        {{"brelo"}, false, EntryMode::application},
        {{"brelo"}, true, EntryMode::render},
        {{"brelo", "--selftest", "--probe"}, false, EntryMode::probe},
        {{"brelo", "--login-on", "--loginstatus"}, false, EntryMode::loginStatus},
        {{"brelo", "--login-off"}, false, EntryMode::loginChange},
        {{"brelo", "--updatetest", "--leaktest"}, false, EntryMode::updateTest},
        {{"brelo", "--leaktest", "--selftest"}, false, EntryMode::leakTest},
        {{"brelo", "--iconsheet", "--selftest"}, false, EntryMode::selfTest},
        {{"brelo", "--iconsheet"}, true, EntryMode::iconSheet},
        {{"brelo", "probe", "PROBE", "help"}, false, EntryMode::application},
        {{"--probe"}, false, EntryMode::probe}, // the program path is an element like any other
        {{"brelo", "--uitest"}, false, EntryMode::application},
        // "--help" and "--version" come before every mode, the renderer and the application.
        {{"brelo", "--selftest", "--help"}, false, EntryMode::help},
        {{"brelo", "--version", "--help"}, false, EntryMode::help},
        {{"brelo", "--probe", "--version"}, true, EntryMode::version},
        {{"brelo", "--uitest", "--version"}, false, EntryMode::version},
        {{"brelo", "-h", "--probe"}, false, EntryMode::help},
        {{"brelo", "-v", "--selftest"}, true, EntryMode::version},
        {{"brelo", "-v", "-h"}, false, EntryMode::help},
        // An option Brelo does not know comes before everything; Qt's own options with their
        // values are no such option.
        {{"brelo", "--probe", "--probe2"}, false, EntryMode::unknownOption},
        {{"brelo", "--help", "--PROBE"}, false, EntryMode::unknownOption},
        {{"brelo", "-platform", "offscreen", "--probe"}, false, EntryMode::probe},
        {{"brelo", "--display", ":5", "-style=fusion", "-reverse"}, false, EntryMode::application},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseMode(c.args, c.render), c.want) << c.args.join(' ').toStdString();
}

namespace {
QSet<QString> matches(const QString& text, const char* pattern) {
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : QRegularExpression(pattern).globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

QString sourceText(const char* name) {
    QFile f(QStringLiteral(BRELO_SOURCE_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}
} // namespace

// The usage names every option the entry knows and the renderer's variable; the manual page
// describes the same options, and everything the README names is in both.
TEST(Entry, UsageManualAndReadmeAgree) {
    const QString usage = usageText();
    const QSet<QString> listed = matches(usage, "(?m)^  (?:-[a-z], )?(--[a-z-]+) ");
    QSet<QString> known = {"--help", "--version", "--probe", "--loginstatus", "--login-on",
                           "--login-off", "--updatetest", "--leaktest", "--selftest", "--iconsheet"};
    for (const QString& option : testModeArguments)
        known.insert(option);
    EXPECT_EQ(listed, known);
    EXPECT_TRUE(usage.contains(QRegularExpression("(?m)^  BRELO_RENDER=<scene> ")));

    QString manual = sourceText("resources/brelo.1.in");
    manual.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    EXPECT_EQ(matches(manual, "(?m)^\\.BR? (?:-[a-z] \", \" )?(--[a-z-]+)$"), listed);
    // The short forms are the same in both.
    EXPECT_EQ(matches(usage, "(?m)^  (-[a-z]), --"), matches(manual, "(?m)^\\.BR (-[a-z]) \", \" --"));
    EXPECT_TRUE(manual.contains(QStringLiteral(".BI BRELO_RENDER= scene")));

    const QString readme = sourceText("README.md");
    const QSet<QString> named = matches(readme, "`(--[a-z-]+)`");
    EXPECT_FALSE(named.isEmpty());
    EXPECT_TRUE(listed.contains(named)) << readme.toStdString();
    for (const QString& variable : matches(readme, "`(BRELO_[A-Z_]+)"))
        EXPECT_TRUE(usage.contains("  " + variable + "=")) << variable.toStdString();
}

// The manual's exit statuses of brelo are those its entry ends with: 0, 1 (a failed check or
// write, no display) and 2 (an unknown option).
TEST(Entry, ManualListsEveryExitStatus) {
    const QString manual = sourceText("resources/brelo.1.in");
    const qsizetype from = manual.indexOf(QStringLiteral(".SS brelo\n"));
    ASSERT_GE(from, 0);
    const QString section = manual.mid(from, manual.indexOf(QStringLiteral(".SS "), from + 1) - from);
    EXPECT_EQ(matches(section, "(?m)^\\.B (\\d+)$"), (QSet<QString>{"0", "1", "2"}));
}

// The first argument that begins with "-" and that neither Brelo nor Qt takes; a value of a
// Qt option is never one, and the program path is not an argument here.
TEST(Entry, UnknownOption) {
    struct Case {
        QStringList args;
        QString want;
    };
    const Case cases[] = {
        {{"brelo"}, ""},
        {{"-brelo"}, ""},
        {{"brelo", "--bogus"}, "--bogus"},
        {{"brelo", "--probe2", "--PROBE"}, "--probe2"},
        {{"brelo", "-probe"}, "-probe"},
        {{"brelo", "--probe "}, "--probe "},
        {{"brelo", "--help=all"}, "--help=all"},
        {{"brelo", "--Version"}, "--Version"},
        {{"brelo", "-"}, "-"},
        {{"brelo", "somefile", "-x"}, "-x"},
        {{"brelo", "-platform", "-x", "-y"}, "-y"},
        {{"brelo", "--platform", "xcb", "-display", ":1", "-session", "s1", "-stylesheet", "a.qss"}, ""},
        {{"brelo", "-style", "fusion", "-style=fusion", "-qmljsdebugger=port:1", "-widgetcount"}, ""},
        {{"brelo", "-reverse", "-platformtheme", "gtk3", "-qwindowtitle", "T", "-name", "n"}, ""},
        {{"brelo", "-platform=xcb"}, "-platform=xcb"},
        {{"brelo", "-reverse=1"}, "-reverse=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unknownOption(c.args), c.want) << c.args.join(' ').toStdString();
    EXPECT_EQ(unknownOptionLine("--bogus"), "brelo: unknown option '--bogus'; see 'brelo --help'");
}

TEST(Entry, StatusTexts) {
    EXPECT_EQ(loginStatusText(0), QStringLiteral("notRegistered（没有注册项）"));
    EXPECT_EQ(loginStatusText(1), QStringLiteral("enabled（会开机启动）"));
    EXPECT_EQ(loginStatusText(2), QStringLiteral("requiresApproval（等待用户在系统设置里允许）"));
    EXPECT_EQ(loginStatusText(3), QStringLiteral("notFound（注册项指向的 app 已不存在）"));
    EXPECT_EQ(loginStatusText(7), QStringLiteral("unknown"));
}

TEST(LoginItemTest, RegisterStatusAndMissingProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A program path with characters the desktop-entry format must quote.
    const QString program = dir.filePath("my \"app\" $dir/brelo%1");
    QDir().mkpath(QFileInfo(program).absolutePath());
    QFile exe(program);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();

    LoginItem item(program, dir.filePath("autostart/com.korvale.brelo.desktop"));
    EXPECT_EQ(item.status(), LoginItem::notRegistered);
    QString error;
    ASSERT_TRUE(item.registerItem(&error)) << error.toStdString();
    EXPECT_EQ(item.status(), LoginItem::enabled);

    ASSERT_TRUE(QFile::remove(program));
    EXPECT_EQ(item.status(), LoginItem::notFound);

    ASSERT_TRUE(item.unregisterItem(&error));
    EXPECT_EQ(item.status(), LoginItem::notRegistered);
    EXPECT_TRUE(item.unregisterItem(&error)); // removing an absent entry is fine
}

// The Exec line as the desktop entry format has it: the argument in double quotes with '"',
// '`', '$' and '\\' escaped by a backslash, then every backslash doubled as a string value's,
// '%' doubled for the field codes. Our own reading gives the path back.
TEST(LoginItemTest, ExecLineQuoting) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("a b\"c`d$e\\f%g'h;i=j#ké");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/brelo";
    ASSERT_TRUE(writeFile(program, ""));
    const QString entry = dir.filePath("autostart/com.korvale.brelo.desktop");
    LoginItem item(program, entry);
    QString error;
    ASSERT_TRUE(item.registerItem(&error)) << error.toStdString();
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    const QString quoted = dir.path() + "/a b\\\\\"c\\\\`d\\\\$e\\\\\\\\f%%g'h;i=j#ké/brelo";
    EXPECT_TRUE(lines.contains("Exec=\"" + quoted + "\"")) << lines.join('\n').toStdString();
    EXPECT_EQ(item.status(), LoginItem::enabled);
}

// A program path with a control character has no safe form on the Exec line (a line feed
// would end it and start keys of its own): refused with the path shown on one line, and
// nothing is written, not even the autostart folder.
TEST(LoginItemTest, ControlCharactersInTheProgramPathAreRefused) {
    struct Case {
        QString name;
        QString said;
    };
    const Case cases[] = {
        {"x\nExec=/bin/false\nX-Rest=", "x\\nExec=/bin/false\\nX-Rest=/brelo: the program's path "
                                       "holds a line feed"},
        {"x\ry", "x\\ry/brelo: the program's path holds a carriage return"},
        {"x\ty", "x\\ty/brelo: the program's path holds a tab"},
        {"x\x1by", "x\\x1by/brelo: the program's path holds the control character U+001B"},
        {"x\x7fy", "x\\x7fy/brelo: the program's path holds the control character U+007F"},
        {"xy", "x\\x85y/brelo: the program's path holds the control character U+0085"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        QTemporaryDir dir;
        const QString program = dir.filePath(c.name) + "/brelo";
        LoginItem item(program, dir.filePath("autostart/com.korvale.brelo.desktop"));
        QString error;
        EXPECT_FALSE(item.registerItem(&error));
        EXPECT_TRUE(error.startsWith(dir.path() + "/" + c.said)) << error.toStdString();
        EXPECT_FALSE(error.contains('\n'));
        EXPECT_EQ(LoginItem::unwritableProgramReason(program), error);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("autostart")));
    }
    EXPECT_EQ(LoginItem::unwritableProgramReason("/opt/a b/\"$`\\%/brelo"), QString());
}

// An entry is UTF-8 text: a program path that is not valid UTF-8 has no faithful form there
// (it would start nothing, or another file), so it is refused like a control character, with
// the bytes shown as escapes on one line, and nothing is written.
TEST(LoginItemTest, ProgramPathThatIsNotUtf8IsRefused) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const LoginItem item = LoginItem::forProgramBytes(folder + "/caf\xe9\xff/brelo",
                                                      dir.filePath("autostart/x.desktop"));
    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_EQ(error, dir.path() + "/caf\\xe9\\xff/brelo: the program's path is not valid UTF-8, "
                                  "which a start-at-login entry cannot hold; move the program "
                                  "to a folder with a UTF-8 name");
    EXPECT_EQ(item.programProblem(), error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("autostart")));

    // UTF-8 that is not ASCII is fine.
    const LoginItem utf8 = LoginItem::forProgramBytes(folder + "/caf\xc3\xa9/brelo",
                                                      dir.filePath("autostart/x.desktop"));
    EXPECT_EQ(utf8.programPath(), dir.path() + QString::fromUtf8("/café/brelo"));
    EXPECT_EQ(utf8.programProblem(), QString());
}

TEST(LoginItemTest, HiddenEntryIsNotRegistered) {
    QTemporaryDir dir;
    const QString entry = dir.filePath("e.desktop");
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=/bin/sh\nHidden=true\n");
    f.close();
    EXPECT_EQ(LoginItem("/bin/sh", entry).status(), LoginItem::notRegistered);
}

// What GNOME's Startup Applications writes for an entry it switched off.
TEST(LoginItemTest, EntrySwitchedOffIsNotRegistered) {
    QTemporaryDir dir;
    const QString entry = dir.filePath("e.desktop");
    for (const char* line : {"X-GNOME-Autostart-enabled=false\n", "Hidden=true\n", ""}) {
        ASSERT_TRUE(writeFile(entry, QByteArray("[Desktop Entry]\nType=Application\nExec=/bin/sh\n") +
                                         line + "X-GNOME-Autostart-enabled=true\n" + line));
        EXPECT_EQ(LoginItem("/bin/sh", entry).status(),
                  *line ? LoginItem::notRegistered : LoginItem::enabled)
            << line;
    }
}

// HOME and XDG_CONFIG_HOME unset or relative: the account's home folder, never the file
// system's root or the current folder.
TEST(LoginItemTest, FoldersWithoutUsableEnvironment) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    struct passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    struct Case {
        const char* home;   // nullptr: unset
        const char* config; // nullptr: unset
        QString want;
    };
    const Case cases[] = {
        {"/h/me", "/c/me", "/c/me"},
        {"/h/me", nullptr, "/h/me/.config"},
        {"/h/me", "rel/config", "/h/me/.config"},
        {"/h/me", "", "/h/me/.config"},
        {nullptr, nullptr, accountHome + "/.config"},
        {"", "relative", accountHome + "/.config"},
        {"relative/home", nullptr, accountHome + "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " +
                     (c.config ? c.config : "(unset)"));
        c.home ? qputenv("HOME", c.home) : qunsetenv("HOME");
        c.config ? qputenv("XDG_CONFIG_HOME", c.config) : qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(LoginItem::defaultEntryPath(), c.want + "/autostart/com.korvale.brelo.desktop");
        EXPECT_EQ(PreferenceStore::defaultFolder(), c.want + "/brelo");
    }
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
}

// A folder that cannot be made is reported with its real cause.
TEST(LoginItemTest, FolderFailureGivesItsCause) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("config"), ""));
    LoginItem item("/bin/sh", dir.filePath("config/autostart/com.korvale.brelo.desktop"));
    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_EQ(error.toStdString(), (dir.filePath("config") + ": Not a directory").toStdString());
}

TEST(LoginItemTest, UnwritableFolderFails) {
    LoginItem item("/bin/sh", "/proc/brelo-no-such/autostart/x.desktop");
    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {
const QString statusName = QStringLiteral("/tmp/brelo-loginstatus.txt");

// The program's standard output; its exit status must be 0 unless status receives it.
QString runBrelo(const QStringList& args, const QString& home, QString* errors = nullptr,
                 int* status = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BRELO_EXE"), args);
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    if (status)
        *status = p.exitCode();
    else
        EXPECT_EQ(p.exitCode(), 0);
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LoginModes, EndToEnd) {
    QTemporaryDir home;
    const QString exe = qEnvironmentVariable("BRELO_EXE");
    ASSERT_FALSE(exe.isEmpty());
    const QString exePath = QFileInfo(exe).canonicalFilePath();

    QFile::remove(statusName); // a file from an earlier run proves nothing
    QString out = runBrelo({"--loginstatus"}, home.path());
    EXPECT_EQ(out, "bundle=com.korvale.brelo  path=" + exePath +
                       "\nlaunch-at-login: notRegistered（没有注册项）\n");
    EXPECT_EQ(QString::fromUtf8(contents(statusName)),
              "bundle=com.korvale.brelo\npath=" + exePath +
                  "\nlaunch-at-login=notRegistered（没有注册项）\n");

    // "--login-on" wins over "--login-off".
    EXPECT_EQ(runBrelo({"--login-off", "--login-on"}, home.path()), "ok  status=1\n");
    EXPECT_TRUE(QFile::exists(home.path() + "/.config/autostart/com.korvale.brelo.desktop"));
    EXPECT_TRUE(runBrelo({"--loginstatus"}, home.path())
                    .endsWith("launch-at-login: enabled（会开机启动）\n"));

    EXPECT_EQ(runBrelo({"--login-off"}, home.path()), "ok  status=0\n");
    EXPECT_FALSE(QFile::exists(home.path() + "/.config/autostart/com.korvale.brelo.desktop"));

    // An entry whose program is gone.
    QDir().mkpath(home.path() + "/.config/autostart");
    QFile stale(home.path() + "/.config/autostart/com.korvale.brelo.desktop");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("[Desktop Entry]\nType=Application\nExec=\"/opt/gone/brelo\"\n");
    stale.close();
    EXPECT_TRUE(runBrelo({"--loginstatus"}, home.path())
                    .endsWith("launch-at-login: notFound（注册项指向的 app 已不存在）\n"));
}

// Run from a folder whose name holds a line feed (and what would be a second Exec line),
// "--login-on" refuses with status 1 and leaves no entry; "--loginstatus" still reports.
TEST(LoginModes, ProgramInAFolderWithALineFeedIsRefused) {
    QTemporaryDir home;
    const QString folder = home.filePath("x\nExec=/bin/false\nX-Rest=");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A copy, not a link: the program's path is where the kernel says it runs from.
    const QString copy = folder + "/brelo";
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("BRELO_EXE"), copy));
    const QString entry = home.path() + "/.config/autostart/com.korvale.brelo.desktop";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    p.setProcessEnvironment(env);
    p.start(copy, {"--login-on"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << out.toStdString();
    EXPECT_EQ(out, "fail  " + QFileInfo(home.path()).canonicalFilePath() +
                       "/x\\nExec=/bin/false\\nX-Rest=/brelo: the program's path holds a line "
                       "feed, which a start-at-login entry cannot hold; move the program to a "
                       "folder without one  status=0\n");
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.config/autostart"));
}

// Run from a folder whose name is not UTF-8, "--login-on" refuses with status 1 and one line,
// and writes no entry, not even the autostart folder.
TEST(LoginModes, ProgramInAFolderWhoseNameIsNotUtf8IsRefused) {
    QTemporaryDir home;
    const QByteArray folder = QFile::encodeName(home.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // A copy, not a link: the program's path is where the kernel says it runs from.
    QFile original(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray program = original.readAll();
    const QByteArray copy = folder + "/brelo";
    const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, program.constData(), size_t(program.size())), program.size());
    ::close(fd);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    p.setProcessEnvironment(env);
    // Started by its bytes: a QString cannot hold the name.
    p.start("/bin/sh", {"-c", "exec \"$1/$(printf 'caf\\351')/brelo\" --login-on", "sh",
                        home.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << out.toStdString();
    EXPECT_EQ(out, "fail  " + QFileInfo(home.path()).canonicalFilePath() +
                       "/caf\\xe9/brelo: the program's path is not valid UTF-8, which a "
                       "start-at-login entry cannot hold; move the program to a folder with a "
                       "UTF-8 name  status=0\n");
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.config/autostart"));
}

// Another user may plant a link at the status file's name in the shared temporary folder.
TEST(LoginModes, StatusFileIsNeverWrittenThroughALink) {
    QTemporaryDir home;
    const QString victim = home.filePath("victim");
    ASSERT_TRUE(writeFile(victim, "precious\n"));
    QFile::remove(statusName);
    ASSERT_TRUE(QFile::link(victim, statusName));
    QString errors;
    const QString out = runBrelo({"--loginstatus"}, home.path(), &errors);
    EXPECT_EQ(contents(victim), "precious\n");
    EXPECT_FALSE(QFileInfo(statusName).isSymLink());
    EXPECT_TRUE(contents(statusName).startsWith("bundle=com.korvale.brelo\n"));
    EXPECT_EQ(errors, "");

    // A name that another user owns stays theirs: the report lines stand, the failed write is
    // said and the status is 1.
    if (geteuid() == 0) {
        QFile::remove(statusName);
        ASSERT_TRUE(QFile::link(victim, statusName));
        ASSERT_EQ(lchown(QFile::encodeName(statusName).constData(), 65534, 65534), 0);
        int status = -1;
        EXPECT_EQ(runBrelo({"--loginstatus"}, home.path(), &errors, &status), out);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(errors, "brelo: cannot write " + statusName + ": belongs to another user\n");
        EXPECT_TRUE(QFileInfo(statusName).isSymLink());
        EXPECT_EQ(contents(victim), "precious\n");
    }
    QFile::remove(statusName);
}
