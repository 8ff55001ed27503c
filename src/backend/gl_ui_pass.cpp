/*
 * Draws a list of UI commands over the finished frame, in list order: plain and textured
 * rectangles, text, and nested clips. Each command becomes quads in one CPU vertex list, which is
 * sent as a single draw call when the texture or the scissor changes, and at the end. A mode
 * number in each vertex tells the one shader whether to sample nothing, an image or glyph
 * coverage, so untextured quads can join any batch. Image textures are uploaded on first use and
 * cached by name, and glyph pages are filled as text layout produces new glyphs. Colours are
 * premultiplied by alpha from upload through to blending.
 */
#include "backend/gl_ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace backend {

namespace {

// Positions arrive in the UI's own units with y down, and the division by uScreenSize makes them
// independent of the viewport's pixels. On an 800 by 600 screen (0, 0) becomes (-1, 1) and (800,
// 600) becomes (1, -1). The locations must match the attribute setup in create().
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in vec2 aRadiusMode;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out vec2 vRadiusMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vRadiusMode = aRadiusMode;
    gl_Position = vec4(aPos.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPos.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// vLocal is the offset from the quad's centre before rotation, so corners stay round on turned
// quads. With half size (50, 20) and radius 10, the point (50, 0) has distance 0 and gets half
// coverage, while the corner (50, 20) has distance about 4.1 and vanishes.
constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in vec2 vRadiusMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    // Premultiplied alpha throughout: filtered image edges do not pick up dark fringes.
    vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
    // One lookup for text (coverage in red) and images alike: software GL would run both.
    float mode = vRadiusMode.y;
    vec4 t = texture(uTex, vUv);
    c *= mode > 1.5 ? t.rrrr : (mode > 0.5 ? t : vec4(1.0));
    float r = vRadiusMode.x;
    if (r > 0.0) {
        // Signed distance to the rounded rect, one pixel of anti-aliasing at the edge.
        vec2 q = abs(vLocal) - (vHalfSize - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

} // namespace

// Returns null when the shader does not build. A null atlas is allowed: no text renderer is made,
// and drawText() then skips text commands.
std::unique_ptr<GlUiPass> GlUiPass::create(const GlApi& gl, bool gles, FontAtlas* atlas) {
    std::unique_ptr<GlUiPass> pass(new GlUiPass(gl));
    pass->m_program = GlProgram::build(gl, gles, "ui", kUiVs, kUiFs);
    if (!pass->m_program) return nullptr;
    pass->m_atlas = atlas;
    if (atlas) pass->m_text = std::make_unique<TextRenderer>(*atlas);

    gl.GenVertexArrays(1, &pass->m_vao);
    gl.GenBuffers(1, &pass->m_vbo);
    gl.BindVertexArray(pass->m_vao);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment in the vertex array.
    gl.BindBuffer(GL_ARRAY_BUFFER, pass->m_vbo);
    const auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
        gl.EnableVertexAttribArray(loc);
        gl.VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<const void*>(offset));
    };
    attr(0, 2, offsetof(Vertex, pos));
    attr(1, 2, offsetof(Vertex, uv));
    attr(2, 4, offsetof(Vertex, color));
    attr(3, 2, offsetof(Vertex, local));
    attr(4, 2, offsetof(Vertex, halfSize));
    attr(5, 2, offsetof(Vertex, radius)); // radius and mode are adjacent
    gl.BindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &pass->m_white);
    gl.BindTexture(GL_TEXTURE_2D, pass->m_white);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // A filter without mipmaps is needed: the default one expects a full mipmap chain and would
    // leave a texture incomplete if it had only one level.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return pass;
}

// Deletes GL objects through m_gl, so the context they were made in must still be current here.
GlUiPass::~GlUiPass() {
    for (auto& [name, t] : m_textures)
        m_gl.DeleteTextures(1, &t.id);
    for (GLuint& id : m_pages)
        if (id) m_gl.DeleteTextures(1, &id);
    if (m_white) m_gl.DeleteTextures(1, &m_white);
    if (m_vbo) m_gl.DeleteBuffers(1, &m_vbo);
    if (m_vao) m_gl.DeleteVertexArrays(1, &m_vao);
}

