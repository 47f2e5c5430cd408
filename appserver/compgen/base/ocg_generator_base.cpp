// The generators' shared plumbing: counts, interface answers, message routing, connection
// defaults and the build-override helpers.
#include "base/ocg_generator_base.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "base/ocg_module.h"
#include "kxcrypto/kxcrypto.h"
#include "kxframework/kxg_helpers.h"
#include "kxprofiles.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxruntime/rt_class.h"
#include "kxsystem.h"

namespace kxocg {

namespace {

int32_t g_lockCount = 0;

// The module's string `id` with up to three texts filled in ("%s" placeholders); null
// texts count as empty. The format is cut at 127 characters.
std::wstring FormatText(UINT id, const wchar_t* a, const wchar_t* b, const wchar_t* c) {
  std::wstring format = LoadText(id);
  if (format.size() > 127) format.resize(127);
  const wchar_t* args[3] = {a ? a : L"", b ? b : L"", c ? c : L""};
  size_t needed = format.size() + 1;
  for (const wchar_t* arg : args) needed += wcslen(arg);
  std::vector<wchar_t> buffer(needed + 16);
  _snwprintf(buffer.data(), buffer.size() - 1, format.c_str(), args[0], args[1], args[2]);
  buffer.back() = 0;
  return std::wstring(buffer.data());
}

}  // namespace

int32_t LockCount() { return g_lockCount; }

HRESULT LockServer(int lock) {
  if (lock) ++g_lockCount;
  else if (g_lockCount > 0) --g_lockCount;
  return 0;
}

HRESULT AnswerInterface(const GUID& iid, void** object, const InterfaceEntry* table, size_t count) {
  if (!object) return KX_GEN_FAIL;
  for (size_t i = 0; i < count; ++i) {
    if (RtIsEqualGuid(&iid, table[i].iid)) {
      *object = table[i].part;
      table[i].part->AddRef();
      return 0;
    }
  }
  return KX_GEN_FAIL;
}

// ---- The factory

HRESULT __stdcall FactoryBase::QueryInterface(const GUID& iid, void** object) {
  const InterfaceEntry table[] = {{&IID_KXIUnknown, this}, {&IID_KXIGeneratorFactory, this}};
  return AnswerInterface(iid, object, table);
}

ULONG __stdcall FactoryBase::AddRef() {
  references = static_cast<uint16_t>(references + 1);
  return references;
}

ULONG __stdcall FactoryBase::Release() {
  references = static_cast<uint16_t>(references - 1);
  const ULONG left = references;
  if (left == 0) delete this;
  return left;
}

HRESULT __stdcall FactoryBase::LockServer(int lock) { return kxocg::LockServer(lock); }

HRESULT RegisterModule(const GUID& classId, const wchar_t* moduleName) {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(moduleName, &name);
  if (made < 0 || !name) {
    if (name) name->Release();
    return made < 0 ? made : KX_GEN_FAIL;
  }
  const HRESULT result = RegisterGenerator(classId, 0, name);
  name->Release();
  return result;
}

HRESULT UnregisterModule(const GUID& classId) { return UnregisterGenerator(classId); }

// ---- What the objects' slots share

HRESULT FitToParent(HWND sheet, HWND parent) {
  if (sheet && parent) {
    RECT area = {};
    GetClientRect(parent, &area);
    MoveWindow(sheet, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  }
  return 0;
}

void HoldSink(KXIUnknown** slot, KXIUnknown* sink) {
  if (sink) sink->AddRef();
  if (*slot) (*slot)->Release();
  *slot = sink;
}

HRESULT ApplyObjectsByName(KXIGeneratorHost* host, const std::vector<std::wstring>& objects, KXIGenerator* generator) {
  if (!host) return KX_GEN_FAIL;
  KXIClassLookup* application = nullptr;
  const HRESULT asked = host->GetClassLookup(&application);
  if (asked != 0 || !application) return asked != 0 ? asked : KX_GEN_FAIL;
  std::vector<KXIClassDef*> found;
  for (const std::wstring& object : objects) {
    KXIString* name = nullptr;
    if (NewString(object.c_str(), &name) != 0) continue;
    KXIClassDef* definition = nullptr;
    if (application->GetClassDefinition(name, &definition) == 0 && definition) found.push_back(definition);
    name->Release();
  }
  if (!found.empty()) generator->SetObjects(found.data(), static_cast<uint32_t>(found.size()));
  for (KXIClassDef* definition : found) definition->Release();
  application->Release();
  return asked;
}

// ---- GeneratorBase

GeneratorBase::GeneratorBase() = default;

GeneratorBase::~GeneratorBase() {
  if (statusText) statusText->Release();
  if (host) host->Release();
  if (collectedMessages) collectedMessages->Release();
}

ULONG GeneratorBase::IncrementCount() {
  references = static_cast<uint16_t>(references + 1);
  return references;
}

ULONG GeneratorBase::DecrementCount() {
  references = static_cast<uint16_t>(references - 1);
  return references;
}

ULONG GeneratorBase::ReleaseObject() {
  const ULONG left = DecrementCount();
  if (left == 0) delete this;
  return left;
}

void GeneratorBase::AttachHost(KXIGeneratorHost* newHost) {
  if (host) host->Release();
  host = newHost;
  secondGenerationHost = 0;
  if (!host) return;
  host->AddRef();
  void* second = nullptr;
  if (host->QueryInterface(IID_KXIGeneratorHost2, &second) == 0 && second) {
    secondGenerationHost = 1;
    static_cast<KXIUnknown*>(second)->Release();
  }
}

HRESULT GeneratorBase::GetStatus(KXIString** text) const {
  if (!text) return KX_GEN_FAIL;
  *text = statusText;
  if (statusText) statusText->AddRef();
  return 0;
}

HRESULT GeneratorBase::SetStatus(const wchar_t* text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text, &made) == 0) {
    if (statusText) statusText->Release();
    statusText = made;
  }
  if (!host) return 0;
  host->ShowGeneratorStatus(Primary());
  if (secondGenerationHost) {
    KXIString* line = nullptr;
    const std::wstring shown = FormatText(1134, text, nullptr, nullptr);
    if (CreateKXIString(shown.c_str(), &line) == 0) {
      host->ShowStatus(line);
      line->Release();
    }
  }
  return 0;
}

