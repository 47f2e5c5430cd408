// kxdevhost --gen OP: the generator operations, the host object and the persist objects.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

std::wstring Shown(KXIString* text) {
  if (!text) return L"null";
  const wchar_t* value = nullptr;
  return text->GetText(&value) >= 0 ? ShownText(value ? value : L"", true) : L"null";
}

KXIString* NewText(const std::wstring& text) {
  KXIString* s = nullptr;
  CreateKXIString(text.c_str(), &s);
  return s;
}

// The IDE's side: every call it hears prints first, as the build output shows it.
class Host final : public KXIGeneratorHost {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorHost) &&
        !IsEqualGUID(iid, IID_KXIGeneratorHost2) && !IsEqualGUID(iid, IID_KXIGeneratorHost3))
      return KX_GEN_FAIL;
    *object = static_cast<KXIGeneratorHost*>(this);
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }  // the program's own object
  HRESULT __stdcall EndBuild() override {
    HostLine(L"host end");
    return S_OK;
  }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override {
    HostLine(L"host begin");
    return S_OK;
  }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown* generator) override {
    KXIGenerator* part = nullptr;
    KXIString* title = nullptr;
    if (generator && generator->QueryInterface(IID_KXIGenerator, reinterpret_cast<void**>(&part)) == S_OK && part) {
      part->GetStatusText(&title);
      part->Release();
    }
    HostLine(L"host title " + Shown(title));
    if (title) title->Release();
    return S_OK;
  }
  HRESULT __stdcall ShowStatus(KXIString* text) override {
    HostLine(L"host status " + Shown(text));
    return S_OK;
  }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    if (!cancelled) return KX_GEN_FAIL;
    ++queries_;
    *cancelled = cancelAt_ > 0 && queries_ == cancelAt_ ? 1 : 0;
    return S_OK;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    if (!lookup) return KX_GEN_FAIL;
    *lookup = nullptr;
    KXIUnknown* model = nullptr;
    if (RtGetClassModel(SyGetIdeContext()->session, &model) < 0 || !model) return KX_GEN_FAIL;
    const HRESULT hr = model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(lookup));
    model->Release();
    return hr;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override {
    if (!name) return KX_GEN_FAIL;
    return CreateKXIString(L"kxdevhost", name);
  }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    HostLine(L"host message " + Shown(text));
    return S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* second) override {
    HostLine(L"host error " + Shown(text) + L"|" + Shown(second));
    return S_OK;
  }
  // The Kth query from now answers 1 (0: none).
  void CancelAt(long k) {
    cancelAt_ = k;
    queries_ = 0;
  }

 private:
  ULONG references_ = 1;
  long cancelAt_ = 0;
  long queries_ = 0;
};

// A project entry's stream over a file's bytes.
class FilePersist final : public KXIGeneratorPersist {
 public:
  FilePersist(std::string bytes, std::wstring name) : bytes_(std::move(bytes)), name_(std::move(name)) {}
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorPersist)) return KX_GEN_FAIL;
    *object = static_cast<KXIGeneratorPersist*>(this);
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }  // on the caller's stack
  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    if (!buffer && bytes) return KX_GEN_FAIL;
    const size_t count = position_ < bytes_.size() ? std::min<size_t>(bytes, bytes_.size() - position_) : 0;
    if (count) memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (read) *read = static_cast<uint32_t>(count);
    return S_OK;
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    if (!data && bytes) return KX_GEN_FAIL;
    if (position_ + bytes > bytes_.size()) bytes_.resize(position_ + bytes);
    if (bytes) memcpy(bytes_.data() + position_, data, bytes);
    position_ += bytes;
    if (written) *written = bytes;
    return S_OK;
  }
  HRESULT __stdcall Seek(int32_t offset, uint32_t origin, uint32_t* position) override {
    const long long base = origin == 0 ? 0 : origin == 1 ? static_cast<long long>(position_) : bytes_.size();
    const long long target = base + offset;
    if (origin > 2 || target < 0 || target > static_cast<long long>(bytes_.size())) return KX_GEN_FAIL;
    position_ = static_cast<size_t>(target);
    if (position) *position = static_cast<uint32_t>(position_);
    return S_OK;
  }
  HRESULT __stdcall GetSize(uint32_t* size) override {
    if (!size) return KX_GEN_FAIL;
    *size = static_cast<uint32_t>(bytes_.size());
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override {
    if (!name) return KX_GEN_FAIL;
    return CreateKXIString(name_.c_str(), name);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  ULONG references_ = 1;
  std::string bytes_;
  std::wstring name_;
  size_t position_ = 0;
};

class ChangeSink final : public KXIUnknown {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown)) return KX_GEN_FAIL;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }
  // 3: the project changed.
  virtual HRESULT __stdcall Changed(int changed) {
    HostLine(L"host changed " + std::to_wstring(changed));
    return S_OK;
  }

 private:
  ULONG references_ = 1;
};

