// The search of library entries (entry_search.h): the engine over the source entries, the
// "Search Library Entries" dialog and the result lines of the output tab "Search".
#include "entry_search.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "export_import.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_string.h"
#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/library_module.h"
#include "systemtree/library_utilities.h"
#include "view/library_view.h"

namespace {

// The dialog's controls.
constexpr int kSearchText = 10056;
constexpr int kHelp = 10116;
// Pairs a check box of the dialog with the bit it stands for in the painter's searchOptions.
struct OptionBox {
  int control;
  int32_t bit;
};
// One row for each check box. Filling the dialog, gathering the options, enabling OK and handling
// clicks all loop over this table, so a new option needs its row here and, if OK is to depend on
// it, its bit in one of the two masks below.
constexpr OptionBox kBoxes[] = {
    {10076, PL_SEARCH_ITEM_NAME},   {10077, PL_SEARCH_ENTRY_NAME}, {10078, PL_SEARCH_EVENT_NAME},
    {10079, PL_SEARCH_LINE_NUMBER}, {10080, PL_SEARCH_LINE_TEXT},  {10082, PL_SEARCH_PROPERTIES},
    {10083, PL_SEARCH_SCRIPTS},     {10090, PL_SEARCH_VARIABLES},  {10085, PL_SEARCH_MATCH_CASE},
};
// At least one of these bits must be ticked before OK is enabled, as a result line would otherwise
// have nothing to show.
constexpr int32_t kDisplayBits =
    PL_SEARCH_ITEM_NAME | PL_SEARCH_ENTRY_NAME | PL_SEARCH_EVENT_NAME | PL_SEARCH_LINE_NUMBER | PL_SEARCH_LINE_TEXT;
constexpr int32_t kWhereBits = PL_SEARCH_PROPERTIES | PL_SEARCH_SCRIPTS | PL_SEARCH_VARIABLES;

// The matches of each painter, keyed by its address. The key is only compared, so a list stays in
// the map until PL_SearchClear erases it, whatever happens to the painter. A reference to one list
// stays valid while lists of other painters come and go.
std::map<const PL_PainterContext*, std::vector<PL_SearchEntry>>& MatchLists() {
  static std::map<const PL_PainterContext*, std::vector<PL_SearchEntry>> lists;
  return lists;
}

// Lowers character by character, so the result is as long as the input. PL_SearchEntries depends
// on this: a position found in the lowered copy is used as a position in the original text.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The pattern with each "%s", "%u" or "%d" given the next argument ("%%" is "%").
std::wstring Fill(const std::wstring& pattern, const std::vector<std::wstring>& arguments) {
  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A "%" that is the last character has no kind after it and is copied as it stands.
    if (pattern[i] == L'%' && i + 1 < pattern.size()) {
      const wchar_t kind = pattern[i + 1];
      if (kind == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (kind == L's' || kind == L'u' || kind == L'd') {
        // A placeholder beyond the last argument yields nothing, yet still counts: "%s in %s" with
        // the one argument "a" gives "a in ". Inserted arguments are not scanned again, so a "%s"
        // typed by the user as search text comes out unchanged.
        if (next < arguments.size()) out += arguments[next];
        ++next;
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

// Accepts both kinds of slash; a path without one is returned whole.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The source text of the entry (its body without the export header), or false.
// The library searched: opened once for the entries of it that follow one another.
class OpenLibrary {
 public:
  explicit OpenLibrary(KCPOOL pool) : pool_(pool) {}
  ~OpenLibrary() { Close(); }
  // The object owns its handle, so a copy would close the same handle a second time.
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;
  // Gives the handle of the library at this path, reusing the open one when the path is the same
  // apart from case. Any other path closes the previous handle, so a caller must not keep or close
  // what it got. Null means the open failed; the next call then tries again, even for the same
  // path.
  KCLIB Of(const std::wstring& path) {
    if (handle_ && _wcsicmp(path.c_str(), path_.c_str()) == 0) return handle_;
    Close();
    path_ = path;
    handle_ = KcLibOpen(pool_, path.c_str(), KC_LIB_READ, 0);
    return handle_;
  }

 private:
  void Close() {
    if (handle_) KcLibClose(handle_);
    handle_ = nullptr;
  }
  KCPOOL pool_;
  KCLIB handle_ = nullptr;
  std::wstring path_;
};

// The source text of the entry (its body without the export header), or false.
bool ReadSource(KCPOOL pool, KCLIB open, const std::wstring& entryName, std::wstring* text) {
  if (!open) return false;
  wchar_t* exported = nullptr;
  uint32_t length = 0;
  const int built = PL_ExportEntryText(pool, open, entryName.c_str(), &exported, &length, nullptr);
  if (!built || !exported) return false;
  // The export header's two lines come first.
  size_t cut = 0;
  // Moves cut past two line ends: in "h1\nh2\nbody" it goes from 0 to 3 and then to 6, leaving
  // "body". With fewer than two line ends it stops at length, and the entry counts as read with an
  // empty text. Line numbers in the results therefore start at 1 just below the header.
  for (int line = 0; line < 2 && cut < length; ++line) {
    const wchar_t* end = wmemchr(exported + cut, L'\n', length - cut);
    cut = end ? static_cast<size_t>(end - exported) + 1 : length;
  }
  text->assign(exported + cut, length - cut);
  // The exported text comes from the pool and has been copied into the caller's string, so it goes
  // back here.
  KcPoolFree(pool, exported);
  return true;
}

// Callback of the library enumeration: data is the caller's vector of names, and each name is
// copied into it so that the list outlives the open library.
int CollectEntryName(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// Expects the extension without its dot and compares it regardless of case. Anything not in the
// table, an empty extension included, counts as PL_ENTRY_FORM.
int32_t TypeOfExtension(const std::wstring& extension) {
  struct Type {
    const wchar_t* extension;
    int32_t type;
  };
  static const Type kTypes[] = {
      {L"apl", PL_ENTRY_APPLICATION}, {L"gvo", PL_ENTRY_GRIDVALE},  {L"fun", PL_ENTRY_FUNCTION},
      {L"men", PL_ENTRY_MENU},        {L"pip", PL_ENTRY_PIPELINE},  {L"jjj", PL_ENTRY_PROJECT},
      {L"qry", PL_ENTRY_QUERY},       {L"str", PL_ENTRY_STRUCTURE}, {L"udo", PL_ENTRY_USER_OBJECT},
      {L"win", PL_ENTRY_WINDOW},      {L"xxy", PL_ENTRY_PROXY}};
  for (const Type& type : kTypes)
    if (_wcsicmp(extension.c_str(), type.extension) == 0) return type.type;
  return PL_ENTRY_FORM;
}

// Null until WM_INITDIALOG has stored the painter, so callers handling other messages check it.
PL_PainterContext* DialogPainter(HWND dialog) {
  return reinterpret_cast<PL_PainterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::wstring DialogText(HWND dialog) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, kSearchText));
  // One character more than the reported length leaves room for the terminating null. The reported
  // length may exceed the real one, which is why the string is cut at its first null afterwards.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  GetDlgItemTextW(dialog, kSearchText, text.data(), static_cast<int>(text.size()));
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// OK only with a text, a display option and a place to search.
void UpdateOk(HWND dialog) {
  int32_t options = 0;
  for (const OptionBox& box : kBoxes)
    if (IsDlgButtonChecked(dialog, box.control) == BST_CHECKED) options |= box.bit;
  // Match case belongs to neither mask, so ticking it alone does not enable OK.
  const bool ready = !DialogText(dialog).empty() && (options & kDisplayBits) && (options & kWhereBits);
  EnableWindow(GetDlgItem(dialog, IDOK), ready ? TRUE : FALSE);
}

// The header of the results: the library or the target searched, or the selected object.
std::wstring ResultHeader(PL_PainterContext* painter, const std::wstring& names, const std::wstring& typed) {
  // Scope 1 searches libraries: a set searchLibrary is named itself, otherwise the current target
  // of the workspace is. Any other scope names the selected objects.
  if (painter->searchScope == 1) {
    if (painter->searchLibrary && *painter->searchLibrary)
      return Fill(PL_LoadText(30627, 512), {painter->searchLibrary, typed});
    ISyWorkspace* workspace = nullptr;
    std::wstring target;
    if (painter->context && painter->context->services &&
        SUCCEEDED(painter->context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
        workspace) {
      ISyTarget* current = nullptr;
      if (SUCCEEDED(workspace->GetCurrentTarget(&current)) && current) {
        // The target's title: its file's name without the extension.
        target = FileNameOf(UB_TargetPath(current));
        // The folder is already gone, so a dot in a folder name can't be taken for the one before
        // the extension: "v1.2\main.tgt" gives "main".
        const size_t dot = target.find_last_of(L'.');
        if (dot != std::wstring::npos) target.resize(dot);
        if (target.size() > 520) target.resize(520);
        current->Release();
      }
      workspace->Release();
    }
    // Without a workspace or a current target the header stays empty.
    return target.empty() ? std::wstring() : Fill(PL_LoadText(30626, 512), {target, typed});
  }
  return Fill(PL_LoadText(30628, 512), {names, typed});
}

// Finds the output tab by its loaded name. The caller receives a reference and must release it;
// null means that no output or no tab could be had.
ISyOutputTab* SearchTab(SyIdeContext* context) {
  ISyOutput* output = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output))) || !output)
    return nullptr;
  ISyOutputTab* tab = nullptr;
  const std::wstring name = PL_LoadText(30629, 81);
  if (FAILED(output->GetTab(name.c_str(), 0, &tab))) tab = nullptr;
  output->Release();
  return tab;
}

// Does nothing for a null tab, so RunSearch can call it without checking. The string object is
// released once the tab has been given the line.
void AddLine(ISyOutputTab* tab, const std::wstring& line) {
  IKcString* text = nullptr;
  if (tab && SUCCEEDED(KcStringCreate(line.c_str(), &text)) && text) {
    tab->AppendLine(text);
    text->Release();
  }
}

// OK: collect, search and show the results. True when the dialog ends.
bool RunSearch(HWND dialog, PL_PainterContext* painter) {
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // PL_SEARCH_SET marks the options as chosen, which keeps the next WM_INITDIALOG from replacing
  // them with the defaults.
  int32_t options = PL_SEARCH_SET;
  for (const OptionBox& box : kBoxes)
    if (IsDlgButtonChecked(dialog, box.control) == BST_CHECKED) options |= box.bit;
  painter->searchOptions = options;
  const std::wstring typed = DialogText(dialog);
  // PL_SearchEntries lowers the sources when case is ignored but takes the search text as it finds
  // it, so the text must be lowered here: "Save" would never be found in a lowered source. The
  // lowered form is stored only for the length of the search.
  const std::wstring searched = (options & PL_SEARCH_MATCH_CASE) ? typed : Lower(typed);
  if (painter->searchText) KcPoolFree(painter->pool, painter->searchText);
  painter->searchText = KcPoolStrDup(painter->pool, searched.c_str(), nullptr);

  // Whichever branch fills this list, the records belong to this function and are freed after the
  // search.
  std::vector<PL_EntryRecord*> records;
  std::wstring names;
  if (painter->searchScope == 1) {
    PL_CollectLibraryEntries(painter, painter->searchLibrary, &records);
  } else if (painter->searchView) {
    const auto* view = static_cast<const CPL_View*>(static_cast<IVS_ViewWindow*>(painter->searchView));
    view->CollectSelectedEntries(&records, nullptr);
    // The header names the objects: the entries' names without their extensions.
    for (const PL_EntryRecord* record : records) {
      if (!record || !record->name) continue;
      const std::wstring name = record->name;
      // Joins the names with commas: "w_a.win" and "w_b.win" become "w_a,w_b". A name without a
      // dot is taken whole.
      names += (names.empty() ? L"" : L",") + name.substr(0, name.find_last_of(L'.'));
    }
  }
  PL_SearchEntries(painter, records);
  SetCursor(cursor);
  // The matches hold their own copies of name and library, so the records can go before the
  // results are written.
  for (PL_EntryRecord* record : records) PL_FreeEntryRecords(painter->pool, record);
  // The text as typed is what the painter keeps and shows next time.
  if (painter->searchText) KcPoolFree(painter->pool, painter->searchText);
  painter->searchText = KcPoolStrDup(painter->pool, typed.c_str(), nullptr);

  const bool any = !PL_SearchMatches(painter).empty();
  if (!painter->context || !(painter->context->mode & 0x31)) {
    // Outside the development environment the matches show in a dialog of their own.
    if (any) {
      // EndDialog only marks the dialog for closing; the window is still there for the rest of
      // this handler.
      EndDialog(dialog, 1);
      // The record ties the results window to its painter. Once the window exists, it owns the
      // record and frees it in WM_DESTROY; if creation fails, it is freed here.
      auto* shown =
          static_cast<PL_SearchResultsRecord*>(KcPoolAlloc(painter->pool, sizeof(PL_SearchResultsRecord), nullptr));
      if (shown) {
        *shown = {painter->context, painter};
        painter->searchWindow = CreateDialogParamW(PL_LibraryModule(), MAKEINTRESOURCEW(8119), painter->painterWindow,
                                                   PL_UtilBListBoxProc, reinterpret_cast<LPARAM>(shown));
        if (painter->searchWindow) ShowWindow(painter->searchWindow, SW_SHOW);
        else KcPoolFree(painter->pool, shown);
      }
    } else {
      // With no match the search dialog stays open for another try, and the empty list is dropped.
      PL_MessageBoxWith(dialog, 30266, MB_OK | MB_ICONEXCLAMATION, typed.c_str());
      PL_SearchClear(painter);
    }
    return any;
  }
  ISyOutputTab* tab = SearchTab(painter->context);
  const std::wstring category = PL_LoadText(30629, 81);
  const std::wstring header = ResultHeader(painter, names, typed);
  // The order on the tab is section, count line, result lines, end of run, release. Without a tab
  // the search still counts and the dialog still closes on a match.
  if (tab) tab->BeginSection(category.c_str(), header.c_str());
  // Exactly one match takes its own text; zero and larger counts share the other. Both are filled
  // with the count first and the typed text second.
  std::wstring count =
      Fill(PL_LoadText(painter->matchCount == 1 ? 10089 : 10088, 256), {std::to_wstring(painter->matchCount), typed});
  if (count.size() > 39999) count.resize(39999);
  AddLine(tab, count);
  // Without a match only the count line is written and the dialog stays open.
  if (any) {
    EndDialog(dialog, 1);
    PL_SearchWriteResults(painter, tab);
  }
  if (tab) {
    tab->EndRun();
    tab->Release();
  }
  return any;
}

}  // namespace

// Replaces the painter's matches with those of its searchText in the given records, which stay the
// caller's. When case is ignored, searchText must already be in lower case.
void PL_SearchEntries(PL_PainterContext* painter, const std::vector<PL_EntryRecord*>& records) {
  if (!painter) return;
  try {
    // This creates the list if there is none. Clearing it before the checks below means that a
    // search which can't run leaves no old results behind.
    std::vector<PL_SearchEntry>& matches = MatchLists()[painter];
    matches.clear();
    painter->matchCount = 0;
    const std::wstring wanted = painter->searchText ? painter->searchText : L"";
    const bool lower = !(painter->searchOptions & PL_SEARCH_MATCH_CASE);
    // An empty text would be found at every position, so it is treated as no search.
    if (wanted.empty() || !painter->pool) return;
    // Reuses one handle while successive records come from the same library, so records grouped by
    // library cost one open for each group.
    OpenLibrary open(painter->pool);
    for (const PL_EntryRecord* record : records) {
      if (!record || !record->name) continue;
      const std::wstring name = record->name;
      const std::wstring library = PL_RecordLibrary(record);
      if (library.empty() || PL_SourceExtensionOf(name).empty()) continue;
      PL_ShowEntryStatus(painter->context, record, 30109, nullptr);
      std::wstring source;
      // An entry that can't be exported is passed over and the search goes on.
      if (!ReadSource(painter->pool, open.Of(library), name, &source)) continue;
      PL_SearchItem item{};
      const size_t dot = name.find_last_of(L'.');
      item.name = name.substr(0, dot);
      // Library and entry in one string, such as "a.lib(w_main.win)".
      item.link = library + L"(" + name + L")";
      // The text is found in the (lower-cased) source, then the lines that hold it are taken.
      const std::wstring searched = lower ? Lower(source) : std::wstring();
      // Finding happens in haystack, but line limits and text are taken from source, so the
      // results keep their original case.
      const std::wstring& haystack = lower ? searched : source;
      int32_t number = 1;
      size_t counted = 0;  // the start of line `number`
      size_t lastLine = std::wstring::npos;
      // Searching "ab\ncab\nxab ab" for "ab" finds positions 0, 4, 8 and 11. The inner loop moves
      // counted to 0, 3 and 7 with number 1, 2 and 3; position 11 lies in the line starting at 7
      // again and adds nothing. Three lines result. Since counted only moves forward, the line
      // ends are not counted afresh for each hit.
      for (size_t at = haystack.find(wanted); at != std::wstring::npos; at = haystack.find(wanted, at + 1)) {
        for (size_t end = source.find(L'\n', counted); end != std::wstring::npos && end < at;
             end = source.find(L'\n', counted)) {
          counted = end + 1;
          ++number;
        }
        // A line is listed once, however often it holds the text.
        if (counted == lastLine) continue;
        lastLine = counted;
        size_t end = source.find(L'\n', counted);
        // The last line may lack a line end and then runs to the end of the source.
        if (end == std::wstring::npos) end = source.size();
        std::wstring line = source.substr(counted, end - counted);
        // Drops the carriage return left over from a "\r\n" line end.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        item.lines.push_back({std::move(line), number});
      }
      if (item.lines.empty()) continue;
      // Counts lines, not single occurrences. It must come before the item is moved into the
      // entry, which takes its lines away.
      painter->matchCount += static_cast<int32_t>(item.lines.size());
      PL_SearchEntry entry{record->type, name, library, {}};
      entry.items.push_back(std::move(item));
      matches.push_back(std::move(entry));
    }
  } catch (...) {
    // An exception discards the partial results too, so list and count never disagree.
    PL_SearchClear(painter);
  }
  // Reached after an exception as well, so the entry status shown during the loop is replaced
  // either way. The early returns above come before any entry status.
  SyStatusText(painter->context, PL_LibraryModule(), 150, 0);
}

// Erases the list itself, so a reference obtained from PL_SearchMatches must not be used
// afterwards.
void PL_SearchClear(PL_PainterContext* painter) {
  if (!painter) return;
  MatchLists().erase(painter);
  painter->matchCount = 0;
}

// Looks the list up without creating one; a painter that has none gets a shared empty list. The
// reference follows the live list, so the next search changes what it shows.
const std::vector<PL_SearchEntry>& PL_SearchMatches(const PL_PainterContext* painter) {
  static const std::vector<PL_SearchEntry> none;
  auto found = MatchLists().find(painter);
  return found == MatchLists().end() ? none : found->second;
}

// Appends a record for each source entry of the given library or, if none is given, of each
// library in the list of the painter's context. The caller owns the records and frees each with
// PL_FreeEntryRecords.
void PL_CollectLibraryEntries(PL_PainterContext* painter, const wchar_t* library,
                              std::vector<PL_EntryRecord*>* records) {
  if (!painter || !painter->pool || !records) return;
  std::vector<std::wstring> libraries;
  if (library && *library) {
    libraries.push_back(library);
  } else if (wchar_t* list = PL_CheckLibraryInList(painter->context)) {
    const std::wstring text = list;
    // The list came from the context's pool, not the painter's, and is returned there once copied.
    KcPoolFree(painter->context->pool, list);
    size_t start = 0;
    // Splits at semicolons and skips empty parts: "a;;b" gives "a" and "b".
    while (start < text.size()) {
      size_t end = text.find(L';', start);
      if (end == std::wstring::npos) end = text.size();
      if (end > start) libraries.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::wstring& path : libraries) {
    std::vector<std::wstring> names;
    KCLIB open = KcLibOpen(painter->pool, path.c_str(), KC_LIB_READ, 0);
    // A library that can't be opened is skipped and the others are still collected.
    if (!open) continue;
    KcLibEnumEntriesMatching(open, L"^.*$", CollectEntryName, &names);
    KcLibClose(open);
    // Sorts within one library only; the libraries keep their order. Entries of a library thus
    // stay together, which lets the search open it once.
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
      // Only names that PL_SourceEntryName accepts become records.
      if (PL_SourceEntryName(name).empty()) continue;
      // Each record gets a parent of its own, which carries the library's type and path.
      PL_EntryRecord* parent = PL_NewEntryRecord(painter->pool);
      PL_EntryRecord* record = PL_NewEntryRecord(painter->pool);
      if (!parent || !record) {
        // When either allocation fails, the other one is freed and collecting stops; records
        // already appended remain the caller's.
        if (parent) PL_FreeEntryRecords(painter->pool, parent);
        if (record) PL_FreeEntryRecords(painter->pool, record);
        return;
      }
      parent->type = PL_ENTRY_LIBRARY;
      parent->path = KcPoolStrDup(painter->pool, path.c_str(), nullptr);
      // For a name without a dot, the position after "not found" wraps to 0, so the whole name is
      // looked up as the extension.
      record->type = TypeOfExtension(name.substr(name.find_last_of(L'.') + 1));
      record->name = KcPoolStrDup(painter->pool, name.c_str(), nullptr);
      record->path = KcPoolStrDup(painter->pool, path.c_str(), nullptr);
      record->parent = parent;
      records->push_back(record);
    }
  }
}

// Builds one piece of a result line from the text with this id, or from a plain "%s" when id is 0.
// An empty or null text gives an empty piece and leaves pieceCounter alone, so only pieces that
// exist are numbered.
std::wstring PL_SearchFormatLine(PL_PainterContext* painter, const wchar_t* text, const wchar_t* argument, UINT id) {
  if (!text || !*text) return {};
  std::wstring pattern = id ? PL_LoadText(id, 256) : std::wstring(L"%s");
  std::wstring piece = Fill(pattern, {text, argument ? argument : L""});
  if (piece.size() > 39999) piece.resize(39999);
  if (painter) ++painter->pieceCounter;
  return piece;
}

void PL_SearchWriteResults(PL_PainterContext* painter, ISyOutputTab* tab) {
  if (!painter || !tab) return;
  // The tab is captured as a bare pointer, which is enough because the callback is used only
  // during this call.
  PL_SearchWriteLines(painter, [tab](const std::wstring& line) { AddLine(tab, line); });
}

// Composes the result lines from the painter's matches and hands each to add, so the output tab
// and the list box show the same text. A line is the entry piece, the item piece and, if lines are
// wanted, the line piece. It also records in each item the range of pieces written for it.
void PL_SearchWriteLines(PL_PainterContext* painter, const std::function<void(const std::wstring&)>& add) {
  if (!painter || !add) return;
  try {
    const int32_t options = painter->searchOptions;
    auto found = MatchLists().find(painter);
    if (found == MatchLists().end()) return;
    for (PL_SearchEntry& entry : found->second) {
      const std::wstring entryPiece =
          (options & PL_SEARCH_ENTRY_NAME)
              ? PL_SearchFormatLine(painter, FileNameOf(entry.library).c_str(), entry.name.c_str(), 30568)
              : std::wstring();
      const std::wstring entryName = entry.name.substr(0, entry.name.find_last_of(L'.'));
      for (PL_SearchItem& item : entry.items) {
        // The range runs from here to the counter's value less one after the item: with the
        // counter at 10, no item piece and three lines, firstPiece is 10 and lastPiece is 12.
        item.firstPiece = painter->pieceCounter;
        std::wstring itemPiece;
        // The listed kinds show their name whatever the options say; the default case depends on
        // PL_SEARCH_ITEM_NAME.
        switch (item.kind) {
          case 1:
            itemPiece = PL_SearchFormatLine(painter, item.name.c_str(), nullptr, 30571);
            break;
          case 3:
            itemPiece = PL_SearchFormatLine(painter, item.name.c_str(), nullptr, 30573);
            break;
          case 5:
            itemPiece = PL_SearchFormatLine(painter, item.name.c_str(), nullptr, 30574);
            break;
          case 4:
            itemPiece = PL_SearchFormatLine(painter, item.name.c_str(), nullptr, 30575);
            break;
          default:
            // An item named like its entry is left out, as the name would appear twice. Items made
            // by PL_SearchEntries carry the entry's name and so fall under this.
            if ((options & PL_SEARCH_ITEM_NAME) && _wcsicmp(item.name.c_str(), entryName.c_str()) != 0)
              itemPiece =
                  PL_SearchFormatLine(painter, item.name.c_str(), nullptr, entry.type == PL_ENTRY_MENU ? 30576 : 30569);
            break;
        }
        if (options & PL_SEARCH_EVENT_NAME)
          itemPiece += PL_SearchFormatLine(painter, item.eventName.c_str(), nullptr, 30570);
        const bool lineOptions = (options & (PL_SEARCH_LINE_NUMBER | PL_SEARCH_LINE_TEXT)) != 0;
        // With neither number nor text wanted, the item gets a single line, however many source
        // lines matched.
        if (!lineOptions) {
          add(entryPiece + itemPiece);
        } else {
          for (const PL_SearchLine& line : item.lines) {
            const std::wstring text =
                line.text.size() > PL_SEARCH_LINE_MAX ? line.text.substr(0, PL_SEARCH_LINE_MAX) : line.text;
            std::wstring number = L": ";
            if ((options & PL_SEARCH_LINE_NUMBER) && line.number > 0) {
              wchar_t digits[16];
              // Pads to at least four digits, so 42 becomes "0042: "; larger numbers keep all
              // their digits, and the buffer holds the longest int.
              swprintf(digits, 16, L"%04d", static_cast<int>(line.number));
              number = std::wstring(digits) + L": ";
            }
            // A bare ": " means that no number is shown. The text is then included even if its
            // option is off, so the piece is never without content.
            const bool withText = (options & PL_SEARCH_LINE_TEXT) || number == L": ";
            const std::wstring linePiece = Fill(PL_LoadText(30572, 64), {number, withText ? text : std::wstring()});
            // This piece is filled directly, not through PL_SearchFormatLine, so it has to be
            // counted here.
            ++painter->pieceCounter;
            add(entryPiece + itemPiece + linePiece);
          }
        }
        item.lastPiece = painter->pieceCounter - 1;
      }
    }
  } catch (...) {
  }
}

INT_PTR CALLBACK PL_SearchDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        // Stored first, because filling the controls below can already send WM_COMMAND messages
        // that look for the painter.
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        auto* painter = reinterpret_cast<PL_PainterContext*>(lparam);
        if (!painter) {
          EndDialog(dialog, 0);
          return TRUE;
        }
        // Defaults apply only until options have been chosen; after that the dialog opens with the
        // last ones.
        if (!(painter->searchOptions & PL_SEARCH_SET)) painter->searchOptions = PL_SEARCH_DEFAULT | PL_SEARCH_SET;
        for (const OptionBox& box : kBoxes)
          CheckDlgButton(dialog, box.control, (painter->searchOptions & box.bit) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextW(dialog, kSearchText, painter->searchText ? painter->searchText : L"");
        // Runs after both the boxes and the text are filled, since the state of OK depends on
        // both.
        UpdateOk(dialog);
        return TRUE;
      }
      case WM_COMMAND: {
        PL_PainterContext* painter = DialogPainter(dialog);
        const int id = LOWORD(wparam);
        if (id == kSearchText && HIWORD(wparam) == EN_CHANGE) {
          UpdateOk(dialog);
          return TRUE;
        }
        for (const OptionBox& box : kBoxes)
          if (id == box.control) {
            UpdateOk(dialog);
            return TRUE;
          }
        if (id == kHelp) {
          SyShowHelp(painter ? painter->context : nullptr, 90);
          return TRUE;
        }
        if (id == IDCANCEL) {
          EndDialog(dialog, 0);
          if (painter) SyRefreshCommandUI(painter->context, painter->painterWindow);
          return TRUE;
        }
        if (id == IDOK && painter) {
          // The command can arrive without a click on the button, so its state, kept by UpdateOk,
          // is checked again before searching.
          if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) RunSearch(dialog, painter);
          return TRUE;
        }
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // An exception must not leave a window procedure, so it ends the dialog with the result of a
    // cancel.
    EndDialog(dialog, 0);
  }
  return FALSE;
}

