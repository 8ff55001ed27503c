// Roads with white edge lines, the speed straight, the overpass bridge with its five gates,
// the crossroads volume and the start areas of the nine courses (pads, platforms and ramps
// for the height courses, entrance markers, start points and signs in both languages).
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/world/mesh_batch.h"
#include "content/world/world_builders.h"
#include "content/world/world_palette.h"
#include "content/world/world_plan.h"
#include "content/world/world_sign.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

namespace pal = palette;

constexpr float kRoadLift = 0.05f;
// Paint lies 4 cm above the asphalt, because surfaces at the same height would flicker through
// each other.
constexpr float kLineLift = 0.09f;
constexpr float kLineWidthM = 0.22f;

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}
// Turns about p itself: the mesh is rotated around its own origin first and moved afterwards.
glm::mat4 atYaw(glm::vec3 p, float yawDeg) {
    return glm::rotate(at(p), glm::radians(yawDeg), glm::vec3(0, 1, 0));
}
// Yaw 0 points along +Z and yaw 90 along +X, which matches where atYaw turns a mesh's +Z axis. The
// code below goes back from a direction to a yaw with atan2(x, z), so both must keep this
// convention.
glm::vec3 heading(float yawDeg) {
    return {std::sin(glm::radians(yawDeg)), 0, std::cos(glm::radians(yawDeg))};
}

// Splits each segment so long roads bend smoothly over ramps and stay in small triangles.
std::vector<glm::vec3> densify(const std::vector<glm::vec3>& pts, float stepM, bool closed) {
    std::vector<glm::vec3> out;
    const std::size_t n = pts.size();
    // A closed line has one more segment than an open one, from the last point back to the first;
    // the modulo below wraps to it. The line must hold at least one point.
    const std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
        const glm::vec3 a = pts[i], b = pts[(i + 1) % n];
        // Rounding up keeps each piece at or under stepM: 50 m at a step of 20 gives 3 pieces of
        // about 16.7 m. The minimum of 1 keeps the point of a zero-length segment.
        const int k = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / stepM)));
        for (int j = 0; j < k; ++j)
            out.push_back(glm::mix(a, b, static_cast<float>(j) / static_cast<float>(k)));
    }
    // The loop emits only the start of each piece, so neighbouring segments don't double their
    // shared point. The end is added here, and for a closed line that repeats the first point to
    // shut the ring.
    out.push_back(closed ? pts.front() : pts.back());
    return out;
}

// Offsets a flat polyline sideways (positive: to the right of its direction).
std::vector<glm::vec3> offsetLine(const std::vector<glm::vec3>& pts, float offsetM) {
    std::vector<glm::vec3> out(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour, so a bend is
        // offset along its average heading. For (0,0,0), (0,0,10), (10,0,10) the middle point
        // heads diagonally, and an offset of 1 moves it to about (0.71, 0, 9.29). End points use
        // their single neighbour.
        const glm::vec3 ahead = pts[std::min(i + 1, pts.size() - 1)] - pts[i == 0 ? 0 : i - 1];
        glm::vec3 fwd = glm::vec3(ahead.x, 0, ahead.z);
        // Neighbours that coincide when seen from above give no direction, and normalising a zero
        // vector would spread NaN into the mesh, so +Z stands in.
        fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
        out[i] = pts[i] + right * offsetM;
    }
    return out;
}

// Takes the points by value and edits that copy, so the same centre line can be lifted several
// times to different heights.
std::vector<glm::vec3> lifted(std::vector<glm::vec3> pts, float dy) {
    for (glm::vec3& p : pts)
        p.y += dy;
    return pts;
}

// Drawn only, with no collider. On an 8 m road the edge lines are centred 3.65 m from the middle
// and end at 3.76 m, which leaves 0.24 m of asphalt outside them.
void roadWithLines(MeshBatch& b, const std::vector<glm::vec3>& centre, float widthM) {
    b.mesh(engine::MeshBuilder::road(lifted(centre, kRoadLift), widthM), glm::mat4(1.0f), pal::kAsphalt);
    for (float side : {-1.0f, 1.0f})
        b.mesh(engine::MeshBuilder::road(
                   lifted(offsetLine(centre, side * (widthM * 0.5f - 0.35f)), kLineLift), kLineWidthM),
               glm::mat4(1.0f), pal::kLine);
}

