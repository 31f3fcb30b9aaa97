// Scripted input: the parser and its messages, the frames each command's samples land on, `click`
// against the interface test screen, screenshots, `quit` and failures.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/scene/EngineTypes.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "tests/support/TestWorld.h"

namespace {

using App::Script;
using App::ScriptRunner;
using App::ScriptVerb;
using Engine::TouchPhase;
using Engine::Vector2;

// Parses under the fixed name "s.txt", which is why the messages expected further down, also those
// logged by a running script, begin with "s.txt:" and a line number.
Script ParseOk(const std::string& text) {
  std::vector<std::string> errors;
  Script script = Script::Parse(text, "s.txt", errors);
  // The streamed message is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return script;
}

// The text mixes forms the parser must accept: a comment line, a blank line, indentation, a
// comment after a command, a CRLF ending, an exponent (1e2 is 100), doubled spaces around a name,
// and a last line with no newline.
TEST(ScriptParse, ReadsEveryCommandWithItsArgumentsAndLine) {
  const Script script = ParseOk(
      "# a comment line\n"
      "wait 0.5\n"
      "\n"
      "  finger 2   # after a command\n"
      "down 10 20.5\r\n"
      "move -4 1e2\n"
      "up 3 4\n"
      "tap 5 6\n"
      "drag 1 2 3 4 0.25\n"
      "click  Badge Kept  \n"
      "back\n"
      "screenshot out dir/shot.png\n"
      "quit");
  // Thirteen lines hold one comment and one blank line, which leaves eleven commands. This asserts
  // rather than expects because the checks below index up to c[10].
  ASSERT_EQ(script.Commands.size(), 11u);
  const auto& c = script.Commands;
  EXPECT_EQ(c[0].Verb, ScriptVerb::Wait);
  EXPECT_EQ(c[0].Seconds, 0.5);
  EXPECT_EQ(c[0].Line, 2);
  EXPECT_EQ(c[1].Finger, 2);
  EXPECT_EQ(c[1].Line, 4);
  EXPECT_EQ(c[2].From, Vector2(10, 20.5f));
  EXPECT_EQ(c[3].From, Vector2(-4, 100)) << "coordinates may leave the screen";
  EXPECT_EQ(c[4].Verb, ScriptVerb::Up);
  EXPECT_EQ(c[5].Verb, ScriptVerb::Tap);
  EXPECT_EQ(c[6].From, Vector2(1, 2));
  EXPECT_EQ(c[6].To, Vector2(3, 4));
  EXPECT_EQ(c[6].Seconds, 0.25);
  EXPECT_EQ(c[7].Text, "Badge Kept") << "a name keeps its inner spaces";
  EXPECT_EQ(c[8].Verb, ScriptVerb::Back);
  EXPECT_EQ(c[9].Text, "out dir/shot.png");
  EXPECT_EQ(c[10].Verb, ScriptVerb::Quit);
  EXPECT_EQ(c[10].Line, 13);
  // TakesScreenshots depends on the commands present: true here because of the screenshot line,
  // false for a lone tap.
  EXPECT_TRUE(script.TakesScreenshots());
  EXPECT_FALSE(ParseOk("tap 1 1").TakesScreenshots());
}

// Each bad line must yield exactly one message, and reading must go on after it. The message names
// the first argument that is absent or wrong, so "tap" lacks X while "tap 1" lacks Y.
TEST(ScriptParse, EveryBadLineGetsOneMessageWithItsLineNumber) {
  struct Case {
    const char* Line;
    const char* Message;
  };
  // Verbs are case-sensitive, nan and inf are refused as coordinates, and 99999999999 is refused
  // because it does not fit a 32-bit int. A message here may be just a part of the full text,
  // since it is searched for and not compared whole.
  const Case cases[] = {
      {"jump 1 2", "unknown command 'jump'"},
      {"Tap 1 2", "unknown command 'Tap'"},
      {"tap 1", "missing Y (tap X Y)"},
      {"tap", "missing X (tap X Y)"},
      {"tap 1 2 3", "too many arguments (tap X Y)"},
      {"quit now", "too many arguments (quit)"},
      {"back twice", "too many arguments (back)"},
      {"drag 1 2 3 4", "missing S (drag X1 Y1 X2 Y2 S)"},
      {"down x 2", "bad number 'x' for X (down X Y)"},
      {"move 1 2px", "bad number '2px' for Y"},
      {"up 1 nan", "bad number 'nan' for Y"},
      {"tap inf 1", "bad number 'inf' for X"},
      {"wait -1", "S cannot be negative: -1 (wait S)"},
      {"drag 0 0 1 1 -0.5", "S cannot be negative"},
      {"wait soon", "bad number 'soon' for S"},
      {"finger -1", "N cannot be negative"},
      {"finger 1.5", "bad number '1.5' for N"},
      {"finger 99999999999", "bad number '99999999999' for N"},
      {"click", "missing NAME (click NAME)"},
      {"show", "missing TYPE (show TYPE)"},
      {"click   # only a comment", "missing NAME"},
      {"screenshot", "missing FILE (screenshot FILE)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // The bad line comes third, after a comment and a good command.
    const Script script =
        Script::Parse(std::string("# start\nwait 1\n") + c.Line + "\ntap 1 1\n", "s.txt", errors);
    ASSERT_EQ(errors.size(), 1u) << c.Line;
    // rfind with position 0 can match at the start alone, so this is a "starts with" test. The
    // number is 3 because two good lines come first.
    EXPECT_EQ(errors[0].rfind("s.txt:3: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.Message), std::string::npos) << errors[0];
    // The two commands kept are the wait before the bad line and the tap after it.
    EXPECT_EQ(script.Commands.size(), 2u) << "the good lines around it are kept: " << c.Line;
  }
  std::vector<std::string> errors;
  Script::Parse("jump\ntap 1 1\nwait x\n", "s.txt", errors);
  ASSERT_EQ(errors.size(), 2u) << "the whole text is read";
  EXPECT_EQ(errors[1].rfind("s.txt:3: ", 0), 0u) << errors[1];
}

TEST(ScriptParse, LoadingAFileThatIsMissingOrBadLogsAndGivesNothing) {
  Testing::TestWorld w;
  const auto dir = w.MakeTempDirectory("script");
  EXPECT_FALSE(Script::Load((dir / "missing.txt").string()));
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "missing.txt cannot be read")) << w.LogText();
  // Both lines are bad. The check below looks for the message of the second, so the log must go
  // beyond the first error.
  Testing::WriteFile(dir / "bad.txt", "tap 1\nhop\n");
  EXPECT_FALSE(Script::Load((dir / "bad.txt").string()));
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "bad.txt:2: unknown command 'hop'")) << w.LogText();
  Testing::WriteFile(dir / "good.txt", "tap 1 1\n");
  const auto good = Script::Load((dir / "good.txt").string());
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Commands.size(), 1u);
}

