// The ground of the central area (flat tiles at y 50, each its own static box), the fence and
// tree line around it, the eight scenery tiles beyond it (hills, fields, a town, the coast)
// and the sea. Scenery tiles and the sea are drawn only; nobody walks there.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/world/mesh_batch.h"
#include "content/world/world_builders.h"
#include "content/world/world_palette.h"
#include "content/world/world_plan.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

namespace pal = palette;

// Thirty tiles in all. Their size follows from the area, so it changes when these counts or the
// area do.
constexpr int kGroundTilesX = 6, kGroundTilesZ = 5;
// The boxes are centred half of this below the surface, which puts their top exactly at kGroundY.
constexpr float kGroundThicknessM = 2.0f;

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}
// Scales first and moves second, so the scale doesn't stretch the position.
glm::mat4 at(glm::vec3 p, glm::vec3 s) {
    return glm::scale(at(p), s);
}

// Small deterministic hash for scattering scenery (same world every run).
float hash01(int a, int b) {
    // The casts make negative inputs valid and let the products wrap around, which is well defined
    // for unsigned numbers.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Uses the low 16 bits, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Eases from 0 at e0 to 1 at e1 and stays flat beyond them. The two edges must differ. Halfway
// between them it gives 0.5.
float smooth01(float e0, float e1, float x) {
    const float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance from (x, z) to the central area, outward (0 on its edge).
float outside(float x, float z) {
    // Each axis counts only the part beyond the edge, so a point inside gives 0, and one that is
    // 30 past in x and 40 past in z gives 50.
    const AreaXZ& c = kCentralArea;
    const float dx = std::max({c.minX - x, x - c.maxX, 0.0f});
    const float dz = std::max({c.minZ - z, z - c.maxZ, 0.0f});
    return std::sqrt(dx * dx + dz * dz);
}

// Looks at z alone: a band 48 m wide along x with no end. Callers that care about x test it
// themselves.
bool inSpeedCorridor(float z) {
    const float zc = worldPlan().speedStraight.startWS.z;
    return std::abs(z - zc) < 24.0f;
}

void addTree(MeshBatch& b, const engine::MeshData& trunk, const engine::MeshData& crown, glm::vec3 p, float s,
             bool light) {
    // The trunk mesh is 2.4 high, so lifting it by 1.2 times the scale puts its foot at p. The
    // crown starts below the trunk's top, at about 1.2 of 2.4, so no gap shows.
    b.mesh(trunk, at(p + glm::vec3(0, 1.2f * s, 0), glm::vec3(s)), pal::kTrunk);
    b.mesh(crown, at(p + glm::vec3(0, 3.6f * s, 0), glm::vec3(s, 1.25f * s, s)),
           light ? pal::kLeavesLight : pal::kLeaves);
}

// Lays drawn tiles and their collision boxes in one pass, from the same centres and sizes, so what
// is seen and what is driven on agree.
void buildCentralGround(engine::Scene& scene, engine::GameObject& root) {
    const AreaXZ& c = kCentralArea;
    const glm::vec2 size = c.size();
    const float tx = size.x / kGroundTilesX, tz = size.y / kGroundTilesZ;
    MeshBatch b({0, kGroundY, 0});
    const engine::MeshData tile = engine::MeshBuilder::plane(tx, tz);
    for (int ix = 0; ix < kGroundTilesX; ++ix)
        for (int iz = 0; iz < kGroundTilesZ; ++iz) {
            // The half step puts the point in the middle of its tile: with tiles 100 wide the
            // first centre is 50 from the edge.
            const glm::vec3 centre{c.minX + tx * (ix + 0.5f), kGroundY, c.minZ + tz * (iz + 0.5f)};
            // Odd and even sums alternate, which gives a checkerboard of two greens.
            b.mesh(tile, at(centre), (ix + iz) % 2 ? pal::kGrass : pal::kGrassDark);
            // Each tile its own box: wheel rays misbehave on one huge box.
            b.solidBox(centre - glm::vec3(0, kGroundThicknessM * 0.5f, 0), {tx, kGroundThicknessM, tz});
        }
    // The speed straight's run-up and run-off reach past the central area: ground strips there.
    const SpeedStraightPlan& s = worldPlan().speedStraight;
    // -1 is the strip on the low x side, +1 the one on the high x side. Both assume that the
    // straight, with 15 m added, reaches past the central area; otherwise the length turns
    // negative.
    for (float sign : {-1.0f, 1.0f}) {
        const float x0 = sign < 0 ? s.startWS.x - 15.0f : c.maxX, x1 = sign < 0 ? c.minX : s.endWS.x + 15.0f;
        const float len = x1 - x0, half = len * 0.5f;
        // Cut in two so that the boxes stay shorter, for the same reason as the tiles above.
        for (int k = 0; k < 2; ++k) {
            const glm::vec3 centre{x0 + half * (k + 0.5f), kGroundY, s.startWS.z};
            b.mesh(engine::MeshBuilder::plane(half, 40.0f), at(centre), pal::kGrassDark);
            b.solidBox(centre - glm::vec3(0, kGroundThicknessM * 0.5f, 0), {half, kGroundThicknessM, 40.0f});
        }
    }
    b.build(scene, "Ground", &root, layers::kWorld);
}

// A low fence with a tree line just inside the central area keeps players in and gives the
// eye an edge when the scenery tiles are switched off; it leaves a gap for the speed straight.
void buildPerimeter(engine::Scene& scene, engine::GameObject& root) {
    const AreaXZ& c = kCentralArea;
    MeshBatch b({0, kGroundY, 0});
    // The fence stands 3 m inside the edge, so there is still ground under it and just behind it.
    const float inset = 3.0f;
    const float x0 = c.minX + inset, x1 = c.maxX - inset, z0 = c.minZ + inset, z1 = c.maxZ - inset;
    // The gap is 28 m wide, centred on the straight.
    const float gapZ0 = worldPlan().speedStraight.startWS.z - 14.0f,
                gapZ1 = worldPlan().speedStraight.startWS.z + 14.0f;
    const glm::vec4 fence{0.95f, 0.95f, 0.93f, 1};
    // Builds one straight run: solid boxes that stop cars, then rails and posts that are only
    // drawn. The ends must differ, since the posts divide by the length.
    auto fenceRun = [&](glm::vec3 from, glm::vec3 to) {
        const glm::vec3 d = to - from;
        const float len = glm::length(d);
        // Keeps the pieces to 100 m at most: a run of 250 m becomes three of about 83 m.
        const int pieces = static_cast<int>(std::ceil(len / 100.0f));
        for (int i = 0; i < pieces; ++i) {
            const glm::vec3 a = from + d * (static_cast<float>(i) / pieces),
                            e = from + d * (static_cast<float>(i + 1) / pieces);
            const glm::vec3 mid = (a + e) * 0.5f;
            // Taking the size from the difference works for runs along x or z only; a slanted run
            // would become a wide block. The 0.15 gives the run its thickness.
            const glm::vec3 size = glm::abs(e - a) + glm::vec3(0.15f, 0, 0.15f);
            // Solid from the ground up to 1.5 m, so nothing slips under or between the thin rails
            // drawn below.
            b.solidBox(mid + glm::vec3(0, 0.75f, 0), size + glm::vec3(0, 1.5f, 0));
            b.box(mid + glm::vec3(0, 1.2f, 0), size + glm::vec3(0, 0.12f, 0), fence, Solid::No);
            b.box(mid + glm::vec3(0, 0.6f, 0), size + glm::vec3(0, 0.12f, 0), fence, Solid::No);
        }
        // Posts stand every 8 m from the start, so the last may fall short of the end: a run of 20
        // m gets them at 0, 8 and 16.
        for (float t = 0; t <= len; t += 8.0f)
            b.box(from + d * (t / len) + glm::vec3(0, 0.9f, 0), {0.25f, 1.8f, 0.25f}, pal::kSignPost,
                  Solid::No);
    };
    // Two unbroken runs along x, then the two sides along z, each in two parts around the gap for
    // the straight.
    fenceRun({x0, kGroundY, z1}, {x1, kGroundY, z1});
    fenceRun({x0, kGroundY, z0}, {x1, kGroundY, z0});
    fenceRun({x0, kGroundY, z0}, {x0, kGroundY, gapZ0});
    fenceRun({x0, kGroundY, gapZ1}, {x0, kGroundY, z1});
    fenceRun({x1, kGroundY, z0}, {x1, kGroundY, gapZ0});
    fenceRun({x1, kGroundY, gapZ1}, {x1, kGroundY, z1});
    // Barriers at the far ends of the speed straight.
    const SpeedStraightPlan& s = worldPlan().speedStraight;
    // They stand 12 m past the ends while the ground strips reach 15 m, so they still have ground
    // beneath them. At 30 m they are wider than the 28 m gap.
    for (float x : {s.startWS.x - 12.0f, s.endWS.x + 12.0f})
        b.box({x, kGroundY + 0.8f, s.startWS.z}, {1.5f, 1.6f, 30.0f}, pal::kBarrierRed, Solid::Yes);
    b.build(scene, "Perimeter_Fence", &root, layers::kWorld);

    MeshBatch trees({0, kGroundY, 0});
    // One trunk and one crown mesh serve all the trees; scale and place differ. The low segment
    // counts keep the batch small.
    const engine::MeshData trunk = engine::MeshBuilder::cylinder(0.3f, 2.4f, 6);
    const engine::MeshData crown = engine::MeshBuilder::sphere(1.9f, 8, 5);
    // Counts on across all four rows and feeds the hash, so no two rows repeat the same pattern.
    int n = 0;
    auto row = [&](glm::vec3 from, glm::vec3 to, float step) {
        const glm::vec3 d = to - from;
        const float len = glm::length(d);
        // n also rises for trees that are skipped, so clearing a spot doesn't change the trees
        // after it.
        for (float t = 0; t <= len; t += step, ++n) {
            const glm::vec3 p =
                from + d * (t / len) + glm::vec3(hash01(n, 3) * 2 - 1, 0, hash01(n, 7) * 2 - 1);
            // Leaves the way open where the straight passes through the tree line. The test on x
            // limits this to the far sides.
            if (inSpeedCorridor(p.z) && std::abs(p.x) > 300.0f) continue;
            // Sizes run from 0.85 to 1.35, and every third tree gets the lighter leaves.
            addTree(trees, trunk, crown, p, 0.85f + 0.5f * hash01(n, 11), n % 3 == 0);
        }
    };
    // Trees stand 5 m inside the fence line; the random shift of up to 1 m can't bring a trunk to
    // it.
    const float ti = 8.0f;
    row({c.minX + ti, kGroundY, c.maxZ - ti}, {c.maxX - ti, kGroundY, c.maxZ - ti}, 13.0f);
    row({c.minX + ti, kGroundY, c.minZ + ti}, {c.maxX - ti, kGroundY, c.minZ + ti}, 13.0f);
    row({c.minX + ti, kGroundY, c.minZ + ti}, {c.minX + ti, kGroundY, c.maxZ - ti}, 13.0f);
    row({c.maxX - ti, kGroundY, c.minZ + ti}, {c.maxX - ti, kGroundY, c.maxZ - ti}, 13.0f);
    // Groves behind and beside the school.
    for (int i = 0; i < 26; ++i) {
        // Fills x -90 to 90 and z 176 to 204. The second hash argument differs for each quantity,
        // so x, z and size vary independently.
        const float x = -90.0f + 180.0f * hash01(i, 21), z = 176.0f + 28.0f * hash01(i, 22);
        addTree(trees, trunk, crown, {x, kGroundY, z}, 0.9f + 0.4f * hash01(i, 23), i % 2 == 0);
    }
    for (int i = 0; i < 12; ++i) {
        // Alternates between the two sides, 80 to 94 m from the middle, which leaves the space
        // between them free.
        const float side = i % 2 ? 1.0f : -1.0f;
        addTree(trees, trunk, crown,
                {side * (80.0f + 14.0f * hash01(i, 31)), kGroundY, 100.0f + 60.0f * hash01(i, 32)}, 1.0f,
                i % 3 == 0);
    }
    trees.build(scene, "Trees", &root, layers::kWorld);
}

// Terrain grid over a tile with a height field and colours from height and place.
engine::MeshData terrainGrid(const AreaXZ& a, int cellsX, int cellsZ,
                             const std::function<float(float, float)>& height,
                             const std::function<glm::vec4(float, float, float)>& colour) {
    // The grid is made around the origin, but height and colour are asked for at world positions,
    // hence the added centre. In these pairs the y part holds z.
    const glm::vec2 c = a.centre(), s = a.size();
    engine::MeshData m = engine::MeshBuilder::grid(
        s.x, s.y, cellsX, cellsZ, [&](float x, float z) { return height(x + c.x, z + c.y); });
    // Needs one colour for each vertex in the same order, so the colours are taken from the
    // finished positions.
    m.colors.reserve(m.positions.size());
    for (const glm::vec3& p : m.positions)
        m.colors.push_back(colour(p.x + c.x, p.y, p.z + c.y));
    return m;
}

float hillsHeight(float x, float z) {
    // Shape follows the distance from the central area: 70 m of rise between 20 and 450 m out, so
    // 35 m at 235. The bumps fade in from 10 to 120 m.
    const float d = outside(x, z);
    const float rise = 70.0f * smooth01(20.0f, 450.0f, d);
    const float bumps =
        (9.0f * std::sin(x / 61.0f) * std::cos(z / 83.0f) + 5.0f * std::sin((x + z) / 37.0f)) *
        smooth01(10.0f, 120.0f, d);
    // At the edge rise and bumps are both 0, which leaves the hills 0.3 under the central ground,
    // so the two surfaces don't flicker where they meet.
    return kGroundY - 0.3f + rise + bumps;
}

glm::vec4 hillsColour(float, float y, float) {
    // Lower slopes keep the plain hill colour up to 10 m above the ground; from 60 m up it is
    // fully the high one.
    const float t = smooth01(kGroundY + 10.0f, kGroundY + 60.0f, y);
    return glm::mix(pal::kHill, pal::kHillHigh, t);
}

float fieldsHeight(float x, float z) {
    // Tested first, so the band of the straight stays flat even where the fields rise further out.
    if (inSpeedCorridor(z)) return kGroundY - 0.2f;
    const float d = outside(x, z);
    // Gentle waves of up to 2.5 m fade in away from the edge, and from 350 m out the land climbs
    // by 25 m towards the horizon.
    return kGroundY - 0.2f + 2.5f * std::sin(x / 90.0f) * std::sin(z / 70.0f) * smooth01(20.0f, 150.0f, d) +
           25.0f * smooth01(350.0f, 700.0f, d);
}

glm::vec4 fieldsColour(float x, float, float z) {
    static const glm::vec4 kFields[4] = {{0.55f, 0.72f, 0.34f, 1},
                                         {0.86f, 0.78f, 0.40f, 1},
                                         {0.62f, 0.50f, 0.34f, 1},
                                         {0.40f, 0.64f, 0.30f, 1}};
    if (inSpeedCorridor(z)) return pal::kGrassDark;
    // Patches of 70 by 55 m. One step in x adds 3 and one in z adds 1, so patches that share a
    // side differ in colour. floor keeps patches the same size across zero.
    const int i = static_cast<int>(std::floor(x / 70.0f)) * 3 + static_cast<int>(std::floor(z / 55.0f));
    // C++ keeps the sign in %, so 4 is added before the second one: -5 gives -1, then 3.
    return kFields[((i % 4) + 4) % 4];
}

float coastHeight(float, float z) {
    // Depends on z alone, so the shore is a straight line along x.
    const float d = kCentralArea.minZ - z; // metres south of the central area
    if (d < 12.0f) return kGroundY - 0.2f;
    // The beach falls from the edge of the land to 1.5 m under the sea's surface. The three parts
    // meet at 12 and 40 m without a step, since the blend ends exactly at its limits.
    if (d < 40.0f) return glm::mix(kGroundY - 0.2f, kSeaY - 1.5f, smooth01(12.0f, 40.0f, d));
    return glm::mix(kSeaY - 1.5f, kSeaY - 25.0f, smooth01(40.0f, 200.0f, d));
}

glm::vec4 coastColour(float, float y, float) {
    // Sand reaches 2.5 m above the water, so a dry beach shows, and it covers the sea bed as well.
    if (y < kSeaY + 2.5f) return pal::kSand;
    return pal::kGrassDark;
}

void buildTownBlocks(MeshBatch& b, const AreaXZ& a) {
    static const glm::vec4 kFacades[5] = {{0.82f, 0.80f, 0.76f, 1},
                                          {0.70f, 0.72f, 0.78f, 1},
                                          {0.88f, 0.78f, 0.64f, 1},
                                          {0.62f, 0.64f, 0.66f, 1},
                                          {0.92f, 0.90f, 0.86f, 1}};
    // Numbers the lots, empty ones included, so skipping one doesn't change the buildings after
    // it.
    int n = 0;
    for (float x = a.minX + 60.0f; x < a.maxX - 20.0f; x += 34.0f)
        for (float z = a.minZ + 20.0f; z < a.maxZ - 20.0f; z += 30.0f, ++n) {
            // The tests at 12 m to either side widen the clear band to 36 m from its middle.
            // Buildings are at most 22 deep, so their walls stay 25 m away.
            if (inSpeedCorridor(z) || inSpeedCorridor(z - 12.0f) || inSpeedCorridor(z + 12.0f)) continue;
            // Leaves about a quarter of the lots empty, so the grid looks less regular.
            if (hash01(n, 41) < 0.25f) continue;
            const float nearFactor = smooth01(0.0f, 250.0f, x - a.minX);
            // Buildings grow away from the low x edge and reach full height 250 m in. With a hash
            // of 0.5 the height goes from 20 m at factor 0 to 38 m at factor 1.
            const float h = 8.0f + (10.0f + 40.0f * hash01(n, 42)) * (0.4f + 0.6f * nearFactor);
            // At most 24 by 22 m on lots of 34 by 30, so neighbours can't touch.
            const glm::vec3 size{14.0f + 10.0f * hash01(n, 43), h, 12.0f + 10.0f * hash01(n, 44)};
            b.box({x, kGroundY - 0.2f + h * 0.5f, z}, size, kFacades[n % 5], Solid::No);
            // A roof slab 0.6 high on a footprint of 90 percent. The scale clears the height
            // first, so the slab is equally thick on every building.
            b.box({x, kGroundY - 0.2f + h + 0.3f, z},
                  size * glm::vec3(0.9f, 0.0f, 0.9f) + glm::vec3(0, 0.6f, 0), {0.45f, 0.45f, 0.48f, 1},
                  Solid::No);
        }
    // A wind turbine row on the hills behind the town.
    const engine::MeshData mast = engine::MeshBuilder::cylinder(0.8f, 40.0f, 8);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p{a.maxX - 120.0f, kGroundY, a.minZ + 90.0f + 110.0f * i};
        // The mast is 40 m high and lifted by half of that, so its foot is at ground height. The
        // hub sits at its top, and one tall thin box stands for two blades.
        b.mesh(mast, at(p + glm::vec3(0, 20, 0)), {0.95f, 0.95f, 0.95f, 1});
        b.box(p + glm::vec3(0, 40, -1), {1.2f, 1.2f, 4.0f}, {0.95f, 0.95f, 0.95f, 1}, Solid::No);
        b.box(p + glm::vec3(0, 40, -3.2f), {0.6f, 30.0f, 0.3f}, {0.95f, 0.95f, 0.95f, 1}, Solid::No);
    }
}

// Makes one object for each tile in the plan, so that tiles can be switched on and off separately.
void buildSceneryTiles(engine::Scene& scene, engine::GameObject& root) {
    const WorldPlan& plan = worldPlan();
    engine::GameObject& group = scene.createObject("Terrains", &root);
    for (const TerrainTilePlan& t : plan.terrains) {
        const glm::vec2 c = t.area.centre();
        MeshBatch b({c.x, kGroundY, c.y});
        // Fields need finer cells so their patches keep visible edges.
        const float cellM = t.look == "fields" ? 12.5f : 25.0f;
        // Cuts off fractions but keeps at least 4 cells: 300 m at 25 gives 12, and 60 m gives 4
        // instead of 2.
        const int cellsX = std::max(4, static_cast<int>(t.area.size().x / cellM));
        const int cellsZ = std::max(4, static_cast<int>(t.area.size().y / cellM));
        // The grid is built around the origin with world heights; this moves it over its tile.
        const glm::mat4 onTile = at({c.x, 0.0f, c.y});
        // The look picks the pair of height and colour functions. A name other than these three
        // ends up in the last branch and becomes coast.
        if (t.look == "hills") {
            b.mesh(terrainGrid(t.area, cellsX, cellsZ, hillsHeight, hillsColour), onTile, glm::vec4(1.0f));
        } else if (t.look == "fields") {
            b.mesh(terrainGrid(t.area, cellsX, cellsZ, fieldsHeight, fieldsColour), onTile, glm::vec4(1.0f));
        } else if (t.look == "town") {
            // The town is flat, with the band of the straight 0.05 higher than the rest. Both lie
            // under the central ground's height.
            b.mesh(terrainGrid(
                       t.area, cellsX, cellsZ,
                       [](float, float z) { return inSpeedCorridor(z) ? kGroundY - 0.2f : kGroundY - 0.25f; },
                       [](float, float, float z) {
                           return inSpeedCorridor(z) ? pal::kGrassDark : pal::kTownGround;
                       }),
                   onTile, glm::vec4(1.0f));
            // Goes into the same batch as the tile's ground, so the buildings appear and vanish
            // with it.
            buildTownBlocks(b, t.area);
        } else {
            b.mesh(terrainGrid(t.area, cellsX, cellsZ, coastHeight, coastColour), onTile, glm::vec4(1.0f));
        }
        engine::GameObject& tile = b.build(scene, std::string(t.name), &group, layers::kScenery);
        // The culling manager switches the tiles on by camera position; hidden by default.
        tile.setActive(false);
    }
    // The sea: one large surface south of the coast.
    const AreaXZ& s = plan.sea;
    const glm::vec2 sc = s.centre(), ss = s.size();
    MeshBatch sea({sc.x, kSeaY, sc.y});
    // One flat sheet. The shore shows where the coast's height field dips below it, so kSeaY ties
    // the two together.
    sea.mesh(engine::MeshBuilder::plane(ss.x, ss.y), at({sc.x, kSeaY, sc.y}), pal::kSea);
    engine::GameObject& seaGo = sea.build(scene, "Sea", &root, layers::kScenery);
    // The batch holds a mesh, so the renderer is expected to exist. A little glow of its own keeps
    // the water from going dark.
    seaGo.getComponent<engine::MeshRenderer>()->material.emissive = 0.1f;
    // Starts hidden like the tiles.
    seaGo.setActive(false);
}

} // namespace

// The part players drive on: ground, fence and trees are left active and stay apart from the
// scenery, which starts hidden.
void buildGround(engine::Scene& scene, engine::GameObject& root) {
    buildCentralGround(scene, root);
    buildPerimeter(scene, root);
}

void buildScenery(engine::Scene& scene, engine::GameObject& root) {
    buildSceneryTiles(scene, root);
}

} // namespace Velmora::content::world