struct Driver {
  HMODULE module = nullptr;
  KXIGenerator* generator = nullptr;
  Host host;
  ChangeSink sink;
  std::wstring projectName;
  HICON* lastIcon = nullptr;
  bool iconAsked = false;
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

template <typename F>
F Export(const char* name, const char* decorated) {
  Driver& d = TheDriver();
  if (!d.module) Fail(L"--gen load DLL comes first");
  FARPROC function = GetProcAddress(d.module, name);
  if (!function && decorated) function = GetProcAddress(d.module, decorated);
  return reinterpret_cast<F>(reinterpret_cast<void*>(function));
}

void Code(HRESULT code, const std::wstring& value = L"") {
  HostLine(HexCode(static_cast<uint32_t>(code)) + (value.empty() ? L"" : L" " + value));
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The project name of a file: the persist objects' GetName (set with `name`, else the file's
// name without folder and extension).
std::wstring ProjectNameOf(const std::wstring& path) {
  if (!TheDriver().projectName.empty()) return TheDriver().projectName;
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

GUID ParseIid(const std::wstring& text) {
  static const std::map<std::wstring, GUID> kNames = {
      {L"KXIUnknown", IID_KXIUnknown},
      {L"KXIGenerator", IID_KXIGenerator},
      {L"KXIGeneratorDef", IID_KXIGeneratorDef},
      {L"KXIGeneratorUI", IID_KXIGeneratorUI},
      {L"KXIGeneratorRunProject", IID_KXIGeneratorRunProject},
      {L"KXIGenerator2", IID_KXIGenerator2},
      {L"KXIGenerator3", IID_KXIGenerator3},
      {L"KXIGenerator4", IID_KXIGenerator4},
      {L"KXIGeneratorFactory", IID_KXIGeneratorFactory},
  };
  const auto named = kNames.find(text);
  if (named != kNames.end()) return named->second;
  GUID iid{};
  if (FAILED(IIDFromString(text.c_str(), &iid))) Fail(L"--gen qi: an interface name or {GUID}, not " + text);
  return iid;
}

// How a slot is called: its arguments and its out value.
enum class Call { None, Arg, Out, OutText, ArgOut, Two, Six, OutByte };

Call SlotKind(const std::wstring& part, long slot) {
  static const std::map<long, Call> kGenerator = {
      {3, Call::None}, {4, Call::Arg},     {5, Call::Arg},      {6, Call::Out},   {7, Call::Two},
      {8, Call::None}, {9, Call::OutText}, {10, Call::OutText}, {11, Call::None}, {12, Call::Arg},
      {13, Call::Out}, {14, Call::ArgOut}, {15, Call::Out},     {16, Call::Out},  {17, Call::Arg},
      {18, Call::Out}, {19, Call::Out},    {20, Call::Arg},     {21, Call::Out},  {22, Call::Out}};
  static const std::map<long, Call> kUI = {{3, Call::Two},  {4, Call::None}, {5, Call::Two},  {6, Call::None},
                                           {7, Call::Arg},  {8, Call::Out},  {9, Call::None}, {10, Call::Arg},
                                           {11, Call::Arg}, {12, Call::Six}, {13, Call::Out}, {14, Call::None},
                                           {15, Call::Arg}, {16, Call::None}};
  static const std::map<long, Call> kRun = {{3, Call::None}, {4, Call::None}, {5, Call::None}, {6, Call::OutByte}};
  const std::map<long, Call>& table = part == L"gen" ? kGenerator : part == L"ui" ? kUI : kRun;
  const auto kind = table.find(slot);
  if (kind == table.end()) Fail(L"--gen slot: no slot " + std::to_wstring(slot) + L" of " + part);
  return kind->second;
}

// Calls slot `slot` of the interface at `object` with null arguments and outs preset to 77.
void CallSlot(void* object, const std::wstring& part, long slot) {
  void** table = *static_cast<void***>(object);
  void* entry = table[slot];
  HRESULT hr = 0;
  std::wstring value = L"-";
  switch (SlotKind(part, slot)) {
    case Call::None:
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*)>(entry)(object);
      break;
    case Call::Arg:
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, void*)>(entry)(object, nullptr);
      break;
    case Call::Two:
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, void*, void*)>(entry)(object, nullptr, nullptr);
      break;
    case Call::Out: {
      int32_t out = 77;
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, int32_t*)>(entry)(object, &out);
      value = std::to_wstring(out);
      break;
    }
    case Call::ArgOut: {
      int32_t out = 77;
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, void*, int32_t*)>(entry)(object, nullptr, &out);
      value = std::to_wstring(out);
      break;
    }
    case Call::Six: {
      int32_t out = 77;
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, void*, void*, void*, void*, int32_t*, void*)>(entry)(
          object, nullptr, nullptr, nullptr, nullptr, &out, nullptr);
      value = std::to_wstring(out);
      break;
    }
    case Call::OutByte: {
      uint8_t out = 77;
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, uint8_t*)>(entry)(object, &out);
      value = std::to_wstring(out);
      break;
    }
    case Call::OutText: {
      KXIString* out = reinterpret_cast<KXIString*>(static_cast<uintptr_t>(77));
      hr = reinterpret_cast<HRESULT(__stdcall*)(void*, KXIString**)>(entry)(object, &out);
      if (out == reinterpret_cast<KXIString*>(static_cast<uintptr_t>(77))) {
        value = L"77";
      } else {
        value = Shown(out);
        if (out) out->Release();
      }
      break;
    }
  }
  Code(hr, value);
}

