// The EditMenu and EditDialog rows: a text field whose button either drops a menu of
// fixed entries or asks the owner for a new value.
#include <windows.h>

#include <algorithm>

#include "kxcommon/kc_dialogs.h"
#include "props/row_styles.h"

namespace kxdv::props {

// ---- EditMenu.

STDMETHODIMP CKX_EditMenuProperty::QueryInterface(REFIID iid, void** object) {
  if (object && IsEqualIID(iid, IID_IKX_ListProperty)) {
    *object = static_cast<IKX_ListProperty*>(&listPart_);
    AddRef();
    return S_OK;
  }
  if (object && IsEqualIID(iid, IID_IKX_ListPropertyItems)) {
    *object = static_cast<IKX_ListPropertyItems*>(&itemsPart_);
    AddRef();
    return S_OK;
  }
  return CKX_Property::QueryInterface(iid, object);
}

HRESULT CKX_EditMenuProperty::JoinedText(const std::vector<std::wstring>& list, IKcString** out) const {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (list.empty()) return S_OK;
  std::wstring joined;
  for (size_t i = 0; i < list.size(); ++i) joined += (i ? L"|" : L"") + list[i];
  return KcStringCreate(joined.c_str(), out);
}

HRESULT CKX_EditMenuProperty::ReadLists(IKcPropBag* bag) {
  if (const wchar_t* text = BagText(bag, L"items")) {
    if (FAILED(SplitList(text, &items_))) return E_INVALIDARG;
    hasItems_ = 1;
  }
  if (const wchar_t* text = BagText(bag, L"values")) {
    if (FAILED(SplitList(text, &values_))) return E_INVALIDARG;
    hasValues_ = 1;
  }
  return S_OK;
}

STDMETHODIMP CKX_EditMenuProperty::ApplyDescription(IKcPropBag* bag) {
  HRESULT hr = CKX_BrowseAndEditProperty::ApplyDescription(bag);
  if (FAILED(hr)) return hr;
  hr = ReadLists(bag);
  if (FAILED(hr)) return hr;
  return FAILED(ReadBool(bag, L"replacesel", &replaceSelection_)) ? E_INVALIDARG : S_OK;
}

STDMETHODIMP CKX_EditMenuProperty::CreateEditor() {
  arrowButton_ = 1;
  return CKX_BrowseAndEditProperty::CreateEditor();
}

HRESULT CKX_EditMenuProperty::AddListItem(const std::wstring& text, int) {
  IKcPropBag* bag = nullptr;
  if (FAILED(ParseDescription(text.c_str(), &bag)) || !bag) return E_FAIL;
  ClearListItems();
  const HRESULT hr = ReadLists(bag);
  bag->Release();
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CKX_EditMenuProperty::ClearListItems() {
  items_.clear();
  values_.clear();
  hasItems_ = hasValues_ = 0;
  return S_OK;
}

HRESULT CKX_EditMenuProperty::Browse() {
  if (callback_) callback_->OnPropertyCommand(this, 1, nullptr);
  // The entries both lists hold: one given without the other reads only its own.
  size_t count = items_.size();
  if (hasValues_) count = std::min(count, values_.size());
  if (count == 0 || !editor_) return S_OK;
  HMENU menu = KcMenuCreatePopup();
  if (!menu) return E_OUTOFMEMORY;
  for (size_t i = 0; i < count; ++i) KcMenuAppend(menu, static_cast<UINT>(i + 1), items_[i].c_str());
  RECT button{};
  if (button_) GetWindowRect(button_, &button);
  const UINT chosen = KcMenuTrackPopup(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, button.right, button.top, parent_);
  if (chosen >= 1 && chosen <= count) {
    const size_t i = chosen - 1;
    if (replaceSelection_) {
      const std::wstring& value = hasValues_ ? values_[i] : items_[i];
      SendMessageW(editor_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
    } else {
      SetWindowTextW(editor_, hasValues_ ? values_[i].c_str() : L" ");
    }
    // The owner hears of the entry now, not again when the field loses the focus.
    SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
    ReportChanged();
  }
  KcMenuDestroy(menu);
  return S_OK;
}

// ---- EditDialog.

HRESULT CKX_EditDialogProperty::Browse() {
  if (!callback_) return S_OK;
  IKcString* answer = nullptr;
  KX_PropertyCommand command{0, 0, &answer};
  const HRESULT hr = callback_->OnPropertyCommand(this, 1, &command);
  if (SUCCEEDED(hr) && answer) {
    SetValueAsString(answer);
    if (editor_) SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
    ReportChanged();
  }
  if (answer) answer->Release();
  return S_OK;
}

}  // namespace kxdv::props
