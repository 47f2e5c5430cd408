// --scc: the source-control engine of the open workspace (--workspace), made from its
// settings and driven operation by operation. Codes print as 0x%08x, statuses as 0x%x
// (negative ones as -0x%x), `-` stands for an empty text, FILES are `|`-separated.
#include "scc_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"
#include "gitsvn_ops.h"

namespace {

// Loaded on the first Export call and not freed in this code, SccClose included. This handle, the
// engine and the map are the state that lasts from one SccOperation call to the next, so the order
// in which the operations are given matters.
HMODULE g_library = nullptr;
// Holds one reference, or is null. The create, createwith and take operations replace it, while
// release and SccClose give it up. Operations that need an engine go through Engine(), which ends
// the program on null; the code that also works without one (Refs, OpLookup, editable, the tool
// host) reads the variable directly.
IKX_SourceControl* g_engine = nullptr;
// One reference to the map made by the last `map FILE KIND`, which the later map actions work on.
// It is replaced by the next such call and dropped in SccClose. Replacing or releasing the engine
// leaves it as it is.
IKX_SourceControlMap* g_map = nullptr;

// Prints result codes and flag words at a fixed width. Callers cast the signed HRESULT to uint32_t
// first, so E_FAIL comes out as 0x80004005. The text takes 10 characters and its zero, well inside
// the 16.
std::wstring Hex(uint32_t code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", code);
  return text;
}

// The sign is printed apart from the digits, so -2 gives "-0x2" and not 0xfffffffe. The value is
// widened to 64 bits before it is negated because the lowest int32_t has no positive counterpart
// in 32 bits: it comes out as -0x80000000.
std::wstring Status(int32_t status) {
  wchar_t text[24];
  if (status < 0) swprintf(text, 24, L"-0x%lx", static_cast<unsigned long>(-static_cast<int64_t>(status)));
  else swprintf(text, 24, L"0x%lx", static_cast<unsigned long>(status));
  return text;
}

// Gives a visible placeholder for null and for empty text alike, so a printed line keeps its
// number of fields and a reader can split it at the blanks. The result is a copy, so the text
// passed in may be freed afterwards.
std::wstring Shown(const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); }

// Finds an export of kxlibrary.dll by name and loads the library when it is first needed. A
// library that did not load and a missing export end the same way, with the message and exit code
// 2, so callers use the result without a null check. Nothing compares Fn with the real signature:
// the type given at the call must match the export.
template <class Fn>
Fn Export(const char* name) {
  if (!g_library) {
    g_library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  }
  FARPROC function = g_library ? GetProcAddress(g_library, name) : nullptr;
  if (!function) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

// Ends the program with exit code 2 when there is no engine, so callers can chain a call onto the
// result. An operation that gets here needs an earlier create, createwith or take that succeeded.
IKX_SourceControl* Engine() {
  if (!g_engine) {
    fwprintf(stderr, L"kxdevhost: no source-control engine (--scc create first)\n");
    exit(2);
  }
  return g_engine;
}

// Asks the engine for its operations interface. The reference that QueryInterface adds passes to
// the caller, who must Release it when the calls are done.
IKX_SourceControlOperations* Operations() {
  IKX_SourceControlOperations* operations = nullptr;
  Engine()->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations));
  return operations;
}

// Splits a `|` list and offers it both as strings and as the pointer array the engine's calls
// take. The pointers lead into this object's own strings, so it must outlive the call that uses
// them, its texts must not grow or shrink afterwards, and a copy of it would still point into the
// first object.
struct Files {
  explicit Files(const std::wstring& list) {
    size_t start = 0;
    // Takes the piece up to the next bar, or the rest when none is left, so at least one piece
    // comes out. "a|b" gives a and b, "a||b" has an empty text in the middle, and an empty list
    // gives one empty text rather than none.
    for (;;) {
      const size_t bar = list.find(L'|', start);
      texts.push_back(list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    // A lone "-" has been split into one piece by now; clearing it makes a list of no files, with
    // Count() 0.
    if (list == L"-") texts.clear();
    // Pointers are taken in a second pass, once all texts are in place. A vector that grows moves
    // its strings, and a short string keeps its characters inside itself, so a pointer taken
    // earlier could be left dangling.
    for (const std::wstring& text : texts) names.push_back(text.c_str());
  }
  int Count() const { return static_cast<int>(names.size()); }
  std::vector<std::wstring> texts;
  std::vector<const wchar_t*> names;
};

// The state field of the engine's connection, or -1 when the call fails or gives no connection.
// Without an engine the program ends in Engine(), so -1 speaks of the connection and not of a
// missing engine.
int State() {
  CKX_SccConnection* connection = nullptr;
  return SUCCEEDED(Engine()->GetConnection(&connection)) && connection ? connection->state : -1;
}

// Runs the six plain file operations, which share the arguments FILES [COMMENT] and print one
// result code for the whole list. SccOperation passes no other names here, which is why the last
// branch can stand for remove without a test. A comment word is accepted for get and uncheckout
// too, but is not handed on.
void OpFiles(SccHost& host, const std::wstring& operation) {
  Files files(host.takePath(L"FILES"));
  const std::wstring comment = host.moreArguments() ? host.take(L"COMMENT") : std::wstring();
  // A comment that is left out, empty or "-" reaches the engine as null and not as an empty
  // string.
  const wchar_t* text = comment.empty() || comment == L"-" ? nullptr : comment.c_str();
  IKX_SourceControlOperations* ops = Operations();
  // The option word is passed by address to checkout, checkin, uncheckout and add. The calls for
  // get and remove get null in that place.
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  HRESULT rc = E_FAIL;
  if (operation == L"get") rc = ops->GetLatest(files.Count(), files.names.data(), nullptr);
  else if (operation == L"checkout") rc = ops->Checkout(files.Count(), files.names.data(), text, &quiet);
  else if (operation == L"checkin") rc = ops->Checkin(files.Count(), files.names.data(), text, &quiet);
  else if (operation == L"uncheckout") rc = ops->Uncheckout(files.Count(), files.names.data(), &quiet);
  else if (operation == L"add") rc = ops->Add(files.Count(), files.names.data(), text, &quiet, nullptr);
  else rc = ops->Remove(files.Count(), files.names.data(), text, nullptr);
  ops->Release();
  host.line(Hex(static_cast<uint32_t>(rc)));
}

void OpStatus(SccHost& host) {
  Files files(host.takePath(L"FILES"));
  // Base 0 lets the number's prefix decide: 0x10 is 16, 010 is octal 8, and 10 is ten. Most
  // numbers of these operations are read this way, while those read with _wtoi are decimal.
  const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
  std::vector<int32_t> statuses(files.names.size(), 0);
  // One zeroed buffer of 260 characters per file, with a second array of plain pointers to them
  // because the engine's call wants wchar_t**. The buffers are complete before the pointers are
  // gathered and must stay unchanged until the lines below have been printed.
  std::vector<std::vector<wchar_t>> buffers(files.names.size(), std::vector<wchar_t>(260, L'\0'));
  std::vector<wchar_t*> versions;
  for (auto& buffer : buffers) versions.push_back(buffer.data());
  IKX_SourceControlOperations* ops = Operations();
  const HRESULT rc = ops->Status(files.Count(), files.names.data(), flags, statuses.data(), nullptr, versions.data());
  ops->Release();
  host.line(Hex(static_cast<uint32_t>(rc)));
  // The file lines follow even when the call failed; they then show whatever is in the arrays,
  // which began as status 0 and empty versions. An empty version adds nothing to the line here,
  // not even a "-".
  for (size_t i = 0; i < files.names.size(); ++i)
    host.line(files.texts[i] + L" " + Status(statuses[i]) + (versions[i][0] ? L" " + std::wstring(versions[i]) : L""));
}

// Serves both cached and fresh, which differ in the engine method and in the additional MIN
// argument that fresh reads. Status and version start as 0 and empty, so a call that fills in
// neither prints its code with 0x0 and "-".
void OpCached(SccHost& host, bool fresh) {
  const std::wstring file = host.takePath(L"FILE");
  int32_t status = 0;
  wchar_t version[260] = {};
  HRESULT rc = E_FAIL;
  if (fresh)
    rc = Engine()->GetStatusIfFresh(file.c_str(), &status, version, wcstol(host.take(L"MIN").c_str(), nullptr, 0));
  else rc = Engine()->GetCachedStatus(file.c_str(), &status, version);
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Status(status) + L" " + Shown(version));
}

// Puts a request to the refresh queue, then polls the connection state. The wait ends as soon as
// the state reads KX_SCC_CONNECTED, which can be at the first test, or after 6000 rounds of 10 ms.
// The state is printed in both cases, so a run that did not finish shows as a different number.
void OpRefresh(SccHost& host) {
  Engine()->ControlRefreshQueue(3);
  // Until the run has ended (a minute at most).
  for (int waited = 0; waited < 60000 && State() != KX_SCC_CONNECTED; waited += 10) {
    // Messages are handled between the sleeps because this thread would otherwise serve no window
    // or cross-thread call while it waits.
    host.pump();
    Sleep(10);
  }
  host.line(std::to_wstring(State()));
}

// Wraps a text in the string object that the library's interfaces take. The reference goes to the
// caller, who releases it after the call it was made for.
IKcString* Text(const std::wstring& text) {
  IKcString* object = nullptr;
  KcStringCreate(text.c_str(), &object);
  return object;
}

// Copies the characters out, so the object can be released straight after. A null object, a failed
// GetText and a null text all give an empty string, which Shown then turns into "-".
std::wstring TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return std::wstring();
  return text;
}

