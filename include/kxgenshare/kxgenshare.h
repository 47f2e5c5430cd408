// kxgenshare.dll: what the project generators' property pages share: the project property
// sheet (tabs, page switching, Apply) a generator shows inside the project painter, the
// change filter of its pages, the current target's file, relative and absolute project
// paths, the help file, the run settings of a generator project in the IDE settings store
// and the start-folder browser.
#pragma once

#include <windows.h>

#include <prsht.h>
#include <stdint.h>

#include <vector>

#include "kxruntime/rt_generator.h"
#include "kxsystem.h"

#ifdef KXGENSHARE_BUILD
#define KXGSAPI extern "C" __declspec(dllexport)
#else
#define KXGSAPI extern "C" __declspec(dllimport)
#endif

// Messages the project property sheet takes from its pages (the first three are the
// property sheet's own PSM_SETCURSEL, PSM_CHANGED and PSM_UNCHANGED).
// wparam the page index, or lparam the page record: selects that page. The current page
// first gets PSN_KILLACTIVE and stays when it answers 1; the new one gets PSN_SETACTIVE.
#define KXGS_SELECT_PAGE 1125
// wparam the page window: the page is changed (Apply enabled) / unchanged.
#define KXGS_PAGE_CHANGED 1128
#define KXGS_PAGE_UNCHANGED 1133
// wparam the page index (or lparam the page record): its tab takes clicks again / is shown
// grayed and refuses to be selected.
#define KXGS_ENABLE_TAB 1224
#define KXGS_DISABLE_TAB 1225

// The sheet of the header (PROPSHEETHEADERW of 40 bytes, its PROPSHEETPAGEW records of 40
// bytes given with PSH_PROPSHEETPAGE), always modeless; the caller makes it a child of its
// own window and destroys it. A page's window is made when the page is first selected. The
// sheet's window, or (HWND)-1 when the header's size is not 40 or no window is made.
KXGSAPI HWND ProjPropertySheet(PROPSHEETHEADERW* header);

// One page of a generator's sheet: its dialog template, flags (PSP_*), procedure and the
// lParam the procedure gets at WM_INITDIALOG.
struct KXGSSheetPage {
  UINT templateId;
  DWORD flags;
  DLGPROC procedure;
  LPARAM parameter;
};

// Opens a sheet of the pages through ProjPropertySheet: 40-byte page records of the module's
// templates, the caption a string of the module or a text (PSH_PROPTITLE), owned by the
// parent or else the active window. ProjPropertySheet's answer.
inline HWND ProjOpenPageSheet(HINSTANCE module, const KXGSSheetPage* pages, UINT count, LPCWSTR caption, HWND parent) {
  static_assert(sizeof(PROPSHEETPAGEW_V1) == 40, "a page record is 40 bytes");
  std::vector<PROPSHEETPAGEW_V1> records(count);
  for (UINT i = 0; i < count; ++i) {
    records[i].dwSize = 40;
    records[i].dwFlags = pages[i].flags;
    records[i].hInstance = module;
    records[i].pszTemplate = MAKEINTRESOURCEW(pages[i].templateId);
    records[i].pfnDlgProc = pages[i].procedure;
    records[i].lParam = pages[i].parameter;
  }
  PROPSHEETHEADERW header = {};
  header.dwSize = 40;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
  header.hwndParent = parent ? parent : GetActiveWindow();
  header.hInstance = module;
  header.pszCaption = caption;
  header.nPages = count;
  header.nStartPage = 0;
  header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(records.data());
  return ProjPropertySheet(&header);
}

// 1 only for a WM_COMMAND (control window in `control`) that reports a user's change of a
// visible control: a check box or radio button (button styles 2 to 10) clicked; a combo
// box's selection or edit change; an edit control's or "KXEDIT170" control's change; a list
// box's selection change; a "kxgv170" report control's codes 256 and 2316. It has then sent
// KXGS_PAGE_CHANGED with the page to the page's parent (the sheet). Else 0.
KXGSAPI int ProjPropSheet_ChangeFilter(HWND page, UINT message, WPARAM wparam, HWND control);

