#include "backend/gl_scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace backend {

namespace {

// Casters this far behind the covered sphere (toward the sun) still throw their shadow into it.
constexpr float kCasterReachM = 150.0f;
// The kept map of still casters reaches this many texels past the shadow map on each side (it
// slides on by a strip when the map leaves it), and the boxes' depths reach this far further
// along the light each way, so the kept map is drawn whole again only when the camera has gone
// that far toward or away from the sun (16-bit depths still step by under 6 mm).
constexpr int kStillMarginTexels = 96;
constexpr float kDepthSlackM = 80.0f;

constexpr GLuint kPosAttr = 0, kNormalAttr = 1, kColorAttr = 2, kModelAttr = 3; // model uses 3..6

// Light is worked out per vertex: the world is flat-shaded boxes and facets, where that is
// exactly what a per-pixel sum gives, and software GL pays for every instruction per pixel.
// Only the sun's shadow and the fog stay per pixel.
constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
uniform float uShadowBias;
uniform vec4 uColor;
uniform float uEmissive;
uniform int uUnlit;
uniform vec3 uToSun;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyZenith;
uniform vec3 uSkyGround;
out vec3 vBase;       // what the pixel is without the sun
out vec3 vSun;        // what the sun adds where it is not shadowed
out float vAlpha;
out vec3 vShadowUvz;  // in the map: texture position and depth, already biased
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 posWS = model * vec4(aPos, 1.0);
    gl_Position = uViewProj * posWS;
    vec4 base = uColor * aColor;
    vAlpha = base.a;
    // The cofactor matrix turns normals like the inverse transpose (box buildings are scaled
    // unevenly) up to a scale that normalize() removes, without a matrix inverse per vertex.
    mat3 m = mat3(model);
    vec3 n = normalize(mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal);
    if (uUnlit != 0) {
        vBase = base.rgb;
        vSun = vec3(0.0);
        vShadowUvz = vec3(0.5, 0.5, 0.0);
        return;
    }
    float ndl = max(dot(n, uToSun), 0.0);
    vShadowUvz = vec3(0.5, 0.5, 0.0);
    vec3 hemi = mix(uSkyGround, uSkyZenith, n.y * 0.5 + 0.5);
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y) + 0.22 * hemi;
    float e = clamp(uEmissive, 0.0, 1.0);
    // In shadow the sun still gives a quarter: that quarter is part of vBase.
    vBase = base.rgb * mix(ambient + uLightColor * (0.25 * ndl), vec3(1.0), e);
    vSun = base.rgb * uLightColor * (0.75 * ndl * (1.0 - e));
    // Looked up a texel off the surface along its normal: no self-shadowing stripes, and no
    // depth bias large enough to cut the shadow away from where a thin leg meets the ground.
    // Grazing surfaces get a little more bias.
#ifdef SHADOWS
    vec3 s = (uLightViewProj * vec4(posWS.xyz + n * uShadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    vShadowUvz = vec3(s.xy, s.z - uShadowBias * (2.0 - ndl));
#endif
}
)";

constexpr const char* kLitFs = R"(
in vec3 vBase;
in vec3 vSun;
in float vAlpha;
in vec3 vShadowUvz;
uniform vec3 uSkyHorizon;
uniform vec2 uFog; // fog = distance * x + y, before its ease
uniform vec4 uRay; // the view ray's sideways slopes = pixel position * xy + zw
uniform vec2 uShadowTexel; // one shadow-map texel, in map coordinates
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float sunVisibility() {
#ifdef SHADOWS
    vec3 p = vShadowUvz;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Two bilinear compare taps half a texel either side, across the grid's diagonal: one tap
    // leaves a staircase of texels along a shadow's edge, two already read as a straight line.
    vec2 a = uShadowTexel * vec2(0.35, 0.85);
#ifdef ONE_TAP
    // Before an edge blend: one of the two taps, alternating from pixel to pixel. The blend
    // averages neighbours where the shadow's edge makes them differ, which gives the two-tap
    // edge back for half the lookups (they are most of this shader's cost on software GL).
    float side = fract((gl_FragCoord.x + gl_FragCoord.y) * 0.5) * 4.0 - 1.0; // +1 or -1
    return texture(uShadowMap, vec3(p.xy + a * side, p.z));
#else
    return 0.5 * (texture(uShadowMap, vec3(p.xy + a, p.z)) + texture(uShadowMap, vec3(p.xy - a, p.z)));
#endif
#else
    return 1.0;
#endif
}

void main() {
    vec3 color = vBase + vSun * sunVisibility();
    // The distance to the camera from what the rasteriser has anyway: the depth (1 / w) and
    // the pixel's ray, no interpolated varyings.
    vec2 ray = gl_FragCoord.xy * uRay.xy + uRay.zw;
    float fog = clamp(sqrt(1.0 + dot(ray, ray)) / gl_FragCoord.w * uFog.x + uFog.y, 0.0, 1.0);
    color = mix(color, uSkyHorizon, fog * fog * (3.0 - 2.0 * fog));
    fragColor = vec4(color, vAlpha);
}
)";

constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

constexpr const char* kDepthFs = R"(
void main() {}
)";

// The sky is a dome of directions around the camera, coloured per vertex: the gradient and
// the sun's glow vary slowly, so software GL only interpolates a colour per pixel. Its rings
// lie where sqrt(height) steps evenly, the gradient's curve. Below kSkyFloorY the sky is the
// ground colour, which the frame is cleared to.
constexpr const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProjRot; // without the camera's position: directions stay at any distance
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uToSun;
uniform vec3 uLightColor;
out vec3 vColor;
void main() {
    vec3 dir = aDir;
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uSkyHorizon, uSkyZenith, sqrt(dir.y));
    else
        c = mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 4.0, 1.0)));
    float s = max(dot(dir, uToSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    vColor = c + uLightColor * (s16 * 0.12);
    gl_Position = (uViewProjRot * vec4(dir, 1.0)).xyww; // on the far plane: only where nothing was drawn
}
)";

constexpr const char* kSkyFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The sun's disc, too sharp for the dome's vertices: a small square around it, added on.
constexpr const char* kSunVs = R"(
uniform mat4 uViewProjRot;
uniform vec3 uToSun;
uniform vec3 uSideA;
uniform vec3 uSideB;
out vec3 vDir;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0; // a strip of 4
    vDir = uToSun + uSideA * p.x + uSideB * p.y;
    gl_Position = (uViewProjRot * vec4(vDir, 1.0)).xyww;
}
)";

constexpr const char* kSunFs = R"(
in vec3 vDir;
uniform vec3 uToSun;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    float s = max(dot(normalize(vDir), uToSun), 0.0);
    float d = s * s;
    d *= d; d *= d; d *= d; d *= d; d *= d; d *= d; d *= d; d *= d; d *= d; // s^1024
    fragColor = vec4(uLightColor * (d * 0.9), 1.0);
}
)";

constexpr float kSkyFloorY = -0.25f; // the gradient reaches the ground colour here
constexpr int kSkyRingsUp = 14, kSkyRingsDown = 5, kSkySegments = 36;
// The disc fades below a 255th within about 6.5 degrees of the sun's centre.
constexpr float kSunSquareHalf = 0.12f;

// 20 bytes: the normal in 10 bits a side and the colour in 8 are what the lighting and an
// 8-bit frame resolve anyway, at half the memory of floats. Colours are clamped to 0..1.
struct Vertex {
    float pos[3];
    std::uint32_t normal; // GL_INT_2_10_10_10_REV, normalised
    std::uint8_t color[4];
};
static_assert(sizeof(Vertex) == 20);

std::uint32_t packNormal(glm::vec3 n) {
    const float len = glm::length(n);
    n = len > 1e-6f ? n / len : glm::vec3(0, 1, 0);
    auto part = [](float v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3FF);
    };
    return part(n.x) | part(n.y) << 10 | part(n.z) << 20;
}

