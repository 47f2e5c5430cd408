// Saving the report: the target chosen, the text written or compiled, the frame told.
#include "sourcewriter/save_report.h"

#include <cstddef>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxsystem.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/painter_utils.h"
#include "layout/query_save.h"

namespace {

constexpr UINT kReady = 3600;
constexpr UINT kReplaceExisting = 3608;
constexpr UINT kCannotOpen = 3776;
constexpr UINT kSavingGridvale = 3783;
constexpr uint32_t kConfirmationsOff = 0x8000;
constexpr int16_t kStateSource = 4, kStateEngine = 5, kNoticeKind = 1006;

// The extension of a path: the text after its last "." (none without one).
const wchar_t* Extension(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  const wchar_t* slash = wcspbrk(dot ? dot : path, L"\\/");
  return dot && !slash ? dot + 1 : L"";
}

bool BeginsWith(const wchar_t* extension, const wchar_t* three) { return _wcsnicmp(extension, three, 3) == 0; }

void Status(GvPainterContext* context, UINT id) {
  if (context->ide) SyStatusText(context->ide, kxgvd::Module(), id, 0);
}

void ClearModified(GvPainterContext* context) {
  context->modified = 0;
  context->untitled = 0;
  if (context->canvas) kxDrawClearModified(context->canvas);
}

}  // namespace

std::wstring pgvExportHeader(const wchar_t* currentName) {
  std::wstring name = currentName ? currentName : L"";
  const size_t open = name.rfind(L'(');
  if (open != std::wstring::npos && open > 0) {
    // library(entry): the entry.
    name = name.substr(open + 1);
    const size_t close = name.rfind(L')');
    if (close != std::wstring::npos) name.resize(close);
  } else {
    const size_t slash = name.find_last_of(L"\\/:");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
  }
  if (name.empty()) name = L"Untitled";
  return L"$KXExportHeader$" + name + L".srd\r\n";
}

void pgvSendSavedNotice(GvPainterContext* context, int16_t state) {
  PgvSavedNotice notice{};
  wcsncpy(notice.object, context->displayName, 259);
  notice.object[259] = L'\0';
  notice.state = state;
  notice.kind = kNoticeKind;
  HWND frame = context->ide ? context->ide->mainWindow : nullptr;
  if (context->ide) SySetCurrentNotice(context->ide, reinterpret_cast<const wchar_t*>(&notice));
  if (frame) SendMessageW(frame, PGV_MSG_SAVED, 2, 0);
  if (context->ide) {
    SyBroadcastMessage(context->ide, PGV_MSG_SAVED, 2);
    SySetCurrentNotice(context->ide, nullptr);
  }
}

int pgvSaveSource(GvPainterContext* context, int askForFile) {
  if (!context) return 0;
  const wchar_t* target = nullptr;
  if (context->fileName && context->fileName[0]) {
    target = context->fileName;
  } else if (!askForFile) {
    target = context->displayName;
  } else {
    // The file is chosen by the shell, which names it as the file target.
    Status(context, kReady);
    return 0;
  }
  if (!target[0]) return 0;
  if (wcslen(target) > kPgvLongestTarget) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, target);
    return 0;
  }
  const std::wstring path = target;
  const bool confirm = !(context->ide && (context->ide->mode & kConfirmationsOff));
  if (target == context->fileName && confirm && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      pgvMessageBox(context, nullptr, MB_YESNO | MB_ICONQUESTION, kReplaceExisting, path.c_str()) != IDYES)
    return 0;
  Status(context, kSavingGridvale);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const wchar_t* extension = Extension(path.c_str());
  int result = 0;
  int16_t state = kStateEngine;
  if (BeginsWith(extension, L"xml")) {
    // No XML form is written by this painter: the target is refused rather than given text.
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, path.c_str());
  } else if (BeginsWith(extension, L"srd")) {
    state = kStateSource;
    const std::wstring header = pgvExportHeader(context->displayName);
    result = pgvWriteFileTarget(context, path.c_str(), 1, header.c_str());
  } else {
    result = pgvWriteFileTarget(context, path.c_str(), 0, nullptr);
  }
  // A write that failed is told here; a refused or cancelled one was told already.
  if (result == 0) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, path.c_str());
  if (result < 0) result = 0;
  SetCursor(cursor);
  Status(context, kReady);
  if (result == 1 && !askForFile) pgvSendSavedNotice(context, state);
  if (result == 1) ClearModified(context);
  return result;
}

int pgvSaveToContainer(GvPainterContext* context, IStorage* storage) {
  if (!context || !storage) return 0;
  const int saved = pgvSaveToStorage(context, storage);
  if (saved) context->untitled = 0;
  return saved;
}

namespace {

GvPainterContext* ContextOfView(HWND view) {
  if (!view || !IsWindow(view) || !GetPropW(view, L"PROPPGV")) return nullptr;
  return pgvContextOfWindow(view);
}

}  // namespace

int32_t __stdcall PGV_SaveSource(HWND view, int32_t askForFile) {
  GvPainterContext* context = ContextOfView(view);
  return context ? pgvSaveSource(context, askForFile) : 0;
}

int32_t __stdcall PGV_SaveState(HWND view, int32_t* second, int32_t* isNew, int32_t* canvas) {
  GvPainterContext* context = ContextOfView(view);
  if (!context) return 0;
  if (second) *second = context->modified ? 1 : 0;
  if (isNew) *isNew = context->untitled ? 1 : 0;
  if (canvas) *canvas = context->canvas && kxDrawIsModified(context->canvas) ? 1 : 0;
  return 1;
}

int32_t __stdcall PGV_QuerySave(HWND view) {
  GvPainterContext* context = ContextOfView(view);
  return context ? pgvQuerySave(context) : 0;
}
