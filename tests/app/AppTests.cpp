// The executable's command line, its save dump, and a headless run end to end.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/Options.h"
#include "app/SaveDump.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/ShopSaveData.h"
#include "tests/app/GameRun.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

namespace {

// Puts a program name in front, as argv[0] of a real command line, and takes the count only after
// that insert. The vector is passed by value, so the caller's list stays as it was.
std::optional<App::Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "kelgame");
  return App::ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

using Testing::RunGame;

}  // namespace

TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
  std::string error;
  auto o =
      Parse({"--headless", "--frames", "12", "--trace", "-", "--data-dir", "/tmp/x", "--seed", "7"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->Headless);
  EXPECT_EQ(o->Frames, 12);
  EXPECT_EQ(o->Trace, "-");
  EXPECT_EQ(o->DataDirectory, "/tmp/x");
  EXPECT_EQ(o->Seed, 7u);
  // 1.5 has an exact binary form, so comparing the doubles for equality holds here; a value such
  // as 0.1 would depend on how both sides round.
  EXPECT_EQ(Parse({"--seconds", "1.5"}, error)->Seconds, 1.5);
  // One case for each way to fail: a missing value, a value that is no number, a negative time, a
  // fractional seed and an unknown option.
  for (const auto& bad : std::vector<std::vector<const char*>>{
           {"--frames"}, {"--frames", "x"}, {"--seconds", "-1"}, {"--seed", "1.5"}, {"--what"}}) {
    EXPECT_FALSE(Parse(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(AppOptions, ParsesTheScreenOptionsAndRefusesBadSizes) {
  std::string error;
  auto o = Parse({"--size", "720x1280", "--screenshot", "shot.png", "--scene", "UI_Test"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->Width, 720);
  EXPECT_EQ(o->Height, 1280);
  EXPECT_EQ(o->Screenshot, "shot.png");
  EXPECT_EQ(o->Scene, "UI_Test");
  // Only the icon option is given, so the headless flag checked below must come from the parser
  // itself.
  const auto icons = Parse({"--render-icons", "icons"}, error);
  ASSERT_TRUE(icons) << error;
  EXPECT_EQ(icons->RenderIcons, "icons");
  EXPECT_TRUE(icons->Headless) << "pictures are drawn offscreen";
  const auto defaults = Parse({}, error);
  EXPECT_EQ(defaults->Width, 540) << "portrait by default";
  EXPECT_EQ(defaults->Height, 960);
  // In order: no separator, no height, no width, a zero width, a negative height, a wrong
  // separator, a width beyond the accepted range and a fractional width.
  for (const char* bad : {"720", "720x", "x1280", "0x10", "10x-1", "720*1280", "99999x10", "1.5x2"}) {
    EXPECT_FALSE(Parse({"--size", bad}, error)) << bad;
    // The message must name the option, so that a user with a long command line can tell which
    // value was refused.
    EXPECT_NE(error.find("--size"), std::string::npos) << bad;
  }
}

TEST(AppRun, AHeadlessScreenshotIsAPngOfTheScreenSizeOrSaysWhyNot) {
  Testing::TempDirectory dir("screenshot");
  const auto shot = dir.Path() / "shot.png";
  int status = 0;
  const std::string out = RunGame("--headless --frames 2 --size 48x80 --scene UI_Test --screenshot " +
                                      shot.string() + " --data-dir " + dir.Path().string(),
                                  status, true);
  // Checked before the skip on purpose: at the end of a run a missing screenshot facility still
  // has to exit with 0, unlike the scripted screenshot further down, which must fail.
  EXPECT_EQ(status, 0) << out;
  if (out.find("screenshots are unavailable") != std::string::npos) GTEST_SKIP() << out;
  std::ifstream in(shot, std::ios::binary);
  // 24 bytes reach just past the height of a PNG: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then width and height of 4 bytes each.
  unsigned char header[24] = {};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << out;
  EXPECT_EQ(header[1], 'P');
  // Width and height are big-endian, so bytes 19 and 23 are their lowest bytes. Comparing one byte
  // is enough while the sizes asked for stay below 256, as 48 and 80 do.
  EXPECT_EQ(header[19], 48) << "width in the header chunk";
  EXPECT_EQ(header[23], 80) << "height in the header chunk";
}

TEST(AppRun, LevelIconsArePicturesOfTheListedLevelsAtTheirIconsSize) {
  Testing::ContentFixture content;
  // The list names Level_2 alone, so a picture of Level_1 would show that the levels were taken
  // from somewhere other than this configuration.
  content.WriteResource("GalleryConfiguration", R"({"type": "GalleryConfiguration", "fields": {"m_levels": [
      {"ID": "Level_2", "Icon": {"asset": "Levels/Level_2"}}]}})");
  Testing::TempDirectory dir("icons");
  int status = 0;
  const std::string out = RunGame("--render-icons " + (dir.Path() / "icons").string() + " --content-dir " +
                                      content.Directory().string() + " --data-dir " + dir.Path().string(),
                                  status, true);
  // Here the skip comes before the status check, so the exit status is not judged where icons
  // cannot be drawn.
  if (out.find("level icons are unavailable") != std::string::npos) GTEST_SKIP() << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "icons" / "Level_1.png")) << "only the listed level";
  Engine::PixelImage icon;
  std::string error;
  ASSERT_TRUE(Engine::ReadPng(dir.Path() / "icons" / "Level_2.png", icon, error)) << error << out;
  EXPECT_EQ(icon.Width, 256);
  EXPECT_EQ(icon.Height, 256);
  // Not blank: the room, the patient and the light give many colours.
  std::set<uint32_t> colours;
  // Steps over four-byte pixels and packs the first three bytes into one number, leaving out the
  // fourth: 255, 128, 0 becomes 0xFF8000. The i + 3 bound keeps the reads inside the buffer, and
  // an empty image gives no colours.
  for (size_t i = 0; i + 3 < icon.Pixels.size(); i += 4)
    colours.insert(uint32_t{icon.Pixels[i]} << 16 | uint32_t{icon.Pixels[i + 1]} << 8 | icon.Pixels[i + 2]);
  EXPECT_GT(colours.size(), 100u);
}

