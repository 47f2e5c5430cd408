// kxdevhost --dbtools: the database painter over the nodes and editors of kxdbtools.dll.
//
// One painter per process: a frame titled "Database Painter" holding the object tree, the
// extended-attributes tree (both with one image list whose image 0 is the folder) and the
// object details view's property list. The painter context, its service registry (the
// painter object, the publisher, the outside shell in hosted mode, else the IDE's services)
// and a subscriber that plays the painter's part in the notices live here. Every factory is
// looked up by name, so the painter offers what the deliverable exports.
#include "dbtools_ops.h"

#include <windows.h>

#include <commctrl.h>
#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_checklist.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdbtools/kxdbtools.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// Besides the frame's caption this is the caption of the message boxes, and Open stores its
// address in the painter context as `title`. Nodes and editors read it through that pointer, so it
// must keep static storage.
const wchar_t kTitle[] = L"Database Painter";
const wchar_t kFrameClass[] = L"KxdevhostDbPainter";
const wchar_t kDisabledAttributes[] = L"Extended Attributes (Disabled)";

// Frame layout: object tree, extended attributes, details list, side by side.
constexpr int kTreeWidth = 260, kAttributesWidth = 200, kListWidth = 340, kHeight = 480;

// HRESULT is signed, so a failure is a negative number; the cast passes on its bit pattern. E_FAIL
// goes to HexCode as 0x80004005 and not as a sign-extended value.
std::wstring Hex(HRESULT hr) { return HexCode(static_cast<uint32_t>(hr)); }

// Borrows the text and leaves the reference with the caller, who still has to release the object.
// A null object and an object without characters both give the empty string, so callers need no
// check of their own.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

// A text read from memory a node or editor handed over, at most `limit` characters; "-"
// when it cannot be read.
std::wstring SafeText(const wchar_t* text, size_t limit = 1024) {
  // The probe and wcsnlen use the same limit, so a fixed-width field filled to its last character,
  // without a closing zero, is cut at `limit` and not read past its end. A null pointer prints as
  // "-", while a readable empty text stays empty.
  if (!text || IsBadStringPtrW(text, limit)) return L"-";
  return EscapedText(std::wstring(text, wcsnlen(text, limit)).c_str());
}

// Records whose name is a text inline at their start: tables and their kin, keys and
// indexes.
bool InlineName(int32_t kind) {
  // RecordName relies on this split to interpret raw memory: a kind listed here is read as
  // characters at the record's start, while a kind that is not listed is read through a pointer in
  // its first or second word. A kind put on the wrong side would have characters taken for an
  // address or the reverse.
  switch (kind) {
    case KX_DBKIND_TABLE:
    case KX_DBKIND_INDEX:
    case KX_DBKIND_FOREIGN_KEY:
    case KX_DBKIND_PRIMARY_KEY:
    case KX_DBKIND_VIEW:
    case KX_DBKIND_SYNONYM:
    case KX_DBKIND_WS_TABLE:
    case KX_DBKIND_TEMP_TABLE:
    case KX_DBKIND_EVENT:
    case KX_DBKIND_WEB_SERVICE:
      return true;
    default:
      return false;
  }
}

// The name of an object record of a kind: its inline text, or the text its first word
// points to (a trigger's inline name when that word points nowhere).
std::wstring RecordName(const void* record, int32_t kind, int32_t extra = 0) {
  // Works from the most specific layout to the least: inline kinds first, then security entries,
  // then the pointer in the first word. A procedure with `extra` 1 takes the inline path, with 0
  // the pointer path. The opening check covers one word, which is enough for reading the pointer;
  // the texts are probed separately before they are read.
  if (!record || IsBadReadPtr(record, sizeof(void*))) return L"-";
  const auto* inlineText = static_cast<const wchar_t*>(record);
  // A trigger (kind 7 with the trigger mark) holds its name inline, a procedure a pointer.
  if (InlineName(kind) || (kind == KX_DBKIND_PROCEDURE && extra == 1))
    return SafeText(inlineText, KC_DB_OBJECT_NAME_CHARS);
  // A security object's list entry has its name in the second word.
  if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN) {
    // The name sits in the second word, so two words must be readable here, where the check above
    // covered one. In this 32-bit program that means eight bytes.
    if (IsBadReadPtr(record, 2 * sizeof(void*))) return L"-";
    return SafeText(static_cast<const wchar_t* const*>(record)[1]);
  }
  // The word may be a pointer or the first two characters of an inline name, and nothing in the
  // record says which. It is tried as a string address first; if nothing can be read there, the
  // same bytes are read as text.
  const wchar_t* text = *static_cast<const wchar_t* const*>(record);
  if (text && !IsBadStringPtrW(text, 1024)) return SafeText(text);
  return SafeText(inlineText, KC_DB_OBJECT_NAME_CHARS);
}

// Holds one reference to a new string for the length of a scope, so call sites can pass `object`
// and leave by any path. `object` stays null if the string could not be created. Copying is
// disabled because two holders would release the same reference twice.
struct KcText {
  IKcString* object = nullptr;
  explicit KcText(const std::wstring& text) { KcStringCreate(text.c_str(), &object); }
  ~KcText() {
    if (object) object->Release();
  }
  KcText(const KcText&) = delete;
  KcText& operator=(const KcText&) = delete;
};

// A factory is called with six words pushed as __stdcall pushes them and the stack pointer
// put back afterwards, so a factory declared with fewer arguments returns cleanly too.
void* CallFactory(const void* function, void* const* args) {
  // Must receive an array of six words, since all six are pushed whatever the factory takes. They
  // go from args[5] down to args[0], which leaves args[0] nearest the return address as the first
  // parameter. The code is bound to 32-bit x86: it steps through the array by four bytes and takes
  // the result from eax.
  void* result = nullptr;
  // edi keeps the old stack pointer because a __stdcall callee must preserve that register. A
  // factory with three parameters pops 12 of the 24 pushed bytes on return, and the final move
  // drops the other 12. Naming edi in the clobber list also keeps `function` and `args` out of it,
  // as the first instruction overwrites it.
  __asm__ volatile(
      "movl %%esp, %%edi\n\t"
      "pushl 20(%2)\n\t"
      "pushl 16(%2)\n\t"
      "pushl 12(%2)\n\t"
      "pushl 8(%2)\n\t"
      "pushl 4(%2)\n\t"
      "pushl (%2)\n\t"
      "call *%1\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(result)
      : "r"(function), "r"(args)
      : "ecx", "edx", "edi", "memory", "cc");
  return result;
}

// ---- The outside IDE shell of hosted mode, recording what it is asked.

std::wstring BstrText(BSTR text) { return text ? EscapedText(text) : L"-"; }

// One accepted command, made by RecordingHost::QueryCommand. It starts with a count of one, and
// that reference belongs to whoever asked for the command, so their Release deletes it. Executing
// it changes nothing in the host; it prints the command number and returns the answer text given
// to the `host` operation.
class HostCommand final : public IKX_HostDBCommand {
 public:
  HostCommand(int32_t command, int enabled, std::wstring answer)
      : command_(command), enabled_(enabled), answer_(std::move(answer)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetEnabled(int32_t* enabled) override {
    if (!enabled) return E_POINTER;
    *enabled = enabled_;
    return S_OK;
  }
  STDMETHODIMP Execute(BSTR* answer) override {
    HostLine(L"host execute " + std::to_wstring(command_));
    // A new BSTR for every call, which the caller has to free under the usual COM rule for out
    // parameters. A caller that passes null still gets the printed line and S_OK.
    if (answer) *answer = SysAllocString(answer_.c_str());
    return S_OK;
  }

 private:
  LONG references_ = 1;
  int32_t command_;
  int enabled_;
  std::wstring answer_;
};

// Stands in for the outside shell: it prints what nodes and editors ask of it and answers from
// three settings fixed by InstallHost. Numbers in `accepted_` yield a HostCommand, others are
// refused, and `enabled_` and `answer_` are handed to each command made. InstallHost leaves the
// registry holding the reference.
class RecordingHost final : public IKX_HostDBCommands {
 public:
  RecordingHost(std::set<int32_t> accepted, int enabled, std::wstring answer)
      : accepted_(std::move(accepted)), enabled_(enabled), answer_(std::move(answer)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_HostDBCommands)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP NotifyChange(int32_t code, BSTR path1, BSTR path2, BSTR path3, BSTR path4, BSTR path5, BSTR path6,
                            BSTR text1, BSTR text2, BSTR text3, int32_t* result) override {
    // The nine texts are printed in parameter order, separated by "|", with "-" for a null one, so
    // a field keeps its position even when its neighbours are absent. A change with code 5 and
    // nine null texts prints as "host change 5 -|-|-|-|-|-|-|-|-".
    std::wstring line = L"host change " + std::to_wstring(code) + L" ";
    const BSTR parts[] = {path1, path2, path3, path4, path5, path6, text1, text2, text3};
    for (size_t i = 0; i < 9; ++i) line += (i ? L"|" : L"") + BstrText(parts[i]);
    HostLine(line);
    // The host's answer stays as the node set it (1).
    (void)result;
    return S_OK;
  }
  STDMETHODIMP QueryCommand(int32_t command, BSTR profile, BSTR database, int32_t, int32_t, int32_t, int32_t,
                            BSTR objectName, BSTR owner, BSTR tableName, IKX_HostDBCommand** out) override {
    // Printed before the command is judged, so a refused query leaves a line too. The four integer
    // parameters between the database and the object name are not shown.
    HostLine(L"host query " + std::to_wstring(command) + L" " + BstrText(profile) + L"|" + BstrText(database) + L"|" +
             BstrText(objectName) + L"|" + BstrText(owner) + L"|" + BstrText(tableName));
    if (!out) return E_POINTER;
    *out = nullptr;
    // A refusal leaves `*out` null and returns E_FAIL; an accepted command comes back with the
    // single reference it was constructed with, so there is no extra AddRef here.
    if (!accepted_.count(command)) return E_FAIL;
    *out = new HostCommand(command, enabled_, answer_);
    return S_OK;
  }

 private:
  LONG references_ = 1;
  std::set<int32_t> accepted_;
  int enabled_;
  std::wstring answer_;
};

// ---- The painter's service registry and the painter object.

class Registry final : public ISyServiceProvider {
 public:
  // Hands out the registry without counting, which matches the fixed results of AddRef and
  // Release. The registry is a plain member of Painter, so a count that could reach zero and
  // delete it would corrupt the structure around it.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The painter holds the registry for the life of the process.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP QueryService(REFIID id, void** service) override {
    if (!service) return E_POINTER;
    *service = nullptr;
    // The outside shell answers only in hosted mode.
    if (IsEqualIID(id, IID_IKX_HostDBCommands) && !hosted) return E_NOINTERFACE;
    // Services registered here win over the IDE's own for the same id; that is how a node gets
    // this painter's publisher and painter object. The reference added belongs to the caller.
    for (auto& entry : services_) {
      if (IsEqualIID(entry.first, id)) {
        entry.second->AddRef();
        *service = entry.second;
        return S_OK;
      }
    }
    // The shell interface stops here and is not looked for in the IDE's services. With no host
    // installed a hosted painter therefore gets the same E_NOINTERFACE as one that is not hosted.
    if (IsEqualIID(id, IID_IKX_HostDBCommands)) return E_NOINTERFACE;
    SyIdeContext* ide = SyGetIdeContext();
    if (ide && ide->services) return ide->services->QueryService(id, service);
    return E_NOINTERFACE;
  }
  STDMETHODIMP RegisterService(REFIID id, IUnknown* service) override {
    // Dropping the earlier entry first keeps at most one entry per id, so a second `host`
    // operation replaces the first. The order also means that a null service removes the old entry
    // and then returns E_INVALIDARG.
    RevokeService(id);
    if (!service) return E_INVALIDARG;
    service->AddRef();
    services_.push_back({id, service});
    return S_OK;
  }
  STDMETHODIMP RevokeService(REFIID id) override {
    for (size_t i = 0; i < services_.size(); ++i) {
      if (IsEqualIID(services_[i].first, id)) {
        // The entry leaves the vector before its reference is released. Release may run a
        // destructor, and a lookup made from there must not find a pointer to an object that is
        // going away.
        IUnknown* old = services_[i].second;
        services_.erase(services_.begin() + static_cast<long>(i));
        old->Release();
        return S_OK;
      }
    }
    return S_FALSE;
  }
  // The painter runs hosted (context flag 0x8000).
  bool hosted = false;

