/*
 * Turns the description of a person into a single merged mesh, and builds the robot, the seats and
 * the speech bubble in the same way. A figure starts with its feet and legs in the standing or
 * seated pose; the upper body then adds torso, clothes and arms, and passes the head's centre on
 * to the face and the hair. All these steps append to one list of parts that point into a local
 * set of primitive shapes, so that set has to stay alive until the final merge. Sizes are in
 * metres, and details are placed slightly in front of the surface they lie on so that they stay
 * visible.
 */
#include "content/people_models.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace Velmora::content {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshMergeItem;

glm::mat4 at(glm::vec3 p, glm::vec3 size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), size);
}
// Size first, then tilt, then move. A positive angle turns the upper end towards +z and a negative
// one turns the lower end there; 90 degrees lays an upright part along z.
glm::mat4 tilted(glm::vec3 p, float aboutXDeg, glm::vec3 size) {
    return glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(aboutXDeg), glm::vec3(1, 0, 0)), size);
}

// A cylinder narrowing towards its top: skirts and the robot's base.
MeshData frustum(float bottomR, float topR, float height) {
    // Starts from radius 1, so multiplying x and z by a radius gives exactly that radius.
    MeshData m = MeshBuilder::cylinder(1.0f, height, 18);
    for (glm::vec3& p : m.positions) {
        // The cylinder is centred on y = 0, so the sign of y tells the top vertices from the
        // bottom ones.
        const float r = p.y > 0.0f ? topR : bottomR;
        p.x *= r;
        p.z *= r;
    }
    // The positions have changed, and the old bounds would still describe a cylinder of radius 1.
    m.computeBounds();
    return m;
}

// Source meshes for the parts. The merge items keep pointers to these members, so a Shapes must
// not be a temporary or go out of scope before the merge.
struct Shapes {
    MeshData box = MeshBuilder::box(glm::vec3(1.0f));
    MeshData sphere = MeshBuilder::sphere(0.5f, 14, 10);
    MeshData limb = MeshBuilder::capsule(0.5f, 1.0f, 10, 3);
    MeshData disc = MeshBuilder::cylinder(0.5f, 1.0f, 18);
    // One unit across at the hem and 0.72 at the waist: a width scale of 0.54 gives 0.54 and about
    // 0.39.
    MeshData skirt = frustum(0.5f, 0.36f, 1.0f);
};

const glm::vec4 kEye{0.10f, 0.10f, 0.12f, 1};
const glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1};
const glm::vec4 kGold{0.98f, 0.80f, 0.22f, 1};

