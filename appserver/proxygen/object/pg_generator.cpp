// The proxy generator object and its factory: its interface tables in slot order over one
// 16-bit count, its identity, the reset, the build overrides, the build-list section it
// keeps empty and the profile re-check; the project lines, the build and the sheet hand
// over to their folders.
#include "object/pg_generator.h"

#include <cwchar>
#include <new>
#include <string>

#include "base/ocg_class_ids.h"
#include "base/ocg_module.h"
#include "definition/pg_project.h"
#include "kxgenshare/kxgenshare_deploy.h"
#include "kxruntime/rt_class.h"
#include "sheet/pg_sheet.h"

using kxocg::AnswerValue;
using kxocg::NewString;
using kxocg::TextOf;

// ---- The factory.

HRESULT KxOpgCreateFactory(KXIGeneratorFactory** factory) {
  return kxocg::CreateFactory<KXIOPGGeneratorFactoryImpl>(factory);
}

HRESULT __stdcall KXIOPGGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  return kxocg::CreateObject<KXIOPGGeneratorImpl>(generator);
}

// ---- Construction.

namespace {

// New run-time lists in the two slots (the old ones released): the first failure, else 0.
HRESULT MakeWorkLists(KXIStringList** names, KXIClassDefList** classes) {
  if (*names) (*names)->Release();
  if (*classes) (*classes)->Release();
  *names = nullptr;
  *classes = nullptr;
  HRESULT made = CreateKXIStringList(names);
  const HRESULT second = CreateKXIClassDefList(classes);
  if (made >= 0) made = second;
  return made < 0 ? made : 0;
}

}  // namespace

KXIOPGGeneratorImpl::KXIOPGGeneratorImpl(HRESULT* status) {
  defPart.owner = this;
  gen3Part.owner = this;
  uiPart.owner = this;
  gen4Part.owner = this;
  HRESULT made = MakeWorkLists(&workNames, &workClasses);
  if (made == 0 && !settings) made = KX_GEN_FAIL;
  if (status) *status = made;
}

KXIOPGGeneratorImpl::~KXIOPGGeneratorImpl() {
  // The sheet object is made as a KXGOPGProperties and deleted as one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete sheet;
#pragma GCC diagnostic pop
  sheet = nullptr;
}

// ---- Primary table.

HRESULT __stdcall KXIOPGGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  const kxocg::InterfaceEntry table[] = {{&IID_KXIUnknown, this},         {&IID_KXIGenerator, this},
                                         {&IID_KXIGenerator2, this},      {&IID_KXIGeneratorDef, &defPart},
                                         {&IID_KXIGenerator3, &gen3Part}, {&IID_KXIGeneratorUI, &uiPart},
                                         {&IID_KXIGenerator4, &gen4Part}};
  return kxocg::AnswerInterface(iid, object, table);
}

ULONG __stdcall KXIOPGGeneratorImpl::AddRef() { return IncrementCount(); }

ULONG __stdcall KXIOPGGeneratorImpl::Release() { return ReleaseObject(); }

HRESULT __stdcall KXIOPGGeneratorImpl::NewProject() {
  if (statusText) statusText->Release();
  statusText = nullptr;
  HRESULT status = 0;
  auto* fresh = new (std::nothrow) KXGOPGServerInfo(&status);
  if (!fresh) return KX_GEN_FAIL;
  delete settings;
  settings = fresh;
  LoadRegistryDefaults();
  const HRESULT made = MakeWorkLists(&workNames, &workClasses);
  return made < 0 ? made : (status < 0 ? status : 0);
}

HRESULT __stdcall KXIOPGGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  return kxpg::LoadProjectLines(*this, stream);
}

HRESULT __stdcall KXIOPGGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  return kxpg::SaveProjectLines(*this, stream);
}

HRESULT __stdcall KXIOPGGeneratorImpl::IsModified(int* flag) {
  if (!flag) return KX_GEN_FAIL;
  *flag = profileMissing;
  return 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  return GENTOR_KeepNoObjects(definitions, count);
}

HRESULT __stdcall KXIOPGGeneratorImpl::Build() { return build.Build(); }