  // Removes entries from the back, each taken out before its release as in RevokeService.
  // ClosePainter revokes just the painter object and the publisher, so an installed host outlives
  // a closed painter and is let go here at shutdown.
  void Clear() {
    while (!services_.empty()) {
      IUnknown* old = services_.back().second;
      services_.pop_back();
      old->Release();
    }
  }

 private:
  std::vector<std::pair<IID, IUnknown*>> services_;
};

// Gives nodes and editors the frame window through the service registry. It stores the bare handle
// and does not own the window; Open makes a new object for each frame, and ClosePainter revokes it
// after destroying that frame.
class PainterObject final : public IKX_DBPainter {
 public:
  explicit PainterObject(HWND frame) : frame_(frame) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_DBPainter)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetFrameWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = frame_;
    return S_OK;
  }

 private:
  LONG references_ = 1;
  HWND frame_;
};

// ---- The details view's property list as the editors see it: the real list, with the
// description each row was added with kept (its style and read-only key) and the callback
// the shown editor registered.

std::wstring DescriptionValue(const std::wstring& description, const std::wstring& key) {
  // Splits at tabs and then at the first "=", and compares keys without regard to case. From
  // "DataType=String\tStyle=EditText" the key "style" gives "EditText". The first match wins,
  // parts without "=" are passed over, and an absent key gives the same empty string as an empty
  // value.
  for (const std::wstring& pair : SplitText(description, L'\t')) {
    const size_t equals = pair.find(L'=');
    if (equals != std::wstring::npos && _wcsicmp(pair.substr(0, equals).c_str(), key.c_str()) == 0)
      return pair.substr(equals + 1);
  }
  return L"";
}

// Editors are given this wrapper and not the real list, since the row descriptions and the
// registered callback are read back from here by the `rows` and `changed` operations. Calls are
// passed on to the wrapped list with their results unchanged. It holds its own reference to that
// list, apart from the one in Painter::list.
class RecordingList final : public IKX_PropertyList {
 public:
  explicit RecordingList(IKX_PropertyList* list) : list_(list) { list_->AddRef(); }
  ~RecordingList() { list_->Release(); }
  RecordingList(const RecordingList&) = delete;
  RecordingList& operator=(const RecordingList&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyList)) {
      *object = static_cast<IKX_PropertyList*>(this);
      AddRef();
      return S_OK;
    }
    // Interfaces beyond the two above come straight from the real list. Calls made through such a
    // pointer go past this wrapper, so rows added or cleared that way would not be recorded.
    return list_->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP SetCallBack(IKX_PropertyCallBack* callback) override {
    // Kept as a bare pointer without a reference. It is good for as long as the editor that
    // registered it lives, so an editor has to withdraw it with a null call before it goes, as
    // GenericSecurityEditor does in its destructor.
    callback_ = callback;
    return list_->SetCallBack(callback);
  }
  STDMETHODIMP RegisterStyle(IKcString* name, IKX_PropertyStyle* style) override {
    return list_->RegisterStyle(name, style);
  }
  STDMETHODIMP SetGroups(IKcString* groups) override { return list_->SetGroups(groups); }
  STDMETHODIMP ShowGroup(IKcString* name, int show) override { return list_->ShowGroup(name, show); }
  STDMETHODIMP AddProperty(IKcString* name, IKcString* description, IKX_Property** row) override {
    // Recorded before the real list is asked, so a failed add leaves a description behind. That
    // does not show in the output: Rows goes through the rows of the real list and uses the
    // descriptions just to look up their names. Adding the same name again replaces the text.
    Remember(name, description);
    return list_->AddProperty(name, description, row);
  }
  STDMETHODIMP AddPropertyDeferred(IKcString* name, IKcString* description, IKX_Property** row) override {
    Remember(name, description);
    return list_->AddPropertyDeferred(name, description, row);
  }
  STDMETHODIMP CreatePendingWindows() override { return list_->CreatePendingWindows(); }
  STDMETHODIMP RemoveProperty(IKX_Property* row, int gap) override {
    // The name is the key of the recorded description and has to be read while the row is still in
    // the list. If it cannot be read, the description stays and the removal goes ahead all the
    // same.
    IKcString* name = nullptr;
    if (row && SUCCEEDED(row->GetName(&name)) && name) {
      descriptions_.erase(TextOf(name));
      name->Release();
    }
    return list_->RemoveProperty(row, gap);
  }
  STDMETHODIMP FindProperty(IKcString* name, IKX_Property** row) override { return list_->FindProperty(name, row); }
  STDMETHODIMP EnumProperties(IKX_PropertyEnum** rows) override { return list_->EnumProperties(rows); }
  STDMETHODIMP Move(int x, int y, int width, int height) override { return list_->Move(x, y, width, height); }
  STDMETHODIMP SetRedraw(int redraw) override { return list_->SetRedraw(redraw); }
  STDMETHODIMP Clear() override {
    descriptions_.clear();
    return list_->Clear();
  }
  STDMETHODIMP GetCurrentGroup(IKcString** name) override { return list_->GetCurrentGroup(name); }
  STDMETHODIMP SelectGroup(IKcString* name) override { return list_->SelectGroup(name); }
  STDMETHODIMP GetStyle(uint16_t* flags) override { return list_->GetStyle(flags); }
  STDMETHODIMP SetStyle(uint16_t flags) override { return list_->SetStyle(flags); }
  STDMETHODIMP HideEmptyGroups() override { return list_->HideEmptyGroups(); }
  STDMETHODIMP DeferWindowCreation() override { return list_->DeferWindowCreation(); }

  IKX_PropertyList* real() const { return list_; }
  IKX_PropertyCallBack* callback() const { return callback_; }
  std::wstring Description(const std::wstring& name) const {
    auto found = descriptions_.find(name);
    return found == descriptions_.end() ? std::wstring() : found->second;
  }

 private:
  void Remember(IKcString* name, IKcString* description) { descriptions_[TextOf(name)] = TextOf(description); }

  LONG references_ = 1;
  IKX_PropertyList* list_;
  IKX_PropertyCallBack* callback_ = nullptr;
  std::map<std::wstring, std::wstring> descriptions_;
};

// ---- The painter.

struct Node {
  // One category: the object that fills it, the tree it stands in and its top-level item. `view`
  // carries the reference the factory returned, released in ClosePainter. `populated` turns true
  // at the first Expand, and later expansions without a reload then skip the loading.
  IKX_DBObjectTreeView* view = nullptr;
  HWND tree = nullptr;
  HTREEITEM category = nullptr;
  bool populated = false;
};

class GenericSecurityEditor;

struct Painter {
  HMODULE devcore = nullptr;
  HMODULE tools = nullptr;
  Registry registry;
  IKX_Publisher* publisher = nullptr;
  IKX_Subscriber* listener = nullptr;
  IKX_DBConnection* connection = nullptr;
  // Nodes, editors and the view painter's host get the address of this member, and not a copy.
  // Painter must therefore stay where it is while they live, which is why State allocates it once
  // on the heap.
  KX_DBPainterContext context{};
  HWND frame = nullptr, objects = nullptr, attributes = nullptr;
  HIMAGELIST images = nullptr;
  // The real list, used for enumerating and finding rows; `details` wraps the same list and is
  // what editors are given. Each of the two has its own reference to release.
  IKX_PropertyList* list = nullptr;
  RecordingList* details = nullptr;
  std::vector<Node> nodes;
  // The details view's editor and what it shows.
  IKX_DBObjectEditor* editor = nullptr;
  int32_t editorKind = 0;
  // The last notice handed to the editor. Its `object` is compared by address to tell whether the
  // object of a later notice is the one on show; it is null for a new object until Save returns a
  // record. The pointers inside are not owned.
  KX_DBNotice shown{};
  // The painter's answers to notices, by code.
  std::map<uint32_t, int32_t> answers{{KX_DBN_REQUEST, 1}};
  bool open = false;
  // The SQL painter in view mode (command 1680) and the statement it handed back before its
  // host was returned.
  IKX_ViewPainterHost* viewHost = nullptr;
  bool handedBack = false;
  std::wstring viewStatement;
};

Painter* g_painter = nullptr;

// Creates the state on first use, so `host` and `answer` can be given before a painter is open.
// The reference stays valid until DbToolsShutdown deletes the state.
Painter& State() {
  if (!g_painter) g_painter = new Painter();
  return *g_painter;
}

// ---- The generic property editor of security objects (kinds 12 to 15): a name, and for a
// new user or group the folder it goes in. Saving a new one publishes 296 with a new record
// of the painter's pool: the name at byte 0, the folder name at byte 774 (user) or 258
// (group), texts of 129 characters.

constexpr size_t kSecurityText = 129;
// Room for four texts: 129 characters of two bytes are 258 bytes, and 4 * 258 = 1032. Offset 258
// is thus the start of the second text and 774, which is 3 * 258, the start of the fourth, the two
// places Save uses for a folder name.
constexpr size_t kSecurityRecordBytes = 1032;

