// The table manager of a connection: the tables of the connected database listed on
// demand into a main list (views, temporary tables and the database's own tables with
// them, told apart by their kind flags), tables added before any listing in an extra list,
// and every change published. Table records come from the owner record's pool and belong to the
// lists once they are in them.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "ui/db/db_objects.h"
#include "ui/service_object.h"

namespace {

class TableManager final : public kxdv::RefCountedObject<IKX_TableManager> {
 public:
  TableManager(IKX_DBConnection* owner, SyIdeContext* context)
      : owner_(owner), context_(context), publisherPart_(this, &publisher_) {
    KX_CreatePublisher(&publisher_);
    int32_t sensitive = 0;
    if (owner_ && SUCCEEDED(owner_->QueryInterfaceInfo(0, KX_DBINFO_NAMES_CASE_SENSITIVE, &sensitive)))
      caseSensitive_ = sensitive != 0;
    KcDbTransaction* record = Record();
    pool_ = record ? record->pool : (context_ ? context_->pool : nullptr);
  }

  void Detach() { owner_ = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_TableManager)) {
      *object = static_cast<IKX_TableManager*>(this);
    } else if (IsEqualIID(iid, IID_IKX_Publisher)) {
      *object = static_cast<IKX_Publisher*>(&publisherPart_);
    } else if (IsEqualIID(iid, IID_IKX_DBConnection)) {
      if (!owner_) return E_NOINTERFACE;
      owner_->AddRef();
      *object = owner_;
      return S_OK;
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP AddTable(IKX_Subscriber* sender, KcDbTable** holder) override {
    if (!holder || !*holder) return E_INVALIDARG;
    KcDbTable* table = *holder;
    KcDbTransaction* record = Record();
    if (record && table->keyInfo == 0 && record->connected) {
      KcDbDescribeTable(record, table, 0);
      KcDbResetError(record);
    }
    if (main_) {
      if (!KcListAppend(main_, table)) return E_OUTOFMEMORY;
    } else {
      if (!extra_) extra_ = KcListCreate(pool_, nullptr);
      if (!extra_ || !KcListAppend(extra_, table)) return E_OUTOFMEMORY;
    }
    if (record) record->busy = 0;
    Publish(sender, KXN_TABLE_ADDED, table);
    return S_OK;
  }

  STDMETHODIMP RemoveTable(IKX_Subscriber* sender, KcDbTable* table) override {
    if (!table) return E_INVALIDARG;
    Moved();
    bool found = false;
    for (KCLIST* list : {&main_, &extra_}) {
      if (found || !*list) continue;
      int index = 0;
      for (void* item = KcListFirst(*list); item; item = KcListNext(*list), ++index) {
        if (item != table) continue;
        KcListRemoveCurrent(*list);
        found = true;
        // The enumeration keeps its place.
        if (list == &main_ && index < mainPosition_) --mainPosition_;
        if (list == &extra_ && index < extraPosition_) --extraPosition_;
        break;
      }
    }
    if (KcDbTransaction* record = Record()) record->busy = 0;
    if (found) Publish(sender, KXN_TABLE_REMOVED, table);
    for (KCLIST list : {main_, extra_}) {
      if (!list) continue;
      std::vector<KcDbTable*> changed;
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        if (DropKeysTo(static_cast<KcDbTable*>(item), *table)) changed.push_back(static_cast<KcDbTable*>(item));
      for (KcDbTable* other : changed) {
        KX_TablePair pair{other, other};
        Publish(nullptr, KXN_TABLE_CHANGED, &pair);
      }
    }
    return S_OK;
  }

  STDMETHODIMP ReplaceTable(IKX_Subscriber* sender, KX_TablePair* pair) override {
    if (!pair || !pair->find || !pair->replace) return E_INVALIDARG;
    Moved();
    KCLIST where = nullptr;
    for (KCLIST list : {main_, extra_})
      if (!where && list && Seek(list, [&](KcDbTable* t) { return t == pair->find; })) where = list;
    for (KCLIST list : {main_, extra_})
      if (!where && list && Seek(list, [&](KcDbTable* t) { return Matches(*t, pair->find->owner, pair->find->name); }))
        where = list;
    if (!where) return S_OK;
    KcListReplaceCurrent(where, pair->replace);
    Publish(sender, KXN_TABLE_CHANGED, pair);
    return S_OK;
  }

  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<int>(main_ ? KcListCount(main_) : (extra_ ? KcListCount(extra_) : 0));
    return S_OK;
  }

