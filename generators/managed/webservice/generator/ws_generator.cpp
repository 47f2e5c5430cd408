// The web-service generator object and its factory: identity, construction defaults, the
// build macros, the log files, the run request and the property sheet.
#include "generator/ws_generator.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "kxruntime/rt_class.h"
#include "mg_module.h"
#include "mg_target_helpers.h"
#include "model/ws_model.h"
#include "pages/ws_sheet.h"

namespace {

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"";
  return value;
}

HRESULT NewString(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  const HRESULT made = CreateKXIString(text, out);
  if (!*out) return KX_GEN_FAIL;
  return made;
}

void Store(KXIString*& field, const std::wstring& text) {
  KXIString* made = nullptr;
  if (FAILED(CreateKXIString(text.c_str(), &made))) made = nullptr;
  if (field) field->Release();
  field = made;
}

// Copies the text into a field of `size` characters, cut so that its terminator fits.
void CopyField(wchar_t* field, size_t size, const std::wstring& text) {
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  wmemcpy(field, text.c_str(), length);
  field[length] = L'\0';
}

}  // namespace

KXINVOWebGeneratorImpl::KXINVOWebGeneratorImpl() : KXIGeneratorBaseImpl(nullptr) {
  // The base frees the record with KcDelete.
  m_runSettings = static_cast<KXGRunSettings*>(KcNew(sizeof(KXGRunSettings)));
  if (m_runSettings) {
    memset(m_runSettings, 0, sizeof(KXGRunSettings));
    m_runSettings->context = m_context;
  }
  m_tempFolder = CKX_String(L"");
  m_outputFolder = CKX_String(L"");
  if (m_targetFolder[0]) {
    SetTempFolder(m_targetFolder);
    std::wstring current = m_targetFolder;
    while (!current.empty() && current.back() == L'\\') current.pop_back();
    m_settings.InitialCurrentDirectory.AssignText(nullptr, current.c_str());
  }
  m_settings.context = m_context;
  m_settings.SetModel(BuildNVOsInfo(m_context));
  NVOWebSettings::QueryTargetKind(m_context, &m_settings.targetKind);
  wchar_t application[261] = {};
  GetCurrentKXAppName(application, 260);
  m_settings.SetApplicationDefaults(application);
  wchar_t target[261] = {};
  if (GetTargetFullName(m_context, target, 260) == 1) m_settings.targetFile.AssignText(nullptr, target);
  m_settings.logFileName.AssignText(nullptr, L"DeployLog.txt");
  ResetRunSettings();
}

KXINVOWebGeneratorImpl::~KXINVOWebGeneratorImpl() {
  m_outputFolder.Clear();
  m_tempFolder.Clear();
}

void KXINVOWebGeneratorImpl::SetTempFolder(const wchar_t* folder) {
  const std::wstring text = folder ? folder : L"";
  if (folder != m_targetFolder) CopyField(m_targetFolder, 260, text);
  m_tempFolder.AssignText(nullptr, (std::wstring(m_targetFolder) + WS_TEMP_FOLDER_SUFFIX).c_str());
  m_settings.tempFolder = m_tempFolder;
}

void KXINVOWebGeneratorImpl::ResetRunSettings() {
  if (!m_runSettings) return;
  Store(m_runSettings->arguments, L"http://" + TextOf(m_settings.ServerName) + L"/" +
                                      TextOf(m_settings.VirtualDirectoryName) + L"/TestWebService.htm");
  Store(m_runSettings->startIn, L"");
  GetDefaultBrowserExePath(m_runSettings);
}

// ---- KXIGenerator.

HRESULT __stdcall KXINVOWebGeneratorImpl::GetProjectStatus(int* report) {
  return BuildStatusText(reinterpret_cast<KXIString**>(report));
}

HRESULT __stdcall KXINVOWebGeneratorImpl::Reserved11() {
  NVOWebProperties sheet(this, &m_settings);
  if (sheet.DoModal()) m_projectChanged = 1;
  return 0;
}

HRESULT __stdcall KXINVOWebGeneratorImpl::Reserved18(int* value) {
  if (value) *value = 1;
  return 0;
}

// ---- The base's positions.

void KXINVOWebGeneratorImpl::ShowBuildLog() {
  if (!HasWorkspaceService()) return;
  KXIString* report = nullptr;
  if (FAILED(CreateKXIString((TextOf(m_tempFolder) + L"\\log.txt").c_str(), &report)) || !report) return;
  ReadUnsupportedReport(report);
  report->Release();
}

void KXINVOWebGeneratorImpl::GetDeployLogPath(CKX_String* path) {
  if (path) path->AssignText(nullptr, (TextOf(m_tempFolder) + L"\\DeployLog.txt").c_str());
}

