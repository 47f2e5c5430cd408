// kxgendouble.dll: a generator plug-in that the tests register in the run-time's
// generator registry. It reports what the IDE asks of it as lines to the sink its loader
// sets ("generator init", "generator objects N NAMES", "generator classid {ID}",
// "generator load DATA", "generator tail POSITION TEXT", "generator build", "generator override NAME=VALUE", "generator
// run", "generator debug", "generator third", "generator show messages"); its build goes
// through the host and fails with the collected messages m01 to m12, and its message
// interface holds x01 and x02.
#include <windows.h>

#include <map>
#include <string>

#include "kxdevcore/kxgenerator.h"

namespace {

using Sink = void(__stdcall*)(const wchar_t*);
Sink g_sink = nullptr;

void Say(const std::wstring& line) {
  if (g_sink) g_sink(line.c_str());
}

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

KXIStringList* ListOf(const wchar_t* prefix, int count) {
  KXIStringList* list = nullptr;
  CreateKXIStringList(&list);
  for (int i = 1; list && i <= count; ++i) {
    wchar_t text[16];
    swprintf(text, 16, L"%ls%02d", prefix, i);
    KXIString* s = nullptr;
    CreateKXIString(text, &s);
    list->Add(s);
    s->Release();
  }
  return list;
}

// "\r" and "\n" as "\\r" and "\\n", so the data stays on one line.
std::wstring OneLine(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) out += c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : std::wstring(1, c);
  return out;
}

class Double;

