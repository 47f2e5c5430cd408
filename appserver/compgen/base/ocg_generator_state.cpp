// The component generator's shared state: construction and destruction of its fields, the
// connection defaults, the host's library list, the option set and the component cookies.
#include "base/ocg_generator_state.h"

#include <cwchar>

#include "base/ocg_class_ids.h"
#include "base/ocg_module.h"
#include "kxcommon/kc_pool.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_class.h"

KXOCGGeneratorState::KXOCGGeneratorState() {
  libraries.SetGrowStep(16);
  info = new KXGOCGServerInfo();
  ideContext = SyGetIdeContext();
}

KXOCGGeneratorState::~KXOCGGeneratorState() {
  if (workNames) workNames->Release();
  if (workClasses) workClasses->Release();
  if (consolidatedLibrary) consolidatedLibrary->Release();
  if (resourceFile) resourceFile->Release();
  if (liveEditLibraryList) liveEditLibraryList->Release();
  if (uiHost) uiHost->Release();
  for (KXIString* held : {runSettings.application, runSettings.arguments, runSettings.startIn})
    if (held) held->Release();
  if (libraryFlags) KcDelete(libraryFlags);
  if (javaVmLibrary) FreeLibrary(javaVmLibrary);
  if (info) info->Destroy(1);
}

bool KXOCGGeneratorState::IsEdition() const { return RtIsEqualGuid(&classId, &kxocg::kComponentGeneratorEdition) != 0; }

std::wstring KXOCGGeneratorState::EditionText(UINT harbexId, UINT serverId) const {
  return kxocg::LoadText(IsEdition() ? serverId : harbexId);
}

std::wstring KXOCGGeneratorState::BaseFolder(bool orReference) const {
  std::wstring folder;
  if (!targetPath.empty()) {
    const size_t slash = targetPath.find_last_of(L"\\/");
    if (slash != std::wstring::npos) folder = targetPath.substr(0, slash + 1);
  } else if (orReference) {
    folder = referenceFolder;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder.push_back(L'\\');
  }
  return folder;
}

HRESULT KXOCGGeneratorState::ApplyConnectionDefaults() {
  if (!info) return 0;
  return kxocg::TakeConnectionDefaults(&info->hostName, &info->port, &info->loginId, &info->password);
}

HRESULT KXOCGGeneratorState::TakeLibraryList(const wchar_t* list) {
  libraries.Clear();
  if (libraryFlags) KcDelete(libraryFlags);
  libraryFlags = nullptr;
  libraryFlagCount = 0;
  if (!list) return 0;
  kxocg::ReplaceString(&liveEditLibraryList, list);
  int32_t pieces = 1;
  const wchar_t* start = list;
  for (const wchar_t* p = list;; ++p) {
    if (*p == L';' || *p == 0) {
      libraries.Add(std::wstring(start, static_cast<size_t>(p - start)).c_str());
      if (*p == 0) break;
      ++pieces;
      start = p + 1;
    }
  }
  libraryFlags = static_cast<int32_t*>(KcNew(sizeof(int32_t) * static_cast<size_t>(pieces)));
  if (!libraryFlags) return KX_GEN_FAIL;
  memset(libraryFlags, 0, sizeof(int32_t) * static_cast<size_t>(pieces));
  libraryFlagCount = pieces;
  return 0;
}

HRESULT KXOCGGeneratorState::BuildOptions(RtSession* session, KXGOptions* options) {
  if (!options || !info) return KX_GEN_FAIL;
  const bool named = info->implementsInterface && info->interfaceName;
  const struct {
    const wchar_t* name;
    int32_t value;
  } kLongs[] = {{L"IssueErrorForUnsupportedTypes", info->errorOnUnsupportedTypes},
                {L"SupportNullValues", info->allowNullValues},
                {L"DeployVariables", info->exposeInstanceVariables},
                {L"DeployEvents", info->exposeUserEvents},
                {L"RaiseKXUserException", info->supportRuntimeErrors},
                {L"FunctionIsOverloaded", 0},
                {L"IsWithinStructure", 0},
                {L"IsWithinException", 0},
                {L"CollapseClassHierarchy", info->collapseClassHierarchy ? 1 : 0}};
  auto store = [&](const wchar_t* name, KXIValue* value) -> HRESULT {
    KXIString* key = nullptr;
    HRESULT status = kxocg::NewString(name, &key);
    if (status == 0) status = options->Set(key, value);
    if (key) key->Release();
    return status;
  };
  for (const auto& entry : kLongs) {
    KXIValue* value = nullptr;
    HRESULT status = CreateKXIValue(15, session, &value);
    if (status == 0 && value) status = value->SetValueFromLong(entry.value);
    if (status == 0 && value) status = store(entry.name, value);
    if (value) value->Release();
    if (status != 0) return status;
  }
  KXIValue* value = nullptr;
  HRESULT status = CreateKXIValue(19, session, &value);
  KXIString* text = nullptr;
  if (status == 0) status = kxocg::NewString(named ? kxocg::TextOf(info->interfaceName).c_str() : L"", &text);
  if (status == 0 && value) status = value->SetValueFromString(text);
  if (status == 0 && value) status = store(L"ImplementedInterfaceName", value);
  if (text) text->Release();
  if (value) value->Release();
  return status;
}

HRESULT KXOCGGeneratorState::UpdateComponentCookies(OcelinRepositoryClient* repository) {
  if (!info || !info->packageName || kxocg::TextOf(info->packageName).empty() || !repository) return KX_GEN_FAIL;
  const std::wstring package = kxocg::TextOf(info->packageName);
  const std::wstring property = kxocg::LoadText(109);
  HRESULT result = 0;
  for (int32_t i = 0; i < info->componentCount; ++i) {
    KXGOCGComponentInfo& record = info->components[i];
    if (!record.componentName) continue;
    const std::wstring component = kxocg::TextOf(record.componentName);
    wchar_t* value = nullptr;
    const int found = repository->GetComponentProperty(package.c_str(), component.c_str(), property.c_str(), &value);
    if (found == 0) {
      record.cookie = kxocg::DecimalPrefix(value) + 1;
    } else if (found == 1) {
      result = KX_GEN_FAIL;
    } else {
      record.cookie = 1;
    }
    if (value) KcDelete(value);
  }
  return result;
}