void GeneratorBase::PostHostMessage(wchar_t* text, const wchar_t* detail) {
  if (!text) return;
  for (wchar_t* p = text; *p; ++p)
    if (*p == L'\n' || *p == L'\r' || *p == L'\t') *p = L' ';
  if (!host) return;
  KXIString* line = nullptr;
  if (CreateKXIString(text, &line) != 0) return;
  if (detail) {
    KXIString* second = nullptr;
    if (CreateKXIString(detail, &second) == 0) {
      host->WriteNavigableOutput(line, second);
      second->Release();
    }
  } else {
    host->WriteOutput(line);
  }
  line->Release();
}

void GeneratorBase::PostHostMessage(const std::wstring& text, const wchar_t* detail) {
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(0);
  PostHostMessage(buffer.data(), detail);
}

int GeneratorBase::ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style, int mode) {
  if (host && mode == 0) {
    PostHostMessage(FormatText(1167, text, nullptr, nullptr), L"");
    return CollectMessage(text);
  }
  if (secondGenerationHost || mode == 1)
    return SyMessageBoxText(SyGetIdeContext(), owner, caption ? caption : L"", text ? text : L"", style);
  return CollectMessage(text);
}

HRESULT GeneratorBase::CollectMessage(const wchar_t* text) {
  if (!collectedMessages && CreateKXIStringList(&collectedMessages) != 0) return KX_GEN_FAIL;
  KXIString* line = nullptr;
  const HRESULT made = CreateKXIString(text, &line);
  if (made != 0) return made;
  const HRESULT added = collectedMessages->Add(line);
  line->Release();
  return added;
}

HRESULT GeneratorBase::GetCollectedMessages(KXIStringList** list, HRESULT noneResult) const {
  if (!list) return KX_GEN_FAIL;
  if (!collectedMessages) {
    *list = nullptr;
    return noneResult;
  }
  *list = collectedMessages;
  collectedMessages->AddRef();
  return 0;
}

void GeneratorBase::AddGenerationMessage(UINT id, const wchar_t* text1, const wchar_t* text2) {
  generationMessages.Add(FormatText(id, text1, text2, nullptr).c_str());
}

void GeneratorBase::AddGenerationMessage3(UINT id, const wchar_t* text1, const wchar_t* text2, const wchar_t* text3) {
  generationMessages.Add(FormatText(id, text1, text2, text3).c_str());
}

// ---- Connection defaults

std::wstring LoopbackHostName() { return L"localhost"; }

std::wstring DefaultLoginId() {
  wchar_t buffer[256] = {};
  SyProfileGetString(SyGetIdeContext(), L"Ocelin", L"DefaultLogID", L"vdghmbvy", buffer, 256);
  return buffer;
}

