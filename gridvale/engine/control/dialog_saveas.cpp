// The save-as, import and print dialogs: the system's common dialogs shown for the
// report. The save-as dialog gains an "Encoding" choice under its type box.
#include <windows.h>
#include <commdlg.h>

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "control/dialog_ids.h"

namespace {

// Shows the system's save and open dialogs for a report and turns the user's choice into a
// request. For saving, the request's type and flags become a filter index, the dialog runs with a
// hook that manages the encoding box, and the index chosen is translated back into type and flags.
// Filter indexes are kept in terms of one full list, and the two shorter lists map onto it. The
// hooks receive their data through lCustData and bind it to the hook window at WM_INITDIALOG,
// which must come before they can handle other messages. Both entry points check that the instance
// still exists after the dialog closes.
constexpr wchar_t kSaveAsProperty[] = L"PEXPORTDLG";
constexpr wchar_t kImportProperty[] = L"PIMPORTDLG";
// Serves both as the buffer size for one filter string and as the limit for the joined text.
constexpr int kFilterChars = 1024;
constexpr int kPathChars = 260;
constexpr int kImportChars = 256;
constexpr int kSystemHelp = 1038;  // the common dialogs' own Help button
// The order in which these strings are joined sets the dialog's filter indexes, so it has to agree
// with kChoices and kTypePlaces.
constexpr int kFullListIds[] = {285, 286, 287, 288, 295};
constexpr int kShortListId = 291;
constexpr int kExcel2007ListId = 296;

// Save-as type codes with the full-list index without and with headers (0: none).
struct TypePlace {
  int32_t type;
  int plain, headers;
};
// This is the reverse of kChoices, and the two must change together. Type 1 has places 7 and 8
// here, and entries 7 and 8 there are type 1 with flags 0 and 1.
constexpr TypePlace kTypePlaces[] = {
    {1, 7, 8},   {2, 19, 20}, {3, 1, 2},   {4, 17, 18},  {5, 21, 22}, {6, 23, 24},  {7, 5, 0},
    {8, 3, 0},   {9, 4, 0},   {10, 16, 0}, {12, 15, 0},  {13, 25, 0}, {14, 13, 0},  {15, 9, 10},
    {17, 26, 0}, {18, 27, 0}, {19, 14, 0}, {20, 11, 12}, {21, 6, 0},  {22, 28, 29}, {23, 30, 31},
};
constexpr int kDefaultIndex = 20;  // Text with headers

// Full-list index (from 1) -> type and flags.
struct TypeChoice {
  // Bit 1 of the flags marks the variant with headers, the same bit proposedIndex tests. Types 15
  // and 20 also carry the value 4, giving 4 without and 5 with headers.
  int32_t type, flags;
};
constexpr TypeChoice kChoices[] = {
    {3, 0},  {3, 1},  {8, 0},  {9, 0},  {7, 0},  {21, 0}, {1, 0},  {1, 1},  {15, 4}, {15, 5}, {20, 4},
    {20, 5}, {14, 0}, {19, 0}, {12, 0}, {10, 0}, {4, 0},  {4, 1},  {2, 0},  {2, 1},  {5, 0},  {5, 1},
    {6, 0},  {6, 1},  {13, 0}, {17, 0}, {18, 0}, {22, 0}, {22, 1}, {23, 0}, {23, 1},
};

// The short lists' entries as full-list indexes.
constexpr int kShortList[] = {1, 2, 6, 11, 12, 13, 14, 15, 16, 19, 20, 26};
// The order has to match the entries of the filter string loaded for this list. Its fifth entry,
// for example, is full-list index 11, which kChoices gives as type 20 with flags 4.
constexpr int kExcel2007List[] = {19, 20, 1, 2, 11, 12, 28, 29, 30, 31, 14, 16, 26};

// The full-list types that offer an encoding: CSV (both), DIF, HTML Table, SQL, Text (both).
bool hasEncoding(int fullIndex) {
  // These are full-list indexes, so an index from a shorter list must go through fullIndexFor
  // first.
  for (int index : {1, 2, 5, 13, 16, 19, 20})
    if (index == fullIndex) return true;
  return false;
}

// The number is stored as the combo box's item data and is what ends up in the request's encoding
// field.
struct Encoding {
  const wchar_t* text;
  int32_t data;
};
// "Unicode LE" must stay at position 1, because fillEncodings selects that position by default.
constexpr Encoding kEncodings[] = {{L"ANSI/DBCS", 2}, {L"Unicode LE", 8}, {L"Unicode BE", 9}, {L"UTF8", 4}};

// Lives on the stack of SaveRowsAsDialog. The hook may hold a pointer to it because
// GetSaveFileNameW returns only after the dialog has closed.
struct SaveAsState {
  GVInstance* instance;
  const GVSaveAsDialogRequest* request;
  // Stays -1 when the chosen type offers no encoding.
  int32_t encoding = -1;  // the choice at the file-OK notification
  HBRUSH brush = nullptr;
};

// The dialog counts from 1 within whichever list it was given. Index 4 of the short list becomes
// full index 11, an index outside a shorter list becomes 0, and an index of the full list passes
// through unchecked. The short list wins when both list flags are set.
int fullIndexFor(const GVSaveAsDialogRequest& request, int dialogIndex) {
  auto through = [&](const int* list, size_t count) {
    return dialogIndex >= 1 && static_cast<size_t>(dialogIndex) <= count ? list[dialogIndex - 1] : 0;
  };
  if (request.shortList) return through(kShortList, std::size(kShortList));
  if (request.excel2007List) return through(kExcel2007List, std::size(kExcel2007List));
  return dialogIndex;
}

// Works out which entry the dialog starts on. Type 2 with flag 1 has full index 20, which is entry
// 11 of the short list and entry 2 of the Excel 2007 list. A type not in the table keeps the
// default.
int proposedIndex(const GVSaveAsDialogRequest& request) {
  int full = kDefaultIndex;
  for (const TypePlace& place : kTypePlaces) {
    if (place.type != request.type) continue;
    // Types with a 0 for headers have no such variant, so the flag is ignored for them: type 8
    // gives 3 either way.
    full = (request.flags & 1) && place.headers ? place.headers : place.plain;
    break;
  }
  const int* list = request.shortList ? kShortList : request.excel2007List ? kExcel2007List : nullptr;
  const size_t count = request.shortList ? std::size(kShortList) : std::size(kExcel2007List);
  if (!list) return full;
  for (size_t i = 0; i < count; ++i)
    if (list[i] == full) return static_cast<int>(i + 1);
  return full;  // unchanged when the list lacks it
}

// Builds the filter as the common dialog wants it: descriptions and patterns separated by null
// characters, with two nulls at the end. The result therefore contains embedded nulls and must not
// be copied as an ordinary C string.
std::wstring filterText(const GVSaveAsDialogRequest& request) {
  std::wstring text;
  auto load = [&](int id) {
    wchar_t part[kFilterChars] = {};
    const int length = LoadStringW(gvDialogModule(), static_cast<UINT>(id), part, kFilterChars);
    // A part that would bring the text to the limit is left out whole, so a description is never
    // cut off from its pattern here.
    if (length > 0 && text.size() + static_cast<size_t>(length) < kFilterChars)
      text.append(part, static_cast<size_t>(length));
  };
  if (request.shortList) load(kShortListId);
  else if (request.excel2007List) load(kExcel2007ListId);
  else
    for (int id : kFullListIds) load(id);
  for (wchar_t& c : text)
    if (c == L'|') c = L'\0';
  // This null and the string's own terminator together make the double null that ends the list.
  text.push_back(L'\0');
  return text;
}

// Runs when the dialog opens and again at each change of type, so the box always starts over from
// the request's encoding, not from what the user last picked in it.
void fillEncodings(HWND hook, const SaveAsState& state, int fullIndex) {
  HWND box = GetDlgItem(hook, GV_SAV_ENCODING);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  // The box stays empty as well as disabled, so reading its selection at the file-OK notification
  // fails and the encoding is reported as -1.
  if (!hasEncoding(fullIndex)) {
    EnableWindow(box, FALSE);
    return;
  }
  const int32_t wanted = state.request ? state.request->encoding : -1;
  int select = 1;  // "Unicode LE" unless the request asks another
  for (int i = 0; i < static_cast<int>(std::size(kEncodings)); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kEncodings[i].text));
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), kEncodings[i].data);
    // A wanted value of 4 selects position 3, "UTF8". A value not in the table, such as -1, leaves
    // "Unicode LE" selected.
    if (kEncodings[i].data == wanted && wanted != 8) select = i;
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  EnableWindow(box, TRUE);
}

