// The library painter view's copies and moves of library entries: one entry with its
// stored forms (CopyMoveEntry), the replace question, the selection into a library chosen
// in the library browser (Copy 1262, Move 1618) and an entry dropped on a library.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "export_import.h"
#include "file_operations.h"
#include "gitsvn/front_end.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_class.h"
#include "view/command_table.h"
#include "view/library_view.h"
#include "view/view_factory.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

constexpr UINT kCopy = 1262;
// A result that failed before any library was touched.
constexpr int kRefused = -3;

std::wstring FolderOf(const std::wstring& path) {
  const std::wstring full = PL_FullPath(path);
  const size_t cut = full.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : full.substr(0, cut);
}

// The pattern of string `id` with up to five text arguments.
std::wstring FormatText(UINT id, const wchar_t* a, const wchar_t* b = L"", const wchar_t* c = L"",
                        const wchar_t* d = L"", const wchar_t* e = L"") {
  const std::wstring pattern = PL_LoadText(id, 512);
  size_t room = pattern.size() + 16;
  for (const wchar_t* text : {a, b, c, d, e}) room += wcslen(text);
  std::wstring text(room, L'\0');
  const int length = _snwprintf(text.data(), text.size(), pattern.c_str(), a, b, c, d, e);
  text.resize(length < 0 ? wcsnlen(text.c_str(), text.size()) : static_cast<size_t>(length));
  return text;
}

// The entry's name from the record, cut three characters after its last "." (its first for
// an attached object).
std::wstring EntryName(const PL_EntryRecord* record, bool firstDot) {
  std::wstring entry(record->name, wcsnlen(record->name, 260));
  const size_t dot = firstDot ? entry.find(L'.') : entry.rfind(L'.');
  if (dot != std::wstring::npos && entry.size() > dot + 4) entry.resize(dot + 4);
  return entry;
}

std::wstring StemOf(const std::wstring& entry) {
  const size_t dot = entry.rfind(L'.');
  return dot == std::wstring::npos ? entry : entry.substr(0, dot);
}

wchar_t LetterOf(const std::wstring& entry) {
  const std::wstring source = PL_SourceExtensionOf(entry);
  return source.empty() ? L'\0' : static_cast<wchar_t>(towlower(source.back()));
}

std::wstring FormName(const std::wstring& stem, wchar_t letter, int kind) {
  wchar_t extension[8] = {};
  if (!PL_SetName(extension, 8, letter, kind)) return {};
  return stem + L"." + extension;
}

// The library forms of an entry copied, and for a move deleted from the source only after
// every copy was written: a failure midway leaves the entry whole in its library. The
// results of the forms in `decide` (0 each on success); the other forms' are not looked at.
void TransferForms(KCPOOL pool, const std::vector<std::wstring>& forms, size_t decide, const std::wstring& source,
                   const std::wstring& destination, bool move, int* results) {
  for (size_t i = 0; i < decide; ++i) results[i] = 0;
  // Into its own library an entry has nowhere to go (and a move would delete it).
  if (PL_SameText(PL_FullPath(source), PL_FullPath(destination))) {
    for (size_t i = 0; i < decide; ++i) results[i] = KC_LIB_E_BAD_NAME;
    return;
  }
  std::vector<bool> copied(forms.size(), false);
  bool failed = false;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (forms[i].empty()) continue;
    const int rc = KcLibEntryCopy(pool, forms[i].c_str(), 0, source.c_str(), destination.c_str());
    copied[i] = rc == 0;
    if (i < decide) {
      results[i] = rc;
      failed = failed || rc != 0;
    }
  }
  if (!move || failed) return;
  KCLIB lib = KcLibOpen(pool, source.c_str(), KC_LIB_WRITE, 0);
  if (!lib) {
    for (size_t i = 0; i < decide; ++i) results[i] = KC_LIB_E_READ_ONLY;
    return;
  }
  for (size_t i = 0; i < forms.size(); ++i) {
    if (!copied[i]) continue;
    const int rc = KcLibEntryDelete(lib, forms[i].c_str());
    if (i < decide && rc != 0) results[i] = rc;
  }
  if (KcLibClose(lib) != 0)
    for (size_t i = 0; i < decide; ++i) results[i] = results[i] ? results[i] : KC_LIB_E_READ_ONLY;
}