// Hair (and headwear) around a head centred at `c`.
void addHair(std::vector<MeshMergeItem>& p, const Shapes& s, const FigureLook& l, glm::vec3 c) {
    // The cap is wider than the 0.30 head and sits higher and further back. It spans -0.08 to 0.20
    // around the head's centre, which leaves the lower face free.
    auto cap = [&](glm::vec4 color) {
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.06f, -0.02f), {0.33f, 0.28f, 0.33f}), color});
    };
    // Each style picks its own parts, and a new Hair value without a case here would leave the
    // head bare.
    switch (l.hairStyle) {
    case Hair::Short:
        cap(l.hair);
        break;
    case Hair::Pompadour:
        cap(l.hair);
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.18f, 0.05f), {0.26f, 0.17f, 0.30f}), l.hair});
        break;
    case Hair::Long:
        cap(l.hair);
        p.push_back({&s.limb, at(c + glm::vec3(0, -0.14f, -0.09f), {0.32f, 0.50f, 0.16f}), l.hair});
        break;
    case Hair::Ponytail:
        cap(l.hair);
        p.push_back({&s.sphere, at(c + glm::vec3(0, -0.04f, -0.2f), {0.14f, 0.28f, 0.14f}), l.hair});
        break;
    case Hair::Bun:
        cap(l.hair);
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.2f, -0.07f), {0.15f, 0.14f, 0.15f}), l.hair});
        break;
    case Hair::Bob:
        // Takes the place of the cap with a larger sphere; the box below it gives the hair a
        // straight lower edge 0.14 under the head's centre.
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.04f, -0.03f), {0.36f, 0.31f, 0.34f}), l.hair});
        p.push_back({&s.box, at(c + glm::vec3(0, -0.07f, -0.05f), {0.35f, 0.14f, 0.22f}), l.hair});
        break;
    case Hair::TwinTails:
        cap(l.hair);
        for (float x : {-0.19f, 0.19f})
            p.push_back({&s.sphere, at(c + glm::vec3(x, -0.06f, -0.05f), {0.11f, 0.28f, 0.11f}), l.hair});
        break;
    case Hair::Bald:
        // No cap here: two small patches at the sides leave the crown in skin colour.
        for (float x : {-0.15f, 0.15f})
            p.push_back({&s.sphere, at(c + glm::vec3(x, -0.01f, -0.03f), {0.06f, 0.1f, 0.13f}), l.hair});
        break;
    case Hair::Beanie:
        // The hat is coloured with l.hair and replaces the cap, so no separate hair shows.
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.08f, -0.01f), {0.335f, 0.27f, 0.335f}), l.hair});
        // The darker band multiplies the whole colour by 0.8, alpha included; adding 0.2 brings an
        // opaque alpha back to 1.
        p.push_back({&s.disc, at(c + glm::vec3(0, 0.06f, -0.01f), {0.34f, 0.06f, 0.34f}),
                     l.hair * 0.8f + glm::vec4(0, 0, 0, 0.2f)});
        break;
    case Hair::CapBack:
    case Hair::CapFront: {
        cap(l.hair);
        // Slightly wider than the hair cap, 0.335 against 0.33, and 1 cm higher at the top, so the
        // hair doesn't poke through the crown.
        p.push_back({&s.sphere, at(c + glm::vec3(0, 0.1f, -0.01f), {0.335f, 0.22f, 0.335f}), l.accent});
        // The two cap styles differ only in the side on which the brim sits: -z is the back of the
        // head, +z the face.
        const float z = l.hairStyle == Hair::CapBack ? -0.2f : 0.2f;
        p.push_back({&s.box, at(c + glm::vec3(0, 0.09f, z), {0.22f, 0.025f, 0.16f}), l.accent});
        break;
    }
    }
}

void addFace(std::vector<MeshMergeItem>& p, const Shapes& s, const FigureLook& l, glm::vec3 c) {
    p.push_back({&s.sphere, at(c, {0.3f, 0.32f, 0.3f}), l.skin});
    // At 0.31 across, the band stands just outside the 0.30 head.
    if (l.eyeMask) p.push_back({&s.disc, at(c + glm::vec3(0, 0.02f, 0), {0.31f, 0.08f, 0.31f}), kBlack});
    // The usual dark eyes would vanish against the black mask, so masked figures get near-white
    // ones.
    const glm::vec4 eye = l.eyeMask ? glm::vec4(0.95f, 0.95f, 0.95f, 1) : kEye;
    for (float x : {-0.07f, 0.07f})
        p.push_back({&s.sphere, at(c + glm::vec3(x, 0.02f, 0.145f), {0.04f, 0.05f, 0.02f}), eye});
    // The box reaches from 0.135 to 0.165 in z and so encloses the front of the eyes, which ends
    // at 0.155.
    if (l.sunglasses)
        p.push_back({&s.box, at(c + glm::vec3(0, 0.025f, 0.15f), {0.25f, 0.07f, 0.03f}), kBlack});
    // The lenses carry an alpha of 0.6, while the bridge joining them is opaque.
    if (l.glasses) {
        for (float x : {-0.075f, 0.075f})
            p.push_back({&s.box,
                         at(c + glm::vec3(x, 0.02f, 0.158f), {0.1f, 0.07f, 0.01f}),
                         {0.2f, 0.2f, 0.22f, 0.6f}});
        p.push_back(
            {&s.box, at(c + glm::vec3(0, 0.03f, 0.16f), {0.06f, 0.015f, 0.01f}), {0.2f, 0.2f, 0.22f, 1}});
    }
    if (l.mustache)
        p.push_back({&s.box, at(c + glm::vec3(0, -0.06f, 0.14f), {0.15f, 0.035f, 0.04f}), l.hair});
    // The band is centred 1 cm further forward than the hair cap, so it shows across the forehead
    // and sinks into the hair at the back.
    if (l.headband)
        p.push_back({&s.disc, at(c + glm::vec3(0, 0.09f, -0.01f), {0.318f, 0.05f, 0.318f}), l.accent});
}

