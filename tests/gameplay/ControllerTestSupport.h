#pragma once
// What the crack controllers' tests read back: the face, the body's texture, the level flow and the
// trace's events by kind and field, counted or as frames since a start.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NeckTestSupport.h"
#include "gameplay/GameManager.h"
#include "platform/render/Material.h"
#include "platform/scene/Resources.h"

namespace NeckTests {

// A booted stand-in level (see NeckWorld) whose fixture has a "Face" and a "Body" skinned mesh.
class ControllerWorld : public NeckWorld {
 protected:
  static bool Playing() { return GameManager::Instance()->GameStarted; }
  static float Face(int shape) { return Get<Engine::SkinnedMeshRenderer>("Face").GetBlendShapeWeight(shape); }
  static Engine::Texture* BodyTexture() {
    return Get<Engine::SkinnedMeshRenderer>("Body").GetMaterial()->GetTexture(Engine::Material::MAIN_TEXTURE);
  }
  static Engine::Texture* Texture(const std::string& name) {
    return Engine::Resources::Current().Load<Engine::Texture>(name);
  }
  // Trace events of a kind, with `value` in field `key` when a key is given.
  int Count(const std::string& ev, const std::string& key = "", const std::string& value = "") const {
    return static_cast<int>(FramesOf(ev, 0, key, value).size());
  }
  // The sounds played of a clip, by its resource name ("Sounds/creak").
  int Sounds(const std::string& clip) const {
    int n = 0;
    for (const auto& e : w.TraceEvents("sound"))
      n += e.value("clip", "").find(clip.substr(clip.find('/') + 1)) != std::string::npos;
    return n;
  }
  // Frames since `from` of each such event.
  std::vector<int64_t> FramesOf(const std::string& ev, int64_t from, const std::string& key = "",
                                const std::string& value = "") const {
    std::vector<int64_t> frames;
    for (const auto& e : w.TraceEvents(ev)) {
      if (key.empty() || e.value(key, "") == value) frames.push_back(e.value("frame", int64_t{0}) - from);
    }
    return frames;
  }
  int64_t Frame() { return static_cast<int64_t>(w.World().GetClock().FrameCount()); }
};

// Each step of a timeline happens in the frame its delay ends, or in the next one.
inline void ExpectAt(int64_t frame, int64_t expected, const char* what) {
  EXPECT_GE(frame, expected) << what;
  EXPECT_LE(frame, expected + 1) << what;
}

}  // namespace NeckTests
