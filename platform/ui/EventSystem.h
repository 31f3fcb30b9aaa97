#pragma once
// Turns pointer samples into pointer events on interface objects.
//
// Whoever knows where the pointers are (the window, a script of input, a test) calls Pointer()
// once per sample; the loop's input phase calls Process(), which handles the frame's samples in
// order. Each sample hit-tests the interface at its position: root canvases from the top-most
// (highest sortingOrder) down, inside a canvas later siblings and children before what they cover;
// a graphic is hit when it is a raycast target on an active object, enabled, inside its rectangle
// and inside every mask above it, with no fade group above that lets input through. The event goes
// to the nearest handler on the hit object or its ancestors, skipping objects inside a
// non-interactable fade group (see PointerEvents.h for the order of one gesture).
//
// A back press (Input::BackPressed) clicks the top-most active, interactable button marked
// ClickOnBack, in the same order.
//
// Pointer ids: the mouse is MOUSE_POINTER_ID (-1), touches use their finger ids. A click needs the
// press and the release on the same click handler and no drag: a drag begins once the pointer is
// DragThreshold pixels from where it went down.

#include <array>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Button;
class Canvas;
class Component;
class Graphic;
class Node;
struct LayoutFrame;
class SceneManager;
class SceneObject;
class Trace;

enum class PointerPhase { Down, Move, Up, Cancel };  // Cancel: lifted without a click (focus lost)

class EventSystem {
 public:
  static constexpr float DEFAULT_DRAG_THRESHOLD = 10;  // pixels
  static constexpr int MAX_POINTERS = 16;              // the mouse and 15 fingers

  static EventSystem& Current();
  // Writes a `click` trace event (`name`: the object whose click handler ran) for every click.
  EventSystem(SceneManager& scenes, Trace& trace);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // feeding
  void Pointer(int pointerId, PointerPhase phase, Vector2 screenPosition);
  // The loop's input phase: handles the samples fed since the last call.
  void Process();

  // queries
  // The top-most graphic a pointer at this point would hit, or null.
  Graphic* Raycast(Vector2 screenPoint);
  // Whether the pointer's last sample was over an interface graphic. A touch is known from its down
  // until the frame after its up; the mouse from its first sample on.
  bool IsPointerOverInterfaceObject(int pointerId = MOUSE_POINTER_ID) const;

  float DragThreshold() const { return _dragThreshold; }
  void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

 private:
  struct Sample {
    int PointerId;
    PointerPhase Phase;
    Vector2 Position;
  };
  struct PointerState {
    int Id = 0;
    bool InUse = false;
    bool Pressed = false;
    bool Dragging = false;
    bool Released = false;  // a touch that lifted: forgotten at the next Process
    bool Sampled = false;   // had a sample this Process
    Vector2 Position, PressPosition;
    Ref<SceneObject> Hovered;  // the object of the graphic under the pointer
    Ref<Component> Press, Click, Drag, Enter;
  };

  PointerState* FindState(int pointerId);
  PointerState* StateFor(int pointerId);
  void Handle(const Sample& sample);
  void Press(PointerState& state, PointerEventData& event, SceneObject* hit);
  void Move(PointerState& state, PointerEventData& event);
  void Release(PointerState& state, PointerEventData& event, SceneObject* hit, bool click);
  void UpdateHover(PointerState& state, const PointerEventData& event, SceneObject* hit);
  // `ownFrame`: the object's layout when the caller has it (a root canvas's), else null.
  void ClickBackButton();
  static Button* FindBackButton(SceneObject& object);
  Graphic* HitIn(SceneObject& object, Vector2 point, const Node* parentNode, const LayoutFrame& parentFrame,
                 const LayoutFrame* ownFrame);

  SceneManager& _scenes;
  Trace& _trace;
  std::vector<Sample> _samples, _handling;
  std::array<PointerState, MAX_POINTERS> _pointers{};
  std::vector<Canvas*> _canvases;  // reused by every hit test
  float _dragThreshold = DEFAULT_DRAG_THRESHOLD;
  bool _warnedFull = false;
};

}  // namespace Engine
