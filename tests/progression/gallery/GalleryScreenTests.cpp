// The level list screen: the cells built from the configuration and the best scores, the active level
// marked and selected, the play button's refusal and hand-over, the close button, and opening without
// a configuration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/TextLabel.h"
#include "progression/GalleryItem.h"
#include "services/AudioModule.h"
#include "tests/progression/gallery/GalleryTestSupport.h"
#include "tests/support/TemplateJson.h"
#include "ui/UIModule.h"

using namespace GalleryTesting;
using namespace KelTemplateNamespace;

namespace {

// The main menu and the level list on one canvas. The list scrolls a content rectangle that holds the
// grid of cells; the selection highlight waits in the grid, the cell template switched off beside it.
std::string TemplateWithLevelList() {
  // The numbers tie the parts together: an id marks a component, or for 314 a whole object, and a
  // ref elsewhere points to it. Three columns 100 wide with two gaps of 10 take 320 of the view's
  // 330, and the content's height of 700 is more than the view's 220, so it can scroll. The tests
  // lean on this layout: they find objects by name, and galleryItemTemplate must stay the menu's
  // last child.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [
            {"m_type": "MainMenu", "m_navigationHandler": {"ref": 101}},
            {"m_type": "GalleryMenu", "m_navigationHandler": {"ref": 102}}])",
             .Children = R"(
          {"name": "Interface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "MainMenu", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}]},
            {"name": "GalleryMenu", "components": [
                {"type": "ScreenRect", "fields": {"sizeDelta": [400, 600]}}, {"id": 102, "type": "FadeGroup"}],
             "children": [
              {"name": "itemsScrollView", "components": [
                  {"type": "ScreenRect", "fields": {"sizeDelta": [330, 220]}}, {"type": "RectMask"},
                  {"id": 301, "type": "ScrollView", "fields": {"Content": {"ref": 302}}}],
               "children": [
                {"name": "Content", "components": [
                    {"id": 302, "type": "ScreenRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                      "pivot": [0.5, 1], "sizeDelta": [0, 700]}}],
                 "children": [
                  {"name": "itemsHolder", "components": [
                      {"type": "ScreenRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                      {"id": 303, "type": "GridLayout", "fields": {"Spacing": [10, 10],
                        "Constraint": "FixedColumnCount", "ConstraintCount": 3}}],
                   "children": [
                    {"name": "selectedItemHighlight", "active": false, "components": [
                      {"id": 304, "type": "ScreenRect", "fields": {"pivot": [0, 0]}}, {"type": "Image"}]}]}]}]},
              {"name": "playButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 305, "type": "Button"}]},
              {"name": "closeButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 306, "type": "Button"}]},
              {"name": "galleryItemTemplate", "active": false, "components": [
                  {"type": "ScreenRect"}, {"id": 311, "type": "Image"}, {"type": "Button"},
                  {"id": 310, "type": "GalleryItem", "fields": {"m_background": {"ref": 311},
                    "icon": {"ref": 312}, "highscoreText": {"ref": 313}, "lockIcon": {"ref": 314}}}],
               "children": [
                {"name": "icon", "components": [{"type": "ScreenRect"}, {"id": 312, "type": "Image"}]},
                {"name": "highscoreText", "components": [{"type": "ScreenRect"}, {"id": 313, "type": "TextLabel"}]},
                {"id": 314, "name": "lockIcon", "components": [{"type": "ScreenRect"}, {"type": "Image"}]}]}]}]})"},
      .Gallery = {.Fields = R"(
          "galleryItemTemplate": {"ref": 310}, "itemsScrollView": {"ref": 301}, "itemsHolder": {"ref": 303},
          "closeButton": {"ref": 306}, "playButton": {"ref": 305}, "selectedItemHighlight": {"ref": 304},
          "m_lockedItemColor": [0.2, 0.2, 0.2, 1], "activeItemBackgroundColor": [1, 0.8, 0, 1])"},
      .Audio = Testing::ModulePart{.Fields = R"(
          "neutralButtonClick": {"asset": "Sounds/button_click_neutral"},
          "positiveButtonClick": {"asset": "Sounds/button_click_positive"},
          "negativeButtonClick": {"asset": "Sounds/button_click_negative"},
          "ButtonClickSoundEnabled": true)"},
  });
}

