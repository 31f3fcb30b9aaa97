#pragma once
// A tap surface: forwards every click (tap) on its interface object to the listeners of
// PointerEventDataEvent.

#include "gameplay/EventSystemInput.h"

class ClickInput : public EventSystemInput, public Engine::IPointerClickHandler {
 public:
  void OnPointerClick(const Engine::PointerEventData& event) override { Forward(event); }

  static void RegisterType();
};
