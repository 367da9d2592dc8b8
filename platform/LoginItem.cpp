#include "LoginItem.h"

#include "UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace brelo {

namespace {

constexpr auto kAppId = "com.korvale.brelo";

// Quotes a path for the Exec key: the argument quoting of the desktop entry format, then the
// escaping of a string value.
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

// Reads the [Desktop Entry] group of the file; nullopt when it cannot be read.
std::optional<Entry> readEntry(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Entry e;
    bool inMain = false;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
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

LoginItem LoginItem::forCurrentProgram() {
    return LoginItem(QCoreApplication::applicationFilePath(), defaultEntryPath());
}

LoginItem::Status LoginItem::status() const {
    if (!QFileInfo::exists(m_entry))
        return notRegistered;
    auto e = readEntry(m_entry);
    if (!e || e->hidden || e->program.isEmpty())
        return notRegistered;
    QFileInfo prog(e->program);
    if (!prog.isAbsolute() || !prog.exists())
        return notFound;
    return enabled;
}

bool LoginItem::registerItem(QString* error) const {
    if (m_entry.isEmpty()) {
        if (error)
            *error = QStringLiteral("no home folder");
        return false;
    }
    if (!makeFolders(QFileInfo(m_entry).absolutePath(), error))
        return false;
    QSaveFile f(m_entry);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Brelo\n"
                                  "Comment=NVMe drive temperature and health monitor\n"
                                  "Exec=%1\n"
                                  "Icon=%2\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(quoteExecArgument(m_program), QLatin1String(kAppId));
    f.write(text.toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool LoginItem::unregisterItem(QString* error) const {
    if (!QFileInfo::exists(m_entry))
        return true;
    QFile f(m_entry);
    if (!f.remove()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace brelo
