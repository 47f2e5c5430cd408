// The "Property Set" view (id "KXPS"): the named values of an object's property set, one
// row per name described by the edit format the set keeps for it, and two rows with which
// the user reads and changes those edit formats.
#include <windows.h>

#include <map>
#include <new>
#include <string>

#include "kxmetamodel.h"
#include "module/dv_module.h"
#include "props/views/property_view.h"

namespace {

// Shows the values of one property set as editable rows and writes each edit straight back to that
// set. A show notice hands over the object; its set is kept in set_, and Fill rebuilds the list
// from the set's enumeration, remembering which row stands for which name. OnPropertyChanged then
// sorts a changed row into name chooser, format editor or value row. A changed edit format alters
// how a row is described, so it leads to a whole new fill, posted as a message instead of run
// inside the row's own callback.
const wchar_t kNamesRow[] = L"_PropertyNames_";
const wchar_t kFormatRow[] = L"_PropertyFormat_";
const wchar_t kNamesDescription[] =
    L"DataType=\tGroup=Property Format\tOrder=0\tStyle=SingleChoice\tLabel=&Property Names:\tHelp=List of "
    L"properties in the Property Set\tItems=";
const wchar_t kFormatDescription[] =
    L"DataType=\tGroup=Property Format\tOrder=0\tStyle=EditText\tLabel=Property &Format:\tHelp=Property Format "
    L"string for selected property";
// Posted to the view's own window: fill again, once the row that asked for it has returned.
constexpr UINT kRefill = WM_USER + 0x51;

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

// Every TAB as a backslash and a "t", and back.
std::wstring EscapeTabs(std::wstring text) {
  for (size_t at = text.find(L'\t'); at != std::wstring::npos; at = text.find(L'\t', at + 2))
    text.replace(at, 1, L"\\t");
  return text;
}

std::wstring UnescapeTabs(std::wstring text) {
  // Two characters shrink to one here, so the search moves on by one only; a step of two would
  // miss a pair that follows directly.
  for (size_t at = text.find(L"\\t"); at != std::wstring::npos; at = text.find(L"\\t", at + 1))
    text.replace(at, 2, L"\t");
  return text;
}

class CKX_PropertySetView final : public CKX_PropertyView {
 public:
  CKX_PropertySetView(IUnknown* host, IVS_View* frame) : CKX_PropertyView(host, frame) {
    SetViewId(L"KXPS");
    Activate();
  }

  LRESULT OnCreate(CREATESTRUCTW* create) override {
    CKX_PropertyView::OnCreate(create);
    if (frame()) {
      kxdv::StringHandle title(L"Property Set");
      frame()->SetTitle(title.get());
    }
    return 0;
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kRefill) {
      // Cleared before the fill, so that a format change arriving from now on can post again. The
      // set is tested because a notice may have dropped it while the message was waiting.
      refillPosted_ = false;
      if (set_) Fill();
      return 0;
    }
    return CKX_PropertyView::WindowProc(message, wparam, lparam);
  }

  // The rows go with the list's windows.
  void OnDestroy() override {
    ReleaseRows();
    CKX_PropertyView::OnDestroy();
  }

