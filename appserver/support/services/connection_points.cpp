// Connection points: a container that answers IConnectionPointContainer for an owner, the
// points of its outgoing interfaces with their connections, and the two enumerators.
#include <windows.h>

#include <olectl.h>

#include <new>

#include "kxcommon/kc_objlist.h"
#include "kxsrvsupport/kxsrv_automation.h"
#include "services/com_object.h"
#include "services/connection_array.h"

namespace {

using kxsrv::ConnectionArray;

// Copies every record whose sink is set into `to`, each sink with one more reference; the
// number copied, or -1 when memory ran out (what was copied stays in `to`).
int CopyLive(const ConnectionArray& from, ConnectionArray& to) {
  // Closes the gaps while copying: with sinks in slots 0 and 2 and slot 1 free, the copies land in
  // slots 0 and 1. `to` is expected to start empty.
  int n = 0;
  for (int i = 0; i < from.Used(); ++i) {
    const CONNECTDATA* record = from.Peek(i);
    if (!record->pUnk) continue;
    CONNECTDATA* slot = to.At(n);
    if (!slot) return -1;
    *slot = *record;
    // The record copy duplicates the bare pointer only, so the new array needs a reference of its
    // own for ReleaseSinks to give back.
    slot->pUnk->AddRef();
    ++n;
  }
  return n;
}

// Must run while the array is still alive, since the array's destructor frees the block but not
// the sinks. Both users call it from a destructor body, which runs before the members are
// destroyed.
void ReleaseSinks(ConnectionArray& array) {
  for (int i = 0; i < array.Used(); ++i) {
    CONNECTDATA* record = array.Peek(i);
    if (record->pUnk) record->pUnk->Release();
    record->pUnk = nullptr;
  }
}

// Walks a snapshot: connections made or dropped at the point after Make do not show here, and the
// sinks stay referenced until the enumerator goes.
class EnumConns final : public kxsrv::ComObject<IEnumConnections, IID_IEnumConnections> {
 public:
  STDMETHODIMP Next(ULONG count, CONNECTDATA* out, ULONG* fetched) override {
    // Without `fetched` the caller could not learn of a short result, so null is accepted only
    // when one record is asked for.
    if (!fetched && count != 1) return E_FAIL;
    // With 3 records left, a request for 5 yields 3 and S_FALSE; the request after that finds
    // nothing left and ends here with E_FAIL.
    if (position_ >= count_ || (!out && count > 0)) {
      if (fetched) *fetched = 0;
      return E_FAIL;
    }
    ULONG n = 0;
    while (n < count && position_ < count_) {
      out[n] = *records_.Peek(position_++);
      out[n].pUnk->AddRef();
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    // position_ never passes count_, so the unsigned subtraction cannot wrap. At position 3 of 5,
    // Skip(4) moves by 2 to the end and answers S_FALSE.
    const ULONG left = static_cast<ULONG>(count_ - position_);
    const ULONG skipped = count < left ? count : left;
    position_ += static_cast<int>(skipped);
    return skipped == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumConnections** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // records_ has no free slots, so the copy keeps the same indexes and position_ can be carried
    // over as it is.
    EnumConns* copy = Make(records_);
    if (!copy) return E_OUTOFMEMORY;
    copy->position_ = position_;
    const HRESULT hr = copy->QueryInterface(IID_IEnumConnections, reinterpret_cast<void**>(out));
    copy->Release();
    return hr;
  }

  // A new enumerator (one reference) over copies of the live records; null without memory.
  static EnumConns* Make(const ConnectionArray& from) {
    auto* made = new (std::nothrow) EnumConns;
    if (!made) return nullptr;
    const int n = CopyLive(from, made->records_);
    if (n < 0) {
      // The destructor releases the sinks copied before memory ran out.
      made->Release();
      return nullptr;
    }
    made->count_ = static_cast<ULONG>(n);
    return made;
  }

 private:
  EnumConns() = default;
  ~EnumConns() override { ReleaseSinks(records_); }
  ConnectionArray records_;
  ULONG position_ = 0;
  ULONG count_ = 0;
};

// Wraps the enumerator of the container's collection. kxcommon's enumerators cannot be
// cloned, so a clone is a fresh enumerator of the collection moved to the same position.
class EnumConnPts final : public kxsrv::ComObject<IEnumConnectionPoints, IID_IEnumConnectionPoints> {
 public:
  // Takes its own references to both, which is why the creators release `inner` straight after
  // construction.
  EnumConnPts(IKcObjectList* points, IKcEnumUnknown* inner) : points_(points), inner_(inner) {
    points_->AddRef();
    inner_->AddRef();
  }
  STDMETHODIMP Next(ULONG count, IConnectionPoint** out, ULONG* fetched) override {
    ULONG got = 0;
    // Members are handed out by a cast, without QueryInterface: the list must give back the
    // pointers that AddConnectionPoint appended. The local `got` keeps position_ right even when
    // the caller passes no `fetched`.
    const HRESULT hr = inner_->Next(count, reinterpret_cast<IUnknown**>(out), &got);
    position_ += got;
    if (fetched) *fetched = got;
    return hr;
  }
  STDMETHODIMP Skip(ULONG count) override {
    for (ULONG i = 0; i < count; ++i) {
      IUnknown* member = nullptr;
      // Moves one member at a time because each comes with a reference that has to be dropped;
      // position_ counts only the members really passed.
      if (inner_->Next(1, &member, nullptr) != S_OK || !member) return S_FALSE;
      member->Release();
      ++position_;
    }
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return inner_->Reset();
  }
  STDMETHODIMP Clone(IEnumConnectionPoints** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    IKcEnumUnknown* fresh = nullptr;
    const HRESULT hr = points_->GetEnumerator(&fresh);
    if (FAILED(hr) || !fresh) return FAILED(hr) ? hr : E_FAIL;
    auto* copy = new (std::nothrow) EnumConnPts(points_, fresh);
    fresh->Release();
    if (!copy) return E_OUTOFMEMORY;
    // Replays the position on the fresh enumerator, which also brings the copy's own position_
    // from 0 to the same number. If the collection has become shorter, the clone simply stands at
    // its end.
    copy->Skip(position_);
    *out = copy;
    return S_OK;
  }

