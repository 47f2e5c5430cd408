// The property pages both managed generators show: Resource Files, Run, Post-build, Version
// and Sign (with the Sign page's password and key-creation dialogs). Each generator has its
// own dialog templates, control ids, help ids and texts, given to a page as its layout
// (the tables below), and its own settings record, of which a page edits the fields that
// both records have: KXGPageRecordOf points a page at them. A generator derives its page
// classes from these with its own layout.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "kxgenshare/kxgenshare_pages.h"

using KXGTextList = std::vector<CKX_String>;

// The fields of a generator's settings record that the shared pages edit (not owned).
struct KXGPageRecord {
  KXGTextList* ResourceFiles = nullptr;
  KXGTextList* resourceFolders = nullptr;
  std::vector<int32_t>* resourceSubfolders = nullptr;
  KXGTextList* PostBuildCmdLines = nullptr;
  KXGTextList* PostBuildRCmdLines = nullptr;
  CKX_String* productName = nullptr;
  CKX_String* companyName = nullptr;
  CKX_String* description = nullptr;
  CKX_String* copyright = nullptr;
  CKX_String* productVersionText = nullptr;
  CKX_String* fileVersionText = nullptr;
  KXGVersionNumbers* assemblyVersion = nullptr;
  KXGVersionNumbers* productVersion = nullptr;
  KXGVersionNumbers* fileVersion = nullptr;
  int32_t* SignAssembly = nullptr;
  CKX_String* StrongnameKeyfile = nullptr;
  int32_t* DelaySignOnly = nullptr;
  int32_t* AllowPartiallyTrustedCallers = nullptr;
  CKX_String* KeyContainerName = nullptr;
  // The folder a relative key-file name is made absolute against and the key tool's batch
  // file is written in.
  std::function<std::wstring()> keyFolder;
};

// The record view of a settings record with these fields (both generators' records).
template <class Settings>
KXGPageRecord KXGPageRecordOf(Settings* s, std::function<std::wstring()> keyFolder) {
  KXGPageRecord r;
  r.ResourceFiles = &s->ResourceFiles;
  r.resourceFolders = &s->resourceFolders;
  r.resourceSubfolders = &s->resourceSubfolders;
  r.PostBuildCmdLines = &s->PostBuildCmdLines;
  r.PostBuildRCmdLines = &s->PostBuildRCmdLines;
  r.productName = &s->productName;
  r.companyName = &s->companyName;
  r.description = &s->description;
  r.copyright = &s->copyright;
  r.productVersionText = &s->productVersionText;
  r.fileVersionText = &s->fileVersionText;
  r.assemblyVersion = &s->assemblyVersion;
  r.productVersion = &s->productVersion;
  r.fileVersion = &s->fileVersion;
  r.SignAssembly = &s->SignAssembly;
  r.StrongnameKeyfile = &s->StrongnameKeyfile;
  r.DelaySignOnly = &s->DelaySignOnly;
  r.AllowPartiallyTrustedCallers = &s->AllowPartiallyTrustedCallers;
  r.KeyContainerName = &s->KeyContainerName;
  r.keyFolder = std::move(keyFolder);
  return r;
}

// The folder part of a path: its text up to, not including, the last backslash (empty
// without one).
std::wstring KXGFolderOf(const wchar_t* path);

// What every managed generator's page has: its controls by id, the sheet told of a change,
// message boxes through kxsystem (which a host's listener hears).
class KXGSettingsPage : public PropBasePage {
 public:
  KXGSettingsPage(KXGPageGenerator* generator, UINT templateId, UINT helpId)
      : PropBasePage(generator, templateId, 32, helpId) {}

 protected:
  HWND Item(UINT id) const { return GetDlgItem(m_hWnd, static_cast<int>(id)); }
  void SetItemText(UINT id, const wchar_t* text) const;
  // PSM_CHANGED for this page.
  void SheetChanged() const;
  int Box(const std::wstring& caption, const std::wstring& text, UINT style) const;
};

// List-view helpers of the pages: an item's first column (260 characters), its data
// value, the item of a text (without regard to case; -1), a column, the client width, an
// icon of the generator's module added to an image list, an image of the IDE's shared image
// list by its image id (null without the IDE's image services); and of the trees, a
// library's item appended at the root and a tree item's data value.
namespace kxmgpages {
std::wstring ListText(HWND list, int item);
LPARAM ItemData(HWND list, int item);
void SetItemData(HWND list, int item, LPARAM data);
int FindText(HWND list, const wchar_t* text);
void AddColumn(HWND list, int index, const wchar_t* text, int width);
int ClientWidth(HWND list);
int AddIcon(HIMAGELIST images, UINT id);
HICON IdeIcon(SyIdeContext* context, int imageId);
// A library's item appended at the tree's root, with children: the path's part after its
// last slash or backslash as its text; null when the tree refuses it.
HTREEITEM InsertLibraryItem(HWND tree, const std::wstring& path, int image, LPARAM data);
// A tree item's data value.
LPARAM TreeItemData(HWND tree, HTREEITEM item);
}  // namespace kxmgpages

