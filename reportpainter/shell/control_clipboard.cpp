// Copy, paste and the process-wide holding list of copied controls.
#include "shell/control_clipboard.h"

#include <cwchar>

#include "canvas/canvas_module.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/painter_module.h"
#include "layout/painter_utils.h"
#include "shell/saved_controls.h"

namespace {

// The holding list: the painter that copied and what it copied.
GvPainterContext* g_owner = nullptr;
// Owned by this file and set together with g_owner once a copy has fully succeeded; both are null
// while nothing is held.
GvSavedControls* g_held = nullptr;

HWND ClipboardWindow(GvPainterContext* context) {
  if (context && context->viewWindow && IsWindow(context->viewWindow)) return context->viewWindow;
  return context && context->canvas ? context->canvas : nullptr;
}

// The process id in the private block on the clipboard: 1 when there is one.
bool ReadBlock(DWORD* process) {
  // The caller must have the clipboard open. The block stays the clipboard's property, so it is
  // unlocked here but not freed.
  const UINT format = pgvClipboardFormat();
  if (!format) return false;
  HANDLE block = GetClipboardData(format);
  // A block too small for a DWORD is refused before the read, so the copy of the id cannot run
  // past its end.
  if (!block || GlobalSize(block) < sizeof(DWORD)) return false;
  const auto* id = static_cast<const DWORD*>(GlobalLock(block));
  if (!id) return false;
  *process = *id;
  GlobalUnlock(block);
  return true;
}

bool FocusInTextField(GvPainterContext* context) { return pgvFocusedTextField(context) != nullptr; }

}  // namespace

// The previous list is freed before the new one is built, so a copy that fails after that point
// leaves nothing held. A selection group is saved member by member, not as one control.
int pgvCopyControl(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return 0;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (!record) return 0;
  pgvFreeClipboardControls();
  GvSavedControls* list = pgvCreateSavedControls();
  if (!list) return 0;
  if (record->kind == GV_KIND_SELECTION) {
    for (KXDrawGob* member = kxDrawGetGroupFirst(context->canvas, gob); member;
         member = kxDrawGetGroupNext(context->canvas, member))
      pgvSaveControl(context, member, list);
  } else {
    pgvSaveControl(context, gob, list);
  }
  // Only the process's id goes onto the clipboard, beside what it already holds.
  bool given = false;
  const UINT format = pgvClipboardFormat();
  if (format && OpenClipboard(ClipboardWindow(context))) {
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD))) {
      if (auto* id = static_cast<DWORD*>(GlobalLock(block))) {
        *id = GetCurrentProcessId();
        GlobalUnlock(block);
        // Once SetClipboardData succeeds the system owns the block; only a block it did not take
        // is freed below.
        given = SetClipboardData(format, block) != nullptr;
      }
      if (!given) GlobalFree(block);
    }
    CloseClipboard();
  }
  // Paste looks for the block first, so a list without one could not be reached and is dropped.
  if (!given) {
    pgvFreeSavedControls(list);
    return 0;
  }
  g_owner = context;
  g_held = list;
  return 1;
}

KXDrawGob* pgvPasteControls(GvPainterContext* context) {
  if (!context || !context->canvas) return nullptr;
  DWORD process = 0;
  bool found = false;
  if (OpenClipboard(ClipboardWindow(context))) {
    found = ReadBlock(&process);
    CloseClipboard();
  }
  if (!found) return nullptr;
  // The list lives in the memory of the process that copied, so an id from another process gives a
  // status message instead of a paste.
  if (process != GetCurrentProcessId()) {
    SyStatusText(context->ide, kxgvd::Module(), 3233, SY_STATUS_ERROR);
    return nullptr;
  }
  int skipped = 0;
  KXDrawGob* made = pgvRestoreControls(context, g_held, GV_RESTORE_COPY, &skipped);
  if (skipped) pgvMessageBox(context, nullptr, MB_ICONWARNING, 3884);
  if (made) context->modified = 1;
  return made;
}

// The focus must be the frame or a window inside it. "Edit" has to match whole, "RichEdit" only as
// the first 8 characters, so a class such as "RichEdit20W" counts too; case is ignored.
HWND pgvFocusedTextField(GvPainterContext* context) {
  HWND focus = GetFocus();
  if (!focus || !context || !context->frame) return nullptr;
  if (focus != context->frame && !IsChild(context->frame, focus)) return nullptr;
  wchar_t name[32] = L"";
  GetClassNameW(focus, name, 32);
  return _wcsicmp(name, L"Edit") == 0 || _wcsnicmp(name, L"RichEdit", 8) == 0 ? focus : nullptr;
}

// While a text field has the focus, paste means text, so held controls don't count.
int pgvCanPasteControls(GvPainterContext* context) {
  if (FocusInTextField(context)) return IsClipboardFormatAvailable(CF_UNICODETEXT) ? 1 : 0;
  const UINT format = pgvClipboardFormat();
  return format && IsClipboardFormatAvailable(format) ? 1 : 0;
}

void pgvFreeClipboardControls(void) {
  pgvFreeSavedControls(g_held);
  g_held = nullptr;
  g_owner = nullptr;
}

void pgvReleaseClipboardControls(GvPainterContext* context) {
  // With no owner recorded, any painter passes this test and goes on to release the clipboard.
  if (!context) return;
  // The held controls of another painter still open stay pasteable.
  if (g_owner && context != g_owner) return;
  pgvFreeClipboardControls();
  pgvReleaseClipboard(ClipboardWindow(context));
}

GvPainterContext* pgvClipboardOwner(int* count) {
  if (count) *count = pgvSavedControlCount(g_held);
  return g_owner;
}
