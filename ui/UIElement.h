#pragma once
// One interface element: its type and the component that makes it appear and disappear. The element
// picks how to use a show's or hide's duration from that component's kind:
//   duration > 0   fade over it, or play the clip or state so that it lasts exactly that long
//   duration = 0   at once: opacity set, clip or state at its end; a hide switches the object off
//   duration < 0   fade over -duration, or play the clip or state at its natural speed
// Anything else is only switched on and off. The scene object goes on when a show starts and off when
// a hide ends; the root canvas goes off once none of its elements is visible.

#include <array>
#include <cstddef>
#include <string>

#include "core/IAnimationJob.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/FadeGroup.h"
#include "ui/UIElementType.h"

namespace KelTemplateNamespace {

class UIElementCanvas;

class UIElement {
 public:
  // Equality and hash of element types as plain integers, for tables keyed by type.
  struct Comparer {
    bool operator()(UIElementType x, UIElementType y) const { return Equals(x, y); }
    size_t operator()(UIElementType x) const { return GetHashCode(x); }
    static bool Equals(UIElementType x, UIElementType y) { return x == y; }
    static size_t GetHashCode(UIElementType x) { return static_cast<size_t>(static_cast<int32_t>(x)); }
  };

  // Sets a scene object's active flag once `t` seconds have passed.
  class DelayedActivationJob final : public IAnimationJob {
   public:
    void Initialize(Engine::SceneObject* sceneObject, bool shouldActivate, float delay);
    bool Execute(float deltaTime) override;
    bool CheckAnimatedObject(const void* animatedObject) const override;
    bool IsValid() const override { return static_cast<bool>(_sceneObject); }
    void Clear() override { _sceneObject = nullptr; }

   private:
    Engine::Ref<Engine::SceneObject> _sceneObject;
    bool _shouldActivate = false;
    float _t = 0;  // seconds left
  };

  // Fades a group's opacity linearly to a target.
  class FadeGroupAlphaJob final : public IAnimationJob {
   public:
    void Initialize(Engine::FadeGroup* fadeGroup, float targetAlpha, float duration);
    bool Execute(float deltaTime) override;
    bool CheckAnimatedObject(const void* animatedObject) const override;
    bool IsValid() const override { return static_cast<bool>(_fadeGroup); }
    void Clear() override { _fadeGroup = nullptr; }

   private:
    Engine::Ref<Engine::FadeGroup> _fadeGroup;
    float _initialAlpha = 0;
    float _targetAlpha = 0;
    float _speed = 0;  // 1 / duration
    float _t = 0;      // progress from 0 to 1
  };

  // The groups, in the order the interface module hides their members.
  static constexpr std::array<UIElementType, 7> UI_HUD_ELEMENTS = {
      UIElementType::TotalCoinsText,     UIElementType::Progressbar,      UIElementType::CalloutText,
      UIElementType::FPSCounter,         UIElementType::TopRestartButton, UIElementType::TopSkipLevelButton,
      UIElementType::TopCurrentLevelText};
  static constexpr std::array<UIElementType, 2> UI_TUTORIALS = {UIElementType::SwipeTutorial,
                                                                UIElementType::TapToDoStuffTutorial};
  static constexpr std::array<UIElementType, 8> UI_MENUS = {
      UIElementType::MainMenu,           UIElementType::ShopMenu,
      UIElementType::GalleryMenu,        UIElementType::LevelFailedMenu,
      UIElementType::LevelCompletedMenu, UIElementType::BonusLevelRewardMenu,
      UIElementType::NextUnlockPanel,    UIElementType::Dialog};

  std::string ShowAnimation;  // clip or state played on show; empty: none
  std::string HideAnimation;  // clip or state played on hide; empty: none

  UIElementType Type() const { return m_type; }
  Engine::Component* NavigationHandler() const { return m_navigationHandler.Get(); }
  bool IsVisible() const { return _isVisible; }
  UIElementCanvas* CanvasHolder() const { return _canvasHolder; }

  // Joins the element to its canvas's group and hides it at once.
  void Initialize(UIElementCanvas* canvas);
  void Show(float duration);
  void Hide(float duration);

  // For code and tests that build elements without a data file.
  void SetType(UIElementType type) { m_type = type; }
  void SetNavigationHandler(Engine::Component* handler) { m_navigationHandler = handler; }

  static void RegisterType();

 private:
  // Each returns the delay after which a hiding element may be switched off.
  float HandleFadeGroup(Engine::FadeGroup& fadeGroup, float targetAlpha, float duration);
  float HandleAnimation(const std::string& animation, float duration);
  float HandleStateAnimator(const std::string& animation, float duration);
  void SwitchOff(Engine::SceneObject& object, float delay);

  UIElementType m_type = UIElementType::TotalCoinsText;
  Engine::Ref<Engine::Component> m_navigationHandler;  // its scene object is the element's
  UIElementCanvas* _canvasHolder = nullptr;            // owned by the interface module
  bool _isVisible = false;
};

}  // namespace KelTemplateNamespace
