// The web report container generator object and its factory: the interface tables in slot
// order over one 16-bit count, the identity, the host and its library list, the build
// overrides, the messages, the build list, the run and the refresh from the server profile;
// the project, deployment and sheet operations hand over to their folders.
#include "object/wg_generator.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "base/ocg_class_ids.h"
#include "base/ocg_lines.h"
#include "base/ocg_module.h"
#include "definition/wg_project.h"
#include "deployment/wg_deploy.h"
#include "kxcommon/kc_process.h"
#include "kxframework/kxg_helpers.h"
#include "kxruntime/rt_class.h"
#include "kxsystem.h"
#include "sheet/wg_sheet.h"

using kxocg::AnswerValue;
using kxocg::NewString;
using kxwg::Text;

namespace {

// The operation's answer; memory running out inside it (a text or list that cannot grow)
// fails the operation instead of leaving the module.
template <class F>
HRESULT Guarded(F&& operation) {
  try {
    return operation();
  } catch (...) {
    return KXG_FAIL;
  }
}

void Box(HWND owner, UINT captionId, const std::wstring& text, UINT style) {
  const std::wstring caption = kxocg::LoadText(captionId);
  SyMessageBoxText(SyGetIdeContext(), owner, caption.c_str(), text.c_str(), style);
}

// String `id` with its one "%s" filled by the text as it stands.
std::wstring FillOne(UINT id, const std::wstring& text) {
  std::wstring format = kxocg::LoadText(id);
  const size_t at = format.find(L"%s");
  if (at != std::wstring::npos) format.replace(at, 2, text);
  return format;
}

}  // namespace

// ---- The module's exports.

HRESULT KxWgCreateFactory(KXIGeneratorFactory** factory) {
  return kxocg::CreateFactory<KXIGVGGeneratorFactoryImpl>(factory);
}

HRESULT KxWgRegister() { return kxocg::RegisterModule(kxocg::kWebContainerGenerator, L"gvwebgen.dll"); }

HRESULT KxWgUnregister() { return kxocg::UnregisterModule(kxocg::kWebContainerGenerator); }

// ---- The factory.

HRESULT __stdcall KXIGVGGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  return kxocg::CreateObject<KXIGVGGeneratorImpl>(generator);
}

// ---- Construction.

KXIGVGGeneratorImpl::KXIGVGGeneratorImpl(HRESULT* status) {
  defPart.owner = this;
  uiPart.owner = this;
  runPart.owner = this;
  gen4Part.owner = this;
  classId = kxocg::kWebContainerGenerator;
  if (status) *status = settings ? 0 : KXG_FAIL;
}

KXIGVGGeneratorImpl::~KXIGVGGeneratorImpl() {
  delete sheet;
  sheet = nullptr;
  if (uiHost) uiHost->Release();
  if (icon) DestroyIcon(icon);
}

// ---- Primary table.

HRESULT __stdcall KXIGVGGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  const kxocg::InterfaceEntry table[] = {{&IID_KXIUnknown, this},        {&IID_KXIGenerator, this},
                                         {&IID_KXIGenerator2, this},     {&IID_KXIGeneratorDef, &defPart},
                                         {&IID_KXIGeneratorUI, &uiPart}, {&IID_KXIGeneratorRunProject, &runPart},
                                         {&IID_KXIGenerator4, &gen4Part}};
  return kxocg::AnswerInterface(iid, object, table);
}

ULONG __stdcall KXIGVGGeneratorImpl::AddRef() { return IncrementCount(); }

ULONG __stdcall KXIGVGGeneratorImpl::Release() { return ReleaseObject(); }

HRESULT __stdcall KXIGVGGeneratorImpl::NewProject() {
  if (statusText) statusText->Release();
  statusText = nullptr;
  KXGGVGServerInfo* fresh = nullptr;
  if (kxwg::NewServerInfo(&fresh) != 0) return KXG_FAIL;
  delete settings;
  settings = fresh;
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  return Guarded([&] { return kxwg::LoadProject(*this, stream); });
}

HRESULT __stdcall KXIGVGGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  return Guarded([&] { return kxwg::SaveProject(*this, stream); });
}

HRESULT __stdcall KXIGVGGeneratorImpl::IsModified(int* flag) {
  if (!flag) return KXG_FAIL;
  *flag = modified;
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  return Guarded([&] { return kxwg::SetObjects(*this, definitions, count); });
}

HRESULT __stdcall KXIGVGGeneratorImpl::Build() {
  return Guarded([&] { return kxwg::Build(*this); });
}

HRESULT __stdcall KXIGVGGeneratorImpl::GetStatusText(KXIString** text) { return GetStatus(text); }

HRESULT __stdcall KXIGVGGeneratorImpl::GetProjectStatus(int* status) {
  if (!status) return KXG_FAIL;
  return Guarded(
      [&] { return NewString(kxwg::ProjectStatusText(*this).c_str(), reinterpret_cast<KXIString**>(status)); });
}

