// The recording editable session and the notify calls.
#include "layout/editable_session.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/control_record.h"

namespace {

// The factories and the step handler are shared by the sessions of the whole process. A null
// factory matters only when a type must be made: a cached type is still handed out, while an
// uncached one gives E_NOTIMPL.
GvPropertyTypeFactory gFactory = nullptr;
GvReportTypeFactory gReportFactory = nullptr;
GvBandTypeFactory gBandFactory = nullptr;
GvDeferredStepHandler gDeferredStep = nullptr;

// The buckets the first insertion gives the cache.
constexpr uint32_t kBuckets = 17;

// Report, control and band types lie in one hash table under 32-bit keys, each node owning one
// reference to its type. Only the reference count is interlocked; the table and the call text have
// no lock, so calls must not overlap on different threads.
class CGV_EditableSession final : public IGV_EditableSession {
 public:
  explicit CGV_EditableSession(IKcServiceSite* site) : site_(site) {
    if (site_) site_->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IGV_EditableSession)) {
      *object = static_cast<IGV_EditableSession*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members are gone once the object has deleted
    // itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetReportType(GvPainterContext* context, int32_t, const int32_t* request, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    if (!request) return E_INVALIDARG;
    GV_ReportPropertyPages pages = {};
    // The whole page state is copied, not just its key, so the request must point to a complete
    // GV_ReportPropertyPages although its type says int32_t. ReleaseReportType reads the key as
    // request[0], which relies on the key being the structure's first field.
    memcpy(&pages, request, sizeof pages);
    const uint32_t key = static_cast<uint32_t>(pages.key);
    if (Node* node = Find(key)) return Hand(node->type, type);
    if (!gReportFactory) return E_NOTIMPL;
    IMT_TypeQuery* made = nullptr;
    const HRESULT result = gReportFactory(context, &pages, &made);
    return Cache(result, made, key, nullptr, type);
  }
  // The cached type of the control, or a new one from the factory (kept for later asks).
  STDMETHODIMP GetControlType(GvPainterContext* context, void* record, void* gob, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    const uint32_t key = KeyOf(gob);
    if (Node* node = Find(key)) {
      // The key comes from the gob alone, so the record is compared as well. A gob whose record
      // has been rebuilt would otherwise get a type that still describes the old record.
      if (node->record == record) return Hand(node->type, type);
      Remove(key);  // the control's record was made anew
    }
    if (!gFactory) return E_NOTIMPL;
    IMT_TypeQuery* made = nullptr;
    const HRESULT result =
        gFactory(context, static_cast<GvControlRecord*>(record), static_cast<KXDrawGob*>(gob), &made);
    return Cache(result, made, key, record, type);
  }
  STDMETHODIMP GetBandType(GvPainterContext* context, void* band, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    const uint32_t key = KeyOf(band);
    // A band has no record to compare, so its type is handed out until it is removed.
    // ReleaseControlType derives its key in the same way, so it drops a band's type when given the
    // band's handle.
    if (Node* node = Find(key)) return Hand(node->type, type);
    if (!gBandFactory) return E_NOTIMPL;
    IMT_TypeQuery* made = nullptr;
    const HRESULT result = gBandFactory(context, static_cast<KXDrawBand*>(band), &made);
    return Cache(result, made, key, nullptr, type);
  }
  // The answer is 0 when a type was dropped and 1 when none was cached under the key or the
  // request is null.
  STDMETHODIMP_(int32_t) ReleaseReportType(const int32_t* request) override {
    if (!request) return 1;
    return Remove(static_cast<uint32_t>(request[0])) ? 0 : 1;
  }
  STDMETHODIMP_(int32_t) ReleaseControlType(void* key) override { return Remove(KeyOf(key)) ? 0 : 1; }
  STDMETHODIMP ReleaseAllTypes() override {
    Record(L"ReleaseAllTypes");
    DropTypes();
    return S_OK;
  }
  STDMETHODIMP ForgetRecord(void* record) override {
    // Nodes of bands and the report carry a null record, so without this test a null argument
    // would match them and drop their types.
    if (!record) return S_FALSE;
    // The types are collected here and told only after the walk. Telling or releasing one can run
    // code that calls back into the session, which then finds every list already consistent.
    std::vector<IMT_TypeQuery*> forgotten;
    // The link points at the pointer that leads to the current node, so unlinking works the same
    // for the head and for later nodes. After a removal the link stays put, because it already
    // leads to the next node.
    for (Node*& head : buckets_)
      for (Node** link = &head; *link;) {
        Node* node = *link;
        if (node->record != record) {
          link = &node->next;
          continue;
        }
        *link = node->next;
        forgotten.push_back(node->type);
        delete node;
      }
    for (IMT_TypeQuery* type : forgotten) Forget(type);
    return S_OK;
  }
  // Whether the object is one of the cached values (compared by address).
  STDMETHODIMP IsSessionObject(IUnknown* object) override {
    // The pointer is only compared, never called through, so asking about an object that has
    // already been destroyed does no harm.
    if (!object) return S_FALSE;
    for (Node* head : buckets_)
      for (Node* node = head; node; node = node->next)
        if (static_cast<IUnknown*>(node->type) == object) return S_OK;
    return S_FALSE;
  }
  STDMETHODIMP Record(const wchar_t* call) override {
    // A null call adds an empty line. The text only grows: ReleaseAllTypes adds its own line and
    // clears the types, not the text.
    calls_ += call ? call : L"";
    calls_ += L'\n';
    return S_OK;
  }
  STDMETHODIMP GetRecord(IKcString** calls) override {
    if (!calls) return E_POINTER;
    return KcStringCreate(calls_.c_str(), calls);
  }
  // The step is recorded; it runs only for a type the session handed out, so that a stale
  // pointer in a posted message reaches nothing.
  STDMETHODIMP RunDeferred(UINT message, void* object, LPARAM argument) override {
    // The step is recorded before the object is checked, so the record also shows steps that were
    // then refused with S_FALSE.
    Record((L"Deferred " + std::to_wstring(message)).c_str());
    auto* type = static_cast<IUnknown*>(object);
    if (IsSessionObject(type) != S_OK) return S_FALSE;
    // The posted object is one of the session's types: it stays alive while its step runs.
    if (gDeferredStep) {
      type->AddRef();
      gDeferredStep(message, type, argument);
      type->Release();
    }
    // S_OK means that the object was one of the session's types; it is also the answer when no
    // handler is set and nothing ran.
    return S_OK;
  }
  STDMETHODIMP_(int32_t) BucketOf(uintptr_t key) override {
    // Bucket divides by the table size, so an empty table has to be answered first. A key that is
    // not cached gives -1 too.
    if (buckets_.empty()) return -1;
    const uint32_t index = Bucket(static_cast<uint32_t>(key));
    for (Node* node = buckets_[index]; node; node = node->next)
      if (node->key == static_cast<uint32_t>(key)) return static_cast<int32_t>(index);
    return -1;
  }
  STDMETHODIMP_(int32_t) BucketCount() override { return static_cast<int32_t>(buckets_.size()); }

