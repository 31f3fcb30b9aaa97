// Start-up of the template root: creation from the stored template, module creation and
// publication, the version record, the default and named configurations, and level close.

#include <gtest/gtest.h>

#include <optional>

#include "core/AnimationModule.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Display.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;
using Testing::ContentFixture;
using Testing::TestWorld;
using Testing::TestWorldOptions;

namespace {

// An empty data path is the default for worlds that stand alone. Runs that pass the same path
// share stored settings, so a later world reads what an earlier one saved; the version test
// depends on this.
TestWorldOptions Booted(const ContentFixture& content, std::filesystem::path data = {}) {
  return Testing::Booted({.ContentDirectory = content.Directory(), .DataDirectory = std::move(data)});
}

// The root refers to a UI and a gallery module and to no others. The UI module is a grandchild of
// the root, under "Canvas", so the place beside it differs from the root's own children. Each
// "ref" must match the "id" of a component further down.
const char* TEMPLATE_WITHOUT_ADS = R"({"objects": [{"id": 1, "name": "KelTemplate",
  "components": [{"type": "KelTemplate", "fields": {"uiModule": {"ref": 10}, "galleryModule": {"ref": 30}}}],
  "children": [{"name": "Canvas", "children": [{"name": "UI", "components": [{"id": 10, "type": "UIModule"}]}]},
               {"name": "Gallery", "components": [{"id": 30, "type": "GalleryModule"}]}]}]})";

// The gallery is the one module here, so the root has no UI module whose parent could take the
// modules it creates.
const char* TEMPLATE_WITHOUT_UI = R"({"objects": [{"id": 1, "name": "KelTemplate",
  "components": [{"type": "KelTemplate", "fields": {"galleryModule": {"ref": 30}}}],
  "children": [{"name": "Gallery", "components": [{"id": 30, "type": "GalleryModule"}]}]}]})";

}  // namespace

