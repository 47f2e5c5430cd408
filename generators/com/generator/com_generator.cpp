// The COM generator object and its factory: the four interface parts over one count, the
// reset, host, object selection, pages, apply and run operations, and the services the
// other parts of the generator call.
#include "generator/com_generator.h"

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "generator/com_application.h"
#include "kxcommon/kc_process.h"
#include "kxsystem.h"
#include "model/com_class_parser.h"
#include "model/com_module.h"
#include "pages/com_objects_page.h"
#include "pages/com_package_pages.h"

namespace {

// Counts only the locks taken through LockServer; generators and factories that are still alive do
// not add to it.
int32_t g_lockCount = 0;

// A new string object of the text (null on failure).
KXIString* NewString(const wchar_t* text) {
  KXIString* string = nullptr;
  CreateKXIString(text ? text : L"", &string);
  return string;
}

// Takes the pointer by reference and clears it, so releasing the same field twice does nothing the
// second time. NewProject, SetStatusTitle and the destructor rely on this.
void ReleaseString(KXIString*& string) {
  if (string) string->Release();
  string = nullptr;
}

// Never returns null: a missing string, a failed read and a null text all give an empty text. The
// pointer belongs to the string object, so copy the text before releasing the string, as
// SetObjects does.
const wchar_t* TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

// Replaces line feeds, carriage returns and tabs with spaces.
std::wstring Flatten(const wchar_t* text) {
  std::wstring line = text ? text : L"";
  for (wchar_t& c : line) {
    if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
  }
  return line;
}

// Compares without regard to case and takes null as empty text, so null and L"" are the same name.
bool SameText(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a ? a : L"", b ? b : L"") == 0; }

}  // namespace

int32_t KxComLockCount() { return g_lockCount; }

HRESULT KxComCreateFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXICOMGeneratorFactoryImpl();
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  // The caller owns this reference and gives it back with Release, which deletes the factory when
  // the count reaches zero.
  made->AddRef();
  return S_OK;
}

// ---- The factory.

HRESULT __stdcall KXICOMGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIGeneratorFactory)) {
    *object = this;
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return KX_GEN_FAIL;
}

ULONG __stdcall KXICOMGeneratorFactoryImpl::AddRef() { return ++references; }

ULONG __stdcall KXICOMGeneratorFactoryImpl::Release() {
  const ULONG count = --references;
  if (count == 0) delete this;
  return count;
}

HRESULT __stdcall KXICOMGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  HRESULT status = S_OK;
  // A constructor cannot return a failure, so it reports one through status. The object exists
  // even when its setup failed and must still be destroyed.
  auto* made = new (std::nothrow) KXICOMGeneratorImpl(&status);
  if (!made) {
    *generator = nullptr;
    return KX_GEN_FAIL;
  }
  if (status < 0) {
    // No reference has been handed out yet, so the half-built object is deleted directly. The
    // destructor therefore has to cope with fields that were never filled.
    delete made;
    *generator = nullptr;
    return status;
  }
  made->AddRef();
  *generator = made;
  return status;
}

// An unlock without a matching lock is ignored, so the count never falls below zero and a later
// lock is still counted as one.
HRESULT __stdcall KXICOMGeneratorFactoryImpl::LockServer(int lock) {
  if (lock) {
    ++g_lockCount;
  } else if (g_lockCount > 0) {
    --g_lockCount;
  }
  return S_OK;
}

// ---- Construction and destruction.

KXICOMGeneratorImpl::KXICOMGeneratorImpl(HRESULT* status) {
  // The three parts are members of this object, not objects of their own, and reach the
  // generator's fields through this back pointer. It has to be set before any part is handed out.
  defPart.owner = uiPart.owner = runPart.owner = this;
  parser = new KXCOMClassParser();
  ideContext = SyGetIdeContext();
  HRESULT result = parser ? S_OK : KX_GEN_FAIL;
  if (result >= 0) {
    result = CreateKXIStringList(&selectedNames);
    // The first failure is kept in result, but construction goes on, so the later fields are
    // filled in either way and the caller decides from status whether to keep the object.
    if (result >= 0) result = CreateKXIStringList(&messages);
    server = new KXCOM_GenServerInfo();
    deployment = new CKX_MTSDeploy(&objects);
    if (!server || !deployment) result = KX_GEN_FAIL;
  }
  runSettings =
      new KXGRunSettings{NewString(L""), NewString(L""), NewString(L""), static_cast<SyIdeContext*>(ideContext)};
  // Any answer other than 1 leaves an empty target name rather than whatever the buffer held.
  if (GetTargetFullName(static_cast<SyIdeContext*>(ideContext), targetName, 260) != 1) targetName[0] = 0;
  if (status) *status = result;
}

