// The executable's command line, its save dump, and a headless run end to end.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/Options.h"
#include "app/SaveDump.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/ShopSaveData.h"
#include "tests/support/TestWorld.h"

namespace {

std::optional<App::Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "kelgame");
  return App::ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

// Runs the game binary and returns its standard output, with its log lines if asked.
std::string RunGame(const std::string& arguments, int& status, bool withLog = false) {
  const std::string command =
      std::string(KELGAME_BINARY) + " " + arguments + (withLog ? " 2>&1" : " 2>/dev/null");
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
    out.append(buf.data(), n);
  status = pclose(pipe);
  return out;
}

}  // namespace

TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
  std::string error;
  auto o =
      Parse({"--headless", "--frames", "12", "--trace", "-", "--data-dir", "/tmp/x", "--seed", "7"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 12);
  EXPECT_EQ(o->trace, "-");
  EXPECT_EQ(o->dataDirectory, "/tmp/x");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(Parse({"--seconds", "1.5"}, error)->seconds, 1.5);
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
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_EQ(o->screenshot, "shot.png");
  EXPECT_EQ(o->scene, "UI_Test");
  const auto defaults = Parse({}, error);
  EXPECT_EQ(defaults->width, 540) << "portrait by default";
  EXPECT_EQ(defaults->height, 960);
  for (const char* bad : {"720", "720x", "x1280", "0x10", "10x-1", "720*1280", "99999x10", "1.5x2"}) {
    EXPECT_FALSE(Parse({"--size", bad}, error)) << bad;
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
  EXPECT_EQ(status, 0) << out;
  if (out.find("screenshots are unavailable") != std::string::npos) GTEST_SKIP() << out;
  std::ifstream in(shot, std::ios::binary);
  unsigned char header[24] = {};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << out;
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[19], 48) << "width in the header chunk";
  EXPECT_EQ(header[23], 80) << "height in the header chunk";
}

TEST(AppRun, AHeadlessRunBootsTheTemplateAndLoadsTheLevelWithoutErrors) {
  Testing::TempDirectory data("app-run");
  int status = 0;
  const std::string out =
      RunGame("--headless --seconds 2 --trace - --data-dir " + data.Path().string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(R"("ev":"scene","name":"Level_1","index":0)"), std::string::npos) << out;
  EXPECT_EQ(out.find(R"("kind":"error")"), std::string::npos) << out;
  EXPECT_EQ(out.find(R"("kind":"exception")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("ev":"save","file":"levels.dat")"), std::string::npos) << out;
  EXPECT_EQ(out.find("configuration.dat"), std::string::npos) << "a bare start writes no shop save";

  const std::string dump = RunGame("--dump-save " + (data.Path() / "levels.dat").string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dump.rfind(R"({"class":"KelTemplateNamespace.GalleryModule+SaveData")", 0), 0u) << dump;
}

TEST(AppRun, ATraceFileHoldsTheWholeRunUpToTheSessionsEnd) {
  Testing::TempDirectory dir("trace-file");
  int status = 0;
  const auto trace = dir.Path() / "trace.jsonl";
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
  Testing::TempDirectory a("replay-a"), b("replay-b");
  int status = 0;
  const std::string first =
      RunGame("--headless --frames 90 --seed 3 --trace - --data-dir " + a.Path().string(), status);
  const std::string second =
      RunGame("--headless --frames 90 --seed 3 --trace - --data-dir " + b.Path().string(), status);
  EXPECT_EQ(first, second);
}

TEST(AppDumpSave, RejectsWhatIsNoSaveFile) {
  Testing::TempDirectory dir("dump");
  Testing::WriteFile(dir.Path() / "junk.dat", "not a save");
  EXPECT_EQ(App::DumpSave((dir.Path() / "junk.dat").string()), 1);
  EXPECT_EQ(App::DumpSave((dir.Path() / "missing.dat").string()), 1);
}

TEST(AppDumpSave, PrintsARecordFollowedByOtherBytesAndSaysSo) {
  Testing::TempDirectory dir("dump-trailing");
  const std::vector<std::byte> record =
      Engine::Nrbf::WriteRecord(KelTemplateNamespace::ShopSaveData{.coins = 5}.ToRecord());
  Testing::WriteFile(dir.Path() / "configuration.dat",
                     std::string(reinterpret_cast<const char*>(record.data()), record.size()) + "zz");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(App::DumpSave((dir.Path() / "configuration.dat").string()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(R"("coins":5)"), std::string::npos) << out;
  EXPECT_NE(err.find("2 bytes after the end of its record"), std::string::npos) << err;
}