// Torso, arms, hands and head; yShift lowers them onto a seat.
void addUpperBody(std::vector<MeshMergeItem>& p, const Shapes& s, const FigureLook& l, float yShift,
                  bool seated) {
    // Girth widens and deepens the body but leaves heights alone. Chest details use 0.125 * g plus
    // a fixed offset, so they follow the front of the torso: the shirt panel's centre is at 0.145
    // for girth 1 and at 0.17 for 1.2.
    const float g = l.girth;
    const float y = yShift;
    p.push_back({&s.limb, at({0, 1.1f + y, 0}, {0.44f * g, 0.66f, 0.28f * g}), l.top});
    if (l.stripes)
        for (float sy : {0.92f, 1.06f, 1.2f})
            p.push_back(
                {&s.disc, at({0, sy + y, 0}, {0.455f * g, 0.06f, 0.295f * g}), {0.95f, 0.95f, 0.95f, 1}});
    if (l.jacket) {
        // The accent colours the tie when there is one, so the shirt behind it turns white;
        // without a tie the accent is the shirt's own colour.
        const glm::vec4 shirt = l.tie ? glm::vec4(0.96f, 0.96f, 0.96f, 1) : l.accent;
        p.push_back({&s.box, at({0, 1.14f + y, 0.125f * g + 0.02f}, {0.13f, 0.42f, 0.04f}), shirt});
        for (float x : {-0.05f, 0.05f})
            p.push_back({&s.box, at({x, 1.34f + y, 0.125f * g + 0.03f}, {0.07f, 0.06f, 0.04f}),
                         l.top * 0.85f + glm::vec4(0, 0, 0, 0.15f)});
    }
    // Its front lies at 0.055 beyond the girth-dependent depth and the shirt's at 0.04, so the tie
    // stays visible on top.
    if (l.tie)
        p.push_back({&s.box, at({0, 1.12f + y, 0.125f * g + 0.045f}, {0.06f, 0.34f, 0.02f}), l.accent});
    if (l.sailorCollar) {
        // The collar borrows the colour of the lower garment, and the ribbon below takes the
        // accent.
        p.push_back({&s.box, at({0, 1.36f + y, -0.03f}, {0.46f * g, 0.05f, 0.3f * g}), l.lower});
        p.push_back({&s.box, at({0, 1.24f + y, 0.125f * g + 0.035f}, {0.14f, 0.09f, 0.04f}), l.accent});
    }
    if (l.chain)
        for (int i = -3; i <= 3; ++i) {
            // Seven beads hang on a parabola: the middle one is at height 1.2, and the outermost,
            // at x = 0.12 either side, are 9 * 0.012 = 0.108 higher.
            const float x = 0.04f * static_cast<float>(i);
            p.push_back({&s.sphere,
                         at({x, 1.2f + y + 0.012f * static_cast<float>(i * i), 0.125f * g + 0.035f},
                            {0.05f, 0.05f, 0.03f}),
                         kGold});
        }
    const glm::vec4 arm = l.bareArms ? l.skin : l.top;
    // Half the torso's width plus 0.07. With an arm radius of 0.06 this leaves a gap of 1 cm at
    // any girth.
    const float armX = 0.22f * g + 0.07f;
    for (float side : {-1.0f, 1.0f}) {
        // The seated arm tilts by -30 degrees, which swings its lower end forward; the hand is
        // placed separately and has to be moved along if the tilt changes.
        if (seated) {
            // Hands rest on the thighs.
            p.push_back(
                {&s.limb, tilted({side * armX, 1.04f + y, 0.08f}, -30.0f, {0.12f, 0.5f, 0.12f}), arm});
            p.push_back(
                {&s.sphere, at({side * (armX - 0.05f), 0.84f + y, 0.22f}, {0.1f, 0.1f, 0.1f}), l.skin});
        } else {
            p.push_back({&s.limb, at({side * armX, 1.08f + y, 0}, {0.12f, 0.6f, 0.12f}), arm});
            p.push_back({&s.sphere, at({side * armX, 0.78f + y, 0}, {0.1f, 0.1f, 0.1f}), l.skin});
        }
        if (l.bareArms) // the tank top's straps
            p.push_back({&s.box, at({side * 0.12f * g, 1.38f + y, 0}, {0.08f, 0.06f, 0.24f * g}), l.top});
    }
    // Face and hair share this centre, so moving the head here keeps them aligned.
    const glm::vec3 head{0, 1.56f + y, 0.01f};
    addFace(p, s, l, head);
    addHair(p, s, l, head);
}

} // namespace

