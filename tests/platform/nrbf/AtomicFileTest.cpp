/*
 * Runs AtomicFile against a real temporary folder: writing, reading, existence, removal and the
 * sweeping up of temporary files. Several tests list the folder afterwards, since a temporary file
 * left beside the target is a failure even if the content is right. The last test forks a child
 * that saves records without pause, kills it at a random moment and reads the file back, which has
 * to hold one complete record. Those records carry their number throughout, so a mixture of two
 * saves would show.
 */
#include "platform/storage/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <set>

#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace Engine::Nrbf::Test {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class AtomicFileTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X in place, hence the modifiable string, and creates the folder
  // under a unique name, so tests running side by side do not share one.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kel-atomic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
  }
  void TearDown() override { fs::remove_all(_folder); }

  // Hidden names are listed too, which matters because the temporary files start with a dot.
  // Subfolders are not entered.
  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(_folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path _folder;
};

TEST_F(AtomicFileTest, WritesReplacesAndReadsFiles) {
  const fs::path file = _folder / "levels.dat";
  std::string error;
  ASSERT_TRUE(AtomicFile::Write(file, "a longer first version", &error)) << error;
  std::string text;
  ASSERT_TRUE(AtomicFile::ReadAll(file, text, &error)) << error;
  EXPECT_EQ(text, "a longer first version");

  const Bytes record = WriteRecord(BagPartsRecord());
  ASSERT_TRUE(AtomicFile::Write(file, record, &error, AtomicFile::Sync::None)) << error;
  // Starts with a byte in it to show that ReadAll replaces what the buffer held rather than
  // appending.
  Bytes bytes = S().Hex("FF");
  ASSERT_TRUE(AtomicFile::ReadAll(file, bytes, &error)) << error;
  EXPECT_EQ(bytes, record);
  ASSERT_TRUE(AtomicFile::Write(file, "", &error)) << error;
  ASSERT_TRUE(AtomicFile::ReadAll(file, bytes, &error)) << error;
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"levels.dat"});  // no temporary file stays behind
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile) {
  const fs::path file = _folder / "configuration.dat";
  ASSERT_TRUE(AtomicFile::Write(file, "old", nullptr));
  // A new file would not get this mode under a usual umask, so the second Write has to carry it
  // over from the file it replaces.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(AtomicFile::Write(file, "new", nullptr));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, ReportsFailuresAndLeavesTheOldFile) {
  const fs::path file = _folder / "levels.dat";
  ASSERT_TRUE(AtomicFile::Write(file, "old", nullptr));
  fs::create_directory(_folder / "folder");
  std::string error;
  std::string text;

  EXPECT_FALSE(AtomicFile::Write(_folder / "missing" / "levels.dat", "x", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("missing/levels.dat"));
  // A folder stands at the target, so it is the replacement that fails. The listing at the end
  // shows that the failed writes left no temporary file.
  EXPECT_FALSE(AtomicFile::Write(_folder / "folder", "x", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot replace"));
  EXPECT_FALSE(AtomicFile::Write(_folder / "", "x", &error));

  EXPECT_FALSE(AtomicFile::ReadAll(_folder / "absent.dat", text, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("absent.dat"));
  EXPECT_FALSE(AtomicFile::ReadAll(_folder / "folder", text, &error));
  // The last argument limits the size: "old" has 3 bytes, one more than allowed.
  EXPECT_FALSE(AtomicFile::ReadAll(file, text, &error, 2));
  EXPECT_THAT(error, ::testing::HasSubstr("larger than 2 bytes"));
  EXPECT_TRUE(text.empty());

  ASSERT_TRUE(AtomicFile::ReadAll(file, text, &error)) << error;
  EXPECT_EQ(text, "old");
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"folder", "levels.dat"}));
}

TEST_F(AtomicFileTest, TellsWhetherAFileExistsAndRemovesIt) {
  const fs::path file = _folder / "levels.dat";
  EXPECT_FALSE(AtomicFile::Exists(file));
  std::string error;
  EXPECT_TRUE(AtomicFile::Remove(file, &error)) << "no file is no failure: " << error;
  ASSERT_TRUE(AtomicFile::Write(file, "saved", nullptr));
  EXPECT_TRUE(AtomicFile::Exists(file));
  EXPECT_TRUE(AtomicFile::Remove(file, &error)) << error;
  EXPECT_FALSE(AtomicFile::Exists(file));

  // A folder in place of the file exists, and is not removed as a file.
  fs::create_directories(_folder / "configuration.dat" / "inside");
  EXPECT_TRUE(AtomicFile::Exists(_folder / "configuration.dat"));
  EXPECT_FALSE(AtomicFile::Remove(_folder / "configuration.dat", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot delete"));
  EXPECT_THAT(error, ::testing::HasSubstr("configuration.dat"));
  EXPECT_TRUE(fs::is_directory(_folder / "configuration.dat" / "inside"));
}

TEST_F(AtomicFileTest, RemovesOnlyItsOwnLeftovers) {
  const fs::path file = _folder / "levels.dat";
  ASSERT_TRUE(AtomicFile::Write(file, "saved", nullptr));
  // The first two have the form of this file's temporary files, two numbers joined by a dash
  // between the file name and .tmp. The third has a word there and the fourth belongs to another
  // file, so both must survive.
  for (const char* name :
       {".levels.dat.123-0.tmp", ".levels.dat.9-17.tmp", ".levels.dat.notes.tmp", ".other.dat.1-1.tmp"}) {
    ASSERT_TRUE(AtomicFile::Write(_folder / name, "x", nullptr));
  }
  AtomicFile::RemoveLeftovers(file);
  EXPECT_EQ(FolderEntries(),
            (std::set<std::string>{"levels.dat", ".levels.dat.notes.tmp", ".other.dat.1-1.tmp"}));
}

// Record `n` of the crash test: a small one or one of many pages, told apart by its counter.
Record NumberedRecord(int32_t n) {
  // Even numbers give 3 levels and odd ones 3000, so consecutive saves alternate between a short
  // file and one of tens of kilobytes. A new start with an old tail could not pass for either.
  const std::size_t levels = n % 2 == 0 ? 3 : 3000;
  StringList passed;
  Int32List scores;
  for (std::size_t i = 0; i < levels; ++i) {
    // The number goes into each name and score, so a part taken from another record is noticed
    // wherever it lies.
    passed.push_back("Level_" + std::to_string(i) + "_" + std::to_string(n));
    scores.push_back(n);
  }
  return ScoresRecord({.Names = passed, .Values = scores, .Index = n, .Label = "Level_0"});
}

// A child process saves numbered records one after another and tells the parent, through a pipe, each
// number that Write has finished. The parent kills it with SIGKILL at a random moment; the file on disk
// must then read as the last finished record or the one being written, never as anything else.
TEST_F(AtomicFileTest, KilledWriterLeavesTheOldOrTheNewRecord) {
  const fs::path file = _folder / "levels.dat";
  const Schema schema = ScoresSchema();
  ASSERT_TRUE(AtomicFile::Write(file, WriteRecord(NumberedRecord(0)), nullptr));
  // The fixed seed repeats the delays from run to run; where in a write the kill lands still
  // varies.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  int32_t next = 1;  // the first record the next child writes

  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed. If a call fails it leaves by _exit, which skips the exit
    // handlers and the buffered output it inherited from the test process.
    if (child == 0) {
      ::close(report[0]);
      for (int32_t n = next;; ++n) {
        if (!AtomicFile::Write(file, WriteRecord(NumberedRecord(n)), nullptr)) ::_exit(2);
        // Reported only after Write has returned, so a number in the pipe stands for a record
        // already in place.
        if (::write(report[1], &n, sizeof n) != sizeof n) ::_exit(3);
      }
    }
    ::close(report[1]);
    // Let one write finish so that every round replaces the file at least once, then kill at random.
    int32_t finished = next - 1;
    // Blocks until the child has finished its first record. The parent has closed its own writing
    // end, so a child that dies early makes this read return 0 instead of waiting for good.
    ASSERT_EQ(::read(report[0], &finished, sizeof finished), static_cast<ssize_t>(sizeof finished));
    ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // kill also succeeds on a child that has exited but was not yet waited for, so the way it
    // ended is checked here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself: " << status;
    // Numbers sent before the kill are still in the pipe. Reading them out up to end of file
    // leaves the last one reported in finished.
    for (int32_t n = 0; ::read(report[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) {
      finished = n;
    }
    ::close(report[0]);

    Bytes bytes;
    std::string error;
    ASSERT_TRUE(AtomicFile::ReadAll(file, bytes, &error)) << error;
    Record onDisk;
    ASSERT_NO_THROW(onDisk = ReadRecord(bytes, schema));
    const int32_t found = *onDisk.Get<int32_t>("index");
    // The kill can fall after the file was replaced and before the number was sent. With 7 as the
    // last number reported, the file may hold 7 or 8.
    EXPECT_TRUE(found == finished || found == finished + 1) << "found " << found << " after " << finished;
    EXPECT_EQ(onDisk, NumberedRecord(found));
    // The next child goes on from what is on disk, so the numbers keep rising from round to round.
    next = found + 1;
  }

  // A writer killed halfway cannot delete its temporary file, so several may have gathered over
  // the rounds; one sweep must take them all.
  AtomicFile::RemoveLeftovers(file);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"levels.dat"});
}

}  // namespace
}  // namespace Engine::Nrbf::Test
