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

// Registered by name in RegisterTypes, so data may give either the name or the number.
enum class Mood { Calm = 0, Happy = 1, Angry = 2 };
enum class Unlisted { A = 0, B = 1 };  // not in the registry: by number only

// A record nested in components and assets. Its Marker shows that references are resolved inside a
// record as well as directly on a component.
struct Zone {
  std::string Name;
  float Score = 0;
  Ref<SceneObject> Marker;
};

// Next has the asset's own type, which lets the "self" resource point back at itself.
class ProbeAsset : public Asset {
 public:
  int Level = 0;
  std::string Title;
  Ref<ProbeAsset> Next;
  std::vector<Zone> Zones;
};

// Exists to be the wrong type: a valid asset that must not be accepted where a ProbeAsset is
// wanted.
class OtherAsset : public Asset {
 public:
  int X = 0;
};

// One field of every kind the loader reads.
class Probe : public Component {
 public:
  int Count = 0;
  int64_t Big = 0;
  float Speed = 0;
  double Precise = 0;
  bool Flag = false;
  // Not empty, so a field that is absent can be told from one that was overwritten with an empty
  // string.
  std::string Label = "default";
  // The type is qualified because the member has the same name and hides it inside the class; the
  // fields below do the same.
  Engine::Mood Mood = Engine::Mood::Calm;
  Engine::Unlisted Unlisted = Engine::Unlisted::A;
  Vector2 V2;
  Vector3 V3;
  Engine::Color Color;
  Quaternion Rotation;
  Engine::Rect Rect;
  Engine::Curve Curve;
  BezierSpline Spline;
  Engine::Zone Zone;
  std::vector<Engine::Zone> Zones;
  // The braces zero all three elements, so a shorter list in the data leaves the rest at 0.
  std::array<int, 3> Triple{};
  std::vector<int> Numbers;
  std::vector<std::string> Words;
  Ref<SceneObject> Other;
  Ref<Probe> OtherProbe;
  Ref<Component> AnyComponent;
  Ref<ProbeAsset> Asset;
  // Same C++ type as Other, but the test data fills it from a template resource instead of a local
  // id.
  Ref<SceneObject> Templ;
  std::vector<Ref<SceneObject>> Others;
};

class DerivedProbe : public Probe {
 public:
  int Extra = 0;
};

// Runs from the fixture's constructor, so the same names are registered again for each test in the
// process and repeating it must stay harmless. Unlisted is left out on purpose: its cases depend
// on the loader knowing no names for it.
void RegisterTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.Enum<Mood>("TestMood", {{"Calm", 0}, {"Happy", 1}, {"Angry", 2}});
  r.Record<Zone>("TestZone")
      .Field("name", &Zone::Name)
      .Field("score", &Zone::Score)
      .Field("marker", &Zone::Marker);
  r.Asset<ProbeAsset>("TestProbeAsset")
      .Field("level", &ProbeAsset::Level)
      .Field("title", &ProbeAsset::Title)
      .Field("next", &ProbeAsset::Next)
      .Field("zones", &ProbeAsset::Zones);
  r.Asset<OtherAsset>("TestOtherAsset").Field("x", &OtherAsset::X);
  // The strings are the keys used in the JSON and in the error messages the tests look for, so
  // renaming one means changing both.
  r.Component<Probe>("TestProbe")
      .Field("count", &Probe::Count)
      .Field("big", &Probe::Big)
      .Field("speed", &Probe::Speed)
      .Field("precise", &Probe::Precise)
      .Field("flag", &Probe::Flag)
      .Field("label", &Probe::Label)
      .Field("mood", &Probe::Mood)
      .Field("unlisted", &Probe::Unlisted)
      .Field("v2", &Probe::V2)
      .Field("v3", &Probe::V3)
      .Field("color", &Probe::Color)
      .Field("rotation", &Probe::Rotation)
      .Field("rect", &Probe::Rect)
      .Field("curve", &Probe::Curve)
      .Field("spline", &Probe::Spline)
      .Field("zone", &Probe::Zone)
      .Field("zones", &Probe::Zones)
      .Field("triple", &Probe::Triple)
      .Field("numbers", &Probe::Numbers)
      .Field("words", &Probe::Words)
      .Field("other", &Probe::Other)
      .Field("otherProbe", &Probe::OtherProbe)
      .Field("anyComponent", &Probe::AnyComponent)
      .Field("asset", &Probe::Asset)
      .Field("templ", &Probe::Templ)
      .Field("others", &Probe::Others);
  // Base<Probe>() is what lets "count" and "label" be read on a TestDerivedProbe; only "extra" is
  // declared here.
  r.Component<DerivedProbe>("TestDerivedProbe").Base<Probe>().Field("extra", &DerivedProbe::Extra);
}

