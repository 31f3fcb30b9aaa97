#include "platform/backend/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/services/Log.h"

namespace Engine {

namespace {

constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vTint;
void main() {
  vUv = aUv;
  vTint = vec4(aTint.rgb * aTint.a, aTint.a);
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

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

unsigned CompileShader(GLenum kind, const char* source, const char* name) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[1024] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    Log::Error(std::string("the ") + name + " shader does not compile: " + message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

unsigned LinkProgram(const char* fragmentSource, const char* name) {
  const unsigned vertex = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER, name);
  const unsigned fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!vertex || !fragment) return 0;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error(std::string("the ") + name + " shader does not link");
    glDeleteProgram(program);
    return 0;
  }
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
  return program;
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const std::filesystem::path& contentDirectory) {
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
    Log::Error("drawing needs OpenGL 3.3; the context offers " + std::to_string(epoxy_gl_version()));
    return nullptr;
  }
  std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(contentDirectory));
  if (!backend->Build()) return nullptr;
  return backend;
}

GlRenderBackend::GlRenderBackend(const std::filesystem::path& contentDirectory)
    : _textures(contentDirectory) {}

GlRenderBackend::~GlRenderBackend() {
  glDeleteProgram(_sprite.Program);
  glDeleteProgram(_distanceField.Program);
  glDeleteBuffers(1, &_vertexBuffer);
  glDeleteBuffers(1, &_indexBuffer);
  glDeleteVertexArrays(1, &_vertexArray);
  glDeleteFramebuffers(1, &_framebuffer);
  glDeleteTextures(1, &_colorTexture);
}

bool GlRenderBackend::Build() {
  _sprite.Program = LinkProgram(SPRITE_SHADER, "sprite");
  _distanceField.Program = LinkProgram(DISTANCE_FIELD_SHADER, "distance field");
  if (!_sprite.Program || !_distanceField.Program) return false;
  _sprite.ScreenSize = glGetUniformLocation(_sprite.Program, "uScreenSize");
  _distanceField.ScreenSize = glGetUniformLocation(_distanceField.Program, "uScreenSize");
  _distanceField.Softness = glGetUniformLocation(_distanceField.Program, "uSoftness");
  _distanceField.OutlineWidth = glGetUniformLocation(_distanceField.Program, "uOutlineWidth");
  _distanceField.OutlineColor = glGetUniformLocation(_distanceField.Program, "uOutlineColor");

  glGenVertexArrays(1, &_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  glBindVertexArray(_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  static_assert(sizeof(DrawVertex) == 8 * sizeof(float), "vertex layout below");
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), offset(offsetof(DrawVertex, Tint)));
  glGenFramebuffers(1, &_framebuffer);
  glGenTextures(1, &_colorTexture);
  return true;
}

void GlRenderBackend::ResizeTarget(int width, int height) {
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  glBindTexture(GL_TEXTURE_2D, _colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colorTexture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("the render target of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is not complete");
}

void GlRenderBackend::BeginFrame(int width, int height, Color clear) {
  ResizeTarget(width < 1 ? 1 : width, height < 1 ? 1 : height);
  _drawCalls = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glViewport(0, 0, _width, _height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderBackend::Draw(const DrawList& list) {
  if (list.Commands().empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(DrawVertex)),
               list.Vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
               list.Indices().data(), GL_STREAM_DRAW);
  const auto width = static_cast<float>(_width), height = static_cast<float>(_height);
  glUseProgram(_distanceField.Program);
  glUniform2f(_distanceField.ScreenSize, width, height);
  glUseProgram(_sprite.Program);
  glUniform2f(_sprite.ScreenSize, width, height);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand& command : list.Commands()) {
    if (command.IndexCount == 0) continue;
    if (command.Shading == DrawShading::DistanceField) {
      glUseProgram(_distanceField.Program);
      glUniform1f(_distanceField.Softness, command.Style.Softness);
      glUniform1f(_distanceField.OutlineWidth, command.Style.OutlineWidth);
      const Color& outline = command.Style.OutlineColor;
      glUniform4f(_distanceField.OutlineColor, outline.r, outline.g, outline.b, outline.a);
    } else {
      glUseProgram(_sprite.Program);
    }
    glBindTexture(GL_TEXTURE_2D, _textures.Get(command.Texture));
    if (command.Clip.width > 0 && command.Clip.height > 0) {
      // Whole pixels that the clip rectangle touches.
      const int x = static_cast<int>(std::floor(command.Clip.x));
      const int y = static_cast<int>(std::floor(command.Clip.y));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, static_cast<int>(std::ceil(command.Clip.XMax())) - x,
                static_cast<int>(std::ceil(command.Clip.YMax())) - y);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.IndexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(command.FirstIndex) * sizeof(uint32_t)));
    ++_drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::EndFrame() {
  if (_presentWidth <= 0 || _presentHeight <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _presentWidth, _presentHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

bool GlRenderBackend::ReadPixels(PixelImage& out) {
  if (_width <= 0 || _height <= 0) return false;
  out.Width = _width;
  out.Height = _height;
  out.Channels = 4;
  const size_t row = static_cast<size_t>(_width) * 4;
  out.Pixels.resize(row * static_cast<size_t>(_height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels.data());
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < _height / 2; ++y) {
    uint8_t* top = out.Pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* bottom = out.Pixels.data() + static_cast<size_t>(_height - 1 - y) * row;
    std::swap_ranges(top, top + row, bottom);
  }
  ++out.Version;
  return true;
}

}  // namespace Engine
