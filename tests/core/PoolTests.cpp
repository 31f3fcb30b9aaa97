// The object pool and the small extension utilities.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/EditorDebug.h"
#include "core/ExtensionFunctions.h"
#include "core/Extensions.h"
#include "core/SimplePool.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

// Counts the pool's callbacks on the coin itself, so a test can read from any entry how often it
// was pushed or popped. As a component it lives on a scene object and is destroyed with it, which
// the scene-change tests rely on.
class Coin : public Engine::Component {
 public:
  int Pushes = 0;
  int Pops = 0;
};

class Pools : public ::testing::Test {
 protected:
  // The world member is constructed before this body runs, although it is declared further down.
  // Every test gets a fixture of its own, so no coins or scenes carry over.
  Pools() { w.World().Boot(); }
  // Serves as the pool's factory. Each call makes a new scene object in the running world, so two
  // coins are never the same entry unless a test pushes one twice.
  static Coin* MakeCoin() { return Engine::SceneObject::Create("coin")->AddComponent<Coin>(); }
  Testing::TestWorld w;
};

}  // namespace

TEST_F(Pools, PopulatesToItsInitialSizeThroughOnPush) {
  // The arguments are the initial size, the factory, the push callback and the pop callback.
  // Filling the pool has to run the push callback too, or a new coin would differ from a returned
  // one.
  SimplePool<Coin> pool(
      16, MakeCoin, [](Coin* c) { ++c->Pushes; }, [](Coin* c) { ++c->Pops; });
  EXPECT_EQ(pool.Count(), 16);
  // Checked before the first pop, while all 16 coins are still stored.
  for (auto& entry : pool.Pool)
    EXPECT_EQ(entry->Pushes, 1);
  Coin* c = pool.Pop();
  EXPECT_EQ(c->Pops, 1);
  EXPECT_EQ(pool.Count(), 15);
}

// Coin a goes in last, so a pop may return b or c but not a. Each round starts from a fresh pool,
// which gives a choice that only sometimes returns the last coin twenty chances to show up.
TEST_F(Pools, TheObjectJustPushedIsNotTheNextPopped) {
  SimplePool<Coin> pool(0, MakeCoin);
  for (int round = 0; round < 20; ++round) {
    SimplePool<Coin> p(0, MakeCoin);
    Coin* b = MakeCoin();
    Coin* c = MakeCoin();
    Coin* a = MakeCoin();
    p.Push(b);
    p.Push(c);
    p.Push(a);
    EXPECT_NE(p.Pop(), a);
  }
}

TEST_F(Pools, DestroyedEntriesAreSkippedAndAnEmptyPoolCreates) {
  SimplePool<Coin> pool(4, MakeCoin);
  // The four coins belong to the scene being replaced, so the pool is left holding destroyed
  // entries.
  Engine::SceneManager::Current().LoadScene(0);  // the coins die with their scene
  w.Step();
  Coin* fresh = pool.Pop();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDestroyed());
  // The dead entries were dropped during the search, and the replacement went straight to the
  // caller without being stored.
  EXPECT_EQ(pool.Count(), 0);
}

// A null push is ignored, but a repeated push is not detected: one coin pushed twice counts as 2.
// Keeping an object from being returned twice is therefore up to the caller.
TEST_F(Pools, PushingNoneChangesNothingAndTwiceStoresTwice) {
  SimplePool<Coin> pool(0, MakeCoin);
  pool.Push(nullptr);
  EXPECT_EQ(pool.Count(), 0);
  Coin* c = MakeCoin();
  pool.Push(c);
  pool.Push(c);
  EXPECT_EQ(pool.Count(), 2);
}

TEST_F(Pools, PopulateStopsAtAFirstNoneAndLeavesALargerPool) {
  // The factory yields null at once, so filling ends with 0 entries instead of trying on towards
  // 5.
  SimplePool<Coin> none(5, [] { return static_cast<Coin*>(nullptr); });
  EXPECT_EQ(none.Count(), 0);
  SimplePool<Coin> pool(3, MakeCoin);
  // The argument is a total to reach, not a number to add: with 3 stored, asking for 2 neither
  // grows the pool to 5 nor trims it to 2.
  pool.Populate(2);
  EXPECT_EQ(pool.Count(), 3);
}