// Gives each test its own content folder and a world that reads from it. The constructor registers
// the types, writes the files and then creates the world, so whatever the world reads at the start
// is already in place.
class DataLoaderTest : public ::testing::Test {
 protected:
  DataLoaderTest() {
    RegisterTypes();
    // Main is an empty scene, so it adds no root objects to the counts the tests make.
    content.Write("build_list.json", R"({"scenes": [{"name": "Main", "path": "scenes/Main.json"}]})");
    content.WriteScene("Main", R"({"objects": []})");
    content.WriteResource("probe", R"({"type": "TestProbeAsset", "fields": {
      "level": 3, "title": "Neck", "zones": [{"name": "low", "score": 1.5}, {"name": "high", "score": 4}]}})");
    content.WriteResource("other", R"({"type": "TestOtherAsset", "fields": {"x": 1}})");
    // The root is called CrateRoot in the file but the resource is "crate", so a test can tell
    // which name the loaded object ends up with.
    content.WriteResource("crate", R"({"objects": [{"name": "CrateRoot",
      "components": [{"type": "TestProbe", "fields": {"count": 11}}]}]})");
    content.WriteResource("self", R"({"type": "TestProbeAsset", "fields": {"next": {"asset": "self"}}})");
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = content.Path()});
  }

  // Builds objects in the active scene straight from text and returns the top-level ones. The file
  // name is not opened; it is there to appear in error messages.
  std::vector<SceneObject*> Load(const std::string& text, const std::string& file = "probe.json") {
    return SceneLoader::LoadText(text, file, world->World().Scenes().ActiveScene());
  }
  // Wraps the given fields in one object with one TestProbe. Null means that no object was loaded
  // or that it has no probe, so callers check before using it.
  Probe* LoadProbe(const std::string& fields) {
    const auto roots = Load(
        R"({"objects": [{"name": "Box", "components": [{"type": "TestProbe", "fields": )" + fields + "}]}]}");
    return roots.empty() ? nullptr : roots.front()->GetComponent<Probe>();
  }
  Resources& Res() { return world->World().GetResources(); }
  // Counts the errors captured so far in this world. A test that loads several inputs has to call
  // ClearCaptures between them to count each one alone.
  int Errors() const { return world->CountLogs(LogKind::Error); }

  // Declared before the world, so it is destroyed after it: the folder outlives the world that
  // reads from it.
  EngineTests::ContentDir content;
  std::unique_ptr<Testing::TestWorld> world;
};