// This and the next colour must equal m_lockedItemColor and activeItemBackgroundColor in the
// template above, since the tests compare them with what the cells show.
const Engine::Color LOCKED{0.2f, 0.2f, 0.2f, 1};
const Engine::Color ACTIVE{1, 0.8f, 0, 1};

// The object of that name at or under `o`, depth first.
Engine::SceneObject* FindUnder(Engine::SceneObject& o, const std::string& name) {
  // Looks at the object itself before its children and stops at the first match, switched-off
  // objects included; null when there is none. Names such as icon occur in the template and in
  // each built cell, so a search for one cell's part has to start at that cell.
  if (o.Name() == name) return &o;
  for (int i = 0; i < o.GetNode().ChildCount(); ++i) {
    if (Engine::SceneObject* found = FindUnder(o.GetNode().GetChild(i).GetSceneObject(), name)) return found;
  }
  return nullptr;
}

// The game with the level list above and five levels; `save` is written first when given.
class LevelList : public ::testing::Test {
 protected:
  // Everything the game reads while it boots is on disk before emplace: the template, the
  // configuration or its absence, and the save. Captures are cleared last, so tests see only the
  // logs and events they cause. A second call writes the content afresh, but the save directory is
  // shared by all boots of one test.
  void Boot(const SaveData* save = nullptr, bool configured = true,
            const std::string& storedTemplate = TemplateWithLevelList()) {
    content.WriteResource("KelTemplate", storedTemplate);
    content.Write("scenes/Level_1.json", R"({"objects": []})");  // no level flow showing its menu
    if (configured) {
      content.WriteResource("Default Gallery Config", ConfigJson(LevelIDs(5), 0, false));
    } else {
      content.Remove("resources/Default Gallery Config.json");
    }
    if (save) WriteSave(data.Directory(), *save);
    game.emplace(content, data.Directory());
    game->World().ClearCaptures();
  }

  GalleryModule& Gallery() { return game->Gallery(); }
  UIModule& UI() { return *KelTemplate::UI(); }
  // Shown with 0, so the cells can be checked right after the call without running a frame.
  void Open() { UI().Show(UIElementType::GalleryMenu, 0); }
  Engine::SceneObject& Find(const std::string& name) {
    Engine::SceneObject* found = FindUnder(KelTemplate::UI()->GetSceneObject(), name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  Engine::Button& ButtonOf(const std::string& name) { return *Find(name).GetComponent<Engine::Button>(); }

  // The built cells, in grid order.
  std::vector<GalleryItem*> Cells() {
    // The highlight lives in the same holder until a cell takes it, so children without a
    // GalleryItem are passed over.
    std::vector<GalleryItem*> cells;
    const Engine::Node& holder = Find("itemsHolder").GetNode();
    for (int i = 0; i < holder.ChildCount(); ++i) {
      if (auto* cell = holder.GetChild(i).GetSceneObject().GetComponent<GalleryItem>()) cells.push_back(cell);
    }
    return cells;
  }
  static std::string ScoreText(GalleryItem& cell) {
    return FindUnder(cell.GetSceneObject(), "highscoreText")->GetComponent<Engine::TextLabel>()->Text();
  }
  static bool LockShown(GalleryItem& cell) {
    return FindUnder(cell.GetSceneObject(), "lockIcon")->ActiveSelf();
  }
  static Engine::Color IconColor(GalleryItem& cell) {
    return FindUnder(cell.GetSceneObject(), "icon")->GetComponent<Engine::Image>()->Color;
  }
  // Counts the trace events whose field has this value. An event without the field reads as an
  // empty string, which matches none of the values asked for here; each comparison adds 0 or 1.
  int Count(const std::string& ev, const std::string& key, const std::string& value) {
    int n = 0;
    for (const auto& e : game->World().TraceEvents(ev))
      n += e.value(key, "") == value;
    return n;
  }
  int Sounds() { return static_cast<int>(game->World().TraceEvents("sound").size()); }

  Testing::ContentFixture content;
  SharedData data;
  // Optional so that Boot can write the files first and a test can end one game and boot another.
  // As the last member it is destroyed first, while content and data are still alive.
  std::optional<Game> game;
};

TEST_F(LevelList, WithoutBestScoresOnlyTheFirstLevelIsOpenWithScoreZero) {
  Boot();
  Open();
  const std::vector<GalleryItem*> cells = Cells();
  ASSERT_EQ(cells.size(), 5u) << game->World().LogText();
  for (size_t i = 0; i < cells.size(); ++i) {
    GalleryItem& cell = *cells[i];
    EXPECT_EQ(cell.Level().ID, "L" + std::to_string(i));
    EXPECT_EQ(cell.IsUnlocked(), i == 0) << i;
    EXPECT_EQ(ScoreText(cell), i == 0 ? "Score: 0%" : "Score: -") << i;
    EXPECT_EQ(LockShown(cell), i != 0) << i;
    EXPECT_EQ(IconColor(cell), i == 0 ? Engine::Color::White() : LOCKED) << i;
    EXPECT_TRUE(cell.GetSceneObject().ActiveSelf()) << "copies of the switched-off template show";
  }
  const Engine::Node& menu = Find("GalleryMenu").GetNode();
  EXPECT_FALSE(menu.GetChild(menu.ChildCount() - 1).GetSceneObject().ActiveSelf())
      << "the template stays off";
  EXPECT_TRUE(game->World().Logs().empty()) << game->World().LogText();
}

TEST_F(LevelList, AScreenWithoutItsPartsSaysWhatIsMissing) {
  // A game with just the gallery module, without a UI to show a menu, so the opening is called by
  // hand. Several parts are missing, yet one message is logged, and it names galleryItemTemplate.
  Boot(nullptr, true, R"({"objects": [{"name": "KelTemplate", "components": [
    {"type": "KelTemplate", "fields": {"galleryModule": {"ref": 30}}}], "children": [
    {"name": "Gallery", "components": [{"id": 30, "type": "GalleryModule"}]}]}]})");
  Gallery().OnGalleryOpening();
  ASSERT_EQ(game->World().Logs().size(), 1u) << game->World().LogText();
  EXPECT_EQ(game->World().Logs()[0].Message,
            "The gallery screen has no galleryItemTemplate; the level list stays empty");
}

