/*
 * Turns WAV bytes or ready-made samples into a clip of interleaved floats. LoadWav measures and
 * reads a file, then hands its bytes to FromWavBytes, which walks the chunks, keeps the first
 * format and the first sample data, and converts the samples after the walk. FromSamples needs no
 * parsing but applies the same limits on channels and sample rate. A clip is constructed only once
 * the checks have passed, so callers never receive a half-filled one.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace Engine {

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr size_t RIFF_HEADER_BYTES = 12;  // "RIFF", size, "WAVE"
constexpr size_t CHUNK_HEADER_BYTES = 8;  // id, size
constexpr size_t FMT_MIN_BYTES = 16;
constexpr size_t FMT_EXTENSIBLE_MIN_BYTES = 40;
constexpr size_t FMT_SUBFORMAT_OFFSET = 24;  // the first two bytes of the sub-format GUID are the format tag

// WAV numbers are little-endian: bytes 44 AC (hex) give 0xAC44, or 44100. Nothing is
// bounds-checked here, so the caller must know that at + 1 lies inside the span.
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would
  // otherwise be shifted into the sign bit of an int.
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool IdIs(std::span<const uint8_t> b, size_t at, std::string_view id) {
  for (size_t i = 0; i < 4; ++i) {
    if (b[at + i] != static_cast<uint8_t>(id[i])) return false;
  }
  return true;
}

void Report(const AudioLog& log, std::string_view name, std::string_view problem) {
  if (!log) return;
  std::string line = "Audio clip '";
  line += name;
  line += "': ";
  line += problem;
  log(line);
}

struct WavFormat {
  uint16_t Channels = 0;
  uint32_t Frequency = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// Reads the "fmt " chunk body; on failure returns nothing and sets `problem`.
std::optional<WavFormat> ParseFormat(std::span<const uint8_t> body, std::string& problem) {
  // Covers every fixed field read below, the last of which ends at byte 16.
  if (body.size() < FMT_MIN_BYTES) {
    problem = "the format chunk is too short";
    return std::nullopt;
  }
  uint16_t tag = ReadU16(body, 0);
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (body.size() < FMT_EXTENSIBLE_MIN_BYTES) {
      problem = "the extensible format chunk is too short";
      return std::nullopt;
    }
    // The extensible tag only says that the real one is in the sub-format, so it is replaced and
    // the PCM test below serves both layouts.
    tag = ReadU16(body, FMT_SUBFORMAT_OFFSET);
  }
  if (tag != WAVE_FORMAT_PCM) {
    problem = "unsupported sample format " + std::to_string(tag) + " (only 16-bit PCM is read)";
    return std::nullopt;
  }
  WavFormat f;
  f.Channels = ReadU16(body, 2);
  f.Frequency = ReadU32(body, 4);
  f.BlockAlign = ReadU16(body, 12);
  f.BitsPerSample = ReadU16(body, 14);
  if (f.BitsPerSample != 16) {
    problem = std::to_string(f.BitsPerSample) + "-bit samples are not supported (only 16-bit PCM is read)";
    return std::nullopt;
  }
  if (f.Channels < 1 || f.Channels > AudioClip::MAX_CHANNELS) {
    problem = std::to_string(f.Channels) + " channels are not supported (mono or stereo only)";
    return std::nullopt;
  }
  // Zero is refused because Length() divides by the rate, and the upper limit keeps the later cast
  // to int in range.
  if (f.Frequency == 0 || f.Frequency > static_cast<uint32_t>(AudioClip::MAX_FREQUENCY)) {
    problem = "sample rate " + std::to_string(f.Frequency) + " Hz is out of range";
    return std::nullopt;
  }
  // The conversion relies on this: frames are counted by BlockAlign, but samples are read two
  // bytes apart. Stereo must give 4, mono 2.
  if (f.BlockAlign != f.Channels * 2) {
    problem = "block size " + std::to_string(f.BlockAlign) + " does not match " + std::to_string(f.Channels) +
              " channels of 16 bits";
    return std::nullopt;
  }
  return f;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : _name(std::move(name)), _frequency(frequency), _channels(channels), _samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, const AudioLog& log) {
  const std::string shown = path.string();
  std::error_code error;
  // The error_code overload reports a missing file through `error` instead of throwing.
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    Report(log, shown, "cannot read the file (" + error.message() + ")");
    return nullptr;
  }
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > MAX_FILE_BYTES) {
    Report(log, shown, "the file is too large (" + std::to_string(size) + " bytes)");
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  // Also fails if the file has become shorter since it was measured. An empty file passes and is
  // refused by the header check in FromWavBytes.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Report(log, shown, "cannot read the file");
    return nullptr;
  }

  // Failures name the path so the broken file can be found; the clip itself is named after the file.
  std::shared_ptr<AudioClip> clip = FromWavBytes(bytes, shown, log);
  if (clip) clip->_name = path.stem().string();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const uint8_t> bytes, std::string name,
                                                   const AudioLog& log) {
  if (bytes.size() < RIFF_HEADER_BYTES || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE")) {
    Report(log, name, "not a WAV file (no RIFF/WAVE header)");
    return nullptr;
  }
  // Writers that stream leave the RIFF size at 0 or 0xFFFFFFFF, so it is not trusted: the chunks are
  // walked to the real end of the bytes, each one bounds-checked against it.
  const size_t end = bytes.size();

  std::optional<WavFormat> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  std::string problem;
  size_t at = RIFF_HEADER_BYTES;
  // Fewer than 8 bytes left can't hold a chunk header, so such a tail ends the walk without an
  // error.
  while (at + CHUNK_HEADER_BYTES <= end) {
    const uint32_t chunkSize = ReadU32(bytes, at + 4);
    const size_t bodyAt = at + CHUNK_HEADER_BYTES;
    const bool isData = IdIs(bytes, at, "data");
    // Compared with the bytes left rather than by adding to bodyAt, which could overflow; the loop
    // condition keeps the subtraction from wrapping. With end 100 and bodyAt 44, a size of 56 fits
    // and 57 is cut off.
    if (chunkSize > end - bodyAt) {
      // A cut-off trailer (metadata after the samples) loses nothing we read; a cut-off sample or
      // format chunk does.
      if (format && haveData && !isData) break;
      Report(log, name,
             std::string("the file is truncated (") + (isData ? "sample data" : "a chunk") +
                 " runs past the end)");
      return nullptr;
    }
    const std::span<const uint8_t> body = bytes.subspan(bodyAt, chunkSize);
    if (IdIs(bytes, at, "fmt ") && !format) {
      format = ParseFormat(body, problem);
      if (!format) {
        Report(log, name, problem);
        return nullptr;
      }
    } else if (isData && !haveData) {
      // Only a view is kept, as the format chunk may still follow; `bytes` must stay alive until
      // the conversion below.
      data = body;
      haveData = true;
    }
    // Anything else (LIST, fact, cue, bext, ...) is skipped. Chunks are padded to an even size.
    at = bodyAt + chunkSize + (chunkSize & 1u);
  }
  if (!format) {
    Report(log, name, "no format chunk");
    return nullptr;
  }
  if (!haveData) {
    Report(log, name, "no sample data chunk");
    return nullptr;
  }

  // A partial frame at the end (a byte or a channel short) is dropped.
  const size_t frames = data.size() / format->BlockAlign;
  // Ten data bytes in stereo make 10 / 4 = 2 frames, hence 4 samples. An empty data chunk gives a
  // valid clip with no frames.
  std::vector<float> samples(frames * format->Channels);
  constexpr float SCALE = 1.0f / 32768.0f;
  for (size_t i = 0; i < samples.size(); ++i) {
    // The cast to int16_t restores the sign before scaling: 0x8000 becomes -32768 and so -1, while
    // the largest value, 32767, stays just below 1.
    samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data, i * 2))) * SCALE;
  }
  // The constructor is private, which std::make_shared can't reach, hence the plain new.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), static_cast<int>(format->Frequency),
                                                  format->Channels, std::move(samples)));
}

// Sample values are taken as they are, neither clamped nor checked against the nominal range.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> samples, const AudioLog& log) {
  if (channels < 1 || channels > MAX_CHANNELS) {
    Report(log, name, std::to_string(channels) + " channels are not supported (mono or stereo only)");
    return nullptr;
  }
  if (frequency <= 0 || frequency > MAX_FREQUENCY) {
    Report(log, name, "sample rate " + std::to_string(frequency) + " Hz is out of range");
    return nullptr;
  }
  // Must follow the channel check, since a count of 0 would make this a division by zero. An empty
  // vector passes.
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    Report(log, name, "the sample count is not a whole number of frames");
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), frequency, channels, std::move(samples)));
}

}  // namespace Engine