HRESULT __stdcall KXIGVGGeneratorImpl::Reserved11() { return KXG_FAIL; }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved12(void*) { return KXG_FAIL; }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved13(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved14(void*, int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved15(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved16(int* value) { return AnswerValue(value, 1); }

HRESULT __stdcall KXIGVGGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  return Guarded([&] { return AttachAndTakeLibraries(newHost); });
}

HRESULT KXIGVGGeneratorImpl::AttachAndTakeLibraries(KXIGeneratorHost* newHost) {
  AttachHost(newHost);
  libraries.clear();
  libraryFlags.clear();
  KXIClassLookup* application = Application();
  if (!application) return 0;
  RtSession* record = nullptr;
  if (application->GetApplicationRecord(&record) == 0) session = record;
  KXIString* list = nullptr;
  if (application->GetLibraryList(&list) == 0 && list) {
    TakeLibraryList(Text(list).c_str());
    list->Release();
  }
  application->Release();
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::Reserved18(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved19(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved20(void*) { return 0; }
HRESULT __stdcall KXIGVGGeneratorImpl::Reserved21(int* value) { return AnswerValue(value, 1); }

HRESULT __stdcall KXIGVGGeneratorImpl::IsImplementingInterface(int* implementing) {
  return AnswerValue(implementing, 0);
}

namespace {

// The settings' fields the build overrides reach: LiveEdit, ServerName and Port.
kxocg::OverrideFields OverridesOf(KXGGVGServerInfo& settings) {
  kxocg::OverrideFields fields;
  fields.liveEditing = &settings.liveEditing;
  fields.serverName = &settings.hostName;
  fields.port = &settings.port;
  return fields;
}

}  // namespace

HRESULT __stdcall KXIGVGGeneratorImpl::GetBuildOverride(KXIString* name, KXIString** value) {
  const kxocg::OverrideFields fields = settings ? OverridesOf(*settings) : kxocg::OverrideFields();
  return kxocg::GetOverride(settings ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIGVGGeneratorImpl::SetBuildOverride(KXIString* name, KXIString* value) {
  const kxocg::OverrideFields fields = settings ? OverridesOf(*settings) : kxocg::OverrideFields();
  return kxocg::SetOverride(settings ? &fields : nullptr, name, value);
}

HRESULT __stdcall KXIGVGGeneratorImpl::GetMessages(KXIStringList** messages) {
  return GetCollectedMessages(messages, E_FAIL);
}

HRESULT KXIGVGGeneratorImpl::ApplyBuildListObjects() {
  const std::vector<std::wstring> objects = sheet ? sheet->selectedServiceClasses : std::vector<std::wstring>();
  return kxocg::ApplyObjectsByName(host, objects, this);
}

HRESULT KXIGVGGeneratorImpl::RefillPages() { return KXGGVGFillPages(*this); }

HRESULT KXIGVGGeneratorImpl::RunProject() {
  const std::wstring application = Text(runSettings.application);
  bool blank = true;
  for (wchar_t c : application)
    if (c != L' ') blank = false;
  if (blank) {
    Box(GetActiveWindow(), 1165, kxocg::LoadText(1164), MB_OK | MB_ICONERROR);
    return 0;
  }
  // A quote would end the program's path early and let the rest run as the program.
  int started = 0;
  if (application.find(L'"') == std::wstring::npos) {
    const std::wstring command = L"\"" + application + L"\" " + Text(runSettings.arguments);
    const std::wstring startIn = Text(runSettings.startIn);
    started = KcProcessStart(command.c_str(), startIn.empty() ? nullptr : startIn.c_str(), SW_SHOWNORMAL, nullptr);
  }
  if (!started) Box(GetActiveWindow(), 1165, FillOne(1166, application), MB_OK | MB_ICONERROR);
  return started ? 1 : 0;
}

HRESULT KXIGVGGeneratorImpl::RefreshServer() {
  if (!settings) return KXG_FAIL;
  const std::wstring host0 = Text(settings->hostName);
  const std::wstring login0 = Text(settings->loginId);
  const std::wstring password0 = Text(settings->password);
  const int32_t port0 = settings->port;
  bool changed = false;
  const bool read = kxwg::ReadServerProfile(settings) == 0;
  if (!read && !Text(settings->profileName).empty()) {
    kxwg::SetText(&settings->profileName, L"");
    Box(parentWindow, 10020, kxocg::LoadText(10019), MB_OK | MB_ICONWARNING);
    modified = 1;
    changed = true;
  }
  if (read)
    changed = Text(settings->loginId) != login0 || Text(settings->hostName) != host0 || settings->port != port0 ||
              (settings->saveLogin && Text(settings->password) != password0);
  if (!sheet) return 0;
  if (changed) {
    KXGGVGOclServerInfo& server = sheet->serverPage->info;
    KXGOCGSetString(&server.profileName, Text(settings->profileName));
    KXGOCGSetString(&server.hostName, Text(settings->hostName));
    KXGOCGSetString(&server.password, Text(settings->password));
    KXGOCGSetString(&server.loginId, Text(settings->loginId));
    server.port = settings->port;
  }
  if (modified && uiHost) reinterpret_cast<KXGOCGChangeHost*>(uiHost)->SetModified(1);
  sheet->serverPage->RefreshProfiles();
  return 0;
}

// ---- KXIGeneratorDef

HRESULT __stdcall KXIGVGGeneratorImpl::DefPart::GetClassID(GUID* clsid) {
  if (!clsid) return KXG_FAIL;
  RtCopyGuid(clsid, &kxocg::kWebContainerGenerator);
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::DefPart::GetShortName(KXIString** name) { return NewString(L"Gridvale", name); }

HRESULT __stdcall KXIGVGGeneratorImpl::DefPart::GetDescription(KXIString** text) {
  return NewString(L"Korvexstudio Gridvale Component Generator", text);
}

HRESULT __stdcall KXIGVGGeneratorImpl::DefPart::GetIcon(HICON** icon) {
  if (!icon) return KXG_FAIL;
  if (!owner->icon) owner->icon = LoadIconW(kxocg::Module(), MAKEINTRESOURCEW(10001));
  *icon = &owner->icon;
  return owner->icon ? 0 : KXG_FAIL;
}

// ---- KXIGeneratorUI

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::CreatePages(int hidden, HWND parent) {
  return KXGGVGCreatePropertySheet(*owner, hidden, parent);
}

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::ResizePages() {
  return kxocg::FitToParent(owner->sheetWindow, owner->parentWindow);
}

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved5(void*, void*) { return KXG_FAIL; }
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved6() { return 0; }
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Notify(void*) { return 0; }
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved8(int* value) { return AnswerValue(value, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved9() { return 0; }

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::SaveUI(KXIGeneratorPersist* stream) {
  return Guarded([&] { return SaveSelection(stream); });
}

HRESULT KXIGVGGeneratorImpl::UIPart::SaveSelection(KXIGeneratorPersist* stream) {
  kxocg::BuildSelection selection;
  if (owner->sheet) {
    selection.libraries = owner->sheet->selectedLibraries;
    selection.objects = owner->sheet->selectedServiceClasses;
  }
  const std::wstring text = kxocg::BuildSelectionText(selection);
  const size_t body = text.find(L"\r\n");
  return kxocg::WriteBuildList(
      stream, body == std::wstring::npos ? std::wstring_view() : std::wstring_view(text).substr(body + 2));
}

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::LoadUI(KXIGeneratorPersist* stream) {
  return Guarded([&] { return LoadSelection(stream); });
}

HRESULT KXIGVGGeneratorImpl::UIPart::LoadSelection(KXIGeneratorPersist* stream) {
  kxocg::BuildSelection selection;
  if (kxocg::ReadBuildSelection(stream, &selection) != 0) return KXG_FAIL;
  // The build list lives in the sheet object, made hidden when there is none yet.
  if (!owner->sheet && KXGGVGCreatePropertySheet(*owner, 1, owner->parentWindow) != 0) return KXG_FAIL;
  if (!owner->sheet) return KXG_FAIL;
  owner->sheet->selectedLibraries = selection.libraries;
  owner->sheet->selectedServiceClasses = selection.objects;
  owner->sheet->selectionLoaded = 1;
  const std::wstring missing = kxwg::MissingSelectionLibraries(*owner, selection.libraries);
  if (!missing.empty()) Box(owner->sheetWindow, 3, FillOne(1169, missing), MB_OK | MB_ICONINFORMATION);
  owner->ApplyBuildListObjects();
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return AnswerValue(value, 0);
}
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::IsPagesModified(int* modified) { return AnswerValue(modified, 0); }
HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Reserved14() { return 0; }

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::SetChangeSink(KXIUnknown* sink) {
  kxocg::HoldSink(&owner->uiHost, sink);
  if (owner->sheet) owner->sheet->changeHost = reinterpret_cast<KXGOCGChangeHost*>(sink);
  return 0;
}

HRESULT __stdcall KXIGVGGeneratorImpl::UIPart::Apply() { return KXGGVGApplyPropertySheet(*owner); }

// ---- KXIGeneratorRunProject

HRESULT __stdcall KXIGVGGeneratorImpl::RunPart::Run() {
  return Guarded([&] { return owner->RunProject(); });
}
HRESULT __stdcall KXIGVGGeneratorImpl::RunPart::Debug() { return KXG_FAIL; }
HRESULT __stdcall KXIGVGGeneratorImpl::RunPart::RunThird() { return KXG_FAIL; }

HRESULT __stdcall KXIGVGGeneratorImpl::RunPart::GetRunFlag(uint8_t* flag) {
  if (flag) *flag = 0;
  return 0;
}

// ---- KXIGenerator4

HRESULT __stdcall KXIGVGGeneratorImpl::Gen4Part::RefreshServerSettings() {
  return Guarded([&] { return owner->RefreshServer(); });
}
