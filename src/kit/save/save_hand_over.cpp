/*
 * An engine system that passes each endFrame call on to the store it holds by reference.
 */
#include "kit/save/save_hand_over.h"

#include "engine/core/engine.h"
#include "kit/save/save_store.h"

namespace kit {

SaveHandOver& SaveHandOver::install(engine::Engine& engine, SaveStore& store) {
    return engine.addSystem(std::make_unique<SaveHandOver>(store));
}

void SaveHandOver::endFrame(engine::Engine&) { m_store.handOver(); }

} // namespace kit