  STDMETHODIMP Refresh(IKX_Subscriber* sender, int systemInfo) override {
    KcDbTransaction* record = Record();
    if (record) record->errorCode = KC_DB_OK;
    Moved();
    FreeList(main_);
    main_ = nullptr;
    if (record) record->busy = 0;
    mainPosition_ = 0;
    HRESULT hr = S_OK;
    if (record) {
      pool_ = record->pool;
      if (!KcDbListTables(record, kListed, &main_)) main_ = nullptr;
      systemInfoLoaded_ = false;
      if (systemInfo) hr = LoadSystemInfo();
      else hr = record->errorCode != KC_DB_OK ? E_UNEXPECTED : S_OK;
      Publish(sender, KXN_TABLES_LISTED, nullptr);
    }
    listed_ = true;
    return hr;
  }

  STDMETHODIMP DescribeTable(int force, KcDbTable** holder) override {
    if (!holder || !*holder) return E_INVALIDARG;
    KcDbTransaction* record = Record();
    if (!record) return S_OK;
    if (!(*holder)->described || force) {
      if (!KcDbDescribeTable(record, *holder, 1) || record->errorCode != KC_DB_OK) return E_UNEXPECTED;
      LoadTableExtra(*holder);
    }
    record->errorCode = KC_DB_OK;
    return S_OK;
  }

  // The columns' extended attributes are not kept by the database interface over ODBC:
  // nothing more is loaded.
  STDMETHODIMP LoadTableExtra(KcDbTable* table) override { return table ? S_OK : E_INVALIDARG; }

  STDMETHODIMP Reserved() override { return S_OK; }

  STDMETHODIMP ResetEnumeration() override {
    Moved();
    mainPosition_ = 0;
    extraPosition_ = 0;
    return S_OK;
  }

  STDMETHODIMP EnsureListed(IKX_Subscriber* sender, int systemInfo) override {
    if (!main_ && !listed_) return Refresh(sender, systemInfo);
    if (systemInfo && !systemInfoLoaded_) return LoadSystemInfo();
    if (KcDbTransaction* record = Record()) record->errorCode = KC_DB_OK;
    return S_OK;
  }

  STDMETHODIMP NextTable(KcDbTable** table) override {
    if (!table) return E_INVALIDARG;
    *table = Take(main_, mainPosition_, mainGiven_);
    if (!*table) *table = Take(extra_, extraPosition_, extraGiven_);
    return S_OK;
  }

  STDMETHODIMP FindTable(IKcString* owner, IKcString* name, KcDbTable** table) override {
    if (!name || !table) return E_INVALIDARG;
    *table = nullptr;
    Moved();
    const std::wstring wantedName = kxdv::TextOf(name), wantedOwner = kxdv::TextOf(owner);
    for (KCLIST list : {main_, extra_}) {
      if (*table || !list) continue;
      if (Seek(list,
               [&](KcDbTable* t) { return Matches(*t, owner ? wantedOwner.c_str() : nullptr, wantedName.c_str()); }))
        *table = static_cast<KcDbTable*>(KcListCurrent(list));
    }
    return S_OK;
  }

 private:
  ~TableManager() override {
    FreeList(main_);
    FreeList(extra_);
    if (publisher_) publisher_->Release();
  }

  KcDbTransaction* Record() const {
    KcDbTransaction* record = nullptr;
    if (owner_) owner_->GetTransaction(&record);
    return record;
  }

  void FreeList(KCLIST list) {
    if (!list) return;
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      KcDbFreeTable(pool_, static_cast<KcDbTable*>(item));
    KcListDestroy(list);
  }

  HRESULT LoadSystemInfo() {
    KcDbTransaction* record = Record();
    if (!record) return S_OK;
    record->errorCode = KC_DB_OK;
    Moved();
    // The database's own objects are described when they are opened.
    if (main_)
      for (void* item = KcListFirst(main_); item; item = KcListNext(main_)) {
        auto* table = static_cast<KcDbTable*>(item);
        if (!table->system && !KcDbDescribeTable(record, table, 0)) break;
      }
    systemInfoLoaded_ = true;
    return record->errorCode != KC_DB_OK ? E_UNEXPECTED : S_OK;
  }