  HRESULT OnNotify(uint32_t code, void* data, int32_t* handled) override {
    // Four consecutive notice codes are treated alike, each carrying the object to show in data;
    // the rest goes to the base.
    if (code < KXN_SHOW_OBJECT || code > KXN_SHOW_OBJECT + 3) return CKX_PropertyView::OnNotify(code, data, handled);
    set_.reset();
    auto* object = static_cast<IUnknown*>(data);
    if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, set_.out())) || !set_) {
      // Rows without a set would have nothing to write to.
      set_.reset();
      ClearRows();
      return E_FAIL;
    }
    return Fill();
  }

  HRESULT OnPropertyChanged(IKX_Property* row) override {
    if (!row || !set_) return E_FAIL;
    // Choosing a name loads its edit format into the format row. With no name, or no format for
    // it, the format row is emptied, so it doesn't go on showing the format of the name chosen
    // before.
    if (row == namesRow_.get()) {
      kxdv::StringHandle name, format;
      namesRow_->GetValueAsString(name.out());
      const bool has = name.get() && SUCCEEDED(set_->GetPropertyEditFormat(name.get(), format.out())) && format.get();
      kxdv::StringHandle shown(has ? EscapeTabs(TextOf(format.get())) : std::wstring());
      if (formatRow_) formatRow_->SetValueAsString(shown.get());
      return S_OK;
    }
    if (row == formatRow_.get()) {
      kxdv::StringHandle name, text;
      if (namesRow_) namesRow_->GetValueAsString(name.out());
      formatRow_->GetValueAsString(text.out());
      // Without a chosen name there is nothing to attach the format to, so the edit is refused.
      if (!name.get() || TextOf(name.get()).empty()) return E_FAIL;
      kxdv::StringHandle format(UnescapeTabs(TextOf(text.get())));
      if (FAILED(set_->SetPropertyEditFormat(name.get(), format.get()))) return E_FAIL;
      // The row that reports this change is one the fill releases: fill once it returned.
      if (!refillPosted_ && window && PostMessageW(window, kRefill, 0, 0)) refillPosted_ = true;
      return S_OK;
    }
    // Rows are found by address. The reference held in names_ keeps a row alive while it is a key,
    // so its address can't come to mean another row.
    auto linked = names_.find(row);
    if (linked == names_.end()) return E_FAIL;
    kxdv::StringHandle name(linked->second), value;
    if (FAILED(row->GetValueAsString(value.out())) || !value.get() || !name.get()) return E_FAIL;
    return FAILED(set_->SetPropertyAsString(name.get(), value.get())) ? E_FAIL : S_OK;
  }

 private:
  ~CKX_PropertySetView() override { ReleaseRows(); }

  // Gives up the references only; the rows stay in the list until it is cleared. Anything that
  // empties or refills the list must call this too, or names_ would keep rows the list no longer
  // shows.
  void ReleaseRows() {
    namesRow_.reset();
    formatRow_.reset();
    for (auto& entry : names_) entry.first->Release();
    names_.clear();
  }

  void ClearRows() {
    ReleaseRows();
    if (list()) list()->Clear();
  }

  HRESULT Fill() {
    IKX_PropertyList* rows = list();
    if (!rows) return E_FAIL;
    // Redraw is off around the whole rebuild. Refill is a separate method so that its early
    // returns still pass through the line that turns redraw on again.
    rows->SetRedraw(0);
    HRESULT result = Refill(rows);
    rows->SetRedraw(1);
    return result;
  }

  HRESULT Refill(IKX_PropertyList* rows) {
    ReleaseRows();
    if (FAILED(rows->Clear())) return E_FAIL;
    kxdv::Ref<IEnumUnknown> names;
    if (FAILED(set_->Enumerate(names.typed())) || !names) return E_FAIL;
    HRESULT result = S_OK;
    std::wstring joined;
    bool any = false;
    for (;;) {
      IUnknown* next = nullptr;
      ULONG fetched = 0;
      // Anything but S_OK ends the enumeration, as does a null element.
      if (names->Next(1, &next, &fetched) != S_OK || !next) break;
      kxdv::Ref<IKcString> name;
      next->QueryInterface(IID_IKcString, name.out());
      next->Release();
      if (!name) continue;
      kxdv::StringHandle format;
      IKX_Property* row = nullptr;
      if (FAILED(set_->GetPropertyEditFormat(name.get(), format.out())) || !format.get() ||
          FAILED(rows->AddProperty(name.get(), format.get(), &row)) || !row) {
        // Result 1 is a success code meaning that some row is missing. With names A, B and C where
        // B has no edit format, rows A and C are made, the choice list becomes "A|C" and the fill
        // returns 1.
        result = 1;
        continue;
      }
      const std::wstring text = TextOf(name.get());
      try {
        names_.emplace(row, text);
      } catch (...) {
        // AddProperty handed over a reference that names_ could not take, so it is released here.
        row->Release();
        result = 1;
        continue;
      }
      kxdv::StringHandle value;
      if (SUCCEEDED(set_->GetPropertyAsString(name.get(), value.out())) && value.get())
        row->SetValueAsString(value.get());
      if (any) joined += L"|";
      joined += text;
      any = true;
    }
    // The two format rows come after the values because the chooser's description ends in
    // "Items=", to which the collected names are appended. An empty set gets neither row, which is
    // why the change handler tests both for null.
    if (any) {
      kxdv::StringHandle namesName(kNamesRow), namesDescription(kNamesDescription + joined);
      kxdv::StringHandle formatName(kFormatRow), formatDescription(kFormatDescription);
      if (FAILED(rows->AddProperty(namesName.get(), namesDescription.get(), namesRow_.typed()))) result = 1;
      if (FAILED(rows->AddProperty(formatName.get(), formatDescription.get(), formatRow_.typed()))) result = 1;
    }
    return result;
  }

  // Null while no set is shown; changes are then refused and a waiting refill does nothing.
  kxdv::Ref<IKX_PropertySet> set_;
  kxdv::Ref<IKX_Property> namesRow_;
  kxdv::Ref<IKX_Property> formatRow_;
  // Each value row (one reference) with the name of its value.
  std::map<IKX_Property*, std::wstring> names_;
  bool refillPosted_ = false;
};

}  // namespace

HRESULT KX_CreatePropertySetView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out) {
  return MakePropertyView<CKX_PropertySetView>(host, frame, parent, out);
}