// The class definitions of the names through the session's class model (a name not found
// prints "no class NAME"), one reference each.
std::vector<KXIClassDef*> ClassesOf(const std::wstring& names) {
  std::vector<KXIClassDef*> classes;
  KXIClassLookup* lookup = nullptr;
  TheDriver().host.GetClassLookup(&lookup);
  for (const std::wstring& name : SplitText(names, L';')) {
    if (name.empty()) continue;
    KXIClassDef* definition = nullptr;
    KXIString* text = NewText(name);
    if (lookup) lookup->FindClass(text, &definition);
    text->Release();
    if (definition) classes.push_back(definition);
    else HostLine(L"no class " + name);
  }
  if (lookup) lookup->Release();
  return classes;
}

void Load(const std::wstring& path) {
  Driver& d = TheDriver();
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return Code(HRESULT_FROM_WIN32(GetLastError()));
  d.module = module;
  Code(S_OK);
}

void Create(bool withHost) {
  Driver& d = TheDriver();
  using FactoryFunction = HRESULT(WINAPI*)(KXIGeneratorFactory**);
  auto create = Export<FactoryFunction>("CreateKXIGeneratorFactory", "CreateKXIGeneratorFactory@4");
  if (!create) return Code(KX_GEN_FAIL);
  KXIGeneratorFactory* factory = nullptr;
  HRESULT hr = create(&factory);
  if (hr < 0 || !factory) return Code(hr < 0 ? hr : KX_GEN_FAIL);
  if (d.generator) d.generator->Release();
  d.generator = nullptr;
  KXIUnknown* made = nullptr;
  hr = factory->CreateGenerator(&made);
  factory->Release();
  if (made) {
    made->QueryInterface(IID_KXIGenerator, reinterpret_cast<void**>(&d.generator));
    made->Release();
  }
  Code(hr);
  d.iconAsked = false;
  if (withHost && d.generator) Code(d.generator->SetHost(&d.host));
}

