/*
 * Generates positions, normals and triangle indices for primitive shapes, terrain grids and swept
 * ribbons, and bakes several meshes into one. The shape code stores vertices through addVertex and
 * triangles through addTri, which picks the winding from an outward direction, so corners may be
 * listed in either order. Round shapes are described as rings around the y axis that latheRows
 * stitches together, while roads and loops only work out centre points and up vectors and pass
 * them on to ribbon. merge copies finished geometry and keeps its winding instead. Bounds come
 * last because they are read off the completed positions.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// In a left-handed frame a triangle that looks counter-clockwise from outside has
// cross(b - a, c - a) pointing inwards; flipping here keeps every builder consistent.
void addTri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Only the sign of the dot product counts, so outward need not be unit length or exactly
    // perpendicular, just on the correct side of the triangle.
    if (glm::dot(n, outward) > 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addTriSmooth(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    addTri(m, a, b, c, m.normals[a] + m.normals[b] + m.normals[c]);
}

// Grows positions and normals together so that one index fits both. Colours are left alone, so a
// caller that wants them must push one per vertex itself.
std::uint32_t addVertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// The corners must follow the perimeter, in either direction, because the quad is split along
// p0-p2. It gets four vertices of its own, so neighbouring faces share no normals and their edges
// stay hard.
void addQuad(MeshData& m, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n) {
    const std::uint32_t i0 = addVertex(m, p0, n), i1 = addVertex(m, p1, n), i2 = addVertex(m, p2, n),
                        i3 = addVertex(m, p3, n);
    addTri(m, i0, i1, i2, n);
    addTri(m, i0, i2, i3, n);
}

glm::vec3 safeNormalize(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// Rows of rings (each ring `segments + 1` vertices, the seam duplicated) stitched together.
struct RingRow {
    float y;
    float radius;
    float normalY; // y of the unit normal; the radial part is sqrt(1 - ny^2)
};

// Sweeps each row into a ring of segments + 1 vertices and joins neighbouring rings with two
// triangles per segment. segments must be positive, since it is a divisor; the builders clamp it
// before calling.
MeshData latheRows(const std::vector<RingRow>& rows, int segments) {
    MeshData m;
    for (const RingRow& row : rows) {
        const float radial = std::sqrt(std::max(0.0f, 1.0f - row.normalY * row.normalY));
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            addVertex(m, glm::vec3(dir.x * row.radius, row.y, dir.z * row.radius),
                      glm::normalize(glm::vec3(dir.x * radial, row.normalY, dir.z * radial)));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 12 segments the stride is 13, so r = 1, s = 0 gives a = 13, b = 14 on one ring
            // and c = 26, d = 27 on the next. Triangle a-b-d has its ring edge on row r and a-d-c
            // on row r + 1, so each is dropped when that row's radius is zero.
            const std::uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Skip the degenerate half of quads that touch a pole.
            if (rows[r].radius > 1e-6f) addTriSmooth(m, a, b, d);
            if (rows[r + 1].radius > 1e-6f) addTriSmooth(m, a, d, c);
        }
    }
    return m;
}

// Builds a flat disc as a fan around its own centre vertex. The rim is not shared with the side
// wall, whose normals point outwards instead of along the axis.
void addCap(MeshData& m, float y, float radius, int segments, glm::vec3 n) {
    const std::uint32_t centre = addVertex(m, glm::vec3(0.0f, y, 0.0f), n);
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        addVertex(m, glm::vec3(std::sin(a) * radius, y, std::cos(a) * radius), n);
    }
    // With a single normal and no seam vertex, the modulo closes the fan: for 16 segments, s = 15
    // joins rim vertex 15 back to rim vertex 0.
    for (int s = 0; s < segments; ++s)
        addTri(m, centre, first + s, first + (s + 1) % segments, n);
}

} // namespace

MeshData MeshBuilder::box(glm::vec3 sizeM, const std::optional<FaceColors>& faceColors) {
    MeshData m;
    const glm::vec3 h = sizeM * 0.5f;
    // The order must match FaceColors, because f indexes both.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 n = normals[f];
        // u has to be an axis not parallel to n, or the cross product below would vanish. For size
        // (2, 4, 6) the +x face gets c = (1, 0, 0), du = (0, 2, 0) and dv = (0, 0, 3), so its
        // first corner is (1, -2, -3).
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * h, du = u * h, dv = v * h;
        addQuad(m, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        // Four entries match the four vertices addQuad has just added, which keeps colors parallel
        // to positions. Without face colours the array stays empty.
        if (faceColors)
            for (int i = 0; i < 4; ++i)
                m.colors.push_back((*faceColors)[f]);
    }
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::cylinder(float radiusM, float heightM, int segments) {
    segments = std::max(segments, 3);
    const float hy = heightM * 0.5f;
    MeshData m = latheRows({{-hy, radiusM, 0.0f}, {hy, radiusM, 0.0f}}, segments);
    addCap(m, hy, radiusM, segments, {0, 1, 0});
    addCap(m, -hy, radiusM, segments, {0, -1, 0});
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::capsule(float radiusM, float heightM, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Radius 0.5 and height 2 give half = 0.5, so the poles lie at -1 and +1. A height below twice
    // the radius clamps to 0 and yields a sphere that is taller than requested.
    const float half = std::max(heightM * 0.5f - radiusM, 0.0f); // centre of each hemisphere
    std::vector<RingRow> rows;
    for (int r = 0; r <= capRings; ++r) { // bottom pole up to the equator
        const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        rows.push_back({-half + radiusM * std::sin(a), radiusM * std::cos(a), std::sin(a)});
    }
    // The equator ring is emitted again at +half; the band between the two equator rings becomes
    // the straight wall.
    for (int r = 0; r <= capRings; ++r) { // equator up to the top pole
        const float a = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        rows.push_back({half + radiusM * std::sin(a), radiusM * std::cos(a), std::sin(a)});
    }
    // The cosine of a float quarter turn is not exactly zero. Setting the radius to 0 puts the
    // whole pole ring on the axis and makes latheRows skip its collapsed triangles.
    rows.front().radius = rows.back().radius = 0.0f;
    MeshData m = latheRows(rows, segments);
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::sphere(float radiusM, int segments, int rings) {
    segments = std::max(segments, 3);
    // With one ring there would be only the two pole rows, and latheRows would emit no triangles
    // at all.
    rings = std::max(rings, 2);
    std::vector<RingRow> rows;
    for (int r = 0; r <= rings; ++r) {
        const float a = -0.5f * kPi + kPi * static_cast<float>(r) / static_cast<float>(rings);
        rows.push_back({radiusM * std::sin(a), radiusM * std::cos(a), std::sin(a)});
    }
    rows.front().radius = rows.back().radius = 0.0f;
    MeshData m = latheRows(rows, segments);
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::ramp(float widthM, float heightM, float lengthM) {
    MeshData m;
    const float x = widthM * 0.5f, z = lengthM * 0.5f, h = heightM;
    addQuad(m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, -1, 0});
    addQuad(m, {-x, 0, z}, {x, 0, z}, {x, h, z}, {-x, h, z}, {0, 0, 1});
    // Perpendicular to the slope direction (0, heightM, lengthM). Height 3 over length 4 gives (0,
    // 0.8, -0.6), facing up and back towards the low end.
    const glm::vec3 slopeN = glm::normalize(glm::vec3(0.0f, lengthM, -heightM));
    addQuad(m, {-x, 0, -z}, {x, 0, -z}, {x, h, z}, {-x, h, z}, slopeN);
    for (float sx : {-1.0f, 1.0f}) {
        const glm::vec3 n(sx, 0, 0);
        const std::uint32_t a = addVertex(m, {sx * x, 0, -z}, n), b = addVertex(m, {sx * x, 0, z}, n),
                            c = addVertex(m, {sx * x, h, z}, n);
        addTri(m, a, b, c, n);
    }
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::plane(float sizeXM, float sizeZM) {
    MeshData m;
    const float x = sizeXM * 0.5f, z = sizeZM * 0.5f;
    addQuad(m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0});
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::grid(float sizeXM, float sizeZM, int cellsX, int cellsZ,
                           const std::function<float(float, float)>& heightFn) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    MeshData m;
    const float dx = sizeXM / static_cast<float>(cellsX), dz = sizeZM / static_cast<float>(cellsZ);
    // Normals sample one cell to either side, so heightFn is also called up to one cell beyond the
    // grid's border and must give sensible heights there. An empty function means flat ground at
    // 0.
    auto height = [&](float x, float z) { return heightFn ? heightFn(x, z) : 0.0f; };
    for (int iz = 0; iz <= cellsZ; ++iz) {
        for (int ix = 0; ix <= cellsX; ++ix) {
            const float x = -sizeXM * 0.5f + dx * static_cast<float>(ix);
            const float z = -sizeZM * 0.5f + dz * static_cast<float>(iz);
            // Central differences of the height field give a smooth terrain normal.
            const float ddx = (height(x + dx, z) - height(x - dx, z)) / (2.0f * dx);
            const float ddz = (height(x, z + dz) - height(x, z - dz)) / (2.0f * dz);
            addVertex(m, {x, height(x, z), z}, glm::normalize(glm::vec3(-ddx, 1.0f, -ddz)));
        }
    }
    // Vertices are stored row by row with x running fastest. For cellsX = 2 the stride is 3, so
    // cell (1, 1) has a = 4, b = 5, c = 7, d = 8.
    const std::uint32_t stride = static_cast<std::uint32_t>(cellsX + 1);
    for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(cellsZ); ++iz) {
        for (std::uint32_t ix = 0; ix < static_cast<std::uint32_t>(cellsX); ++ix) {
            const std::uint32_t a = iz * stride + ix, b = a + 1, c = a + stride, d = c + 1;
            addTriSmooth(m, a, b, d);
            addTriSmooth(m, a, d, c);
        }
    }
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::ribbon(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& ups,
                             float widthM, float thicknessM) {
    MeshData m;
    const std::size_t n = points.size();
    // No direction can be taken from fewer than two points, and each point needs its own up
    // vector; otherwise the result is an empty mesh.
    if (n < 2 || ups.size() != n) return m;
    std::vector<glm::vec3> left(n), right(n), normal(n), side(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, which spreads a bend over the
        // adjoining segments; the two end points use their single segment.
        const glm::vec3 ahead = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const glm::vec3 fwd = safeNormalize(ahead, {0, 0, 1});
        // Left-handed: right = up x forward.
        const glm::vec3 r = safeNormalize(glm::cross(ups[i], fwd), {1, 0, 0});
        // Recomputed from fwd and r because the given up need not be perpendicular to the path.
        normal[i] = glm::normalize(glm::cross(fwd, r));
        side[i] = r;
        left[i] = points[i] - r * (widthM * 0.5f);
        right[i] = points[i] + r * (widthM * 0.5f);
    }
    // Adds one band between the edge lines a and b, two vertices per point. Each call makes fresh
    // vertices so that top, sides and underside meet at hard edges; sign turns the normals, and
    // through addTriSmooth the winding follows.
    auto strip = [&](const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b,
                     const std::vector<glm::vec3>& nrm, float sign) {
        const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
        for (std::size_t i = 0; i < n; ++i) {
            addVertex(m, a[i], nrm[i] * sign);
            addVertex(m, b[i], nrm[i] * sign);
        }
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            const std::uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            addTriSmooth(m, a0, b0, b1);
            addTriSmooth(m, a0, b1, a1);
        }
    };
    strip(left, right, normal, 1.0f);
    if (thicknessM > 0.0f) {
        std::vector<glm::vec3> lowLeft(n), lowRight(n);
        for (std::size_t i = 0; i < n; ++i) {
            lowLeft[i] = left[i] - normal[i] * thicknessM;
            lowRight[i] = right[i] - normal[i] * thicknessM;
        }
        // These bands run along the path only, so the first and last cross-sections stay open.
        strip(lowLeft, lowRight, normal, -1.0f);
        strip(lowRight, right, side, 1.0f);
        strip(lowLeft, left, side, -1.0f);
    }
    m.computeBounds();
    return m;
}

MeshData MeshBuilder::road(const std::vector<glm::vec3>& pointsWS, float widthM,
                           const std::vector<float>& bankDeg, float thicknessM) {
    const std::size_t n = pointsWS.size();
    std::vector<glm::vec3> ups(n, glm::vec3(0, 1, 0));
    for (std::size_t i = 0; i < n && n >= 2; ++i) {
        const glm::vec3 ahead = pointsWS[std::min(i + 1, n - 1)] - pointsWS[i == 0 ? 0 : i - 1];
        const glm::vec3 fwd = safeNormalize(ahead, {0, 0, 1});
        // Levelled against world up, so a bank of 0 keeps the road flat across even where it
        // climbs.
        const glm::vec3 right = safeNormalize(glm::cross(glm::vec3(0, 1, 0), fwd), {1, 0, 0});
        const glm::vec3 up = glm::normalize(glm::cross(fwd, right));
        // Points beyond the end of bankDeg are level. On a flat road heading +z, a bank of 30
        // degrees at width 8 puts the right edge 2 lower and the left edge 2 higher.
        const float bank = i < bankDeg.size() ? glm::radians(bankDeg[i]) : 0.0f;
        // Tilting the normal towards the right lowers the right edge, so the left one rises.
        ups[i] = std::cos(bank) * up + std::sin(bank) * right;
    }
    return ribbon(pointsWS, ups, widthM, thicknessM);
}

MeshData MeshBuilder::loop(float radiusM, float widthM, float lateralShiftM, int segments, float thicknessM) {
    segments = std::max(segments, 8);
    std::vector<glm::vec3> points, ups;
    // The last point repeats the start in y and z, moved sideways by lateralShiftM. At a quarter
    // turn with radius 5 the point is at y = 5, z = 5 and its up vector is (0, 0, -1).
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = 2.0f * kPi * t;
        points.emplace_back(lateralShiftM * t, radiusM - radiusM * std::cos(a), radiusM * std::sin(a));
        ups.emplace_back(0.0f, std::cos(a), -std::sin(a)); // towards the loop's centre
    }
    return ribbon(points, ups, widthM, thicknessM);
}

MeshData MeshBuilder::merge(const std::vector<MeshMergeItem>& items) {
    MeshData out;
    for (const MeshMergeItem& item : items) {
        // A mesh whose vertices were let go after upload has empty arrays and likewise adds
        // nothing.
        if (!item.mesh) continue;
        const MeshData& src = *item.mesh;
        const std::uint32_t base = static_cast<std::uint32_t>(out.positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by
        // 2 turns the direction (1, 1, 0) into (0.5, 1, 0).
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.transform)));
        for (std::size_t i = 0; i < src.positions.size(); ++i) {
            out.positions.push_back(glm::vec3(item.transform * glm::vec4(src.positions[i], 1.0f)));
            const glm::vec3 nrm = i < src.normals.size() ? src.normals[i] : glm::vec3(0, 1, 0);
            out.normals.push_back(safeNormalize(normalMat * nrm, {0, 1, 0}));
            // Pieces without colours count as white, so the merged mesh has a colour for every
            // vertex.
            const glm::vec4 vc = i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f);
            out.colors.push_back(vc * item.color);
        }
        // A mirroring transform reverses the apparent winding.
        const bool mirrored = glm::determinant(glm::mat3(item.transform)) < 0.0f;
        for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            const std::uint32_t a = base + src.indices[t], b = base + src.indices[t + 1],
                                c = base + src.indices[t + 2];
            if (mirrored)
                out.indices.insert(out.indices.end(), {a, c, b});
            else
                out.indices.insert(out.indices.end(), {a, b, c});
        }
    }
    out.computeBounds();
    return out;
}

} // namespace engine
