// The web report container generator's property sheet: the page base KXGGVGDialog, the sheet
// object KXGGVGProperties with its seven pages (General, Server Host, Libraries, Service
// Classes, Database, Advanced, Run), and the four records the generator exchanges with the
// pages. The Libraries and Run pages are the component generator's, over this module's
// templates and texts.
//
// The generator makes the sheet object, fills the pages' records (and the Libraries, Service
// Classes and Run pages' data) before Open, asks ApplyPages on its apply and then copies the
// records back.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxframework/kxg_heap.h"
#include "pages/ocg_dialog.h"
#include "pages/ocg_pages_more.h"

struct RtSession;
struct KXIStringList;

// ---- The records the pages work on (each releases the strings it holds).
class KXGGVGGeneralInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGGVGGeneralInfo() = default;
  KXGGVGGeneralInfo(const KXGGVGGeneralInfo&) = delete;
  KXGGVGGeneralInfo& operator=(const KXGGVGGeneralInfo&) = delete;
  ~KXGGVGGeneralInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* packageName = nullptr;
  KXIString* comments = nullptr;
  KXIString* componentName = nullptr;
  int32_t timeout = 0;
  int32_t instancePooling = 1;
  int32_t threadSafe = 1;
};

class KXGGVGOclServerInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGGVGOclServerInfo() = default;
  KXGGVGOclServerInfo(const KXGGVGOclServerInfo&) = delete;
  KXGGVGOclServerInfo& operator=(const KXGGVGOclServerInfo&) = delete;
  ~KXGGVGOclServerInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* profileName = nullptr;
  KXIString* hostName = nullptr;
  KXIString* loginId = nullptr;
  KXIString* password = nullptr;
  int32_t port = 0;
  int32_t saveLogin = 0;
};

class KXGGVGDatabaseInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGGVGDatabaseInfo() = default;
  KXGGVGDatabaseInfo(const KXGGVGDatabaseInfo&) = delete;
  KXGGVGDatabaseInfo& operator=(const KXGGVGDatabaseInfo&) = delete;
  ~KXGGVGDatabaseInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* profileName = nullptr;  // null: no database profile
};

class KXGGVGAdvancedInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGGVGAdvancedInfo() = default;
  KXGGVGAdvancedInfo(const KXGGVGAdvancedInfo&) = delete;
  KXGGVGAdvancedInfo& operator=(const KXGGVGAdvancedInfo&) = delete;
  ~KXGGVGAdvancedInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* liveEditLibraries = nullptr;  // ";"-separated
  int32_t trace = 0;
  int32_t liveEditing = 0;
};

// The names of the IDE's database profiles (IDBProfileManager of the IDE context), in the
// store's order, as a new string list with one reference: 0, or the failing status with no
// list.
HRESULT KXGGVGDatabaseProfileNames(KXIStringList** names);

// ---- Ids.
enum : UINT {
  KXGVG_IDD_GENERAL = 10013,
  KXGVG_IDD_SERVER = 10014,
  KXGVG_IDD_LIBRARIES = 10015,
  KXGVG_IDD_DATABASE = 10016,
  KXGVG_IDD_ADVANCED = 10017,
  KXGVG_IDD_SERVICE_CLASSES = 10021,
  KXGVG_IDD_RUN = 10022,
  KXGVG_HELP_GENERAL = 434,
  KXGVG_HELP_SERVER = 435,
  KXGVG_HELP_LIBRARIES = 436,
  KXGVG_HELP_SERVICE_CLASSES = 437,
  KXGVG_HELP_DATABASE = 438,
  KXGVG_HELP_ADVANCED = 439,
  KXGVG_HELP_RUN = 440,
  KXGVG_IDS_CAPTION = 3,              // "Web GV Container Generator"
  KXGVG_IDS_PACKAGE_SPACES = 58,      // "Embedded spaces are not allowed in\npackage names ..."
  KXGVG_IDS_NO_DATABASE = 1190,       // "(none)"
  KXGVG_IDS_RUN_FOLDER_TITLE = 1162,  // "Choose Start In Directory"
  KXGVG_IDS_RUN_FOLDER_PROMPT = 1163,
  KXGVG_IDS_RUN_FILTER = 1167,  // "Executable (*.exe),*.exe,"
  KXGVG_IDS_RUN_FILE_TITLE = 1168,
  KXGVG_IDS_RUN_EXTENSION = 1170,
};

