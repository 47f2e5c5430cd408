// The interface implementor: the temporary component on the server, the skeletons'
// generation, their import into the library and their compile.
#include "implementor/ocg_implementor.h"

#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "deploy/ocg_source_import.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxframework/kxg_collections.h"
#include "kxframework/kxg_helpers.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"

using kxocg::Fill;
using kxocg::NewTextCopy;

namespace {

// The texts of the implementor's string table.
enum : UINT {
  kKeyComponentName = 100,
  kKeyComponentType = 116,
  kKeyComponentIds = 117,
  kKeyComponentInterfaces = 118,
  kKeyComponentClass = 120,
  kKeyDescription = 123,
  kExportHeader = 1159,
  kLoginFailed = 1160,
  kNamesMissing = 1161,
  kModuleMissing = 1162,
  kInterfaceMissing = 1163,
  kCompileErrorsSaved = 1177,
  kSourceNameRefused = 1186,
  kWriteShort = 1187,
  kNotCompiled = 1188,
};

const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

KCPOOL PoolOf(RtCallContext* context) { return context ? RtCallPool(context) : nullptr; }

// Gives the client the implementor's server and login and connects it.
template <class Client>
bool ConnectClient(Client* client, const wchar_t* host, int32_t port, const wchar_t* loginId, const wchar_t* password) {
  return client && client->SetServer(OrEmpty(host), static_cast<uint32_t>(port), OrEmpty(loginId), OrEmpty(password)) &&
         client->Connect();
}

}  // namespace

KXGOCGInterfaceImplementor::KXGOCGInterfaceImplementor() = default;

KXGOCGInterfaceImplementor::~KXGOCGInterfaceImplementor() {
  Clear();
  if (capturing && capture) fclose(capture);
  capture = nullptr;
  capturing = 0;
}

void KXGOCGInterfaceImplementor::Init(RtCallContext* callContext, HMODULE textModule, const wchar_t* moduleText,
                                      const wchar_t* interfaceText, const wchar_t* packageText,
                                      const wchar_t* fourthText, const wchar_t* libraryText, const wchar_t* hostText,
                                      const wchar_t* loginText, const wchar_t* passwordText, int32_t portNumber) {
  Clear();
  context = callContext;
  module = textModule;
  port = portNumber;
  moduleName = NewTextCopy(moduleText);
  interfaceName = NewTextCopy(interfaceText);
  packageName = NewTextCopy(packageText);
  fourth = NewTextCopy(fourthText);
  library = NewTextCopy(libraryText);
  host = NewTextCopy(hostText);
  loginId = NewTextCopy(loginText);
  password = NewTextCopy(passwordText);
}

void KXGOCGInterfaceImplementor::Clear() {
  files.reset();
  for (wchar_t** text : {&moduleName, &interfaceName, &packageName, &fourth, &library, &host, &loginId, &password}) {
    if (*text) {
      // The password leaves no copy behind in the freed block.
      if (text == &password) SecureZeroMemory(*text, wcslen(*text) * sizeof(wchar_t));
      KcDelete(*text);
    }
    *text = nullptr;
  }
  if (lastError) lastError->Release();
  lastError = nullptr;
  context = nullptr;
  module = nullptr;
  port = 0;
}

std::wstring KXGOCGInterfaceImplementor::Text(UINT id) const {
  wchar_t buffer[1024];
  const int length = LoadStringW(module, id, buffer, 1024);
  return length > 0 ? std::wstring(buffer, static_cast<size_t>(length)) : std::wstring();
}

void KXGOCGInterfaceImplementor::SetLastError(const wchar_t* text) {
  KXIString* string = nullptr;
  if (CreateKXIString(OrEmpty(text), &string) < 0 || !string) return;
  if (lastError) lastError->Release();
  lastError = string;
}

KXIString* KXGOCGInterfaceImplementor::GetLastError() {
  if (lastError) lastError->AddRef();
  return lastError;
}

void KXGOCGInterfaceImplementor::OpenCaptureFile() {
  const std::wstring path = kxocg::CapturePath(L"CaptureSkeletonInfo");
  if (path.empty()) return;
  if (capturing && capture) fclose(capture);
  capture = _wfopen(path.c_str(), L"w");
  capturing = capture ? 1 : 0;
}

