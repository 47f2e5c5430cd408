// The interface implementor: the temporary component on the server, the skeletons'
// generation, their import into the library and their compile.
#include "implementor/ocg_implementor.h"

#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxframework/kxg_collections.h"
#include "kxframework/kxg_helpers.h"
#include "kxlibrary/kxlibnames.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"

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

// `format` with the texts put in place of its "%s" and "%d" placeholders in order ("%%"
// gives "%"); a placeholder without a text stays empty.
std::wstring Fill(const std::wstring& format, std::initializer_list<std::wstring> texts) {
  std::wstring out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      const wchar_t c = format[i + 1];
      if (c == L's' || c == L'd') {
        if (next != texts.end()) out += *next++;
        ++i;
        continue;
      }
      if (c == L'%') {
        out += L'%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

wchar_t* Copy(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = wcslen(text);
  auto* copy = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (copy) wmemcpy(copy, text, length + 1);
  return copy;
}

const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

// The entry name of a source name ("u_x.sru" gives "u_x.udo"): PL_SetName mode 1 over the
// extension from its kind letter; an unknown letter leaves the extension empty.
std::wstring EntryName(const std::wstring& source) {
  const size_t dot = source.rfind(L'.');
  if (dot == std::wstring::npos || source.size() < dot + 2) return source;
  wchar_t extension[16] = {};
  if (!PL_SetName(extension, 16, source.back(), 1)) extension[0] = 0;
  return source.substr(0, dot + 1) + extension;
}

// The source name with its "." made "_" (the log file's stem).
std::wstring LogStem(const std::wstring& source) {
  std::wstring stem = source;
  const size_t dot = stem.rfind(L'.');
  if (dot != std::wstring::npos) stem[dot] = L'_';
  return stem;
}

// True when the name may stand as a file name in the temporary folder: no folder or drive
// separator, no "..", no control character.
bool PlainObjectName(const std::wstring& name) {
  if (name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name)
    if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return false;
  return true;
}

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return length && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// Writes the text as a file in the ANSI code page, replacing an earlier one.
void WriteTextFile(const std::wstring& path, const std::wstring& text) {
  KCFILE file = KcFileCreate(path.c_str());
  if (!file) return;
  KcFileWriteText(nullptr, file, text.c_str(), static_cast<int>(text.size()), nullptr, nullptr, KC_TEXT_ANSI);
  KcFileClose(file);
}

KCPOOL PoolOf(RtCallContext* context) { return context ? RtCallPool(context) : nullptr; }

cm_context* CompilerOf(RtSession* session) {
  return session ? static_cast<cm_context*>(RtGetSessionCompiler(session)) : nullptr;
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
  moduleName = Copy(moduleText);
  interfaceName = Copy(interfaceText);
  packageName = Copy(packageText);
  fourth = Copy(fourthText);
  library = Copy(libraryText);
  host = Copy(hostText);
  loginId = Copy(loginText);
  password = Copy(passwordText);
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
  const DWORD needed = GetEnvironmentVariableW(L"CaptureSkeletonInfo", nullptr, 0);
  if (needed <= 1) return;
  std::vector<wchar_t> path(needed);
  if (GetEnvironmentVariableW(L"CaptureSkeletonInfo", path.data(), needed) == 0 || !path[0]) return;
  if (capturing && capture) fclose(capture);
  capture = _wfopen(path.data(), L"w");
  capturing = capture ? 1 : 0;
}

// ---- The server side.

HRESULT KXGOCGInterfaceImplementor::ConnectRepository(OcelinRepositoryClient* client) {
  if (client && client->SetServer(OrEmpty(host), static_cast<uint32_t>(port), OrEmpty(loginId), OrEmpty(password)) &&
      client->Connect())
    return 0;
  SetLastError(Text(kLoginFailed).c_str());
  return KX_GEN_FAIL;
}

HRESULT KXGOCGInterfaceImplementor::ConnectManagement(OcelinManagementClient* client) {
  if (client && client->SetServer(OrEmpty(host), static_cast<uint32_t>(port), OrEmpty(loginId), OrEmpty(password)) &&
      client->Connect())
    return 0;
  SetLastError(Text(kLoginFailed).c_str());
  return KX_GEN_FAIL;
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

void KXGOCGInterfaceImplementor::SetProperty(KXGStringList* list, const wchar_t* value, UINT keyId) {
  std::wstring key = Text(keyId);
  if (key.size() > 127) key.resize(127);
  if (!key.empty()) SetPropertyValueByKey(list, value, key.c_str());
}

void KXGOCGInterfaceImplementor::GetProperty(KXGStringList* list, wchar_t** value, UINT keyId) {
  if (!value) return;
  *value = nullptr;
  std::wstring key = Text(keyId);
  if (key.size() > 127) key.resize(127);
  if (!list || key.empty()) return;
  const int at = list->Find(key.c_str());
  if (at >= 0 && at + 1 < list->GetCount()) *value = Copy(list->GetAt(at + 1));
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
      if (const wchar_t* error = client.GetErrorText(); error && *error) SetLastError(error);
    }
    list.Clear();
  }
  SetComponentProperties(candidate.c_str(), &list);
  const size_t separator = candidate.find(L"::");
  const std::wstring path = candidate.substr(0, separator) + L"/" + candidate.substr(separator + 2);
  if (client.DefineComponent(path.c_str(), &list)) {
    if (entityName) *entityName = Copy(candidate.c_str());
  } else {
    r = KX_GEN_FAIL;
    if (const wchar_t* error = client.GetErrorText(); error && *error) SetLastError(error);
    // Nothing of ours stands on the server when neither definition went through; the
    // package alone, when it was defined, is still removed by the caller.
    if (made == kOcgTemporaryPackage && !packageDefined) made = kOcgTemporaryNone;
    if (made == kOcgTemporaryComponent) made = kOcgTemporaryNone;
  }
  if (kind) *kind = made;
  OcelinManagementClient management;
  if (ConnectManagement(&management) >= 0) management.Refresh(L"Server", OrEmpty(host));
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
      if (const wchar_t* error = client.GetErrorText(); error && *error) SetLastError(error);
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
  if (kind == kOcgTemporaryPackage || kind == kOcgTemporaryComponent) {
    OcelinManagementClient management;
    if (ConnectManagement(&management) >= 0) management.Refresh(L"Server", OrEmpty(host));
  }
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
  if (!PlainObjectName(source)) {
    SetLastError(Fill(Text(kSourceNameRefused), {source}).c_str());
    anyFailed_ = true;
    return KX_GEN_FAIL;
  }
  *name = Copy(source.c_str());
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
  const wchar_t* list[1] = {library};
  const int count = library ? 1 : 0;
  if (!context) return KX_GEN_FAIL;
  KCPOOL pool = PoolOf(context);
  int ok = 0;
  previousSession_ = RtGetCurrentSession();
  *session = RtCreateSession(nullptr, nullptr, list, count, pool, nullptr, nullptr, &ok);
  if (!*session || !ok) return KX_GEN_FAIL;
  RtSetSessionMode(*session, RT_MODE_DEVELOP);
  RtPrepareSession(*session);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_init_script_compiler(*session, pool, nullptr, &signOn, &signOff, 1);
  return 0;
}

HRESULT KXGOCGInterfaceImplementor::CloseSession(RtSession** session) {
  if (!session) return 0;
  if (*session) {
    if (cm_context* compiler = CompilerOf(*session)) cm_terminate(compiler);
    RtDestroySession(*session);
    // The caller's session (the script's) is current again.
    RtSetCurrentSession(previousSession_);
  }
  *session = nullptr;
  return 0;
}

HRESULT KXGOCGInterfaceImplementor::ImportFile(const wchar_t* libraryPath, int index, RtSession* session,
                                               int32_t* needsCompile) {
  if (!files) return KX_GEN_FAIL;
  wchar_t* name = nullptr;
  HRESULT r = GetFileName(index, &name);
  if (!name) return r;
  const std::wstring source = name;
  KcDelete(name);
  if (r >= 0) {
    std::wstring userForm = source;
    const bool objectKind = towlower(userForm.back()) == L'x';
    userForm.back() = L'u';
    if ((objectKind && userObjects.Find(userForm.c_str()) >= 0) || processed.Find(source.c_str()) >= 0) return r;
    processed.Add(source.c_str());
  }
  if (needsCompile) *needsCompile = 1;
  const std::wstring entry = EntryName(source);
  const uint32_t id = RtFindClassInLibrary(session, libraryPath, entry.c_str());
  r = id != RT_NO_CLASS_ID && RtCheckClassRemovable(session, id) ? KX_GEN_FAIL : 0;
  if (r < 0) return r;
  KCLIB lib = KcLibOpen(RtSessionPool(session), libraryPath, KC_LIB_WRITE, 0);
  if (!lib) return KX_GEN_FAIL;
  KcLibEntryRecord description = {};
  if (KcLibEntryOpen(lib, source.c_str(), KC_LIB_READWRITE, &description) != 0) {
    KcLibClose(lib);
    return KX_GEN_FAIL;
  }
  const wchar_t* text = files->GetAt(index);
  if (const wchar_t* lineFeed = wcschr(text, L'\n')) {
    const wchar_t* body = lineFeed + 1;
    const uint32_t bytes = static_cast<uint32_t>((wcslen(body) + 1) * sizeof(wchar_t));
    const int written = KcLibEntryWrite(lib, body, bytes);
    if (written != static_cast<int>(bytes)) {
      // A skeleton written short is no skeleton: the run fails and says which.
      SetLastError(Fill(Text(kWriteShort), {source, std::to_wstring(written)}).c_str());
      anyFailed_ = true;
    }
  }
  if (KcLibEntryClose(lib) != 0 && !anyFailed_) {
    SetLastError(Fill(Text(kWriteShort), {source, L"0"}).c_str());
    anyFailed_ = true;
  }
  KcLibClose(lib);
  return r;
}

HRESULT KXGOCGInterfaceImplementor::RegenerateEntry(const wchar_t* libraryPath, int index, RtSession* session) {
  if (!files) return KX_GEN_FAIL;
  wchar_t* name = nullptr;
  HRESULT r = GetFileName(index, &name);
  if (!name) return r;
  const std::wstring source = name;
  KcDelete(name);
  if (processed.Find(source.c_str()) >= 0) return r;
  processed.Add(source.c_str());
  const std::wstring entry = EntryName(source);
  processed.Add(entry.c_str());
  if (!RtCompileEntry(session, libraryPath, entry.c_str(), 0)) r = KX_GEN_FAIL;
  if (cm_context* compiler = CompilerOf(session)) cm_free_error_list(compiler);
  return r;
}

HRESULT KXGOCGInterfaceImplementor::CompileEntry(const wchar_t* libraryPath, int index, RtSession* session, int) {
  if (!files) return KX_GEN_FAIL;
  wchar_t* name = nullptr;
  HRESULT r = GetFileName(index, &name);
  if (!name) return r;
  const std::wstring source = name;
  KcDelete(name);
  const std::wstring entry = EntryName(source);
  if (processed.Find(entry.c_str()) >= 0) return r;
  processed.Add(entry.c_str());
  cm_context* compiler = CompilerOf(session);
  if (RtCheckEntry(session, libraryPath, entry.c_str())) {
    if (compiler) cm_free_error_list(compiler);
    return r;
  }
  KCLIST errors = compiler ? cm_get_error_list(compiler) : nullptr;
  bool compiledExists = false;
  if (KCLIB lib = KcLibOpen(RtSessionPool(session), libraryPath, KC_LIB_READ, 0)) {
    compiledExists = KcLibEntryFind(lib, entry.c_str()) == 0;
    KcLibClose(lib);
  }
  if (compiledExists) {
    const std::wstring folder = TempFolder();
    WriteTextFile(folder + source, files->GetAt(index));
    std::wstring log;
    if (errors) {
      for (void* item = KcListFirst(errors); item; item = KcListNext(errors)) {
        const auto* record = static_cast<const cm_error_entry*>(item);
        log += OrEmpty(record->text);
        log += L"\r\n";
      }
    }
    WriteTextFile(folder + LogStem(source) + L".log", log);
    SetLastError(Fill(Text(kCompileErrorsSaved), {folder, LogStem(source)}).c_str());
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
          if (wchar_t* copy = Copy(OrEmpty(text))) *message = copy;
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
