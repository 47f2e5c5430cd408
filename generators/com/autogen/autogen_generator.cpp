// The OLE automation generator object: its four interfaces over one reference count, the
// settings' reset, the selection of classes, the status report and running the project.
#include <windows.h>

#include <new>
#include <string>

#include "autogen.h"
#include "autogen_pages.h"
#include "autogen_resource.h"
#include "kxcommon/kc_process.h"
#include "kxsystem.h"

namespace {

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

HRESULT Zero(int* value) {
  if (value) *value = 0;
  return S_OK;
}
HRESULT One(int* value) {
  if (value) *value = 1;
  return S_OK;
}

void ReleaseRun(KXGRunSettings* run) {
  for (KXIString** text : {&run->application, &run->arguments, &run->startIn}) {
    if (*text) (*text)->Release();
    *text = nullptr;
  }
}

}  // namespace

// ---- The factory

HRESULT __stdcall KXIOGRGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  *object = nullptr;
  if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorFactory)) return KX_GEN_FAIL;
  *object = static_cast<KXIGeneratorFactory*>(this);
  AddRef();
  return S_OK;
}
ULONG __stdcall KXIOGRGeneratorFactoryImpl::AddRef() { return ++references; }
ULONG __stdcall KXIOGRGeneratorFactoryImpl::Release() {
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}
HRESULT __stdcall KXIOGRGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  *generator = nullptr;
  HRESULT status = S_OK;
  auto* made = new (std::nothrow) KXIOGRGeneratorImpl(&status);
  if (!made) return KX_GEN_FAIL;
  if (status < 0) {
    delete made;
    return status;
  }
  made->AddRef();
  *generator = static_cast<KXIGenerator*>(made);
  return S_OK;
}
HRESULT __stdcall KXIOGRGeneratorFactoryImpl::LockServer(int lock) {
  kxauto::Lock(lock);
  return S_OK;
}

// ---- The generator

KXIOGRGeneratorImpl::KXIOGRGeneratorImpl(HRESULT* status) {
  settings = new (std::nothrow) KXGOGRServerInfo2;
  context = SyGetIdeContext();
  run.context = context;
  if (!context || !GetTargetFullName(context, targetPath, MAX_PATH)) targetPath[0] = L'\0';
  if (status) *status = settings ? S_OK : KX_GEN_FAIL;
}

KXIOGRGeneratorImpl::~KXIOGRGeneratorImpl() {
  if (statusTitle) statusTitle->Release();
  if (host) host->Release();
  if (changeSink) changeSink->Release();
  ReleaseClasses();
  // The sheet's pages talk to their objects until their windows are gone.
  if (sheetWindow && IsWindow(sheetWindow)) DestroyWindow(sheetWindow);
  delete pages;
  delete settings;
  ReleaseRun(&run);
  if (icon) DestroyIcon(icon);
}

void KXIOGRGeneratorImpl::ReleaseClasses() {
  for (KXIClassDef* definition : classes) definition->Release();
  classes.clear();
}

HRESULT __stdcall KXIOGRGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  *object = nullptr;
  if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIGenerator))
    *object = static_cast<KXIGenerator*>(this);
  else if (IsEqualGUID(iid, IID_KXIGeneratorDef)) *object = static_cast<KXIGeneratorDef*>(this);
  else if (IsEqualGUID(iid, IID_KXIGeneratorUI)) *object = static_cast<KXIGeneratorUI*>(this);
  else if (IsEqualGUID(iid, IID_KXIGeneratorRunProject)) *object = static_cast<KXIGeneratorRunProject*>(this);
  else return KX_GEN_FAIL;
  AddRef();
  return S_OK;
}
ULONG __stdcall KXIOGRGeneratorImpl::AddRef() { return ++references; }
ULONG __stdcall KXIOGRGeneratorImpl::Release() {
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}

HRESULT __stdcall KXIOGRGeneratorImpl::NewProject() {
  if (statusTitle) statusTitle->Release();
  statusTitle = nullptr;
  classNames.clear();
  ReleaseClasses();
  delete settings;
  settings = new (std::nothrow) KXGOGRServerInfo2;
  return settings ? S_OK : KX_GEN_FAIL;
}

