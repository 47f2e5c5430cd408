// The library painter view's properties of the selected items (commands 1456 and 20025):
// the "Properties" sheets of a library entry (its comment may be changed), of a file and of
// a folder (the read-only attribute may be changed), the IDE's sheets of a target, of the
// open workspace and of the current report project; and the read-only sheet of a script of
// the object tree (command 20114); the read-only sheet of a .NET item (command 20307).
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cwchar>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "script_properties.h"
#include "gitsvn/front_end.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxsystem_workspace.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

// The "General" pages and their controls.
constexpr UINT kEntryPage = 8195;
constexpr UINT kFilePage = 8196;
constexpr UINT kFolderPage = 8197;
// PageProc serves the entry, file and folder pages alike, so they share these ids. The comment
// edit is looked up on the page before it is used, so a page may lack it.
constexpr int kNameText = 10190;
constexpr int kPlaceText = 10191;
constexpr int kModifiedText = 10192;
constexpr int kSizeText = 10193;
constexpr int kCommentEdit = 10194;
constexpr int kReadOnlyCheck = 10195;

// The entry extension of a property type code (0 application ... 36 proxy), empty for
// another code.
const wchar_t* ExtensionOfPropertyType(int type) {
  // Codes outside the table give an empty string, not null, so PL_DlgEntryProp can test the first
  // character without a null check.
  switch (type) {
    case 0:
      return L"apl";
    case 1:
      return L"gvo";
    case 2:
      return L"fun";
    case 7:
      return L"men";
    case 9:
      return L"str";
    case 15:
      return L"udo";
    case 16:
      return L"win";
    case 26:
      return L"qry";
    case 34:
      return L"pip";
    case 35:
      return L"jjj";
    case 36:
      return L"xxy";
    default:
      return L"";
  }
}

// The property type code of an entry record's kind.
int PropertyTypeOfRecord(int32_t kind) {
  // The codes returned here are the ones ExtensionOfPropertyType takes, so the two tables must
  // stay in step: PL_ENTRY_MENU gives 7, which gives "men". A kind not listed, windows included,
  // falls to 16 and so to "win".
  switch (kind) {
    case PL_ENTRY_APPLICATION:
      return 0;
    case PL_ENTRY_GRIDVALE:
      return 1;
    case PL_ENTRY_FUNCTION:
      return 2;
    case PL_ENTRY_MENU:
      return 7;
    case PL_ENTRY_PIPELINE:
      return 34;
    case PL_ENTRY_PROJECT:
      return 35;
    case PL_ENTRY_QUERY:
      return 26;
    case PL_ENTRY_STRUCTURE:
      return 9;
    case PL_ENTRY_USER_OBJECT:
      return 15;
    case PL_ENTRY_PROXY:
      return 36;
    default:
      return 16;
  }
}

// Formats seconds since 1970 as local time, for example "03/09/2021 14:05:00". Zero, a negative
// value or a time localtime cannot convert gives an empty text, so the page shows a blank field.
std::wstring TimeText(time_t seconds) {
  wchar_t text[32] = {};
  if (seconds <= 0) return {};
  const struct tm* local = localtime(&seconds);
  if (!local) return {};
  wcsftime(text, 32, L"%m/%d/%Y %H:%M:%S", local);
  return text;
}

// Converts a FILETIME, which counts 100-nanosecond steps from 1601, to seconds from 1970 for
// TimeText. The subtraction moves the starting point and the division turns steps into seconds:
// 116444736010000000 leaves 10000000 steps, which is 1 second. A zero FILETIME means no time is
// known and gives an empty text.
std::wstring FileTimeText(const FILETIME& time) {
  ULARGE_INTEGER value{};
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  if (!value.QuadPart) return {};
  return TimeText(static_cast<time_t>((value.QuadPart - 116444736000000000ULL) / 10000000ULL));
}