// Puts the label and the box under the system dialog's type label and type box.
void placeEncoding(HWND hook) {
  // The hook's window is a child of the system dialog, so the system's controls are looked up in
  // its parent.
  HWND dialog = GetParent(hook);
  HWND nameLabel = GetDlgItem(dialog, stc3), typeLabel = GetDlgItem(dialog, stc2), typeBox = GetDlgItem(dialog, cmb1);
  if (!typeLabel || !typeBox) return;
  RECT name = {}, label = {}, box = {};
  GetWindowRect(typeLabel, &label);
  GetWindowRect(typeBox, &box);
  int offset = 30;
  // The spacing between the file name row and the type row is reused for the new row: label tops
  // at 300 and 328 give an offset of 28. It is a difference of two screen positions, so it has to
  // be taken before the mapping below changes the label's rectangle.
  if (nameLabel && GetWindowRect(nameLabel, &name)) offset = label.top - name.top;
  // The rectangles are in screen coordinates, while SetWindowPos places a child relative to its
  // parent's client area. Each rectangle is mapped as two points.
  MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&label), 2);
  MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&box), 2);
  const int height = box.bottom - box.top;
  SetWindowPos(GetDlgItem(hook, GV_SAV_ENCODING_LABEL), nullptr, label.left, label.top + offset,
               label.right - label.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // For a drop-down box the height includes the opened list, hence the multiple of the closed
  // height.
  SetWindowPos(GetDlgItem(hook, GV_SAV_ENCODING), nullptr, box.left, box.top + offset, box.right - box.left, height * 6,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK saveAsHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  // An allocation failure must not travel as an exception through the system's dialog code that
  // calls this hook, so it ends here.
  try {
    if (message == WM_INITDIALOG) {
      // For this message lParam is the OPENFILENAMEW that SaveRowsAsDialog filled in, which is how
      // the state gets from there to the hook.
      const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
      auto* state = reinterpret_cast<SaveAsState*>(ofn->lCustData);
      gvDialogBind(hook, kSaveAsProperty, state);
      placeEncoding(hook);
      fillEncodings(hook, *state, fullIndexFor(*state->request, static_cast<int>(ofn->nFilterIndex)));
      return TRUE;
    }
    auto* state = static_cast<SaveAsState*>(gvDialogRecord(hook, kSaveAsProperty));
    // Messages can arrive before WM_INITDIALOG has bound the state, and they are left to default
    // handling.
    if (!state) return 0;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        return static_cast<UINT_PTR>(gvDialogColor(message, wParam, state->brush));
      case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
        if (notice->hdr.code == CDN_TYPECHANGE) {
          // The system has already stored the new type's index in the structure when it sends this
          // notification.
          fillEncodings(hook, *state, fullIndexFor(*state->request, static_cast<int>(notice->lpOFN->nFilterIndex)));
        } else if (notice->hdr.code == CDN_FILEOK) {
          // The encoding must be read now, because the box no longer exists once GetSaveFileNameW
          // has returned.
          HWND box = GetDlgItem(hook, GV_SAV_ENCODING);
          const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
          state->encoding =
              at == CB_ERR ? -1 : static_cast<int32_t>(SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        } else if (notice->hdr.code == CDN_HELP) {
          gvDialogShowHelp(state->instance, L"help.typeid.saveas");
        }
        // Zero lets the system carry on, which at the file-OK notification means accepting the
        // file name.
        return 0;
      }
      case WM_COMMAND:
        if (LOWORD(wParam) == kSystemHelp) gvDialogShowHelp(state->instance, L"help.typeid.saveas");
        return 0;
      case WM_DESTROY:
        gvDialogUnbind(hook, kSaveAsProperty);
        return 0;
      default:
        return 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

UINT_PTR CALLBACK importHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Here lCustData is the instance itself, since this dialog has nothing to hand back beyond
    // what the system writes into OPENFILENAMEW.
    gvDialogBind(hook, kImportProperty,
                 reinterpret_cast<void*>(reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData));
    return TRUE;
  }
  auto* instance = static_cast<GVInstance*>(gvDialogRecord(hook, kImportProperty));
  switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return static_cast<UINT_PTR>(gvDialogColor(message, wParam, nullptr));
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_HELP)
        gvDialogShowHelp(instance, L"help.typeid.importfile");
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kSystemHelp) gvDialogShowHelp(instance, L"help.typeid.importfile");
      return 0;
    case WM_DESTROY:
      gvDialogUnbind(hook, kImportProperty);
      return 0;
    default:
      return 0;
  }
}

