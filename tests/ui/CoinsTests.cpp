// The coin counter and the flying coins: how a gain is shared among the coins and reaches the counter
// exactly once, the counter's pulse, where the coins start and how long they fly, the coins' parent,
// the pool running dry, and the shared currency icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/CurrencyIconHolder.h"
#include "ui/SpawnedCoin.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// A HUD canvas over the whole screen (1080 x 1920 pixels, no scaler: canvas units are pixels) with
// the counter at (400, 900), pulsing through the node above its label, the main menu's counter, and
// the coins' parent at (50, 60), so a coin's own space is not the screen's. Two currency icons. The
// counter is shown, which keeps the canvas on.
std::string TemplateWithCoins() {
  // The scale curve rises from 0.5 at its start to 1.5 at its end; the limits on a new coin's
  // scale further down are worked out from that 0.5. The "ref" numbers tie the module's fields to
  // component ids below: 101 is the fade group, 102 the pulsing node, 103 and 104 the two labels,
  // 105 the coins' parent.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [{"m_type": "TotalCoinsText", "m_navigationHandler": {"ref": 101}}],
          "totalCoinsText": {"ref": 103}, "mainMenuCoinsText": {"ref": 104}, "totalCoinsTextAnim": {"ref": 102},
          "collectedCoinsScaleCurve": [[0, 0.5, 0, 0], [1, 1.5, 0, 0]],
          "spawnedCoinTemplate": {"asset": "Coin"}, "spawnedCoinParent": {"ref": 105})",
             .Children = R"(
          {"id": 110, "name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"id": 111, "name": "TotalCoinsText", "components": [
                {"type": "ScreenRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"id": 101, "type": "FadeGroup"}],
             "children": [
              {"id": 112, "name": "totalCoinsTextAnim", "components": [{"id": 102, "type": "ScreenRect",
                  "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [400, 900]}}],
               "children": [
                {"id": 113, "name": "totalCoinsText", "components": [{"type": "ScreenRect"}, {"id": 103, "type": "TextLabel"}]},
                {"id": 116, "name": "Icon", "components": [{"type": "Image"}, {"type": "CurrencyIconHolder"}]}]}]},
            {"id": 114, "name": "mainMenuCoinsText", "components": [{"type": "ScreenRect"}, {"id": 104, "type": "TextLabel"}]},
            {"id": 117, "name": "MenuIcon", "components": [{"type": "Image"}, {"type": "CurrencyIconHolder"}]},
            {"id": 115, "name": "spawnedCoinParent", "components": [{"id": 105, "type": "ScreenRect",
                "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [50, 60]}}]}]})"},
  });
}

// Stored under the resource name "Coin", which the template's spawnedCoinTemplate field asks for.
// The icon field refers to the image on the same object, which is where the currency icon shows.
constexpr const char* COIN_TEMPLATE = R"({"objects": [{"id": 1, "name": "Coin", "components": [
  {"type": "ScreenRect", "fields": {"sizeDelta": [40, 40]}}, {"id": 2, "type": "Image"},
  {"type": "SpawnedCoin", "fields": {"coinIcon": {"ref": 2}}}]}]})";

// Must match the anchored position of totalCoinsTextAnim in the template. Its anchors are at the
// canvas corner and canvas units are pixels, so the two numbers are also its position on the
// screen.
constexpr Engine::Vector3 COUNTER{400, 900, 0};
// The length in seconds of one world step, used to turn counted frames into time.
constexpr float FRAME = 1.0f / 60;