class MessagePart final : public KXIGeneratorMessage {
 public:
  explicit MessagePart(Double* owner) : owner_(owner) {}
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall GetMessages(KXIStringList** messages) override {
    if (!messages) return KX_GEN_FAIL;
    *messages = ListOf(L"x", 2);
    return *messages ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall ShowMessages() override {
    Say(L"generator show messages");
    return S_OK;
  }

 private:
  Double* owner_;
};

class Double final : public KXIGenerator2, public KXIGeneratorDef, public KXIGenerator3, public KXIGeneratorRunProject {
 public:
  Double() : messages_(this) {}
  ~Double() {
    if (host_) host_->Release();
    if (collected_) collected_->Release();
  }
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIGenerator) || IsEqualGUID(iid, IID_KXIGenerator2))
      *object = static_cast<KXIGenerator2*>(this);
    else if (IsEqualGUID(iid, IID_KXIGeneratorDef)) *object = static_cast<KXIGeneratorDef*>(this);
    else if (IsEqualGUID(iid, IID_KXIGenerator3)) *object = static_cast<KXIGenerator3*>(this);
    else if (IsEqualGUID(iid, IID_KXIGeneratorRunProject)) *object = static_cast<KXIGeneratorRunProject*>(this);
    else if (IsEqualGUID(iid, IID_KXIGeneratorMessage)) *object = static_cast<KXIGeneratorMessage*>(&messages_);
    else return KX_GEN_FAIL;
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT __stdcall NewProject() override {
    Say(L"generator init");
    return S_OK;
  }
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override {
    uint32_t position = 0;
    if (!stream || stream->Seek(0, 0, &position) != S_OK) return KX_GEN_FAIL;
    void* other = reinterpret_cast<void*>(1);
    if (stream->QueryInterface(IID_KXIString, &other) == S_OK || other) Say(L"generator stream answers IID_KXIString");
    std::wstring data;
    wchar_t buffer[256];
    uint32_t read = 0;
    while (stream->Read(buffer, sizeof buffer, &read) == S_OK && read > 0) data.append(buffer, read / 2);
    Say(L"generator load " + OneLine(data));
    // The last two characters, found from the end: positions count from the entry's start.
    if (data.size() >= 2 && stream->Seek(-4, 2, &position) == S_OK && stream->Read(buffer, 4, &read) == S_OK)
      Say(L"generator tail " + std::to_wstring(position) + L" " + OneLine(std::wstring(buffer, read / 2)));
    return S_OK;
  }
  HRESULT __stdcall SaveProject(KXIGeneratorPersist*) override { return S_OK; }
  HRESULT __stdcall IsModified(int* modified) override { return Zero(modified); }
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override {
    std::wstring line = L"generator objects " + std::to_wstring(count);
    for (uint32_t i = 0; definitions && i < count; ++i) {
      KXIString* name = nullptr;
      definitions[i]->GetName(&name);
      line += L" " + std::wstring(TextOf(name));
      if (name) name->Release();
    }
    Say(line);
    return S_OK;
  }
  HRESULT __stdcall Build() override {
    if (host_) {
      host_->BeginBuild(static_cast<KXIGenerator2*>(this));
      KXIString* text = nullptr;
      CreateKXIString(L"building the double", &text);
      host_->ShowStatus(text);
      host_->WriteOutput(text);
      text->Release();
      host_->ShowGeneratorStatus(static_cast<KXIGenerator2*>(this));
      host_->EndBuild();
    }
    Say(L"generator build");
    if (collected_) collected_->Release();
    collected_ = ListOf(L"m", 12);
    return KX_GEN_FAIL;
  }
  HRESULT __stdcall GetStatusText(KXIString** text) override {
    return text ? CreateKXIString(L"status of the double", text) : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetProjectStatus(int* status) override { return Zero(status); }
  HRESULT __stdcall Reserved11() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved12(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved13(int* value) override { return Zero(value); }
  HRESULT __stdcall Reserved14(void*, int* value) override { return Zero(value); }
  HRESULT __stdcall Reserved15(int* value) override { return Zero(value); }
  HRESULT __stdcall Reserved16(int* value) override { return Zero(value); }
  HRESULT __stdcall SetHost(KXIGeneratorHost* host) override {
    CheckHost(host);
    if (host) host->AddRef();
    if (host_) host_->Release();
    host_ = host;
    return S_OK;
  }
  HRESULT __stdcall Reserved18(int* value) override { return Zero(value); }
  HRESULT __stdcall Reserved19(int* value) override { return Zero(value); }
  HRESULT __stdcall Reserved20(void*) override { return S_OK; }
  HRESULT __stdcall Reserved21(int* value) override { return Zero(value); }
  HRESULT __stdcall IsImplementingInterface(int* value) override { return Zero(value); }
  HRESULT __stdcall GetBuildOverride(KXIString* name, KXIString** value) override {
    if (!value) return KX_GEN_FAIL;
    *value = nullptr;
    auto found = overrides_.find(TextOf(name));
    return found == overrides_.end() ? KX_GEN_FAIL : CreateKXIString(found->second.c_str(), value);
  }
  HRESULT __stdcall SetBuildOverride(KXIString* name, KXIString* value) override {
    overrides_[TextOf(name)] = TextOf(value);
    Say(L"generator override " + std::wstring(TextOf(name)) + L"=" + TextOf(value));
    return S_OK;
  }
  HRESULT __stdcall GetMessages(KXIStringList** messages) override {
    if (!messages || !collected_) return E_FAIL;
    collected_->AddRef();
    *messages = collected_;
    return S_OK;
  }

  HRESULT __stdcall GetClassID(GUID* clsid) override {
    if (!clsid) return KX_GEN_FAIL;
    *clsid = clsid_;
    return S_OK;
  }
  HRESULT __stdcall GetShortName(KXIString** name) override {
    return name ? CreateKXIString(L"Generator double", name) : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetDescription(KXIString** text) override {
    return text ? CreateKXIString(L"The tests' generator", text) : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetIcon(HICON** icon) override {
    if (!icon) return KX_GEN_FAIL;
    *icon = &icon_;
    return S_OK;
  }

  HRESULT __stdcall SetClassID(GUID clsid) override {
    clsid_ = clsid;
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    Say(L"generator classid " + std::wstring(text));
    return S_OK;
  }

  HRESULT __stdcall Run() override {
    Say(L"generator run");
    return S_OK;
  }
  HRESULT __stdcall Debug() override {
    Say(L"generator debug");
    return S_OK;
  }
  HRESULT __stdcall RunThird() override {
    Say(L"generator third");
    return KX_GEN_FAIL;
  }
  HRESULT __stdcall GetRunFlag(uint8_t* flag) override {
    if (!flag) return KX_GEN_FAIL;
    *flag = 1;
    return S_OK;
  }

 private:
  // What the host answers that the IDE's generators rely on; a line only for a departure.
  static void CheckHost(KXIGeneratorHost* host) {
    if (!host) return;
    for (const GUID* id : {&IID_KXIGeneratorHost, &IID_KXIGeneratorHost2, &IID_KXIGeneratorHost3}) {
      void* answer = nullptr;
      if (host->QueryInterface(*id, &answer) != S_OK || answer != host) Say(L"generator host lacks an interface");
      else host->Release();
    }
    void* other = reinterpret_cast<void*>(1);
    if (host->QueryInterface(IID_KXIString, &other) != E_NOTIMPL || other) Say(L"generator host answers IID_KXIString");
    KXIString* name = nullptr;
    if (host->GetHostName(&name) != S_OK || std::wstring(TextOf(name)) != L"ObjectEditor")
      Say(L"generator host is not named ObjectEditor");
    if (name) name->Release();
    if (host->GetHostName(nullptr) != E_FAIL) Say(L"generator host takes a null name pointer");
  }
  static HRESULT Zero(int* value) {
    if (value) *value = 0;
    return S_OK;
  }
  ULONG references_ = 0;
  MessagePart messages_;
  KXIGeneratorHost* host_ = nullptr;
  KXIStringList* collected_ = nullptr;
  std::map<std::wstring, std::wstring> overrides_;
  GUID clsid_{};
  HICON icon_ = nullptr;
};

HRESULT __stdcall MessagePart::QueryInterface(const GUID& iid, void** object) {
  return static_cast<KXIGenerator2*>(owner_)->QueryInterface(iid, object);
}
ULONG __stdcall MessagePart::AddRef() { return static_cast<KXIGenerator2*>(owner_)->AddRef(); }
ULONG __stdcall MessagePart::Release() { return static_cast<KXIGenerator2*>(owner_)->Release(); }

class Factory final : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object || (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorFactory)))
      return KX_GEN_FAIL;
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override {
    if (!generator) return KX_GEN_FAIL;
    auto* made = new Double();
    made->AddRef();
    *generator = static_cast<KXIGenerator2*>(made);
    return S_OK;
  }
  HRESULT __stdcall LockServer(int) override { return S_OK; }

 private:
  ULONG references_ = 0;
};

}  // namespace

extern "C" HRESULT __stdcall CreateKXIGeneratorFactory(KXIGeneratorFactory** out) {
  if (!out) return KX_GEN_FAIL;
  auto* factory = new Factory();
  factory->AddRef();
  *out = factory;
  return S_OK;
}

extern "C" void __stdcall KxGenDoubleSetSink(Sink sink) { g_sink = sink; }