void buildRoadNetwork(engine::Scene& scene, engine::GameObject& root) {
    // All roads share one batch and so one object and one origin, whatever their number.
    MeshBatch b({0, kGroundY, -60});
    for (const RoadPlan& r : worldPlan().roads) {
        std::vector<glm::vec3> pts = densify(r.pointsWS, 20.0f, r.closed);
        roadWithLines(b, pts, r.widthM);
    }
    b.build(scene, "Roads", &root, layers::kWorld);
}

void buildSpeedStraight(engine::Scene& scene, engine::GameObject& root) {
    const SpeedStraightPlan& s = worldPlan().speedStraight;
    MeshBatch b((s.startWS + s.endWS) * 0.5f);
    const std::vector<glm::vec3> line = densify({s.startWS, s.endWS}, 25.0f, false);
    roadWithLines(b, line, s.widthM);
    // Dashed centre line and distance boards every 100 m.
    const glm::vec3 dir = glm::normalize(s.endWS - s.startWS);
    const float len = s.lengthM();
    // Dashes are 3 m long and start every 12 m, leaving 9 m gaps. Their boxes are not yawed and
    // have their length on X, so the straight has to run along X; the boards and the start line
    // count on the same.
    for (float d = 5.0f; d < len - 5.0f; d += 12.0f) {
        const glm::vec3 p = s.startWS + dir * d;
        b.box(p + glm::vec3(0, kLineLift, 0), {3.0f, 0.02f, kLineWidthM}, pal::kLine, Solid::No);
    }
    // Stops before the full length, so a 1000 m straight gets boards from 100 to 900 and none at
    // its end. Multiples of 500 are red.
    for (int m = 100; m < static_cast<int>(len); m += 100) {
        const glm::vec3 p = s.startWS + dir * static_cast<float>(m) + glm::vec3(0, 0, s.widthM * 0.5f + 2.0f);
        b.box(p + glm::vec3(0, 0.9f, 0), {0.12f, 1.8f, 0.12f}, pal::kSignPost, Solid::No);
        b.box(p + glm::vec3(0, 1.9f, 0), {1.2f, 0.6f, 0.08f}, m % 500 == 0 ? pal::kBarrierRed : pal::kLine,
              Solid::No);
    }
    // Start line.
    b.box(s.startWS + dir * 40.0f + glm::vec3(0, kLineLift, 0), {1.0f, 0.02f, s.widthM - 1.0f}, pal::kLine,
          Solid::No);
    b.build(scene, "SpeedStraight", &root, layers::kWorld);
    makeSign(scene, &root, "Sign_SpeedStraight", "スピードコース", "SPEED STRAIGHT",
             s.startWS + dir * 30.0f + glm::vec3(0, 0, s.widthM * 0.5f + 3.0f), -90.0f, pal::kSignBlue, 0.1f);
}