// Decides whether the dialogs show a Help button at all.
bool hasHelpFile(const GVInstance* instance) { return instance->helpFile && instance->helpFile[0]; }

// The file name of the process's main module, after its last backslash.
std::wstring programName() {
  // "C:\app\kxshell.exe" gives "kxshell.exe".
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* slash = wcsrchr(path, L'\\');
  return slash ? slash + 1 : path;
}

}  // namespace

// The request is both input and output: its name, type, flags and encoding propose the starting
// values, and they are overwritten only when the user confirms. Returns 1 in that case and 0 for a
// cancelled dialog or any failure.
int GVGridvaleCtrl::SaveRowsAsDialog(void* out) {
  auto* request = static_cast<GVSaveAsDialogRequest*>(out);
  GVInstance* instance = instance_;
  if (!request || !gvDialogsAllowed(instance)) return 0;
  try {
    const std::wstring filter = filterText(*request);
    wchar_t file[kPathChars] = {};
    // The buffer starts zeroed and its last character is never written, so the copy is terminated
    // even when the name fills it.
    wcsncpy(file, request->fileName, kPathChars - 1);
    std::wstring folder(file);
    // "C:\data\rows.txt" opens the dialog in "C:\data". A forward slash is looked for only when
    // there is no backslash.
    size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos) cut = folder.find_last_of(L'/');
    if (cut != std::wstring::npos) folder.resize(cut);

    SaveAsState state{instance, request};
    state.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = gvDialogTopLevel(instance, 0);
    ofn.hInstance = gvDialogModule();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(proposedIndex(*request));
    // The same buffer carries the proposed name in and the chosen path out.
    ofn.lpstrFile = file;
    ofn.nMaxFile = kPathChars;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrDefExt = L"*.*";
    ofn.nFileExtension = 3;
    // The hook and template flags make the system place the encoding template inside its own
    // dialog and route that template's messages to saveAsHook.
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                (hasHelpFile(instance) ? OFN_SHOWHELP : 0);
    ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    ofn.lpfnHook = saveAsHook;
    ofn.lpTemplateName = MAKEINTRESOURCEW(GV_DLG_SAVEAS_HOOK);

    HWND focus = GetFocus();
    HWND popup = gvDialogTopLevel(instance, 1);
    // The system disables only the owner window. A second top-level window is disabled here for
    // the time of the dialog, but only if it was enabled, so that one disabled by someone else is
    // not enabled afterwards.
    const bool disable = popup && popup != ofn.hwndOwner && IsWindowEnabled(popup);
    if (disable) EnableWindow(popup, FALSE);
    const BOOL chosen = GetSaveFileNameW(&ofn);
    // The dialog runs its own message loop, during which windows can be destroyed, so the popup
    // and the old focus window are checked before use.
    if (disable && IsWindow(popup)) EnableWindow(popup, TRUE);
    if (focus && IsWindow(focus)) SetFocus(focus);
    // Comes before the check for a cancelled dialog so that the brush is released on either path.
    if (state.brush) DeleteObject(state.brush);
    // A cancelled dialog leaves the request exactly as it came, its flags included.
    if (!chosen || !gvIsKnownInstance(instance)) return 0;
    wcsncpy(request->fileName, file, kPathChars - 1);
    // wcsncpy writes no terminator when the source fills the count. The request's name field must
    // hold at least 260 characters.
    request->fileName[kPathChars - 1] = 0;
    // The list flags in the request are still those the dialog was built with, so the index is
    // read against the same list.
    const int full = fullIndexFor(*request, static_cast<int>(ofn.nFilterIndex));
    // An index outside the table falls back to type 2 with headers, the same entry as
    // kDefaultIndex.
    const TypeChoice choice =
        full >= 1 && full <= static_cast<int>(std::size(kChoices)) ? kChoices[full - 1] : TypeChoice{2, 1};
    request->type = choice.type;
    request->flags = choice.flags;
    request->encoding = state.encoding;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// On success the caller receives a request that, like its file name, comes from the instance's
// allocator and is released through the instance's pool. On every failure after the pointer check
// the result is null.
int GVGridvaleCtrl::ImportFileDialog(void* out) {
  auto** result = static_cast<void**>(out);
  if (result) *result = nullptr;
  GVInstance* instance = instance_;
  if (!result || !gvDialogsAllowed(instance)) return 0;
  try {
    // The filter string depends on the program the control runs in; the comparison ignores case.
    const int filterId = _wcsicmp(programName().c_str(), L"kxshell.exe") == 0 ? 297 : 165;
    wchar_t filter[kFilterChars] = {};
    // One character less than the buffer is offered, so the zeroed tail always leaves the two
    // nulls that end the filter list.
    const int length = LoadStringW(gvDialogModule(), static_cast<UINT>(filterId), filter, kFilterChars - 1);
    // In this string resource tabs separate the descriptions and patterns, where the save-as
    // strings use "|".
    for (int i = 0; i < length; ++i)
      if (filter[i] == L'\t') filter[i] = 0;
    wchar_t title[kImportChars] = {};
    LoadStringW(gvDialogModule(), 162, title, kImportChars);
    wchar_t file[kImportChars] = {}, fileTitle[kImportChars] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = gvDialogTopLevel(instance, 0);
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kImportChars;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kImportChars;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = L"*.txt";
    ofn.nFileExtension = 3;
    // The hook is enabled without a template, so the dialog gains no controls and importHook only
    // deals with colours and help.
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_ENABLEHOOK |
                (hasHelpFile(instance) ? OFN_SHOWHELP : 0);
    ofn.lCustData = reinterpret_cast<LPARAM>(instance);
    ofn.lpfnHook = importHook;
    // The instance is checked before its allocator is used, since it may have gone away while the
    // dialog was open.
    if (!GetOpenFileNameW(&ofn) || !gvIsKnownInstance(instance)) return 0;
    auto* request = static_cast<GVImportDialogRequest*>(gvInstanceAlloc(instance, sizeof(GVImportDialogRequest)));
    if (!request) return 0;
    request->fileName = gvInstanceStrDup(instance, file);
    if (!request->fileName) {
      // Without a name the request is useless, so it is given back and the caller's result stays
      // null.
      KcPoolFree(instance->pool, request);
      return 0;
    }
    // The dialog asks only for a file, so the remaining fields get fixed starting values. The
    // start positions and the target column are 1 and both ends are 0.
    request->typeFlags = 4;
    request->startRow = 1;
    request->endRow = 0;
    request->startColumn = 1;
    request->endColumn = 0;
    request->targetColumn = 1;
    *result = request;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
