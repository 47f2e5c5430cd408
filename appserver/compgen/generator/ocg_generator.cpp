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

using kxocg::NewString;
using kxocg::TextOf;

// ---- The factory.

HRESULT KxOcgCreateFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXIOCGGeneratorFactoryImpl();
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  made->AddRef();
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  const kxocg::InterfaceEntry table[] = {{&IID_KXIUnknown, this}, {&IID_KXIGeneratorFactory, this}};
  return kxocg::AnswerInterface(iid, object, table);
}

ULONG __stdcall KXIOCGGeneratorFactoryImpl::AddRef() {
  references = static_cast<uint16_t>(references + 1);
  return references;
}

ULONG __stdcall KXIOCGGeneratorFactoryImpl::Release() {
  references = static_cast<uint16_t>(references - 1);
  const ULONG left = references;
  if (left == 0) delete this;
  return left;
}

HRESULT __stdcall KXIOCGGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  HRESULT status = 0;
  auto* made = new (std::nothrow) KXIOCGGeneratorImpl(&status);
  if (!made) return KX_GEN_FAIL;
  if (status < 0) {
    delete made;
    *generator = nullptr;
    return status;
  }
  made->AddRef();
  *generator = made;
  return status;
}

HRESULT __stdcall KXIOCGGeneratorFactoryImpl::LockServer(int lock) { return kxocg::LockServer(lock); }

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

ULONG __stdcall KXIOCGGeneratorImpl::Release() {
  const ULONG left = DecrementCount();
  if (left == 0) delete this;
  return left;
}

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

namespace {

HRESULT Answer(int* out, int value) {
  if (out) *out = value;
  return 0;
}

}  // namespace

HRESULT __stdcall KXIOCGGeneratorImpl::Reserved13(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved14(void*, int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved15(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved16(int* value) { return Answer(value, 1); }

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

HRESULT __stdcall KXIOCGGeneratorImpl::Reserved18(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved19(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved20(void*) { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::Reserved21(int* value) { return Answer(value, 0); }

HRESULT __stdcall KXIOCGGeneratorImpl::IsImplementingInterface(int* implementing) {
  if (!implementing) return 0;
  *implementing =
      info && info->implementsInterface && info->interfaceName && info->FindComponent(info->interfaceName) >= 0 ? 1 : 0;
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::GetBuildOverride(KXIString* name, KXIString** value) {
  if (!value) return KX_GEN_FAIL;
  *value = nullptr;
  if (!info) return KX_GEN_FAIL;
  switch (kxocg::FindOverride(name)) {
    case kxocg::Override::LiveEdit:
      return NewString(info->liveEditing ? L"TRUE" : L"FALSE", value);
    case kxocg::Override::ServerName:
      return NewString(TextOf(info->hostName).c_str(), value);
    case kxocg::Override::Port:
      return NewString(std::to_wstring(info->port).c_str(), value);
    case kxocg::Override::ServerProfile:
      return NewString(TextOf(info->profileName).c_str(), value);
    case kxocg::Override::LoginUser:
      return NewString(TextOf(info->loginId).c_str(), value);
    case kxocg::Override::LoginPassword:
      return NewString(TextOf(info->password).c_str(), value);
    case kxocg::Override::None:
      break;
  }
  return KX_GEN_FAIL;
}

HRESULT __stdcall KXIOCGGeneratorImpl::SetBuildOverride(KXIString* name, KXIString* value) {
  if (!info || !value) return KX_GEN_FAIL;
  const std::wstring text = TextOf(value);
  switch (kxocg::FindOverride(name)) {
    case kxocg::Override::LiveEdit:
      return kxocg::ParseLiveEdit(value, &info->liveEditing);
    case kxocg::Override::ServerName:
      return kxocg::ReplaceString(&info->hostName, text.c_str());
    case kxocg::Override::Port:
      info->port = kxocg::DecimalPrefix(text.c_str());
      return 0;
    case kxocg::Override::ServerProfile:
      return kxocg::ReplaceString(&info->profileName, text.c_str());
    case kxocg::Override::LoginUser:
      return kxocg::ReplaceString(&info->loginId, text.c_str());
    case kxocg::Override::LoginPassword:
      return kxocg::ReplaceString(&info->password, text.c_str());
    case kxocg::Override::None:
      break;
  }
  return KX_GEN_FAIL;
}

HRESULT __stdcall KXIOCGGeneratorImpl::GetMessages(KXIStringList** messages) {
  return GetCollectedMessages(messages, static_cast<HRESULT>(0x80004005L));
}

HRESULT KXIOCGGeneratorImpl::ApplyBuildListObjects() {
  if (!host) return KX_GEN_FAIL;
  KXIClassLookup* application = nullptr;
  const HRESULT asked = host->GetClassLookup(&application);
  if (asked != 0 || !application) return asked != 0 ? asked : KX_GEN_FAIL;
  std::vector<KXIClassDef*> found;
  for (const std::wstring& object : buildList.objects) {
    KXIString* name = nullptr;
    if (NewString(object.c_str(), &name) != 0) continue;
    KXIClassDef* definition = nullptr;
    if (application->GetClassDefinition(name, &definition) == 0 && definition) found.push_back(definition);
    name->Release();
  }
  if (!found.empty()) SetObjects(found.data(), static_cast<uint32_t>(found.size()));
  for (KXIClassDef* definition : found) definition->Release();
  application->Release();
  return asked;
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
  KXIOCGGeneratorImpl* self = owner;
  if (self->sheetWindow && self->parentWindow) {
    RECT area = {};
    GetClientRect(self->parentWindow, &area);
    MoveWindow(self->sheetWindow, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  }
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved6() { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Notify(void*) { return 0; }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved8(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved9() { return 0; }

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return Answer(value, 0);
}
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::IsPagesModified(int* value) { return Answer(value, 0); }
HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Reserved14() { return 0; }

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::SetChangeSink(KXIUnknown* sink) {
  KXIOCGGeneratorImpl* self = owner;
  if (sink) sink->AddRef();
  if (self->uiHost) self->uiHost->Release();
  self->uiHost = sink;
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