 private:
  ~EnumConnPts() override {
    inner_->Release();
    points_->Release();
  }
  IKcObjectList* points_;
  IKcEnumUnknown* inner_;
  ULONG position_ = 0;
};

// Keeps no reference count of its own: identity and lifetime are the owner's. To destroy it, the
// owner first calls SetOwner(nullptr) and then Release; while an owner is set, Release only lowers
// the owner's count.
class ConnPtContainer final : public IKX_ConnPtContainer {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (owner_) return owner_->QueryInterface(iid, out);
    if (out) *out = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return owner_ ? owner_->AddRef() : 0; }
  STDMETHODIMP_(ULONG) Release() override {
    if (owner_) return owner_->Release();
    if (points_) points_->Release();
    delete this;
    return 0;
  }
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The list is null when Make could not create it.
    if (!points_) return E_POINTER;
    IKcEnumUnknown* inner = nullptr;
    const HRESULT hr = points_->GetEnumerator(&inner);
    if (FAILED(hr) || !inner) return FAILED(hr) ? hr : E_FAIL;
    auto* made = new (std::nothrow) EnumConnPts(points_, inner);
    inner->Release();
    if (!made) return E_OUTOFMEMORY;
    *out = made;
    return S_OK;
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    IEnumConnectionPoints* points = nullptr;
    const HRESULT hr = EnumConnectionPoints(&points);
    if (FAILED(hr)) return hr;
    HRESULT answer = CONNECT_E_NOCONNECTION;
    IConnectionPoint* point = nullptr;
    while (points->Next(1, &point, nullptr) == S_OK && point) {
      // Asks each point for its interface, so the first match in list order wins. The reference
      // that Next gave passes to the caller for the match and is dropped for the others.
      IID id{};
      if (SUCCEEDED(point->GetConnectionInterface(&id)) && IsEqualIID(id, iid)) {
        *out = point;
        answer = S_OK;
        break;
      }
      point->Release();
      point = nullptr;
    }
    points->Release();
    return answer;
  }
  STDMETHODIMP AddConnectionPoint(REFIID, IConnectionPoint* point) override {
    if (!point) return E_POINTER;
    if (!points_) return E_FAIL;
    // The id argument is not used, because FindConnectionPoint reads it from the point itself.
    return SUCCEEDED(points_->Append(point)) ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP SetOwner(IUnknown* owner) override {
    // No reference is taken: one would keep the owner alive through its own part.
    owner_ = owner;
    return S_OK;
  }

  static ConnPtContainer* Make() {
    auto* made = new (std::nothrow) ConnPtContainer;
    if (made && FAILED(KcObjectListCreate(&made->points_))) made->points_ = nullptr;
    return made;
  }

 private:
  ConnPtContainer() = default;
  ~ConnPtContainer() = default;
  IUnknown* owner_ = nullptr;
  IKcObjectList* points_ = nullptr;
};

class ConnPt final : public kxsrv::ComObject<IKX_ConnPt, IID_IConnectionPoint> {
 public:
  // The container is held without a reference, so it must outlive the point.
  ConnPt(REFIID iid, IKX_ConnPtContainer* container) : iid_(iid), container_(container) {}

