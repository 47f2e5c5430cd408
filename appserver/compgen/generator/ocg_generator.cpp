// The component generator object and its factory: the interface tables in slot order over
// one 16-bit count, the identity, the host, the build overrides, the messages and the
// build list; the project, deployment, run and sheet operations hand over to their folders.
#include "generator/ocg_generator.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "base/ocg_class_ids.h"
#include "base/ocg_module.h"
#include "deploy/ocg_deploy.h"
#include "deploy/ocg_run.h"
#include "pages/ocg_sheet.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_class.h"
#include "kxsystem.h"

using kxocg::AnswerValue;
using kxocg::NewString;
using kxocg::TextOf;

// ---- The factory.

HRESULT KxOcgCreateFactory(KXIGeneratorFactory** factory) {
  return kxocg::CreateFactory<KXIOCGGeneratorFactoryImpl>(factory);
}

HRESULT __stdcall KXIOCGGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  return kxocg::CreateObject<KXIOCGGeneratorImpl>(generator);
}

// ---- Construction.

KXIOCGGeneratorImpl::KXIOCGGeneratorImpl(HRESULT* status) {
  defPart.owner = this;
  gen3Part.owner = this;
  uiPart.owner = this;
  runPart.owner = this;
  gen4Part.owner = this;
  HRESULT made = CreateKXIStringList(&workNames);
  if (made == 0) made = CreateKXIClassDefList(&workClasses);
  if (made == 0 && !info) made = KX_GEN_FAIL;
  if (status) *status = made;
}

KXIOCGGeneratorImpl::~KXIOCGGeneratorImpl() {
  kxocg::ReleaseJavaVm(this);
  delete sheet;
  sheet = nullptr;
}

// ---- Primary table.

HRESULT __stdcall KXIOCGGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  const kxocg::InterfaceEntry table[] = {{&IID_KXIUnknown, this},
                                         {&IID_KXIGenerator, this},
                                         {&IID_KXIGenerator2, this},
                                         {&IID_KXIGeneratorDef, &defPart},
                                         {&IID_KXIGenerator3, &gen3Part},
                                         {&IID_KXIGeneratorUI, &uiPart},
                                         {&IID_KXIGeneratorRunProject, &runPart},
                                         {&IID_KXIGenerator4, &gen4Part}};
  return kxocg::AnswerInterface(iid, object, table);
}

ULONG __stdcall KXIOCGGeneratorImpl::AddRef() { return IncrementCount(); }

ULONG __stdcall KXIOCGGeneratorImpl::Release() { return ReleaseObject(); }

HRESULT __stdcall KXIOCGGeneratorImpl::NewProject() {
  auto* fresh = new KXGOCGServerInfo();
  if (!fresh) return KX_GEN_FAIL;
  if (info) info->Destroy(1);
  info = fresh;
  return ApplyConnectionDefaults();
}

HRESULT __stdcall KXIOCGGeneratorImpl::IsModified(int* flag) {
  if (!flag) return KX_GEN_FAIL;
  *flag = modified;
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  return kxocg::SetObjects(*this, definitions, count);
}

HRESULT __stdcall KXIOCGGeneratorImpl::Build() { return kxocg::Build(*this); }

HRESULT __stdcall KXIOCGGeneratorImpl::GetStatusText(KXIString** text) { return GetStatus(text); }

HRESULT __stdcall KXIOCGGeneratorImpl::GetProjectStatus(int* status) {
  // The slot's pointer is the status text's out pointer.
  if (!status) return KX_GEN_FAIL;
  return kxocg::GetProjectStatus(*this, reinterpret_cast<KXIString**>(status));
}

HRESULT __stdcall KXIOCGGeneratorImpl::Reserved11() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved12(void*) { return KX_GEN_FAIL; }