KXICOMGeneratorImpl::~KXICOMGeneratorImpl() {
  // The pages' windows go first, while everything they show is still there.
  if (sheetWindow && IsWindow(sheetWindow)) DestroyWindow(sheetWindow);
  sheetWindow = nullptr;
  ReleaseString(statusTitle);
  if (host) host->Release();
  if (reserved) reserved->Release();
  ReleaseString(resourceFile);
  if (selectedNames) selectedNames->Release();
  if (messages) messages->Release();
  if (selectedClasses) selectedClasses->Release();
  if (changeSink) changeSink->Release();
  FreeLibraries();
  delete server;
  delete[] reportText;
  // The records are freed here, but the list itself is a member and so outlives the deployment
  // object, which was given its address.
  DeleteObjects();
  delete deployment;
  if (runSettings) {
    ReleaseString(runSettings->application);
    ReleaseString(runSettings->arguments);
    ReleaseString(runSettings->startIn);
    delete runSettings;
  }
  // These three pages belong to the generator, not to the pages object, which only has pointers to
  // them; that is why they are deleted separately, here and in BuildSheet.
  delete packagePage;
  delete componentsPage;
  delete libraryPage;
  delete pages;
  if (icon) DestroyIcon(icon);
  if (parser) parser->Destroy(1);
}

void KXICOMGeneratorImpl::DeleteObjects() { DeleteObjInfoList(&objects); }

void KXICOMGeneratorImpl::FreeLibraries() {
  delete[] libraries;
  libraries = nullptr;
  libraryCount = 0;
}

// Finds the generator behind any of its four interfaces. The reference from QueryInterface is
// given back at once, so the result is borrowed and lasts only as long as the caller's own
// reference to the part. The cast requires that the object answering IID_KXIGenerator is this
// class.
KXICOMGeneratorImpl* KxComGeneratorOf(KXIUnknown* part) {
  KXIGenerator* generator = nullptr;
  if (!part || part->QueryInterface(IID_KXIGenerator, reinterpret_cast<void**>(&generator)) < 0) return nullptr;
  generator->Release();
  return static_cast<KXICOMGeneratorImpl*>(generator);
}

// ---- KXIGenerator.

HRESULT __stdcall KXICOMGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  // Stays null for an unknown interface, so the same assignment below either hands out the part or
  // clears the caller's pointer.
  KXIUnknown* part = nullptr;
  if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIGenerator)) {
    part = static_cast<KXIGenerator*>(this);
  } else if (IsEqualGUID(iid, IID_KXIGeneratorDef)) {
    part = &defPart;
  } else if (IsEqualGUID(iid, IID_KXIGeneratorUI)) {
    part = &uiPart;
  } else if (IsEqualGUID(iid, IID_KXIGeneratorRunProject)) {
    part = &runPart;
  }
  *object = part;
  if (!part) return KX_GEN_FAIL;
  // The reference is taken on the generator itself whichever part is handed out, since the parts
  // live and die with it.
  AddRef();
  return S_OK;
}

ULONG __stdcall KXICOMGeneratorImpl::AddRef() { return ++references; }

ULONG __stdcall KXICOMGeneratorImpl::Release() {
  const ULONG count = --references;
  if (count == 0) delete this;
  return count;
}

HRESULT __stdcall KXICOMGeneratorImpl::NewProject() {
  ReleaseString(statusTitle);
  if (reserved) reserved->Release();
  reserved = nullptr;
  if (selectedNames) selectedNames->Release();
  if (messages) messages->Release();
  // Cleared before the new lists are made: if making one fails, the field holds null and not a
  // released pointer that the destructor would release again.
  selectedNames = nullptr;
  messages = nullptr;
  delete server;
  libraryType = 1;
  server = new KXCOM_GenServerInfo();
  if (!server) return KX_GEN_FAIL;
  HRESULT status = CreateKXIStringList(&selectedNames);
  if (status >= 0) status = CreateKXIStringList(&messages);
  for (int step = KXCOM_STEP_INSPECTION; step <= KXCOM_STEP_REGISTER; ++step) stepResults[step] = 0;
  return status;
}

