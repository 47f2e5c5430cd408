// The reload: obtains the report object by the reason, throws the previous layout away,
// loads the new one and sets the context's state; and the source-file reader.
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_file.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace {

bool IsSourcePath(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  return dot && _wcsnicmp(dot + 1, L"srd", 3) == 0;
}

bool IsXmlPath(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  return dot && _wcsicmp(dot + 1, L"xml") == 0;
}

// The bytes of a file under 64 MB; false when it cannot be read.
bool ReadFileBytes(const wchar_t* path, std::vector<char>* bytes) {
  if (!path) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file, &size) && size.QuadPart < 64 * 1024 * 1024;
  if (read) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    read = bytes->empty() ||
           (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) && got == bytes->size());
  }
  CloseHandle(file);
  return read;
}

// The loaded file's bytes kept for a save with no edit: those of a source file in either
// form, none for any other load.
void ForgetLoadedFile(GvPainterContext* context) {
  if (context->loadedBytes) KcPoolFree(context->pool, context->loadedBytes);
  context->loadedBytes = nullptr;
  context->loadedSize = 0;
  context->loadedXml = 0;
}

// READ, when given, holds the file's bytes as the load read them: the file is not read again.
void KeepLoadedFile(GvPainterContext* context, const wchar_t* path, const std::vector<char>* read = nullptr) {
  ForgetLoadedFile(context);
  std::vector<char> bytes;
  if (!path || !(IsSourcePath(path) || IsXmlPath(path))) return;
  // The bytes read are copied once, into the kept block.
  if (!read) {
    if (!ReadFileBytes(path, &bytes)) return;
    read = &bytes;
  }
  if (read->empty()) return;
  auto* kept = static_cast<unsigned char*>(KcPoolAlloc(context->pool, read->size(), context->subPool));
  if (!kept) return;
  memcpy(kept, read->data(), read->size());
  context->loadedBytes = kept;
  context->loadedSize = static_cast<uint32_t>(read->size());
  context->loadedXml = IsXmlPath(path) ? 1 : 0;
}

// The text of a source file's bytes (UTF-16 with its mark, UTF-8 or the code page), up to a
// zero inside it.
void DecodeSourceText(const std::vector<char>& bytes, std::wstring* out) {
  std::wstring& text = *out;
  text.clear();
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  } else {
    size_t start = 0;
    UINT codePage = CP_ACP;
    // The length of a text without a mark that is valid UTF-8 is known from its check.
    int wide = -1;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
      start = 3;
      codePage = CP_UTF8;
    } else if (const int valid = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                     static_cast<int>(bytes.size()), nullptr, 0);
               valid > 0) {
      codePage = CP_UTF8;
      wide = valid;
    }
    const int length = static_cast<int>(bytes.size() - start);
    if (wide < 0) wide = length ? MultiByteToWideChar(codePage, 0, bytes.data() + start, length, nullptr, 0) : 0;
    text.resize(static_cast<size_t>(wide));
    if (wide) MultiByteToWideChar(codePage, 0, bytes.data() + start, length, text.data(), wide);
  }
  // A zero inside the text ends what the compiler sees; the rest is not source. The text
  // is cut in place, not copied.
  text.resize(wcslen(text.c_str()));
}

// The system's wait cursor is shared and never freed: it is loaded once (each load asks the
// window system again).
HCURSOR WaitCursor() {
  static const HCURSOR cursor = LoadCursorW(nullptr, IDC_WAIT);
  return cursor;
}

// The text of a source file; false when the file cannot be read.
bool ReadSourceText(const wchar_t* path, std::wstring* out) {
  std::vector<char> bytes;
  if (!ReadFileBytes(path, &bytes)) return false;
  DecodeSourceText(bytes, out);
  return true;
}

}  // namespace

GveObject* pgvReadSourceFile(GvPainterContext*, const wchar_t* path) {
  std::wstring text;
  if (!ReadSourceText(path, &text)) return nullptr;
  return GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
}

