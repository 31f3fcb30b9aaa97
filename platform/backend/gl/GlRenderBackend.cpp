/*
 * Draws a frame into an offscreen sRGB texture and then, if a present size is set, shows it in
 * another framebuffer. The calls run in the order BeginFrame, DrawScene, Draw, EndFrame:
 * BeginFrame sizes and clears the target, the scene replaces its whole content, and the interface
 * blends over that. GL state carries over from one step to the next, above all the bound
 * framebuffer, the viewport and the sRGB encoding switch, so each step sets what it depends on.
 * ReadPixels copies the same texture, and belongs after EndFrame because it leaves the encoding
 * switched off.
 */
#include "platform/backend/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/SrgbEncoding.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// Positions are in pixels with the origin at the bottom left: on a screen 1280 wide, x = 320
// becomes 0.25 * 2 - 1 = -0.5. A tint of 0.5 with alpha 0.5 decodes to about 0.214 and leaves
// premultiplied as about 0.107. The interpolated colour is therefore linear, which both fragment
// shaders below count on.
constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vTint;
void main() {
  vUv = aUv;
  // Vertex colours are sRGB, as written in data; blending is in linear light. Clamped first: an
  // overshooting tween must not reach pow() with a negative base.
  vec3 c = clamp(aTint.rgb, 0.0, 1.0);
  vec3 linear = mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
  vTint = vec4(linear * aTint.a, aTint.a);
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and tint are both premultiplied, so a plain product is premultiplied too and fits the
// blend function that Draw sets.
constexpr const char* SPRITE_SHADER = R"(#version 330 core
in vec2 vUv;
in vec4 vTint;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vTint; }
)";

// Alpha holds the distance from the glyph's edge: 0.5 on it, more inside. The outline is a second,
// wider edge drawn under the fill.
constexpr const char* DISTANCE_FIELD_SHADER = R"(#version 330 core
in vec2 vUv;
in vec4 vTint;
uniform sampler2D uTexture;
uniform float uSoftness;
uniform float uOutlineWidth;
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() {
  float distance = texture(uTexture, vUv).a;
  float fill = smoothstep(0.5 - uSoftness, 0.5 + uSoftness, distance);
  vec4 color = vTint * fill;
  if (uOutlineWidth > 0.0) {
    float edge = 0.5 - uOutlineWidth;
    float outline = smoothstep(edge - uSoftness, edge + uSoftness, distance);
    vec4 outlineColor = vec4(uOutlineColor.rgb * uOutlineColor.a, uOutlineColor.a) * vTint.a;
    color += outlineColor * outline * (1.0 - fill);
  }
  fragColor = color;
}
)";

// Shows the finished frame in the window: a quad over the window sampling the render target, whose
// texture unit decodes sRGB to linear; the colour is encoded again here and written as it is, so the
// window gets the same bytes a screenshot does whether or not its framebuffer is sRGB-capable.
constexpr const char* PRESENT_VERTEX_SHADER = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* PRESENT_SHADER = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 linear = texture(uTexture, vUv);
  vec3 c = linear.rgb;
  fragColor = vec4(mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)), linear.a);
}
)";

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const std::filesystem::path& contentDirectory) {
  // epoxy gives the version as major * 10 + minor, so 33 is OpenGL 3.3. OpenGL ES is refused
  // whatever its number, since the shaders are written for desktop GLSL.
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
    Log::Error("drawing needs OpenGL 3.3; the context offers " + std::to_string(epoxy_gl_version()));
    return nullptr;
  }
  std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(contentDirectory));
  // When Build fails halfway, the destructor cleans up what was made: the names not yet generated
  // are still 0, which the GL delete calls ignore.
  if (!backend->Build()) return nullptr;
  return backend;
}

GlRenderBackend::GlRenderBackend(const std::filesystem::path& contentDirectory)
    : _contentDirectory(contentDirectory), _textures(contentDirectory) {}

