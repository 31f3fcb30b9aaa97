// The progress bar (slot sprites and stage numbers, now or after the finished stage has shown) and the
// next-unlock panel driven by the real shop module: the ring's growth, the unlock with its caption and
// equip button, the next-level button held meanwhile, and requests during an animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"
#include "progression/ShopModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// A HUD with a bar of five slots and its two stage labels; a menu canvas with the next-unlock panel
// and the completed menu's next-level button. Click sounds are on, so the equip button's is heard.
std::string TemplateWithProgress() {
  // The ids under .Fields tie the UI module to the objects under .Children. They are component
  // ids, such as 132 for the ring's Image on object 1132, except that nextUnlockLockIcon takes
  // 1135, the object itself: the lock is merely switched on and off. Renumber both sides together.
  // The object names matter as well, because the helpers below find things by name and not by id.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [{"m_type": "Progressbar", "m_navigationHandler": {"ref": 101}},
                         {"m_type": "NextUnlockPanel", "m_navigationHandler": {"ref": 102}},
                         {"m_type": "LevelCompletedMenu", "m_navigationHandler": {"ref": 103}}],
          "currentStageText": {"ref": 111}, "nextStageText": {"ref": 112},
          "progressbarSlots": [{"ref": 121}, {"ref": 122}, {"ref": 123}, {"ref": 124}, {"ref": 125}],
          "progressbarInactive": {"asset": "Sprites/Inactive"},
          "progressbarInactiveBonus": {"asset": "Sprites/Bonus"},
          "progressbarActive": {"asset": "Sprites/Active"},
          "nextUnlockIcon": {"ref": 131}, "nextUnlockProgress": {"ref": 132}, "nextUnlockProgressText": {"ref": 133},
          "nextUnlockUnlockedAnim": {"ref": 134}, "nextUnlockLockIcon": {"ref": 1135},
          "nextUnlockEquipButton": {"ref": 136}, "levelCompletedNextLevelButton": {"ref": 141})",
             .Children = R"(
          {"id": 1100, "name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"id": 1101, "name": "Progressbar", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}],
             "children": [
              {"id": 1111, "name": "currentStageText", "components": [{"type": "ScreenRect"},
                  {"id": 111, "type": "TextLabel", "fields": {"m_text": "-"}}]},
              {"id": 1112, "name": "nextStageText", "components": [{"type": "ScreenRect"},
                  {"id": 112, "type": "TextLabel", "fields": {"m_text": "-"}}]},
              {"id": 1121, "name": "Slot0", "components": [{"type": "ScreenRect"}, {"id": 121, "type": "Image"}]},
              {"id": 1122, "name": "Slot1", "components": [{"type": "ScreenRect"}, {"id": 122, "type": "Image"}]},
              {"id": 1123, "name": "Slot2", "components": [{"type": "ScreenRect"}, {"id": 123, "type": "Image"}]},
              {"id": 1124, "name": "Slot3", "components": [{"type": "ScreenRect"}, {"id": 124, "type": "Image"}]},
              {"id": 1125, "name": "Slot4", "components": [{"type": "ScreenRect"}, {"id": 125, "type": "Image"}]}]}]},
          {"id": 1200, "name": "Menus", "components": [{"type": "Canvas"}], "children": [
            {"id": 1201, "name": "NextUnlockPanel", "components": [{"type": "ScreenRect"}, {"id": 102, "type": "FadeGroup"}],
             "children": [
              {"id": 1131, "name": "nextUnlockIcon", "components": [{"type": "ScreenRect"}, {"id": 131, "type": "Image"}]},
              {"id": 1132, "name": "nextUnlockProgress", "components": [{"type": "ScreenRect"},
                  {"id": 132, "type": "Image", "fields": {"fillAmount": 0}}]},
              {"id": 1133, "name": "nextUnlockProgressText", "components": [{"type": "ScreenRect"}, {"id": 133, "type": "TextLabel"}]},
              {"id": 1134, "name": "nextUnlockUnlockedAnim", "components": [{"type": "ScreenRect"},
                  {"id": 134, "type": "StateAnimator", "fields": {"States": [{"Name": "Idle"}, {"Name": "ItemUnlockedText"}]}}]},
              {"id": 1135, "name": "nextUnlockLockIcon", "components": [{"type": "ScreenRect"}]},
              {"id": 1136, "name": "nextUnlockEquipButton", "components": [{"type": "ScreenRect"}, {"type": "Image"},
                  {"id": 136, "type": "Button"}]}]},
            {"id": 1202, "name": "LevelCompletedMenu", "components": [{"type": "ScreenRect"}, {"id": 103, "type": "FadeGroup"}],
             "children": [
              {"id": 1141, "name": "levelCompletedNextLevelButton", "components": [{"type": "ScreenRect"}, {"type": "Image"},
                  {"id": 141, "type": "Button"}]}]}]})"},
      .Audio = Testing::ModulePart{.Fields = R"(
          "positiveButtonClick": {"asset": "Sounds/button_click_positive"}, "ButtonClickSoundEnabled": true)"},
  });
}

