// The generic data loader (scene and template files through the type registry), the resource
// loader, and what both do with bad input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/math/BezierSpline.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Rect.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {
namespace {

using EngineTests::Near;
using EngineTests::SameRotation;

enum class Mood { Calm = 0, Happy = 1, Angry = 2 };
enum class Unlisted { A = 0, B = 1 };  // not in the registry: by number only

struct Zone {
  std::string name;
  float score = 0;
  Ref<SceneObject> marker;
};

class ProbeAsset : public Asset {
 public:
  int level = 0;
  std::string title;
  Ref<ProbeAsset> next;
  std::vector<Zone> zones;
};

class OtherAsset : public Asset {
 public:
  int x = 0;
};

// One field of every kind the loader reads.
class Probe : public Component {
 public:
  int count = 0;
  int64_t big = 0;
  float speed = 0;
  double precise = 0;
  bool flag = false;
  std::string label = "default";
  Engine::Mood mood = Engine::Mood::Calm;
  Engine::Unlisted unlisted = Engine::Unlisted::A;
  Vector2 v2;
  Vector3 v3;
  Engine::Color color;
  Quaternion rotation;
  Engine::Rect rect;
  Engine::Curve curve;
  BezierSpline spline;
  Engine::Zone zone;
  std::vector<Engine::Zone> zones;
  std::array<int, 3> triple{};
  std::vector<int> numbers;
  std::vector<std::string> words;
  Ref<SceneObject> other;
  Ref<Probe> otherProbe;
  Ref<Component> anyComponent;
  Ref<ProbeAsset> asset;
  Ref<SceneObject> templ;
  std::vector<Ref<SceneObject>> others;
};

class DerivedProbe : public Probe {
 public:
  int extra = 0;
};

void RegisterTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.Enum<Mood>("TestMood", {{"Calm", 0}, {"Happy", 1}, {"Angry", 2}});
  r.Record<Zone>("TestZone")
      .Field("name", &Zone::name)
      .Field("score", &Zone::score)
      .Field("marker", &Zone::marker);
  r.Asset<ProbeAsset>("TestProbeAsset")
      .Field("level", &ProbeAsset::level)
      .Field("title", &ProbeAsset::title)
      .Field("next", &ProbeAsset::next)
      .Field("zones", &ProbeAsset::zones);
  r.Asset<OtherAsset>("TestOtherAsset").Field("x", &OtherAsset::x);
  r.Component<Probe>("TestProbe")
      .Field("count", &Probe::count)
      .Field("big", &Probe::big)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("mood", &Probe::mood)
      .Field("unlisted", &Probe::unlisted)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("color", &Probe::color)
      .Field("rotation", &Probe::rotation)
      .Field("rect", &Probe::rect)
      .Field("curve", &Probe::curve)
      .Field("spline", &Probe::spline)
      .Field("zone", &Probe::zone)
      .Field("zones", &Probe::zones)
      .Field("triple", &Probe::triple)
      .Field("numbers", &Probe::numbers)
      .Field("words", &Probe::words)
      .Field("other", &Probe::other)
      .Field("otherProbe", &Probe::otherProbe)
      .Field("anyComponent", &Probe::anyComponent)
      .Field("asset", &Probe::asset)
      .Field("templ", &Probe::templ)
      .Field("others", &Probe::others);
  r.Component<DerivedProbe>("TestDerivedProbe").Base<Probe>().Field("extra", &DerivedProbe::extra);
}