void KXGOCGInterfaceImplementor::SetClientError(const wchar_t* error) {
  if (error && *error) SetLastError(error);
}

bool KXGOCGInterfaceImplementor::SourceNameAt(int index, std::wstring* source, HRESULT* result) {
  wchar_t* name = nullptr;
  *result = GetFileName(index, &name);
  if (!name) return false;
  *source = name;
  KcDelete(name);
  return true;
}

// ---- The server side.

HRESULT KXGOCGInterfaceImplementor::ConnectRepository(OcelinRepositoryClient* client) {
  if (ConnectClient(client, host, port, loginId, password)) return 0;
  SetLastError(Text(kLoginFailed).c_str());
  return KX_GEN_FAIL;
}

HRESULT KXGOCGInterfaceImplementor::ConnectManagement(OcelinManagementClient* client) {
  if (ConnectClient(client, host, port, loginId, password)) return 0;
  SetLastError(Text(kLoginFailed).c_str());
  return KX_GEN_FAIL;
}

void KXGOCGInterfaceImplementor::RefreshServer() {
  OcelinManagementClient management;
  if (ConnectManagement(&management) >= 0) management.Refresh(L"Server", OrEmpty(host));
}

HRESULT KXGOCGInterfaceImplementor::CheckInterface() {
  OcelinRepositoryClient client;
  HRESULT r = ConnectRepository(&client);
  if (r < 0) return r;
  if (!moduleName || !*moduleName || !interfaceName || !*interfaceName) {
    SetLastError(Text(kNamesMissing).c_str());
    return KX_GEN_FAIL;
  }
  KXGStringList list;
  list.SetGrowStep(144);
  if (!client.GetProperties(L"Module", moduleName, &list)) {
    SetLastError(Fill(Text(kModuleMissing), {moduleName, OrEmpty(host)}).c_str());
    return KX_GEN_FAIL;
  }
  const std::wstring entity = std::wstring(moduleName) + L"::" + interfaceName;
  if (!client.GetProperties(L"Interface", entity.c_str(), &list)) {
    SetLastError(Fill(Text(kInterfaceMissing), {interfaceName, moduleName, OrEmpty(host)}).c_str());
    return KX_GEN_FAIL;
  }
  return 0;
}

std::wstring KXGOCGInterfaceImplementor::PropertyKey(UINT keyId) const {
  std::wstring key = Text(keyId);
  if (key.size() > 127) key.resize(127);
  return key;
}

void KXGOCGInterfaceImplementor::SetProperty(KXGStringList* list, const wchar_t* value, UINT keyId) {
  const std::wstring key = PropertyKey(keyId);
  if (!key.empty()) SetPropertyValueByKey(list, value, key.c_str());
}

void KXGOCGInterfaceImplementor::GetProperty(KXGStringList* list, wchar_t** value, UINT keyId) {
  if (!value) return;
  *value = nullptr;
  const std::wstring key = PropertyKey(keyId);
  if (!list || key.empty()) return;
  const int at = list->Find(key.c_str());
  if (at >= 0 && at + 1 < list->GetCount()) *value = NewTextCopy(list->GetAt(at + 1));
}

HRESULT KXGOCGInterfaceImplementor::SetComponentProperties(const wchar_t* entityName, KXGStringList* list) {
  if (!entityName || !list) return KX_GEN_FAIL;
  std::wstring path = entityName;
  const size_t separator = path.find(L"::");
  if (separator != std::wstring::npos) path.replace(separator, 2, L"/");
  const std::wstring module = OrEmpty(moduleName), face = OrEmpty(interfaceName);
  SetProperty(list, L"kx", kKeyComponentType);
  SetProperty(list, path.c_str(), kKeyComponentName);
  SetProperty(list, (module + L"::" + face).c_str(), kKeyComponentInterfaces);
  SetProperty(list, (L"IDL:" + module + L"/" + face + L":1.0").c_str(), kKeyComponentIds);
  wchar_t* className = nullptr;
  GetProperty(list, &className, kKeyComponentClass);
  if (!className || !*className) SetProperty(list, face.c_str(), kKeyComponentClass);
  if (className) KcDelete(className);
  return 0;
}

