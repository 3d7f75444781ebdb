#pragma once
// Reading data files that are not scenes (animator controllers, clips, input scripts) through the
// same field descriptions scene components use, so an unknown key or a wrong value type is an error
// naming the file and the place ("data/animation/run.clip.json: curves[2].keys: expected an array").

#include <string>

#include "platform/core/Fields.h"

namespace engine {

class DataFileContext : public LoadContext {
 public:
  explicit DataFileContext(std::string file) : file_(std::move(file)) {}

  std::string Where() const override {
    std::string place;
    for (const auto& s : fieldStack) place += (place.empty() || s[0] == '[' ? "" : ".") + s;
    return place.empty() ? file_ : file_ + ": " + place;
  }
  void DeferRef(const std::string& path, std::function<bool(GameObject*)>) override {
    Fail("object references ('" + path + "') are not allowed in this file");
  }

  // Reads a described record from `j`, naming it `place` in errors.
  template <class T>
  void Read(const Json& j, T& out, const std::string& place = "") {
    if (!place.empty()) fieldStack.push_back(place);
    ReadRecord(j, out, *this);
    if (!place.empty()) fieldStack.pop_back();
  }

 private:
  std::string file_;
};

}  // namespace engine
