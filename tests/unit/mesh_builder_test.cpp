// Geometry checks for the procedural meshes: counts, unit normals, bounds, and that every
// triangle winds counter-clockwise seen from the side its normal faces (what back-face
// culling relies on); and the registry that holds meshes by id.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace {

using engine::MeshBuilder;
using engine::MeshData;

// Left-handed world: for a triangle that looks counter-clockwise from outside,
// cross(b - a, c - a) points inwards, against the vertex normals.
int wrongWindings(const MeshData& m) {
    int wrong = 0;
    // The bound t + 2 leaves out an incomplete last triangle instead of reading past the end.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The sum need not be normalised, since only the sign of the dot product matters.
        const glm::vec3 vn = m.normals[a] + m.normals[b] + m.normals[c];
        // Zero counts as wrong too, so a triangle without area, whose cross product is zero, is
        // reported as well.
        if (glm::dot(n, vn) >= 0.0f) ++wrong;
    }
    return wrong;
}

// Compares lengths with a small tolerance, because normalised floats seldom come out at exactly 1.
int nonUnitNormals(const MeshData& m) {
    int bad = 0;
    for (const glm::vec3& n : m.normals)
        if (std::abs(glm::length(n) - 1.0f) > 1e-4f) ++bad;
    return bad;
}

// A closed surface with consistent winding uses each edge once in each direction.
bool isClosed(const MeshData& m) {
    // Rounds positions to steps of 0.0001 so that vertices at one place share a key. Meshes repeat
    // vertices where normals or seams differ: a box has 24 vertices but 8 corners, and compared by
    // index none of its faces would join up.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    using K = decltype(key(glm::vec3()));
    std::map<std::pair<K, K>, int> edges;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            // The remainder closes the triangle: for e = 2 the edge runs from the third corner
            // back to the first.
            const K a = key(m.positions[m.indices[t + e]]), b = key(m.positions[m.indices[t + (e + 1) % 3]]);
            // Where two corners fall together there is no edge to match, and the pair would
            // otherwise be its own reverse.
            if (a == b) continue;
            ++edges[{a, b}];
        }
    }
    // Each directed edge needs as many partners running the other way. At a hole the edge has no
    // partner, and next to a flipped triangle both neighbours run the same way, so the counts
    // differ.
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) return false;
    }
    return true;
}

// Run this first and stop on failure: the other helpers index positions and normals without
// checking. It also demands whole triangles and one normal per vertex.
bool indicesInRange(const MeshData& m) {
    for (auto i : m.indices)
        if (i >= m.positions.size()) return false;
    return m.indices.size() % 3 == 0 && m.normals.size() == m.positions.size();
}

void expectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Holds a function rather than a finished mesh, so the geometry is built inside the test that
// checks it and not while the cases are registered.
struct SolidCase {
    std::string name;
    std::function<MeshData()> build;
    std::size_t vertices;
    std::size_t triangles;
    glm::vec3 boundsMin, boundsMax;
};

class SolidMeshTest : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidMeshTest, IsClosedOutwardWoundWithUnitNormalsAndExpectedBounds) {
    const SolidCase& c = GetParam();
    const MeshData m = c.build();
    ASSERT_TRUE(indicesInRange(m));
    EXPECT_EQ(m.positions.size(), c.vertices);
    // Three indices make one triangle; indicesInRange has already made sure that nothing is left
    // over.
    EXPECT_EQ(m.indices.size() / 3, c.triangles);
    EXPECT_EQ(nonUnitNormals(m), 0);
    EXPECT_EQ(wrongWindings(m), 0);
    EXPECT_TRUE(isClosed(m));
    expectVec(m.boundsMin, c.boundsMin);
    expectVec(m.boundsMax, c.boundsMax);
    // Every shape here is convex: normals face away from a point inside it.
    glm::vec3 centre(0.0f);
    // The average of the vertices of a convex shape lies inside it, even when some places are
    // counted more often because their vertices are doubled. Each is divided before adding, so the
    // sum stays small.
    for (const glm::vec3& p : m.positions)
        centre += p / static_cast<float>(m.positions.size());
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto a = m.indices[t], b = m.indices[t + 1], cc = m.indices[t + 2];
        // Winding was compared with the normals above, but a shape turned inside out in both would
        // pass that. This check ties the normals to the real outside: they must point from the
        // centre towards the triangle.
        const glm::vec3 tc = (m.positions[a] + m.positions[b] + m.positions[cc]) / 3.0f;
        ASSERT_GT(glm::dot(m.normals[a] + m.normals[b] + m.normals[cc], tc - centre), 0.0f)
            << "triangle " << t / 3;
    }
}

