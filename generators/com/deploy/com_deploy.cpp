// COM+ and MTS package deployment over the Windows administration catalogs.
#include "deploy/com_deploy.h"

#include <comadmin.h>
#include <mtxadmin.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <cwchar>
#include <string>

#include "deploy/com_catalog.h"
#include "deploy/com_deploy_strings.h"
#include "kxruntime/rt_call.h"
#include "kxsystem.h"
#include "model/com_module.h"

using Microsoft::WRL::ComPtr;

namespace {

// ---- The system questions and their replacements.

KXCOMDeploySystem g_system = {nullptr, nullptr};

// The answer decides which administrator text KxComDeployServer shows. When the export is missing
// or reports a failure the result is 6, which selects the same text as a real 10 does.
DWORD SystemMajorVersion() {
  // RtlGetVersion answers the real version whatever the program's manifest says.
  typedef LONG(WINAPI * GetVersionFn)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  FARPROC address = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  auto getVersion = reinterpret_cast<GetVersionFn>(reinterpret_cast<void*>(address));
  OSVERSIONINFOW info = {};
  // The size has to be set before the call, because the function uses it to tell which version
  // structure it was handed.
  info.dwOSVersionInfoSize = sizeof(info);
  if (getVersion && getVersion(&info) == 0) return info.dwMajorVersion;
  return 6;
}

// ---- Texts.

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW copies nothing and stores a read-only pointer to the
  // resource itself in text. Those characters need not end with a null, so the string is built
  // from the returned length. An unknown id returns 0 and gives an empty string.
  int length = LoadStringW(kxcom::Module(), id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, length) : std::wstring();
}

// An error or warning box with texts of the module's string table.
void ShowBox(HWND owner, UINT captionId, UINT textId, UINT style) {
  std::wstring caption = LoadText(captionId);
  std::wstring text = LoadText(textId);
  SyMessageBoxText(SyGetIdeContext(), owner, caption.c_str(), text.c_str(), style);
}

// A BSTR holding a text, freed with the holder.
class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : value_(SysAllocString(text ? text : L"")) {}
  // A copied holder would free the same string a second time.
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }
  // Lends the string and keeps ownership. A temporary such as Bstr(L"Packages") lives until the
  // end of the full expression, which covers the call it is passed to but not a pointer kept
  // afterwards.
  operator BSTR() const { return value_; }

 private:
  BSTR value_;
};

// A VARIANT cleared with the holder.
struct Variant {
  VARIANT value;
  // The variant must be marked empty first, so that the destructor's VariantClear is valid even
  // when the call meant to fill it failed.
  Variant() { VariantInit(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&value); }
};

// The variant's value as text: S_OK, or the conversion's failure.
HRESULT VariantText(const VARIANT& value, std::wstring* text) {
  Variant converted;
  // The conversion writes to a second variant and leaves the source as it was; the const_cast only
  // satisfies the signature. VARIANT_ALPHABOOL turns a boolean into "True" or "False" instead of a
  // number.
  HRESULT hr = VariantChangeType(&converted.value, const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR);
  if (FAILED(hr)) return hr;
  // A null BSTR stands for an empty text. Taking the length from SysStringLen keeps characters
  // that follow an embedded null.
  text->assign(converted.value.bstrVal ? converted.value.bstrVal : L"",
               converted.value.bstrVal ? SysStringLen(converted.value.bstrVal) : 0);
  return S_OK;
}

// Writes one property as a string variant.
HRESULT PutText(ICatalogObject* object, const wchar_t* name, const wchar_t* text) {
  Bstr property(name);
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text ? text : L"");
  // A failed allocation is reported as E_OUTOFMEMORY and the catalog is not called. A null text
  // was already turned into an empty one, so a null here can only mean lack of memory.
  HRESULT hr = value.bstrVal ? object->put_Value(property, value) : E_OUTOFMEMORY;
  // The string still belongs to this function after put_Value, so it is freed here on success and
  // failure alike.
  VariantClear(&value);
  return hr;
}

