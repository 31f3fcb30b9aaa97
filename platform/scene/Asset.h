#pragma once
// Base of data assets loaded by name from the content folder (configuration assets, items, ...).

#include "platform/object/Object.h"

namespace Engine {

class Asset : public Object {
 public:
  ~Asset() override = default;
};

}  // namespace Engine
