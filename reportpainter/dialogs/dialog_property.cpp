// A modal dialog's record travelling with its window as a window property.
#include "dialogs/dialog_property.h"

#include "canvas/canvas_module.h"
#include "kxcommon/kc_dialogs.h"

// Hands a caller's record to a modal dialog and finds it again from the window handle alone.
// pgvDialogRun passes the address as the init parameter, the dialog procedure registers it, and
// later messages read it back. Removing the property frees just the block that held the address;
// the record stays with its owner.
int pgvDialogRun(UINT resource, HWND owner, DLGPROC procedure, void* record) {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int ended = KcDialogBoxParam(kxgvd::Module(), resource, owner, procedure, reinterpret_cast<LPARAM>(record));
  SetCursor(previous);
  return ended;
}

int pgvDialogPropertySet(HWND dialog, const wchar_t* name, void* record) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return 0;
  if (auto* slot = static_cast<void**>(GlobalLock(block))) {
    *slot = record;
    GlobalUnlock(block);
  }
  if (!SetPropW(dialog, name, block)) {
    // The window did not take the handle, so the block is still this function's and would leak
    // unless freed here.
    GlobalFree(block);
    return 0;
  }
  return 1;
}

int pgvDialogPropertyOpen(HWND dialog, const wchar_t* name, void* record) {
  if (record && pgvDialogPropertySet(dialog, name, record)) return 1;
  EndDialog(dialog, 0);
  return 0;
}

void* pgvDialogPropertyGet(HWND dialog, const wchar_t* name) {
  HGLOBAL block = dialog ? static_cast<HGLOBAL>(GetPropW(dialog, name)) : nullptr;
  if (!block) return nullptr;
  void* record = nullptr;
  if (auto* slot = static_cast<void**>(GlobalLock(block))) {
    record = *slot;
    GlobalUnlock(block);
  }
  return record;
}

void pgvDialogPropertyRemove(HWND dialog, const wchar_t* name) {
  if (HGLOBAL block = dialog ? static_cast<HGLOBAL>(RemovePropW(dialog, name)) : nullptr) GlobalFree(block);
}