// Queues two triangles without any GL call. The caller must already have made the quad's texture
// the current one, flushing first if it changed; mode 0 ignores the texture and needs no such
// step. Rotation is about the centre.
void GlUiPass::quad(glm::vec2 minPx, glm::vec2 maxPx, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                    float radiusPx, float rotationDeg, float mode) {
    const glm::vec2 centre = (minPx + maxPx) * 0.5f;
    const glm::vec2 half = glm::abs(maxPx - minPx) * 0.5f;
    // A radius above half the shorter side would make the rounded shape's distance formula break
    // down, so a 100 by 40 rect asked for radius 30 gets 20.
    const float radius = std::clamp(radiusPx, 0.0f, std::min(half.x, half.y));
    const float a = glm::radians(rotationDeg);
    const float c = std::cos(a), s = std::sin(a);
    auto vertex = [&](glm::vec2 local, glm::vec2 uv) {
        // Screen y points down, so a positive angle turns clockwise on screen.
        const glm::vec2 p = centre + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        m_vertices.push_back({{p.x, p.y},
                              {uv.x, uv.y},
                              {color.r, color.g, color.b, color.a},
                              {local.x, local.y},
                              {half.x, half.y},
                              radius,
                              mode});
    };
    const glm::vec2 l0 = minPx - centre, l1 = maxPx - centre;
    vertex({l0.x, l0.y}, {uvMin.x, uvMin.y});
    vertex({l1.x, l0.y}, {uvMax.x, uvMin.y});
    vertex({l1.x, l1.y}, {uvMax.x, uvMax.y});
    vertex({l0.x, l0.y}, {uvMin.x, uvMin.y});
    vertex({l1.x, l1.y}, {uvMax.x, uvMax.y});
    vertex({l0.x, l1.y}, {uvMin.x, uvMax.y});
}

// Sends the queued quads with the texture they were queued for. It must run before m_boundTexture
// or the scissor changes, since both apply to the whole batch.
void GlUiPass::flush(engine::RenderStats& stats) {
    if (m_vertices.empty()) return;
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (m_vertices.size() > m_vboCapacity) {
        // Doubling keeps a growing UI from reallocating at each flush: 6 vertices reserve the
        // minimum of 1536 (256 quads), and 1600 reserve 3200. The buffer keeps its name, so the
        // vertex array's pointers stay valid.
        m_vboCapacity = std::max<std::size_t>(m_vertices.size() * 2, 6 * 256);
        m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vboCapacity * sizeof(Vertex)), nullptr,
                        GL_STREAM_DRAW);
    }
    m_gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                       m_vertices.data());
    // With no texture chosen yet the white pixel is bound, so the sampler has a complete texture
    // even for a batch of plain quads.
    m_gl.BindTexture(GL_TEXTURE_2D, m_boundTexture ? m_boundTexture : m_white);
    m_gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(m_vertices.size() / 3);
    m_vertices.clear();
}