MeshData buildFigure(const FigureLook& l, bool seated) {
    // The parts collected below point into s, so it is declared here and outlives the merge at the
    // end.
    const Shapes s;
    std::vector<MeshMergeItem> p;
    const float g = l.girth;
    // Shorts and skirts leave the legs in skin colour; the garment itself is added as an extra
    // part over them.
    const bool bareLegs = l.lowerStyle != Lower::Trousers;
    const glm::vec4 leg = bareLegs ? l.skin : l.lower;
    if (!seated) {
        // The stance and the legs widen with girth, but the shoes keep their size. Their centre at
        // 0.05 with a height of 0.1 puts the soles on y = 0.
        for (float x : {-0.11f, 0.11f}) {
            p.push_back({&s.box, at({x * g, 0.05f, 0.03f}, {0.16f, 0.1f, 0.28f}), l.shoes});
            p.push_back({&s.limb, at({x * g, 0.46f, 0}, {0.17f * g, 0.76f, 0.17f * g}), leg});
            // The shorts are a shorter capsule, 0.2 wide against the leg's 0.17, so they enclose
            // the upper leg.
            if (l.lowerStyle == Lower::Shorts)
                p.push_back({&s.limb, at({x * g, 0.72f, 0}, {0.2f * g, 0.36f, 0.2f * g}), l.lower});
        }
        // Reaches from 0.57 to 0.99 in height, narrowing towards the waist.
        if (l.lowerStyle == Lower::Skirt)
            p.push_back({&s.skirt, at({0, 0.78f, 0}, {0.54f * g, 0.42f, 0.44f * g}), l.lower});
        addUpperBody(p, s, l, 0.0f, false);
    } else {
        // Feet and shins move forward, and the thigh lies flat from about z = -0.09 to 0.43, so
        // that it meets the shin at 0.4.
        for (float x : {-0.11f, 0.11f}) {
            p.push_back({&s.box, at({x * g, 0.05f, 0.47f}, {0.16f, 0.1f, 0.28f}), l.shoes});
            p.push_back({&s.limb, at({x * g, 0.29f, 0.4f}, {0.17f * g, 0.48f, 0.17f * g}), leg});
            // Seated shorts simply colour the whole thigh, so only a skirt leaves it in skin
            // colour.
            const glm::vec4 thigh = l.lowerStyle == Lower::Trousers ? l.lower
                                    : l.lowerStyle == Lower::Shorts ? l.lower
                                                                    : leg;
            p.push_back(
                {&s.limb, tilted({x * g, 0.53f, 0.17f}, 90.0f, {0.19f * g, 0.52f, 0.19f * g}), thigh});
        }
        // A flat box stands in for the flared skirt, which would stay upright. It ends at z =
        // 0.31, short of the knees.
        if (l.lowerStyle == Lower::Skirt)
            p.push_back({&s.box, at({0, 0.57f, 0.1f}, {0.5f * g, 0.12f, 0.42f}), l.lower});
        // Lowers everything above the legs by half a metre: the head's centre goes from 1.56 to
        // 1.06.
        addUpperBody(p, s, l, -0.5f, true);
    }
    return MeshBuilder::merge(p);
}