TEST(AppRun, AHeadlessRunBootsTheTemplateAndLoadsTheLevelWithoutErrors) {
  Testing::TempDirectory data("app-run");
  int status = 0;
  const std::string out =
      RunGame("--headless --seconds 2 --trace - --data-dir " + data.Path().string(), status);
  EXPECT_EQ(status, 0);
  // The trace is searched as plain text, so the order of the fields and the lack of spaces are
  // part of what this expects.
  EXPECT_NE(out.find(R"("ev":"scene","name":"Level_1","index":0)"), std::string::npos) << out;
  EXPECT_EQ(out.find(R"("kind":"error")"), std::string::npos) << out;
  EXPECT_EQ(out.find(R"("kind":"exception")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("ev":"save","file":"levels.dat")"), std::string::npos) << out;
  EXPECT_EQ(out.find("configuration.dat"), std::string::npos) << "a bare start writes no shop save";

  // A second process reads the file the first one left, which also shows that the save was
  // complete on disk when the run ended.
  const std::string dump = RunGame("--dump-save " + (data.Path() / "levels.dat").string(), status);
  EXPECT_EQ(status, 0);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" check: the dump must open with the class name.
  EXPECT_EQ(dump.rfind(R"({"class":"KelTemplateNamespace.GalleryModule+SaveData")", 0), 0u) << dump;
}

TEST(AppRun, ATraceFileHoldsTheWholeRunUpToTheSessionsEnd) {
  Testing::TempDirectory dir("trace-file");
  int status = 0;
  const auto trace = dir.Path() / "trace.jsonl";
  // The returned output is not needed, since the trace goes to the file; only the status and the
  // file are checked.
  RunGame("--headless --frames 30 --trace " + trace.string() + " --data-dir " + dir.Path().string(), status);
  EXPECT_EQ(status, 0);
  std::string text;
  ASSERT_TRUE(std::filesystem::exists(trace));
  std::ifstream in(trace);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("ev":"scene")"), std::string::npos);
  EXPECT_NE(text.find("session_end"), std::string::npos) << "written while the world shuts down";
}