// What a page shows and what it leaves for its caller.
struct PageData {
  // The caller fills these before the sheet opens. Only the comment and the read-only flag are
  // read back from the page; name, place, modified and size are for display.
  std::wstring name, place, modified, size, comment;
  bool readOnly = false;
  // Set when the page receives PSN_APPLY, so it stays false when the sheet is cancelled and the
  // caller then ignores the other fields.
  bool applied = false;
};

// Dialog procedure of the three editable pages. The PageData pointer arrives in the page's lParam
// at WM_INITDIALOG and is kept in DWLP_USER for later messages. The page writes through that
// pointer, so the caller's PageData must live until the sheet has closed.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  auto* data = reinterpret_cast<PageData*>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      data = reinterpret_cast<PageData*>(reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
      SetDlgItemTextW(page, kNameText, data->name.c_str());
      SetDlgItemTextW(page, kPlaceText, data->place.c_str());
      SetDlgItemTextW(page, kModifiedText, data->modified.c_str());
      SetDlgItemTextW(page, kSizeText, data->size.c_str());
      if (GetDlgItem(page, kCommentEdit)) {
        // The limit keeps typed text within what a library entry can hold; the buffer read back on
        // apply is one character larger, for the terminator.
        SendDlgItemMessageW(page, kCommentEdit, EM_LIMITTEXT, KC_LIB_MAX_COMMENT, 0);
        SetDlgItemTextW(page, kCommentEdit, data->comment.c_str());
      }
      CheckDlgButton(page, kReadOnlyCheck, data->readOnly ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_NOTIFY:
      // The pointer is null for a notification that comes before WM_INITDIALOG, so it is tested
      // before the code is looked at.
      if (data && reinterpret_cast<const NMHDR*>(lparam)->code == PSN_APPLY) {
        if (GetDlgItem(page, kCommentEdit)) {
          wchar_t text[KC_LIB_MAX_COMMENT + 1] = {};
          GetDlgItemTextW(page, kCommentEdit, text, KC_LIB_MAX_COMMENT + 1);
          data->comment = text;
        }
        // On a page without this check box the answer is false. Only FileOrFolderProperties reads
        // the flag afterwards, so the entry page is not affected.
        data->readOnly = IsDlgButtonChecked(page, kReadOnlyCheck) == BST_CHECKED;
        data->applied = true;
        // A dialog procedure hands its answer to a notification back through DWLP_MSGRESULT; the
        // TRUE returned below only says that the message was handled.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// The sheet "Properties" with the one page over the owner; true when applied.
bool ShowSheet(HWND owner, UINT pageId, PageData* data) {
  const std::wstring caption = PL_LoadText(30148, 81);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = SourceControlNS::ThisModule();
  page.pszTemplate = MAKEINTRESOURCEW(pageId);
  page.pfnDlgProc = PageProc;
  page.lParam = reinterpret_cast<LPARAM>(data);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes the header take the page from ppsp as a structure instead of a page
  // handle. PSH_NOAPPLYNOW removes the Apply button, so changes are taken only when the sheet is
  // closed with OK.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  // The sheet is owned by the painter's top-level window (its frame's sheet).
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  header.hwndParent = top ? top : owner;
  header.hInstance = SourceControlNS::ThisModule();
  header.pszCaption = caption.c_str();
  header.nPages = 1;
  header.ppsp = &page;
  // The sheet is modal, so the local page, header and caption outlive it. A positive result means
  // changes were saved, zero a cancel and a negative value a failure; the page's own flag must
  // agree before the caller acts on the data.
  return PropertySheetW(&header) > 0 && data->applied;
}

// Writes the entry again with the comment, its body and time stamp kept. True when written.
bool WriteEntryComment(KCPOOL pool, const std::wstring& library, const std::wstring& entry,
                       const std::wstring& comment) {
  // Changing a comment means rewriting the entry: its information and whole body are read first,
  // then it is opened for writing with a new description and the same bytes are put back. The body
  // must be complete in memory before that second open, because it is what gets written.
  KCLIB lib = KcLibOpen(pool, library.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return false;
  bool written = false;
  KcLibEntryInfoRecord info{};
  if (KcLibEntryInfo(lib, entry.c_str(), &info) == 0 && KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READ, nullptr) == 0) {
    std::vector<unsigned char> body(info.size);
    // A short read counts as a failure and prevents the reopening for write, so a partly read body
    // is not written back. An empty entry has nothing to read and passes.
    const bool read = info.size == 0 || KcLibEntryRead(lib, body.data(), info.size) == static_cast<int>(info.size);
    KcLibEntryClose(lib);
    KcLibEntryRecord description{};
    // A comment longer than KC_LIB_MAX_COMMENT is cut. copy adds no terminator; for a shorter
    // comment the zeroed record supplies it.
    comment.substr(0, KC_LIB_MAX_COMMENT).copy(description.comment, KC_LIB_MAX_COMMENT);
    // The old time stamp is carried over, so a changed comment does not make the entry look newly
    // modified.
    description.time = info.time;
    if (read && KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, &description) == 0) {
      written = body.empty() ||
                KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size())) == static_cast<int>(body.size());
      // The close is called first in the expression so that it runs even after a failed write; its
      // own failure also makes the result false.
      written = KcLibEntryClose(lib) == 0 && written;
    }
  }
  // The library is closed on every path past the open, and a failing close counts as a failed
  // write too.
  return KcLibClose(lib) == 0 && written;
}

