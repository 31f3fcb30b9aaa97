#pragma once
// Polled pointer state: mouse buttons and position, touches, and the primary pointer's
// "went down / held / went up this frame"; and the back button (Escape on a desktop, the phone's back
// key). Positions are screen pixels, origin bottom left, y up.
//
// The window (or a script of input) feeds events during the loop's input phase; the loop calls
// BeginFrame just before, which forgets the last frame's edges and ended touches. The primary pointer
// is the finger that touched an empty screen, until it lifts; with no such finger, the left mouse
// button.
//
// Every pointer sample fed here is also announced through PointerSampled, so that the interface's
// pointer events and the pointer trace see the window's and a script's pointers through one path.

#include <array>

#include "platform/math/Vector2.h"
#include "platform/object/Event.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int FingerId = 0;
  Vector2 Position;
  Vector2 DeltaPosition;  // since the last frame
  TouchPhase Phase = TouchPhase::Began;
};

// One pointer sample as it was fed: touches by finger id, the mouse as MOUSE_POINTER with its left
// button (Began: pressed, Moved: moved with or without the button, Ended: released).
struct PointerSample {
  int PointerId = 0;
  TouchPhase Phase = TouchPhase::Began;
  Vector2 Position;
};

class Input {
 public:
  static constexpr int MAX_TOUCHES = 10;
  static constexpr int MOUSE_BUTTONS = 3;   // left, right, middle
  static constexpr int MOUSE_POINTER = -1;  // the mouse's pointer id; fingers are 0 and up

  Event<const PointerSample&> PointerSampled;  // after the polled state took the sample in

  static Input& Current();
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // mouse
  Vector2 MousePosition() const { return _mousePosition; }
  bool GetMouseButton(int button) const { return Valid(button) && _mouseHeld[button]; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && _mouseDown[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && _mouseUp[button]; }

  // touches, in the order their fingers went down; ended ones stay until the next frame
  int TouchCount() const { return _touchCount; }
  const Touch& GetTouch(int index) const { return _touches[static_cast<size_t>(index)]; }

  // primary pointer
  bool PointerWentDown() const { return _pointerDown; }
  bool PointerHeld() const { return _pointerHeld; }
  bool PointerWentUp() const { return _pointerUp; }
  Vector2 PointerPosition() const { return _pointerPosition; }

  // back button: pressed this frame (held-down repeats do not count)
  // (the event system clicks the open screen's back button, see Button::ClickOnBack)
  bool BackPressed() const { return _backPressed; }

  // feeding, from the backend or a script
  void BeginFrame();
  void MouseMoved(Vector2 position);
  void MouseButton(int button, bool down, Vector2 position);
  void FingerDown(int fingerId, Vector2 position);
  void FingerMoved(int fingerId, Vector2 position);
  void FingerUp(int fingerId, Vector2 position, bool canceled = false);
  void PressBack();

 private:
  static bool Valid(int button) { return button >= 0 && button < MOUSE_BUTTONS; }
  Touch* FindTouch(int fingerId);
  void SetMousePosition(Vector2 position);

  Vector2 _mousePosition;
  std::array<bool, MOUSE_BUTTONS> _mouseHeld{}, _mouseDown{}, _mouseUp{};
  std::array<Touch, MAX_TOUCHES> _touches{};
  int _touchCount = 0;
  bool _pointerDown = false, _pointerHeld = false, _pointerUp = false;
  Vector2 _pointerPosition;
  int _primaryFinger = -1;  // the finger that is the primary pointer; -1: the mouse
  bool _backPressed = false;
};

}  // namespace Engine