KXMGMacro* KXINVOWebGeneratorImpl::GetMacros(int* count) {
  if (!count) return nullptr;
  KXMGMacro* macros = NewMacros(2);
  if (!macros) return nullptr;
  *count = 2;
  CreateKXIString(L"${AssemblyName}", &macros[0].name);
  CreateKXIString((TextOf(m_settings.VirtualDirectoryName) + L".dll").c_str(), &macros[0].value);
  CreateKXIString(L"${OutputPath}", &macros[1].name);
  CreateKXIString(TextOf(m_outputFolder).c_str(), &macros[1].value);
  return macros;
}

int KXINVOWebGeneratorImpl::RunApplication(HWND, void*) { return LaunchApplication(); }

void* KXINVOWebGeneratorImpl::GetSettings() { return &m_settings; }

KXGBaseProperties* KXINVOWebGeneratorImpl::CreatePropertySheet() {
  delete m_propertySheet;
  m_propertySheet = new (std::nothrow) NVOWebProperties(this, &m_settings);
  return m_propertySheet;
}

// ---- KXIGeneratorDef.

HRESULT __stdcall KXINVOWebGeneratorImpl::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  RtCopyGuid(clsid, &CLSID_KXNVOWebGenerator);
  return 0;
}

HRESULT __stdcall KXINVOWebGeneratorImpl::GetShortName(KXIString** name) { return NewString(WS_GENERATOR_NAME, name); }

HRESULT __stdcall KXINVOWebGeneratorImpl::GetDescription(KXIString** text) {
  return NewString(WS_GENERATOR_NAME, text);
}

HRESULT __stdcall KXINVOWebGeneratorImpl::GetIcon(HICON** icon) {
  if (!icon) return KX_GEN_FAIL;
  if (!m_icon) m_icon = LoadIconW(kxmg::Module(), MAKEINTRESOURCEW(WS_GENERATOR_ICON));
  *icon = &m_icon;
  return 0;
}

// ---- RunProject.

WSRunRequest* KXINVOWebGeneratorImpl::MakeRunRequest() const {
  auto* request = static_cast<WSRunRequest*>(KcNew(sizeof(WSRunRequest)));
  if (!request) return nullptr;
  // Every byte is set: the frame reads a request whose unused parts are zero.
  memset(request, 0, sizeof(WSRunRequest));
  if (m_runSettings) {
    CopyField(request->application, 256, TextOf(m_runSettings->application));
    CopyField(request->arguments, 1024, TextOf(m_runSettings->arguments));
    CopyField(request->startIn, 260, TextOf(m_runSettings->startIn));
  }
  wchar_t application[257] = {};
  GetCurrentKXAppName(application, 256);
  CopyField(request->applicationName, 256, std::wstring(L"c__") + application);
  request->kind = 2;
  return request;
}

HRESULT __stdcall KXINVOWebGeneratorImpl::Debug() {
  // The frame answers 0 when the run must not go on.
  if (SyFrameQuery(m_context, SY_FRAME_QUERY_DEBUG, 0, 0) == 0) return 0;
  WSRunRequest* request = MakeRunRequest();
  if (!request) return 0;
  SyNotifyFrame(m_context, WS_RUN_REQUEST_CODE, WS_RUN_REQUEST_SECOND, request);
  return 0;
}

std::vector<std::wstring> KXINVOWebGeneratorImpl::TargetAssemblyReferences() const {
  return kxmg::TargetAssemblyReferences(m_context);
}

// ---- The factory.

HRESULT KxWsCreateFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXINVOWebGeneratorFactoryImpl;
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  made->AddRef();
  return 0;
}

HRESULT __stdcall KXINVOWebGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  if (!RtIsEqualGuid(&iid, &IID_KXIUnknown) && !RtIsEqualGuid(&iid, &IID_KXIGeneratorFactory)) return KX_GEN_FAIL;
  *object = static_cast<KXIGeneratorFactory*>(this);
  AddRef();
  return 0;
}

ULONG __stdcall KXINVOWebGeneratorFactoryImpl::AddRef() { return ++references; }

ULONG __stdcall KXINVOWebGeneratorFactoryImpl::Release() {
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}

HRESULT __stdcall KXINVOWebGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXINVOWebGeneratorImpl;
  if (!made) {
    *generator = nullptr;
    return KX_GEN_FAIL;
  }
  made->AddRef();
  *generator = static_cast<KXIGenerator*>(made);
  return 0;
}

HRESULT __stdcall KXINVOWebGeneratorFactoryImpl::LockServer(int) { return 0; }