std::uint8_t packUnit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Planes (a, b, c, d) with inside where a*x + b*y + c*z + d >= 0, from a GL-style clip matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p)
        plane /= glm::length(glm::vec3(plane));
    return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// Inside the sides of a light's box (not its near and far ends): casters far up toward the sun
// still throw their shadow into it.
bool sphereInSides(const std::array<glm::vec4, 6>& planes, glm::vec3 c, float r) {
    for (int p = 0; p < 4; ++p)
        if (glm::dot(glm::vec3(planes[p]), c) + planes[p].w < -r) return false;
    return true;
}

// The light matrix whose box spans the world texels [lo, hi) of the shadow map's grid, from the
// shadow map's own matrix (whose box spans [mapLo, mapLo + mapSize)): for culling casters to it.
glm::mat4 texelWindow(const glm::mat4& map, glm::ivec2 mapLo, int mapSize, glm::ivec2 lo, glm::ivec2 hi) {
    const glm::vec2 width(hi - lo), size(static_cast<float>(mapSize));
    const glm::vec2 scale = size / width, shift = (2.0f * glm::vec2(mapLo - lo) + size) / width - 1.0f;
    glm::mat4 s(1.0f);
    s[0][0] = scale.x;
    s[1][1] = scale.y;
    s[3][0] = shift.x;
    s[3][1] = shift.y;
    return s * map;
}

// A run of world texels on one axis and where it lies in a map that wraps round every n texels.
struct WrappedSpan {
    int world = 0, texel = 0, length = 0;
};
// The world texels [first, first + length) (length <= n) as one or two runs of the wrapped map.
int wrapSpans(int first, int length, int origin, int n, std::array<WrappedSpan, 2>& out) {
    const int texel = ((first - origin) % n + n) % n;
    if (texel + length <= n) {
        out[0] = {first, texel, length};
        return 1;
    }
    out[0] = {first, texel, n - texel};
    out[1] = {first + n - texel, 0, length - (n - texel)};
    return 2;
}

// Meshes wider than this are split into ground cells of kCellM for culling.
constexpr float kSplitAboveRadiusM = 30.0f;
constexpr float kCellM = 20.0f;

struct CellTriangle {
    std::int64_t cellZ, cellX;
    std::uint32_t a, b, c;
};

// Reorders the triangles cell by cell (rows along x, so neighbouring cells stay neighbouring
// index ranges and can be drawn as one) and returns each cell's range and bounds.
template <typename Chunk>
std::vector<Chunk> splitIntoCells(const engine::MeshData& data, std::vector<std::uint32_t>& indices) {
    std::vector<CellTriangle> tris;
    tris.reserve(data.indices.size() / 3);
    for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const std::uint32_t a = data.indices[i], b = data.indices[i + 1], c = data.indices[i + 2];
        const glm::vec3 mid = (data.positions[a] + data.positions[b] + data.positions[c]) / 3.0f;
        tris.push_back({static_cast<std::int64_t>(std::floor(mid.z / kCellM)),
                        static_cast<std::int64_t>(std::floor(mid.x / kCellM)), a, b, c});
    }
    std::stable_sort(tris.begin(), tris.end(), [](const CellTriangle& l, const CellTriangle& r) {
        return l.cellZ != r.cellZ ? l.cellZ < r.cellZ : l.cellX < r.cellX;
    });
    std::vector<Chunk> chunks;
    indices.clear();
    glm::vec3 lo{0.0f}, hi{0.0f};
    auto close = [&] {
        if (chunks.empty()) return;
        Chunk& ch = chunks.back();
        ch.indexCount = static_cast<GLsizei>(indices.size()) - ch.firstIndex;
        ch.centre = (lo + hi) * 0.5f;
        ch.radius = glm::length(hi - lo) * 0.5f;
    };
    for (std::size_t t = 0; t < tris.size(); ++t) {
        const CellTriangle& tri = tris[t];
        if (t == 0 || tri.cellZ != tris[t - 1].cellZ || tri.cellX != tris[t - 1].cellX) {
            close();
            chunks.push_back({});
            chunks.back().firstIndex = static_cast<GLsizei>(indices.size());
            lo = hi = data.positions[tri.a];
        }
        for (std::uint32_t v : {tri.a, tri.b, tri.c}) {
            lo = glm::min(lo, data.positions[v]);
            hi = glm::max(hi, data.positions[v]);
            indices.push_back(v);
        }
    }
    close();
    return chunks;
}

// Vertices snapped together within this, for a mesh's shadow: far below a shadow-map texel
// (about 6 cm), while the people's rounded limbs and faces lose most of their triangles.
constexpr float kShadowDetailM = 0.06f;
// A coarse copy is used only up to this scale of an item, and kept only when it saves this much.
constexpr float kShadowDetailMaxScale = 2.0f;
constexpr float kShadowDetailMinSaving = 0.25f;

// Far copies: vertices clustered on grids of these cells, each drawn where its cell spans at
// most kFarCellPx on screen; a copy is kept when it has at most kFarMaxShare of the triangles
// of the one before it.
constexpr std::array<float, GlScenePass::kFarLevels> kFarCellM = {0.03f, 0.06f, 0.12f, 0.25f, 0.5f};
constexpr float kFarCellPx = 3.0f;
constexpr float kFarMaxShare = 0.8f;
// The far level whose cells match kShadowDetailM: big meshes' cells cast their shadow from it.
constexpr std::size_t kShadowFarLevel = 1;
static_assert(kFarCellM[kShadowFarLevel] == kShadowDetailM);

glm::vec3 normalOf(const engine::MeshData& data, std::size_t i) {
    return i < data.normals.size() ? data.normals[i] : glm::vec3(0, 1, 0);
}

// Vertices on a hard edge: another vertex in the same place has another normal (a box's
// corners, a disc's rim).
std::vector<bool> onHardEdges(const engine::MeshData& data) {
    std::unordered_map<std::uint64_t, std::uint32_t> first;
    first.reserve(data.positions.size());
    std::vector<bool> hard(data.positions.size(), false);
    for (std::uint32_t i = 0; i < data.positions.size(); ++i) {
        std::uint32_t bits[3];
        std::memcpy(bits, &data.positions[i], sizeof bits);
        const std::uint64_t key = (std::uint64_t{bits[0]} * 0x9E3779B97F4A7C15ull) ^
                                  (std::uint64_t{bits[1]} * 0xC2B2AE3D27D4EB4Full) ^ bits[2];
        const auto [it, fresh] = first.emplace(key, i);
        if (!fresh && glm::dot(normalOf(data, it->second), normalOf(data, i)) < 0.95f)
            hard[i] = hard[it->second] = true;
    }
    return hard;
}

// Each vertex's stand-in on a grid of cellM: the first vertex in its cell with the same colour,
// and on hard edges roughly the same normal (box faces and colour borders stay sharp, smooth
// surfaces fold together).
std::vector<std::uint32_t> clusterVertices(const engine::MeshData& data, const std::vector<bool>& hard, float cellM) {
    std::unordered_map<std::uint64_t, std::uint32_t> cellVertex;
    cellVertex.reserve(data.positions.size());
    std::vector<std::uint32_t> standIn(data.positions.size());
    for (std::uint32_t i = 0; i < data.positions.size(); ++i) {
        const glm::ivec3 cell = glm::ivec3(glm::floor(data.positions[i] / cellM));
        const glm::ivec3 dir = hard[i] ? glm::ivec3(glm::round(normalOf(data, i) * 2.0f)) : glm::ivec3(9);
        const glm::vec4 c = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
        const glm::ivec4 c8 = glm::ivec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f));
        std::uint64_t key = 1469598103934665603ull;
        for (const int v : {cell.x, cell.y, cell.z, dir.x, dir.y, dir.z, c8.r, c8.g, c8.b, c8.a})
            key = (key ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
        standIn[i] = cellVertex.emplace(key, i).first->second;
    }
    return standIn;
}

