/*
 * Awake puts each holder in a static list and gives its image the current sprite, if one is set.
 * SetIcon stores a new sprite and walks that list, so holders created before and after the call
 * end up showing the same icon.
 */
#include "ui/CurrencyIconHolder.h"

#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

std::vector<Engine::Ref<CurrencyIconHolder>> CurrencyIconHolder::instances;
Engine::Ref<Engine::Sprite> CurrencyIconHolder::m_icon;

void CurrencyIconHolder::SetIcon(Engine::Sprite* icon) {
  if (m_icon == icon) return;
  m_icon = icon;
  for (const Engine::Ref<CurrencyIconHolder>& holder : instances) {
    if (holder && holder->image) holder->image->Sprite = icon;
  }
}

void CurrencyIconHolder::Awake() {
  image = GetComponent<Engine::Image>();
  // Capacity is zero only before the first holder, so this reserves once.
  if (instances.capacity() == 0) instances.reserve(INSTANCES_INITIAL_CAPACITY);
  instances.emplace_back(this);
  if (m_icon && image) image->Sprite = m_icon;
}

void CurrencyIconHolder::OnDestroy() {
  // A destroyed holder already reads as empty; so do any a torn-down world left behind.
  std::erase_if(instances, [](const Engine::Ref<CurrencyIconHolder>& holder) { return !holder; });
}

void CurrencyIconHolder::RegisterType() {
  Engine::TypeRegistry::Instance().Component<CurrencyIconHolder>("CurrencyIconHolder");
}

}  // namespace KelTemplateNamespace