// ---- Resource Files: resource files and folders, a folder's "Add subfolders" mark in the
// item's data value.
struct KXGResourcePageLayout {
  UINT templateId, helpId;
  UINT list, remove, addDirectory, addFiles, searchKxr;
  UINT iconFolder, iconFile, iconSubfoldersOn, iconSubfoldersOff;
  // Texts: the two columns, the file chooser's title and filter, the folder browser's text
  // and title, the .kxr chooser's title and filter, the wrong-extension warning and its
  // caption.
  UINT resourceColumn, subfoldersColumn, selectResources, resourceFilter, folderText, folderTitle;
  UINT selectKxr, kxrFilter, kxrExtension, error;
};

class KXGResourceFilesPage : public KXGSettingsPage {
 public:
  KXGResourceFilesPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGResourcePageLayout& layout);
  ~KXGResourceFilesPage() override;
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

  KXGPageRecord m_record;
  KXGResourcePageLayout m_layout;
  HIMAGELIST m_images = nullptr;
  int m_folderImage = 0;
  int m_fileImage = 1;
  HIMAGELIST m_marks = nullptr;
  int m_offImage = 0;
  int m_onImage = 1;
};

// ---- Run: the application the project's run command starts, in the generator base's run
// settings.
struct KXGRunPageLayout {
  UINT templateId, helpId;
  UINT application, arguments, startIn, startInBrowse, applicationBrowse;
  // 1: each text is stored as soon as its edit loses the focus, and a chosen application
  // or folder at once; 0: only at Apply.
  int storeAtOnce;
};

class KXGRunProjectPage : public KXGSettingsPage {
 public:
  KXGRunProjectPage(KXGPageGenerator* generator, KXGRunSettings* run, const KXGRunPageLayout& layout);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  void Store(UINT id);

  KXGRunSettings* m_run;
  KXGRunPageLayout m_layout;
};

// ---- Post-build: the command lines of the Debug and Release build types.
struct KXGPostBuildPageLayout {
  UINT templateId, helpId;
  UINT lines, add, remove, moveUp, moveDown, edit, buildType;
  UINT debugText, releaseText;
};

class KXGPostBuildPage : public KXGSettingsPage {
 public:
  KXGPostBuildPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGPostBuildPageLayout& layout);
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

  KXGPageRecord m_record;
  KXGPostBuildPageLayout m_layout;
  int m_filled = 0;
  int m_shownType = -1;
};

// ---- Version: the version block of the generated assembly.
struct KXGVersionPageLayout {
  UINT templateId, helpId;
  // The first of four edits (major, minor, build, revision) of each version.
  UINT productVersion, fileVersion, assemblyVersion;
  UINT productName, companyName, description, copyright, productVersionText, fileVersionText;
  // Texts: the three versions' warnings (in the order checked: product, file, assembly) and
  // their caption.
  UINT productVersionBad, fileVersionBad, assemblyVersionBad, error;
};

class KXGVersionPage : public KXGSettingsPage {
 public:
  KXGVersionPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGVersionPageLayout& layout);
  BOOL OnInitDialog() override;
  int OnApply() override;

 private:
  KXGPageRecord m_record;
  KXGVersionPageLayout m_layout;
};

// ---- Sign: strong-name signing with a .snk key file or a .pfx file whose key pair goes into
// a key container.
struct KXGSignPageLayout {
  UINT templateId, helpId, passwordDialog, createKeyDialog;
  UINT sign, keyFile, browse, create, delaySign, partiallyTrusted;
  UINT passwordPrompt, password, keyName;  // controls of the two dialogs
  // Texts: the chooser's title and filter, the password and certificate messages with their
  // caption, the password prompt ("%s" the file), the key tool's failure and its caption.
  UINT selectCertificate, certificateFilter, passwordInvalid, certificateInvalid, notForSigning, certificateCaption;
  UINT passwordPromptText, keyFailed, keyFailedCaption;
};

class KXGSignPage : public KXGSettingsPage {
 public:
  KXGSignPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGSignPageLayout& layout);
  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;

  // The key file made absolute against the folder, with ".snk" appended unless it ends in
  // ".snk" already (any case).
  static std::wstring KeyFilePath(const std::wstring& name, const std::wstring& folder);
  // The Create Strong Name Key dialog's work for the name typed: writes and runs the key
  // tool's batch file. -1 when the batch file cannot be made (the dialog stays), 0 when
  // the tool ran and made the key (the path is then in the key-file edit), 1 when it failed
  // (message shown).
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

  KXGPageRecord m_record;
  KXGSignPageLayout m_layout;
  std::wstring m_keyFile;
  std::wstring m_password;
  std::wstring m_containerName;
  std::wstring m_passwordFile;  // the file the password dialog names
};
