// The component generator's General, Server Host and Components pages.
#include "pages/ocg_pages_first.h"

KXGOCGGeneralPage::KXGOCGGeneralPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}
KXGOCGGeneralPage::~KXGOCGGeneralPage() {
  if (focusPackage) focusPackage->Release();
}
INT_PTR KXGOCGGeneralPage::OnInitDialog() { return KXGOCGDialog::OnInitDialog(); }
INT_PTR KXGOCGGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  return KXGOCGDialog::OnCommand(code, id, control);
}
int KXGOCGGeneralPage::IsAllowChanges() { return 1; }

KXGOCGOclServerPage::KXGOCGOclServerPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}
INT_PTR KXGOCGOclServerPage::OnInitDialog() { return KXGOCGDialog::OnInitDialog(); }
INT_PTR KXGOCGOclServerPage::OnCommand(UINT code, UINT id, HWND control) {
  return KXGOCGDialog::OnCommand(code, id, control);
}
int KXGOCGOclServerPage::IsAllowChanges() { return 1; }
INT_PTR KXGOCGOclServerPage::OnRefreshProfiles() { return 1; }
void KXGOCGOclServerPage::FillProfiles() const {}
void KXGOCGOclServerPage::LoadSelectedProfile() const {}

KXGOCGObjectPage::KXGOCGObjectPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}
KXGOCGObjectPage::~KXGOCGObjectPage() { KXGOCGDeleteComponentBlock(previousComponents); }
INT_PTR KXGOCGObjectPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return KXGOCGDialog::DialogProc(message, wParam, lParam);
}
INT_PTR KXGOCGObjectPage::OnInitDialog() { return KXGOCGDialog::OnInitDialog(); }
INT_PTR KXGOCGObjectPage::OnNotify(NMHDR* header) { return KXGOCGDialog::OnNotify(header); }
INT_PTR KXGOCGObjectPage::OnCommand(UINT code, UINT id, HWND control) {
  return KXGOCGDialog::OnCommand(code, id, control);
}
int KXGOCGObjectPage::IsAllowChanges() { return 1; }
INT_PTR KXGOCGObjectPage::OnDestroy() { return 0; }
int KXGOCGObjectPage::CollectCheckedNames(KXGStringList& list) const { return list.GetCount(); }
void KXGOCGObjectPage::CollectSelection() {}