// A Gridvale object's three forms: its own, its source and its binary one (the first two
// decide).
void TransferGridvale(KCPOOL pool, const std::wstring& entry, const std::wstring& source,
                      const std::wstring& destination, bool move, int* own, int* sourceForm) {
  const std::wstring stem = StemOf(entry);
  const std::vector<std::wstring> forms = {entry, FormName(stem, L'd', 3), FormName(stem, L'd', 4)};
  int results[2] = {};
  TransferForms(pool, forms, 2, source, destination, move, results);
  *own = results[0];
  *sourceForm = results[1];
}

// The Git and SVN module's export for the destination and, for a move, its delete for the
// source.
void TellSourceControlModule(SyIdeContext* context, const std::wstring& destination, const std::wstring& source,
                             const wchar_t* entry, bool move) {
  PL_ExportObjectFile(context, destination.c_str(), entry);
  if (move) PL_DeleteObjectFile(context, source.c_str(), entry);
}

// The box of the source-control refusals: owned by the IDE's main window, captioned with
// its title.
int MainWindowBox(SyIdeContext* context, const std::wstring& text) {
  HWND main = context ? context->mainWindow : nullptr;
  wchar_t caption[81] = {};
  if (main && IsWindow(main)) GetWindowTextW(main, caption, 81);
  return SyMessageBoxText(context, main, caption, text.c_str(), MB_YESNO | MB_ICONEXCLAMATION);
}

// The source-control check of the development environment: 1 to go on, IDNO to stop the
// walk, anything else to skip this entry.
int CheckSourceControl(CPL_View& view, SyIdeContext* context, IUnknown* item, const std::wstring& stem,
                       const std::wstring& source, const std::wstring& destination, bool move, int* stop) {
  ISyWorkspace* workspace = nullptr;
  if (FAILED(view.GetWorkspace(&workspace)) || !workspace) {
    if (stop) *stop = 1;
    return IDNO;
  }
  IKX_SourceControl* engine = nullptr;
  if (FAILED(KX_GetSourceControl(workspace, &engine))) engine = nullptr;
  workspace->Release();
  if (!engine) return 1;
  int32_t status = -1;
  CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
  if (provider) view.QueryItemStatus(engine, provider, &status, nullptr, 0);
  engine->Release();
  if (status == -1 || status == 0 || (status & 0x40)) return 1;
  if (move) return MainWindowBox(context, FormatText(30613, stem.c_str()));
  if (PL_SameText(FolderOf(source), FolderOf(destination)))
    return MainWindowBox(context, FormatText(30614, stem.c_str()));
  return 1;
}

}  // namespace

void PL_ExportObjectFile(SyIdeContext* context, const wchar_t* library, const wchar_t* entry) {
  HMODULE module = context ? context->sourceControlModule : nullptr;
  if (!module || !library || !entry) return;
  using ExportFn = LONG(WINAPI*)(wchar_t*, wchar_t*, bool);
  std::wstring path = library, name = entry;
  if (auto exportFile = reinterpret_cast<ExportFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "?ExportObjectFile@@YGJPA_W0_N@Z"))))
    exportFile(path.data(), name.data(), true);
}

void PL_DeleteObjectFile(SyIdeContext* context, const wchar_t* library, const wchar_t* entry) {
  HMODULE module = context ? context->sourceControlModule : nullptr;
  if (!module || !library || !entry) return;
  using DeleteFn = LONG(WINAPI*)(wchar_t*, wchar_t*);
  std::wstring path = library, name = entry;
  if (auto deleteFile =
          reinterpret_cast<DeleteFn>(reinterpret_cast<void*>(GetProcAddress(module, "?DeleteObjectFile@@YGJPA_W0@Z"))))
    deleteFile(path.data(), name.data());
}