// The triangles of indices[first, first + count) with their corners moved to their stand-ins:
// those whose corners fell together are dropped, as are repeats.
std::vector<std::uint32_t> clusteredTriangles(const std::vector<std::uint32_t>& standIn,
                                              const std::vector<std::uint32_t>& indices, std::size_t first,
                                              std::size_t count) {
    std::vector<std::array<std::uint32_t, 3>> kept;
    for (std::size_t t = first; t + 2 < first + count; t += 3) {
        std::uint32_t a = standIn[indices[t]], b = standIn[indices[t + 1]], c = standIn[indices[t + 2]];
        if (a == b || b == c || a == c) continue;
        // The same triangle in the same winding, whichever corner it starts at.
        while (a > b || a > c) std::tie(a, b, c) = std::make_tuple(b, c, a);
        kept.push_back({a, b, c});
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<std::uint32_t> out;
    out.reserve(kept.size() * 3);
    for (const auto& t : kept) out.insert(out.end(), t.begin(), t.end());
    return out;
}

// The triangles that remain when every vertex moves to the first vertex in its cell of a
// kShadowDetailM grid: those whose corners fell together are dropped, as are repeats.
std::vector<std::uint32_t> coarseForShadow(const engine::MeshData& data, const std::vector<std::uint32_t>& indices) {
    std::unordered_map<std::uint64_t, std::uint32_t> cellVertex;
    std::vector<std::uint32_t> snapped(data.positions.size());
    auto cellOf = [](float v) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / kShadowDetailM)) & 0x1FFFFF);
    };
    for (std::uint32_t i = 0; i < data.positions.size(); ++i) {
        const glm::vec3 p = data.positions[i];
        const std::uint64_t key = cellOf(p.x) | cellOf(p.y) << 21 | cellOf(p.z) << 42;
        snapped[i] = cellVertex.emplace(key, i).first->second;
    }
    return clusteredTriangles(snapped, indices, 0, indices.size());
}

float largestScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

bool materialLess(const engine::Material& a, const engine::Material& b) {
    const std::array<float, 6> ka = {a.color.r, a.color.g,  a.color.b,
                                     a.color.a, a.emissive, a.unlit ? 1.0f : 0.0f};
    const std::array<float, 6> kb = {b.color.r, b.color.g,  b.color.b,
                                     b.color.a, b.emissive, b.unlit ? 1.0f : 0.0f};
    return ka < kb;
}

} // namespace

std::unique_ptr<GlScenePass> GlScenePass::create(const GlApi& gl, bool gles,
                                                 const ScenePassOptions& options) {
    std::unique_ptr<GlScenePass> pass(new GlScenePass(gl));
    pass->m_options = options;
    // Two builds of the lit shader: software GL runs every line of a shader, so a shadow
    // lookup skipped by a branch would still be paid for.
    const std::string shadowed = std::string("#define SHADOWS\n");
    const std::string dithered = shadowed + "#define ONE_TAP\n";
    pass->m_lit = GlProgram::build(gl, gles, "lit", kLitVs, kLitFs);
    pass->m_litShadowed =
        GlProgram::build(gl, gles, "lit with shadows", shadowed + kLitVs, shadowed + kLitFs);
    pass->m_litDithered =
        GlProgram::build(gl, gles, "lit with dithered shadows", dithered + kLitVs, dithered + kLitFs);
    pass->m_depth = GlProgram::build(gl, gles, "shadow depth", kDepthVs, kDepthFs);
    pass->m_sky = GlProgram::build(gl, gles, "sky", kSkyVs, kSkyFs);
    if (!pass->m_lit || !pass->m_sky) return nullptr;
    if (!pass->m_depth || !pass->m_litShadowed || !pass->m_litDithered) pass->m_shadowsBroken = true;
    pass->m_sun = GlProgram::build(gl, gles, "sun", kSunVs, kSunFs);
    if (!pass->m_sun) return nullptr;
    gl.GenVertexArrays(1, &pass->m_emptyVao);
    gl.GenBuffers(1, &pass->m_instanceVbo);
    pass->buildSkyDome();
    return pass;
}

void GlScenePass::buildSkyDome() {
    // Rows of directions from the floor up to the zenith, evenly spaced in sqrt(|height|).
    std::vector<float> heights;
    for (int i = kSkyRingsDown; i > 0; --i) {
        const float t = static_cast<float>(i) / kSkyRingsDown;
        heights.push_back(kSkyFloorY * t * t);
    }
    for (int i = 0; i <= kSkyRingsUp; ++i) {
        const float t = static_cast<float>(i) / kSkyRingsUp;
        heights.push_back(t * t);
    }
    std::vector<glm::vec3> dirs;
    for (const float y : heights) {
        const float around = std::sqrt(std::max(0.0f, 1.0f - y * y));
        for (int k = 0; k < kSkySegments; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kSkySegments;
            dirs.push_back({around * std::cos(a), y, around * std::sin(a)});
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t r = 0; r + 1 < heights.size(); ++r)
        for (std::uint32_t k = 0; k < kSkySegments; ++k) {
            const std::uint32_t a = r * kSkySegments + k, b = r * kSkySegments + (k + 1) % kSkySegments;
            const std::uint32_t c = a + kSkySegments, d = b + kSkySegments;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    m_gl.GenVertexArrays(1, &m_skyVao);
    m_gl.GenBuffers(1, &m_skyVbo);
    m_gl.GenBuffers(1, &m_skyEbo);
    m_gl.BindVertexArray(m_skyVao);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_skyVbo);
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(glm::vec3)), dirs.data(),
                    GL_STATIC_DRAW);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_skyEbo);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                    indices.data(), GL_STATIC_DRAW);
    m_gl.EnableVertexAttribArray(0);
    m_gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    m_gl.BindVertexArray(0);
    m_skyIndexCount = static_cast<GLsizei>(indices.size());
}

GlScenePass::~GlScenePass() {
    releaseMeshes();
    if (m_skyVao) m_gl.DeleteVertexArrays(1, &m_skyVao);
    if (m_skyVbo) m_gl.DeleteBuffers(1, &m_skyVbo);
    if (m_skyEbo) m_gl.DeleteBuffers(1, &m_skyEbo);
    if (m_instanceVbo) m_gl.DeleteBuffers(1, &m_instanceVbo);
    if (m_emptyVao) m_gl.DeleteVertexArrays(1, &m_emptyVao);
    if (m_shadowTex) m_gl.DeleteTextures(1, &m_shadowTex);
    if (m_shadowFbo) m_gl.DeleteFramebuffers(1, &m_shadowFbo);
    if (m_stillTex) m_gl.DeleteTextures(1, &m_stillTex);
    if (m_stillFbo) m_gl.DeleteFramebuffers(1, &m_stillFbo);
}

void GlScenePass::releaseMeshes() {
    m_kept.valid = false; // the kept shadow names these meshes
    for (auto& [id, m] : m_meshes) {
        m_gl.DeleteVertexArrays(1, &m.vao);
        m_gl.DeleteBuffers(1, &m.vbo);
        m_gl.DeleteBuffers(1, &m.ebo);
    }
    m_meshes.clear();
}

void GlScenePass::dropReleasedMeshes(const engine::MeshRegistry& meshes) {
    m_kept.valid = false;
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (meshes.get(it->first) == it->second.source) {
            ++it;
            continue;
        }
        m_gl.DeleteVertexArrays(1, &it->second.vao);
        m_gl.DeleteBuffers(1, &it->second.vbo);
        m_gl.DeleteBuffers(1, &it->second.ebo);
        it = m_meshes.erase(it);
    }
    m_seenReleases = meshes.releaseCount();
}

void GlScenePass::useRegistry(const engine::MeshRegistry& meshes) {
    if (m_registry == meshes.identity()) return;
    releaseMeshes();
    m_registry = meshes.identity();
    m_seenReleases = meshes.releaseCount();
}

