// The web-service property sheet's pages that edit file lists and build options: Resource
// Files, Library Files, Run, Post-build, Version and Sign (with the Sign page's password and
// key-creation dialogs). Every page holds the generator's settings record, fills its controls
// from it when first shown and writes them back at Apply.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "kxgenshare/kxgenshare_pages.h"
#include "settings/ws_settings.h"

class ICryptoWrapper;

// Dialog templates, help context ids and texts of the pages.
enum : UINT {
  WS_IDD_RESOURCE_FILES = 119,
  WS_IDD_LIBRARY_FILES = 121,
  WS_IDD_RUN = 134,
  WS_IDD_VERSION = 135,
  WS_IDD_POST_BUILD = 1119,
  WS_IDD_SIGN = 1155,
  WS_IDD_PASSWORD = 1156,
  WS_IDD_CREATE_KEY = 1157,
  WS_HELP_RESOURCE_FILES = 409,
  WS_HELP_LIBRARY_FILES = 410,
  WS_HELP_RUN = 412,
  WS_HELP_VERSION = 450,
  WS_HELP_POST_BUILD = 449,
  WS_HELP_SIGN = 454,
  WS_IDI_FOLDER = 129,
  WS_IDI_FILE = 130,
  WS_IDI_SUBFOLDERS_ON = 120,
  WS_IDI_SUBFOLDERS_OFF = 200,
  WS_PAGE_FLAGS = 32,
};

// The string table's texts of the pages.
enum : UINT {
  WS_IDS_RESOURCE_COLUMN = 4800,
  WS_IDS_SUBFOLDERS_COLUMN,
  WS_IDS_SELECT_RESOURCES,
  WS_IDS_RESOURCE_FILTER,
  WS_IDS_RESOURCE_FOLDER_TEXT,
  WS_IDS_RESOURCE_FOLDER_TITLE,
  WS_IDS_SELECT_KXR,
  WS_IDS_KXR_FILTER,
  WS_IDS_KXR_EXTENSION,
  WS_IDS_ERROR,
  WS_IDS_SELECT_DLLS,
  WS_IDS_DLL_FILTER,
  WS_IDS_DEBUG,
  WS_IDS_RELEASE,
  WS_IDS_PRODUCT_VERSION_BAD,
  WS_IDS_FILE_VERSION_BAD,
  WS_IDS_ASSEMBLY_VERSION_BAD,
  WS_IDS_SELECT_CERTIFICATE,
  WS_IDS_CERTIFICATE_FILTER,
  WS_IDS_PASSWORD_INVALID,
  WS_IDS_CERTIFICATE_INVALID,
  WS_IDS_NOT_FOR_SIGNING,
  WS_IDS_CERTIFICATE_CAPTION,
  WS_IDS_PASSWORD_PROMPT,
  WS_IDS_KEY_FAILED,
  WS_IDS_KEY_FAILED_CAPTION,
};

// The module's text `id`.
std::wstring WsPageText(UINT id);

// A page over the settings record.
class NVOWebSettingsPage : public PropBasePage {
 public:
  NVOWebSettingsPage(KXGPageGenerator* generator, NVOWebSettings* settings, UINT templateId, UINT helpId)
      : PropBasePage(generator, templateId, WS_PAGE_FLAGS, helpId), m_settings(settings) {}
  NVOWebSettings* GetSettings() const { return m_settings; }

 protected:
  HWND Item(UINT id) const { return GetDlgItem(m_hWnd, static_cast<int>(id)); }
  void SetItemText(UINT id, const wchar_t* text) const;
  // PSM_CHANGED for this page.
  void SheetChanged() const;
  // A message box owned by the page (kxsystem's, which a host's listener hears).
  int Box(const std::wstring& caption, const std::wstring& text, UINT style) const;

  NVOWebSettings* m_settings;
};

// Resource Files (119): resource files and folders, a folder's "Add subfolders" mark in the
// item's data value.
class NVOWebResourceFilesPage : public NVOWebSettingsPage {
 public:
  NVOWebResourceFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  ~NVOWebResourceFilesPage() override;
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

  // Reads one .kxr file's entries into the list (the target's folder before relative lines).
  void ReadKxrFile(const std::wstring& path, const std::wstring& targetFolder);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  void AddDirectory();
  void SearchKxrFiles();
  void ToggleSubfolders(int item);
  LRESULT CustomDraw(NMLVCUSTOMDRAW* draw);

  HIMAGELIST m_images = nullptr;
  int m_folderImage = 0;
  int m_fileImage = 1;
  HIMAGELIST m_marks = nullptr;
  int m_offImage = 0;
  int m_onImage = 1;
};

// Library Files (121): the target's libraries (checked = deployed) and the native libraries.
class NVOWebKXLibraryFilesPage : public NVOWebSettingsPage {
 public:
  // `libraryPath` gives the current application's library search path (";"-separated);
  // `checkLibraries` runs the generator's library-list check on the settings' chosen
  // libraries with its warning, answering non-zero when one is no longer listed.
  NVOWebKXLibraryFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings,
                           std::function<std::wstring()> libraryPath, std::function<int()> checkLibraries);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  std::function<std::wstring()> m_libraryPath;
  std::function<int()> m_checkLibraries;
  int m_filled = 0;
};

// Run (134): the application the project's run command starts.
class NVOWebRunProjectPage : public NVOWebSettingsPage {
 public:
  NVOWebRunProjectPage(KXGPageGenerator* generator, NVOWebSettings* settings, KXGRunSettings* run);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  KXGRunSettings* m_run;
};

// Post-build (1119): the command lines of the Debug and Release build types.
class NVOWebPostBuildPage : public NVOWebSettingsPage {
 public:
  NVOWebPostBuildPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;
  int IsAllowChanges(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  void ShowBuildType();
  void StoreShownType();
  void MoveSelected(int by);
  void UpdateButtons();

  int m_filled = 0;
  int m_shownType = -1;
};

// Version (135): the version block of the generated assembly.
class NVOWebVersionPage : public NVOWebSettingsPage {
 public:
  NVOWebVersionPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  BOOL OnInitDialog() override;
  int OnApply() override;
};

// Sign (1155): strong-name signing.
class NVOWebSignPage : public NVOWebSettingsPage {
 public:
  NVOWebSignPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;

  // The key file made absolute against the project folder, with ".snk" appended unless it
  // ends in ".snk" already (any case).
  static std::wstring KeyFilePath(const std::wstring& name, const std::wstring& projectFolder);
  // The Create Strong Name Key dialog's work for the name typed: writes and runs the key
  // tool's batch file. -1 when the batch file cannot be made (the dialog stays), 0 when
  // the tool ran and made the key (the path is then in 1151), 1 when it failed (message shown).
  int CreateKeyFile(HWND dialog, const std::wstring& name);

  const std::wstring& CurrentKeyFile() const { return m_keyFile; }
  const std::wstring& ContainerName() const { return m_containerName; }

 private:
  static INT_PTR CALLBACK PasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK CreateKeyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void EnableControls();
  void ChooseKeyFile();
  void ChoosePfx(const std::wstring& path);
  void ClearPassword();

  std::wstring m_keyFile;
  std::wstring m_password;
  std::wstring m_containerName;
  std::wstring m_passwordFile;  // the file the password dialog names
};
