// kxgenshare.dll: the base of the managed generators' property pages (PropBasePage) and their
// property sheet (KXGBaseProperties), with the helpers the pages share: list-view entries
// kept in order, file and folder choices, the run page's choosers and the text readers of a
// page's controls. A page reads three things of its generator through KXGPageGenerator: the
// IDE context, the project painter's user-interface host (when the sheet is embedded) and
// the window the sheet opens under.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"

#ifdef KXGENSHARE_BUILD
#define KXGSCLASS __declspec(dllexport)
#else
#define KXGSCLASS __declspec(dllimport)
#endif

// The project painter's side of an embedded sheet: a page's change reaches it as
// SetModified(1).
struct KXIGeneratorUIHost : KXIUnknown {
  virtual HRESULT __stdcall SetModified(int modified) = 0;  // 3
};

// What the pages and the sheet read of their generator; the managed generators' base
// answers it.
class KXGPageGenerator {
 public:
  // The IDE context the generator was made in (help, the current target).
  virtual SyIdeContext* GetPageContext() = 0;
  // The project painter's user-interface host, or null when the sheet is not embedded.
  virtual KXIGeneratorUIHost* GetPageUIHost() = 0;
  // The window the sheet opens under (null: the active window).
  virtual HWND GetPageParentWindow() = 0;

 protected:
  ~KXGPageGenerator() = default;
};

// Commands of a page's context menu (the Help entry) and the Help command.
#define KXGS_PAGE_MENU_HELP 40001
#define KXGS_PAGE_HELP 40002

// The base of every page. The sheet's page procedure keeps the page object with the page
// window: WM_INITDIALOG goes to OnInitDialog; WM_COMMAND, while change tracking is on and
// IsAllowChanges answers non-zero, first to the change filter (a user's change marks the
// page changed and, with a user-interface host, tells it SetModified(1)), then to
// OnCommand; WM_NOTIFY to OnNotify; WM_CONTEXTMENU to OnContextMenu.
class KXGSCLASS PropBasePage {
 public:
  // No page window yet, change tracking on. `flags` become the sheet page's flags
  // (PSP_HASHELP, 32, gives it a Help button).
  PropBasePage(KXGPageGenerator* generator, UINT templateId, UINT flags, UINT helpId);
  PropBasePage(const PropBasePage& other);
  PropBasePage& operator=(const PropBasePage& other);
  virtual ~PropBasePage();

  // Fills the controls (WM_INITDIALOG); its answer is the message's.
  virtual BOOL OnInitDialog() = 0;
  // 0; the base answers the Help command (40002) by opening help at the page's context id.
  virtual int OnCommand(UINT code, UINT id, HWND control);
  // 1 when the page's values were stored (the page is then unchanged), anything else keeps
  // the sheet open on the page.
  virtual int OnApply() = 0;
  // The notifications other than PSN_HELP and PSN_APPLY: 0.
  virtual LRESULT OnPageNotify(NMHDR* header);
  // With a user-interface host: the menu with the Help entry, whose choice opens help.
  virtual void OnContextMenu(HWND window, int x, int y);
  // Whether a WM_COMMAND may mark the page changed: 1.
  virtual int IsAllowChanges(UINT message, WPARAM wParam, LPARAM lParam);

  UINT GetPageFlags() const;
  UINT GetTemplateId() const;
  UINT GetHelpId() const { return m_helpId; }
  HWND GetWindow() const { return m_hWnd; }
  KXGPageGenerator* GetGenerator() const { return m_generator; }

  // PSN_HELP opens help, PSN_APPLY asks OnApply (1: PSM_UNCHANGED and PSNRET_NOERROR, else
  // PSNRET_INVALID); the rest goes to OnPageNotify.
  LRESULT OnNotify(NMHDR* header);
  // The sheet page record of this page: its template of `instance`, its flags, the page
  // procedure below with this page as its parameter.
  void FillSheetPage(PROPSHEETPAGEW* page, HINSTANCE instance);
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The project changed: PSM_CHANGED for the page and, with a user-interface host,
  // SetModified(1).
  void SetDirty();
  // Opens the product help at the page's help context id.
  void OpenHelp() const;
  // Change tracking (while filling controls a page turns it off).
  void SetTrackChanges(int on) { m_trackChanges = on; }
  int GetTrackChanges() const { return m_trackChanges; }

  bool GetItemToBool(UINT id) const;
  // False when the control does not exist; else true with its whole text.
  bool GetItemTextToCKX_String(UINT id, CKX_String* out) const;
  // The control's whole text (empty for a missing control).
  std::wstring GetItemText(UINT id) const;
  // The text read as a decimal number up to its first non-digit (0 when it begins with none).
  int GetItemTextToInt(UINT id) const;