// The flag properties are written as the texts "Y" and "N"; any nonzero flag counts as "Y".
HRESULT PutFlag(ICatalogObject* object, const wchar_t* name, int32_t flag) {
  return PutText(object, name, flag ? L"Y" : L"N");
}

HRESULT PutNumber(ICatalogObject* object, const wchar_t* name, int32_t number) {
  return PutText(object, name, std::to_wstring(number).c_str());
}

// On a failure the caller's text keeps its former value, so the result must be checked before the
// text is used.
HRESULT GetText(ICatalogObject* object, const wchar_t* name, std::wstring* text) {
  Variant value;
  HRESULT hr = object->get_Value(Bstr(name), &value.value);
  return FAILED(hr) ? hr : VariantText(value.value, text);
}

// Asks a dispatch object for the interface T. The iid must belong to T, since the cast to void**
// hides a mismatch from the compiler. A null dispatch gives E_POINTER, which covers a call that
// succeeded without handing out an object.
template <class T>
HRESULT As(IDispatch* dispatch, REFIID iid, ComPtr<T>& out) {
  if (!dispatch) return E_POINTER;
  return dispatch->QueryInterface(iid, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

// The collection hands out its items as IDispatch, so a second step queries the catalog object
// interface; a failure of either step is the result.
HRESULT GetCollectionItem(ICatalogCollection* collection, LONG index, ComPtr<ICatalogObject>* item) {
  ComPtr<IDispatch> dispatch;
  HRESULT hr = collection->get_Item(index, dispatch.GetAddressOf());
  return FAILED(hr) ? hr : As(dispatch.Get(), IID_KXICatalogObject, *item);
}

bool Empty(const KXCOMString& text) { return text.IsNull() || !*text.Text(); }

// The catalog, its Packages collection and the project's package in it (null when none
// matches).
struct OpenedPackage {
  ComPtr<ICatalog> catalog;
  // UpdatePackage saves through this collection and not through the package object, so both are
  // kept together.
  ComPtr<ICatalogCollection> packages;
  ComPtr<ICatalogObject> package;
};

// The common start of the package operations: S_OK with or without a matching package, or
// the failure of a step.
HRESULT OpenPackage(const CKX_MTSDeploy& deploy, bool checkName, OpenedPackage* opened) {
  // Only an unset text ends here, without a box. A text that is set but empty passes and is left
  // to the name check below.
  if (deploy.computerName.IsNull() || deploy.packageName.IsNull()) return E_ABORT;
  if (checkName && !CKX_MTSDeploy::IsValidPackageName(deploy.packageName.Text())) {
    ShowBox(GetActiveWindow(), KXCOM_IDS_VALIDATION_FAILED, KXCOM_IDS_BAD_PACKAGE_NAME, MB_OK | MB_ICONERROR);
    return E_FAIL;
  }
  HRESULT hr = CoCreateInstance(CLSID_KXMtsCatalog, nullptr, CLSCTX_ALL, IID_KXMtsICatalog,
                                reinterpret_cast<void**>(opened->catalog.GetAddressOf()));
  if (FAILED(hr)) return hr;
  const wchar_t* computer = deploy.computerName.Text();
  ComPtr<IDispatch> root;
  // The comparison is exact: "local" connects with an empty name, while "Local" is passed on as a
  // computer name.
  hr = opened->catalog->Connect(Bstr(wcscmp(computer, L"local") == 0 ? L"" : computer), root.GetAddressOf());
  if (FAILED(hr)) return hr;
  ComPtr<IDispatch> dispatch;
  hr = opened->catalog->GetCollection(Bstr(L"Packages"), dispatch.GetAddressOf());
  if (SUCCEEDED(hr)) hr = As(dispatch.Get(), IID_KXICatalogCollection, opened->packages);
  // The items can be counted and fetched only after Populate has read them from the catalog.
  if (SUCCEEDED(hr)) hr = opened->packages->Populate();
  if (FAILED(hr)) return hr;
  LONG count = 0;
  // A count that cannot be read is a failure: without it no package can be found, and
  // going on would create a second package of the same name.
  hr = opened->packages->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (LONG index = 0; index < count; ++index) {
    ComPtr<ICatalogObject> item;
    if (FAILED(GetCollectionItem(opened->packages.Get(), index, &item))) continue;
    Variant name;
    std::wstring text;
    if (FAILED(item->get_Name(&name.value)) || FAILED(VariantText(name.value, &text))) continue;
    // Letter case counts, so "ORDERS" does not match "Orders". The first match ends the search.
    if (text == deploy.packageName.Text()) {
      opened->package = item;
      break;
    }
  }
  // S_OK does not promise a match. Callers test opened->package: UpdatePackage creates the missing
  // package, while install and export return with nothing done.
  return S_OK;
}

// The package's key as text.
HRESULT PackageKey(ICatalogObject* package, Variant* key, std::wstring* text) {
  // The key is needed in two forms: as the variant that GetCollection takes, and as text for the
  // export calls. A caller that needs just the variant passes a null text.
  HRESULT hr = package->get_Key(&key->value);
  return FAILED(hr) || !text ? hr : VariantText(key->value, text);
}

HRESULT CreateComPlusCatalog(ComPtr<ICOMAdminCatalog>* catalog) {
  return CoCreateInstance(CLSID_KXComPlusCatalog, nullptr, CLSCTX_ALL, IID_KXComPlusICOMAdminCatalog,
                          reinterpret_cast<void**>(catalog->GetAddressOf()));
}

// The separate type library's path: the server path with its extension replaced by "tlb";
// a file name without an extension of at least two characters keeps the path unchanged.
std::wstring TypeLibraryPath(const std::wstring& server) {
  size_t dot = server.rfind(L'.');
  size_t separator = server.find_last_of(L"\\/");
  // For "D:\out\srv.dll" three characters follow the dot, so the result is "D:\out\srv.tlb". In
  // "D:\out.v2\srv" the last dot lies before the last separator and belongs to a folder, and
  // "srv.d" has one character after its dot; both paths come back unchanged.
  if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator) || server.size() - dot - 1 < 2)
    return server;
  return server.substr(0, dot + 1) + L"tlb";
}

