// The library painter view's deletes of library entries and library files: the entry
// with its confirmations and the run time's refusal of a class a painter holds, a Gridvale
// object's numbered companions, and a library file of the system tree.
#include <windows.h>

#include <cwchar>
#include <string>

#include "entry_utilities.h"
#include "export_import.h"
#include "file_operations.h"
#include "gitsvn/front_end.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "view/library_view.h"

namespace {

// The run time's kind code of a record kind, for deleting the class.
uint32_t RuntimeKindOf(int32_t type) {
  switch (type) {
    case PL_ENTRY_APPLICATION:
      return RT_SYS_APPLICATION;
    case PL_ENTRY_FUNCTION:
      return RT_SYS_FUNCTION_OBJECT;
    case PL_ENTRY_MENU:
      return RT_SYS_MENU;
    case PL_ENTRY_STRUCTURE:
      return RT_SYS_STRUCTURE;
    case PL_ENTRY_USER_OBJECT:
      return RT_SYS_USEROBJECT;
    case PL_ENTRY_PROXY:
      return 16602;
    default:
      return RT_SYS_WINDOW;
  }
}

// Removes the library's entries of a source-kept object (letters d, j, p, q): the entry
// itself, its source and its binary part. True when the entry itself or its source went.
bool DeleteLibraryItems(KCPOOL pool, const std::wstring& library, const std::wstring& entry, const std::wstring& stem,
                        wchar_t letter) {
  KCLIB lib = library.empty() ? nullptr : KcLibOpen(pool, library.c_str(), KC_LIB_WRITE, 0);
  if (!lib) return false;
  // The entry itself goes for every such kind: a query, pipeline or project whose compiled
  // entry stayed would be reported deleted while the library still lists it.
  const bool itself = KcLibEntryDelete(lib, entry.c_str()) == 0;
  bool source = false;
  wchar_t extension[8] = {};
  if (PL_SetName(extension, 8, letter, 3)) source = KcLibEntryDelete(lib, (stem + L"." + extension).c_str()) == 0;
  if (PL_SetName(extension, 8, letter, 4)) KcLibEntryDelete(lib, (stem + L"." + extension).c_str());
  const bool closed = KcLibClose(lib) == 0;
  return closed && (itself || source);
}

// Set while a Gridvale object's companions are deleted: a companion has none of its own
// (each would look for "@1" of its own name, and so on without end).
bool g_deletingCompanions = false;

}  // namespace

extern "C" int WINAPI PL_DeleteLibraryFile(PL_PainterContext* painter, const wchar_t* path) {
  if (!painter || !path || !*path) return 0;
  std::wstring caption;
  try {
    caption = PL_LoadText(30361, 81);
  } catch (...) {
    return 0;
  }
  HWND owner = painter->painterWindow;
  SyIdeContext* context = painter->context ? painter->context : SyGetIdeContext();
  if (SyMessageBox(context, owner, caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION, SourceControlNS::ThisModule(), 30544,
                   path) != IDYES)
    return 0;
  if (!KcFileDelete(path)) {
    SyMessageBox(context, owner, caption.c_str(), MB_OK | MB_ICONHAND, SourceControlNS::ThisModule(), 30545, path);
    return 0;
  }
  return 1;
}

void CPL_View::RemoveFileOrTargetItem(IUnknown* item) { PL_RemoveFileOrTargetItem(*this, item); }

void CPL_View::RemoveLibraryItem(IUnknown* item) {
  PL_PainterContext* painter = Context();
  if (!IsCommandView() || !item || !painter) return;
  const std::wstring path = ItemPath(item);
  if (path.empty()) return;
  // The owning target becomes current: its context is the one the library is deleted in.
  if (ISyTarget* target = ResolveItemTarget(item, nullptr, nullptr, nullptr)) target->Release();
  SyIdeContext* context = IdeContext();
  if (!PL_CheckCommandContext(context, painter->painterWindow)) return;
  PL_ContextSwap swap(painter, context);
  if (PL_DeleteLibraryFile(painter, path.c_str())) Publish(nullptr, PL_NOTIFY_ITEM_REMOVED, item);
}

