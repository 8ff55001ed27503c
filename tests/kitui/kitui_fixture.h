#pragma once
// A headless engine with an empty active scene, stepped at 1/60 s like the app.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace kitui_test {

constexpr float kFrameS = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() : engine(makeConfig()) {
        engine.registerScene("Test", [](engine::Scene&) {});
        engine.loadSceneNow("Test");
    }

    static engine::EngineConfig makeConfig() {
        engine::EngineConfig c;
        c.splashDurationS = 0.0f; // the splash card would eat the first pointer press
        return c;
    }

    engine::Scene& scene() { return *engine.activeScene(); }
    engine::GameObject& object(const std::string& name) { return scene().createObject(name); }
    // Like the app loop: input fed before a frame is cleared for the next one after it.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.tick(kFrameS);
            engine.input().beginFrame();
        }
    }

    engine::Engine engine;
};

} // namespace kitui_test