enum : int {
  // General
  KXGVG_IDC_PACKAGE = 1014,
  KXGVG_IDC_COMMENTS = 1015,
  KXGVG_IDC_COMPONENT = 1034,
  KXGVG_IDC_POOLING = 1011,
  KXGVG_IDC_THREAD_SAFE = 1043,
  KXGVG_IDC_TIMEOUT = 1013,
  KXGVG_IDC_TIMEOUT_SPIN = 1026,
  // Server Host
  KXGVG_IDC_PROFILE = 1160,
  KXGVG_IDC_HOST = 1021,
  KXGVG_IDC_PORT = 1022,
  KXGVG_IDC_LOGIN = 1025,
  KXGVG_IDC_PASSWORD = 1027,
  KXGVG_IDC_SAVE_LOGIN = 1024,
  // Service Classes
  KXGVG_IDC_CLASSES = 1051,
  // Database
  KXGVG_IDC_DATABASE = 1019,
  // Advanced
  KXGVG_IDC_LIVE_LIBRARIES = 1045,
  KXGVG_IDC_LIVE_EDITING = 1041,
  KXGVG_IDC_TRACE = 1044,
};

// The Run page's ids and texts in this module.
inline constexpr KXGOCGRunIds kWebContainerRunIds{1052,
                                                  1056,
                                                  1053,
                                                  1054,
                                                  1055,
                                                  KXGVG_IDS_RUN_FILTER,
                                                  KXGVG_IDS_RUN_EXTENSION,
                                                  KXGVG_IDS_RUN_FILE_TITLE,
                                                  KXGVG_IDS_RUN_FOLDER_TITLE,
                                                  KXGVG_IDS_RUN_FOLDER_PROMPT};

// Posted by the Service Classes page to itself after a check box of its tree was clicked
// (lparam the item).
#define KXGVG_TREE_CHECKED 1124

class KXGGVGProperties;

// The page base: the component generator's, whose window procedure hands WM_DESTROY on but
// not the refresh message (the generator calls the Server Host page's RefreshProfiles).
class KXGGVGDialog : public KXGOCGDialog {
 public:
  KXGGVGDialog(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
      : KXGOCGDialog(owner, templateId, helpId, kWebContainerPageTraits) {}
  KXGGVGProperties* Sheet() const;
};

// General: the package, its comments, the component's name, pooling, thread safety, timeout.
class KXGGVGGeneralPage : public KXGGVGDialog {
 public:
  using KXGGVGDialog::KXGGVGDialog;
  ~KXGGVGGeneralPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGGVGGeneralInfo info;
  KXIString* focusPackage = nullptr;  // the package name when its field last gained the focus
};

// Server Host: the profile (every server type but "ProxyServer") and its host and login.
class KXGGVGOclServerPage : public KXGGVGDialog {
 public:
  using KXGGVGDialog::KXGGVGDialog;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  // The profiles changed: the list is filled again, the kept combo text selected and its
  // profile's values shown (change tracking off). 0.
  int RefreshProfiles();

  void FillProfiles() const;
  void LoadSelectedProfile() const;

  KXGGVGOclServerInfo info;
};

// Service Classes: the session's libraries and their non-visual objects, ticked to deploy.
class KXGGVGObjectPage : public KXGGVGDialog {
 public:
  using KXGGVGDialog::KXGGVGDialog;
  ~KXGGVGObjectPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  int IsAllowChanges() override;
  // The sheet's two arrays rebuilt from the ticked items: libraries in list order, objects
  // through a new string list in tree order.
  void CollectSelection();

  HWND tree = nullptr;
  int libraryImage = 0;
  int objectImage = 0;
  int libraryCount = 0;
  HTREEITEM current = nullptr;
  KXIStringList* checkedNames = nullptr;  // held

 private:
  void OnTreeChecked(HTREEITEM item);
  HIMAGELIST images_ = nullptr;
};

// Database: "(none)" or one of the IDE's database profiles.
class KXGGVGDatabasePage : public KXGGVGDialog {
 public:
  using KXGGVGDialog::KXGGVGDialog;
  INT_PTR OnInitDialog() override;
  int IsAllowChanges() override;

  KXGGVGDatabaseInfo info;
  int32_t filledIndex = -1;  // the entry selected when the page was filled
  // Where the profile names come from.
  HRESULT (*profileNames)(KXIStringList** names) = KXGGVGDatabaseProfileNames;
};

// Advanced: the live-editing libraries, live editing and trace.
class KXGGVGAdvancedPage : public KXGGVGDialog {
 public:
  using KXGGVGDialog::KXGGVGDialog;
  INT_PTR OnInitDialog() override;
  int IsAllowChanges() override;

