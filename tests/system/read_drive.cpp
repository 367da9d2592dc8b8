// Reads each named disk once through NVMeReader and prints what the reading holds, one line per
// disk, for the system checks in the guest:
//   nvme0n1 temp=50 sensors=[50] critical=4 spare=0 used=0 written=0 hours=0 media=0 model=...
//   nvme1n1 fail=<failure text>
#include "Drive.h"
#include "NVMeReader.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <variant>

using namespace brelo;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList disks = QCoreApplication::arguments().mid(1);
    if (disks.isEmpty()) {
        std::fputs("usage: brelo-read-drive <disk>...\n", stderr);
        return 2;
    }
    NVMeReader reader;
    int failures = 0;
    for (const QString& disk : disks) {
        QString line = disk;
        const ReadResult result = reader.read(disk);
        if (const auto* r = std::get_if<DriveReading>(&result)) {
            QStringList sensors;
            for (int64_t s : r->sensors)
                sensors << QString::number(s);
            line += QStringLiteral(" temp=%1 sensors=[%2] critical=%3 spare=%4 used=%5 written=%6 "
                                   "hours=%7 media=%8 model=%9")
                        .arg(r->tempC)
                        .arg(sensors.join(QStringLiteral(", ")))
                        .arg(r->criticalWarning)
                        .arg(r->availableSpare)
                        .arg(r->percentUsed)
                        .arg(r->unitsWritten)
                        .arg(r->powerOnHours)
                        .arg(r->mediaErrors)
                        .arg(r->model);
        } else {
            line += QStringLiteral(" fail=") + std::get<ReadFailure>(result).message();
            failures++;
        }
        std::printf("%s\n", line.toUtf8().constData());
    }
    return failures ? 1 : 0;
}