void Def() {
  KXIGeneratorDef* def = DrivenPart<KXIGeneratorDef>(IID_KXIGeneratorDef);
  if (!def) return Code(KX_GEN_FAIL);
  GUID id{};
  KXIString* name = nullptr;
  KXIString* description = nullptr;
  HRESULT hr = def->GetClassID(&id);
  const HRESULT named = def->GetShortName(&name);
  const HRESULT described = def->GetDescription(&description);
  if (hr >= 0) hr = named;
  if (hr >= 0) hr = described;
  wchar_t text[40] = L"";
  StringFromGUID2(id, text, 40);
  Code(hr, std::wstring(text) + L"|" + Shown(name) + L"|" + Shown(description));
  if (name) name->Release();
  if (description) description->Release();
  def->Release();
}

void Icon() {
  Driver& d = TheDriver();
  KXIGeneratorDef* def = DrivenPart<KXIGeneratorDef>(IID_KXIGeneratorDef);
  if (!def) return Code(KX_GEN_FAIL);
  HICON* icon = nullptr;
  const HRESULT hr = def->GetIcon(&icon);
  def->Release();
  std::wstring value = !icon || !*icon ? L"none" : d.iconAsked && icon == d.lastIcon ? L"same" : L"new";
  d.lastIcon = icon;
  d.iconAsked = true;
  Code(hr, value);
}

void Persist(const std::wstring& what, const std::wstring& direction, const std::wstring& path) {
  const bool section = what == L"section";
  const bool save = direction == L"save";
  if (!save && direction != L"load") Fail(L"--gen " + what + L" load|save FILE");
  FilePersist persist(save ? std::string() : ReadFileBytes(path), ProjectNameOf(path));
  HRESULT hr = 0;
  if (section) {
    KXIGeneratorUI* ui = DrivenPart<KXIGeneratorUI>(IID_KXIGeneratorUI);
    if (!ui) return Code(KX_GEN_FAIL);
    hr = save ? ui->SaveUI(&persist) : ui->LoadUI(&persist);
    ui->Release();
  } else {
    hr = save ? DrivenGenerator()->SaveProject(&persist) : DrivenGenerator()->LoadProject(&persist);
  }
  if (save && !WriteFileBytes(path, persist.Bytes())) HostLine(L"unwritable " + path);
  Code(hr);
}

// The generator's count as the object sees it: AddRef's answer less the one it took.
ULONG CountOf(KXIUnknown* object) {
  const ULONG count = object->AddRef();
  object->Release();
  return count - 1;
}

// "count IID": the interface asked for, the count seen through it while held, then the
// count seen through the generator once it is released.
void Count(const GUID& iid) {
  void* part = nullptr;
  const HRESULT hr = DrivenGenerator()->QueryInterface(iid, &part);
  if (hr != S_OK || !part) return Code(hr, L"-");
  const ULONG held = CountOf(static_cast<KXIUnknown*>(part));
  static_cast<KXIUnknown*>(part)->Release();
  Code(hr, std::to_wstring(held) + L" " + std::to_wstring(CountOf(DrivenGenerator())));
}

void Edition(const std::wstring& text) {
  GUID id{};
  if (FAILED(IIDFromString(text.c_str(), &id))) Fail(L"--gen edition: a {CLSID}, not " + text);
  KXIGenerator3* third = DrivenPart<KXIGenerator3>(IID_KXIGenerator3);
  if (!third) return Code(KX_GEN_FAIL);
  const HRESULT hr = third->SetClassID(id);
  third->Release();
  Code(hr);
}