void buildOverpass(engine::Scene& scene, engine::GameObject& root) {
    const OverpassPlan& o = worldPlan().overpass;
    MeshBatch b({(o.startX + o.endX) * 0.5f, kGroundY, o.z});
    std::vector<glm::vec3> centre;
    // Samples the height every 3 m from 4 m before the first ramp to 4 m past the last one, so the
    // road runs on beyond both ends. The extra 0.01 keeps the last sample when rounding pushes x
    // slightly over the limit.
    for (float x = o.startX - 4.0f; x <= o.endX + 4.0f + 0.01f; x += 3.0f)
        centre.emplace_back(x, o.surfaceY(x), o.z);
    // The deck: a thick road that is also the collision surface.
    const std::vector<glm::vec3> deck = lifted(centre, kRoadLift);
    b.mesh(engine::MeshBuilder::road(deck, o.widthM, {}, 0.8f), glm::mat4(1.0f), pal::kAsphalt, Solid::Yes);
    for (float side : {-1.0f, 1.0f})
        b.mesh(engine::MeshBuilder::road(
                   lifted(offsetLine(centre, side * (o.widthM * 0.5f - 0.35f)), kLineLift), kLineWidthM),
               glm::mat4(1.0f), pal::kLine);
    // Kerbs along the deck and ramps keep cars on it; piers under the flat part.
    for (float side : {-1.0f, 1.0f}) {
        // The strip is 0.4 m wide and centred 0.2 m outside the deck, so its inner side lies on
        // the deck's edge and takes no driving width.
        const std::vector<glm::vec3> kerb =
            lifted(offsetLine(centre, side * (o.widthM * 0.5f + 0.2f)), 0.45f);
        b.mesh(engine::MeshBuilder::road(kerb, 0.4f, {}, 0.5f), glm::mat4(1.0f), pal::kKerb, Solid::Yes);
    }
    for (float x = o.rampEndX - 15.0f; x <= o.deckEndX + 15.0f; x += 20.0f) {
        // The 120 is fixed here while the other positions come from the plan, so it has to change
        // along with the crossing road, or a solid pier may end up on it.
        if (std::abs(x - 120.0f) < 6.0f) continue; // the road underneath
        // Each pier reaches from the ground to 0.8 m below the road surface. With the surface 6 m
        // up it is 5.2 m tall and centred at 2.6 m.
        const float top = o.surfaceY(x) - 0.8f;
        b.box({x, (kGroundY + top) * 0.5f, o.z}, {1.6f, top - kGroundY, o.widthM - 2.0f}, pal::kBridge);
    }
    b.build(scene, "OverPass", &root, layers::kWorld);

    engine::GameObject& gates = scene.createObject("OverPass_Gates", &root);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 g = o.gatesWS[i];
        // The box is 4 m tall and raised by half of that, so its bottom sits at the gate point.
        // The plan must hold five gate points.
        makeTriggerBox(scene, "Gate" + std::to_string(i), &gates, g + glm::vec3(0, 2.0f, 0),
                       {2.0f, 4.0f, o.widthM});
    }
    makeSign(scene, &root, "Sign_OverPass", "陸橋", "OVERPASS",
             {o.startX - 8.0f, kGroundY, o.z - o.widthM * 0.5f - 2.5f}, 90.0f, pal::kSignBlue);
}

void buildCrossroads(engine::Scene& scene, engine::GameObject& root) {
    const Place& c = worldPlan().crossroads;
    makeTriggerBox(scene, std::string(c.name), &root, c.positionWS, c.sizeM);
    MeshBatch b({c.positionWS.x, kGroundY, c.positionWS.z});
    // Stop lines on the four arms and a painted centre diamond.
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.0f * static_cast<float>(i);
        const glm::vec3 d = heading(yaw);
        const glm::vec3 p = glm::vec3(c.positionWS.x, kGroundY + kLineLift, c.positionWS.z) + d * 7.0f;
        b.mesh(engine::MeshBuilder::box({3.6f, 0.02f, 0.4f}),
               atYaw(p + glm::cross(glm::vec3(0, 1, 0), d) * 2.0f, yaw), pal::kLine);
    }
    // Turned by 45 degrees, the 2 m square points its corners down the arms and reaches about 1.41
    // m along each.
    b.mesh(engine::MeshBuilder::box({2.0f, 0.02f, 2.0f}),
           atYaw({c.positionWS.x, kGroundY + kLineLift, c.positionWS.z}, 45.0f), pal::kLineYellow);
    b.build(scene, "Crossroads_Paint", &root, layers::kWorld);
    makeSign(scene, &root, "Sign_Crossroads", "センター十字路", "CROSSROADS",
             {c.positionWS.x + 9.0f, kGroundY, c.positionWS.z + 9.0f}, 180.0f, pal::kSignBlue);
}

// Keys are matched exactly, case included, and any other key falls through to the red at the end.
// The start area and the gate arches both ask here, which keeps a course in one colour.
glm::vec4 courseColour(std::string_view key) {
    if (key == "Crank") return {0.95f, 0.55f, 0.15f, 1};
    if (key == "Curves") return {0.60f, 0.35f, 0.80f, 1};
    if (key == "GoAround") return {0.25f, 0.70f, 0.35f, 1};
    if (key == "Waves") return {0.20f, 0.75f, 0.85f, 1};
    if (key == "Canyon") return {0.75f, 0.35f, 0.22f, 1};
    if (key == "CstCanyon") return {0.85f, 0.30f, 0.60f, 1};
    if (key == "Mountain") return {0.30f, 0.50f, 0.30f, 1};
    if (key == "Spring") return {0.95f, 0.85f, 0.20f, 1};
    return {0.90f, 0.22f, 0.22f, 1};
}

