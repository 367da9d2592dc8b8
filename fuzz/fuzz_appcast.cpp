// The release feed as the network delivers it, and the version order on texts taken from it.
// The input is the feed document; its first three lines also serve as three version texts.
#include "Appcast.h"

#include <cstdlib>

using namespace brelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString error;
    const std::optional<Appcast> cast = Appcast::decode(bytes, &error);
    if (!cast && error.isEmpty())
        std::abort(); // a refused feed always says why

    // The version order must be a strict order, whatever the texts.
    const QList<QByteArray> lines = bytes.split('\n');
    QString v[3];
    for (int i = 0; i < 3; i++)
        v[i] = QString::fromUtf8(lines.value(i));
    if (cast)
        for (const AppcastRelease& r : cast->releases)
            if (isVersionNewerThan(r.version, r.version))
                std::abort();
    for (int i = 0; i < 3; i++) {
        if (isVersionNewerThan(v[i], v[i]))
            std::abort();
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (isVersionNewerThan(v[i], v[j]) && isVersionNewerThan(v[j], v[i]))
            std::abort();
        if (isVersionNewerThan(v[i], v[j]) && isVersionNewerThan(v[j], v[k]) &&
            !isVersionNewerThan(v[i], v[k]))
            std::abort();
    }
    return 0;
}
