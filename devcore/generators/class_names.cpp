// The class-name iterator and the build error object of the generator family.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "gen_objects.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxruntime/rt_session.h"

namespace {

// Node and name are two separate GlobalAlloc blocks, so both must go back through GlobalFree, the
// name first because its pointer lives in the node.
struct Node {
  wchar_t* name;  // global allocator
  Node* next;
};

// The size counts the terminator: "abc" takes (3 + 1) * 2 = 8 bytes with the two-byte wchar_t of
// Windows. The text must not be null, since wcslen reads it; the result is null when the
// allocation fails.
wchar_t* CopyName(const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, bytes));
  if (copy) memcpy(copy, text, bytes);
  return copy;
}

// The reference count starts at zero here, so whoever creates an iterator must call AddRef before
// handing it out, as Clone and the factory below do.
class KXIClassNameIteratorImpl final : public KXIClassNameIterator {
 public:
  KXIClassNameIteratorImpl(KXIString* library, KXIString* className, RtSession* session)
      : library_(library), className_(className), session_(session) {}

  // Appends a copy of the name at the cursor; false when memory runs out.
  bool Append(const wchar_t* name) {
    // The new node is linked behind the cursor, so names may be appended only while the list is
    // empty or the cursor stands on its last node; elsewhere the rest of the list would be cut
    // off.
    auto* node = static_cast<Node*>(GlobalAlloc(GMEM_FIXED, sizeof(Node)));
    if (!node) return false;
    node->name = CopyName(name);
    node->next = nullptr;
    // A node without a name is given back at once, so the other methods can read the name of a
    // listed node without a test.
    if (!node->name) {
      GlobalFree(node);
      return false;
    }
    (cursor_ ? cursor_->next : first_) = node;
    cursor_ = node;
    ++count_;
    return true;
  }
  // The node must belong to this list or be null, which stands for "past the end".
  void Place(Node* node) { cursor_ = node; }

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    return kxgen::QueryOwn<KXIClassNameIterator>(this, IID_KXIClassNameIterator, iid, object, false);
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      for (Node* n = first_; n;) {
        // The link is read before the node that holds it is freed.
        Node* next = n->next;
        GlobalFree(n->name);
        GlobalFree(n);
        n = next;
      }
      delete this;
    }
    return left;
  }
  HRESULT __stdcall First(KXIString** name) override {
    cursor_ = first_;
    return Give(name);
  }
  HRESULT __stdcall Next(KXIString** name) override {
    // Past the end the cursor stays null: with the names a and b, First gives a, Next gives b, and
    // further calls of Next fail until First starts over.
    if (cursor_) cursor_ = cursor_->next;
    return Give(name);
  }
  HRESULT __stdcall Count(uint32_t* count) override {
    if (!count) return KX_GEN_FAIL;
    *count = count_;
    return S_OK;
  }
  HRESULT __stdcall Clone(KXIClassNameIterator** copy) override {
    if (!copy) return KX_GEN_FAIL;
    *copy = nullptr;
    auto* other = new (std::nothrow) KXIClassNameIteratorImpl(library_, className_, session_);
    if (!other) return KX_GEN_FAIL;
    Node* place = nullptr;
    for (Node* n = first_; n; n = n->next) {
      if (!other->Append(n->name)) {
        // The copy still has a count of zero, so AddRef followed by Release takes it from 1 to 0
        // and runs the cleanup that frees the names copied so far.
        other->AddRef();
        other->Release();
        return KX_GEN_FAIL;
      }
      // The copy of this cursor, or of the last name when this cursor is past the end.
      if (n == cursor_ || (!cursor_ && !n->next)) place = other->cursor_;
    }
    // Appending left the copy's cursor on its last name, so it is put back; for an empty list the
    // place is null.
    other->Place(place);
    other->AddRef();
    *copy = other;
    return S_OK;
  }

 private:
  // A null cursor covers both the empty list and the position past the end, and both are reported
  // as a failure.
  HRESULT Give(KXIString** name) {
    if (!name) return KX_GEN_FAIL;
    if (!cursor_) return KX_GEN_FAIL;
    return CreateKXIString(cursor_->name, name);
  }

  Node* first_ = nullptr;
  Node* cursor_ = nullptr;
  ULONG references_ = 0;
  uint32_t count_ = 0;
  KXIString* library_;    // the caller's
  KXIString* className_;  // the caller's
  RtSession* session_;
};