// Ids 1 and 2 are Box and its probe, 3 and 4 are Target and its probe. Box's fields refer to 3 and
// 4 before the file has defined them, so references can be resolved only once the whole tree
// exists.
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
  // Checked ahead of the values, so that a rejected field shows its message along with the
  // mismatch it causes below.
  EXPECT_EQ(Errors(), 0) << world->LogText();
  SceneObject* box = roots[0];
  SceneObject* target = &box->GetNode().GetChild(0).GetSceneObject();
  const Probe& p = *box->GetComponent<Probe>();

  EXPECT_EQ(p.Count, 42);
  // Above the 32-bit range: cut to 32 bits, 5000000000 would come back as 705032704.
  EXPECT_EQ(p.Big, 5000000000);
  EXPECT_FLOAT_EQ(p.Speed, 2.5f);
  EXPECT_DOUBLE_EQ(p.Precise, 0.125);
  EXPECT_TRUE(p.Flag);
  EXPECT_EQ(p.Label, "hello");
  EXPECT_EQ(p.Mood, Mood::Happy);
  // Given as the number 1, because this enumeration has no registered names.
  EXPECT_EQ(p.Unlisted, Unlisted::B);
  EXPECT_EQ(p.V2, Vector2(1, 2));
  EXPECT_EQ(p.V3, Vector3(1, 2, 3));
  EXPECT_EQ(p.Color, Color(0.5f, 0.25f, 1, 1)) << "alpha defaults to 1";
  EXPECT_TRUE(SameRotation(p.Rotation, Quaternion::Euler(0, 90, 0))) << "rotations are Euler degrees";
  EXPECT_EQ(p.Rect, Rect(1, 2, 3, 4));
  // The second key, [1, 2, 0, 0], puts the value 2 at time 1.
  EXPECT_FLOAT_EQ(p.Curve.Evaluate(1), 2);
  EXPECT_EQ(p.Spline.SegmentCount(), 1);
  // Four points make one cubic segment. Halfway along, the weights are 1/8, 3/8, 3/8 and 1/8, so x
  // is 0 + 0.375 + 0.75 + 0.375 = 1.5.
  EXPECT_TRUE(Near(p.Spline.GetPoint(0.5f), {1.5f, 0, 0}));
  EXPECT_EQ(p.Zone.Name, "neck");
  EXPECT_FLOAT_EQ(p.Zone.Score, 3.5f);
  EXPECT_EQ(p.Zone.Marker.Get(), box) << "references inside records resolve too";
  ASSERT_EQ(p.Zones.size(), 2u);
  EXPECT_EQ(p.Zones[1].Name, "b");
  EXPECT_FLOAT_EQ(p.Zones[1].Score, 2);
  // Two values for three places is accepted, and the last keeps its 0. Too many values is an
  // error, as the "fixed array too long" case shows.
  EXPECT_EQ(p.Triple, (std::array<int, 3>{7, 8, 0}));
  EXPECT_EQ(p.Numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.Words, (std::vector<std::string>{"x", "y"}));

  // Local references, the later object included; an object's id stands for its component.
  EXPECT_EQ(p.Other.Get(), target);
  // The data says {"ref": 3}, which is the object; the field's type picks the probe on it.
  // AnyComponent below uses 4, the component's own id.
  EXPECT_EQ(p.OtherProbe.Get(), target->GetComponent<Probe>());
  EXPECT_EQ(p.AnyComponent.Get(), target->GetComponent<Probe>());
  ASSERT_EQ(p.Others.size(), 3u);
  EXPECT_EQ(p.Others[0].Get(), box);
  EXPECT_EQ(p.Others[1].Get(), target);
  // A null entry becomes an empty reference but keeps its place, which is why the list still has
  // three elements.
  EXPECT_FALSE(p.Others[2]);

  // Asset references by resource name: the cached resource itself.
  ASSERT_TRUE(p.Asset);
  // Compares addresses, not contents: the field must point at the same instance that Load returns,
  // not at a second copy of the file's data.
  EXPECT_EQ(p.Asset.Get(), Res().Load<ProbeAsset>("probe"));
  EXPECT_EQ(p.Asset->Title, "Neck");
  EXPECT_EQ(p.Templ.Get(), Res().Load<SceneObject>("crate"));
}