 private:
  // One cached type: the list of its bucket, its key and the control record it was made
  // over (null for bands and the report).
  struct Node {
    // The node owns one reference to its type but does not own the record, whose address is only
    // compared here and never read through.
    Node* next;
    uint32_t key;
    IMT_TypeQuery* type;
    void* record;
  };
  // The types are dropped while the session still holds its site. The destructor is private, so
  // the session can end only through its own Release.
  ~CGV_EditableSession() {
    DropTypes();
    if (site_) site_->Release();
  }
  static uint32_t KeyOf(const void* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }
  // The low half of the key is folded into the high half before the remainder is taken. With 17
  // buckets, key 3 becomes 196611 and key 20 becomes 1310740; both leave 6 and share that bucket's
  // list. The table must not be empty, or this divides by zero.
  uint32_t Bucket(uint32_t key) const { return (key ^ (key << 16)) % static_cast<uint32_t>(buckets_.size()); }
  Node* Find(uint32_t key) const {
    if (buckets_.empty()) return nullptr;
    for (Node* node = buckets_[Bucket(key)]; node; node = node->next)
      if (node->key == key) return node;
    return nullptr;
  }
  // The cache keeps its own reference and the caller gets another, which the caller must release.
  static HRESULT Hand(IMT_TypeQuery* cached, IUnknown** type) {
    cached->AddRef();
    *type = cached;
    return S_OK;
  }
  // Keeps the factory's type (its reference becomes the cache's) and hands the caller one:
  // a key cached already has its value replaced in place, a new key ends its bucket's list.
  HRESULT Cache(HRESULT made, IMT_TypeQuery* type, uint32_t key, void* record, IUnknown** out) {
    // Any failure of the factory is reported as E_OUTOFMEMORY, whatever code it gave. A type that
    // came along with a failure is released here, since the cache will not take it over.
    if (FAILED(made) || !type) {
      if (type) type->Release();
      return E_OUTOFMEMORY;
    }
    if (buckets_.empty()) {
      try {
        // The table is made at the first insertion and never resized afterwards, so a key's bucket
        // does not change while it is cached.
        buckets_.assign(kBuckets, nullptr);
      } catch (...) {
        type->Release();
        return E_OUTOFMEMORY;
      }
    }
    Node** link = &buckets_[Bucket(key)];
    while (*link && (*link)->key != key) link = &(*link)->next;
    // The callers look the key up before they run the factory, so an entry found here was added
    // while the factory was running. The newer type wins.
    if (*link) {
      IMT_TypeQuery* old = (*link)->type;
      (*link)->type = type;
      (*link)->record = record;
      // The old type is released after the node holds the new one, so code run by that release
      // does not find the old pointer in the table.
      old->Release();
    } else {
      Node* node = new (std::nothrow) Node{nullptr, key, type, record};
      if (!node) {
        type->Release();
        return E_OUTOFMEMORY;
      }
      *link = node;
    }
    return Hand(type, out);
  }
  // Unlinks and releases the type cached under the key: true when there was one.
  bool Remove(uint32_t key) {
    if (buckets_.empty()) return false;
    for (Node** link = &buckets_[Bucket(key)]; *link; link = &(*link)->next) {
      Node* node = *link;
      if (node->key != key) continue;
      *link = node->next;
      // The node is unlinked and deleted before its type is released; a call back into the session
      // from that release no longer finds the key.
      IMT_TypeQuery* type = node->type;
      delete node;
      type->Release();
      return true;
    }
    return false;
  }
  // A control's type held elsewhere after this never reaches the records the painter frees
  // next.
  static void Forget(IMT_TypeQuery* type) {
    IGV_RecordHolder* holder = nullptr;
    if (SUCCEEDED(type->QueryInterface(IID_IGV_RecordHolder, reinterpret_cast<void**>(&holder))) && holder) {
      holder->ForgetRecord();
      holder->Release();
    }
    type->Release();
  }
  void DropTypes() {
    // The nodes are moved out and every list emptied before the first release, so calls made back
    // into the session meanwhile see an empty table. The buckets themselves stay.
    std::vector<Node*> nodes;
    for (Node*& head : buckets_) {
      for (Node* node = head; node; node = node->next) nodes.push_back(node);
      head = nullptr;
    }
    for (Node* node : nodes) {
      // Only types made over a control record are told to forget it; those of bands and the report
      // have none.
      if (node->record) Forget(node->type);
      else node->type->Release();
      delete node;
    }
  }
  std::vector<Node*> buckets_;
  IKcServiceSite* site_;
  // The count starts at 1, which is the reference the creator receives.
  LONG references_ = 1;
  std::wstring calls_;
};

