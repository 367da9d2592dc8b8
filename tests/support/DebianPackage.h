// Files shaped as a Debian package, for tests of the update service's download: an ar archive
// whose first member is "debian-binary".
#pragma once

#include <QByteArray>

namespace brelo::test {

// One ar member header (60 bytes) for a member of that name and size.
inline QByteArray arMemberHeader(const QByteArray& name, qsizetype size) {
    return name.leftJustified(16, ' ', true) + QByteArray("0").leftJustified(12) +
           QByteArray("0").leftJustified(6) + QByteArray("0").leftJustified(6) +
           QByteArray("100644").leftJustified(8) + QByteArray::number(size).leftJustified(10) +
           "`\n";
}

// "!<arch>\n", the "debian-binary" member ("2.0\n"), then payload as a second member.
inline QByteArray debianPackage(const QByteArray& payload) {
    QByteArray file = "!<arch>\n" + arMemberHeader("debian-binary", 4) + "2.0\n" +
                      arMemberHeader("data.tar", payload.size()) + payload;
    if (payload.size() % 2)
        file += '\n';
    return file;
}

} // namespace brelo::test