// The properties of a file (folder false) or folder in `folder` named `name`.
int FileOrFolderProperties(HWND window, const wchar_t* folder, const wchar_t* name, bool isFolder) {
  // Returns 1 when the sheet was applied, even with nothing changed, and 0 for missing arguments,
  // a cancel or a failure. A file that cannot be examined or changed is reported in a box; missing
  // arguments and a cancel are silent.
  if (!folder || !name || !*name) return 0;
  std::wstring path = folder;
  // A separator is added only when needed: "C:\" and "a.txt" give "C:\a.txt", "C:\dir" gives
  // "C:\dir\a.txt", and an empty folder leaves the bare name.
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)) {
    PL_MessageBoxWith(window, 30366, MB_OK | MB_ICONEXCLAMATION, path.c_str());
    return 0;
  }
  PageData data;
  data.name = name;
  data.place = folder;
  data.modified = FileTimeText(found.ftLastWriteTime);
  // Only a file shows a size. Its two 32-bit halves are joined, so a high part of 1 with a low
  // part of 0 shows 4294967296; the widening before the shift keeps the high part from being lost.
  if (!isFolder)
    data.size = std::to_wstring((static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  data.readOnly = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  const bool wasReadOnly = data.readOnly;
  if (!ShowSheet(window, isFolder ? kFolderPage : kFilePage, &data)) return 0;
  // The disk is touched only when the box really changed. The other attributes keep the values
  // read before the sheet opened.
  if (data.readOnly != wasReadOnly) {
    const DWORD attributes = data.readOnly ? found.dwFileAttributes | FILE_ATTRIBUTE_READONLY
                                           : found.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    // The directory bit is reported by the file system but is not one that SetFileAttributesW can
    // set, so it is taken out of the value for a folder.
    if (!SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY))) {
      PL_MessageBoxWith(window, 30366, MB_OK | MB_ICONEXCLAMATION, path.c_str());
      return 0;
    }
  }
  return 1;
}

// The "General" page of a script: its prototype and signature, read only.
constexpr UINT kFunctionPage = 8181;
constexpr int kPrototypeEdit = 10184;
constexpr int kSignatureEdit = 10185;

// The "General" pages of .NET items and their controls.
constexpr UINT kNetAssemblyPage = 30760;
constexpr UINT kNetTypePage = 30761;
constexpr UINT kNetPropertyPage = 30762;
constexpr UINT kNetMethodPage = 30763;
// ShowNetItemProperties decides what goes into these three. The full name is filled only for kinds
// 4 to 6.
constexpr int kNetSecondText = 30764;
constexpr int kNetFullNameText = 30765;
constexpr int kNetFirstText = 30766;

