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

// Two elements lie side by side on one canvas, the button and a neighbour, so a pointer that
// leaves the button lands on something else and not on empty space.
class Buttons : public UiTest {
 protected:
  Buttons() {
    canvas = MakeCanvas("Canvas");
    Engine::SceneObject* o = Element("Play", canvas, {100, 100, 200, 100}, false);
    image = o->AddComponent<Engine::Image>();
    button = o->AddComponent<Button>();
    // `clicks` is never reset by the button itself; a test that counts several taps either sets it
    // to 0 or expects the running sum.
    button->OnClick.Add([this] { ++clicks; });
    Element("Elsewhere", canvas, {500, 100, 200, 100});
    w.Step();
  }
  // The centre of the button, which spans 100 to 300 across and 100 to 200 down its other axis.
  // OFF is the centre of the neighbour in the same way.
  static constexpr Vector2 ON{200, 150};
  static constexpr Vector2 OFF{600, 150};
  Engine::SceneObject* canvas = nullptr;
  Engine::Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(Buttons, ClickOnlyWhenPressAndReleaseLandOnTheButton) {
  struct Case {
    const char* Name;
    Vector2 Down, Up;
    int Clicks;
  };
  const Case cases[] = {
      {"down and up on it", ON, ON, 1},
      {"slid off before the release", ON, OFF, 0},
      {"pressed elsewhere, released on it", OFF, ON, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    clicks = 0;
    Down(c.Down);
    Up(c.Up);
    EXPECT_EQ(clicks, c.Clicks);
  }
  // The last case above left `clicks` at 0, so the 1 expected below comes from this press alone.
  Down(ON);
  Move(OFF);
  Move(ON);
  Up(ON);
  EXPECT_EQ(clicks, 1) << "back on it before the release; a button takes no drags";
}

TEST_F(Buttons, NoClickWhileNotInteractableOrInsideANonInteractableGroup) {
  button->Interactable = false;
  Tap(ON);
  EXPECT_EQ(clicks, 0);
  button->Interactable = true;
  auto* group = canvas->AddComponent<Engine::FadeGroup>();
  group->Interactable = false;
  // The button's own flag is true again, so this result comes from the group on its canvas, above
  // it in the hierarchy.
  EXPECT_FALSE(button->IsInteractable());
  Tap(ON);
  EXPECT_EQ(clicks, 0);
  group->Interactable = true;
  Tap(ON);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheTargetGraphicIsTintedByState) {
  const Color own{0.2f, 0.4f, 0.6f, 1};
  image->Color = own;
  struct Step {
    const char* Name;
    int Pointer;
    PointerPhase Phase;
    Vector2 At;
    Button::State State;
    Color Tint;
  };
  const int mouse = Engine::MOUSE_POINTER_ID;
  // The rows are one continuous session, and each starts from the state the previous one left.
  // Sliding off shows Normal but keeps the press, so coming back shows Pressed again. After a
  // release the mouse still hovers and gives Highlighted, while a lifted finger is gone and gives
  // Normal.
  const Step steps[] = {
      {"mouse over it", mouse, PointerPhase::Move, ON, Button::State::Highlighted, button->HighlightedColor},
      {"mouse pressed on it", mouse, PointerPhase::Down, ON, Button::State::Pressed, button->PressedColor},
      {"held, slid off", mouse, PointerPhase::Move, OFF, Button::State::Normal, button->NormalColor},
      {"held, back on", mouse, PointerPhase::Move, ON, Button::State::Pressed, button->PressedColor},
      {"released on it", mouse, PointerPhase::Up, ON, Button::State::Highlighted, button->HighlightedColor},
      {"mouse gone", mouse, PointerPhase::Move, OFF, Button::State::Normal, button->NormalColor},
      {"a finger down on it", 0, PointerPhase::Down, ON, Button::State::Pressed, button->PressedColor},
      {"the finger lifts", 0, PointerPhase::Up, ON, Button::State::Normal, button->NormalColor},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    Feed(s.Phase, s.At, s.Pointer);
    EXPECT_EQ(button->CurrentState(), s.State);
    EXPECT_EQ(image->Tint(), s.Tint);
    EXPECT_EQ(image->Color, own) << "the graphic's own colour stays";
  }
  button->Interactable = false;
  // Interactable is a plain field, so the new tint is applied when the frame runs and not by the
  // assignment.
  w.Step();
  EXPECT_EQ(image->Tint(), button->DisabledColor) << "a change made by code shows in the same frame";
  const Color drawn = image->DrawColor({.Alpha = 0.5f});
  // The drawn colour is the product of the graphic's own colour and the tint, and alpha is also
  // multiplied by the alpha passed in: 1 * DisabledColor.a * 0.5.
  EXPECT_FLOAT_EQ(drawn.r, own.r * button->DisabledColor.r);
  EXPECT_FLOAT_EQ(drawn.a, own.a * button->DisabledColor.a * 0.5f);
}

TEST_F(Buttons, AnotherTargetGraphicIsTintedInsteadOfItsOwn) {
  Engine::SceneObject* icon = Element("Icon", &button->GetSceneObject(), {0, 0, 50, 50}, false);
  auto* iconImage = icon->AddComponent<Engine::Image>();
  button->TargetGraphic = iconImage;
  Down(ON);
  EXPECT_EQ(iconImage->Tint(), button->PressedColor);
  // White is the neutral tint, so the button's own image is drawn unchanged while the icon takes
  // the pressed colour.
  EXPECT_EQ(image->Tint(), Color::White());
  Up(ON);
}

TEST_F(Buttons, ThePressScaleHoldsWhilePressedAndDisablingReleases) {
  button->PressedScale = 0.9f;
  // A start scale other than 1 shows that the press scale multiplies the node's own: 2 * 0.9 =
  // 1.8. The release must then bring back 2, not 1.
  button->GetNode().SetLocalScale({2, 2, 2});
  Down(ON);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 1.8f);
  Up(ON);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 2);
  Down(ON);
  // Disabled in the middle of a press, the button has to undo its scale and tint at once, because
  // the release that follows no longer reaches it as a click.
  button->SetEnabled(false);
  EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 2);
  EXPECT_EQ(image->Tint(), Color::White()) << "a disabled button leaves no tint behind";
  Up(ON);
  EXPECT_EQ(clicks, 1) << "the first press only: a disabled button takes no click";
}

}  // namespace
}  // namespace UiTests