// Fills the details list with a name row, plus a folder row for a new user or group, and listens
// to that list as its callback. LoadNew and Load set the state and end in Fill; Save asks the
// database for the object, publishes the new record and fills again, now read-only. It keeps
// references to the connection, list and publisher, while the context pointer is borrowed and must
// outlive it.
class GenericSecurityEditor final : public IKX_DBObjectEditor, public IKX_PropertyCallBack {
 public:
  GenericSecurityEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                        IKX_Publisher* publisher)
      : context_(context), connection_(connection), list_(list), publisher_(publisher) {
    if (connection_) connection_->AddRef();
    if (list_) list_->AddRef();
    if (publisher_) publisher_->AddRef();
    if (list_) list_->SetCallBack(static_cast<IKX_PropertyCallBack*>(this));
  }
  ~GenericSecurityEditor() {
    // The kept row goes first, then the callback is withdrawn and the list released. The list
    // lives on in Painter and will serve the next editor, so it must not keep a callback into this
    // object.
    DropRows();
    if (list_) {
      list_->SetCallBack(nullptr);
      list_->Release();
    }
    if (publisher_) publisher_->Release();
    if (connection_) connection_->Release();
  }
  GenericSecurityEditor(const GenericSecurityEditor&) = delete;
  GenericSecurityEditor& operator=(const GenericSecurityEditor&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Both base interfaces derive from IUnknown, so the class has two candidates for that id. COM
    // wants one and the same IUnknown pointer every time, and the IKX_DBObjectEditor base is the
    // one chosen for it.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DBObjectEditor))
      *object = static_cast<IKX_DBObjectEditor*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertyCallBack)) *object = static_cast<IKX_PropertyCallBack*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTitle(IKcString** title) override {
    if (!title) return E_INVALIDARG;
    static const wchar_t* const kKinds[] = {L"Security", L"User", L"Group", L"Login"};
    // Kinds 12 to 15 index the table after subtracting 12, so kind 13 gives "User". A new one is
    // titled "User (New)", an existing one by its name. The range test also covers kind 0, the
    // value before anything is loaded.
    const wchar_t* kind = kind_ >= 12 && kind_ <= 15 ? kKinds[kind_ - 12] : L"Security";
    std::wstring text = std::wstring(kind) + L" " + (isNew_ ? std::wstring(L"(New)") : name_);
    return KcStringCreate(text.c_str(), title);
  }
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override {
    if (!request) return E_INVALIDARG;
    kind_ = request->kind;
    isNew_ = true;
    name_.clear();
    folder_.clear();
    // For these two kinds `object` of a new-object request is a folder's name and not a record.
    // The copy stops at 128 characters, so that with its closing zero it fits the 129 characters
    // the record has for it.
    if ((kind_ == KX_DBKIND_USER || kind_ == KX_DBKIND_GROUP) && request->object &&
        !IsBadStringPtrW(static_cast<const wchar_t*>(request->object), kSecurityText))
      folder_.assign(static_cast<const wchar_t*>(request->object),
                     wcsnlen(static_cast<const wchar_t*>(request->object), kSecurityText - 1));
    return Fill();
  }
  STDMETHODIMP Load(const KX_DBNotice* request) override {
    if (!request) return E_INVALIDARG;
    kind_ = request->kind;
    isNew_ = false;
    folder_.clear();
    // The painter hands the item's text as the second field.
    const auto* text = static_cast<const wchar_t*>(request->second);
    // The item's text is preferred; without a readable one the name comes from the record, where
    // RecordName looks in the second word for security kinds.
    name_ = text && !IsBadStringPtrW(text, 4096) ? std::wstring(text) : RecordName(request->object, kind_);
    return Fill();
  }
  STDMETHODIMP Save(void** record) override {
    // An existing object has nothing here that can be edited, so saving it succeeds without
    // touching the database, publishing anything or changing `*record`. The caller's record
    // pointer stays as it was.
    if (!isNew_) {
      modified_ = 0;
      return S_OK;
    }
    if (!nameRow_) return E_FAIL;
    // The row commits what is in its edit window before the value is read; otherwise a name still
    // being typed could be left out.
    nameRow_->Commit();
    IKcString* value = nullptr;
    nameRow_->GetValueAsString(&value);
    std::wstring name = TextOf(value);
    if (value) value->Release();
    // 128 characters is the longest name accepted, because the record's field of 129 also needs
    // the closing zero. An empty name is refused in the same way, and the editor stays new so that
    // Save can be called again.
    if (name.empty() || name.size() >= kSecurityText) {
      // A validation failure goes to the status bar with a beep.
      MessageBeep(MB_ICONEXCLAMATION);
      return E_INVALIDARG;
    }
    // The object is made on the database first; a refusal keeps the editor as it is.
    KcDbTransaction* t = nullptr;
    if (connection_) connection_->GetTransaction(&t);
    const int32_t create = kind_ == KX_DBKIND_USER    ? KC_DB_REQ_CREATE_USER
                           : kind_ == KX_DBKIND_GROUP ? KC_DB_REQ_CREATE_GROUP
                           : kind_ == KX_DBKIND_LOGIN ? KC_DB_REQ_CREATE_LOGIN
                                                      : 0;
    // Only a database that has the kind's category (driver item 299, 303 or 307) makes it.
    const int32_t category = kind_ == KX_DBKIND_USER ? 299 : kind_ == KX_DBKIND_GROUP ? 303 : 307;
    int32_t offered = 0;
    // The driver's answer decides whether a request is made at all: without a transaction, a
    // create code or the category, the request is skipped and the record is still made and
    // published. Kind 12 has create code 0 and so always takes that path, whatever the category
    // item says.
    if (connection_) connection_->QueryInterfaceInfo(0, category, &offered);
    if (t && create && offered) {
      t->requestCode = create;
      // The request borrows the buffer of the local string. The pointer is set back to null right
      // after the call, because the transaction lives on when `name` has gone out of scope.
      t->detail.text = name.c_str();
      KcDbRequest(t);
      t->detail.text = nullptr;
      if (t->errorCode != 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        // The message is shown before KcDbResetError, as it belongs to the error being reset.
        // Returning here leaves `isNew_` and the row untouched, so the user can correct the name
        // and save again.
        MessageBoxW(context_->mainWindow, t->message, context_->title, MB_OK | MB_ICONSTOP);
        KcDbResetError(t);
        return E_FAIL;
      }
    }
    auto* block = static_cast<wchar_t*>(KcPoolAlloc(context_->pool, kSecurityRecordBytes, nullptr));
    if (!block) return E_OUTOFMEMORY;
    // The zeros matter for the copies that follow: wcsncpy adds no terminator when it reaches its
    // limit of 128, and the 129th character is then already zero. The other texts of the record
    // read as empty.
    memset(block, 0, kSecurityRecordBytes);
    wcsncpy(block, name.c_str(), kSecurityText - 1);
    // A byte offset, which is why the copy goes through a char pointer before it is cast back to
    // characters. Zero stands for a kind without a folder, and byte 0 is the name's place in any
    // case.
    const size_t folderAt = kind_ == KX_DBKIND_USER ? 774 : kind_ == KX_DBKIND_GROUP ? 258 : 0;
    if (folderAt && !folder_.empty())
      wcsncpy(reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(block) + folderAt), folder_.c_str(),
              kSecurityText - 1);
    // The new record travels as the notice's second field with `object` null, and NoticeLine reads
    // the name of a created object from there. The notice is on the stack, so receivers may keep
    // the pool's record but not the notice's address.
    KX_DBNotice created{connection_, kind_, 0, nullptr, block, 0};
    int32_t answer = 0;
    if (publisher_) publisher_->PublishEx(nullptr, KX_DBN_CREATED, &created, &answer);
    if (record) *record = block;
    isNew_ = false;
    name_ = name;
    modified_ = 0;
    // With `isNew_` now false the rows are rebuilt: the name becomes static text and the folder
    // row disappears. The result of this refill is what Save returns, although the object has by
    // then been created and announced.
    return Fill();
  }
  STDMETHODIMP SetSubKind(int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP IsModified(int* modified) override {
    if (!modified) return E_INVALIDARG;
    *modified = modified_;
    return S_OK;
  }
  STDMETHODIMP Reserved(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
  STDMETHODIMP GetListFlags(uint16_t* flags) override {
    if (!flags) return E_INVALIDARG;
    return list_ ? list_->GetStyle(flags) : E_FAIL;
  }
  STDMETHODIMP SetListFlags(uint16_t flags) override { return list_ ? list_->SetStyle(flags) : E_FAIL; }
  STDMETHODIMP SetReadOnly(int readOnly) override {
    // The flag is set on the connection's transaction and not in this editor, so it also holds for
    // others that use the same connection. Without a transaction nothing can be set and the call
    // fails.
    KcDbTransaction* t = nullptr;
    if (connection_) connection_->GetTransaction(&t);
    if (!t) return E_FAIL;
    t->readOnly = readOnly ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP_(void) DeleteThis() override { delete this; }
  STDMETHODIMP Clear() override {
    DropRows();
    return list_ ? list_->Clear() : S_OK;
  }

  // IKX_PropertyCallBack.
  STDMETHODIMP OnPropertyChanged(IKX_Property*) override {
    // The state is changed before the notice goes out, so a subscriber that asks IsModified while
    // handling it already gets 1. The notice carries no data, and Listener prints it with "-" for
    // kind and name.
    modified_ = 1;
    int32_t answer = 0;
    if (publisher_) publisher_->PublishEx(nullptr, KX_DBN_MODIFIED, nullptr, &answer);
    return S_OK;
  }
  STDMETHODIMP OnPropertyCommand(IKX_Property*, int, KX_PropertyCommand*) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property*) override { return S_OK; }
  STDMETHODIMP GetExpression(IKX_Property*, IUnknown**) override { return E_NOTIMPL; }

 private:
  void DropRows() {
    if (nameRow_) nameRow_->Release();
    nameRow_ = nullptr;
  }
  // With `out` the row's reference passes to the caller, as for the name row that Save reads
  // later; without it the reference is dropped at once and the list alone keeps the row. A success
  // code that comes without a row is turned into E_FAIL, so `*out` is set whenever the result is
  // S_OK.
  HRESULT Add(const wchar_t* name, const std::wstring& description, const std::wstring& value, IKX_Property** out) {
    KcText key(name), text(description);
    IKX_Property* row = nullptr;
    const HRESULT hr = list_->AddProperty(key.object, text.object, &row);
    if (FAILED(hr) || !row) return FAILED(hr) ? hr : E_FAIL;
    KcText shown(value);
    row->SetValueAsString(shown.object);
    if (out) *out = row;
    else row->Release();
    return S_OK;
  }
  // Rebuilds the rows from `kind_`, `isNew_`, `name_` and `folder_`. The kept row is released
  // before the list is cleared, and redrawing is off in between so the list is painted once.
  // `modified_` is reset at the end, so that filling the rows does not count as an edit.
  HRESULT Fill() {
    if (!list_) return E_FAIL;
    DropRows();
    list_->SetRedraw(0);
    list_->Clear();
    HRESULT hr = Add(L"Name",
                     isNew_ ? L"DataType=String\tGroup=General\tStyle=EditText\tLabel=Name"
                            : L"DataType=String\tGroup=General\tStyle=StaticText\tLabel=Name",
                     name_, &nameRow_);
    if (SUCCEEDED(hr) && (kind_ == KX_DBKIND_USER || kind_ == KX_DBKIND_GROUP) && isNew_)
      hr = Add(L"Folder", L"DataType=String\tGroup=General\tStyle=StaticText\tLabel=Folder", folder_, nullptr);
    list_->SetRedraw(1);
    modified_ = 0;
    return hr;
  }

  LONG references_ = 1;
  KX_DBPainterContext* context_;
  IKX_DBConnection* connection_;
  IKX_PropertyList* list_;
  IKX_Publisher* publisher_;
  IKX_Property* nameRow_ = nullptr;
  int32_t kind_ = 0;
  bool isNew_ = false;
  int modified_ = 0;
  std::wstring name_, folder_;
};

// ---- Tree items.

std::wstring ItemText(HWND tree, HTREEITEM item) {
  // The buffer is zeroed and the tree is told of one character less than it holds, so the result
  // is terminated even when the call fails. A failed read gives an empty text; a longer one is
  // cut.
  wchar_t text[4096] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 4095;
  TreeView_GetItem(tree, &data);
  return text;
}

TVITEMW ItemData(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  // Two of these fields carry the meaning of an item for this painter: the image index is what a
  // view's GetObjectKind works from, and lParam is passed on as the object pointer in notices. The
  // text is not asked for; ItemText reads it.
  data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE;
  data.hItem = item;
  data.stateMask = 0xFFFFFFFFu;
  TreeView_GetItem(tree, &data);
  return data;
}

HTREEITEM Top(HWND tree, HTREEITEM item) {
  // Climbs parent by parent and keeps the last item that was not null. A top item is returned as
  // it is, and null gives null.
  for (HTREEITEM parent = item; parent; parent = TreeView_GetParent(tree, parent)) item = parent;
  return item;
}

// The category at the root of the item's branch decides which view is responsible. Null comes back
// for a null item and for a top item without a node, such as the label for disabled attributes.
// The pointer points into the vector of nodes and must not be kept across a change of it.
Node* NodeOf(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  const HTREEITEM top = Top(tree, item);
  for (Node& node : State().nodes)
    if (node.tree == tree && node.category == top) return &node;
  return nullptr;
}

struct Place {
  HWND tree = nullptr;
  HTREEITEM item = nullptr;
};

// The item whose texts, from a child of `parent` down, make up `path` joined by ">"; a
// text holding ">" itself ("<empty>") is matched whole.
HTREEITEM Walk(HWND tree, HTREEITEM parent, const std::wstring& path) {
  // Searches the items the tree already holds and loads nothing, so a branch has to be expanded
  // before its children can be named. For "Tables>customer" the item "Tables" matches the first
  // six characters, ">" stands at index 6 and the search goes on below it with "customer". If that
  // branch fails, the next siblings are still tried.
  HTREEITEM child = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
  for (; child; child = TreeView_GetNextSibling(tree, child)) {
    const std::wstring text = ItemText(tree, child);
    if (path == text) return child;
    if (path.size() > text.size() && path.compare(0, text.size(), text) == 0 && path[text.size()] == L'>') {
      if (HTREEITEM found = Walk(tree, child, path.substr(text.size() + 1))) return found;
    }
  }
  return nullptr;
}

// The item of PATH: a top item of the object tree or of the extended attributes, then the
// texts below it.
Place Find(const std::wstring& path) {
  // The object tree is searched first, so a path that exists in both trees means the one there. An
  // item of null in the result says that neither has it.
  Painter& p = State();
  for (HWND tree : {p.objects, p.attributes}) {
    if (!tree) continue;
    if (HTREEITEM item = Walk(tree, nullptr, path)) return {tree, item};
  }
  return {};
}

Place Need(const std::wstring& path) {
  // A path that is not found is a normal outcome: it prints one "no item" line, and the caller has
  // to test `item` before going on.
  if (!State().open) Fail(L"--dbtools open comes first");
  Place place = Find(path);
  if (!place.item) HostLine(L"no item " + path);
  return place;
}

int32_t KindOf(const Place& place, int32_t* second = nullptr) {
  // Kind 0 means that the item is not an object: the category itself, an item without a node, or
  // one whose image the view does not map to a kind. `second` is written in every case, with 0 as
  // its default.
  Node* node = NodeOf(place.tree, place.item);
  const TVITEMW data = ItemData(place.tree, place.item);
  int32_t kind = 0, kind2 = 0;
  if (node && node->category != place.item) node->view->GetObjectKind(data.iImage, &kind, &kind2);
  if (second) *second = kind2;
  return kind;
}

void PrintItems(HWND tree, HTREEITEM parent, int depth) {
  // Prints the text, kind and image index separated by "|", going down into a child before its
  // next sibling. Two blanks stand for one level, so a grandchild, at depth 1, is indented by two.
  // The parent itself is not printed, nor are branches that have not been loaded.
  for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child)) {
    const TVITEMW data = ItemData(tree, child);
    HostLine(std::wstring(2 * static_cast<size_t>(depth), L' ') + EscapedText(ItemText(tree, child).c_str()) + L"|" +
             std::to_wstring(KindOf({tree, child})) + L"|" + std::to_wstring(data.iImage));
    PrintItems(tree, child, depth + 1);
  }
}