// Counts follow from the construction. Box: 6 faces with 4 vertices and 2 triangles each. Sphere:
// 8 bands need 9 rings of 13 vertices, which is 117, and 12 triangles fall away at each pole.
// Ramp: 3 quads and 2 triangular sides make 12 + 6 = 18 vertices and 6 + 2 = 8 triangles.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SolidMeshTest,
    ::testing::Values(
        SolidCase{"box",
                  [] {
                      return MeshBuilder::box({2, 4, 6});
                  },
                  24,
                  12,
                  {-1, -2, -3},
                  {1, 2, 3}},
        // Sides: two rings of 9 (seam doubled); caps: centre + 8 each.
        SolidCase{"cylinder",
                  [] { return MeshBuilder::cylinder(0.5f, 3.0f, 8); },
                  36,
                  32,
                  {-0.5f, -1.5f, -0.5f},
                  {0.5f, 1.5f, 0.5f}},
        // 2 * (4 + 1) rings of 13; the two pole fans lose their degenerate halves.
        SolidCase{"capsule",
                  [] { return MeshBuilder::capsule(0.5f, 2.0f, 12, 4); },
                  130,
                  9 * 12 * 2 - 2 * 12,
                  {-0.5f, -1.0f, -0.5f},
                  {0.5f, 1.0f, 0.5f}},
        SolidCase{"sphere",
                  [] { return MeshBuilder::sphere(2.0f, 12, 8); },
                  117,
                  8 * 12 * 2 - 2 * 12,
                  {-2, -2, -2},
                  {2, 2, 2}},
        SolidCase{
            "ramp", [] { return MeshBuilder::ramp(4.0f, 1.5f, 10.0f); }, 18, 8, {-2, 0, -5}, {2, 1.5f, 5}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshBuilderTest, BoxFaceColoursFollowTheDocumentedFaceOrder) {
    // Each face gets its own number as the red value, which lets the test recover the face from
    // any vertex later.
    MeshBuilder::FaceColors colors;
    for (int f = 0; f < 6; ++f)
        colors[static_cast<std::size_t>(f)] = glm::vec4(static_cast<float>(f), 0, 0, 1);
    const MeshData m = MeshBuilder::box({1, 1, 1}, colors);
    ASSERT_EQ(m.colors.size(), m.positions.size());
    const glm::vec3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        // Small whole numbers are exact in a float, so the cast gives back the face number without
        // rounding trouble.
        const int face = static_cast<int>(m.colors[i].r);
        expectVec(m.normals[i], faceNormals[face]);
    }
}

TEST(MeshBuilderTest, RampSlopeRisesAlongPlusZAndFacesUpAndBack) {
    const MeshData m = MeshBuilder::ramp(2.0f, 1.0f, 4.0f);
    bool foundSlope = false;
    for (std::size_t i = 0; i < m.normals.size(); ++i) {
        const glm::vec3 n = m.normals[i];
        // Picks out the slope: it is the one surface tilted both up and towards -z. Its normal has
        // z of about -0.24, well below the limit, while the bottom, back and side faces point
        // straight along an axis.
        if (n.y > 0.1f && n.z < -0.1f) {
            foundSlope = true;
            // The surface climbs 1 over a length of 4, along (0, 1, 4). The normal (0, 4, -1) is
            // perpendicular to that: 4 - 4 = 0.
            expectVec(n, glm::normalize(glm::vec3(0, 4, -1)));
            // Slope vertices: low edge at -z, high edge at +z.
            EXPECT_NEAR(m.positions[i].y, m.positions[i].z > 0 ? 1.0f : 0.0f, 1e-5f);
        }
    }
    // Without this the test would pass on a mesh where the loop never found a slope vertex.
    EXPECT_TRUE(foundSlope);
}