class DataLoaderTest : public ::testing::Test {
 protected:
  DataLoaderTest() {
    RegisterTypes();
    content.Write("build_list.json", R"({"scenes": [{"name": "Main", "path": "scenes/Main.json"}]})");
    content.WriteScene("Main", R"({"objects": []})");
    content.WriteResource("probe", R"({"type": "TestProbeAsset", "fields": {
      "level": 3, "title": "Neck", "zones": [{"name": "low", "score": 1.5}, {"name": "high", "score": 4}]}})");
    content.WriteResource("other", R"({"type": "TestOtherAsset", "fields": {"x": 1}})");
    content.WriteResource("crate", R"({"objects": [{"name": "CrateRoot",
      "components": [{"type": "TestProbe", "fields": {"count": 11}}]}]})");
    content.WriteResource("self", R"({"type": "TestProbeAsset", "fields": {"next": {"asset": "self"}}})");
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.contentDirectory = content.Path()});
  }

  std::vector<SceneObject*> Load(const std::string& text, const std::string& file = "probe.json") {
    return SceneLoader::LoadText(text, file, world->World().Scenes().ActiveScene());
  }
  Probe* LoadProbe(const std::string& fields) {
    const auto roots = Load(
        R"({"objects": [{"name": "Box", "components": [{"type": "TestProbe", "fields": )" + fields + "}]}]}");
    return roots.empty() ? nullptr : roots.front()->GetComponent<Probe>();
  }
  Resources& Res() { return world->World().GetResources(); }
  int Errors() const { return world->CountLogs(LogKind::Error); }

  EngineTests::ContentDir content;
  std::unique_ptr<Testing::TestWorld> world;
};

TEST_F(DataLoaderTest, ReadsEveryFieldKind) {
  const auto roots =
      Load(R"({"objects": [{"id": 1, "name": "Box", "components": [{"id": 2, "type": "TestProbe",
    "fields": {
      "count": 42, "big": 5000000000, "speed": 2.5, "precise": 0.125, "flag": true, "label": "hello",
      "mood": "Happy", "unlisted": 1,
      "v2": [1, 2], "v3": [1, 2, 3], "color": [0.5, 0.25, 1], "rotation": [0, 90, 0], "rect": [1, 2, 3, 4],
      "curve": [[0, 0], [1, 2, 0, 0]], "spline": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0]],
      "zone": {"name": "neck", "score": 3.5, "marker": {"ref": 1}},
      "zones": [{"name": "a", "score": 1}, {"name": "b", "score": 2}],
      "triple": [7, 8], "numbers": [1, 2, 3], "words": ["x", "y"],
      "other": {"ref": 3}, "otherProbe": {"ref": 3}, "anyComponent": {"ref": 4},
      "asset": {"asset": "probe"}, "templ": {"asset": "crate"},
      "others": [{"ref": 1}, {"ref": 3}, null]}}],
    "children": [{"id": 3, "name": "Target", "components": [{"id": 4, "type": "TestProbe", "fields": {"count": 1}}]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  SceneObject* box = roots[0];
  SceneObject* target = &box->GetNode().GetChild(0).GetSceneObject();
  const Probe& p = *box->GetComponent<Probe>();

  EXPECT_EQ(p.count, 42);
  EXPECT_EQ(p.big, 5000000000);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_DOUBLE_EQ(p.precise, 0.125);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.mood, Mood::Happy);
  EXPECT_EQ(p.unlisted, Unlisted::B);
  EXPECT_EQ(p.v2, Vector2(1, 2));
  EXPECT_EQ(p.v3, Vector3(1, 2, 3));
  EXPECT_EQ(p.color, Color(0.5f, 0.25f, 1, 1)) << "alpha defaults to 1";
  EXPECT_TRUE(SameRotation(p.rotation, Quaternion::Euler(0, 90, 0))) << "rotations are Euler degrees";
  EXPECT_EQ(p.rect, Rect(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(p.curve.Evaluate(1), 2);
  EXPECT_EQ(p.spline.SegmentCount(), 1);
  EXPECT_TRUE(Near(p.spline.GetPoint(0.5f), {1.5f, 0, 0}));
  EXPECT_EQ(p.zone.name, "neck");
  EXPECT_FLOAT_EQ(p.zone.score, 3.5f);
  EXPECT_EQ(p.zone.marker.Get(), box) << "references inside records resolve too";
  ASSERT_EQ(p.zones.size(), 2u);
  EXPECT_EQ(p.zones[1].name, "b");
  EXPECT_FLOAT_EQ(p.zones[1].score, 2);
  EXPECT_EQ(p.triple, (std::array<int, 3>{7, 8, 0}));
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.words, (std::vector<std::string>{"x", "y"}));

  // Local references, the later object included; an object's id stands for its component.
  EXPECT_EQ(p.other.Get(), target);
  EXPECT_EQ(p.otherProbe.Get(), target->GetComponent<Probe>());
  EXPECT_EQ(p.anyComponent.Get(), target->GetComponent<Probe>());
  ASSERT_EQ(p.others.size(), 3u);
  EXPECT_EQ(p.others[0].Get(), box);
  EXPECT_EQ(p.others[1].Get(), target);
  EXPECT_FALSE(p.others[2]);

  // Asset references by resource name: the cached resource itself.
  ASSERT_TRUE(p.asset);
  EXPECT_EQ(p.asset.Get(), Res().Load<ProbeAsset>("probe"));
  EXPECT_EQ(p.asset->title, "Neck");
  EXPECT_EQ(p.templ.Get(), Res().Load<SceneObject>("crate"));
}

TEST_F(DataLoaderTest, AbsentFieldsKeepTheirDefaults) {
  const auto roots = Load(R"({"objects": [{"name": "Box", "components": [
    {"type": "TestProbe", "fields": {}}, {"type": "TestProbe"}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  for (int i = 0; i < 2; ++i) {
    const auto& p = static_cast<const Probe&>(roots[0]->GetComponentAt(i));
    EXPECT_EQ(p.label, "default");
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.mood, Mood::Calm);
    EXPECT_FALSE(p.asset);
  }
}

struct EnumCase {
  const char* value;
  Engine::Mood mood;
};

class EnumFieldTest : public DataLoaderTest, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumFieldTest, ReadsEnumerationsByNameOrNumber) {
  const Probe* p = LoadProbe(std::string(R"({"mood": )") + GetParam().value + "}");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  EXPECT_EQ(p->mood, GetParam().mood);
}