// Half the side of the square start platform. buildGateTrack writes the full 16 m as a literal for
// its start volume, so change the two together.
constexpr float kPlatformHalfM = 8.0f;
constexpr float kRampLengthM = 30.0f;
constexpr float kRampWidthM = 8.0f;

// The platform of an elevated start: solid, its top at the course level, with a ramp up
// from the ground on the approach side.
void elevatedStart(MeshBatch& b, glm::vec3 padCentre, float levelY, float rampYawDeg, glm::vec4 colour) {
    b.boxMinMax({padCentre.x - kPlatformHalfM, kGroundY - 0.1f, padCentre.z - kPlatformHalfM},
                {padCentre.x + kPlatformHalfM, levelY, padCentre.z + kPlatformHalfM}, pal::kConcrete);
    // The coloured sheet is inset 0.5 m on each side and 4 cm thick. It has no collider, so cars
    // rest on the concrete below it.
    b.boxMinMax({padCentre.x - kPlatformHalfM + 0.5f, levelY, padCentre.z - kPlatformHalfM + 0.5f},
                {padCentre.x + kPlatformHalfM - 0.5f, levelY + 0.04f, padCentre.z + kPlatformHalfM - 0.5f},
                colour, Solid::No);
    const glm::vec3 dir = heading(rampYawDeg);
    // Steps back 8 + 15 = 23 m against the driving direction, which puts the top of a 30 m ramp at
    // the platform's edge. The platform is axis-aligned, so the ramp meets it squarely only at
    // multiples of 90 degrees.
    const glm::vec3 rampCentre =
        glm::vec3(padCentre.x, kGroundY, padCentre.z) - dir * (kPlatformHalfM + kRampLengthM * 0.5f);
    b.mesh(engine::MeshBuilder::ramp(kRampWidthM, levelY - kGroundY, kRampLengthM),
           atYaw(rampCentre, rampYawDeg), pal::kAsphalt, Solid::Yes);
}