  STDMETHODIMP GetConnectionInterface(IID* out) override {
    if (!out) return E_POINTER;
    *out = iid_;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override {
    if (!out) return E_POINTER;
    container_->AddRef();
    *out = container_;
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    // The reference gained here is the one the slot keeps, and the stored pointer is the iid_ face
    // that Fire hands to the notifier.
    IUnknown* face = nullptr;
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&face))) || !face) return CONNECT_E_CANNOTCONNECT;
    // Takes the first free slot, or the one past the end when none is free: sinks in slots 0 and 2
    // give slot 1, sinks in 0, 1 and 2 give slot 3, and At grows the block if needed.
    int slot = 0;
    while (slot < connections_.Used() && connections_.Peek(slot)->pUnk) ++slot;
    CONNECTDATA* record = connections_.At(slot);
    if (!record) {
      face->Release();
      return E_OUTOFMEMORY;
    }
    record->pUnk = face;
    // Cookies count up from 23 and do not follow the slot, so a cookie whose connection has ended
    // does not match the newcomer in a reused slot.
    record->dwCookie = nextCookie_++;
    *cookie = record->dwCookie;
    ++live_;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    for (int i = 0; i < connections_.Used(); ++i) {
      CONNECTDATA* record = connections_.Peek(i);
      if (!record->pUnk || record->dwCookie != cookie) continue;
      IUnknown* sink = record->pUnk;
      // The slot is emptied before the release, since the sink's last Release may run code that
      // calls back into this point.
      record->pUnk = nullptr;
      record->dwCookie = 0;
      --live_;
      sink->Release();
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  STDMETHODIMP EnumConnections(IEnumConnections** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    EnumConns* made = EnumConns::Make(connections_);
    if (!made) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(IID_IEnumConnections, reinterpret_cast<void**>(out));
    made->Release();
    return hr;
  }
  STDMETHODIMP Fire(IKX_ConnNotification* notifier) override {
    if (!notifier) return E_POINTER;
    HRESULT status = S_OK;
    // A sink may leave (Unadvise) while it is told: it is held for the call.
    for (int i = 0; i < connections_.Used(); ++i) {
      // The slot is read afresh on each pass because a sink may call Advise while being told,
      // which can move the block. One added in a later slot is told in this same walk. A failing
      // sink does not stop the others; the answer is that of the last one told.
      IUnknown* sink = connections_.Peek(i)->pUnk;
      if (!sink) continue;
      sink->AddRef();
      status = notifier->Notify(sink);
      sink->Release();
    }
    return status;
  }

 private:
  // A connection still made when the last reference goes is released with it.
  ~ConnPt() override { ReleaseSinks(connections_); }
  IID iid_;
  IKX_ConnPtContainer* container_;
  DWORD nextCookie_ = 23;
  int live_ = 0;
  ConnectionArray connections_;
};

}  // namespace

KXSRV_API HRESULT WINAPI KX_CreateConnPtContainer(IKX_ConnPtContainer** out) {
  if (!out) return E_INVALIDARG;
  *out = ConnPtContainer::Make();
  return *out ? S_OK : E_OUTOFMEMORY;
}

KXSRV_API HRESULT WINAPI KX_CreateConnPt(REFIID iid, IKX_ConnPtContainer* container, IKX_ConnPt** out) {
  if (!container || !out) return E_INVALIDARG;
  *out = new (std::nothrow) ConnPt(iid, container);
  return *out ? S_OK : E_OUTOFMEMORY;
}
