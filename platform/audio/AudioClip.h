#pragma once
// An audio clip: PCM samples in memory, read from a WAV file (8-bit or 16-bit PCM, mono or stereo,
// any sample rate). The mixer resamples it to the device rate as it plays.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"

namespace engine {

class AudioClip {
 public:
  std::string name;

  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int Samples() const { return channels_ > 0 ? int(data_.size() / size_t(channels_)) : 0; }
  float Length() const { return frequency_ > 0 ? float(Samples()) / float(frequency_) : 0.0f; }
  // Interleaved samples in [-1, 1].
  const std::vector<float>& Data() const { return data_; }

  // A clip made in code (tests, generated sounds). `data` is interleaved.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> data);
  // Parses a WAV file's bytes; throws LoadError naming `file` and what is wrong with it.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, const std::string& file);

 private:
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
};

template <>
struct AssetLoader<AudioClip> {
  static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
