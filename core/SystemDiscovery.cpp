// The live store's discovery: the system's block devices and mounted volumes.
#include "Discovery.h"
#include "ReadPass.h"
#include "Volumes.h"

namespace brelo {

namespace {

class SystemDriveDiscovery : public DriveDiscovery {
public:
    QList<DetectedDevice> enumerate() override { return enumerateDrives(); }

    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& devices) override
    {
        return brelo::usedCapacities(devices);
    }
};

} // namespace

std::shared_ptr<DriveDiscovery> systemDiscovery()
{
    return std::make_shared<SystemDriveDiscovery>();
}

} // namespace brelo
