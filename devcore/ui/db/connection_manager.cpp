// The connection manager: connections by name, in the order they were added or last made
// current, one of them current. At capacity the one that waited longest is dropped and
// its record closed. What changes is published, and the IDE is told the current one.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxdbprofiles.h"
#include "ui/db/db_objects.h"
#include "ui/service_object.h"

namespace {

// Keeps the same connections in two places: map_ pairs each name with a counted pointer, and list_
// holds them in waiting order. Adding appends to both, and becoming current moves a connection to
// the end of the list, so the front is the next to be evicted and also the one that takes over
// when the current connection is removed. Additions, removals and changes of the current
// connection go to subscribers through the publisher, while the Sy functions tell the IDE. These
// calls run outside code in the middle of a method, so the manager's state has to be in order
// before them.
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr HRESULT kAlreadyThere = HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);

// The name comes from the connection itself, not from the key in map_; a connection without a
// profile gives an empty one.
std::wstring ProfileName(IKX_DBConnection* connection) {
  IKcString* profile = nullptr;
  if (FAILED(connection->GetProfile(&profile)) || !profile) return std::wstring();
  std::wstring name = kxdv::TextOf(profile);
  profile->Release();
  return name;
}

// A text of a connection, or nothing for none.
struct Text {
  // Keeps a missing text apart from one that is there but empty; SameTexts treats the two as
  // different.
  bool present = false;
  std::wstring text;
};

using TextGetter = decltype(&IKX_DBConnection::GetInterfaceName);

// A failed getter and one that succeeds with a null string both count as no text.
Text TextOf(TextGetter get, IKX_DBConnection* connection) {
  IKcString* value = nullptr;
  Text text;
  if (SUCCEEDED((connection->*get)(&value)) && value) {
    text.present = true;
    text.text = kxdv::TextOf(value);
    value->Release();
  }
  return text;
}

// The comparison is exact, letter case included, and ends at the first difference. A text missing
// on both sides counts as equal.
bool SameTexts(IKX_DBConnection* a, IKX_DBConnection* b) {
  for (TextGetter get : {&IKX_DBConnection::GetInterfaceName, &IKX_DBConnection::GetConnectionText1,
                         &IKX_DBConnection::GetConnectionText2, &IKX_DBConnection::GetConnectionText3}) {
    const Text first = TextOf(get, a), second = TextOf(get, b);
    if (first.present != second.present || first.text != second.text) return false;
  }
  return true;
}