// The texts of a read-only page, by control id.
struct ReadOnlyTexts {
  std::vector<std::pair<int, std::wstring>> texts;
};

// Fills the controls once, at WM_INITDIALOG, and keeps no pointer afterwards, since nothing is
// read back. PSN_APPLY is merely accepted so that the sheet can close.
INT_PTR CALLBACK ReadOnlyPageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* texts =
          reinterpret_cast<const ReadOnlyTexts*>(reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
      for (const auto& text : texts->texts) SetDlgItemTextW(page, text.first, text.second.c_str());
      // The sheet only shows: its one button reads Close (the sheet's own change of OK to
      // Close, which disables Cancel; Cancel is hidden).
      HWND sheet = GetParent(page);
      SendMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0);
      if (HWND cancel = GetDlgItem(sheet, IDCANCEL)) ShowWindow(cancel, SW_HIDE);
      return TRUE;
    }
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lparam)->code == PSN_APPLY) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// The sheet "Properties" with the one read-only page over the owner's top-level window.
INT_PTR ShowReadOnlySheet(HWND owner, UINT pageId, const ReadOnlyTexts& texts) {
  const std::wstring caption = PL_LoadText(30148, 81);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = SourceControlNS::ThisModule();
  page.pszTemplate = MAKEINTRESOURCEW(pageId);
  page.pfnDlgProc = ReadOnlyPageProc;
  // The page gets the address of the caller's texts, not a copy. That holds because PropertySheetW
  // returns only after this modal sheet has closed.
  page.lParam = reinterpret_cast<LPARAM>(&texts);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  header.hwndParent = top ? top : owner;
  header.hInstance = SourceControlNS::ThisModule();
  header.pszCaption = caption.c_str();
  header.nPages = 1;
  header.ppsp = &page;
  return PropertySheetW(&header);
}

// The run time's kind code of a script item's "type", 0 for a type outside the table.
uint32_t ScriptKindOfType(const std::wstring& type) {
  static const struct {
    const wchar_t* type;
    uint32_t kind;
  } kKinds[] = {{L"window", 16522},   {L"user object", 16517}, {L"menu", 16564},  {L"application", 16518},
                {L"function", 16509}, {L"structure", 16510},   {L"proxy", 16602}, {L"gridvale", 16527}};
  for (const auto& entry : kKinds)
    if (_wcsicmp(entry.type, type.c_str()) == 0) return entry.kind;
  return 0;
}

void RunScriptProperties(CPL_View& view, UINT) { view.OnScriptProperties(); }

void RunNetItemProperties(CPL_View& view, UINT) { view.OnNetItemProperties(); }

void RunProperties(CPL_View& view, UINT) {
  // Only the first selected item decides whether the command runs: if it is a library nothing is
  // shown, otherwise ShowEntryProperties walks the whole selection.
  IUB_ProviderItem* first = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&first)) || !first) return;
  // A library's own sheet is no entry's.
  const bool library = CPL_View::IsLibraryItem(first);
  first->Release();
  if (!library) view.ShowEntryProperties();
}

