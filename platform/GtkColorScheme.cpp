#include "GtkColorScheme.h"

#include "TrayHost.h"
#include "UserFolders.h"

#include <QFile>
#include <QtEndian>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo {

namespace {

// A small settings file read whole; nothing when it is missing, not a plain file (a FIFO is
// never waited on) or larger than the limit.
QByteArray readSmallFile(const QString& path, qint64 limit = 256 * 1024) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t r = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    return bytes;
}

quint32 le32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// One field of an XSETTINGS property, in the byte order the property states.
struct Reader {
    const QByteArray& data;
    bool bigEndian;
    qsizetype at = 0;

    bool has(qsizetype n) const { return n >= 0 && at + n <= data.size(); }
    quint32 u32() {
        const char* p = data.constData() + at;
        at += 4;
        return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    quint16 u16() {
        const char* p = data.constData() + at;
        at += 2;
        return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
};

qsizetype padded(qsizetype n) { return (n + 3) & ~qsizetype(3); }

// The XSETTINGS manager's property on the default screen; empty when none runs or off X11.
QByteArray xsettingsProperty() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return {};
    const unsigned long owner = screenSelectionOwner("_XSETTINGS_S");
    if (!owner)
        return {};
    return x11WindowProperty(owner, "_XSETTINGS_SETTINGS", XCB_GET_PROPERTY_TYPE_ANY, 64 * 1024);
}

} // namespace

std::optional<QString> dconfString(const QByteArray& db, const QByteArray& key) {
    // Header: "GVariant", version, options, then the root table's start and end.
    constexpr qsizetype headerSize = 24, itemSize = 24;
    if (db.size() < headerSize || !db.startsWith("GVariant"))
        return std::nullopt;
    const quint32 start = le32(db, 16), end = le32(db, 20);
    if (start > end || end > quint32(db.size()) || end - start < 8)
        return std::nullopt;
    // The table: bloom filter words, buckets, then the items.
    const quint32 bloomWords = le32(db, start) & ((1u << 27) - 1);
    const quint32 buckets = le32(db, start + 4);
    const quint64 items = quint64(start) + 8 + 4 * (quint64(bloomWords) + buckets);
    if (items > end)
        return std::nullopt;
    const qsizetype count = qsizetype((end - items) / itemSize);
    // An item's key is its own part after its parent's whole key.
    const auto item = [&](qsizetype i) { return qsizetype(items) + i * itemSize; };
    const auto keyOf = [&](qsizetype i) {
        QByteArray whole;
        for (int depth = 0; i >= 0 && i < count && depth < 64; ++depth) {
            const qsizetype at = item(i);
            const quint32 keyStart = le32(db, at + 8);
            const quint16 keySize = qFromLittleEndian<quint16>(db.constData() + at + 12);
            if (quint64(keyStart) + keySize > quint64(db.size()))
                return QByteArray();
            whole.prepend(db.constData() + keyStart, keySize);
            const quint32 parent = le32(db, at + 4);
            i = parent == 0xffffffffu ? -1 : qsizetype(parent);
        }
        return i == -1 ? whole : QByteArray();
    };
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = item(i);
        if (db.at(at + 14) != 'v' || keyOf(i) != key)
            continue;
        const quint32 valueStart = le32(db, at + 16), valueEnd = le32(db, at + 20);
        if (valueStart > valueEnd || valueEnd > quint32(db.size()))
            return std::nullopt;
        // A variant: the value, a zero byte, then its type ("s": the text and its zero).
        const QByteArray value = db.mid(valueStart, valueEnd - valueStart);
        const qsizetype typeAt = value.lastIndexOf('\0');
        if (typeAt < 1 || value.mid(typeAt + 1) != "s" || value.at(typeAt - 1) != '\0')
            return std::nullopt;
        return QString::fromUtf8(value.left(value.indexOf('\0')));
    }
    return std::nullopt;
}

std::optional<QString> xsettingsString(const QByteArray& property, const QByteArray& name) {
    if (property.size() < 12)
        return std::nullopt;
    Reader r{property, property.at(0) == 1};
    r.at = 8; // byte order, padding, serial
    const quint32 count = r.u32();
    for (quint32 n = 0; n < count; ++n) {
        if (!r.has(4))
            return std::nullopt;
        const quint8 type = quint8(property.at(r.at));
        r.at += 2;
        const quint16 nameLength = r.u16();
        if (!r.has(padded(nameLength) + 4))
            return std::nullopt;
        const QByteArray settingName = property.mid(r.at, nameLength);
        r.at += padded(nameLength) + 4; // the name, then the serial of its last change
        switch (type) {
        case 0: // integer
            if (!r.has(4))
                return std::nullopt;
            r.at += 4;
            break;
        case 1: { // string
            if (!r.has(4))
                return std::nullopt;
            const quint32 length = r.u32();
            if (!r.has(padded(qsizetype(length))))
                return std::nullopt;
            if (settingName == name)
                return QString::fromUtf8(property.mid(r.at, qsizetype(length)));
            r.at += padded(qsizetype(length));
            break;
        }
        case 2: // colour: four 16-bit channels
            if (!r.has(8))
                return std::nullopt;
            r.at += 8;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> gtkSettingsValue(const QByteArray& settingsIni, const QByteArray& key) {
    bool inSettings = false;
    std::optional<QString> found;
    for (const QByteArray& raw : settingsIni.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSettings = line == "[Settings]";
            continue;
        }
        if (!inSettings || line.startsWith('#') || line.startsWith(';'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key) {
            QByteArray value = line.mid(equals + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            found = QString::fromUtf8(value); // the last one counts, as in GTK's key file
        }
    }
    return found;
}

bool isDarkThemeName(const QString& name) {
    return name.trimmed().endsWith(QLatin1String("-dark"), Qt::CaseInsensitive);
}

bool gtkPrefersDark() {
    const QString config = userConfigFolder();
    if (config.isEmpty())
        return false;
    // GNOME's own setting.
    if (dconfString(readSmallFile(config + QStringLiteral("/dconf/user"), 16 * 1024 * 1024),
                    "/org/gnome/desktop/interface/color-scheme") == QLatin1String("prefer-dark"))
        return true;
    // The GTK settings files, GTK 4's over GTK 3's.
    std::optional<QString> preferDark, theme;
    for (const char* version : {"gtk-3.0", "gtk-4.0"}) {
        const QByteArray ini = readSmallFile(config + QLatin1Char('/') + QLatin1String(version) +
                                             QStringLiteral("/settings.ini"));
        if (const auto v = gtkSettingsValue(ini, "gtk-application-prefer-dark-theme"))
            preferDark = v;
        if (const auto v = gtkSettingsValue(ini, "gtk-theme-name"))
            theme = v;
    }
    if (preferDark && (*preferDark == QLatin1String("1") ||
                       preferDark->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0))
        return true;
    // A running XSETTINGS manager's theme is the one GTK programs take.
    if (const auto live = xsettingsString(xsettingsProperty(), "Net/ThemeName"))
        theme = live;
    return theme && isDarkThemeName(*theme);
}

} // namespace brelo
