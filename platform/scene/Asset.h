#pragma once
// Base of data assets loaded by name from the content folder (configuration assets, items, ...).

#include "platform/object/Object.h"

namespace Engine {

class LoadContext;

class Asset : public Object {
 public:
  ~Asset() override = default;
  // Runs once the asset's fields are read from its file; assets that hold data of their own (a
  // clip's samples, an image) load it here and report problems through the context.
  virtual void OnLoaded(LoadContext& /*context*/) {}
};

}  // namespace Engine