bool GlScenePass::upload(const engine::MeshRegistry& meshes, engine::MeshId id) {
    useRegistry(meshes);
    mesh(id, meshes);
    return m_meshes.count(id) > 0;
}

const GlScenePass::GpuMesh* GlScenePass::mesh(engine::MeshId id, const engine::MeshRegistry& meshes) {
    const engine::MeshData* data = meshes.get(id);
    if (auto it = m_meshes.find(id); it != m_meshes.end()) {
        if (it->second.source == data) return it->second.indexCount > 0 ? &it->second : nullptr;
        m_gl.DeleteVertexArrays(1, &it->second.vao);
        m_gl.DeleteBuffers(1, &it->second.vbo);
        m_gl.DeleteBuffers(1, &it->second.ebo);
        m_meshes.erase(it);
    }
    GpuMesh& g = m_meshes[id]; // an empty entry also remembers meshes that cannot be drawn
    g.source = data;
    if (data && meshes.cpuCopyReleased(id))
        engine::Log::error("Mesh " + std::to_string(id) + " left memory after another renderer took it: not drawn");
    if (!data || data->positions.empty() || data->indices.empty()) return nullptr;

    std::vector<Vertex> verts(data->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const glm::vec3 p = data->positions[i];
        const glm::vec3 n = i < data->normals.size() ? data->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec4 c = i < data->colors.size() ? data->colors[i] : glm::vec4(1.0f);
        verts[i] = {{p.x, p.y, p.z}, packNormal(n), {packUnit(c.r), packUnit(c.g), packUnit(c.b), packUnit(c.a)}};
    }
    m_gl.GenVertexArrays(1, &g.vao);
    m_gl.GenBuffers(1, &g.vbo);
    m_gl.GenBuffers(1, &g.ebo);
    m_gl.BindVertexArray(g.vao);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                    GL_STATIC_DRAW);
    const std::vector<std::uint32_t> indices = indexBuffer(*data, g);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    if (verts.size() <= 0x10000) { // every index fits in 16 bits: half the index memory
        const std::vector<std::uint16_t> shortIndices(indices.begin(), indices.end());
        g.indexType = GL_UNSIGNED_SHORT;
        g.indexBytes = sizeof(std::uint16_t);
        m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * g.indexBytes),
                        shortIndices.data(), GL_STATIC_DRAW);
    } else {
        m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * g.indexBytes),
                        indices.data(), GL_STATIC_DRAW);
    }
    m_gl.EnableVertexAttribArray(kPosAttr);
    m_gl.VertexAttribPointer(kPosAttr, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    m_gl.EnableVertexAttribArray(kNormalAttr);
    m_gl.VertexAttribPointer(kNormalAttr, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    m_gl.EnableVertexAttribArray(kColorAttr);
    m_gl.VertexAttribPointer(kColorAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, color)));
    for (GLuint k = 0; k < 4; ++k) {
        m_gl.EnableVertexAttribArray(kModelAttr + k);
        m_gl.VertexAttribDivisor(kModelAttr + k, 1);
    }
    m_gl.BindVertexArray(0);
    g.centre = (data->boundsMin + data->boundsMax) * 0.5f;
    g.radius = glm::length(data->boundsMax - data->boundsMin) * 0.5f;
    return &g;
}

std::vector<std::uint32_t> GlScenePass::indexBuffer(const engine::MeshData& data, GpuMesh& g) {
    const bool valid = std::all_of(data.indices.begin(), data.indices.end(),
                                   [&](std::uint32_t i) { return i < data.positions.size(); });
    const bool detailed = valid && data.indices.size() >= 3 * 64;
    std::vector<std::uint32_t> out;
    if (detailed && glm::length(data.boundsMax - data.boundsMin) * 0.5f > kSplitAboveRadiusM) {
        g.chunks = splitIntoCells<Chunk>(data, out);
    } else {
        out = data.indices;
        if (detailed) {
            const std::vector<std::uint32_t> coarse = coarseForShadow(data, data.indices);
            if (!coarse.empty() && static_cast<float>(coarse.size()) <
                                       (1.0f - kShadowDetailMinSaving) * static_cast<float>(out.size()))
                out.insert(out.end(), coarse.begin(), coarse.end());
        }
    }
    g.indexCount = static_cast<GLsizei>(std::min(out.size(), data.indices.size()));
    const bool coarseCopy = out.size() > data.indices.size();
    g.shadowFirstIndex = coarseCopy ? g.indexCount : 0;
    g.shadowIndexCount = coarseCopy ? static_cast<GLsizei>(out.size()) - g.indexCount : g.indexCount;
    g.far.fill({0, g.indexCount});
    if (detailed) addFarCopies(data, g, out);
    return out;
}

void GlScenePass::addFarCopies(const engine::MeshData& data, GpuMesh& g, std::vector<std::uint32_t>& out) {
    std::vector<FarRanges*> ranges;
    std::vector<IndexRange> full;
    if (g.chunks.empty()) {
        ranges.push_back(&g.far);
        full.push_back({0, g.indexCount});
    }
    for (Chunk& ch : g.chunks) {
        ch.far.fill({ch.firstIndex, ch.indexCount});
        ranges.push_back(&ch.far);
        full.push_back({ch.firstIndex, ch.indexCount});
    }
    const std::vector<bool> hard = onHardEdges(data);
    // Level by level, each cell's copies one after another: neighbouring cells at the same
    // level stay neighbouring index ranges, drawn as one.
    for (int level = 0; level < kFarLevels; ++level) {
        const std::vector<std::uint32_t> standIn =
            clusterVertices(data, hard, kFarCellM[static_cast<std::size_t>(level)]);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            FarRanges& far = *ranges[i];
            const IndexRange before = level == 0 ? full[i] : far[static_cast<std::size_t>(level - 1)];
            const std::vector<std::uint32_t> tris = clusteredTriangles(
                standIn, out, static_cast<std::size_t>(full[i].first), static_cast<std::size_t>(full[i].count));
            IndexRange& here = far[static_cast<std::size_t>(level)];
            if (static_cast<float>(tris.size()) > kFarMaxShare * static_cast<float>(before.count)) {
                here = before;
                continue;
            }
            here = {static_cast<GLsizei>(out.size()), static_cast<GLsizei>(tris.size())};
            out.insert(out.end(), tris.begin(), tris.end());
        }
    }
}