// The query of an object with one interface: itself for IUnknown and that interface.
HRESULT Answer(IUnknown* self, REFIID iid, const IID& own, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The same address serves for both interface ids because the classes that use this helper derive
  // from a single interface each. A class with two interface bases could not use it, since its
  // second interface would sit at another address.
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, own)) return E_NOINTERFACE;
  *object = self;
  // The reference counted here belongs to the caller of QueryInterface. For ToolHost and IdeHost
  // the call changes nothing, as their counts are fixed.
  self->AddRef();
  return S_OK;
}

// A browser item as the library painter hands it over: "LIBRARY>ENTRY" a library entry,
// anything else a file.
class Item final : public IKX_LibraryPainterItem {
 public:
  // Splits at the first mark: "lib>win" is the entry win of lib, and "a>b>c" is the entry "b>c" of
  // a. Without a mark substr(0, npos) keeps the whole text as a file's path. "lib>" still counts
  // as an entry, with an empty name, because the flag depends on the mark and not on the name.
  explicit Item(const std::wstring& text) {
    const size_t mark = text.find(L'>');
    path_ = text.substr(0, mark);
    if (mark != std::wstring::npos) entry_ = text.substr(mark + 1), isEntry_ = true;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return Answer(this, iid, IID_IKX_LibraryPainterItem, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // The count is copied to a local before the delete, since refs_ is gone with the object and
  // could not be read for the return value.
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP IsLibraryEntry(int* flag) override {
    if (!flag) return E_POINTER;
    *flag = isEntry_ ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP GetItemPath(IKcString** path) override { return path ? KcStringCreate(path_.c_str(), path) : E_POINTER; }
  // A file has no entry name: the answer is E_FAIL with the output set to null. IsLibraryEntry
  // tells the two kinds apart beforehand.
  STDMETHODIMP GetEntryName(IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    return isEntry_ ? KcStringCreate(entry_.c_str(), name) : E_FAIL;
  }

 private:
  // Private, so an Item can only be made with new and can only end through Release. A local Item
  // does not compile.
  ~Item() = default;
  // Starts at 1 for whoever wrote new. That code gives this reference up with Release once the
  // item has been handed over, and any holder that added its own reference keeps the item alive.
  ULONG refs_ = 1;
  std::wstring path_, entry_;
  bool isEntry_ = false;
};

// The tool-API host of an outside tool: only its import-only answer is given.
class ToolHost final : public IKX_TilvarSourceControl {
 public:
  explicit ToolHost(int importOnly) : importOnly_(importOnly) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return Answer(this, iid, IID_IKX_TilvarSourceControl, object);
  }
  // The count is fixed and Release deletes nothing, because these objects are a local in OpMap and
  // a static in LookupHost. Their lifetime is that of the variable, however many references are
  // taken or dropped.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SccConnect() override { return E_NOTIMPL; }
  STDMETHODIMP SccSetTarget(IKcString*, uint32_t, IKcEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP SccExcludeLibraryList(const wchar_t* const*, int) override { return E_NOTIMPL; }
  STDMETHODIMP SccRefreshTarget(int) override { return E_NOTIMPL; }
  // This program's engine, as a tool's object hands out its own.
  STDMETHODIMP GetSourceControl(IKX_SourceControl** engine) override {
    // Follows the COM rule for output parameters: the pointer is set in any case, null with E_FAIL
    // when there is no engine, and on success the caller gets a reference of its own to release.
    if (!engine) return E_POINTER;
    *engine = g_engine;
    if (!g_engine) return E_FAIL;
    g_engine->AddRef();
    return S_OK;
  }
  STDMETHODIMP IsImportOnly(int* flag) override {
    if (!flag) return E_FAIL;
    *flag = importOnly_;
    return S_OK;
  }
  STDMETHODIMP SccClose() override { return E_NOTIMPL; }
  STDMETHODIMP SccGetLatestVer(int, const wchar_t* const*) override { return E_NOTIMPL; }
  STDMETHODIMP IsOffline(int* flag) override {
    if (!flag) return E_FAIL;
    *flag = 0;
    return S_OK;
  }
  STDMETHODIMP SetOfflineStatusFile(const wchar_t*) override { return E_NOTIMPL; }
  // Nothing to delete, for the same reason that Release does nothing: the storage is not from the
  // heap.
  STDMETHODIMP_(void) DeleteThis() override {}

 private:
  int importOnly_;
};

// The IDE as the engine hands it results: a library chosen (or none for "-"), the files
// added (`host added LIBRARY FILES`) and a target taken (`host take TARGET`).
class IdeHost final : public IKX_SourceControlHost {
 public:
  // Keeps a reference to the SccHost, through which the callbacks print, so it must not outlive
  // that host. The library word answers ChooseImportLibrary and the flag answers TakeTargetFile.
  IdeHost(SccHost& host, std::wstring library, bool take) : host_(host), library_(std::move(library)), take_(take) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return Answer(this, iid, IID_IKX_SourceControlHost, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP ChooseImportLibrary(wchar_t* library, int length) override {
    // S_FALSE says that no library was chosen. The same answer is given when the name does not
    // fit: the length must exceed the name's by one for the zero, so a name of 5 characters needs
    // a buffer of 6 or more.
    if (library_ == L"-" || !library || length <= static_cast<int>(library_.size())) return S_FALSE;
    wmemcpy(library, library_.c_str(), library_.size() + 1);
    return S_OK;
  }
  STDMETHODIMP FilesAdded(const wchar_t* library, int count, const wchar_t* const* files) override {
    std::wstring line = L"host added " + std::wstring(library ? library : L"-") + L" ";
    // Joins the names with bars, the form in which FILES are given on the command line, so two
    // files a and b print as "a|b".
    for (int i = 0; i < count; ++i) line += (i ? L"|" : L"") + std::wstring(files[i]);
    host_.line(line);
    return S_OK;
  }
  STDMETHODIMP TakeTargetFile(IKcString* target) override {
    const wchar_t* text = nullptr;
    if (target) target->GetText(&text);
    host_.line(L"host take " + Shown(text));
    // The target is printed whether or not it is taken; the flag decides the answer alone.
    return take_ ? S_OK : E_FAIL;
  }

 private:
  SccHost& host_;
  std::wstring library_;
  bool take_;
};

// The map counterpart of Engine(): it ends the program with exit code 2 when no map has been made,
// so the map actions below can chain their calls onto it.
IKX_SourceControlMap* Map() {
  if (!g_map) {
    fwprintf(stderr, L"kxdevhost: no source-control map (--scc map FILE lib|web|target first)\n");
    exit(2);
  }
  return g_map;
}

// map FILE lib|web|target, map open|close 0|1, map add PATH [LIB], map remove PATH,
// map find PATH, map list (`entry REL [LIB]`), map libs, map outofdate.
void OpMap(SccHost& host) {
  // The first word is either an action or the file of a map to be made. The actions are tested
  // first, and any other word falls through to the end of the function as FILE, which then asks
  // for a kind. A file named like an action, such as "list", can therefore not be opened by that
  // bare name.
  const std::wstring what = host.take(L"FILE or ACTION");
  if (what == L"open" || what == L"close") {
    // open 0|1 [IMPORTONLY]: with the last, for an outside tool with that answer.
    const int flag = _wtoi(host.take(L"0|1").c_str());
    if (what == L"close") return host.line(Hex(static_cast<uint32_t>(Map()->CloseMap(flag))));
    if (!host.moreArguments()) return host.line(Hex(static_cast<uint32_t>(Map()->OpenMap(nullptr, flag))));
    // The tool host lives on the stack and is gone when this branch returns, so it serves for the
    // length of the OpenMap call.
    ToolHost tool(_wtoi(host.take(L"IMPORTONLY").c_str()));
    return host.line(Hex(static_cast<uint32_t>(Map()->OpenMap(&tool, flag))));
  }
  if (what == L"addobject" || what == L"removeobject") {
    // addobject|removeobject ITEM: LIBRARY>ENTRY or FILE.
    Item* item = new Item(host.takePath(L"ITEM"));
    const HRESULT rc = what == L"addobject" ? Map()->AddObject(item, nullptr) : Map()->RemoveObject(item, nullptr);
    // Gives up the reference from new. If the map took one of its own during the call, the item
    // stays until the map lets go; otherwise it is deleted here.
    item->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (what == L"add" || what == L"remove" || what == L"find") {
    IKcString* path = Text(host.takePath(L"PATH"));
    HRESULT rc = E_FAIL;
    std::wstring shown;
    if (what == L"add") {
      // LIB is optional: without it the entry is added with a null library, and not with an empty
      // name.
      IKcString* library = host.moreArguments() ? Text(host.takePath(L"LIB")) : nullptr;
      rc = Map()->AddEntry(path, library);
      if (library) library->Release();
    } else if (what == L"remove") {
      rc = Map()->RemoveEntry(path);
    } else {
      IKcString *relative = nullptr, *library = nullptr;
      rc = Map()->FindEntry(path, &relative, &library);
      // Both texts are copied before the objects are released below. A part that the map did not
      // give is null, which TextOf makes empty and Shown prints as "-", so the line for find has
      // three fields in every case.
      shown = L" " + Shown(TextOf(relative).c_str()) + L" " + Shown(TextOf(library).c_str());
      if (relative) relative->Release();
      if (library) library->Release();
    }
    if (path) path->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)) + shown);
  }
  if (what == L"list" || what == L"libs") {
    IKcEnumUnknown* entries = nullptr;
    const HRESULT rc = what == L"list" ? Map()->ListEntries(&entries) : Map()->ListLibraries(&entries);
    // Next hands over one reference per member. The Release stands in the loop's step so that it
    // also runs after each `continue` below; moving it to the end of the body would skip it there.
    for (IUnknown* member = nullptr; entries && entries->Next(1, &member, nullptr) == S_OK; member->Release()) {
      IKX_SourceControlMapEntry* entry = nullptr;
      IKX_SourceControlMapKXEntry* library = nullptr;
      IKcString* text = nullptr;
      // The two listings share this loop and are told apart by what the member answers to: a
      // string object is printed as a library, anything else is tried as a map entry. A member
      // that is neither is passed over without a line.
      if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text) {
        host.line(L"library " + TextOf(text));
        text->Release();
        continue;
      }
      if (FAILED(member->QueryInterface(IID_IKX_SourceControlMapEntry, reinterpret_cast<void**>(&entry))) || !entry)
        continue;
      std::wstring line = L"entry ";
      if (SUCCEEDED(entry->GetEntryPath(&text)) && text) line += TextOf(text), text->Release();
      // The library is found on a second interface of the same member, which an entry need not
      // have. Without it the line holds the entry's path alone.
      if (SUCCEEDED(member->QueryInterface(IID_IKX_SourceControlMapKXEntry, reinterpret_cast<void**>(&library))) &&
          library) {
        if (SUCCEEDED(library->GetEntryLibrary(&text)) && text) line += L" " + TextOf(text), text->Release();
        library->Release();
      }
      entry->Release();
      host.line(line);
    }
    if (entries) entries->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (what == L"fetch") {
    IKcString* target = Text(host.takePath(L"TARGET"));
    const int fetched = Export<FetchWebTargetFilesFn>("FetchWebTargetFiles")(nullptr, Engine(), target);
    if (target) target->Release();
    return host.line(std::to_wstring(fetched));
  }
  if (what == L"outofdate") {
    // -1 is neither yes nor no, so it shows that the call left the flag alone. The same starting
    // value is used for the other flags that are printed next to a result code.
    int flag = -1;
    const HRESULT rc = Map()->IsMapOutOfDate(&flag);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(flag));
  }
  const std::wstring kind = host.take(L"lib|web|target");
  // The map in use is dropped before the new one is made. If the creation then gives nothing, no
  // map is left, and the next map action ends the program in Map().
  if (g_map) g_map->Release();
  g_map = nullptr;
  IKcString* file = Text(what);
  // A "target" map comes from its own export; the others come from the engine, with 0x10 for "lib"
  // and 0 for any other word. The printed second field is the map's own answer on being a library
  // map, or -1 when there is no map to ask.
  HRESULT rc = E_FAIL;
  if (kind == L"target")
    rc = Export<CreateSourceControlMapForTargetFn>("CreateSourceControlMapForTarget")(nullptr, file, Engine(), &g_map);
  else rc = Engine()->GetSourceControlMap(nullptr, file, kind == L"lib" ? 0x10 : 0, &g_map);
  if (file) file->Release();
  int library = -1;
  if (g_map) g_map->IsLibraryMap(&library);
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(library));
}

