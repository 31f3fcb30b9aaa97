#pragma once
// State shared by the field readers while one data file loads, and while objects are copied.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Object.h"

namespace Engine {

class LoadContext {
 public:
  explicit LoadContext(std::string file) : _file(std::move(file)) {}

  void SetObject(std::string name) { _object = std::move(name); }
  void SetField(std::string name) { _field = std::move(name); }
  const std::string& Field() const { return _field; }

  // Logs one error naming the file, the object and the field being read.
  void Error(const std::string& message);

  // Local ids of the file's objects and components.
  void AddLocalId(int64_t id, Object& object);
  // Runs `assign` with the object of that id once the whole file is read; a missing id is an
  // error reported against the field that asked for it.
  void DeferLocalReference(int64_t id, std::function<bool(Object&)> assign);
  void ResolveLocalReferences();

  // An asset or template by resource name; null (without error) when there is none.
  Object* LoadResource(const std::string& name);

 private:
  struct Pending {
    int64_t Id;
    std::string Object, Field;
    std::function<bool(Engine::Object&)> Assign;
  };
  std::string _file, _object, _field;
  std::unordered_map<int64_t, ObjectHandle> _ids;
  std::vector<Pending> _pending;
};

// Maps objects of a copied tree to their copies, so that references inside the tree follow it.
class CloneContext {
 public:
  void Map(const Object& original, Object& copy) {
    _map[original.Handle().Index] = {original.Handle(), &copy};
  }
  Object* Lookup(ObjectHandle original) const {
    const auto it = _map.find(original.Index);
    return it != _map.end() && it->second.first == original ? it->second.second : nullptr;
  }

 private:
  std::unordered_map<uint32_t, std::pair<ObjectHandle, Object*>> _map;
};

}  // namespace Engine
