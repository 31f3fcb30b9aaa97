/*
 * Registers the component without fields; the forwarding itself is inline in the header.
 */
#include "gameplay/OnDragInput.h"

#include "platform/scene/TypeRegistry.h"

void OnDragInput::RegisterType() {
  Engine::TypeRegistry::Instance().Component<OnDragInput>("OnDragInput");
}