// Extended operations: the result, then `FILE FOUND TEXT|-` per file.
void OpExtended(SccHost& host, const std::wstring& operation) {
  Files files(host.takePath(L"FILES"));
  const std::wstring comment = host.moreArguments() ? host.take(L"COMMENT") : std::wstring();
  // As in OpFiles, an absent, empty or "-" comment becomes null. The word is read for uncheckoutex
  // too, although that call takes no comment.
  const wchar_t* text = comment.empty() || comment == L"-" ? nullptr : comment.c_str();
  std::vector<int32_t> found(files.names.size(), 0);
  std::vector<wchar_t*> texts(files.names.size(), nullptr);
  // The engine writes its answers into the arrays passed here, which have one place per file and
  // must live until they have been printed. The fields are set by position, so the order must
  // follow the declaration of SccBatchResult.
  SccBatchResult record{nullptr, 0, files.Count(), 0, found.data(), nullptr, nullptr, texts.data(), 0};
  IKX_SourceControlOperations* ops = Operations();
  HRESULT rc = E_FAIL;
  // The support flag is asked for and printed, but it does not decide anything: the extended call
  // is made whatever the answer, so the line shows the flag beside the real result.
  int supported = -1;
  if (operation == L"checkinex") {
    ops->SupportsCheckinEx(&supported);
    rc = ops->CheckinEx(files.Count(), files.names.data(), text, nullptr, &record);
  } else if (operation == L"checkoutex") {
    ops->SupportsCheckoutEx(&supported);
    rc = ops->CheckoutEx(files.Count(), files.names.data(), text, nullptr, &record);
  } else {
    ops->SupportsUncheckoutEx(&supported);
    rc = ops->UncheckoutEx(files.Count(), files.names.data(), nullptr, &record);
  }
  ops->Release();
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(supported));
  for (size_t i = 0; i < files.names.size(); ++i) {
    host.line(files.texts[i] + L" " + std::to_wstring(found[i]) + L" " + Shown(texts[i]));
    // The texts were allocated for the caller with COM's task allocator and are freed one by one
    // after printing. Places that are still null were not filled.
    if (texts[i]) CoTaskMemFree(texts[i]);
  }
}

