// The hard error tier: our own mistakes stop a debug build with file, line and message.

#include <gtest/gtest.h>

#include <functional>

#include "platform/input/Input.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Display.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

// Each row misuses the engine in a child process, so the test process itself survives to run the
// next row.
TEST(HardErrors, AMissingServiceOrAnInvalidIndexStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds compile the checks out";
#else
  // The threadsafe style starts the test binary afresh for each death test instead of only
  // forking, so threads already running in the parent cannot upset the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Report is a regular expression searched for in the child's stderr; the [0-9]+ part lets the
  // checked line move within its file.
  const struct {
    const char* What;
    std::function<void()> Misuse;
    const char* Report;  // what the message says, after the file and line
  } cases[] = {
      {"the world, without one", [] { World::Current(); }, "World\\.cpp:[0-9]+: .*no world exists"},
      {"the scene manager, without a world", [] { SceneManager::Current(); },
       "SceneManager\\.cpp:[0-9]+: .*no scene manager exists"},
      {"the display, without a world", [] { Display::Current(); },
       "Display\\.cpp:[0-9]+: .*no display exists"},
      {"settings, without a world", [] { Settings::Current(); }, "World\\.cpp:[0-9]+: .*no world exists"},
      {"input, without a world", [] { Input::Current(); }, "Input\\.cpp:[0-9]+: .*no Input exists"},
      {"an object handle that was never issued",
       [] {
         Object::Find({0xFFFFFFF0u, 1});
       },
       "Object\\.cpp:[0-9]+: .*handle that was never issued"},
      {"a child that is not there",
       [] {
         // The world is made inside the lambda, so it exists in the child alone and the rows that
         // need no world still find none.
         Testing::TestWorld w;
         SceneObject::Create("parent")->GetNode().GetChild(0);
       },
       "Node\\.cpp:[0-9]+: .*child index out of range"},
      {"a component that is not there",
       [] {
         Testing::TestWorld w;
         SceneObject::Create("empty")->GetComponentAt(-1);
       },
       "SceneObject\\.h:[0-9]+: .*component index out of range"},
      {"a top-level object that is not there",
       [] {
         Testing::TestWorld w;
         SceneManager::Current().ActiveScene().GetRoot(5);
       },
       "Scene\\.h:[0-9]+: .*root index out of range"},
  };
  for (const auto& c : cases) {
    // A call that returns normally fails here too, even if the expected text was printed.
    EXPECT_DEATH(c.Misuse(), c.Report) << c.What;
  }
#endif
}
