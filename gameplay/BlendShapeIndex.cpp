/*
 * Tests a blend shape index against a mesh and, when it is out of range, logs an error naming the
 * component, field and mesh.
 */
#include "gameplay/BlendShapeIndex.h"

#include <string>

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

bool CheckBlendShapeIndex(const Engine::SkinnedMeshRenderer& mesh, int index, const Engine::Component& user,
                          std::string_view field) {
  const int count = mesh.BlendShapeCount();
  // With three shapes, 0 to 2 pass while -1 and 3 fail; a mesh without shapes accepts no index.
  if (index >= 0 && index < count) return true;
  const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().FindFor(user);
  Engine::Log::Error((type ? type->Name : std::string("A component")) + " on '" +
                     user.GetSceneObject().Name() + "': " + std::string(field) + " " + std::to_string(index) +
                     " is no blend shape of '" + mesh.GetSceneObject().Name() + "', which has " +
                     std::to_string(count));
  return false;
}