TEST(TemplateRoot, BootsFromContentWithEveryModulePublishedAndNoError) {
  ContentFixture content;
  TestWorld w(Booted(content));
  // One frame runs before the checks, because part of the start-up happens in the first step: a
  // named configuration, for example, replaces the default there and not during boot.
  w.Step();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();
  // A fatal check, since the static accessors below it have nothing to show without a root.
  ASSERT_NE(KelTemplate::Instance(), nullptr);
  EXPECT_NE(KelTemplate::UI(), nullptr);
  EXPECT_NE(KelTemplate::Shop(), nullptr);
  EXPECT_NE(KelTemplate::Gallery(), nullptr);
  EXPECT_NE(KelTemplate::Ads(), nullptr);
  EXPECT_NE(KelTemplate::Analytics(), nullptr);
  EXPECT_NE(KelTemplate::Animation(), nullptr);
  EXPECT_NE(KelTemplate::Audio(), nullptr);
  EXPECT_TRUE(KelTemplate::Analytics()->Initialized());
  EXPECT_EQ(Engine::Display::Current().SleepTimeout(), Engine::Display::NEVER_SLEEP);
  EXPECT_TRUE(Engine::Haptics::Current().Initialized());
  // The level scene loaded after the root was made.
  const auto scenes = w.TraceEvents("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["name"], "Level_1");
}

// The modules start as children of the root in the template and are moved out during boot, so the
// root ends with no children. Being in the persistent scene is what keeps them alive when the
// level scene is replaced.
TEST(TemplateRoot, EveryModuleEndsAtTheTopLevelAndSurvivesASceneChange) {
  ContentFixture content;
  TestWorld w(Booted(content));
  Engine::Scene& persistent = Engine::SceneManager::Current().PersistentScene();
  EXPECT_EQ(KelTemplate::Instance()->GetNode().ChildCount(), 0);
  for (Engine::Component* module : std::initializer_list<Engine::Component*>{
           KelTemplate::UI(), KelTemplate::Shop(), KelTemplate::Gallery(), KelTemplate::Ads(),
           KelTemplate::Analytics(), KelTemplate::Animation(), KelTemplate::Audio()}) {
    // No parent means top level. The scene is checked separately on the next line, because a
    // top-level object could just as well belong to the level scene.
    EXPECT_EQ(module->GetNode().Parent(), nullptr) << module->GetSceneObject().Name();
    EXPECT_EQ(module->GetSceneObject().GetScene(), &persistent) << module->GetSceneObject().Name();
  }
  EXPECT_EQ(KelTemplate::Analytics()->GetSceneObject().Name(), "Analytics");
  EXPECT_EQ(KelTemplate::Animation()->GetSceneObject().Name(), "Animation");
  EXPECT_EQ(KelTemplate::Audio()->GetSceneObject().Name(), "Audio");

  // Loads the level again over the running game. The accessors are read afresh after two frames,
  // so a module destroyed along with the old scene would show up as null.
  Engine::SceneManager::Current().LoadScene(0);
  w.Step(2);
  EXPECT_NE(KelTemplate::Instance(), nullptr);
  EXPECT_NE(KelTemplate::UI(), nullptr);
  EXPECT_NE(KelTemplate::Audio(), nullptr);
}

// Four worlds run in turn over one data directory, each in its own block so that it is destroyed
// before the next one boots. The stored version goes from nothing to current, stays current, is
// set back by hand to "0.9-old", and is then brought up to current again.
TEST(TemplateRoot, VersionRecordOnFirstRunSameVersionAndUpdate) {
  ContentFixture content;
  Testing::TempDirectory dir("versions");  // shared by the runs, one after the other
  const auto data = dir.Path();
  const std::string current = Engine::Application::Version();
  {
    TestWorld first(Booted(content, data));
    // With nothing stored the previous version reads "0.0", and the current one is written, which
    // gives the single settings event.
    EXPECT_EQ(KelTemplate::Session().PreviousVersion, "0.0");
    EXPECT_EQ(KelTemplate::Session().CurrentVersion, current);
    EXPECT_EQ(first.TraceEvents("settings").size(), 1u);
  }
  {
    TestWorld same(Booted(content, data));
    EXPECT_EQ(KelTemplate::Session().PreviousVersion, current);
    EXPECT_EQ(KelTemplate::Session().CurrentVersion, current);
    EXPECT_TRUE(same.TraceEvents("settings").empty()) << "nothing is written when the version is unchanged";
    // Plays the part of an older build: the next world finds "0.9-old" in the shared directory.
    // The value is saved before the block ends and this world goes away.
    Engine::Settings::Current().SetString(KelTemplate::PREFS_GAME_VERSION, "0.9-old");
    Engine::Settings::Current().Save();
  }
  {
    TestWorld updated(Booted(content, data));
    EXPECT_EQ(KelTemplate::Session().PreviousVersion, "0.9-old");
    EXPECT_EQ(KelTemplate::Session().CurrentVersion, current);
  }
  {
    // The run before reported "0.9-old" as the previous version. Finding the current one here
    // shows that it also stored the new version, so an update is reported once and not at each
    // start.
    TestWorld later(Booted(content, data));
    EXPECT_EQ(KelTemplate::Session().PreviousVersion, current);
  }
}

// The modules the root creates go under the parent of the UI module, here "Canvas". Then "Canvas",
// as a direct child of the root, moves to the top level and takes them along, so they reach the
// persistent scene without being top-level objects themselves.
TEST(TemplateRoot, MissingModulesAreCreatedUnderTheUIModulesParentThenMovedToTheTop) {
  ContentFixture content;
  content.WriteResource("KelTemplate", TEMPLATE_WITHOUT_ADS);
  TestWorld w(Booted(content));
  // A template that leaves out ads and shop is valid: both accessors stay null and no error is
  // logged.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
  EXPECT_EQ(KelTemplate::Ads(), nullptr) << "ads are never created";
  EXPECT_EQ(KelTemplate::Shop(), nullptr);
  ASSERT_NE(KelTemplate::Analytics(), nullptr);
  // The UI module sits under "Canvas": the created modules were placed beside it, and only the
  // root's direct children move to the top level.
  ASSERT_NE(KelTemplate::Analytics()->GetNode().Parent(), nullptr);
  EXPECT_EQ(KelTemplate::Analytics()->GetNode().Parent()->GetSceneObject().Name(), "Canvas");
  EXPECT_EQ(KelTemplate::Analytics()->GetSceneObject().GetScene(),
            &Engine::SceneManager::Current().PersistentScene());
  w.Step();
}

// The configuration is settled in two stages. Boot gives each module its default, and the first
// step looks for a resource named after the type, such as "AdsConfiguration", and swaps it in if
// there is one. Code that runs between the two sees the default.
TEST(TemplateRoot, NamedConfigurationReplacesTheDefaultAtStart) {
  ContentFixture content;
  // The app ID "named" serves as a marker, to tell this configuration from the default after the
  // step.
  content.WriteResource("AdsConfiguration",
                        R"({"type": "AdsConfiguration", "fields": {"IronSourceAppID": "named"}})");
  TestWorld w(Booted(content));
  ASSERT_NE(KelTemplate::Ads()->Configuration(), nullptr);
  EXPECT_EQ(KelTemplate::Ads()->Configuration()->Name(), "Default Ads Config")
      << "setup hands over the default";
  w.Step();
  EXPECT_EQ(KelTemplate::Ads()->Configuration()->IronSourceAppID, "named");
  // No named shop configuration: the default stays.
  EXPECT_EQ(KelTemplate::Shop()->Configuration()->Name(), "Default Shop Config");
}

// The resource has the name of the default ads configuration but holds a shop configuration. The
// load gives null instead of an object of the wrong type, and the module runs its first step
// without a configuration.
TEST(TemplateRoot, AConfigurationOfAnotherTypeCountsAsMissing) {
  ContentFixture content;
  content.WriteResource("Default Ads Config", R"({"type": "ShopConfiguration", "fields": {}})");
  TestWorld w(Booted(content));
  w.Step();
  EXPECT_EQ(KelTemplate::Ads()->Configuration(), nullptr);
}

TEST(TemplateRoot, WithoutTheStoredTemplateStartUpLogsAndGoesOn) {
  ContentFixture content;
  // Removed before the world is made, because boot is when the root is created from this file.
  content.Remove("resources/KelTemplate.json");
  TestWorld w(Booted(content));
  w.Step(3);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "KelTemplate")) << w.LogText();
  EXPECT_EQ(KelTemplate::Instance(), nullptr);
  // The level load does not depend on the root: it happens once although no root exists.
  EXPECT_EQ(w.TraceEvents("scene").size(), 1u) << "the level scene still loads";
}