void buildCourseStart(engine::Scene& scene, engine::GameObject& parent, const CoursePlan& c) {
    const glm::vec4 colour = courseColour(c.key);
    const std::string key(c.key);
    // buildPracticeGrounds looks this object up again by the same "Course_" name, so the two
    // spellings must stay equal.
    engine::GameObject& area = scene.createObject("Course_" + key, &parent);
    area.transform().setPosition({c.area.centre().x, kGroundY, c.area.centre().y});

    MeshBatch b(c.startWS);
    // Uses the course level for height while the flat pad below is placed from the ground, so pad
    // and start line fit together when a flat course has its level at ground height.
    const glm::vec3 padCentre{c.startWS.x, c.levelY, c.startWS.z};
    if (c.elevated) {
        elevatedStart(b, padCentre, c.levelY, c.rampYawDeg, colour);
    } else {
        b.mesh(engine::MeshBuilder::box({c.padSizeM.x, 0.04f, c.padSizeM.y}),
               atYaw({padCentre.x, kGroundY + 0.07f, padCentre.z}, c.startYawDeg), colour);
    }
    // Start line across the pad's exit.
    const glm::vec3 fwd = heading(c.startYawDeg);
    // On a platform the line sits 7 m from the centre, 1 m inside the edge; on a flat pad it lies
    // right on the pad's end.
    const float padHalfLen = c.elevated ? kPlatformHalfM - 1.0f : c.padSizeM.y * 0.5f;
    b.mesh(engine::MeshBuilder::box({c.elevated ? 2 * kPlatformHalfM - 1.0f : c.padSizeM.x, 0.03f, 0.5f}),
           atYaw(padCentre + fwd * padHalfLen + glm::vec3(0, c.elevated ? 0.06f : 0.1f, 0), c.startYawDeg),
           pal::kLine);
    if (c.debugStartWS) {
        const glm::vec3 d{c.debugStartWS->x, c.levelY, c.debugStartWS->z};
        // A 12 m square platform without a ramp. buildGateTrack gives its volume the same 12 m,
        // and the colour is darkened to 70 percent to tell it from the main start.
        b.boxMinMax({d.x - 6, kGroundY - 0.1f, d.z - 6}, {d.x + 6, c.levelY, d.z + 6}, pal::kConcrete);
        b.mesh(engine::MeshBuilder::box({10, 0.04f, 10}),
               atYaw(d + glm::vec3(0, 0.02f, 0), c.debugStartYawDeg),
               colour * glm::vec4(0.7f, 0.7f, 0.7f, 1));
    }
    b.build(scene, key + "_StartArea", &area, layers::kWorld);

    // The entrance marker: an arch over the pad's exit, white mesh so its material colours it
    // (the starter swaps the material to blue once the course is passed).
    const float archHalf = (c.elevated ? kPlatformHalfM : c.padSizeM.x * 0.5f) - 0.3f;
    // Built around its own origin, with the posts spread along X, and placed by the object's
    // position and yaw. The items hold a pointer to the shared box, so that box must live until
    // merge has run. The beam is 0.4 m longer than the post spacing and ends flush with their
    // outer faces.
    std::vector<engine::MeshMergeItem> items;
    const engine::MeshData box = engine::MeshBuilder::box(glm::vec3(1.0f));
    for (float side : {-1.0f, 1.0f})
        items.push_back(
            {&box, glm::scale(at({side * archHalf, 2.0f, 0}), {0.4f, 4.0f, 0.4f}), glm::vec4(1.0f)});
    items.push_back({&box, glm::scale(at({0, 4.2f, 0}), {2 * archHalf + 0.4f, 0.5f, 0.4f}), glm::vec4(1.0f)});
    engine::GameObject& entrance = scene.createObject(key + "_Entrance", &area);
    entrance.transform().setPosition(padCentre + fwd * (padHalfLen + 0.5f));
    entrance.transform().setYawDeg(c.startYawDeg);
    entrance.addComponent<engine::MeshRenderer>(
        scene.addMesh(engine::MeshBuilder::merge(items), key + "_entrance", engine::CpuCopy::UntilUploaded),
        engine::Material{colour});

    // An empty object that only carries the pose of the start, found by its name.
    engine::GameObject& start = scene.createObject(key + "_StartPoint", &area);
    start.transform().setPosition(c.startWS);
    start.transform().setYawDeg(c.startYawDeg);
    if (c.debugStartWS) {
        engine::GameObject& dbg = scene.createObject(key + "_DebugStartPoint", &area);
        dbg.transform().setPosition(*c.debugStartWS);
        dbg.transform().setYawDeg(c.debugStartYawDeg);
    }
    // The sign stands at the pad's front right, facing the car at the start.
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), fwd);
    const float side = (c.elevated ? kPlatformHalfM : c.padSizeM.x * 0.5f) + 1.5f;
    // Beside a platform the sign stands on the ground, tall enough to be read from the top.
    const glm::vec3 signBase = glm::vec3(padCentre.x, kGroundY, padCentre.z) + right * side + fwd * 2.0f;
    // The last argument grows with the platform: 1.5 on flat ground, 5.5 when the level is 4 m up.
    makeSign(scene, &area, "Sign_" + key, c.nameJa, c.nameEn, signBase, c.startYawDeg,
             colour * glm::vec4(0.8f, 0.8f, 0.8f, 1), 0.1f, 1.5f + (c.levelY - kGroundY));
}

// ---- road courses -------------------------------------------------------------------

constexpr float kCourseTriggerHeightM = 4.0f;
// Serves as both the length of a block and the distance between block starts, so blocks join
// without gaps.
constexpr float kKerbStepM = 2.0f;

// Red and white kerb blocks along one edge, so a driver reads the edge from the seat.
void kerbs(MeshBatch& b, const std::vector<glm::vec3>& edge) {
    // How far into the current segment the next block starts. What overshoots a segment carries
    // over: with 3 m segments, blocks start at 0 and 2, run ends at 4, and 4 - 3 = 1 puts the next
    // one 1 m into the second segment, so the 2 m rhythm holds. The colour counter also runs on
    // across bends.
    float run = 0.0f;
    int n = 0;
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
        const glm::vec3 a = edge[i], c = edge[i + 1];
        const float len = glm::length(c - a);
        // Skips doubled points, whose direction would need a division by zero.
        if (len < 1e-3f) continue;
        const glm::vec3 d = (c - a) / len;
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        for (; run < len; run += kKerbStepM, ++n)
            b.box(a + d * (run + kKerbStepM * 0.5f) + glm::vec3(0, 0.07f, 0), {0.5f, 0.14f, kKerbStepM},
                  n % 2 ? pal::kBarrierRed : pal::kLine, Solid::No, yaw);
        run -= len;
    }
}

