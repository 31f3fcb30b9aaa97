/*
 * Runs the registrations of the listed types one after another, each type declaring itself in its
 * own RegisterType. Nothing here guards against a second run: a repeated call goes through the
 * whole list again, so each registration has to tolerate it. A new engine type needs its call
 * below, unless another type's RegisterType already covers it.
 */
#include "platform/scene/EngineTypes.h"

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/TouchTrail.h"
#include "platform/render/ValueRanges.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipAnimation.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/ParticleGraphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"

namespace Engine {

void RegisterEngineTypes() {
  Sprite::RegisterType();
  Renderer::RegisterType();  // with meshes, textures and materials
  Camera::RegisterType();
  DirectionalLight::RegisterType();
  AmbientLight::RegisterType();
  ParticleRenderer::RegisterType();
  AudioClipAsset::RegisterType();
  AudioSource::RegisterType();
  Canvas::RegisterType();
  ScreenRect::RegisterType();
  Image::RegisterType();
  // FontAsset has no include under its own name; its declaration arrives through one of the
  // headers above.
  FontAsset::RegisterType();
  TextLabel::RegisterType();
  CanvasScaler::RegisterType();
  FadeGroup::RegisterType();
  RectMask::RegisterType();
  NonDrawingGraphic::RegisterType();
  Button::RegisterType();
  AnimationClip::RegisterType();
  ClipAnimation::RegisterType();
  StateAnimator::RegisterType();
  LayoutGroup::RegisterType();  // with the grid and the linear layouts
  ScrollView::RegisterType();
  // The one free function in the list; the other calls are static members of their types.
  RegisterValueRanges();
  ParticleSystem::RegisterType();
  ParticleGraphic::RegisterType();
  TouchTrail::RegisterType();
}

}  // namespace Engine