namespace {

// The value's text when present and at most `longest` characters long.
bool ReadValue(SyIdeContext* context, const wchar_t* name, std::wstring* out, int longest = 255) {
  std::vector<wchar_t> buffer(static_cast<size_t>(longest) + 2);
  const int length = SyRegGetString(context, kConnectionKey, name, nullptr, buffer.data(), longest + 2);
  if (length < 1 || length > longest) return false;
  out->assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

// The protected form of a password is the hex text of an encrypted blob, several hundred
// characters long: LogPass is read whole up to this length.
constexpr int kLongestProtectedSecret = 8192;

// True when the key exists below the registry root (an empty key too).
bool KeyExists() {
  const wchar_t* root = KxsHostRegistryRoot();
  const std::wstring path = std::wstring(root ? root : L"") + L"\\" + kConnectionKey;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

bool ReadConnectionDefaults(ConnectionDefaults* out) {
  if (!out) return false;
  SyIdeContext* context = SyGetIdeContext();
  if (!KeyExists()) return false;
  ConnectionDefaults values;
  std::wstring text;
  values.server = ReadValue(context, L"Server", &text) ? text : LoopbackHostName();
  values.port = ReadValue(context, L"Port", &text) ? DecimalPrefix(text.c_str()) : 9000;
  values.loginId = ReadValue(context, L"LogID", &text) ? text : DefaultLoginId();
  values.password.clear();
  if (ReadValue(context, L"LogPass", &text, kLongestProtectedSecret) && !UnprotectSecret(text, &values.password))
    values.password = text.size() <= 255 ? text : std::wstring();
  *out = values;
  return true;
}

HRESULT TakeConnectionDefaults(KXIString** server, int32_t* port, KXIString** loginId, KXIString** password) {
  ConnectionDefaults values;
  if (!ReadConnectionDefaults(&values)) return 0;
  ReplaceString(server, values.server.c_str());
  *port = values.port;
  ReplaceString(loginId, values.loginId.c_str());
  return ReplaceString(password, values.password.c_str());
}

bool WriteConnectionDefaults(const ConnectionDefaults& values) {
  SyIdeContext* context = SyGetIdeContext();
  std::wstring stored;
  if (!ProtectSecret(values.password, &stored)) return false;
  const std::wstring port = std::to_wstring(values.port);
  int ok = SyRegSetValue(context, kConnectionKey, L"Server", values.server.c_str());
  ok &= SyRegSetValue(context, kConnectionKey, L"Port", port.c_str());
  ok &= SyRegSetValue(context, kConnectionKey, L"LogID", values.loginId.c_str());
  ok &= SyRegSetValue(context, kConnectionKey, L"LogPass", stored.c_str());
  return ok != 0;
}

namespace {

// The text `input` through a new cryptor: protected (Encrypt, then Encode into hex text) or
// back (Decode, then Decrypt) into *output; an empty text stays empty. False, *output
// untouched, when the cryptor cannot be made or a step fails.
bool RunCryptor(const std::wstring& input, std::wstring* output, bool protect) {
  if (!output) return false;
  if (input.empty()) {
    output->clear();
    return true;
  }
  IKxCryptor* cryptor = nullptr;
  if (FAILED(CyCreateCryptor(&cryptor, 0, nullptr)) || !cryptor) return false;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  wchar_t* text = nullptr;
  const bool steps = protect ? SUCCEEDED(cryptor->Encrypt(input.c_str(), &bytes, &length)) &&
                                   SUCCEEDED(cryptor->Encode(bytes, length, &text))
                             : SUCCEEDED(cryptor->Decode(input.c_str(), &bytes, &length)) &&
                                   SUCCEEDED(cryptor->Decrypt(bytes, length, &text));
  const bool done = steps && text;
  if (done) output->assign(text);
  cryptor->Free(text);
  cryptor->Free(bytes);
  cryptor->Destroy();
  return done;
}

}  // namespace

bool ProtectSecret(const std::wstring& plain, std::wstring* stored) { return RunCryptor(plain, stored, true); }

bool UnprotectSecret(const std::wstring& stored, std::wstring* plain) { return RunCryptor(stored, plain, false); }

// ---- Server profiles

bool ReadProfile(const wchar_t* name, ProfileValues* out) {
  if (!name || !*name || !out) return false;
  IOclProfileManager* manager = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager))) || !manager)
    return false;
  IKX_Profile* profile = nullptr;
  const bool opened = SUCCEEDED(manager->OpenProfile(name, &profile)) && profile;
  if (opened) {
    ProfileValues values;
    auto take = [&](const wchar_t* property, std::wstring* text) -> bool {
      IKcString* value = nullptr;
      if (FAILED(profile->GetProperty(0, property, &value)) || !value) return false;
      const wchar_t* raw = nullptr;
      const bool has = SUCCEEDED(value->GetText(&raw)) && raw;
      if (has) text->assign(raw);
      value->Release();
      return has;
    };
    values.hasUser = take(L"UserName", &values.user);
    values.hasPassword = take(L"Password", &values.password);
    values.hasHost = take(L"HostName", &values.host);
    std::wstring port;
    values.hasPort = take(L"Port", &port);
    if (values.hasPort) values.port = DecimalPrefix(port.c_str());
    *out = values;
    profile->Release();
  }
  manager->Release();
  return opened;
}