// Covers both an empty "fields" object and a component with no "fields" at all; neither is an
// error.
TEST_F(DataLoaderTest, AbsentFieldsKeepTheirDefaults) {
  const auto roots = Load(R"({"objects": [{"name": "Box", "components": [
    {"type": "TestProbe", "fields": {}}, {"type": "TestProbe"}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  for (int i = 0; i < 2; ++i) {
    // The cast is unchecked. It holds because both components in the data are of type TestProbe.
    const auto& p = static_cast<const Probe&>(roots[0]->GetComponentAt(i));
    EXPECT_EQ(p.Label, "default");
    EXPECT_EQ(p.Count, 0);
    EXPECT_EQ(p.Mood, Mood::Calm);
    EXPECT_FALSE(p.Asset);
  }
}

// Value is raw JSON pasted after "mood":, so a name carries its own quotes and a number has none.
struct EnumCase {
  const char* Value;
  Engine::Mood Mood;
};

class EnumFieldTest : public DataLoaderTest, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumFieldTest, ReadsEnumerationsByNameOrNumber) {
  // For the first case this gives {"mood": "Happy"}, for the third {"mood": 2}.
  const Probe* p = LoadProbe(std::string(R"({"mood": )") + GetParam().Value + "}");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  EXPECT_EQ(p->Mood, GetParam().Mood);
}

INSTANTIATE_TEST_SUITE_P(Values, EnumFieldTest,
                         ::testing::Values(EnumCase{R"("Happy")", Mood::Happy},
                                           EnumCase{R"("Calm")", Mood::Calm}, EnumCase{"2", Mood::Angry},
                                           EnumCase{"0", Mood::Calm}));

// One flat "fields" object holds base and derived fields together; the data does not say which
// class a field comes from.
TEST_F(DataLoaderTest, DerivedTypesReadTheirBaseFields) {
  const auto roots = Load(R"({"objects": [{"name": "Box", "components": [
    {"type": "TestDerivedProbe", "fields": {"count": 3, "extra": 4, "label": "both"}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Errors(), 0) << world->LogText();
  const DerivedProbe* p = roots[0]->GetComponent<DerivedProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Count, 3);
  EXPECT_EQ(p->Extra, 4);
  EXPECT_EQ(p->Label, "both");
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
  // The offset (0, 1, 0) is unchanged by the scale (2, 1, 1), becomes (-1, 0, 0) after the 90
  // degree turn about z, and lands on (0, 2, 3) once the parent's (1, 2, 3) is added.
  EXPECT_TRUE(Near(first.GetChild(0).Position(), {0, 2, 3})) << "local to the turned parent";
  EXPECT_EQ(first.GetChild(1).GetSceneObject().Name(), "B");
  EXPECT_FALSE(roots[1]->ActiveSelf());
  // A and B are children, so they do not count as roots; an inactive root such as Second does.
  EXPECT_EQ(world->World().Scenes().ActiveScene().RootCount(), 2);
}

// One broken thing per case in object "Box"; every case gives one error that names the file, the
// object and (where there is one) the field, and the rest of the file loads.
struct BadInputCase {
  const char* What;
  const char* Components;              // Box's component list
  std::vector<std::string> InMessage;  // besides the file and the object
  // False for the case whose first probe has a list instead of a "fields" object: that probe keeps
  // count 0, and the 3 belongs to the second one.
  bool KeepsCount = true;              // Box's first probe still read "count": 3
};

// GoogleTest finds this through the parameter's namespace and shows the case's description in
// failures; without it the struct would be printed as raw bytes.
void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.What;
}

