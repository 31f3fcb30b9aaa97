/*
 * Checks that SmallFunction stores callables that fit its buffer inline and larger ones on the
 * heap, releases their captures either way, and treats a null target as empty.
 */
#include "platform/tween/SmallFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace Engine {
namespace {

using Callback = SmallFunction<int(int), 48>;

TEST(SmallFunctionTest, KeepsSmallCallablesInline) {
  int a = 1, b = 2;
  auto twoPointers = [&a, &b](int x) { return x + a + b; };
  static_assert(Callback::FitsInline<decltype(twoPointers)>());
  static_assert(Callback::FitsInline<std::function<int(int)>>());
  static_assert(!Callback::FitsInline<std::array<char, 64>>());
  Callback f = twoPointers;
  EXPECT_EQ(f(10), 13);
}

TEST(SmallFunctionTest, OwnsWhatItCapturesInlineOrOnTheHeap) {
  auto counter = std::make_shared<int>(0);
  {
    Callback small = [counter](int x) { return *counter += x; };
    std::array<int, 32> big{};
    big[31] = 5;
    Callback large = [counter, big](int x) { return *counter += x + big[31]; };
    // The local pointer, the copy in `small` and the copy in `large` make three.
    EXPECT_EQ(counter.use_count(), 3);
    Callback moved = std::move(large);
    EXPECT_FALSE(large);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(small(1), 1);
    // Both callables share the counter: it holds 1 after the first call, then 1 + 1 + 5 = 7.
    EXPECT_EQ(moved(1), 7);
    // Assigning destroys the old target of `small` first held here, so one of the three owners
    // goes.
    small = std::move(moved);
    EXPECT_EQ(counter.use_count(), 2);
    small.Reset();
    EXPECT_EQ(counter.use_count(), 1);
  }
  EXPECT_EQ(counter.use_count(), 1);
}

TEST(SmallFunctionTest, EmptyTargetsStoreNothing) {
  Callback fromNull = std::function<int(int)>();
  int (*none)(int) = nullptr;
  Callback fromPointer = none;
  EXPECT_FALSE(fromNull);
  EXPECT_FALSE(fromPointer);
  // Calling an empty one returns 0, where std::function would throw.
  EXPECT_EQ(fromNull(3), 0);
}

}  // namespace
}  // namespace Engine
