/*
 * Shows and hides one interface element by driving the component that m_navigationHandler points
 * to. Show switches the object and its canvas on before starting the fade, clip or state, while
 * Hide starts the effect first and switches off after the delay the Handle methods return. Fades
 * and late switch-offs run as jobs in two AnimationSystem pools, stepped through Execute until it
 * returns false. _isVisible records the requested state, not the finished one, so it changes as
 * soon as a show or hide begins.
 */
#include "ui/UIElement.h"

#include <cmath>

#include "core/AnimationSystem.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ClipAnimation.h"
#include "platform/ui/StateAnimator.h"
#include "ui/UIElementCanvas.h"

namespace KelTemplateNamespace {

using DelayedActivations = AnimationSystem<UIElement::DelayedActivationJob>;
using FadeJobs = AnimationSystem<UIElement::FadeGroupAlphaJob>;

void UIElement::DelayedActivationJob::Initialize(Engine::SceneObject* sceneObject, bool shouldActivate,
                                                 float delay) {
  _sceneObject = sceneObject;
  _shouldActivate = shouldActivate;
  _t = delay;
}

bool UIElement::DelayedActivationJob::Execute(float deltaTime) {
  _t -= deltaTime;
  // True keeps the job running. A delay of 0.5 with steps of 0.2 leaves 0.3, then 0.1, and the
  // third step switches the object.
  if (_t > 0) return true;
  _sceneObject->SetActive(_shouldActivate);
  return false;
}

bool UIElement::DelayedActivationJob::CheckAnimatedObject(const void* animatedObject) const {
  return _sceneObject.Get() == animatedObject;
}

void UIElement::FadeGroupAlphaJob::Initialize(Engine::FadeGroup* fadeGroup, float targetAlpha,
                                              float duration) {
  _fadeGroup = fadeGroup;
  // The starting opacity is read here, so the caller has to set Alpha before this call.
  _initialAlpha = fadeGroup->Alpha;
  _targetAlpha = targetAlpha;
  // The duration must not be zero; HandleFadeGroup creates this job only for other values and
  // passes their magnitude.
  _speed = 1 / duration;
  _t = 0;
}

bool UIElement::FadeGroupAlphaJob::Execute(float deltaTime) {
  _t += _speed * deltaTime;
  if (_t < 1) {
    // Fading from 1 to 0 over 0.5 seconds gives a speed of 2, so after 0.1 seconds _t is 0.2 and
    // the opacity 0.8.
    _fadeGroup->Alpha = _initialAlpha + (_targetAlpha - _initialAlpha) * _t;
    return true;
  }
  // The last step usually overshoots 1, so the target is written exactly instead of being
  // interpolated.
  _fadeGroup->Alpha = _targetAlpha;
  return false;
}

bool UIElement::FadeGroupAlphaJob::CheckAnimatedObject(const void* animatedObject) const {
  return _fadeGroup.Get() == animatedObject;
}

void UIElement::Initialize(UIElementCanvas* canvas) {
  _canvasHolder = canvas;
  // Hide returns early for an element that is not visible, so the flag is raised first to make the
  // hide below really switch the object off.
  _isVisible = true;
  Hide(0);
}

void UIElement::Show(float duration) {
  if (_isVisible) return;
  _isVisible = true;
  if (!m_navigationHandler) return;  // the module drops such elements; the fade overlay may lack one
  // A show in the window of a hide's pending switch-off keeps the object, and its canvas, on.
  Engine::SceneObject& object = m_navigationHandler->GetSceneObject();
  // A switch-off left over from an earlier hide would otherwise fire in the middle of this show
  // and turn the object off again.
  DelayedActivations::StopAnimation(&object, false);
  object.SetActive(true);
  if (_canvasHolder && _canvasHolder->Canvas) {
    Engine::SceneObject& canvasObject = _canvasHolder->Canvas->GetSceneObject();
    DelayedActivations::StopAnimation(&canvasObject, false);
    canvasObject.SetActive(true);
  }

  Engine::Component* handler = m_navigationHandler.Get();
  if (auto* fadeGroup = dynamic_cast<Engine::FadeGroup*>(handler)) {
    HandleFadeGroup(*fadeGroup, 1, duration);
  } else if (!ShowAnimation.empty()) {
    if (dynamic_cast<Engine::ClipAnimation*>(handler)) {
      HandleAnimation(ShowAnimation, duration);
    } else if (dynamic_cast<Engine::StateAnimator*>(handler)) {
      HandleStateAnimator(ShowAnimation, duration);
    }
  }
}

void UIElement::Hide(float duration) {
  if (!_isVisible) return;
  _isVisible = false;
  Engine::Component* handler = m_navigationHandler.Get();
  if (!handler) return;
  Engine::SceneObject& object = handler->GetSceneObject();

  float delay = 0;
  // With a zero duration no effect is started and the delay stays 0, so the object goes off within
  // this call.
  if (duration != 0) {
    if (auto* fadeGroup = dynamic_cast<Engine::FadeGroup*>(handler)) {
      delay = HandleFadeGroup(*fadeGroup, 0, duration);
    } else if (!HideAnimation.empty() && dynamic_cast<Engine::ClipAnimation*>(handler)) {
      delay = HandleAnimation(HideAnimation, duration);
    } else if (!HideAnimation.empty() && dynamic_cast<Engine::StateAnimator*>(handler)) {
      delay = HandleStateAnimator(HideAnimation, duration);
    }
  }
  SwitchOff(object, delay);

  // This element's flag is already down, so the question is really about its siblings. The canvas
  // waits for the same delay, or it would cut the hiding effect short.
  if (_canvasHolder && _canvasHolder->Canvas && !_canvasHolder->AnyElementVisible()) {
    SwitchOff(_canvasHolder->Canvas->GetSceneObject(), delay);
  }
}

// A pending switch-off is never cancelled here: only a show does that.
void UIElement::SwitchOff(Engine::SceneObject& object, float delay) {
  if (delay > 0) {
    DelayedActivations::NewAnimation()->Initialize(&object, false, delay);
  } else {
    object.SetActive(false);
  }
}

float UIElement::HandleFadeGroup(Engine::FadeGroup& fadeGroup, float targetAlpha, float duration) {
  // An earlier fade of this group must end first, or two jobs would write the same opacity on each
  // step.
  FadeJobs::StopAnimation(&fadeGroup, false);
  float delay = 0;
  if (duration == 0) {
    fadeGroup.Alpha = targetAlpha;
  } else {
    // The sign only matters to clips and states; a fade given -0.3 takes 0.3 seconds, and the
    // result is never zero for the job's division.
    delay = std::fabs(duration);
    // A show always fades in from nothing, a hide always out from full, whatever the opacity was.
    fadeGroup.Alpha = 1 - targetAlpha;
    FadeJobs::NewAnimation()->Initialize(&fadeGroup, targetAlpha, delay);
  }
  // A hiding element stops catching touches at once.
  fadeGroup.BlocksInput = targetAlpha > 0;
  return delay;
}

float UIElement::HandleAnimation(const std::string& animation, float duration) {
  auto& clips = static_cast<Engine::ClipAnimation&>(*m_navigationHandler);
  Engine::ClipState* state = clips.Play(animation);
  if (!state) return duration >= 0 ? duration : 0;  // the clip animation logged the unknown name
  const float length = state->Length();
  // A clip of 0.5 seconds asked to last 0.25 runs at speed 2. With a negative duration it runs at
  // speed 1 and its own 0.5 is returned as the delay.
  state->Speed = duration > 0 ? length / duration : 1;
  if (duration == 0) state->SetNormalizedTime(1);
  return duration >= 0 ? duration : length;
}

float UIElement::HandleStateAnimator(const std::string& animation, float duration) {
  auto& animator = static_cast<Engine::StateAnimator&>(*m_navigationHandler);
  // The third argument is the normalised start time: 1 jumps to the state's end for a zero
  // duration, 0 plays it from the beginning.
  animator.Play(animation, 0, duration == 0 ? 1.0f : 0.0f);
  animator.Advance(0);  // the request takes effect now, so the state's length is known
  const float length = animator.CurrentStateLength();
  // Stays until the element's next show or hide sets it again.
  animator.Speed = duration > 0 ? length / duration : 1;
  return duration >= 0 ? duration : length;
}

void UIElement::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Record<UIElement>("UIElement")
      .Field("m_type", &UIElement::m_type)
      .Field("m_navigationHandler", &UIElement::m_navigationHandler)
      .Field("ShowAnimation", &UIElement::ShowAnimation)
      .Field("HideAnimation", &UIElement::HideAnimation);
}

}  // namespace KelTemplateNamespace
