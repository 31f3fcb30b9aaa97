// A source that plays on awake sounds each time its object is switched on, and stops when it goes off.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Resources.h"
#include "tests/support/TestWorld.h"

namespace {

// The clip is assigned after the component was added to an active object, so the first step plays
// nothing. From then on each off and on adds one sound event to the trace, which keeps growing: 1
// after the first round, 2 after the second.
TEST(AudioSourcePlayOnAwake, PlaysEachTimeItsObjectIsSwitchedOn) {
  Testing::TestWorld w;
  auto asset = std::make_unique<Engine::AudioClipAsset>();
  asset->SetClip(Engine::AudioClip::FromSamples("ding", 22050, 1, std::vector<float>(2205, 0.1f)));
  Engine::AudioClipAsset* clip = Engine::Resources::Current().Adopt(std::move(asset));
  Engine::SceneObject* object = Engine::SceneObject::Create("Ding");
  auto* source = object->AddComponent<Engine::AudioSource>();
  source->SetClip(clip);
  w.Step();
  EXPECT_EQ(w.TraceEvents("sound").size(), 0u) << "set up after it was enabled";
  for (int time = 1; time <= 2; ++time) {
    object->SetActive(false);
    // Checked before any step, so switching the object off must stop the sound at once.
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    w.Step();
    EXPECT_EQ(w.TraceEvents("sound").size(), static_cast<size_t>(time));
  }
  source->SetPlayOnAwake(false);
  object->SetActive(false);
  object->SetActive(true);
  w.Step();
  // The total still being 2 shows that this last switch-on added no event.
  EXPECT_EQ(w.TraceEvents("sound").size(), 2u);
}

}  // namespace
