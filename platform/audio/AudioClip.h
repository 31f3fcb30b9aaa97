#pragma once
// A sound in memory: 16-bit PCM read from a WAV file (or samples made in code), kept as interleaved
// floats in [-1, 1). Mono or stereo, any sample rate; the mixer resamples to the device rate.
//
// Clips are immutable once made and shared: the resource cache, the sources that play them and the
// mixer's voices each hold a std::shared_ptr, so a clip stays alive while anything still sounds it.
//
// Bad data never throws: every loader reports one line naming the file through `log` and returns
// nullptr.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Receives one line per failure; the caller decides where it goes (usually Log::Warning). May be empty.
using AudioLog = std::function<void(std::string_view message)>;

class AudioClip {
 public:
  static constexpr int MAX_CHANNELS = 2;
  static constexpr int MAX_FREQUENCY = 384000;              // Hz; anything above is refused as garbage
  static constexpr uint64_t MAX_FILE_BYTES = 256ull << 20;  // larger WAV files are refused

  // loading
  // The clip's name is the file name without its extension ("bone_crack" for ".../bone_crack.wav").
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, const AudioLog& log = {});
  // `name` names the clip and the failure messages.
  static std::shared_ptr<AudioClip> FromWavBytes(std::span<const uint8_t> bytes, std::string name,
                                                 const AudioLog& log = {});
  // Interleaved samples, nominally in [-1, 1]; samples.size() must be a multiple of `channels`.
  // Generated sounds and tests; nullptr (with a log line) for channels outside 1..2 or frequency <= 0.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                std::vector<float> samples, const AudioLog& log = {});

  // properties
  const std::string& Name() const { return _name; }
  int Frequency() const { return _frequency; }  // frames per second
  int Channels() const { return _channels; }    // 1 or 2
  int64_t FrameCount() const { return static_cast<int64_t>(_samples.size()) / _channels; }
  float Length() const { return static_cast<float>(static_cast<double>(FrameCount()) / _frequency); }  // s
  std::span<const float> Samples() const { return _samples; }  // interleaved, FrameCount() * Channels()

 private:
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

  std::string _name;
  int _frequency = 0;
  int _channels = 1;
  std::vector<float> _samples;
};

}  // namespace Engine
