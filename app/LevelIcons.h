#pragma once
// Pictures of the levels for the level list, drawn by the game itself (kelgame --render-icons DIR).

#include <filesystem>

#include "platform/loop/World.h"

namespace App {

// Loads each level of the gallery configuration in force, lets it play SETTLE_SECONDS and draws what
// its main camera sees, without the interface, into DIR/<level ID>.png at the size of the level's
// icon; the random source is seeded with the level's position first, so each level shows its own
// random look (hair, glasses) and every run draws the same pictures. Offscreen through EGL; 0 when every
// picture was written, else 1 with the reasons logged.
int RenderLevelIcons(Engine::World& world, const std::filesystem::path& folder);

}  // namespace App
