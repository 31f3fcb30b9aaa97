#pragma once
// An input that forwards the interface's pointer events on its own object as one plain callback,
// so a controller listens without being an interface object itself.

#include "gameplay/BaseGameInput.h"
#include "platform/object/Event.h"
#include "platform/ui/PointerEvents.h"

class EventSystemInput : public BaseGameInput {
 public:
  // The event record as the event system gave it; drags carry the movement since the last one.
  Engine::Event<const Engine::PointerEventData&> PointerEventDataEvent;

 protected:
  void Forward(const Engine::PointerEventData& event) {
    if (!PointerEventDataEvent.Empty()) PointerEventDataEvent.Invoke(event);
  }
};