GlRenderBackend::~GlRenderBackend() {
  // The scene renderer goes first, while the rest of the backend still exists; _textures follows
  // as a member after this body. The GL context has to stay current until both are gone.
  _scene.reset();
  glDeleteProgram(_sprite.Program);
  glDeleteProgram(_distanceField.Program);
  glDeleteProgram(_presentProgram);
  glDeleteBuffers(1, &_vertexBuffer);
  glDeleteBuffers(1, &_indexBuffer);
  glDeleteVertexArrays(1, &_vertexArray);
  glDeleteVertexArrays(1, &_presentVertexArray);
  glDeleteFramebuffers(1, &_framebuffer);
  glDeleteTextures(1, &_colorTexture);
}

bool GlRenderBackend::Build() {
  _sprite.Program = LinkProgram(VERTEX_SHADER, SPRITE_SHADER, "sprite");
  _distanceField.Program = LinkProgram(VERTEX_SHADER, DISTANCE_FIELD_SHADER, "distance field");
  _presentProgram = LinkProgram(PRESENT_VERTEX_SHADER, PRESENT_SHADER, "present");
  // All three programs are linked before the test, so one run logs the errors of each.
  if (!_sprite.Program || !_distanceField.Program || !_presentProgram) return false;
  _scene = GlSceneRenderer::Create(_contentDirectory);
  if (!_scene) return false;
  _sprite.ScreenSize = glGetUniformLocation(_sprite.Program, "uScreenSize");
  _distanceField.ScreenSize = glGetUniformLocation(_distanceField.Program, "uScreenSize");
  _distanceField.Softness = glGetUniformLocation(_distanceField.Program, "uSoftness");
  _distanceField.OutlineWidth = glGetUniformLocation(_distanceField.Program, "uOutlineWidth");
  _distanceField.OutlineColor = glGetUniformLocation(_distanceField.Program, "uOutlineColor");

  glGenVertexArrays(1, &_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  // The vertex array has to be bound before the index buffer: it records that binding along with
  // the attribute pointers below, and Draw gets all of them back by binding the one name.
  glBindVertexArray(_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  // Two floats of position, two of texture coordinates and four of tint. A field added to
  // DrawVertex stops the build here until the pointers are changed to match.
  static_assert(sizeof(DrawVertex) == 8 * sizeof(float), "vertex layout below");
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Tint)));
  // A core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes, so presenting has an empty one.
  glGenVertexArrays(1, &_presentVertexArray);
  glGenFramebuffers(1, &_framebuffer);
  glGenTextures(1, &_colorTexture);
  return true;
}

