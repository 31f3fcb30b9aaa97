#include "platform/ui/EventSystem.h"

#include <string>
#include <typeinfo>

#include "platform/input/Input.h"
#include "platform/object/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

namespace {

EventSystem* g_current = nullptr;

constexpr size_t SAMPLES_RESERVED = 64;
constexpr size_t CANVASES_RESERVED = 16;

// The nearest enabled component implementing I on `object` or above it. Objects inside a
// non-interactable fade group take no events, so the search starts above the outermost such group.
template <class I>
Component* FindHandler(SceneObject* object) {
  if (!object) return nullptr;
  const Node* from = &object->GetNode();
  for (const Node* n = from; n; n = n->Parent()) {
    const auto* group = GetExactComponent<FadeGroup>(n->GetSceneObject());
    if (group && group->Enabled() && !group->Interactable) from = n->Parent();
  }
  for (const Node* n = from; n; n = n->Parent()) {
    const SceneObject& o = n->GetSceneObject();
    for (int i = 0; i < o.ComponentCount(); ++i) {
      Component& c = o.GetComponentAt(i);
      if (c.IsActiveAndEnabled() && !Object::IsNone(&c) && dynamic_cast<I*>(&c)) return &c;
    }
  }
  return nullptr;
}

// Calls a handler that is still there and still enabled; a handler that throws is logged.
template <class I, class F>
bool Send(const Ref<Component>& target, F&& call) {
  Component* c = target.Get();
  if (!c || !c->IsActiveAndEnabled()) return false;
  auto* handler = dynamic_cast<I*>(c);
  if (!handler) return false;
  Lifecycle::GuardCall([&] { call(*handler); });
  return true;
}

bool IsTouch(int pointerId) {
  return pointerId != MOUSE_POINTER_ID;
}

}  // namespace

EventSystem& EventSystem::Current() {
  return *g_current;
}

EventSystem::EventSystem(SceneManager& scenes, Trace& trace) : _scenes(scenes), _trace(trace) {
  _samples.reserve(SAMPLES_RESERVED);
  _handling.reserve(SAMPLES_RESERVED);
  _canvases.reserve(CANVASES_RESERVED);
  g_current = this;
}

EventSystem::~EventSystem() {
  if (g_current == this) g_current = nullptr;
}

void EventSystem::Pointer(int pointerId, PointerPhase phase, Vector2 screenPosition) {
  _samples.push_back({pointerId, phase, screenPosition});
}

void EventSystem::Process() {
  for (PointerState& s : _pointers) {
    if (s.InUse && s.Released) s = {};
    s.Sampled = false;
  }
  // Handlers may feed more samples; those wait for the next frame.
  _handling.swap(_samples);
  for (const Sample& sample : _handling)
    Handle(sample);
  _handling.clear();
  // The interface may have moved under a still mouse: hover follows it.
  if (PointerState* mouse = FindState(MOUSE_POINTER_ID); mouse && !mouse->Sampled) {
    Graphic* hit = Raycast(mouse->Position);
    SceneObject* hitObject = hit ? &hit->GetSceneObject() : nullptr;
    mouse->Hovered = hitObject;
    UpdateHover(*mouse, {.PointerId = MOUSE_POINTER_ID, .Position = mouse->Position}, hitObject);
  }
  if (Input::Current().BackPressed()) ClickBackButton();
}

void EventSystem::ClickBackButton() {
  Canvas::CollectRootCanvases(_scenes, _canvases);
  for (size_t i = _canvases.size(); i-- > 0;) {
    Button* button = FindBackButton(_canvases[i]->GetSceneObject());
    if (!button) continue;
    const std::string name = button->GetSceneObject().Name();  // before the click, which may destroy it
    Lifecycle::GuardCall([button] { button->OnPointerClick({}); });
    _trace.Write("click", {{"name", name}, {"back", true}});
    return;
  }
}

