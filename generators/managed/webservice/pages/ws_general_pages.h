// The web-service property sheet's General (116), Deploy (118) and Security (1172) pages and
// the Security page's Custom Permission dialog (1175). General and Deploy store their values
// when the user leaves them (and at Apply); Security keeps a working copy of the fifteen
// permissions until Apply, and checks an edited permission through kxcertwrap.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "kxgenshare/kxgenshare_pages.h"
#include "settings/ws_settings.h"

// Dialog templates and help context ids.
enum : UINT {
  WS_IDD_GENERAL = 116,
  WS_IDD_DEPLOY = 118,
  WS_IDD_SECURITY = 1172,
  WS_IDD_CUSTOM_PERMISSION = 1175,
  WS_HELP_GENERAL = 407,
  WS_HELP_DEPLOY = 413,
  WS_HELP_SECURITY = 451,
  // The Security list's "Setting" images.
  WS_IDI_SETTING_ON = 120,
  WS_IDI_SETTING_OFF = 200,
};

// Controls of the three pages and the dialog.
enum : UINT {
  WS_GENERAL_NAME_LABEL = 1071,
  WS_GENERAL_NAME = 1072,
  WS_GENERAL_IGNORE_UNSUPPORTED = 1073,
  WS_GENERAL_CURRENT_DIRECTORY_LABEL = 1074,
  WS_GENERAL_CURRENT_DIRECTORY = 1075,
  WS_GENERAL_NAMESPACE_LABEL = 1076,
  WS_GENERAL_NAMESPACE = 1077,
  WS_GENERAL_PREVIEW = 1101,
  WS_GENERAL_DEBUG = 1111,
  WS_GENERAL_DEBUG_SYMBOL = 1112,
  WS_GENERAL_RELEASE = 1118,
  WS_GENERAL_NULLABLE = 1144,
  WS_GENERAL_BUILD_GROUP = 1191,
  WS_GENERAL_PREVIEW_LABEL = 1193,
  WS_DEPLOY_SETUP = 1078,
  WS_DEPLOY_SETUP_FILE = 1079,
  WS_DEPLOY_BROWSE = 1080,
  WS_DEPLOY_DIRECT = 1081,
  WS_DEPLOY_SERVER = 1082,
  WS_DEPLOY_SETUP_LABEL = 1090,
  WS_DEPLOY_SERVER_LABEL = 1091,
  WS_DEPLOY_SERVER_BROWSE = 1192,
  WS_SECURITY_DETAIL = 1167,
  WS_SECURITY_RESET = 1168,
  WS_SECURITY_FULL_TRUST = 1169,
  WS_SECURITY_CUSTOM = 1170,
  WS_SECURITY_LIST = 1171,
  WS_CUSTOM_PERMISSION_TEXT = 1176,
};

// The string table's texts of the three pages.
enum : UINT {
  WS_IDS_APPLICATION_NAME = 4900,
  WS_IDS_SETUP_TITLE,
  WS_IDS_SETUP_FILTER,
  WS_IDS_PERMISSION_COLUMN,
  WS_IDS_SETTING_COLUMN,
  WS_IDS_CUSTOM_CAPTION,
  WS_IDS_INVALID_CAPTION,
  WS_IDS_INVALID_XML_SYNTAX,     // result 11
  WS_IDS_INVALID_UNRESTRICTED,   // 12
  WS_IDS_INVALID_XML_VALUE,      // 13
  WS_IDS_INVALID_XML_ATTRIBUTE,  // 14
  WS_IDS_INVALID_XML_ELEMENT,    // 15
  WS_IDS_INVALID_VERSION,        // 16
  WS_IDS_UNKNOWN_ERROR,          // any other
};

// The URL preview: "http://" SERVER "/" DIRECTORY "/<WebServiceName>.asmx", the server
// "<WebServerName>" when a setup file is built, else the server name without surrounding
// blanks; the directory's text (its first 200 characters) without surrounding blanks.
std::wstring WsUrlPreview(const NVOWebSettings& settings, const std::wstring& directory);

// General (116): virtual directory, build type, nullable types, the URL preview. For a
// target of kind 9 the label reads "Application Name" and the build options and the
// preview are hidden.
class NVOWebGeneralPage : public PropBasePage {
 public:
  NVOWebGeneralPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;
  int IsAllowChanges(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowPreview();
  NVOWebSettings* m_settings;
};

// Deploy (118): a setup file or deployment straight to IIS.
class NVOWebDeployPage : public PropBasePage {
 public:
  NVOWebDeployPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  void SetSetupMode(bool setup);
  void ChooseSetupFile();
  NVOWebSettings* m_settings;
};

// One permission of the Security page's working copy; it is on when its XML is not empty.
struct WSPermissionEntry {
  std::wstring name;
  std::wstring xml;
  int32_t isDefault = 0;
};

// Security (1172): full trust, or the custom set of permissions (on/off per row, each
// one's XML edited in the Custom Permission dialog).
class NVOWebSecurityPage : public PropBasePage {
 public:
  NVOWebSecurityPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  ~NVOWebSecurityPage() override;
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

  const std::vector<WSPermissionEntry>& Entries() const { return m_entries; }
  int OnCount() const { return m_onCount; }
  // The Custom Permission dialog for the entry: true when it ended with OK (the entry then
  // holds the checked text).
  bool EditEntry(int index);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  static INT_PTR CALLBACK CustomProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  HWND List() const;
  int Selected() const;
  LPARAM ItemData(int item) const;
  // The item's data value set with tracking off; redrawn.
  void SetItemData(int item, LPARAM value);
  // What a data value's change does while tracking is on: the entry's XML becomes the
  // default (on) or empty (off), and the on-count follows.
  void DataChanged(int item, LPARAM value);
  void Toggle(int item);
  void EnableControls();
  void Reset();
  void SwitchDefaultsOn();
  LRESULT CustomDraw(NMLVCUSTOMDRAW* draw);

  NVOWebSettings* m_settings;
  int m_tracking = 1;
  HIMAGELIST m_images = nullptr;
  int m_offImage = -1;
  int m_onImage = -1;
  std::vector<WSPermissionEntry> m_entries;
  int m_onCount = 0;
  // The entry the Custom Permission dialog edits.
  int m_editing = -1;
};