void GlUiPass::applyScissor(engine::RenderStats& stats) {
    // Quads queued so far belong to the previous clip and must be drawn before the scissor moves.
    flush(stats);
    if (m_clips.empty()) {
        m_gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    const glm::vec4 c = m_clips.back();
    // Edges round outwards so that a partly covered pixel is kept: at scale 1.5 a clip from x 10
    // to 21 spans 15 to 31.5 and becomes 15 to 32. Clips that do not overlap give a negative size,
    // which is raised to 0 below because GL rejects negative ones.
    const int x0 = static_cast<int>(std::floor(c.x * m_scale.x));
    const int x1 = static_cast<int>(std::ceil(c.z * m_scale.x));
    const int y0 = static_cast<int>(std::floor(c.y * m_scale.y));
    const int y1 = static_cast<int>(std::ceil(c.w * m_scale.y));
    m_gl.Enable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom.
    m_gl.Scissor(x0, m_viewport.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

// Prepares an image ahead of the first draw that needs it; false means its data was missing or its
// size did not fit.
bool GlUiPass::upload(const engine::TextureRegistry& textures, const std::string& name) {
    useRegistry(textures);
    return imageTexture(name, textures) != 0;
}

// Cached images are keyed by name, and the same name may mean another image in another registry,
// so a change of registry drops them all.
void GlUiPass::useRegistry(const engine::TextureRegistry& textures) {
    if (m_registry == &textures) return;
    for (auto& [name, t] : m_textures)
        m_gl.DeleteTextures(1, &t.id);
    m_textures.clear();
    m_registry = &textures;
}

GLuint GlUiPass::imageTexture(const std::string& name, const engine::TextureRegistry& textures) {
    const engine::TextureData* data = textures.get(name);
    if (data) {
        // This check comes before the pixel check below, so an image already on the GPU is still
        // drawn after its CPU pixels are gone. A new version or another data object under the same
        // name misses here and uploads again into the same GL texture.
        if (auto it = m_textures.find(name);
            it != m_textures.end() && it->second.id && it->second.version == data->version && it->second.source == data)
            return it->second.id;
    }
    if (!data || data->width <= 0 || data->height <= 0 ||
        data->rgba.size() != static_cast<std::size_t>(data->width) * data->height * 4) {
        // Each name is logged once, not on each frame that asks for it.
        if (m_reportedMissing.insert(name).second)
            engine::Log::error(data && data->cpuCopyReleased
                                   ? "UI texture " + name + " left memory after another renderer took it: not drawn"
                                   : "UI texture missing or empty: " + name);
        return 0;
    }
    GpuTexture& t = m_textures[name];
    if (!t.id) m_gl.GenTextures(1, &t.id);
    t.source = data;
    m_gl.BindTexture(GL_TEXTURE_2D, t.id);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Works on a copy because the registry's pixels are const and have straight alpha. Colour 200
    // at alpha 128 becomes (25600 + 127) / 255 = 100.
    std::vector<std::uint8_t> premultiplied(data->rgba);
    for (std::size_t i = 0; i + 3 < premultiplied.size(); i += 4) {
        const unsigned a = premultiplied[i + 3];
        for (std::size_t k = 0; k < 3; ++k)
            premultiplied[i + k] = static_cast<std::uint8_t>((premultiplied[i + k] * a + 127) / 255);
    }
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    premultiplied.data());
    // Built from premultiplied pixels, so the colour of fully transparent pixels does not bleed
    // into the smaller levels.
    m_gl.GenerateMipmap(GL_TEXTURE_2D);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = data->version;
    return t.id;
}

// Creates a page's texture the first time it is asked for; 0 in m_pages marks one not made yet,
// and 0 is returned for a page the atlas does not have. Needs a non-null m_atlas, which drawText()
// ensures by checking m_text.
GLuint GlUiPass::atlasPage(int page) {
    if (page < 0 || page >= m_atlas->pageCount()) return 0;
    if (m_pages.size() <= static_cast<std::size_t>(page)) m_pages.resize(static_cast<std::size_t>(page) + 1, 0);
    GLuint& id = m_pages[static_cast<std::size_t>(page)];
    if (id) return id;
    m_gl.GenTextures(1, &id);
    m_gl.BindTexture(GL_TEXTURE_2D, id);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = FontAtlas::kPageSizePx;
    // Null data leaves the contents undefined, hence the clearing below: linear filtering can read
    // texels next to a glyph.
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // Zeroed in bands: a whole page of zeros would be another 1 MB, however briefly.
    constexpr int kBandRows = 32;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size) * kBandRows, 0);
    for (int y = 0; y < size; y += kBandRows)
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size, kBandRows, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void GlUiPass::uploadNewGlyphs() {
    for (const FontAtlas::GlyphBitmap& g : m_atlas->takeNewGlyphs()) {
        const GLuint tex = atlasPage(g.page);
        if (!tex) continue;
        m_gl.BindTexture(GL_TEXTURE_2D, tex); // flush() binds the batch's own texture again
        // Glyph rows are tightly packed bytes. With GL's default alignment of 4, a row 7 wide
        // would be read as 8 bytes and the glyph would shear.
        m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_RED, GL_UNSIGNED_BYTE, g.alpha.data());
    }
}

