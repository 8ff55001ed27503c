// The school's thirteen people side by side, standing and seated on their seats, as the game
// draws them: each must read as a figure of its own (its clothes' colours differ from its
// neighbours'), and the picture is the one to look at when changing their looks.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/gl_renderer.h"
#include "content/people_models.h"
#include "content/world/school_people.h"
#include "engine/render/mesh_builder.h"
#include "render/render_test_support.h"

namespace Velmora::content {
namespace {

using namespace rendertest;

constexpr int kW = 1600, kH = 600;

TEST(PeopleLineupTest, ThirteenPeopleReadAsThirteenFigures) {
    auto platform = offscreenPlatform(kW, kH);
    ASSERT_NE(platform, nullptr);
    auto renderer = backend::GlRenderer::create(*platform);
    ASSERT_NE(renderer, nullptr);

    engine::MeshRegistry meshes;
    engine::TextureRegistry textures;
    engine::RenderFrame f;
    f.hasCamera = true;
    f.camera.positionWS = {0, 1.5f, -7.5f};
    f.camera.farClip = 100.0f;
    f.camera.view = glm::lookAtLH(f.camera.positionWS, glm::vec3(0, 0.95f, 0), glm::vec3(0, 1, 0));
    f.camera.projection = glm::perspectiveLH_NO(glm::radians(42.0f), float(kW) / kH, 0.3f, f.camera.farClip);
    f.light.directionWS = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
    f.items.push_back({meshes.add(engine::MeshBuilder::grid(60, 60, 4, 4)),
                       {{0.78f, 0.76f, 0.70f, 1}},
                       glm::mat4(1.0f),
                       0});

    const auto& people = world::schoolPeople();
    ASSERT_EQ(people.size(), 13u);
    const float spacing = 0.92f;
    std::vector<float> xs;
    for (std::size_t i = 0; i < people.size(); ++i) {
        const world::PersonPlan& p = people[i];
        const float x = (static_cast<float>(i) - 6.0f) * spacing;
        xs.push_back(x);
        // Facing the camera (yaw 180); the picture's left is the lineup's first person.
        const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), {-x, 0, 0}), glm::radians(180.0f),
                                            glm::vec3(0, 1, 0));
        const engine::MeshId body = meshes.add(world::personModel(p));
        f.items.push_back({body, {}, glm::scale(place, glm::vec3(world::personLook(p.name).heightScale)), 0});
        if (p.seated) f.items.push_back({meshes.add(buildSeat(true)), {}, place, 0});
    }
    for (int i = 0; i < 2; ++i)
        renderer->render(f, engine::UiDrawList{}, meshes, textures);
    ASSERT_TRUE(renderer->saveScreenshot(outPath("people_lineup.png")));
    const backend::RgbaImage img = renderer->readLastFrame();

    // A chest-high sample of each figure: figures stand out from the floor and from each other.
    const glm::mat4 vp = f.camera.projection * f.camera.view;
    std::vector<glm::vec3> chest;
    for (std::size_t i = 0; i < people.size(); ++i) {
        const float y = people[i].seated ? 0.75f : 1.05f;
        const glm::vec4 clip = vp * glm::vec4(-xs[i], y, -0.2f, 1.0f);
        const glm::vec2 px{(clip.x / clip.w * 0.5f + 0.5f) * kW, (0.5f - clip.y / clip.w * 0.5f) * kH};
        chest.push_back(meanPixel(img, px, 3));
    }
    const glm::vec3 floor = meanPixel(img, {kW * 0.5f, kH - 20.0f}, 3);
    for (std::size_t i = 0; i < chest.size(); ++i) {
        SCOPED_TRACE(std::string(people[i].name));
        EXPECT_GT(glm::distance(chest[i], floor), 0.08f) << "a figure, not floor";
        if (i > 0) {
            EXPECT_GT(glm::distance(chest[i], chest[i - 1]), 0.05f) << "differs from its neighbour";
        }
    }
}

} // namespace
} // namespace Velmora::content