TEST(AppRun, TheSameSeedGivesTheSameTrace) {
  // Each run gets its own data directory. With a shared one, the second run would start from the
  // first one's save files and could differ for that reason alone.
  Testing::TempDirectory a("replay-a"), b("replay-b");
  int status = 0;
  const std::string first =
      RunGame("--headless --frames 90 --seed 3 --trace - --data-dir " + a.Path().string(), status);
  const std::string second =
      RunGame("--headless --frames 90 --seed 3 --trace - --data-dir " + b.Path().string(), status);
  // The whole output is compared, so a wall-clock time or a data path printed into the trace would
  // break this.
  EXPECT_EQ(first, second);
}

TEST(AppOptions, ParsesTheScriptOptionsAndRefusesBadSafeAreas) {
  std::string error;
  auto o = Parse({"--script", "play.txt", "--trace-pointers", "--safe-area", "0", "40", "0", "80.5"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->Script, "play.txt");
  EXPECT_TRUE(o->TracePointers);
  ASSERT_TRUE(o->SafeAreaInsets);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the template list and the braces.
  EXPECT_EQ(*o->SafeAreaInsets, (std::array<float, 4>{0, 40, 0, 80.5f}));
  const auto defaults = Parse({}, error);
  EXPECT_FALSE(defaults->TracePointers) << "pointer events stay out of the trace unless asked for";
  EXPECT_FALSE(defaults->SafeAreaInsets);
  // Three insets instead of four, a negative one, one that is no number, an infinite one, and a
  // script option without its file.
  for (const auto& bad : std::vector<std::vector<const char*>>{{"--safe-area", "1", "2", "3"},
                                                               {"--safe-area", "1", "2", "3", "-4"},
                                                               {"--safe-area", "1", "x", "3", "4"},
                                                               {"--safe-area", "inf", "2", "3", "4"},
                                                               {"--script"}}) {
    EXPECT_FALSE(Parse(bad, error)) << bad.size();
    EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
  }
}

// A script over the interface test screen with every kind of pointer command.
constexpr const char* REPLAY_SCRIPT =
    "wait 0.2\n"
    "tap 270 180\n"
    "drag 100 500 400 520 0.3\n"
    "finger 1\n"
    "down 50 50\n"
    "wait 0.1\n"
    "move 60 70\n"
    "up 60 70\n"
    "wait 0.5\n";

TEST(AppRun, TheSameScriptAndSeedGiveTheSameTraceByteForByte) {
  Testing::TempDirectory a("script-a"), b("script-b");
  Testing::WriteFile(a.Path() / "play.txt", REPLAY_SCRIPT);
  // Runs the script found in the given directory, so the two runs differ in their paths but not in
  // script, seed or scene.
  const auto run = [](const Testing::TempDirectory& dir) {
    int status = 0;
    const std::string out =
        RunGame("--headless --scene UI_Test --seed 5 --trace - --trace-pointers --script " +
                    (dir.Path() / "play.txt").string() + " --data-dir " + dir.Path().string(),
                status);
    EXPECT_EQ(status, 0) << out;
    return out;
  };
  Testing::WriteFile(b.Path() / "play.txt", REPLAY_SCRIPT);
  const std::string first = run(a);
  const std::string second = run(b);
  EXPECT_NE(first.find(R"("ev":"pointer","id":0,"phase":"down","x":270,"y":180)"), std::string::npos)
      << first;
  // The script's "finger 1" line changes the pointer for the commands after it: the tap before it
  // is traced as id 0, this release as id 1.
  EXPECT_NE(first.find(R"("ev":"pointer","id":1,"phase":"up","x":60,"y":70)"), std::string::npos) << first;
  EXPECT_EQ(first.find(R"("kind":"error")"), std::string::npos) << first;
  // The up of finger 1 comes at frame 41; the last wait ends at frame 71, and the run with it.
  EXPECT_NE(first.find(R"({"frame":71,)"), std::string::npos) << first;
  // The closing wait of 0.5 s takes 30 frames at 60 a second, and 41 + 30 = 71, so a frame 72
  // would mean that the run outlived its script.
  EXPECT_EQ(first.find(R"({"frame":72,)"), std::string::npos) << "the run ends with the script: " << first;
  EXPECT_EQ(first, second);
}

TEST(AppRun, AScriptedScreenshotIsWrittenMidRun) {
  Testing::TempDirectory dir("script-shot");
  // The space in the name is deliberate: the script line does not quote the path, so the command
  // has to accept it whole.
  const auto shot = dir.Path() / "mid run.png";
  // The waits on both sides put the picture inside the run, neither at its first frame nor at its
  // end.
  Testing::WriteFile(dir.Path() / "play.txt", "wait 0.1\nscreenshot " + shot.string() + "\nwait 0.1\n");
  int status = 0;
  const std::string out =
      RunGame("--headless --size 32x48 --scene UI_Test --script " + (dir.Path() / "play.txt").string() +
                  " --data-dir " + dir.Path().string(),
              status, true);
  if (out.find("screenshots are unavailable") != std::string::npos) {
    EXPECT_NE(status, 0) << "a script that cannot take its screenshot fails: " << out;
    GTEST_SKIP() << out;
  }
  EXPECT_EQ(status, 0) << out;
  std::ifstream in(shot, std::ios::binary);
  unsigned char header[24] = {};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << out;
  EXPECT_EQ(header[19], 32) << "width in the header chunk";
  EXPECT_EQ(header[23], 48) << "height in the header chunk";
}

TEST(AppRun, AScriptWithABadLineStopsTheRunWithItsLineNumber) {
  Testing::TempDirectory dir("script-bad");
  struct Case {
    const char* Script;
    const char* Message;
    bool Started;  // whether the game ran before the line failed
  };
  const Case cases[] = {
      {"tap 1 1\njump 3\nwait x\n", "play.txt:2: unknown command 'jump'", false},
      {"tap 1 1\njump 3\nwait x\n", "play.txt:3: bad number 'x' for S", false},
      {"wait 0.1\nup 1 1\n", "play.txt:2: finger 0 is not down", true},
  };
  for (const Case& c : cases) {
    Testing::WriteFile(dir.Path() / "play.txt", c.Script);
    int status = 0;
    const std::string out =
        RunGame("--headless --seconds 5 --trace - --script " + (dir.Path() / "play.txt").string() +
                    " --data-dir " + dir.Path().string(),
                status, true);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find(c.Message), std::string::npos) << out;
    // Compares two truth values, so one line covers both kinds of case: a scene event must be
    // there if the game started and must be missing if it did not.
    EXPECT_EQ(out.find(R"("ev":"scene")") != std::string::npos, c.Started) << out;
    EXPECT_EQ(out.find(R"("ev":"pointer")"), std::string::npos) << "no pointer events unless asked for";
    // The third case fails after 0.1 s, about frame 6, while the 5 s limit would allow some 300
    // frames; reaching frame 60 would mean the run carried on past the error.
    EXPECT_EQ(out.find(R"("frame":60,)"), std::string::npos) << "the run stops at the bad line: " << out;
  }
}

