// The EJB proxy generator object and its factory: the three interface parts over one count,
// the reset, the status report, the pages' creation and application, the library list and
// the services (status title, build output, error reports, capture file) the build uses.
#include "ejb_generator.h"

#include <windows.h>

#include <prsht.h>
#include <share.h>

#include <new>
#include <string>

#include "ejb_pages.h"
#include "ejb_resource.h"
#include "ejb_state.h"
#include "kxgenshare/kxgenshare_deploy.h"
#include "kxsystem.h"

namespace {

// Creates the EJB proxy generator through its factory and keeps its settings, its pages and what
// it reports to the host. Settings travel in a round: BuildSheet copies them into the sheet's
// pages, the user edits that copy, and Apply writes it back once no page has refused. CreatePages
// must come first, and with defer set the window waits for a later BuildSheet. The host set by
// SetHost receives status titles and output lines; without one, output is dropped and errors
// become message boxes. Bodies that build strings or pages run inside Guarded, so an exception
// comes out as KX_GEN_FAIL.
LONG g_locks = 0;

// Answers success even for a null out pointer, so the slots built on it cannot fail.
HRESULT Store(int* value, int stored) {
  if (value) *value = stored;
  return 0;
}

std::wstring Text(KXIString* text) { return KXGEPGServerInfo::Text(text); }

// A string creation that leaves the out value null answers failure, else its status.
HRESULT MakeName(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  const HRESULT made = CreateKXIString(text, out);
  return *out ? made : KX_GEN_FAIL;
}

}  // namespace

namespace kxejb {

void Lock(int lock) {
  // The floor at zero means that one unlock too many cannot cancel a later lock.
  if (lock) ++g_locks;
  else if (g_locks > 0) --g_locks;
}
int32_t LockCount() { return g_locks; }

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW copies nothing and stores a pointer to the resource text
  // itself. That text is read-only and need not end in a null, so the string is built from the
  // returned length.
  const int length = LoadStringW(Module(), id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace kxejb

// ---- The factory

HRESULT __stdcall KXIEPGGeneratorFactoryImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorFactory)) return KX_GEN_FAIL;
  *object = static_cast<KXIGeneratorFactory*>(this);
  // The reference belongs to the caller, who gives it back with Release.
  AddRef();
  return 0;
}
ULONG __stdcall KXIEPGGeneratorFactoryImpl::AddRef() { return ++references; }
ULONG __stdcall KXIEPGGeneratorFactoryImpl::Release() {
  // The new count is kept in a local because the member is gone once the object has deleted
  // itself.
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}
HRESULT __stdcall KXIEPGGeneratorFactoryImpl::CreateGenerator(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  KXIEPGGeneratorImpl* made = nullptr;
  // Both a failed allocation and a throwing constructor end with a null pointer here, so the
  // single test below covers them and no exception crosses the interface.
  try {
    made = new KXIEPGGeneratorImpl;
  } catch (...) {
    made = nullptr;
  }
  // The constructor allocates these two without throwing, so running out of memory shows only as a
  // null member. The destructor copes with either being null, which lets a half-made object simply
  // be deleted.
  if (!made || !made->settings || !made->ejbRecord) {
    delete made;
    *generator = nullptr;
    return KX_GEN_FAIL;
  }
  // A new object starts at count 0; this makes it 1, the caller's own reference.
  made->AddRef();
  *generator = static_cast<KXIGenerator*>(made);
  return 0;
}
HRESULT __stdcall KXIEPGGeneratorFactoryImpl::LockServer(int lock) {
  kxejb::Lock(lock);
  return 0;
}

// ---- Construction and destruction

KXIEPGGeneratorImpl::KXIEPGGeneratorImpl() {
  warnedObjects.SetGrowStep(32);
  passNames.SetGrowStep(32);
  settings = new (std::nothrow) KXGEPGServerInfo;
  ejbRecord = new (std::nothrow) KXGEPGTextSet(20);
  // Asked without a buffer, the call returns the size including the ending null: 0 for a missing
  // variable and 1 for an empty one, so only a length above 1 holds a name.
  const DWORD length = GetEnvironmentVariableW(L"CaptureIDLFile", nullptr, 0);
  if (length > 1) {
    std::wstring name(length, L'\0');
    // The second call returns the length without the null. An 8-character name gives 9 first and 8
    // here, and the resize drops the spare character. If the variable has vanished in between, the
    // name becomes empty and capture stays off.
    name.resize(GetEnvironmentVariableW(L"CaptureIDLFile", name.data(), length));
    if (!name.empty()) {
      // Capture stays on even when the file cannot be opened; writes then do nothing.
      captureOn = 1;
      // Sharing is not restricted, so another program can read the capture while the build is
      // still writing it.
      captureFile = _wfsopen(name.c_str(), L"w", _SH_DENYNO);
    }
  }
}