HRESULT __stdcall KXIOGRGeneratorImpl::IsModified(int* flag) {
  if (flag) *flag = modified;
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!definitions) return KX_GEN_FAIL;
    // The names go with their classes: a report lists only the classes now selected.
    ReleaseClasses();
    classNames.clear();
    HRESULT status = S_OK;
    for (uint32_t i = 0; i < count && status >= 0; ++i) {
      if (!definitions[i]) continue;
      definitions[i]->AddRef();
      classes.push_back(definitions[i]);
      KXIString* name = nullptr;
      status = definitions[i]->GetName(&name);
      if (status >= 0) classNames.push_back(TextOf(name));
      if (name) name->Release();
    }
    return status;
  });
}

HRESULT __stdcall KXIOGRGeneratorImpl::GetStatusText(KXIString** text) {
  if (!text) return KX_GEN_FAIL;
  if (statusTitle) statusTitle->AddRef();
  *text = statusTitle;
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::GetProjectStatus(int* report) {
  return GetStatusReport(reinterpret_cast<KXIString**>(report));
}

HRESULT KXIOGRGeneratorImpl::GetStatusReport(KXIString** report) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!report) return KX_GEN_FAIL;
    *report = nullptr;
    const KXGOGRServerInfo2 none;
    const KXGOGRServerInfo2& s = settings ? *settings : none;
    std::wstring text = L"Automation Server Generator Project Status";
    const wchar_t* gap = L"\r\r\n\r\r\n";
    text += gap + std::wstring(L"Object Name:  ") + s.objectName;
    text += gap + std::wstring(L"Program ID:  ") + s.programId;
    text += gap + std::wstring(L"Uses Machine Code DLL:  ") + (s.machineCode ? L"yes" : L"no");
    text += gap + std::wstring(L"Registry GUID:  ") + s.registryGuid;
    text += gap + std::wstring(L"Registry File Name:  ") + s.registryFile;
    text += gap + std::wstring(L"TypeLib GUID:  ") + s.typeLibGuid;
    text += gap + std::wstring(L"TypeLib File Name:  ") + s.typeLibFile;
    text += gap + std::wstring(L"Version Major:  ") + std::to_wstring(s.major) + L"         Version Minor:  " +
            std::to_wstring(s.minor);
    text += gap + std::wstring(L"Objects selected :");
    if (!classNames.empty()) {
      text += L"\r\n";
      for (const std::wstring& name : classNames) text += L"\r\n  " + name;
    }
    if (!messages.empty()) {
      text += L"\r\n\r\n\r\n\r\nGeneration Messages:";
      for (const std::wstring& message : messages) text += L"\r\r\n  " + message;
    }
    return CreateKXIString(text.c_str(), report);
  });
}

