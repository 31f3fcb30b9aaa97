#include "ui/PointerEventListener.h"

#include "platform/scene/TypeRegistry.h"

// PENDING(small-components): following the pointer.
void PointerEventListener::Awake() {}
void PointerEventListener::OnDisable() {}
void PointerEventListener::OnPointerDown(const Engine::PointerEventData&) {}
void PointerEventListener::OnDrag(const Engine::PointerEventData&) {}
void PointerEventListener::OnPointerUp(const Engine::PointerEventData&) {}

void PointerEventListener::RegisterType() {
  Engine::TypeRegistry::Instance().Component<PointerEventListener>("PointerEventListener");
}
