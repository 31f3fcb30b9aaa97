// What the analytics facade hands to the analytics service: progression names, design event ids
// and the remote value rules.

#include <gtest/gtest.h>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/services/AnalyticsService.h"
#include "services/AnalyticsModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using AM = AnalyticsModule;

namespace {

// Boot sends events of its own, so the captures are cleared once the world is up; from then on
// Last() returns what the test sent.
class Analytics : public ::testing::Test {
 protected:
  Analytics() : w(Testing::Booted()) { w.ClearCaptures(); }
  AnalyticsModule& A() { return *KelTemplate::Analytics(); }
  // The last analytics event of the trace.
  nlohmann::json Last() {
    // With no event captured this gives a null JSON value, which makes a comparison fail, whereas
    // back() on an empty vector would be undefined behaviour.
    const auto events = w.TraceEvents("analytics");
    return events.empty() ? nlohmann::json() : events.back();
  }
  Testing::TestWorld w;
};

}  // namespace

// Uses a world of its own because the fixture throws away the boot events, and those are what is
// checked here.
TEST(AnalyticsStartUp, ActivatesTheSocialClientAndOpensASession) {
  Testing::TestWorld fresh(Testing::Booted());
  ASSERT_EQ(fresh.TraceEvents("social").size(), 1u);
  const auto events = fresh.TraceEvents("analytics");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["category"], "user");
}

// The argument says whether the game is shown: false hides it and sets the time scale to 0, true
// brings it back and restores 1.
TEST(AnalyticsStartUp, GameTimeStopsWhileTheSocialClientHidesTheGame) {
  Testing::TestWorld w(Testing::Booted());
  Engine::SocialClient& social = Engine::SocialClient::Current();
  social.HideApp(false);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
  social.HideApp(true);
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// A failed start of the service must not stop the boot: the failure is logged, the module still
// exists and counts as initialised, and a later event still gets through to the trace.
TEST(AnalyticsStartUp, AQueueThatCannotBeOpenedIsLoggedAsAnExceptionAndPlayGoesOn) {
  Testing::TempDirectory data("analytics-blocked");
  // A folder that is not empty where the queue's file belongs: SQLite cannot open it nor clear it away.
  Testing::WriteFile(data.Path() / "analytics.db" / "keep", "x");
  Testing::TestWorld w(Testing::Booted({.DataDirectory = data.Path()}));
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "The analytics service did not start"))
      << w.LogText();
  ASSERT_NE(KelTemplate::Analytics(), nullptr);
  EXPECT_TRUE(KelTemplate::Analytics()->Initialized());
  KelTemplate::Analytics()->CustomEvent("open_menu", 0);
  EXPECT_EQ(w.TraceEvents("analytics").back()["id"], "open_menu") << "events still reach the trace";
}

// Level numbers are padded to two digits, so 3 gives level_03 and 12 stays level_12, and a minus
// sign comes on top of the padding, as in level_-01. A name given as text is used unchanged,
// except that an empty one becomes level_00. A skipped level is reported as Complete, the same as
// a finished one.
TEST_F(Analytics, ProgressionNamesAndScores) {
  struct Case {
    std::function<void()> Send;
    std::string Id;
    std::optional<int> Score;
  };
  const std::vector<Case> cases = {
      {[&] { A().LevelStartedEvent(3); }, "Start:level_03", {}},
      {[&] { A().LevelStartedEvent(AM::Progression(3, 120)); }, "Start:level_03", 120},
      {[&] { A().LevelStartedEvent(AM::Progression(3, AM::Checkpoint::Middle(2))); },
       "Start:level_03:checkpoint_02",
       {}},
      {[&] { A().LevelFailedEvent(AM::Progression(12, AM::Checkpoint::Last(4), 7)); },
       "Fail:level_12:checkpoint_04", 7},
      {[&] { A().LevelCompletedEvent(std::string("")); }, "Complete:level_00", {}},
      {[&] { A().LevelCompletedEvent(-1); }, "Complete:level_-01", {}},
      {[&] { A().LevelSkippedEvent("Level_1"); }, "Complete:Level_1", {}},
      {[&] { A().LevelStartedEvent("Level_1_started"); }, "Start:Level_1_started", {}},
  };
  for (const Case& c : cases) {
    c.Send();
    const auto e = Last();
    EXPECT_EQ(e["category"], "progression") << c.Id;
    EXPECT_EQ(e["id"], c.Id);
    // A case without a score demands that the key is missing altogether; a score of 0 would not
    // pass.
    if (c.Score) {
      EXPECT_EQ(e["score"], *c.Score) << c.Id;
    } else {
      EXPECT_FALSE(e.contains("score")) << c.Id;
    }
  }
}

