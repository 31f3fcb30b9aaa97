#include "ui/PointerEventListener.h"

#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/NonDrawingGraphic.h"

void PointerEventListener::Awake() {
  Engine::Graphic* graphic = GetComponent<Engine::Graphic>();
  if (!graphic) graphic = AddComponent<Engine::NonDrawingGraphic>();
  graphic->RaycastTarget = true;
}

// A release the event system will no longer deliver (the object is off) is reported here, so
// that whoever saw the down always sees an up.
void PointerEventListener::OnDisable() {
  if (pointerId == NULL_POINTER_ID) return;
  Engine::PointerEventData event;
  event.PointerId = pointerId;
  const Engine::Input& input = Engine::Input::Current();
  if (input.TouchCount() > 0) event.Position = input.GetTouch(0).Position;
  for (int i = 0; i < input.TouchCount(); ++i) {
    if (input.GetTouch(i).FingerId == pointerId) {
      event.Position = input.GetTouch(i).Position;
      break;
    }
  }
  OnPointerUp(event);
}

// A second pointer takes the object over: the newer id wins, the first one's drags and release
// are ignored from here on.
void PointerEventListener::OnPointerDown(const Engine::PointerEventData& event) {
  if (!IsActiveAndEnabled()) return;
  pointerId = event.PointerId;
  PointerDown(event);
}

void PointerEventListener::OnDrag(const Engine::PointerEventData& event) {
  if (event.PointerId == pointerId) PointerDrag(event);
}

void PointerEventListener::OnPointerUp(const Engine::PointerEventData& event) {
  if (event.PointerId != pointerId) return;
  PointerUp(event);
  pointerId = NULL_POINTER_ID;
}

void PointerEventListener::RegisterType() {
  Engine::TypeRegistry::Instance().Component<PointerEventListener>("PointerEventListener");
}
