// The build of an automation server project: the run-time's automation object
// "Korvexstudio.Application", reached by late-bound automation, writes the registry script
// and then the type library; its answers become the build's messages, which go to the host's
// build output. A build that reported an error fails.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "autogen.h"
#include "autogen_resource.h"

namespace {

constexpr long kCallFailed = -999;

VARIANT Text(const std::wstring& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}
VARIANT Word(int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI2;
  v.uiVal = static_cast<USHORT>(value);
  return v;
}
VARIANT Long(uint32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The automation object for one step: created in-process, asked for IDispatch, released
// at the end of the step.
class Automation {
 public:
  Automation() {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    initialized_ = SUCCEEDED(init);
    CLSID clsid;
    IUnknown* object = nullptr;
    if (FAILED(CLSIDFromProgID(kxauto::kApplicationProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                reinterpret_cast<void**>(&object))))
      return;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_)))) dispatch_ = nullptr;
    object->Release();
  }
  ~Automation() {
    if (dispatch_) dispatch_->Release();
    if (initialized_) CoUninitialize();
  }
  bool Connected() const { return dispatch_ != nullptr; }

  // The property put's answer (a failed name lookup included).
  HRESULT Put(const wchar_t* name, VARIANT value) {
    DISPID id = 0;
    HRESULT hr = Id(name, &id);
    if (SUCCEEDED(hr)) {
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS params = {&value, &named, 1, 1};
      hr = dispatch_->Invoke(id, IID_NULL, 9, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
    VariantClear(&value);
    return hr;
  }
  // false when the method's name is unknown (nothing was called); else true with the
  // method's code, kCallFailed when the call itself failed.
  bool Call(const wchar_t* name, std::vector<VARIANT> arguments, long* code) {
    DISPID id = 0;
    const bool known = SUCCEEDED(Id(name, &id));
    if (known) {
      std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
      DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
      VARIANT result;
      VariantInit(&result);
      UINT argError = 0;
      const HRESULT hr = dispatch_->Invoke(id, IID_NULL, 9, DISPATCH_METHOD, &params, &result, nullptr, &argError);
      VARIANT number;
      VariantInit(&number);
      if (FAILED(hr) || FAILED(VariantChangeType(&number, &result, 0, VT_I4))) *code = kCallFailed;
      else *code = number.lVal;
      VariantClear(&number);
      VariantClear(&result);
    }
    for (VARIANT& v : arguments) VariantClear(&v);
    return known;
  }

 private:
  HRESULT Id(const wchar_t* name, DISPID* id) {
    if (!dispatch_) return E_POINTER;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return dispatch_->GetIDsOfNames(IID_NULL, names, 1, 9, id);
  }

  IDispatch* dispatch_ = nullptr;
  bool initialized_ = false;
};

VARIANT Bool(int32_t flag) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

UINT RegFileMessage(long code) {
  switch (code) {
    case 0:
      return KXAUTO_IDS_REG_OK;
    case -1:
      return KXAUTO_IDS_REG_MEMORY;
    case -2:
      return KXAUTO_IDS_REG_NO_FILE;
    case -3:
      return KXAUTO_IDS_REG_CANNOT_OPEN;
    case -4:
      return KXAUTO_IDS_REG_WRITE;
    default:
      return KXAUTO_IDS_UNDEFINED;
  }
}

UINT TypeLibMessage(long code) {
  struct Entry {
    long code;
    UINT id;
  };
  static const Entry kEntries[] = {
      {0, KXAUTO_IDS_TLB_OK},           {-2, KXAUTO_IDS_TLB_NO_FILE},
      {-3, KXAUTO_IDS_TLB_CREATE},      {-4, KXAUTO_IDS_TLB_NAME},
      {-5, KXAUTO_IDS_TLB_LCID},        {-6, KXAUTO_IDS_TLB_GUID_TEXT},
      {-7, KXAUTO_IDS_TLB_GUID},        {-8, KXAUTO_IDS_TLB_DESCRIPTION},
      {-9, KXAUTO_IDS_TLB_VERSION},     {-10, KXAUTO_IDS_TLB_HELP_CONTEXT},
      {-11, KXAUTO_IDS_TLB_HELP_FILE},  {-14, KXAUTO_IDS_TLB_CLASS},
      {-18, KXAUTO_IDS_TLB_CLASS_GUID}, {-30, KXAUTO_IDS_TLB_STDOLE},
      {-31, KXAUTO_IDS_TLB_IUNKNOWN},   {-32, KXAUTO_IDS_TLB_IDISPATCH},
      {-36, KXAUTO_IDS_TLB_REGISTRY},
  };
  for (const Entry& entry : kEntries)
    if (entry.code == code) return entry.id;
  return KXAUTO_IDS_UNDEFINED;
}

const wchar_t kErrorOccured[] = L"Error Occured";

}  // namespace

