#pragma once
// Log calls for development builds only. Call them through the EDITOR_* macros: in a shipped
// build (KEL_EDITOR_BUILD undefined) the macros expand to nothing, so neither the call nor its
// arguments are compiled in.

#include <exception>
#include <string_view>

#include "platform/object/Object.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace::EditorDebug {

// The context is the object a message is about; the log takes the message unchanged, without it.
inline void Log(std::string_view message, const Engine::Object* /*context*/ = nullptr) {
  Engine::Log::Info(message);
}
inline void Warning(std::string_view message, const Engine::Object* /*context*/ = nullptr) {
  Engine::Log::Warning(message);
}
inline void Error(std::string_view message, const Engine::Object* /*context*/ = nullptr) {
  Engine::Log::Error(message);
}
inline void Exception(const std::exception& e, const Engine::Object* /*context*/ = nullptr) {
  Engine::Log::Exception(e);
}

}  // namespace KelTemplateNamespace::EditorDebug

#ifdef KEL_EDITOR_BUILD
#define EDITOR_LOG(...) ::KelTemplateNamespace::EditorDebug::Log(__VA_ARGS__)
#define EDITOR_WARNING(...) ::KelTemplateNamespace::EditorDebug::Warning(__VA_ARGS__)
#define EDITOR_ERROR(...) ::KelTemplateNamespace::EditorDebug::Error(__VA_ARGS__)
#define EDITOR_EXCEPTION(...) ::KelTemplateNamespace::EditorDebug::Exception(__VA_ARGS__)
#else
#define EDITOR_LOG(...) ((void)0)
#define EDITOR_WARNING(...) ((void)0)
#define EDITOR_ERROR(...) ((void)0)
#define EDITOR_EXCEPTION(...) ((void)0)
#endif
