/*
 * Gathers the local ids and references of one data file and settles the references in a second
 * pass, once every id is known.
 */
#include "platform/scene/LoadContext.h"

#include "platform/scene/Resources.h"
#include "platform/services/Log.h"

namespace Engine {

void LoadContext::Error(const std::string& message) {
  std::string line = _file;
  if (!_object.empty()) line += ": object '" + _object + "'";
  if (!_field.empty()) line += ", field '" + _field + "'";
  line += ": " + message;
  Log::Error(line);
}

void LoadContext::AddLocalId(int64_t id, Object& object) {
  // emplace keeps the first object under a repeated id, so references go to that one.
  if (!_ids.emplace(id, object.Handle()).second) Error("local id " + std::to_string(id) + " is used twice");
}

void LoadContext::DeferLocalReference(int64_t id, std::function<bool(Object&)> assign) {
  _pending.push_back({id, _object, _field, std::move(assign)});
}

void LoadContext::ResolveLocalReferences() {
  for (Pending& p : _pending) {
    // The names saved with the reference come back, so an error points at the field that asked and
    // not at the last one read.
    _object = p.Object;
    _field = p.Field;
    const auto it = _ids.find(p.Id);
    // An unknown id and a handle that finds nothing end in the same error.
    Object* target = it == _ids.end() ? nullptr : Object::Find(it->second);
    if (!target) {
      Error("no object with local id " + std::to_string(p.Id));
    } else if (!p.Assign(*target)) {
      Error("the object with local id " + std::to_string(p.Id) + " is not of the field's type");
    }
  }
  _pending.clear();
  _object.clear();
  _field.clear();
}

Object* LoadContext::LoadResource(const std::string& name) {
  return Resources::Current().LoadObject(name);
}

}  // namespace Engine
