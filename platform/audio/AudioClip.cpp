/*
 * Turns the bytes of a WAV file into interleaved float samples. The asset loader reads the whole
 * file into memory, FromWav walks its chunks and has ReadFormat check the fmt chunk, and Create
 * takes over the converted samples. Malformed or unsupported input ends in a thrown LoadError
 * whose text starts with the file path.
 */
#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Builds the value from little-endian bytes by shifting, so neither host byte order nor alignment
// matters: 44 AC 00 00 (hex) gives 44100.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw LoadError(file + ": " + what);
}

Format ReadFormat(const uint8_t* p, uint32_t size, const std::string& file) {
  if (size < 16) Fail(file, "the fmt chunk is too short");
  Format f{U16(p), U16(p + 2), U32(p + 4), U16(p + 12), U16(p + 14)};
  // The extensible header keeps the real format in the first two bytes of its sub-format GUID.
  if (f.tag == kFormatExtensible) {
    if (size < 40) Fail(file, "the extensible fmt chunk is too short");
    f.tag = U16(p + 24);
  }
  if (f.tag != kFormatPcm) Fail(file, "format " + std::to_string(f.tag) + " is not supported (only PCM)");
  if (f.bits != 8 && f.bits != 16)
    Fail(file, std::to_string(f.bits) + "-bit samples are not supported (8 or 16)");
  if (f.channels != 1 && f.channels != 2)
    Fail(file, std::to_string(f.channels) + " channels are not supported (mono or stereo)");
  if (f.rate == 0 || f.rate > 384000) Fail(file, "sample rate " + std::to_string(f.rate) + " is not valid");
  // 16-bit stereo needs 2 * 2 = 4 bytes per frame. With channels and bits already limited above,
  // blockAlign can only be 1, 2 or 4 from here on, so FromWav can divide by it.
  if (f.blockAlign != f.channels * (f.bits / 8))
    Fail(file, "the block alignment does not match the sample size");
  return f;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> data) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->data_ = std::move(data);
  // Drops a trailing partial frame, so 7 stereo samples become 6. The max keeps the modulo from
  // dividing by zero when channels is 0.
  clip->data_.resize(clip->data_.size() - clip->data_.size() % size_t(std::max(channels, 1)));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& bytes, const std::string& file) {
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
    Fail(file, "not a RIFF/WAVE file");
  bool haveFormat = false;
  Format format;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  size_t at = 12;
  // Chunks may come in any order, because samples are converted only after the walk. A tail
  // shorter than the 8-byte chunk header is ignored.
  while (at + 8 <= bytes.size()) {
    std::string id(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    uint32_t size = U32(&bytes[at + 4]);
    at += 8;
    if (size > bytes.size() - at) Fail(file, "the '" + id + "' chunk runs past the end of the file");
    if (id == "fmt ") {
      format = ReadFormat(&bytes[at], size, file);
      haveFormat = true;
    } else if (id == "data") {
      // Points into bytes without copying; if there are several data chunks, the last one is used.
      data = &bytes[at];
      dataSize = size;
    }
    at += size + (size & 1u);  // chunks are padded to an even size
  }
  if (!haveFormat) Fail(file, "no fmt chunk");
  if (!data) Fail(file, "no data chunk");

  std::vector<float> samples;
  // Counts whole frames only: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, hence 4 samples,
  // and the last 2 bytes are left out.
  size_t count = dataSize / format.blockAlign * format.channels;
  samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Both scales map silence to 0 and the lowest value to -1: 8-bit 128 gives 0 and 8-bit 0 gives
    // -1, as does 16-bit -32768.
    if (format.bits == 8)
      samples.push_back((float(data[i]) - 128.0f) / 128.0f);  // 8-bit WAV is unsigned
    else
      samples.push_back(float(int16_t(U16(data + i * 2))) / 32768.0f);
  }
  std::string stem = std::filesystem::path(file).stem().string();
  return Create(stem, format.channels, int(format.rate), std::move(samples));
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string&, const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) throw LoadError(fullPath + ": cannot open the file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return AudioClip::FromWav(bytes, fullPath);
}

}  // namespace engine
