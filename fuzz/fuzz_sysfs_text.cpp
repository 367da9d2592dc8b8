// Text from sysfs and udev: attribute files with any bytes, link targets, and the two escape
// decoders (udev's "\x20" and the mount table's "\040"). Files and links live in a private
// folder under the temporary folder.
#include "ScratchFolder.h"
#include "SysfsText.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace brelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString hex = sysfs::decodeHexEscapes(QString::fromUtf8(bytes));
    const QString octal = sysfs::decodeOctalEscapes(bytes);
    if (!bytes.contains('\\') && (octal != QString::fromUtf8(bytes) ||
                                  hex != QString::fromUtf8(bytes)))
        std::abort(); // text without escapes comes through as it is

    const QString attribute = scratchFolder().filePath(QStringLiteral("attribute"));
    {
        QFile f(attribute);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    const QString text = sysfs::readAttribute(attribute);
    if (text != text.trimmed())
        std::abort();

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
