// A preference file as a user may have edited it: any bytes at the domain's path, read through
// the store and every typed read of every key. Each input goes into a domain file of its own
// (the store caches files by name and date), removed afterwards with whatever the store set
// aside, in a private folder under the temporary folder.
#include "PreferenceStore.h"
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace brelo;

namespace {

void readAll(const PreferenceStore& store) {
    const QVariantMap all = store.persistentDomain();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QString& key = it.key();
        (void)store.contains(key);
        (void)store.value(key);
        (void)store.integer(key);
        (void)store.boolean(key);
        (void)store.text(key);
        (void)store.dictionary(key);
        (void)store.list(key);
        (void)store.date(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quint64 serial = 0;
    const QString domain = QStringLiteral("fuzz.%1").arg(++serial);
    QDir dir = scratchFolder();
    {
        QFile f(dir.filePath(domain + QStringLiteral(".json")));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    {
        PreferenceStore store(domain, dir.path());
        readAll(store);
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    return 0;
}