// A world that records every pointer sample with the frame it came in.
struct ScriptedWorld {
  // Frame is the clock's frame count at the moment the sample arrives, which lets a test check
  // timing as well as order.
  struct Sample {
    uint64_t Frame;
    int Id;
    TouchPhase Phase;
    Vector2 Position;
  };

  Testing::TestWorld Test;
  std::vector<Sample> Samples;
  std::unique_ptr<ScriptRunner> Runner;

  ScriptedWorld() {
    // The listener keeps a pointer to this object, so the object must stay where it was built. The
    // unique_ptr member and the declared destructor already rule out copying and moving it.
    Test.World().GetInput().PointerSampled.Add([this](const Engine::PointerSample& s) {
      Samples.push_back({Test.World().GetClock().FrameCount(), s.PointerId, s.Phase, s.Position});
    });
  }
  // The runner was given Test's world, so it goes first, while the world and Samples still exist.
  ~ScriptedWorld() { Runner.reset(); }

  // Without a hit test or a screenshot writer the runner refuses click and screenshot, which the
  // failure cases below rely on.
  void Play(const std::string& text, ScriptRunner::HitTest hitTest = {},
            ScriptRunner::ScreenshotWriter screenshots = {}) {
    // From here on the world's own steps drive the runner; the tests just step the world and look
    // at the results.
    Runner = std::make_unique<ScriptRunner>(Test.World(), ParseOk(text), std::move(hitTest),
                                            std::move(screenshots));
  }
  // Frames until the script ends (at most `limit`); the number run.
  int RunToEnd(int limit = 600) {
    int frames = 0;
    // The limit keeps a script that does not end from hanging the test. At 1/60 s a frame, the
    // default 600 frames are ten seconds of game time.
    while (!Runner->Finished() && frames < limit) {
      Test.Step();
      ++frames;
    }
    return frames;
  }
};

