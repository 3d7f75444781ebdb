#pragma once
// A one-line text entry: pressing it selects it (and starts the input module's text input); typed
// text goes in at the caret up to the character limit; Return submits and ends editing, Escape
// ends editing. The text shows in `textComponent`, the placeholder while the text is empty, and
// a blinking caret (a thin image the field adds beside the text) while it is focused.

#include <string>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ValueEvent.h"

namespace engine::ui {

class InputField : public Behaviour,
                   public ISelectHandler,
                   public ITextInputHandler,
                   public IPointerDownHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  float caretWidth = 4.0f;       // canvas units
  float caretBlinkRate = 0.85f;  // blinks a second; 0 keeps it on
  int characterLimit = 0;        // code points; 0 for no limit
  bool interactable = true;
  ValueEvent<std::string> onValueChanged;
  ValueEvent<std::string> onEndEdit;
  ValueEvent<std::string> onSubmit;

  const std::string& GetText() const { return text_; }
  // The caret image (made at Start when there is a text component), shown only while focused.
  Image* Caret() const { return caretImage_.Get(); }
  // Sets the text (cut to the limit) and moves the caret to its end.
  void SetText(const std::string& t);
  int CaretPosition() const { return caret_; }
  void SetCaretPosition(int p);
  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnEditKey(EditKey key) override;
  void OnPointerDown(PointerEventData&) override {}

  static void Describe(Fields<InputField>& f);

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Changed();
  void Show();
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  Ref<Image> caretImage_;
  float blink_ = 0.0f;
};

}  // namespace engine::ui
