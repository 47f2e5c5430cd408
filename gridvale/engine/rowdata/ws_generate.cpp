/*
 * Binds a WSDL proxy library by entry-point name and has it generate one assembly for each web
 * service picked from a table. The function at the end chooses the services, builds the proxy
 * object, checks its bound entries and then runs init, location, generation and uninit in that
 * order before unloading. The wrapper methods turn a nonzero library result into an error text
 * kept in the pool, which lasts until the next fetch or the unload, so it has to be copied out
 * before then.
 */
#include "rowdata/ws_generate.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "kxcommon/kc_profile.h"
#include "rowstore/table_data.h"

namespace {

using TextCall = int(__cdecl*)(const wchar_t*);
using GenerateCall = int(__cdecl*)(const wchar_t*, int);
using VoidCall = int(__cdecl*)();
using BufferCall = int(__cdecl*)(wchar_t*);

// Each value is a position in kEntryNames and entries_, so both must move together: kLastError is
// 15 because wsnet_getLastError is the sixteenth name.
enum Entry {
  kInit = 0,
  kUninit = 1,
  kSetLocation = 2,
  kGenerate = 3,
  kLastError = 15,
};

// The entry points the generation calls.
constexpr int kCalled[] = {kInit, kUninit, kSetLocation, kGenerate, kLastError};

constexpr size_t kErrorRoom = 254;

// The caller's buffer needs 255 units: a text of 300 characters is cut to 254 and the terminator
// lands at index 254.
void keepText(wchar_t* errorText, const std::wstring& text) {
  if (!errorText) return;
  const size_t n = text.size() < kErrorRoom ? text.size() : kErrorRoom;
  wmemcpy(errorText, text.c_str(), n);
  errorText[n] = 0;
}

bool hasWsdl(const GVWebServiceDesc* d) { return d && d->wsdl && *d->wsdl; }

}  // namespace

const char* const GVWsdlProxy::kEntryNames[kEntryCount] = {
    "wsnet_init",
    "wsnet_uninit",
    "wsnet_setWSDLLocation",
    "wsnet_GenerateCSCode",
    "wsnet_getDllManagedName",
    "wsnet_GetMethodCount",
    "wsnet_GetMethodName",
    "wsnet_GetMethodDefinitionCount",
    "wsnet_GetMethodDefinition",
    "wsnet_GetMethodStructureDefinitionCount",
    "wsnet_GetMethodStructureDefinition",
    "wsnet_GetParameterCount",
    "wsnet_GetParameterName",
    "wsnet_GetProxyCount",
    "wsnet_GetProxyName",
    "wsnet_getLastError",
    "wsnet_IsProxyOrStruct",
    "wsnet_setDllName",
    "wsnet_getWSDLLocation",
};

GVWsdlProxy::GVWsdlProxy(KCPOOL pool, KCSUBPOOL sub, bool earlierRelease) : pool_(pool), sub_(sub) {
  library_ = LoadLibraryW(earlierRelease ? L"gvwsdlproxy126" : L"kxwsdlproxy");
  if (!library_) return;
  // A name the library does not export leaves a null slot and binding goes on; MissingEntry() and
  // the wrappers test the slots later.
  for (int i = 0; i < kEntryCount; ++i) entries_[i] = reinterpret_cast<void*>(GetProcAddress(library_, kEntryNames[i]));
}

GVWsdlProxy::~GVWsdlProxy() { Unload(); }

const char* GVWsdlProxy::MissingEntry() const {
  for (int index : kCalled)
    if (!entries_[index]) return kEntryNames[index];
  return nullptr;
}

int GVWsdlProxy::Init(const wchar_t* directory) {
  // An unbound entry gives -1 without an error text, while a nonzero result from the library also
  // fetches one.
  if (!Entry(kInit)) return -1;
  const int result = reinterpret_cast<TextCall>(Entry(kInit))(directory);
  if (result != 0) FetchLastError();
  return result;
}

int GVWsdlProxy::SetWsdlLocation(const wchar_t* wsdl) {
  if (!Entry(kSetLocation)) return -1;
  const int result = reinterpret_cast<TextCall>(Entry(kSetLocation))(wsdl);
  if (result != 0) FetchLastError();
  return result;
}