// What a sheet of the IDE's answered: S_OK written (the views are told), a read-only file
// refused with `readOnlyText`, another failure with the painter's box; `path` names the file.
void AfterFileSheet(const CPL_View& view, HWND owner, HRESULT shown, UINT readOnlyText, const std::wstring& path) {
  // Only S_OK counts as written. Any other success code passes through all three branches, so
  // there is neither a refresh nor a message.
  if (shown == S_OK) view.Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
  else if (shown == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
    SyMessageBox(view.IdeContext(), owner, PL_LoadText(30079, 81).c_str(), MB_OK | MB_ICONEXCLAMATION,
                 SourceControlNS::ThisModule(), readOnlyText, path.c_str());
  else if (FAILED(shown)) PL_MessageBoxWith(owner, 30366, MB_OK | MB_ICONEXCLAMATION, path.c_str());
}

// The open workspace's sheet, through the workspace model's workspace file.
void ShowWorkspaceFileProperties(const CPL_View& view, HWND owner) {
  ISyWorkspace* workspace = nullptr;
  ISyWorkspaceFile* file = nullptr;
  if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace &&
      SUCCEEDED(workspace->QueryInterface(IID_ISyWorkspaceFile, reinterpret_cast<void**>(&file))) && file) {
    IKcString* path = nullptr;
    // The path is copied into a string here because the IKcString is released before the sheet
    // opens, while the path is still needed for a message afterwards.
    const std::wstring shownPath = SUCCEEDED(file->GetPath(&path)) ? UB_Text(path) : std::wstring();
    if (path) path->Release();
    // Without an open workspace there is no sheet.
    if (!shownPath.empty()) AfterFileSheet(view, owner, file->ShowProperties(owner), 30637, shownPath);
  }
  if (file) file->Release();
  if (workspace) workspace->Release();
}

// The current report project's sheet, through the current-project service.
void ShowProjectProperties(const CPL_View& view, HWND owner) {
  SyIdeContext* context = view.IdeContext();
  IUnknown* service = nullptr;
  ISyProject* project = nullptr;
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&service))) &&
      service && SUCCEEDED(service->QueryInterface(IID_ISyProject, reinterpret_cast<void**>(&project))) && project) {
    // The file name serves only the messages of AfterFileSheet; the sheet itself works on the
    // project object.
    wchar_t path[MAX_PATH + 1] = {};
    SyGetProjectFileName(path, MAX_PATH + 1);
    AfterFileSheet(view, owner, project->ShowProperties(owner), 30706, path);
  }
  if (project) project->Release();
  if (service) service->Release();
}

constexpr PL_ViewCommand kCommands[] = {{1456, 1456, RunProperties},
                                        {20025, 20025, RunProperties},
                                        {20114, 20114, RunScriptProperties},
                                        {20307, 20307, RunNetItemProperties}};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace

extern "C" int WINAPI PL_DlgEntryProp(PL_PainterContext* painter, HWND window, const wchar_t* name,
                                      const wchar_t* library, int type, int) {
  // Returns 1 when the sheet was applied and any changed comment was written, otherwise 0. A
  // missing argument or an unknown type code ends without a message; an entry that is not found or
  // not written is named in a box.
  if (!painter || !name || !*name || !library || !*library) return 0;
  const wchar_t* extension = ExtensionOfPropertyType(type);
  if (!*extension) return 0;
  // The library knows the entry by its name with extension, so the caller passes the bare name:
  // "w_main" with type 16 becomes "w_main.win".
  const std::wstring entry = std::wstring(name) + L"." + extension;
  KCLIB lib = KcLibOpen(painter->pool, library, KC_LIB_READ, 0);
  KcLibEntryInfoRecord info{};
  KcLibEntryRecord record{};
  const bool found =
      lib && KcLibEntryInfo(lib, entry.c_str(), &info) == 0 && KcLibEntryGetComment(lib, entry.c_str(), &record) == 0;
  // The library is closed before the sheet opens, so it is not held open while the developer types
  // and WriteEntryComment can open it again for writing.
  if (lib) KcLibClose(lib);
  if (!found) {
    PL_MessageBoxWith(window, 30366, MB_OK | MB_ICONEXCLAMATION, entry.c_str());
    return 0;
  }
  PageData data;
  data.name = name;
  data.place = library;
  data.modified = TimeText(static_cast<time_t>(info.time));
  data.size = std::to_wstring(info.size);
  // The length is bounded because a comment of full length may fill the array with no terminator
  // inside the limit.
  data.comment.assign(record.comment, wcsnlen(record.comment, KC_LIB_MAX_COMMENT));
  const std::wstring before = data.comment;
  if (!ShowSheet(window, kEntryPage, &data)) return 0;
  // An unchanged comment is not written, so pressing OK alone leaves the library file as it was.
  if (data.comment != before && !WriteEntryComment(painter->pool, library, entry, data.comment)) {
    PL_MessageBoxWith(window, 30366, MB_OK | MB_ICONEXCLAMATION, entry.c_str());
    return 0;
  }
  return 1;
}