  KXGGVGAdvancedInfo info;
};

// The component generator's Libraries page over this module (its apply leaves the sheet's
// changed mark alone).
class KXGGVGLibraryPage : public KXGOCGLibraryPage {
 public:
  KXGGVGLibraryPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
      : KXGOCGLibraryPage(owner, templateId, helpId, kWebContainerPageTraits, false) {}
};

// The component generator's Run page with this module's ids and texts.
class KXGGVGRunPage : public KXGOCGRunPage {
 public:
  KXGGVGRunPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
      : KXGOCGRunPage(owner, templateId, helpId, kWebContainerPageTraits, kWebContainerRunIds) {}
};

// The sheet's pages in tab order.
enum KXGGVGPageIndex : int {
  kGvgGeneralPage = 0,
  kGvgServerPage,
  kGvgLibrariesPage,
  kGvgServiceClassesPage,
  kGvgDatabasePage,
  kGvgAdvancedPage,
  kGvgRunPage,
  kGvgPageCount
};

// The sheet object (its own page part is not a page).
class KXGGVGProperties : public KXGGVGDialog, public KXGOCGPageOwner {
 public:
  // Creates the seven pages with their templates and help ids; the change host and session
  // are borrowed.
  KXGGVGProperties(KXGOCGChangeHost* host, RtSession* session, HWND parent);
  // Deletes the pages, then the two arrays.
  ~KXGGVGProperties() override;

  // ProjPropertySheet over a 40-byte header (PSH_PROPSHEETPAGE with PSH_PROPTITLE, owner
  // the parent or the active window, this module, caption string 3, seven pages from 0) and
  // seven 40-byte page records (PSP_HASHELP): the sheet's window, or (HWND)-1.
  HWND Open();
  // PSM_PRESSBUTTON with the apply button: 1 when every page with a window accepted, else 0
  // (also without a sheet window).
  int ApplyPages();
  HWND SheetWindow() const { return sheetWindow_; }

  KXGOCGChangeHost* ChangeHost() const override { return changeHost; }
  void PageRefused() override { refused_ = 1; }
  // Every page in tab order (null outside 0..6).
  KXGOCGDialog* PageAt(int index) const;

  KXGGVGGeneralPage* generalPage = nullptr;
  KXGGVGOclServerPage* serverPage = nullptr;
  KXGGVGObjectPage* objectPage = nullptr;
  KXGGVGLibraryPage* libraryPage = nullptr;
  KXGGVGAdvancedPage* advancedPage = nullptr;
  KXGGVGDatabasePage* databasePage = nullptr;
  KXGGVGRunPage* runPage = nullptr;
  // The libraries and service classes ticked on the Service Classes page.
  std::vector<std::wstring> selectedLibraries;
  std::vector<std::wstring> selectedServiceClasses;
  int32_t selectionLoaded = 0;
  RtSession* session;
  HWND parent;
  KXGOCGChangeHost* changeHost;

 private:
  HWND sheetWindow_ = nullptr;
  int refused_ = 0;
};

// ---- The generator's side: what its user-interface operations do with the sheet.
class KXGVGGeneratorState;

// Makes the generator's sheet object (kept in g.sheet, the UI host as its change host) for
// the parent window and, unless hidden, fills the pages from the project and opens the sheet
// as a child of the parent, fitted to its client area (g.sheetWindow): 0, or KXG_FAIL when no
// window results.
HRESULT KXGGVGCreatePropertySheet(KXGVGGeneratorState& g, int hidden, HWND parent);
// Fills every page's data from the project again (0 without a sheet object); the windows of
// open pages show it when they are made again.
HRESULT KXGGVGFillPages(KXGVGGeneratorState& g);
// Presses the sheet's Apply button (every page with a window stores its controls), then
// copies the pages' data into the project; with the login saved, the connection defaults
// are written ("Connection\Ocelin": Server, Port, LogID, LogPass protected). KXG_FAIL when
// there is no sheet or a page refused.
HRESULT KXGGVGApplyPropertySheet(KXGVGGeneratorState& g);

inline KXGGVGProperties* KXGGVGDialog::Sheet() const { return static_cast<KXGGVGProperties*>(Owner()); }
