#pragma once
// One cosmetic item of the shop.

#include <string>

#include "platform/scene/Asset.h"

namespace KelTemplateNamespace {

class CustomizationItem : public Engine::Asset {
 public:
  std::string m_ID;
  int m_Price = 0;

  const std::string& ID() const { return m_ID; }
  int Price() const { return m_Price; }

  static void RegisterType();
};

}  // namespace KelTemplateNamespace