TEST(TemplateRoot, MalformedTemplateFileIsReportedWithItsFileName) {
  ContentFixture content;
  // The JSON breaks off inside the components array, so parsing fails although the file exists.
  content.WriteResource("KelTemplate", R"({"objects": [{"name": "KelTemplate", "components": [)");
  TestWorld w(Booted(content));
  w.Step();
  // The search includes ".json", so a message that gives just the resource name would not pass.
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "KelTemplate.json")) << w.LogText();
}

// A tween from 0 to 10 over one second is cut off at half time by a level close. The second step
// then brings the total to 1.5 s, long enough for a surviving tween to reach 10 and call its
// completion handler.
TEST(TemplateRoot, LevelCloseKillsTweensWhereTheyAreAndFinishesJobs) {
  ContentFixture content;
  TestWorld w(Booted(content));
  w.Step();
  float value = 0;
  bool completed = false;
  // The lambdas hold references to the locals above, so the tween must not be stepped once those
  // are out of scope.
  Engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f).OnComplete([&] {
    completed = true;
  });
  w.StepSeconds(0.5);
  const float midway = value;
  // Guards the check that follows: if the tween had never moved, value and midway would both be 0
  // and would compare equal.
  ASSERT_GT(midway, 0.0f);
  KelBehaviour::TriggerLevelClosed();
  w.StepSeconds(1.0);
  // Exact equality is intended for these floats, since a killed tween must not call its setter
  // again.
  EXPECT_EQ(value, midway) << "killed without jumping to the end";
  EXPECT_FALSE(completed);
}