  // 1 when appended, 0 when an item of the same text (without regard to case, first 260
  // characters) is listed.
  static int AppendToListView(const wchar_t* text, HWND list);
  // Image -1: appended (and PSM_CHANGED for the page when added); another image: inserted
  // with it at its sorted position (folders, ending with "\", before files, each group in
  // case-insensitive order). False when the text is listed already.
  bool AddOneFileToListView(const wchar_t* path, HWND list, int image);
  // The position where a resource entry of that text sorts in.
  static int FindInsertionPointForResourceItem(const wchar_t* text, HWND list);
  // Deletes every selected item (SetDirty after each), focuses the list and selects the item
  // at the last deleted one's position (the first when past the end).
  void DeleteListViewSelectedItem(HWND list);
  static void UnSelectAllItems(HWND list);
  // Selects (and focuses) the item of that text (without regard to case).
  static void SetItemSelected(const wchar_t* text, HWND list);
  static bool ResourceItemIsFolder(const wchar_t* text);
  // String `id` of `instance` with every "|" turned into a NUL (a file-dialog filter; the
  // buffer holds `size` characters, ended by two NULs).
  static void LoadFileFilterString(HINSTANCE instance, UINT id, wchar_t* buffer, int size);
  // The module-wide last chosen folder (empty at first); stored cut to 260 characters.
  static const wchar_t* GetLastFileOpenPath();
  static void SetLastFileOpenPath(const wchar_t* folder);
  // 1 with the current target's folder without its trailing "\" in the buffer, 0 when it
  // is unknown or does not fit.
  int GetTargetPath(wchar_t* buffer, int size) const;
  // The dialog record's initial folder: `folder`, else the last chosen folder (first set to
  // the target's folder when empty); none when neither is known. The text lives in the page.
  void SetFileOpenDialogInitialDirectory(OPENFILENAMEW* dialog, const wchar_t* folder);
  // The multi-selection file-open dialog (existing files; OK reads "Select"; with `folder`
  // only files inside it): each file added as AddOneFileToListView adds it (relative to
  // the folder when one is given) and selected; the last chosen folder follows the choice;
  // SetDirty when any was added. The number of files added.
  int SelectFilesIntoListView(const wchar_t* title, const wchar_t* filter, HINSTANCE instance, HWND list, int image,
                              const wchar_t* folder);
  // True for a non-empty text of the digits 0-9 only whose value is above 0 (or 0 when
  // `zeroAllowed`).
  static bool IsValidPositiveIntegerString(const wchar_t* text, bool zeroAllowed);
  // The folder browser "Choose Start In Directory" at the given folder: 1 with the choice in
  // `folder`, 0 when cancelled.
  static int ChooseRunTabStartInDirectory(HWND window, CKX_String& folder);
  // The file-open dialog "Select Executable File" (*.exe) starting at the given name: true
  // with the choice in `file`.
  static bool ChooseRunTabApplicationFileName(CKX_String& file);
  // The help file of the product.
  static const wchar_t* KXGGetHelpFileName();

 protected:
  HWND m_hWnd = nullptr;
  int m_trackChanges = 1;
  CKX_String m_folder;  // the file chooser's initial folder
  KXGPageGenerator* m_generator;
  UINT m_templateId;
  UINT m_flags;
  UINT m_helpId;
};

// The property sheet a generator makes over itself: the generator's sheet class derives
// from it and fills `m_pages` in its constructor. It also keeps the project section's
// library and object lists (ReplaceLists sets them and the loaded flag).
class KXGSCLASS KXGBaseProperties {
 public:
  KXGBaseProperties(HINSTANCE instance, KXGPageGenerator* generator, UINT pageFlags);
  KXGBaseProperties(const KXGBaseProperties& other) = delete;
  // Copies the sheet's whole state (the page pointers are shared, not copied).
  KXGBaseProperties& operator=(const KXGBaseProperties& other);
  // Deletes its pages.
  virtual ~KXGBaseProperties();

  // The sheet as a modeless window (ProjPropertySheet) owned by the generator's parent
  // window (the active window when null): the sheet window, or null.
  HWND Open();
  // The pages as a modal sheet captioned "Properties": non-zero when the user confirmed.
  INT_PTR DoModal();
  // The section's lists replaced; the lists-loaded flag set.
  void ReplaceLists(const std::vector<std::wstring>& libraries, const std::vector<std::wstring>& objects);
  // The pages' dialog templates' module.
  HINSTANCE GetInstance() const { return m_instance; }
  KXGPageGenerator* GetGenerator() const { return m_generator; }
  // The sheet window Open made (null before, or after it was destroyed).
  HWND GetSheetWindow() const;

  std::vector<PropBasePage*> m_pages;
  std::vector<std::wstring> m_libraryPaths;
  std::vector<std::wstring> m_objectTexts;
  int m_listsLoaded = 0;

 protected:
  HINSTANCE m_instance;
  KXGPageGenerator* m_generator;
  UINT m_pageFlags;
  HWND m_sheet = nullptr;
};