void GlUiPass::drawText(const engine::UiTextCmd& cmd, engine::RenderStats& stats) {
    if (!m_text || cmd.richText.empty()) return;
    const TextLayout layout = m_text->layout(cmd);
    // Rasterising may have placed glyphs on any page: copy them in before they are drawn.
    uploadNewGlyphs();
    for (const GlyphQuad& g : layout.glyphs) {
        const GLuint tex = atlasPage(g.page);
        if (!tex) continue;
        // Glyphs on the same page share a batch; only a change of page costs a draw call.
        if (tex != m_boundTexture) {
            flush(stats);
            m_boundTexture = tex;
        }
        quad(g.minPx, g.maxPx, g.uvMin, g.uvMax, g.color, 0.0f, 0.0f, 2.0f);
    }
    for (const MissingGlyphBox& b : layout.missing) {
        const float s = b.strokePx;
        // Outlines the box with four strokes. The side strokes start and stop one stroke short of
        // the top and bottom, so a translucent colour is not blended twice in the corners.
        quad(b.minPx, {b.maxPx.x, b.minPx.y + s}, {}, {}, b.color, 0, 0, 0);
        quad({b.minPx.x, b.maxPx.y - s}, b.maxPx, {}, {}, b.color, 0, 0, 0);
        quad({b.minPx.x, b.minPx.y + s}, {b.minPx.x + s, b.maxPx.y - s}, {}, {}, b.color, 0, 0, 0);
        quad({b.maxPx.x - s, b.minPx.y + s}, {b.maxPx.x, b.maxPx.y - s}, {}, {}, b.color, 0, 0, 0);
    }
}

void GlUiPass::draw(const engine::UiDrawList& ui, const engine::TextureRegistry& textures,
                    glm::ivec2 viewportPx, engine::RenderStats& stats) {
    if (ui.cmds.empty()) return;
    useRegistry(textures);
    // At least 1 in each direction, so neither the scale below nor the shader divides by zero.
    const glm::vec2 screen = glm::max(ui.screenSizePx, glm::vec2(1.0f));
    m_viewport = viewportPx;
    m_scale = glm::vec2(viewportPx) / screen;
    m_clips.clear();
    m_boundTexture = 0;

    m_gl.Disable(GL_DEPTH_TEST);
    m_gl.DepthMask(GL_FALSE);
    m_gl.Disable(GL_CULL_FACE);
    m_gl.Enable(GL_BLEND);
    // The source factor is one because the shader's output already carries its alpha.
    m_gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_gl.UseProgram(m_program->id());
    m_gl.Uniform2f(m_program->uniform("uScreenSize"), screen.x, screen.y);
    m_gl.Uniform1i(m_program->uniform("uTex"), 0);
    m_gl.ActiveTexture(GL_TEXTURE0);
    m_gl.BindVertexArray(m_vao);

    for (const engine::UiDrawCmd& c : ui.cmds) {
        switch (c.kind) {
        case engine::UiDrawCmd::Kind::Rect: {
            const engine::UiRectCmd& r = c.rect;
            float mode = 0.0f;
            if (!r.texture.empty()) {
                // When the image cannot be had, mode stays 0 and the rectangle is drawn in its
                // plain colour. An upload here may change GL's texture binding while quads wait,
                // which does no harm as flush() binds m_boundTexture itself.
                if (const GLuint tex = imageTexture(r.texture, textures)) {
                    if (tex != m_boundTexture) {
                        flush(stats);
                        m_boundTexture = tex;
                    }
                    mode = 1.0f;
                }
            }
            quad(r.minPx, r.maxPx, {0, 0}, {1, 1}, r.color, r.cornerRadiusPx, r.rotationDeg, mode);
            break;
        }
        case engine::UiDrawCmd::Kind::Text:
            drawText(c.text, stats);
            break;
        case engine::UiDrawCmd::Kind::ClipPush: {
            // Stored as min x, min y, max x, max y in UI units. A clip of (80, 50, 200, 80) inside
            // (0, 0, 100, 100) becomes (80, 50, 100, 80).
            glm::vec4 clip(c.rect.minPx, c.rect.maxPx);
            if (!m_clips.empty()) { // nested clips only ever shrink
                const glm::vec4 o = m_clips.back();
                clip = {std::max(clip.x, o.x), std::max(clip.y, o.y), std::min(clip.z, o.z),
                        std::min(clip.w, o.w)};
            }
            m_clips.push_back(clip);
            applyScissor(stats);
            break;
        }
        case engine::UiDrawCmd::Kind::ClipPop:
            // The entry below already holds the intersection with its own parents, so popping is
            // enough to restore it. A pop without a push is ignored.
            if (!m_clips.empty()) m_clips.pop_back();
            applyScissor(stats);
            break;
        }
    }
    // The last batch has to go out while blending and the scissor are still set. The scissor is
    // then turned off even if the list left a clip open.
    flush(stats);
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.Disable(GL_BLEND);
    m_gl.DepthMask(GL_TRUE);
    m_gl.Enable(GL_DEPTH_TEST);
    m_gl.BindVertexArray(0);
}

} // namespace backend
