/*
 * Registers the tap surface as a component, with no fields here.
 */
#include "gameplay/ClickInput.h"

#include "platform/scene/TypeRegistry.h"

void ClickInput::RegisterType() {
  Engine::TypeRegistry::Instance().Component<ClickInput>("ClickInput");
}