// One tab of hats; the cheaper hat is the next free item. Free unlocks take 4 steps at first.
constexpr const char* SHOP = R"({"type": "ShopConfiguration", "fields": {"m_tabs": [{"Category": "Hat",
  "DefaultItem": {"asset": "Test Items/hat_none"},
  "Items": [{"asset": "Test Items/hat_a"}, {"asset": "Test Items/hat_b"}]}]}})";

// Builds the JSON of one shop item whose icon is the sprite of the same name, so Item("hat_a",
// 100) yields m_ID "hat_a", m_Price 100 and m_Icon "Sprites/hat_a". The id goes in unescaped, so
// it must hold no quotes or backslashes.
std::string Item(const std::string& id, int price) {
  // The JSON quotes around the id are split between the raw strings: the opening one is the last
  // character before )" and the closing one the first after R"(.
  return R"({"type": "CustomizationSceneObject", "fields": {"m_ID": ")" + id + R"(", "m_Price": )" +
         std::to_string(price) + R"(, "m_Icon": {"asset": "Sprites/)" + id + R"("}}})";
}

class Progress : public ::testing::Test {
 protected:
  Progress() : w(Boot(content)) { w.Step(); }
  // Writes the content to disk and returns the options the world is built from. Everything must be
  // written here, before the world boots and reads it.
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithProgress());
    content.Write("scenes/Level_1.json", R"({"objects": []})");  // no level flow: it would silence the clicks
    content.WriteResource("Default Shop Config", SHOP);
    // The six sprites share one texture name, so the tests tell them apart by object and not by
    // what they draw.
    for (const char* sprite : {"Inactive", "Bonus", "Active", "hat_none", "hat_a", "hat_b"})
      content.WriteResource(std::string("Sprites/") + sprite,
                            R"({"type": "Sprite", "fields": {"texture": "x.png"}})");
    // The prices set the order of the free unlocks: of the two hats that are not the default,
    // hat_a at 100 comes before hat_b at 200, which is why the tests below expect hat_a.
    content.WriteResource("Test Items/hat_none", Item("hat_none", 0));
    content.WriteResource("Test Items/hat_a", Item("hat_a", 100));
    content.WriteResource("Test Items/hat_b", Item("hat_b", 200));
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }

  static UIModule& UI() { return *KelTemplate::UI(); }
  static ShopModule& Shop() { return *KelTemplate::Shop(); }
  // Walks down from the UI module's own node, one child name for each level, and reports the name
  // that is missing. Names must therefore be given as a full path, such as HUD, Progressbar,
  // Slot0.
  static Engine::SceneObject& Object(std::initializer_list<const char*> path) {
    Engine::Node* node = &UI().GetNode();
    for (const char* name : path) {
      node = node->FindChild(name);
      EXPECT_NE(node, nullptr) << name;
    }
    return node->GetSceneObject();
  }
  template <class T>
  static T& Get(std::initializer_list<const char*> path) {
    return *Object(path).GetComponent<T>();
  }
  // Loads by the same path the template and the items use. The comparisons below are by address,
  // so they count on the loader giving the same object for the same path.
  static Engine::Sprite* Sprite(const std::string& name) {
    return Engine::Resources::Current().Load<Engine::Sprite>("Sprites/" + name);
  }

  // progress bar
  static std::vector<std::string> Slots() {
    // Turns the slots, left to right, into words so that a failed comparison is readable. "none"
    // stands for an empty slot as well as for a sprite other than the three of the bar.
    std::vector<std::string> slots;
    for (const char* slot : {"Slot0", "Slot1", "Slot2", "Slot3", "Slot4"}) {
      const Engine::Sprite* s = Get<Engine::Image>({"HUD", "Progressbar", slot}).Sprite.Get();
      slots.push_back(s == Sprite("Active")     ? "active"
                      : s == Sprite("Inactive") ? "inactive"
                      : s == Sprite("Bonus")    ? "bonus"
                                                : "none");
    }
    return slots;
  }
  static std::vector<std::string> Stages() {
    return {Get<Engine::TextLabel>({"HUD", "Progressbar", "currentStageText"}).Text(),
            Get<Engine::TextLabel>({"HUD", "Progressbar", "nextStageText"}).Text()};
  }

  // next-unlock panel
  static Engine::SceneObject& Panel(const char* name) { return Object({"Menus", "NextUnlockPanel", name}); }
  static float Fill() { return Panel("nextUnlockProgress").GetComponent<Engine::Image>()->FillAmount; }
  static std::string Percentage() {
    return Panel("nextUnlockProgressText").GetComponent<Engine::TextLabel>()->Text();
  }
  static Engine::Button& Equip() { return *Panel("nextUnlockEquipButton").GetComponent<Engine::Button>(); }
  static Engine::Button& NextLevel() {
    return Get<Engine::Button>({"Menus", "LevelCompletedMenu", "levelCompletedNextLevelButton"});
  }
  // The full look of a finished unlock: lock and percentage gone, caption and equip button up, and
  // the button ready to press. It is not the opposite of StillLocked(): a panel that has changed
  // halfway satisfies neither, so a test expecting one of them also catches a partial switch.
  static bool Unlocked() {
    return !Panel("nextUnlockLockIcon").ActiveSelf() && Panel("nextUnlockUnlockedAnim").ActiveSelf() &&
           Panel("nextUnlockEquipButton").ActiveSelf() && Equip().Interactable &&
           !Panel("nextUnlockProgressText").ActiveSelf();
  }
  // The equip button's Interactable flag is left out here, since the button's object is off and
  // its flag says nothing to the player.
  static bool StillLocked() {
    return Panel("nextUnlockLockIcon").ActiveSelf() && !Panel("nextUnlockUnlockedAnim").ActiveSelf() &&
           !Panel("nextUnlockEquipButton").ActiveSelf() && Panel("nextUnlockProgressText").ActiveSelf();
  }

  // Declared before w because members are built in this order and w's initializer passes content
  // to Boot(). Destruction runs the other way, so the directory outlives the world that reads from
  // it.
  Testing::ContentFixture content;
  Testing::TestWorld w;
};