void GlRenderBackend::ResizeTarget(int width, int height) {
  // The size starts at 0 x 0 and BeginFrame asks for at least 1 x 1, so the first frame gets past
  // this line and allocates the texture.
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  glBindTexture(GL_TEXTURE_2D, _colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear, for a window of another size than the frame.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colorTexture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("the render target of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is not complete");
}

void GlRenderBackend::BeginFrame(int width, int height, Color clear) {
  // A minimised window can report a size of 0; the target keeps at least one pixel each way, so
  // the texture has storage and the shader does not divide by zero.
  ResizeTarget(width < 1 ? 1 : width, height < 1 ? 1 : height);
  _drawCalls = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glViewport(0, 0, _width, _height);
  // glClear obeys the scissor rectangle, so one left on would keep part of the old frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Writes into the frame encode linear colour to sRGB; blending reads it back as linear.
  glEnable(GL_FRAMEBUFFER_SRGB);
  const Color linear = SrgbToLinear(clear);
  // Premultiplied like all else in the frame, so a half transparent clear colour blends properly
  // with what is drawn over it.
  glClearColor(linear.r * linear.a, linear.g * linear.a, linear.b * linear.a, linear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderBackend::DrawScene(const SceneDrawList& scene) {
  // The scene renderer resolves its picture over the full target, so its background replaces the
  // clear colour from BeginFrame. It returns with the target bound and depth test and culling off,
  // which is the state Draw needs.
  _drawCalls += _scene->Draw(scene, _width, _height, _framebuffer);
  glViewport(0, 0, _width, _height);
}

void GlRenderBackend::Draw(const DrawList& list) {
  if (list.Commands().empty()) return;
  // The batcher fills in the vertices and batches read below, with its texture coordinates and
  // texture names coming from _textures, so it has to run before the upload and the loop.
  _batcher.Build(list, _textures);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The index upload below goes to whichever index buffer the bound vertex array holds. Without
  // this bind it would miss _indexBuffer.
  glBindVertexArray(_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batcher.Vertices().size() * sizeof(DrawVertex)),
               _batcher.Vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
               list.Indices().data(), GL_STREAM_DRAW);
  const auto width = static_cast<float>(_width), height = static_cast<float>(_height);
  // Uniforms belong to a program, not to the context, so both programs get the screen size. Once
  // per call is enough, as it is the same for each batch.
  glUseProgram(_distanceField.Program);
  glUniform2f(_distanceField.ScreenSize, width, height);
  glUseProgram(_sprite.Program);
  glUniform2f(_sprite.ScreenSize, width, height);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawBatch& batch : _batcher.Batches()) {
    if (batch.Shading == DrawShading::DistanceField) {
      glUseProgram(_distanceField.Program);
      glUniform1f(_distanceField.Softness, batch.Style.Softness);
      glUniform1f(_distanceField.OutlineWidth, batch.Style.OutlineWidth);
      // The outline colour arrives as sRGB and is decoded here rather than in the shader, which
      // only multiplies it by its alpha.
      const Color outline = SrgbToLinear(batch.Style.OutlineColor);
      glUniform4f(_distanceField.OutlineColor, outline.r, outline.g, outline.b, outline.a);
    } else {
      glUseProgram(_sprite.Program);
    }
    glBindTexture(GL_TEXTURE_2D, batch.Texture);
    // A rectangle without area means no clipping. A clip from 10.3 to 20.2 covers pixels 10 to 20:
    // floor gives 10, ceil gives 21, and the width is 11. Scissor coordinates start at the bottom
    // left, as the vertex positions do.
    if (batch.Clip.width > 0 && batch.Clip.height > 0) {
      // Whole pixels that the clip rectangle touches.
      const int x = static_cast<int>(std::floor(batch.Clip.x));
      const int y = static_cast<int>(std::floor(batch.Clip.y));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, static_cast<int>(std::ceil(batch.Clip.XMax())) - x,
                static_cast<int>(std::ceil(batch.Clip.YMax())) - y);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // With an index buffer bound, the last argument is a byte offset: a batch whose FirstIndex is
    // 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(batch.FirstIndex) * sizeof(uint32_t)));
    ++_drawCalls;
  }
  // The last batch may have left its clip on, which would cut whatever is drawn next.
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::EndFrame() {
  // The frame holds sRGB bytes; reading and showing them converts nothing.
  glDisable(GL_FRAMEBUFFER_SRGB);
  // Offscreen use stops here: without a present size the frame just stays in the texture for
  // ReadPixels.
  if (_presentWidth <= 0 || _presentHeight <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, _presentFramebuffer);
  glViewport(0, 0, _presentWidth, _presentHeight);
  // Draw leaves blending on; the frame has to replace the window's pixels, not mix with them.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(_presentProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _colorTexture);
  glBindVertexArray(_presentVertexArray);  // no attributes: the corners come from the vertex id
  // Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), which a strip joins into two
  // triangles covering the viewport.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

bool GlRenderBackend::ReadPixels(PixelImage& out) {
  // Nothing has been allocated before the first BeginFrame, so there is no frame to read and `out`
  // is left as it was.
  if (_width <= 0 || _height <= 0) return false;
  out.Width = _width;
  out.Height = _height;
  out.Channels = 4;
  const size_t row = static_cast<size_t>(_width) * 4;
  out.Pixels.resize(row * static_cast<size_t>(_height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glDisable(GL_FRAMEBUFFER_SRGB);  // the bytes as stored: sRGB
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels.data());
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < _height / 2; ++y) {
    uint8_t* top = out.Pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* bottom = out.Pixels.data() + static_cast<size_t>(_height - 1 - y) * row;
    // Swapping outer rows inwards needs no second buffer. With 5 rows, 0 and 4 change places, then
    // 1 and 3, and row 2 stays.
    std::swap_ranges(top, top + row, bottom);
  }
  // The new version tells a texture cache that compares versions, as GlMaterialTextures does, to
  // upload the image again.
  ++out.Version;
  return true;
}

}  // namespace Engine
