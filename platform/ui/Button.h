#pragma once
// Buttons and the pressable base they share with sliders and scrollbars: interactable (also
// through canvas groups), and a transition that tints the target graphic or scales the button.

#include <functional>

#include "platform/core/SceneEvent.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class Transition { None, ColorTint, Scale };
ENGINE_ENUM_NAMES(Transition, "None", "ColorTint", "Scale")

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // the graphic tinted; this object's graphic when unset
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.9f;

  // Interactable here and in every canvas group above.
  bool IsInteractable() const;
  State CurrentState() const;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  template <class T>
  static void DescribeSelectable(Fields<T>& f) {
    f.Field("interactable", &T::interactable)
        .Field("transition", &T::transition)
        .Field("targetGraphic", &T::targetGraphic)
        .Field("normalColor", &T::normalColor)
        .Field("highlightedColor", &T::highlightedColor)
        .Field("pressedColor", &T::pressedColor)
        .Field("disabledColor", &T::disabledColor)
        .Field("pressedScale", &T::pressedScale);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ApplyState();
  bool pressed_ = false;
  bool hovered_ = false;
  bool baseScaleKnown_ = false;
  Vector3 baseScale_{1.0f};
  State applied_ = State::Normal;
  bool appliedOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  SceneEvent onClick;

  // Clicks the button from code (what a tap does), even when it is not interactable.
  void Invoke() { onClick.Invoke(); }
  void AddListener(std::function<void()> fn) { onClick.AddListener(std::move(fn)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }
  void OnPointerClick(PointerEventData& e) override;

  static void Describe(Fields<Button>& f);
};

}  // namespace engine::ui
