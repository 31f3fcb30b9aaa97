/*
 * Copies an item's template object under a given node and gives the copy the item's own pose. The
 * template comes from the holder, so it may be a direct reference or a resource loaded by path.
 */
#include "progression/CustomizationSceneObject.h"

#include "platform/scene/Instantiate.h"

namespace KelTemplateNamespace {

Engine::Node* CustomizationSceneObject::Instantiate(Engine::Node* parent) const {
  Engine::SceneObject* source = Template();
  if (!source) return nullptr;
  Engine::SceneObject* copy = Engine::Instantiate(*source, parent, false);
  if (!copy) return nullptr;
  Engine::Node& node = copy->GetNode();
  // The pose is set after the copy has its parent and replaces all three local values, so the
  // template's own root pose does not show.
  node.SetLocalPosition(m_position);
  node.SetLocalEulerAngles(m_rotation);
  node.SetLocalScale(m_scale);
  return &node;
}

void CustomizationSceneObject::RegisterType() {
  auto builder = Engine::TypeRegistry::Instance().Asset<CustomizationSceneObject>("CustomizationSceneObject");
  DeclareItemFields(builder)
      .Field("m_template", &CustomizationSceneObject::m_template)
      .Field("m_position", &CustomizationSceneObject::m_position)
      .Field("m_rotation", &CustomizationSceneObject::m_rotation)
      .Field("m_scale", &CustomizationSceneObject::m_scale);
}

}  // namespace KelTemplateNamespace