// "override NAME [VALUE]": GetBuildOverride (its text) or SetBuildOverride.
void Override(const std::wstring& name, const std::wstring* value) {
  KXIGenerator2* second = DrivenPart<KXIGenerator2>(IID_KXIGenerator2);
  if (!second) return Code(KX_GEN_FAIL);
  KXIString* key = NewText(name);
  if (value) {
    KXIString* text = NewText(*value);
    Code(second->SetBuildOverride(key, text));
    if (text) text->Release();
  } else {
    KXIString* out = nullptr;
    const HRESULT hr = second->GetBuildOverride(key, &out);
    Code(hr, Shown(out));
    if (out) out->Release();
  }
  if (key) key->Release();
  second->Release();
}

// "messages": GetMessages, its count, then "message TEXT" per message.
void Messages() {
  KXIGenerator2* second = DrivenPart<KXIGenerator2>(IID_KXIGenerator2);
  if (!second) return Code(KX_GEN_FAIL);
  KXIStringList* list = nullptr;
  const HRESULT hr = second->GetMessages(&list);
  second->Release();
  uint32_t count = 0;
  if (list) list->GetCount(&count);
  Code(hr, std::to_wstring(count));
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* text = nullptr;
    list->GetAt(i, &text);
    HostLine(L"message " + Shown(text));
    if (text) text->Release();
  }
  if (list) list->Release();
}

}  // namespace

KXIGenerator* DrivenGenerator() {
  if (!TheDriver().generator) Fail(L"--gen create comes first");
  return TheDriver().generator;
}

KXIUnknown* DriverChangeSink() { return &TheDriver().sink; }

void PumpGenMessages() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    KxsHostPumpMessages();
  }
}