TEST_F(LevelList, BestScoresShowAndOpenTheLevelAfterTheLastCompletedOne) {
  SaveData save;
  // The two lists run in parallel: L0 has 85, L1 has 40. That opens L2 with a score of 0, while L3
  // has no completed level just before it and stays locked.
  save.PassedLevels = {"L0", "L1"};
  save.Highscores = {85, 40};
  Boot(&save);
  Open();
  const std::vector<GalleryItem*> cells = Cells();
  ASSERT_EQ(cells.size(), 5u);
  const char* expected[] = {"Score: 85%", "Score: 40%", "Score: 0%", "Score: -", "Score: -"};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(ScoreText(*cells[i]), expected[i]) << i;
    EXPECT_EQ(cells[i]->IsUnlocked(), i < 3) << i;
  }
}

TEST_F(LevelList, TheActiveLevelIsMarkedAndSelectedAtEveryOpening) {
  Boot();
  // L3 is still locked here: being active and being unlocked are independent, so a locked level
  // can carry the active colour.
  Gallery().SetActiveLevel("L3");
  Open();
  std::vector<GalleryItem*> cells = Cells();
  ASSERT_EQ(cells.size(), 5u);
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->Background()->Color, i == 3 ? ACTIVE : Engine::Color::White()) << i;
  }
  // The highlight lies over the active cell, drawn last in it, and the grid's next layout leaves it there.
  Engine::SceneObject& highlight = Find("selectedItemHighlight");
  EXPECT_TRUE(highlight.ActiveSelf());
  const Engine::Node& active = cells[3]->GetNode();
  EXPECT_EQ(highlight.GetNode().Parent(), &active);
  // As the cell's last child the highlight is drawn over its siblings, and as a child of the cell
  // it is no longer placed by the grid.
  EXPECT_EQ(&active.GetChild(active.ChildCount() - 1), &highlight.GetNode());
  // The grid lays out its children in this frame, so a highlight it still controlled would be
  // moved off the cell.
  game->World().Step();
  const auto* highlightRect = highlight.GetComponent<Engine::ScreenRect>();
  const Engine::Rect over = highlightRect->ScreenRectangle();
  const Engine::Rect cell = cells[3]->GetComponent<Engine::ScreenRect>()->ScreenRectangle();
  EXPECT_NEAR(over.x, cell.x, 0.01f);
  EXPECT_NEAR(over.y, cell.y, 0.01f);
  EXPECT_NEAR(over.width, 100, 0.01f);
  EXPECT_NEAR(over.height, 100, 0.01f);

  // Another cell selected, the list closed and opened again: same cells, the active one selected again.
  ButtonOf("closeButton").OnClick.Invoke();
  // With three columns, cell 3 starts the second row in column 0 and cell 1 is in column 1, 110
  // further right, so comparing x is enough to tell the two apart.
  cells[1]->GetComponent<Engine::Button>()->OnClick.Invoke();
  EXPECT_NEAR(highlightRect->ScreenRectangle().x,
              cells[1]->GetComponent<Engine::ScreenRect>()->ScreenRectangle().x, 0.01f);
  UI().Hide(UIElementType::GalleryMenu, 0);
  Open();
  EXPECT_EQ(Cells(), cells) << "built once per configuration";
  EXPECT_NEAR(highlightRect->ScreenRectangle().x, cell.x, 0.01f);
}

