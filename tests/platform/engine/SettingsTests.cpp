// The settings store and the data directory it lives in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Settings.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;

// Checks how the settings store behaves in memory, how it passes through settings.json from one
// run to the next, and how the folder for that file is chosen. A run is played by a TestWorld: one
// world changes and saves the store, its block ends, and a second world on the same temporary
// folder reads back what reached the disk. Failures are judged by the return value of Save
// together with the captured log and trace. The folder tests change process-wide environment
// variables, which a scoped helper puts back.
std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  // The iterator leaves out "." and ".." and gives the rest in no fixed order, so an ordered
  // comparison suits a folder with a single file.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

class SettingsTest : public ::testing::Test {
 protected:
  Settings& S() { return w.World().GetSettings(); }
  Testing::TestWorld w;
};

TEST_F(SettingsTest, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(S().HasKey("nope"));
  EXPECT_EQ(S().GetInt("nope"), 0);
  EXPECT_EQ(S().GetInt("nope", 7), 7);
  EXPECT_EQ(S().GetString("nope"), "");
  EXPECT_EQ(S().GetString("nope", "fallback"), "fallback");
  EXPECT_EQ(&Settings::Current(), &S());
}

TEST_F(SettingsTest, IntsAndStringsBySetAndGet) {
  S().SetInt("coins", 120);
  S().SetString("name", "Kel");
  EXPECT_EQ(S().GetInt("coins"), 120);
  EXPECT_EQ(S().GetString("name"), "Kel");
  EXPECT_TRUE(S().HasKey("coins"));
  EXPECT_TRUE(S().HasKey("name"));
  S().SetInt("coins", -5);
  // The default of 99 shows that a stored negative number is returned as it is and not taken for a
  // missing key.
  EXPECT_EQ(S().GetInt("coins", 99), -5);
}

TEST_F(SettingsTest, AKeyHoldsOneKindAtATime) {
  S().SetInt("value", 3);
  S().SetString("value", "three");
  // Storing the string dropped the old 3, so the int read falls back to its default. The reverse
  // change below must do the same to the string.
  EXPECT_EQ(S().GetInt("value", -1), -1);
  EXPECT_EQ(S().GetString("value"), "three");
  S().SetInt("value", 4);
  EXPECT_EQ(S().GetString("value", "none"), "none");
  EXPECT_EQ(S().GetInt("value"), 4);
}

TEST_F(SettingsTest, DeleteOneKeyOrAll) {
  S().SetInt("a", 1);
  S().SetString("b", "x");
  S().SetInt("c", 3);
  // Deletion goes by name, whichever kind the key holds, and an unknown key is quietly accepted.
  S().DeleteKey("a");
  S().DeleteKey("b");
  S().DeleteKey("never there");
  EXPECT_FALSE(S().HasKey("a"));
  EXPECT_FALSE(S().HasKey("b"));
  EXPECT_EQ(S().GetInt("c"), 3);
  S().DeleteAll();
  EXPECT_FALSE(S().HasKey("c"));
}

TEST(SettingsStoreTest, SaveWritesSettingsJsonAtomicallyAndTheNextRunReadsIt) {
  EngineTests::TempDir data("settings");
  // The quote, backslash and newline need escaping in JSON, and the last two bytes form one UTF-8
  // character that must come back unchanged.
  const std::string awkward = "quote \" backslash \\ newline \n unicode \xC3\xBC";
  {
    Testing::TestWorld w({.DataDirectory = data.Path()});
    Settings& s = w.World().GetSettings();
    s.SetInt("coins", 120);
    // The ends of the int range show up a detour through a narrower or less exact type: as a
    // float, INT_MAX would become 2147483648.
    s.SetInt("lowest", INT_MIN);
    s.SetInt("highest", INT_MAX);
    s.SetString("name", "Kel");
    s.SetString("awkward", awkward);
    EXPECT_TRUE(s.Save());
    EXPECT_THAT(FileNames(data.Path()), ElementsAre("settings.json")) << "no temporary file is left behind";
    const auto events = w.TraceEvents("settings");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["file"], "settings.json");
    EXPECT_EQ(w.CountLogs(LogKind::Error), 0) << w.LogText();
  }
  Testing::TestWorld next({.DataDirectory = data.Path()});
  const Settings& s = next.World().GetSettings();
  EXPECT_EQ(s.GetInt("coins"), 120);
  EXPECT_EQ(s.GetInt("lowest"), INT_MIN);
  EXPECT_EQ(s.GetInt("highest"), INT_MAX);
  EXPECT_EQ(s.GetString("name"), "Kel");
  EXPECT_EQ(s.GetString("awkward"), awkward);
  EXPECT_EQ(next.CountLogs(LogKind::Error), 0) << next.LogText();
}

TEST(SettingsStoreTest, ChangesAfterTheLastSaveAreNotWritten) {
  EngineTests::TempDir data("settings");
  {
    Testing::TestWorld w({.DataDirectory = data.Path()});
    Settings& s = w.World().GetSettings();
    s.SetInt("saved", 1);
    s.Save();
    // From here on the changes live in memory only. Destroying the world must not save them, so
    // the next run still finds 1; code that wants a change kept has to call Save.
    s.SetInt("saved", 2);
    s.SetInt("unsaved", 3);
    s.DeleteKey("nothing");
  }
  Testing::TestWorld next({.DataDirectory = data.Path()});
  EXPECT_EQ(next.World().GetSettings().GetInt("saved"), 1);
  EXPECT_FALSE(next.World().GetSettings().HasKey("unsaved"));
}

