/*
 * Shares several sources on one object among many sounds. Play gets a source from Acquire,
 * overwrites its fields and starts it. Acquire moves its choice to the back of the list, which
 * keeps the longest-ago pick at the front, ready to be taken over when the pool is full.
 */
#include "platform/audio/AudioSourcePool.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine {

void AudioSourcePool::Describe(Fields<AudioSourcePool>& f) {
  f.Field("size", &AudioSourcePool::size)
      .Field("maxSize", &AudioSourcePool::maxSize)
      .Method("StopAll", &AudioSourcePool::StopAll);
}

void AudioSourcePool::Awake() {
  // Fills up from the current count and caps at maxSize: size 20 with maxSize 16 makes 16.
  for (int i = int(sources_.size()); i < std::min(size, std::max(maxSize, 1)); ++i) AddSource();
}

AudioSource* AudioSourcePool::AddSource() {
  auto* s = GetGameObject()->AddComponent<AudioSource>();
  // Left on, this would replay a source's last clip whenever it is enabled again.
  s->playOnAwake = false;
  sources_.emplace_back(s);
  return s;
}

AudioSource* AudioSourcePool::Acquire() {
  sources_.erase(
      std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& s) { return !s; }),
      sources_.end());
  auto free = std::find_if(sources_.begin(), sources_.end(),
                           [](const Ref<AudioSource>& s) { return !s->IsPlaying(); });
  Ref<AudioSource> chosen;
  if (free != sources_.end()) {
    chosen = *free;
    sources_.erase(free);
  } else if (int(sources_.size()) < std::max(maxSize, 1)) {
    chosen = AddSource();
    // AddSource has already appended the new source; removing it here keeps the shared push_back
    // below from listing it twice.
    sources_.pop_back();
  } else {
    chosen = sources_.front();
    sources_.erase(sources_.begin());
  }
  sources_.push_back(chosen);  // now the most recently started
  return chosen.Get();
}

AudioSource* AudioSourcePool::Play(std::shared_ptr<AudioClip> clip, float volume, float pitch, bool loop) {
  if (!clip || !IsActiveAndEnabled()) return nullptr;
  AudioSource* s = Acquire();
  s->clip = std::move(clip);
  s->volume = volume;
  s->pitch = pitch;
  s->loop = loop;
  s->Play();
  return s;
}

void AudioSourcePool::StopAll() {
  for (auto& s : sources_)
    if (s) s->Stop();
}

}  // namespace engine