TEST_F(LevelList, ANewConfigurationBuildsNewCellsAtTheNextOpeningAndKeepsTheHighlight) {
  Boot();
  Open();
  ASSERT_EQ(Cells().size(), 5u);
  // The highlight sits inside the cell of L0 and would be freed with it, so it has to leave before
  // the old cells go. The holder stays without cells, though the list is on screen, until it is
  // opened again.
  Gallery().SetConfiguration(GalleryConfiguration::CreateFrom({"A", "B"}, {nullptr, nullptr}));
  game->World().Step();  // the old cells are freed at the end of the frame
  Engine::SceneObject& highlight = Find("selectedItemHighlight");
  EXPECT_EQ(highlight.GetNode().Parent(), &Find("itemsHolder").GetNode()) << "back where the data put it";
  EXPECT_FALSE(highlight.ActiveSelf());
  EXPECT_TRUE(Cells().empty());
  UI().Hide(UIElementType::GalleryMenu, 0);
  Open();
  const std::vector<GalleryItem*> cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1]->Level().ID, "B");
  // L0 is not in the new list, so its position, 0, decides and A becomes active.
  EXPECT_EQ(highlight.GetNode().Parent(), &cells[0]->GetNode());
}

TEST_F(LevelList, AScoreSubmittedAfterBuildingRefreshesItsCellAndUnlocksTheNext) {
  Boot();
  Open();
  Gallery().SubmitScore("L0", 70);
  // Taken after the first score and still good after the next two, as a score refreshes the cells
  // in place. L0's 70 opens L1 with 0% and leaves L2 locked.
  const std::vector<GalleryItem*> cells = Cells();
  EXPECT_EQ(ScoreText(*cells[0]), "Score: 70%");
  EXPECT_EQ(ScoreText(*cells[1]), "Score: 0%");
  EXPECT_FALSE(LockShown(*cells[1]));
  EXPECT_EQ(ScoreText(*cells[2]), "Score: -");
  Gallery().SubmitScore("L1", 30);
  Gallery().SubmitScore("L0", 90);  // the next cell is open already: it keeps its score
  EXPECT_EQ(ScoreText(*cells[0]), "Score: 90%");
  // Opening the next level must not reset it: after L0 improves to 90, L1 still shows its own 30
  // and not 0.
  EXPECT_EQ(ScoreText(*cells[1]), "Score: 30%");
}

TEST_F(LevelList, PlayOnALockedCellIsRefused) {
  Boot();
  int asked = 0;
  // The comma counts the call and then accepts it, so a refusal can only come from the screen
  // itself.
  Gallery().OnGalleryPlayButtonClicked = [&](const GalleryModule::LevelHolder&) { return ++asked, true; };
  Open();
  // A locked cell can still be selected; the lock matters when play is pressed. The captures are
  // cleared afterwards, so a sound of the selection is not counted.
  Cells()[2]->GetComponent<Engine::Button>()->OnClick.Invoke();
  game->World().ClearCaptures();
  ButtonOf("playButton").OnClick.Invoke();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Count("haptic", "kind", "Warning"), 1);
  EXPECT_EQ(Count("sound", "clip", "button_click_negative"), 1);
  EXPECT_EQ(Sounds(), 1);
  EXPECT_TRUE(ButtonOf("playButton").Interactable);
}

