#pragma once
// A headless world with a 1080x1920 screen and helpers that build interface trees in code and feed
// the event system through the test world: one sample per call, handled at the next frame.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScreenRect.h"
#include "tests/support/TestWorld.h"

namespace Engine {
inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
}
}  // namespace Engine

namespace UiTests {

// Records every pointer event it receives as "<object>:<event>" into a list the test owns.
class Recorder : public Engine::Component,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler {
 public:
  std::vector<std::string>* Log = nullptr;
  std::vector<Engine::PointerEventData> Events;  // every event, in order

  void OnPointerDown(const Engine::PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const Engine::PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const Engine::PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(const Engine::PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const Engine::PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(const Engine::PointerEventData& e) override { Note("end", e); }

 private:
  void Note(const char* what, const Engine::PointerEventData& e) {
    Events.push_back(e);
    if (Log) Log->push_back(GetSceneObject().Name() + ":" + what);
  }
};

// Takes only clicks, so presses and drags bubble past it.
class ClickOnly : public Engine::Component, public Engine::IPointerClickHandler {
 public:
  std::vector<std::string>* Log = nullptr;
  void OnPointerClick(const Engine::PointerEventData&) override {
    if (Log) Log->push_back(GetSceneObject().Name() + ":click");
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() { Engine::Display::Current().SetSize(1080, 1920); }

  Engine::EventSystem& Events() { return w.World().GetEvents(); }

  static Engine::SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    Engine::SceneObject* o = Engine::SceneObject::Create(name);
    o->AddComponent<Engine::Canvas>()->SortingOrder = sortingOrder;
    return o;
  }
  // An element at `area` of its parent's rectangle (from the parent's lower-left corner), with an
  // invisible hit-testable graphic unless `graphic` is false.
  static Engine::SceneObject* Element(const std::string& name, Engine::SceneObject* parent, Engine::Rect area,
                                      bool graphic = true) {
    Engine::SceneObject* o = Engine::SceneObject::Create(name, &parent->GetNode());
    auto* rect = o->AddComponent<Engine::ScreenRect>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0, 0};
    rect->AnchoredPosition = area.Position();
    rect->SizeDelta = area.Size();
    if (graphic) o->AddComponent<Engine::NonDrawingGraphic>();
    return o;
  }
  Recorder* Record(Engine::SceneObject* o) {
    auto* r = o->AddComponent<Recorder>();
    r->Log = &log;
    return r;
  }

  void Feed(Engine::PointerPhase phase, Engine::Vector2 p, int pointer = 0) { w.Pointer(phase, p, pointer); }
  void Down(Engine::Vector2 p, int pointer = 0) { w.PointerDown(p, pointer); }
  void Move(Engine::Vector2 p, int pointer = 0) { w.PointerMove(p, pointer); }
  void Up(Engine::Vector2 p, int pointer = 0) { w.PointerUp(p, pointer); }
  void Tap(Engine::Vector2 p, int pointer = 0) { w.Tap(p, pointer); }
  std::string HitName(Engine::Vector2 p) {
    Engine::Graphic* g = Events().Raycast(p);
    return g ? g->GetSceneObject().Name() : "-";
  }

  Testing::TestWorld w;
  std::vector<std::string> log;
};

}  // namespace UiTests
