/*
 * Loads sprites, either a whole image or one entry of a JSON atlas, and maps their pixel rects to
 * texture coordinates. The sprite loader at the end splits its path at '#': the part before it
 * loads an atlas through AssetCache, and the rest is looked up with Find. Loading an atlas checks
 * each entry and throws LoadError at the first bad one, so a half-filled atlas is never returned.
 * All sprites of an atlas share its texture.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Json.h"

namespace engine::ui {

Rect Sprite::UvRect() const {
  // Falls back to the full texture range, which also avoids dividing by a zero size.
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// Names are tried first, so a sprite named "3" wins over the one at index 3, and the first of two
// equal names wins. The digits-only test keeps "3abc" from being read as 3.
std::shared_ptr<Sprite> SpriteAtlas::Find(const std::string& nameOrIndex) const {
  for (const auto& s : sprites)
    if (s->name == nameOrIndex) return s;
  if (!nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos) {
    size_t i = std::stoul(nameOrIndex);
    if (i < sprites.size()) return sprites[i];
  }
  return nullptr;
}

namespace {
// Needs exactly n numbers; `where` names the file and entry in the error.
void ReadNumbers(const Json& j, float* out, size_t n, const std::string& where) {
  if (!j.is_array() || j.size() != n) throw LoadError(where + ": expected " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) throw LoadError(where + ": expected " + std::to_string(n) + " numbers");
    out[i] = j[i].get<float>();
  }
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path, const std::string& fullPath) {
  Json j = ReadJsonFile(fullPath);
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
    throw LoadError(fullPath + ": an atlas needs \"texture\": \"path.png\"");
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->path = path;
  // The texture path is relative to the data root, like every asset path.
  std::string texPath = j["texture"].get<std::string>();
  atlas->texture = AssetCache::Load<Texture2D>(texPath);
  if (j.contains("sprites")) {
    if (!j["sprites"].is_array()) throw LoadError(fullPath + ": \"sprites\" must be an array");
    for (size_t i = 0; i < j["sprites"].size(); ++i) {
      const Json& s = j["sprites"][i];
      std::string where = fullPath + ": sprites[" + std::to_string(i) + "]";
      if (!s.is_object() || !s.contains("rect")) throw LoadError(where + ": a sprite needs a \"rect\"");
      auto sprite = std::make_shared<Sprite>();
      // An unnamed sprite gets its index as its name, so "#3" still finds it.
      sprite->name = s.value("name", std::to_string(i));
      sprite->texture = atlas->texture;
      float r[4];
      ReadNumbers(s["rect"], r, 4, where + ".rect");
      // A rect may touch the texture's edges but not cross them, and an empty one is refused.
      if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > atlas->texture->Width() ||
          r[1] + r[3] > atlas->texture->Height())
        throw LoadError(where + ": rect lies outside the " + std::to_string(atlas->texture->Width()) + "x" +
                        std::to_string(atlas->texture->Height()) + " texture");
      // Flips from the file's top-left origin to the bottom-left one used here: in a texture 256
      // high, y = 10 with height 40 becomes 206.
      sprite->rect = Rect(r[0], static_cast<float>(atlas->texture->Height()) - r[1] - r[3], r[2], r[3]);
      // Writes four floats starting at border.x, so it relies on the vector's components lying in
      // order: left, bottom, right, top.
      if (s.contains("border")) ReadNumbers(s["border"], &sprite->border.x, 4, where + ".border");
      atlas->sprites.push_back(std::move(sprite));
    }
  }
  return atlas;
}

}  // namespace engine::ui

std::shared_ptr<engine::ui::Sprite> engine::AssetLoader<engine::ui::Sprite>::Load(
    const std::string& path, const std::string& fullPath) {
  size_t hash = path.find('#');
  if (hash == std::string::npos) {
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->name = path;
    (void)fullPath;
    // The whole image needs only `path`, because the cache loads the texture by it.
    sprite->texture = AssetCache::Load<Texture2D>(path);
    sprite->rect = Rect(0, 0, static_cast<float>(sprite->texture->Width()),
                        static_cast<float>(sprite->texture->Height()));
    return sprite;
  }
  auto atlas = AssetCache::Load<ui::SpriteAtlas>(path.substr(0, hash));
  std::string key = path.substr(hash + 1);
  auto sprite = atlas->Find(key);
  if (!sprite) throw LoadError(path + ": the atlas has no sprite '" + key + "'");
  // This is the atlas's own object and not a copy, so a change to it shows wherever that sprite is
  // used.
  return sprite;
}
