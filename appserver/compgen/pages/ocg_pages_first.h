// The component generator's first three pages: General (the package and the options of
// interface generation), Server Host (the application-server profile the project deploys
// to) and Components (the non-visual objects of the application that become server
// components, with each component's properties). Each page works on its own copy of its
// part of the project; the generator fills the copies before the sheet opens and takes
// them back after an accepted apply.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_string_list.h"
#include "pages/ocg_sheet.h"

struct IOclProfileManager;

// Control ids of the three pages.
enum : int {
  // General
  KXOCG_IDC_PACKAGE = 1014,
  KXOCG_IDC_COMMENTS = 1015,
  KXOCG_IDC_JAVA_PACKAGE = 1062,
  KXOCG_IDC_ALLOW_NULL = 1017,
  KXOCG_IDC_UNSUPPORTED_ERROR = 1018,
  KXOCG_IDC_EXPOSE_VARIABLES = 1019,
  KXOCG_IDC_EXPOSE_EVENTS = 1020,
  KXOCG_IDC_FULL_REBUILD = 1155,
  KXOCG_IDC_COLLAPSE = 1154,
  KXOCG_IDC_DEBUG_SYMBOL = 10039,
  // Server Host
  KXOCG_IDC_PROFILE = 1195,
  KXOCG_IDC_HOST = 1021,
  KXOCG_IDC_PORT = 1022,
  KXOCG_IDC_LOGIN = 1025,
  KXOCG_IDC_PASSWORD = 1027,
  KXOCG_IDC_SAVE_LOGIN = 1024,
  // Components
  KXOCG_IDC_TREE = 1063,
  KXOCG_IDC_TREE_LABEL = 1064,
  KXOCG_IDC_COMPONENT_NAME = 1034,
  KXOCG_IDC_COMPONENT_TYPE = 1019,
  KXOCG_IDC_TRANSACTION = 1010,
  KXOCG_IDC_ROLES = 1056,
  KXOCG_IDC_DEMARCATION = 1039,
  KXOCG_IDC_POOLING = 1011,
  KXOCG_IDC_THREAD_SAFE = 1043,
  KXOCG_IDC_REMOTE_DEBUG = 1038,
  KXOCG_IDC_TIMEOUT = 1013,
  KXOCG_IDC_TIMEOUT_SPIN = 1026,
  KXOCG_IDC_INSTANCES = 1014,
  KXOCG_IDC_INSTANCES_SPIN = 1027,
  KXOCG_IDC_INSTANCES_LABEL = 1041,
  KXOCG_IDC_IMPLEMENTS = 1050,
  KXOCG_IDC_IMPLEMENTS_LABEL = 1048,
  KXOCG_IDC_TRANSACTION_LABEL = 1040,
  KXOCG_IDC_TIMEOUT_LABEL = 1042,
  KXOCG_IDC_SECONDS_LABEL = 1044,
};

// Posted by the Components page to itself after a check box of the tree was clicked, so
// that it sees the tree's new state (lparam the item).
#define KXOCG_TREE_CHECKED 1124

// The server-profile filters of a Server Host page's list: profiles without "ServerType"
// always; with it, "Harbex" only, or any type but "ProxyServer" (ignoring case), or every
// profile.
enum KXGOCGProfileFilter : int { kOcgHarbexProfiles = 0, kOcgServerProfiles = 1, kOcgAllProfiles = 2 };
// Fills the combo box with the names of the stored profiles the filter lets through
// (CreateOcelinProfileManager; nothing when no manager can be made). Every object obtained
// is released.
void KXGOCGFillProfileList(HWND combo, int filter);
// The profile's "UserName", "Password", "HostName" and "Port" into those controls of the
// page, each only when the profile is stored and has that property with a text.
void KXGOCGLoadProfileFields(HWND page, const std::wstring& profile, int loginId, int passwordId, int hostId,
                             int portId);

// The General page: the package name, comments, Java package and the seven options.
class KXGOCGGeneralPage : public KXGOCGDialog {
 public:
  KXGOCGGeneralPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId);
  ~KXGOCGGeneralPage() override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGOCGGeneralInfo info;
  KXIString* focusPackage = nullptr;  // the package name when its field last gained the focus
};

// The Server Host page: the profile list and the profile's host, port and login.
class KXGOCGOclServerPage : public KXGOCGDialog {
 public:
  KXGOCGOclServerPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId);
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnRefreshProfiles() override;

  // Fills the combo box with the stored profiles the edition lists: a profile without
  // "ServerType"; for the Harbex edition one whose type is "Harbex", for the generic one
  // any type but "ProxyServer" (ignoring case). Nothing when no manager can be made.
  void FillProfiles() const;
  // The selected profile's "UserName", "Password", "HostName" and "Port" into the fields
  // (each only when the profile has it), then the save-login mark from the record.
  void LoadSelectedProfile() const;

  KXGOCGOclServerInfo info;
};

// The Components page: the tree of the session's libraries and their non-visual objects
// with tick boxes, and the properties of the selected component.
class KXGOCGObjectPage : public KXGOCGDialog {
 public:
  KXGOCGObjectPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId);
  ~KXGOCGObjectPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnDestroy() override;

  // Appends the text of every checked object item (at most 499 characters each), library
  // by library, to the list: the list's count. Without a tree the list is unchanged.
  int CollectCheckedNames(KXGStringList& list) const;
  // Rebuilds the sheet's build list and the page's component block from the checked items
  // in tree order.
  void CollectSelection();

  // The page's component records (owned block with its count), the generator's copy.
  KXGOCGObjectInfo info;
  // The block replaced by the last CollectSelection, kept until the Web Service page has
  // taken over from it (freed with the page or at the next collection).
  KXGOCGComponentInfo* previousComponents = nullptr;
  HWND tree = nullptr;
  int libraryImage = 0;
  int objectImage = 0;
  int libraryCount = 0;
  int objectCount = 0;
  HTREEITEM current = nullptr;
  KXGOCGComponentInfo* currentEntry = nullptr;
  int32_t currentImplements = 0;
  int selectionChanged = 0;

 private:
  void ShowTreeItem(HTREEITEM item);
  void StoreCurrent();
  void EnableForType(int type);
  void EnableProperties(bool enabled);
  void OnTreeChecked(HTREEITEM item);
  void OnServiceInstancesChanged();
  void OnSpin(HWND bar, int code);
  void AddClass(HTREEITEM library, const wchar_t* className, HTREEITEM* firstObject);
  void FreeItemEntries();
  int filling_ = 0;
};
