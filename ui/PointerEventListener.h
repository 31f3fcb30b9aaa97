#pragma once
// Turns an interface object into a source of pointer down, drag and up notifications for code. It
// follows the one pointer that pressed it; disabling it while held reports the release, so a
// subscriber always sees an up for every down.

#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/ui/PointerEvents.h"

class PointerEventListener : public Engine::Component,
                             public Engine::IPointerDownHandler,
                             public Engine::IDragHandler,
                             public Engine::IPointerUpHandler {
 public:
  static constexpr int NULL_POINTER_ID = -98754;

  Engine::Event<const Engine::PointerEventData&> PointerDown;
  Engine::Event<const Engine::PointerEventData&> PointerDrag;
  Engine::Event<const Engine::PointerEventData&> PointerUp;

  int PointerId() const { return pointerId; }

  void OnPointerDown(const Engine::PointerEventData& event) override;
  void OnDrag(const Engine::PointerEventData& event) override;
  void OnPointerUp(const Engine::PointerEventData& event) override;

  static void RegisterType();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  int pointerId = NULL_POINTER_ID;
};