// An id is the event name followed by name_value pairs, joined by colons in the order given; the
// event's number, such as the 4 of open_menu, does not appear in it. TutorialCompletedEvent puts
// its step after the caller's parameters. The unlock count is added for 3 but not for 0 or -1, and
// a transaction's item is left out when it is empty as well as when it is nullopt.
TEST_F(Analytics, DesignEventIds) {
  struct Case {
    std::function<void()> Send;
    std::string Id;
  };
  const std::vector<Case> cases = {
      {[&] { A().CustomEvent("open_menu", 4, {AM::Parameter("menu", "shop")}); }, "open_menu:menu_shop"},
      {[&] { A().CustomEvent("open_menu", 4, {}); }, "open_menu"},
      {[&] {
         A().CustomEvent("e", 0, {AM::Parameter("a", 1), AM::Parameter("b", "x")});
       },
       "e:a_1:b_x"},
      {[&] { A().TutorialCompletedEvent(2); }, "tutorial_completed:step_2"},
      {[&] { A().TutorialCompletedEvent("swipe", {AM::Parameter("k", "v")}); },
       "tutorial_completed:k_v:step_swipe"},
      {[&] { A().ContentUnlockedEvent("hat_red", -1, 1); }, "content_unlock:content_hat_red"},
      {[&] { A().ContentUnlockedEvent("hat_red", 0, 1); }, "content_unlock:content_hat_red"},
      {[&] { A().ContentUnlockedEvent("hat_red", 3, 1); }, "content_unlock:content_hat_red:unlock_count_3"},
      {[&] { A().TransactionEvent("shop", "coin", 2, -50, 10, "rewarded_ad_coins", ""); },
       "shop:rewarded_ad_coins:coin"},
      {[&] { A().TransactionEvent("shop", "coin", 2, -50, 10, "buy_hats", "hat_red"); },
       "shop:buy_hats:coin:hat_red"},
      {[&] { A().TransactionEvent("shop", "coin", 2, -50, 10, "buy_hats", std::nullopt); },
       "shop:buy_hats:coin"},
      {[&] { A().UpgradePurchasedEvent("speed", 2, 9, "coin", 100, 5); }, "upgrade_purchase:speed_2:coin"},
  };
  for (const Case& c : cases) {
    c.Send();
    EXPECT_EQ(Last()["category"], "design");
    EXPECT_EQ(Last()["id"], c.Id);
  }
}

// Each getter hands back the default it was given, and the status stays Pending as long as no
// remote data has arrived.
TEST_F(Analytics, RemoteValuesWithNothingStoredAreTheDefaults) {
  EXPECT_FALSE(A().GetRemoteBoolValue("fail_v2_skip_interstitial", false));
  EXPECT_EQ(A().GetRemoteFloatValue("fail_v2_timer", 5), 5.0f);
  EXPECT_EQ(A().GetRemoteIntValue("coins", 25), 25);
  EXPECT_EQ(A().GetRemoteStringValue("s", "d"), "d");
  EXPECT_EQ(A().RemoteDataStatus(), AM::OnlineStatus::Pending);
}

// The numeric getters are called with -1 as default, so -1 in the table means that the stored
// value did not count as a number; a stored bool is such a case. Halves round to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. Text is true only as "1" or as "true" in any case, so "
// 42 " is false, while a stored number is true whenever it is not 0.
TEST_F(Analytics, RemoteValueParsing) {
  struct Case {
    AM::RemoteValue Stored;
    int AsInt;
    float AsFloat;
    bool AsBool;
  };
  const std::vector<Case> cases = {
      {std::string("2.5"), 2, 2.5f, false},
      {std::string("3.5"), 4, 3.5f, false},
      {std::string(" 42 "), 42, 42, false},
      {std::string("-7"), -7, -7, false},
      {std::string("TrUe"), -1, -1, true},
      {std::string("1"), 1, 1, true},
      {std::string("yes"), -1, -1, false},
      {std::string("1e2"), 100, 100, false},
      {7, 7, 7, true},
      {0, 0, 0, false},
      {2.5f, 2, 2.5f, true},
      {true, -1, -1, true},
      {std::monostate{}, -1, -1, false},
  };
  for (const Case& c : cases) {
    // The same key serves every case, so each store must fully replace the value and type of the
    // one before.
    A().SetRemoteValue("k", c.Stored);
    EXPECT_EQ(A().GetRemoteIntValue("k", -1), c.AsInt) << c.Stored.index();
    EXPECT_EQ(A().GetRemoteFloatValue("k", -1), c.AsFloat) << c.Stored.index();
    EXPECT_EQ(A().GetRemoteBoolValue("k", false), c.AsBool) << c.Stored.index();
  }
}

// CombineWith appends the extra parameter behind the given ones and also works on an empty list.
TEST(AnalyticsExtensions, CombineAndFill) {
  using namespace AnalyticsModuleExtensions;
  const Parameters given = {AM::Parameter("a", 1), AM::Parameter("b", "x")};
  const Parameters combined = CombineWith(given, AM::Parameter("c", 2.5));
  ASSERT_EQ(combined.size(), 3u);
  EXPECT_EQ(combined[2].Name, "c");
  EXPECT_EQ(CombineWith({}, AM::Parameter("only", 1)).size(), 1u);
  ParameterMap map{{"stale", 1}};
  // The map is emptied first: the stale entry is gone and two entries remain. The extra parameter
  // goes in before the list, so its a = 9 is overwritten by the list's a = 1.
  FillDictionary(given, map, AM::Parameter("a", 9));
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(std::get<int>(map["a"]), 1) << "a later parameter of the same name replaces the earlier";
  EXPECT_EQ(std::get<std::string>(map["b"]), "x");
}