class BadInputTest : public DataLoaderTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, IsOneClearErrorAndTheRestLoads) {
  const BadInputCase& c = GetParam();
  // Box has id 1, Plain id 8 and Bystander id 9. The cases rely on this: {"ref": 8} finds an
  // object without a probe, {"ref": 99} finds nothing, and a component with id 1 clashes with Box
  // itself.
  const auto roots =
      Load(std::string(R"({"objects": [{"id": 1, "name": "Box", "components": [)") + c.Components +
               R"(]}, {"id": 8, "name": "Plain"},
      {"id": 9, "name": "Bystander", "components": [{"type": "TestProbe", "fields": {"count": 3}}]}]})",
           "levels/bad.json");
  ASSERT_EQ(roots.size(), 3u) << world->LogText();
  // Exactly one, so a bad value must not set off follow-up errors for the same field or for the
  // objects after it.
  EXPECT_EQ(Errors(), 1) << world->LogText();
  // Stops the test here if nothing was logged, because front() on an empty list is undefined. The
  // message is taken from the first captured log, so the error has to come before anything else is
  // logged.
  ASSERT_FALSE(world->Logs().empty());
  const std::string message = world->Logs().front().Message;
  EXPECT_THAT(message, ::testing::HasSubstr("levels/bad.json"));
  EXPECT_THAT(message, ::testing::HasSubstr("object 'Box'"));
  for (const std::string& part : c.InMessage)
    EXPECT_THAT(message, ::testing::HasSubstr(part));
  EXPECT_EQ(roots[2]->GetComponent<Probe>()->Count, 3) << "later objects load";
  if (c.KeepsCount) {
    // With the unknown component type, the bad entry is dropped and this finds the TestProbe
    // listed after it.
    ASSERT_NE(roots[0]->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->Count, 3) << "the component's other fields load";
  }
}

// Fields inside a record are reported by path, as in 'zone.score', while a bad list element is
// reported under the list: the closing quote in "field 'zones'" leaves no room for an index.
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
      // GoogleTest allows no spaces in parameter names, so "enum name" becomes enum_name.
      // Descriptions must still differ after the replacement, because duplicate names are
      // rejected.
      std::string name;
      // The cast to unsigned char matters where char is signed: isalnum is undefined for negative
      // values other than EOF.
      for (const char ch : std::string(param.param.What))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Unlike a bad field, a file that cannot be parsed or has no "objects" list yields no objects at
// all. Empty text counts as invalid JSON.
TEST_F(DataLoaderTest, AMalformedFileIsReportedAndLoadsNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{not json", "not valid JSON"},
      {R"({"things": []})", "expected a list named \"objects\""},
      {"", "not valid JSON"}};
  for (const auto& [text, inMessage] : cases) {
    // All the cases share one world, so the captured logs are cleared to make the count below
    // belong to this case alone.
    world->ClearCaptures();
    EXPECT_TRUE(Load(text, "broken.json").empty());
    EXPECT_EQ(Errors(), 1) << world->LogText();
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "broken.json")) << world->LogText();
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, inMessage)) << world->LogText();
  }
  // Checked once after the loop: none of the three files may have left a partly built object in
  // the scene.
  EXPECT_EQ(world->World().Scenes().ActiveScene().RootCount(), 0);
}

TEST_F(DataLoaderTest, AResourceLoadsOnceByNameAndIsCached) {
  ProbeAsset* first = Res().Load<ProbeAsset>("probe");
  ASSERT_NE(first, nullptr) << world->LogText();
  // The file holds no name, so this one comes from the name the resource was requested by.
  EXPECT_EQ(first->Name(), "probe");
  EXPECT_EQ(first->Level, 3);
  EXPECT_EQ(first->Title, "Neck");
  ASSERT_EQ(first->Zones.size(), 2u);
  EXPECT_FLOAT_EQ(first->Zones[0].Score, 1.5f);
  // Changes the file behind the loader's back. A second read would give level 99, so the 3 below
  // shows that the cached asset was used.
  content.WriteResource("probe", R"({"type": "TestProbeAsset", "fields": {"level": 99}})");
  EXPECT_EQ(Res().Load<ProbeAsset>("probe"), first);
  EXPECT_EQ(first->Level, 3) << "the file is not read again";
}

// A direct Load with the wrong type returns null and logs nothing. The same mismatch in a data
// field is an error, as the "asset of another type" case shows.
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
  // The resource name replaces CrateRoot, the name written in the file.
  EXPECT_EQ(crate->Name(), "crate");
  Probe* probe = Res().Load<Probe>("crate");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(&probe->GetSceneObject(), crate);
  EXPECT_EQ(probe->Count, 11);
  // The crate holds a plain Probe, and a base type does not satisfy a request for the derived one.
  EXPECT_EQ(Res().Load<DerivedProbe>("crate"), nullptr);
  EXPECT_NE(crate->GetScene(), &world->World().Scenes().ActiveScene())
      << "templates are not in the active scene";
}

