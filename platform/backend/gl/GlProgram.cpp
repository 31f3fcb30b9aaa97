/*
 * Compiles a vertex and a fragment shader from source and links them into a program that is ready
 * to draw with.
 */
#include "platform/backend/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/services/Log.h"

namespace Engine {

namespace {

unsigned CompileShader(GLenum kind, const char* source, const char* name) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled and of fixed size: a longer driver message is cut off, and the string stays
    // terminated.
    char message[1024] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    Log::Error(std::string("the ") + name + " shader does not compile: " + message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
  const unsigned vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, name);
  // Both stages are compiled before either result is tested, so errors in both sources are logged
  // in one run.
  const unsigned fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!vertex || !fragment) return 0;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // GL only marks an attached shader for deletion; it goes away with the program, so nobody has to
  // keep the two names.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char message[1024] = {};
    glGetProgramInfoLog(program, sizeof message, nullptr, message);
    Log::Error(std::string("the ") + name + " shader does not link: " + message);
    glDeleteProgram(program);
    return 0;
  }
  // glUniform1i writes to the program in use, so this has to come first. Callers rely on the
  // program staying current or select their own afterwards.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
  return program;
}

}  // namespace Engine
