// The edit-style kinds' encodings and kept list items.
#include "propertymodel/editstyles/editstyle_items.h"

#include "propertymodel/value_text.h"

namespace gvprop {

namespace {

// Converts edit-style bits to and from property texts and wraps one referenced item of a property
// list. The bit helpers work on the word passed in and keep no state. A kept item is filled by
// Find or Add, and its other methods do nothing or return empty while it holds none. TextObject
// carries the temporary strings these calls need; the comparison here is exact, so "Yes" and a
// null text both count as not yes.
bool IsYesText(IKcString* text) { return text && std::wstring(TextOf(text)) == L"yes"; }

// A string object of the text, released on leaving.
class TextObject {
 public:
  explicit TextObject(const std::wstring& text) { KcStringCreate(text.c_str(), &object_); }
  TextObject(const TextObject&) = delete;
  TextObject& operator=(const TextObject&) = delete;
  ~TextObject() {
    if (object_) object_->Release();
  }
  // The pointer is borrowed: it is valid while this object lives, and callers test it for null
  // because creation can fail.
  IKcString* get() const { return object_; }

 private:
  IKcString* object_ = nullptr;
};

}  // namespace

HRESULT MaskYesNo(uint32_t word, uint32_t mask, IKcString** out) {
  return KcStringCreate(word & mask ? L"yes" : L"no", out);
}

void SetMaskFromYes(uint32_t* word, uint32_t mask, IKcString* text) {
  if (IsYesText(text)) *word |= mask;
  else *word &= ~mask;
}

void SetMaskFromYes16(uint16_t* word, uint16_t mask, IKcString* text) {
  if (IsYesText(text)) *word = static_cast<uint16_t>(*word | mask);
  else *word = static_cast<uint16_t>(*word & ~mask);
}

HRESULT CaseText(uint32_t word, uint32_t upper, uint32_t lower, IKcString** out) {
  // Lower wins when both bits are set, giving "2".
  return LongToText(word & lower ? 2 : word & upper ? 1 : 0, out);
}

void SetCase(uint32_t* word, uint32_t upper, uint32_t lower, int32_t value) {
  *word &= ~(upper | lower);
  if (value == 1) *word |= upper;
  else if (value == 2) *word |= lower;
}

void CGV_KeptItem::Release() {
  if (item_) item_->Release();
  // Clearing the pointer lets Release run again, as in the destructor, without dropping the
  // reference twice.
  item_ = nullptr;
}

bool CGV_KeptItem::Find(IKX_PropertyList* list, const wchar_t* name) {
  // The old item goes first, so a failed search leaves none instead of the previous one.
  Release();
  if (!list) return false;
  TextObject text(name);
  IKX_Property* found = nullptr;
  // The reference received from the list is kept without another AddRef; Release gives it back.
  if (text.get() && SUCCEEDED(list->FindProperty(text.get(), &found))) item_ = found;
  return item_ != nullptr;
}

bool CGV_KeptItem::Add(IKX_PropertyList* list, const wchar_t* name, const wchar_t* descriptor) {
  Release();
  if (!list) return false;
  TextObject text(name), description(descriptor ? descriptor : L"");
  IKX_Property* added = nullptr;
  if (text.get() && description.get() && SUCCEEDED(list->AddProperty(text.get(), description.get(), &added)))
    item_ = added;
  return item_ != nullptr;
}

std::wstring CGV_KeptItem::Value() const {
  if (!item_) return std::wstring();
  IKcString* value = nullptr;
  std::wstring text;
  if (SUCCEEDED(item_->GetValueAsString(&value)) && value) text = TextOf(value);
  // The text has been copied by now, so the string can go.
  if (value) value->Release();
  return text;
}

void CGV_KeptItem::SetValue(const std::wstring& text) {
  if (!item_) return;
  TextObject value(text);
  if (value.get()) item_->SetValueAsString(value.get());
}

void CGV_KeptItem::SetVisible(bool shown) {
  if (item_) item_->SetVisible(shown ? 1 : 0);
}

void CGV_KeptItem::SetEnabled(bool enabled) {
  if (item_) item_->SetEnabled(enabled ? 1 : 0);
}

void CGV_KeptItem::ClearChoices() {
  if (!item_) return;
  IKX_ListProperty* choices = nullptr;
  // An item that does not offer the list interface is left unchanged.
  if (SUCCEEDED(item_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
    choices->ClearItems();
    choices->Release();
  }
}

void CGV_KeptItem::AddChoice(const std::wstring& text, int select) {
  if (!item_) return;
  IKX_ListProperty* choices = nullptr;
  if (SUCCEEDED(item_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
    TextObject value(text);
    if (value.get()) choices->AddItem(value.get(), select);
    choices->Release();
  }
}

}  // namespace gvprop
