#include "gameplay/InputReceiver.h"

#include "core/ExtensionFunctions.h"
#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/ui/EventSystem.h"

bool InputReceiver::PrimaryPointerOverInterface() {
  const Engine::Input& input = Engine::Input::Current();
  const Engine::EventSystem& events = Engine::EventSystem::Current();
  if (input.TouchCount() > 0)
    return KelTemplateNamespace::ExtensionFunctions::IsPointerOverInterfaceMultiPlatform(events);
  // No finger: the mouse is the primary pointer, and it counts while its button is in play (a
  // mouse merely hovering over a button presses nothing).
  const bool mouseInPlay =
      input.GetMouseButtonDown(0) || input.GetMouseButton(0) || input.GetMouseButtonUp(0);
  return mouseInPlay && events.IsPointerOverInterfaceObject(Engine::MOUSE_POINTER_ID);
}

void InputReceiver::Start() {
  if (!GameInput)
    Engine::Log::Warning("InputReceiver '" + GetSceneObject().Name() + "': no GameInput to drive");
}

void InputReceiver::Update() {
  if (!GameInput || PrimaryPointerOverInterface()) return;
  const Engine::Input& input = Engine::Input::Current();
  // independent tests: a press frame is also a held frame
  if (input.PointerWentDown()) GameInput->MouseButtonDown();
  if (input.PointerHeld()) GameInput->MouseButton();
  if (input.PointerWentUp()) GameInput->MouseButtonUp();
}

void InputReceiver::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<InputReceiver>("InputReceiver")
      .Field("GameInput", &InputReceiver::GameInput);
}