// A wait of S seconds takes S * 60 frames here. The drag's down comes at 6, its 30 px over three
// frames make 10 px a frame, and its up comes at 9. `finger` takes no frame, so the next down is
// at 10; 0.25 s is 15 frames, which puts the up at 25; the last 0.1 s adds 6 and ends the script
// at 31.
TEST(ScriptRunner, EachCommandFeedsItsSamplesOnTheFramesItsTimesGive) {
  ScriptedWorld w;
  w.Play(
      "wait 0.05\n"           // from frame 1: three frames of 1/60 s
      "tap 10 20\n"           // down at 4, up the next frame
      "drag 0 0 30 0 0.05\n"  // a frame after the up: down, a move a frame, up after 0.05 s
      "finger 2\n"
      "down 5 5\n"  // one pointer command a frame
      "wait 0.25\n"
      "up 6 7\n"
      "wait 0.1\n");
  const int frames = w.RunToEnd();
  EXPECT_EQ(frames, 31) << "the script ends when its last wait is over";
  const ScriptedWorld::Sample expected[] = {
      {4, 0, TouchPhase::Began, {10, 20}}, {5, 0, TouchPhase::Ended, {10, 20}},
      {6, 0, TouchPhase::Began, {0, 0}},   {7, 0, TouchPhase::Moved, {10, 0}},
      {8, 0, TouchPhase::Moved, {20, 0}},  {9, 0, TouchPhase::Ended, {30, 0}},
      {10, 2, TouchPhase::Began, {5, 5}},  {25, 2, TouchPhase::Ended, {6, 7}},
  };
  ASSERT_EQ(w.Samples.size(), std::size(expected));
  for (size_t i = 0; i < w.Samples.size(); ++i) {
    const auto& s = w.Samples[i];
    EXPECT_EQ(s.Frame, expected[i].Frame) << i;
    EXPECT_EQ(s.Id, expected[i].Id) << i;
    EXPECT_EQ(s.Phase, expected[i].Phase) << i;
    // The x of a drag's moves is worked out from elapsed time, so it gets a tolerance. No y
    // changes within a gesture, so y is compared exactly.
    EXPECT_NEAR(s.Position.x, expected[i].Position.x, 1e-4) << i;
    EXPECT_EQ(s.Position.y, expected[i].Position.y) << i;
  }
  EXPECT_FALSE(w.Runner->Failed());
  // Running out of commands finishes the script but leaves the world running; a quit request takes
  // `quit` or a failed line.
  EXPECT_FALSE(w.Test.World().QuitRequested());
}

TEST(ScriptRunner, ScriptedTouchesShowInThePolledStateOfTheirFrame) {
  ScriptedWorld w;
  w.Play("finger 3\ntap 40 50\n");
  const Engine::Input& input = w.Test.World().GetInput();
  // `finger` uses up no frame, so the tap's down is already visible after the first step and its
  // up after the second.
  w.Test.Step();
  EXPECT_TRUE(input.PointerWentDown());
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).FingerId, 3);
  EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
  w.Test.Step();
  EXPECT_TRUE(input.PointerWentUp());
  EXPECT_EQ(input.PointerPosition(), Vector2(40, 50));
  EXPECT_TRUE(w.Runner->Finished());
}

TEST(ScriptRunner, BackPressesThePhonesBackKeyForOneFrame) {
  ScriptedWorld w;
  w.Play("back\nwait 0.1\n");
  Engine::Input& input = w.Test.World().GetInput();
  w.Test.Step();
  EXPECT_TRUE(input.BackPressed());
  EXPECT_FALSE(input.PointerWentDown()) << "the back key is no pointer";
  // The script is still in its 0.1 s wait on this step, so the key is released by the passing of
  // the frame and not by the end of the script.
  w.Test.Step();
  EXPECT_FALSE(input.BackPressed());
  EXPECT_FALSE(w.Runner->Failed());
}

TEST(ScriptRunner, QuitEndsTheScriptAndTheRun) {
  ScriptedWorld w;
  w.Play("tap 1 1\nquit\ntap 2 2\n");
  w.Test.World().StepFrames(10);  // stops at the quit request
  EXPECT_TRUE(w.Runner->Finished());
  EXPECT_FALSE(w.Runner->Failed());
  EXPECT_TRUE(w.Test.World().QuitRequested());
  // The tap's down is frame 1 and its up frame 2; `quit` runs in that same frame, so eight of the
  // ten frames asked for are not stepped.
  EXPECT_EQ(w.Test.World().GetClock().FrameCount(), 2u);
  EXPECT_EQ(w.Samples.size(), 2u) << "nothing after the quit runs";
}

