// The live store's discovery: the system's block devices and mounted volumes.
#include "Discovery.h"
#include "ReadPass.h"
#include "Volumes.h"

namespace brelo {

namespace {

class SystemDriveDiscovery : public DriveDiscovery {
public:
    QList<DetectedDevice> enumerate() override { return enumerateDrives(); }

    QHash<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& devices) override
    {
        const QMap<QString, VolumeUsage> measured = brelo::usedCapacities(devices);
        QHash<QString, VolumeUsage> usage;
        for (auto it = measured.cbegin(); it != measured.cend(); ++it)
            usage.insert(it.key(), it.value());
        return usage;
    }
};

} // namespace

std::shared_ptr<DriveDiscovery> systemDiscovery()
{
    return std::make_shared<SystemDriveDiscovery>();
}

} // namespace brelo