  // The table at `position` of the list, counted on past it; null at the end. While the
  // list's cursor still stands on the table this list gave last (one place before),
  // the next one is a step on from there rather than a walk from the head.
  static KcDbTable* Take(KCLIST list, int& position, void*& given) {
    if (!list || position < 0 || static_cast<uint32_t>(position) >= KcListCount(list)) return nullptr;
    void* item = given && position > 0 && KcListCurrent(list) == given ? KcListNext(list) : At(list, position);
    given = item;
    if (item) ++position;
    return static_cast<KcDbTable*>(item);
  }

  // Another walk moves the lists' cursors, or a change shifts their nodes: the next table
  // is looked for from the head again.
  void Moved() { mainGiven_ = extraGiven_ = nullptr; }

  static KcDbTable* At(KCLIST list, int position) {
    if (!list) return nullptr;
    int index = 0;
    for (void* item = KcListFirst(list); item; item = KcListNext(list), ++index)
      if (index == position) return static_cast<KcDbTable*>(item);
    return nullptr;
  }

  // Leaves the list's cursor on the first table the test takes.
  template <class Test>
  static bool Seek(KCLIST list, Test test) {
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      if (test(static_cast<KcDbTable*>(item))) return true;
    return false;
  }

  bool Same(const wchar_t* a, const wchar_t* b) const {
    if (!a || !b) return a == b;
    return caseSensitive_ ? wcscmp(a, b) == 0 : _wcsicmp(a, b) == 0;
  }

  // The name decides; a given owner must be the table's too.
  bool Matches(const KcDbTable& table, const wchar_t* owner, const wchar_t* name) const {
    if (!table.name[0] || !name || !Same(table.name, name)) return false;
    if (!owner) return true;
    return table.owner && Same(table.owner, owner);
  }

  // Drops the table's foreign keys that name `removed`; true when any was dropped.
  bool DropKeysTo(KcDbTable* table, const KcDbTable& removed) {
    if (!table->foreignKeys) return false;
    bool dropped = false;
    for (void* item = KcListFirst(table->foreignKeys); item;) {
      auto* key = static_cast<KcDbForeignKey*>(item);
      const bool names = Same(key->referencedTable, removed.name) &&
                         (removed.owner ? Same(key->referencedOwner, removed.owner) : !key->referencedOwner[0]);
      if (names) {
        KcListRemoveCurrent(table->foreignKeys);
        KcDbFreeTableObject(pool_, 4, key);
        dropped = true;
      }
      item = KcListNext(table->foreignKeys);
    }
    return dropped;
  }

  void Publish(IKX_Subscriber* sender, uint32_t code, void* data) {
    if (publisher_) publisher_->PublishEx(sender, code, data, nullptr);
  }

  IKX_DBConnection* owner_;
  SyIdeContext* context_;
  IKX_Publisher* publisher_ = nullptr;
  kxdv::PublisherPart publisherPart_;
  KCPOOL pool_ = nullptr;
  KCLIST main_ = nullptr;
  KCLIST extra_ = nullptr;
  int mainPosition_ = 0;
  int extraPosition_ = 0;
  // The table each list gave last, while its cursor has stayed on it.
  void* mainGiven_ = nullptr;
  void* extraGiven_ = nullptr;
  // Every kind is listed once: the records stay put while nodes hold them.
  static constexpr int kListed = KC_DB_LIST_VIEWS | KC_DB_LIST_SYSTEM | KC_DB_LIST_TEMPORARY;
  bool caseSensitive_ = false;
  bool listed_ = false;
  bool systemInfoLoaded_ = false;
};

}  // namespace

namespace kxdv {

void DetachTableManager(IKX_TableManager* tables) {
  if (tables) static_cast<TableManager*>(tables)->Detach();
}

}  // namespace kxdv

KXDVAPI HRESULT KX_CreateTableManager(IKX_DBConnection* owner, SyIdeContext* context, IKX_TableManager** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  TableManager* made = kxdv::MakeService<TableManager>(owner, context);
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = made->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(out));
  made->Release();
  return hr;
}
