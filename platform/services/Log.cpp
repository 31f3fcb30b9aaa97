#include "platform/services/Log.h"

#include <utility>
#include <vector>

namespace Engine {

namespace {
struct Entry {
  int Id;
  Log::Listener Listener;
};
std::vector<Entry>& Listeners() {
  static std::vector<Entry> listeners;
  return listeners;
}
int g_nextId = 0;
bool g_writing = false;  // a listener that logs must not recurse
}  // namespace

const char* LogKindName(LogKind kind) {
  switch (kind) {
    case LogKind::Info:
      return "info";
    case LogKind::Warning:
      return "warning";
    case LogKind::Error:
      return "error";
    case LogKind::Exception:
      return "exception";
  }
  return "info";
}

void Log::Write(LogKind kind, std::string_view message) {
  if (g_writing) return;
  struct Writing {
    Writing() { g_writing = true; }
    ~Writing() { g_writing = false; }
  } writing;
  const auto listeners = Listeners();  // a listener may remove itself
  for (const Entry& e : listeners) {
    // A failing listener must not silence the others or throw into the code that logged.
    try {
      e.Listener(kind, message);
    } catch (...) {
    }
  }
}

int Log::AddListener(Listener listener) {
  Listeners().push_back({++g_nextId, std::move(listener)});
  return g_nextId;
}

void Log::RemoveListener(int id) {
  auto& l = Listeners();
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->Id == id) {
      l.erase(it);
      return;
    }
  }
}

}  // namespace Engine