wchar_t* PL_FormatEntryModTime(KCLIB library, const wchar_t* name) {
  static wchar_t empty[1] = {L'\0'};
  if (!name) return empty;
  SyIdeContext* ide = SyGetIdeContext();
  KCPOOL pool = ide ? ide->pool : nullptr;
  KcLibEntryRecord info{};
  SYSTEMTIME local{};
  bool converted = false;
  if (library && KcLibEntryGetComment(library, name, &info) == 0) {
    // Seconds since 1970 to a file time, then to local time.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(info.time) + 11644473600ULL) * 10000000ULL;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, localTime{};
    converted = FileTimeToLocalFileTime(&utc, &localTime) && FileTimeToSystemTime(&localTime, &local);
  }
  if (!converted) local = {1999, 12, 5, 31, 23, 59, 59, 0};
  KcDateTime value{};
  value.year = static_cast<int16_t>(local.wYear - 1900);
  value.month = static_cast<uint8_t>(local.wMonth - 1);
  value.day = static_cast<uint8_t>(local.wDay);
  value.hour = static_cast<uint8_t>(local.wHour);
  value.minute = static_cast<uint8_t>(local.wMinute);
  value.second = static_cast<uint8_t>(local.wSecond);
  wchar_t compiled[64] = {};
  wchar_t text[261] = {};
  if (KcFormatCompileDateTime(compiled, L"[SHORTDATE] [TIME]", 64) == KC_FORMAT_OK)
    KcFormatDateTime(text, 261, compiled, &value, 0);
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(pool, 128, nullptr));
  if (!out) return empty;
  wcsncpy(out, text, 63);
  out[63] = L'\0';
  return out;
}

int CPL_View::ConfirmReplaceEntry(KCPOOL pool, HWND owner, const wchar_t* source, const wchar_t* destination,
                                  const wchar_t* entry, int copy) {
  if (!destination || !entry) return 1;
  KCLIB target = KcLibOpen(pool, destination, KC_LIB_READ, 0);
  if (!target) return 1;
  int result = 1;
  if (KcLibEntryFind(target, entry) == 0) {
    KCLIB from = source ? KcLibOpen(pool, source, KC_LIB_READ, 0) : nullptr;
    wchar_t* destinationTime = PL_FormatEntryModTime(target, entry);
    wchar_t* sourceTime = PL_FormatEntryModTime(from, entry);
    std::wstring stem(entry);
    const size_t dot = stem.find(L'.');
    if (dot != std::wstring::npos) stem.resize(dot);
    const std::wstring text =
        FormatText(30345, destination, stem.c_str(), stem.c_str(), destinationTime, from ? sourceTime : L"");
    SyIdeContext* context = SyGetIdeContext();
    if (SyMessageBoxText(context, owner, PL_LoadText(copy ? 30295 : 30296, 81).c_str(), text.c_str(),
                         MB_YESNO | MB_ICONQUESTION) == IDNO)
      result = 0;
    KCPOOL held = context ? context->pool : nullptr;
    if (destinationTime && *destinationTime) KcPoolFree(held, destinationTime);
    if (sourceTime && *sourceTime) KcPoolFree(held, sourceTime);
    if (from) KcLibClose(from);
  }
  KcLibClose(target);
  return result;
}

