#pragma once
// Options for a test world that boots as the app boots: the game's types and the root's start-up
// hooks. Links the whole game (kel_test_template); tests of the engine alone use TestWorld as it is.
//
//   TestWorld w(Testing::Booted());
//   TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));

#include "tests/support/TestWorld.h"

namespace Testing {

TestWorldOptions Booted(TestWorldOptions options = {});

}  // namespace Testing