// Boots a world with the coin template and leaves it in a known state: the counter shown, a total
// of 1000 and no pulse running. The tests then drive the UI module directly and read the results
// from the nodes, found by name.
class Coins : public ::testing::Test {
 protected:
  Coins() : w(Boot(content)) {
    w.Step();
    UI().Show(UIElementType::TotalCoinsText, 0);  // the HUD canvas is off while none of it shows
    // Set without animation, so that a test looking for a pulse does not find one left from the
    // setup.
    UI().SetTotalCoins(1000, false);
  }
  ~Coins() override { CurrencyIconHolder::SetIcon(nullptr); }  // the icon is class-wide
  // Static because it runs while the world member is still being constructed. The resources have
  // to be written first, since making the world already reads them.
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithCoins());
    content.WriteResource("Coin", COIN_TEMPLATE);
    content.WriteResource("Sprites/Gem", R"({"type": "Sprite", "fields": {"texture": "gem.png"}})");
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }

  static UIModule& UI() { return *KelTemplate::UI(); }
  // Starts at the UI module's node and looks up each name from the node found before, so the path
  // has to follow the nesting in the template.
  static Engine::SceneObject& Object(std::initializer_list<const char*> path) {
    Engine::Node* node = &UI().GetNode();
    for (const char* name : path) {
      node = node->FindChild(name);
      EXPECT_NE(node, nullptr) << name;
    }
    return node->GetSceneObject();
  }
  static Engine::SceneObject& Parent() { return Object({"HUD", "spawnedCoinParent"}); }
  static Engine::Node& Pulse() { return Object({"HUD", "TotalCoinsText", "totalCoinsTextAnim"}).GetNode(); }
  static const Engine::TextLabel& Counter() {
    return *Object({"HUD", "TotalCoinsText", "totalCoinsTextAnim", "totalCoinsText"})
                .GetComponent<Engine::TextLabel>();
  }
  static const Engine::TextLabel& MenuCounter() {
    return *Object({"HUD", "mainMenuCoinsText"}).GetComponent<Engine::TextLabel>();
  }
  // Every coin made so far, flying or idle.
  static std::vector<SpawnedCoin*> AllCoins() {
    std::vector<SpawnedCoin*> coins;
    // The true takes in objects that are switched off; without it the idle coins of the pool would
    // be missed.
    Parent().GetComponentsInChildren(coins, true);
    return coins;
  }
  // A coin counts as flying while its own object is switched on. The flag is the coin's own and
  // does not depend on the parent, so the two can be compared with each other.
  static std::vector<SpawnedCoin*> Flying() {
    std::vector<SpawnedCoin*> coins = AllCoins();
    std::erase_if(coins, [](SpawnedCoin* c) { return !c->GetSceneObject().ActiveSelf(); });
    return coins;
  }
  static std::vector<int> Shares(const std::vector<SpawnedCoin*>& coins) {
    std::vector<int> shares;
    for (const SpawnedCoin* c : coins)
      shares.push_back(c->RewardAmount());
    // Sorted so that the expected lists do not depend on which coin was given the remainder.
    std::sort(shares.begin(), shares.end());
    return shares;
  }

  // The order of these two matters: the world's initializer uses the content, so the content must
  // be declared first, and it is then also destroyed last.
  Testing::ContentFixture content;
  Testing::TestWorld w;
};

// Each coin carries the gain divided by the number of coins, rounded toward zero, and the last one
// carries what is left. For 105 over 10 that is nine times 10 and then 15; for 5 over 10 nine
// times 0 and then 5; for -7 over 3 it is -2, -2 and then -3.
TEST_F(Coins, TheCoinsShareTheGainAndTheLastTakesTheRestAndEveryCoinLandsOnce) {
  struct Case {
    int Spawned, Gained;
    std::vector<int> Shares;  // sorted
  };
  for (const Case& c : {Case{10, 105, {10, 10, 10, 10, 10, 10, 10, 10, 10, 15}},
                        Case{10, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}}, Case{3, -7, {-3, -2, -2}}}) {
    SCOPED_TRACE(std::to_string(c.Spawned) + " coins carrying " + std::to_string(c.Gained));
    // Read again for each case, because the total carries over: 1000, 1105, 1110 and finally 1103.
    const int64_t before = UI().DisplayedTotalCoins();
    UI().SpawnCollectedCoins({300, 300}, c.Spawned, c.Gained);
    EXPECT_EQ(Shares(Flying()), c.Shares);
    EXPECT_EQ(UI().DisplayedTotalCoins(), before) << "the counter waits for the coins";
    // Long enough for a flight at speed 0.78, which takes 1 / 0.78 = 1.28 s.
    w.StepSeconds(1.3);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(UI().DisplayedTotalCoins(), before + c.Gained);
    EXPECT_EQ(Counter().Text(), std::to_string(before + c.Gained));
    EXPECT_EQ(MenuCounter().Text(), std::to_string(before + c.Gained));
  }
  EXPECT_EQ(AllCoins().size(), 16u) << "the pool's own coins were enough";
}

// Starting from 4, the first landing would give -1 and is held at 0; the second would give -5 and
// is held at 0 too.
TEST_F(Coins, LandingsNeverTakeTheCounterBelowZero) {
  UI().SetTotalCoins(4, false);
  UI().SpawnCollectedCoins({300, 300}, 2, -10);  // each coin carries -5 and each landing clamps
  w.StepSeconds(1.3);
  EXPECT_EQ(UI().DisplayedTotalCoins(), 0);
}

