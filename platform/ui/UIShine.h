#pragma once
// A shine sweeping across an image: a slanted bright band that crosses the rect once in
// `duration` seconds (again after `loopDelay` when looping), clipped to the rect.

#include "platform/ui/Graphic.h"

namespace engine::ui {

class UIShine : public Graphic {
 public:
  float duration = 0.6f;
  float width = 0.25f;  // of the rect's width
  float slant = 0.3f;   // how far the band's top leads its bottom, in rect widths
  bool loop = false;
  float loopDelay = 1.0f;
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // 0 when the band is just left of the rect, 1 when it has left on the right.
  float Progress() const { return progress_; }
  void Populate(MeshSink& sink) override;

  UIShine() {
    raycastTarget = false;
    color = Color(1.0f, 1.0f, 1.0f, 0.5f);
  }

  static void Describe(Fields<UIShine>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool started_ = false;
  float progress_ = 0.0f;
  float wait_ = 0.0f;
};

// Clips a polygon to an axis-aligned rect (Sutherland-Hodgman); convex in, convex out.
std::vector<Vector2> ClipPolygonToRect(const std::vector<Vector2>& polygon, const Rect& rect);

}  // namespace engine::ui