INT_PTR CALLBACK PL_UtilBListBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  constexpr int kMatches = 10120;
  try {
    // Null before WM_INITDIALOG and after WM_DESTROY, hence the checks below.
    auto* shown = reinterpret_cast<PL_SearchResultsRecord*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
      case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        shown = reinterpret_cast<PL_SearchResultsRecord*>(lparam);
        if (!shown || !shown->painter) return TRUE;
        HWND list = GetDlgItem(dialog, kMatches);
        PL_SearchWriteLines(shown->painter, [list](const std::wstring& line) {
          SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        });
        return TRUE;
      }
      case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) {
          // The window is modeless, so it is destroyed directly; EndDialog is for modal dialogs.
          // WM_DESTROY then does the cleaning up.
          DestroyWindow(dialog);
          return TRUE;
        }
        break;
      case WM_DESTROY:
        // The match list lives until its dialog goes.
        if (shown && shown->painter) {
          // The painter must still exist here, as its list, window handle and pool are used. The
          // record is freed last because each step reads the painter through it.
          PL_SearchClear(shown->painter);
          // Resets the handle only if it is this window's, so that a newer results window stays
          // known to the painter.
          if (shown->painter->searchWindow == dialog) shown->painter->searchWindow = nullptr;
          KcPoolFree(shown->painter->pool, shown);
        }
        // Messages after WM_DESTROY then find null and not the freed record.
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        return FALSE;
      default:
        break;
    }
  } catch (...) {
  }
  return FALSE;
}

// The same dialog procedure under a name with C linkage.
extern "C" INT_PTR CALLBACK PL_UtilSearchProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return PL_SearchDlgProc(dialog, message, wparam, lparam);
}