MeshData buildRobot() {
    const Shapes s;
    // The base has a height of 1 and is scaled to 0.28 around y = 0.14, so it stands on the
    // ground.
    const MeshData base = frustum(0.3f, 0.2f, 1.0f);
    const glm::vec4 shell{0.86f, 0.89f, 0.93f, 1}, joint{0.30f, 0.33f, 0.38f, 1},
        blue{0.14f, 0.42f, 0.86f, 1}, visor{0.30f, 0.95f, 0.90f, 1}, red{0.95f, 0.22f, 0.18f, 1},
        navy{0.12f, 0.16f, 0.32f, 1};
    // The front is layered by depth: the body ends at z = 0.21, the chest panel at 0.225 and the
    // lamps at 0.24. Moving one layer back would bury it in the one behind.
    std::vector<MeshMergeItem> p{
        {&base, at({0, 0.14f, 0}, {1, 0.28f, 1}), joint},             // rolling base
        {&s.disc, at({0, 0.3f, 0}, {0.36f, 0.06f, 0.36f}), blue},     // base ring
        {&s.limb, at({0, 0.5f, 0}, {0.14f, 0.4f, 0.14f}), joint},     // neck of the base
        {&s.box, at({0, 0.95f, 0}, {0.6f, 0.62f, 0.42f}), shell},     // body
        {&s.box, at({0, 0.98f, 0.215f}, {0.36f, 0.3f, 0.02f}), blue}, // chest panel
        {&s.sphere, at({-0.1f, 1.04f, 0.23f}, {0.06f, 0.06f, 0.02f}), red},
        {&s.sphere, at({0.0f, 1.04f, 0.23f}, {0.06f, 0.06f, 0.02f}), kGold},
        {&s.sphere, at({0.1f, 1.04f, 0.23f}, {0.06f, 0.06f, 0.02f}), visor},
        {&s.box, at({0, 0.9f, 0.225f}, {0.26f, 0.04f, 0.02f}), joint},
        {&s.limb, at({0, 1.32f, 0}, {0.12f, 0.16f, 0.12f}), joint},     // neck
        {&s.box, at({0, 1.52f, 0}, {0.46f, 0.36f, 0.38f}), shell},      // head
        {&s.box, at({0, 1.53f, 0.19f}, {0.38f, 0.13f, 0.02f}), kBlack}, // visor frame
        {&s.box, at({0, 1.53f, 0.2f}, {0.32f, 0.07f, 0.02f}), visor},   // visor light
        {&s.box, at({0, 1.43f, 0.195f}, {0.14f, 0.03f, 0.01f}), joint}, // mouth grille
        {&s.disc, at({-0.25f, 1.52f, 0}, {0.12f, 0.04f, 0.12f}), blue}, // ears
        {&s.disc, at({0.25f, 1.52f, 0}, {0.12f, 0.04f, 0.12f}), blue},
        {&s.box, at({0, 1.73f, 0}, {0.48f, 0.06f, 0.4f}), navy}, // instructor's cap
        {&s.box, at({0, 1.72f, 0.25f}, {0.4f, 0.03f, 0.14f}), navy},
        {&s.box, at({0, 1.76f, 0.17f}, {0.1f, 0.06f, 0.02f}), kGold},      // cap badge
        {&s.limb, at({0, 1.84f, -0.08f}, {0.025f, 0.18f, 0.025f}), joint}, // antenna
        {&s.sphere, at({0, 1.94f, -0.08f}, {0.07f, 0.07f, 0.07f}), red},
    };
    // The arms are mirrored by the sign of x, so one set of numbers serves both sides.
    for (float side : {-1.0f, 1.0f}) {
        p.push_back({&s.sphere, at({side * 0.34f, 1.18f, 0}, {0.14f, 0.14f, 0.14f}), joint}); // shoulder
        p.push_back({&s.limb, at({side * 0.37f, 0.92f, 0.02f}, {0.11f, 0.5f, 0.11f}), shell});
        p.push_back({&s.box, at({side * 0.37f, 0.64f, 0.03f}, {0.1f, 0.12f, 0.12f}), joint}); // grip
    }
    return MeshBuilder::merge(p);
}

