// The rows a run retains: a pool block with the rows as report source ("data(...)"), made
// from a control's rows and put back into a control, so that a run shows them again
// without retrieving (after its control is made anew, too).
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "shell/report_run.h"

namespace {

constexpr UINT kSavingData = 5427;
// The hidden control the rows are read into before they are copied.
constexpr int kRowsControlId = 5008;

template <typename Fn>
Fn EngineCall(int ordinal) {
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(ordinal))))
                : nullptr;
}

std::wstring DescribeWindow(HWND control, const wchar_t* request) {
  wchar_t* answer = GveDescribeWindow(control, request);
  std::wstring value = answer ? answer : L"";
  GveFreeString(answer);
  if (value == L"!" || value == L"?") return L"";
  return value;
}

// The block's text: empty when the block holds no text ended within its size.
std::wstring BlockText(KCPOOL pool, const void* block) {
  if (!pool || !block) return L"";
  const size_t characters = KcPoolBlockSize(pool, block) / sizeof(wchar_t);
  const auto* text = static_cast<const wchar_t*>(block);
  const size_t length = wcsnlen(text, characters);
  return length < characters ? std::wstring(text, length) : std::wstring();
}

// A pool block holding the text and its end.
void* TextBlock(KCPOOL pool, KCSUBPOOL sub, const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  void* block = KcPoolAlloc(pool, bytes, sub);
  if (block) memcpy(block, text.c_str(), bytes);
  return block;
}

bool IsRowsText(const std::wstring& text) {
  const size_t start = text.find_first_not_of(L" \t\r\n");
  return start != std::wstring::npos && _wcsnicmp(text.c_str() + start, L"data(", 5) == 0;
}

}  // namespace

void* pgvtCopyRetained(KCPOOL pool, KCSUBPOOL sub, const void* retained) {
  if (!pool || !retained) return nullptr;
  const size_t size = KcPoolBlockSize(pool, retained);
  void* copy = size ? KcPoolAlloc(pool, size, sub) : nullptr;
  if (copy) memcpy(copy, retained, size);
  return copy;
}

int pgvtLoadRetainedRows(KCPOOL pool, HWND control, const void* retained) {
  if (!control || !IsWindow(control) || !retained) return -1;
  const std::wstring rows = BlockText(pool, retained);
  if (rows.empty() || !IsRowsText(rows)) return -1;
  const std::wstring syntax = DescribeWindow(control, L"gridvale.syntax");
  if (syntax.empty()) return -1;
  // The control's report with the rows, in a hidden control, whose rows are copied after the
  // control's own.
  const std::wstring source = syntax + L"\r\n" + rows + L"\r\n";
  GveObject* object = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  if (!object) return -1;
  int added = -1;
  HWND holder = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 10, 10, GetParent(control), kRowsControlId,
                                 kxgvd::Module(), object);
  auto transfer = EngineCall<GV_PFN_gvWndRowsTransfer>(GV_ORDINAL_gvWndRowsTransfer);
  if (holder && transfer) {
    const int count = static_cast<int>(SendMessageW(holder, GV_MSG_ROW_COUNT, 0, 0));
    const int before = static_cast<int>(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0));
    if (count <= 0) added = 0;
    else if (transfer(holder, 1, count, 0, control, 0, 0, 0) == 1)
      added = static_cast<int>(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0)) - before;
  }
  if (holder) DestroyWindow(holder);
  GveDestroyObject(object);
  return added;
}

void* pgvtRetainRows(KCPOOL pool, KCSUBPOOL sub, HWND control, void* retained) {
  if (!pool || !control || !IsWindow(control)) return retained;
  const std::wstring rows = DescribeWindow(control, L"gridvale.syntax.data");
  if (!IsRowsText(rows)) return retained;
  void* block = TextBlock(pool, sub, rows);
  if (!block) return retained;
  if (retained) KcPoolFree(pool, retained);
  return block;
}

void pgvtSaveRetainedRows(GvReportRun* run) {
  if (!run || !run->keepRetained || !run->retained || !run->control) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  pgvtStatusText(run, pgvtString(kSavingData));
  run->retained = pgvtRetainRows(run->pool, run->sub, run->control, run->retained);
  SetCursor(previous);
  pgvtShowEngineStatus(run);
}