// refreshlist FILES OPTIONS, difflist FILES FLAGS [LIBS]: each file FILE or
// FILE>LIBRARY>ENTRY; the lines `FILE STATUS FLAGS VERSION|-` follow the result.
void OpList(SccHost& host, const std::wstring& operation) {
  Files files(host.takePath(L"FILES"));
  uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
  KCPOOL pool = KcPoolCreate(0);
  KCLIST list = KcListCreate(pool, nullptr);
  // Made at its full size at once because the list below stores the addresses of the records.
  // Growing the vector afterwards would move them and leave the list with stale pointers.
  std::vector<KX_SccFileEntry> records(files.names.size());
  std::vector<std::vector<std::wstring>> parts;
  // First pass: the pieces of each file are stored in parts, and no pointer is taken yet. The
  // records are filled from the finished parts in the second pass, as they hold plain pointers
  // into those strings.
  for (size_t i = 0; i < files.names.size(); ++i) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
      const size_t mark = files.texts[i].find(L'>', start);
      pieces.push_back(files.texts[i].substr(start, mark == std::wstring::npos ? std::wstring::npos : mark - start));
      if (mark == std::wstring::npos) break;
      start = mark + 1;
    }
    parts.push_back(pieces);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    KX_SccFileEntry& record = records[i];
    record = KX_SccFileEntry{};
    record.fileName = parts[i][0].data();
    // Library and entry are set together or not at all: "f>lib>win" has three pieces and fills
    // both, while "f>lib" counts as the file f alone and its second piece is not used.
    if (parts[i].size() >= 3) record.libraryPath = parts[i][1].data(), record.entryName = parts[i][2].data();
    record.flags = 1;
    KcListAppend(list, &record);
  }
  IKcObjectList* libraries = nullptr;
  // LIBS is read for both operations, but only DiffList gets the list. Without the argument the
  // pointer stays null.
  if (host.moreArguments()) {
    Files names(host.takePath(L"LIBS"));
    KcObjectListCreate(&libraries);
    for (const std::wstring& name : names.texts) {
      IKcString* text = Text(name);
      libraries->Append(text);
      text->Release();
    }
  }
  // RefreshStatusList takes the flags by value and DiffList by address. For difflist the line
  // below therefore prints the word a second time, as it stands after the call.
  HRESULT rc = operation == L"refreshlist" ? Engine()->RefreshStatusList(list, flags)
                                           : Engine()->DiffList(list, libraries, &flags);
  host.line(Hex(static_cast<uint32_t>(rc)) + (operation == L"difflist" ? L" " + Hex(flags) : std::wstring()));
  for (KX_SccFileEntry& record : records) {
    host.line(std::wstring(record.fileName) + L" " + Status(record.status) + L" " + Hex(record.flags) + L" " +
              Shown(record.version));
    // The version text, if there is one, belongs to this code after the call and goes back through
    // the COM task allocator. The file name is not freed, as it points into parts.
    if (record.version) CoTaskMemFree(record.version);
  }
  if (libraries) libraries->Release();
  // The list was made from the pool, so it goes first and the pool after it. The records and their
  // strings belong to the vectors above and are not affected.
  KcListDestroy(list);
  KcPoolDestroy(pool);
}

// newconnection: `0x%08x FLAG`, the settings' new-connection flag.
void OpNewConnection(SccHost& host) {
  IKX_SourceControlProperties* properties = nullptr;
  HRESULT rc = Engine()->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&properties));
  // Without the settings interface the line has the result code and no flag, so its field count
  // tells this case from a call that failed later.
  if (FAILED(rc) || !properties) return host.line(Hex(static_cast<uint32_t>(rc)));
  int flag = -1;
  rc = properties->IsNewConnection(&flag);
  properties->Release();
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(flag));
}