INSTANTIATE_TEST_SUITE_P(Values, EnumFieldTest,
                         ::testing::Values(EnumCase{R"("Happy")", Mood::Happy},
                                           EnumCase{R"("Calm")", Mood::Calm}, EnumCase{"2", Mood::Angry},
                                           EnumCase{"0", Mood::Calm}));

TEST_F(DataLoaderTest, DerivedTypesReadTheirBaseFields) {
  const auto roots = Load(R"({"objects": [{"name": "Box", "components": [
    {"type": "TestDerivedProbe", "fields": {"count": 3, "extra": 4, "label": "both"}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  const DerivedProbe* p = roots[0]->GetComponent<DerivedProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->extra, 4);
  EXPECT_EQ(p->label, "both");
}

TEST_F(DataLoaderTest, ReadsPosesTagsActiveFlagsAndChildrenInOrder) {
  const auto roots = Load(R"({"objects": [
    {"name": "First", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 1, 1],
     "children": [{"name": "A", "active": false, "position": [0, 1, 0]}, {"name": "B"}]},
    {"name": "Second", "active": false}]})");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  const Node& first = roots[0]->GetNode();
  EXPECT_EQ(roots[0]->Name(), "First");
  EXPECT_EQ(roots[0]->Tag(), "Player");
  EXPECT_TRUE(Near(first.LocalPosition(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(first.LocalRotation(), Quaternion::Euler(0, 0, 90)));
  EXPECT_TRUE(Near(first.LocalScale(), {2, 1, 1}));
  ASSERT_EQ(first.ChildCount(), 2);
  EXPECT_EQ(first.GetChild(0).GetSceneObject().Name(), "A");
  EXPECT_FALSE(first.GetChild(0).GetSceneObject().ActiveSelf());
  EXPECT_TRUE(Near(first.GetChild(0).Position(), {0, 2, 3})) << "local to the turned parent";
  EXPECT_EQ(first.GetChild(1).GetSceneObject().Name(), "B");
  EXPECT_FALSE(roots[1]->ActiveSelf());
  EXPECT_EQ(world->World().Scenes().ActiveScene().RootCount(), 2);
}

// One broken thing per case in object "Box"; every case gives one error that names the file, the
// object and (where there is one) the field, and the rest of the file loads.
struct BadInputCase {
  const char* what;
  const char* components;              // Box's component list
  std::vector<std::string> inMessage;  // besides the file and the object
  bool keepsCount = true;              // Box's first probe still read "count": 3
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.what;
}

class BadInputTest : public DataLoaderTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, IsOneClearErrorAndTheRestLoads) {
  const BadInputCase& c = GetParam();
  const auto roots =
      Load(std::string(R"({"objects": [{"id": 1, "name": "Box", "components": [)") + c.components +
               R"(]}, {"id": 8, "name": "Plain"},
      {"id": 9, "name": "Bystander", "components": [{"type": "TestProbe", "fields": {"count": 3}}]}]})",
           "levels/bad.json");
  ASSERT_EQ(roots.size(), 3u) << world->LogText();
  EXPECT_EQ(Errors(), 1) << world->LogText();
  ASSERT_FALSE(world->Logs().empty());
  const std::string message = world->Logs().front().message;
  EXPECT_THAT(message, ::testing::HasSubstr("levels/bad.json"));
  EXPECT_THAT(message, ::testing::HasSubstr("object 'Box'"));
  for (const std::string& part : c.inMessage)
    EXPECT_THAT(message, ::testing::HasSubstr(part));
  EXPECT_EQ(roots[2]->GetComponent<Probe>()->count, 3) << "later objects load";
  if (c.keepsCount) {
    ASSERT_NE(roots[0]->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->count, 3) << "the component's other fields load";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInputCase{"unknown component type",
                     R"({"type": "NoSuchType"}, {"type": "TestProbe", "fields": {"count": 3}})",
                     {"unknown component type 'NoSuchType'"}},
        BadInputCase{"unknown field",
                     R"({"type": "TestProbe", "fields": {"nosuch": 1, "count": 3}})",
                     {"field 'nosuch'", "unknown field"}},
        BadInputCase{"number",
                     R"({"type": "TestProbe", "fields": {"speed": "fast", "count": 3}})",
                     {"field 'speed'", "expected a number"}},
        BadInputCase{
            "bool", R"({"type": "TestProbe", "fields": {"flag": "yes", "count": 3}})", {"field 'flag'"}},
        BadInputCase{"string",
                     R"({"type": "TestProbe", "fields": {"label": 5, "count": 3}})",
                     {"field 'label'", "expected a string"}},
        BadInputCase{"vector length",
                     R"({"type": "TestProbe", "fields": {"v3": [1, 2], "count": 3}})",
                     {"field 'v3'"}},
        BadInputCase{"fixed array too long",
                     R"({"type": "TestProbe", "fields": {"triple": [1, 2, 3, 4], "count": 3}})",
                     {"field 'triple'"}},
        BadInputCase{"enum name",
                     R"({"type": "TestProbe", "fields": {"mood": "Sleepy", "count": 3}})",
                     {"field 'mood'", "Sleepy"}},
        BadInputCase{"enum name of an unregistered type",
                     R"({"type": "TestProbe", "fields": {"unlisted": "B", "count": 3}})",
                     {"field 'unlisted'"}},
        BadInputCase{"missing local id",
                     R"({"type": "TestProbe", "fields": {"other": {"ref": 99}, "count": 3}})",
                     {"field 'other'", "99"}},
        BadInputCase{"local id of another type",
                     R"({"type": "TestProbe", "fields": {"otherProbe": {"ref": 8}, "count": 3}})",
                     {"field 'otherProbe'", "not of the field's type"}},
        BadInputCase{"malformed reference",
                     R"({"type": "TestProbe", "fields": {"other": 5, "count": 3}})",
                     {"field 'other'"}},
        BadInputCase{"missing asset",
                     R"({"type": "TestProbe", "fields": {"asset": {"asset": "nothing"}, "count": 3}})",
                     {"field 'asset'", "nothing"}},
        BadInputCase{"asset of another type",
                     R"({"type": "TestProbe", "fields": {"asset": {"asset": "other"}, "count": 3}})",
                     {"field 'asset'", "'other'"}},
        BadInputCase{"field of a nested record",
                     R"({"type": "TestProbe", "fields": {"zone": {"score": "high"}, "count": 3}})",
                     {"field 'zone.score'", "expected a number"}},
        BadInputCase{"list element that is not a record",
                     R"({"type": "TestProbe", "fields": {"zones": [{"name": "a"}, 5], "count": 3}})",
                     {"field 'zones'"}},
        BadInputCase{"missing local id inside a record",
                     R"({"type": "TestProbe", "fields": {"zone": {"marker": {"ref": 77}}, "count": 3}})",
                     {"field 'zone.marker'", "77"}},
        BadInputCase{"fields that are not an object",
                     R"({"type": "TestProbe", "fields": [1]}, {"type": "TestProbe", "fields": {"count": 3}})",
                     {"expected an object of fields"},
                     false},
        BadInputCase{"local id used twice",
                     R"({"id": 1, "type": "TestProbe", "fields": {"count": 3}})",
                     {"local id 1 is used twice"}}),
    [](const ::testing::TestParamInfo<BadInputCase>& param) {
      std::string name;
      for (const char ch : std::string(param.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(DataLoaderTest, AMalformedFileIsReportedAndLoadsNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{not json", "not valid JSON"},
      {R"({"things": []})", "expected a list named \"objects\""},
      {"", "not valid JSON"}};
  for (const auto& [text, inMessage] : cases) {
    world->ClearCaptures();
    EXPECT_TRUE(Load(text, "broken.json").empty());
    EXPECT_EQ(Errors(), 1) << world->LogText();
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "broken.json")) << world->LogText();
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, inMessage)) << world->LogText();
  }
  EXPECT_EQ(world->World().Scenes().ActiveScene().RootCount(), 0);
}

