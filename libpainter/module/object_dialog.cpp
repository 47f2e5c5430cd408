// The open-object dialog the property rows use to name a library object. A host without
// a user (a test host) answers it through the run time's dialog answerer: the dialog is
// told as "CODE INITIAL" (INITIAL "-" when none) and the answer is the chosen name.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"

namespace {

// The result record: the name at byte 0, the library at byte 520, the status at 1040.
struct OpenObjectResult {
  wchar_t name[260];
  wchar_t library[260];
  int32_t status;
  int32_t reserved;
};
static_assert(sizeof(OpenObjectResult) == 1048, "the open-object result is a 1048-byte record");

}  // namespace

extern "C" void* PL_OpenObjectInObjectDlg(void* record, SyIdeContext* context, int kind, HWND owner,
                                          const wchar_t* initial, int, int) {
  if (!record) return record;
  auto* result = static_cast<OpenObjectResult*>(record);
  std::memset(result, 0, sizeof(*result));
  result->status = 1;
  // The painter kinds that depend on the IDE's mode.
  if (context && (kind == 30 || kind == 31 || kind == 32)) kind = (context->mode & 0x0E) ? 23 : 16;
  const std::wstring told = std::to_wstring(kind) + L" " + (initial && *initial ? initial : L"-");
  wchar_t answer[260] = {};
  int ok = 0;
  if (KcDialogAsk(L"object-dialog", told.c_str(), answer, 260, &ok)) {
    if (ok) {
      wcsncpy(result->name, answer, 259);
      result->status = 0;
    }
    return record;
  }
  // Without an answerer no dialog window is built yet: the record stays cancelled.
  (void)owner;
  return record;
}
