/*
 * Edits one line of UTF-8 text by decoding it to code points, changing it at the caret and
 * encoding it back, so the caret index and the character limit count code points, not bytes. Typed
 * text and editing keys act only while the field is focused, and focus follows the event system's
 * selection. Edits that alter the text end in Changed, which refreshes the label and placeholder
 * before it tells the listeners. LateUpdate places the caret image afresh each frame from the
 * label's measured text widths.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/InputBridge.h"

namespace engine::ui {

void InputField::Describe(Fields<InputField>& f) {
  f.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("interactable", &InputField::interactable)
      .Field("text", &InputField::text_);
}

namespace {
// A limit of zero or less leaves the text whole.
std::u32string Cut(std::u32string s, int limit) {
  if (limit > 0 && static_cast<int>(s.size()) > limit) s.resize(static_cast<size_t>(limit));
  return s;
}
// Typed text never carries control characters (a pasted newline would break the line).
std::u32string Printable(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s)
    if (c >= 0x20 && c != 0x7F) out.push_back(c);
  return out;
}
}  // namespace

// Text that came in through the described "text" field has not passed SetText, so the limit is
// applied here. The caret is set after the cut, or it could point past the end. Calling Show
// instead of Changed keeps onValueChanged silent at start-up.
void InputField::Start() {
  EnsureRectTransform(GetGameObject());
  text_ = EncodeUtf8(Cut(DecodeUtf8(text_), characterLimit));
  caret_ = static_cast<int>(DecodeUtf8(text_).size());
  if (textComponent && textComponent->GetRectTransform()) {
    GameObject* g = GameObject::Create("Caret", GetGameObject()->GetScene());
    auto* r = g->AddComponent<RectTransform>();
    r->SetParent(textComponent->GetTransform(), false);
    caretImage_.Reset(g->AddComponent<Image>());
    caretImage_->raycastTarget = false;
  }
  Show();
}

void InputField::LateUpdate() {
  Image* img = caretImage_.Get();
  Text* t = textComponent.Get();
  if (!img || !t) return;
  // Unscaled time keeps the caret blinking while the game's time scale is zero.
  blink_ += Runtime::Get().Time().unscaledDeltaTime;
  // Lit for the first half of each blink: at 0.85 blinks a second a cycle lasts about 1.18 s, so
  // the caret shows for about 0.59 s. The rate is tested first, so zero keeps it lit.
  bool lit = caretBlinkRate <= 0.0f || std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f;
  img->SetEnabled(focused_ && lit);
  if (!focused_) return;
  // The caret stands after the caret-th character of the one line, placed as the label aligns it.
  RectTransform* tr = t->GetRectTransform();
  Rect r = tr->GetRect();
  std::u32string cps = DecodeUtf8(text_);
  float height = t->fontSize * 1.2f;
  float before = t->TextWidth(EncodeUtf8(std::u32string_view(cps).substr(0, static_cast<size_t>(caret_))));
  float all = t->TextWidth(text_);
  // TextAnchor runs row by row in threes, so the remainder is the column and the quotient the row:
  // MiddleRight is 5, giving 1.0 across and 0.5 down.
  float align = static_cast<float>(static_cast<int>(t->alignment) % 3) * 0.5f;
  float vertical = static_cast<float>(static_cast<int>(t->alignment) / 3) * 0.5f;
  // In a label 200 wide with 80 of centred text, the line starts (200 - 80) * 0.5 = 60 from the
  // left edge, and the caret goes the width of the preceding characters further.
  float x = r.XMin() + (r.width - all) * align + before;
  float y = r.YMax() - (r.height - height) * vertical - height * 0.5f;
  RectTransform* cr = img->GetRectTransform();
  // Anchoring at the label's pivot puts the anchor reference at the label's local origin, so x and
  // y, which are in label space, serve directly as the anchored position.
  cr->SetAnchors(tr->Pivot(), tr->Pivot());
  cr->SetSizeDelta({caretWidth, height});
  cr->SetAnchoredPosition({x + caretWidth * 0.5f, y});
  img->color = t->color;
}

// Disabling the field in mid-edit still turns text input off and reports onEndEdit.
void InputField::OnDisable() {
  DeactivateInputField();
}

// Works without focus. The caret moves to the end even when the text is unchanged, but listeners
// are not told then, so one that sets the same text again from onValueChanged does not loop.
void InputField::SetText(const std::string& t) {
  std::string cut = EncodeUtf8(Cut(Printable(DecodeUtf8(t)), characterLimit));
  caret_ = static_cast<int>(DecodeUtf8(cut).size());
  if (cut == text_) return;
  text_ = cut;
  Changed();
}

void InputField::SetCaretPosition(int p) {
  caret_ = Mathf::Clamp(p, 0, static_cast<int>(DecodeUtf8(text_).size()));
}

void InputField::ActivateInputField() {
  if (focused_ || !interactable || !CanvasGroup::InteractableOf(GetGameObject())) return;
  // Set before the selection changes, so a select callback that comes back here returns at the
  // first test.
  focused_ = true;
  blink_ = 0.0f;
  SetTextInput(true);
  if (Events().Selected() != GetGameObject()) Events().SetSelected(GetGameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event goes out, so a listener or a deselect that calls this again finds
  // nothing to end and onEndEdit fires once per edit.
  focused_ = false;
  SetTextInput(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
  ActivateInputField();
}
void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_) return;
  std::u32string cur = DecodeUtf8(text_), add = Printable(DecodeUtf8(utf8));
  if (characterLimit > 0) {
    // Only what fits is kept: with a limit of 5 and "abc" present, typing "wxyz" inserts "wx".
    int room = characterLimit - static_cast<int>(cur.size());
    if (room <= 0) return;
    if (static_cast<int>(add.size()) > room) add.resize(static_cast<size_t>(room));
  }
  if (add.empty()) return;
  // Inserting at an index beyond the string's end would throw, so the caret is brought into range
  // first.
  caret_ = Mathf::Clamp(caret_, 0, static_cast<int>(cur.size()));
  cur.insert(static_cast<size_t>(caret_), add);
  caret_ += static_cast<int>(add.size());
  text_ = EncodeUtf8(cur);
  Changed();
}

void InputField::OnEditKey(EditKey key) {
  if (!focused_) return;
  blink_ = 0.0f;  // the caret shows at once after any key
  std::u32string cur = DecodeUtf8(text_);
  int n = static_cast<int>(cur.size());
  caret_ = Mathf::Clamp(caret_, 0, n);
  switch (key) {
    case EditKey::Backspace:
      // Nothing to erase, so this leaves before Changed and listeners hear nothing.
      if (caret_ == 0) return;
      cur.erase(static_cast<size_t>(--caret_), 1);
      break;
    case EditKey::Delete:
      if (caret_ == n) return;
      cur.erase(static_cast<size_t>(caret_), 1);
      break;
    case EditKey::Left:
      caret_ = std::max(0, caret_ - 1);
      return;
    case EditKey::Right:
      caret_ = std::min(n, caret_ + 1);
      return;
    case EditKey::Home:
      caret_ = 0;
      return;
    case EditKey::End:
      caret_ = n;
      return;
    case EditKey::Submit: {
      // A copy, because a listener may call SetText while the event is still going round.
      std::string submitted = text_;
      onSubmit.Invoke(submitted);
      Events().SetSelected(nullptr);
      // Does nothing if clearing the selection has already ended the edit; otherwise it ends it
      // here. Either way onEndEdit comes after onSubmit.
      DeactivateInputField();
      return;
    }
    case EditKey::Cancel:
      Events().SetSelected(nullptr);
      DeactivateInputField();
      return;
  }
  // Only Backspace and Delete get this far; the other keys return above without touching the text.
  text_ = EncodeUtf8(cur);
  Changed();
}

void InputField::Changed() {
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Show() {
  if (textComponent) {
    textComponent->supportRichText = false;  // typed text shows as typed
    textComponent->text = text_;
  }
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine::ui