void GenDriverOperation(const std::wstring& op, const std::vector<std::wstring>& args, size_t& next) {
  Driver& d = TheDriver();
  if (op == L"load") return Load(WinePathOf(TakeArgument(args, next, L"DLL")));
  if (op == L"register" || op == L"unregister") {
    using Entry = HRESULT(WINAPI*)();
    auto entry = op == L"register" ? Export<Entry>("DllRegisterServer", "DllRegisterServer@0")
                                   : Export<Entry>("DllUnregisterServer", "DllUnregisterServer@0");
    return Code(entry ? entry() : KX_GEN_FAIL);
  }
  if (op == L"create") {
    const bool nohost = HasArgument(args, next) && args[next] == L"nohost";
    if (nohost) ++next;
    return Create(!nohost);
  }
  if (op == L"libs") {
    const std::vector<std::wstring> paths = SplitText(WinePathOf(TakeArgument(args, next, L"LIB;...|-")), L';');
    std::vector<const wchar_t*> list;
    for (const std::wstring& path : paths)
      if (!path.empty() && path != L"-") list.push_back(path.c_str());
    RtSetLibraryList(SyGetIdeContext()->session, list.data(), static_cast<int>(list.size()));
    return;
  }
  if (op == L"name") {
    d.projectName = TakeArgument(args, next, L"NAME");
    return;
  }
  if (op == L"cancel") return d.host.CancelAt(TakeNumber(args, next, L"K"));
  if (op == L"reset") return Code(DrivenGenerator()->NewProject());
  if (op == L"def") return Def();
  if (op == L"icon") return Icon();
  if (op == L"qi") {
    void* part = nullptr;
    const HRESULT hr = DrivenGenerator()->QueryInterface(ParseIid(TakeArgument(args, next, L"IID")), &part);
    if (hr == S_OK && part) static_cast<KXIUnknown*>(part)->Release();
    return Code(hr);
  }
  if (op == L"slot") {
    const std::wstring part = TakeArgument(args, next, L"gen|ui|run");
    const long slot = TakeNumber(args, next, L"N");
    const GUID& iid = part == L"gen"   ? IID_KXIGenerator
                      : part == L"ui"  ? IID_KXIGeneratorUI
                      : part == L"run" ? IID_KXIGeneratorRunProject
                                       : (Fail(L"--gen slot gen|ui|run N"), IID_KXIUnknown);
    SlotKind(part, slot);
    KXIUnknown* object = DrivenPart<KXIUnknown>(iid);
    if (!object) return Code(KX_GEN_FAIL, L"-");
    CallSlot(object, part, slot);
    object->Release();
    return PumpGenMessages();
  }
  if (op == L"objects") {
    const std::wstring names = TakeArgument(args, next, L"NAME;...|-|null");
    if (names == L"null") return Code(DrivenGenerator()->SetObjects(nullptr, 0));
    std::vector<KXIClassDef*> classes = names == L"-" ? std::vector<KXIClassDef*>() : ClassesOf(names);
    KXIClassDef* none = nullptr;
    const HRESULT hr =
        DrivenGenerator()->SetObjects(classes.empty() ? &none : classes.data(), static_cast<uint32_t>(classes.size()));
    for (KXIClassDef* definition : classes) reinterpret_cast<KXIUnknown*>(definition)->Release();
    return Code(hr);
  }
  if (op == L"project" && HasArgument(args, next) && args[next] == L"name") {
    ++next;
    d.projectName = TakeArgument(args, next, L"NAME");
    return;
  }
  if (op == L"edition") return Edition(TakeArgument(args, next, L"CLSID"));
  if (op == L"override") {
    const std::wstring name = TakeArgument(args, next, L"NAME");
    if (!HasArgument(args, next)) return Override(name, nullptr);
    const std::wstring value = TakeArgument(args, next, L"VALUE");
    return Override(name, &value);
  }
  if (op == L"count") return Count(ParseIid(TakeArgument(args, next, L"IID")));
  if (ManagedListsOperation(op, args, next)) return;
  if (op == L"messages") return Messages();
  if (op == L"show") return GenShowMessages();
  if (op == L"refresh") {
    KXIGenerator4* fourth = DrivenPart<KXIGenerator4>(IID_KXIGenerator4);
    if (!fourth) return Code(KX_GEN_FAIL);
    const HRESULT hr = fourth->RefreshServerSettings();
    fourth->Release();
    PumpGenMessages();
    return Code(hr);
  }
  if (op == L"debug") {
    KXIGeneratorRunProject* run = DrivenPart<KXIGeneratorRunProject>(IID_KXIGeneratorRunProject);
    if (!run) return Code(KX_GEN_FAIL);
    const HRESULT hr = run->Debug();
    run->Release();
    return Code(hr);
  }
  if (op == L"project" || op == L"section") {
    const std::wstring direction = TakeArgument(args, next, L"load|save");
    return Persist(op, direction, WinePathOf(TakeArgument(args, next, L"FILE")));
  }
  if (op == L"modified") {
    int modified = 77;
    const HRESULT hr = DrivenGenerator()->IsModified(&modified);
    return Code(hr, std::to_wstring(modified));
  }
  if (op == L"build") {
    const HRESULT hr = DrivenGenerator()->Build();
    PumpGenMessages();
    return Code(hr);
  }
  if (op == L"run") {
    KXIGeneratorRunProject* run = DrivenPart<KXIGeneratorRunProject>(IID_KXIGeneratorRunProject);
    if (!run) return Code(KX_GEN_FAIL);
    const HRESULT hr = run->Run();
    run->Release();
    return Code(hr);
  }
  if (op == L"title" || op == L"status") return CallSlot(DrivenGenerator(), L"gen", op == L"title" ? 9 : 10);
  if (ManagedGenOperation(op, args, next)) return;
  if (ManagedSheetOperation(op, args, next)) return;
  if (SheetFocusOperation(op, args, next)) return;
  if (IsWsModelOperation(op)) return WsModelOperation(op, args, next);
  if (IsGenPagesOperation(op)) return GenPagesOperation(op, args, next);
  Fail(L"unknown --gen operation " + op);
}

void GenShutdown() {
  GenPagesShutdown();
  Driver& d = TheDriver();
  if (d.generator) d.generator->Release();
  d.generator = nullptr;
}

}  // namespace kxdevhost