// Later children first, as they draw on top; nothing inside a group that lets input through.
Button* EventSystem::FindBackButton(SceneObject& object) {
  if (!object.ActiveSelf()) return nullptr;
  const auto* group = GetExactComponent<FadeGroup>(object);
  if (group && group->Enabled() && (!group->BlocksInput || !group->Interactable)) return nullptr;
  const Node& node = object.GetNode();
  for (int i = node.ChildCount(); i-- > 0;) {
    if (Button* found = FindBackButton(node.GetChild(i).GetSceneObject())) return found;
  }
  auto* button = object.GetComponent<Button>();
  if (button && button->ClickOnBack && button->IsActiveAndEnabled() && button->IsInteractable())
    return button;
  return nullptr;
}

EventSystem::PointerState* EventSystem::FindState(int pointerId) {
  for (PointerState& s : _pointers) {
    if (s.InUse && s.Id == pointerId) return &s;
  }
  return nullptr;
}

EventSystem::PointerState* EventSystem::StateFor(int pointerId) {
  if (PointerState* s = FindState(pointerId)) return s;
  for (PointerState& s : _pointers) {
    if (!s.InUse) {
      s = {};
      s.Id = pointerId;
      s.InUse = true;
      return &s;
    }
  }
  return nullptr;
}

void EventSystem::Handle(const Sample& sample) {
  PointerState* state = StateFor(sample.PointerId);
  if (!state) {
    if (!_warnedFull) {  // once: every further sample of those pointers would say it again
      Log::Warning("pointer " + std::to_string(sample.PointerId) + " ignored: more than " +
                   std::to_string(MAX_POINTERS) + " pointers at once");
      _warnedFull = true;
    }
    return;
  }
  if (state->Released && sample.Phase != PointerPhase::Down) return;  // the rest of a lifted touch
  Graphic* hit = Raycast(sample.Position);
  SceneObject* hitObject = hit ? &hit->GetSceneObject() : nullptr;

  PointerEventData event;
  event.PointerId = sample.PointerId;
  event.Position = sample.Position;
  event.Delta = state->Pressed ? sample.Position - state->Position : Vector2{};
  event.PressPosition = state->PressPosition;
  event.Dragging = state->Dragging;
  state->Position = sample.Position;
  state->Hovered = hitObject;
  state->Sampled = true;

  switch (sample.Phase) {
    case PointerPhase::Down:
      if (state->Pressed) Release(*state, event, hitObject, false);  // a down we never saw lift
      state->Released = false;
      state->Pressed = true;
      UpdateHover(*state, event, hitObject);
      Press(*state, event, hitObject);
      break;
    case PointerPhase::Move:
      UpdateHover(*state, event, hitObject);
      if (state->Pressed) Move(*state, event);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (state->Pressed) {
        if (event.Delta != Vector2{}) Move(*state, event);
        Release(*state, event, hitObject, sample.Phase == PointerPhase::Up);
      }
      if (IsTouch(state->Id)) state->Released = true;
      UpdateHover(*state, event, hitObject);
      break;
  }
}

void EventSystem::Press(PointerState& state, PointerEventData& event, SceneObject* hit) {
  state.PressPosition = event.Position;
  state.Dragging = false;
  event.Delta = {};
  event.PressPosition = event.Position;
  event.Dragging = false;
  state.Press = FindHandler<IPointerDownHandler>(hit);
  state.Click = FindHandler<IPointerClickHandler>(hit);
  state.Drag = FindHandler<IDragHandler>(hit);
  Send<IPointerDownHandler>(state.Press, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

void EventSystem::Move(PointerState& state, PointerEventData& event) {
  if (!state.Dragging && state.Drag &&
      Vector2::Distance(event.Position, state.PressPosition) >= _dragThreshold) {
    state.Dragging = true;
    event.Dragging = true;
    Send<IBeginDragHandler>(state.Drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
    // The drag takes the gesture over: a press held by another object (a button in a scroll view)
    // is released now, without a click.
    if (state.Press.Get() != state.Drag.Get()) {
      const Ref<Component> press = state.Press;
      state.Press = state.Click = nullptr;
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    }
  }
  if (state.Dragging) Send<IDragHandler>(state.Drag, [&](IDragHandler& h) { h.OnDrag(event); });
}

void EventSystem::Release(PointerState& state, PointerEventData& event, SceneObject* hit, bool click) {
  // Taken out first, so handlers that feed or query see the gesture as over.
  const Ref<Component> press = state.Press, clickTarget = state.Click, drag = state.Drag;
  const bool dragged = state.Dragging;
  state.Pressed = false;
  state.Dragging = false;
  state.Press = state.Click = state.Drag = nullptr;

  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
  if (click && !dragged && clickTarget && FindHandler<IPointerClickHandler>(hit) == clickTarget.Get()) {
    // Named before the call, which may destroy the object; only when traced, so clicks allocate nothing.
    std::string name;
    if (_trace.Enabled()) name = clickTarget->GetSceneObject().Name();
    if (Send<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(event); }))
      _trace.Write("click", {{"name", name}});
  }
  if (dragged) Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(event); });
}