// 1 when the buffer (`size` characters) holds the full path of the current target's file;
// 0 (an empty buffer) without a current target or when it does not fit.
KXGSAPI int GetTargetFullName(SyIdeContext* context, wchar_t* buffer, int size);

// The path relative to the base folder: the path's leading and trailing blanks are first
// removed in the caller's text, and an empty path is answered as that text itself. A path
// below the folder has no ".\" ("a\b.txt"); one beside it climbs with "..\"; one on another
// drive or share stays absolute. Compared without regard to case. The answer lives until
// the next call of either operation on the thread.
KXGSAPI const wchar_t* GENTOR_GetRelativeName(wchar_t* path, const wchar_t* base);
// The absolute form of a path relative to the base folder ("..\" and ".\" resolved); an
// absolute path stays as it is (resolved). Trims as above; the same lifetime.
KXGSAPI const wchar_t* GENTOR_GetAbsoluteName(wchar_t* path, const wchar_t* base);

// The ";"-separated list as one item a line: empty items dropped, every item but the last
// followed by ";" and CR LF. A new string in *out (one reference): 0, or KX_GEN_FAIL (null
// out) when none can be made.
KXGSAPI HRESULT ConvertListSemitoCRLF(const wchar_t* list, KXIString** out);
// 1 when the buffer (`size` characters) holds the folder a generator takes as the base of
// its paths when there is no target: the open workspace's folder; 0 (buffer untouched)
// without a workspace or when it does not fit.
KXGSAPI int GetTilvarReferenceDirectory(SyIdeContext* context, wchar_t* buffer, int size);
// The ";"-separated library list with every non-blank item made absolute against / relative
// to the current target's folder (GENTOR_GetAbsoluteName / GENTOR_GetRelativeName), joined
// by ";" again; without a current target the items stay as they are. A new string in *out:
// 0, or KX_GEN_FAIL.
KXGSAPI HRESULT LibListToAbsolutePath(const wchar_t* list, KXIString** out);
KXGSAPI HRESULT LibListToRelativePath(const wchar_t* list, KXIString** out);

// The full path of the help file "kxhelp.hlp" (SyGetHelpFilePath), looked up on the first
// call and kept for later calls.
KXGSAPI const wchar_t* KXGGetHelpFileName(void);

// The run settings of a generator project: the application to start, its arguments and its
// start folder (string objects owned by the record, null or empty when unset), and the IDE
// context.
typedef struct KXGRunSettings {
  KXIString* application;
  KXIString* arguments;
  KXIString* startIn;
  SyIdeContext* context;
} KXGRunSettings;

// Reads the settings stored for the project under the IDE settings store's key
// "ProjectRunInfo\NAME" (below the run time's registry root in HKEY_CURRENT_USER):
// "Application" and "StartIn" made absolute against the target's folder, "Arguments" as
// stored; each replaces the record's string. 1 when all were found; when the key or a value
// is missing the start folder becomes the target's folder and the answer is 0.
KXGSAPI int ProjectRunInfoLoad(KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName);
// Writes the three values ("Application" and "StartIn" relative to the target's folder,
// "Arguments" as typed), stopping at the first that cannot be written: 1 when all three were.
KXGSAPI int ProjectRunInfoSave(const KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName);

// The same two operations under the names the project painter's pages use: ReadRunSettings
// is ProjectRunInfoLoad without the start folder put in place of a missing one (the record
// keeps what it held); WriteRunSettings is ProjectRunInfoSave.
KXGSAPI int ReadRunSettings(KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName);
KXGSAPI int WriteRunSettings(const KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName);

// The shell's folder browser over the owner, its window titled `title`, showing the
// prompt, with `initial` expanded and selected (SyBrowseForFolder, which a test host's
// answerer answers): 1 with the chosen folder in `path` (260 characters), 0 when cancelled.
KXGSAPI int BrowseForStartFolder(HWND owner, const wchar_t* title, const wchar_t* prompt, const wchar_t* initial,
                                 wchar_t* path);