void PrintMenu(HMENU menu, int depth) {
  // Items are read by position, because separators have no useful id and pop-ups are not found by
  // one. The tests run in that order: "-" for a separator, "> " and the submenu one level deeper
  // for a pop-up, and the command number with its grayed and checked state for the rest.
  const int count = GetMenuItemCount(menu);
  const std::wstring indent(2 * static_cast<size_t>(depth), L' ');
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 511;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      HostLine(indent + L"-");
    } else if (info.hSubMenu) {
      HostLine(indent + L"> " + text);
      PrintMenu(info.hSubMenu, depth + 1);
    } else {
      HostLine(indent + std::to_wstring(info.wID) + L" " + text + ((info.fState & MFS_GRAYED) ? L" grayed" : L"") +
               ((info.fState & MFS_CHECKED) ? L" checked" : L""));
    }
  }
}

// ---- Notices.

void Forward(uint32_t code, void* data, int32_t* answer, IKX_DBConnection* connection) {
  // Passes a notice on to the nodes, which the publisher reaches through Listener for these codes.
  // Drawing is switched off in both trees meanwhile, since a node may remove and insert many
  // items. With a connection given, nodes hear it just when it is this painter's connection; null
  // means no restriction.
  Painter& p = State();
  for (HWND tree : {p.objects, p.attributes})
    if (tree) SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  // A copy: a node may change the painter's list while it hears the notice.
  std::vector<IKX_DBObjectTreeView*> views;
  for (Node& node : p.nodes) {
    // The copied list needs references of its own: a view taken out of the painter while another
    // one handles the notice would otherwise be gone when its turn comes. The matching Release
    // below runs for skipped views too.
    node.view->AddRef();
    views.push_back(node.view);
  }
  for (IKX_DBObjectTreeView* view : views) {
    if (!connection || connection == p.connection) {
      IKX_Subscriber* subscriber = nullptr;
      if (SUCCEEDED(view->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber))) && subscriber) {
        subscriber->OnNotify(code, data, answer);
        subscriber->Release();
      }
    }
    view->Release();
  }
  for (HWND tree : {p.objects, p.attributes}) {
    if (!tree) continue;
    // Switching drawing back on does not repaint what changed in the meantime, so the whole client
    // area is invalidated as well.
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, TRUE);
  }
}

void CloseEditor() {
  Painter& p = State();
  // The pointer is cleared before the release, so a notice raised while the editor goes finds no
  // editor. The list is cleared last, which removes rows an editor left and the descriptions
  // recorded for them. With no editor the call still resets the view, so it can be repeated.
  if (p.editor) {
    IKX_DBObjectEditor* editor = p.editor;
    p.editor = nullptr;
    editor->Release();
  }
  p.editorKind = 0;
  p.shown = {};
  if (p.details) p.details->Clear();
}

const char* EditorFactory(int32_t kind) {
  // A null name makes NewEditor return null and Show answer E_NOINTERFACE. The security kinds are
  // missing from the list on purpose of NewEditor, which makes their editor itself before it asks
  // here.
  switch (kind) {
    case KX_DBKIND_TABLE:
    case KX_DBKIND_TEMP_TABLE:
      return "CreateTableEditor";
    case KX_DBKIND_COLUMN:
      return "CreateColumnEditor";
    case KX_DBKIND_INDEX:
      return "CreateIndexEditor";
    case KX_DBKIND_FOREIGN_KEY:
      return "CreateFKeyEditor";
    case KX_DBKIND_PRIMARY_KEY:
      return "CreatePKeyEditor";
    case KX_DBKIND_VIEW:
      return "CreateViewEditor";
    case KX_DBKIND_PROCEDURE:
      return "CreateProcEditor";
    case KX_DBKIND_METADATA_TYPE:
      return "CreateMetadataEditor";
    case KX_DBKIND_EDIT_STYLE:
      return "CreateEditStyleEditor";
    case KX_DBKIND_DISPLAY_FORMAT:
      return "CreateDisplayFormatEditor";
    case KX_DBKIND_VALIDATION_RULE:
      return "CreateValidationRuleEditor";
    case KX_DBKIND_SYNONYM:
      return "CreateSynonymEditor";
    case KX_DBKIND_EVENT:
      return "CreateEventEditor";
    case KX_DBKIND_WS_TABLE:
      return "CreateWSTableEditor";
    case KX_DBKIND_WEB_SERVICE:
      return "CreateWSEditor";
    default:
      return nullptr;
  }
}

IKX_DBObjectEditor* NewEditor(int32_t kind) {
  Painter& p = State();
  if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN)
    return new GenericSecurityEditor(&p.context, p.connection, p.details, p.publisher);
  const char* name = EditorFactory(kind);
  FARPROC factory = name && p.tools ? GetProcAddress(p.tools, name) : nullptr;
  if (!factory) return nullptr;
  // The order is the one editor factories expect: context, connection, list, publisher, frame
  // window. The list is cast to its interface first because the array holds untyped pointers and
  // no conversion takes place after this. The editor gets the recording wrapper, which Rows and
  // Changed depend on.
  void* args[6] = {&p.context, p.connection, static_cast<IKX_PropertyList*>(p.details), p.publisher, p.frame, nullptr};
  return static_cast<IKX_DBObjectEditor*>(CallFactory(reinterpret_cast<const void*>(factory), args));
}

// The details view shows an object (281) or starts a new one (288); the editor stays while
// the kind does.
HRESULT Show(const KX_DBNotice& notice, bool isNew) {
  // Editors are kept while the kind stays the same, so showing a second table after a first reuses
  // the editor and calls Load again. Another kind closes the old editor before the new one is
  // made, as both write to the same list. If no editor can be made, the view is left empty.
  Painter& p = State();
  if (!p.editor || p.editorKind != notice.kind) {
    CloseEditor();
    p.editor = NewEditor(notice.kind);
    if (!p.editor) return E_NOINTERFACE;
    p.editorKind = notice.kind;
  }
  // Set before the editor loads, so a notice published during loading is already compared with the
  // new object.
  p.shown = notice;
  const HRESULT hr = isNew ? p.editor->LoadNew(&notice) : p.editor->Load(&notice);
  // For a new object the notice's `object` was just a hint, such as a folder name or the item it
  // is made under. Clearing it keeps that hint from being taken for the object on show and makes
  // the first Save start from a null record.
  if (isNew) p.shown.object = nullptr;
  return hr;
}

// "-" means that no editor is open, and a hexadecimal code that the editor refused to give a
// title. The operations print this result behind the word "title".
std::wstring Title() {
  Painter& p = State();
  if (!p.editor) return L"-";
  IKcString* title = nullptr;
  const HRESULT hr = p.editor->GetTitle(&title);
  std::wstring text = SUCCEEDED(hr) ? EscapedText(TextOf(title).c_str()) : Hex(hr);
  if (title) title->Release();
  return text;
}

// Guards the casts in NoticeLine and Listener: just for these codes is the data pointer taken as a
// KX_DBNotice. For other codes Listener works with a null notice, so a code that carries one has
// no effect on the editor or the connection filter until it is listed here.
bool NoticeData(uint32_t code) {
  switch (code) {
    case KX_DBN_SHOW_OBJECT:
    case KX_DBN_NEW_OBJECT:
    case KX_DBN_IS_SHOWN:
    case KX_DBN_ASK_SAVE:
    case KX_DBN_DROPPED:
    case KX_DBN_CREATED:
    case KX_DBN_CHANGED:
    case KX_DBN_ALTER_TABLE:
    case KX_DBN_NEW_TABLE:
    case KX_DBN_EDIT_COLUMN:
    case KX_DBN_DROP_COLUMN:
    case KX_DBN_NEW_COLUMN:
    case KX_DBN_LIST_PROCEDURES:
    case KX_DBN_LIST_WEB_SERVICES:
    case KX_DBN_DROP_DEPENDENT_WS:
    case KX_DBN_OPEN_LAYOUT:
      return true;
    default:
      return false;
  }
}

