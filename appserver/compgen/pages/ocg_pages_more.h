// The component generator's last four pages: Libraries (which libraries go into the one
// consolidated library, its name and resource file), Advanced (additional server properties
// of the package and of each component, the live-editing libraries), Web Service (per
// component, whether and how it is exposed as a web service) and Run (the command that runs
// the project's client).
//
// The Libraries and Run pages work over small data of their own and take their owner, their
// base's dispatch and (for Run) their control and string ids as arguments, so the web report
// container generator's sheet uses them with its own templates and texts.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxframework/kxg_ocg_records.h"
#include "kxgenshare/kxgenshare.h"
#include "pages/ocg_dialog.h"

// Control ids of the four pages.
enum : int {
  // Libraries
  KXOCG_IDC_LIB_LIST = 1029,
  KXOCG_IDC_LIB_INCLUDE_UNREFERENCED = 1046,
  KXOCG_IDC_LIB_CONSOLIDATE_NEW = 1036,
  KXOCG_IDC_LIB_CONSOLIDATED_NAME = 1031,
  KXOCG_IDC_LIB_RESOURCE_FILE = 1033,
  KXOCG_IDC_LIB_RESOURCE_BROWSE = 1028,
  // Advanced
  KXOCG_IDC_ADV_TREE = 10045,
  KXOCG_IDC_ADV_LIST = 10021,
  KXOCG_IDC_ADV_ADD = 10022,
  KXOCG_IDC_ADV_DELETE = 10023,
  KXOCG_IDC_ADV_LIVE_LIBRARIES = 1045,
  KXOCG_IDC_ADV_BIND_THREAD = 1044,
  KXOCG_IDC_ADV_RUNTIME_ERRORS = 1051,
  KXOCG_IDC_ADV_DEPLOY_IDL = 1042,
  KXOCG_IDC_ADV_DEPLOY_PROPERTIES = 1043,
  KXOCG_IDC_ADV_LIVE_EDITING = 1041,
  KXOCG_IDC_ADV_UNUSED_EDIT = 10029,
  // Web Service
  KXOCG_IDC_WS_LIST = 1058,
  KXOCG_IDC_WS_EXPOSE = 10044,
  KXOCG_IDC_WS_EJB = 1059,
  KXOCG_IDC_WS_SERVER = 1051,
  KXOCG_IDC_WS_PORT = 1053,
  KXOCG_IDC_WS_APPLICATION = 1054,
  KXOCG_IDC_WS_SERVICE = 1055,
  KXOCG_IDC_WS_PORT_LABEL = 1064,
  KXOCG_IDC_WS_APPLICATION_LABEL = 1065,
  KXOCG_IDC_WS_SERVICE_LABEL = 1066,
};

// Resource ids the pages load from the module.
enum : UINT {
  KXOCG_IDI_LIBRARY = 10002,             // the Libraries list's icon
  KXOCG_IDS_KXR_TITLE = 1135,            // "Select KXR File for Consolidated Library"
  KXOCG_IDS_KXR_PATTERN = 1136,          // "*.%s"
  KXOCG_IDS_KXR_EXTENSION = 1137,        // "kxr"
  KXOCG_IDS_PROPERTY_NAME = 10024,       // "Name"
  KXOCG_IDS_PROPERTY_VALUE = 10025,      // "Value"
  KXOCG_IDS_PROPERTY_DUPLICATE = 10046,  // "A property with the name you specified ..."
  KXOCG_IDS_PROPERTY_ERROR = 10047,      // "Error"
  KXOCG_IDS_RUN_FILTER = 1205,           // "Executable (*.exe),*.exe,"
  KXOCG_IDS_RUN_FILE_TITLE = 1206,       // "Select Executable File"
  KXOCG_IDS_RUN_FOLDER_TITLE = 1207,     // "Choose Start In Directory"
  KXOCG_IDS_RUN_FOLDER_PROMPT = 1208,    // "Choose a start in directory for the application:"
  KXOCG_IDS_RUN_EXTENSION = 1213,        // "exe"
};

// The character that ends every name and value of an additional-properties text.
inline constexpr wchar_t kOcgPropertySeparator = L'\x0B';

// ---- Additional-properties texts ("name", U+000B, "value", U+000B, ...).
struct KXGOCGProperty {
  std::wstring name;
  std::wstring value;
};
// The rows of a text: the 1st, 3rd, ... parts are names, the 2nd, 4th, ... their values (a
// name without a value part gets an empty value).
std::vector<KXGOCGProperty> KXGOCGSplitProperties(const std::wstring& text);
// The text of rows: every row whose name is not empty after trimming, with the trimmed name
// and its value (a single blank for an empty value), each followed by U+000B.
std::wstring KXGOCGJoinProperties(const std::vector<KXGOCGProperty>& rows);
// A live-editing list without the line breaks the page shows: every CR and LF removed.
std::wstring KXGOCGRemoveLineBreaks(const std::wstring& text);
// The ";" list shown one library a line through kxgenshare's ConvertListSemitoCRLF (empty
// items dropped, every item but the last followed by ";" and CR LF); "" when it fails.
std::wstring KXGOCGListToLines(const std::wstring& list);
// The IDE's indexes of the library and object images (bitmaps 4011 and 4501) and its shared
// image list given to the tree (when there is one); the indexes stay as they were when the
// IDE has no image services.
void KXGOCGSharedImages(HWND tree, int* libraryImage, int* objectImage);
// The names of the library's classes that descend from the ancestor, in the library's order
// (none without a library path or an ancestor).
std::vector<std::wstring> KXGOCGClassesOf(const wchar_t* library, KXIString* ancestor);

