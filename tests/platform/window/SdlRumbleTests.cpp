// Haptics as game-controller rumble, on SDL's virtual joysticks: nothing and no log line without a
// controller, the kind's strength on both motors with one, and controllers plugged in or pulled out
// while the game runs.

#include "platform/backend/sdl/SdlRumble.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using Engine::HapticKind;

struct Motors {
  Uint16 Low, High;
};

// A virtual game controller that records what its motors were asked to do.
class VirtualController {
 public:
  VirtualController() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<VirtualController*>(self)->Played.push_back({low, high});
      return 0;
    };
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0) _id = SDL_JoystickGetDeviceInstanceID(device);
  }
  ~VirtualController() { Unplug(); }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool Plugged() const { return _id >= 0; }
  void Unplug() {  // device numbers shift as others go; the instance id stays
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
      if (SDL_JoystickGetDeviceInstanceID(device) == _id) SDL_JoystickDetachVirtual(device);
    }
    _id = -1;
  }
  std::vector<Motors> Played;  // SDL also asks for 0 itself when a rumble's time is up

 private:
  SDL_JoystickID _id = -1;
};

class SdlRumbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rumble = Engine::SdlRumble::Open();
    if (!rumble) GTEST_SKIP() << "no game-controller support: " << world.LogText();
  }
  // A failure where SDL cannot attach one.
  std::unique_ptr<VirtualController> Plug() {
    auto controller = std::make_unique<VirtualController>();
    if (!controller->Plugged()) ADD_FAILURE() << "no virtual controller: " << SDL_GetError();
    return controller;
  }
  static std::vector<Motors> NonZero(const std::vector<Motors>& played) {
    std::vector<Motors> result;
    for (const Motors& m : played)
      if (m.Low || m.High) result.push_back(m);
    return result;
  }

  Testing::TestWorld world;
  std::unique_ptr<Engine::SdlRumble> rumble;
};

TEST_F(SdlRumbleTest, WithoutAControllerAPlayDoesNothingQuietly) {
  ASSERT_EQ(rumble->ControllerCount(), 0) << "this machine has a controller attached";
  for (int kind = 0; kind <= static_cast<int>(HapticKind::SoftImpact); ++kind)
    rumble->Play(static_cast<HapticKind>(kind));
  EXPECT_TRUE(world.Logs().empty()) << world.LogText();
}

TEST_F(SdlRumbleTest, BothMotorsRunAtTheKindsStrength) {
  const auto pad = Plug();
  ASSERT_EQ(rumble->ControllerCount(), 1);
  for (const HapticKind kind : {HapticKind::Selection, HapticKind::HeavyImpact, HapticKind::SoftImpact}) {
    pad->Played.clear();
    rumble->Play(kind);
    const auto expected = static_cast<Uint16>(Engine::HapticPatternOf(kind).Strength * 0xFFFF);
    const std::vector<Motors> played = NonZero(pad->Played);
    ASSERT_EQ(played.size(), 1u) << Engine::HapticKindName(kind);
    EXPECT_EQ(played[0].Low, expected) << Engine::HapticKindName(kind);
    EXPECT_EQ(played[0].High, expected) << Engine::HapticKindName(kind);
  }
}

TEST_F(SdlRumbleTest, ControllersPluggedInOrPulledOutWhileRunningAreFollowed) {
  auto first = Plug();
  rumble->Play(HapticKind::Success);
  auto second = Plug();               // plugged in after the first play
  rumble->Play(HapticKind::Warning);  // another kind: SDL skips asking a motor for what it already runs
  EXPECT_EQ(NonZero(first->Played).size(), 2u);
  EXPECT_EQ(NonZero(second->Played).size(), 1u);

  first->Unplug();
  rumble->Play(HapticKind::Failure);
  EXPECT_EQ(rumble->ControllerCount(), 1);
  EXPECT_EQ(NonZero(second->Played).size(), 2u);
  second->Unplug();
  rumble->Play(HapticKind::Failure);
  EXPECT_EQ(rumble->ControllerCount(), 0);
  EXPECT_TRUE(world.Logs().empty()) << world.LogText();
}

}  // namespace