extern "C" int WINAPI PL_DlgFileProp(PL_PainterContext*, HWND window, const wchar_t* folder, const wchar_t* name, int) {
  return FileOrFolderProperties(window, folder, name, false);
}

extern "C" int WINAPI PL_DlgDirProp(PL_PainterContext*, HWND window, const wchar_t* folder, const wchar_t* name, int) {
  return FileOrFolderProperties(window, folder, name, true);
}

// Walks the selection and picks a sheet by item kind, testing files and folders first. A file,
// folder, target, workspace or project ends the walk after its one sheet. Library entries are
// shown one after another until one is cancelled or fails. Items of other kinds, and entries of
// runtime libraries, are passed over.
void CPL_View::ShowEntryProperties() {
  PL_PainterContext* painter = Context();
  if (!IsCommandView() || !painter) return;
  IKcEnumUnknown* items = GetSelection();
  if (!items) return;
  HWND owner = painter->painterWindow ? painter->painterWindow : Window();
  bool entryApplied = false;
  items->Reset();
  IUnknown* item = nullptr;
  bool done = false;
  while (!done && items->Next(1, &item, nullptr) == S_OK && item) {
    // A workspace or target file listed in a folder is a file.
    bool asFile = IsFileItem(item) || IsFolderItem(item);
    // What matters is where the item is listed: under a parent of type "Folders", "Drive" or
    // "Targets" it gets the plain file sheet, elsewhere the IDE's sheet for targets or workspaces.
    if (!asFile && (IsWorkspaceItem(item) || IsTargetItem(item)) && Browser()) {
      IUB_ProviderItem* own = nullptr;
      IUB_ProviderItem* parent = nullptr;
      if (SUCCEEDED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&own))) && own &&
          SUCCEEDED(Browser()->GetParentItem(own, &parent)) && parent) {
        const std::wstring type = ItemType(parent);
        asFile = type == L"Folders" || type == L"Drive" || type == L"Targets";
      }
      if (parent) parent->Release();
      if (own) own->Release();
    }
    if (asFile) {
      const std::wstring path = ItemPath(item);
      const std::wstring label = ItemLabel(item);
      // The folder is the path without the label at its end: "C:\dir\app.txt" has 14 characters
      // and "app.txt" has 7, which leaves "C:\dir\". A label longer than the path gives an empty
      // folder instead of a wrapped length.
      const size_t cut = path.size() >= label.size() ? path.size() - label.size() : 0;
      // Trailing separators are then dropped, but not below three characters, so "C:\dir\" becomes
      // "C:\dir" while the root "C:\" keeps its backslash.
      std::wstring folder = path.substr(0, cut);
      while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
      const int image = _wtoi(UB_PropertyText(item, L"ImageIndex").c_str());
      if (IsFolderItem(item)) PL_DlgDirProp(painter, owner, folder.c_str(), label.c_str(), image);
      else PL_DlgFileProp(painter, owner, folder.c_str(), label.c_str(), image);
      MakeOwningTargetCurrent(item);
      done = true;
    } else if (IsTargetItem(item)) {
      ShowTargetProperties(item, owner);
      done = true;
    } else if (IsWorkspaceItem(item)) {
      ShowWorkspaceFileProperties(*this, owner);
      done = true;
    } else if (IsGridvaleProjectItem(item)) {
      ShowProjectProperties(*this, owner);
      done = true;
    } else if (IsLibraryEntryItem(item) && !IsRuntimeLibraryItem(item)) {
      PL_EntryRecord* entry = PL_NewEntryRecord(painter->pool);
      if (entry && RefreshEntryChain(item, entry) && entry->name) {
        std::wstring name = entry->name;
        // The extension is cut off because PL_DlgEntryProp adds one itself from the type code;
        // left in place, it would appear twice.
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
        const std::wstring library = PL_RecordLibrary(entry);
        if (PL_DlgEntryProp(painter, owner, name.c_str(), library.c_str(), PropertyTypeOfRecord(entry->type), 0)) {
          entryApplied = true;
          MakeOwningTargetCurrent(item);
        } else {
          done = true;
        }
      }
      // The record is freed here for every outcome, including a failed refresh. The name and
      // library were copied into strings, so nothing uses it later.
      if (entry) PL_FreeEntryRecords(painter->pool, entry);
    }
    item->Release();
    item = nullptr;
  }
  items->Release();
  // The views are refreshed once after the walk, not for each entry. This also happens when a
  // later entry was cancelled, since the earlier ones were already applied.
  if (entryApplied) Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
}