class ConnectionManager final : public kxdv::RefCountedObject<IKX_DBConnectionManager> {
 public:
  ConnectionManager(SyIdeContext* context, int capacity, int makeCurrentOnAdd)
      : context_(context),
        capacity_(capacity),
        makeCurrentOnAdd_(makeCurrentOnAdd != 0),
        publisherPart_(this, &publisher_) {
    KcObjectListCreate(&list_);
    // publisherPart_ was built with the address of publisher_ and reads through it on each call,
    // so it sees the publisher made here and answers E_FAIL while there is none.
    KX_CreatePublisher(&publisher_);
    // The profile manager is optional; without it SetCurrent leaves out the most recently used
    // profile.
    if (context_ && context_->services &&
        FAILED(context_->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&profiles_))))
      profiles_ = nullptr;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DBConnectionManager)) {
      *object = static_cast<IKX_DBConnectionManager*>(this);
    } else if (IsEqualIID(iid, IID_IKX_Publisher)) {
      *object = static_cast<IKX_Publisher*>(&publisherPart_);
    } else {
      return E_NOINTERFACE;
    }
    // Right for both interfaces, because the publisher part passes its reference counting on to
    // the manager.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP AddConnection(IKcString* name, IKX_DBConnection* connection, int makeCurrent) override {
    if (!connection || !name) return E_INVALIDARG;
    const std::wstring key = kxdv::TextOf(name);
    // Name and object must both be new, so one connection cannot be added under two names. The
    // test comes before the eviction, so that a refused add drops nothing.
    if (Find(key) != map_.end() || (list_ && list_->Find(connection) == S_OK)) return kAlreadyThere;
    // A capacity of 0 or less means no limit. With capacity 3 and three entries, one goes first
    // and the count is 3 again after the add.
    if (capacity_ > 0 && static_cast<int>(map_.size()) >= capacity_) Evict();
    connection->AddRef();
    map_.emplace_back(key, connection);
    if (list_) list_->Append(connection);
    Publish(KXN_CONNECTION_ADDED, connection);
    // The caller's wish and the manager's own setting are both needed. Otherwise even the first
    // connection is added without becoming current.
    if (makeCurrent && makeCurrentOnAdd_) SetCurrent(name, connection);
    return S_OK;
  }

  STDMETHODIMP RemoveConnection(IKcString* name, IKX_DBConnection* connection) override {
    if (!name || !connection) return E_INVALIDARG;
    auto entry = Find(kxdv::TextOf(name));
    if (entry == map_.end() || entry->second != connection) return kNotFound;
    connection->AddRef();  // held while it is published
    // This must come before the search for a successor, or First could return the very connection
    // being removed.
    if (list_) list_->Remove(connection);
    if (connection == current_) {
      // The one that waited longest takes over, and SetCurrent moves it to the end. With the list
      // A, B, C and C current, removing C makes A current and leaves B, A.
      IKX_DBConnection* next = First();
      if (next) {
        IKcString* nextName = nullptr;
        if (SUCCEEDED(next->GetProfile(&nextName)) && nextName) {
          SetCurrent(nextName, next);
          nextName->Release();
        } else {
          NoCurrent();
        }
        next->Release();
      } else {
        NoCurrent();
      }
    }
    // Searched again because SetCurrent and NoCurrent call subscribers and the IDE; a change to
    // map_ in between would make the earlier iterator invalid.
    entry = Find(kxdv::TextOf(name));
    if (entry != map_.end()) {
      map_.erase(entry);
      connection->Release();
    }
    Publish(KXN_CONNECTION_REMOVED, connection);
    RefreshTitle();
    // SetCurrent passes on a successor's name itself, but NoCurrent does not, so the name is
    // emptied here.
    if ((context_ && (context_->mode & SY_MODE_NO_DEFAULT_LIBRARY)) && !current_) TellName(L"");
    connection->Release();
    return S_OK;
  }

  STDMETHODIMP RenameConnection(IKcString* oldName, IKcString* newName, IKX_DBConnection* connection) override {
    if (!oldName || !newName || !connection) return E_INVALIDARG;
    auto entry = Find(kxdv::TextOf(oldName));
    if (entry == map_.end() || entry->second != connection) {
      RefreshTitle();
      return kNotFound;
    }
    const std::wstring key = kxdv::TextOf(newName);
    // Renaming a connection to the name it already has is allowed; a name held by another entry is
    // refused.
    if (Find(key) != map_.end() && key != entry->first) {
      RefreshTitle();
      return kAlreadyThere;
    }
    // The key and the connection's profile change together: Find compares the key, while
    // EnumConnectionsOf reads the profile. The place in the waiting order stays the same.
    entry->first = key;
    connection->SetProfile(newName);
    RefreshTitle();
    return S_OK;
  }

  STDMETHODIMP FindConnection(IKcString* name, IKX_DBConnection** connection) override {
    if (!connection) return E_INVALIDARG;
    *connection = nullptr;
    auto entry = Find(kxdv::TextOf(name));
    // S_FALSE passes a SUCCEEDED test, so callers must compare the result or test the pointer.
    if (entry == map_.end()) return S_FALSE;
    *connection = entry->second;
    (*connection)->AddRef();
    return S_OK;
  }

  STDMETHODIMP FindMatchingConnection(KcDbTransaction** record, IKX_DBConnection** connection) override {
    if (!connection) return E_INVALIDARG;
    *connection = nullptr;
    KcDbTransaction* wanted = record ? *record : nullptr;
    if (!wanted || map_.empty()) return S_OK;
    IKX_DBConnection* probe = nullptr;
    // The probe lets the wanted record be read through the same getters as the members. It does
    // not own the record, so releasing it leaves the record open.
    if (FAILED(KX_CreateDBConnection(nullptr, wanted, &probe))) return S_OK;
    ForEach([&](IKX_DBConnection* member) {
      KcDbTransaction* own = nullptr;
      member->GetTransaction(&own);
      // The same record matches at once; otherwise all the texts must agree. The first match in
      // list order wins, and no match is S_OK with a null connection.
      if (own == wanted || (own && SameTexts(member, probe))) {
        *connection = member;
        member->AddRef();
        return false;
      }
      return true;
    });
    probe->Release();
    return S_OK;
  }

  STDMETHODIMP IsCurrent(IKX_DBConnection* connection, int* current) override {
    if (!current) return E_INVALIDARG;
    *current = connection && connection == current_ ? 1 : 0;
    return S_OK;
  }

  STDMETHODIMP GetCurrent(IKcString** profile, IKX_DBConnection** connection) override {
    // Either result may be left out by passing null; those asked for are null when there is no
    // current connection.
    if (profile) *profile = nullptr;
    if (connection) *connection = nullptr;
    if (!current_) return E_FAIL;
    if (profile) current_->GetProfile(profile);
    if (connection) {
      *connection = current_;
      current_->AddRef();
    }
    return S_OK;
  }

  STDMETHODIMP SetCurrent(IKcString* name, IKX_DBConnection* connection) override {
    if (!name) return E_INVALIDARG;
    IKX_DBConnection* next = connection;
    // Without a connection the name decides, and a name that is not found clears the current
    // connection.
    if (!next) {
      auto entry = Find(kxdv::TextOf(name));
      if (entry != map_.end()) next = entry->second;
    }
    // Asking for the connection that is already current announces nothing and leaves its place in
    // the list alone.
    if (current_ && current_ == next) return S_OK;
    if (!next) {
      NoCurrent();
      RefreshTitle();
      return S_OK;
    }
    // The current connection carries a reference of its own besides the one map_ holds.
    next->AddRef();
    if (current_) current_->Release();
    current_ = next;
    KcDbTransaction* record = nullptr;
    next->GetTransaction(&record);
    // current_ is already set when the IDE and the subscribers are told, so one that calls
    // GetCurrent in response gets the new connection.
    SySetCurrentTransaction(context_, record);
    if (list_) {
      // Moves it behind the others: when A of A, B, C becomes current the list is B, C, A, and B
      // is the next to be evicted.
      list_->Remove(next);
      list_->Append(next);
    }
    if (profiles_) profiles_->SetMRUProfile(name);
    const std::wstring text = kxdv::TextOf(name);
    SySetCurrentProfileName(text.c_str(), context_);
    if (context_ && (context_->mode & SY_MODE_NO_DEFAULT_LIBRARY)) TellName(text);
    SyBroadcastMessage(context_, KX_IDE_MSG_CONNECTION_CHANGED, 0);
    Publish(KXN_CONNECTION_CURRENT, next);
    RefreshTitle();
    return S_OK;
  }

  STDMETHODIMP EnumConnections(IKcEnumUnknown** members) override {
    if (!members) return E_INVALIDARG;
    *members = nullptr;
    return list_ ? list_->GetEnumerator(members) : E_POINTER;
  }

  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<int>(map_.size());
    return S_OK;
  }

  STDMETHODIMP DisconnectAll() override {
    const HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DropAll();
    Publish(KXN_CONNECTIONS_DROPPED, nullptr);
    SetCursor(cursor);
    return S_OK;
  }

  STDMETHODIMP EnumConnectionsOf(IKcString* prefix, IKcEnumUnknown** members) override {
    if (!prefix || !members) return E_INVALIDARG;
    *members = nullptr;
    IKcObjectList* chosen = nullptr;
    HRESULT hr = KcObjectListCreate(&chosen);
    if (FAILED(hr)) return hr;
    const std::wstring wanted = kxdv::TextOf(prefix);
    ForEach([&](IKX_DBConnection* member) {
      const std::wstring name = ProfileName(member);
      // The part before the first colon must equal the prefix exactly. Prefix "abc" takes
      // "abc:sales" but not "abcd:sales", nor "abc", which has no colon.
      const size_t colon = name.find(L':');
      if (colon != std::wstring::npos && name.compare(0, colon, wanted) == 0 && colon == wanted.size())
        chosen->Append(member);
      return true;
    });
    hr = chosen->GetEnumerator(members);
    chosen->Release();
    return hr;
  }

 private:
  using Entry = std::pair<std::wstring, IKX_DBConnection*>;

  // The drop is published while the publisher still exists, and DropAll still needs list_, so both
  // are released only afterwards.
  ~ConnectionManager() override {
    DropAll();
    Publish(KXN_CONNECTIONS_DROPPED, nullptr);
    if (publisher_) publisher_->Release();
    publisher_ = nullptr;
    if (list_) list_->Release();
    if (profiles_) profiles_->Release();
  }

  std::vector<Entry>::iterator Find(const std::wstring& name) {
    for (auto entry = map_.begin(); entry != map_.end(); ++entry)
      if (entry->first == name) return entry;
    return map_.end();
  }

  // Calls `step` for each connection in list order until it answers false.
  template <class Step>
  void ForEach(Step step) {
    IKcEnumUnknown* members = nullptr;
    if (!list_ || FAILED(list_->GetEnumerator(&members)) || !members) return;
    IUnknown* member = nullptr;
    bool going = true;
    while (going && members->Next(1, &member, nullptr) == S_OK) {
      // The cast holds because only connections are put into the list. The reference from Next
      // ends after the step, so a step that keeps the pointer must add its own, as First does.
      going = step(static_cast<IKX_DBConnection*>(member));
      member->Release();
    }
    members->Release();
  }

  // The first connection of the list, with a reference, or null.
  IKX_DBConnection* First() {
    IKX_DBConnection* first = nullptr;
    ForEach([&](IKX_DBConnection* member) {
      first = member;
      member->AddRef();
      return false;
    });
    return first;
  }

  // Clearing the connection's pointer after the release keeps it from using that record again, and
  // makes a second call do nothing.
  static void Close(IKX_DBConnection* connection) {
    KcDbTransaction* record = nullptr;
    connection->GetTransaction(&record);
    if (record && record->connected) {
      KcDbRelease(record);
      KcDbTransaction* none = nullptr;
      connection->SetTransaction(&none);
    }
  }

  // Drops the connection that waited longest and closes its record.
  void Evict() {
    // The reference from First keeps the connection alive past RemoveConnection, so that its
    // record can still be closed.
    IKX_DBConnection* oldest = First();
    if (!oldest) return;
    if (context_ && (context_->mode & SY_MODE_CREATES_APPLICATION))
      SyBroadcastMessage(context_, KX_IDE_MSG_CONNECTION_EVICTED, 1);
    IKcString* name = nullptr;
    oldest->GetProfile(&name);
    for (auto entry = map_.begin(); entry != map_.end(); ++entry) {
      if (entry->second != oldest) continue;
      // RemoveConnection wants a name that matches the entry, so the key is taken from map_ and
      // not from the connection's profile.
      IKcString* key = nullptr;
      if (SUCCEEDED(KcStringCreate(entry->first.c_str(), &key))) {
        RemoveConnection(key, oldest);
        key->Release();
      }
      // RemoveConnection erases from map_, which makes this iterator invalid, so the loop must not
      // go on.
      break;
    }
    if (name) name->Release();
    // Closed after the removal is published, so subscribers that handle it still find the record
    // attached.
    Close(oldest);
    oldest->Release();
  }

  // Leaves the window title to its callers, which refresh it afterwards.
  void NoCurrent() {
    if (current_) current_->Release();
    current_ = nullptr;
    Publish(KXN_CONNECTION_CURRENT, nullptr);
    SySetCurrentTransaction(context_, nullptr);
    SyBroadcastMessage(context_, KX_IDE_MSG_CONNECTION_CHANGED, 0);
  }

  // Closes every record, forgets the connections and the current one; the IDE's current
  // transaction, a record now closed, is cleared.
  void DropAll() {
    // Nothing is published here; both callers do that once the manager is empty.
    for (Entry& entry : map_) Close(entry.second);
    if (current_) {
      current_->Release();
      current_ = nullptr;
      SySetCurrentTransaction(context_, nullptr);
    }
    for (Entry& entry : map_) entry.second->Release();
    map_.clear();
    if (list_) list_->RemoveAll();
  }

  void Publish(uint32_t code, IKX_DBConnection* connection) {
    if (publisher_) publisher_->PublishEx(nullptr, code, connection, nullptr);
  }

  void TellName(const std::wstring& name) {
    if (!context_ || !context_->services) return;
    IKX_CurrentConnectionName* service = nullptr;
    if (FAILED(context_->services->QueryService(IID_IKX_CurrentConnectionName, reinterpret_cast<void**>(&service))) ||
        !service)
      return;
    // The string stays this method's own during the call and is freed after it.
    BSTR text = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    service->SetConnectionName(text);
    SysFreeString(text);
    service->Release();
  }

  // The part of the main window's title before the first "-", trimmed, becomes the
  // title base; none when the title has no "-" or that part holds "(".
  void RefreshTitle() {
    if (!context_) return;
    wchar_t title[512] = {};
    if (context_->mainWindow) GetWindowTextW(context_->mainWindow, title, 512);
    std::wstring text = title, base;
    const size_t dash = text.find(L'-');
    if (dash != std::wstring::npos) {
      base = text.substr(0, dash);
      if (base.find(L'(') != std::wstring::npos) base.clear();
      // "Shop - Editor" gives "Shop". "Shop (1) - Editor" was cleared above, so both searches find
      // nothing, and that case must be caught before substr.
      const size_t first = base.find_first_not_of(L" \t");
      const size_t last = base.find_last_not_of(L" \t");
      base = first == std::wstring::npos ? std::wstring() : base.substr(first, last - first + 1);
    }
    SySetTitleBase(context_, base.c_str());
  }

  SyIdeContext* context_;
  int capacity_;
  bool makeCurrentOnAdd_;
  // Each entry owns one reference. A vector of pairs lets RenameConnection change a key in place.
  std::vector<Entry> map_;
  IKcObjectList* list_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  kxdv::PublisherPart publisherPart_;
  // Counted separately from map_; null when no connection is current.
  IKX_DBConnection* current_ = nullptr;
  IDBProfileManager* profiles_ = nullptr;
};

}  // namespace

// A null context is accepted by the constructor, which then goes without a profile manager.
KXDVAPI HRESULT KX_CreateDBConnectionManager(SyIdeContext* context, int capacity, int makeCurrentOnAdd,
                                             IKX_DBConnectionManager** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<ConnectionManager>(context, capacity, makeCurrentOnAdd);
  return *out ? S_OK : E_OUTOFMEMORY;
}