// Each parameter is the complete content of a settings file.
class CorruptSettingsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CorruptSettingsTest, GivesAnEmptyStoreAndOneError) {
  EngineTests::TempDir data("settings");
  // The file has to exist before the world is built, because the error is expected as soon as the
  // store is first fetched.
  Testing::WriteFile(data.Path() / "settings.json", GetParam());
  {
    Testing::TestWorld w({.DataDirectory = data.Path()});
    Settings& s = w.World().GetSettings();
    EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
    EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "settings.json")) << w.LogText();
    // These two keys are the well-formed entries that sit beside a bad one in some of the files;
    // finding either would mean a partial load.
    EXPECT_FALSE(s.HasKey("good"));
    EXPECT_FALSE(s.HasKey("s"));
    s.SetInt("fresh", 5);
    EXPECT_TRUE(s.Save()) << "a corrupt file is replaced by the next save";
  }
  Testing::TestWorld next({.DataDirectory = data.Path()});
  // A second run without errors shows that the save replaced the damaged content with a readable
  // file.
  EXPECT_EQ(next.CountLogs(LogKind::Error), 0) << next.LogText();
  EXPECT_EQ(next.World().GetSettings().GetInt("fresh"), 5);
}

// The cases go from broken syntax and an empty file through wrong top-level types to wrong types
// inside a section. In the last one all the ints are valid and only a string entry is wrong, so no
// value may be kept until both sections have been checked.
INSTANTIATE_TEST_SUITE_P(Files, CorruptSettingsTest,
                         ::testing::Values("{not json", "", "[]", "42", "null",
                                           R"({"ints": 5, "strings": {}})",
                                           // one bad value spoils the whole file: nothing half-loaded
                                           R"({"ints": {"good": 1, "bad": "x"}, "strings": {"s": "t"}})",
                                           R"({"ints": {"good": 1}, "strings": {"s": 2}})"));

TEST(SettingsStoreTest, ASaveThatCannotWriteIsLoggedAndReportsFailure) {
  EngineTests::TempDir base("settings");
  const std::filesystem::path blocker = base.Path() / "blocker";
  // A folder cannot be created beneath a regular file, whoever runs the test, which makes this
  // failure more dependable than one based on permissions.
  Testing::WriteFile(blocker, "a file where the data folder should be");
  Testing::TestWorld w({.DataDirectory = blocker / "data"});
  Settings& s = w.World().GetSettings();
  s.SetInt("coins", 1);
  EXPECT_FALSE(s.Save());
  // The count includes the world's start, so a settings file that does not exist yet is no error;
  // the single entry comes from the failed save.
  EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "settings.json")) << w.LogText();
  // The trace event stands for a completed save, so a failed one must not write it.
  EXPECT_TRUE(w.TraceEvents("settings").empty());
  EXPECT_EQ(s.GetInt("coins"), 1) << "the store keeps its values";
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  // An empty string and no value are different requests: the first sets the variable to nothing,
  // the second removes it.
  ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    // The old value is copied before the change, since the pointer from getenv may no longer be
    // valid after setenv or unsetenv.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was not set before is removed again, not left behind as an empty one.
  ~ScopedEnv() {
    if (_old) {
      ::setenv(_name, _old->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }
  // A copy would restore the variable a second time, possibly over a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* _name;
  std::optional<std::string> _old;
};

struct ResolveCase {
  const char* Option;
  std::optional<std::string> Xdg, Home;
  std::filesystem::path Expected;  // relative paths are under the current folder
};

class DataDirectoryResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(DataDirectoryResolveTest, PrefersTheOptionThenXdgDataHomeThenHome) {
  const ResolveCase& c = GetParam();
  ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
  ScopedEnv home("HOME", c.Home);
  // Resolve must return an absolute path, so a relative expectation such as "kelgame-data" is
  // first placed under the current folder.
  const std::filesystem::path expected =
      c.Expected.is_absolute() ? c.Expected : std::filesystem::current_path() / c.Expected;
  EXPECT_EQ(DataDirectory::Resolve(c.Option), expected);
}

// Each row takes away one more source. An empty XDG_DATA_HOME counts as unset, so the rows with ""
// and with no value expect the same folder.
INSTANTIATE_TEST_SUITE_P(Sources, DataDirectoryResolveTest,
                         ::testing::Values(ResolveCase{"/opt/saves", "/xdg", "/home/u", "/opt/saves"},
                                           ResolveCase{"", "/xdg", "/home/u", "/xdg/kelgame"},
                                           ResolveCase{"", "", "/home/u", "/home/u/.local/share/kelgame"},
                                           ResolveCase{"", std::nullopt, "/home/u",
                                                       "/home/u/.local/share/kelgame"},
                                           ResolveCase{"", std::nullopt, std::nullopt, "kelgame-data"}));

TEST(DataDirectoryTest, GetCreatesTheWorldsDataFolder) {
  EngineTests::TempDir base("data");
  const std::filesystem::path nested = base.Path() / "nested" / "deeper";
  Testing::TestWorld w({.DataDirectory = nested});
  // Neither level of the path exists beforehand, so after this call both must have been created.
  EXPECT_EQ(DataDirectory::Get(), nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
}

}  // namespace
}  // namespace Engine