void CPL_View::ShowTargetProperties(IUnknown* item, HWND owner) {
  ISyWorkspace* workspace = nullptr;
  if (FAILED(GetWorkspace(&workspace)) || !workspace) return;
  const std::wstring path = ItemPath(item);
  IKcString* text = nullptr;
  ISyTarget* target = nullptr;
  // The workspace is asked for the target by its path. If none is found, the method ends without a
  // message and only releases what it obtained.
  if (SUCCEEDED(KcStringCreate(path.c_str(), &text)) && text && SUCCEEDED(workspace->FindTarget(text, &target)) &&
      target) {
    const HRESULT shown = target->ShowProperties(owner);
    if (shown == S_OK) {
      // The target becomes current only after its sheet answered S_OK, and before the views are
      // told to refresh, so they refresh with the new current target.
      workspace->SetCurrentTarget(target);
      Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
    } else if (FAILED(shown)) {
      PL_MessageBoxWith(owner, 30366, MB_OK | MB_ICONEXCLAMATION, path.c_str());
    }
  }
  if (target) target->Release();
  if (text) text->Release();
  workspace->Release();
}

void CPL_View::ShowFunctionProperties(HWND owner, const wchar_t* prototype, const wchar_t* signature) {
  ReadOnlyTexts texts;
  texts.texts = {{kPrototypeEdit, prototype ? prototype : L""}, {kSignatureEdit, signature ? signature : L""}};
  ShowReadOnlySheet(owner, kFunctionPage, texts);
}

// The kind selects the page: 0 the assembly page, 1 the property page, 2 and 3 the method page,
// and everything else the type page. For kind 2 the first text is the label and the second the
// object; for kind 0 the second is the path. A kind such as 7 also gets the type page, but its
// full name is not filled.
void CPL_View::ShowNetItemProperties(HWND owner, const PL_NetItemRecord* record) {
  if (!record) return;
  auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
  const int32_t kind = record->kind;
  const bool type = kind >= 4 && kind <= 6;
  UINT pageId = kNetTypePage;
  if (kind == 0) pageId = kNetAssemblyPage;
  else if (kind == 1) pageId = kNetPropertyPage;
  else if (kind == 2 || kind == 3) pageId = kNetMethodPage;
  ReadOnlyTexts texts;
  texts.texts.emplace_back(kNetFirstText, text(type ? record->object : record->label));
  texts.texts.emplace_back(kNetSecondText, text(kind == 0 ? record->path : record->object));
  if (type) texts.texts.emplace_back(kNetFullNameText, text(record->paste));
  ShowReadOnlySheet(owner, pageId, texts);
}