KXIEPGGeneratorImpl::~KXIEPGGeneratorImpl() {
  if (statusTitle) statusTitle->Release();
  if (host) host->Release();
    // The two build lists are made as plain KXGStringLists and deleted as such.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete proxyFiles;
  delete proxySources;
#pragma GCC diagnostic pop
  delete settings;
  delete ejbRecord;
  if (captureFile) std::fclose(captureFile);
  // The sheet object destroys its window with its pages.
  delete sheet;
  // Released after the sheet is gone, because the sheet was handed this same pointer.
  if (changeSink) changeSink->Release();
  if (icon) DestroyIcon(icon);
}

// ---- KXIUnknown

HRESULT __stdcall KXIEPGGeneratorImpl::QueryInterface(const GUID& iid, void** object) {
  if (!object) return KX_GEN_FAIL;
  // Each cast picks the base part whose method table the caller expects. KXIUnknown is answered
  // through the KXIGenerator part every time, so two queries for it on one object give equal
  // pointers.
  if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIGenerator))
    *object = static_cast<KXIGenerator*>(this);
  else if (IsEqualGUID(iid, IID_KXIGeneratorDef)) *object = static_cast<KXIGeneratorDef*>(this);
  else if (IsEqualGUID(iid, IID_KXIGeneratorUI)) *object = static_cast<KXIGeneratorUI*>(this);
  else return KX_GEN_FAIL;
  AddRef();
  return 0;
}
ULONG __stdcall KXIEPGGeneratorImpl::AddRef() { return ++references; }
ULONG __stdcall KXIEPGGeneratorImpl::Release() {
  // Read into a local for the same reason as in the factory: the delete below ends the member's
  // life.
  const uint16_t left = --references;
  if (left == 0) delete this;
  return left;
}

// ---- KXIGenerator

HRESULT __stdcall KXIEPGGeneratorImpl::NewProject() {
  if (statusTitle) statusTitle->Release();
  statusTitle = nullptr;
  // Only the title and the settings start afresh; the EJB record, the host and any open pages stay
  // as they are. When the allocation fails, settings stays null, which is why other methods test
  // it.
  delete settings;
  settings = new (std::nothrow) KXGEPGServerInfo;
  if (!settings) return KX_GEN_FAIL;
  LoadConnectionDefaults();
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::IsModified(int* flag) {
  if (!flag) return KX_GEN_FAIL;
  *flag = modified;
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::SetObjects(KXIClassDef** definitions, uint32_t count) {
  return GENTOR_KeepNoObjects(definitions, count);
}

HRESULT __stdcall KXIEPGGeneratorImpl::GetStatusText(KXIString** title) {
  if (!title) return KX_GEN_FAIL;
  // The caller gets a reference of its own, so a later title change cannot free the string it
  // holds. Before any title is set the answer is a null string with success.
  if (statusTitle) statusTitle->AddRef();
  *title = statusTitle;
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::GetProjectStatus(int* report) {
  // The slot's pointer is the report's out pointer.
  return GetStatusReport(reinterpret_cast<KXIString**>(report));
}

HRESULT KXIEPGGeneratorImpl::GetStatusReport(KXIString** report) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!report) return KX_GEN_FAIL;
    constexpr size_t kRoom = 2048;
    std::wstring yes = kxejb::LoadText(KXEJB_IDS_YES), no = kxejb::LoadText(KXEJB_IDS_NO);
    // The two words are cut to 24 characters each, which bounds what the yes and no lines add to
    // the report.
    yes.resize(std::min<size_t>(yes.size(), 24));
    no.resize(std::min<size_t>(no.size(), 24));
    // Stands in when NewProject could not allocate settings, so the report still comes out with
    // default values.
    const KXGEPGServerInfo empty;
    const KXGEPGServerInfo& s = settings ? *settings : empty;
    // Every piece is appended as it is: no settings text is taken as a format. The settings
    // part grows the text past the room when it has to; the messages then give way.
    std::wstring text = kxejb::LoadText(KXEJB_IDS_REPORT_TITLE) + Text(s.deploymentLibrary);
    text += kxejb::LoadText(KXEJB_IDS_REPORT_PREFIX) + Text(s.namePrefix);
    text += kxejb::LoadText(KXEJB_IDS_REPORT_CLEAR) + (s.clearOnBuild ? yes : no);
    text += kxejb::LoadText(KXEJB_IDS_REPORT_CONFIRM) + (s.confirm ? yes : no);
    text += kxejb::LoadText(KXEJB_IDS_REPORT_COMPONENTS);
    // Entry 0 of the record is listed under the components heading and entry 1 under the class
    // path heading. A null entry leaves its heading with nothing below it.
    if (const wchar_t* remote = ejbRecord ? ejbRecord->At(0) : nullptr) text += std::wstring(L"\r\n\t\t") + remote;
    text += kxejb::LoadText(KXEJB_IDS_REPORT_CLASSPATH);
    if (const wchar_t* path = ejbRecord ? ejbRecord->At(1) : nullptr) text += std::wstring(L"\r\n\t\t") + path;
    if (buildMessages.GetCount() > 0) {
      // Signed, because the settings part may already be longer than the room; an unsigned
      // difference would wrap to a huge value and let every message in.
      long long room = static_cast<long long>(kRoom) - static_cast<long long>(text.size());
      text += kxejb::LoadText(1057);
      for (int i = 0; i < buildMessages.GetCount(); ++i) {
        const wchar_t* message = buildMessages.GetAt(i);
        const size_t length = message ? wcslen(message) : 0;
        // The 11 covers the 3 characters put before a message and the 5 of the closing ellipsis,
        // with some to spare. With 48 left, a message of 37 characters still goes in, while one of
        // 38 ends the list with the ellipsis.
        if (room < static_cast<long long>(length) + 11) {
          text += L"\r\n...";
          break;
        }
        text += L"\r\n\t";
        if (message) text += message;
        room = static_cast<long long>(kRoom) - static_cast<long long>(text.size());
      }
    }
    return CreateKXIString(text.c_str(), report);
  });
}