// The session comes from the painter's site with a reference that the caller must release. The
// answer is null without a context, a site or a session service, and the notify calls then do
// nothing further.
IGV_EditableSession* SessionOf(GvPainterContext* context) {
  if (!context || !context->site) return nullptr;
  IGV_EditableSession* session = nullptr;
  if (FAILED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))))
    return nullptr;
  return session;
}

void RecordCall(GvPainterContext* context, const std::wstring& call) {
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->Record(call.c_str());
    session->Release();
  }
}

}  // namespace

void pgvSetPropertyTypeFactory(GvPropertyTypeFactory factory) { gFactory = factory; }

void pgvSetReportTypeFactory(GvReportTypeFactory factory) { gReportFactory = factory; }

void pgvSetBandTypeFactory(GvBandTypeFactory factory) { gBandFactory = factory; }

// The previous handler is returned so that a caller can put it back later.
GvDeferredStepHandler pgvSetDeferredStepHandler(GvDeferredStepHandler handler) {
  const GvDeferredStepHandler previous = gDeferredStep;
  gDeferredStep = handler;
  return previous;
}

HRESULT pgvCreateEditableSession(IKcServiceSite* site, IGV_EditableSession** session) {
  if (!session) return E_POINTER;
  *session = new (std::nothrow) CGV_EditableSession(site);
  return *session ? S_OK : E_OUTOFMEMORY;
}

