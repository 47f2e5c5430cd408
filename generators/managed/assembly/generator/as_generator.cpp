// The assembly generator object and its factory: identity, construction defaults, the build
// macros, the log files, the run request and the property sheet.
#include "generator/as_generator.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "kxcommon/kc_pool.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "kxruntime/rt_class.h"
#include "mg_module.h"
#include "mg_target_helpers.h"
#include "model/as_model.h"
#include "pages/as_sheet.h"

namespace {

// The result is set to null before the attempt, so a caller that passed a valid pointer finds null
// after a failure. A creation that reports success without giving a string counts as failed too.
HRESULT NewString(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  const HRESULT made = CreateKXIString(text, out);
  if (!*out) return KX_GEN_FAIL;
  return made;
}

// The new string is made before the old one is released, so the text may point into the field's
// own old value. If creation fails the field becomes null and the old string is still released.
void Store(KXIString*& field, const wchar_t* text) {
  KXIString* made = nullptr;
  if (FAILED(CreateKXIString(text, &made))) made = nullptr;
  if (field) field->Release();
  field = made;
}

// A null string, a failed read and a null value all give an empty text. The result is a copy and
// stays valid after the string is released.
std::wstring TextOfString(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"";
  return value;
}

// Copies the text into a field of `size` characters, cut so that its terminator fits.
void CopyField(wchar_t* field, size_t size, const std::wstring& text) {
  // The size must be at least 1, since size - 1 is unsigned. A field of 256 takes up to 255
  // characters; what lies after the terminator is left as it was.
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  wmemcpy(field, text.c_str(), length);
  field[length] = L'\0';
}

}  // namespace

KXINVOAssGeneratorImpl::KXINVOAssGeneratorImpl() : KXIGeneratorBaseImpl(nullptr) {
  // The base frees the record with KcDelete.
  m_runSettings = static_cast<KXGRunSettings*>(KcNew(sizeof(KXGRunSettings)));
  if (m_runSettings) {
    // The zeroes make the string fields null, which Store needs: it releases whatever pointer it
    // finds there.
    memset(m_runSettings, 0, sizeof(KXGRunSettings));
    m_runSettings->context = m_context;
  }
  // Passing the member itself leaves the folder as it is and derives the temporary folder from it.
  SetProjectFolder(m_targetFolder);
  m_settings.Initialize(m_context);
  wchar_t application[261] = {};
  GetCurrentKXAppName(application, 260);
  m_settings.SetApplicationDefaults(application);
  wchar_t target[261] = {};
  if (GetTargetFullName(m_context, target, 260) == 1) {
    m_settings.targetFile.AssignText(nullptr, target);
    const size_t folder = wcslen(m_targetFolder);
    const size_t length = wcslen(target);
    // The folder's length is cut off the front: with a folder of 8 characters the relative name
    // starts at index 8. A target no longer than the folder gives an empty name.
    m_settings.targetRelName.AssignText(nullptr, folder < length ? target + folder : L"");
  }
  // GetDeployLogPath spells out the same file name, so the two have to change together.
  m_settings.logFileName.AssignText(nullptr, L"DeployLog.txt");
  ResetRunSettings();
}

KXINVOAssGeneratorImpl::~KXINVOAssGeneratorImpl() { m_tempFolder.Clear(); }

void KXINVOAssGeneratorImpl::SetProjectFolder(const wchar_t* folder) {
  // This compares pointers, not texts. Any other folder is copied, cut to 259 characters, with
  // null taken as empty.
  if (folder != m_targetFolder) CopyField(m_targetFolder, 260, folder ? folder : L"");
  m_tempFolder.AssignText(nullptr, (std::wstring(m_targetFolder) + AS_TEMP_FOLDER_SUFFIX).c_str());
  // The settings hold a copy of their own, which DoBuild later turns into a full path while
  // m_tempFolder stays as derived here. Calling this again replaces both.
  m_settings.tempFolder = m_tempFolder;
}