std::wstring NoticeLine(uint32_t code, const void* data) {
  // Each group of codes carries a different structure, and the code has to be tested before the
  // data is touched. Statements print as "sql TEXT", requests with their kind, and a refresh with
  // the second 32-bit word of its data. The rest print kind and name, with "-" for what is absent.
  if (code == KX_DBN_STATEMENT) {
    const auto* statement = static_cast<const KX_DBStatementNotice*>(data);
    return L"sql " + (statement ? SafeText(statement->text, 65536) : std::wstring(L"-"));
  }
  const std::wstring head = L"publish " + std::to_wstring(code);
  if (code == KX_DBN_REQUEST) {
    const auto* request = static_cast<const KX_DBPainterRequest*>(data);
    return head + L" " + (request ? std::to_wstring(request->kind) : std::wstring(L"-"));
  }
  if (code == KX_DBN_REFRESHED && data)
    return head + L" " + std::to_wstring(static_cast<const int32_t*>(data)[1]) + L" -";
  if (!NoticeData(code) || !data) return head + L" - -";
  const auto* notice = static_cast<const KX_DBNotice*>(data);
  std::wstring name = L"-";
  // The object of a new security request is a folder's name, a plain text, and reading it as a
  // record would take its characters for pointers. For a created object without `object` the name
  // is taken from `second`: a plain text for security kinds, a record for the others. A saved user
  // thus prints as "publish 296 13 NAME".
  if (code == KX_DBN_NEW_OBJECT && notice->kind >= KX_DBKIND_SECURITY && notice->kind <= KX_DBKIND_LOGIN)
    name = notice->object ? SafeText(static_cast<const wchar_t*>(notice->object)) : L"-";
  else if (notice->object) name = RecordName(notice->object, notice->kind, notice->extra);
  else if (code == KX_DBN_CREATED && notice->second && notice->kind >= KX_DBKIND_SECURITY &&
           notice->kind <= KX_DBKIND_LOGIN)
    name = SafeText(static_cast<const wchar_t*>(notice->second), kSecurityText);
  else if (code == KX_DBN_CREATED && notice->second) name = RecordName(notice->second, notice->kind, notice->extra);
  return head + L" " + std::to_wstring(notice->kind) + L" " + name;
}

// Hears each notice of the publisher, prints it and then does the painter's share: showing
// objects, asking to save, passing notices to nodes. There is one static instance for the process,
// so its reference counts are fixed. ClosePainter has to unsubscribe it before the publisher is
// released.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_Subscriber)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    // Printed before the notice is acted on, so that notices published in consequence appear below
    // the one that caused them.
    HostLine(NoticeLine(code, data));
    Painter& p = State();
    auto* notice = NoticeData(code) ? static_cast<KX_DBNotice*>(data) : nullptr;
    switch (code) {
      case KX_DBN_SHOW_OBJECT:
      case KX_DBN_NEW_OBJECT:
        if (notice) Show(*notice, code == KX_DBN_NEW_OBJECT);
        break;
      case KX_DBN_IS_SHOWN:
        // Answers with the editor's address if it shows the very record asked about; the null test
        // keeps an unsaved new object from matching a notice without an object. The reference
        // added goes to the asker, who has to release it. The address fits the 32-bit answer
        // because the program is 32-bit.
        if (notice && answer && p.editor && p.shown.object && p.shown.object == notice->object) {
          p.editor->AddRef();
          *answer = static_cast<int32_t>(reinterpret_cast<intptr_t>(p.editor));
        }
        break;
      case KX_DBN_ASK_SAVE:
        // The question is put for the kinds from edit style to validation rule; with other editors
        // the notice passes without one. The text comes from string 8097 of kxdbtools.dll, with
        // the English sentence as the fallback.
        if (p.editor && p.editorKind >= KX_DBKIND_EDIT_STYLE && p.editorKind <= KX_DBKIND_VALIDATION_RULE) {
          std::wstring text = L"Do you want to save changes?";
          wchar_t buffer[256] = {};
          if (p.tools && LoadStringW(p.tools, 8097, buffer, 255) > 0) text = buffer;
          if (SyMessageBoxText(SyGetIdeContext(), p.frame, kTitle, text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Save takes the record in and out: it may replace it, and `shown.object` has to
            // follow so that later notices are matched against the current address.
            void* record = p.shown.object;
            p.editor->Save(&record);
            p.shown.object = record;
          }
        }
        break;
      case KX_DBN_DROPPED:
        // The nodes hear of the drop first, then the editor is closed if it shows the dropped
        // object. The test compares addresses and does not read the record, which may no longer be
        // valid at this point.
        Forward(code, data, answer, notice ? notice->connection : nullptr);
        if (notice && p.editor && p.shown.object && p.shown.object == notice->object) CloseEditor();
        break;
      case KX_DBN_CREATED:
      case KX_DBN_CHANGED:
      case KX_DBN_LIST_PROCEDURES:
      case KX_DBN_LIST_WEB_SERVICES:
      case KX_DBN_DROP_DEPENDENT_WS:
        Forward(code, data, answer, notice ? notice->connection : nullptr);
        break;
      case KX_DBN_PAINTER_RESULT:
      case KX_DBN_PAINTER_CLOSED:
        // The result belongs to the node whose branch is selected. The object tree is asked first,
        // and the first node that takes notices ends the search, so the selection in the
        // attributes tree counts just when the object tree gives none.
        for (HWND tree : {p.objects, p.attributes}) {
          HTREEITEM selected = tree ? TreeView_GetSelection(tree) : nullptr;
          Node* node = selected ? NodeOf(tree, selected) : nullptr;
          IKX_Subscriber* subscriber = nullptr;
          if (node &&
              SUCCEEDED(node->view->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber))) &&
              subscriber) {
            subscriber->OnNotify(code, data, answer);
            subscriber->Release();
            break;
          }
        }
        break;
      default:
        break;
    }
    // Prepared answers are a fallback: they apply when the sender wants an answer and it is still
    // zero after the handling above. An answer set by a node or by the editor test is kept.
    auto given = p.answers.find(code);
    if (given != p.answers.end() && answer && !*answer) *answer = given->second;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
};

Listener g_listener;

// ---- The frame and its views.

KcDbTransaction* Transaction() {
  // The transaction stays the property of the connection and is not released by callers. Null
  // means that there is no connection or that it gave none, so callers have to test for it.
  KcDbTransaction* t = nullptr;
  if (State().connection) State().connection->GetTransaction(&t);
  return t;
}

// The SQL painter's hand-back to its parent: wParam the statement or null.
constexpr UINT kSqlPainterHandback = WM_APP + 0x4FA;

// The view a CREATE VIEW statement makes: the name after VIEW (and IF NOT EXISTS), its
// last part, without delimiters.
std::wstring ViewName(const std::wstring& statement) {
  // First splits the statement into words, then looks for VIEW, then cuts the name down to its
  // last part. `CREATE VIEW "dba"."v 1" (a)` gives the words CREATE, VIEW and `"dba"."v 1"`, and
  // the result is `v 1`. A statement without VIEW or with nothing after it gives an empty name.
  std::vector<std::wstring> words;
  std::wstring word;
  wchar_t quote = 0;
  // The blank added at the end closes the last word. Inside delimiters blanks and parentheses
  // belong to the word, so `"v 1"` stays whole; outside them the first "(" ends the scan, since a
  // name cannot follow the column list.
  for (wchar_t c : statement + L" ") {
    if (quote) {
      word += c;
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'`' || c == L'[') {
      quote = c == L'[' ? L']' : c;
      word += c;
    } else if (iswspace(c) || c == L'(') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == L'(') break;
    } else {
      word += c;
    }
  }
  size_t at = 0;
  while (at < words.size() && _wcsicmp(words[at].c_str(), L"VIEW") != 0) ++at;
  // Steps past VIEW, and the next test past the three words IF NOT EXISTS. When VIEW was not
  // found, `at` now lies beyond the end of the list, and the size test below returns the empty
  // name.
  ++at;
  if (at + 2 < words.size() && _wcsicmp(words[at].c_str(), L"IF") == 0) at += 3;
  if (at >= words.size()) return L"";
  std::wstring name = words[at];
  // The last part of a qualified name: after the last "." outside delimiters.
  size_t last = 0;
  // A dot inside delimiters is part of the name: `"a.b".c` gives `c`, and `"a.b"` stays whole.
  // `open` holds the closing delimiter being waited for, which is "]" for "[" and the same
  // character for the two quotes.
  wchar_t open = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (open) {
      if (name[i] == open) open = 0;
    } else if (name[i] == L'"' || name[i] == L'`' || name[i] == L'[') {
      open = name[i] == L'[' ? L']' : name[i];
    } else if (name[i] == L'.') {
      last = i + 1;
    }
  }
  name = name.substr(last);
  if (name.size() >= 2 && (name[0] == L'"' || name[0] == L'`' || name[0] == L'['))
    name = name.substr(1, name.size() - 2);
  return name;
}

void EndViewPainter() {
  Painter& p = State();
  // The host is taken out of the state before it is called, so a call that comes back here during
  // Detach or Destroy returns at once. Detach must precede Destroy, since the host cannot be used
  // afterwards.
  if (!p.viewHost) return;
  IKX_ViewPainterHost* host = p.viewHost;
  p.viewHost = nullptr;
  // The painter window's close (260).
  host->Detach();
  host->Destroy();
}

// The painter in view mode runs the statement it was left with and reports the view it
// made to its host (259), then closes (260); a statement the database refuses is shown.
void FinishViewPainter() {
  Painter& p = State();
  // Needs both the host and the hand-back, which can arrive in either order. If the statement is
  // handed back while the factory is still running, the call from FrameProc finds no host and
  // returns with the flag still set, and the call at the end of NewView then does the work.
  if (!p.viewHost || !p.handedBack) return;
  p.handedBack = false;
  const std::wstring statement = p.viewStatement;
  KcDbTransaction* t = Transaction();
  HWND sender = p.viewHost->PainterWindow();
  if (!statement.empty() && t && sender) {
    // Both the statement and its commit have to succeed before a result is sent to the host. If
    // either fails, the branch below shows the database's message and rolls back. An empty
    // statement comes here too but does neither, and just closes the painter.
    if (KcDbExecImmediate(t, statement.c_str()) && KcDbCommit(t)) {
      constexpr size_t kRecordBytes = 598;
      HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kRecordBytes);
      auto* bytes = handle ? static_cast<uint8_t*>(GlobalLock(handle)) : nullptr;
      if (bytes) {
        const uint16_t flags = 0x2000, result = 13;  // the host frees the record; a view was made
        wchar_t* text = KcPoolStrDup(p.context.pool, statement.c_str(), nullptr);
        wchar_t* name = KcPoolStrDup(p.context.pool, ViewName(statement).c_str(), nullptr);
        // Copied byte by byte because the offsets follow a packed layout: the pointers at bytes 6
        // and 18 are not on four-byte boundaries. The two texts come from the painter's pool, so
        // they outlive this function; what is not written stays zero from GMEM_ZEROINIT.
        std::memcpy(bytes, &flags, sizeof flags);
        std::memcpy(bytes + 2, &result, sizeof result);
        std::memcpy(bytes + 6, &text, sizeof text);
        std::memcpy(bytes + 18, &name, sizeof name);
        GlobalUnlock(handle);
        // From here the block belongs to the host, as the flag in its first word says, and it must
        // not be freed on this side. The GlobalFree below is for a block that was allocated but
        // could not be locked.
        p.viewHost->OnPainterResult(sender, handle);
      } else if (handle) {
        GlobalFree(handle);
      }
    } else {
      // The message is copied first because the reset and the rollback both work on the same
      // transaction. The second reset clears what the rollback itself may have reported, so the
      // connection is left without a pending error.
      const std::wstring message = t->message;
      KcDbResetError(t);
      KcDbRollback(t);
      KcDbResetError(t);
      SyMessageBoxText(SyGetIdeContext(), p.frame, kTitle, message.c_str(), MB_OK | MB_ICONSTOP);
    }
  }
  EndViewPainter();
}