void pgvClearModifiedMarks(GvPainterContext* context) {
  if (!context) return;
  if (context->modified || (context->canvas && kxDrawIsModified(context->canvas))) ForgetLoadedFile(context);
  context->modified = 0;
  if (context->canvas) kxDrawClearModified(context->canvas);
}

int pgvReloadReport(GvPainterContext* context, const void* source, int reason) {
  if (!context) return 1;
  context->runRequest = nullptr;
  if (reason != GV_RELOAD_OBJECT) SyStatusText(context->ide, kxgvd::Module(), context->simplified ? 3644 : 3782, 0);
  HCURSOR previous = SetCursor(WaitCursor());
  ShowCursor(TRUE);
  GveObject* report = nullptr;
  std::wstring name;
  // A source file's bytes and text, read once for the compile, the kept bytes and its rows.
  std::vector<char> fileBytes;
  std::wstring fileText;
  bool fileRead = false;
  switch (reason) {
    case GV_RELOAD_ENTRY:
      name = static_cast<const wchar_t*>(source) ? static_cast<const wchar_t*>(source) : L"";
      if (name.size() > 359) name.resize(359);
      report = pgvLoadLibraryEntry(context, name.c_str(), 0);
      break;
    case GV_RELOAD_SYNTAX:
      report = source ? GveCreateFromSyntax(static_cast<const wchar_t*>(source), nullptr, nullptr, 0) : nullptr;
      break;
    case GV_RELOAD_OBJECT:
    case GV_RELOAD_NEW_OBJECT:
    case GV_RELOAD_TITLED_OBJECT:
      report = static_cast<GveObject*>(const_cast<void*>(source));
      break;
    case GV_RELOAD_FILE:
      name = static_cast<const wchar_t*>(source) ? static_cast<const wchar_t*>(source) : L"";
      if (name.size() > 359) name.resize(359);
      if (IsSourcePath(name.c_str())) {
        fileRead = ReadFileBytes(name.c_str(), &fileBytes);
        if (fileRead) {
          DecodeSourceText(fileBytes, &fileText);
          report = GveCreateFromSyntax(fileText.c_str(), nullptr, nullptr, 0);
        }
      } else {
        report = GveLoadReportFile(name.c_str(), name.c_str(), nullptr);
      }
      break;
    default:
      break;
  }
  auto restore = [&]() {
    ShowCursor(FALSE);
    SetCursor(previous);
    SyStatusText(context->ide, kxgvd::Module(), 3600, 0);
  };
  if (!report) {
    restore();
    return 1;
  }
  HWND canvas = context->canvas;
  context->bandSelected = 0;
  context->currentControl = nullptr;
  // A canvas that is not on the screen because a window above it is hidden (the layout view
  // hides itself while it opens a report) paints nothing meanwhile, and ends with its own
  // visible style as it began: its redraw is not switched off and on again, which under Wine
  // costs about a third of a millisecond. A canvas that shows, or is hidden itself, is.
  const bool holdRedraw =
      canvas && (IsWindowVisible(canvas) || !(GetWindowLongW(canvas, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE)));
  if (canvas) {
    if (holdRedraw) SendMessageW(canvas, WM_SETREDRAW, 0, 0);
    // Every record with every text it owns goes, the members' of a group included, then
    // the gobs, bands and layout columns.
    auto freeRecord = [&](KXDrawGob* gob) {
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob))) {
        kxDrawSetUserData(canvas, gob, nullptr);
        pgvFreeControlRecord(context, record);
      }
    };
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
      if (gob->kind == KXDRAW_GROUP)
        for (KXDrawGob* member = kxDrawGetGroupFirst(canvas, gob); member; member = kxDrawGetGroupNext(canvas, member))
          freeRecord(member);
      freeRecord(gob);
    }
    pgvFreeBandRecords(context, nullptr);
    kxDrawGobPurge(canvas);
    kxDrawColumnDelete(canvas, nullptr, 0, context);
  }
  pgvClearNameTable(context);
  pgvFreeBlobLists(context);
  if (context->style == 7 && canvas) {
    // A rich-text layout leaves: its band rectangles go and the canvas is the layout's
    // visible, scrolling child again.
    kxDrawRTECleanUp(canvas);
    SetWindowLongW(canvas, GWL_STYLE, static_cast<LONG>(0x56B00000));
    SetWindowPos(canvas, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (canvas) {
    SendMessageW(canvas, WM_HSCROLL, SB_TOP, 0);
    SendMessageW(canvas, WM_VSCROLL, SB_TOP, 0);
  }
  const bool disposable = reason == GV_RELOAD_ENTRY || reason == GV_RELOAD_SYNTAX || reason == GV_RELOAD_FILE;
  pgvLoadReport(context, report, disposable);
  KeepLoadedFile(context, reason == GV_RELOAD_FILE ? name.c_str() : nullptr, fileRead ? &fileBytes : nullptr);
  // A source's stored rows come with it to the table record.
  if (reason == GV_RELOAD_SYNTAX && context->layout && context->layout->data)
    context->layout->data->trailing = pgvStoredRowsOfSource(context, static_cast<const wchar_t*>(source));
  // So do the stored rows of a source file, which its saving writes again.
  if (reason == GV_RELOAD_FILE && IsSourcePath(name.c_str()) && context->layout && context->layout->data &&
      !context->layout->data->trailing) {
    // The text compiled is the file's: it is not read again.
    std::wstring text;
    bool read = fileRead;
    if (read) text = std::move(fileText);
    else read = ReadSourceText(name.c_str(), &text);
    if (read) context->layout->data->trailing = pgvStoredRowsOfSource(context, text.c_str());
  }
  switch (reason) {
    case GV_RELOAD_ENTRY:
      context->modified = 0;
      context->untitled = 0;
      context->flags &= ~static_cast<uint32_t>(GVF_NOT_ENTRY);
      context->openedFromFile = 0;
      break;
    case GV_RELOAD_SYNTAX:
      context->modified = 1;
      if (!context->entryName && !context->fileName) context->untitled = 1;
      break;
    case GV_RELOAD_OBJECT:
      context->modified = 1;
      break;
    case GV_RELOAD_NEW_OBJECT:
      context->modified = 1;
      context->untitled = 1;
      break;
    case GV_RELOAD_FILE:
      context->modified = 0;
      context->untitled = 0;
      context->flags |= GVF_NOT_ENTRY;
      context->openedFromFile = 1;
      wcsncpy(context->displayName, name.c_str(), GV_DISPLAY_NAME - 1);
      context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
      break;
    case GV_RELOAD_TITLED_OBJECT:
      context->modified = 1;
      context->untitled = 0;
      break;
    default:
      break;
  }
  if (reason != GV_RELOAD_OBJECT) {
    if (disposable) GveDestroyObject(report);
    if (context->frame && IsWindow(context->frame)) {
      void* record[2] = {context->displayName, context};
      SendMessageW(context->frame, 3201, 0, reinterpret_cast<LPARAM>(record));
    }
  }
  if (canvas) {
    kxDrawClearModified(canvas);
    if (holdRedraw) SendMessageW(canvas, WM_SETREDRAW, 1, 0);
    // A canvas off the screen is painted whole when it shows.
    if (IsWindowVisible(canvas)) InvalidateRect(canvas, nullptr, TRUE);
    UpdateWindow(canvas);
  }
  restore();
  if (context->rulersShown && context->viewWindow) {
    InvalidateRect(context->viewWindow, nullptr, FALSE);
    UpdateWindow(context->viewWindow);
  }
  if ((reason == GV_RELOAD_ENTRY || reason == GV_RELOAD_FILE) && context->menuWindow)
    SendMessageW(context->menuWindow, WM_QUERYNEWPALETTE, 0, 0);
  return 0;
}