void KXINVOAssGeneratorImpl::ResetRunSettings() {
  // The record is missing if its allocation failed in the constructor; MakeRunRequest allows for
  // that as well.
  if (!m_runSettings) return;
  Store(m_runSettings->application, L"");
  Store(m_runSettings->arguments, L"");
  Store(m_runSettings->startIn, L"");
}

// The settings' copy of the temporary folder: the build makes it a full path.
std::wstring KXINVOAssGeneratorImpl::OutputFolder() const { return TextOf(m_settings.tempFolder) + L"\\bin"; }

// ---- KXIGenerator.

HRESULT __stdcall KXINVOAssGeneratorImpl::GetProjectStatus(int* report) {
  // The interface declares an int pointer, but what arrives is treated as the address of a string
  // pointer, which BuildStatusText receives.
  return BuildStatusText(reinterpret_cast<KXIString**>(report));
}

HRESULT __stdcall KXINVOAssGeneratorImpl::Reserved11() {
  NVOAssProperties sheet(this, &m_settings);
  // The sheet edits this object's settings directly; a nonzero answer marks the project as
  // changed. The method returns 0 either way.
  if (sheet.DoModal()) m_projectChanged = 1;
  return 0;
}

HRESULT __stdcall KXINVOAssGeneratorImpl::Reserved18(int* value) {
  if (value) *value = 1;
  return 0;
}

// ---- The base's positions.

void KXINVOAssGeneratorImpl::ShowBuildLog() {
  // DoBuild clears this flag at its start and sets it after its last step, so a failed or
  // cancelled build takes the path below and shows the report in log.txt.
  if (m_buildSucceeded) {
    OutputText((L"Assembly created at " + OutputFolder()).c_str());
    return;
  }
  KXIString* report = nullptr;
  if (FAILED(CreateKXIString((TextOf(m_settings.tempFolder) + L"\\log.txt").c_str(), &report)) || !report) return;
  ReadUnsupportedReport(report);
  report->Release();
}

void KXINVOAssGeneratorImpl::GetDeployLogPath(CKX_String* path) {
  if (path) path->AssignText(nullptr, (TextOf(m_settings.tempFolder) + L"\\DeployLog.txt").c_str());
}

KXMGMacro* KXINVOAssGeneratorImpl::GetMacros(int* count) {
  if (!count) return nullptr;
  // The count is written after the array exists, so on a failed allocation the caller's value
  // stays untouched and null is returned.
  KXMGMacro* macros = NewMacros(2);
  if (!macros) return nullptr;
  *count = 2;
  CreateKXIString(L"${AssemblyName}", &macros[0].name);
  CreateKXIString(TextOf(m_settings.AssemblyFileName).c_str(), &macros[0].value);
  CreateKXIString(L"${OutputPath}", &macros[1].name);
  CreateKXIString(OutputFolder().c_str(), &macros[1].value);
  return macros;
}

int KXINVOAssGeneratorImpl::RunApplication(HWND, void*) { return LaunchApplication(); }

void* KXINVOAssGeneratorImpl::GetSettings() { return &m_settings; }

KXGBaseProperties* KXINVOAssGeneratorImpl::CreatePropertySheet() {
  // The generator owns one sheet at a time: a pointer from an earlier call is invalid from here
  // on. The new one may be null when memory runs out.
  delete m_propertySheet;
  m_propertySheet = new (std::nothrow) NVOAssProperties(this, &m_settings);
  return m_propertySheet;
}

// ---- KXIGeneratorDef.

HRESULT __stdcall KXINVOAssGeneratorImpl::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  RtCopyGuid(clsid, &CLSID_KXNVOAssGenerator);
  return 0;
}

HRESULT __stdcall KXINVOAssGeneratorImpl::GetShortName(KXIString** name) { return NewString(AS_GENERATOR_NAME, name); }

HRESULT __stdcall KXINVOAssGeneratorImpl::GetDescription(KXIString** text) {
  return NewString(AS_GENERATOR_NAME, text);
}