void GlScenePass::buildBatches(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes,
                               const glm::mat4* lightViewProj, const glm::mat4* stillViewProj, int heightPx) {
    m_instances.clear();
    m_batches.clear();
    m_shadowBatches.clear();
    m_stillShadowBatches.clear();
    const auto planes = frustumPlanes(frame.camera.projection * frame.camera.view);
    // Casters are culled against the sides of the light's box only: something behind the
    // camera, or far up toward the sun, still throws its shadow into view.
    const auto lightPlanes = frustumPlanes(lightViewProj ? *lightViewProj : glm::mat4(1.0f));
    const auto stillPlanes = frustumPlanes(stillViewProj ? *stillViewProj : glm::mat4(1.0f));
    const bool slid = stillViewProj && m_keptSlid;
    const auto oldStillPlanes = frustumPlanes(slid ? m_oldStillViewProj : glm::mat4(1.0f));
    // Still casters count for the kept map's window and, when it slid, for the one before.
    auto throwsIntoBox = [&](glm::vec3 c, float r, bool still) {
        if (!still) return sphereInSides(lightPlanes, c, r);
        return sphereInSides(stillPlanes, c, r) || (slid && sphereInSides(oldStillPlanes, c, r));
    };

    struct Visible {
        MeshPart part;
        const engine::DrawItem* item;
        float distM = 0.0f; // from the camera to the part's centre
    };
    std::vector<Visible> visible, casters;
    // Cell by cell, with bounds: the kept map may want only some of them.
    struct StillCaster {
        MeshPart part;
        const engine::DrawItem* item;
        glm::vec3 centre;
        float radius;
    };
    std::vector<StillCaster> stillCasters;
    visible.reserve(frame.items.size());
    auto addRun = [](std::vector<Visible>& list, const Visible& v) {
        Visible* last = list.empty() ? nullptr : &list.back();
        if (last && last->item == v.item && last->part.firstIndex + last->part.indexCount == v.part.firstIndex) {
            last->part.indexCount += v.part.indexCount; // the next cell in the index buffer: one draw
            last->distM = std::min(last->distM, v.distM);
        }
        else
            list.push_back(v);
    };
    const glm::vec3 eye = frame.camera.positionWS;
    // How many far levels a part may use, from the size of their cells where its nearest point is.
    const float pxPerMAt1M = frame.camera.projection[1][1] * 0.5f * static_cast<float>(heightPx);
    auto farLevel = [&](glm::vec3 c, float r, float scale) {
        const float nearM = std::max(glm::distance(c, eye) - r, 0.01f);
        int level = 0;
        while (m_options.farCopies && level < kFarLevels &&
               kFarCellM[static_cast<std::size_t>(level)] * scale * pxPerMAt1M <= kFarCellPx * nearM)
            ++level;
        return level;
    };
    auto drawn = [](GLsizei first, GLsizei count, const FarRanges& far, int level) {
        return level == 0 ? IndexRange{first, count} : far[static_cast<std::size_t>(level - 1)];
    };
    for (const engine::DrawItem& item : frame.items) {
        const GpuMesh* g = mesh(item.mesh, meshes);
        if (!g) continue;
        const float scale = largestScale(item.model);
        const bool casts = lightViewProj && !item.material.unlit && item.material.color.a >= 0.5f;
        const glm::vec3 c = glm::vec3(item.model * glm::vec4(g->centre, 1.0f));
        const float r = g->radius * scale;
        const bool seen = sphereVisible(planes, c, r), inBox = casts && throwsIntoBox(c, r, item.still);
        auto addCaster = [&](MeshPart part, glm::vec3 cc, float cr) {
            if (item.still) stillCasters.push_back({part, &item, cc, cr});
            else addRun(casters, {part, &item});
        };
        if (g->chunks.empty()) {
            if (seen) {
                const IndexRange d = drawn(0, g->indexCount, g->far, farLevel(c, r, scale));
                visible.push_back({{g, d.first, d.count}, &item, glm::distance(c, eye)});
            }
            // The coarse copy's error grows with the item's scale.
            if (inBox && scale <= kShadowDetailMaxScale)
                addCaster({g, g->shadowFirstIndex, g->shadowIndexCount}, c, r);
            else if (inBox)
                addCaster({g, 0, g->indexCount}, c, r);
            continue;
        }
        for (const Chunk& ch : g->chunks) {
            if (!seen && !inBox) break;
            const glm::vec3 cc = glm::vec3(item.model * glm::vec4(ch.centre, 1.0f));
            const float cr = ch.radius * scale;
            if (seen && sphereVisible(planes, cc, cr)) {
                const IndexRange d = drawn(ch.firstIndex, ch.indexCount, ch.far, farLevel(cc, cr, scale));
                addRun(visible, {{g, d.first, d.count}, &item, glm::distance(cc, eye)});
            }
            // Into the map from the copy whose cells are about a shadow texel.
            if (inBox && throwsIntoBox(cc, cr, item.still)) {
                const IndexRange d = scale <= kShadowDetailMaxScale ? ch.far[kShadowFarLevel]
                                                                    : IndexRange{ch.firstIndex, ch.indexCount};
                addCaster({g, d.first, d.count}, cc, cr);
            }
        }
    }
    m_visibleItems = 0;
    for (std::size_t i = 0; i < visible.size(); ++i)
        m_visibleItems += i == 0 || visible[i].item != visible[i - 1].item; // an item's cells come in a row
    // Opaque first, then see-through; inside each, group by mesh part and material.
    std::sort(visible.begin(), visible.end(), [&](const Visible& a, const Visible& b) {
        const bool ta = a.item->material.color.a < 0.999f, tb = b.item->material.color.a < 0.999f;
        if (ta != tb) return tb;
        if (a.part != b.part) return a.part < b.part;
        return materialLess(a.item->material, b.item->material);
    });
    for (const Visible& v : visible) {
        if (m_batches.empty() || m_batches.back().part != v.part || !(m_batches.back().material == v.item->material))
            m_batches.push_back({v.part, v.item->material, m_instances.size(), 0, v.distM});
        m_instances.push_back(v.item->model);
        ++m_batches.back().count;
        m_batches.back().nearM = std::min(m_batches.back().nearM, v.distM);
    }
    // Opaque batches near to far: software GL tests depth before shading, so what a nearer
    // thing covers is not shaded at all.
    const auto firstSeeThrough = std::find_if(m_batches.begin(), m_batches.end(),
                                              [](const Batch& b) { return b.material.color.a < 0.999f; });
    std::stable_sort(m_batches.begin(), firstSeeThrough,
                     [](const Batch& a, const Batch& b) { return a.nearM < b.nearM; });
    // Depth only: the material does not matter, so casters group by mesh part alone.
    auto addCasters = [&](std::vector<Visible>& list, std::vector<Batch>& batches) {
        std::sort(list.begin(), list.end(), [](const Visible& a, const Visible& b) { return a.part < b.part; });
        for (const Visible& v : list) {
            if (batches.empty() || batches.back().part != v.part)
                batches.push_back({v.part, {}, m_instances.size(), 0});
            m_instances.push_back(v.item->model);
            ++batches.back().count;
        }
    };
    addCasters(casters, m_shadowBatches);
    // The kept map is good while every still caster in its window is as it was when drawn.
    auto casterKey = [](const StillCaster& c) {
        std::uint64_t key = 1469598103934665603ull;
        auto mix = [&key](const void* bytes, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                key = (key ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        };
        mix(&c.part, sizeof(c.part));
        mix(glm::value_ptr(c.item->model), sizeof(glm::mat4));
        return key;
    };
    auto castersIn = [&](const std::array<glm::vec4, 6>& box, std::vector<KeptCaster>& out) {
        out.clear();
        for (const StillCaster& c : stillCasters)
            if (sphereInSides(box, c.centre, c.radius)) out.push_back({casterKey(c), c.centre, c.radius});
        std::sort(out.begin(), out.end(), [](const KeptCaster& a, const KeptCaster& b) { return a.key < b.key; });
        std::uint64_t all = 1469598103934665603ull;
        for (const KeptCaster& k : out) all = (all ^ k.key) * 1099511628211ull;
        return all;
    };
    auto stillIn = [&](const std::array<glm::vec4, 6>& box, std::vector<Batch>& batches) {
        std::vector<Visible> list;
        for (const StillCaster& c : stillCasters)
            if (sphereInSides(box, c.centre, c.radius)) addRun(list, {c.part, c.item});
        addCasters(list, batches);
    };
    stillIn(stillPlanes, m_stillShadowBatches);
    m_stillWanted = castersIn(stillPlanes, m_wantedCasters);
    m_stillWasWanted = 0;
    if (slid) {
        std::vector<KeptCaster> before;
        m_stillWasWanted = castersIn(oldStillPlanes, before);
    }
    m_keptTouched = stillViewProj && !slid && m_kept.valid && m_kept.anchor == m_anchor && m_keptLo == m_kept.lo &&
                    m_stillWanted != m_kept.key && touchUpPatches();
    if (slid || m_keptTouched)
        for (KeptPatch& patch : m_keptPatches) {
            patch.batches.clear();
            stillIn(frustumPlanes(patch.cullViewProj), patch.batches);
        }
    if (m_instances.empty()) return;
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const std::size_t bytes = m_instances.size() * sizeof(glm::mat4);
    if (m_instances.size() > m_instanceCapacity) {
        m_instanceCapacity = std::max<std::size_t>(m_instances.size() * 2, 256);
        m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity * sizeof(glm::mat4)),
                        nullptr, GL_DYNAMIC_DRAW);
    }
    m_gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());
}

