#pragma once
// The base of the crack controllers (neck, spine, arm). A controller turns the patient's joint by the
// player's input, lets it drift back to rest, writes the joint's deflection to the gauge as a stick
// position every frame and reacts to the score the gauge raises.
//
// While the component is enabled it listens to its input's pointer events and to the gauge's scores;
// ControllerEnabling is a flag of its own (the joint's spring-back, a break switches it off) that
// disabling the component leaves alone. Pointer events reach a controller only once it has started:
// the loop delivers input before the start steps of a scene's first frame, and a joint moved before
// its rest pose was stored would never find its way back.
//
// The steps the three controllers share live here: whether a level is being played, 2D clips, the
// camera cut, the body's broken texture and its return, the creak of a drag, the coins paid from a
// point of the world and the size of a drag's step.

#include "gameplay/CrackMonitor.h"
#include "gameplay/EventSystemInput.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/PointerEvents.h"

class CrackController : public Engine::Component {
 public:
  // The body material's own bruised atlas, which a skin from the shop sets.
  static constexpr const char* BROKEN_BODY_TEXTURE = "_BrokenMap";
  // Drags are measured on a screen of this height, whatever the real one: a hand movement across
  // the same share of the screen turns the joint as far on a phone as in a small window.
  static constexpr float REFERENCE_SCREEN_HEIGHT = 1920;
  // A drag's step is counted per frame of this length, whatever the frame rate.
  static constexpr float REFERENCE_FRAME_TIME = 1.0f / 60;

  bool ControllerEnabling() const { return _enabling; }
  virtual void ChangeControllerEnabling(bool value) { _enabling = value; }

  // what each controller supplies
  virtual void ReturnToFirstLocation() = 0;                                // every frame: drift back to rest
  virtual void UpdateLocation(const Engine::PointerEventData& event) = 0;  // an input event
  virtual void CrackSuccesedScore(int score) = 0;                          // a dwelled score (0: none)
  virtual float GetStickPositionRaw() = 0;                                 // the deflection; 0 at rest

  // A drag's movement of `pixels` screen pixels as the step the joint takes: per pixel of a
  // 1920-tall screen and per 1/60 s. Scaling the step by the frame's time instead made the same
  // hand movement turn a joint four times as far at 15 frames a second as at 60, since a slow frame
  // gathers the same distance into one event. At 60 frames a second on a 1920-tall screen the two
  // agree.
  static float DragStep(float pixels);

  // The share of its way back to rest a joint springs back in a frame of `deltaTime` seconds, for a
  // return of `modifier` per second: modifier * deltaTime at 60 frames a second. At other rates it is
  // the share under which a steady drag holds the joint where it holds it at 60: a drag's steps come
  // in before the frame's spring-back, so the plain modifier * deltaTime of a slow frame took back
  // more of the longer step it gathered, and a steady press held the spine 7 % shallower at 20
  // frames a second than at 60.
  static float ReturnShare(float modifier, float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;   // derived start steps call this first
  void Update() override;  // the spring-back, then the stick

  static bool LevelPlaying();  // the scene's level flow is playing a level
  static Engine::AudioSource* Play2D(const Engine::Ref<Engine::AudioClipAsset>& clip);
  // Moves the camera to `location` over `seconds`; an empty location leaves it where it is.
  static void CutTo(const Engine::Ref<Engine::SceneObject>& location, float seconds);
  // Pays the level's coins from the screen point of `world`.
  static void PayCoinsFrom(const Engine::Vector3& world);

  // Shows `broken` as the body's "_BaseMap" (on its own material copy), or its BROKEN_BODY_TEXTURE
  // when it has one, remembering what it showed.
  void ShowBrokenBody(const Engine::Ref<Engine::SkinnedMeshRenderer>& body,
                      const Engine::Ref<Engine::Texture>& broken);
  // Gives the body back the texture ShowBrokenBody remembered.
  void RestoreBody(const Engine::Ref<Engine::SkinnedMeshRenderer>& body);
  // Plays `clip` for a step of at least `least`, unless the last creak still plays.
  void Creak(const Engine::Ref<Engine::AudioClipAsset>& clip, float step, float least);

  // The base's fields, for the derived types' registration.
  template <class T>
  static void RegisterBaseFields(Engine::TypeRegistry::Builder<T>& type) {
    type.Field("eventSystemInput", &CrackController::eventSystemInput)
        .Field("crackMonitor", &CrackController::crackMonitor);
  }

  // editor-set
  Engine::Ref<EventSystemInput> eventSystemInput;
  Engine::Ref<CrackMonitor> crackMonitor;

 private:
  void OnPointer(const Engine::PointerEventData& event);

  bool _enabling = false;
  bool _started = false;
  Engine::Ref<Engine::AudioSource> _normalInputClipAudioSource;  // the last creak
  Engine::Ref<Engine::Texture> _normalBodyTexture;  // the body's own texture, while the broken one shows
};