TEST(MeshBuilderTest, PlaneAndGridFaceUpAndFollowTheHeightField) {
    const MeshData plane = MeshBuilder::plane(10, 20);
    EXPECT_EQ(plane.positions.size(), 4u);
    EXPECT_EQ(wrongWindings(plane), 0);
    expectVec(plane.boundsMin, {-5, 0, -10});
    expectVec(plane.boundsMax, {5, 0, 10});
    for (const glm::vec3& n : plane.normals)
        expectVec(n, {0, 1, 0});

    // The numbers 5 and 4 are cells, so there is one more vertex than cells each way, 6 by 5, and
    // two triangles per cell.
    const MeshData grid = MeshBuilder::grid(10, 10, 5, 4, [](float x, float) { return 0.5f * x; });
    ASSERT_TRUE(indicesInRange(grid));
    EXPECT_EQ(grid.positions.size(), 6u * 5u);
    EXPECT_EQ(grid.indices.size() / 3, 2u * 5u * 4u);
    EXPECT_EQ(nonUnitNormals(grid), 0);
    EXPECT_EQ(wrongWindings(grid), 0);
    for (std::size_t i = 0; i < grid.positions.size(); ++i) {
        EXPECT_NEAR(grid.positions[i].y, 0.5f * grid.positions[i].x, 1e-5f);
        // The height 0.5 * x rises by 0.5 per unit of x, and the normal leans back against that
        // slope as (-0.5, 1, 0) before normalising.
        expectVec(grid.normals[i], glm::normalize(glm::vec3(-0.5f, 1, 0)));
    }
}

TEST(MeshBuilderTest, FlatRoadSpansItsWidthAndFacesUp) {
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 10}, {0, 2, 20}, {0, 2, 30}};
    const MeshData m = MeshBuilder::road(path, 6.0f);
    ASSERT_TRUE(indicesInRange(m));
    // 4 path points give a left and a right vertex each, and the 3 stretches between them 2
    // triangles each.
    EXPECT_EQ(m.positions.size(), 8u);
    EXPECT_EQ(m.indices.size() / 3, 6u);
    EXPECT_EQ(nonUnitNormals(m), 0);
    EXPECT_EQ(wrongWindings(m), 0);
    EXPECT_NEAR(m.boundsMin.x, -3.0f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.x, 3.0f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.y, 2.0f, 1e-4f); // the path's heights carry over
    for (const glm::vec3& n : m.normals)
        EXPECT_GT(n.y, 0.9f);
    // The surface's winding faces up: a triangle's cross product points down (inwards).
    const glm::vec3 c = glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                                   m.positions[m.indices[2]] - m.positions[m.indices[0]]);
    EXPECT_LT(c.y, 0.0f);
}

TEST(MeshBuilderTest, PositiveBankRaisesTheLeftEdge) {
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    // One bank angle in degrees per path point: flat at the start, then 30 degrees at the other
    // two.
    const MeshData m = MeshBuilder::road(path, 4.0f, {0.0f, 30.0f, 30.0f});
    ASSERT_EQ(m.positions.size(), 6u);
    // Vertex pairs per point: left, right. Heading +z in a left-handed world, left is -x.
    EXPECT_NEAR(m.positions[0].y, m.positions[1].y, 1e-5f);
    for (std::size_t i = 1; i < 3; ++i) {
        const glm::vec3 left = m.positions[2 * i], right = m.positions[2 * i + 1];
        EXPECT_LT(left.x, right.x);
        // The width is the sloping side of a right triangle, so the height difference is 4 *
        // sin(30°) = 2.
        EXPECT_NEAR(left.y - right.y, 4.0f * std::sin(glm::radians(30.0f)), 1e-4f);
        // Banking tilts the road without narrowing it: the edges stay 4 apart along the surface,
        // though only about 3.46 apart seen from above.
        EXPECT_NEAR(glm::distance(left, right), 4.0f, 1e-4f);
    }
    EXPECT_EQ(wrongWindings(m), 0);
}

TEST(MeshBuilderTest, ThickRoadAddsUndersideAndSides) {
    // The path bends in the middle, so the sides and the underside have to stay joined and
    // correctly wound through a turn.
    const std::vector<glm::vec3> path = {{0, 5, 0}, {10, 5, 10}, {20, 5, 10}};
    const MeshData m = MeshBuilder::road(path, 5.0f, {}, 0.5f);
    ASSERT_TRUE(indicesInRange(m));
    // Four strips (top, underside, two sides) over two stretches with two triangles each give 16.
    // Nothing is left in that count for closing the two ends.
    EXPECT_EQ(m.indices.size() / 3, 4u * 2u * 2u);
    EXPECT_EQ(nonUnitNormals(m), 0);
    EXPECT_EQ(wrongWindings(m), 0);
    // The thickness goes down from the path, 5 - 0.5, so the driving surface stays at the height
    // of the path.
    EXPECT_NEAR(m.boundsMin.y, 4.5f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.y, 5.0f, 1e-4f);
}