HRESULT __stdcall KXIOGRGeneratorImpl::Reserved11() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved12(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved13(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved14(void*, int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved15(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved16(int* value) { return One(value); }

HRESULT __stdcall KXIOGRGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  if (newHost) newHost->AddRef();
  if (host) host->Release();
  host = newHost;
  session = kxauto::HostSession(host);
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::Reserved18(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved19(int* value) { return One(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved20(void*) { return S_OK; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved21(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::IsImplementingInterface(int* value) { return Zero(value); }

// ---- KXIGeneratorDef

HRESULT __stdcall KXIOGRGeneratorImpl::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  *clsid = kxauto::CLSID_KXOGRGenerator;
  return S_OK;
}
HRESULT __stdcall KXIOGRGeneratorImpl::GetShortName(KXIString** name) {
  return name ? CreateKXIString(L"Automation Server", name) : KX_GEN_FAIL;
}
HRESULT __stdcall KXIOGRGeneratorImpl::GetDescription(KXIString** text) {
  return text ? CreateKXIString(L"Korvexstudio OLE Automation Generator", text) : KX_GEN_FAIL;
}
HRESULT __stdcall KXIOGRGeneratorImpl::GetIcon(HICON** out) {
  if (!out) return KX_GEN_FAIL;
  if (!icon) icon = LoadIconW(kxauto::Module(), MAKEINTRESOURCEW(KXAUTO_ICON));
  *out = &icon;
  return S_OK;
}

// ---- KXIGeneratorUI

HRESULT __stdcall KXIOGRGeneratorImpl::CreatePages(int defer, HWND parentWindow) {
  return kxauto::Guarded([&]() -> HRESULT {
    parent = parentWindow;
    if (!pages) {
      pages = new (std::nothrow) KXGOGRProperties(this);
      if (!pages) return KX_GEN_FAIL;
    }
    return defer ? S_OK : ShowPages();
  });
}

HRESULT KXIOGRGeneratorImpl::ShowPages() {
  if (!pages || !settings) return KX_GEN_FAIL;
  KXGOGRGeneralInfo& info = pages->general.info;
  static_cast<KXGOGRServerInfo2&>(info) = *settings;
  info.classNames = classNames;
  pages->run.run = &run;
  if (sheetWindow && IsWindow(sheetWindow)) DestroyWindow(sheetWindow);
  sheetWindow = pages->CreateSheet(parent);
  if (!sheetWindow) return KX_GEN_FAIL;
  if (parent) {
    SetParent(sheetWindow, parent);
    SetWindowLongPtrW(sheetWindow, GWL_STYLE,
                      (GetWindowLongPtrW(sheetWindow, GWL_STYLE) & ~WS_POPUP & ~WS_CAPTION) | WS_CHILD);
  }
  ResizePages();
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::ResizePages() {
  if (!sheetWindow) return S_OK;
  RECT area = {};
  if (parent) GetClientRect(parent, &area);
  MoveWindow(sheetWindow, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved6() { return S_OK; }
HRESULT __stdcall KXIOGRGeneratorImpl::Notify(void*) { return S_OK; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved8(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved9() { return S_OK; }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved12(void*, void*, void*, void*, int* value, void*) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::IsPagesModified(int* value) { return Zero(value); }
HRESULT __stdcall KXIOGRGeneratorImpl::Reserved14() { return S_OK; }

HRESULT __stdcall KXIOGRGeneratorImpl::SetChangeSink(KXIUnknown* sink) {
  if (sink) sink->AddRef();
  if (changeSink) changeSink->Release();
  changeSink = static_cast<KXGOGRChangeSink*>(sink);
  return S_OK;
}

HRESULT __stdcall KXIOGRGeneratorImpl::Apply() {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!sheetWindow || !pages || !settings) return KX_GEN_FAIL;
    // The sheet's own answer carries nothing: each page tells whether it accepted its values.
    pages->refused = 0;
    SendMessageW(sheetWindow, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    if (!pages->Applied()) return KX_GEN_FAIL;
    *settings = static_cast<const KXGOGRServerInfo2&>(pages->general.info);
    return S_OK;
  });
}

// ---- KXIGeneratorRunProject

HRESULT __stdcall KXIOGRGeneratorImpl::Run() {
  return kxauto::Guarded([&]() -> HRESULT {
    const std::wstring application = TextOf(run.application);
    const std::wstring caption = kxauto::LoadText(KXAUTO_IDS_RUN_ERROR);
    const HWND owner = GetActiveWindow();
    if (application.find_first_not_of(L' ') == std::wstring::npos) {
      SyMessageBox(context, owner, caption.c_str(), MB_ICONERROR, kxauto::Module(), KXAUTO_IDS_RUN_EMPTY);
      return 0;
    }
    // A quote would end the program's name early and make the rest another program's words.
    if (application.find(L'"') != std::wstring::npos) {
      SyMessageBox(context, owner, caption.c_str(), MB_ICONERROR, kxauto::Module(), KXAUTO_IDS_RUN_QUOTE,
                   application.c_str());
      return 0;
    }
    const std::wstring command = L"\"" + application + L"\" " + TextOf(run.arguments);
    const wchar_t* folder = TextOf(run.startIn);
    if (KcProcessStart(command.c_str(), *folder ? folder : nullptr, SW_SHOWNORMAL, nullptr) == 1) return 1;
    SyMessageBox(context, owner, caption.c_str(), MB_ICONERROR, kxauto::Module(), KXAUTO_IDS_RUN_FAILED,
                 application.c_str());
    return 0;
  });
}
HRESULT __stdcall KXIOGRGeneratorImpl::Debug() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOGRGeneratorImpl::RunThird() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIOGRGeneratorImpl::GetRunFlag(uint8_t* flag) {
  if (flag) *flag = 0;
  return S_OK;
}
