// The COM generator's property sheet: the page base KXGCOMDialog, the sheet object
// KXGCOMProperties with its page table, the General, Library and Run pages and the Debug
// page that only carries build options. The generator copies its settings into the pages
// before the sheet opens and reads them back after the pages accepted an apply.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_dialog.h"
#include "kxframework/kxg_string_list.h"
#include "kxgenshare/kxgenshare.h"
#include "kxruntime/rt_generator.h"
#include "model/com_records.h"

struct RtSession;

// What the IDE hands to SetChangeSink: slot 3 called with 1 tells it the project changed.
struct KXGCOMChangeSink : KXIUnknown {
  virtual HRESULT __stdcall Changed(int changed) = 0;  // 3
};

// Ids of the sheet's dialogs and their help context ids.
enum : UINT {
  KXCOM_IDD_GENERAL = 121,
  KXCOM_IDD_LIBRARY = 122,
  KXCOM_IDD_OBJECTS = 123,
  KXCOM_IDD_DEBUG = 125,
  KXCOM_IDD_MTS_PACKAGE = 130,
  KXCOM_IDD_MTS_COMPONENTS = 132,
  KXCOM_IDD_COMPLUS_PACKAGE = 136,
  KXCOM_IDD_COMPLUS_COMPONENTS = 137,
  KXCOM_IDD_RUN = 1111,
  KXCOM_IDM_PAGE_MENU = 109,
  KXCOM_IDI_GENERATOR = 120,
  KXCOM_IDI_LIBRARY = 126,
  KXCOM_HELP_GENERAL = 342,
  KXCOM_HELP_LIBRARY = 343,
  KXCOM_HELP_OBJECTS = 344,
  KXCOM_HELP_PACKAGE = 350,
  KXCOM_HELP_COMPONENTS = 351,
  KXCOM_HELP_RUN = 431,
  KXCOM_CMD_HELP = 40002,
};

// The sheet window's messages from its pages.
enum : UINT {
  KXCOM_PSM_SELECT_PAGE = 1125,
  KXCOM_PSM_PAGE_CHANGED = 1128,
  KXCOM_PSM_PAGE_UNCHANGED = 1133,
  KXCOM_PSM_ENABLE_TAB = 1224,
  KXCOM_PSM_DISABLE_TAB = 1225,
};

class KXGCOMProperties;

// A message text of the string table with its "%s" replaced by the argument (whole: the
// argument is never cut).
std::wstring KxComFormatText(const std::wstring& format, const std::wstring& argument);

// The base of every page and of the sheet object: the framework's dialog base (slots 0-7:
// DoModal, DialogProc, OnInitDialog, OnNotify, OnCommand, OnContextMenu, IsAllowChanges,
// OnDestroy) over this module's resources, with the owning sheet. Its DialogProc tells the
// sheet's change notifier of a user's change (ProjPropSheet_ChangeFilter) while the
// track-changes flag is set, before the command goes to OnCommand.
class KXGCOMDialog : public KXGJCGDialog {
 public:
  KXGCOMDialog(UINT templateId, UINT helpId);
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The control's whole text.
  std::wstring ItemString(UINT id) const;
  void SetItemString(UINT id, const std::wstring& text) const;
  // Tells the sheet's change notifier that the project changed (nothing without one).
  void NotifyChanged() const;
  // The module's string `id`.
  static std::wstring LoadText(UINT id);
  // An error box owned by the page: text string `textId` (its "%s" formatted with
  // `argument` when given), caption string `captionId`, error icon.
  void ErrorBox(UINT textId, UINT captionId, const wchar_t* argument = nullptr) const;

  KXGCOMProperties* sheet = nullptr;
};

// The General page: the server file, AppID, type library id, help string and version,
// description, register, deploy and DEBUG-symbol flags.
class KXGCOMGeneralPage : public KXGCOMDialog {
 public:
  KXGCOMGeneralPage();
  ~KXGCOMGeneralPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  // Replaces a string field by a new string of the text (null text: null field).
  static void SetString(KXIString** field, const wchar_t* text);
  // The help string after a change of the server file: cut after the character that
  // follows the last ":" (kept whole when it ends in ":" or holds none), the file name
  // part appended, at most 255 characters.
  static std::wstring AutomaticHelpString(const std::wstring& help, const std::wstring& serverFile);
  // Turns the package tabs (3 and 4) on or off.
  void ShowPackageTabs(bool on) const;