namespace {

// Publishes one object (KXN_SHOW_OBJECT) or a null-ended array (KXN_SHOW_OBJECTS) through
// the painter's publisher, with no sender.
void Publish(GvPainterContext* context, uint32_t code, void* data) {
  if (!context || !context->site) return;
  IKX_Publisher* publisher = nullptr;
  if (SUCCEEDED(
          context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) &&
      publisher) {
    int32_t answer = 0;
    publisher->PublishEx(nullptr, code, data, &answer);
    publisher->Release();
  }
}

// The variable named `property` of the type reads its value again and tells its
// subscribers; nothing for a name the type lacks.
void AnnounceChange(IUnknown* object, const wchar_t* property) {
  if (!object || !property) return;
  IMT_TypeQuery* type = nullptr;
  if (FAILED(object->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) || !type) return;
  IKcString* name = nullptr;
  IMT_VariableQuery* variable = nullptr;
  if (SUCCEEDED(KcStringCreate(property, &name)) && name &&
      SUCCEEDED(type->FindVariable(name, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))) && variable) {
    // Announcing is optional for a variable: one without IGV_AttributeChange is passed over
    // silently.
    IGV_AttributeChange* change = nullptr;
    if (SUCCEEDED(variable->QueryInterface(IID_IGV_AttributeChange, reinterpret_cast<void**>(&change))) && change) {
      change->OnAttributeChanged();
      change->Release();
    }
    variable->Release();
  }
  // The name is released outside the block because it exists even when the type has no variable of
  // that name.
  if (name) name->Release();
  type->Release();
}

}  // namespace

int pgvNotifyControlChanged(GvPainterContext* context, const void* record, void* gob, const wchar_t* property) {
  const auto* control = static_cast<const GvControlRecord*>(record);
  // A control named "salary" with property "Color" is recorded as "ControlChanged salary Color"; a
  // missing name or property leaves its place empty. This happens before the arguments are
  // checked, so a call without a gob is recorded too.
  RecordCall(context, std::wstring(L"ControlChanged ") + (control && control->name ? control->name : L"") + L" " +
                          (property ? property : L""));
  if (!context || !gob) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  // The session makes the type if none is cached for this gob and record, so a change can create a
  // type that nobody had asked for yet.
  if (SUCCEEDED(session->GetControlType(context, const_cast<void*>(record), gob, &type)) && type) {
    AnnounceChange(type, property);
    type->Release();
  }
  session->Release();
  return 0;
}

// Unlike the control's notification, this one and the report's leave no line in the session's
// record.
int pgvNotifyBandTypeChanged(GvPainterContext* context, void* band, const wchar_t* property) {
  if (!context || !band) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  if (SUCCEEDED(session->GetBandType(context, band, &type)) && type) {
    AnnounceChange(type, property);
    type->Release();
  }
  session->Release();
  return 0;
}

int pgvNotifyReportTypeChanged(GvPainterContext* context, int32_t reserved, const int32_t* request,
                               const wchar_t* property) {
  if (!context || !request) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  if (SUCCEEDED(session->GetReportType(context, reserved, request, &type)) && type) {
    AnnounceChange(type, property);
    type->Release();
  }
  session->Release();
  return 0;
}

int pgvNotifyReportSelected(GvPainterContext* context, int32_t reserved, const int32_t* request) {
  RecordCall(context, L"ReportSelected " + std::to_wstring(request ? request[0] : 0));
  // The request is the page state the report type shows.
  if (request) pgvPublishReportType(context, reserved, reinterpret_cast<const GV_ReportPropertyPages*>(request));
  return 0;
}

