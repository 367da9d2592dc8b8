#include "LoginItem.h"

#include "SharedFile.h"
#include "UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace brelo {

namespace {

constexpr auto kAppId = "com.korvale.brelo";

// The name of a control character, as the refusal says it.
QString controlName(QChar c) {
    switch (c.unicode()) {
    case '\n':
        return QStringLiteral("a line feed");
    case '\r':
        return QStringLiteral("a carriage return");
    case '\t':
        return QStringLiteral("a tab");
    default:
        return QStringLiteral("the control character U+") +
               QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
}

// A path as a message shows it: each control character written as an escape, so the message
// stays one line and shows what is there.
QString visiblePath(const QString& path) {
    QString shown;
    for (QChar c : path) {
        if (c == QLatin1Char('\n'))
            shown += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Bytes of a path as text, each byte that is not part of valid UTF-8 written as an escape
// ("\xe9"), so that a message shows what is there.
QString shownBytes(const QByteArray& bytes) {
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        if (i + length <= bytes.size()) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(bytes.sliced(i, length));
            if (!utf8.hasError() && !decoded.isEmpty()) {
                shown += decoded;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

// Quotes a path for the Exec key: the argument quoting of the desktop entry format (inside
// double quotes, a backslash before '"', '`', '$' and '\'), then the escaping of a string
// value ('\' written "\\"), and '%' doubled as the field codes ask. The path holds no control
// character (unwritableProgramReason).
QString quoteExecArgument(const QString& path) {
    QString quoted;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return quoted;
}

// The program of an Exec value: its first argument, unquoted.
QString execProgram(QString value) {
    // Undo the string escapes first (\\ -> \, \s -> space ...).
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            QChar n = value[++i];
            if (n == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (n == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (n == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (n == QLatin1Char('r'))
                unescaped += QLatin1Char('\r');
            else
                unescaped += n;
        } else {
            unescaped += value[i];
        }
    }
    unescaped = unescaped.trimmed();
    QString program;
    if (unescaped.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < unescaped.size(); ++i) {
            QChar c = unescaped[i];
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
                program += unescaped[++i];
                continue;
            }
            if (c == QLatin1Char('"'))
                break;
            program += c;
        }
    } else {
        program = unescaped.section(QLatin1Char(' '), 0, 0);
    }
    program.replace(QLatin1String("%%"), QLatin1String("%"));
    return program;
}

struct Entry {
    bool hidden = false;
    QString program;
};

// A desktop entry is a few hundred bytes; anything this large is not ours.
constexpr qint64 entryLimit = 64 * 1024;

// The autostart folder, entered through a descriptor: a real folder of this user only.
Folder entryFolder(const QString& entry, bool create, QString* error = nullptr) {
    const QString folder = QFileInfo(entry).absolutePath();
    if (create && !makeFolders(QFileInfo(folder).path(), error))
        return {};
    return openUserFolder(folder, FolderAccess::ownedByUser, create, error);
}

// Reads the [Desktop Entry] group of the file; nullopt when it cannot be read (not there, not
// a plain file of a sane size, not in a folder of this user), which is never waited on.
std::optional<Entry> readEntry(const QString& path) {
    const Folder folder = entryFolder(path, false);
    if (!folder.isOpen())
        return std::nullopt;
    const FileRead read = readFileAt(folder, QFileInfo(path).fileName(), entryLimit);
    if (read.outcome != FileRead::Outcome::read)
        return std::nullopt;
    Entry e;
    bool inMain = false;
    for (const QByteArray& raw : read.bytes.split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // GNOME's Startup Applications switches an entry off with its own key.
        if (key == QLatin1String("Hidden"))
            e.hidden = e.hidden || value == QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            e.hidden = e.hidden || value == QLatin1String("false");
        else if (key == QLatin1String("Exec"))
            e.program = execProgram(value);
    }
    return e;
}

} // namespace

LoginItem::LoginItem(QString programPath, QString entryPath)
    : m_program(std::move(programPath)), m_entry(std::move(entryPath)) {}

QString LoginItem::defaultEntryPath() {
    const QString config = userConfigFolder();
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/") + QLatin1String(kAppId) +
           QStringLiteral(".desktop");
}

LoginItem LoginItem::forProgramBytes(const QByteArray& programPath, QString entryPath) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    LoginItem item(utf8.decode(programPath), std::move(entryPath));
    if (utf8.hasError())
        item.m_notUtf8 = visiblePath(shownBytes(programPath)) +
                         QStringLiteral(": the program's path is not valid UTF-8, which a "
                                        "start-at-login entry cannot hold; move the program to a "
                                        "folder with a UTF-8 name");
    return item;
}

LoginItem LoginItem::forCurrentProgram() {
    // The path as the kernel has it: Qt's own answer turns bytes that are not UTF-8 into
    // replacement characters, and then names no file.
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), size_t(path.size()));
    if (length <= 0 || length >= path.size())
        return LoginItem(QCoreApplication::applicationFilePath(), defaultEntryPath());
    path.truncate(length);
    return forProgramBytes(path, defaultEntryPath());
}

QString LoginItem::programProblem() const {
    if (!m_notUtf8.isEmpty())
        return m_notUtf8;
    if (m_program.isEmpty())
        return QStringLiteral("the program's own path cannot be found");
    return unwritableProgramReason(m_program);
}

LoginItem::Status LoginItem::status() const {
    auto e = m_entry.isEmpty() ? std::nullopt : readEntry(m_entry);
    if (!e || e->hidden || e->program.isEmpty())
        return notRegistered;
    QFileInfo prog(e->program);
    if (!prog.isAbsolute() || !prog.exists())
        return notFound;
    return enabled;
}

QString LoginItem::unwritableProgramReason(const QString& programPath) {
    const auto control = std::find_if(programPath.cbegin(), programPath.cend(),
                                      [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control == programPath.cend())
        return {};
    return visiblePath(programPath) + QStringLiteral(": the program's path holds ") +
           controlName(*control) +
           QStringLiteral(", which a start-at-login entry cannot hold; move the program to a "
                          "folder without one");
}

bool LoginItem::registerItem(QString* error) const {
    if (const QString reason = programProblem(); !reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    if (m_entry.isEmpty()) {
        if (error)
            *error = QStringLiteral("no home folder");
        return false;
    }
    const Folder folder = entryFolder(m_entry, true, error);
    if (!folder.isOpen())
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Brelo\n"
                                  "Comment=NVMe drive temperature and health monitor\n"
                                  "Exec=%1\n"
                                  "Icon=%2\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(quoteExecArgument(m_program), QLatin1String(kAppId));
    // Every byte on disk before the entry takes the name; a link there is replaced.
    return writeFileAt(folder, QFileInfo(m_entry).fileName(), text.toUtf8(), error);
}

bool LoginItem::unregisterItem(QString* error) const {
    if (m_entry.isEmpty() || !QFileInfo(QFileInfo(m_entry).absolutePath()).exists())
        return true;
    const Folder folder = entryFolder(m_entry, false, error);
    if (!folder.isOpen())
        return false;
    // The name itself goes (a link, not what it points to).
    if (::unlinkat(folder.fd(), QFile::encodeName(QFileInfo(m_entry).fileName()).constData(),
                   0) == 0 ||
        errno == ENOENT)
        return true;
    if (error)
        *error = m_entry + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace brelo
