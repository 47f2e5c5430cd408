// The edit-style editor of the object details view.
#include "attributes/edit_style_editor.h"

#include <cwchar>
#include <new>

#include "base/db_support.h"
#include "gvdesign/gvdesign_dialogs.h"

namespace kxdb {

namespace {

// The report painter's edit style dialog, found by name in gvdesign.dll.
using EditStyleDialogFn = int16_t(__stdcall*)(HWND, GvEditStyleRequest*);
EditStyleDialogFn EditStyleDialog() {
  static EditStyleDialogFn dialog = [] {
    HMODULE painter = LoadLibraryW(L"gvdesign.dll");
    return painter ? reinterpret_cast<EditStyleDialogFn>(
                         reinterpret_cast<void*>(GetProcAddress(painter, "pdxColEditStyleDialog")))
                   : nullptr;
  }();
  return dialog;
}

}  // namespace

STDMETHODIMP CKXDS_EditStyleEditor::GetTitle(IKcString** title) {
  if (!title) return E_INVALIDARG;
  const std::wstring text = FormatText(8990, name_.empty() ? LoadText(8991).c_str() : name_.c_str());
  *title = NewString(text);
  return *title ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_EditStyleEditor::LoadNew(const KX_DBNotice* request) { return Run(request, true); }

STDMETHODIMP CKXDS_EditStyleEditor::Load(const KX_DBNotice* request) { return Run(request, false); }

HRESULT CKXDS_EditStyleEditor::Run(const KX_DBNotice* notice, bool newStyle) {
  if (!notice || !notice->second) return E_INVALIDARG;
  auto* request = static_cast<GvEditStyleRequest*>(notice->second);
  KcDbTransaction* t = Transaction(connection_);
  if (!request->pool || !t) return E_INVALIDARG;
  request->flags |= GV_ES_CATALOGUE;
  if (newStyle) request->flags |= GV_ES_NEW_STYLE;
  else request->flags &= static_cast<uint8_t>(~GV_ES_NEW_STYLE);
  name_ = newStyle ? std::wstring() : std::wstring(request->styleName);
  Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, nullptr);
  EditStyleDialogFn dialog = EditStyleDialog();
  if (!dialog) return E_FAIL;
  if (!dialog(parent_, request)) return S_FALSE;
  name_ = request->styleName;
  Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, nullptr);
  // What the dialog stored, read back as the catalogue holds it.
  KcDbReloadEditStyles(t);
  const KcDbStoredEditStyle* stored = KcDbFindStoredEditStyle(t, name_.c_str());
  KcDbEditStyleRow row = {};
  row.name = const_cast<wchar_t*>(name_.c_str());
  row.typeCode = stored ? stored->kindCode : 0;
  row.sequence = 1;
  row.isNew = newStyle ? 1 : 0;
  KX_DBNotice told = {connection_, KX_DBKIND_EDIT_STYLE, 0, newStyle ? nullptr : notice->object, &row, 0};
  Publish(publisher_, nullptr, newStyle ? KX_DBN_CREATED : KX_DBN_CHANGED, &told);
  return S_OK;
}

}  // namespace kxdb

extern "C" IKX_DBObjectEditor* __stdcall CreateEditStyleEditor(KX_DBPainterContext* context,
                                                               IKX_DBConnection* connection, IKX_PropertyList* list,
                                                               IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_EditStyleEditor(context, connection, list, publisher, parent);
}