int pgvNotifySelection(GvPainterContext* context, const void* record, void* gob) {
  const auto* control = static_cast<const GvControlRecord*>(record);
  IGV_EditableSession* session = SessionOf(context);
  if (session)
    session->Record((std::wstring(L"Selection ") + (control && control->name ? control->name : L"")).c_str());
  // The selection is recorded even without a control or gob, but then nothing is published. Past
  // this point the context is known to be set, since SessionOf gives no session for a null one.
  if (!session || !control || !gob) {
    if (session) session->Release();
    return 0;
  }
  // The types of the control, or of every member of a group (a null for a member whose
  // type cannot be made), to the property list.
  std::vector<IUnknown*> types;
  auto add = [&](KXDrawGob* member, void* memberRecord) {
    IUnknown* type = nullptr;
    // The type is set back to null on failure so that the array holds either a counted reference
    // or null, which the release loops rely on.
    if (!memberRecord || FAILED(session->GetControlType(context, memberRecord, member, &type))) type = nullptr;
    types.push_back(type);
  };
  try {
    if (control->kind == GV_KIND_SELECTION && context->canvas) {
      // The members counted first, then asked for in member order.
      size_t count = 0;
      for (KXDrawGob* member = kxDrawGetGroupFirst(context->canvas, static_cast<KXDrawGob*>(gob)); member;
           member = kxDrawGetGroupNext(context->canvas, member))
        ++count;
      // The extra place is for the ending null, so a group of 3 members reserves 4 and the array
      // does not have to grow while it holds references.
      types.reserve(count + 1);
      KXDrawGob* member = kxDrawGetGroupFirst(context->canvas, static_cast<KXDrawGob*>(gob));
      // The count from the first walk ends this one, which steps with kxDrawGetGobNext and not
      // with the group call.
      for (size_t n = 0; n < count && member; ++n) {
        add(member, kxDrawGetUserData(context->canvas, member));
        member = kxDrawGetGobNext(context->canvas, member);
      }
    } else {
      add(static_cast<KXDrawGob*>(gob), const_cast<void*>(record));
    }
    types.push_back(nullptr);
  } catch (...) {
    // If memory runs out while the array is filled, the references gathered so far are given back
    // and nothing is published.
    for (IUnknown* type : types)
      if (type) type->Release();
    session->Release();
    return 0;
  }
  // The session can go before publishing because each type in the array holds a reference of its
  // own.
  session->Release();
  Publish(context, KXN_SHOW_OBJECTS, types.data());
  // Every reference of the array is the function's (members after a null too).
  for (IUnknown* type : types)
    if (type) type->Release();
  return 0;
}

int pgvNotifyBandSelected(GvPainterContext* context, void* band) {
  const wchar_t* text = context && context->canvas && band
                            ? kxDrawGetSectionText(context->canvas, static_cast<KXDrawBand*>(band))
                            : nullptr;
  // The section text follows without a space, so a text of "Detail" gives "BandSelectedDetail".
  // Without a canvas, band or text the line is just "BandSelected".
  RecordCall(context, std::wstring(L"BandSelected") + (text ? text : L""));
  if (!context || !band) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  // A type that cannot be made is published as null, so the property list does not go on showing
  // the previous object.
  if (FAILED(session->GetBandType(context, band, &type))) type = nullptr;
  session->Release();
  Publish(context, KXN_SHOW_OBJECT, type);
  if (type) type->Release();
  return 0;
}

int pgvNotifyReportRefresh(GvPainterContext* context, const int32_t* request) {
  // Nothing is published here; dropping the cached type is all that a refresh does.
  RecordCall(context, L"ReportRefresh " + std::to_wstring(request ? request[0] : 0));
  // The report type is made anew when it is asked for next.
  if (request) pgvDropReportType(context, reinterpret_cast<const GV_ReportPropertyPages*>(request));
  return 0;
}

int pgvNotifyRefresh(GvPainterContext* context, void* gob) {
  RecordCall(context, L"Refresh");
  // The type the session holds for the object is made anew when it is asked for next.
  if (gob)
    if (IGV_EditableSession* session = SessionOf(context)) {
      // The gob is the cache key, so the control's record is not needed to drop its type.
      session->ReleaseControlType(gob);
      session->Release();
    }
  return 0;
}

int pgvPublishReportType(GvPainterContext* context, int32_t reserved, const GV_ReportPropertyPages* pages) {
  if (!pages) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  // The key's address stands for the whole page state, because GetReportType copies a complete
  // structure from it.
  if (FAILED(session->GetReportType(context, reserved, &pages->key, &type))) type = nullptr;
  session->Release();
  // A type that cannot be made is published as an empty selection.
  Publish(context, KXN_SHOW_OBJECT, type);
  if (type) type->Release();
  return 0;
}

int pgvDropReportType(GvPainterContext* context, const GV_ReportPropertyPages* pages) {
  if (!pages) return 0;
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->ReleaseReportType(&pages->key);
    session->Release();
  }
  return 0;
}

// The object may be stale by the time its message arrives, so it is passed on untouched and the
// session decides whether it still knows it.
void pgvRunDeferredStep(GvPainterContext* context, UINT message, void* object, LPARAM argument) {
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->RunDeferred(message, object, argument);
    session->Release();
  }
}

// This belongs before the record is freed. A later record at the same address on the same gob
// would otherwise match the old cache entry and be given the old type.
void pgvForgetControlRecord(GvPainterContext* context, const void* record) {
  if (!record) return;
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->ForgetRecord(const_cast<void*>(record));
    session->Release();
  }
}

void pgvRecordCall(GvPainterContext* context, const wchar_t* call) { RecordCall(context, call ? call : L""); }