// An arch over the road with a word on its beam: the start and goal gates a driver sees.
void gateArch(MeshBatch& b, glm::vec3 p, float yawDeg, float widthM, std::string_view word, glm::vec4 colour) {
    const glm::vec3 fwd = heading(yawDeg);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), fwd);
    for (float side : {-1.0f, 1.0f})
        b.box(p + right * (side * (widthM * 0.5f + 0.6f)) + glm::vec3(0, 2.0f, 0), {0.4f, 4.0f, 0.4f}, colour,
              Solid::Yes, yawDeg);
    // The beam ends flush with the posts' outer faces: on an 8 m road both lie 4.8 m from the
    // middle. Its underside is 3.85 m above the road and it has no collider, while the posts do.
    b.box(p + glm::vec3(0, 4.3f, 0), {widthM + 1.6f, 0.9f, 0.3f}, colour, Solid::No, yawDeg);
    // The word faces the car coming through (the text reads from -z of its yaw).
    b.mesh(blockText(word, 0.1f), atYaw(p + glm::vec3(0, 4.3f, 0) - fwd * 0.2f, yawDeg), pal::kSignText);
}

void buildRoadCourse(engine::Scene& scene, engine::GameObject& area, const CoursePlan& c, const CourseRoadPlan& r) {
    const std::string key(c.key);
    // The finer points serve only the drawn road and its kerbs; the trigger boxes below go by the
    // plan's own segments.
    const std::vector<glm::vec3> line = densify(r.centreWS, 3.0f, false);
    MeshBatch b({c.area.centre().x, kGroundY, c.area.centre().y});
    roadWithLines(b, line, r.widthM);
    for (float side : {-1.0f, 1.0f})
        kerbs(b, offsetLine(line, side * (r.widthM * 0.5f + 0.25f)));
    for (const CourseGatePlan& g : r.gates) {
        // Only the start and the goal get an arch. The gates between them have just a trigger
        // volume.
        if (g.name == "Gate0") gateArch(b, g.positionWS, g.yawDeg, r.widthM, "START", {0.20f, 0.65f, 0.30f, 1});
        if (g.name == "Gate_Goal") gateArch(b, g.positionWS, g.yawDeg, r.widthM, "GOAL", pal::kBarrierRed);
    }
    b.build(scene, key + "_CourseRoad", &area, layers::kWorld);

    // The start area's volume: the pad, which the car leaves to get ready.
    const float padLen = c.padSizeM.y, padWid = c.padSizeM.x;
    makeTriggerBox(scene, key + "_Starter", &area, c.startWS + glm::vec3(0, kCourseTriggerHeightM * 0.5f, 0),
                   {padWid, kCourseTriggerHeightM, padLen}, c.startYawDeg);
    // An empty object, made so that the name exists under this course as it does for the gate
    // tracks.
    scene.createObject(key + "_Checker", &area);

    // The road's volume, one box per segment, each reaching into its neighbours so the bends
    // are covered; narrower than the asphalt by the plan's inset.
    engine::GameObject& road = scene.createObject(key + "_Road", &area);
    road.setLayer(layers::kTriggers);
    const float triggerW = r.widthM - 2.0f * r.triggerInsetM;
    for (std::size_t i = 0; i + 1 < r.centreWS.size(); ++i) {
        const glm::vec3 a = r.centreWS[i], e = r.centreWS[i + 1];
        const float len = glm::length(e - a);
        if (len < 1e-3f) continue;
        const glm::vec3 d = (e - a) / len;
        makeTriggerBox(scene, key + "_RoadPiece" + std::to_string(i), &road,
                       (a + e) * 0.5f + glm::vec3(0, kCourseTriggerHeightM * 0.5f, 0),
                       {triggerW, kCourseTriggerHeightM, len + triggerW}, glm::degrees(std::atan2(d.x, d.z)));
    }
    engine::GameObject& gates = scene.createObject(key + "_Gates", &area);
    for (const CourseGatePlan& g : r.gates)
        makeTriggerBox(scene, std::string(g.name), &gates, g.positionWS + glm::vec3(0, kCourseTriggerHeightM * 0.5f, 0),
                       {r.widthM + 1.0f, kCourseTriggerHeightM, 1.0f}, g.yawDeg);

    // The warning sign beside the start gate, up while a run is on.
    const CourseGatePlan& g0 = r.gates.front();
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), heading(g0.yawDeg));
    makeSign(scene, &area, key + "_Sign_Mines", "注意 コースアウト", "CAUTION",
             g0.positionWS - right * (r.widthM * 0.5f + 2.5f) + heading(g0.yawDeg) * 3.0f, g0.yawDeg,
             pal::kLineYellow, 0.1f);
}

