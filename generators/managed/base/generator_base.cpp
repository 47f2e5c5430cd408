// KXIGeneratorBaseImpl's life, interface answers and fixed defaults, the embedded property
// sheet, the current target's paths, launching the project's application and the run
// settings' storage.
#include "generator_base.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_build.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"
#include "mg_module.h"

namespace {

// At most 259 characters of `text` into the 260-character member.
void CopyPath(wchar_t (&member)[260], const wchar_t* text) {
  member[0] = L'\0';
  if (text) wcsncat(member, text, 259);
}

HRESULT SetZero(int* value) {
  if (value) *value = 0;
  return 0;
}

void ReleaseString(KXIString*& text) {
  if (text) text->Release();
  text = nullptr;
}

}  // namespace

KXIGeneratorBaseImpl::KXIGeneratorBaseImpl(HRESULT*) {
  m_context = SyGetIdeContext();
  wchar_t target[260] = {};
  if (GetTargetFullName(m_context, target, 260) == 1) {
    CopyPath(m_targetFile, target);
    wchar_t* folder = KcPathDirectoryDup(target);
    CopyPath(m_targetFolder, folder);
    KcDelete(folder);
  }
}

KXIGeneratorBaseImpl::~KXIGeneratorBaseImpl() {
  if (m_result) m_result->Release();
  m_result = nullptr;
  if (m_host) m_host->Release();
  m_host = nullptr;
  if (m_uiHost) m_uiHost->Release();
  m_uiHost = nullptr;
  delete m_propertySheet;
  m_propertySheet = nullptr;
  if (m_runSettings) {
    ReleaseString(m_runSettings->startIn);
    ReleaseString(m_runSettings->arguments);
    ReleaseString(m_runSettings->application);
    KcDelete(m_runSettings);
    m_runSettings = nullptr;
  }
  if (m_collectedMessages) m_collectedMessages->Release();
  m_collectedMessages = nullptr;
  ClearMessages();
  m_applicationName.Clear();
  if (m_icon) DestroyIcon(m_icon);
  m_icon = nullptr;
}

// ---- KXIUnknown.

HRESULT __stdcall KXIGeneratorBaseImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  KXIUnknown* part = nullptr;
  if (RtIsEqualGuid(&iid, &IID_KXIUnknown) || RtIsEqualGuid(&iid, &IID_KXIGenerator))
    part = static_cast<KXIGenerator*>(this);
  else if (RtIsEqualGuid(&iid, &IID_KXIGeneratorDef)) part = static_cast<KXIGeneratorDef*>(this);
  else if (RtIsEqualGuid(&iid, &IID_KXIGeneratorRunProject)) part = static_cast<KXIGeneratorRunProject*>(this);
  else if (RtIsEqualGuid(&iid, &IID_KXIGeneratorUI)) part = static_cast<KXIGeneratorUI*>(this);
  else if (RtIsEqualGuid(&iid, &IID_KXIGeneratorMessage)) part = static_cast<KXIGeneratorMessage*>(this);
  if (!part) return KX_GEN_FAIL;
  part->AddRef();
  *object = part;
  return 0;
}

ULONG __stdcall KXIGeneratorBaseImpl::AddRef() { return ++m_references; }

ULONG __stdcall KXIGeneratorBaseImpl::Release() {
  const uint16_t count = --m_references;
  if (count == 0) DeletingDestructor(1);
  return count;
}

void KXIGeneratorBaseImpl::DeletingDestructor(unsigned flags) {
  if (flags & 1) delete this;
  else this->~KXIGeneratorBaseImpl();
}

// ---- KXIGenerator defaults.