HRESULT NewView() {
  Painter& p = State();
  using CreateFn =
      HRESULT(__stdcall*)(KX_DBPainterContext*, IKX_DBConnection*, IKX_Publisher*, HWND, IKX_ViewPainterHost**);
  auto create = reinterpret_cast<CreateFn>(
      reinterpret_cast<void*>(p.tools ? GetProcAddress(p.tools, "CreateViewPainterHost") : nullptr));
  if (!create) return E_NOTIMPL;
  // An earlier view painter is closed and its hand-back forgotten before the factory runs.
  // Resetting the flag later would lose a statement handed back during the call, which the last
  // step of this function is there to pick up.
  EndViewPainter();
  p.handedBack = false;
  IKX_ViewPainterHost* host = nullptr;
  const HRESULT hr = create(&p.context, p.connection, p.publisher, p.frame, &host);
  if (SUCCEEDED(hr) && host) p.viewHost = host;
  SyRefreshCommandUI(SyGetIdeContext(), p.frame);
  FinishViewPainter();
  return hr;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The statement is copied into the state at once, since the pointer in wParam belongs to the
  // sender and need not outlive the message. Null becomes an empty statement, which closes the
  // painter without running anything.
  if (message == kSqlPainterHandback) {
    Painter& p = State();
    p.handedBack = true;
    p.viewStatement = wparam ? reinterpret_cast<const wchar_t*>(wparam) : L"";
    FinishViewPainter();
    return 0;
  }
  // An lParam of zero marks a command from a menu or an accelerator, and its number is printed.
  // Notifications from child controls carry the control's window there and go on to the default
  // procedure.
  if (message == WM_COMMAND && lparam == 0) {
    HostLine(L"frame " + std::to_wstring(LOWORD(wparam)));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The folder picture (image 0 of both trees), drawn over the mask colour.
void AddFolder(HIMAGELIST images) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with the memory context, which starts out with a
  // monochrome bitmap and would yield another one. The picture needs its colours, the mask colour
  // among them.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16}, tab{1, 2, 7, 5}, body{1, 4, 15, 14};
  HBRUSH mask = CreateSolidBrush(RGB(255, 0, 255)), yellow = CreateSolidBrush(RGB(240, 200, 80)),
         edge = CreateSolidBrush(RGB(150, 110, 20));
  FillRect(dc, &all, mask);
  FillRect(dc, &tab, edge);
  FillRect(dc, &body, edge);
  RECT inside{2, 5, 14, 13};
  FillRect(dc, &inside, yellow);
  // The bitmap must be out of the device context before the image list reads it, and the list then
  // keeps its own copy, so the bitmap can be deleted at the end. This has to be the first picture
  // added, because AddCategory and the folder test of `new` count on index 0.
  SelectObject(dc, old);
  DeleteObject(mask);
  DeleteObject(yellow);
  DeleteObject(edge);
  DeleteDC(dc);
  ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
  DeleteObject(bitmap);
}

HWND NewTree(HWND frame, int x, int width) {
  HWND tree =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                      WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, x, 0,
                      width, kHeight, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tree) Fail(L"the painter's tree cannot be made");
  return tree;
}

HTREEITEM AddCategory(HWND tree, const std::wstring& text) {
  // The child count of 1 is a promise: it makes the tree show an expand button although nothing
  // has been loaded yet. Expand fills the branch later. lParam is 0, since a category has no
  // object behind it.
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = 0;
  insert.item.iSelectedImage = 0;
  insert.item.lParam = 0;
  insert.item.cChildren = 1;
  return TreeView_InsertItem(tree, &insert);
}

// Makes one category node by its factory, when the deliverable has it; "category NAME FIRST"
// or "attributes NAME FIRST".
bool AddNode(HWND tree, const char* factoryName, const wchar_t* label) {
  // A factory that is not exported or returns nothing yields false and no output, so the category
  // is simply left out. The arguments differ from those of the editor factories: registry,
  // connection, context.
  Painter& p = State();
  FARPROC factory = p.tools ? GetProcAddress(p.tools, factoryName) : nullptr;
  if (!factory) return false;
  void* args[6] = {static_cast<ISyServiceProvider*>(&p.registry), p.connection, &p.context, nullptr, nullptr, nullptr};
  auto* view = static_cast<IKX_DBObjectTreeView*>(CallFactory(reinterpret_cast<const void*>(factory), args));
  if (!view) return false;
  IKcString* name = nullptr;
  view->GetCategoryName(&name);
  const std::wstring text = TextOf(name);
  if (name) name->Release();
  // The count before the view adds its pictures is the index of its first one. With just the
  // folder in the list the first node starts at 1; if it adds four pictures, the next starts at 5.
  // The number is printed, and the order of the AddNode calls therefore shows in the output.
  const int first = ImageList_GetImageCount(p.images);
  view->AddImages(p.images);
  Node node;
  node.view = view;
  node.tree = tree;
  node.category = AddCategory(tree, text);
  // The node is in the painter's list before the view subscribes, so a notice published from then
  // on reaches it through Forward as well.
  p.nodes.push_back(node);
  view->Subscribe();
  HostLine(std::wstring(label) + L" " + EscapedText(text.c_str()) + L" " + std::to_wstring(first));
  return true;
}

// Zero stands both for an item the driver does not offer and for a call that left the value alone,
// so callers can use the result directly as a condition.
int32_t DriverItem(int32_t item) {
  int32_t value = 0;
  if (State().connection) State().connection->QueryInterfaceInfo(0, item, &value);
  return value;
}

// Takes the painter down from the users to what they use: view painter and editor, nodes, details
// list, windows, images, services, publisher and last the connection. Destroying the frame
// destroys the trees and their items with it. The library, the prepared answers and an installed
// host stay for the next Open.
void ClosePainter() {
  Painter& p = State();
  if (!p.open) return;
  EndViewPainter();
  CloseEditor();
  // The property functions are told to let go of the list before its references are released.
  PropsUseList(nullptr, nullptr);
  for (Node& node : p.nodes) {
    node.view->Unsubscribe();
    node.view->Release();
  }
  p.nodes.clear();
  if (p.details) p.details->Release();
  p.details = nullptr;
  if (p.list) p.list->Release();
  p.list = nullptr;
  if (p.frame) DestroyWindow(p.frame);
  p.frame = p.objects = p.attributes = nullptr;
  // A tree view does not destroy the image list assigned to it, so this is done here, after the
  // trees that used it are gone.
  if (p.images) ImageList_Destroy(p.images);
  p.images = nullptr;
  p.registry.RevokeService(IID_IKX_DBPainter);
  p.registry.RevokeService(IID_IKX_Publisher);
  if (p.publisher) {
    p.publisher->Unsubscribe(&g_listener);
    p.publisher->Release();
  }
  p.publisher = nullptr;
  if (p.connection) p.connection->Release();
  p.connection = nullptr;
  p.open = false;
}

// Closes any earlier painter, then builds the new one in order of dependence: frame, trees,
// images, publisher, list, services, context and finally the nodes, whose factories take most of
// these. FLAGS may be left out and counts as 0. An unknown connection prints a line and leaves no
// painter open.
void Open(const std::vector<std::wstring>& args, size_t& next, DbConnectionFinder find) {
  const std::wstring name = TakeArgument(args, next, L"CONN");
  const uint32_t flags = HasArgument(args, next) ? static_cast<uint32_t>(TakeNumber(args, next, L"FLAGS")) : 0;
  ClosePainter();
  Painter& p = State();
  p.connection = find(name);
  if (!p.connection) {
    HostLine(L"no connection " + name);
    return;
  }
  // Loaded once and kept for later painters. When it does not load, the painter still opens, but
  // without categories, because AddNode finds no factory.
  if (!p.tools) p.tools = LoadBeside(L"kxdbtools.dll");
  if (!p.tools) HostLine(L"kxdbtools.dll does not load");
  WNDCLASSW type{};
  type.lpfnWndProc = FrameProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kFrameClass;
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The result is not tested because a second Open registers the same class again, which fails
  // while the first registration remains usable. A real failure shows up at the window's creation
  // just below.
  RegisterClassW(&type);
  // The client area is 260 + 200 + 340 = 800 wide and 480 high; the adjustment adds caption and
  // borders so the three views fit exactly. They stand at 0, 260 and 460.
  RECT outer{0, 0, kTreeWidth + kAttributesWidth + kListWidth, kHeight};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  p.frame =
      CreateWindowExW(0, kFrameClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!p.frame) Fail(L"the painter's frame cannot be made");
  ShowWindow(p.frame, SW_SHOWNOACTIVATE);
  p.objects = NewTree(p.frame, 0, kTreeWidth);
  p.attributes = NewTree(p.frame, kTreeWidth, kAttributesWidth);
  p.images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 16);
  AddFolder(p.images);
  TreeView_SetImageList(p.objects, p.images, TVSIL_NORMAL);
  TreeView_SetImageList(p.attributes, p.images, TVSIL_NORMAL);

  using PublisherFn = HRESULT (*)(IKX_Publisher**);
  using ListFn = HRESULT (*)(ISyServiceProvider*, HWND, int, int, int, int, IKX_PropertyList**);
  auto makePublisher =
      reinterpret_cast<PublisherFn>(reinterpret_cast<void*>(GetProcAddress(p.devcore, "KX_CreatePublisher")));
  auto makeList = reinterpret_cast<ListFn>(reinterpret_cast<void*>(GetProcAddress(p.devcore, "KX_CreatePropertyList")));
  if (!makePublisher || !makeList) Fail(L"kxdevcore.dll has no KX_CreatePublisher or KX_CreatePropertyList");
  if (FAILED(makePublisher(&p.publisher)) || !p.publisher) Fail(L"the painter's publisher cannot be made");
  // The painter hears its notices first.
  p.publisher->Subscribe(&g_listener);
  if (FAILED(makeList(nullptr, p.frame, kTreeWidth + kAttributesWidth, 0, kListWidth, kHeight, &p.list)) || !p.list)
    Fail(L"the details list cannot be made");
  // The wrapper adds its own reference to the list, so `p.list` and `p.details` are released
  // separately. Editors get the wrapper, while PropsUseList is given the real list.
  p.details = new RecordingList(p.list);
  PropsUseList(p.list, p.frame);

  auto* painter = new PainterObject(p.frame);
  p.registry.RegisterService(IID_IKX_DBPainter, painter);
  // The registry added a reference when the object was registered; giving up the first one leaves
  // it as the holder, so revoking the service deletes the object.
  painter->Release();
  p.registry.RegisterService(IID_IKX_Publisher, p.publisher);

  SyIdeContext* ide = SyGetIdeContext();
  p.context = {};
  p.context.mainWindow = p.frame;
  p.context.title = kTitle;
  p.context.pool = ide->pool;
  p.context.subPool = nullptr;
  p.context.session = ide->session;
  p.context.flags = flags;
  // Set from the flags of this Open before any node is made, since a node may ask the registry for
  // the shell as soon as it is created.
  p.registry.hosted = (flags & KX_DBPAINTER_HOSTED) != 0;
  p.context.registry = &p.registry;
  p.context.ide = ide;
  p.context.statusModule = nullptr;
  // Set before the nodes are added, as what they do from here on already belongs to an open
  // painter. ClosePainter does nothing until this flag is true.
  p.open = true;

  // The object tree's categories, as the connection offers them.
  HWND tree = p.objects;
  AddNode(tree, "CreateTableTreeView", L"category");
  AddNode(tree, "CreateViewTreeView", L"category");
  AddNode(tree, "CreateSynonymTreeView", L"category");
  AddNode(tree, "CreateMetadataType", L"category");
  // The categories from here on depend on what the driver offers and on the flags. Item 348 is
  // read as bits: with the value 3 and the flags 0x8001, both CreateWSTableTreeView and
  // CreateWSTreeView are tried; with the value 2 just the second. Flag 0x20 suppresses the
  // procedures even if the driver has them.
  if (DriverItem(387)) AddNode(tree, "CreateTempTableTreeView", L"category");
  if (DriverItem(136) && !(flags & 0x20)) AddNode(tree, "CreateProcTreeView", L"category");
  if ((flags & 0x11) && DriverItem(359)) AddNode(tree, "CreateEventTreeView", L"category");
  if ((flags & 0x01) && (DriverItem(348) & 1)) AddNode(tree, "CreateWSTableTreeView", L"category");
  if ((flags & KX_DBPAINTER_HOSTED) && (DriverItem(348) & 2)) AddNode(tree, "CreateWSTreeView", L"category");
  if (DriverItem(299)) AddNode(tree, "CreateUserNode", L"category");
  if (DriverItem(303)) AddNode(tree, "CreateGroupNode", L"category");
  if (DriverItem(307)) AddNode(tree, "CreateLoginNode", L"category");

  // The extended attributes, when the connection uses the catalogue.
  int32_t noCatalog = 0;
  p.connection->IsNoCatalog(&noCatalog);
  bool added = false;
  if (!noCatalog) {
    added |= AddNode(p.attributes, "CreateDisplayFormatTree", L"attributes");
    added |= AddNode(p.attributes, "CreateEditStyleTree", L"attributes");
    added |= AddNode(p.attributes, "CreateValidationRuleTree", L"attributes");
  }
  // The label appears both when the connection uses no catalogue and when none of the three
  // factories gave a node. It has no Node behind it, so operations on it find no view.
  if (!added) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(kDisabledAttributes);
    TreeView_InsertItem(p.attributes, &insert);
    HostLine(L"attributes disabled");
  }
}

