// The web report container generator's settings record, its connection defaults and the
// profile reads.
#include "definition/wg_settings.h"

#include <cwchar>

#include "base/ocg_generator_base.h"
#include "base/ocg_module.h"
#include "kxdbprofiles.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsystem.h"

namespace {

std::wstring KcText(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return {};
  return value;
}

// The property's text when the profile has it.
bool ProfileValue(IKX_Profile* profile, const wchar_t* name, std::wstring* value) {
  IKcString* text = nullptr;
  if (FAILED(profile->GetProperty(0, name, &text)) || !text) return false;
  *value = KcText(text);
  text->Release();
  return true;
}

}  // namespace

KXGGVGServerInfo::KXGGVGServerInfo(HRESULT* status) {
  HRESULT result = 0;
  for (KXIString** slot :
       {&packageName, &packageComments, &componentName, &profileName, &hostName, &loginId, &password})
    if (CreateKXIString(L"", slot) != 0) result = KXG_FAIL;
  if (CreateKXIStringList(&serviceClasses) != 0) result = KXG_FAIL;
  if (status) *status = result;
}

KXGGVGServerInfo::~KXGGVGServerInfo() {
  for (KXIString* text : {packageName, packageComments, componentName, profileName, hostName, loginId, password})
    if (text) text->Release();
  if (serviceClasses) serviceClasses->Release();
}

namespace kxwg {

std::wstring Text(KXIString* text) { return kxocg::TextOf(text); }

HRESULT SetText(KXIString** slot, const std::wstring& text) { return kxocg::ReplaceString(slot, text.c_str()); }

std::vector<std::wstring> Names(KXIStringList* list) {
  std::vector<std::wstring> names;
  uint32_t count = 0;
  if (!list || list->GetCount(&count) != 0) return names;
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (list->GetAt(i, &name) != 0 || !name) continue;
    names.push_back(Text(name));
    name->Release();
  }
  return names;
}

HRESULT ApplyConnectionDefaults(KXGGVGServerInfo* info) {
  if (!info) return KXG_FAIL;
  kxocg::ConnectionDefaults defaults;
  defaults.server = kxocg::LoopbackHostName();
  defaults.loginId = kxocg::DefaultLoginId();
  kxocg::ReadConnectionDefaults(&defaults);
  info->port = defaults.port;
  HRESULT status = SetText(&info->hostName, defaults.server);
  if (status == 0) status = SetText(&info->loginId, defaults.loginId);
  if (status == 0) status = SetText(&info->password, defaults.password);
  return status;
}

HRESULT NewServerInfo(KXGGVGServerInfo** info) {
  if (!info) return KXG_FAIL;
  *info = nullptr;
  HRESULT status = 0;
  auto* made = new KXGGVGServerInfo(&status);
  if (!made) return KXG_FAIL;
  if (status == 0) status = ApplyConnectionDefaults(made);
  if (status != 0) {
    delete made;
    return KXG_FAIL;
  }
  *info = made;
  return 0;
}

HRESULT ReadServerProfile(KXGGVGServerInfo* info) {
  if (!info || !info->profileName) return KXG_FAIL;
  const std::wstring name = Text(info->profileName);
  if (name.empty()) return KXG_FAIL;
  IOclProfileManager* manager = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager))) || !manager)
    return KXG_FAIL;
  IKX_Profile* profile = nullptr;
  const HRESULT opened = manager->OpenProfile(name.c_str(), &profile);
  manager->Release();
  if (FAILED(opened) || !profile) return KXG_FAIL;
  std::wstring value;
  if (ProfileValue(profile, L"UserName", &value)) SetText(&info->loginId, value);
  if (ProfileValue(profile, L"Password", &value)) SetText(&info->password, value);
  if (ProfileValue(profile, L"HostName", &value)) SetText(&info->hostName, value);
  if (ProfileValue(profile, L"Port", &value)) info->port = kxocg::DecimalPrefix(value.c_str());
  profile->Release();
  return 0;
}

namespace {

IDBProfileManager* DatabaseStore() {
  SyIdeContext* ide = SyGetIdeContext();
  IDBProfileManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager))))
    return nullptr;
  return manager;
}

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> DatabaseSettings(const std::wstring& name) {
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  if (name.empty()) return pairs;
  IDBProfileManager* manager = DatabaseStore();
  if (!manager) return pairs;
  IKX_Profile* profile = nullptr;
  const HRESULT opened = manager->OpenProfile(name.c_str(), &profile);
  manager->Release();
  if (FAILED(opened) || !profile) return pairs;
  static const struct {
    UINT id;
    const wchar_t* property;
  } kSettings[] = {{130, L"DBMS"},        {131, L"DBParm"},   {132, L"Lock"},      {133, L"LogId"},
                   {134, L"LogPassword"}, {135, L"Database"}, {136, L"ServerName"}};
  std::wstring dbms;
  if (ProfileValue(profile, L"DBMS", &dbms) && !dbms.empty()) {
    for (const auto& setting : kSettings) {
      std::wstring value;
      if (ProfileValue(profile, setting.property, &value)) pairs.emplace_back(kxocg::LoadText(setting.id), value);
    }
  }
  profile->Release();
  return pairs;
}

}  // namespace kxwg
