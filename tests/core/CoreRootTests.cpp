// The template root on the core alone: what it creates, what it refuses and what it reports when the
// game's modules are not there.

#include <gtest/gtest.h>

#include "core/AnimationModule.h"
#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "tests/core/CoreWorld.h"

using namespace KelTemplateNamespace;
using CoreTesting::CoreWorld;

// A module type that cannot be created costs one error and does not stop the root from making its
// animation module.
TEST(CoreRoot, CreatesItsAnimationModuleAndNamesEachModuleTypeItCannotCreate) {
  CoreWorld w;
  w.Step();
  ASSERT_NE(KelTemplate::Instance(), nullptr);
  ASSERT_NE(KelTemplate::Animation(), nullptr);
  EXPECT_EQ(KelTemplate::Animation()->GetSceneObject().Name(), "Animation");
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "no UI module")) << w.LogText();
  for (const char* type : {"AnalyticsModule", "AudioModule"}) {
    EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, std::string("No component type ") + type))
        << type << "\n"
        << w.LogText();
  }
  // One error for the UI module and one for each type in the loop. The exact count also catches an
  // error that none of the checks above names.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 3) << w.LogText();
}

TEST(CoreRoot, AModuleCreatedWithoutAUIModuleSurvivesSceneChanges) {
  CoreWorld w;
  Engine::Scene& persistent = Engine::SceneManager::Current().PersistentScene();
  // The second round catches a module that gets through one scene change but is lost or moved at
  // the next.
  for (int change = 0; change < 2; ++change) {
    Engine::SceneManager::Current().LoadScene(0);
    w.Step(2);
    ASSERT_NE(KelTemplate::Animation(), nullptr) << "after scene change " << change;
    EXPECT_EQ(KelTemplate::Animation()->GetSceneObject().GetScene(), &persistent);
  }
}

TEST(CoreRoot, AFieldThatRefersToAnotherTypeIsReportedAndTheModuleMadeAfresh) {
  // The animation slot points at the delay runner.
  CoreWorld w(R"({"objects": [{"name": "KelTemplate",
    "components": [{"type": "KelTemplate", "fields": {"animationModule": {"ref": 5}}}],
    "children": [{"name": "Delays", "components": [{"id": 5, "type": "DelayManager"}]}]}]})");
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error,
                                 "animationModule refers to \"Delays\", which is no "
                                 "AnimationModule"))
      << w.LogText();
  ASSERT_NE(KelTemplate::Animation(), nullptr);
  // The name tells the two apart: "Delays" would mean that the mismatched object had been
  // accepted.
  EXPECT_EQ(KelTemplate::Animation()->GetSceneObject().Name(), "Animation");
}