HRESULT __stdcall KXIOCGGeneratorImpl::Reserved13(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved14(void*, int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved15(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved16(int* value) { return AnswerValue(value, 1); }

HRESULT __stdcall KXIOCGGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  AttachHost(newHost);
  libraries.Clear();
  if (!host) return 0;
  KXIClassLookup* application = nullptr;
  if (host->GetClassLookup(&application) == 0 && application) {
    application->GetApplicationRecord(&applicationRecord);
    KXIString* list = nullptr;
    if (application->GetLibraryList(&list) == 0 && list) {
      const wchar_t* text = nullptr;
      if (list->GetText(&text) == 0 && text) TakeLibraryList(text);
      list->Release();
    }
    application->Release();
  }
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::Reserved18(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved19(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved20(void*) { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved21(int* value) { return AnswerValue(value, 0); }

HRESULT __stdcall KXIOCGGeneratorImpl::IsImplementingInterface(int* implementing) {
  if (!implementing) return 0;
  *implementing =
      info && info->implementsInterface && info->interfaceName && info->FindComponent(info->interfaceName) >= 0 ? 1 : 0;
  return 0;
}

namespace {

// The project info's fields the build overrides reach: all six.
kxocg::OverrideFields OverridesOf(KXGOCGServerInfo& info) {
  return {&info.liveEditing, &info.hostName, &info.port, &info.profileName, &info.loginId, &info.password};
}

}  // namespace

HRESULT __stdcall KXIOCGGeneratorImpl::GetBuildOverride(KXIString* name, KXIString** value) {
  const kxocg::OverrideFields fields = info ? OverridesOf(*info) : kxocg::OverrideFields();
  return kxocg::GetOverride(info ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIOCGGeneratorImpl::SetBuildOverride(KXIString* name, KXIString* value) {
  const kxocg::OverrideFields fields = info ? OverridesOf(*info) : kxocg::OverrideFields();
  return kxocg::SetOverride(info ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIOCGGeneratorImpl::GetMessages(KXIStringList** messages) {
  return GetCollectedMessages(messages, static_cast<HRESULT>(0x80004005L));
}

HRESULT KXIOCGGeneratorImpl::ApplyBuildListObjects() {
  return kxocg::ApplyObjectsByName(host, buildList.objects, this);
}

HRESULT KXIOCGGeneratorImpl::CollectComponents() { return kxocg::CollectComponents(*this); }

std::wstring KXIOCGGeneratorImpl::MissingLibraries(RtSession* session) const {
  int count = 0;
  wchar_t** list = session ? RtGetLibraryList(session, &count) : nullptr;
  const std::wstring base = BaseFolder(true);
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring missing;
  for (const std::wstring& library : buildList.libraries) {
    std::wstring absolute = library;
    if (!base.empty()) {
      std::vector<wchar_t> path(library.begin(), library.end());
      path.push_back(0);
      const wchar_t* made = GENTOR_GetAbsoluteName(path.data(), base.c_str());
      if (made) absolute = made;
    }
    const std::wstring joined = std::wstring(current) + L"\\" + library;
    bool present = false;
    for (int i = 0; i < count && !present; ++i) {
      if (!list[i]) continue;
      present = _wcsicmp(list[i], absolute.c_str()) == 0 || _wcsicmp(list[i], joined.c_str()) == 0;
    }
    if (!present) missing += L"\t" + library + L"\r\n";
  }
  if (list) RtSessionFree(session, list);
  return missing;
}

HRESULT KXIOCGGeneratorImpl::ReconcileBuildList() {
  const std::wstring missing = MissingLibraries(applicationRecord);
  if (!missing.empty()) {
    const std::wstring caption = kxocg::LoadText(3);
    SyMessageBox(SyGetIdeContext(), sheetWindow, caption.c_str(), MB_OK | MB_ICONINFORMATION, kxocg::Module(), 1201,
                 missing.c_str());
  }
  if (!buildList.loaded) return KX_GEN_FAIL;
  return ApplyBuildListObjects();
}

// ---- KXIGeneratorDef

HRESULT __stdcall KXIOCGGeneratorImpl::DefPart::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  RtCopyGuid(clsid, &kxocg::kComponentGenerator);
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::DefPart::GetShortName(KXIString** name) {
  return NewString(L"Ocl Component", name) == 0 ? 0 : KX_GEN_FAIL;
}

HRESULT __stdcall KXIOCGGeneratorImpl::DefPart::GetDescription(KXIString** text) {
  return NewString(L"Korvexstudio Ocelin Component Generator", text) == 0 ? 0 : KX_GEN_FAIL;
}

HRESULT __stdcall KXIOCGGeneratorImpl::DefPart::GetIcon(HICON** icon) {
  KXIOCGGeneratorImpl* self = owner;
  if (!self->icon) self->icon = LoadIconW(kxocg::Module(), MAKEINTRESOURCEW(10001));
  if (icon) *icon = &self->icon;
  return 0;
}

// ---- KXIGenerator3

HRESULT __stdcall KXIOCGGeneratorImpl::Gen3Part::SetClassID(GUID clsid) {
  RtCopyGuid(&owner->classId, &clsid);
  return 0;
}

// ---- KXIGeneratorUI

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::ResizePages() {
  return kxocg::FitToParent(owner->sheetWindow, owner->parentWindow);
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved6() { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Notify(void*) { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved8(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved9() { return 0; }

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return AnswerValue(value, 0);
}
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::IsPagesModified(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved14() { return 0; }

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::SetChangeSink(KXIUnknown* sink) {
  KXIOCGGeneratorImpl* self = owner;
  kxocg::HoldSink(&self->uiHost, sink);
  // A sheet made before the host handed its sink reports its changes to this one.
  if (self->sheet) self->sheet->changeHost = reinterpret_cast<KXGOCGChangeHost*>(sink);
  return 0;
}

// ---- KXIGeneratorRunProject

HRESULT __stdcall KXIOCGGeneratorImpl::RunPart::Run() { return kxocg::RunProject(owner); }
HRESULT __stdcall KXIOCGGeneratorImpl::RunPart::Debug() { return kxocg::DebugProject(owner); }
HRESULT __stdcall KXIOCGGeneratorImpl::RunPart::RunThird() { return KX_GEN_FAIL; }

HRESULT __stdcall KXIOCGGeneratorImpl::RunPart::GetRunFlag(uint8_t* flag) {
  if (flag) *flag = 0;
  return 0;
}

// ---- KXIGenerator4
