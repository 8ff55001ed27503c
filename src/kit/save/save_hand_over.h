#pragma once
// Hands each frame's saves to the save store's writer once the frame is done, so waking the
// writer never lands in the middle of a frame's work and happens at most once per frame.
#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace kit {

class SaveStore;

class SaveHandOver : public engine::EngineSystem {
public:
    // The store must be made with wakeWriterOnHandOver and outlive the engine.
    static SaveHandOver& install(engine::Engine& engine, SaveStore& store);
    explicit SaveHandOver(SaveStore& store) : m_store(store) {}
    void endFrame(engine::Engine&) override;

private:
    SaveStore& m_store;
};

} // namespace kit
