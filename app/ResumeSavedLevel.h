#pragma once
// A returning player goes on with the level the save file says is current: the game boots the
// build list's first scene, so when the saved level is another one it is loaded in its place
// before the first frame starts anything.

#include "platform/loop/World.h"

namespace App {

void ResumeSavedLevel(Engine::World& world);

}  // namespace App