// With a count of zero there is nothing to carry the gain, so it is added directly, 1000 + 120,
// and the counter pulses as it would for a landing. The coins' parent is not switched on.
TEST_F(Coins, WithoutCoinsTheGainReachesTheCounterAtOnceWithAPulse) {
  UI().SpawnCollectedCoins({300, 300}, 0, 120);
  EXPECT_EQ(UI().DisplayedTotalCoins(), 1120);
  EXPECT_EQ(Counter().Text(), "1120");
  EXPECT_TRUE(Engine::Tweens::IsTweening(&Pulse()));
  EXPECT_FALSE(Parent().ActiveSelf());
  EXPECT_TRUE(Flying().empty());
}

TEST_F(Coins, TheSameTotalAgainWritesNothingAndDoesNotPulse) {
  // Both labels get marker texts, so that any write by the module would be seen. The total given
  // below equals the 1000 from the setup, which makes the call a repeat.
  Object({"HUD", "mainMenuCoinsText"}).GetComponent<Engine::TextLabel>()->SetText("menu");
  Object({"HUD", "TotalCoinsText", "totalCoinsTextAnim", "totalCoinsText"})
      .GetComponent<Engine::TextLabel>()
      ->SetText("hud");
  UI().SetTotalCoins(1000, true);
  EXPECT_EQ(MenuCounter().Text(), "menu");
  EXPECT_EQ(Counter().Text(), "hud");
  EXPECT_FALSE(Engine::Tweens::IsTweening(&Pulse()));
}

// What decides is the pulsing node's own switch. Hiding the element above it does not stop the
// pulse, while switching off the node itself does. The label is written in all four cases.
TEST_F(Coins, TheCounterPulsesOnlyWhileItsNodeIsItselfOn) {
  struct Case {
    const char* Name;
    bool ElementShown, NodeOn, Animate, Pulses;
  };
  int64_t total = 1000;
  for (const Case& c :
       {Case{"shown", true, true, true, true}, Case{"element hidden, node on", false, true, true, true},
        Case{"node off", true, false, true, false}, Case{"without animation", true, true, false, false}}) {
    SCOPED_TRACE(c.Name);
    Object({"HUD", "TotalCoinsText"}).SetActive(c.ElementShown);
    Pulse().GetSceneObject().SetActive(c.NodeOn);
    // The total grows by one each time, because a repeated total is skipped and would write no
    // text.
    UI().SetTotalCoins(++total, c.Animate);
    EXPECT_EQ(Counter().Text(), std::to_string(total)) << "the text is written in any case";
    EXPECT_EQ(Engine::Tweens::IsTweening(&Pulse()), c.Pulses);
    // Completes a running pulse, so that the next case starts with none and with the node at rest.
    Engine::Tweens::Kill(&Pulse(), true);
  }
}

TEST_F(Coins, APulseSwellsAndSettlesInUnscaledTimeAndEachOneStartsFromRest) {
  // At time scale 0 a tween on scaled time would stand still, so any swelling shows that the pulse
  // runs on unscaled time.
  Engine::Time::SetTimeScale(0);
  UI().SetTotalCoins(1001, true);
  w.StepSeconds(0.1);
  EXPECT_GT(Pulse().LocalScale().x, 1.15f);
  UI().SetTotalCoins(1002, true);
  // A second pulse started from the swollen size would add to it. Completing the first one puts
  // the scale back to 1 before the new one begins.
  EXPECT_FLOAT_EQ(Pulse().LocalScale().x, 1) << "the running pulse is completed first";
  // Near its peak, about 1.25, after 0.133 s. The further 0.15 s bring the pulse to 0.283 s in
  // total, by which time it has ended at scale 1.
  w.StepSeconds(0.133);
  EXPECT_NEAR(Pulse().LocalScale().x, 1.25f, 0.01f);
  w.StepSeconds(0.15);
  EXPECT_FALSE(Engine::Tweens::IsTweening(&Pulse()));
  EXPECT_FLOAT_EQ(Pulse().LocalScale().x, 1);
}