int GVWsdlProxy::GenerateCode(const wchar_t* assembly, int flag) {
  if (!Entry(kGenerate)) return -1;
  const int result = reinterpret_cast<GenerateCall>(Entry(kGenerate))(assembly, flag);
  if (result != 0) FetchLastError();
  return result;
}

void GVWsdlProxy::Uninit() {
  if (Entry(kUninit)) reinterpret_cast<VoidCall>(Entry(kUninit))();
}

void GVWsdlProxy::FreeError() {
  if (error_ && pool_) KcPoolFree(pool_, error_);
  error_ = nullptr;
}

void GVWsdlProxy::FetchLastError() {
  FreeError();
  if (!Entry(kLastError) || !pool_) return;
  auto call = reinterpret_cast<BufferCall>(Entry(kLastError));
  // The entry is called twice: with null it reports the length, then with a buffer it writes the
  // text.
  const int length = call(nullptr);
  if (length <= 0 || length > 0x100000) return;
  // Room for the text, a terminator and a unit more: a library that writes its
  // terminator after the length stays inside.
  const size_t units = static_cast<size_t>(length) + 2;
  error_ = static_cast<wchar_t*>(KcPoolAlloc(pool_, units * sizeof(wchar_t), sub_));
  if (!error_) return;
  wmemset(error_, 0, units);
  call(error_);
  // The terminator is set at the reported length whatever the library wrote: a length of 10
  // allocates 12 units and ends the text at index 10.
  error_[length] = 0;
}

// Clearing the entries makes a later wrapper call return -1 instead of jumping into unmapped code,
// and lets the destructor run this again after an explicit call.
void GVWsdlProxy::Unload() {
  FreeError();
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
  for (void*& entry : entries_) entry = nullptr;
}

void gvGenerateWebServiceAssemblies(KCPOOL pool, KCSUBPOOL sub, wchar_t* errorText, GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->sourceKind != GV_SOURCE_WEBSERVICE) return;
  if (GetModuleHandleW(L"gvdesign.dll")) {
    wchar_t setting[9] = {};
    KcProfileGetString(L"Gridvale", L"GenerateWSAssembliesOnCompile", L"", setting, 9);
    // The comparison is exact, so "Yes" does not switch the generation on.
    if (wcscmp(setting, L"yes") != 0 && wcscmp(setting, L"YES") != 0) return;
  }

  // The services to generate for: the retrieval's, else the update methods' in the
  // order delete, insert, update.
  const GVWebServiceDesc* services[3] = {};
  int count = 0;
  if (hasWsdl(data->webService)) {
    // A retrieval service with a WSDL excludes the update methods, so count is 1 here and at most
    // 3 on the other path.
    services[count++] = data->webService;
  } else if (const GVUpdateMethods* methods = data->updateMethods) {
    for (const GVUpdateMethod* method : {methods->deleteMethod, methods->insertMethod, methods->updateMethod})
      if (method && method->kind == GV_METHOD_WEBSERVICE && hasWsdl(method->WebService()))
        services[count++] = method->WebService();
  }
  if (count == 0) return;

  wchar_t directory[261] = {};
  GetCurrentDirectoryW(260, directory);
  GVWsdlProxy proxy(pool, sub, false);
  if (!proxy.Loaded()) {
    keepText(errorText, L"No web-service assembly was generated: kxwsdlproxy.dll could not be loaded.");
    return;
  }
  if (const char* missing = proxy.MissingEntry()) {
    keepText(errorText, L"No web-service assembly was generated: kxwsdlproxy.dll has no entry point " +
                            std::wstring(missing, missing + strlen(missing)) + L".");
    return;
  }
  proxy.Init(directory);
  for (int i = 0; i < count; ++i) {
    proxy.SetWsdlLocation(services[i]->wsdl);
    if (proxy.GenerateCode(services[i]->assembly ? services[i]->assembly : L"", 1) != 0) {
      // A failure without a text of the library's still says what failed.
      const std::wstring text = proxy.ErrorText();
      // The text is copied to the caller before Unload() frees it; the first failure also ends the
      // loop, so later services are not attempted.
      keepText(errorText, !text.empty() ? text
                                        : L"The web-service assembly " +
                                              std::wstring(services[i]->assembly ? services[i]->assembly : L"") +
                                              L" was not generated.");
      break;
    }
  }
  // This must precede Unload(), which clears the entry it calls through.
  proxy.Uninit();
  proxy.Unload();
}