// ---- height and gate courses --------------------------------------------------------

// A gate arch of a course: posts standing on the ground (raised roads need them that tall),
// a beam with the gate's word, the goal in red.
void courseGateArch(MeshBatch& b, const CourseGatePlan& g, float widthM, glm::vec4 colour) {
    const glm::vec3 fwd = heading(g.yawDeg);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), fwd);
    const float top = g.positionWS.y + 4.6f;
    for (float side : {-1.0f, 1.0f}) {
        // Standing 0.9 m outside the road, the posts clear the kerbs of a raised road, which end
        // 0.4 m out. Only x and z of this point are used; the height runs from the ground to 4.6 m
        // above the gate.
        const glm::vec3 foot = g.positionWS + right * (side * (widthM * 0.5f + 0.9f));
        b.box({foot.x, (kGroundY + top) * 0.5f, foot.z}, {0.4f, top - kGroundY, 0.4f}, colour, Solid::No,
              g.yawDeg);
    }
    b.box(g.positionWS + glm::vec3(0, 4.3f, 0), {widthM + 2.2f, 0.9f, 0.3f}, colour, Solid::No, g.yawDeg);
    // Other gates show what follows the first four characters, so "Gate3" reads "3". A name
    // shorter than that would make substr throw.
    std::string word = g.name == "Gate_Goal" ? "GOAL" : g.name == "Gate0" ? "START" : std::string(g.name.substr(4));
    b.mesh(blockText(word, 0.1f), atYaw(g.positionWS + glm::vec3(0, 4.3f, 0) - fwd * 0.2f, g.yawDeg),
           pal::kSignText);
}

// A raised road: a solid deck with edge lines, kerbs a car cannot climb, and piers.
void raisedRoad(MeshBatch& b, const std::vector<glm::vec3>& centre, float widthM) {
    b.mesh(engine::MeshBuilder::road(lifted(centre, kRoadLift), widthM, {}, 0.8f), glm::mat4(1.0f), pal::kAsphalt,
           Solid::Yes);
    for (float side : {-1.0f, 1.0f}) {
        b.mesh(engine::MeshBuilder::road(lifted(offsetLine(centre, side * (widthM * 0.5f - 0.35f)), kLineLift),
                                         kLineWidthM),
               glm::mat4(1.0f), pal::kLine);
        b.mesh(engine::MeshBuilder::road(lifted(offsetLine(centre, side * (widthM * 0.5f + 0.2f)), 0.55f), 0.4f,
                                         {}, 0.6f),
               glm::mat4(1.0f), pal::kKerb, Solid::Yes);
    }
    float run = 0.0f;
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
        run += glm::length(centre[i + 1] - centre[i]);
        // A pier is due once 14 m have built up, and it stands at the start of the segment that
        // completed them. With points 5 m apart the first comes at 10 m and the next ones every 15
        // m.
        if (run < 14.0f) continue;
        run = 0.0f;
        const glm::vec3 p = centre[i], d = centre[i + 1] - centre[i];
        const float top = p.y - 0.8f;
        // Where the road is less than 1.8 m above the ground no pier is built. The distance is
        // already reset, so the next try comes another 14 m on.
        if (top - kGroundY < 1.0f) continue;
        b.box({p.x, (kGroundY + top) * 0.5f, p.z}, {widthM - 2.0f, top - kGroundY, 1.4f}, pal::kBridge, Solid::Yes,
              glm::degrees(std::atan2(d.x, d.z)));
    }
}

