// The editor service and the report object's forwarders to it.
#include "control/editor_service.h"

#include "model/gridvale.h"

wchar_t* GVEditService::EditText() { return nullptr; }
int GVEditService::EditTextLength() { return 0; }
void GVEditService::LoadEditText(const wchar_t*) {}
int GVEditService::RestoreEditText() { return 0; }
void GVEditService::SetTextLimit(int) {}
void GVEditService::SelectOnEntry() {}
void GVEditService::HideEditor() {}
void GVEditService::SetRedraw(int) {}
void GVEditService::DrawFocusFrame(int32_t, int) {}
void GVEditService::SyncCurrentEditor() {}
int GVEditService::EnterMakesNewLine() { return 0; }
int GVEditService::ToggleDropDown(WPARAM) { return 0; }
int GVEditService::DropDownArrowKey(WPARAM) { return 1; }
int GVEditService::SelectListText(const wchar_t*) { return 0; }
int GVEditService::ListCount() { return 0; }
COLORREF GVEditService::ColumnBackColor(GVColumnGobRecord*) { return 0xFFFFFF; }
COLORREF GVEditService::ColumnBackColorAtRow(GVColumnGobRecord*, int32_t) { return 0xFFFFFF; }
HBRUSH GVEditService::CreateColumnBrush(GVColumnGobRecord*) { return nullptr; }
HBRUSH GVEditService::EditBrush(GVColumnGobRecord*, int32_t) { return nullptr; }
int GVEditService::FillDropDownList(GVCodeTable*, HWND, int) { return 0; }

int gvLibraryListHasFolder(GVInstance*) { return 0; }
wchar_t* gvReadTextFile(const wchar_t*, GVInstance*) { return nullptr; }
int gvIsPlainReportName(const wchar_t*) { return 0; }
GVInstance* gvLoadReportSourceFromFolder(GVInstance*, const wchar_t*) { return nullptr; }

// --- forwarders of the report object ---

wchar_t* GVGridvale::EditText() { return editService_ ? editService_->EditText() : nullptr; }
int GVGridvale::EditorTextLength() { return editService_ ? editService_->EditTextLength() : 0; }
void GVGridvale::HideEditControl() {
  if (editService_) editService_->HideEditor();
}
int GVGridvale::EditorEnterKey() { return editService_ ? editService_->EnterMakesNewLine() : 0; }
void GVGridvale::LoadEditText(const wchar_t* text) {
  if (editService_) editService_->LoadEditText(text);
}
void GVGridvale::SetEditorLimit(int limit) {
  if (editService_) editService_->SetTextLimit(limit);
}
void GVGridvale::DrawFocusFrame(int32_t row, int tabIndex) {
  if (editService_) editService_->DrawFocusFrame(row, tabIndex);
}
