// The proxy generator's shared state: construction and destruction, the variant, the
// registry defaults, the profile values and the profile-missing warning.
#include "definition/pg_state.h"

#include "base/ocg_module.h"
#include "definition/pg_variant.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxgenshare/kxgenshare.h"
#include "kxsystem.h"

KXOPGGeneratorState::KXOPGGeneratorState() { settings = new KXGOPGServerInfo(); }

KXOPGGeneratorState::~KXOPGGeneratorState() {
  if (workNames) workNames->Release();
  if (workClasses) workClasses->Release();
  if (notifier) notifier->Release();
  delete settings;
}

bool KXOPGGeneratorState::IsServerVariant() const { return kxpg::IsServerVariant(classId); }

void KXOPGGeneratorState::UpdateVariant() { serverVariant = IsServerVariant() ? 1 : 0; }

std::wstring KXOPGGeneratorState::VariantText(UINT harbexId, UINT serverId) const {
  return kxocg::LoadText(serverVariant ? serverId : harbexId);
}

HRESULT KXOPGGeneratorState::LoadRegistryDefaults() {
  if (!settings) return 0;
  return kxocg::TakeConnectionDefaults(&settings->host, &settings->port, &settings->user, &settings->password);
}

HRESULT KXOPGGeneratorState::LoadProfileValues() {
  if (!settings || !settings->profile) return KX_GEN_FAIL;
  kxocg::ProfileValues values;
  if (!kxocg::ReadProfile(kxocg::TextOf(settings->profile).c_str(), &values)) return KX_GEN_FAIL;
  if (values.hasUser) kxocg::ReplaceString(&settings->user, values.user.c_str());
  if (values.hasPassword) kxocg::ReplaceString(&settings->password, values.password.c_str());
  if (values.hasHost) kxocg::ReplaceString(&settings->host, values.host.c_str());
  if (values.hasPort) settings->port = values.port;
  return 0;
}

std::wstring KXOPGGeneratorState::TargetFolder() const {
  wchar_t target[260] = {};
  if (!GetTargetFullName(SyGetIdeContext(), target, 260)) return std::wstring();
  wchar_t* folder = KcPathDirectoryDup(target);
  if (!folder) return std::wstring();
  std::wstring text = folder;
  KcDelete(folder);
  return text;
}

void KXOPGGeneratorState::NotifyModified(int value) {
  if (notifier) static_cast<kxocg::KXOCGChangeSink*>(notifier)->Changed(value);
}

void KXOPGGeneratorState::ShowProfileMissing() {
  const std::wstring text = kxocg::LoadText(4050);
  const std::wstring caption = kxocg::LoadText(4051);
  SyMessageBoxText(SyGetIdeContext(), sheetWindow, caption.c_str(), text.c_str(), MB_OK | MB_ICONWARNING);
}