// One coin starts exactly at the given point and the others lie within 30 pixels of it. The
// positions are read after the first step of the flight, so each limit allows for that small
// movement.
TEST_F(Coins, TheFirstCoinStartsAtTheGivenPointAndTheOthersWithinTheSpread) {
  const Engine::Vector3 at{300, 200, 0};
  UI().SpawnCollectedCoins({at.x, at.y}, 10, 100, 1, 30);
  const std::vector<SpawnedCoin*> coins = Flying();
  ASSERT_EQ(coins.size(), 10u);
  // Each coin has taken its first step, which moves it by at most (1/60)^2 of the way to the counter.
  const float firstStep = (COUNTER - at).Magnitude() * FRAME * FRAME + 0.01f;
  const SpawnedCoin* first = nullptr;
  for (SpawnedCoin* c : coins) {
    // The counter is about 707 pixels away, so the first step is at most 707 / 3600, roughly 0.2
    // pixel, plus the 0.01 of tolerance. That is far below the spread.
    if ((c->GetNode().Position() - at).Magnitude() <= firstStep) first = c;
  }
  ASSERT_NE(first, nullptr) << "no coin starts at the given point";
  int spread = 0;
  for (SpawnedCoin* c : coins) {
    const float distance = (c->GetNode().Position() - at).Magnitude();
    EXPECT_LE(distance, 30 + firstStep);
    // The coin at the given point has moved about 0.2 pixel and is not counted as spread out.
    spread += distance > 1;
    EXPECT_FLOAT_EQ(c->GetNode().Position().z, 0);
    const float tilt = c->GetNode().LocalEulerAngles().z;
    // A tilt of up to 15 degrees either way. Angles are read from 0 up to 360, so -15 appears as
    // 345 and the range splits in two.
    EXPECT_TRUE(tilt <= 15.01f || tilt >= 344.99f) << tilt;
    const float scale = c->GetNode().LocalScale().x;  // the curve starts at 0.5
    // The curve's 0.5 times a factor of 0.7 to 1.2 per coin gives a scale from 0.35 to 0.6.
    EXPECT_GE(scale, 0.5f * 0.7f - 0.01f);
    EXPECT_LE(scale, 0.5f * 1.2f + 0.01f);
  }
  // Nine coins are scattered, but one of them may fall within a pixel of the point by chance, so
  // eight are enough.
  EXPECT_GE(spread, 8) << "the other coins are spread out";
}

// Coins are made and launched here without the UI module's spawning, so that speed and time scale
// can be set. The flight takes 1 / speed seconds: 1 s at speed 1, about 1.28 s at 0.78, and still
// 1 s when the time scale is 0.
TEST_F(Coins, AFlightLastsOneOverItsSpeedInUnscaledTimeAndEndsAtTheCounter) {
  struct Case {
    float Speed, TimeScale, Seconds;
  };
  // The parent is off while nothing flies, and since SpawnCollectedCoins is not used here, the
  // test has to switch it on itself.
  Parent().SetActive(true);
  Engine::Node& parent = Parent().GetNode();
  const SpawnedCoin& original = *Engine::Resources::Current().Load<SpawnedCoin>("Coin");
  const Engine::Curve steady = Engine::Curve::Constant(1);  // a coin keeps its curve by reference
  for (const Case& c : {Case{1, 1, 1}, Case{0.78f, 1, 1 / 0.78f}, Case{1, 0, 1}}) {
    SCOPED_TRACE("speed " + std::to_string(c.Speed) + ", time scale " + std::to_string(c.TimeScale));
    Engine::Time::SetTimeScale(c.TimeScale);
    SpawnedCoin* coin = Engine::Instantiate(original, &parent, false);
    // A value of -1 means still in flight; the landing handler replaces it with the frame number
    // and ends the loop.
    int landedFrame = -1;
    int frame = 0;
    coin->OnAnimationFinished = [&](SpawnedCoin* landed) {
      landedFrame = frame;
      landed->GetSceneObject().SetActive(false);
    };
    const int64_t before = UI().DisplayedTotalCoins();
    coin->Animate({100, 100, 0}, COUNTER, steady, 1, c.Speed, 7);
    Engine::Vector3 last = coin->GetNode().Position();
    // The limit of 200 frames, about 3.3 s, ends the loop for a coin that never lands; the checks
    // below then fail instead of the test hanging.
    while (landedFrame < 0 && frame < 200) {
      ++frame;
      w.Step();
      // Keeps the last position seen in flight and skips the landing frame, in which the handler
      // has already switched the coin off.
      if (landedFrame < 0) last = coin->GetNode().Position();
    }
    EXPECT_NEAR(frame * FRAME, c.Seconds, 1.5f * FRAME);
    EXPECT_EQ(UI().DisplayedTotalCoins(), before + 7);
    // One frame before landing the coin must be within 5 percent of the whole way, about 43 of 854
    // pixels, so it arrives and does not jump.
    EXPECT_LT((last - COUNTER).Magnitude(), 0.05f * (COUNTER - Engine::Vector3{100, 100, 0}).Magnitude());
  }
  // The last case left the time scale at 0.
  Engine::Time::SetTimeScale(1);
}