int CPL_View::DeleteEntry(PL_EntryRecord* record, int* cancel, int* mode, int report) {
  PL_PainterContext* painter = Context();
  SyIdeContext* context = IdeContext();
  if (!record || !record->name || !painter || !context) return 0;
  HWND owner = painter->painterWindow;
  if (!PL_CheckCommandContext(context, owner)) return 0;
  PL_ContextSwap swap(painter, context);
  PL_ShowEntryStatus(context, record, 30089, nullptr);

  // The name with its extension cut three characters after its last ".".
  std::wstring entry(record->name, wcsnlen(record->name, 260));
  const size_t dot = entry.rfind(L'.');
  if (dot != std::wstring::npos && entry.size() > dot + 4) entry.resize(dot + 4);
  const std::wstring stem = dot == std::wstring::npos ? entry : entry.substr(0, dot);
  // The kind's letter is that of its source extension ("w_main.win" "srw", "d_rep.gvo" "srd").
  const std::wstring source = PL_SourceExtensionOf(entry);
  const wchar_t letter = source.empty() ? L'\0' : static_cast<wchar_t>(towlower(source.back()));
  const std::wstring library = PL_RecordLibrary(record);

  if (letter == L'a' && PL_IsCurrentApplication(context, stem, library)) {
    PL_MessageBox(owner, 30261, MB_YESNO | MB_ICONQUESTION);
    if (cancel) *cancel = 1;
    return 0;
  }
  // A class a painter holds (or one of its descendants) may not go.
  if (context->session) {
    const uint32_t classId = RtFindClassInLibrary(context->session, library.c_str(), entry.c_str());
    if (classId != RT_NO_CLASS_ID && RtCheckClassRemovable(context->session, classId)) {
      PL_MessageBoxWith(owner, 30360, MB_OK | MB_ICONHAND, stem.c_str());
      if (cancel) *cancel = 1;
      return 0;
    }
  }

  int confirm = mode ? *mode : 0;
  if (confirm == 0 && painter->confirmDelete) {
    if (PL_MessageBoxWith(owner, 30090, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, stem.c_str()) != IDYES) {
      if (cancel) *cancel = 1;
      return 0;
    }
  } else if (confirm == 1 && painter->confirmDelete) {
    wchar_t pattern[241] = {};
    LoadStringW(SourceControlNS::ThisModule(), 30090, pattern, 241);
    std::wstring text(wcslen(pattern) + stem.size() + 16, L'\0');
    const int length = _snwprintf(text.data(), text.size(), pattern, stem.c_str());
    text.resize(length < 0 ? 0 : static_cast<size_t>(length));
    const int button = SyMessageBoxButtons(context, owner, PL_LoadText(30497, 81).c_str(), text.c_str(),
                                           PL_LoadText(30498, 81).c_str(), MB_ICONQUESTION);
    if (button == 2) {
      confirm = 2;
      if (mode) *mode = 2;
    } else if (button != 1) {
      if (cancel) *cancel = 1;
      return 0;
    }
  }

  // A Gridvale object's numbered companions ("@1", "@2", ...) go with it while they exist.
  if (record->type == PL_ENTRY_GRIDVALE && !(context->mode & SY_MODE_WORKSPACE) && !g_deletingCompanions) {
    const int32_t savedConfirm = painter->confirmDelete;
    painter->confirmDelete = 0;
    g_deletingCompanions = true;
    for (int n = 1; n < 10000 && !(cancel && *cancel); ++n) {
      PL_EntryRecord* companion = MakeGridvaleObjectEntry(record, (L"@" + std::to_wstring(n)).c_str());
      if (!companion) break;
      int companionMode = 2;
      const int gone = DeleteEntry(companion, cancel, &companionMode, 0);
      PL_FreeEntryRecords(painter->pool, companion);
      if (!gone) break;
    }
    g_deletingCompanions = false;
    painter->confirmDelete = savedConfirm;
  }

  bool deleted = false;
  if (letter == L'd' || letter == L'j' || letter == L'p' || letter == L'q') {
    deleted = DeleteLibraryItems(painter->pool, library, entry, stem, letter);
  } else if (context->session) {
    deleted = RtDeleteClassFromLibrary(context, context->session, library.c_str(), stem.c_str(),
                                       RuntimeKindOf(record->type)) == 1;
  }
  if (report && !deleted) {
    if (PL_MessageBox(owner, 30253, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES && cancel) *cancel = 1;
  }
  return deleted ? 1 : 0;
}