TEST_F(DataLoaderTest, AResourceLoadsOnceByNameAndIsCached) {
  ProbeAsset* first = Res().Load<ProbeAsset>("probe");
  ASSERT_NE(first, nullptr) << world->LogText();
  EXPECT_EQ(first->Name(), "probe");
  EXPECT_EQ(first->level, 3);
  EXPECT_EQ(first->title, "Neck");
  ASSERT_EQ(first->zones.size(), 2u);
  EXPECT_FLOAT_EQ(first->zones[0].score, 1.5f);
  content.WriteResource("probe", R"({"type": "TestProbeAsset", "fields": {"level": 99}})");
  EXPECT_EQ(Res().Load<ProbeAsset>("probe"), first);
  EXPECT_EQ(first->level, 3) << "the file is not read again";
}

TEST_F(DataLoaderTest, AResourceOfAnotherTypeCountsAsMissing) {
  ASSERT_NE(Res().Load<ProbeAsset>("probe"), nullptr);
  EXPECT_EQ(Res().Load<OtherAsset>("probe"), nullptr);
  EXPECT_EQ(Res().Load<SceneObject>("probe"), nullptr);
  EXPECT_EQ(Res().Load<Probe>("probe"), nullptr);
  EXPECT_EQ(Res().Load<ProbeAsset>("crate"), nullptr);
  EXPECT_NE(Res().Load<ProbeAsset>("probe"), nullptr) << "a wrong-type request does not spoil the cache";
  EXPECT_EQ(Errors(), 0) << world->LogText();
}

