#pragma once
// What the renderer knows of the current runtime: the enabled renderers and cameras (kept in
// creation order by their OnEnable/OnDisable) and the counters of the last drawn frame.

#include <algorithm>
#include <vector>

#include "platform/core/Runtime.h"

namespace engine {

class Renderer;
class Camera;
class VirtualCamera;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int framesDrawn = 0;
};

struct RenderWorld {
  std::vector<Renderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<VirtualCamera*> virtualCameras;
  RenderStats stats;
  int activationSerial = 0;

  static RenderWorld& Get() { return Runtime::Get().Service<RenderWorld>(); }
  static RenderWorld* Find() {
    return Runtime::Current() ? &Runtime::Current()->Service<RenderWorld>() : nullptr;
  }

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
};

}  // namespace engine
