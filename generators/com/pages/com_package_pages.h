// The package and components pages of the COM generator's property sheet: the MTS package
// page (or its COM+ variant), its modal Advanced Properties dialog, and the components page
// that sets each selected object's transaction and security setting. They edit the
// project's deployment settings (CKX_MTSDeploy).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "deploy/com_deploy.h"
#include "pages/com_sheet.h"

// The pages' templates (the sheet's ids) and the Advanced Properties dialog's.
enum : UINT {
  KXCOM_IDD_ADVANCED_PROPERTIES = 131,
  KXCOM_HELP_ADVANCED_PROPERTIES = 343,
};

// The package page: name, description, the allow flags, the MTS export and the separate
// type library. It edits a working copy of the settings, which Advanced Properties changes;
// its apply writes the project's settings.
class CKX_MTSPackagePage : public KXGCOMDialog {
 public:
  explicit CKX_MTSPackagePage(CKX_MTSDeploy* deploy);
  ~CKX_MTSPackagePage() override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  // Runs the save dialog for the export file of the edit control `editId` and puts the
  // chosen path into it.
  virtual void BrowseExportFile(UINT editId);
  // Where the save dialog for the export file starts: the edit's text (`current`) when it
  // is a path without spaces, else a name made of the package name (`packageName`), the
  // edit's suffix ("_svr" for the server application, "_pxy" for the proxy) and the
  // extension.
  static void ProposeExportFile(const std::wstring& current, const std::wstring& packageName, UINT editId,
                                const std::wstring& extension, std::wstring* folder, std::wstring* file);

  CKX_MTSDeploy* deploy;  // the generator's
  CKX_MTSDeploy working;  // what Advanced Properties edits

 protected:
  CKX_MTSPackagePage(CKX_MTSDeploy* deploy, UINT templateId);
  // The MTS page's validation and storing: 0, or the string id of the failed check.
  UINT StorePackage();
  // 1 when the General page's deploy flag is set: only then are the texts checked.
  int ValidationActive() const;
  // The name part (no folder, no extension) of a path is not empty and holds no space.
  static bool IsValidFileName(const std::wstring& path);
};

// The COM+ package page: the MTS page's controls without its export, with the server
// application's and the application proxy's exports.
class CKX_COMPlusPackagePage : public CKX_MTSPackagePage {
 public:
  explicit CKX_COMPlusPackagePage(CKX_MTSDeploy* deploy);
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
};

// The package's security, identity, activation and lifetime, over the package page's working
// copy. Its IsAllowChanges answers 0 when it accepted (the dialog ends with OK), 1 to stay
// open.
class CKX_MTSPackageAdvancedProps : public KXGCOMDialog {
 public:
  CKX_MTSPackageAdvancedProps(CKX_MTSDeploy* working, HWND owner);
  // The dialog, modal over the owner: IDOK or IDCANCEL.
  INT_PTR DoModal() override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  CKX_MTSDeploy* working;
  HWND owner;

 private:
  void ChooseInteractiveUser();
  void ChooseNamedUser();
};

// One object of the components page.
class CKX_MTSCompInfo {
 public:
  virtual ~CKX_MTSCompInfo() = default;
  KXCOMString objectName;
  KXCOMString progId;
  KXCOMString transaction;  // "Required", "Requires new", "Supported" or "Not supported"
  KXCOMString security;     // "Y" or "N"
};

// The components page: the selected objects in a list; the chosen one's transaction
// setting and security check.
class CKX_MTSComponentPage : public KXGCOMDialog {
 public:
  // The COM+ sheet's variant shows the COM+ template.
  CKX_MTSComponentPage(CKX_MTSDeploy* deploy, int comPlus);
  ~CKX_MTSComponentPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  // Writes the page's settings into the object records of the same names; with `rebuild`
  // the page then refills itself from the records (the Objects page rebuilt them).
  void RefreshFromObjects(int rebuild);

  std::vector<CKX_MTSCompInfo*> infos;
  KXGLinkedList* objects;  // the deployment's object records, not owned
  int filled = 0;

 private:
  CKX_MTSCompInfo* Selected() const;
  void ShowInfo(const CKX_MTSCompInfo* info) const;
  void ClearInfos();
};