HRESULT __stdcall KXICOMGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) { return LoadProjectLines(stream); }

HRESULT __stdcall KXICOMGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) { return SaveProjectLines(stream); }

HRESULT __stdcall KXICOMGeneratorImpl::IsModified(int* flag) {
  if (!flag) return KX_GEN_FAIL;
  *flag = modified;
  return S_OK;
}

// Brings the records in line with the given classes, matching by name without regard to case. With
// records A and B and the classes B and C given, A is removed, B keeps its record and GUIDs, and C
// gets a new record. Needs a host.
HRESULT __stdcall KXICOMGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  if (!host) return KX_GEN_FAIL;
  if (selectedNames) selectedNames->Release();
  selectedNames = nullptr;
  HRESULT status = CreateKXIStringList(&selectedNames);
  if (status < 0) return status;

  // The names of the given classes.
  std::vector<std::wstring> names;
  for (uint32_t i = 0; definitions && i < count; ++i) {
    KXIString* name = nullptr;
    if (definitions[i] && definitions[i]->GetName(&name) >= 0 && name) {
      names.emplace_back(TextOf(name));
      name->Release();
    } else {
      // A class whose name cannot be read still gets an empty entry, so that names[i] keeps
      // belonging to definitions[i] in the last loop.
      names.emplace_back();
    }
  }

  // Records of classes no longer given go; a warning when one of them had a class id.
  std::vector<KXCOM_GenObjInfo*> removed;
  std::wstring removedNames;
  bool hadClassId = false;
  for (auto* record = static_cast<KXCOM_GenObjInfo*>(objects.First()); record;
       record = static_cast<KXCOM_GenObjInfo*>(objects.Next())) {
    bool found = false;
    for (const std::wstring& name : names) found = found || SameText(name.c_str(), record->objectName.Text());
    if (found) continue;
    // Only noted here and removed after the walk, because First and Next keep their position in
    // the list itself and a removal would disturb it.
    removed.push_back(record);
    if (!removedNames.empty()) removedNames += L",";
    removedNames += record->objectName.Text();
    if (!IsEqualGUID(record->clsid, GUID_NULL)) hadClassId = true;
  }
  if (hadClassId) {
    // A host is certain at this point, so ReportError writes the warning to the host's output and
    // shows no message box.
    ReportError(GetActiveWindow(), KxComFormatText(LoadText(35), removedNames).c_str(), LoadText(34).c_str(),
                MB_ICONWARNING);
  }
  for (KXCOM_GenObjInfo* record : removed) {
    // The record is taken off the list first, so the list never holds a pointer to freed memory.
    objects.Remove(record);
    delete record;
  }

  // Puts each library entry back to the value that SetHost gives it.
  for (int32_t i = 0; i < libraryCount; ++i) libraries[i].value = 1;
  // The selection is what the GENBC section keeps.
  restoredObjects.Clear();
  for (uint32_t i = 0; i < count; ++i) restoredObjects.Add(names[i].c_str());

  for (uint32_t i = 0; i < count && status >= 0; ++i) {
    KXIString* name = NewString(names[i].c_str());
    if (!name) return KX_GEN_FAIL;
    status = selectedNames->Add(name);
    // Our own reference is given up whether or not the list took the name, so the failure exit
    // below leaks nothing.
    name->Release();
    if (status < 0) break;
    KXCOM_GenObjInfo* record = nullptr;
    // A class that already has a record keeps it, and with it the GUIDs and settings made earlier.
    if (FindObjInfo(&objects, names[i].c_str(), &record) == S_OK) continue;
    record = CreateObjInfoFromClass(definitions[i], names[i].c_str());
    if (!record) return KX_GEN_FAIL;
    status = objects.Add(record);
    // The list takes over the record only when Add succeeds; otherwise it is still ours to free.
    // Entries added before the failure stay.
    if (status < 0) delete record;
  }
  return status;
}

HRESULT __stdcall KXICOMGeneratorImpl::GetStatusText(KXIString** text) {
  if (!text) return KX_GEN_FAIL;
  *text = statusTitle;
  // The caller gets its own reference and must release it. With no title set yet, the answer is a
  // null string together with S_OK, so callers have to test the pointer as well.
  if (statusTitle) statusTitle->AddRef();
  return S_OK;
}

HRESULT __stdcall KXICOMGeneratorImpl::GetProjectStatus(int* report) {
  return GetStatusReport(reinterpret_cast<KXIString**>(report));
}

