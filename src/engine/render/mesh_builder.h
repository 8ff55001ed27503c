#pragma once
// Procedural low-poly meshes for a world built in code: boxes, cylinders, ramps, terrain
// tiles, road ribbons and loops, plus merging of static pieces into one vertex-coloured mesh.
// Every builder emits triangles counter-clockwise seen from outside (left-handed world).
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

struct MeshMergeItem {
    const MeshData* mesh = nullptr;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f}; // multiplies the piece's own vertex colours
};

class MeshBuilder {
  public:
    // Face order for per-face colours: +x, -x, +y, -y, +z, -z.
    using FaceColors = std::array<glm::vec4, 6>;

    // Centred on the origin.
    static MeshData box(glm::vec3 sizeM, const std::optional<FaceColors>& faceColors = std::nullopt);
    // Axis along y, centred on the origin, flat-shaded caps.
    static MeshData cylinder(float radiusM, float heightM, int segments = 16);
    // Axis along y, centred; heightM is the total height including both caps.
    static MeshData capsule(float radiusM, float heightM, int segments = 12, int capRings = 4);
    static MeshData sphere(float radiusM, int segments = 12, int rings = 8);
    // Wedge on y = 0 rising along +z: height 0 at z = -length/2, heightM at z = +length/2.
    static MeshData ramp(float widthM, float heightM, float lengthM);
    // One quad on the xz plane facing +y, centred on the origin.
    static MeshData plane(float sizeXM, float sizeZM);
    // Grid on the xz plane centred on the origin; heightFn(x, z) lifts the vertices (terrain).
    static MeshData grid(float sizeXM, float sizeZM, int cellsX, int cellsZ,
                         const std::function<float(float, float)>& heightFn = {});
    // Road surface along a polyline; bankDeg (per point, or empty) tilts the road about its
    // direction, positive raises the left edge. thicknessM > 0 adds sides and an underside.
    static MeshData road(const std::vector<glm::vec3>& pointsWS, float widthM,
                         const std::vector<float>& bankDeg = {}, float thicknessM = 0.0f);
    // General ribbon: explicit surface normal ("up") per point.
    static MeshData ribbon(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& ups,
                           float widthM, float thicknessM = 0.0f);
    // Vertical loop in the yz plane starting at the origin heading +z, drive surface inside;
    // the track drifts sideways by lateralShiftM over one turn so entry and exit do not overlap.
    static MeshData loop(float radiusM, float widthM, float lateralShiftM, int segments = 48,
                         float thicknessM = 0.3f);
    // Bakes transforms and colours into one mesh with per-vertex colours.
    static MeshData merge(const std::vector<MeshMergeItem>& items);
};

} // namespace engine
