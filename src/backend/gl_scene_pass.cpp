#include "backend/gl_scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace backend {

namespace {

// Casters this far behind the covered sphere (toward the sun) still throw their shadow into it.
constexpr float kCasterReachM = 150.0f;

constexpr GLuint kPosAttr = 0, kNormalAttr = 1, kColorAttr = 2, kModelAttr = 3; // model uses 3..6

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
out vec3 vPosWS;
out vec3 vNormalWS;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 posWS = model * vec4(aPos, 1.0);
    // Inverse transpose keeps normals right under the non-uniform scales of box buildings.
    vNormalWS = transpose(inverse(mat3(model))) * aNormal;
    vPosWS = posWS.xyz;
    vColor = aColor;
    // Looked up a texel off the surface along its normal: no self-shadowing stripes, and no
    // depth bias large enough to cut the shadow away from where a thin leg meets the ground.
    vShadowPos = uLightViewProj * vec4(posWS.xyz + normalize(vNormalWS) * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * posWS;
}
)";

constexpr const char* kLitFs = R"(
in vec3 vPosWS;
in vec3 vNormalWS;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform float uEmissive;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uCameraPos;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;
uniform vec2 uShadowTexel; // one shadow-map texel, in map coordinates
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float sunVisibility(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Grazing surfaces need a little more bias; the normal offset does most of the work.
    p.z -= uShadowBias * (2.0 - ndl);
    // Four bilinear compare taps on a rotated grid: the texel staircase of one tap becomes a
    // smooth edge, at four lookups a pixel.
    vec2 a = uShadowTexel * vec2(0.35, 0.85), b = uShadowTexel * vec2(-0.85, 0.35);
    return 0.25 * (texture(uShadowMap, vec3(p.xy + a, p.z)) + texture(uShadowMap, vec3(p.xy - a, p.z)) +
                   texture(uShadowMap, vec3(p.xy + b, p.z)) + texture(uShadowMap, vec3(p.xy - b, p.z)));
}

void main() {
    vec4 base = uColor * vColor;
    if (uUnlit != 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormalWS);
    if (!gl_FrontFacing) n = -n;
    vec3 toSun = normalize(-uLightDir);
    float ndl = max(dot(n, toSun), 0.0);
    float sun = ndl > 0.0 ? ndl * mix(0.25, 1.0, sunVisibility(ndl)) : 0.0;
    vec3 hemi = mix(uSkyGround, uSkyZenith, n.y * 0.5 + 0.5);
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y) + 0.22 * hemi;
    vec3 color = base.rgb * (ambient + uLightColor * sun);
    color = mix(color, base.rgb, clamp(uEmissive, 0.0, 1.0));
    float d = length(vPosWS - uCameraPos);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    color = mix(color, uSkyHorizon, fog * fog * (3.0 - 2.0 * fog));
    fragColor = vec4(color, base.a);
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

constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec4 vFarWS;
void main() {
    // One triangle covering the screen, no vertex buffer.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far point is linear in clip space: interpolated here, divided per pixel.
    vFarWS = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane: only where no geometry was drawn
}
)";