TEST(AppDumpSave, RejectsWhatIsNoSaveFile) {
  Testing::TempDirectory dir("dump");
  Testing::WriteFile(dir.Path() / "junk.dat", "not a save");
  // Unreadable content and a missing file give the same status, 1.
  EXPECT_EQ(App::DumpSave((dir.Path() / "junk.dat").string()), 1);
  EXPECT_EQ(App::DumpSave((dir.Path() / "missing.dat").string()), 1);
}

TEST(AppDumpSave, PrintsARecordFollowedByOtherBytesAndSaysSo) {
  Testing::TempDirectory dir("dump-trailing");
  const std::vector<std::byte> record =
      Engine::Nrbf::WriteRecord(KelTemplateNamespace::ShopSaveData{.Coins = 5}.ToRecord());
  // The string is built with an explicit length because the binary record can hold zero bytes,
  // which would end a plain C string early. The "zz" adds the two stray bytes that the message
  // counts.
  Testing::WriteFile(dir.Path() / "configuration.dat",
                     std::string(reinterpret_cast<const char*>(record.data()), record.size()) + "zz");
  // DumpSave runs inside the test process here, so its streams have to be captured before the
  // call. They are kept apart because the record belongs on standard output and the remark about
  // extra bytes on standard error, and the status stays 0.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(App::DumpSave((dir.Path() / "configuration.dat").string()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(R"("coins":5)"), std::string::npos) << out;
  EXPECT_NE(err.find("2 bytes after the end of its record"), std::string::npos) << err;
}
