// A store for tests that set the drives themselves: its read passes (a shown panel asks for
// one) wait until the test ends, so a pass over this machine's own drives, coming back sooner
// or later, never replaces what the test gave the store.
#pragma once

#include "AppStore.h"
#include "ReadPass.h"
#include "Settings.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace brelo::test {

class HeldDiscovery : public DriveDiscovery {
public:
    QList<DetectedDevice> enumerate() override {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
        return {};
    }
    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>&) override { return {}; }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

struct HeldStore {
    explicit HeldStore(Settings& settings) : store(settings, false, parts()) {}
    // Before the store goes: it waits for a pass still running.
    ~HeldStore() { held->release(); }
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;

    std::shared_ptr<HeldDiscovery> held = std::make_shared<HeldDiscovery>();
    AppStore store;

private:
    AppStore::Parts parts() const {
        AppStore::Parts out;
        out.discovery = held;
        out.watchDevices = false;
        return out;
    }
};

} // namespace brelo::test