HRESULT __stdcall KXIOPGGeneratorImpl::GetStatusText(KXIString** text) { return GetStatus(text); }

HRESULT __stdcall KXIOPGGeneratorImpl::GetProjectStatus(int* status) {
  // The slot's pointer is the status text's out pointer.
  if (!status) return KX_GEN_FAIL;
  UpdateVariant();
  return build.BuildStatusText(reinterpret_cast<KXIString**>(status));
}

HRESULT __stdcall KXIOPGGeneratorImpl::Reserved11() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved12(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved13(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved14(void*, int* value) { return AnswerValue(value, 1); }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved15(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved16(int* value) { return AnswerValue(value, 1); }

HRESULT __stdcall KXIOPGGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  AttachHost(newHost);
  return 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::Reserved18(int* value) { return AnswerValue(value, 1); }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved19(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved20(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOPGGeneratorImpl::Reserved21(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::IsImplementingInterface(int* value) { return AnswerValue(value, 0); }

namespace {

// The settings' fields the build overrides reach: all but LiveEdit.
kxocg::OverrideFields OverridesOf(KXGOPGServerInfo& settings) {
  return {nullptr, &settings.host, &settings.port, &settings.profile, &settings.user, &settings.password};
}

}  // namespace

HRESULT __stdcall KXIOPGGeneratorImpl::GetBuildOverride(KXIString* name, KXIString** value) {
  const kxocg::OverrideFields fields = settings ? OverridesOf(*settings) : kxocg::OverrideFields();
  return kxocg::GetOverride(settings ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIOPGGeneratorImpl::SetBuildOverride(KXIString* name, KXIString* value) {
  const kxocg::OverrideFields fields = settings ? OverridesOf(*settings) : kxocg::OverrideFields();
  return kxocg::SetOverride(settings ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIOPGGeneratorImpl::GetMessages(KXIStringList** messages) {
  return GetCollectedMessages(messages, E_FAIL);
}

HRESULT KXIOPGGeneratorImpl::ImportAndCompile() { return build.ImportAndCompile(); }
HRESULT KXIOPGGeneratorImpl::ImportFile(const wchar_t* library, int index, RtSession* session) {
  return build.ImportFile(library, index, session);
}
HRESULT KXIOPGGeneratorImpl::RegenerateEntry(const wchar_t* library, int index, RtSession* session) {
  return build.RegenerateEntry(library, index, session);
}
HRESULT KXIOPGGeneratorImpl::CompileEntry(const wchar_t* library, int index, RtSession* session, int flag) {
  return build.CompileEntry(library, index, session, flag);
}
HRESULT KXIOPGGeneratorImpl::RequestProxies() { return build.RequestProxies(); }
HRESULT KXIOPGGeneratorImpl::ConnectServer(OcelinRepositoryClient* client) { return build.ConnectServer(client); }
HRESULT KXIOPGGeneratorImpl::ValidateLibrary() { return build.ValidateLibrary(); }
HRESULT KXIOPGGeneratorImpl::GetReturnedFileName(const wchar_t* text, wchar_t** name) {
  return build.GetReturnedFileName(text, name);
}
HRESULT KXIOPGGeneratorImpl::GetFileName(int index, wchar_t** name) { return build.GetFileName(index, name); }
HRESULT KXIOPGGeneratorImpl::GetLibraryList(KXGStringList* list) { return build.GetLibraryList(list); }
HRESULT KXIOPGGeneratorImpl::GetAppContext(RtSession** context) { return build.GetAppContext(context); }
HRESULT KXIOPGGeneratorImpl::OpenSession(RtSession** session) { return build.OpenSession(session); }
HRESULT KXIOPGGeneratorImpl::CloseSession(RtSession** session) { return build.CloseSession(session); }

HRESULT KXIOPGGeneratorImpl::RefillPages() {
  if (sheet) KXGOPGFillPages(*this);
  return 0;
}

void KXIOPGGeneratorImpl::RefillServerPage() {
  if (sheet) KXGOPGFillServerPage(*this);
}

void KXIOPGGeneratorImpl::GetBuildSettings(KXGOPGBuildSettings* values) {
  if (!values || !settings) return;
  values->profile = TextOf(settings->profile);
  values->host = TextOf(settings->host);
  values->user = TextOf(settings->user);
  values->password = TextOf(settings->password);
  values->library = TextOf(settings->library);
  values->comments = TextOf(settings->comments);
  values->port = settings->port;
  values->saveLogin = settings->saveLogin;
  values->clearLibrary = settings->clearLibrary;
  values->confirmClear = settings->confirmClear;
  values->prependPackage = settings->prependPackage;
  values->excludeExceptions = settings->excludeExceptions;
}

void KXIOPGGeneratorImpl::GetBuildSelection(std::vector<KXGOPGBuildEntry>* entries) {
  if (!entries) return;
  entries->clear();
  const int count = selection.Count();
  for (int i = 0; i < count; ++i) {
    KXGOPGBuildEntry entry;
    entry.package = selection.PackageAt(i) ? selection.PackageAt(i) : L"";
    entry.component = selection.ComponentAt(i) ? selection.ComponentAt(i) : L"";
    entry.entirePackage = selection.IsPackageAt(i);
    entries->push_back(entry);
  }
}

bool KXIOPGGeneratorImpl::RecomputeVariant() {
  UpdateVariant();
  return serverVariant != 0;
}

// ---- KXIGeneratorDef

HRESULT __stdcall KXIOPGGeneratorImpl::DefPart::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  RtCopyGuid(clsid, &kxocg::kProxyGenerator);
  return 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::DefPart::GetShortName(KXIString** name) {
  return NewString(L"Ocelin Proxy", name) == 0 ? 0 : KX_GEN_FAIL;
}

HRESULT __stdcall KXIOPGGeneratorImpl::DefPart::GetDescription(KXIString** text) {
  return NewString(L"Korvexstudio Ocelin Proxy Generator", text) == 0 ? 0 : KX_GEN_FAIL;
}

HRESULT __stdcall KXIOPGGeneratorImpl::DefPart::GetIcon(HICON** icon) {
  KXIOPGGeneratorImpl* self = owner;
  if (!self->icon) self->icon = LoadIconW(kxocg::Module(), MAKEINTRESOURCEW(101));
  if (icon) *icon = &self->icon;
  return 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::Gen3Part::SetClassID(GUID clsid) {
  RtCopyGuid(&owner->classId, &clsid);
  return 0;
}

// ---- KXIGeneratorUI

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::CreatePages(int flag, HWND parent) {
  owner->parentWindow = parent;
  owner->UpdateVariant();
  return flag == 0 ? KXGOPGCreatePropertySheet(*owner, parent) : 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::ResizePages() {
  return kxocg::FitToParent(owner->sheetWindow, owner->parentWindow);
}

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved6() { return 0; }

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Notify(void*) { return GENTOR_NotifyIdeHub(); }

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved8(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved9() { return 0; }

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::SaveUI(KXIGeneratorPersist* stream) {
  return GENTOR_WriteEmptyUISection(reinterpret_cast<KXGSEntryStream*>(stream));
}

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::LoadUI(KXIGeneratorPersist* stream) {
  return GENTOR_SkipUISection(reinterpret_cast<KXGSEntryStream*>(stream));
}

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return AnswerValue(value, 0);
}
HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::IsPagesModified(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Reserved14() { return 0; }

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::SetChangeSink(KXIUnknown* sink) {
  KXIOPGGeneratorImpl* self = owner;
  kxocg::HoldSink(&self->notifier, sink);
  // A sheet made before the host handed its notifier reports its changes to this one.
  if (self->sheet) self->sheet->changeHost = reinterpret_cast<KXGOCGChangeHost*>(sink);
  return 0;
}

HRESULT __stdcall KXIOPGGeneratorImpl::UIPart::Apply() { return KXGOPGApplyPropertySheet(*owner); }

// ---- KXIGenerator4

HRESULT __stdcall KXIOPGGeneratorImpl::Gen4Part::RefreshServerSettings() { return kxpg::RecheckProfile(*owner); }
