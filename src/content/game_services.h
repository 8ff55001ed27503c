#pragma once
// The services every run of the game installs into its engine — build settings, the save
// store in the data folder and analytics — owned in one place, so the app, the tests and the
// benchmarks set the game up the same way. Outlive the engine they serve.
#include <filesystem>
#include <memory>

#include "kit/analytics/analytics.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace engine {
class Engine;
}

namespace Velmora::content {

class GameServices {
public:
    // The store's default password is the build's; storeOptions brings the rest (key rounds).
    GameServices(engine::Engine& engine, const std::filesystem::path& dataDir, kit::BuildSettings build,
                 kit::SaveStoreOptions storeOptions = {});
    ~GameServices(); // every queued save reaches the disk
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    const kit::BuildSettings& build() const { return m_build; }
    kit::SaveStore& store() { return *m_store; }
    kit::Analytics& analytics() { return m_analytics; }

private:
    kit::BuildSettings m_build;
    std::unique_ptr<kit::SaveStore> m_store;
    kit::Analytics m_analytics;
};

} // namespace Velmora::content
