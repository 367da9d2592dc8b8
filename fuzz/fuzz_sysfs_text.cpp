// Text from sysfs and udev: attribute files with any bytes (through the core's reader and the
// NVMe reader's serial lookup, with a buffer size taken from the first byte), link targets, and
// the two escape decoders (udev's "\x20" and the mount table's "\040"). Files and links live in
// a private folder under the temporary folder.
#include "ScratchFolder.h"
#include "SysfsText.h"
#include "brelo_nvme.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace brelo;

namespace {

// A sysfs tree with one namespace nvme0n1 of controller nvme0; returns its root.
QByteArray sysfsTree() {
    static const QByteArray root = [] {
        QDir dir = scratchFolder();
        if (!dir.mkpath(QStringLiteral("sys/class/nvme/nvme0")) ||
            !dir.mkpath(QStringLiteral("sys/block/nvme0n1")))
            std::abort();
        QFile transport(dir.filePath(QStringLiteral("sys/class/nvme/nvme0/transport")));
        if (!transport.open(QIODevice::WriteOnly) || transport.write("pcie\n") != 5)
            std::abort();
        const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("sys/block/nvme0n1/device")));
        if (::symlink("../../class/nvme/nvme0", link.constData()) != 0)
            std::abort();
        return QFile::encodeName(dir.filePath(QStringLiteral("sys")));
    }();
    return root;
}

bool isPad(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString hex = sysfs::decodeHexEscapes(QString::fromUtf8(bytes));
    const QString octal = sysfs::decodeOctalEscapes(bytes);
    if (!bytes.contains('\\') && (octal != QString::fromUtf8(bytes) ||
                                  hex != QString::fromUtf8(bytes)))
        std::abort(); // text without escapes comes through as it is

    const QString attribute = scratchFolder().filePath(QStringLiteral("attribute"));
    writeFile(attribute, bytes);
    const QString text = sysfs::readAttribute(attribute);
    if (text != text.trimmed())
        std::abort();

    const QByteArray root = sysfsTree();
    writeFile(QFile::decodeName(root) + QStringLiteral("/class/nvme/nvme0/serial"), bytes);
    char serial[80];
    std::memset(serial, 0x5a, sizeof serial);
    const int32_t len = size > 0 ? 1 + data[0] % 64 : 21;
    const int32_t rc = brelo_nvme_serial_at(root.constData(), "nvme0n1", serial, len);
    const size_t n = strnlen(serial, sizeof serial);
    if (n >= size_t(len) || serial[len] != 0x5a)
        std::abort(); // within the buffer, zero-terminated
    if ((rc == BRELO_NVME_OK) != (serial[0] != 0))
        std::abort(); // a serial is reported when there is one
    // (The kernel writes no zero byte into an attribute; text after one is not looked at.)
    if (!bytes.contains('\0') && n > 0 && (isPad(serial[0]) || isPad(serial[n - 1])))
        std::abort(); // its padding trimmed

    // A link whose target is the input (when the kernel can store it as one).
    const QByteArray link = QFile::encodeName(scratchFolder().filePath(QStringLiteral("link")));
    ::unlink(link.constData());
    if (size > 0 && size < PATH_MAX && !bytes.contains('\0') &&
        ::symlink(bytes.constData(), link.constData()) == 0) {
        const QString name = sysfs::linkTargetName(QFile::decodeName(link));
        if (name.contains(QLatin1Char('/')))
            std::abort(); // only the last path element
    }
    return 0;
}
