// The cost of listing the register of running copies when it is full of entries left by
// copies that are gone (killed, crashed): the first listing, which removes them, and the
// next one, on the register they left.
//
//   register_bench [COUNT]   COUNT left-over entries (default 200000) in a temporary folder
#include "Instances.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace brelo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200'000;
    QTemporaryDir folder;
    const QString entries = folder.filePath(QStringLiteral("instances"));
    QDir().mkpath(entries);
    // Ids above the system's largest process id: no process has them.
    QFile maxFile(QStringLiteral("/proc/sys/kernel/pid_max"));
    maxFile.open(QIODevice::ReadOnly);
    const qint64 first = maxFile.readAll().trimmed().toLongLong() + 1;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QFile::encodeName(entries) + '/' + QByteArray::number(first + i);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    const QString program = QStringLiteral("brelo");
    for (const char* what : {"first listing (removes the left-over entries)", "next listing"}) {
        QElapsedTimer timer;
        timer.start();
        const auto copies = instances::otherCopies(folder.path(), program);
        const qint64 ms = timer.elapsed();
        std::printf("%s: %lld ms, %lld copies, %lld entries left\n", what, static_cast<long long>(ms),
                    static_cast<long long>(copies.size()),
                    static_cast<long long>(QDir(entries).entryList(QDir::Files).size()));
    }
    return 0;
}