// tool FLAG OFFLINE [LOGFILE APPEND]: the settings put in tool-API mode (and given a
// log file), then `0x%08x TOOL OFFLINE LOGGING LEVEL PASSWORD-LENGTH PROVIDER|USER|
// PROJECT|AUX|LOCAL`.
void OpTool(SccHost& host) {
  IKX_SourceControlProperties* properties = nullptr;
  HRESULT rc = Engine()->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&properties));
  if (FAILED(rc) || !properties) return host.line(Hex(static_cast<uint32_t>(rc)));
  // The two variables are initialised from left to right, so FLAG is read from the arguments
  // before OFFLINE. As two arguments of a single call, their order would not be fixed.
  const int flag = _wtoi(host.take(L"FLAG").c_str()), offline = _wtoi(host.take(L"OFFLINE").c_str());
  rc = properties->SetToolMode(flag, offline);
  if (host.moreArguments()) {
    IKcString* file = Text(host.takePath(L"LOGFILE"));
    if (SUCCEEDED(rc)) rc = properties->SetLogFile(file);
    if (file) file->Release();
    if (SUCCEEDED(rc)) rc = properties->SetLogAppend(_wtoi(host.take(L"APPEND").c_str()));
  }
  // From here on the settings are read back through their getters, whatever the setters answered,
  // so the line shows the state in force next to the first failure code. A value that a getter
  // leaves alone prints as -1.
  int tool = -1, toolOffline = -1, logging = -1, level = -1, length = -1;
  properties->GetToolMode(&tool);
  properties->GetToolOffline(&toolOffline);
  properties->GetLogging(&logging);
  properties->GetLogLevel(&level);
  IKcString* extra = nullptr;
  // Only the length of this text is printed, not the text itself. A text of 8 characters is
  // counted as 9 and printed as 8.
  if (SUCCEEDED(properties->GetExtraText(&extra)) && extra) {
    if (SUCCEEDED(extra->GetLength(&length))) --length;  // without the terminating zero
    extra->Release();
  }
  std::wstring names;
  using Getter = HRESULT (STDMETHODCALLTYPE IKX_SourceControlProperties::*)(IKcString**);
  for (Getter get : {&IKX_SourceControlProperties::GetProvider, &IKX_SourceControlProperties::GetUserID,
                     &IKX_SourceControlProperties::GetProject, &IKX_SourceControlProperties::GetAuxProject,
                     &IKX_SourceControlProperties::GetLocalRoot}) {
    IKcString* text = nullptr;
    (properties->*get)(&text);
    names += (names.empty() ? L"" : L"|") + TextOf(text);
    if (text) text->Release();
  }
  properties->Release();
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(tool) + L" " + std::to_wstring(toolOffline) + L" " +
            std::to_wstring(logging) + L" " + std::to_wstring(level) + L" " + std::to_wstring(length) + L" " + names);
}

// The engine's reference count, `-` without one.
std::wstring Refs() {
  if (!g_engine) return L"-";
  // COM has no call that reads a reference count, but Release returns the new one. The pair leaves
  // the count as it was and gives its present value.
  g_engine->AddRef();
  return std::to_wstring(g_engine->Release());
}

// The host of a lookup, with a reference: the workspace model (`model`), a tool-API host
// handing out this program's engine (`tool`), an object that is neither (`other`), or
// none (`-`).
IUnknown* LookupHost(const std::wstring& kind) {
  // Static because its address is returned and must stay valid afterwards. Its Release does
  // nothing, so a caller can treat it like the other hosts and release it without a special case.
  static ToolHost tool(0);
  if (kind == L"tool") return &tool;
  // An object that has no source-control interface at all. The caller gets the reference from new,
  // and its Release deletes the item.
  if (kind == L"other") return new Item(L"other");
  // "-" and any word that is not known give null, which is passed to the lookup as no host.
  if (kind != L"model") return nullptr;
  IUnknown* model = nullptr;
  if (ISyServiceProvider* services = SyGetWorkspace()) {
    services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&model));
    services->Release();
  }
  return model;
}

// lookup HOST: the engine, its settings object and its operations as the exports give
// them to the host, a line `RC SAME REFS` each: SAME 1 when the answer is this
// program's engine (or that engine's interface), 0 when another, `-` for none; REFS
// the engine's reference count while the answer is held.
void OpLookup(SccHost& host) {
  IUnknown* asked = LookupHost(host.take(L"HOST"));
  // Prints and then releases one answer, so the next lookup starts from the same count. The engine
  // is asked for the same interface and the two addresses are compared, as pointers to different
  // interfaces of one object may differ.
  auto report = [&](HRESULT rc, IUnknown* answer, REFIID iid) {
    std::wstring same = L"-";
    if (answer) {
      void* own = nullptr;
      if (g_engine && FAILED(g_engine->QueryInterface(iid, &own))) own = nullptr;
      same = static_cast<void*>(answer) == own ? L"1" : L"0";
      // This reference was taken for the comparison alone and must go before Refs() is printed, or
      // it would be counted. If nobody else holds the engine, the first line then shows 2: this
      // program's reference and the answer's.
      if (own) static_cast<IUnknown*>(own)->Release();
    }
    host.line(Hex(static_cast<uint32_t>(rc)) + L" " + same + L" " + Refs());
    if (answer) answer->Release();
  };
  IKX_SourceControl* engine = nullptr;
  HRESULT rc = Export<KX_GetSourceControlFn>("KX_GetSourceControl")(asked, &engine);
  report(rc, engine, IID_IKX_SourceControl);
  IKX_SourceControlProperties* properties = nullptr;
  rc = Export<KX_GetSourceControlPropertiesFn>("KX_GetSourceControlProperties")(asked, &properties);
  report(rc, properties, IID_IKX_SourceControlProperties);
  IKX_SourceControlOperations* operations = nullptr;
  rc = Export<KX_GetSourceControlOperationsFn>("KX_GetSourceControlOperations")(asked, &operations);
  report(rc, operations, IID_IKX_SourceControlOperations);
  // Released after the third lookup, since all three are given the same host.
  if (asked) asked->Release();
}

}  // namespace

// Ends the session: the map goes first, then the engine is disconnected while its pointer is still
// valid, and last released. Both pointers are set to null, so a second call does nothing, and a
// later create starts afresh.
void SccClose() {
  if (g_map) g_map->Release();
  g_map = nullptr;
  if (g_engine) {
    g_engine->Disconnect();
    g_engine->Release();
  }
  g_engine = nullptr;
  // kxlibrary stays loaded: a refresh worker that outlived Disconnect may still run in it.
}