// ---- Libraries.
// Which libraries are consolidated into the one deployed library (ticked) and which are
// deployed as libraries of their own, the consolidation's two options, the consolidated
// library's name and its resource file.
class KXGOCGLibraryPage : public KXGOCGDialog {
 public:
  // `markUnchanged`: the page's apply first tells the sheet that it has no pending changes.
  KXGOCGLibraryPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId,
                    KXGOCGDialogTraits traits = kComponentPageTraits, bool markUnchanged = true);
  ~KXGOCGLibraryPage() override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnDestroy() override;

  // The generator's library list, and its not-consolidated flags (one per library, written in
  // place on apply: 1 deployed as a library of its own, 0 consolidated). Null flags: no
  // library is shown.
  std::vector<std::wstring> libraries;
  int32_t* notConsolidated = nullptr;
  int32_t consolidateNew = 1;             // 1036
  int32_t includeUnreferenced = 0;        // 1046
  KXIString* consolidatedName = nullptr;  // 1031, held
  KXIString* resourceFile = nullptr;      // 1033, held
  HIMAGELIST images = nullptr;

 private:
  bool markUnchanged_;
  int filled_ = 0;  // the list holds one item per library
};

// ---- Advanced.
// The additional properties of the package (the tree's root) and of each component (its
// children), edited in place in a two-column list, and the libraries used for live editing.
class KXGOCGAdvancedPage : public KXGOCGDialog {
 public:
  KXGOCGAdvancedPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId);
  ~KXGOCGAdvancedPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnDestroy() override;

  // The component records whose additional properties the page edits (the Components page's
  // block, borrowed).
  void SetEntries(KXGOCGComponentInfo* entries, int32_t count);
  // After the Components page rebuilt its block: the list is kept in the selected node, every
  // record of `entries` takes the additional properties of the current record of the same
  // class name (ignoring case), the page switches to `entries` and rebuilds its tree. The
  // current block is only read; its owner frees it afterwards.
  void TakeOverEntries(KXGOCGComponentInfo* entries, int32_t count);

  KXGOCGAdvancedInfo info;                 // bindThread and supportRuntimeErrors edited
  KXGOCGComponentInfo* entries = nullptr;  // borrowed
  int32_t entryCount = 0;
  KXIString* liveEditLibraries = nullptr;  // ";"-separated, held
  KXIString* packageProperties = nullptr;  // held
  int32_t implementsInterface = 0;
  int32_t editColumn = -1;
  int32_t sortColumn = -1;
  int libraryImage = 0;
  int objectImage = 0;
  KXGOCGComponentInfo* selectedEntry = nullptr;  // null: the package
  HTREEITEM selectedItem = nullptr;
  std::wstring packageTitle;

  // The list's subclass and its edit control's (one Advanced page at a time).
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void BuildTree();
  void ShowNode(HTREEITEM item);
  void StoreRows();
  void AddRow();
  void DeleteRow();
  void BeginEdit(NMLVDISPINFOW* info);
  INT_PTR EndEdit(NMLVDISPINFOW* info);
  void SortRows(int column);
  void DrawRow(const DRAWITEMSTRUCT* draw) const;
  void OnSetActive();
  int FindRow(const std::wstring& name, int except) const;
  HWND list_ = nullptr;
  HWND tree_ = nullptr;
};

// ---- Web Service.
// Per component: exposed or not, as an EJB 2.1 and/or a server 5.x web service, and the
// latter's port, web application and service name.
class KXGOCGWebServicePage : public KXGOCGDialog {
 public:
  KXGOCGWebServicePage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId);
  // Choosing another component in the list is no edit of the project: it is handled with
  // change tracking off.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  // The component records the page edits (the Components page's block, borrowed).
  void SetEntries(KXGOCGComponentInfo* entries, int32_t count);
  // After the Components page rebuilt its block: the controls are stored into the edited
  // record, every record of `entries` takes the web-service settings of the current record of
  // the same class name (ignoring case), the page switches to `entries` and fills its list
  // again. The current block is only read; its owner frees it afterwards.
  void TakeOverEntries(KXGOCGComponentInfo* entries, int32_t count);

  KXGOCGWebServiceInfo info;  // carried through unchanged
  KXGOCGComponentInfo* entries = nullptr;
  int32_t entryCount = 0;
  int32_t lastSelection = -1;
  int32_t editedEntry = -1;

 private:
  bool Generic() const;
  void LoadSelected();
  void ShowEntry(const KXGOCGComponentInfo& entry);
  void UpdateEnabling() const;
  void StoreEdited();
  int FindEntry(const std::wstring& className) const;
};

// ---- Run.
// The control ids and texts of a Run page.
struct KXGOCGRunIds {
  int application, applicationBrowse, arguments, startIn, startInBrowse;
  UINT filter, extension, fileTitle, folderTitle, folderPrompt;
};
inline constexpr KXGOCGRunIds kComponentRunIds{10032,
                                               10036,
                                               10033,
                                               10034,
                                               10035,
                                               KXOCG_IDS_RUN_FILTER,
                                               KXOCG_IDS_RUN_EXTENSION,
                                               KXOCG_IDS_RUN_FILE_TITLE,
                                               KXOCG_IDS_RUN_FOLDER_TITLE,
                                               KXOCG_IDS_RUN_FOLDER_PROMPT};

// The application to run, its arguments and its start-in folder.
class KXGOCGRunPage : public KXGOCGDialog {
 public:
  KXGOCGRunPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId, KXGOCGDialogTraits traits = kComponentPageTraits,
                const KXGOCGRunIds& ids = kComponentRunIds);
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  // The generator's run settings: the page's apply replaces the three strings.
  KXGRunSettings* run = nullptr;
  KXGOCGRunIds ids;
};