// The component's program ID as the object record gives it: the ProgID (at most 259
// characters), ".", the version text.
std::wstring VersionedProgId(const KXCOM_GenObjInfo& record) {
  std::wstring progId = record.progId.Text();
  // The cut applies before the version is added, so the joined text can be longer than 259
  // characters. "Sales.Order" with version "1.0" becomes "Sales.Order.1.0".
  if (progId.size() > 259) progId.resize(259);
  return progId + L"." + record.version.Text();
}

// Replaces "%s" and "%x" of a message text by the path and the status, in that order.
std::wstring FormatFailure(const std::wstring& format, const wchar_t* path, HRESULT hr) {
  std::wstring out;
  bool pathUsed = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      wchar_t kind = format[i + 1];
      // Only the first "%s" takes the path; a later one is copied as it stands. The path goes
      // straight to the output and is not scanned, so a percent sign inside it has no effect.
      if (kind == L's' && !pathUsed) {
        out += path ? path : L"";
        pathUsed = true;
        ++i;
        continue;
      }
      if (kind == L'x') {
        wchar_t number[16];
        // Writes lowercase hexadecimal digits without a prefix: E_ABORT becomes "80004004". A "0x"
        // in the final message has to come from the format text. Eight digits and the null fit
        // well within 16 characters.
        swprintf(number, 16, L"%lx", static_cast<unsigned long>(hr));
        out += number;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

// ---- The system questions.

void KxComSetDeploySystem(const KXCOMDeploySystem* system) { g_system = system ? *system : KXCOMDeploySystem{}; }

// The replacement is looked up at the time of each call, and the two members fall back to the
// system independently of each other.
BOOL KxComIsUserAnAdmin() { return g_system.isUserAnAdmin ? g_system.isUserAnAdmin() : IsUserAnAdmin(); }

DWORD KxComWindowsMajorVersion() {
  return g_system.windowsMajorVersion ? g_system.windowsMajorVersion() : SystemMajorVersion();
}

// ---- The settings.

CKX_MTSDeploy::CKX_MTSDeploy(KXGLinkedList* objectList) : objects(objectList) { SetInitialValues(); }

// objects stays null here, so RemoveReplacedComponents returns early and InstallComponents leaves
// the component properties as the catalog set them.
CKX_MTSDeploy::CKX_MTSDeploy() { SetInitialValues(); }

CKX_MTSDeploy::~CKX_MTSDeploy() = default;

// Setting a text to L"" is not the same as leaving it unset: OpenPackage answers an unset package
// name with a silent E_ABORT, but an empty one with the validation box.
void CKX_MTSDeploy::SetInitialValues() {
  computerName.Set(L"local");
  packageName.Set(L"");
  description.Set(L"");
  mtsPackageFile.Set(L"");
  serverAppFile.Set(L"");
  appProxyFile.Set(L"");
  identity.Set(L"Interactive User");
  activation.Set(L"Local");
}

// Creates a catalog object and releases it at once. Nothing is cached, so the answer follows the
// registration at the moment of the call. COM must already be initialized, or the creation fails
// and the answer is 0.
int CKX_MTSDeploy::IsComPlusAvailable() {
  ComPtr<ICOMAdminCatalog> catalog;
  return SUCCEEDED(CreateComPlusCatalog(&catalog)) ? 1 : 0;
}

HRESULT CKX_MTSDeploy::CheckMtsAdministration(int showMessage) {
  ComPtr<ICatalog> catalog;
  HRESULT hr = CoCreateInstance(CLSID_KXMtsCatalog, nullptr, CLSCTX_ALL, IID_KXMtsICatalog,
                                reinterpret_cast<void**>(catalog.GetAddressOf()));
  if (FAILED(hr) && showMessage)
    ShowBox(GetFocus(), KXCOM_IDS_NO_ADMIN_OBJECTS, KXCOM_IDS_NEEDS_MTS_OBJECTS, MB_OK | MB_ICONWARNING);
  return hr;
}

// The tests run in this order so that a null pointer is not read. The space character is the one
// character refused: "Orders_2" passes and "My Orders" does not.
int CKX_MTSDeploy::IsValidPackageName(const wchar_t* text) { return text && *text && !wcschr(text, L' ') ? 1 : 0; }

HRESULT CKX_MTSDeploy::UpdatePackage() {
  OpenedPackage opened;
  HRESULT hr = OpenPackage(*this, true, &opened);
  if (FAILED(hr)) return hr;
  ComPtr<ICatalogObject> package = opened.package;
  // A new package gets its name and description here. If it cannot be added or named, the method
  // returns before SaveChanges, so no half-made package reaches the catalog.
  if (!package) {
    ComPtr<IDispatch> added;
    hr = opened.packages->Add(added.GetAddressOf());
    if (SUCCEEDED(hr)) hr = As(added.Get(), IID_KXICatalogObject, package);
    if (SUCCEEDED(hr)) hr = PutText(package.Get(), L"Name", packageName.Text());
    if (FAILED(hr)) return hr;
    if (!description.IsNull()) PutText(package.Get(), L"Description", description.Text());
  }
  // From here on a new and an existing package are treated alike: the current settings replace
  // whatever the package held.
  ICatalogObject* object = package.Get();
  PutFlag(object, L"SecurityEnabled", securityEnabled);
  PutNumber(object, L"Authentication", authenticationLevel);
  PutText(object, L"Identity", identity.Text());
  if (wcscmp(identity.Text(), L"Interactive User") != 0) PutText(object, L"Password", password.Text());
  PutText(object, L"Activation", activation.Text());
  PutFlag(object, L"RunForever", runForever);
  PutNumber(object, L"ShutdownAfter", shutdownAfter);
  PutFlag(object, L"Changeable", changeable);
  PutFlag(object, L"Deleteable", deleteable);
  LONG changes = 0;
  // The writes above are pending until the collection is saved. The count of changes is a required
  // output that is not used.
  return opened.packages->SaveChanges(&changes);
}

HRESULT CKX_MTSDeploy::RemoveReplacedComponents(ICatalogCollection* components) {
  if (!components) return E_POINTER;
  HRESULT hr = components->Populate();
  LONG count = 0;
  if (SUCCEEDED(hr)) hr = components->get_Count(&count);
  if (FAILED(hr)) return hr;
  if (count == 0 || !objects) return S_OK;
  HRESULT status = S_OK;
  for (void* data = objects->First(); data; data = objects->Next()) {
    // First and Next walk with a cursor stored in the list itself. It is saved here and put back
    // at the end of the pass, so that Next goes on from this record even if the list was walked in
    // between.
    KXGLinkedListNode* cursor = objects->cursor;
    const auto* record = static_cast<const KXCOM_GenObjInfo*>(data);
    wchar_t clsid[261];
    if (StringFromGUID2(record->clsid, clsid, 261) == 0) {
      status = E_FAIL;
      continue;
    }
    // The collection is read again for each record, because a removal for the previous one shifts
    // the indexes and lowers the count.
    status = components->Populate();
    if (SUCCEEDED(status)) status = components->get_Count(&count);
    for (LONG index = 0; SUCCEEDED(status) && index < count; ++index) {
      ComPtr<ICatalogObject> item;
      status = GetCollectionItem(components, index, &item);
      std::wstring text;
      if (SUCCEEDED(status)) status = GetText(item.Get(), L"CLSID", &text);
      // Another CLSID moves on to the next item. A failed status also gets here, and the loop
      // condition then ends the scan. The texts are compared exactly, in the form StringFromGUID2
      // writes.
      if (FAILED(status) || text != clsid) continue;
      item.Reset();
      components->Remove(index);
      LONG changes = 0;
      // The removal is saved at once, because the next record begins by populating the collection
      // again.
      components->SaveChanges(&changes);
      break;
    }
    objects->cursor = cursor;
  }
  return status;
}

HRESULT CKX_MTSDeploy::InstallComponents(const wchar_t* serverPath) {
  OpenedPackage opened;
  HRESULT hr = OpenPackage(*this, true, &opened);
  // A missing package gives S_OK with nothing installed, so UpdatePackage has to run first.
  if (FAILED(hr) || !opened.package) return hr;
  Variant key;
  hr = PackageKey(opened.package.Get(), &key, nullptr);
  ComPtr<IDispatch> dispatch;
  ComPtr<ICatalogCollection> components;
  if (SUCCEEDED(hr))
    hr = opened.packages->GetCollection(Bstr(L"ComponentsInPackage"), key.value, dispatch.GetAddressOf());
  if (SUCCEEDED(hr)) hr = As(dispatch.Get(), IID_KXICatalogCollection, components);
  if (SUCCEEDED(hr)) hr = components->Populate();
  if (FAILED(hr)) return hr;
  // Earlier registrations of the project's classes go before the new server is installed, so a
  // repeated deployment replaces them.
  RemoveReplacedComponents(components.Get());

  HRESULT install = S_OK;
  ComPtr<IDispatch> utilDispatch;
  ComPtr<IComponentUtil> util;
  if (SUCCEEDED(components->GetUtilInterface(utilDispatch.GetAddressOf())) &&
      SUCCEEDED(As(utilDispatch.Get(), IID_KXIComponentUtil, util))) {
    std::wstring server = serverPath ? serverPath : L"";
    std::wstring typeLibrary = separateTypeLib ? TypeLibraryPath(server) : std::wstring();
    // The COM+ catalog is created apart from the opened collection, so the package is named in the
    // call. The MTS utility object comes from this package's component collection and is given
    // just the files.
    if (IsComPlusAvailable()) {
      ComPtr<ICOMAdminCatalog> admin;
      install = CreateComPlusCatalog(&admin);
      if (SUCCEEDED(install))
        install = admin->InstallComponent(Bstr(packageName.Text()), Bstr(server.c_str()), Bstr(typeLibrary.c_str()),
                                          Bstr(L""));
    } else {
      install = util->InstallComponent(Bstr(server.c_str()), Bstr(typeLibrary.c_str()), Bstr(L""));
    }
    util.Reset();
  }
  if (FAILED(install)) return install;
  LONG changes = 0;
  hr = components->SaveChanges(&changes);
  // Populating again after the save brings the newly installed components into the collection; the
  // loop below would otherwise miss them.
  if (SUCCEEDED(hr)) hr = components->Populate();
  if (FAILED(hr)) return hr;

  LONG count = 0;
  HRESULT status = components->get_Count(&count);
  if (FAILED(status)) return status;
  for (LONG index = 0; index < count; ++index) {
    ComPtr<ICatalogObject> component;
    std::wstring progId;
    status = GetCollectionItem(components.Get(), index, &component);
    if (SUCCEEDED(status)) status = GetText(component.Get(), L"ProgID", &progId);
    if (FAILED(status) || !objects) continue;
    for (void* data = objects->First(); data; data = objects->Next()) {
      const auto* record = static_cast<const KXCOM_GenObjInfo*>(data);
      // The catalog's ProgID includes the version, so the record's two parts are joined before
      // comparing. A component that matches no record keeps the settings it has.
      if (VersionedProgId(*record) != progId) continue;
      status = PutText(component.Get(), L"Transaction", record->transactionSupport.Text());
      if (SUCCEEDED(status)) status = PutText(component.Get(), L"SecurityEnabled", record->componentSecurity.Text());
      break;
    }
  }
  // The properties just written are lost when they cannot be saved: that is a failure too.
  hr = components->SaveChanges(&changes);
  return FAILED(status) ? status : hr;
}

HRESULT CKX_MTSDeploy::ExportPackageFiles() {
  OpenedPackage opened;
  // The name check is off, so a malformed name brings up no box; it simply has to match a package
  // to have an effect.
  HRESULT hr = OpenPackage(*this, false, &opened);
  if (FAILED(hr) || !opened.package) return hr;
  Variant key;
  std::wstring packageId;
  hr = PackageKey(opened.package.Get(), &key, &packageId);
  if (FAILED(hr)) return hr;
  // The two branches exclude each other: with COM+ the MTS export setting is not looked at, and
  // without it the two COM+ settings are not.
  if (IsComPlusAvailable()) {
    ComPtr<ICOMAdminCatalog> admin;
    hr = CreateComPlusCatalog(&admin);
    if (FAILED(hr)) return hr;
    if (exportServerApp) {
      if (Empty(serverAppFile)) return E_ABORT;
      hr = admin->ExportApplication(Bstr(packageId.c_str()), Bstr(serverAppFile.Text()), 5);
    }
    // The proxy is exported only after a successful or unrequested server export. An empty proxy
    // file name is noticed here, when the server file may already have been written.
    if (SUCCEEDED(hr) && exportAppProxy) {
      if (Empty(appProxyFile)) return E_ABORT;
      hr = admin->ExportApplication(Bstr(packageId.c_str()), Bstr(appProxyFile.Text()), 6);
    }
    return hr;
  }
  // hr is a success at this point, so a project that asks for no export succeeds.
  if (!exportMtsPackage) return hr;
  if (Empty(mtsPackageFile)) return E_ABORT;
  // The export's failure is the result: a package that was not written is no success.
  ComPtr<IDispatch> dispatch;
  ComPtr<IPackageUtil> util;
  hr = opened.packages->GetUtilInterface(dispatch.GetAddressOf());
  if (SUCCEEDED(hr)) hr = As(dispatch.Get(), IID_KXIPackageUtil, util);
  if (SUCCEEDED(hr)) hr = util->ExportPackage(Bstr(packageId.c_str()), Bstr(mtsPackageFile.Text()), 1);
  return hr;
}

// ---- The deployment step of a build.

HRESULT KxComDeployServer(CKX_MTSDeploy& deploy, const wchar_t* serverPath, const KXCOMDeployReporter& reporter,
                          KXCOMDeployOutcome* outcome) {
  // A null callback is skipped, so a reporter may supply just one of the two.
  auto status = [&](const wchar_t* text) {
    if (reporter.status) reporter.status(reporter.context, text);
  };
  auto message = [&](const wchar_t* caption, const std::wstring& text) {
    if (reporter.message) reporter.message(reporter.context, caption, text.c_str());
  };
  int comPlus = CKX_MTSDeploy::IsComPlusAvailable();
  status(comPlus ? L"Deploying Components to COM+" : L"Deploying Components to MTS");
  // Without administrator rights the step stops here, before the package is opened or changed.
  if (!KxComIsUserAnAdmin()) {
    message(L"Operation Error",
            LoadText(KxComWindowsMajorVersion() < 6 ? KXCOM_IDS_NEEDS_ADMIN_GROUP : KXCOM_IDS_NEEDS_ADMIN_ROLE));
    if (outcome) *outcome = KXCOM_DEPLOY_FAILED;
    return E_FAIL;
  }
  HRESULT hr = CKX_MTSDeploy::CheckMtsAdministration(1);
  // The order matters: InstallComponents finds no package to work on unless UpdatePackage has made
  // it.
  if (SUCCEEDED(hr)) hr = deploy.UpdatePackage();
  if (SUCCEEDED(hr)) hr = deploy.InstallComponents(serverPath);
  if (SUCCEEDED(hr)) {
    // An export that this administration cannot make is announced but does not fail the step. The
    // loaded text is a temporary, so a status callback that keeps it has to copy it.
    if (comPlus && deploy.exportMtsPackage) status(LoadText(KXCOM_IDS_NO_MTS_EXPORT).c_str());
    if (!comPlus && (deploy.exportServerApp || deploy.exportAppProxy))
      status(LoadText(KXCOM_IDS_NO_COMPLUS_EXPORT).c_str());
    hr = deploy.ExportPackageFiles();
  }
  if (FAILED(hr)) {
    // Every step from the administration check to the export ends here on failure, with the
    // HRESULT of the first one that failed. serverPath may be null; FormatFailure then inserts an
    // empty path.
    message(L"Deploying Components to COM+", FormatFailure(LoadText(KXCOM_IDS_REGISTRATION_FAILED), serverPath, hr));
    if (outcome) *outcome = KXCOM_DEPLOY_FAILED;
    return hr;
  }
  if (outcome) *outcome = KXCOM_DEPLOY_SUCCEEDED;
  return S_OK;
}

// ---- The script function.

int KxComScriptIsComPlus(RtCallContext* call) {
  RtValue value = {};
  // The script gets its answer through the call's return value, not through this function's own
  // result, which is 1 either way.
  value.value.number = static_cast<int16_t>(CKX_MTSDeploy::IsComPlusAvailable() ? 1 : 0);
  value.info = RT_INFO_NUMBER;
  value.type = 7;
  if (call) RtSetReturnValue(call, &value);
  return 1;
}
