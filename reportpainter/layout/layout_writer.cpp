// The layout's source: the kept source compiled into a scratch report and brought in step
// with the canvas by modify texts, then written as the engine writes it.
#include "layout/layout_writer.h"

#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/painter_utils.h"

namespace {

std::vector<std::wstring> SplitTabs(const wchar_t* text) {
  std::vector<std::wstring> parts;
  if (!text) return parts;
  std::wstring all = text;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L'\t', start);
    if (end == std::wstring::npos) end = all.size();
    if (end > start) parts.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::wstring Quoted(const wchar_t* text) {
  std::wstring out = L"\"";
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p == L'"' || *p == L'~') out += L'~';
    if (*p == L'\t') {
      out += L"~t";
      continue;
    }
    if (*p == L'\n') {
      out += L"~n";
      continue;
    }
    if (*p == L'\r') {
      out += L"~r";
      continue;
    }
    out += *p;
  }
  return out + L"\"";
}

// The modify texts of one control whose gob moved, was resized or took a new text.
void ControlChanges(HWND canvas, KXDrawGob* gob, const GvControlRecord* record, const std::wstring& name,
                    std::wstring* modify) {
  KXDrawGob* shown = gob;
  if (gob->kind == KXDRAW_GROUP && kxDrawGetGroupFirst(canvas, gob)) shown = kxDrawGetGroupFirst(canvas, gob);
  RECT now{};
  if (kxDrawGetGobRect(canvas, shown, &now)) {
    const RECT& was = record->loadedRect;
    const int dx = now.left - was.left, dy = now.top - was.top;
    auto set = [&](const wchar_t* attribute, int value) {
      *modify += L" " + name + L"." + attribute + L"=" + std::to_wstring(value);
    };
    if (record->kind == GV_KIND_LINE) {
      if (dx || dy || now.right != was.right || now.bottom != was.bottom) {
        set(L"x1", record->loadedX + dx);
        set(L"y1", record->loadedY + dy);
        set(L"x2", record->loadedWidth + (now.right - was.right));
        set(L"y2", record->loadedHeight + (now.bottom - was.bottom));
      }
    } else {
      if (dx) set(L"x", record->loadedX + dx);
      if (dy) set(L"y", record->loadedY + dy);
      const int dw = (now.right - now.left) - (was.right - was.left);
      const int dh = (now.bottom - now.top) - (was.bottom - was.top);
      if (dw) set(L"width", record->loadedWidth + dw);
      if (dh) set(L"height", record->loadedHeight + dh);
    }
  }
  if (record->kind == GV_KIND_TEXT || record->kind == GV_KIND_BUTTON || record->kind == GV_KIND_GROUPBOX) {
    const wchar_t* text = kxDrawGetText(canvas, gob);
    const wchar_t* was = record->kindTexts[1] ? record->kindTexts[1] : L"";
    if (text && wcscmp(text, was) != 0) *modify += L" " + name + L".text=" + Quoted(text);
  }
}

}  // namespace

GveObject* pgvBuildReport(GvPainterContext* context) {
  if (!context || !context->syntax) return nullptr;
  GveObject* scratch = GveCreateFromSyntax(context->syntax, nullptr, nullptr, 0);
  if (!scratch || !context->canvas) return scratch;
  HWND canvas = context->canvas;
  // The changes first, against placeholders: asking the scratch report for its object list
  // names its unnamed controls, so it is asked only when something is to be changed.
  const std::wstring placeholder = L"\x1";
  std::set<int> kept;
  bool changed = false;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->item < 1) continue;
    kept.insert(record->item);
    std::wstring modify;
    ControlChanges(canvas, gob, record, placeholder, &modify);
    changed = changed || !modify.empty();
  }
  if (!changed && static_cast<int>(kept.size()) == context->loadedControls) return scratch;
  wchar_t* objects = GveDescribe(scratch, L"gridvale.objects");
  const std::vector<std::wstring> names = SplitTabs(objects);
  GveFreeString(objects);
  std::wstring modify;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->item < 1 || record->item > static_cast<int>(names.size())) continue;
    ControlChanges(canvas, gob, record, names[static_cast<size_t>(record->item) - 1], &modify);
  }
  // Controls of the report the canvas no longer shows were deleted.
  for (size_t i = 0; i < names.size(); ++i) {
    if (kept.count(static_cast<int>(i) + 1)) continue;
    wchar_t* type = GveDescribe(scratch, (names[i] + L".type").c_str());
    const bool shown = type && wcscmp(type, L"report") != 0 && wcscmp(type, L"crosstab") != 0;
    GveFreeString(type);
    if (shown) modify += L" destroy " + names[i];
  }
  if (!modify.empty()) {
    wchar_t* error = GveModify(scratch, modify.c_str());
    GveFreeString(error);
  }
  return scratch;
}

wchar_t* pgvPrepareSource(GvPainterContext* context) {
  GveObject* scratch = pgvBuildReport(context);
  if (!scratch) return nullptr;
  wchar_t* syntax = GveDescribe(scratch, L"gridvale.syntax");
  wchar_t* copy = syntax ? KcPoolStrDup(context->pool, syntax, context->subPool) : nullptr;
  GveFreeString(syntax);
  GveDestroyObject(scratch);
  return copy;
}

int pgvWriteSourceText(const wchar_t* path, const wchar_t* text) {
  if (!path || !path[0] || !text) return 0;
  std::wstring out = L"\xFEFF";
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\n' && (p == text || p[-1] != L'\r')) out += L'\r';
    out += *p;
  }
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD bytes = static_cast<DWORD>(out.size() * sizeof(wchar_t));
  DWORD written = 0;
  const bool ok = WriteFile(file, out.data(), bytes, &written, nullptr) && written == bytes;
  CloseHandle(file);
  return ok ? 1 : 0;
}

int pgvSaveToFile(GvPainterContext* context) {
  if (!context) return 0;
  const wchar_t* path = context->fileName && context->fileName[0] ? context->fileName : context->displayName;
  wchar_t* source = pgvPrepareSource(context);
  if (!source) return 0;
  const int written = pgvWriteSourceText(path, source);
  KcPoolFree(context->pool, source);
  if (written) context->modified = 0;
  return written;
}

int pgvSaveToLibrary(GvPainterContext* context) {
  if (!context) return 0;
  const wchar_t* name = context->entryName && context->entryName[0] ? context->entryName : context->displayName;
  wchar_t* library = nullptr;
  wchar_t* entry = nullptr;
  if (!pgvSplitEntryName(context->pool, context->subPool, name, &library, &entry, nullptr)) return 0;
  // The entry name without the ".srd" the split adds.
  std::wstring bare = entry;
  if (bare.size() > 4) bare.resize(bare.size() - 4);
  GveObject* scratch = pgvBuildReport(context);
  const int stored = scratch ? GveWriteObjectFile(scratch, library, bare.c_str()) : 0;
  GveDestroyObject(scratch);
  KcPoolFree(context->pool, library);
  KcPoolFree(context->pool, entry);
  if (stored) context->modified = 0;
  return stored ? 1 : 0;
}
