// COM+ and MTS package deployment: the deployment settings of one COM generator project
// (CKX_MTSDeploy) and the catalog operations that install a built component server into an
// MTS package or a COM+ application, set the package's and the components' properties and
// export the package for clients. Every catalog call goes through the Windows administration
// objects (the MTS catalog, and the COM+ catalog where it can be created).
#pragma once

#include <windows.h>

#include <cstdint>

#include "deploy/com_catalog.h"
#include "model/com_records.h"

struct ICatalogCollection;
typedef struct RtCallContext RtCallContext;

// The two system questions of the deployment step, replaceable so that tests take every
// branch (under Wine the user is an administrator of Windows 10). A null member keeps the
// system's answer.
struct KXCOMDeploySystem {
  BOOL(WINAPI* isUserAnAdmin)();
  DWORD (*windowsMajorVersion)();
};
// Replaces the answers (null: the system's again).
void KxComSetDeploySystem(const KXCOMDeploySystem* system);
BOOL KxComIsUserAnAdmin();
DWORD KxComWindowsMajorVersion();

class CKX_MTSDeploy {
 public:
  // The generator's own settings over its list of object records (KXCOM_GenObjInfo), and the
  // working copy a package page edits (no object list).
  explicit CKX_MTSDeploy(KXGLinkedList* objectList);
  CKX_MTSDeploy();
  CKX_MTSDeploy(const CKX_MTSDeploy&) = delete;
  CKX_MTSDeploy& operator=(const CKX_MTSDeploy&) = delete;
  virtual ~CKX_MTSDeploy();

  // 1 when the COM+ administration catalog can be created, else 0.
  static int IsComPlusAvailable();
  // The result of creating the MTS administration catalog; a failure with `showMessage`
  // set shows the warning 68/69 owned by the focus window.
  static HRESULT CheckMtsAdministration(int showMessage);
  // 1 for a text that is not empty and holds no space.
  static int IsValidPackageName(const wchar_t* text);

  // Makes sure the package exists and writes its properties.
  HRESULT UpdatePackage();
  // Installs the server into the package (replacing earlier installations of its classes)
  // and sets each component's transaction and security setting.
  HRESULT InstallComponents(const wchar_t* serverPath);
  // Removes the components of `components` whose CLSID is one of the object records'.
  HRESULT RemoveReplacedComponents(ICatalogCollection* components);
  // Writes the export files the settings ask for.
  HRESULT ExportPackageFiles();

  int32_t deployAfterBuild = 0;
  KXCOMString computerName;  // "local" (exactly) is this machine
  KXCOMString packageName;
  KXCOMString description;  // written only when the package is created
  int32_t exportMtsPackage = 0;
  KXCOMString mtsPackageFile;
  int32_t separateTypeLib = 0;
  int32_t exportServerApp = 0;
  KXCOMString serverAppFile;
  int32_t exportAppProxy = 0;
  KXCOMString appProxyFile;
  int32_t securityEnabled = 0;
  int32_t authenticationLevel = 3;  // 1 to 6
  KXCOMString identity;             // "Interactive User" or a user name
  KXCOMString password;             // of a named identity
  KXCOMString activation;           // "Local" or "InProc"
  int32_t runForever = 0;
  int32_t shutdownAfter = 3;  // minutes
  int32_t changeable = 1;
  int32_t deleteable = 1;
  KXGLinkedList* objects = nullptr;  // the generator's object records (KXCOM_GenObjInfo), not owned

 private:
  void SetInitialValues();
};

// How the deployment of a build ended; the build report names it.
enum KXCOMDeployOutcome { KXCOM_DEPLOY_NOT_RUN = 0, KXCOM_DEPLOY_FAILED = 1, KXCOM_DEPLOY_SUCCEEDED = 2 };

// The build's routines the deployment step reports through: its status line, and its
// message routine (a box, or a line of the build output under a build host).
struct KXCOMDeployReporter {
  void* context;
  void (*status)(void* context, const wchar_t* text);
  void (*message)(void* context, const wchar_t* caption, const wchar_t* text);
};

// The deployment step of a build (the build runs it after registering the server when the
// project deploys after a build): S_OK or the failing step's HRESULT, with the outcome.
HRESULT KxComDeployServer(CKX_MTSDeploy& deploy, const wchar_t* serverPath, const KXCOMDeployReporter& reporter,
                          KXCOMDeployOutcome* outcome);

// The body of the script function kxdv_iscomplus: the script gets true when COM+
// administration is there, else false; always 1.
int KxComScriptIsComPlus(RtCallContext* call);