// Cheap per pixel (software GL shades it at every uncovered pixel): square roots for the
// gradient's curve and repeated squaring for the sun's disc and glow instead of pow().
constexpr const char* kSkyFs = R"(
in vec4 vFarWS;
uniform vec3 uCameraPos;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFarWS.xyz / vFarWS.w - uCameraPos);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uSkyHorizon, uSkyZenith, sqrt(dir.y));
    else
        c = mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 4.0, 1.0)));
    float s = max(dot(dir, normalize(-uLightDir)), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float disc = s16 * s16; // s^32
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc; // s^1024
    c += uLightColor * (disc * 0.9 + s16 * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

struct Vertex {
    float pos[3];
    float normal[3];
    float color[4];
};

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
    pass->m_lit = GlProgram::build(gl, gles, "lit", kLitVs, kLitFs);
    pass->m_depth = GlProgram::build(gl, gles, "shadow depth", kDepthVs, kDepthFs);
    pass->m_sky = GlProgram::build(gl, gles, "sky", kSkyVs, kSkyFs);
    if (!pass->m_lit || !pass->m_sky) return nullptr;
    if (!pass->m_depth) pass->m_shadowsBroken = true;
    gl.GenVertexArrays(1, &pass->m_emptyVao);
    gl.GenBuffers(1, &pass->m_instanceVbo);
    return pass;
}

GlScenePass::~GlScenePass() {
    releaseMeshes();
    if (m_instanceVbo) m_gl.DeleteBuffers(1, &m_instanceVbo);
    if (m_emptyVao) m_gl.DeleteVertexArrays(1, &m_emptyVao);
    if (m_shadowTex) m_gl.DeleteTextures(1, &m_shadowTex);
    if (m_shadowFbo) m_gl.DeleteFramebuffers(1, &m_shadowFbo);
}

void GlScenePass::releaseMeshes() {
    for (auto& [id, m] : m_meshes) {
        m_gl.DeleteVertexArrays(1, &m.vao);
        m_gl.DeleteBuffers(1, &m.vbo);
        m_gl.DeleteBuffers(1, &m.ebo);
    }
    m_meshes.clear();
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
    if (!data || data->positions.empty() || data->indices.empty()) return nullptr;

    std::vector<Vertex> verts(data->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const glm::vec3 p = data->positions[i];
        const glm::vec3 n = i < data->normals.size() ? data->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec4 c = i < data->colors.size() ? data->colors[i] : glm::vec4(1.0f);
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
    }
    m_gl.GenVertexArrays(1, &g.vao);
    m_gl.GenBuffers(1, &g.vbo);
    m_gl.GenBuffers(1, &g.ebo);
    m_gl.BindVertexArray(g.vao);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                    GL_STATIC_DRAW);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                    data->indices.data(), GL_STATIC_DRAW);
    m_gl.EnableVertexAttribArray(kPosAttr);
    m_gl.VertexAttribPointer(kPosAttr, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    m_gl.EnableVertexAttribArray(kNormalAttr);
    m_gl.VertexAttribPointer(kNormalAttr, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    m_gl.EnableVertexAttribArray(kColorAttr);
    m_gl.VertexAttribPointer(kColorAttr, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, color)));
    for (GLuint k = 0; k < 4; ++k) {
        m_gl.EnableVertexAttribArray(kModelAttr + k);
        m_gl.VertexAttribDivisor(kModelAttr + k, 1);
    }
    m_gl.BindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(data->indices.size());
    g.centre = (data->boundsMin + data->boundsMax) * 0.5f;
    g.radius = glm::length(data->boundsMax - data->boundsMin) * 0.5f;
    return &g;
}