void GlScenePass::bindInstances(std::size_t firstInstance) {
    // No base-instance draws in GL 3.3 / ES 3.0: point the per-instance attributes at the batch.
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const std::size_t base = firstInstance * sizeof(glm::mat4);
    for (GLuint k = 0; k < 4; ++k)
        m_gl.VertexAttribPointer(kModelAttr + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                 reinterpret_cast<const void*>(base + k * sizeof(glm::vec4)));
}

void GlScenePass::drawBatch(const Batch& b) {
    m_gl.BindVertexArray(b.part.mesh->vao);
    bindInstances(b.firstInstance);
    m_gl.DrawElementsInstanced(GL_TRIANGLES, b.part.indexCount, b.part.mesh->indexType,
                               reinterpret_cast<const void*>(static_cast<std::size_t>(b.part.firstIndex) *
                                                             b.part.mesh->indexBytes),
                               static_cast<GLsizei>(b.count));
}

bool GlScenePass::ensureShadowMap() {
    if (m_shadowFbo) return true;
    if (m_shadowsBroken) return false;
    if (makeDepthTarget(m_shadowFbo, m_shadowTex, m_options.shadowMapSizePx)) return true;
    engine::Log::error("Shadow map framebuffer incomplete: drawing without shadows");
    m_shadowsBroken = true;
    return false;
}

bool GlScenePass::makeDepthTarget(GLuint& fbo, GLuint& tex, int size) {
    m_gl.GenTextures(1, &tex);
    m_gl.BindTexture(GL_TEXTURE_2D, tex);
    // 16 bits split the shadow box's ~230 m depth into 3.5 mm steps, far finer than the depth bias, at
    // half the memory of a 24-bit map (the software rasteriser stores 24 bits in 32).
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                    GL_UNSIGNED_SHORT, nullptr);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    m_gl.GenFramebuffers(1, &fbo);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    m_gl.DrawBuffers(1, &none);
    m_gl.ReadBuffer(GL_NONE);
    if (m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_gl.DeleteFramebuffers(1, &fbo);
        m_gl.DeleteTextures(1, &tex);
        fbo = tex = 0;
        return false;
    }
    return true;
}

GlScenePass::ShadowScale GlScenePass::shadowScale(const engine::RenderFrame& frame) const {
    const float reach = std::min(m_options.shadowDistanceM, frame.camera.farClip);
    ShadowScale sc;
    sc.radiusM = reach * 0.6f;
    sc.backM = sc.radiusM + kCasterReachM;
    sc.texelM = 2.0f * sc.radiusM / static_cast<float>(m_options.shadowMapSizePx);
    sc.depthRangeM = sc.backM + sc.radiusM + 2.0f * kDepthSlackM - 0.1f;
    return sc;
}

void GlScenePass::placeShadowBoxes(const engine::RenderFrame& frame) {
    const glm::vec3 toLight = -glm::normalize(frame.light.directionWS);
    const glm::vec3 forward = glm::normalize(glm::vec3(glm::inverse(frame.camera.view)[2]));
    const float reach = std::min(m_options.shadowDistanceM, frame.camera.farClip);
    const ShadowScale sc = shadowScale(frame);
    const glm::vec3 centre = frame.camera.positionWS + forward * (reach * 0.5f);
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const int size = m_options.shadowMapSizePx, n = size + 2 * kStillMarginTexels;
    const float along = glm::dot(centre, toLight);
    if (!m_anchor.set || m_anchor.toLight != toLight || m_anchor.reach != reach ||
        std::abs(along - m_anchor.along) > kDepthSlackM)
        m_anchor = {true, toLight, reach, along};
    // Every box looks along the light from an eye as far toward the sun as the anchor says, so
    // their depths agree, and their texels lie on one grid of the world.
    {
        const glm::vec3 eye = centre + toLight * (m_anchor.along + sc.backM + kDepthSlackM - along);
        const glm::mat4 view = glm::lookAtLH(eye, eye - toLight, up);
        glm::mat4 proj = glm::orthoLH_NO(-sc.radiusM, sc.radiusM, -sc.radiusM, sc.radiusM, 0.1f,
                                         sc.backM + sc.radiusM + 2.0f * kDepthSlackM);
        // Snap to whole texels so shadow edges do not crawl while the camera moves.
        const float half = static_cast<float>(size) * 0.5f;
        const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * half;
        const glm::vec2 offset = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) / half;
        proj[3][0] += offset.x;
        proj[3][1] += offset.y;
        m_lightViewProj = proj * view;
    }
    // The world's origin sits on a texel corner: the map's corner is that many texels from it.
    m_mapLo = glm::ivec2(glm::round(-(glm::vec2(m_lightViewProj[3]) * 0.5f + 0.5f) * static_cast<float>(size)));
    // The kept window stays while the map lies inside it, and moves on an axis only when the
    // map leaves it there, centring it again.
    const bool sameDepths = m_kept.valid && m_kept.anchor == m_anchor;
    glm::ivec2 lo = sameDepths ? m_kept.lo : m_mapLo - kStillMarginTexels;
    for (int a = 0; a < 2; ++a) {
        const int inside = m_mapLo[a] - lo[a];
        if (inside < 1 || inside > 2 * kStillMarginTexels - 1) lo[a] = m_mapLo[a] - kStillMarginTexels;
    }
    m_keptLo = lo;
    m_texelM = sc.texelM;
    m_stillViewProj = texelWindow(m_lightViewProj, m_mapLo, size, lo, lo + n);
    const glm::ivec2 moved = lo - m_kept.lo;
    m_keptSlid = sameDepths && moved != glm::ivec2(0) && std::abs(moved.x) < n && std::abs(moved.y) < n;
    m_keptPatches.clear();
    if (!m_keptSlid) return;
    const glm::ivec2 was = m_kept.lo;
    m_oldStillViewProj = texelWindow(m_lightViewProj, m_mapLo, size, was, was + n);
    // What the window newly covers: a band across the axis it moved along (its whole new
    // height), then the rest of the band across the other.
    const int newX = moved.x > 0 ? was.x + n : lo.x, newY = moved.y > 0 ? was.y + n : lo.y;
    addKeptPatches({newX, lo.y}, {std::abs(moved.x), n});
    addKeptPatches({std::max(lo.x, was.x), newY}, {n - std::abs(moved.x), std::abs(moved.y)});
}

bool GlScenePass::touchUpPatches() {
    // A few people stopping or a door starting to move: more, and drawing it whole costs as much.
    constexpr std::size_t kMostChanged = 16;
    const int size = m_options.shadowMapSizePx, n = size + 2 * kStillMarginTexels;
    std::vector<const KeptCaster*> changed;
    auto byKey = [](const KeptCaster& a, const KeptCaster& b) { return a.key < b.key; };
    auto was = m_keptCasters.begin(), now = m_wantedCasters.begin();
    while (changed.size() <= kMostChanged && (was != m_keptCasters.end() || now != m_wantedCasters.end())) {
        if (now == m_wantedCasters.end() || (was != m_keptCasters.end() && byKey(*was, *now))) changed.push_back(&*was++);
        else if (was == m_keptCasters.end() || byKey(*now, *was)) changed.push_back(&*now++);
        else ++was, ++now;
    }
    if (changed.size() > kMostChanged) return false;
    long area = 0;
    for (const KeptCaster* c : changed) {
        // Its sphere seen from the sun, in world texels, a texel wider all round; inside the window.
        const glm::vec4 clip = m_lightViewProj * glm::vec4(c->centre, 1.0f);
        const glm::vec2 at = glm::vec2(m_mapLo) + (glm::vec2(clip) * 0.5f + 0.5f) * static_cast<float>(size);
        const float reach = c->radius / m_texelM + 1.0f;
        const glm::ivec2 lo = glm::max(glm::ivec2(glm::floor(at - reach)), m_keptLo);
        const glm::ivec2 hi = glm::min(glm::ivec2(glm::ceil(at + reach)), m_keptLo + n);
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        area += static_cast<long>(hi.x - lo.x) * (hi.y - lo.y);
        addKeptPatches(lo, hi - lo);
    }
    return area < static_cast<long>(n) * n / 3;
}