TEST_F(Pools, KeepAliveMovesIdleObjectsOutOfTheLevelScene) {
  SimplePool<Coin> pool(2, MakeCoin);
  // Has to come before the load, since the same scene change destroys idle coins that still belong
  // to the level.
  pool.KeepAliveAcrossScenes();
  Engine::SceneManager::Current().LoadScene(0);
  w.Step();
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_NE(pool.Pop(), nullptr);
  EXPECT_NE(pool.Pop(), nullptr);
}

TEST(ExtensionFunctionsTest, RemoveAtFastAndShuffle) {
  Testing::TestWorld w;
  std::vector<int> v{1, 2, 3, 4};
  // The last element fills the gap: 4 moves into slot 1 and the vector shrinks, giving {1, 4, 3}.
  // This avoids shifting the rest but gives up the order.
  ExtensionFunctions::RemoveAtFast(v, 1);
  EXPECT_EQ(v, (std::vector<int>{1, 4, 3}));
  // Index 2 is now the last element, so nothing has to move into its place.
  ExtensionFunctions::RemoveAtFast(v, 2);
  EXPECT_EQ(v, (std::vector<int>{1, 4}));
  std::vector<int> one{7}, empty;
  ExtensionFunctions::Shuffle(one);
  ExtensionFunctions::Shuffle(empty);
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
  ExtensionFunctions::Shuffle(many);
  // The shuffled order is random and can't be compared directly. Sorting a copy shows that no
  // element was lost or doubled.
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ExtensionFunctions::GetRandomElement(one), 7);
}

TEST(ExtensionFunctionsTest, AnIndexOutOfRangeOrAnEmptyContainerStopsADebugBuild) {
#ifdef NDEBUG
  // With NDEBUG defined the calls below would not stop the program, so expecting a death would
  // fail.
  GTEST_SKIP() << "release builds compile the checks out";
#else
  std::vector<int> v{1, 2};
  std::vector<int> empty;
  // With two elements, index 2 is the first one past the end. The pattern also wants the header's
  // name and a line number, but accepts any number, so edits to the header don't break it. A death
  // test runs its statement in a child process, which leaves v intact for the next check.
  EXPECT_DEATH(ExtensionFunctions::RemoveAtFast(v, 2), "ExtensionFunctions\\.h:[0-9]+: .*index out of range");
  EXPECT_DEATH(ExtensionFunctions::RemoveAtFast(v, -1), "index out of range");
  EXPECT_DEATH(ExtensionFunctions::GetRandomElement(empty), "a random element of an empty container");
#endif
}

TEST(ExtensionsTest, ClampPositionKeepsTheOtherAxes) {
  Testing::TestWorld w;
  Engine::Node& n = Engine::SceneObject::Create("bone")->GetNode();
  n.SetPosition({5, 3, -7});
  // Each clamp starts from the previous result and covers one axis: y drops from 3 to the upper
  // bound 2, x rises from 5 to the lower bound 6, and z rises from -7 to -1.
  Extensions::ClampPositionY(n, 1, 2);
  EXPECT_EQ(n.Position(), Engine::Vector3(5, 2, -7));
  Extensions::ClampPositionX(n, 6, 8);
  EXPECT_EQ(n.Position(), Engine::Vector3(6, 2, -7));
  Extensions::ClampPositionZ(n, -1, 1);
  EXPECT_EQ(n.Position(), Engine::Vector3(6, 2, -1));
}

