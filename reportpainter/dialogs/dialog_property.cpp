// A modal dialog's record travelling with its window as a window property.
#include "dialogs/dialog_property.h"

int pgvDialogPropertySet(HWND dialog, const wchar_t* name, void* record) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return 0;
  if (auto* slot = static_cast<void**>(GlobalLock(block))) {
    *slot = record;
    GlobalUnlock(block);
  }
  if (!SetPropW(dialog, name, block)) {
    GlobalFree(block);
    return 0;
  }
  return 1;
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