HRESULT KXGOCGInterfaceImplementor::CreateTemporaryComponent(wchar_t** entityName, int32_t* kind) {
  if (entityName) *entityName = nullptr;
  OcelinRepositoryClient client;
  HRESULT r = ConnectRepository(&client);
  if (r < 0) return r;
  KXGStringList list;
  list.SetGrowStep(144);
  const bool packageExists = client.GetProperties(L"Package", OrEmpty(packageName), &list) != 0;
  list.Clear();
  std::wstring candidate = std::wstring(OrEmpty(packageName)) + L"::" + OrEmpty(interfaceName);
  int32_t made = kOcgTemporaryComponent;
  bool packageDefined = false;
  if (packageExists) {
    while (client.GetProperties(L"Component", candidate.c_str(), &list)) {
      candidate += L"x";
      list.Clear();
    }
    list.Clear();
  } else {
    made = kOcgTemporaryPackage;
    SetProperty(&list, L"Temporary component to generate skeletons", kKeyDescription);
    if (client.DefinePackage(OrEmpty(packageName), &list)) {
      packageDefined = true;
    } else {
      r = KX_GEN_FAIL;
      SetClientError(client.GetErrorText());
    }
    list.Clear();
  }
  SetComponentProperties(candidate.c_str(), &list);
  const size_t separator = candidate.find(L"::");
  const std::wstring path = candidate.substr(0, separator) + L"/" + candidate.substr(separator + 2);
  if (client.DefineComponent(path.c_str(), &list)) {
    if (entityName) *entityName = NewTextCopy(candidate.c_str());
  } else {
    r = KX_GEN_FAIL;
    SetClientError(client.GetErrorText());
    // Nothing of ours stands on the server when neither definition went through; the
    // package alone, when it was defined, is still removed by the caller.
    if (made == kOcgTemporaryPackage && !packageDefined) made = kOcgTemporaryNone;
    if (made == kOcgTemporaryComponent) made = kOcgTemporaryNone;
  }
  if (kind) *kind = made;
  RefreshServer();
  return r;
}

HRESULT KXGOCGInterfaceImplementor::GenerateSkeletons() {
  OcelinRepositoryClient client;
  if (!files) files.emplace();
  HRESULT r = CheckInterface();
  if (r < 0) return r;
  wchar_t* entity = nullptr;
  int32_t kind = kOcgTemporaryNone;
  r = CreateTemporaryComponent(&entity, &kind);
  if (r >= 0 && !entity) return KX_GEN_FAIL;
  bool connected = false;
  if (r >= 0) {
    r = ConnectRepository(&client);
    connected = r >= 0;
  }
  if (r >= 0) {
    KXGStringList switches;
    switches.Add(L"-np");
    switches.Add(L"-kx");
    switches.Add(L"-skeleton");
    const int n = client.FetchComponentFiles(entity, switches, &*files);
    if (n < 1) {
      r = KX_GEN_FAIL;
      SetClientError(client.GetErrorText());
    } else {
      userObjects.Clear();
      for (int i = 0; i < n && i < files->GetCount(); ++i) {
        wchar_t* name = nullptr;
        GetFileName(i, &name);
        if (name && towlower(name[wcslen(name) - 1]) == L'u') userObjects.Add(name);
        if (name) KcDelete(name);
      }
    }
  }
  // Removal of the temporary entity (the client is given the server when the steps
  // before it did not connect it).
  if (!connected && (kind == kOcgTemporaryPackage || kind == kOcgTemporaryComponent))
    client.SetServer(OrEmpty(host), static_cast<uint32_t>(port), OrEmpty(loginId), OrEmpty(password));
  if (kind == kOcgTemporaryPackage) {
    client.Remove(L"Package", OrEmpty(packageName));
  } else if (kind == kOcgTemporaryComponent && entity) {
    client.Remove(L"Component", entity);
  }
  if (kind == kOcgTemporaryPackage || kind == kOcgTemporaryComponent) RefreshServer();
  if (entity) KcDelete(entity);
  return r;
}

