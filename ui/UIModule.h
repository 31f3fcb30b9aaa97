#pragma once
// The interface module: shows and hides interface elements, runs the menus, fades between scenes,
// and holds the level flow's click callbacks.

#include <functional>
#include <string>

#include "core/ITemplateModule.h"
#include "platform/math/Vector2.h"
#include "platform/object/Component.h"
#include "ui/UIElementType.h"

namespace KelTemplateNamespace {

enum class LevelCompleteMenu { ShowButtons = 0, ShowTextThenFadeOut = 1, DirectFadeOut = 2 };
enum class LevelFailedMenu { RestartOnly = 0, AllowSkip = 1 };
enum class BonusLevelRewardMenu { RotatingStick = 0, PredefinedMultiplier = 1 };

// A plain component, not a lifecycle behaviour: the root ends its celebration when a level closes.
class UIModule : public Engine::Component, public ITemplateModule {
 public:
  static constexpr float UI_ELEMENTS_DEFAULT_TOGGLE_DURATION = -0.25f;

  // True when the level flow accepts the click.
  using ButtonClickDelegate = std::function<bool()>;
  using UIElementDelegate = std::function<void(UIElementType)>;

  // show and hide
  void Show(UIElementType target, float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, float delay = 0,
            float autoHideInSeconds = 0);
  void Hide(UIElementType target, float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, float delay = 0);
  bool IsVisible(UIElementType target) const;
  void HideAllHUDElements(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);
  void HideAllMenus(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);
  void HideAllUIElements(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);

  // scene changes
  void FadeToScene(int sceneBuildIndex, float duration = 0.25f);
  void FadeToScene(const std::string& sceneName, float duration = 0.25f);
  int ShopPrecedingSceneIndex() const { return _shopPrecedingSceneIndex; }

  void SetTopCurrentLevelLabel(const std::string& text) { _topCurrentLevelLabel = text; }
  ButtonClickDelegate StartLevelButtonClicked;
  ButtonClickDelegate NextLevelButtonClicked;
  ButtonClickDelegate SkipLevelButtonClicked;
  ButtonClickDelegate RestartLevelButtonClicked;

  // result menus
  void SetLevelCompleteMenuType(LevelCompleteMenu type) { _levelCompleteMenuType = type; }
  void SetLevelFailedMenuType(LevelFailedMenu type) { _levelFailedMenuType = type; }
  void SetBonusLevelRewardMenuType(BonusLevelRewardMenu type) { _bonusLevelRewardMenuType = type; }
  void PlayCelebrationParticles();
  void ClearCelebrationParticles();

  // coins
  void SetTotalCoins(long totalCoins, bool animate);
  void SpawnCollectedCoins(Engine::Vector2 screenPos, int spawnedCoins, int gainedCoins,
                           float scaleMultiplier = 1, float spread = 30);

  static void RegisterType();

 protected:
  void OnLevelClosing() override;

 private:
  void ChangeScene(int buildIndex);

  std::string _topCurrentLevelLabel;
  int _shopPrecedingSceneIndex = -1;
  LevelCompleteMenu _levelCompleteMenuType = LevelCompleteMenu::DirectFadeOut;
  LevelFailedMenu _levelFailedMenuType = LevelFailedMenu::RestartOnly;
  BonusLevelRewardMenu _bonusLevelRewardMenuType = BonusLevelRewardMenu::RotatingStick;
  long _totalCoins = 0;
};

}  // namespace KelTemplateNamespace