// Reads one operation word, takes that operation's arguments from the host in the order they are
// given, and prints the result through the host. One call runs one operation; engine and map stay
// for the next. Numbers that do not parse become 0, while an unknown operation word ends the
// program at the bottom.
void SccOperation(SccHost& host) {
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"create") {
    // The present engine is given up before the new one is made, so after a failed creation there
    // is none, and operations that need one end the program.
    if (g_engine) g_engine->Release();
    g_engine = nullptr;
    const HRESULT rc = Export<KX_CreateSourceControlFn>("KX_CreateSourceControl")(nullptr, &g_engine);
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"createwith") {
    // createwith PROVIDER USER PROJECT AUX LOCAL PASSWORD, `-` for none.
    IKcString* values[6] = {};
    // The loop variable is a reference to the pointer, so each string lands in the array. All six
    // words are read before the old engine is released. "-" gives null here, whereas `change`
    // below turns it into an empty string.
    for (IKcString*& value : values) {
      const std::wstring text = host.take(L"VALUE");
      value = text == L"-" ? nullptr : Text(text);
    }
    if (g_engine) g_engine->Release();
    g_engine = nullptr;
    const HRESULT rc = Export<KX_CreateSourceControlWithFn>("KX_CreateSourceControlWith")(
        nullptr, values[0], values[1], values[2], values[3], values[4], values[5], &g_engine);
    for (IKcString* value : values)
      if (value) value->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"tool") return OpTool(host);
  if (operation == L"lookup") return OpLookup(host);
  if (operation == L"take") {
    // take HOST: the engine the lookup gives in place of this program's own reference.
    IUnknown* asked = LookupHost(host.take(L"HOST"));
    IKX_SourceControl* engine = nullptr;
    const HRESULT rc = Export<KX_GetSourceControlFn>("KX_GetSourceControl")(asked, &engine);
    if (asked) asked->Release();
    // When the lookup gives no engine, the present one stays. Otherwise the new reference is
    // already held when the old one is dropped, so a lookup that returns this very engine takes
    // its count up and back down without passing zero.
    if (engine) {
      if (g_engine) g_engine->Release();
      g_engine = engine;
    }
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Refs());
  }
  if (operation == L"release") {
    // This program's reference of the engine given up: the count left.
    const ULONG left = g_engine ? g_engine->Release() : 0;
    // The pointer is cleared even if others still hold the engine: this program no longer owns a
    // reference and must not use it. A printed 0 means either that the last reference went or that
    // there was no engine.
    g_engine = nullptr;
    return host.line(std::to_wstring(left));
  }
  if (operation == L"options") {
    // options: `0x%08x LOGGING APPEND COMMENTS OFFLINE DELGEN RATE DIFF CLOBBER LOGFILE|-`,
    // the options stored for the open workspace.
    KX_SccOptions options{};
    const HRESULT rc = Export<KX_ReadSourceControlOptionsFn>("KX_ReadSourceControlOptions")(nullptr, &options);
    std::wstring line = Hex(static_cast<uint32_t>(rc));
    // The values are printed in this order, which is also the order in which `store` reads them,
    // so a printed line can be given back to it.
    for (int value : {options.logging, options.logAppend, options.checkinComments, options.offline, options.delGenFiles,
                      options.refreshRate, options.diffFiles, options.clobberFiles})
      line += L" " + std::to_wstring(value);
    return host.line(line + L" " + Shown(options.logFile));
  }
  if (operation == L"store") {
    // store LOGGING APPEND COMMENTS OFFLINE DELGEN RATE DIFF CLOBBER [LOGFILE]: the options
    // written for the open workspace through the engine's writer.
    KX_SccOptions options{};
    const wchar_t* const what[] = {L"LOGGING", L"APPEND", L"COMMENTS", L"OFFLINE",
                                   L"DELGEN",  L"RATE",   L"DIFF",     L"CLOBBER"};
    int* const fields[] = {&options.logging,     &options.logAppend,   &options.checkinComments, &options.offline,
                           &options.delGenFiles, &options.refreshRate, &options.diffFiles,       &options.clobberFiles};
    // The two arrays run in parallel: the name at i describes the argument that is written to the
    // field at i. A new option must be put at the same place in both and the count of 8 raised.
    for (int i = 0; i < 8; ++i) *fields[i] = static_cast<int>(wcstol(host.take(what[i]).c_str(), nullptr, 0));
    // At most 259 characters are copied, and wcsncpy writes no zero when it stops at that limit.
    // The end of such a text comes from the structure having been zeroed above.
    if (host.moreArguments()) wcsncpy(options.logFile, host.takePath(L"LOGFILE").c_str(), 259);
    return host.line(Hex(static_cast<uint32_t>(
        Export<KX_StoreSourceControlOptionsFn>("KX_StoreSourceControlOptions")(nullptr, &options))));
  }
  if (operation == L"newconnection") return OpNewConnection(host);
  if (operation == L"clock") {
    const std::wstring time = host.take(L"HH:MM");
    // The hour is read up to the colon and the minutes from the fourth character on, so the hour
    // must have two digits: "09:30" gives 9 * 60 + 30 = 570. A bare "09" has no minutes and gives
    // 540.
    const int minutes = _wtoi(time.c_str()) * 60 + (time.size() > 3 ? _wtoi(time.c_str() + 3) : 0);
    Export<void (*)(int)>("KX_SetSourceControlClock")(minutes);
    return host.line(L"");
  }
  if (operation == L"sleep") {
    const DWORD until = GetTickCount() + static_cast<DWORD>(wcstoul(host.take(L"MS").c_str(), nullptr, 0));
    // The signed difference stays right when the tick counter wraps: with the end at 0x10 and the
    // clock at 0xFFFFFFF0 it is 0x20, so 32 ms remain. A plain comparison of the two would end at
    // once. This holds for waits below 2^31 ms.
    while (static_cast<int32_t>(until - GetTickCount()) > 0) {
      host.pump();
      Sleep(10);
    }
    return host.line(L"");
  }
  if (operation == L"connect") {
    const HRESULT rc = Engine()->Connect();
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(State()));
  }
  if (operation == L"disconnect") return host.line(Hex(static_cast<uint32_t>(Engine()->Disconnect())));
  if (operation == L"state") {
    uint16_t progress = 0;
    Engine()->GetProgress(&progress);
    return host.line(std::to_wstring(State()) + L" " + std::to_wstring(progress));
  }
  if (operation == L"add" || operation == L"checkout" || operation == L"checkin" || operation == L"uncheckout" ||
      operation == L"remove" || operation == L"get")
    return OpFiles(host, operation);
  if (operation == L"status") return OpStatus(host);
  if (operation == L"cached" || operation == L"fresh") return OpCached(host, operation == L"fresh");
  if (operation == L"set") {
    const std::wstring file = host.takePath(L"FILE");
    // wcstol in base 0 also takes a sign before the prefix, so a status can be given in the form
    // in which Status prints it, such as -0x2.
    const int32_t status = static_cast<int32_t>(wcstol(host.take(L"STATUS").c_str(), nullptr, 0));
    const std::wstring version = host.moreArguments() ? host.take(L"VER") : std::wstring();
    return host.line(Hex(static_cast<uint32_t>(
        Engine()->SetRefreshStatus(file.c_str(), status, version.empty() ? nullptr : version.c_str()))));
  }
  if (operation == L"stale") {
    const std::wstring file = host.takePath(L"FILE");
    return host.line(Hex(static_cast<uint32_t>(Engine()->InvalidateStatus(file.c_str()))));
  }
  if (operation == L"text") {
    wchar_t text[300];
    Engine()->FormatStatusText(static_cast<int32_t>(wcstol(host.take(L"STATUS").c_str(), nullptr, 0)), text, 300);
    return host.line(text);
  }
  if (operation == L"refresh") return OpRefresh(host);
  if (operation == L"srcpath") {
    const std::wstring library = host.takePath(L"LIB");
    wchar_t out[260] = {};
    const HRESULT rc =
        Export<HRESULT (*)(const wchar_t*, wchar_t*)>("KX_SourceControl_GetKXLSrcPath")(library.c_str(), out);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Shown(out));
  }
  if (operation == L"case") {
    const std::wstring file = host.takePath(L"FILE");
    wchar_t out[300] = {};
    const HRESULT rc = Engine()->GetCaseSensitiveFileName(file.c_str(), out);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Shown(out));
  }
  if (operation == L"map") return OpMap(host);
  if (operation == L"editable") {
    // editable [TARGET]: the workspace's file, or the target's with the engine asked.
    if (!host.moreArguments())
      return host.line(std::to_wstring(Export<KX_IsWorkspaceEditableFn>("KX_IsWorkspaceEditable")(nullptr)));
    IKcString* path = Text(host.takePath(L"TARGET"));
    ISyTarget* target = nullptr;
    ISyServiceProvider* services = SyGetWorkspace();
    const HRESULT loaded = SyLoadTarget(services, path, &target, nullptr);
    if (services) services->Release();
    if (path) path->Release();
    // A target that did not load prints its result code in the 0x form, while a loaded one prints
    // the plain number from the export, so the two outcomes can be told apart.
    if (FAILED(loaded) || !target) return host.line(Hex(static_cast<uint32_t>(loaded)));
    // The engine variable is passed as it is, not through Engine(), so the operation also runs
    // without an engine and the export then gets null.
    const int editable = Export<KX_IsTargetEditableFn>("KX_IsTargetEditable")(g_engine, target);
    target->Release();
    return host.line(std::to_wstring(editable));
  }
  if (operation == L"statusdiff") {
    // statusdiff FILES FLAGS STRATEGY, each file FILE or FILE>LIBRARY>ENTRY: the result,
    // then `FILE STATUS LIBRARY-VERSION|-`.
    Files files(host.takePath(L"FILES"));
    const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
    const uint32_t strategy = static_cast<uint32_t>(wcstoul(host.take(L"STRATEGY").c_str(), nullptr, 0));
    std::vector<std::wstring> names, libraries, entries;
    for (const std::wstring& text : files.texts) {
      // For "f>l>e" the marks are at 1 and 3, giving the name "f", the library substr(2, 1) = "l"
      // and the entry substr(4) = "e". With a single mark the text before it is the file, and the
      // rest is dropped.
      const size_t first = text.find(L'>'), second = first == std::wstring::npos ? first : text.find(L'>', first + 1);
      names.push_back(text.substr(0, first));
      libraries.push_back(second == std::wstring::npos ? L"" : text.substr(first + 1, second - first - 1));
      entries.push_back(second == std::wstring::npos ? L"" : text.substr(second + 1));
    }
    std::vector<const wchar_t*> n, l, e;
    // The pointers are gathered after the string vectors have stopped growing, as in Files. A file
    // without library and entry gets null in those two places, so the three arrays keep the same
    // length as the file count.
    for (size_t i = 0; i < names.size(); ++i) {
      n.push_back(names[i].c_str());
      l.push_back(libraries[i].empty() ? nullptr : libraries[i].c_str());
      e.push_back(entries[i].empty() ? nullptr : entries[i].c_str());
    }
    std::vector<int32_t> statuses(names.size(), 0);
    std::vector<std::vector<wchar_t>> buffers(names.size(), std::vector<wchar_t>(260, L'\0'));
    std::vector<wchar_t*> versions;
    for (auto& buffer : buffers) versions.push_back(buffer.data());
    IKX_SourceControlOperations* ops = Operations();
    const HRESULT rc = ops->StatusAndDiff(files.Count(), n.data(), l.data(), e.data(), flags, strategy, statuses.data(),
                                          versions.data());
    ops->Release();
    host.line(Hex(static_cast<uint32_t>(rc)));
    for (size_t i = 0; i < names.size(); ++i)
      host.line(names[i] + L" " + Status(statuses[i]) + L" " + Shown(versions[i]));
    return;
  }
  if (operation == L"rules") {
    // rules: `MULTITHREADED MULTICHECKOUT NOLOCK CASESENSITIVE`, each 0 or 1.
    int flags[4] = {};
    // The four answers are not checked one by one: a rule whose call fails prints the 0 that its
    // flag started with.
    Engine()->IsMultiThreaded(&flags[0]);
    Engine()->IsMultiCheckout(&flags[1]);
    Engine()->IsCheckoutNoLock(&flags[2]);
    Engine()->IsCaseSensitive(&flags[3]);
    return host.line(std::to_wstring(flags[0]) + L" " + std::to_wstring(flags[1]) + L" " + std::to_wstring(flags[2]) +
                     L" " + std::to_wstring(flags[3]));
  }
  if (operation == L"change") {
    // change REOPEN PROVIDER USER PROJECT AUX LOCAL (`-` empty).
    const int reopen = _wtoi(host.take(L"REOPEN").c_str());
    std::wstring texts[5];
    const wchar_t* const what[] = {L"PROVIDER", L"USER", L"PROJECT", L"AUX", L"LOCAL"};
    for (int i = 0; i < 5; ++i) {
      // LOCAL, the last of the five, is read as a path and the others as plain words.
      texts[i] = i == 4 ? host.takePath(what[i]) : host.take(what[i]);
      if (texts[i] == L"-") texts[i].clear();
    }
    return host.line(Hex(static_cast<uint32_t>(Engine()->ChangeConnection(
        reopen, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()))));
  }
  if (operation == L"io") {
    // io file|kxl readonly|setreadonly|attributes FILE [VALUE]: `0x%08x VALUE`.
    const std::wstring kind = host.take(L"file|kxl"), action = host.take(L"ACTION");
    const std::wstring file = host.takePath(L"FILE");
    IKX_SourceControlIOObject* io = nullptr;
    // "kxl" picks the library variant and any other word the file variant. In the same way, an
    // action that is neither readonly nor setreadonly reads the attributes.
    if (kind == L"kxl") Export<KX_CreateSourceIOKXLFn>("KX_CreateSourceIOKXL")(nullptr, &io);
    else Export<KX_CreateSourceIOFileFn>("KX_CreateSourceIOFile")(&io);
    HRESULT rc = E_FAIL;
    DWORD value = 0;
    if (action == L"readonly") {
      int flag = -1;
      rc = io->IsReadOnly(file.c_str(), nullptr, &flag);
      value = static_cast<DWORD>(flag);
    } else if (action == L"setreadonly") {
      // The code printed is that of SetReadOnly. The attributes are read back afterwards, so the
      // value shows what the file has now, even if the change was refused.
      rc = io->SetReadOnly(file.c_str(), nullptr, _wtoi(host.take(L"FLAG").c_str()));
      io->GetAttributes(file.c_str(), nullptr, &value);
    } else {
      rc = io->GetAttributes(file.c_str(), nullptr, &value);
    }
    io->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Hex(value));
  }
  if (operation == L"checkinex" || operation == L"checkoutex" || operation == L"uncheckoutex")
    return OpExtended(host, operation);
  if (operation == L"refreshlist" || operation == L"difflist") return OpList(host, operation);
  if (operation == L"history" || operation == L"properties" || operation == L"runscc") {
    IKX_SourceControlOperations* ops = Operations();
    HRESULT rc = E_FAIL;
    if (operation == L"runscc") {
      rc = ops->RunScc();
    } else {
      Files files(host.takePath(L"FILES"));
      // History gets the whole list, while Properties takes a single file: the first of the list,
      // or null for an empty one. The other files are then not looked at.
      rc = operation == L"history" ? ops->History(files.Count(), files.names.data(), nullptr)
                                   : ops->Properties(files.Count() ? files.names[0] : nullptr);
    }
    ops->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"quickdiff") {
    const std::wstring file = host.takePath(L"FILE");
    const int remove = _wtoi(host.take(L"DELETE").c_str()), mode = _wtoi(host.take(L"MODE").c_str());
    IKX_SourceControlOperations* ops = Operations();
    const HRESULT rc = ops->QuickDiff(file.c_str(), remove, mode);
    ops->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"diff" || operation == L"compare") {
    std::wstring file, library, entry;
    uint32_t flags = 0;
    int32_t status = 0;
    // The two operations read their arguments in different orders. For diff the status is an input
    // as well, and the library and entry come as an optional pair at the end; compare needs all
    // three names and starts from status 0.
    if (operation == L"diff") {
      file = host.takePath(L"FILE");
      flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
      status = static_cast<int32_t>(wcstoul(host.take(L"STATUS").c_str(), nullptr, 0));
      if (host.moreArguments()) library = host.takePath(L"LIB"), entry = host.take(L"ENTRY");
    } else {
      library = host.takePath(L"LIB");
      entry = host.take(L"ENTRY");
      file = host.takePath(L"FILE");
    }
    IKX_SourceControlOperations* ops = Operations();
    const wchar_t* lib = library.empty() ? nullptr : library.c_str();
    const wchar_t* name = entry.empty() ? nullptr : entry.c_str();
    const HRESULT rc = operation == L"diff" ? ops->Diff(file.c_str(), lib, name, flags, &status, nullptr)
                                            : ops->CompareEntryWithFile(lib, name, file.c_str(), &status);
    ops->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Status(status));
  }
  if (operation == L"write") {
    const std::wstring file = host.takePath(L"FILE"), text = host.take(L"TEXT");
    const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
    // The length is passed in bytes: wchar_t has two on Windows, so "abc" gives 6. The terminating
    // zero is not counted.
    const HRESULT rc =
        Engine()->WriteLocalFile(file.c_str(), text.c_str(), static_cast<uint32_t>(text.size() * 2), flags);
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"kxc") return host.line(Hex(static_cast<uint32_t>(Engine()->UpdateOfflineStatusCache(1, 2))));
  if (operation == L"register") {
    // register 0|1 OWNER ITEMS: each ITEM LIBRARY>ENTRY, FILE or #N, the browser item N
    // of --item.
    const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"0|1").c_str(), nullptr, 0));
    Item* owner = new Item(host.takePath(L"OWNER"));
    Files items(host.takePath(L"ITEMS"));
    IKcObjectList* list = nullptr;
    KcObjectListCreate(&list);
    for (const std::wstring& text : items.texts) {
      if (!text.empty() && text[0] == L'#') {
        // N is decimal. A number for which there is no browser item is skipped without a message,
        // so the list can be shorter than ITEMS.
        if (IUnknown* browserItem = GitSvnItem(wcstoul(text.c_str() + 1, nullptr, 10))) list->Append(browserItem);
        continue;
      }
      Item* item = new Item(text);
      list->Append(item);
      // As with the map's items, this is the reference from new. Items of this branch are made
      // here and so are given up here, unlike the browser items above.
      item->Release();
    }
    const HRESULT rc = Engine()->RegisterMapObjects(owner, list, flags);
    list->Release();
    owner->Release();
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"flush")
    return host.line(Hex(static_cast<uint32_t>(Engine()->FlushMaps(_wtoi(host.take(L"0|1").c_str())))));
  if (operation == L"control") {
    // control REQUEST: the state after ControlRefreshQueue.
    Engine()->ControlRefreshQueue(_wtoi(host.take(L"REQUEST").c_str()));
    return host.line(std::to_wstring(State()));
  }
  if (operation == L"submit") {
    // submit FILES: `0x%08x STATE` after the run.
    Files files(host.takePath(L"FILES"));
    KCPOOL pool = KcPoolCreate(0);
    KCLIST list = KcListCreate(pool, nullptr);
    // Sized before the loop, as in OpList, because the list holds the records' addresses. The
    // names point into the Files object, so both must last until SubmitRefreshBatch has returned.
    // Unlike there, the records' flags keep their initial value.
    std::vector<KX_SccFileEntry> records(files.names.size());
    for (size_t i = 0; i < records.size(); ++i) {
      records[i] = KX_SccFileEntry{};
      records[i].fileName = files.texts[i].data();
      KcListAppend(list, &records[i]);
    }
    const HRESULT rc = Engine()->SubmitRefreshBatch(list);
    KcListDestroy(list);
    KcPoolDestroy(pool);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(State()));
  }
  if (operation == L"addfromscc") {
    // addfromscc LIBRARY|-: the library the IDE chooses (- none).
    IdeHost ide(host, host.takePath(L"LIBRARY"), true);
    // The engine calls back into the IDE host while the export runs, so the "host ..." lines come
    // out before the line with the result code.
    return host.line(
        Hex(static_cast<uint32_t>(Export<KX_SourceControlAddFromSccFn>("KX_SourceControlAddFromScc")(Engine(), &ide))));
  }
  if (operation == L"webtarget") {
    // webtarget TARGET [TAKE]: the target relative to the local root; TAKE 0 the IDE refuses it.
    const std::wstring target = host.takePath(L"TARGET");
    // Without TAKE the host accepts the target; a 0, or a word that is not a number, makes it
    // refuse. The library is "-" because this operation is not given one to choose.
    IdeHost ide(host, L"-", !host.moreArguments() || _wtoi(host.take(L"TAKE").c_str()) != 0);
    return host.line(std::to_wstring(
        Export<GetSourceControlledWebTargetFn>("GetSourceControlledWebTarget")(Engine(), target.c_str(), &ide)));
  }
  fwprintf(stderr, L"kxdevhost: unknown --scc operation %ls\n", operation.c_str());
  exit(2);
}
