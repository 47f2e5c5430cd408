// What the column edit-style kinds share with each other: their value encodings (flags
// of the edit-style word, case bits, yes texts) and the items of the property list they
// keep between the list's calls.
#pragma once

#include <stdint.h>

#include <string>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"

namespace gvprop {

// "yes" when any bit of the mask is set in the word, else "no".
HRESULT MaskYesNo(uint32_t word, uint32_t mask, IKcString** out);
// Exactly "yes" sets every bit of the mask, any other text clears them.
void SetMaskFromYes(uint32_t* word, uint32_t mask, IKcString* text);
void SetMaskFromYes16(uint16_t* word, uint16_t mask, IKcString* text);
// A case value of two bits: "2" when `lower` is set, else "1" when `upper`, else "0".
HRESULT CaseText(uint32_t word, uint32_t upper, uint32_t lower, IKcString** out);
// 1 sets `upper` and clears `lower`, 2 the other way round, anything else clears both.
void SetCase(uint32_t* word, uint32_t upper, uint32_t lower, int32_t value);

// An item of the property list the kind holds (one reference) while the list shows it.
class CGV_KeptItem {
 public:
  CGV_KeptItem() = default;
  CGV_KeptItem(const CGV_KeptItem&) = delete;
  CGV_KeptItem& operator=(const CGV_KeptItem&) = delete;
  ~CGV_KeptItem() { Release(); }
  void Release();
  // Finds the list's item of `name`: whether it is there.
  bool Find(IKX_PropertyList* list, const wchar_t* name);
  // Adds a list-only item with the descriptor text: whether it was added.
  bool Add(IKX_PropertyList* list, const wchar_t* name, const wchar_t* descriptor);
  IKX_Property* get() const { return item_; }
  bool Is(IKX_Property* item) const { return item_ && item_ == item; }
  explicit operator bool() const { return item_ != nullptr; }
  // The item's value text (empty without an item or a value).
  std::wstring Value() const;
  bool IsYes() const { return Value() == L"yes"; }
  void SetValue(const std::wstring& text);
  void SetVisible(bool shown);
  void SetEnabled(bool enabled);
  // The item's choices emptied; then `text` added (select flag) for each AddChoice.
  void ClearChoices();
  void AddChoice(const std::wstring& text, int select);

 private:
  IKX_Property* item_ = nullptr;
};

}  // namespace gvprop