  KXIString* serverFile = nullptr;
  KXIString* appId = nullptr;
  KXIString* typeLibId = nullptr;
  KXIString* helpString = nullptr;
  int automaticHelp = 1;
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  KXIString* idlFile = nullptr;
  KXIString* description = nullptr;
  int registerAfterBuild = 0;
  int deployAfterBuild = 0;
  int administrationMissing = 0;
  int debugSymbol = 1;
  int updating = 0;
  // Tells whether the MTS administration objects can be made (with the warning box when
  // `showMessage`): the deployment's CheckMtsAdministration. Null: treated as present.
  HRESULT (*checkAdministration)(int showMessage) = nullptr;
};

// The Library page: which libraries go whole into the server, and the resource file.
class CKX_COMLibraryPage : public KXGCOMDialog {
 public:
  // Copies the entries (path and state) and the resource file's text.
  CKX_COMLibraryPage(KXCOMPathRecord* entries, int32_t count, KXIString** resourceFile);
  ~CKX_COMLibraryPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnDestroy() override;

  struct Entry {
    KXIString* name;
    int32_t unused;
    int32_t state;  // 1 not included, 4 included whole
  };
  Entry* copies = nullptr;
  KXCOMPathRecord* generatorEntries;
  int32_t count;
  HIMAGELIST images = nullptr;
  int filled = 0;   // the list view holds the entries
  int filling = 0;  // set while OnInitDialog fills it
  KXIString* resourceText = nullptr;
  KXIString** resourceSlot;
};

// The Run page: the application, its arguments and the start-in folder.
class KXGCOMRunPage : public KXGCOMDialog {
 public:
  KXGCOMRunPage();
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGRunSettings* run = nullptr;
};

// The Debug page: never shown, it carries the build options between the generator and the
// sheet.
class KXGCOMDebugPage : public KXGCOMDialog {
 public:
  KXGCOMDebugPage();
  ~KXGCOMDebugPage() override;

  int generateForMsvc = 0;
  int compileAndLink = 1;
  int keepSources = 0;
  int compileDebug = 0;
  KXIString* compilerSwitches = nullptr;
  KXIString* linkLibraries = nullptr;
};

// The sheet object: the six pages of the sheet and the Debug page, and the names the
// Objects page publishes (the checked libraries and the selected objects).
class KXGCOMProperties : public KXGCOMDialog {
 public:
  // Creates the General, Objects, Debug and Run pages; the generator adds the package,
  // components and Library pages.
  KXGCOMProperties(KXIGeneratorHost* host, KXGCOMChangeSink* changeSink, RtSession* session, HWND parent);
  // Deletes the General, Objects, Debug and Run pages.
  ~KXGCOMProperties() override;

  // The sheet window (ProjPropertySheet's answer), or -1 cast to a window when it could not
  // be made. The package tabs start as the General page's deploy flag says.
  HWND Open();
  // Every page of the sheet, in tab order (a page not made yet is null).
  KXGCOMDialog* PageAt(int index) const;
  // True while the COM+ variants of the package pages are in the sheet.
  int comPlus = 0;

  KXGCOMGeneralPage* generalPage = nullptr;
  KXGCOMDialog* objectsPage = nullptr;
  KXGCOMDebugPage* debugPage = nullptr;
  KXGCOMDialog* packagePage = nullptr;
  KXGCOMDialog* componentsPage = nullptr;
  CKX_COMLibraryPage* libraryPage = nullptr;
  KXGCOMRunPage* runPage = nullptr;
  KXGStringList libraryNames;  // the libraries checked on the Objects page
  KXGStringList objectNames;   // the selected objects
  RtSession* session;
  HWND parent;
  KXGCOMChangeSink* changeSink;
  KXIGeneratorHost* host;
  HWND sheetWindow = nullptr;
  // Set when a page refused the last apply (its answer PSNRET_INVALID).
  int refused = 0;
};