void EventSystem::UpdateHover(PointerState& state, const PointerEventData& event, SceneObject* hit) {
  // A touch hovers only while it is down; the mouse always.
  Component* enter = !IsTouch(state.Id) || state.Pressed ? FindHandler<IPointerEnterHandler>(hit) : nullptr;
  if (enter == state.Enter.Get()) return;
  const Ref<Component> old = state.Enter;
  state.Enter = enter;
  Send<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(event); });
  Send<IPointerEnterHandler>(state.Enter, [&](IPointerEnterHandler& h) { h.OnPointerEnter(event); });
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
  Canvas::CollectRootCanvases(_scenes, _canvases);
  for (size_t i = _canvases.size(); i-- > 0;) {
    const Canvas& canvas = *_canvases[i];
    const LayoutFrame& frame = canvas.PlaceOnScreen();
    if (Graphic* hit = HitIn(canvas.GetSceneObject(), screenPoint, &canvas.GetNode(), frame, &frame))
      return hit;
  }
  return nullptr;
}

Graphic* EventSystem::HitIn(SceneObject& object, Vector2 point, const Node* parentNode,
                            const LayoutFrame& parentFrame, const LayoutFrame* ownFrame) {
  if (!object.ActiveSelf()) return nullptr;
  // One pass over the components finds the parts that matter (a hit test visits every object).
  const FadeGroup* group = nullptr;
  const ScreenRect* rect = nullptr;
  const RectMask* mask = nullptr;
  for (int i = 0; i < object.ComponentCount(); ++i) {
    Component& c = object.GetComponentAt(i);
    const std::type_info& type = typeid(c);
    if (type == typeid(ScreenRect)) {
      rect = static_cast<const ScreenRect*>(&c);
    } else if (type == typeid(FadeGroup)) {
      group = static_cast<const FadeGroup*>(&c);
    } else if (type == typeid(RectMask)) {
      mask = static_cast<const RectMask*>(&c);
    }
  }
  if (group && group->Enabled() && !group->BlocksInput) return nullptr;
  // The layout comes down the walk, so no element looks up its parents.
  const Node& node = object.GetNode();
  if (rect && !ownFrame) {
    ownFrame = &rect->LayoutWithin(parentNode, parentFrame);
    parentNode = &node;
  }
  const LayoutFrame& inside = rect ? *ownFrame : parentFrame;
  // A mask clips to its own rectangle (one without a rectangle clips nothing).
  if (mask && mask->Enabled() && ownFrame && !ownFrame->ScreenBounds().Contains(point)) return nullptr;
  // What draws later lies on top: children after their parent, later siblings after earlier ones.
  for (int i = node.ChildCount(); i-- > 0;) {
    if (Graphic* hit = HitIn(node.GetChild(i).GetSceneObject(), point, parentNode, inside, nullptr))
      return hit;
  }
  if (!rect) return nullptr;
  Graphic* graphic = rect->ObjectGraphic();
  if (graphic && graphic->RaycastTarget && graphic->IsActiveAndEnabled() && ownFrame->Contains(point))
    return graphic;
  return nullptr;
}

bool EventSystem::IsPointerOverInterfaceObject(int pointerId) const {
  for (const PointerState& s : _pointers) {
    if (s.InUse && s.Id == pointerId) return s.Hovered.Get() != nullptr;
  }
  return false;
}

}  // namespace Engine