using Sprites = std::vector<std::string>;
using Labels = std::vector<std::string>;

TEST_F(Progress, TheBarShowsReachedSlotsAndTheBonusSlotAndResetsAfterAFinishedStage) {
  struct Case {
    int Stage, Checkpoint;
    bool Immediately;
    Sprites Now;
    Labels LabelsNow;
    Sprites Later;  // 1.4 s on
    Labels LabelsLater;
  };
  const Sprites reset{"inactive", "inactive", "inactive", "inactive", "bonus"};
  const Sprites full(5, "active");
  const Sprites two{"active", "active", "inactive", "inactive", "bonus"};
  // The next stage label is the stage plus one. Checkpoint 2 lights slots 0 and 1 and leaves the
  // bonus sprite on slot 4; checkpoint 5 covers the bonus slot too. Checkpoint 0 without
  // Immediately is the special case: the bar first fills up for the stage just finished and keeps
  // the old labels, then resets. It follows the case that leaves the bar reset, so the full bar
  // seen there must come from its own call.
  for (const Case& c : {Case{3, 2, false, two, {"3", "4"}, two, {"3", "4"}},
                        Case{3, 2, true, two, {"3", "4"}, two, {"3", "4"}},
                        Case{4, 5, false, full, {"4", "5"}, full, {"4", "5"}},
                        Case{4, 0, true, reset, {"4", "5"}, reset, {"4", "5"}},
                        Case{4, 0, false, full, {"-", "-"}, reset, {"4", "5"}}}) {
    SCOPED_TRACE("SetProgress(" + std::to_string(c.Stage) + ", " + std::to_string(c.Checkpoint) + ", " +
                 (c.Immediately ? "true" : "false") + ")");
    // The dashes make an untouched label visible: without them the last case would still read "4"
    // and "5" from the case before, and its delayed label change could not be seen.
    for (const char* label : {"currentStageText", "nextStageText"})
      Get<Engine::TextLabel>({"HUD", "Progressbar", label}).SetText("-");
    UI().SetProgress(c.Stage, c.Checkpoint, c.Immediately);
    EXPECT_EQ(Slots(), c.Now);
    EXPECT_EQ(Stages(), c.LabelsNow);
    // 1.2 s is just short of the 1.3 s hold, and the 0.2 s below bring the total to 1.4 s, just
    // past it. The other cases run through the same waits to show that nothing changes late.
    w.StepSeconds(1.2);
    EXPECT_EQ(Slots(), c.Now) << "the finished stage shows for 1.3 s";
    w.StepSeconds(0.2);
    EXPECT_EQ(Slots(), c.Later);
    EXPECT_EQ(Stages(), c.LabelsLater);
  }
}

