// The run time's modal dialog frame over a dialog-template resource.
#include <windows.h>

#include <cstdint>

#include "kxcommon/kc_dialogs.h"

KCAPI int KcDialogBoxParam(HINSTANCE module, UINT templateId, HWND owner, DLGPROC procedure, LPARAM param) {
  if (!procedure) return -1;
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), owner, procedure, param);
  if (result == -1) return -1;
  return static_cast<int16_t>(static_cast<uint16_t>(result & 0xFFFF));
}
