// Opening an application: the profile records it, its library list goes into the
// run-time session, a missing application object is made where the mode asks for one,
// and a failed open falls back to the application that was open before.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"
#include "profile/profile_internal.h"

namespace {

using kxdv::Ref;
using kxdv::StringHandle;

constexpr HRESULT kNeedsMigration = static_cast<HRESULT>(0x80040409);
constexpr HRESULT kLibraryDoesNotOpen = static_cast<HRESULT>(0x8004040B);
constexpr HRESULT kMigrationCancelled = static_cast<HRESULT>(0x8004040D);
constexpr IID kAppSettingsRead = KXS_IDE_GUID(BB);
constexpr IID kAppSettingsWrite = KXS_IDE_GUID(BA);

bool Workspace(const SyIdeContext* context) { return (context->mode & SY_MODE_WORKSPACE) != 0; }
bool ReportProject(const SyIdeContext* context) { return (context->mode & SY_MODE_REPORT_PROJECT) != 0; }
bool SingleLibrary(const SyIdeContext* context) { return (context->mode & SY_MODE_SINGLE_LIBRARY) != 0; }
bool CreatesApplication(const SyIdeContext* context) { return (context->mode & SY_MODE_CREATES_APPLICATION) != 0; }

bool Opens(SyIdeContext* context, const std::wstring& library) {
  KCLIB lib = KcLibOpen(context->pool, library.c_str(), KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibClose(lib);
  return true;
}

bool Exists(const std::wstring& path) {
  KcOpenFileRecord record{};
  return !path.empty() && KcOpenFile(path.c_str(), &record, KC_OF_EXIST) == 1;
}

std::wstring MainTitle(SyIdeContext* context) {
  wchar_t title[256] = {};
  if (context->mainWindow) GetWindowTextW(context->mainWindow, title, 256);
  return title;
}

std::wstring Format(UINT id, const wchar_t* a, const wchar_t* b = L"") {
  const std::wstring format = kxdv::String(id);
  std::vector<wchar_t> text(format.size() + wcslen(a) + wcslen(b) + 16);
  _snwprintf(text.data(), text.size() - 1, format.c_str(), a, b);
  text.back() = L'\0';
  return text.data();
}

void FreeRecord(SyIdeContext* context) {
  if (context->application) KcPoolFree(context->pool, context->application);
  context->application = nullptr;
}

// The application settings of library and application, bound for writing and reading
// under "Application" (report projects: "GVProject") of the per-user store.
void BindApplicationSettings(SyIdeContext* context, const std::wstring& library, const std::wstring& application) {
  wchar_t* keyword = ProfileGetLibKeyWord(context, library.c_str(), application.c_str());
  if (!keyword) return;
  std::wstring key = keyword;
  KcPoolFree(context->pool, keyword);
  for (wchar_t& c : key)
    if (c == L'\\' || c == L'/') c = L'$';
  StringHandle path((ReportProject(context) ? L"GVProject\\" : L"Application\\") + key);
  IID storeId;
  Ref<ISySettingsKey> store, settings;
  if (SyStoreInterfaceId(1, &storeId) && kxdv::QueryService(context, storeId, &store) &&
      SUCCEEDED(store->CreateChild(path.get(), 0xF003F, settings.typed())) && settings)
    context->services->RegisterService(kAppSettingsWrite, settings.get());
  store.reset();
  settings.reset();
  if (SyStoreInterfaceId(0, &storeId) && kxdv::QueryService(context, storeId, &store) &&
      SUCCEEDED(store->OpenChild(path.get(), 0x20019, settings.typed())) && settings)
    context->services->RegisterService(kAppSettingsRead, settings.get());
}

std::wstring WorkingFolder(SyIdeContext* context) {
  wchar_t folder[MAX_PATH + 1] = {};
  SyProfileGetString(context, L"Application", L"WorkingDir", L"", folder, 260);
  if (!folder[0] && KcGetSpecialFolder(5, folder, 1))
    SyProfileWriteString(context, L"Application", L"WorkingDir", folder);
  return folder;
}

// A new library of a unique name in the temporary folder; "" on failure.
std::wstring MakeTemporaryLibrary(SyIdeContext* context) {
  wchar_t folder[MAX_PATH + 1], file[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"kxt", 0, file)) return {};
  DeleteFileW(file);
  std::wstring path = file;
  path = path.substr(0, path.find_last_of(L'.')) + L".kxl";
  DeleteFileW(path.c_str());
  return KcLibCreate(context->pool, path.c_str(), nullptr) == 0 ? path : std::wstring();
}

// The default source of a new application object, with A the application's name.
void SetDefaultSource(RtSession* session, uint32_t handle, const std::wstring& a) {
  const std::wstring texts[4] = {
      L"global type " + a + L" from application\r\nend type\r\nglobal " + a + L" " + a + L"\r\n",
      L"global transaction sqlca\r\nglobal dynamicdescriptionarea sqlda\r\nglobal dynamicstagingarea sqlsa\r\n"
      L"global error error\r\nglobal message message\r\n",
      L"on " + a + L".create\r\nappname = \"" + a +
          L"\"\r\nmessage = create message\r\n"
          L"sqlca = create transaction\r\nsqlda = create dynamicdescriptionarea\r\n"
          L"sqlsa = create dynamicstagingarea\r\nerror = create error\r\nend on\r\n",
      L"on " + a +
          L".destroy\r\ndestroy( sqlca )\r\ndestroy( sqlda )\r\ndestroy( sqlsa )\r\n"
          L"destroy( error )\r\ndestroy( message )\r\nend on\r\n"};
  auto length = [](const std::wstring& text) { return static_cast<uint32_t>(text.size() + 1); };
  RtSetClassDeclaration(session, handle, texts[0].c_str(), length(texts[0]));
  RtSetClassGlobals(session, handle, texts[1].c_str(), length(texts[1]));
  RtSetClassCreateScript(session, handle, texts[2].c_str(), length(texts[2]));
  RtSetClassDestroyScript(session, handle, texts[3].c_str(), length(texts[3]));
}

// Modes 0x06: the temporary library, the default library and application, the list;
// `earlier` tells whether the library is of an earlier version.
HRESULT PrepareCreatingModes(SyIdeContext* context, std::wstring& application, std::wstring& library, bool& earlier) {
  wchar_t temp[260] = {};
  ProfileGetTempLib(context, temp);
  if (temp[0]) {
    KcLibDelete(context->pool, temp);
    ProfilePutTempLib(context, L"");
  }
  const std::wstring tempLibrary = MakeTemporaryLibrary(context);
  if (tempLibrary.empty()) return E_FAIL;
  ProfilePutTempLib(context, tempLibrary.c_str());
  if (library.empty()) {
    wchar_t stored[260] = {};
    ProfileGetAppLib(context, stored);
    library = Exists(stored) ? stored : L"";
  }
  std::wstring defaultName = Format(ReportProject(context) ? 50028 : 50029, L"170");
  if (library.empty()) {
    library = WorkingFolder(context);
    if (!library.empty() && library.back() != L'\\') library += L'\\';
    library += defaultName;
  }
  application = kxdv::String(50030);
  earlier = KcLibCheckFile(context->pool, library.c_str()) == 1;
  if (!earlier && !Opens(context, library)) {
    const std::wstring title = MainTitle(context);
    const std::wstring text = Format(50034, title.c_str(), library.c_str());
    if (SyMessageBoxText(context, context->mainWindow, title.c_str(), text.c_str(), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return E_FAIL;
    KcLibCreate(context->pool, library.c_str(), nullptr);
    if (!Opens(context, library)) return E_FAIL;
  }
  std::vector<wchar_t> list(KX_DEFLIBLIST_MAX, L'\0');
  if (!ProfileGetDefaultStyleLibPath(list.data(), 260)) return E_FAIL;
  std::wstring text = std::wstring(list.data()) + L";" + tempLibrary + L";";
  wcsncpy(list.data(), text.c_str(), KX_DEFLIBLIST_MAX - 1);
  ProfileGetStyleLib(context, list.data(), 1);
  ProfileGetQueryLib(context, list.data());
  text = list.data();
  if (text.empty() || text.back() != L';') text += L';';
  text += library;
  if (text.size() >= KX_DEFLIBLIST_MAX) text.resize(KX_DEFLIBLIST_MAX - 1);
  BindApplicationSettings(context, library, application);
  ProfileSetLibList(context, library.c_str(), application.c_str(), text.c_str(), 0);
  return S_OK;
}

HRESULT OpenSteps(SyIdeContext* context, std::wstring application, std::wstring library) {
  if (SingleLibrary(context)) {
    SyBeforeApplicationSwitch(context->mode, context->services);
    context->services->RevokeService(kAppSettingsWrite);
    context->services->RevokeService(kAppSettingsRead);
    FreeRecord(context);
  }
  bool earlier = false;
  if (CreatesApplication(context)) {
    const HRESULT hr = PrepareCreatingModes(context, application, library, earlier);
    if (FAILED(hr)) return hr;
  } else if (ReportProject(context)) {
    if (library.empty() || application.empty()) return E_FAIL;
    wchar_t* path = ProfileGetPath(context, library.c_str(), application.c_str());
    if (path && *path) ProfileSetLibList(context, library.c_str(), application.c_str(), path, 1);
    else ProfilePutPath(context, library.c_str(), application.c_str(), library.c_str());
    if (path) KcPoolFree(context->pool, path);
    BindApplicationSettings(context, library, application);
  }
  if (!SingleLibrary(context)) {
    if (library.empty() || application.empty()) return E_FAIL;
    earlier = KcLibCheckFile(context->pool, library.c_str()) == 1;
    if (!earlier && !Opens(context, library)) return kLibraryDoesNotOpen;
    wchar_t* path = ProfileGetPath(context, library.c_str(), application.c_str());
    if (!path || !*path) ProfilePutPath(context, library.c_str(), application.c_str(), library.c_str());
    if (path) KcPoolFree(context->pool, path);
    ProfileSetLibList(context, library.c_str(), application.c_str(), nullptr, 0);
  }
  FreeRecord(context);
  auto* record = static_cast<KxAppInfo*>(KcPoolAlloc(context->pool, sizeof(KxAppInfo), nullptr));
  if (!record) return E_OUTOFMEMORY;
  memset(record, 0, sizeof *record);
  wcsncpy(record->name, application.c_str(), 255);
  wcsncpy(record->library, library.c_str(), 259);
  context->application = record;
  RtSession* session = context->session;
  RtSetDefaultApplication(session, library.c_str(), application.c_str());
  if (earlier) {
    if (SingleLibrary(context)) RtSetDefaultApplication(session, L"kxruntime.dll", L"__kx_default_application");
    return kNeedsMigration;
  }
  const std::wstring entry = application.substr(0, 49) + kxdv::String(50022);
  int present = 0;
  const int status = RtLibraryEntryExists(session, library.c_str(), entry.c_str(), &present);
  if (!SingleLibrary(context) && !present) return E_FAIL;
  uint32_t handle = RT_CLASS_NOT_FOUND;
  if (present) {
    if (status == 0) return kNeedsMigration;
    handle = RtFindClassOfKind(session, library.c_str(), application.c_str(), RT_SYS_APPLICATION);
  }
  if (CreatesApplication(context) && RT_CLASS_HANDLE_NOT_FOUND(handle))
    handle = kxdv::CreateApplicationClass(context, library, application);
  if (RT_CLASS_HANDLE_NOT_FOUND(handle)) return E_FAIL;
  record->appClass = handle;
  RtSetApplicationClass(session, handle);
  // A damaged information entry opens the application with the default information.
  const HRESULT information = ProfileReadAppInfo(context, application.c_str(), library.c_str(), record);
  if (FAILED(information) && information != HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) return E_FAIL;
  wchar_t defaultLibrary[260] = {};
  ProfileGetDefLib(context, defaultLibrary);
  if (!defaultLibrary[0]) ProfilePutDefLib(context, library.c_str());
  if (wchar_t* folder = KcPathDirectoryDup(library.c_str())) {
    if (*folder) SetCurrentDirectoryW(folder);
    KcDelete(folder);
  }
  if (CreatesApplication(context)) {
    SyApplicationOpened(context);
    SyServicesApplicationOpened(context->services);
    const size_t slash = library.find_last_of(L"\\/:");
    SyApplicationLibraryOpened(library.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str());
  }
  return S_OK;
}

HRESULT Init(SyIdeContext* context, const wchar_t* application, const wchar_t* library, const wchar_t* path, int quiet,
             int flags, bool reopenPrevious) {
  std::wstring previousName, previousLibrary;
  if (const auto* record = static_cast<const KxAppInfo*>(context->application)) {
    previousName.assign(record->name, wcsnlen(record->name, 255));
    previousLibrary.assign(record->library, wcsnlen(record->library, 259));
  }
  const std::wstring app = application ? application : L"", lib = library ? library : L"";
  if (context->mode & 0x39) {
    if (path) ProfilePutPath(context, lib.c_str(), app.c_str(), path);
    ProfilePutAppName(context, app.c_str());
    ProfilePutAppLib(context, lib.c_str());
  }
  HRESULT hr = OpenSteps(context, app, lib);
  while (hr == kNeedsMigration) {
    if (context->mainWindow) SetTimer(context->mainWindow, 1, 1, nullptr);
    if (Workspace(context)) {
      if (flags & 1) return kNeedsMigration;
      const bool migrated = (flags & 2) ? MigrateApplication(context, nullptr, nullptr) != 0
                                        : MigrateAppDlg(context->mainWindow, nullptr) == 1;
      if (!migrated) {
        hr = kMigrationCancelled;
        break;
      }
    } else {
      const std::wstring title = MainTitle(context);
      const int answer = SyMessageBoxText(context, GetActiveWindow(), title.c_str(), kxdv::String(50035).c_str(), 36);
      if (answer != IDYES || !MigrateApplication(context, nullptr, nullptr)) {
        ProfilePutAppLib(context, L"");
        return kNeedsMigration;
      }
    }
    hr = OpenSteps(context, app, lib);
  }
  if (hr == S_OK) return S_OK;
  if (!quiet) {
    const std::wstring text = Format(50036, app.c_str(), lib.c_str());
    SyMessageBoxText(context, nullptr, L"", text.c_str(), MB_ICONSTOP);
  }
  // The previous application is reopened once: when that fails too, nothing more is
  // tried, so two applications that fail cannot reopen each other without end.
  if (!previousName.empty() && reopenPrevious) {
    Init(context, previousName.c_str(), previousLibrary.c_str(), nullptr, 0, flags, false);
  } else {
    FreeRecord(context);
  }
  return hr;
}

}  // namespace

KXDVAPI HRESULT PA_Init(SyIdeContext* context, const wchar_t* application, const wchar_t* library, const wchar_t* path,
                        int quiet, int flags) {
  if (!context || !context->services) return E_FAIL;
  try {
    return Init(context, application, library, path, quiet, flags, true);
  } catch (...) {
    return E_FAIL;
  }
}

KXDVAPI void PA_Terminate(SyIdeContext* context) {
  if (!context || !SingleLibrary(context)) return;
  wchar_t temp[260] = {};
  ProfileGetTempLib(context, temp);
  if (temp[0]) KcLibDelete(context->pool, temp);
  ProfilePutTempLib(context, L"");
}

namespace kxdv {

uint32_t CreateApplicationClass(SyIdeContext* context, const std::wstring& library, const std::wstring& application) {
  RtSession* session = context->session;
  const uint32_t groupId = RtNewClassId(session, library.c_str(), application.c_str());
  const uint32_t handle =
      groupId == RT_NO_GROUP ? RT_CLASS_NOT_FOUND : RtCreateClass(session, groupId, RT_SYS_APPLICATION, 0xC000);
  if (RT_CLASS_HANDLE_NOT_FOUND(handle)) return handle;
  SetDefaultSource(session, handle, application);
  RtSetDefaultApplication(session, library.c_str(), application.c_str());
  if (auto* compiler = static_cast<cm_context*>(context->compiler)) {
    cm_group_compile(compiler, groupId);
    cm_free_error_list(compiler);
  }
  RtSaveClass(session, handle);
  return handle;
}

}  // namespace kxdv
