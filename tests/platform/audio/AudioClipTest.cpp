/*
 * Feeds WAV images built in memory, files on disk and plain float arrays into AudioClip's three
 * factories, FromWavBytes, LoadWav and FromSamples. Good input must come back as a clip whose
 * name, shape and samples match what went in, and bad input as null plus one logged line that
 * names the source. WavBytes lays out the bytes, so a case can put chunks in odd orders or make a
 * header field lie. Where logging matters, a CapturedLog is handed in as the sink and its line
 * count is checked along with the clip.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/audio/WavBytes.h"

namespace Engine {
namespace {

using Testing::WavBytes;

// Collects what a factory logs. The sink holds a pointer to this object, so the CapturedLog has to
// stay in place and outlive the calls it is given to. Each line is copied into a string, because
// the view may not last beyond the call.
struct CapturedLog {
  std::vector<std::string> Lines;
  AudioLog Sink() {
    return [this](std::string_view line) { Lines.emplace_back(line); };
  }
};

// The scale from 16-bit samples to floats: -32768 becomes exactly -1, 16384 becomes 0.5 and 32767
// lands just below 1. Dividing by a power of two loses nothing in a float.
constexpr float TO_FLOAT = 1.0f / 32768.0f;

TEST(AudioClip, ReadsMonoAndStereoPcm) {
  struct Case {
    const char* Label;
    std::vector<uint8_t> Bytes;
    int Channels;
    int Frequency;
    std::vector<int16_t> Samples;
  };
  // Both ends of the 16-bit range and -1 are here, so a reader that mixes up the sign or the byte
  // order shows itself.
  const std::vector<int16_t> mono = {0, 16384, -32768, 32767, -1, 100};
  // Interleaved left and right, so these six values are three frames.
  const std::vector<int16_t> stereo = {1000, -1000, 2000, -2000, 32767, -32768};
  // The extensible case carries tag 0xFFFE with sub-format 1, so it is accepted only if the reader
  // looks past the tag to the sub-format.
  const std::vector<Case> cases = {
      {"mono 22050", WavBytes::Simple(1, 22050, mono), 1, 22050, mono},
      {"stereo 44100", WavBytes::Simple(2, 44100, stereo), 2, 44100, stereo},
      {"extensible mono 8000",
       WavBytes()
           .Chunk("fmt ", WavBytes::Format(1, 8000, 16, 0xFFFE))
           .Chunk("data", WavBytes::Samples(mono))
           .Build(),
       1, 8000, mono},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    CapturedLog log;
    auto clip = AudioClip::FromWavBytes(c.Bytes, "clip", log.Sink());
    // Fatal, since the lines below dereference the clip. The scoped trace tells which case stopped
    // the test.
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_EQ(clip->Name(), "clip");
    EXPECT_EQ(clip->Channels(), c.Channels);
    EXPECT_EQ(clip->Frequency(), c.Frequency);
    // Frames count one sample per channel: six stereo samples make 3 frames, six mono samples make
    // 6.
    EXPECT_EQ(clip->FrameCount(), static_cast<int64_t>(c.Samples.size()) / c.Channels);
    // The sizes must agree before the loop indexes both arrays.
    ASSERT_EQ(clip->Samples().size(), c.Samples.size());
    for (size_t i = 0; i < c.Samples.size(); ++i) {
      EXPECT_FLOAT_EQ(clip->Samples()[i], static_cast<float>(c.Samples[i]) * TO_FLOAT) << "sample " << i;
    }
  }
}

// Length depends on frames, not on samples: 11025 stereo frames hold 22050 samples, yet at 44100
// Hz they last 0.25 s. The last case has a data chunk with nothing in it, which still gives a
// clip, of length 0, unlike a file with no data chunk at all.
TEST(AudioClip, LengthIsFramesOverFrequency) {
  struct Case {
    int Channels;
    int Frequency;
    int Frames;
    float Seconds;
  };
  for (const Case& c : {Case{1, 22050, 22050, 1.0f}, Case{2, 44100, 11025, 0.25f}, Case{1, 8000, 12000, 1.5f},
                        Case{2, 48000, 0, 0.0f}}) {
    SCOPED_TRACE(std::to_string(c.Channels) + " ch, " + std::to_string(c.Frequency) + " Hz");
    auto clip = AudioClip::FromWavBytes(
        WavBytes::Simple(c.Channels, c.Frequency,
                         std::vector<int16_t>(static_cast<size_t>(c.Frames * c.Channels))),
        "clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), c.Seconds);
  }
}

// Every case wraps the same four mono samples in a different harmless oddity, and all must decode
// alike and without a log line. A chunk's place in the file must not matter, even when the samples
// come before the format that describes them.
TEST(AudioClip, SkipsChunksItDoesNotReadWhereverTheyAre) {
  const std::vector<int16_t> samples = {10, 20, 30, 40};
  const auto fmt = WavBytes::Format(1, 16000);
  const auto data = WavBytes::Samples(samples);
  const auto odd = WavBytes::Text("odd");  // 3 bytes: padded to 4 in the file
  struct Case {
    const char* Label;
    std::vector<uint8_t> Bytes;
  };
  // Nine bytes at two bytes a frame: four whole frames count and the ninth byte is dropped. The
  // chunk declares size 9, and the padding byte that follows is not part of it.
  auto oddData = data;
  oddData.push_back(0x7F);  // a stray byte: half a frame
  const std::vector<Case> cases = {
      {"list before format", WavBytes().Chunk("LIST", odd).Chunk("fmt ", fmt).Chunk("data", data).Build()},
      {"fact between",
       WavBytes().Chunk("fmt ", fmt).Chunk("fact", WavBytes::Text("1234")).Chunk("data", data).Build()},
      {"samples before format", WavBytes().Chunk("data", data).Chunk("fmt ", fmt).Build()},
      {"trailing tag chunk", WavBytes().Chunk("fmt ", fmt).Chunk("data", data).Chunk("id3 ", odd).Build()},
      {"riff size too large", WavBytes().Chunk("fmt ", fmt).Chunk("data", data).Build(1000)},
      {"riff size zero",
       [&] {
         auto b = WavBytes().Chunk("fmt ", fmt).Chunk("data", data).Build();
         // Bytes 4 to 7 hold the RIFF size, so the header now claims an empty file. The samples
         // must still be found, which means that field can't be used as the limit for reading.
         b[4] = b[5] = b[6] = b[7] = 0;
         return b;
       }()},
      {"cut-off tag chunk after the samples",
       [&] {
         auto b = WavBytes()
                      .Chunk("fmt ", fmt)
                      .Chunk("data", data)
                      .Chunk("id3 ", WavBytes::Text("tagtagtag"))
                      .Build();
         // The tag body is 9 bytes plus one of padding, so cutting 4 leaves a chunk that claims
         // more than the file holds. That is tolerated because the samples before it are complete.
         b.resize(b.size() - 4);
         return b;
       }()},
      {"junk shorter than a chunk header",
       [&] {
         auto b = WavBytes().Chunk("fmt ", fmt).Chunk("data", data).Build();
         // A chunk header takes 8 bytes, four of id and four of size, so these three can't start
         // another chunk.
         b.insert(b.end(), {'x', 'y', 'z'});
         return b;
       }()},
      {"half a frame at the end", WavBytes().Chunk("fmt ", fmt).Chunk("data", oddData).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    CapturedLog log;
    auto clip = AudioClip::FromWavBytes(c.Bytes, "clip", log.Sink());
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_EQ(clip->FrameCount(), 4);
    // The last sample is checked because a wrong start offset or a lost tail would change it.
    EXPECT_FLOAT_EQ(clip->Samples()[3], 40 * TO_FLOAT);
  }
}

// Each case spoils one thing and must give null with a single line that holds the name passed in.
// The good file is 244 bytes: 12 of RIFF header, 24 of format chunk and 208 of data chunk, which
// is what the two cuts are measured against.
TEST(AudioClip, BrokenBytesGiveNullAndOneLineNamingTheFile) {
  const auto fmt = WavBytes::Format(1, 22050);
  const auto data = WavBytes::Samples(std::vector<int16_t>(100, 7));
  const auto good = WavBytes().Chunk("fmt ", fmt).Chunk("data", data).Build();
  struct Case {
    const char* Label;
    std::vector<uint8_t> Bytes;
  };
  // The cut at 20 bytes keeps the format chunk's header but none of its body. The cut of 10 bytes
  // leaves 190 of the 200 declared sample bytes, and unlike a cut tag chunk this is refused. In
  // the block size case 16-bit stereo needs 4 bytes a frame while the header says 2.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", WavBytes::Text("this is not a sound at all, just some words")},
      {"riff but not wave",
       [] {
         auto b = WavBytes::Simple(1, 22050, {1, 2});
         // Byte 8 is the first letter of the WAVE mark, which follows the four-byte id and the
         // four-byte size.
         b[8] = 'A';
         return b;
       }()},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut in the samples", std::vector<uint8_t>(good.begin(), good.end() - 10)},
      {"no format", WavBytes().Chunk("data", data).Build()},
      {"no samples", WavBytes().Chunk("fmt ", fmt).Build()},
      {"format too short", WavBytes()
                               .Chunk("fmt ", std::vector<uint8_t>(fmt.begin(), fmt.begin() + 10))
                               .Chunk("data", data)
                               .Build()},
      {"8-bit", WavBytes().Chunk("fmt ", WavBytes::Format(1, 22050, 8)).Chunk("data", data).Build()},
      {"float samples",
       WavBytes().Chunk("fmt ", WavBytes::Format(1, 22050, 16, 3)).Chunk("data", data).Build()},
      {"extensible float",
       WavBytes().Chunk("fmt ", WavBytes::Format(1, 22050, 16, 0xFFFE, -1, 3)).Chunk("data", data).Build()},
      {"three channels", WavBytes().Chunk("fmt ", WavBytes::Format(3, 22050)).Chunk("data", data).Build()},
      {"zero channels", WavBytes().Chunk("fmt ", WavBytes::Format(0, 22050)).Chunk("data", data).Build()},
      {"zero sample rate", WavBytes().Chunk("fmt ", WavBytes::Format(1, 0)).Chunk("data", data).Build()},
      {"block size wrong",
       WavBytes().Chunk("fmt ", WavBytes::Format(2, 22050, 16, 1, 2)).Chunk("data", data).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    CapturedLog log;
    EXPECT_EQ(AudioClip::FromWavBytes(c.Bytes, "sounds/broken.wav", log.Sink()), nullptr);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("sounds/broken.wav"), std::string::npos) << log.Lines[0];
  }
}

TEST(AudioClip, LoadWavNamesTheClipAfterTheFileAndReportsAMissingOne) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("kel_audio_clip_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "bone_crack.wav";
  {
    const auto bytes = WavBytes::Simple(1, 22050, {1, 2, 3});
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadWav opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  CapturedLog log;
  auto clip = AudioClip::LoadWav(path, log.Sink());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "bone_crack");
  EXPECT_EQ(clip->FrameCount(), 3);

  const auto missing = dir / "not_there.wav";
  EXPECT_EQ(AudioClip::LoadWav(missing, log.Sink()), nullptr);
  // The log is shared by all three loads, so one line here also proves that the good load wrote
  // nothing.
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_NE(log.Lines[0].find(missing.string()), std::string::npos) << log.Lines[0];

  // A broken file on disk is reported with its path, not just its name.
  { std::ofstream(path, std::ios::binary) << "RIFF"; }
  EXPECT_EQ(AudioClip::LoadWav(path, log.Sink()), nullptr);
  ASSERT_EQ(log.Lines.size(), 2u);
  EXPECT_NE(log.Lines[1].find(path.string()), std::string::npos) << log.Lines[1];
  std::filesystem::remove_all(dir);
}

// Samples must fill whole frames of one or two channels at a rate above zero. Five stereo samples
// leave half a frame, while twelve samples in six channels divide evenly and are refused for the
// channel count alone.
TEST(AudioClip, FromSamplesRefusesShapesItCannotPlay) {
  struct Case {
    const char* Label;
    int Frequency;
    int Channels;
    size_t Samples;
    bool Ok;
  };
  for (const Case& c : {Case{"mono", 22050, 1, 5, true}, Case{"stereo", 48000, 2, 6, true},
                        Case{"odd stereo", 48000, 2, 5, false}, Case{"no channels", 48000, 0, 4, false},
                        Case{"surround", 48000, 6, 12, false}, Case{"no rate", 0, 1, 4, false}}) {
    SCOPED_TRACE(c.Label);
    CapturedLog log;
    auto clip = AudioClip::FromSamples("generated", c.Frequency, c.Channels,
                                       std::vector<float>(c.Samples, 0.5f), log.Sink());
    EXPECT_EQ(clip != nullptr, c.Ok);
    EXPECT_EQ(log.Lines.size(), c.Ok ? 0u : 1u);
    if (!c.Ok) {
      EXPECT_NE(log.Lines[0].find("generated"), std::string::npos);
    }
  }
}

// The game's sound effects in content/sounds (made by tools/sounds) load and stay small.
TEST(AudioClip, GameSoundsLoad) {
  const char* contentDir = std::getenv("KEL_CONTENT_DIR");
  // Without the variable there is no folder to look in, so the test is skipped rather than failed.
  if (!contentDir) GTEST_SKIP() << "KEL_CONTENT_DIR is not set";
  const auto dir = std::filesystem::path(contentDir) / "sounds";
  const char* names[] = {"button_click_neutral",
                         "button_click_positive",
                         "button_click_negative",
                         "bone_crack",
                         "bone_break",
                         "coin",
                         "level_complete",
                         "level_failed",
                         "gauge_tick"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto path = dir / (std::string(name) + ".wav");
    CapturedLog log;
    auto clip = AudioClip::LoadWav(path, log.Sink());
    ASSERT_NE(clip, nullptr) << (log.Lines.empty() ? "" : log.Lines[0]);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_GT(clip->Length(), 0.02f);
    // For 16-bit mono at 22050 Hz, 60 KiB is about 1.4 seconds of sound.
    EXPECT_LT(std::filesystem::file_size(path), 60u * 1024u);
    float peak = 0;
    for (float s : clip->Samples())
      peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);  // audible
    EXPECT_LT(peak, 1.0f);  // and not clipped
  }
}

}  // namespace
}  // namespace Engine
