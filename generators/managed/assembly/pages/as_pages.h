// The .NET assembly property sheet's pages other than Objects: General (116) and Library
// Files (121) of its own, and Resource Files (119), Version (137), Post-build (1114), Run
// (133) and Sign (1155, with its dialogs 1156 and 1157), the managed base's shared pages over
// this generator's templates and texts. Every page edits the settings record in place.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "kxgenshare/kxgenshare_pages.h"
#include "mg_pages.h"
#include "settings/as_settings.h"

// Dialog templates and help context ids.
enum : UINT {
  AS_IDD_GENERAL = 116,
  AS_IDD_OBJECTS = 117,
  AS_IDD_RESOURCE_FILES = 119,
  AS_IDD_LIBRARY_FILES = 121,
  AS_IDD_RUN = 133,
  AS_IDD_VERSION = 137,
  AS_IDD_POST_BUILD = 1114,
  AS_IDD_SIGN = 1155,
  AS_IDD_PASSWORD = 1156,
  AS_IDD_CREATE_KEY = 1157,
  AS_HELP_GENERAL = 414,
  AS_HELP_OBJECTS = 415,
  AS_HELP_RESOURCE_FILES = 416,
  AS_HELP_LIBRARY_FILES = 417,
  AS_HELP_RUN = 418,
  AS_HELP_POST_BUILD = 449,
  AS_HELP_VERSION = 450,
  AS_HELP_SIGN = 454,
  AS_IDI_FUNCTION = 126,
  AS_IDI_FOLDER = 129,
  AS_IDI_FILE = 130,
  AS_IDI_SUBFOLDERS_ON = 120,
  AS_IDI_SUBFOLDERS_OFF = 200,
};

// Controls of the General and Library Files pages.
enum : UINT {
  AS_GENERAL_NAMESPACE_LABEL = 1071,
  AS_GENERAL_NAMESPACE = 1072,
  AS_GENERAL_NULLABLE = 1078,
  AS_GENERAL_SETUP_FILE = 1079,
  AS_GENERAL_SETUP_BROWSE = 1080,
  AS_GENERAL_SETUP_LABEL = 1090,
  AS_GENERAL_ASSEMBLY_FILE = 1101,
  AS_GENERAL_DEBUG = 1106,
  AS_GENERAL_DEBUG_SYMBOL = 1107,
  AS_GENERAL_RELEASE = 1113,
  AS_LIBRARY_NATIVES = 1102,
  AS_LIBRARY_DELETE = 1086,
  AS_LIBRARY_ADD = 1087,
};

// The string table's texts of the pages.
enum : UINT {
  AS_IDS_FUNCTION_PROTOTYPE = 4,
  AS_IDS_METHOD_NAME = 5,
  AS_IDS_NO_OBJECTS = 6,
  AS_IDS_NAMESPACE_INVALID = 32,
  AS_IDS_NAMESPACE_ERROR = 37,
  AS_IDS_RESOURCE_FOLDER_TEXT = 39,
  AS_IDS_SELECT_DLLS = 65,
  AS_IDS_DLL_FILTER = 66,
  AS_IDS_SETUP_FILTER = 67,
  AS_IDS_SETUP_TITLE = 76,
  AS_IDS_SELECT_KXR = 77,
  AS_IDS_SETUP_EXTENSION = 78,
  AS_IDS_KXR_FILTER = 134,
  AS_IDS_KXR_EXTENSION = 135,
  AS_IDS_ERROR = 136,
  AS_IDS_DESCRIPTION = 1147,
  AS_IDS_RESOURCE_COLUMN = 4800,
  AS_IDS_SUBFOLDERS_COLUMN,
  AS_IDS_SELECT_RESOURCES,
  AS_IDS_RESOURCE_FILTER,
  AS_IDS_RESOURCE_FOLDER_TITLE = 4805,
  AS_IDS_DEBUG = 4812,
  AS_IDS_RELEASE,
  AS_IDS_PRODUCT_VERSION_BAD,
  AS_IDS_FILE_VERSION_BAD,
  AS_IDS_ASSEMBLY_VERSION_BAD,
  AS_IDS_SELECT_CERTIFICATE,
  AS_IDS_CERTIFICATE_FILTER,
  AS_IDS_PASSWORD_INVALID,
  AS_IDS_CERTIFICATE_INVALID,
  AS_IDS_NOT_FOR_SIGNING,
  AS_IDS_CERTIFICATE_CAPTION,
  AS_IDS_PASSWORD_PROMPT,
  AS_IDS_KEY_FAILED,
  AS_IDS_KEY_FAILED_CAPTION,
};

// The shared pages' view of the record: a key file is made in the target file's folder.
KXGPageRecord AsPageRecord(NVOAssSettings* settings);

// General (116): namespace, assembly and setup file names, build type, nullable types and
// debug symbols. The namespace, the nullable types and the two file names are stored as soon
// as their control changes or loses the focus; Apply stores everything and checks nothing.
class NVOAssGeneralPage : public KXGSettingsPage {
 public:
  NVOAssGeneralPage(KXGPageGenerator* generator, NVOAssSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

  // The namespace check of a text leaving its edit: the number of messages it shows (one
  // for an empty text or a first character that is no letter, then one for a later
  // character that is neither letter, digit, "_" nor ".", one for two "." in a row), and
  // whether the text is stored (all but the first case).
  static int NamespaceMessages(const std::wstring& text, bool* store);

 private:
  void StoreNamespace();
  void ChooseSetupFile();

  NVOAssSettings* m_settings;
};

// Library Files (121): the native libraries deployed with the assembly (Win32DllFiles).
class NVOAssKXLibraryFilesPage : public KXGSettingsPage {
 public:
  NVOAssKXLibraryFilesPage(KXGPageGenerator* generator, NVOAssSettings* settings);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  NVOAssSettings* m_settings;
  int m_filled = 0;
};

// Resource Files (119).
class NVOAssResourceFilesPage : public KXGResourceFilesPage {
 public:
  NVOAssResourceFilesPage(KXGPageGenerator* generator, NVOAssSettings* settings);
};

// Version (137).
class NVOAssVersionPage : public KXGVersionPage {
 public:
  NVOAssVersionPage(KXGPageGenerator* generator, NVOAssSettings* settings);
};

// Post-build (1114).
class NVOAssPostBuildPage : public KXGPostBuildPage {
 public:
  NVOAssPostBuildPage(KXGPageGenerator* generator, NVOAssSettings* settings);
};

// Run (133): over the generator base's run settings; each text is stored as soon as its edit
// loses the focus, a chosen application or folder at once.
class NVOAssRunProjectPage : public KXGRunProjectPage {
 public:
  NVOAssRunProjectPage(KXGPageGenerator* generator, KXGRunSettings* run);
};

// Sign (1155).
class NVOAssSignPage : public KXGSignPage {
 public:
  NVOAssSignPage(KXGPageGenerator* generator, NVOAssSettings* settings);
};