HRESULT __stdcall KXICOMGeneratorImpl::Reserved11() { return KX_GEN_FAIL; }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved12(void*) { return KX_GEN_FAIL; }

namespace {

// A null out pointer is accepted and still answers S_OK.
HRESULT StoreValue(int* out, int value) {
  if (out) *out = value;
  return S_OK;
}

}  // namespace

// This slot and those after it answer fixed values and do not look at the generator's state.
HRESULT __stdcall KXICOMGeneratorImpl::Reserved13(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved14(void*, int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved15(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved16(int* value) { return StoreValue(value, 1); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved18(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved19(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved20(void*) { return S_OK; }
HRESULT __stdcall KXICOMGeneratorImpl::Reserved21(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::IsImplementingInterface(int* value) { return StoreValue(value, 0); }

HRESULT __stdcall KXICOMGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  // The new host is referenced before the old one is released, so setting the same host again
  // cannot destroy it in between.
  if (newHost) newHost->AddRef();
  if (host) host->Release();
  host = newHost;
  // The list of libraries comes from the host, so it goes with the old one even when the new host
  // is null. A null host simply detaches the generator and succeeds.
  FreeLibraries();
  if (!host) return S_OK;
  std::wstring list;
  KxComApplicationInfo(host, &list, &applicationRecord);
  // One entry per ";"-separated part, an empty list giving one empty entry.
  std::vector<std::wstring> paths(1);
  for (wchar_t c : list) {
    // Each separator opens a new entry: "a;b" gives "a" and "b", while "a;" gives "a" and an empty
    // entry.
    if (c == L';') {
      paths.emplace_back();
    } else {
      paths.back() += c;
    }
  }
  libraries = new (std::nothrow) KXCOMPathRecord[paths.size()];
  if (!libraries) return KX_GEN_FAIL;
  libraryCount = static_cast<int32_t>(paths.size());
  for (int32_t i = 0; i < libraryCount; ++i) {
    libraries[i].SetPath(paths[i].c_str());
    libraries[i].value = 1;
  }
  return S_OK;
}

// Gives the folder of the loaded kxruntime.dll with its trailing backslash: "C:\KX\kxruntime.dll"
// becomes "C:\KX\". The size counts characters, and the buffer must have at least 512 bytes, which
// are cleared first. When the module is not loaded the text stays empty and the answer is still
// S_OK, so callers check the text.
HRESULT KXICOMGeneratorImpl::GetRuntimeFolder(wchar_t* buffer, int size) {
  if (!buffer) return KX_GEN_FAIL;
  memset(buffer, 0, 512);
  HMODULE runtime = GetModuleHandleW(L"kxruntime.dll");
  if (runtime && size > 0) {
    DWORD length = GetModuleFileNameW(runtime, buffer, static_cast<DWORD>(size));
    // A length equal to the size means the path was cut, and the end is then set here rather than
    // left to the system call.
    if (length >= static_cast<DWORD>(size)) buffer[size - 1] = 0;
    wchar_t* slash = wcsrchr(buffer, L'\\');
    if (slash) slash[1] = 0;
  }
  return S_OK;
}

// ---- KXIGeneratorDef.

HRESULT __stdcall KXICOMGeneratorImpl::DefPart::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  *clsid = CLSID_KXCOMGenerator;
  return S_OK;
}

namespace {

HRESULT AnswerText(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  const HRESULT status = CreateKXIString(text, out);
  return *out ? status : KX_GEN_FAIL;
}

}  // namespace

HRESULT __stdcall KXICOMGeneratorImpl::DefPart::GetShortName(KXIString** name) { return AnswerText(L"COM/COM+", name); }

HRESULT __stdcall KXICOMGeneratorImpl::DefPart::GetDescription(KXIString** text) {
  return AnswerText(L"Korvexstudio COM/COM+ Component Generator", text);
}

HRESULT __stdcall KXICOMGeneratorImpl::DefPart::GetIcon(HICON** out) {
  if (!out) return KX_GEN_FAIL;
  KXICOMGeneratorImpl* generator = Outer();
  // Loaded at the first request and kept. The caller receives the address of the generator's own
  // field, not a handle of its own, so it is valid only while the generator lives.
  if (!generator->icon) generator->icon = LoadIconW(kxcom::Module(), MAKEINTRESOURCEW(KXCOM_IDI_GENERATOR));
  *out = &generator->icon;
  return S_OK;
}

// ---- KXIGeneratorUI.

HRESULT __stdcall KXICOMGeneratorImpl::UIPart::CreatePages(int defer, HWND parent) {
  KXICOMGeneratorImpl* generator = Outer();
  generator->parentWindow = parent;
  // The pages object is made once and kept over later calls. With defer set, no window is created;
  // a later call without it builds the sheet.
  if (!generator->pages) {
    generator->pages =
        new (std::nothrow) KXGCOMProperties(generator->host, reinterpret_cast<KXGCOMChangeSink*>(generator->changeSink),
                                            KxComApplicationSession(generator->host), parent);
    if (!generator->pages) return KX_GEN_FAIL;
  }
  if (defer) return S_OK;
  return generator->BuildSheet();
}

HRESULT __stdcall KXICOMGeneratorImpl::UIPart::ResizePages() {
  KXICOMGeneratorImpl* generator = Outer();
  // Does nothing until both windows exist, so the host may call it before the sheet is built. The
  // sheet is stretched over the parent's whole client area.
  if (generator->sheetWindow && generator->parentWindow) {
    RECT client = {};
    GetClientRect(generator->parentWindow, &client);
    MoveWindow(generator->sheetWindow, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
  }
  return S_OK;
}

HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved6() { return S_OK; }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Notify(void*) { return S_OK; }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved8(int* value) { return StoreValue(value, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved9() { return S_OK; }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::SaveUI(KXIGeneratorPersist* stream) {
  return Outer()->SaveUISection(stream);
}
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::LoadUI(KXIGeneratorPersist* stream) {
  return Outer()->LoadUISection(stream);
}
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return StoreValue(value, 0);
}
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::IsPagesModified(int* modified) { return StoreValue(modified, 0); }
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Reserved14() { return S_OK; }

HRESULT __stdcall KXICOMGeneratorImpl::UIPart::SetChangeSink(KXIUnknown* sink) {
  KXICOMGeneratorImpl* generator = Outer();
  // Same order as in SetHost: reference the new sink first, so that passing the current one again
  // does not destroy it.
  if (sink) sink->AddRef();
  if (generator->changeSink) generator->changeSink->Release();
  generator->changeSink = sink;
  // No further reference is taken for the pages; the generator's own one keeps the sink alive for
  // them.
  if (generator->pages) generator->pages->changeSink = reinterpret_cast<KXGCOMChangeSink*>(sink);
  return S_OK;
}

namespace {

// The GUID of a registry-form text (at most 259 characters are taken); false when it does
// not parse.
bool ParseGuid(const std::wstring& text, GUID* guid) {
  wchar_t buffer[260] = {};
  wcsncpy(buffer, text.c_str(), 259);
  // CLSIDFromString also accepts a ProgID, so text that does not begin with a brace is refused
  // before it is asked.
  return buffer[0] == L'{' && CLSIDFromString(buffer, guid) == S_OK;
}

}  // namespace

// Moves the pages' values into the generator, the reverse of BuildSheet. Needs an open sheet. If a
// page refuses its input, nothing is copied and the generator keeps its earlier values.
HRESULT __stdcall KXICOMGeneratorImpl::UIPart::Apply() {
  KXICOMGeneratorImpl* generator = Outer();
  KXGCOMProperties* pages = generator->pages;
  if (!pages || !generator->sheetWindow) return KX_GEN_FAIL;
  // A page that refuses answers PSNRET_INVALID, which the page base records in the sheet.
  pages->refused = 0;
  // Sent and not posted, because refused and the pages' fields are read straight afterwards.
  SendMessageW(generator->sheetWindow, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  if (pages->refused) return KX_GEN_FAIL;
  KXCOM_GenServerInfo* server = generator->server;
  KXGCOMGeneralPage* general = pages->generalPage;
  if (!server || !general) return KX_GEN_FAIL;
  generator->registerAfterBuild = general->registerAfterBuild;
  if (generator->deployment) generator->deployment->deployAfterBuild = general->deployAfterBuild;
  const std::wstring serverFile = TextOf(general->serverFile);
  server->serverFile.Set(serverFile.c_str());
  {
    wchar_t drive[_MAX_DRIVE] = {}, folder[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, extension[_MAX_EXT] = {};
    // The server file gives both other values: "C:\Out\Srv.dll" sets the server name to "Srv" and
    // the output folder to "C:\Out".
    _wsplitpath(serverFile.c_str(), drive, folder, name, extension);
    std::wstring output = std::wstring(drive) + folder;
    // The folder is kept without a trailing separator, since the build puts its own backslash
    // between folder and file name.
    if (!output.empty() && (output.back() == L'\\' || output.back() == L'/')) output.pop_back();
    if (output.size() > 256) output.resize(256);
    server->serverName.Set(name);
    server->outputDirectory.Set(output.c_str());
  }
  server->idlFile.Set(TextOf(general->idlFile));
  server->comment.Set(TextOf(general->description));
  GUID guid;
  // Text that is not a GUID leaves the earlier id in place instead of clearing it; the same holds
  // for the type library id.
  if (ParseGuid(TextOf(general->appId), &guid)) server->appId = guid;
  if (ParseGuid(TextOf(general->typeLibId), &guid)) server->libId = guid;
  server->typeLibHelpString.Set(TextOf(general->helpString));
  server->majorVersion = general->majorVersion;
  server->minorVersion = general->minorVersion;
  server->automaticHelpString = general->automaticHelp;
  server->debugSymbol = general->debugSymbol;
  if (KXGCOMDebugPage* debug = pages->debugPage) {
    generator->generateForMsvc = debug->generateForMsvc;
    generator->compileAndLink = debug->compileAndLink;
    server->keepSources = debug->keepSources;
    server->compileDebug = debug->compileDebug;
  }
  // The names the Objects page published go with the GENBC section.
  generator->restoredLibraries.Clear();
  generator->restoredObjects.Clear();
  for (int i = 0; i < pages->libraryNames.GetCount(); ++i)
    generator->restoredLibraries.Add(pages->libraryNames.GetAt(i));
  for (int i = 0; i < pages->objectNames.GetCount(); ++i) generator->restoredObjects.Add(pages->objectNames.GetAt(i));
  return S_OK;
}

// Fills the pages from the generator's fields, makes the three dependent pages anew, then opens
// the sheet and places it in the parent window. Every call replaces a sheet that is already open.
HRESULT KXICOMGeneratorImpl::BuildSheet() {
  if (!pages || !server) return KX_GEN_FAIL;
  KXGCOMGeneralPage* general = pages->generalPage;
  KXGCOMGeneralPage::SetString(&general->serverFile, server->serverFile.Text());
  KXGCOMGeneralPage::SetString(&general->idlFile, server->idlFile.Text());
  KXGCOMGeneralPage::SetString(&general->description, server->comment.Text());
  general->registerAfterBuild = registerAfterBuild;
  general->deployAfterBuild = deployment ? deployment->deployAfterBuild : 0;
  KXGCOMGeneralPage::SetString(&general->appId, FormatGuidText(server->appId, 0).c_str());
  KXGCOMGeneralPage::SetString(&general->typeLibId, FormatGuidText(server->libId, 0).c_str());
  const wchar_t* help = server->typeLibHelpString.Text();
  // An empty help text is shown as this default, and the next Apply then stores whatever the page
  // holds.
  KXGCOMGeneralPage::SetString(&general->helpString, *help ? help : L"KX170 generated typelib for: ");
  general->majorVersion = server->majorVersion;
  general->minorVersion = server->minorVersion;
  general->automaticHelp = server->automaticHelpString;
  general->debugSymbol = server->debugSymbol;
  general->checkAdministration = &CKX_MTSDeploy::CheckMtsAdministration;
  // The page gets the address of the generator's own list, not a copy, so both work on the same
  // records.
  static_cast<KXGCOMObjectsPage*>(pages->objectsPage)->objects = &objects;
  pages->debugPage->keepSources = server->keepSources;
  pages->debugPage->compileDebug = server->compileDebug;
  pages->libraryNames.Clear();
  pages->objectNames.Clear();
  for (int i = 0; i < restoredLibraries.GetCount(); ++i) pages->libraryNames.Add(restoredLibraries.GetAt(i));
  for (int i = 0; i < restoredObjects.GetCount(); ++i) pages->objectNames.Add(restoredObjects.GetAt(i));

  // The pages made from the deployment record and the libraries are made anew.
  if (sheetWindow && IsWindow(sheetWindow)) DestroyWindow(sheetWindow);
  sheetWindow = nullptr;
  delete packagePage;
  delete componentsPage;
  delete libraryPage;
  pages->comPlus = CKX_MTSDeploy::IsComPlusAvailable();
  if (pages->comPlus) {
    packagePage = new CKX_COMPlusPackagePage(deployment);
  } else {
    packagePage = new CKX_MTSPackagePage(deployment);
  }
  componentsPage = new CKX_MTSComponentPage(deployment, pages->comPlus);
  // The page is given the current library array and its count. SetHost replaces that array, which
  // is one reason this page is not reused from an earlier sheet.
  libraryPage = new CKX_COMLibraryPage(libraries, libraryCount, &resourceFile);
  pages->packagePage = packagePage;
  pages->componentsPage = componentsPage;
  pages->libraryPage = libraryPage;
  for (int i = 0; i < 6; ++i) {
    if (KXGCOMDialog* page = pages->PageAt(i)) page->sheet = pages;
  }
  pages->debugPage->sheet = pages;
  // The run page shares this record with RunPart::Run, so no copying is needed in Apply.
  pages->runPage->run = runSettings;
  HWND window = pages->Open();
  // Null and -1, the value PropertySheet answers on an error, both count as failure. The sheet
  // field is still null then, so Apply refuses until a sheet has been opened.
  if (!window || window == reinterpret_cast<HWND>(-1)) return KX_GEN_FAIL;
  sheetWindow = window;
  pages->sheetWindow = window;
  if (parentWindow) {
    // SetParent does not change these styles itself, so the popup style is exchanged for the child
    // style first. Without a parent window the sheet stays a top-level window.
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(window, parentWindow);
  }
  // Relies on sheetWindow and parentWindow being set above. It runs before the window is shown, so
  // the sheet first appears at its final size.
  uiPart.ResizePages();
  ShowWindow(window, SW_SHOW);
  return S_OK;
}

// ---- KXIGeneratorRunProject.

HRESULT __stdcall KXICOMGeneratorImpl::RunPart::Run() {
  // Answers 1 when the program was started and 0 when it was not. Both are success codes to a test
  // for negative values, so callers have to compare the number.
  KXICOMGeneratorImpl* generator = Outer();
  // Missing run settings count as an empty name. The check below then leaves the method, so
  // runSettings is not null further down.
  const std::wstring application = generator->runSettings ? TextOf(generator->runSettings->application) : L"";
  const std::wstring caption = LoadText(161);
  SyIdeContext* context = static_cast<SyIdeContext*>(generator->ideContext);
  // A name made only of spaces counts as no name at all.
  if (application.find_first_not_of(L' ') == std::wstring::npos) {
    SyMessageBoxText(context, GetActiveWindow(), caption.c_str(), LoadText(160).c_str(), MB_ICONERROR);
    return 0;
  }
  // A quote inside the name would end the quoted program early and make the rest of the
  // name the start of the command line: such a name is refused as one that cannot start.
  int started = 0;
  if (application.find(L'"') == std::wstring::npos) {
    // The quotes keep a path with spaces together: C:\My App\a.exe with the arguments /x becomes
    // "C:\My App\a.exe" /x.
    std::wstring command = L"\"" + application + L"\" " + TextOf(generator->runSettings->arguments);
    const wchar_t* startIn = TextOf(generator->runSettings->startIn);
    started = KcProcessStart(command.c_str(), *startIn ? startIn : nullptr, SW_SHOWNORMAL, nullptr);
  }
  // A refused name and a failed start end here alike, with the same message naming the
  // application.
  if (started != 1) {
    const std::wstring text = KxComFormatText(LoadText(162), application);
    SyMessageBoxText(context, GetActiveWindow(), caption.c_str(), text.c_str(), MB_ICONERROR);
    return 0;
  }
  return 1;
}

HRESULT __stdcall KXICOMGeneratorImpl::RunPart::Debug() { return KX_GEN_FAIL; }
HRESULT __stdcall KXICOMGeneratorImpl::RunPart::RunThird() { return KX_GEN_FAIL; }

HRESULT __stdcall KXICOMGeneratorImpl::RunPart::GetRunFlag(uint8_t* flag) {
  if (flag) *flag = 0;
  return S_OK;
}

// ---- The services.

std::wstring KXICOMGeneratorImpl::LoadText(UINT id) {
  // An id without a string gives an empty text, and a longer string is cut at 2047 characters.
  wchar_t buffer[2048] = {};
  LoadStringW(kxcom::Module(), id, buffer, 2048);
  return buffer;
}

void KXICOMGeneratorImpl::SetStatusTitle(const wchar_t* text) {
  ReleaseString(statusTitle);
  statusTitle = NewString(text);
  // The host is only told that the title changed and is given the generator, from which
  // GetStatusText returns the text; the new title must therefore be stored before this call.
  if (host) host->ShowGeneratorStatus(static_cast<KXIGenerator*>(this));
}

void KXICOMGeneratorImpl::SetStatusTitle(UINT stringId) {
  wchar_t buffer[256] = {};
  LoadStringW(kxcom::Module(), stringId, buffer, 256);
  SetStatusTitle(buffer);
}

HRESULT KXICOMGeneratorImpl::ShowStatus(const wchar_t* text) {
  if (!host) return KX_GEN_FAIL;
  KXIString* string = NewString(text);
  if (!string) return KX_GEN_FAIL;
  const HRESULT status = host->ShowStatus(string);
  string->Release();
  return status;
}

HRESULT KXICOMGeneratorImpl::ShowStatus(UINT stringId) { return ShowStatus(LoadText(stringId).c_str()); }

void KXICOMGeneratorImpl::OutputMessage(const wchar_t* text, const wchar_t* second) {
  if (!host) return;
  // Line breaks and tabs become spaces, so one message stays one line in the output. The second
  // text is passed on unchanged.
  KXIString* line = NewString(Flatten(text).c_str());
  if (!line) return;
  // Null and empty differ here: a null second text writes a plain line, while an empty one, as
  // ReportError passes it, still takes the navigable way.
  if (second) {
    KXIString* other = NewString(second);
    host->WriteNavigableOutput(line, other);
    if (other) other->Release();
  } else {
    host->WriteOutput(line);
  }
  line->Release();
}

void KXICOMGeneratorImpl::OutputBlock(const wchar_t* text) {
  if (!text) return;
  const wchar_t* at = text;
  // One leading line break is skipped so that the block does not start with an empty line.
  if (wcsncmp(at, L"\r\n", 2) == 0) at += 2;
  for (;;) {
    const wchar_t* end = wcsstr(at, L"\r\n");
    if (!end) break;
    std::wstring line(at, end);
    std::wstring out = L"    ";
    // The first tab of a line becomes eight spaces after the usual four: "\r\n\tFoo\r\nBar\r\n"
    // writes Foo behind twelve spaces and Bar behind four. Tabs further on shrink to single spaces
    // in OutputMessage.
    if (!line.empty() && line[0] == L'\t') {
      out += L"        ";
      line.erase(0, 1);
    }
    out += line;
    OutputMessage(out.c_str());
    at = end + 2;
  }
}

void KXICOMGeneratorImpl::ReportError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  // With a host, the owner, caption and style are not used and the user is not interrupted; the
  // message box is only for a generator without a host.
  if (host) {
    OutputMessage(text, L"");
  } else {
    SyMessageBoxText(static_cast<SyIdeContext*>(ideContext), owner, caption ? caption : L"", text ? text : L"", style);
  }
}

int KXICOMGeneratorImpl::ComPlusAvailable() const { return CKX_MTSDeploy::IsComPlusAvailable(); }

// The capacity counts characters including the ending zero. The text must not point into the
// report itself, because growing frees the old buffer before the text is copied.
void KXICOMGeneratorImpl::AppendReport(const wchar_t* text) {
  if (!text) return;
  const size_t used = reportText ? wcslen(reportText) : 0;
  const size_t add = wcslen(text);
  if (used + add + 1 > reportCapacity) {
    // Starts at 10240 and doubles until the text fits: a first text of 25000 characters needs
    // 25001 and gets 40960.
    size_t capacity = reportCapacity ? reportCapacity : 10240;
    while (used + add + 1 > capacity) capacity *= 2;
    auto* grown = new wchar_t[capacity];
    if (reportText) {
      // The extra character is the ending zero, so the grown buffer is a complete text before
      // anything is appended.
      wmemcpy(grown, reportText, used + 1);
    } else {
      grown[0] = 0;
    }
    delete[] reportText;
    reportText = grown;
    reportCapacity = capacity;
  }
  // Writes over the old ending zero and brings the new one along.
  wmemcpy(reportText + used, text, add + 1);
}

void KXICOMGeneratorImpl::ClearReport() {
  // Only the text is emptied; the buffer and its capacity stay for the next report.
  if (reportText) reportText[0] = 0;
}