// Compared in each of 90 frames, 1.5 s, which covers the start, the landings and the time after
// them. A parent switched off too early would hide coins still in flight.
TEST_F(Coins, TheCoinsParentIsOnExactlyWhileACoinFlies) {
  EXPECT_FALSE(Parent().ActiveSelf());
  UI().SpawnCollectedCoins({300, 300}, 3, 30);
  for (int frame = 0; frame < 90; ++frame) {
    EXPECT_EQ(Parent().ActiveSelf(), !Flying().empty()) << "frame " << frame;
    w.Step();
  }
  EXPECT_FALSE(Parent().ActiveSelf());
  EXPECT_EQ(UI().DisplayedTotalCoins(), 1030);
}

// The pool starts with 16 coins, so a request for 30 makes 14 more. These stay in the pool, and
// the second request for 30 makes none. At 10 per coin each round adds 300, giving 1300 and then
// 1600.
TEST_F(Coins, MoreCoinsThanThePoolHoldsAreMadeAndKept) {
  EXPECT_EQ(AllCoins().size(), 16u);
  UI().SpawnCollectedCoins({300, 300}, 30, 300, 1, 75);
  EXPECT_EQ(Flying().size(), 30u);
  w.StepSeconds(1.3);
  EXPECT_EQ(UI().DisplayedTotalCoins(), 1300);
  EXPECT_EQ(AllCoins().size(), 30u);
  EXPECT_TRUE(Flying().empty());
  UI().SpawnCollectedCoins({300, 300}, 30, 300, 1, 75);
  EXPECT_EQ(AllCoins().size(), 30u) << "the coins made last time are used again";
  w.StepSeconds(1.3);
  EXPECT_EQ(UI().DisplayedTotalCoins(), 1600);
}

// The icon is shared by the whole class. Setting it updates the holders that exist, and holders
// and coins made later pick it up. Setting null clears it again.
TEST_F(Coins, TheCurrencyIconReachesEveryHolderAndEveryCoin) {
  Engine::Sprite* gem = Engine::Resources::Current().Load<Engine::Sprite>("Sprites/Gem");
  ASSERT_NE(gem, nullptr);
  auto iconOf = [](Engine::SceneObject& o) { return o.GetComponent<Engine::Image>()->Sprite.Get(); };
  Engine::SceneObject& hudIcon = Object({"HUD", "TotalCoinsText", "totalCoinsTextAnim", "Icon"});
  Engine::SceneObject& menuIcon = Object({"HUD", "MenuIcon"});
  EXPECT_EQ(iconOf(menuIcon), nullptr) << "no icon is set until something sets it";
  CurrencyIconHolder::SetIcon(gem);
  EXPECT_EQ(CurrencyIconHolder::Icon(), gem);
  EXPECT_EQ(iconOf(menuIcon), gem);
  EXPECT_EQ(iconOf(hudIcon), gem);
  // A holder made later takes the icon when it is created; a destroyed one is forgotten.
  Engine::SceneObject* late = Engine::SceneObject::Create("Late", menuIcon.GetNode().Parent());
  // The image is added before the holder, because the holder passes on the icon at its creation
  // and needs an image to put it on.
  late->AddComponent<Engine::Image>();
  late->AddComponent<CurrencyIconHolder>();
  EXPECT_EQ(iconOf(*late), gem);
  // Destroyed and stepped, so that the object is gone before the icon changes once more at the
  // end. A holder still on the list would then be reached after its destruction.
  Engine::Object::Destroy(late);
  w.Step();
  UI().SpawnCollectedCoins({300, 300}, 2, 2);
  for (SpawnedCoin* coin : Flying())
    EXPECT_EQ(coin->GetSceneObject().GetComponent<Engine::Image>()->Sprite.Get(), gem);
  CurrencyIconHolder::SetIcon(nullptr);
  EXPECT_EQ(iconOf(menuIcon), nullptr);
}

// The UI module has neither a coin template nor a coin parent. The gain must not be lost: 50 goes
// straight onto the 100, even though ten coins were asked for.
TEST(CoinsWithoutFlyingCoins, TheGainGoesOntoTheCounterAtOnceWithOneLogLine) {
  Testing::ContentFixture content;
  content.WriteResource("KelTemplate", R"({"objects": [{"id": 1, "name": "KelTemplate",
    "components": [{"id": 2, "type": "KelTemplate", "fields": {"uiModule": {"ref": 10}}}],
    "children": [{"id": 11, "name": "UI", "components": [{"id": 10, "type": "UIModule"}]}]}]})");
  Testing::TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step();
  UIModule& ui = *KelTemplate::UI();
  ui.SetTotalCoins(100, false);
  ui.SpawnCollectedCoins({300, 300}, 10, 50);
  EXPECT_EQ(ui.DisplayedTotalCoins(), 150);
  // Exactly one warning for the whole run, and it must name the field that is not set.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Warning), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "spawnedCoinTemplate")) << w.LogText();
}

}  // namespace
