// Buttons: clicks only when the press and the release land on them, the interactable flag and the
// fade groups above, state tints on the target graphic, the press scale.

#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace UiTests {
namespace {

using Engine::Button;
using Engine::Color;
using Engine::PointerPhase;
using Engine::Vector2;

class Buttons : public UiTest {
 protected:
  Buttons() {
    canvas = MakeCanvas("Canvas");
    Engine::SceneObject* o = Element("Play", canvas, {100, 100, 200, 100}, false);
    image = o->AddComponent<Engine::Image>();
    button = o->AddComponent<Button>();
    button->OnClick.Add([this] { ++clicks; });
    Element("Elsewhere", canvas, {500, 100, 200, 100});
    w.Step();
  }
  static constexpr Vector2 ON{200, 150};
  static constexpr Vector2 OFF{600, 150};
  Engine::SceneObject* canvas = nullptr;
  Engine::Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(Buttons, ClickOnlyWhenPressAndReleaseLandOnTheButton) {
  struct Case {
    const char* name;
    Vector2 down, up;
    int clicks;
  };
  const Case cases[] = {
      {"down and up on it", ON, ON, 1},
      {"slid off before the release", ON, OFF, 0},
      {"pressed elsewhere, released on it", OFF, ON, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    Down(c.down);
    Up(c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
  Down(ON);
  Move(OFF);
  Move(ON);
  Up(ON);
  EXPECT_EQ(clicks, 1) << "back on it before the release; a button takes no drags";
}

TEST_F(Buttons, NoClickWhileNotInteractableOrInsideANonInteractableGroup) {
  button->interactable = false;
  Tap(ON);
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  auto* group = canvas->AddComponent<Engine::FadeGroup>();
  group->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  Tap(ON);
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap(ON);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheTargetGraphicIsTintedByState) {
  const Color own{0.2f, 0.4f, 0.6f, 1};
  image->color = own;
  using Phase = PointerPhase;
  struct Step {
    const char* name;
    int pointer;
    Phase phase;
    Vector2 at;
    Button::State state;
    Color tint;
  };
  const int mouse = Engine::MOUSE_POINTER_ID;
  const Step steps[] = {
      {"mouse over it", mouse, Phase::Move, ON, Button::State::Highlighted, button->highlightedColor},
      {"mouse pressed on it", mouse, Phase::Down, ON, Button::State::Pressed, button->pressedColor},
      {"held, slid off", mouse, Phase::Move, OFF, Button::State::Normal, button->normalColor},
      {"held, back on", mouse, Phase::Move, ON, Button::State::Pressed, button->pressedColor},
      {"released on it", mouse, Phase::Up, ON, Button::State::Highlighted, button->highlightedColor},
      {"mouse gone", mouse, Phase::Move, OFF, Button::State::Normal, button->normalColor},
      {"a finger down on it", 0, Phase::Down, ON, Button::State::Pressed, button->pressedColor},
      {"the finger lifts", 0, Phase::Up, ON, Button::State::Normal, button->normalColor},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Feed(s.phase, s.at, s.pointer);
    EXPECT_EQ(button->CurrentState(), s.state);
    EXPECT_EQ(image->Tint(), s.tint);
    EXPECT_EQ(image->color, own) << "the graphic's own colour stays";
  }
  button->interactable = false;
  w.Step();
  EXPECT_EQ(image->Tint(), button->disabledColor) << "a change made by code shows in the same frame";
  const Color drawn = image->DrawColor({.Alpha = 0.5f});
  EXPECT_FLOAT_EQ(drawn.r, own.r * button->disabledColor.r);
  EXPECT_FLOAT_EQ(drawn.a, own.a * button->disabledColor.a * 0.5f);
}

TEST_F(Buttons, AnotherTargetGraphicIsTintedInsteadOfItsOwn) {
  Engine::SceneObject* icon = Element("Icon", &button->GetSceneObject(), {0, 0, 50, 50}, false);
  auto* iconImage = icon->AddComponent<Engine::Image>();
  button->targetGraphic = iconImage;
  Down(ON);
  EXPECT_EQ(iconImage->Tint(), button->pressedColor);
  EXPECT_EQ(image->Tint(), Color::White());
  Up(ON);
}

TEST_F(Buttons, ThePressScaleHoldsWhilePressedAndDisablingReleases) {
  button->pressedScale = 0.9f;
  button->GetNode().SetLocalScale({2, 2, 2});
  Down(ON);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 1.8f);
  Up(ON);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 2);
  Down(ON);
  button->SetEnabled(false);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 2);
  EXPECT_EQ(image->Tint(), Color::White()) << "a disabled button leaves no tint behind";
  Up(ON);
  EXPECT_EQ(clicks, 1) << "the first press only: a disabled button takes no click";
}

}  // namespace
}  // namespace UiTests
