#pragma once
// An item that places a copy of a template object under a node of the player (a hat, glasses).

#include "platform/math/Vector3.h"
#include "platform/object/Node.h"
#include "platform/object/SceneObject.h"
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

class CustomizationSceneObject final : public CustomizationItem {
 public:
  Engine::SceneObject* Template() const { return m_template.GetObject<Engine::SceneObject>(); }
  const CustomizationObjectHolder& TemplateHolder() const { return m_template; }  // empty: an item of nothing
  Engine::Vector3 Position() const { return m_position; }
  Engine::Vector3 Rotation() const { return m_rotation; }  // Euler angles, degrees
  Engine::Vector3 Scale() const { return m_scale; }

  // Places a copy of the template under `parent` with the item's local pose and returns its node;
  // the caller owns the copy. Null when the item has no template.
  Engine::Node* Instantiate(Engine::Node* parent) const;

  static void RegisterType();

 private:
  CustomizationObjectHolder m_template;
  Engine::Vector3 m_position;
  Engine::Vector3 m_rotation;
  Engine::Vector3 m_scale = Engine::Vector3::One();
};

}  // namespace KelTemplateNamespace
