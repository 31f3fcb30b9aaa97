#pragma once
// A drag surface: forwards every drag event on its interface object (usually a transparent
// full-screen graphic) to the listeners of PointerEventDataEvent.

#include "gameplay/EventSystemInput.h"

class OnDragInput : public EventSystemInput, public Engine::IDragHandler {
 public:
  void OnDrag(const Engine::PointerEventData& event) override { Forward(event); }

  static void RegisterType();
};