TEST(ScriptRunner, ALineThatCannotRunEndsTheScriptWithItsLineNumber) {
  struct Case {
    const char* Script;
    const char* Message;
  };
  // In each script the second line fails and the third is a tap at (1, 1) that must not happen. A
  // tap begins with its own down, so it is refused while the finger is held, just as a second
  // `down` is.
  const Case cases[] = {
      {"wait 0\nmove 1 1\ntap 1 1", "s.txt:2: finger 0 is not down"},
      {"finger 3\nup 1 1\ntap 1 1", "s.txt:2: finger 3 is not down"},
      {"down 3 3\ndown 2 2\ntap 1 1", "s.txt:2: finger 0 is down already"},
      {"down 3 3\ntap 2 2\ntap 1 1", "s.txt:2: finger 0 is down already"},
      {"wait 0\nscreenshot a.png\ntap 1 1", "s.txt:2: screenshots are unavailable"},
      {"wait 0\nclick Button\ntap 1 1", "s.txt:2: click 'Button': this run has no interface hit test"},
      {"wait 0\nshow MainMenu\ntap 1 1", "s.txt:2: show 'MainMenu': this run has no interface module"},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps fingers held down, logged errors and the quit request from
    // carrying over to the next.
    ScriptedWorld w;
    w.Play(c.Script);
    w.RunToEnd();
    EXPECT_TRUE(w.Runner->Failed()) << c.Script;
    EXPECT_TRUE(w.Test.World().QuitRequested()) << c.Script;
    EXPECT_TRUE(w.Test.HasLogContaining(Engine::LogKind::Error, c.Message)) << c.Script << "\n"
                                                                            << w.Test.LogText();
    EXPECT_EQ(w.Test.CountLogs(Engine::LogKind::Error), 1) << w.Test.LogText();
    // The refused `move` and `up` of the first two cases also aim at (1, 1), so this shows as well
    // that a refused command sends no sample.
    for (const auto& s : w.Samples)
      EXPECT_NE(s.Position, Vector2(1, 1)) << "the command after the bad line never ran: " << c.Script;
  }
}

TEST(ScriptRunner, ScreenshotsAreTakenInTheRenderPhaseOfTheirFrame) {
  ScriptedWorld w;
  std::vector<std::pair<std::string, uint64_t>> written;
  bool drawn = false;  // stands for the window's drawing, which comes before the script's hook
  w.Test.World().AddFrameHook(Engine::FramePhase::Render, [&] { drawn = true; });
  // The tap ends in frame 2 and both screenshots follow in that frame, as a screenshot takes up no
  // frame of its own. The 0.1 s wait adds six, so the last one comes in frame 8.
  w.Play("tap 1 1\nscreenshot a.png\nscreenshot b.png\nwait 0.1\nscreenshot bad.png\n", {},
         [&](const std::string& file) {
           EXPECT_TRUE(drawn) << file;
           written.emplace_back(file, w.Test.World().GetClock().FrameCount());
           // Returning false tells the runner that the file was not written, which fails the
           // script at that command's line, here the fifth.
           return file != "bad.png";
         });
  w.RunToEnd();
  const std::vector<std::pair<std::string, uint64_t>> expected = {{"a.png", 2}, {"b.png", 2}, {"bad.png", 8}};
  EXPECT_EQ(written, expected) << "after the tap's up, in that frame";
  EXPECT_TRUE(w.Runner->Failed());
  EXPECT_TRUE(
      w.Test.HasLogContaining(Engine::LogKind::Error, "s.txt:5: the screenshot bad.png cannot be written"))
      << w.Test.LogText();
}

struct InterfaceScreen : ScriptedWorld {
  // The loaded scene's first root object, where the paths given to Find start. It is not owned
  // here.
  Engine::SceneObject* Canvas = nullptr;

  InterfaceScreen() {
    Engine::RegisterEngineTypes();
    Engine::World& world = Test.World();
    // The expected tap positions depend on this size, such as the centre (270, 720) in the click
    // failures below.
    world.GetDisplay().SetSize(540, 960);
    // The test screen alone: the game's level scenes name types an engine world does not know.
    world.Scenes().SetBuildList({{"UI_Test", "scenes/ui_test.json"}});
    world.Boot(0);
    // The scene must be in place when this returns, because the next line reads its root.
    world.Scenes().LoadNow(world.Scenes().BuildIndexOf("UI_Test"));
    Canvas = world.Scenes().ActiveScene().GetRoot(0);
  }
  // Walks down from the canvas one name at a time, with names parted by '/'. For "A/B" the first
  // pass takes "A" and moves `at` to 2, and the second takes "B" and ends the loop. Each part must
  // name an existing child; an empty path gives the canvas itself.
  Engine::SceneObject& Find(const std::string& path) {
    Engine::Node* node = &Canvas->GetNode();
    for (size_t at = 0; at < path.size();) {
      // With no further '/', find gives npos, and min turns that into the end of the path, so the
      // last name needs no separate case.
      const size_t end = std::min(path.find('/', at), path.size());
      node = node->FindChild(path.substr(at, end - at));
      at = end + 1;
    }
    return node->GetSceneObject();
  }
  // The interface's own hit test, as the game's `click` uses it.
  ScriptRunner::HitTest HitTest() {
    // Gives the object that a tap at this point would reach, or null when nothing takes it. The
    // runner compares this with the object it was asked to click.
    return [this](Vector2 point) -> Engine::SceneObject* {
      Engine::Graphic* hit = Test.World().GetEvents().Raycast(point);
      return hit ? &hit->GetSceneObject() : nullptr;
    };
  }
};