HRESULT __stdcall KXINVOAssGeneratorImpl::GetIcon(HICON** icon) {
  if (!icon) return KX_GEN_FAIL;
  // Loaded on first use and kept; a failed load is tried again on the next call. The caller gets
  // the address of the member, which is valid no longer than the generator itself.
  if (!m_icon) m_icon = LoadIconW(kxmg::Module(), MAKEINTRESOURCEW(AS_GENERATOR_ICON));
  *icon = &m_icon;
  return 0;
}

// ---- RunProject.

ASRunRequest* KXINVOAssGeneratorImpl::MakeRunRequest() const {
  // The request is a separate block filled with copies, so later changes to the run settings do
  // not reach it. Debug passes it to the frame and does not touch it again.
  auto* request = static_cast<ASRunRequest*>(KcNew(sizeof(ASRunRequest)));
  if (!request) return nullptr;
  // Every byte is set: the frame reads a request whose unused parts are zero (the kind at
  // byte 3600 and the byte at 3604 included).
  memset(request, 0, sizeof(ASRunRequest));
  if (m_runSettings) {
    CopyField(request->application, 256, TextOfString(m_runSettings->application));
    CopyField(request->arguments, 1024, TextOfString(m_runSettings->arguments));
    const std::wstring startIn = TextOfString(m_runSettings->startIn);
    // An empty start folder becomes ".\", the current folder, the same value used when there are
    // no run settings.
    CopyField(request->startIn, 260, startIn.empty() ? L".\\" : startIn);
  } else {
    CopyField(request->startIn, 260, L".\\");
  }
  wchar_t application[257] = {};
  GetCurrentKXAppName(application, 256);
  // The prefix counts towards the field: 255 characters less the 3 of "c__" leave 252 for the
  // application name.
  CopyField(request->applicationName, 256, std::wstring(L"c__") + application);
  return request;
}

HRESULT __stdcall KXINVOAssGeneratorImpl::Debug() {
  // The frame answers 0 when the run must not go on.
  if (SyFrameQuery(m_context, SY_FRAME_QUERY_DEBUG, 0, 0) == 0) return 0;
  ASRunRequest* request = MakeRunRequest();
  if (!request) return 0;
  SyNotifyFrame(m_context, AS_RUN_REQUEST_CODE, AS_RUN_REQUEST_SECOND, request);
  return 0;
}

std::vector<std::wstring> KXINVOAssGeneratorImpl::TargetAssemblyReferences() const {
  return kxmg::TargetAssemblyReferences(m_context);
}

// ---- The factory.

HRESULT KxAsCreateFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXINVOAssGeneratorFactoryImpl;
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  // This reference belongs to the caller, who gives it back with Release.
  made->AddRef();
  return 0;
}

HRESULT __stdcall KXINVOAssGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  // Any other interface is refused, and the caller's pointer is then left unwritten.
  if (!RtIsEqualGuid(&iid, &IID_KXIUnknown) && !RtIsEqualGuid(&iid, &IID_KXIGeneratorFactory)) return KX_GEN_FAIL;
  *object = static_cast<KXIGeneratorFactory*>(this);
  AddRef();
  return 0;
}

ULONG __stdcall KXINVOAssGeneratorFactoryImpl::AddRef() { return ++references; }

ULONG __stdcall KXINVOAssGeneratorFactoryImpl::Release() {
  // The count is copied first because the member may not be read once the object has deleted
  // itself.
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}

HRESULT __stdcall KXINVOAssGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXINVOAssGeneratorImpl;
  if (!made) {
    *generator = nullptr;
    return KX_GEN_FAIL;
  }
  // The caller receives the generator with one reference already taken in its name.
  made->AddRef();
  *generator = static_cast<KXIGenerator*>(made);
  return 0;
}

// No lock is counted: the factory's life depends on its references alone.
HRESULT __stdcall KXINVOAssGeneratorFactoryImpl::LockServer(int) { return 0; }