void GlScenePass::addKeptPatches(glm::ivec2 first, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    const int mapSize = m_options.shadowMapSizePx, n = mapSize + 2 * kStillMarginTexels;
    std::array<WrappedSpan, 2> xs, ys;
    const int nx = wrapSpans(first.x, size.x, m_kept.origin.x, n, xs);
    const int ny = wrapSpans(first.y, size.y, m_kept.origin.y, n, ys);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const WrappedSpan &x = xs[static_cast<std::size_t>(i)], &y = ys[static_cast<std::size_t>(j)];
            KeptPatch p;
            p.rect = {x.texel, y.texel, x.length, y.length};
            const glm::ivec2 world(x.world, y.world), texel(x.texel, y.texel), length(x.length, y.length);
            p.base = world - texel;
            p.cullViewProj = texelWindow(m_lightViewProj, m_mapLo, mapSize, world, world + length);
            m_keptPatches.push_back(std::move(p));
        }
}

void GlScenePass::drawKept(glm::ivec4 rect, glm::ivec2 base, const std::vector<Batch>& batches,
                           engine::RenderStats& stats) {
    // The shadow map's own matrix with its box widened twice over (halving is exact), moved by
    // whole texels through the viewport: each vertex goes through the map's own arithmetic, so
    // the kept texels are the ones drawing the map itself gives, up to the last bit of the move.
    const int size = m_options.shadowMapSizePx;
    glm::mat4 wide = m_lightViewProj;
    for (int col = 0; col < 4; ++col) {
        wide[col][0] *= 0.5f;
        wide[col][1] *= 0.5f;
    }
    const glm::ivec2 corner = m_mapLo - base - size / 2;
    m_gl.Viewport(corner.x, corner.y, 2 * size, 2 * size);
    m_gl.Scissor(rect.x, rect.y, rect.z, rect.w);
    m_gl.UniformMatrix4fv(m_depth->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(wide));
    m_gl.Clear(GL_DEPTH_BUFFER_BIT);
    drawCasters(batches, stats);
}

void GlScenePass::drawShadows(const glm::mat4& lightViewProj, engine::RenderStats& stats) {
    const int size = m_options.shadowMapSizePx;
    m_gl.Viewport(0, 0, size, size);
    m_gl.DepthMask(GL_TRUE);
    m_gl.UseProgram(m_depth->id());
    m_gl.UniformMatrix4fv(m_depth->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    m_gl.Enable(GL_POLYGON_OFFSET_FILL);
    m_gl.PolygonOffset(1.1f, 2.0f);
    // Only the faces turned to the sun: of a closed mesh they are the ones nearest the light
    // anyway, and the far side would cost as much again to rasterise. Open ribbons (roads,
    // decks) face up, into the sun.
    m_gl.Enable(GL_CULL_FACE);
    m_gl.CullFace(GL_BACK);
    const int n = size + 2 * kStillMarginTexels;
    if (!m_stillShadowBatches.empty() && !m_stillFbo && !m_stillBroken) {
        if (makeDepthTarget(m_stillFbo, m_stillTex, n)) {
            // Software GL clears part of a target by drawing, with a program it builds the first
            // time: built now, along with the kept map's first drawing, not when it first slides.
            m_gl.Enable(GL_SCISSOR_TEST);
            m_gl.Scissor(0, 0, 1, 1);
            m_gl.Clear(GL_DEPTH_BUFFER_BIT);
            m_gl.Disable(GL_SCISSOR_TEST);
        } else {
            engine::Log::info("Kept shadow map unavailable: drawing every caster each frame");
            m_stillBroken = true;
        }
    }
    if (m_stillShadowBatches.empty() || !m_stillFbo) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        m_gl.Clear(GL_DEPTH_BUFFER_BIT);
        drawCasters(m_stillShadowBatches, stats);
        drawCasters(m_shadowBatches, stats);
    } else {
        const bool keep = m_kept.valid && m_kept.anchor == m_anchor &&
                          (m_keptSlid ? m_stillWasWanted == m_kept.key
                                      : m_keptLo == m_kept.lo && (m_stillWanted == m_kept.key || m_keptTouched));
        if (!keep || m_keptSlid || m_keptTouched) {
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_stillFbo);
            m_gl.Enable(GL_SCISSOR_TEST);
            if (keep) {
                for (const KeptPatch& p : m_keptPatches) drawKept(p.rect, p.base, p.batches, stats);
                ++(m_keptSlid ? m_keptCounts.slid : m_keptCounts.touchedUp);
            } else {
                ++m_keptCounts.whole;
                m_kept.origin = m_keptLo;
                drawKept({0, 0, n, n}, m_keptLo, m_stillShadowBatches, stats);
            }
            m_gl.Disable(GL_SCISSOR_TEST);
            m_gl.Viewport(0, 0, size, size);
            m_gl.UniformMatrix4fv(m_depth->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        }
        m_kept = {true, m_anchor, m_keptLo, m_kept.origin, m_stillWanted};
        m_keptCasters.swap(m_wantedCasters);
        // The shadow map's square out of the wrapped kept map: up to four pieces.
        std::array<WrappedSpan, 2> xs, ys;
        const int nx = wrapSpans(m_mapLo.x, size, m_kept.origin.x, n, xs);
        const int ny = wrapSpans(m_mapLo.y, size, m_kept.origin.y, n, ys);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_stillFbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_shadowFbo);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const WrappedSpan &x = xs[static_cast<std::size_t>(i)], &y = ys[static_cast<std::size_t>(j)];
                const int dx = x.world - m_mapLo.x, dy = y.world - m_mapLo.y;
                m_gl.BlitFramebuffer(x.texel, y.texel, x.texel + x.length, y.texel + y.length, dx, dy,
                                     dx + x.length, dy + y.length, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            }
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        drawCasters(m_shadowBatches, stats);
    }
    m_gl.Disable(GL_POLYGON_OFFSET_FILL);
    m_gl.Enable(GL_CULL_FACE);
    m_gl.CullFace(GL_BACK);
}

void GlScenePass::drawCasters(const std::vector<Batch>& batches, engine::RenderStats& stats) {
    for (const Batch& b : batches) {
        drawBatch(b);
        ++stats.drawCalls;
    }
}

