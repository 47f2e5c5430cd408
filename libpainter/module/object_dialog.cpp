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

namespace {

// The save dialog's record: the comment typed, the entry and the library, the cancelled
// flag and a 16-bit field.
#pragma pack(push, 2)
struct SaveObjectResult {
  wchar_t comment[255];
  wchar_t entry[260];
  wchar_t library[260];
  int32_t cancelled;
  int16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(SaveObjectResult) == 1556, "the save dialog's record is 1556 bytes");

// The notice of message 1033 the dialog sends for the chosen names (kxsystem's layout).
struct SavedNotice {
  wchar_t entry[260];
  wchar_t library[260];
  uint16_t unused1[2];
  uint16_t state;
  uint16_t kind;  // 1006 a Gridvale, 1034 a report object
  uint16_t unused2[2];
};
static_assert(sizeof(SavedNotice) == SY_NOTICE_UNITS * sizeof(wchar_t), "the notice record");

}  // namespace

// The library painter's Save As dialog of an entry (mode 0) and its save check of an
// existing one (mode 1). A host without a user answers it through the dialog answerer
// (kind "save-object", told "TYPE MODE LIBRARY(ENTRY)"; the answer
// "LIBRARY<TAB>ENTRY<TAB>COMMENT"); with no answer the record says it was cancelled. A
// chosen name is told to the IDE frame (message 1033, wParam 2) and broadcast.
extern "C" void* PL_SaveObjectDlg(void* record, SyIdeContext* context, int type, HWND owner, const wchar_t* entry,
                                  const wchar_t* library, int mode) {
  if (!record) return record;
  auto* result = static_cast<SaveObjectResult*>(record);
  std::memset(result, 0, sizeof(*result));
  result->cancelled = 1;
  (void)owner;
  const std::wstring told = std::to_wstring(type) + L" " + std::to_wstring(mode) + L" " + (library ? library : L"") +
                            L"(" + (entry ? entry : L"") + L")";
  wchar_t answer[900] = {};
  int ok = 0;
  if (!KcDialogAsk(L"save-object", told.c_str(), answer, 900, &ok) || !ok) return record;
  const std::wstring text = answer;
  const size_t first = text.find(L'\t');
  if (first == std::wstring::npos) return record;
  const size_t second = text.find(L'\t', first + 1);
  const std::wstring chosenLibrary = text.substr(0, first);
  const std::wstring chosenEntry =
      text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
  const std::wstring comment = second == std::wstring::npos ? L"" : text.substr(second + 1);
  if (chosenLibrary.empty() || chosenEntry.empty() || chosenLibrary.size() > 259 || chosenEntry.size() > 259)
    return record;
  wcsncpy(result->entry, chosenEntry.c_str(), 259);
  wcsncpy(result->library, chosenLibrary.c_str(), 259);
  wcsncpy(result->comment, comment.c_str(), 254);
  result->cancelled = 0;
  if (!context) return record;
  SavedNotice notice{};
  wcsncpy(notice.entry, result->entry, 259);
  wcsncpy(notice.library, result->library, 259);
  notice.kind = type == 25 ? 1034 : 1006;
  SySetCurrentNotice(context, reinterpret_cast<const wchar_t*>(&notice));
  SyBroadcastMessage(context, 1033, 2);
  if (context->mainWindow) SendMessageW(context->mainWindow, 1033, 2, 0);
  SySetCurrentNotice(context, nullptr);
  return record;
}