// ---- Operations on items.

HRESULT Expand(const Place& place, bool reload) {
  // A category is loaded once and remembered in `populated`; an item below it goes by its expanded
  // state in the tree. `reload` forces both. The third-party call order matters for a category:
  // the view learns its parent item before it is asked to fill it.
  Node* node = NodeOf(place.tree, place.item);
  if (!node) return E_FAIL;
  HRESULT hr = S_OK;
  if (place.item == node->category) {
    if (reload || !node->populated) {
      if (reload && node->populated) node->view->AddImages(State().images);
      node->view->SetParentItem(place.tree, place.item);
      hr = node->view->PopulateChildren(reload ? 1 : 0, 1, place.tree, place.item);
      node->populated = true;
    }
  } else if (reload || !(TreeView_GetItemState(place.tree, place.item, TVIS_EXPANDED) & TVIS_EXPANDED)) {
    // The old children are deleted first, as the view would otherwise add the new ones behind
    // them. Asking for the first child again after each deletion avoids stepping through items
    // that no longer exist.
    if (reload) {
      while (HTREEITEM child = TreeView_GetChild(place.tree, place.item)) TreeView_DeleteItem(place.tree, child);
    }
    hr = node->view->PopulateChildren(reload ? 1 : 0, 0, place.tree, place.item);
  }
  TreeView_Expand(place.tree, place.item, TVE_EXPAND);
  // The state is set directly as well, because a tree does not expand an item without children. An
  // empty item would otherwise look unexpanded and be loaded again by the next `expand`.
  TreeView_SetItemState(place.tree, place.item, TVIS_EXPANDEDONCE | TVIS_EXPANDED, TVIS_EXPANDEDONCE | TVIS_EXPANDED);
  return hr;
}

HMENU MenuOf(const Place& place) {
  // The menu passes to the caller, who destroys it. Null means that the item has no node or that
  // its view offers no menu.
  Node* node = NodeOf(place.tree, place.item);
  if (!node) return nullptr;
  HMENU menu = nullptr;
  if (place.item == node->category) {
    node->view->GetCategoryMenu(&menu);
  } else {
    TVITEMW data = ItemData(place.tree, place.item);
    node->view->GetItemMenu(&data, &menu);
  }
  return menu;
}

void Delete(const Place& place) {
  Painter& p = State();
  Node* node = NodeOf(place.tree, place.item);
  if (!node) {
    HostLine(L"deleted 0 " + Hex(E_FAIL));
    return;
  }
  TreeView_SelectItem(place.tree, place.item);
  // The data, text, parent and kind are read before the deletion, because afterwards neither the
  // item nor its view's answer about it can be relied on.
  const TVITEMW data = ItemData(place.tree, place.item);
  const std::wstring text = ItemText(place.tree, place.item);
  const HTREEITEM parent = TreeView_GetParent(place.tree, place.item);
  int32_t kind2 = 0;
  const int32_t kind = KindOf(place, &kind2);
  // The security nodes leave the question to the painter: Yes and No, No the default.
  if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN) {
    static const wchar_t* const kWords[] = {L"security object", L"user", L"group", L"login"};
    const std::wstring question = L"You are about to delete " + std::wstring(kWords[kind - KX_DBKIND_SECURITY]) + L" " +
                                  text + L". Are you sure?";
    // Anything but Yes counts as a refusal, closing the box included. It prints S_FALSE with a
    // count of 0, which sets it apart from an error during the deletion.
    if (SyMessageBoxText(SyGetIdeContext(), place.tree, kTitle, question.c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
      HostLine(L"deleted 0 " + Hex(S_FALSE));
      return;
    }
  }
  int deleted = 0;
  HRESULT hr;
  {
    KcText name(text);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    hr = node->view->DeleteObject(place.tree, name.object, data.iImage, reinterpret_cast<void*>(data.lParam), &deleted);
    SetCursor(previous);
  }
  // The drop is announced just when the view reports both success and a deletion, so a deletion
  // the user cancelled leaves tree and editor alone. The notice names the object by its old
  // lParam, and Listener uses that address to close an editor showing it.
  if (SUCCEEDED(hr) && deleted) {
    KX_DBNotice dropped{p.connection, kind, kind2, reinterpret_cast<void*>(data.lParam), nullptr, 0};
    int32_t answer = 0;
    p.publisher->PublishEx(nullptr, KX_DBN_DROPPED, &dropped, &answer);
    // The item, unless a node's own notice took it out already.
    for (HTREEITEM child = parent ? TreeView_GetChild(place.tree, parent) : nullptr; child;
         child = TreeView_GetNextSibling(place.tree, child)) {
      // The item is looked up again by lParam and text because its handle may have become invalid
      // while nodes handled the notice. Both are compared, as several items may share an lParam
      // such as 0.
      if (ItemData(place.tree, child).lParam == data.lParam && ItemText(place.tree, child) == text) {
        TreeView_DeleteItem(place.tree, child);
        break;
      }
    }
  }
  HostLine(L"deleted " + std::to_wstring(deleted) + L" " + Hex(hr));
}

void Edit(const Place& place) {
  int32_t kind2 = 0;
  const int32_t kind = KindOf(place, &kind2);
  TreeView_SelectItem(place.tree, place.item);
  const TVITEMW data = ItemData(place.tree, place.item);
  // Static because the notice points into it and Painter::shown keeps that notice after this
  // function returns. The next Edit overwrites the text.
  static std::wstring text;
  text = ItemText(place.tree, place.item);
  KX_DBNotice notice{State().connection, kind, kind2, reinterpret_cast<void*>(data.lParam), nullptr, 0};
  if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN) notice.second = const_cast<wchar_t*>(text.c_str());
  // Kind 0, which a category or a folder has, is refused before an editor is looked for, so the
  // editor on show stays as it is.
  const HRESULT hr = kind ? Show(notice, false) : E_INVALIDARG;
  HostLine(SUCCEEDED(hr) ? L"title " + Title() : Hex(hr));
}

// These command numbers are treated alike: each runs Delete on the item named by the path, and the
// kind of object is found out there. The test counts for the object tree; in the attributes tree
// the same numbers go to the view.
bool IsPainterDelete(long id) { return id == 1704 || id == 8219 || id == 8224 || id == 8356; }

// ---- Rows of the details view.

std::wstring RowName(IKX_Property* row) {
  IKcString* name = nullptr;
  row->GetName(&name);
  std::wstring text = TextOf(name);
  if (name) name->Release();
  return text;
}

