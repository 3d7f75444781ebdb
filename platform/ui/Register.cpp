/*
 * Fills the component registry with the UI types, pairing each C++ class with the string that
 * stands for it in data. The list is flat, and each class is registered once under one string.
 */
#include "platform/ui/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "platform/ui/UIShine.h"

namespace engine {

void RegisterUIComponents() {
  auto& r = ComponentRegistry::Get();
  // The strings are written out by hand and not derived from the class, so renaming a class leaves
  // its string alone, while changing a string cuts off data that still uses the old one.
  r.Register<RectTransform>("RectTransform");
  r.Register<ui::Canvas>("Canvas");
  r.Register<ui::CanvasScaler>("CanvasScaler");
  r.Register<ui::CanvasGroup>("CanvasGroup");
  r.Register<ui::RectMask>("RectMask");
  r.Register<ui::GraphicRaycaster>("GraphicRaycaster");
  r.Register<ui::Image>("Image");
  r.Register<ui::Text>("Text");
  r.Register<ui::Button>("Button");
  r.Register<ui::Slider>("Slider");
  r.Register<ui::Scrollbar>("Scrollbar");
  r.Register<ui::ScrollRect>("ScrollRect");
  r.Register<ui::LayoutElement>("LayoutElement");
  r.Register<ui::HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.Register<ui::VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Register<ui::GridLayoutGroup>("GridLayoutGroup");
  r.Register<ui::InputField>("InputField");
  r.Register<ui::UIParticleImage>("UIParticleImage");
  r.Register<ui::UIShine>("UIShine");
}

}  // namespace engine