TEST_F(DataLoaderTest, MissingResourcesAndNamesOutsideTheFolderAreNullWithoutError) {
  // Besides an unknown and an empty name, these climb out of the resources folder or are absolute.
  // "../build_list" would reach a file that does exist, and reading it would log an error because
  // it has no asset type, so the zero below shows it was not read.
  for (const char* name : {"nothing", "", "../build_list", "/etc/hostname", "scenes/../../x"}) {
    EXPECT_EQ(Res().LoadObject(name), nullptr) << name;
  }
  EXPECT_EQ(Errors(), 0) << world->LogText();
}

// Resolving "next" asks for the resource that is still being loaded. It has to be findable under
// its name by then, or the lookup would start loading the same file again.
TEST_F(DataLoaderTest, AnAssetMayReferToItself) {
  ProbeAsset* self = Res().Load<ProbeAsset>("self");
  ASSERT_NE(self, nullptr) << world->LogText();
  EXPECT_EQ(self->Next.Get(), self);
}

// Text is the whole resource file. Each string in InMessage must appear in a logged error.
struct BrokenResourceCase {
  const char* Text;
  std::vector<std::string> InMessage;
};

class BrokenResourceTest : public DataLoaderTest, public ::testing::WithParamInterface<BrokenResourceCase> {};

TEST_P(BrokenResourceTest, IsLoggedOnceNamingTheFile) {
  // Written after the world was created, which works because a resource is read when it is first
  // requested.
  content.WriteResource("broken", GetParam().Text);
  EXPECT_EQ(Res().Load<ProbeAsset>("broken"), nullptr);
  EXPECT_EQ(Errors(), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "broken.json")) << world->LogText();
  for (const std::string& part : GetParam().InMessage) {
    EXPECT_TRUE(world->HasLogContaining(LogKind::Error, part)) << world->LogText();
  }
}

// TestProbe is a registered type but a component, so it is refused as an asset just like a name
// nobody registered. A file with no type at all is reported as an unknown asset type.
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
  EXPECT_EQ(half->Title, "kept");
  EXPECT_EQ(Errors(), 1) << world->LogText();
  // An asset has no scene object around it, so the resource name stands in the object's place in
  // the message.
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "half.json: object 'half', field 'level'"))
      << world->LogText();
}

// Has no world of its own, because these tests need the content folder broken before the world is
// created.
class BadContentTest : public ::testing::Test {
 protected:
  EngineTests::ContentDir content;
};

TEST_F(BadContentTest, AMissingSceneFileIsReportedAndTheWorldRuns) {
  // Lists a scene whose file is deliberately not written.
  content.WriteBuildList({"Missing"});
  Testing::TestWorld w({.ContentDirectory = content.Path()});
  w.World().Boot();
  EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "scenes/Missing.json")) << w.LogText();
  // The scene still becomes active under its name from the build list, only with nothing in it, so
  // the world can go on stepping.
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
  // Each case gets a new world, which is gone again before the next one changes the file.
  for (const auto& [text, inMessage] : cases) {
    // Empty text stands for a missing file rather than an empty one. In the first case the file
    // was never written, and remove simply returns false for that.
    if (text.empty()) {
      std::filesystem::remove(content.Path() / "build_list.json");
    } else {
      content.Write("build_list.json", text);
    }
    Testing::TestWorld w({.ContentDirectory = content.Path()});
    w.World().Boot();
    EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "build_list.json")) << w.LogText();
    EXPECT_TRUE(w.HasLogContaining(LogKind::Error, inMessage)) << w.LogText();
    // A single entry without a path makes the whole list count as malformed, so no scene is kept
    // from it.
    EXPECT_EQ(w.World().Scenes().SceneCountInBuild(), 0);
    w.Step(2);
    EXPECT_EQ(w.World().GetClock().FrameCount(), 2u);
  }
}

}  // namespace
}  // namespace Engine