int GlScenePass::drawSky(const engine::RenderFrame& frame) {
    glm::mat4 rotation = frame.camera.view;
    rotation[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 viewProjRot = frame.camera.projection * rotation;
    const glm::vec3 toSun = -glm::normalize(frame.light.directionWS);
    m_gl.UseProgram(m_sky->id());
    m_gl.UniformMatrix4fv(m_sky->uniform("uViewProjRot"), 1, GL_FALSE, glm::value_ptr(viewProjRot));
    m_gl.Uniform3fv(m_sky->uniform("uSkyZenith"), 1, glm::value_ptr(frame.sky.zenith));
    m_gl.Uniform3fv(m_sky->uniform("uSkyHorizon"), 1, glm::value_ptr(frame.sky.horizon));
    m_gl.Uniform3fv(m_sky->uniform("uSkyGround"), 1, glm::value_ptr(frame.sky.ground));
    m_gl.Uniform3fv(m_sky->uniform("uToSun"), 1, glm::value_ptr(toSun));
    m_gl.Uniform3fv(m_sky->uniform("uLightColor"), 1, glm::value_ptr(frame.light.color));
    // Drawn after the opaque meshes, so the depth test skips every pixel they cover.
    m_gl.DepthFunc(GL_LEQUAL);
    m_gl.DepthMask(GL_FALSE);
    m_gl.Disable(GL_BLEND);
    m_gl.Disable(GL_CULL_FACE); // seen from inside
    m_gl.BindVertexArray(m_skyVao);
    m_gl.DrawElements(GL_TRIANGLES, m_skyIndexCount, GL_UNSIGNED_INT, nullptr);
    int draws = 1;
    // The disc only when its square is in view.
    if (sphereVisible(frustumPlanes(viewProjRot), toSun, kSunSquareHalf * 1.5f)) {
        const glm::vec3 helper = std::abs(toSun.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 sideA = glm::normalize(glm::cross(toSun, helper)) * kSunSquareHalf;
        const glm::vec3 sideB = glm::normalize(glm::cross(toSun, sideA)) * kSunSquareHalf;
        m_gl.UseProgram(m_sun->id());
        m_gl.UniformMatrix4fv(m_sun->uniform("uViewProjRot"), 1, GL_FALSE, glm::value_ptr(viewProjRot));
        m_gl.Uniform3fv(m_sun->uniform("uToSun"), 1, glm::value_ptr(toSun));
        m_gl.Uniform3fv(m_sun->uniform("uSideA"), 1, glm::value_ptr(sideA));
        m_gl.Uniform3fv(m_sun->uniform("uSideB"), 1, glm::value_ptr(sideB));
        m_gl.Uniform3fv(m_sun->uniform("uLightColor"), 1, glm::value_ptr(frame.light.color));
        m_gl.Enable(GL_BLEND);
        m_gl.BlendFunc(GL_ONE, GL_ONE);
        m_gl.BindVertexArray(m_emptyVao);
        m_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_gl.Disable(GL_BLEND);
        ++draws;
    }
    m_gl.Enable(GL_CULL_FACE);
    m_gl.DepthMask(GL_TRUE);
    m_gl.DepthFunc(GL_LESS);
    return draws;
}

void GlScenePass::draw(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes,
                       glm::ivec2 sizePx, GLuint targetFbo, engine::RenderStats& stats, GlPassTimer* timer) {
    auto mark = [timer](GlPassTimer::Pass pass) {
        if (timer) timer->mark(pass);
    };
    useRegistry(meshes);
    if (m_seenReleases != meshes.releaseCount()) dropReleasedMeshes(meshes);
    const glm::mat4 viewProj = frame.camera.projection * frame.camera.view;
    const bool shadows =
        m_options.shadows && frame.light.castShadows && !frame.items.empty() && ensureShadowMap();
    if (shadows) placeShadowBoxes(frame);
    const glm::mat4 lightViewProj = shadows ? m_lightViewProj : glm::mat4(1.0f);
    buildBatches(frame, meshes, shadows ? &lightViewProj : nullptr, shadows ? &m_stillViewProj : nullptr, sizePx.y);
    mark(GlPassTimer::Prepare);

    m_gl.Enable(GL_CULL_FACE);
    m_gl.CullFace(GL_BACK);
    m_gl.FrontFace(GL_CCW);
    m_gl.Disable(GL_BLEND);

    if (shadows) {
        drawShadows(lightViewProj, stats);
        mark(GlPassTimer::Shadow);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        m_gl.Viewport(0, 0, sizePx.x, sizePx.y);
    }

    if (m_batches.empty()) {
        stats.drawCalls += drawSky(frame);
        mark(GlPassTimer::Sky);
        return;
    }

    stats.items += m_visibleItems;
    const GlProgram& lit = !shadows ? *m_lit : m_edgeBlendAfter ? *m_litDithered : *m_litShadowed;
    auto useLit = [&] { m_gl.UseProgram(lit.id()); };
    useLit();
    m_gl.UniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    m_gl.UniformMatrix4fv(lit.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const glm::vec3 toSun = -glm::normalize(frame.light.directionWS);
    m_gl.Uniform3fv(lit.uniform("uToSun"), 1, glm::value_ptr(toSun));
    m_gl.Uniform3fv(lit.uniform("uLightColor"), 1, glm::value_ptr(frame.light.color));
    m_gl.Uniform3fv(lit.uniform("uAmbient"), 1, glm::value_ptr(frame.light.ambient));
    m_gl.Uniform3fv(lit.uniform("uSkyZenith"), 1, glm::value_ptr(frame.sky.zenith));
    m_gl.Uniform3fv(lit.uniform("uSkyHorizon"), 1, glm::value_ptr(frame.sky.horizon));
    m_gl.Uniform3fv(lit.uniform("uSkyGround"), 1, glm::value_ptr(frame.sky.ground));
    const float fogStart = frame.camera.farClip * 0.35f, fogEnd = frame.camera.farClip * 0.98f;
    const glm::vec2 fog(1.0f / std::max(fogEnd - fogStart, 0.001f), -fogStart / std::max(fogEnd - fogStart, 0.001f));
    const GLint fogLoc = lit.uniform("uFog");
    const glm::vec4 ray(2.0f / (float(sizePx.x) * frame.camera.projection[0][0]),
                        2.0f / (float(sizePx.y) * frame.camera.projection[1][1]), -1.0f / frame.camera.projection[0][0],
                        -1.0f / frame.camera.projection[1][1]);
    m_gl.Uniform4fv(lit.uniform("uRay"), 1, glm::value_ptr(ray));
    {
        const ShadowScale sc = shadowScale(frame);
        const float texel = 1.0f / static_cast<float>(m_options.shadowMapSizePx);
        m_gl.Uniform2f(lit.uniform("uShadowTexel"), texel, texel);
        m_gl.Uniform1f(lit.uniform("uShadowNormalOffset"), shadows ? 1.5f * sc.texelM : 0.0f);
        // About 3 cm along the light, in the map's depth units.
        m_gl.Uniform1f(lit.uniform("uShadowBias"), 0.03f / sc.depthRangeM);
    }
    m_gl.Uniform1i(lit.uniform("uShadowMap"), 0);
    m_gl.ActiveTexture(GL_TEXTURE0);
    m_gl.BindTexture(GL_TEXTURE_2D, shadows ? m_shadowTex : 0);

    const GLint colorLoc = lit.uniform("uColor"), emissiveLoc = lit.uniform("uEmissive"),
                unlitLoc = lit.uniform("uUnlit");
    bool blending = false, skyDrawn = false;
    for (const Batch& b : m_batches) {
        const bool seeThrough = b.material.color.a < 0.999f;
        if (seeThrough && !blending) {
            mark(GlPassTimer::Opaque);
            stats.drawCalls += drawSky(frame); // see-through things blend over the sky
            mark(GlPassTimer::Sky);
            skyDrawn = true;
            useLit();
            m_gl.Enable(GL_BLEND);
            m_gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            m_gl.DepthMask(GL_FALSE);
            blending = true;
        }
        m_gl.Uniform4fv(colorLoc, 1, glm::value_ptr(b.material.color));
        m_gl.Uniform1f(emissiveLoc, b.material.emissive);
        m_gl.Uniform1i(unlitLoc, b.material.unlit ? 1 : 0);
        // Unlit things (markers, the sky dome) stay their own colour at any distance.
        const glm::vec2 f = b.material.unlit ? glm::vec2(0.0f) : fog;
        m_gl.Uniform2f(fogLoc, f.x, f.y);
        drawBatch(b);
        ++stats.drawCalls;
        stats.triangles += b.part.indexCount / 3 * static_cast<int>(b.count);
    }
    if (blending) {
        m_gl.Disable(GL_BLEND);
        m_gl.DepthMask(GL_TRUE);
        mark(GlPassTimer::SeeThrough);
    } else {
        mark(GlPassTimer::Opaque);
    }
    if (!skyDrawn) {
        stats.drawCalls += drawSky(frame);
        mark(GlPassTimer::Sky);
    }
    m_gl.BindVertexArray(0);
}

} // namespace backend
