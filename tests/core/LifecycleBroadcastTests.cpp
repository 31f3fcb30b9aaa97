// The level lifecycle broadcast and singleton takeover.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/KelBehaviour.h"
#include "core/SingletonBehaviour.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

// The hooks of both test classes append "name:event" here, so one list shows who was called and in
// what order. It outlives a test and must be emptied before the next.
std::vector<std::string> g_calls;

class Listener : public KelBehaviour {
 public:
  std::function<void()> OnClosed;

 protected:
  void OnLevelInitialized() override { g_calls.push_back(GetSceneObject().Name() + ":initialized"); }
  void OnLevelStarted() override { g_calls.push_back(GetSceneObject().Name() + ":started"); }
  void OnLevelFinished(bool success) override {
    g_calls.push_back(GetSceneObject().Name() + (success ? ":won" : ":lost"));
  }
  void OnLevelClosed() override {
    g_calls.push_back(GetSceneObject().Name() + ":closed");
    // The function is moved out before the call, so it runs once and does not sit in the member
    // while it destroys its own listener.
    if (OnClosed) std::exchange(OnClosed, nullptr)();
  }
};

class Flow : public SingletonBehaviour<Flow> {
 public:
  int OwnWork = 0;

 protected:
  // The base call decides whether this copy stays. It may destroy the component, yet control comes
  // back here and the object must still be usable.
  void Awake() override {
    SingletonBehaviour<Flow>::Awake();
    ++OwnWork;  // runs even for a copy that removed itself
  }
  void OnLevelClosed() override { g_calls.push_back(GetSceneObject().Name() + ":closed"); }
};

class LifecycleBroadcast : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Testing::TestWorld w;
};

}  // namespace

TEST_F(LifecycleBroadcast, EveryHookReachesEveryListedBehaviourInRegistrationOrder) {
  Engine::SceneObject::Create("a")->AddComponent<Listener>();
  Engine::SceneObject::Create("b")->AddComponent<Listener>();
  KelBehaviour::TriggerLevelInitialized();
  KelBehaviour::TriggerLevelStarted();
  KelBehaviour::TriggerLevelFinished(true);
  KelBehaviour::TriggerLevelFinished(false);
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a:initialized", "b:initialized", "a:started", "b:started", "a:won",
                                      "b:won", "a:lost", "b:lost", "a:closed", "b:closed"}));
}

TEST_F(LifecycleBroadcast, ABehaviourCreatedDuringABroadcastIsReachedByIt) {
  auto* first = Engine::SceneObject::Create("first")->AddComponent<Listener>();
  // The new listener has no callback of its own, so the broadcast grows by one entry and then
  // ends. The walk must look at the list's current length, not the one it started with.
  first->OnClosed = [] { Engine::SceneObject::Create("late")->AddComponent<Listener>(); };
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:closed", "late:closed"}));
}

// Removing an entry during the walk would shift the rest. If the hook at index 1 removed index 0,
// listener 2 would slide to index 1 and the walk, going on at index 2, would miss it.
TEST_F(LifecycleBroadcast, AHookThatDestroysABehaviourSkipsNoOtherListedOne) {
  struct Case {
    const char* Name;
    int HookOf;     // whose hook destroys
    int Destroyed;  // which behaviour it destroys
    std::vector<std::string> Calls;
  };
  const Case cases[] = {
      {"itself", 0, 0, {"0:closed", "1:closed", "2:closed"}},
      {"an earlier one", 1, 0, {"0:closed", "1:closed", "2:closed"}},
      {"a later one, before its turn", 0, 1, {"0:closed", "2:closed"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    Listener* listeners[3];
    for (int i = 0; i < 3; ++i)
      listeners[i] = Engine::SceneObject::Create(std::to_string(i))->AddComponent<Listener>();
    Listener* victim = listeners[c.Destroyed];
    listeners[c.HookOf]->OnClosed = [victim] { Engine::Object::Destroy(victim); };
    KelBehaviour::TriggerLevelClosed();
    EXPECT_EQ(g_calls, c.Calls) << c.Name;
    // No empty entry may stay behind once the broadcast is over.
    EXPECT_EQ(std::count(KelBehaviour::Behaviours().begin(), KelBehaviour::Behaviours().end(), nullptr), 0)
        << c.Name << ": the destroyed one leaves the list after the broadcast";
    // The next case uses the names 0 to 2 again, so a leftover listener would add extra calls to
    // its log.
    for (Listener* l : listeners)
      Engine::Object::Destroy(l);
  }
}

TEST_F(LifecycleBroadcast, DestroyedAndNeverRegisteredBehavioursLeaveTheList) {
  auto* a = Engine::SceneObject::Create("a")->AddComponent<Listener>();
  Engine::SceneObject* inactive = Engine::SceneObject::Create("inactive");
  inactive->SetActive(false);
  auto* never = inactive->AddComponent<Listener>();  // its creation step has not run
  // Counts a but not the component on the inactive object, which has not registered. Destroying
  // that one must therefore leave the size alone.
  const size_t before = KelBehaviour::Behaviours().size();
  Engine::Object::Destroy(never);
  EXPECT_EQ(KelBehaviour::Behaviours().size(), before);
  Engine::Object::Destroy(a);
  // Outside a broadcast the entry goes at once, with no later clean-up needed.
  EXPECT_EQ(KelBehaviour::Behaviours().size(), before - 1);
  KelBehaviour::TriggerLevelClosed();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleBroadcast, TheFirstSingletonWinsAndASecondCopyRemovesOnlyItsComponent) {
  Engine::SceneObject* one = Engine::SceneObject::Create("one");
  Flow* first = one->AddComponent<Flow>();
  Engine::SceneObject* two = Engine::SceneObject::Create("two");
  Flow* second = two->AddComponent<Flow>();
  EXPECT_EQ(Flow::Instance(), first);
  // The work after the base call ran even though the copy had already been marked as destroyed.
  EXPECT_EQ(second->OwnWork, 1);
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_FALSE(two->IsDestroyed()) << "only the component goes";
  KelBehaviour::TriggerLevelClosed();
  // The removed copy is off the broadcast list as well, so only the first instance hears the
  // close.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"one:closed"}));
}

TEST_F(LifecycleBroadcast, ANewScenesInstanceTakesOverFromTheDestroyedOne) {
  Testing::WriteFile(w.DataDirectory() / "unused", "");
  Flow* old = Engine::SceneObject::Create("old")->AddComponent<Flow>();
  ASSERT_EQ(Flow::Instance(), old);
  Engine::SceneManager::Current().ActiveScene().DestroyAll();
  // This is what lets the next instance in: if the destroyed one still counted, the new one would
  // take itself for a second copy and remove itself.
  EXPECT_EQ(Flow::Instance(), nullptr) << "a destroyed instance reads as empty";
  Flow* next = Engine::SceneObject::Create("next")->AddComponent<Flow>();
  EXPECT_EQ(Flow::Instance(), next);
  EXPECT_FALSE(next->IsDestroyed());
}