TEST(ExtensionFunctionsTest, BlendShapeWeightTweensFromTheCurrentWeightWithTheMeshAsTarget) {
  Testing::TestWorld w;
  // The scene text refers to its component by type name, so the engine types are registered before
  // it is read.
  Engine::RegisterEngineTypes();
  const auto roots = Engine::SceneLoader::LoadText(
      R"({"objects": [{"name": "Face", "components": [
           {"type": "SkinnedMeshRenderer", "fields": {"m_BlendShapeWeights": [0, 20]}}]}]})",
      "face.json", Engine::SceneManager::Current().ActiveScene());
  ASSERT_EQ(roots.size(), 1u);
  auto* mesh = roots[0]->GetComponent<Engine::SkinnedMeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  // Linear easing makes the halfway value predictable: from the current 20 to 100, half the time
  // gives 20 + 80 * 0.5 = 60. A tween starting from 0 would give 50 and fail the check.
  ExtensionFunctions::DOBlendShapeWeight(*mesh, 1, 100, 1.0f).SetEase(Engine::Ease::Linear);
  w.StepSeconds(0.5);
  EXPECT_NEAR(mesh->GetBlendShapeWeight(1), 60, 1.0f);
  EXPECT_EQ(mesh->GetBlendShapeWeight(0), 0.0f);
  // Finding the tween by the mesh shows that the mesh is its target. The second argument finishes
  // it rather than leaving it where it is, so the weight jumps to 100.
  EXPECT_EQ(Engine::Tweens::Kill(mesh, true), 1);
  EXPECT_EQ(mesh->GetBlendShapeWeight(1), 100.0f);
}

