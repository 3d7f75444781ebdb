/*
 * Defines five components without behaviour of their own. Three are empty, so their presence on an
 * object is all they express; the other two expose their members through Describe, whose strings
 * match the member names.
 */
#pragma once
// Plain authored records and markers that scene objects carry: nothing reads them at run time.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/render/Material.h"

namespace game {

class BlockStart : public engine::Behaviour {
 public:
  // An empty Describe lists no fields; a member added to this class stays out of the field list
  // until it is named here.
  static void Describe(engine::Fields<BlockStart>&) {}
};

class LevelBase : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<LevelBase>&) {}
};

class SegmentsManager : public engine::Behaviour {
 public:
  static void Describe(engine::Fields<SegmentsManager>&) {}
};

class ValueHolder : public engine::Behaviour {
 public:
  float amount = 0.0f;
  static void Describe(engine::Fields<ValueHolder>& f) { f.Field("amount", &ValueHolder::amount); }
};

class GradientBackground : public engine::Behaviour {
 public:
  engine::Gradient _gradient;
  // Shared ownership: the material lives at least as long as this component holds it.
  std::shared_ptr<engine::Material> mat;
  static void Describe(engine::Fields<GradientBackground>& f) {
    f.Field("_gradient", &GradientBackground::_gradient).Field("mat", &GradientBackground::mat);
  }
};

}  // namespace game