// The choices a row's list window offers, the chosen ending "*".
std::wstring Choices(IKX_Property* row) {
  IKX_PropertyControl* control = nullptr;
  HWND window = nullptr;
  if (SUCCEEDED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) && control) {
    control->GetLastWindow(&window);
    control->Release();
  }
  if (!window) return L"";
  wchar_t kind[64] = {};
  GetClassNameW(window, kind, 64);
  // The row may report the edit field inside a combo box, while the choices belong to the box
  // around it. In that case the parent window and its class name take over for the rest of the
  // function.
  if (_wcsicmp(kind, L"edit") == 0 && GetParent(window)) {
    wchar_t outer[64] = {};
    GetClassNameW(GetParent(window), outer, 64);
    if (_wcsicmp(outer, L"combobox") == 0) {
      window = GetParent(window);
      wcscpy(kind, outer);
    }
  }
  const bool combo = _wcsicmp(kind, L"combobox") == 0, checks = _wcsicmp(kind, KC_CHECKLIST_CLASS) == 0;
  if (!combo && !checks && _wcsicmp(kind, L"listbox") != 0) return L"";
  const auto count = static_cast<int>(SendMessageW(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  const auto chosen = static_cast<int>(SendMessageW(window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  std::wstring out;
  for (int i = 0; i < count; ++i) {
    // The reported length leaves out the closing zero, hence the extra character; the text is then
    // cut at its first zero.
    const auto length = static_cast<int>(SendMessageW(window, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0));
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    SendMessageW(window, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    // A checklist has a mark for each entry, the other two kinds one selection. With nothing
    // selected the index is -1 and no entry matches. Entries A and B with B chosen come out as
    // "\tA\tB*", appended to the row's line.
    const bool mark = checks ? SendMessageW(window, KC_CHECKLIST_GETCHECK, i, 0) != 0 : i == chosen;
    out += L"\t" + EscapedText(text.c_str()) + (mark ? L"*" : L"");
  }
  return out;
}

void Rows() {
  Painter& p = State();
  IKX_PropertyEnum* rows = nullptr;
  if (!p.list || FAILED(p.list->EnumProperties(&rows)) || !rows) return;
  IKX_Property* row = nullptr;
  // Next hands over one row at a time together with a reference, released at the end of the pass.
  // The rows come from the real list, while style and read-only key come from the description the
  // wrapper recorded under the row's name.
  while (rows->Next(1, &row, nullptr) == S_OK && row) {
    const std::wstring name = RowName(row), description = p.details->Description(name);
    const std::wstring style = DescriptionValue(description, L"Style");
    IKcString* value = nullptr;
    row->GetValueAsString(&value);
    int enabled = 1;
    row->GetEnabled(&enabled);
    // The read-only key of the description is tested first, so a row that is both read-only and
    // disabled prints "readonly". "-" stands for an ordinary editable row.
    const wchar_t* state = _wcsicmp(DescriptionValue(description, L"ReadOnly").c_str(), L"true") == 0 ? L"readonly"
                           : !enabled                                                                 ? L"disabled"
                                                                                                      : L"-";
    HostLine(L"row " + EscapedText(name.c_str()) + L"\t" + (style.empty() ? L"-" : style) + L"\t" +
             EscapedText(TextOf(value).c_str()) + L"\t" + state + Choices(row));
    if (value) value->Release();
    row->Release();
  }
  rows->Release();
}

void Changed(const std::wstring& name) {
  Painter& p = State();
  IKX_Property* row = nullptr;
  KcText key(name);
  if (!p.list || FAILED(p.list->FindProperty(key.object, &row)) || !row) {
    HostLine(L"no row " + name);
    return;
  }
  // Reports a change in the way the list does, by calling the callback the shown editor
  // registered. The value itself is not altered here. Without an editor that registered one the
  // result is E_FAIL.
  IKX_PropertyCallBack* callback = p.details->callback();
  const HRESULT hr = callback ? callback->OnPropertyChanged(row) : E_FAIL;
  row->Release();
  HostLine(Hex(hr));
}

// ---- Statements.

void Exec(const std::wstring& sql) {
  Painter& p = State();
  KcDbTransaction* t = Transaction();
  if (!t) {
    HostLine(Hex(E_FAIL));
    return;
  }
  // The list of the previous request is destroyed with its statements before a new one takes its
  // place, so `captured` shows the last request alone. The new text is copied from the same pool
  // as the list, since the list owns its items and the argument string does not last.
  if (t->statementList) KcListDestroyWithItems(t->statementList);
  t->statementList = KcListCreate(t->pool, t->subPool);
  wchar_t* copy = KcPoolStrDup(t->pool, sql.c_str(), t->subPool);
  if (!t->statementList || !copy || !KcListAppend(t->statementList, copy)) {
    HostLine(Hex(E_OUTOFMEMORY));
    return;
  }
  using RunFn = int(__stdcall*)(IKX_Publisher*, IKX_DBConnection*, KX_DBPainterContext*, HWND);
  auto run = reinterpret_cast<RunFn>(
      reinterpret_cast<void*>(p.tools ? GetProcAddress(p.tools, "PDT_ExecuteDBIRequest") : nullptr));
  if (!run) {
    HostLine(Hex(E_NOTIMPL));
    return;
  }
  run(p.publisher, p.connection, &p.context, p.frame);
  // What ran is kept, as the painter's log commits it; a failure takes back the whole run.
  if (t->errorCode != KC_DB_OK && t->errorCode != 100) {
    const std::wstring message = SafeText(t->message);
    KcDbResetError(t);
    KcDbRollback(t);
    KcDbResetError(t);
    HostLine(Hex(E_FAIL) + L" " + message);
    return;
  }
  if (!KcDbCommit(t)) {
    const std::wstring message = SafeText(t->message);
    KcDbResetError(t);
    HostLine(Hex(E_FAIL) + L" " + message);
    return;
  }
  HostLine(Hex(S_OK));
}

void InstallHost(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring accept = TakeArgument(args, next, L"ACCEPT|-");
  const long enabled = TakeNumber(args, next, L"ENABLED");
  const std::wstring answer = HasArgument(args, next) ? TakeArgument(args, next, L"TEXT") : L"";
  std::set<int32_t> accepted;
  if (accept != L"-") {
    for (const std::wstring& part : SplitText(accept, L',')) {
      // Base 0 accepts decimal and hexadecimal numbers, so "1680" and "0x690" name the same
      // command. A part that is empty or has characters left behind the number is rejected
      // together with the whole list, rather than being taken as a shorter number.
      wchar_t* end = nullptr;
      const long command = wcstol(part.c_str(), &end, 0);
      if (part.empty() || *end) Fail(L"ACCEPT is not a list of commands: " + accept);
      accepted.insert(static_cast<int32_t>(command));
    }
  }
  // Can be installed before a painter is open and stays through later ones, but the registry hands
  // it out just to a painter opened with the hosted flag. Releasing it after the registration
  // leaves the registry as its holder.
  auto* host = new RecordingHost(std::move(accepted), enabled ? 1 : 0, answer);
  State().registry.RegisterService(IID_IKX_HostDBCommands, host);
  host->Release();
  HostLine(L"");
}

}  // namespace

// Runs one operation per call, taking its arguments from `args` and moving `next` past them.
// `open`, `host` and `answer` work without a painter; the test for `p.open` stands after them and
// guards the branches that follow. Results are printed as lines through HostLine, and an HRESULT
// appears in hexadecimal.
void DbToolsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next, DbConnectionFinder find) {
  Painter& p = State();
  p.devcore = devcore;
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"open") {
    Open(args, next, find);
  } else if (op == L"host") {
    InstallHost(args, next);
  } else if (op == L"answer") {
    const long code = TakeNumber(args, next, L"CODE"), answer = TakeNumber(args, next, L"N");
    p.answers[static_cast<uint32_t>(code)] = static_cast<int32_t>(answer);
    HostLine(L"");
  } else if (!p.open) {
    Fail(L"--dbtools open comes before " + op);
  } else if (op == L"expand" || op == L"refresh") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (place.item) HostLine(Hex(Expand(place, op == L"refresh")));
  } else if (op == L"tree") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (place.item) PrintItems(place.tree, place.item, 0);
  } else if (op == L"menu") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (!place.item) return;
    TreeView_SelectItem(place.tree, place.item);
    HMENU menu = MenuOf(place);
    if (!menu) {
      HostLine(L"none");
      return;
    }
    // A menu resource's bar holds the pop-up the context menu shows.
    HMENU shown = menu;
    // Just the pop-up is printed, but it is the outer menu that gets destroyed, since that
    // destroys the pop-up inside it as well.
    if (GetMenuItemCount(menu) == 1 && GetSubMenu(menu, 0)) shown = GetSubMenu(menu, 0);
    PrintMenu(shown, 0);
    DestroyMenu(menu);
  } else if (op == L"command") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    // Taken before the item is tested, so `next` is past the whole operation even when the path
    // was not found and the following operation starts at the right argument.
    const long id = TakeNumber(args, next, L"ID");
    if (!place.item) return;
    TreeView_SelectItem(place.tree, place.item);
    // The object tree carries out its delete and properties commands itself.
    if (place.tree == p.objects && IsPainterDelete(id)) {
      Delete(place);
    } else if (place.tree == p.objects && id == 1456) {
      Edit(place);
    } else if (id == 8139) {
      // Refresh: the views read the item again (a category's images added anew once shown).
      HostLine(L"handled 1 " + Hex(Expand(place, true)));
    } else if (place.tree == p.objects && id == 1680) {
      // New View: the SQL painter in view mode inside the painter.
      HostLine(L"handled 1 " + Hex(NewView()));
    } else {
      Node* node = NodeOf(place.tree, place.item);
      int handled = 0;
      const HRESULT hr = node ? node->view->OnCommand(static_cast<int>(id), place.tree, 0, &handled) : E_FAIL;
      HostLine(L"handled " + std::to_wstring(handled) + L" " + Hex(hr));
    }
  } else if (op == L"delete") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (place.item) Delete(place);
  } else if (op == L"edit") {
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (place.item) Edit(place);
  } else if (op == L"new") {
    const long kind = TakeNumber(args, next, L"KIND");
    const std::wstring path = TakeArgument(args, next, L"PATH|-");
    KX_DBNotice notice{p.connection, static_cast<int32_t>(kind), 0, nullptr, nullptr, 0};
    // Static for the same reason as in Edit: the notice points into it while the editor loads. The
    // text is replaced by the next `new` for a security kind.
    static std::wstring folder;
    if (path != L"-") {
      const Place place = Need(path);
      if (!place.item) return;
      TreeView_SelectItem(place.tree, place.item);
      Node* node = NodeOf(place.tree, place.item);
      const TVITEMW data = ItemData(place.tree, place.item);
      if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN) {
        // A folder item names the folder of the new user or group.
        notice.extra = static_cast<int32_t>(kind);
        folder = ItemText(place.tree, place.item);
        // An item counts as a folder when it is not the category, has a picture other than image 0
        // and no object kind. On other items the new user or group gets no folder.
        if (node && place.item != node->category && data.iImage != 0 && KindOf(place) == 0)
          notice.object = const_cast<wchar_t*>(folder.c_str());
      } else if (node && place.item != node->category) {
        notice.object = reinterpret_cast<void*>(data.lParam);
      }
    } else if (kind >= KX_DBKIND_SECURITY && kind <= KX_DBKIND_LOGIN) {
      notice.extra = static_cast<int32_t>(kind);
    }
    const HRESULT hr = Show(notice, true);
    HostLine(SUCCEEDED(hr) ? L"title " + Title() : Hex(hr));
  } else if (op == L"save") {
    if (!p.editor) {
      HostLine(Hex(E_FAIL));
      return;
    }
    // Save may leave the record alone, replace it or create it. The state takes over the result on
    // success alone, so a failed save keeps the earlier object on show.
    void* record = p.shown.object;
    const HRESULT hr = p.editor->Save(&record);
    if (SUCCEEDED(hr)) p.shown.object = record;
    HostLine(Hex(hr));
  } else if (op == L"readonly") {
    const long flag = TakeNumber(args, next, L"0|1");
    HostLine(Hex(p.editor ? p.editor->SetReadOnly(flag ? 1 : 0) : E_FAIL));
  } else if (op == L"title") {
    HostLine(L"title " + Title());
  } else if (op == L"modified") {
    int modified = 0;
    const HRESULT hr = p.editor ? p.editor->IsModified(&modified) : E_FAIL;
    HostLine(SUCCEEDED(hr) ? L"modified " + std::to_wstring(modified) : Hex(hr));
  } else if (op == L"changed") {
    Changed(TakeArgument(args, next, L"NAME"));
  } else if (op == L"rows") {
    Rows();
  } else if (op == L"exec") {
    Exec(TakeArgument(args, next, L"SQL"));
  } else if (op == L"logonly") {
    const long flag = TakeNumber(args, next, L"0|1");
    KcDbTransaction* t = Transaction();
    if (t) t->logOnly = flag ? 1 : 0;
    HostLine(Hex(t ? S_OK : E_FAIL));
  } else if (op == L"captured") {
    // In log-only mode the statements the last request wrote stay in the list unrun.
    KcDbTransaction* t = Transaction();
    KCLIST list = t ? t->statementList : nullptr;
    for (void* item = list ? KcListFirst(list) : nullptr; item; item = KcListNext(list))
      HostLine(L"captured " + SafeText(static_cast<const wchar_t*>(item), 65536));
  } else if (op == L"picture") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
    // Settle runs before the rectangle is taken from the screen, so that the picture shows the
    // tree after pending work. The client rectangle is converted to screen coordinates as two
    // points, which is what a RECT consists of.
    Settle();
    RECT box{};
    GetClientRect(p.objects, &box);
    MapWindowPoints(p.objects, nullptr, reinterpret_cast<POINT*>(&box), 2);
    HostLine(SaveScreen(box, path) ? L"picture" : Hex(E_FAIL));
  } else if (op == L"rect") {
    // The item's text box in the tree's client area (its picture stands left of it).
    const Place place = Need(TakeArgument(args, next, L"PATH"));
    if (!place.item) return;
    RECT box{};
    std::memcpy(&box, &place.item, sizeof place.item);  // the message reads the item from the rectangle
    // TRUE asks for the rectangle of the text alone. The message fails for an item that is not
    // visible, for instance below a collapsed parent, and that prints "rect none".
    const bool shown = SendMessageW(place.tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&box)) != 0;
    HostLine(shown ? L"rect " + std::to_wstring(box.left) + L" " + std::to_wstring(box.top) + L" " +
                         std::to_wstring(box.right) + L" " + std::to_wstring(box.bottom)
                   : L"rect none");
  } else {
    Fail(L"unknown --dbtools operation " + op);
  }
}

// The painter is closed first, while its registry and publisher still exist; then the registry
// gives up what remains, such as an installed host. The state is deleted last, and a second call
// finds none and returns.
void DbToolsShutdown() {
  if (!g_painter) return;
  ClosePainter();
  g_painter->registry.Clear();
  delete g_painter;
  g_painter = nullptr;
}

}  // namespace kxdevhost