namespace UiTests {
namespace {

// A back press clicks the top-most usable back button: the dialog's over the screen's.
class BackKey : public UiTest {
 protected:
  BackKey() {
    // Feeds the back press in during the frame's input phase. The flag is cleared in each frame,
    // so one call to Back() gives one press in the next step and none after it.
    w.World().AddFrameHook(Engine::FramePhase::Input, [this] {
      if (pressBack) w.World().GetInput().PressBack();
      pressBack = false;
    });
    screen = AddBackButton("ScreenClose", MakeCanvas("Screen"), 1);
    // The dialog's canvas is ordered above the screen's. Clicks are worth 10 here and 1 on the
    // screen, so the sum tells which button was clicked.
    dialog = AddBackButton("DialogNo", MakeCanvas("Dialog", 1), 10);
    w.Step();
  }
  Button* AddBackButton(const std::string& name, Engine::SceneObject* canvas, int clickValue) {
    // Both buttons take the same rectangle, each on its own canvas, so position does not tell them
    // apart.
    Engine::SceneObject* o = Element(name, canvas, {0, 0, 100, 100});
    auto* b = o->AddComponent<Button>();
    b->ClickOnBack = true;
    b->OnClick.Add([this, clickValue] { clicks += clickValue; });
    return b;
  }
  void Back() {
    pressBack = true;
    w.Step();
  }
  bool pressBack = false;
  Button* screen = nullptr;
  Button* dialog = nullptr;
  int clicks = 0;
};

TEST_F(BackKey, ClicksTheTopMostUsableBackButtonOnly) {
  Back();
  // Had the press reached both buttons, the sum would be 11 already. With the dialog's button
  // unusable, the next press falls through to the screen's and adds 1.
  EXPECT_EQ(clicks, 10);
  dialog->Interactable = false;
  Back();
  EXPECT_EQ(clicks, 11);
  // Deactivating the scene object also takes a button out of the choice, just as clearing
  // Interactable did for the dialog.
  screen->GetSceneObject().SetActive(false);
  Back();
  EXPECT_EQ(clicks, 11) << "no usable back button: nothing happens";
  w.Step();
  EXPECT_EQ(clicks, 11) << "a press counts in its own frame only";
}

}  // namespace
}  // namespace UiTests