void buildGateTrack(engine::Scene& scene, engine::GameObject& area, const CoursePlan& c, const GateTrackPlan& t) {
    const std::string key(c.key);
    const glm::vec4 colour = courseColour(c.key);
    MeshBatch b({c.area.centre().x, kGroundY, c.area.centre().y});
    for (const std::vector<glm::vec3>& section : t.sectionsWS) {
        // One point more than 0.5 m above the ground makes the whole section a raised, solid road.
        // Its points are used as given, while flat sections are first split into 3 m steps.
        const bool raised = std::any_of(section.begin(), section.end(),
                                        [](glm::vec3 p) { return p.y > kGroundY + 0.5f; });
        if (raised) raisedRoad(b, section, t.widthM);
        else roadWithLines(b, densify(section, 3.0f, false), t.widthM);
    }
    // One solid loop for each foot point; all of them share radius, width, shift and yaw.
    for (const glm::vec3& foot : t.loopFeetWS)
        b.mesh(engine::MeshBuilder::loop(t.loopRadiusM, t.widthM, t.loopShiftM, 72, 0.5f),
               atYaw(foot + glm::vec3(0, kRoadLift, 0), t.loopYawDeg), pal::kAsphalt, Solid::Yes);
    for (const CourseGatePlan& g : t.gates)
        courseGateArch(b, g, t.widthM, g.name == "Gate_Goal" ? pal::kBarrierRed : colour);
    b.build(scene, key + "_CourseRoad", &area, layers::kWorld);

    // The start area's volume: the pad or platform, which the car leaves to get ready.
    const glm::vec2 pad = c.elevated ? glm::vec2(16.0f, 16.0f) : c.padSizeM;
    makeTriggerBox(scene, key + "_Starter", &area, c.startWS + glm::vec3(0, kCourseTriggerHeightM * 0.5f, 0),
                   {pad.x, kCourseTriggerHeightM, pad.y}, c.startYawDeg);
    // The pair holds the centre and the size, and the box is not turned. Without one an empty
    // object takes the name, so a lookup finds it either way.
    if (t.checkerVolume) makeTriggerBox(scene, key + "_Checker", &area, t.checkerVolume->first, t.checkerVolume->second);
    else scene.createObject(key + "_Checker", &area);
    if (c.debugStartWS) {
        // The second start area: its platform's volume, switched on by the staff's debug control.
        makeTriggerBox(scene, key + "_Starter_Debug", &area,
                       *c.debugStartWS + glm::vec3(0, kCourseTriggerHeightM * 0.5f, 0),
                       {12.0f, kCourseTriggerHeightM, 12.0f}, c.debugStartYawDeg);
    }
    // The volume and its goal come as a pair: the goal is a bare pose and is made only when the
    // volume exists.
    if (t.skipperVolume) {
        makeTriggerBox(scene, key + "_Skipper", &area, t.skipperVolume->first, t.skipperVolume->second);
        engine::GameObject& goal = scene.createObject(key + "_SkipperGoal", &area);
        goal.transform().setPosition(t.skipperGoalWS);
        goal.transform().setYawDeg(t.skipperGoalYawDeg);
    }
    engine::GameObject& gates = scene.createObject(key + "_Gates", &area);
    for (const CourseGatePlan& g : t.gates)
        makeTriggerBox(scene, std::string(g.name), &gates, g.positionWS + glm::vec3(0, t.gateSizeM.y * 0.5f, 0),
                       t.gateSizeM, g.yawDeg);
}

} // namespace

void buildRoads(engine::Scene& scene, engine::GameObject& root) {
    buildRoadNetwork(scene, root);
    buildSpeedStraight(scene, root);
}

void buildPracticeGrounds(engine::Scene& scene, engine::GameObject& root) {
    buildOverpass(scene, root);
    buildCrossroads(scene, root);
    engine::GameObject& courses = scene.createObject("Courses", &root);
    for (const CoursePlan& c : worldPlan().courses) {
        // Must run first, because it creates the course object that both calls below find by name
        // and dereference without a check. The two lookups are independent, and a course with
        // neither a road nor a gate track keeps just its start area.
        buildCourseStart(scene, courses, c);
        if (const CourseRoadPlan* r = worldPlan().courseRoad(c.key))
            buildRoadCourse(scene, *courses.findChild("Course_" + std::string(c.key)), c, *r);
        if (const GateTrackPlan* t = worldPlan().gateTrack(c.key))
            buildGateTrack(scene, *courses.findChild("Course_" + std::string(c.key)), c, *t);
    }
}

} // namespace Velmora::content::world