void CPL_View::OnNetItemProperties() {
  PL_PainterContext* painter = Context();
  if (!IsCommandView() || !painter) return;
  IUB_ProviderItem* item = nullptr;
  if (FAILED(GetFirstSelectedItem(&item)) || !item) return;
  // The record filled below holds bare pointers into these strings, so they must stay named locals
  // that outlive the modal sheet.
  const std::wstring path = UB_UrlText(item, L"path"), target = UB_UrlText(item, L"target");
  const std::wstring object = UB_UrlText(item, L"object"), label = ItemLabel(item);
  const std::wstring paste = UB_PropertyText(item, L"Paste");
  // The kind is the ".NetDetail" text read as a decimal number (0 without one).
  const std::wstring detail = UB_PropertyText(item, L".NetDetail");
  PL_NetItemRecord record{};
  record.kind = static_cast<int32_t>(wcstol(detail.c_str(), nullptr, 10));
  record.path = path.c_str();
  record.label = label.c_str();
  record.paste = paste.c_str();
  record.target = target.c_str();
  record.object = object.c_str();
  ShowNetItemProperties(painter->painterWindow ? painter->painterWindow : Window(), &record);
  item->Release();
  MakeOwningTargetCurrent(nullptr);
}

void CPL_View::OnScriptProperties() {
  PL_PainterContext* painter = Context();
  if (!IsCommandView() || !painter) return;
  HWND owner = painter->painterWindow ? painter->painterWindow : Window();
  IUB_ProviderItem* item = nullptr;
  if (FAILED(GetFirstSelectedItem(&item)) || !item) {
    // With nothing selected the sheet still opens, with both fields empty.
    ShowFunctionProperties(owner, L"", nullptr);
    return;
  }
  ISyWorkspace* workspace = nullptr;
  ISyTarget* target = nullptr;
  // The target serves only as a condition: an item that resolves to none shows no sheet. It is not
  // asked for until a workspace has been obtained.
  if (SUCCEEDED(GetWorkspace(&workspace)) && workspace) target = ResolveItemTarget(item, nullptr, nullptr, nullptr);
  if (workspace) workspace->Release();
  SyIdeContext* context = IdeContext();
  bool shown = false;
  if (target && context && context->session) {
    const std::wstring path = UB_UrlText(item, L"path"), object = UB_UrlText(item, L"object");
    const std::wstring classId = UB_UrlText(item, L"classid"), classHandle = UB_UrlText(item, L"classhnd");
    // A class id the item names as invalid (0xc000) ends the command; so does an object of
    // a type outside the table or one the run time does not find.
    bool known = true;
    // With both an id and a handle in the item, the id alone decides and no lookup is made. Base 0
    // accepts hexadecimal and decimal, so "0xc000" and "49152" are both refused, and only the low
    // 16 bits are compared.
    if (!classId.empty() && !classHandle.empty()) {
      known = (wcstoul(classId.c_str(), nullptr, 0) & 0xFFFFu) != 0xC000u;
    } else {
      const uint32_t kind = ScriptKindOfType(UB_UrlText(item, L"type"));
      // A kind of 0 stops the expression before the run time is asked. Otherwise the class is
      // searched by path, object name and kind in the context's session.
      known =
          kind && !RT_CLASS_HANDLE_NOT_FOUND(RtFindClassOfKind(context->session, path.c_str(), object.c_str(), kind));
    }
    // The run time gives no script signatures: a known script shows its prototype alone.
    if (known) {
      // The temporary string lives until the end of this statement, and the call returns only when
      // the sheet has closed, so the pointer stays valid throughout.
      ShowFunctionProperties(owner, UB_UrlText(item, L"text").c_str(), nullptr);
      shown = true;
    }
  }
  if (target) target->Release();
  // The item is released only after this call, which still needs it. The current target is left
  // alone when no sheet was shown.
  if (shown) MakeOwningTargetCurrent(item);
  item->Release();
}

// Shows the same page as CPL_View::ShowFunctionProperties, for callers without a view, and returns
// the result of PropertySheetW. A null prototype or signature is shown as an empty field.
INT_PTR PL_ShowScriptProperties(SyIdeContext*, HWND owner, const wchar_t* prototype, const wchar_t* signature) {
  ReadOnlyTexts texts;
  texts.texts = {{kPrototypeEdit, prototype ? prototype : L""}, {kSignatureEdit, signature ? signature : L""}};
  return ShowReadOnlySheet(owner, kFunctionPage, texts);
}
