/*
 * Turns a command line and a few environment values into one mode of running, and holds the texts
 * and the login-item modes that go with it. chooseMode lets unknownOption vet the whole command
 * line against the constant option lists before it looks for a mode. The choice rests on the
 * parameters alone, because it is made more than once: by the application's start, again in main,
 * and for other processes when running copies are sought. The login modes act through the
 * LoginItem they are handed and report by printLine.
 */
#include "Entry.h"

#include "LoginItem.h"
#include "SharedFile.h"

#include <cstdio>

namespace brelo {

// The text goes out as UTF-8 whatever the locale. Standard output may be buffered, so a full disk
// or a closed pipe can show only at the flush. The stream's error flag is tested too, and it stays
// set: once a write has failed, later calls also give false.
bool printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The whole argument must match, case included: neither "--Probe" nor "--probe=1" counts as
// "--probe".
bool hasOption(const QStringList& arguments, const QString& option) {
    return arguments.contains(option, Qt::CaseSensitive);
}

// The variable's value is passed in rather than read here, since the caller may be asking about
// another process.
bool singleInstanceSkipped(const QStringList& arguments, const std::optional<QByteArray>& allowMulti) {
    // An unset variable compares unequal, and so do "", "0" and "true".
    if (allowMulti == QByteArray("1"))
        return true;
    for (const QString& option : testModeArguments)
        if (hasOption(arguments, option))
            return true;
    return false;
}

namespace {

// Brelo's own options.
const QStringList ownOptions = QStringList{QStringLiteral("-h"),
                                           QStringLiteral("--help"),
                                           QStringLiteral("-v"),
                                           QStringLiteral("--version"),
                                           QStringLiteral("--probe"),
                                           QStringLiteral("--loginstatus"),
                                           QStringLiteral("--login-on"),
                                           QStringLiteral("--login-off"),
                                           QStringLiteral("--updatetest"),
                                           QStringLiteral("--selftest"),
                                           QStringLiteral("--iconsheet")} +
                               testModeArguments;

// The options QGuiApplication, QApplication and the X11 platform take out of the arguments,
// spelt with one "-" or two. These take the next argument as their value...
const QStringList qtOptionsWithValue = {
    QStringLiteral("platform"),   QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"),
    QStringLiteral("style"),      QStringLiteral("stylesheet"),
    QStringLiteral("display"),    QStringLiteral("geometry"),
    QStringLiteral("title"),      QStringLiteral("icon"),
    QStringLiteral("name"),       QStringLiteral("visual")};
// ...these stand alone...
const QStringList qtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                             QStringLiteral("sync"), QStringLiteral("nograb"),
                             QStringLiteral("dograb")};
// ...and these carry their value after "=".
const QStringList qtOptionsWithEquals = {QStringLiteral("style"), QStringLiteral("stylesheet"),
                                         QStringLiteral("qmljsdebugger")};

} // namespace

// Arguments that do not begin with "-" are passed over, so a stray word is no error. The caller
// tells "none" by the empty string; an option found here holds at least its "-".
QString unknownOption(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Brelo's options are compared as typed, dashes included: "-probe" and "--h" do not pass
        // here, and as no Qt option has those names either, they end up unknown.
        if (!argument.startsWith(QLatin1Char('-')) || ownOptions.contains(argument))
            continue;
        // Qt's names are listed without dashes, so "-style" and "--style" both become "style". A
        // lone "-" or "--" leaves an empty name, which is in none of the lists and is reported.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // With "-platform offscreen" the second word is skipped unread. When the option comes
        // last, the extra step only ends the loop.
        if (qtOptionsWithValue.contains(name)) {
            ++i; // its value, whatever it looks like
            continue;
        }
        // "--style=fusion" is cut at the "=" and passes as "style". "--platform=xcb" is reported
        // as unknown, because "platform" takes its value only as the next argument.
        const bool withEquals = name.contains(QLatin1Char('=')) &&
                                qtOptionsWithEquals.contains(name.section(QLatin1Char('='), 0, 0));
        if (qtFlags.contains(name) || withEquals)
            continue;
        return argument;
    }
    return {};
}

QString unknownOptionLine(const QString& option) {
    return QStringLiteral("brelo: unknown option '%1'; see 'brelo --help'").arg(option);
}

