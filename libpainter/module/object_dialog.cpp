// The open-object dialog the property rows use to name a library object. A host without
// a user (a test host) answers it through the run time's dialog answerer: the dialog is
// told as "CODE INITIAL" (INITIAL "-" when none) and the answer is the chosen name.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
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

namespace {

// The open-object dialog's record: the entry name, then the library (260 characters each),
// the status (0 chosen, 1 cancelled, 3 Inherit) and the dialog's mode.
struct OpenEntryResult {
  wchar_t entry[260];
  wchar_t library[260];
  int32_t status;
  int32_t mode;
};
static_assert(sizeof(OpenEntryResult) == 1048, "the open-object dialog's record is 1048 bytes");

// An answer "LIBRARY<TAB>ENTRY[<TAB>STATUS]" split into its parts; false when it has no
// entry.
bool SplitEntryAnswer(const std::wstring& answer, std::wstring* library, std::wstring* entry, int* status) {
  const size_t first = answer.find(L'\t');
  if (first == std::wstring::npos) return false;
  const size_t second = answer.find(L'\t', first + 1);
  *library = answer.substr(0, first);
  *entry = answer.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
  *status = second == std::wstring::npos ? 0 : _wtoi(answer.c_str() + second + 1);
  return !entry->empty();
}

}  // namespace

// The library painter's open-object dialog for entries of a kind. A host without a user
// answers it through the dialog answerer (kind "open-object", told the object kind); with
// no answer the record says the dialog was cancelled.
extern "C" void* PL_OpenObjectDlg(void* record, SyIdeContext* context, int kind, HWND owner) {
  if (!record) return record;
  auto* result = static_cast<OpenEntryResult*>(record);
  std::memset(result, 0, sizeof(*result));
  result->status = 1;
  (void)context;
  (void)owner;
  wchar_t answer[600] = {};
  int ok = 0;
  if (!KcDialogAsk(L"open-object", std::to_wstring(kind).c_str(), answer, 600, &ok) || !ok) return record;
  std::wstring library, entry;
  int status = 0;
  if (!SplitEntryAnswer(answer, &library, &entry, &status)) return record;
  wcsncpy(result->entry, entry.c_str(), 259);
  wcsncpy(result->library, library.c_str(), 259);
  result->status = status;
  return record;
}

// The library painter's delete-object dialog: an answered dialog ("LIBRARY<TAB>ENTRY",
// kind "delete-object") deletes that entry from the library. 1 when an entry was deleted.
extern "C" int PL_DeleteObjectDlg(SyIdeContext* context, int kind, HWND owner) {
  (void)owner;
  wchar_t answer[600] = {};
  int ok = 0;
  if (!KcDialogAsk(L"delete-object", std::to_wstring(kind).c_str(), answer, 600, &ok) || !ok) return 0;
  std::wstring library, entry;
  int status = 0;
  if (!SplitEntryAnswer(answer, &library, &entry, &status) || !context) return 0;
  KCLIB handle = KcLibOpen(context->pool, library.c_str(), KC_LIB_READWRITE, 0);
  if (!handle) return 0;
  const int deleted = KcLibEntryDelete(handle, entry.c_str()) == 0;
  KcLibClose(handle);
  return deleted;
}
