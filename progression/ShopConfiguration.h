#pragma once
// The shop's tabs, items, prices and ranks; a configuration asset.

#include <string>

#include "platform/scene/Asset.h"

namespace KelTemplateNamespace {

class ShopConfiguration : public Engine::Asset {
 public:
  std::string ShopScene;  // a scene of its own for the shop; empty: the shop shows over the level

  static void RegisterType();
};

}  // namespace KelTemplateNamespace