MeshData buildSeat(bool bench) {
    const Shapes s;
    const glm::vec4 wood{0.72f, 0.50f, 0.30f, 1}, metal{0.32f, 0.34f, 0.38f, 1};
    std::vector<MeshMergeItem> p;
    // Leg and post positions derive from the width: 0.45 * w gives 0.765 for the bench and 0.198
    // for the chair.
    const float w = bench ? 1.7f : 0.44f, d = bench ? 0.46f : 0.42f;
    // The board's top is at 0.42 + 0.03 = 0.45, the seat height. The legs end at 0.40, 1 cm inside
    // the board, so no gap shows.
    p.push_back({&s.box, at({0, 0.42f, 0.02f}, {w, 0.06f, d}), wood});
    p.push_back({&s.box, at({0, 0.72f, -0.21f}, {w, bench ? 0.22f : 0.3f, 0.04f}), wood});
    for (float x : {-0.45f * w, 0.45f * w})
        for (float z : {-0.17f, 0.19f})
            p.push_back({&s.box, at({x, 0.2f, z}, {0.05f, 0.4f, 0.05f}), metal});
    // The posts run from 0.43 to 0.73 and tie the seat board to the backrest, which starts at 0.61
    // on the bench and 0.57 on the chair.
    for (float x : {-0.45f * w, 0.45f * w})
        p.push_back({&s.box, at({x, 0.58f, -0.21f}, {0.05f, 0.3f, 0.05f}), metal});
    return MeshBuilder::merge(p);
}

MeshData buildTalkBubble() {
    const Shapes s;
    const glm::vec4 white{1, 1, 1, 1}, ink{0.18f, 0.45f, 0.95f, 1};
    // Centred on the origin rather than standing on the ground, so the caller's position is the
    // middle of the bubble. The tail is a small square turned by 40 degrees, whose lowest corner
    // reaches about 0.28 below the centre; being thinner than the body, its faces don't coincide
    // with the bubble's.
    std::vector<MeshMergeItem> p{
        {&s.limb, tilted({0, 0.0f, 0}, 0.0f, {0.56f, 0.36f, 0.08f}), white},
        {&s.box, at({0, 0, 0}, {0.5f, 0.26f, 0.08f}), white},
        {&s.box,
         glm::rotate(at({-0.08f, -0.2f, 0}, {1, 1, 1}), glm::radians(40.0f), glm::vec3(0, 0, 1)) *
             glm::scale(glm::mat4(1.0f), {0.12f, 0.12f, 0.07f}),
         white},
    };
    // Three dots on both faces, so the bubble reads the same from the front and from behind.
    for (float z : {-0.045f, 0.045f})
        for (float x : {-0.13f, 0.0f, 0.13f})
            p.push_back({&s.sphere, at({x, 0, z}, {0.08f, 0.08f, 0.03f}), ink});
    return MeshBuilder::merge(p);
}

} // namespace Velmora::content