void KXIOGRGeneratorImpl::RegistryStep() {
  const KXGOGRServerInfo2& s = *settings;
  Automation automation;
  if (!automation.Connected()) {
    messages.push_back(kErrorOccured);
    return;
  }
  automation.Put(L"MachineCode", Bool(s.machineCode));
  const std::wstring list =
      ReplaceAll(Lower(LibraryListText()), L".kxl", s.machineCode ? std::wstring(L".dll") : std::wstring(L".kxd"));
  long code = 0;
  if (FAILED(automation.Put(L"LibraryList", Text(list))) ||
      !automation.Call(L"GenerateRegFile",
                       {Text(s.registryGuid), Text(s.objectName), Text(s.programId), Word(s.major), Word(s.minor),
                        Text(s.description), Text(s.registryFile)},
                       &code)) {
    messages.push_back(kErrorOccured);
    return;
  }
  messages.push_back(L"Reg File Generation:");
  messages.push_back(kxauto::LoadText(RegFileMessage(code)));
  if (code == kCallFailed) messages.push_back(kErrorOccured);
}

void KXIOGRGeneratorImpl::TypeLibraryStep() {
  const KXGOGRServerInfo2& s = *settings;
  messages.push_back(L"Type Lib Generation:");
  if (s.typeLibFile.empty() || s.typeLibGuid.size() < 30 || s.typeLibGuid.rfind(L"{00000000-0000-0000", 0) == 0) {
    messages.push_back(L"   Option Not Built");
    return;
  }
  Automation automation;
  if (!automation.Connected()) {
    messages.push_back(kErrorOccured);
    return;
  }
  automation.Put(L"MachineCode", Bool(s.machineCode));
  long code = 0;
  if (FAILED(automation.Put(L"LibraryList", Text(Lower(LibraryListText())))) ||
      !automation.Call(
          L"GenerateTypeLib",
          {Text(s.registryGuid), Text(s.objectName), Text(s.programId), Long(1024), Word(s.major), Word(s.minor),
           Text(s.description), Long(0), Text(L""), Text(s.typeLibGuid), Text(s.typeLibFile), Text(s.registryFile)},
          &code)) {
    messages.push_back(kErrorOccured);
    return;
  }
  messages.push_back(kxauto::LoadText(TypeLibMessage(code)));
  if (code == kCallFailed) messages.push_back(kErrorOccured);
}

void KXIOGRGeneratorImpl::Report() {
  if (messages.empty() || !host) return;
  auto send = [this](const std::wstring& line, bool error) {
    std::wstring text = line;
    for (wchar_t& c : text)
      if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    KXIString* message = nullptr;
    KXIString* second = nullptr;
    if (CreateKXIString(text.c_str(), &message) < 0) return;
    if (!error) host->WriteOutput(message);
    else if (CreateKXIString(L"", &second) >= 0) host->WriteNavigableOutput(message, second);
    if (second) second->Release();
    message->Release();
  };
  send(L"Generation Results:", false);
  const std::wstring format = kxauto::LoadText(KXAUTO_IDS_MESSAGE_FORMAT);
  for (const std::wstring& message : messages) {
    std::wstring line = format;
    const size_t at = line.find(L"%s");
    if (at != std::wstring::npos) line.replace(at, 2, message);
    else line += message;
    send(line, _wcsnicmp(message.c_str(), L"Error", 5) == 0);
  }
}

HRESULT __stdcall KXIOGRGeneratorImpl::Build() {
  return kxauto::Guarded([&]() -> HRESULT {
    if (host) host->BeginBuild(static_cast<KXIGenerator*>(this));
    messages.clear();
    if (settings) {
      RegistryStep();
      TypeLibraryStep();
    }
    Report();
    if (host) host->EndBuild();
    // A step that reported an error failed the build.
    for (const std::wstring& message : messages)
      if (_wcsnicmp(message.c_str(), L"Error", 5) == 0) return KX_GEN_FAIL;
    return settings ? S_OK : KX_GEN_FAIL;
  });
}