// ---- Returned files.

HRESULT KXGOCGInterfaceImplementor::GetReturnedFileName(const wchar_t* text, wchar_t** name) {
  if (name) *name = nullptr;
  if (!text || !name) return KX_GEN_FAIL;
  const std::wstring header = Text(kExportHeader);
  if (header.empty() || wcsncmp(text, header.c_str(), header.size()) != 0) return KX_GEN_FAIL;
  const wchar_t* start = text + header.size();
  const wchar_t* extension = FindSourceExtension(start);
  if (!extension) return KX_GEN_FAIL;
  const std::wstring source(start, static_cast<size_t>(extension + 4 - start));
  if (!kxocg::PlainObjectName(source)) {
    SetLastError(Fill(Text(kSourceNameRefused), {source}).c_str());
    anyFailed_ = true;
    return KX_GEN_FAIL;
  }
  *name = NewTextCopy(source.c_str());
  return *name ? 0 : KX_GEN_FAIL;
}

HRESULT KXGOCGInterfaceImplementor::GetFileName(int index, wchar_t** name) {
  if (name) *name = nullptr;
  if (!files) return KX_GEN_FAIL;
  return GetReturnedFileName(files->GetAt(index), name);
}

// ---- Import and compile.

HRESULT KXGOCGInterfaceImplementor::OpenSession(RtSession** session) {
  if (!session) return KX_GEN_FAIL;
  *session = nullptr;
  if (!context) return KX_GEN_FAIL;
  *session = kxocg::OpenCompileSession(library, PoolOf(context), &previousSession_);
  return *session ? 0 : KX_GEN_FAIL;
}

HRESULT KXGOCGInterfaceImplementor::CloseSession(RtSession** session) {
  if (!session) return 0;
  // The caller's session (the script's) is current again.
  kxocg::CloseCompileSession(*session, previousSession_);
  *session = nullptr;
  return 0;
}

HRESULT KXGOCGInterfaceImplementor::ImportFile(const wchar_t* libraryPath, int index, RtSession* session,
                                               int32_t* needsCompile) {
  if (!files) return KX_GEN_FAIL;
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  if (r >= 0) {
    std::wstring userForm = source;
    const bool objectKind = towlower(userForm.back()) == L'x';
    userForm.back() = L'u';
    if ((objectKind && userObjects.Find(userForm.c_str()) >= 0) || processed.Find(source.c_str()) >= 0) return r;
    processed.Add(source.c_str());
  }
  if (needsCompile) *needsCompile = 1;
  const kxocg::SourceImport import = kxocg::ImportSourceEntry(
      session, libraryPath, source, kxocg::CompiledEntryName(source), files->GetAt(index), nullptr);
  if (import.step != kxocg::SourceImportStep::kWritten) return KX_GEN_FAIL;
  if (import.written != static_cast<int>(import.bytes)) {
    // A skeleton written short is no skeleton: the run fails and says which.
    SetLastError(Fill(Text(kWriteShort), {source, std::to_wstring(import.written)}).c_str());
    anyFailed_ = true;
  }
  if (!import.closed && !anyFailed_) {
    SetLastError(Fill(Text(kWriteShort), {source, L"0"}).c_str());
    anyFailed_ = true;
  }
  return 0;
}

HRESULT KXGOCGInterfaceImplementor::RegenerateEntry(const wchar_t* libraryPath, int index, RtSession* session) {
  if (!files) return KX_GEN_FAIL;
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  if (processed.Find(source.c_str()) >= 0) return r;
  processed.Add(source.c_str());
  const std::wstring entry = kxocg::CompiledEntryName(source);
  processed.Add(entry.c_str());
  if (!RtCompileEntry(session, libraryPath, entry.c_str(), 0)) r = KX_GEN_FAIL;
  if (cm_context* compiler = kxocg::SessionCompiler(session)) cm_free_error_list(compiler);
  return r;
}