// ---- Build overrides

Override FindOverride(KXIString* name) {
  const std::wstring text = TextOf(name);
  if (!name) return Override::None;
  static const struct {
    const wchar_t* name;
    Override which;
  } kNames[] = {{L"LiveEdit", Override::LiveEdit},   {L"ServerName", Override::ServerName},
                {L"Port", Override::Port},           {L"ServerProfile", Override::ServerProfile},
                {L"LoginUser", Override::LoginUser}, {L"LoginPassword", Override::LoginPassword}};
  for (const auto& entry : kNames)
    if (_wcsicmp(text.c_str(), entry.name) == 0) return entry.which;
  return Override::None;
}

HRESULT GetOverride(const OverrideFields* fields, KXIString* name, KXIString** value) {
  if (!value) return KX_GEN_FAIL;
  *value = nullptr;
  if (!fields) return KX_GEN_FAIL;
  switch (FindOverride(name)) {
    case Override::LiveEdit:
      if (!fields->liveEditing) break;
      return NewString(*fields->liveEditing ? L"TRUE" : L"FALSE", value);
    case Override::ServerName:
      if (!fields->serverName) break;
      return NewString(TextOf(*fields->serverName).c_str(), value);
    case Override::Port:
      if (!fields->port) break;
      return NewString(std::to_wstring(*fields->port).c_str(), value);
    case Override::ServerProfile:
      if (!fields->serverProfile) break;
      return NewString(TextOf(*fields->serverProfile).c_str(), value);
    case Override::LoginUser:
      if (!fields->loginUser) break;
      return NewString(TextOf(*fields->loginUser).c_str(), value);
    case Override::LoginPassword:
      if (!fields->loginPassword) break;
      return NewString(TextOf(*fields->loginPassword).c_str(), value);
    case Override::None:
      break;
  }
  return KX_GEN_FAIL;
}

HRESULT SetOverride(const OverrideFields* fields, KXIString* name, KXIString* value) {
  if (!fields || !value) return KX_GEN_FAIL;
  const std::wstring text = TextOf(value);
  // The text slot the name reaches (null for the two number-like overrides).
  KXIString** slot = nullptr;
  switch (FindOverride(name)) {
    case Override::LiveEdit:
      if (!fields->liveEditing) return KX_GEN_FAIL;
      return ParseLiveEdit(value, fields->liveEditing);
    case Override::Port:
      if (!fields->port) return KX_GEN_FAIL;
      *fields->port = DecimalPrefix(text.c_str());
      return 0;
    case Override::ServerName:
      slot = fields->serverName;
      break;
    case Override::ServerProfile:
      slot = fields->serverProfile;
      break;
    case Override::LoginUser:
      slot = fields->loginUser;
      break;
    case Override::LoginPassword:
      slot = fields->loginPassword;
      break;
    case Override::None:
      break;
  }
  return slot ? ReplaceString(slot, text.c_str()) : KX_GEN_FAIL;
}

std::wstring TextOf(KXIString* text) {
  if (!text) return std::wstring();
  const wchar_t* value = nullptr;
  if (text->GetText(&value) != 0 || !value) return std::wstring();
  return value;
}

HRESULT NewString(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  const HRESULT made = CreateKXIString(text, out);
  if (made != 0 || !*out) {
    *out = nullptr;
    return made != 0 ? made : KX_GEN_FAIL;
  }
  return 0;
}

HRESULT ReplaceString(KXIString** slot, const wchar_t* text) {
  if (!slot) return KX_GEN_FAIL;
  KXIString* made = nullptr;
  const HRESULT status = NewString(text, &made);
  if (status != 0) return status;
  if (*slot) (*slot)->Release();
  *slot = made;
  return 0;
}

int32_t DecimalPrefix(const wchar_t* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
  int64_t value = 0;
  while (*text >= L'0' && *text <= L'9') {
    value = value * 10 + (*text++ - L'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

HRESULT ParseLiveEdit(KXIString* value, int32_t* flag) {
  if (!value || !flag) return KX_GEN_FAIL;
  const std::wstring text = TextOf(value);
  if (_wcsicmp(text.c_str(), L"TRUE") == 0) {
    *flag = 1;
    return 0;
  }
  if (_wcsicmp(text.c_str(), L"FALSE") == 0) {
    *flag = 0;
    return 0;
  }
  return KX_GEN_FAIL;
}

}  // namespace kxocg
