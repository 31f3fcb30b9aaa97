#pragma once
// Builds WAV files in memory for the audio tests: a RIFF header, chunks in any order, any fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Testing {

class WavBytes {
 public:
  WavBytes& Chunk(std::string_view id, const std::vector<uint8_t>& body) {
    Append(id);
    U32(static_cast<uint32_t>(body.size()));
    _chunks.insert(_chunks.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) _chunks.push_back(0);  // RIFF pads chunks to an even size
    return *this;
  }

  // A 16-bit PCM format chunk; `tag` 0xFFFE writes the extensible layout with `subTag` as its sub-format.
  static std::vector<uint8_t> Format(int channels, int frequency, int bits = 16, uint16_t tag = 1,
                                     int blockAlign = -1, uint16_t subTag = 1) {
    std::vector<uint8_t> b;
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    Put16(b, tag);
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(frequency));
    Put32(b, static_cast<uint32_t>(frequency * blockAlign));
    Put16(b, static_cast<uint16_t>(blockAlign));
    Put16(b, static_cast<uint16_t>(bits));
    if (tag == 0xFFFE) {
      Put16(b, 22);                           // extension size
      Put16(b, static_cast<uint16_t>(bits));  // valid bits
      Put32(b, channels == 1 ? 0x4u : 0x3u);  // speaker mask
      Put16(b, subTag);                       // sub-format GUID, first two bytes
      const uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      b.insert(b.end(), guidRest, guidRest + 14);
    }
    return b;
  }

  static std::vector<uint8_t> Samples(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t s : samples)
      Put16(b, static_cast<uint16_t>(s));
    return b;
  }

  static std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

  // The whole file. `riffSizeDelta` makes the RIFF header's size lie by that many bytes.
  std::vector<uint8_t> Build(int riffSizeDelta = 0) const {
    std::vector<uint8_t> out;
    for (char c : std::string_view("RIFF"))
      out.push_back(static_cast<uint8_t>(c));
    Put32(out, static_cast<uint32_t>(static_cast<int64_t>(_chunks.size()) + 4 + riffSizeDelta));
    for (char c : std::string_view("WAVE"))
      out.push_back(static_cast<uint8_t>(c));
    out.insert(out.end(), _chunks.begin(), _chunks.end());
    return out;
  }

  // A plain mono or stereo PCM file.
  static std::vector<uint8_t> Simple(int channels, int frequency, const std::vector<int16_t>& samples) {
    return WavBytes().Chunk("fmt ", Format(channels, frequency)).Chunk("data", Samples(samples)).Build();
  }

 private:
  static void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  }
  void Append(std::string_view id) {
    for (char c : id)
      _chunks.push_back(static_cast<uint8_t>(c));
  }
  void U32(uint32_t v) { Put32(_chunks, v); }

  std::vector<uint8_t> _chunks;
};

}  // namespace Engine::Testing