TEST_F(Progress, ACheckpointOutsideTheBarIsLoggedAndHeldAtItsEnds) {
  UI().SetProgress(2, 7, true);
  EXPECT_EQ(Slots(), Sprites(5, "active"));
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "checkpoint 7 is outside 0 to 5")) << w.LogText();
  // Held at 0, which would normally show the finished stage first; passing true skips that, so the
  // reset bar can be checked at once.
  UI().SetProgress(2, -1, true);
  EXPECT_EQ(Slots(), (Sprites{"inactive", "inactive", "inactive", "inactive", "bonus"}));
}

TEST_F(Progress, AStepShortOfTheItemGrowsTheRingInGameTimeAndHoldsTheNextLevelButtonMeanwhile) {
  UI().Show(UIElementType::LevelCompletedMenu, 0);
  // The arguments are the steps already taken and the steps needed, so the ring starts at 1/4 and
  // heads for 2/4. They do not set the shop's own count, which goes from 0 to 1 on this fresh
  // save.
  UI().PlayNextUnlockAnimation(1, 4);  // step 2 of 4
  EXPECT_TRUE(UI().IsVisible(UIElementType::NextUnlockPanel));
  EXPECT_EQ(Panel("nextUnlockIcon").GetComponent<Engine::Image>()->Sprite.Get(), Sprite("hat_a"));
  EXPECT_FLOAT_EQ(Fill(), 0.25f);
  EXPECT_EQ(Percentage(), "25%");
  EXPECT_TRUE(StillLocked());
  EXPECT_FALSE(NextLevel().Interactable);
  EXPECT_EQ(Shop().Data().NextFreeUnlockProgress, 1) << "the shop counted the step";

  w.StepSeconds(0.95);
  EXPECT_FLOAT_EQ(Fill(), 0.25f) << "the ring waits 1 s first";
  // The 0.05 s complete the 1 s wait, and half of the 1.653 s growth follows. Halfway between 0.25
  // and 0.5 is 0.375.
  w.StepSeconds(0.05 + 1.653 / 2);
  EXPECT_NEAR(Fill(), 0.375f, 0.01f);
  Engine::Time::SetTimeScale(0);
  w.StepSeconds(2);
  EXPECT_NEAR(Fill(), 0.375f, 0.01f) << "the ring stands still while the game is paused";
  EXPECT_FALSE(NextLevel().Interactable);
  Engine::Time::SetTimeScale(1);
  // About 0.83 s of growth were left when the game was paused, so 0.9 s finish it. The time scale
  // has to be back at 1 first, or the ring would never arrive.
  w.StepSeconds(0.9);
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  EXPECT_EQ(Percentage(), "50%");
  EXPECT_TRUE(StillLocked());
  EXPECT_TRUE(NextLevel().Interactable);
  EXPECT_FALSE(Shop().IsCustomizationUnlocked("hat_a"));
}