HRESULT __stdcall KXIGeneratorBaseImpl::NewProject() {
  if (m_result) m_result->Release();
  m_result = nullptr;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::IsModified(int* modified) {
  if (modified) *modified = m_projectChanged;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::SetObjects(KXIClassDef**, uint32_t) { return 0; }

HRESULT __stdcall KXIGeneratorBaseImpl::GetStatusText(KXIString** text) {
  if (!text) return KX_GEN_FAIL;
  KXIUnknown** out = reinterpret_cast<KXIUnknown**>(text);
  *out = m_result;
  if (m_result) m_result->AddRef();
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Reserved12(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved13(int* value) { return SetZero(value); }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved14(void*, int*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved15(int*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved16(int* value) { return SetZero(value); }

HRESULT __stdcall KXIGeneratorBaseImpl::SetHost(KXIGeneratorHost* host) {
  if (host) host->AddRef();
  if (m_host) m_host->Release();
  m_host = host;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Reserved18(int* value) { return SetZero(value); }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved19(int* value) { return SetZero(value); }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved20(void*) { return 0; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved21(int* value) { return SetZero(value); }
HRESULT __stdcall KXIGeneratorBaseImpl::IsImplementingInterface(int* implementing) { return SetZero(implementing); }

// ---- The base's own slots' defaults.

void KXIGeneratorBaseImpl::ShowBuildLog() {}

void KXIGeneratorBaseImpl::GetDeployLogPath(CKX_String* path) {
  if (path) path->AssignText(nullptr, L"");
}

KXMGMacro* KXIGeneratorBaseImpl::GetMacros(int*) { return nullptr; }

KXMGMacro* KXIGeneratorBaseImpl::NewMacros(int count) {
  if (count < 0) return nullptr;
  // The count in front of the pairs, in one block of the shared heap.
  void* block = KcNew(sizeof(KXMGMacro) * (count + 1));
  if (!block) return nullptr;
  *static_cast<int*>(block) = count;
  return static_cast<KXMGMacro*>(block) + 1;
}

void KXIGeneratorBaseImpl::FreeMacros(KXMGMacro* macros) {
  if (!macros) return;
  KXMGMacro* block = macros - 1;
  const int count = *reinterpret_cast<int*>(block);
  for (int i = 0; i < count; ++i) {
    ReleaseString(macros[i].name);
    ReleaseString(macros[i].value);
  }
  KcDelete(block);
}

// ---- KXIGeneratorRunProject.

HRESULT __stdcall KXIGeneratorBaseImpl::Run() {
  RunApplication(m_context ? m_context->mainWindow : nullptr, GetSettings());
  return 1;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Debug() { return 1; }
HRESULT __stdcall KXIGeneratorBaseImpl::RunThird() { return 1; }

HRESULT __stdcall KXIGeneratorBaseImpl::GetRunFlag(uint8_t* flag) {
  if (flag) *flag = 0;
  return 1;
}

// ---- KXIGeneratorUI and the embedded sheet.

HRESULT __stdcall KXIGeneratorBaseImpl::CreatePages(int defer, HWND parent) {
  m_parentWindow = parent;
  // A section read before the sheet is made again keeps its lists in the new sheet, or the
  // next SaveUI would write them empty.
  std::vector<std::wstring> libraries, objects;
  const int loaded = m_propertySheet ? m_propertySheet->m_listsLoaded : 0;
  if (loaded) {
    libraries = m_propertySheet->m_libraryPaths;
    objects = m_propertySheet->m_objectTexts;
  }
  KXGBaseProperties* sheet = CreatePropertySheet();
  if (sheet && loaded && !sheet->m_listsLoaded) sheet->ReplaceLists(libraries, objects);
  return defer == 0 ? OpenPropertySheet() : 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::ResizePages() {
  RECT client = {};
  if (m_parentWindow) GetClientRect(m_parentWindow, &client);
  if (m_sheetWindow) MoveWindow(m_sheetWindow, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved6() { return 0; }
HRESULT __stdcall KXIGeneratorBaseImpl::Notify(void*) { return 0; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved8(int* value) { return SetZero(value); }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved9() { return 0; }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return SetZero(value);
}
HRESULT __stdcall KXIGeneratorBaseImpl::IsPagesModified(int* modified) { return SetZero(modified); }
HRESULT __stdcall KXIGeneratorBaseImpl::Reserved14() { return 0; }

HRESULT __stdcall KXIGeneratorBaseImpl::SetChangeSink(KXIUnknown* sink) {
  KXIGeneratorUIHost* host = static_cast<KXIGeneratorUIHost*>(sink);
  if (host) host->AddRef();
  if (m_uiHost) m_uiHost->Release();
  m_uiHost = host;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Apply() { return ApplyPropertySheet(); }

HRESULT KXIGeneratorBaseImpl::OpenPropertySheet() {
  HWND sheet = m_propertySheet ? m_propertySheet->Open() : nullptr;
  if (!sheet) return KX_GEN_FAIL;
  m_sheetWindow = sheet;
  SetParent(sheet, m_parentWindow);
  ResizePages();
  return 0;
}

HRESULT KXIGeneratorBaseImpl::ApplyPropertySheet() {
  if (!m_sheetWindow) return KX_GEN_FAIL;
  // The sheet's Apply: PSM_APPLY answers whether every page stored its values (pressing the
  // Apply button, PSM_PRESSBUTTON, answers nothing, which would read as a refusal).
  return SendMessageW(m_sheetWindow, PSM_APPLY, 0, 0) ? 0 : KX_GEN_FAIL;
}

// ---- Shared operations.

HRESULT KXIGeneratorBaseImpl::OutputText(const wchar_t* text) {
  if (!m_host) return KX_GEN_FAIL;
  KXIString* line = nullptr;
  if (CreateKXIString(text, &line) < 0 || !line) return KX_GEN_FAIL;
  const HRESULT result = m_host->ShowStatus(line);
  line->Release();
  return result;
}

bool KXIGeneratorBaseImpl::HasWorkspaceService() const {
  if (!m_context || !m_context->services) return false;
  IUnknown* workspace = nullptr;
  if (FAILED(m_context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return false;
  workspace->Release();
  return true;
}

void KXIGeneratorBaseImpl::LoadTargetInfo() {
  if (m_applicationName.HasText() || !m_host) return;
  KXIClassLookup* target = nullptr;
  if (FAILED(m_host->GetClassLookup(&target)) || !target) return;
  // The application and its library come from the IDE's session, else the target's.
  RtSession* session = m_context ? m_context->session : nullptr;
  if (!session) target->GetApplicationRecord(&session);
  target->Release();
  if (!session) return;
  const wchar_t* application = RtGetDefaultApplication(session);
  m_applicationName.AssignText(nullptr, application ? application : L"");
  const wchar_t* library = RtGetDefaultLibrary(session);
  if (library && *library) {
    wchar_t* folder = KcPathDirectoryDup(library);
    CopyPath(m_applicationFolder, folder);
    KcDelete(folder);
  }
}

int KXIGeneratorBaseImpl::LaunchApplication() {
  const wchar_t* application = nullptr;
  if (m_runSettings && m_runSettings->application) m_runSettings->application->GetText(&application);
  std::wstring name = application ? application : L"";
  const std::wstring caption = kxmg::LoadShareText(KXGS_IDS_RUN_PROJECT_ERROR);
  HWND owner = GetActiveWindow();
  if (name.find_first_not_of(L' ') == std::wstring::npos) {
    SyMessageBoxText(m_context, owner, caption.c_str(), kxmg::LoadShareText(KXGS_IDS_APPLICATION_EMPTY).c_str(),
                     MB_ICONERROR);
    return 0;
  }
  const wchar_t* arguments = nullptr;
  if (m_runSettings->arguments) m_runSettings->arguments->GetText(&arguments);
  const wchar_t* start = nullptr;
  if (m_runSettings->startIn) m_runSettings->startIn->GetText(&start);
  const std::wstring command = L"\"" + name + L"\" " + (arguments ? arguments : L"");
  if (KcProcessStart(command.c_str(), start && *start ? start : nullptr, SW_SHOWNORMAL, nullptr)) return 1;
  wchar_t text[1024] = {};
  _snwprintf(text, 1023, kxmg::LoadShareText(KXGS_IDS_ERROR_LAUNCHING).c_str(), name.c_str());
  SyMessageBoxText(m_context, owner, caption.c_str(), text, MB_ICONERROR);
  return 0;
}

namespace {

// The persist object's project name; empty when it gives none.
std::wstring ProjectNameOf(KXIGeneratorPersist* persist) {
  std::wstring name;
  KXIString* text = nullptr;
  if (persist && SUCCEEDED(persist->GetName(&text)) && text) {
    const wchar_t* value = nullptr;
    if (SUCCEEDED(text->GetText(&value)) && value) name = value;
    text->Release();
  }
  return name;
}

}  // namespace

int KXIGeneratorBaseImpl::LoadRunSettings(KXIGeneratorPersist* persist) {
  if (!m_targetFile[0] || !m_runSettings) return 0;
  const std::wstring project = ProjectNameOf(persist);
  // The project's key read: 1 even when a value is missing (the start folder then becomes
  // the target folder); 0 only when the project has no key.
  const std::wstring key = std::wstring(RtGetRegistryRoot()) + L"\\ProjectRunInfo\\" + project;
  HKEY opened = nullptr;
  const bool stored = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS;
  if (opened) RegCloseKey(opened);
  ProjectRunInfoLoad(m_runSettings, m_targetFile, project.c_str());
  return stored ? 1 : 0;
}

int KXIGeneratorBaseImpl::SaveRunSettings(KXIGeneratorPersist* persist) {
  if (!m_targetFile[0] || !m_runSettings) return 0;
  return ProjectRunInfoSave(m_runSettings, m_targetFile, ProjectNameOf(persist).c_str());
}