TEST(MeshBuilderTest, DegenerateRoadInputsGiveEmptyMeshes) {
    EXPECT_TRUE(MeshBuilder::road({}, 4.0f).positions.empty());
    // A single point has no direction to lay a width across, so the result is empty rather than a
    // broken mesh.
    EXPECT_TRUE(MeshBuilder::road({{1, 2, 3}}, 4.0f).positions.empty());
    // Two points but one vector in the second list: lists that do not pair up also give an empty
    // mesh.
    EXPECT_TRUE(MeshBuilder::ribbon({{0, 0, 0}, {0, 0, 1}}, {{0, 1, 0}}, 4.0f).positions.empty());
}

TEST(MeshBuilderTest, LoopSurfaceFacesItsCentreAndTopsOutAtTwiceTheRadius) {
    const float r = 10.0f;
    const MeshData m = MeshBuilder::loop(r, 6.0f, 8.0f, 48, 0.0f);
    ASSERT_TRUE(indicesInRange(m));
    EXPECT_EQ(nonUnitNormals(m), 0);
    EXPECT_EQ(wrongWindings(m), 0);
    // The loop begins at height 0 and its centre lies at height r, so the top is at 20.
    EXPECT_NEAR(m.boundsMax.y, 2.0f * r, 1e-3f);
    // The sideways drift tilts the cross-section a little, so the span is just under width + drift.
    EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 6.0f + 8.0f, 0.1f);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        // The centre is taken at the vertex's own x, because the loop drifts sideways. The vector
        // then points straight at the loop's axis, and a positive dot product means the inner side
        // is the surface.
        const glm::vec3 toCentre = glm::vec3(m.positions[i].x, r, 0.0f) - m.positions[i];
        EXPECT_GT(glm::dot(m.normals[i], toCentre), 0.0f);
    }
}

TEST(MeshBuilderTest, MergeBakesTransformsColoursAndKeepsMirroredWinding) {
    const MeshData box = MeshBuilder::box({1, 1, 1});
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {10, 0, 0});
    // A negative x scale mirrors the box and would turn its triangles inside out, so the merge has
    // to reverse their order. The scale of 2 in y also calls for normals to be brought back to
    // length 1.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1, 2, 1});
    // The last part has no mesh and must be skipped, which leaves 2 * 24 = 48 vertices.
    const MeshData m =
        MeshBuilder::merge({{&box, moved, {1, 0, 0, 1}}, {&box, mirrored, {0, 1, 0, 1}}, {nullptr}});
    ASSERT_TRUE(indicesInRange(m));
    EXPECT_EQ(m.positions.size(), 48u);
    EXPECT_EQ(m.colors.size(), 48u);
    EXPECT_EQ(nonUnitNormals(m), 0);
    EXPECT_EQ(wrongWindings(m), 0);
    expectVec(m.boundsMin, {-0.5f, -1.0f, -0.5f});
    // The moved box reaches 10 + 0.5 in x, and the stretched one sets the height of 1.
    expectVec(m.boundsMax, {10.5f, 1.0f, 0.5f});
    // Parts keep their order in the result, so the first vertex has the first part's colour and
    // the last vertex the second's.
    EXPECT_EQ(m.colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.colors.back(), glm::vec4(0, 1, 0, 1));
}

TEST(MeshRegistryTest, ReleasedIdsFindNothingEvenWhenTheirSlotIsReusedAndMeshesNeverMove) {
    engine::MeshRegistry reg;
    const engine::MeshId a = reg.add(MeshBuilder::box({1, 1, 1}), "a");
    const engine::MeshId b = reg.add(MeshBuilder::box({2, 2, 2}), "b");
    // The address is kept, not just the contents, to compare after the registry has grown.
    const MeshData* bData = reg.get(b);
    ASSERT_NE(a, engine::kNoMesh);
    ASSERT_NE(bData, nullptr);
    EXPECT_EQ(reg.get(engine::kNoMesh), nullptr);

    reg.release(a);
    reg.release(a); // twice, and ids never handed out, are ignored
    reg.release(engine::kNoMesh);
    reg.release(b + 1000);
    // Four calls to release, but only the first one removed anything, so the counter stands at 1.
    EXPECT_EQ(reg.releaseCount(), 1u);
    EXPECT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg.get(a), nullptr);

    const engine::MeshId c = reg.add(MeshBuilder::box({3, 3, 3}), "c"); // takes a's slot
    // The id must differ even though the slot is the same; otherwise an old holder of a would
    // silently get mesh c.
    EXPECT_NE(c, a);
    EXPECT_EQ(reg.get(a), nullptr);
    ASSERT_NE(reg.get(c), nullptr);
    EXPECT_NEAR(reg.get(c)->boundsMax.x, 1.5f, 1e-5f);

    // Growing the registry leaves every held mesh where it was (a renderer keys its copy on it).
    for (int i = 0; i < 1000; ++i) reg.add(MeshBuilder::box({1, 1, 1}));
    EXPECT_EQ(reg.get(b), bData);
    // b and c plus the 1000 added above; a was released.
    EXPECT_EQ(reg.size(), 1002u);
}