TEST_F(Progress, TheLastStepUnlocksTheItemWithCaptionAndEquipButton) {
  // Three of four steps are taken, so this one is the last. The shop's own count is still 0 here,
  // so it is the numbers passed in that decide the unlock.
  UI().PlayNextUnlockAnimation(3, 4);
  EXPECT_FLOAT_EQ(Fill(), 0.75f);
  EXPECT_TRUE(Shop().IsCustomizationUnlocked("hat_a")) << "the shop unlocks it at once";
  // Waiting and growing take 2.653 s together. The panel is looked at 0.05 s before that and 0.05
  // s after, which shows that its look changes when the ring closes, although the shop has owned
  // the item since the call.
  w.StepSeconds(1 + 1.653 - 0.05);
  EXPECT_TRUE(StillLocked());
  w.StepSeconds(0.1);
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_TRUE(Unlocked());
  EXPECT_TRUE(Get<Engine::StateAnimator>({"Menus", "NextUnlockPanel", "nextUnlockUnlockedAnim"})
                  .IsInState("ItemUnlockedText"));

  // Counting the sound events before the click lets the check below demand exactly one more,
  // whatever was played earlier.
  const size_t sounds = w.TraceEvents("sound").size();
  Equip().OnClick();
  EXPECT_FALSE(Equip().Interactable);
  EXPECT_EQ(Shop().GetActiveCustomization("Hat"), Shop().GetCustomizationByID("hat_a"));
  const std::vector<nlohmann::json> played = w.TraceEvents("sound");
  // This has to be an ASSERT: back() on an empty list is undefined, so the test must stop here if
  // no sound was recorded.
  ASSERT_EQ(played.size(), sounds + 1);
  EXPECT_EQ(played.back().value("clip", ""), "button_click_positive");
}

TEST_F(Progress, TheShopsOwnNumbersAreUsedWhenNoneAreGiven) {
  UI().PlayNextUnlockAnimation();  // a fresh save: step 1 of 4
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_EQ(Percentage(), "0%");
  // 2.8 s is a little more than the 2.653 s of wait and growth, so the first animation has ended
  // and the second call is accepted.
  w.StepSeconds(2.8);
  EXPECT_FLOAT_EQ(Fill(), 0.25f);
  // The shop's count moves to 2 within the call, while the ring starts from the step before, 1/4,
  // and catches up later.
  UI().PlayNextUnlockAnimation();  // the finished animation does not block the next
  EXPECT_FLOAT_EQ(Fill(), 0.25f);
  EXPECT_EQ(Shop().Data().NextFreeUnlockProgress, 2);
}

TEST_F(Progress, ARequestDuringTheAnimationChangesNothing) {
  UI().PlayNextUnlockAnimation(1, 4);
  // Half a second into the growth, so the ring is between its start and its end, and a jump in
  // either direction would show.
  w.StepSeconds(1.5);
  const float fill = Fill();
  // If it were accepted, this request would put the ring at 0.75, count a second step and unlock
  // hat_a. The checks below rule out each of these, and the first animation still ends at its own
  // 0.5.
  UI().PlayNextUnlockAnimation(3, 4);
  EXPECT_EQ(Shop().Data().NextFreeUnlockProgress, 1);
  EXPECT_FLOAT_EQ(Fill(), fill);
  w.StepSeconds(1.5);
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  EXPECT_TRUE(StillLocked());
  EXPECT_FALSE(Shop().IsCustomizationUnlocked("hat_a"));
}

TEST_F(Progress, WithEverythingOwnedThePanelIsHidden) {
  // Putting the panel up first makes the last visibility check prove that it was hidden, and not
  // merely that it never appeared.
  UI().Show(UIElementType::NextUnlockPanel, 0);
  Shop().UnlockAllCustomizationItems();
  UI().PlayNextUnlockAnimation();
  w.StepSeconds(0.3);
  EXPECT_FALSE(UI().IsVisible(UIElementType::NextUnlockPanel));
  EXPECT_EQ(Shop().Data().NextFreeUnlockProgress, 0);
}

}  // namespace
