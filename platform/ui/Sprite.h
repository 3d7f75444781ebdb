#pragma once
// Sprites for UI images: a rectangle of an RGBA texture kept on the CPU, with nine-slice borders.
// An atlas is a JSON file naming a PNG and its sprites:
//
//   {"texture": "ui/atlas.png",
//    "sprites": [{"name": "button", "rect": [x, y, w, h], "border": [left, bottom, right, top]}]}
//
// Rects are in pixels from the top-left corner, as image editors show them. A sprite field names
// "ui/atlas.json#button", a sprite by its index "ui/atlas.json#3", or a whole PNG "ui/icon.png".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;             // in texture pixels, bottom-left origin
  Vector4 border{0.0f};  // left, bottom, right, top in pixels
  Vector2 Size() const { return rect.Size(); }
  // The sprite's uv rect in its texture.
  Rect UvRect() const;
};

struct SpriteAtlas {
  std::string path;
  std::shared_ptr<Texture2D> texture;
  std::vector<std::shared_ptr<Sprite>> sprites;
  // By name or by index written as a number; null when absent.
  std::shared_ptr<Sprite> Find(const std::string& nameOrIndex) const;
  // Throws LoadError naming the file and the place.
  static std::shared_ptr<SpriteAtlas> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine::ui

template <>
struct engine::AssetLoader<engine::ui::SpriteAtlas> {
  static std::shared_ptr<ui::SpriteAtlas> Load(const std::string& path, const std::string& fullPath) {
    return ui::SpriteAtlas::Load(path, fullPath);
  }
};

template <>
struct engine::AssetLoader<engine::ui::Sprite> {
  static std::shared_ptr<ui::Sprite> Load(const std::string& path, const std::string& fullPath);
};