int CPL_View::CopyMoveAttachedObject(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command,
                                     PL_EntryRecord* record, int* stop, int*, int report) {
  if (!painter || !record || !record->name || !destination) return 0;
  const bool copy = command == kCopy;
  SyIdeContext* context = IdeContext();
  PL_ShowEntryStatus(context, record, copy ? 30087 : 30088, nullptr);
  const std::wstring entry = EntryName(record, true);
  const std::wstring source = record->parent && record->parent->path ? record->parent->path
                              : record->path                         ? record->path
                                                                     : L"";
  int own = kRefused, sourceForm = kRefused;
  if (LetterOf(entry) == L'd') {
    if (!ConfirmReplaceEntry(painter->pool, owner, source.c_str(), destination, entry.c_str(), copy)) return 0;
    // An object that is not there ends the numbered walk without a word.
    if (KcLibEntryPresent(painter->pool, source.c_str(), entry.c_str()) != 0) return 0;
    TransferGridvale(painter->pool, entry, source, destination, !copy, &own, &sourceForm);
  }
  if ((own || sourceForm) && report) {
    if (PL_MessageBox(owner, copy ? 30251 : 30252, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO && stop)
      *stop = 1;
  }
  return own == 0 && sourceForm == 0 ? 1 : 0;
}

void CPL_View::CopyMoveEntry(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command,
                             IUnknown* item, int* stop, int* changed, int report) {
  if (!painter || !destination || !*destination || !item) return;
  const bool copy = command == kCopy;
  SyIdeContext* context = IdeContext();
  PL_EntryRecord* record = PL_NewEntryRecord(painter->pool);
  if (!record) return;
  if (!RefreshEntryChain(item, record) || !record->name) {
    PL_FreeEntryRecords(painter->pool, record);
    return;
  }
  PL_ShowEntryStatus(context, record, copy ? 30087 : 30088, nullptr);
  std::wstring entry = EntryName(record, false);
  const std::wstring stem = StemOf(entry);
  const wchar_t letter = LetterOf(entry);
  const std::wstring source = PL_RecordLibrary(record);
  const std::wstring target = destination;

  // Source control, in the development environment.
  if (context && (context->mode & SY_MODE_WORKSPACE)) {
    const int answer = CheckSourceControl(*this, context, item, stem, source, target, !copy, stop);
    if (answer != 1) {
      if (answer == IDNO && stop) *stop = 1;
      PL_FreeEntryRecords(painter->pool, record);
      return;
    }
  }

  int own = 0, sourceForm = 0;
  UINT failure = copy ? 30251 : 30252;
  bool silent = false;
  if (!copy && letter == L'a' && PL_IsCurrentApplication(context, stem, source)) {
    own = sourceForm = kRefused;
    failure = 30262;
  } else if (letter == L'd') {
    if (!ConfirmReplaceEntry(painter->pool, owner, source.c_str(), destination, entry.c_str(), copy)) {
      PL_FreeEntryRecords(painter->pool, record);
      return;
    }
    TransferGridvale(painter->pool, entry, source, target, !copy, &own, &sourceForm);
  } else if (letter == L'j' || letter == L'p' || letter == L'q') {
    const std::wstring itself = entry;
    entry = FormName(stem, letter, 3);
    if (!ConfirmReplaceEntry(painter->pool, owner, source.c_str(), destination, entry.c_str(), copy)) {
      PL_FreeEntryRecords(painter->pool, record);
      return;
    }
    // The source decides; the entry itself goes with it (left behind, a moved query would
    // be split over two libraries).
    std::vector<std::wstring> forms = {entry};
    if (itself != entry && KcLibEntryPresent(painter->pool, source.c_str(), itself.c_str()) == 0)
      forms.push_back(itself);
    int result = 0;
    TransferForms(painter->pool, forms, 1, source, target, !copy, &result);
    sourceForm = result;
  } else {
    if (!ConfirmReplaceEntry(painter->pool, owner, source.c_str(), destination, entry.c_str(), copy)) {
      own = sourceForm = kRefused;
      silent = true;
    } else if (!PL_CheckCommandContext(context, owner)) {
      PL_FreeEntryRecords(painter->pool, record);
      return;
    } else if (!context->session) {
      own = sourceForm = kRefused;
    } else {
      const int done = copy ? RtCopyClassEntry(context->session, entry.c_str(), source.c_str(), destination)
                            : RtMoveClassEntry(context->session, entry.c_str(), source.c_str(), destination);
      if (done != 1) own = sourceForm = kRefused;
    }
  }

  // Outside the development environment a window takes its attached report objects.
  if (own == 0 && sourceForm == 0 && letter == L'w' && !(context && (context->mode & SY_MODE_WORKSPACE))) {
    for (int n = 1; n < 10000 && !(stop && *stop); ++n) {
      PL_EntryRecord* attached = MakeGridvaleObjectEntry(record, (L"@" + std::to_wstring(n)).c_str());
      if (!attached) break;
      const int moved = CopyMoveAttachedObject(painter, owner, destination, command, attached, stop, changed, 0);
      PL_FreeEntryRecords(painter->pool, attached);
      if (!moved) break;
    }
  }

  if (own == 0 && sourceForm == 0) {
    if (changed) *changed = 1;
    TellSourceControlModule(context, target, source, record->name, !copy);
  } else if (report && !silent) {
    if (PL_MessageBox(owner, failure, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO && stop) *stop = 1;
  }
  PL_FreeEntryRecords(painter->pool, record);
}

void CPL_View::CopyMoveSelection(PL_PainterContext* painter, HWND owner, const wchar_t* destination, UINT command) {
  IKcEnumUnknown* items = GetSelection();
  if (!items) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int stop = 0, changed = 0;
  items->Reset();
  IUnknown* item = nullptr;
  while (!stop && items->Next(1, &item, nullptr) == S_OK && item) {
    if (CUB_IsLibraryEntryItem(item) && !IsRuntimeLibraryItem(item))
      CopyMoveEntry(painter, owner, destination, command, item, &stop, &changed, 1);
    item->Release();
    item = nullptr;
  }
  items->Release();
  SetCursor(cursor);
  if (changed) PL_AnnounceContentsChanged(*this);
  SyStatusText(IdeContext(), nullptr, 150, 0);
}

namespace {

int DropEntry(CPL_View& view, IUnknown* destination, IUnknown* dropped, UINT command) {
  PL_PainterContext* painter = view.Context();
  const std::wstring library = destination ? CPL_View::ItemPath(destination) : std::wstring();
  if (!painter || library.empty() || !dropped) return 0;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int stop = 0, changed = 0;
  view.CopyMoveEntry(painter, painter->painterWindow, library.c_str(), command, dropped, &stop, &changed, 1);
  SetCursor(cursor);
  return changed;
}

// Copy (1262) and Move (1618): the selection into a library the developer picks.
void RunCopyMove(CPL_View& view, UINT id) {
  PL_PainterContext* painter = view.Context();
  if (!painter) return;
  SyIdeContext* saved = painter->context;
  std::wstring selected;
  IUB_ProviderItem* first = nullptr;
  if (SUCCEEDED(view.GetFirstSelectedItem(&first)) && first) {
    selected = PL_ItemURLText(first);
    first->Release();
  }
  SyIdeContext* context = view.IdeContext();
  HWND owner = painter->painterWindow;
  if (!context || !PL_CheckCommandContext(context, owner)) return;
  painter->context = context;
  wchar_t chosen[MAX_PATH + 1] = {};
  ProfileGetDefLib(context, chosen);
  chosen[MAX_PATH] = L'\0';
  if (KcBrowseResourceDialog(owner, 6, chosen, MAX_PATH + 1, id == kCopy ? 69 : 71) && chosen[0]) {
    // Only a library of the product's format takes entries.
    KCLIB check = KcLibOpen(painter->pool, chosen, KC_LIB_READ, 0);
    if (check) {
      KcLibClose(check);
      view.CopyMoveSelection(painter, owner, chosen, id);
    } else {
      PL_MessageBox(owner, 30698, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  if (owner) SyRefreshCommandUI(context, owner);
  painter->context = saved;
  if (!selected.empty()) view.RevealURL(selected.c_str());
}

constexpr PL_ViewCommand kCommands[] = {{1262, 1262, RunCopyMove}, {1618, 1618, RunCopyMove}};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace

int CPL_View::DropMoveEntry(IUnknown* destination, IUnknown* dropped) {
  return DropEntry(*this, destination, dropped, 1618);
}

int CPL_View::DropCopyEntry(IUnknown* destination, IUnknown* dropped) {
  return DropEntry(*this, destination, dropped, kCopy);
}
