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
#include "mg_pages.h"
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
class NVOWebSettingsPage : public KXGSettingsPage {
 public:
  NVOWebSettingsPage(KXGPageGenerator* generator, NVOWebSettings* settings, UINT templateId, UINT helpId)
      : KXGSettingsPage(generator, templateId, helpId), m_settings(settings) {}
  NVOWebSettings* GetSettings() const { return m_settings; }

 protected:
  NVOWebSettings* m_settings;
};

// The shared pages' view of the record: a key file is made in the project's folder.
KXGPageRecord WsPageRecord(NVOWebSettings* settings);

// Resource Files (119): resource files and folders, a folder's "Add subfolders" mark in the
// item's data value.
class NVOWebResourceFilesPage : public KXGResourceFilesPage {
 public:
  NVOWebResourceFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings);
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

// Run (134): the application the project's run command starts, stored at Apply.
class NVOWebRunProjectPage : public KXGRunProjectPage {
 public:
  NVOWebRunProjectPage(KXGPageGenerator* generator, NVOWebSettings* settings, KXGRunSettings* run);
};

// Post-build (1119): the command lines of the Debug and Release build types.
class NVOWebPostBuildPage : public KXGPostBuildPage {
 public:
  NVOWebPostBuildPage(KXGPageGenerator* generator, NVOWebSettings* settings);
};

// Version (135): the version block of the generated assembly.
class NVOWebVersionPage : public KXGVersionPage {
 public:
  NVOWebVersionPage(KXGPageGenerator* generator, NVOWebSettings* settings);
};

// Sign (1155): strong-name signing; a new key is made in the project's folder.
class NVOWebSignPage : public KXGSignPage {
 public:
  NVOWebSignPage(KXGPageGenerator* generator, NVOWebSettings* settings);
};