TEST(ExtensionFunctionsTest, SetAlphaKeepsTheColour) {
  Testing::TestWorld w;
  auto* image = Engine::SceneObject::Create("icon")->AddComponent<Engine::Image>();
  image->Color = {0.2f, 0.4f, 0.6f, 1};
  ExtensionFunctions::SetAlpha(*image, 0.25f);
  EXPECT_EQ(image->Color, Engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST(ExtensionsTest, FillAmountMovesOneFullFillPerSecond) {
  Testing::TestWorld w;
  auto* image = Engine::SceneObject::Create("bar")->AddComponent<Engine::Image>();
  image->FillAmount = 0;
  // The target is 30 / 60 = 0.5, which takes half a second at one full fill per second. The first
  // check falls midway, and the second at 0.52 s, just after the end.
  Extensions::ChangeFillAmountSmoothly(*image, 30, 60);
  w.StepSeconds(0.25);
  EXPECT_GT(image->FillAmount, 0.0f);
  EXPECT_LT(image->FillAmount, 0.5f);
  w.StepSeconds(0.27);
  EXPECT_FLOAT_EQ(image->FillAmount, 0.5f);
  EXPECT_FALSE(Engine::Tweens::IsTweening(image));
}

TEST(ExtensionFunctionsTest, PointerOverInterfaceAsksAboutTheFirstTouchOnly) {
  Testing::TestWorld w;
  Engine::SceneObject* canvas = Engine::SceneObject::Create("Canvas");
  canvas->AddComponent<Engine::Canvas>();
  Engine::SceneObject* panel = Engine::SceneObject::Create("Panel", &canvas->GetNode());
  // Centred on (540, 960), the panel spans 440 to 640 across and 860 to 1060 down, so the first
  // point below hits it and (20, 20) misses.
  panel->AddComponent<Engine::ScreenRect>()->SizeDelta = {200, 200};  // the middle of 1080 x 1920
  panel->AddComponent<Engine::Image>();
  const Engine::Vector2 over{540, 960}, outside{20, 20};
  Engine::Input& input = w.World().GetInput();
  const Engine::EventSystem& events = w.World().GetEvents();
  const auto overInterface = [&] { return ExtensionFunctions::IsPointerOverInterfaceMultiPlatform(events); };

  input.MouseMoved(over);
  w.Step();
  EXPECT_TRUE(events.IsPointerOverInterfaceObject(Engine::MOUSE_POINTER_ID));
  EXPECT_FALSE(overInterface()) << "the mouse is not a touch";
  // The ids 2 and 4 show that the first touch is the earliest one still down, not the finger with
  // id 0. A step follows each input so that the event system has processed it before the question
  // is asked.
  input.FingerDown(2, outside);
  w.Step();
  EXPECT_FALSE(overInterface());
  input.FingerDown(4, over);
  w.Step();
  EXPECT_FALSE(overInterface()) << "only the first touch counts";
  input.FingerUp(2, outside);
  w.Step();
  EXPECT_TRUE(overInterface()) << "the second finger is the first touch now";
}

// Two refusals in quick succession: the second snaps the first to its end, so the button ends at
// its own colour and scale whatever the timing.
TEST(ExtensionFunctionsTest, ButtonRefusalFlashesAndQuickRepeatsEndWhereTheButtonStarted) {
  Testing::TestWorld w;
  Engine::SceneObject* object = Engine::SceneObject::Create("Refused");
  auto* image = object->AddComponent<Engine::Image>();
  auto* button = object->AddComponent<Engine::Button>();
  const Engine::Color own{0.2f, 0.4f, 0.6f, 1};
  const Engine::Vector3 scale{1, 2, 1};
  image->Color = own;
  object->GetNode().SetLocalScale(scale);

  ExtensionFunctions::ButtonNotFunctionalFeedback(*button);
  w.StepSeconds(0.06);
  EXPECT_GT(image->Color.r, own.r);
  EXPECT_GT(object->GetNode().LocalScale().y, scale.y);
  // No step runs between this call and the next two checks, so the snap back happens inside the
  // call. Otherwise the second flash would take a half-red, half-swollen button as its resting
  // state and end there.
  ExtensionFunctions::ButtonNotFunctionalFeedback(*button);
  EXPECT_EQ(image->Color, own);
  EXPECT_EQ(object->GetNode().LocalScale(), scale);
  // Near the peak of the second flash: almost pure red, with the height at 2 * 1.2 = 2.4. Another
  // 0.15 s takes it past the end.
  w.StepSeconds(0.12);
  EXPECT_GT(image->Color.r, 0.9f);
  EXPECT_LT(image->Color.b, 0.1f);
  EXPECT_NEAR(object->GetNode().LocalScale().y, 2.4f, 0.05f);
  EXPECT_TRUE(Engine::Tweens::IsTweening(button));
  w.StepSeconds(0.15);
  EXPECT_FALSE(Engine::Tweens::IsTweening(button));
  EXPECT_EQ(image->Color, own);
  EXPECT_EQ(object->GetNode().LocalScale(), scale);

  // A button without a graphic still swells.
  auto* bare = Engine::SceneObject::Create("Bare")->AddComponent<Engine::Button>();
  ExtensionFunctions::ButtonNotFunctionalFeedback(*bare);
  w.StepSeconds(0.12);
  EXPECT_GT(bare->GetNode().LocalScale().x, 1.1f);
}

TEST(EditorDebugTest, ForwardsTheMessageUnchangedToItsLogKind) {
  Testing::TestWorld w;
  auto* context = Engine::SceneObject::Create("context")->AddComponent<Engine::Image>();
  const std::runtime_error failure("it broke");
  // Wrapping each call in a function lets one loop check all four kinds. The error case passes no
  // context, and the exception case expects the text of what().
  const struct {
    std::function<void()> Call;
    Engine::LogKind Kind;
    const char* Message;
  } cases[] = {
      {[&] { EditorDebug::Log("plain", context); }, Engine::LogKind::Info, "plain"},
      {[&] { EditorDebug::Warning("careful", context); }, Engine::LogKind::Warning, "careful"},
      {[&] { EditorDebug::Error("wrong"); }, Engine::LogKind::Error, "wrong"},
      {[&] { EditorDebug::Exception(failure, context); }, Engine::LogKind::Exception, "it broke"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the single log entry expected below can only come from this call.
    w.ClearCaptures();
    c.Call();
    ASSERT_EQ(w.Logs().size(), 1u) << c.Message;
    EXPECT_EQ(w.Logs()[0].Kind, c.Kind) << c.Message;
    EXPECT_EQ(w.Logs()[0].Message, c.Message);
  }
}
