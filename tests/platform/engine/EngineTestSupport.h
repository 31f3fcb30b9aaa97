#pragma once
// Pieces shared by the engine tests: a log of component steps, a recording component, a content
// folder each test writes for itself, and near-equality checks for the math types.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "tests/support/TestWorld.h"

namespace Engine {
inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace Engine

namespace EngineTests {

// Steps seen by Recorder components (and anything else a test wants in the same order), as
// "label:Step". Cleared by StepLogTest before each test.
inline std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// The label the next Recorder made in code takes (data files set theirs through the field).
inline std::string& NextRecorderLabel() {
  static std::string label = "R";
  return label;
}

// Records every step it is given under its label; "label:Freed" when its memory goes.
class Recorder : public Engine::Component {
 public:
  std::string Label = NextRecorderLabel();
  int Updates = 0;

  ~Recorder() override { Steps().push_back(Label + ":Freed"); }

 protected:
  void Awake() override { Steps().push_back(Label + ":Awake"); }
  void OnEnable() override { Steps().push_back(Label + ":OnEnable"); }
  void Start() override { Steps().push_back(Label + ":Start"); }
  void Update() override {
    ++Updates;
    Steps().push_back(Label + ":Update");
  }
  void LateUpdate() override { Steps().push_back(Label + ":LateUpdate"); }
  void OnDisable() override { Steps().push_back(Label + ":OnDisable"); }
  void OnDestroy() override { Steps().push_back(Label + ":OnDestroy"); }
};

// Declares Recorder as "TestRecorder" with its label field; safe to call from every test.
void RegisterRecorder();

// The steps logged since the last call, which clears them.
inline std::vector<std::string> TakeSteps() {
  std::vector<std::string> out;
  out.swap(Steps());
  return out;
}

// Adds a Recorder under a label; its creation steps run inside the call, already labelled.
inline Recorder* AddRecorder(Engine::SceneObject& object, const std::string& label) {
  NextRecorderLabel() = label;
  Recorder* r = object.AddComponent<Recorder>();
  NextRecorderLabel() = "R";
  return r;
}

// A fixture whose step log starts empty.
class StepLogTest : public ::testing::Test {
 protected:
  StepLogTest() {
    RegisterRecorder();
    Steps().clear();
  }
  ~StepLogTest() override { Steps().clear(); }
};

// A content folder of the test's own, removed with it:
//   build_list.json, scenes/<name>.json, resources/<name>.json
class ContentDir {
 public:
  ContentDir();
  ~ContentDir();
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  const std::filesystem::path& Path() const { return _dir; }
  void Write(const std::string& relativePath, const std::string& text) const;
  // A build list of these scenes, in order, each at scenes/<name>.json.
  void WriteBuildList(std::initializer_list<std::string> sceneNames) const;
  void WriteScene(const std::string& name, const std::string& text) const {
    Write("scenes/" + name + ".json", text);
  }
  void WriteResource(const std::string& name, const std::string& text) const {
    Write("resources/" + name + ".json", text);
  }

 private:
  std::filesystem::path _dir;
};

// A folder of the test's own (for data directories that must outlive one world).
using TempDir = Testing::TempDirectory;

inline ::testing::AssertionResult Near(Engine::Vector3 actual, Engine::Vector3 expected,
                                       float tolerance = 1e-4f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(Engine::Vector2 actual, Engine::Vector2 expected,
                                       float tolerance = 1e-4f) {
  return Near(Engine::Vector3(actual), Engine::Vector3(expected), tolerance);
}

// The same rotation (q and -q are one rotation), within `degrees`.
inline ::testing::AssertionResult SameRotation(Engine::Quaternion actual, Engine::Quaternion expected,
                                               float degrees = 0.05f) {
  const float d = std::fabs(Engine::Quaternion::Dot(actual.Normalized(), expected.Normalized()));
  const float angle = 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.29578f;
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ by " << angle << " degrees: (" << actual.x << ", " << actual.y << ", "
         << actual.z << ", " << actual.w << ") vs (" << expected.x << ", " << expected.y << ", " << expected.z
         << ", " << expected.w << ")";
}

// Every trace line of a world, as text, for comparing whole runs.
inline std::vector<std::string> TraceLines(const Testing::TestWorld& w) {
  std::vector<std::string> lines;
  for (const auto& e : w.TraceEvents())
    lines.push_back(e.dump());
  return lines;
}

}  // namespace EngineTests