TEST(TemplateRoot, WithOnlyTheRootAliveALevelCloseReachesTheRootAlone) {
  ContentFixture content;
  content.Write("scenes/Level_1.json", R"({"objects": []})");  // a level without its flow
  TestWorld w(Booted(content));
  w.Step();
  // The interface module is a plain component: the root clears its celebration for it.
  EXPECT_EQ(dynamic_cast<KelBehaviour*>(KelTemplate::UI()), nullptr);
  // With a level that has no objects, the root is the one behaviour registered. The size check is
  // fatal because the next line reads the first entry.
  ASSERT_EQ(KelBehaviour::Behaviours().size(), 1u);
  EXPECT_EQ(KelBehaviour::Behaviours()[0], KelTemplate::Instance());
}

// Without a UI module there is no parent to place the created modules under. The root logs an
// error, still creates them, and they must end in the persistent scene, or the scene change would
// destroy them.
TEST(TemplateRoot, ModulesCreatedWithoutAUIModuleSurviveSceneChanges) {
  ContentFixture content;
  content.WriteResource("KelTemplate", TEMPLATE_WITHOUT_UI);
  TestWorld w(Booted(content));
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "no UI module")) << w.LogText();
  Engine::SceneManager::Current().LoadScene(0);
  w.Step(2);
  const Engine::Scene* persistent = &Engine::SceneManager::Current().PersistentScene();
  // Pairs each module with the object name the root gives it. The pointers are taken after the
  // scene change, so a module lost on the way is null here and stops the loop with its name.
  const struct {
    const char* Name;
    Engine::Component* Module;
  } created[] = {{"Analytics", KelTemplate::Analytics()},
                 {"Animation", KelTemplate::Animation()},
                 {"Audio", KelTemplate::Audio()}};
  for (const auto& c : created) {
    ASSERT_NE(c.Module, nullptr) << c.Name;
    EXPECT_EQ(c.Module->GetSceneObject().Name(), c.Name);
    EXPECT_EQ(c.Module->GetSceneObject().GetScene(), persistent) << c.Name;
  }
  EXPECT_NE(KelTemplate::Gallery(), nullptr);
}

// The root the game's tests write from parts boots clean, each part on its module; the audio module
// left out is made by the root instead.
TEST(TemplateRoot, TheTestsTemplateFromPartsBootsWithEachPartOnItsModule) {
  // Each case pairs an audio part with the click setting expected on the module. The part sets the
  // field to true; without a part the root makes the module itself, and the field keeps its
  // default, false. The setting thus shows which of the two modules is in place.
  const struct {
    std::optional<Testing::ModulePart> Audio;
    bool ClickSounds;
  } cases[] = {{Testing::ModulePart{.Fields = R"("ButtonClickSoundEnabled": true)"}, true},
               {std::nullopt, false}};
  for (const auto& c : cases) {
    ContentFixture content;
    content.WriteResource("KelTemplate",
                          Testing::TemplateJson({.UI = {.Children = R"({"name": "Interface"})"},
                                                 .Shop = {.Children = R"({"name": "ShopMenu"})"},
                                                 .Audio = c.Audio}));
    content.Write("scenes/Level_1.json", R"({"objects": []})");  // no level flow: it would silence the clicks
    TestWorld w(Booted(content));
    w.Step();
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
    // Warnings are counted as well as errors, so a template built from parts must boot without
    // either.
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Warning), 0) << w.LogText();
    for (Engine::Component* module : std::initializer_list<Engine::Component*>{
             KelTemplate::UI(), KelTemplate::Shop(), KelTemplate::Gallery(), KelTemplate::Ads(),
             KelTemplate::Audio()})
      ASSERT_NE(module, nullptr);
    // The children given in a part must end up under the node of that part's module, not beside
    // it.
    EXPECT_NE(KelTemplate::UI()->GetNode().FindChild("Interface"), nullptr);
    EXPECT_NE(KelTemplate::Shop()->GetNode().FindChild("ShopMenu"), nullptr);
    // The object has the same name whether the template or the root supplied it.
    EXPECT_EQ(KelTemplate::Audio()->GetSceneObject().Name(), "Audio");
    EXPECT_EQ(KelTemplate::Audio()->ButtonClickSoundEnabled, c.ClickSounds);
  }
}