TEST_F(DataLoaderTest, ATemplateLoadsAsItsRootObjectOrTheRootsComponent) {
  SceneObject* crate = Res().Load<SceneObject>("crate");
  ASSERT_NE(crate, nullptr) << world->LogText();
  EXPECT_EQ(crate->Name(), "crate");
  Probe* probe = Res().Load<Probe>("crate");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(&probe->GetSceneObject(), crate);
  EXPECT_EQ(probe->count, 11);
  EXPECT_EQ(Res().Load<DerivedProbe>("crate"), nullptr);
  EXPECT_NE(crate->GetScene(), &world->World().Scenes().ActiveScene())
      << "templates are not in the active scene";
}

TEST_F(DataLoaderTest, MissingResourcesAndNamesOutsideTheFolderAreNullWithoutError) {
  for (const char* name : {"nothing", "", "../build_list", "/etc/hostname", "scenes/../../x"}) {
    EXPECT_EQ(Res().LoadObject(name), nullptr) << name;
  }
  EXPECT_EQ(Errors(), 0) << world->LogText();
}

TEST_F(DataLoaderTest, AnAssetMayReferToItself) {
  ProbeAsset* self = Res().Load<ProbeAsset>("self");
  ASSERT_NE(self, nullptr) << world->LogText();
  EXPECT_EQ(self->next.Get(), self);
}

