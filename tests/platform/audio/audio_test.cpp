/*
 * Covers sound from file bytes to mixed output: WAV decoding, mixing and resampling, source
 * control, listener settings and the source pool. WAV files are assembled in memory by small byte
 * writers, so a table row can vary one header field at a time. Playback is observed in two ways:
 * Mix pulls samples by hand for exact levels, and Frames lets the null device advance sounds with
 * the game's frames for positions and endings. Both move the same voices forward, so clips must be
 * long enough for the steps a test takes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSourcePool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class AudioTest : public testing_support::EngineTest {
 protected:
  // Each call makes a separate speaker object. Automatic playing is switched off so that a sound
  // starts when the test calls Play and voice counts stay predictable.
  AudioSource* Source(std::shared_ptr<AudioClip> clip, float volume = 1.0f) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->volume = volume;
    return s;
  }
  // Mixes `frames` frames by hand (the null device is left no time: tests call Mix between frames).
  std::vector<float> Mix(int frames) {
    // Two floats per frame, left then right, so frame i has its left sample at index 2 * i.
    std::vector<float> out(size_t(frames) * 2);
    AudioMixer::Get().Mix(out.data(), frames);
    return out;
  }
};

// A mono clip of one repeated value: its level in the mix is the same at every position and
// resampling does not change it, so tests can compare exact sums. 0.25 s at 48000 makes 12000
// samples.
std::shared_ptr<AudioClip> Constant(float value, float seconds, int rate = 48000) {
  return AudioClip::Create("constant", 1, rate, std::vector<float>(size_t(seconds * rate), value));
}

// A WAV file's bytes: `fmt` and `data` chunks (and any extra chunks before the data).
struct WavSpec {
  // The sample format, where 1 is PCM. In an extensible header this value moves into the
  // sub-format field and the main tag becomes 0xFFFE.
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  bool extensible = false;
  std::string extraChunk;  // inserted before "data", odd sizes padded
};

// WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and is written as 40
// 1F.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}
// Copies exactly four characters without a terminator, so the id must have at least four.
void PutId(std::vector<uint8_t>& b, const char* id) {
  b.insert(b.end(), id, id + 4);
}

std::vector<uint8_t> Wav(const WavSpec& s) {
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  // The file size is not known yet; the four zero bytes are overwritten at the end.
  Put32(b, 0);
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  // The extensible form has 24 bytes more: a 2-byte extension size and the 22 bytes it announces.
  Put32(b, s.extensible ? 40 : 16);
  Put16(b, s.extensible ? 0xFFFE : s.tag);
  Put16(b, s.channels);
  Put32(b, s.rate);
  // Bytes in one frame over all channels: 16-bit stereo gives 2 * 2 = 4. The byte rate that
  // follows is this times the sample rate.
  uint16_t align = uint16_t(s.channels * (s.bits / 8));
  Put32(b, s.rate * align);
  Put16(b, align);
  Put16(b, s.bits);
  if (s.extensible) {
    Put16(b, 22);
    Put16(b, s.bits);
    Put32(b, 0);
    Put16(b, s.tag);  // the sub-format GUID's first two bytes
    // The sub-format field is 16 bytes long; the tag fills two and these fill the rest, so the
    // next chunk starts where the declared size says.
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  if (!s.extraChunk.empty()) {
    PutId(b, "LIST");
    Put32(b, uint32_t(s.extraChunk.size()));
    b.insert(b.end(), s.extraChunk.begin(), s.extraChunk.end());
    // Chunks start at even offsets, but the size field keeps the unpadded length: "abc" is
    // declared as 3 and takes 4 bytes. A reader that ignores the pad would look for the data chunk
    // one byte too early.
    if (s.extraChunk.size() % 2) b.push_back(0);
  }
  PutId(b, "data");
  Put32(b, uint32_t(s.data.size()));
  b.insert(b.end(), s.data.begin(), s.data.end());
  // The RIFF size leaves out the first eight bytes, which are the id and the size field itself.
  uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

WavSpec Spec(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data,
             bool extensible = false, std::string extraChunk = "") {
  // The values are matched to WavSpec by position, so reordering the struct's fields means
  // reordering this list.
  return {tag, channels, rate, bits, std::move(data), extensible, std::move(extraChunk)};
}

std::vector<uint8_t> Samples16(std::initializer_list<int16_t> v) {
  std::vector<uint8_t> b;
  // The cast keeps the bit pattern, so -32768 becomes 0x8000 and is written as 00 80.
  for (int16_t s : v) Put16(b, uint16_t(s));
  return b;
}

std::string LoadErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    AudioClip::FromWav(bytes, "sounds/bad.wav");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(loaded)";
}

}  // namespace

TEST_F(AudioTest, LoadsWavOfSeveralFormats) {
  struct Case {
    const char* name;
    WavSpec format;
    int channels, rate, frames;
    std::vector<float> first;
  };
  // 8-bit samples are unsigned around 128, so 192 becomes (192 - 128) / 128 = 0.5; 16-bit samples
  // are signed and divided by 32768. In the last row three samples make one stereo frame and a
  // half, and one frame is kept; its sample list is empty because just the count matters.
  const std::vector<Case> cases = {
      {"8-bit mono",
       Spec(1, 1, 8000, 8, {128, 255, 0, 192}),
       1,
       8000,
       4,
       {0.0f, 127.0f / 128.0f, -1.0f, 0.5f}},
      {"16-bit mono", Spec(1, 1, 22050, 16, Samples16({0, 16384, -32768})), 1, 22050, 3, {0.0f, 0.5f, -1.0f}},
      {"16-bit stereo",
       Spec(1, 2, 44100, 16, Samples16({16384, -16384, 0, 8192})),
       2,
       44100,
       2,
       {0.5f, -0.5f, 0.0f, 0.25f}},
      {"extensible header, odd chunk before the data",
       Spec(1, 1, 11025, 16, Samples16({-16384}), true, "abc"),
       1,
       11025,
       1,
       {-0.5f}},
      {"a trailing half frame is dropped", Spec(1, 2, 8000, 16, Samples16({1, 2, 3})), 2, 8000, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::FromWav(Wav(c.format), "sounds/x.wav");
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_EQ(clip->Samples(), c.frames);
    EXPECT_FLOAT_EQ(clip->Length(), float(c.frames) / float(c.rate));
    for (size_t i = 0; i < c.first.size(); ++i)
      EXPECT_FLOAT_EQ(clip->Data()[i], c.first[i]) << "sample " << i;
  }

  // Through the asset loader, from a file.
  testing_support::TempDir dir;
  // The loader gets both the asset's path and the real file path. The clip's name is the file name
  // without its extension, and a failure names the asset.
  auto bytes = Wav(Spec(1, 1, 8000, 16, Samples16({0, 1, 2, 3})));
  std::string path = dir.Write("beep.wav", std::string(bytes.begin(), bytes.end()));
  auto clip = AssetLoader<AudioClip>::Load("beep.wav", path);
  EXPECT_EQ(clip->name, "beep");
  EXPECT_EQ(clip->Samples(), 4);
  EXPECT_THAT([&] { AssetLoader<AudioClip>::Load("none.wav", dir.file("none.wav")); },
              testing::Throws<LoadError>(
                  testing::Property(&LoadError::what, testing::HasSubstr("none.wav: cannot open"))));
}

TEST_F(AudioTest, BadWavFilesAreClearErrors) {
  auto truncated = Wav(Spec(1, 1, 8000, 16, Samples16({1, 2, 3, 4})));
  // The data chunk still declares 8 bytes but now has 5 left.
  truncated.resize(truncated.size() - 3);
  auto noData = Wav(Spec(1, 1, 8000, 16, {}));
  // An empty data chunk is just its 8-byte header, so cutting that off leaves a file that ends
  // after the format chunk.
  noData.resize(noData.size() - 8);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  // Format 3 appears twice, plain and inside an extensible header; the second shows that the
  // sub-format is read and not just the outer tag.
  const std::vector<Case> cases = {
      {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {Wav(Spec(3, 1, 8000, 16, Samples16({0}))), "format 3 is not supported (only PCM)"},
      {Wav(Spec(3, 1, 8000, 16, Samples16({0}), true)), "format 3 is not supported"},
      {Wav(Spec(1, 1, 8000, 24, {0, 0, 0})), "24-bit samples are not supported"},
      {Wav(Spec(1, 3, 8000, 16, Samples16({0, 0, 0}))), "3 channels are not supported"},
      {Wav(Spec(1, 1, 0, 16, Samples16({0}))), "sample rate 0 is not valid"},
      {truncated, "the 'data' chunk runs past the end of the file"},
      {noData, "no data chunk"},
  };
  for (const Case& c : cases)
    EXPECT_THAT(LoadErrorOf(c.bytes),
                testing::AllOf(testing::StartsWith("sounds/bad.wav: "), testing::HasSubstr(c.expected)));
}

TEST_F(AudioTest, MixesSourcesWithVolumesAndClamps) {
  AudioSource* a = Source(Constant(0.25f, 1.0f));
  AudioSource* b = Source(Constant(0.5f, 1.0f), 0.5f);
  a->Play();
  b->Play();
  std::vector<float> out = Mix(4);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.5f);  // 0.25 + 0.5 * 0.5, on both channels

  AudioListener::SetVolume(0.5f);
  // The listener's volume scales the finished sum: 0.5 * 0.5 = 0.25. It is put back to 1 before
  // the clamp check.
  for (float v : Mix(4)) EXPECT_FLOAT_EQ(v, 0.25f);
  AudioListener::SetVolume(1.0f);

  Source(Constant(0.9f, 1.0f))->Play();
  for (float v : Mix(4)) EXPECT_FLOAT_EQ(v, 1.0f);  // 1.4 clamps

  // Stereo clips keep their sides.
  Source(AudioClip::Create("lr", 2, 48000, {0.1f, -0.1f, 0.1f, -0.1f}))->Play();
  // With these two stopped, the 0.9 source and the stereo clip remain: 0.9 + 0.1 = 1.0 on the left
  // and 0.9 - 0.1 = 0.8 on the right. One frame is mixed because the stereo clip has just two.
  a->Stop();
  b->Stop();
  out = Mix(1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 0.8f);
}

TEST_F(AudioTest, ResamplesClipsToTheDeviceRate) {
  // A ramp at a quarter of the device rate plays every sample for four output frames, interpolated.
  int rate = AudioMixer::Get().SampleRate();
  // Each step between the first three samples is 0.4, spread over four output frames, so the
  // output rises by 0.1 a frame. Repeating the nearest sample instead would give steps of four
  // equal values.
  auto ramp = AudioClip::Create("ramp", 1, rate / 4, {0.0f, 0.4f, 0.8f, 0.8f});
  Source(ramp)->Play();
  std::vector<float> out = Mix(8);
  const float expected[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(i) * 2], expected[i], 1e-6) << "frame " << i;
}

TEST_F(AudioTest, PitchTwoHalvesTheDurationAndTheNullDeviceFollowsGameTime) {
  struct Case {
    float pitch;
    int playingAt, stoppedAt;  // frames of 1/60 s
  };
  // One second of sound should last 60, 30 and 120 frames at these pitches. The checks stand three
  // frames either side of that, so the device may deliver its audio in blocks without failing the
  // test.
  for (const Case& c : std::vector<Case>{{1.0f, 57, 63}, {2.0f, 27, 33}, {0.5f, 117, 123}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
    AudioSource* s = Source(Constant(0.1f, 1.0f, 44100));  // not the device rate: resampled as well
    s->pitch = c.pitch;
    s->Play();
    Frames(c.playingAt);
    EXPECT_TRUE(s->IsPlaying());
    // Time is the position in the clip, not the time since Play: 27 frames at pitch 2 are 0.45 s
    // of playing and 0.9 s of clip.
    EXPECT_NEAR(s->Time(), c.playingAt / 60.0f * c.pitch, 0.002f);
    Frames(c.stoppedAt - c.playingAt);
    EXPECT_FALSE(s->IsPlaying());
    Destroy(s->GetGameObject());
    // Destroy is followed by a frame so that the speaker is gone before the next case starts.
    Frames(1);
  }
}

TEST_F(AudioTest, PauseAllHoldsEverySoundExceptThoseThatIgnoreIt) {
  AudioSource* music = Source(Constant(0.2f, 5.0f));
  AudioSource* menu = Source(Constant(0.3f, 5.0f));
  menu->ignoreListenerPause = true;
  music->Play();
  menu->Play();
  Frames(30);
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::Pause());
  // Both positions are taken right after pausing. Half a second later music must stand exactly
  // where it was, while menu has moved on by 0.5 s.
  float musicAt = music->Time(), menuAt = menu->Time();
  Frames(30);
  EXPECT_FLOAT_EQ(music->Time(), musicAt);
  EXPECT_NEAR(menu->Time(), menuAt + 0.5f, 0.002f);
  for (float v : Mix(2)) EXPECT_FLOAT_EQ(v, 0.3f);  // only the source that ignores the pause
  AudioListener::SetPause(false);
  Frames(30);
  EXPECT_NEAR(music->Time(), musicAt + 0.5f, 0.002f);

  // Time scale does not slow sound: the device plays in real time.
  Time::SetTimeScale(0.0f);
  Frames(30);
  // 30 frames at time scale 0 still add half a second, on top of the half second played since the
  // pause ended.
  EXPECT_NEAR(music->Time(), musicAt + 1.0f, 0.002f);
}

TEST_F(AudioTest, OneShotsLoopsStopAndDisable) {
  AudioSource* s = Source(Constant(0.1f, 0.25f));
  s->loop = true;
  s->Play();
  s->PlayOneShot(Constant(0.2f, 0.1f), 0.5f);
  // The looping clip and the one-shot each take a voice of their own, so a one-shot does not cut
  // off what the source is playing.
  EXPECT_EQ(AudioMixer::Get().VoiceCount(), 2);
  Frames(30);  // 0.5 s: the loop wrapped twice, the one-shot is over
  EXPECT_TRUE(s->IsPlaying());
  // The 0.25 s clip ends its second loop at 0.5 s, so the position is back at the start.
  EXPECT_NEAR(s->Time(), 0.0f, 0.002f);
  EXPECT_EQ(AudioMixer::Get().VoiceCount(), 1);

  s->PlayOneShot(Constant(0.2f, 1.0f));
  s->Stop();  // ends one-shots too
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0);

  s->Play();
  // Disabling stops the sound. Enabling it again starts one because playOnAwake is now on; the
  // helper had switched it off.
  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
  s->playOnAwake = true;
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
  s->Pause();
  // A paused source does not count as playing, so IsPlaying cannot tell a pause from a stop.
  EXPECT_FALSE(s->IsPlaying());
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  // Destroying the speaker has to release its voice, or the mixer would go on playing for an
  // object that no longer exists.
  DestroyImmediate(s->GetGameObject());
  EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0);
}

TEST_F(AudioTest, FieldChangesReachPlayingSoundsEachFrame) {
  AudioSource* s = Source(Constant(0.5f, 2.0f));
  s->Play();
  // The field is handed to the playing voice once per frame, so a mix before the frame ends still
  // uses the old volume. Mute reaches the voice in the same way.
  s->volume = 0.5f;
  for (float v : Mix(2)) EXPECT_FLOAT_EQ(v, 0.5f);  // not yet: at the end of the frame
  Frames(1);
  for (float v : Mix(2)) EXPECT_FLOAT_EQ(v, 0.25f);
  s->mute = true;
  Frames(1);
  for (float v : Mix(2)) EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(AudioTest, PoolReusesFreeSourcesGrowsToItsLimitThenTakesTheOldest) {
  GameObject* controller = GameObject::Create("SoundController");
  auto* pool = controller->AddComponent<AudioSourcePool>();
  EXPECT_EQ(pool->Count(), 4);
  // The pool starts with four sources and may add one more, so the fifth sound makes it grow and
  // the sixth has to take a source over.
  pool->maxSize = 5;
  auto clip = Constant(0.01f, 1.0f);
  std::vector<AudioSource*> played;
  for (int i = 0; i < 5; ++i) played.push_back(pool->Play(clip));
  EXPECT_EQ(pool->Count(), 5);
  // Five different pointers show that no source was taken over while the pool could still find or
  // add a free one.
  EXPECT_EQ(std::set<AudioSource*>(played.begin(), played.end()).size(), 5u);
  AudioSource* stolen = pool->Play(clip, 0.5f, 1.5f);
  EXPECT_EQ(stolen, played[0]);  // the longest playing
  EXPECT_EQ(pool->Count(), 5);
  EXPECT_FLOAT_EQ(stolen->pitch, 1.5f);

  // Stopping the third source frees it. It must be chosen although others have been playing for
  // longer, since taking over a busy source cuts its sound off.
  played[2]->Stop();
  EXPECT_EQ(pool->Play(clip), played[2]);  // a free one before stealing
  pool->StopAll();
  for (AudioSource* s : played) EXPECT_FALSE(s->IsPlaying());
  // Without a clip there is nothing to play, so the pool returns no source.
  EXPECT_EQ(pool->Play(nullptr), nullptr);
}
