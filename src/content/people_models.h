#pragma once
// The school's people as low-poly figures in the style of the player characters: one look
// per person (build, clothes, hair, colours and a few telling extras), standing or seated,
// plus the instructor robot. Origin between the feet (seated: under the seat's front edge),
// facing +z.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace Velmora::content {

enum class Hair { Short, Pompadour, Long, Ponytail, Bun, Bob, TwinTails, Bald, Beanie, CapBack, CapFront };
enum class Lower { Trousers, Skirt, Shorts };

struct FigureLook {
    float heightScale = 1.0f; // 1: about 1.7 m
    float girth = 1.0f;       // body width: slim < 1 < broad
    glm::vec4 top, lower, skin, hair, shoes;
    Hair hairStyle = Hair::Short;
    Lower lowerStyle = Lower::Trousers;
    bool bareArms = false;
    bool glasses = false, sunglasses = false, mustache = false, tie = false;
    bool sailorCollar = false, chain = false, eyeMask = false, headband = false, jacket = false,
         stripes = false;
    glm::vec4 accent{1.0f}; // tie, ribbon, headband, open jacket's shirt, cap
};

// A person standing, or seated on a seat 0.45 m high.
engine::MeshData buildFigure(const FigureLook& look, bool seated);
// The instructor robot: a rounded box body on one wheel-foot, a visor face and an antenna.
engine::MeshData buildRobot();
// A seat for a seated person: a bench (long) or a classroom chair.
engine::MeshData buildSeat(bool bench);
// The speech bubble shown over a person the player can talk to.
engine::MeshData buildTalkBubble();

} // namespace Velmora::content