class KXIBuildErrorImpl final : public KXIBuildError {
 public:
  KXIBuildErrorImpl(KXIUnknown* host, KXIString* message) : host_(host), message_(message) {
    // The host is used without a test, so it must not be null; the factory checks this. The
    // message may be null.
    host_->AddRef();
    if (message_) message_->AddRef();
  }
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    return kxgen::QueryOwn<KXIBuildError>(this, IID_KXIBuildError, iid, object, true);
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) DeleteThis(1);
    return left;
  }
  HRESULT __stdcall GetMessage(KXIString** message) override {
    if (!message) return KX_GEN_FAIL;
    // The caller gets a reference of its own. An error without a message answers S_OK with a null
    // string.
    if (message_) message_->AddRef();
    *message = message_;
    return S_OK;
  }
  void __stdcall DeleteThis(int freeMemory) override {
    if (message_) message_->Release();
    if (host_) host_->Release();
    // Clearing both pointers keeps a later call from releasing them again, for instance when
    // DeleteThis(0) is followed by the last Release.
    message_ = nullptr;
    host_ = nullptr;
    if (freeMemory) delete this;
  }

 private:
  KXIUnknown* host_;
  KXIString* message_;
  // Starting at one, the object already carries its caller's reference, so the factory adds none.
  ULONG references_ = 1;
};

// The kinds are in lower case because they are compared with lowered names, and their order sets
// the order of the iterator's names.
const wchar_t* const kEntryKinds[] = {L"apl", L"gvo", L"fun", L"men", L"pip", L"jjj",
                                      L"xxy", L"qry", L"str", L"udo", L"win"};

int CollectEntry(KcLibEntryRecord* record, void* data) {
  try {
    // An exception must not travel through the library's enumeration, so a name that cannot be
    // stored is just left out.
    static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  } catch (...) {
  }
  return 0;
}

}  // namespace

KXDVAPI HRESULT CreateKXIClassNameIterator(KXIString* className, KXIString* library, KXIClassNameIterator** out) {
  if (out) *out = nullptr;
  const wchar_t* classText = kxgen::TextOf(className);
  const wchar_t* libraryText = kxgen::TextOf(library);
  RtSession* session = RtGetCurrentSession();
  // These cases answer S_OK with a null iterator, so a caller has to test the pointer and not only
  // the result.
  if (!libraryText || !session || !out) return S_OK;
  KCLIB lib = KcLibOpen(RtSessionPool(session), libraryText, 1, 0);
  if (!lib) return S_OK;
  auto* iterator = new (std::nothrow) KXIClassNameIteratorImpl(library, className, session);
  if (!iterator) {
    KcLibClose(lib);
    return S_OK;
  }
  // The names of each kind are gathered while the library is walked and tested after,
  // since the test may read the library itself. One walk gives every name in directory
  // order; each kind then takes, in that order, the names its pattern ".*KIND$" matches
  // (the lower-cased name ends with the kind), the kinds in their order.
  std::vector<std::wstring> all, entries;
  try {
    KcLibEnumEntries(lib, L".*", CollectEntry, &all);
    std::vector<std::wstring> lowered(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      lowered[i] = all[i];
      for (wchar_t& c : lowered[i]) c = static_cast<wchar_t>(towlower(c));
    }
    for (const wchar_t* kind : kEntryKinds) {
      const size_t length = wcslen(kind);
      // For "w_main.win" and "win" the last three of ten characters are compared, from index 7.
      // The kinds are all three letters long and differ, so an entry is taken at most once.
      for (size_t i = 0; i < all.size(); ++i)
        if (lowered[i].size() >= length && lowered[i].compare(lowered[i].size() - length, length, kind) == 0)
          entries.push_back(all[i]);
    }
  } catch (...) {
  }
  KcLibClose(lib);
  for (const std::wstring& entry : entries) {
    // Without a class text no entry passes, and the caller receives an empty iterator.
    if (!classText || !RtEntryIsOfClass(session, libraryText, classText, entry.c_str())) continue;
    // "w_main.win" has its last dot at 6 and is stored as "w_main"; without a dot, rfind gives
    // npos and substr keeps the whole name.
    const size_t dot = entry.rfind(L'.');
    if (!iterator->Append(entry.substr(0, dot).c_str())) break;
  }
  KXIString* name = nullptr;
  // Appending left the cursor on the last name; First moves it to the start, and the string it
  // returns is not needed.
  if (iterator->First(&name) == S_OK && name) name->Release();
  iterator->AddRef();
  *out = iterator;
  return S_OK;
}

KXDVAPI HRESULT CreateKXIBuildError(KXIString* message, KXIUnknown* host, KXIBuildError** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  if (!host) return KX_GEN_FAIL;
  *out = new (std::nothrow) KXIBuildErrorImpl(host, message);
  return *out ? S_OK : KX_GEN_FAIL;
}
