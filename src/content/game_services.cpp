#include "content/game_services.h"

#include "engine/core/engine.h"
#include "game/core/SaveData.h"
#include "kit/save/save_hand_over.h"

namespace Velmora::content {

GameServices::GameServices(engine::Engine& engine, const std::filesystem::path& dataDir, kit::BuildSettings build,
                           kit::SaveStoreOptions storeOptions)
    : m_build(std::move(build)) {
    storeOptions.defaultFile = SaveFile::Default;
    storeOptions.defaultPassword = m_build.savePassword;
    storeOptions.wakeWriterOnHandOver = true;
    m_store = std::make_unique<kit::SaveStore>(dataDir, storeOptions);
    kit::SaveHandOver::install(engine, *m_store);
    engine.setService<kit::BuildSettings>(&m_build);
    engine.setService<kit::SaveStore>(m_store.get());
    engine.setService<kit::Analytics>(&m_analytics);
}

GameServices::~GameServices() { m_store->flush(); }

} // namespace Velmora::content
