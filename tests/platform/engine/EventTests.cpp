/*
 * Checks how Event keeps and calls its handlers, both free callables and pairs of an object and a
 * method. Listeners and lambdas append strings to a list local to the test, so the calls and their
 * order can be read back. The tests go through order of subscription, duplicates, removal by pair
 * or by id, and changes made by handlers while a call is under way. The last one needs no list: it
 * reads the order from arithmetic on a reference argument.
 */
#include "platform/object/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

using ::testing::ElementsAre;

// Appends its name to a shared list each time it is called.
struct Listener {
  std::string Name;
  // Not owned; the list has to outlive the last call, so the tests declare it first.
  std::vector<std::string>* Calls;
  void OnFired(int value) { Calls->push_back(Name + std::to_string(value)); }
  // The infix tells these calls from OnFired's: name a with value 5 gives aother5, not a5.
  void OnOther(int value) { Calls->push_back(Name + "other" + std::to_string(value)); }
};

TEST(EventTest, HandlersRunInOrderOfSubscription) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener a{"a", &calls}, b{"b", &calls};
  // b goes in before a, so sorting by name or by declaration would give a different list.
  fired.Add(&b, &Listener::OnFired);
  fired.Add([&calls](int v) { calls.push_back("free" + std::to_string(v)); });
  fired.Add(&a, &Listener::OnFired);
  fired.Invoke(1);
  fired(2);
  EXPECT_THAT(calls, ElementsAre("b1", "free1", "a1", "b2", "free2", "a2"));
  EXPECT_EQ(fired.Count(), 3);
}

TEST(EventTest, TheSameHandlerMayBeAddedTwiceAndEachRemoveTakesOne) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener a{"a", &calls};
  fired.Add(&a, &Listener::OnFired);
  fired.Add(&a, &Listener::OnFired);
  fired.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("a1", "a1"));

  calls.clear();
  EXPECT_TRUE(fired.Remove(&a, &Listener::OnFired));
  fired.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("a2"));

  calls.clear();
  EXPECT_TRUE(fired.Remove(&a, &Listener::OnFired));
  // Two were added and two removed, so a third removal finds no match and returns false.
  EXPECT_FALSE(fired.Remove(&a, &Listener::OnFired)) << "nothing left to remove";
  fired.Invoke(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(fired.Empty());
}

TEST(EventTest, RemovingTakesTheLastAddedOccurrence) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener a{"a", &calls}, b{"b", &calls};
  fired.Add(&a, &Listener::OnFired);
  fired.Add(&b, &Listener::OnFired);
  fired.Add(&a, &Listener::OnFired);
  // Only the later a goes, leaving a0, b0; taking the first one would leave b0, a0.
  fired.Remove(&a, &Listener::OnFired);
  fired.Invoke(0);
  EXPECT_THAT(calls, ElementsAre("a0", "b0"));
}

TEST(EventTest, RemoveMatchesObjectAndMethodTogether) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener a{"a", &calls}, b{"b", &calls};
  fired.Add(&a, &Listener::OnFired);
  fired.Add(&a, &Listener::OnOther);
  fired.Add(&b, &Listener::OnFired);
  // Both b and OnOther are subscribed, but not as a pair, so nothing matches.
  EXPECT_FALSE(fired.Remove(&b, &Listener::OnOther));
  EXPECT_TRUE(fired.Remove(&a, &Listener::OnFired));
  fired.Invoke(5);
  EXPECT_THAT(calls, ElementsAre("aother5", "b5"));
}

TEST(EventTest, FreeHandlersAreRemovedByTheirId) {
  std::vector<std::string> calls;
  Event<int> fired;
  // A lambda has no object and method to match by, so its id is kept for the removal.
  const auto first = fired.Add([&calls](int) { calls.push_back("first"); });
  fired.Add([&calls](int) { calls.push_back("second"); });
  EXPECT_TRUE(fired.Remove(first));
  EXPECT_FALSE(fired.Remove(first));
  fired.Invoke(0);
  EXPECT_THAT(calls, ElementsAre("second"));
  fired.Clear();
  fired.Invoke(0);
  EXPECT_THAT(calls, ElementsAre("second"));
  EXPECT_TRUE(fired.Empty());
}

// A call walks the list as it was when it began; changes made by handlers apply from the next call.
TEST(EventTest, RemovingDuringACallIsSafeAndTakesEffectFromTheNextCall) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener later{"later", &calls};
  // Declared ahead of Add because the lambda captures it by reference and reads the id only when
  // it runs.
  Event<int>::HandlerId self = 0;
  self = fired.Add([&](int v) {
    calls.push_back("self" + std::to_string(v));
    fired.Remove(self);
    fired.Remove(&later, &Listener::OnFired);
  });
  fired.Add(&later, &Listener::OnFired);
  fired.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("self1", "later1"));
  fired.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("self1", "later1"));
  EXPECT_TRUE(fired.Empty());
}

TEST(EventTest, AddingOrClearingDuringACallTakesEffectFromTheNextCall) {
  std::vector<std::string> calls;
  Event<int> fired;
  Listener added{"added", &calls};
  fired.Add([&](int v) {
    calls.push_back("adder" + std::to_string(v));
    // added joins during call 1 but is first reached in call 2. There the other handler empties
    // the list, yet added2 still follows, and call 3 finds nothing.
    if (v == 1) fired.Add(&added, &Listener::OnFired);
  });
  fired.Add([&](int v) {
    calls.push_back("clearer" + std::to_string(v));
    if (v == 2) fired.Clear();
  });
  fired.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("adder1", "clearer1"));
  calls.clear();
  fired.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("adder2", "clearer2", "added2"));
  calls.clear();
  fired.Invoke(3);
  EXPECT_TRUE(calls.empty());
}

TEST(EventTest, ReferenceArgumentsReachEveryHandler) {
  Event<int&> bump;
  bump.Add([](int& v) { v += 1; });
  // (1 + 1) * 10 = 20; the other order would give 11, and a copied argument would leave 1.
  bump.Add([](int& v) { v *= 10; });
  int value = 1;
  bump.Invoke(value);
  EXPECT_EQ(value, 20);
}

}  // namespace
}  // namespace Engine