TEST_F(LevelList, PlayHandsTheSelectedLevelToItsSubscriber) {
  struct Case {
    bool Accepts;
    int Positive, Negative, Warnings;
    bool ButtonsUsable;
  };
  // Accepting plays the positive sound and switches both buttons off, so a second press cannot
  // start the level twice; refusing plays the negative sound with a warning and leaves them usable
  // for another try.
  for (const Case c : {Case{true, 1, 0, 0, false}, Case{false, 0, 1, 1, true}}) {
    Boot();
    std::vector<std::string> asked;
    Gallery().OnGalleryPlayButtonClicked = [&](const GalleryModule::LevelHolder& level) {
      asked.push_back(level.ID);
      return c.Accepts;
    };
    Open();
    game->World().ClearCaptures();
    ButtonOf("playButton").OnClick.Invoke();
    EXPECT_EQ(asked, std::vector<std::string>{"L0"});
    EXPECT_EQ(Count("sound", "clip", "button_click_positive"), c.Positive) << c.Accepts;
    EXPECT_EQ(Count("sound", "clip", "button_click_negative"), c.Negative) << c.Accepts;
    EXPECT_EQ(Count("haptic", "kind", "Warning"), c.Warnings) << c.Accepts;
    EXPECT_EQ(ButtonOf("playButton").Interactable, c.ButtonsUsable) << c.Accepts;
    EXPECT_EQ(ButtonOf("closeButton").Interactable, c.ButtonsUsable) << c.Accepts;
    // Ends the game inside the loop, because its subscriber refers to the local list of asked
    // levels, which dies with this round; the next Boot then starts a fresh game.
    game.reset();
  }
}

TEST_F(LevelList, PlayWithoutASubscriberDoesNothingAtAll) {
  Boot();
  Open();
  game->World().ClearCaptures();
  ButtonOf("playButton").OnClick.Invoke();
  // A missing subscriber is not a refusal: no negative sound and no warning, unlike a subscriber
  // that returns false.
  EXPECT_EQ(Sounds(), 0);
  EXPECT_TRUE(game->World().TraceEvents("haptic").empty());
  EXPECT_TRUE(ButtonOf("playButton").Interactable);
}

TEST_F(LevelList, CloseGoesBackToTheMainMenuOnlyWhileTheListShows) {
  Boot();
  ButtonOf("closeButton").OnClick.Invoke();  // not shown: ignored
  EXPECT_EQ(Sounds(), 0);
  Open();
  ButtonOf("closeButton").OnClick.Invoke();
  EXPECT_FALSE(UI().IsVisible(UIElementType::GalleryMenu));
  EXPECT_EQ(Count("sound", "clip", "button_click_neutral"), 1);
  // The list counts as hidden at once, but the main menu follows later: not yet after 0.2 s, and
  // there after 0.3 s in all.
  game->World().StepSeconds(0.2);
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
  game->World().StepSeconds(0.1);
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
}

TEST_F(LevelList, OpeningWithoutAConfigurationGoesStraightBackToTheMainMenu) {
  Boot(nullptr, false);
  // No frame is run after this, so the checks below hold only if the failed opening switches the
  // menus within the call itself.
  Open();
  EXPECT_TRUE(game->World().HasLogContaining(Engine::LogKind::Error,
                                             "Call SetConfiguration before displaying the Gallery!"));
  EXPECT_FALSE(UI().IsVisible(UIElementType::GalleryMenu));
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
  // At once: no fade runs on either menu.
  EXPECT_FLOAT_EQ(Find("MainMenu").GetComponent<Engine::FadeGroup>()->Alpha, 1);
  EXPECT_FALSE(Find("GalleryMenu").ActiveSelf());
  EXPECT_TRUE(Cells().empty());
}

}  // namespace