void GlScenePass::buildBatches(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes,
                               const glm::mat4* lightViewProj) {
    m_instances.clear();
    m_batches.clear();
    m_shadowBatches.clear();
    const auto planes = frustumPlanes(frame.camera.projection * frame.camera.view);
    // Casters are culled against the sides of the light's box only: something behind the
    // camera, or far up toward the sun, still throws its shadow into view.
    const auto lightPlanes = frustumPlanes(lightViewProj ? *lightViewProj : glm::mat4(1.0f));

    struct Visible {
        const GpuMesh* mesh;
        const engine::DrawItem* item;
    };
    std::vector<Visible> visible, casters;
    visible.reserve(frame.items.size());
    for (const engine::DrawItem& item : frame.items) {
        const GpuMesh* g = mesh(item.mesh, meshes);
        if (!g) continue;
        const glm::vec3 c = glm::vec3(item.model * glm::vec4(g->centre, 1.0f));
        const float scale =
            std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                      glm::length(glm::vec3(item.model[2]))});
        const float r = g->radius * scale;
        if (sphereVisible(planes, c, r)) visible.push_back({g, &item});
        if (lightViewProj && !item.material.unlit && item.material.color.a >= 0.5f) {
            bool inside = true;
            for (int p = 0; p < 4 && inside; ++p)
                inside = glm::dot(glm::vec3(lightPlanes[p]), c) + lightPlanes[p].w >= -r;
            if (inside) casters.push_back({g, &item});
        }
    }
    // Opaque first, then see-through; inside each, group by mesh and material.
    std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
        const bool ta = a.item->material.color.a < 0.999f, tb = b.item->material.color.a < 0.999f;
        if (ta != tb) return tb;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return materialLess(a.item->material, b.item->material);
    });
    for (const Visible& v : visible) {
        if (m_batches.empty() || m_batches.back().mesh != v.mesh ||
            !(m_batches.back().material == v.item->material))
            m_batches.push_back({v.mesh, v.item->material, m_instances.size(), 0});
        m_instances.push_back(v.item->model);
        ++m_batches.back().count;
    }
    // Depth only: the material does not matter, so casters group by mesh alone.
    std::sort(casters.begin(), casters.end(),
              [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
    for (const Visible& v : casters) {
        if (m_shadowBatches.empty() || m_shadowBatches.back().mesh != v.mesh)
            m_shadowBatches.push_back({v.mesh, {}, m_instances.size(), 0});
        m_instances.push_back(v.item->model);
        ++m_shadowBatches.back().count;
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

bool GlScenePass::ensureShadowMap() {
    if (m_shadowFbo) return true;
    if (m_shadowsBroken) return false;
    const int size = m_options.shadowMapSizePx;
    m_gl.GenTextures(1, &m_shadowTex);
    m_gl.BindTexture(GL_TEXTURE_2D, m_shadowTex);
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                    GL_UNSIGNED_INT, nullptr);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    m_gl.GenFramebuffers(1, &m_shadowFbo);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    const GLenum none = GL_NONE;
    m_gl.DrawBuffers(1, &none);
    m_gl.ReadBuffer(GL_NONE);
    if (m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::error("Shadow map framebuffer incomplete: drawing without shadows");
        m_gl.DeleteFramebuffers(1, &m_shadowFbo);
        m_gl.DeleteTextures(1, &m_shadowTex);
        m_shadowFbo = m_shadowTex = 0;
        m_shadowsBroken = true;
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
    sc.depthRangeM = sc.backM + sc.radiusM - 0.1f;
    return sc;
}

glm::mat4 GlScenePass::shadowMatrix(const engine::RenderFrame& frame) const {
    const glm::vec3 toLight = -glm::normalize(frame.light.directionWS);
    const glm::vec3 forward = glm::normalize(glm::vec3(glm::inverse(frame.camera.view)[2]));
    const float reach = std::min(m_options.shadowDistanceM, frame.camera.farClip);
    const ShadowScale sc = shadowScale(frame);
    const float radius = sc.radiusM;
    const glm::vec3 centre = frame.camera.positionWS + forward * (reach * 0.5f);
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float back = sc.backM;
    const glm::mat4 view = glm::lookAtLH(centre + toLight * back, centre, up);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, back + radius);
    // Snap to whole texels so shadow edges do not crawl while the camera moves.
    const float half = static_cast<float>(m_options.shadowMapSizePx) * 0.5f;
    const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * half;
    const glm::vec2 offset = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) / half;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    return proj * view;
}

void GlScenePass::drawShadows(const glm::mat4& lightViewProj, engine::RenderStats& stats) {
    const int size = m_options.shadowMapSizePx;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    m_gl.Viewport(0, 0, size, size);
    m_gl.DepthMask(GL_TRUE);
    m_gl.Clear(GL_DEPTH_BUFFER_BIT);
    m_gl.UseProgram(m_depth->id());
    m_gl.UniformMatrix4fv(m_depth->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    m_gl.Enable(GL_POLYGON_OFFSET_FILL);
    m_gl.PolygonOffset(1.1f, 2.0f);
    // Open ribbons (roads) have no back faces: draw both sides into the map.
    m_gl.Disable(GL_CULL_FACE);
    for (const Batch& b : m_shadowBatches) {
        m_gl.BindVertexArray(b.mesh->vao);
        bindInstances(b.firstInstance);
        m_gl.DrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                   static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    m_gl.Disable(GL_POLYGON_OFFSET_FILL);
    m_gl.Enable(GL_CULL_FACE);
}

void GlScenePass::drawSky(const engine::RenderFrame& frame, const glm::mat4& viewProj) {
    m_gl.UseProgram(m_sky->id());
    m_gl.UniformMatrix4fv(m_sky->uniform("uInvViewProj"), 1, GL_FALSE,
                          glm::value_ptr(glm::inverse(viewProj)));
    m_gl.Uniform3fv(m_sky->uniform("uCameraPos"), 1, glm::value_ptr(frame.camera.positionWS));
    m_gl.Uniform3fv(m_sky->uniform("uSkyZenith"), 1, glm::value_ptr(frame.sky.zenith));
    m_gl.Uniform3fv(m_sky->uniform("uSkyHorizon"), 1, glm::value_ptr(frame.sky.horizon));
    m_gl.Uniform3fv(m_sky->uniform("uSkyGround"), 1, glm::value_ptr(frame.sky.ground));
    m_gl.Uniform3fv(m_sky->uniform("uLightDir"), 1, glm::value_ptr(glm::normalize(frame.light.directionWS)));
    m_gl.Uniform3fv(m_sky->uniform("uLightColor"), 1, glm::value_ptr(frame.light.color));
    // Drawn after the opaque meshes, so the depth test skips every pixel they cover.
    m_gl.DepthFunc(GL_LEQUAL);
    m_gl.DepthMask(GL_FALSE);
    m_gl.Disable(GL_BLEND);
    m_gl.BindVertexArray(m_emptyVao);
    m_gl.DrawArrays(GL_TRIANGLES, 0, 3);
    m_gl.DepthMask(GL_TRUE);
    m_gl.DepthFunc(GL_LESS);
}

void GlScenePass::draw(const engine::RenderFrame& frame, const engine::MeshRegistry& meshes,
                       glm::ivec2 sizePx, GLuint targetFbo, engine::RenderStats& stats, GlPassTimer* timer) {
    auto mark = [timer](GlPassTimer::Pass pass) {
        if (timer) timer->mark(pass);
    };
    if (m_registry != &meshes) {
        releaseMeshes();
        m_registry = &meshes;
    }
    const glm::mat4 viewProj = frame.camera.projection * frame.camera.view;
    const bool shadows =
        m_options.shadows && frame.light.castShadows && !frame.items.empty() && ensureShadowMap();
    const glm::mat4 lightViewProj = shadows ? shadowMatrix(frame) : glm::mat4(1.0f);
    buildBatches(frame, meshes, shadows ? &lightViewProj : nullptr);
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
        drawSky(frame, viewProj);
        ++stats.drawCalls;
        mark(GlPassTimer::Sky);
        return;
    }

    const GlProgram& lit = *m_lit;
    auto useLit = [&] { m_gl.UseProgram(lit.id()); };
    useLit();
    m_gl.UniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    m_gl.UniformMatrix4fv(lit.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    m_gl.Uniform3fv(lit.uniform("uLightDir"), 1, glm::value_ptr(glm::normalize(frame.light.directionWS)));
    m_gl.Uniform3fv(lit.uniform("uLightColor"), 1, glm::value_ptr(frame.light.color));
    m_gl.Uniform3fv(lit.uniform("uAmbient"), 1, glm::value_ptr(frame.light.ambient));
    m_gl.Uniform3fv(lit.uniform("uSkyZenith"), 1, glm::value_ptr(frame.sky.zenith));
    m_gl.Uniform3fv(lit.uniform("uSkyHorizon"), 1, glm::value_ptr(frame.sky.horizon));
    m_gl.Uniform3fv(lit.uniform("uSkyGround"), 1, glm::value_ptr(frame.sky.ground));
    m_gl.Uniform3fv(lit.uniform("uCameraPos"), 1, glm::value_ptr(frame.camera.positionWS));
    m_gl.Uniform1f(lit.uniform("uFogStart"), frame.camera.farClip * 0.35f);
    m_gl.Uniform1f(lit.uniform("uFogEnd"), frame.camera.farClip * 0.98f);
    m_gl.Uniform1i(lit.uniform("uShadows"), shadows ? 1 : 0);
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
            drawSky(frame, viewProj); // see-through things blend over the sky
            ++stats.drawCalls;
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
        m_gl.BindVertexArray(b.mesh->vao);
        bindInstances(b.firstInstance);
        m_gl.DrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                   static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.triangles += b.mesh->indexCount / 3 * static_cast<int>(b.count);
        stats.items += static_cast<int>(b.count);
    }
    if (blending) {
        m_gl.Disable(GL_BLEND);
        m_gl.DepthMask(GL_TRUE);
        mark(GlPassTimer::SeeThrough);
    } else {
        mark(GlPassTimer::Opaque);
    }
    if (!skyDrawn) {
        drawSky(frame, viewProj);
        ++stats.drawCalls;
        mark(GlPassTimer::Sky);
    }
    m_gl.BindVertexArray(0);
}

} // namespace backend