HRESULT __stdcall KXIEPGGeneratorImpl::Reserved11() { return KX_GEN_FAIL; }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved12(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved13(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved14(void*, int* value) { return Store(value, 1); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved15(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved16(int* value) { return Store(value, 1); }

HRESULT __stdcall KXIEPGGeneratorImpl::SetHost(KXIGeneratorHost* newHost) {
  // The new host is referenced before the old one is released, so setting the same host again
  // cannot drop its last reference.
  if (newHost) newHost->AddRef();
  if (host) host->Release();
  host = newHost;
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::Reserved18(int* value) { return Store(value, 1); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved19(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved20(void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved21(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::IsImplementingInterface(int* value) { return Store(value, 0); }

// ---- The class's own slots kept here

HRESULT KXIEPGGeneratorImpl::GetLibraryList(KXGStringList* list) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!host || !list) return KX_GEN_FAIL;
    list->Clear();
    KXIClassLookup* application = nullptr;
    // The list has been emptied by now, so success with no application object means an empty list,
    // not the previous contents.
    if (host->GetClassLookup(&application) < 0 || !application) return 0;
    KXIString* libraries = nullptr;
    if (application->GetLibraryList(&libraries) >= 0 && libraries) {
      const std::wstring text = Text(libraries);
      size_t at = 0;
      // For "a.kxl;b.kxl" the first turn finds the separator at 5, adds "a.kxl" and moves to 6;
      // the search then fails and "b.kxl" is left for the step after the loop. Two separators in a
      // row add an empty name, but one at the very end adds nothing.
      for (size_t end; (end = text.find(L';', at)) != std::wstring::npos; at = end + 1)
        list->Add(text.substr(at, end - at).c_str());
      // The piece after the last ";" (the whole text when there is none) when not empty.
      if (at < text.size()) list->Add(text.substr(at).c_str());
      libraries->Release();
    }
    application->Release();
    return 0;
  });
}

HRESULT KXIEPGGeneratorImpl::LoadConnectionDefaults() { return kxejb::LoadConnectionDefaults(settings); }

// ---- KXIGeneratorDef

HRESULT __stdcall KXIEPGGeneratorImpl::GetClassID(GUID* clsid) {
  if (!clsid) return KX_GEN_FAIL;
  *clsid = kxejb::CLSID_KXEPGGenerator;
  return 0;
}
HRESULT __stdcall KXIEPGGeneratorImpl::GetShortName(KXIString** name) { return MakeName(L"EJB Proxy", name); }
HRESULT __stdcall KXIEPGGeneratorImpl::GetDescription(KXIString** text) {
  return MakeName(L"Korvexstudio EJB Proxy Generator", text);
}
HRESULT __stdcall KXIEPGGeneratorImpl::GetIcon(HICON** out) {
  if (!out) return KX_GEN_FAIL;
  // Loaded at the first request and kept. The caller receives the address of this member, not a
  // handle of its own, so that pointer is good only while the generator lives.
  if (!icon) icon = LoadIconW(kxejb::Module(), MAKEINTRESOURCEW(KXEJB_ICON));
  *out = &icon;
  return 0;
}

// ---- KXIGeneratorUI

HRESULT __stdcall KXIEPGGeneratorImpl::CreatePages(int defer, HWND parent) {
  return kxejb::Guarded([&]() -> HRESULT {
    // Kept in the object because a deferred BuildSheet runs later without being given the parent.
    parentWindow = parent;
    // A sheet made before goes with its object (and its window).
    delete sheet;
    // Cleared before the new sheet is made: if that throws, the destructor must not delete the old
    // sheet a second time.
    sheet = nullptr;
    sheetWindow = nullptr;
    sheet = new KXGEPGProperties(changeSink, parent);
    // With defer set, success means only that the sheet object exists; Apply fails until
    // BuildSheet has made its window.
    return defer ? 0 : BuildSheet();
  });
}

HRESULT KXIEPGGeneratorImpl::BuildSheet() {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!sheet || !settings) return KX_GEN_FAIL;
    // The pages work on their own copy, so edits that are never applied leave the project's
    // settings untouched.
    KXGEPGServerInfo& info = sheet->general.info;
    KXGEPGServerInfo::SetText(&info.deploymentLibrary, Text(settings->deploymentLibrary));
    KXGEPGServerInfo::SetText(&info.namePrefix, Text(settings->namePrefix));
    KXGEPGServerInfo::SetText(&info.libraryComments, Text(settings->libraryComments));
    info.clearOnBuild = settings->clearOnBuild;
    info.confirm = settings->confirm;
    sheet->general.generator = this;
    const std::wstring prefix = Text(settings->namePrefix);
    // An empty prefix is not passed on, which leaves the page with whatever prefix it already has.
    if (!prefix.empty()) sheet->ejb.SetPrefix(prefix.c_str());
    sheet->ejb.SetRecord(ejbRecord);
    // The values, the generator pointer and the record are all in place before the window is
    // created.
    sheetWindow = sheet->CreateSheet();
    if (!sheetWindow) return KX_GEN_FAIL;
    if (parentWindow) {
      // SetParent does not change the window's style bits, so the popup and caption styles are
      // taken off and the child style put on by hand to embed the sheet in the parent.
      SetParent(sheetWindow, parentWindow);
      SetWindowLongPtrW(sheetWindow, GWL_STYLE,
                        (GetWindowLongPtrW(sheetWindow, GWL_STYLE) & ~WS_POPUP & ~WS_CAPTION) | WS_CHILD);
    }
    ResizePages();
    return 0;
  });
}

HRESULT __stdcall KXIEPGGeneratorImpl::ResizePages() {
  // The host may resize before a deferred sheet has a window; that counts as success with nothing
  // to do.
  if (!sheetWindow) return 0;
  RECT area = {};
  if (parentWindow) GetClientRect(parentWindow, &area);
  MoveWindow(sheetWindow, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::Reserved5(void*, void*) { return KX_GEN_FAIL; }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved6() { return 0; }
HRESULT __stdcall KXIEPGGeneratorImpl::Notify(void*) { return GENTOR_NotifyIdeHub(); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved8(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved9() { return 0; }
HRESULT __stdcall KXIEPGGeneratorImpl::SaveUI(KXIGeneratorPersist* persist) {
  // The persist pointer is reinterpreted, not queried for, so the object passed in must really be
  // a KXGSEntryStream. LoadUI relies on the same.
  return GENTOR_WriteEmptyUISection(reinterpret_cast<KXGSEntryStream*>(persist));
}
HRESULT __stdcall KXIEPGGeneratorImpl::LoadUI(KXIGeneratorPersist* persist) {
  return GENTOR_SkipUISection(reinterpret_cast<KXGSEntryStream*>(persist));
}
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved12(void*, void*, void*, void*, int* value, void*) {
  return Store(value, 0);
}
HRESULT __stdcall KXIEPGGeneratorImpl::IsPagesModified(int* value) { return Store(value, 0); }
HRESULT __stdcall KXIEPGGeneratorImpl::Reserved14() { return 0; }

HRESULT __stdcall KXIEPGGeneratorImpl::SetChangeSink(KXIUnknown* sink) {
  // Referenced before the old sink is released, as in SetHost, so passing the current sink again
  // does no harm.
  if (sink) sink->AddRef();
  if (changeSink) changeSink->Release();
  // The cast is unchecked: the caller must pass an object that really is a KXGEPGChangeSink.
  changeSink = static_cast<KXGEPGChangeSink*>(sink);
  // An existing sheet still holds the old pointer, which may just have been freed, so it is
  // brought up to date here. A later sheet gets the sink from CreatePages.
  if (sheet) sheet->changeSink = changeSink;
  return 0;
}

HRESULT __stdcall KXIEPGGeneratorImpl::Apply() {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!sheet || !sheetWindow || !settings) return KX_GEN_FAIL;
    // The sheet's own answer to the button carries nothing (a dialog's message result): each
    // page records in the sheet object whether it refused its values.
    sheet->refused = 0;
    // Sent rather than posted, so the pages have handled the button before the next line reads
    // their verdict. A refusal returns before any setting has been changed.
    SendMessageW(sheetWindow, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    if (sheet->refused) return KX_GEN_FAIL;
    const KXGEPGServerInfo& info = sheet->general.info;
    // The reverse of the copying in BuildSheet; a field added to one must be added to the other,
    // or edits to it are lost.
    KXGEPGServerInfo::Share(&settings->deploymentLibrary, info.deploymentLibrary);
    KXGEPGServerInfo::Share(&settings->namePrefix, info.namePrefix);
    KXGEPGServerInfo::Share(&settings->libraryComments, info.libraryComments);
    settings->clearOnBuild = info.clearOnBuild;
    settings->confirm = info.confirm;
    if (KXGEPGTextSet* record = sheet->ejb.TakeRecord()) {
      // The page may hand back the very record BuildSheet gave it, and deleting that would leave
      // ejbRecord dangling. When the page gives none, the present record stays.
      if (record != ejbRecord) delete ejbRecord;
      ejbRecord = record;
    }
    return 0;
  });
}

// ---- Services

void KXIEPGGeneratorImpl::SetStatusTitle(const wchar_t* text) {
  KXIString* title = nullptr;
  // The new string is made first, so a failure keeps the old title and the host is not told.
  if (CreateKXIString(text, &title) < 0) return;
  if (statusTitle) statusTitle->Release();
  statusTitle = title;
  if (host) host->ShowGeneratorStatus(static_cast<KXIGenerator*>(this));
}

void KXIEPGGeneratorImpl::OutputMessage(const wchar_t* text, const wchar_t* second) {
  if (!host) return;
  std::wstring line = text ? text : L"";
  // Line breaks and tabs become blanks one for one, so a message stays on a single output line and
  // keeps its length.
  for (wchar_t& c : line)
    if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
  KXIString* message = nullptr;
  if (CreateKXIString(line.c_str(), &message) < 0 || !message) return;
  // The pointer decides, not the content: an empty second text still takes the navigable call,
  // which is how ShowError writes its lines.
  if (second) {
    KXIString* navigation = nullptr;
    if (CreateKXIString(second, &navigation) >= 0 && navigation) {
      host->WriteNavigableOutput(message, navigation);
      navigation->Release();
    }
  } else {
    host->WriteOutput(message);
  }
  message->Release();
}

int KXIEPGGeneratorImpl::ShowError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  const std::wstring body = text ? text : L"";
  // With a host, owner, caption and style go unused and the answer is 1, the value of IDOK,
  // without anyone being asked.
  if (host) {
    std::wstring format = kxejb::LoadText(KXEJB_IDS_ERROR_FORMAT);
    if (format.size() > 255) format.resize(255);
    // The message goes in as it is, never as a format of its own.
    const size_t at = format.find(L"%s");
    // With the format "Error: %s" the mark is at 7, so the line is the first 7 characters, the
    // message, and the rest from 9. A format without the mark is written alone and the message is
    // left out.
    const std::wstring line = at == std::wstring::npos ? format : format.substr(0, at) + body + format.substr(at + 2);
    OutputMessage(line.c_str(), L"");
    return 1;
  }
  return SyMessageBoxText(SyGetIdeContext(), owner, caption, body.c_str(), style);
}

void KXIEPGGeneratorImpl::Capture(const char* text) {
  if (captureOn && captureFile && text) {
    std::fputs(text, captureFile);
    // Flushed after each piece, so what was captured is already handed to the system if the
    // process ends abruptly.
    std::fflush(captureFile);
  }
}