// The order of the tests below decides between modes, not the order on the command line:
// "--selftest --probe" gives the probe.
EntryMode chooseMode(const QStringList& arguments, bool renderVariableSet) {
    auto has = [&](const char* o) { return hasOption(arguments, QLatin1String(o)); };
    if (!unknownOption(arguments).isEmpty())
        return EntryMode::unknownOption;
    if (has("--help") || has("-h"))
        return EntryMode::help;
    if (has("--version") || has("-v"))
        return EntryMode::version;
    if (has("--probe"))
        return EntryMode::probe;
    if (has("--loginstatus"))
        return EntryMode::loginStatus;
    if (has("--login-on") || has("--login-off"))
        return EntryMode::loginChange;
    if (has("--updatetest"))
        return EntryMode::updateTest;
    // "--leaktest" is also among the test mode arguments, but it is a mode of its own here. The
    // other four have no test in this function and fall through to the application, or to the
    // renderer when its variable is set.
    if (has("--leaktest"))
        return EntryMode::leakTest;
    if (has("--selftest"))
        return EntryMode::selfTest;
    if (has("--iconsheet"))
        return EntryMode::iconSheet;
    if (renderVariableSet)
        return EntryMode::render;
    return EntryMode::application;
}

// Kept by hand beside the option lists: an option described here but not listed there is refused
// as unknown. The text ends without a line feed because printLine adds it.
QString usageText() {
    return QStringLiteral(
        "Usage: brelo [OPTION]\n"
        "Shows the temperature and health of NVMe drives in the system tray. Without an\n"
        "option it starts the tray application, one copy per user.\n"
        "\n"
        "Diagnostic modes (each prints its result and exits):\n"
        "  --probe        list every NVMe drive found, with its reading\n"
        "  --selftest     run the built-in self-checks; exit status 1 when one fails\n"
        "  --leaktest     read the drives 300 times and check that memory does not grow\n"
        "  --updatetest   run the updater end to end against local files\n"
        "  --loginstatus  say whether Brelo starts when you log in\n"
        "  --login-on     start Brelo when you log in\n"
        "  --login-off    do not start Brelo when you log in\n"
        "  --iconsheet    draw every tray glyph into /tmp/brelo-glyphs\n"
        "\n"
        "Checks run inside the tray application, which then exits:\n"
        "  --menubartest  the tray title, colours and menu, on sample drives\n"
        "  --uitest       the panel opening and closing on clicks\n"
        "  --hovertest    the panel opening on hover and closing again\n"
        "  --anchortest   where the panel opens\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Environment:\n"
        "  BRELO_RENDER=<scene>  draw the view <scene> into /tmp/brelo-<scene>.png and exit;\n"
        "                        no display needed");
}

QString versionLine(const QString& version, const QString& buildNumber) {
    return QStringLiteral("Brelo ") + version + QStringLiteral(" (") + buildNumber +
           QLatin1Char(')');
}

// Takes a plain number, so a value outside the four known ones still gets a text.
QString loginStatusText(int raw) {
    switch (raw) {
    case LoginItem::notRegistered:
        return QStringLiteral("notRegistered（没有注册项）");
    case LoginItem::enabled:
        return QStringLiteral("enabled（会开机启动）");
    case LoginItem::requiresApproval:
        return QStringLiteral("requiresApproval（等待用户在系统设置里允许）");
    case LoginItem::notFound:
        return QStringLiteral("notFound（注册项指向的 app 已不存在）");
    default:
        return QStringLiteral("unknown");
    }
}

int runLoginStatus(const LoginItem& item, const QString& bundleId, const QString& statusFile) {
    const QString id = bundleId.isEmpty() ? QStringLiteral("?") : bundleId;
    // Asked once, so that the printed line and the file give the same status.
    const QString text = loginStatusText(item.status());
    printLine(QStringLiteral("bundle=") + id + QStringLiteral("  path=") + item.programPath());
    printLine(QStringLiteral("launch-at-login: ") + text);

    // The printed lines stand; a file that could not be written is said on standard error.
    const bool written = writeSharedFileOrWarn(
        statusFile,
        (QStringLiteral("bundle=") + id + QStringLiteral("\npath=") + item.programPath() +
         QStringLiteral("\nlaunch-at-login=") + text + QLatin1Char('\n'))
            .toUtf8());
    return written ? 0 : 1;
}

int runLoginChange(const LoginItem& item, const QStringList& arguments) {
    QString error;
    // "--login-on" wins when both options are given; otherwise the mode itself implies
    // "--login-off".
    const bool on = hasOption(arguments, QStringLiteral("--login-on"));
    const bool ok = on ? item.registerItem(&error) : item.unregisterItem(&error);
    // Read after the change, so the number printed is the state it left behind, also when it
    // failed.
    const int status = item.status();
    if (ok)
        printLine(QStringLiteral("ok  status=") + QString::number(status));
    else
        printLine(QStringLiteral("fail  ") + error + QStringLiteral("  status=") +
                  QString::number(status));
    // Not a passing failure the next try may mend: this copy can never be started at login.
    const bool refused = on && !item.programProblem().isEmpty();
    // Other failures still exit with 0, so a script has to read "ok" or "fail" from the printed
    // line. Switching off never counts as refused, whatever the program's path.
    return refused ? 1 : 0;
}

} // namespace brelo