struct BrokenResourceCase {
  const char* text;
  std::vector<std::string> inMessage;
};

class BrokenResourceTest : public DataLoaderTest, public ::testing::WithParamInterface<BrokenResourceCase> {};

TEST_P(BrokenResourceTest, IsLoggedOnceNamingTheFile) {
  content.WriteResource("broken", GetParam().text);
  EXPECT_EQ(Res().Load<ProbeAsset>("broken"), nullptr);
  EXPECT_EQ(Errors(), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "broken.json")) << world->LogText();
  for (const std::string& part : GetParam().inMessage) {
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, part)) << world->LogText();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenResourceTest,
                         ::testing::Values(BrokenResourceCase{"{\"type\": ", {"not valid JSON"}},
                                           BrokenResourceCase{R"({"type": "NoSuchAsset"})",
                                                              {"'NoSuchAsset'"}},
                                           BrokenResourceCase{R"({"type": "TestProbe"})", {"'TestProbe'"}},
                                           BrokenResourceCase{R"({"fields": {}})", {"unknown asset type"}}));

TEST_F(DataLoaderTest, AnAssetWithABadFieldLoadsTheRest) {
  content.WriteResource("half", R"({"type": "TestProbeAsset", "fields": {"level": "x", "title": "kept"}})");
  ProbeAsset* half = Res().Load<ProbeAsset>("half");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->title, "kept");
  EXPECT_EQ(Errors(), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "half.json: object 'half', field 'level'"))
      << world->LogText();
}

class BadContentTest : public ::testing::Test {
 protected:
  EngineTests::ContentDir content;
};

TEST_F(BadContentTest, AMissingSceneFileIsReportedAndTheWorldRuns) {
  content.WriteBuildList({"Missing"});
  Testing::TestWorld w({.contentDirectory = content.Path()});
  w.World().Boot();
  EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "scenes/Missing.json")) << w.LogText();
  EXPECT_EQ(w.World().Scenes().ActiveScene().Name(), "Missing");
  EXPECT_EQ(w.World().Scenes().ActiveScene().RootCount(), 0);
  w.Step(3);
  EXPECT_EQ(w.World().GetClock().FrameCount(), 3u);
}

TEST_F(BadContentTest, ABrokenBuildListIsReportedAndTheWorldRuns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "cannot read the build list"},
      {"{\"scenes\": [", "malformed"},
      {R"({"scenes": [{"name": "NoPath"}]})", "malformed"},
  };
  for (const auto& [text, inMessage] : cases) {
    if (text.empty()) {
      std::filesystem::remove(content.Path() / "build_list.json");
    } else {
      content.Write("build_list.json", text);
    }
    Testing::TestWorld w({.contentDirectory = content.Path()});
    w.World().Boot();
    EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "build_list.json")) << w.LogText();
    EXPECT_TRUE(w.HasLogContaining(LogKind::Error, inMessage)) << w.LogText();
    EXPECT_EQ(w.World().Scenes().SceneCountInBuild(), 0);
    w.Step(2);
    EXPECT_EQ(w.World().GetClock().FrameCount(), 2u);
  }
}

}  // namespace
}  // namespace Engine
