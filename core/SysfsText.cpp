/*
 * Reads small sysfs values and undoes the escapes found in system text. An attribute or link that
 * cannot be read gives an empty string, which callers cannot tell from an empty value. Both
 * decoders rebuild raw bytes first and convert from UTF-8 last, so a character split over several
 * escapes comes out whole.
 */
#include "SysfsText.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace brelo::sysfs {

QString readAttribute(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(4096)).trimmed();
}

QString linkTargetName(const QString& path) {
    char buf[PATH_MAX];
    const QByteArray native = QFile::encodeName(path);
    // readlink adds no terminating zero, so the returned length bounds the text. The link is not
    // followed: "../../block/sda" gives "sda".
    const ssize_t n = ::readlink(native.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    QByteArray target(buf, n);
    while (target.endsWith('/'))
        target.chop(1);
    const qsizetype slash = target.lastIndexOf('/');
    return QFile::decodeName(slash < 0 ? target : target.mid(slash + 1));
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

QString decodeHexEscapes(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // An incomplete or malformed escape is copied unchanged.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' && hexValue(in[i + 2]) >= 0 &&
            hexValue(in[i + 3]) >= 0) {
            // "\x20" gives 2 * 16 + 0 = 32, a space.
            out += char(hexValue(in[i + 2]) * 16 + hexValue(in[i + 3]));
            i += 3;
        } else {
            out += in[i];
        }
    }
    return QString::fromUtf8(out);
}

QString decodeOctalEscapes(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && isOctal(in[i + 1]) && isOctal(in[i + 2]) &&
            isOctal(in[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Decoded bytes are not scanned again.
            out += char((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0'));
            i += 3;
        } else {
            out += in[i];
        }
    }
    return QString::fromUtf8(out);
}

} // namespace brelo::sysfs