// Meshes that are only drawn go to the uploader (the renderer) as they are added, and once it
// holds them only their bounds stay; meshes something reads back keep their vertices.
TEST(MeshRegistryTest, DrawnOnlyMeshesLeaveMemoryOnceTheUploaderHoldsThem) {
    engine::MeshRegistry reg;
    // UntilUploaded allows the vertices to be dropped later. The next mesh does not ask for that
    // and so is never offered to the uploader.
    const engine::MeshId early = reg.add(MeshBuilder::box({2, 2, 2}), "early", engine::CpuCopy::UntilUploaded);
    const engine::MeshId kept = reg.add(MeshBuilder::box({1, 1, 1}), "collision");
    EXPECT_FALSE(reg.cpuCopyReleased(early)) << "no uploader yet: nothing may go";

    std::vector<engine::MeshId> offered;
    // The uploader's answer, switched by the test: true says that it holds the mesh and the
    // vertices may go, false that the registry must keep them.
    bool holds = true;
    reg.setUploader([&](const engine::MeshRegistry& r, engine::MeshId id) {
        EXPECT_EQ(&r, &reg);
        EXPECT_FALSE(r.get(id)->positions.empty()) << "offered before its vertices are there";
        offered.push_back(id);
        return holds;
    });
    // Setting the uploader offers the waiting mesh at once, so no later add is needed to trigger
    // it. "collision" is missing from the list because it keeps its copy.
    ASSERT_EQ(offered, std::vector<engine::MeshId>{early}) << "meshes held already go when the uploader comes";
    const engine::MeshId drawn = reg.add(MeshBuilder::box({4, 4, 4}), "drawn", engine::CpuCopy::UntilUploaded);
    holds = false;
    const engine::MeshId refused = reg.add(MeshBuilder::box({1, 1, 1}), "refused", engine::CpuCopy::UntilUploaded);
    // The refused mesh was offered too, once and in the order of adding; refusal shows in what is
    // kept, not in what is offered.
    EXPECT_EQ(offered, (std::vector<engine::MeshId>{early, drawn, refused}));

    for (engine::MeshId id : {early, drawn}) {
        const MeshData* m = reg.get(id);
        ASSERT_NE(m, nullptr) << "the mesh itself stays: the renderer keys its copy on it";
        EXPECT_TRUE(reg.cpuCopyReleased(id));
        // Capacity is checked instead of size because a cleared vector still holds on to its
        // memory.
        EXPECT_EQ(m->positions.capacity() + m->normals.capacity() + m->colors.capacity() + m->indices.capacity(), 0u);
    }
    EXPECT_NEAR(reg.get(drawn)->boundsMax.x, 2.0f, 1e-5f) << "bounds stay for culling";
    // Half of the 4-unit box is 2 each way, so its corner lies at sqrt(4 + 4 + 4) = sqrt(12).
    EXPECT_NEAR(reg.get(drawn)->boundingRadius(), std::sqrt(12.0f), 1e-4f);
    for (engine::MeshId id : {kept, refused}) {
        EXPECT_FALSE(reg.cpuCopyReleased(id));
        // 12 triangles with 3 indices each: the full box is still there.
        EXPECT_EQ(reg.get(id)->indices.size(), 36u);
    }

    // Without an uploader (the renderer went) every new mesh keeps its copy.
    reg.setUploader({});
    const engine::MeshId later = reg.add(MeshBuilder::box({1, 1, 1}), "later", engine::CpuCopy::UntilUploaded);
    EXPECT_FALSE(reg.cpuCopyReleased(later));
    // The count has not moved since the uploader was taken away, so the old callback, which refers
    // to local variables of this test, was not called again.
    EXPECT_EQ(offered.size(), 3u);
    // A released id that comes back in its slot starts with its own copy.
    reg.release(drawn);
    // If the released mark stayed with the slot, the new mesh would be taken for one without
    // vertices, although it has them and never asked to drop them.
    const engine::MeshId reused = reg.add(MeshBuilder::box({1, 1, 1}), "reused");
    EXPECT_FALSE(reg.cpuCopyReleased(reused));
    // The old id no longer names a mesh, so the answer is false even though it was true before the
    // release.
    EXPECT_FALSE(reg.cpuCopyReleased(drawn));
}

} // namespace