HRESULT KXGOCGInterfaceImplementor::CompileEntry(const wchar_t* libraryPath, int index, RtSession* session, int) {
  if (!files) return KX_GEN_FAIL;
  std::wstring source;
  HRESULT r = 0;
  if (!SourceNameAt(index, &source, &r)) return r;
  const std::wstring entry = kxocg::CompiledEntryName(source);
  if (processed.Find(entry.c_str()) >= 0) return r;
  processed.Add(entry.c_str());
  cm_context* compiler = kxocg::SessionCompiler(session);
  if (RtCheckEntry(session, libraryPath, entry.c_str())) {
    if (compiler) cm_free_error_list(compiler);
    return r;
  }
  if (kxocg::FindLibraryEntry(session, libraryPath, entry) == 0) {
    const std::wstring folder = kxocg::SaveCompileErrors(source, files->GetAt(index), compiler);
    SetLastError(Fill(Text(kCompileErrorsSaved), {folder, kxocg::LogStem(source)}).c_str());
  } else {
    // The caller is told which skeleton failed, not left with a success text.
    SetLastError(Fill(Text(kNotCompiled), {source.substr(0, source.rfind(L'.'))}).c_str());
  }
  anyFailed_ = true;
  if (compiler) cm_free_error_list(compiler);
  return kOcgObjectNotCompiled;
}

HRESULT KXGOCGInterfaceImplementor::ImportAndCompile() {
  if (!files || !library) return KX_GEN_FAIL;
  KcOpenFileRecord record = {};
  if (!KcOpenFile(library, &record, KC_OF_EXIST)) return KX_GEN_FAIL;
  RtSession* session = nullptr;
  HRESULT r = OpenSession(&session);
  if (r < 0 || !session) {
    CloseSession(&session);
    return KX_GEN_FAIL;
  }
  const int n = files->GetCount();
  std::vector<int32_t> needsCompile(static_cast<size_t>(n), 0);
  processed.Clear();
  for (int i = 0; i < n; ++i) r = ImportFile(library, i, session, &needsCompile[static_cast<size_t>(i)]);
  processed.Clear();
  for (int i = 0; i < n; ++i)
    if (needsCompile[static_cast<size_t>(i)]) r = RegenerateEntry(library, i, session);
  processed.Clear();
  for (int i = 0; i < n; ++i)
    if (needsCompile[static_cast<size_t>(i)]) r = CompileEntry(library, i, session, 1);
  CloseSession(&session);
  // Any skeleton refused, written short or not compiled fails the run, not only the last.
  if (r >= 0 && anyFailed_) r = kOcgObjectNotCompiled;
  return r;
}

// ---- The export.

extern "C" int CreateHarbexInterfaceImplementation(RtCallContext* call, HMODULE module, const wchar_t* moduleName,
                                                   const wchar_t* interfaceName, const wchar_t* packageName,
                                                   const wchar_t* fourth, const wchar_t* library, const wchar_t* host,
                                                   const wchar_t* loginId, const wchar_t* password, int port,
                                                   wchar_t** message) {
  void* block = KcNew(sizeof(KXGOCGInterfaceImplementor));
  if (!block) return -4;
  int result = 0;
  KXGOCGInterfaceImplementor* implementor = nullptr;
  try {
    implementor = new (block) KXGOCGInterfaceImplementor();
    implementor->Init(call, module, moduleName, interfaceName, packageName, fourth, library, host, loginId, password,
                      port);
    implementor->OpenCaptureFile();
    if (implementor->GenerateSkeletons() < 0) {
      result = -5;
    } else {
      const HRESULT r = implementor->ImportAndCompile();
      result = r >= 0 ? 0 : r == kOcgObjectNotCompiled ? 1 : -6;
    }
    if (result != 0 && message) {
      if (KXIString* error = implementor->GetLastError()) {
        const wchar_t* text = nullptr;
        if (error->GetText(&text) >= 0) {
          if (wchar_t* copy = NewTextCopy(OrEmpty(text))) *message = copy;
        }
        error->Release();
      }
    }
  } catch (...) {
    result = -6;
  }
  if (implementor) implementor->~KXGOCGInterfaceImplementor();
  KcDelete(block);
  return result;
}