TEST(ScriptRunner, ClickTapsTheCentreOfTheNamedObjectAndTracesTheClick) {
  InterfaceScreen w;
  // A scene that did not load properly would make the lookups below meaningless, so the test stops
  // here.
  ASSERT_EQ(w.Test.CountLogs(Engine::LogKind::Error), 0) << w.Test.LogText();
  // Taken from the laid-out rectangle before the script runs, so the sample can be compared with
  // it exactly.
  const Vector2 centre = w.Find("Button").GetComponent<Engine::ScreenRect>()->ScreenRectangle().Center();
  w.Play("finger 1\nclick Button\n", w.HitTest());  // the caption over it is part of it
  EXPECT_EQ(w.RunToEnd(), 2);
  EXPECT_FALSE(w.Runner->Failed()) << w.Test.LogText();
  ASSERT_EQ(w.Samples.size(), 2u);
  EXPECT_EQ(w.Samples[0].Phase, TouchPhase::Began);
  EXPECT_EQ(w.Samples[0].Id, 1);
  EXPECT_EQ(w.Samples[0].Position, centre);
  EXPECT_EQ(w.Samples[1].Phase, TouchPhase::Ended);
  EXPECT_EQ(w.Samples[1].Frame, 2u);
  const auto clicks = w.Test.TraceEvents("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["name"], "Button");
  EXPECT_EQ(clicks[0]["frame"], 2) << "in the frame of the up, where the click is delivered";
}

TEST(ScriptRunner, ClickNamesTheObjectWhenItIsNotThereOrAnotherWouldTakeTheTap) {
  struct Case {
    const char* Name;
    std::function<void(InterfaceScreen&)> Change;
    const char* Message;
  };
  // "Ring Fill" counts as inactive when its parent panel is switched off, though its own flag is
  // untouched. "Ring Track" is there and on the screen, but another object lies over its centre,
  // and the message must name that object.
  const Case cases[] = {
      {"Nothing Here", nullptr, "no active interface object has that name"},
      {"Title", [](InterfaceScreen& w) { w.Find("Title").SetActive(false); }, "no active interface object"},
      {"Ring Fill", [](InterfaceScreen& w) { w.Find("Panel").SetActive(false); },
       "no active interface object"},
      {"Ring Track", nullptr, "'Ring Fill' would take the tap at its centre (270, 720)"},
      {"Badge Kept",
       [](InterfaceScreen& w) {
         // The display is 960 high, so an offset of 2000 puts the whole badge outside it while it
         // stays active.
         w.Find("Badge Kept").GetComponent<Engine::ScreenRect>()->AnchoredPosition = {0, 2000};
       },
       "it is not on the screen"},
      {"Column",
       [](InterfaceScreen& w) {
         // Disabling the image leaves the object active, so the name is still found and the click
         // gets as far as the hit test.
         w.Find("Column").GetComponent<Engine::Image>()->SetEnabled(false);
         w.Find("Background").GetComponent<Engine::Image>()->SetEnabled(false);  // else it takes the tap
       },
       "nothing would take a tap at its centre"},
  };
  for (const Case& c : cases) {
    InterfaceScreen w;
    // An empty Change leaves the scene as it was loaded.
    if (c.Change) c.Change(w);
    w.Play(std::string("wait 0.1\nclick ") + c.Name + "\n", w.HitTest());
    w.RunToEnd();
    EXPECT_TRUE(w.Runner->Failed()) << c.Name;
    EXPECT_TRUE(w.Test.HasLogContaining(Engine::LogKind::Error,
                                        std::string("s.txt:2: click '") + c.Name + "': " + c.Message))
        << w.Test.LogText();
    EXPECT_TRUE(w.Samples.empty()) << c.Name << ": no tap when the click cannot land";
    EXPECT_TRUE(w.Test.TraceEvents("click").empty()) << c.Name;
  }
}

}  // namespace
