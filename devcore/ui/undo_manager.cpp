// The undo manager and the composite unit: two stacks of units, the merge of a burst of
// like changes within 2000 ms, composites that group the units of one operation, the
// lock that keeps undo and redo from recording, and the cached menu texts.
#include <windows.h>

#include <vector>

#include "kxcommon/kc_tick.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "ui/service_object.h"

namespace {

constexpr uint32_t kCombineWindow = 2000;
// What popping an empty stack answers.
constexpr HRESULT kEmpty = E_FAIL;

// A stack of units, one reference each.
class UnitStack {
 public:
  ~UnitStack() { Clear(); }
  void Push(IKX_Undo* unit) {
    unit->AddRef();
    units_.push_back(unit);
  }
  // The top unit with the stack's reference, or null.
  IKX_Undo* Pop() {
    if (units_.empty()) return nullptr;
    IKX_Undo* unit = units_.back();
    units_.pop_back();
    return unit;
  }
  // The top unit with an added reference, or null.
  IKX_Undo* Peek() const {
    if (units_.empty()) return nullptr;
    units_.back()->AddRef();
    return units_.back();
  }
  bool Empty() const { return units_.empty(); }
  int Count() const { return static_cast<int>(units_.size()); }
  const std::vector<IKX_Undo*>& Units() const { return units_; }
  void Clear() {
    std::vector<IKX_Undo*> units;
    units.swap(units_);
    for (IKX_Undo* unit : units) unit->Release();
  }

 private:
  std::vector<IKX_Undo*> units_;
};

template <class T>
T* Query(IUnknown* object, REFIID iid) {
  T* out = nullptr;
  if (object && FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&out)))) out = nullptr;
  return out;
}

bool SameType(IKX_UndoCombine* a, IKX_UndoCombine* b) {
  GUID first{}, second{};
  return a && b && SUCCEEDED(a->GetCombineType(&first)) && SUCCEEDED(b->GetCombineType(&second)) &&
         IsEqualGUID(first, second);
}

class CompositeUndo final : public IKX_Undo, public IKX_CompositeUndo, public IKX_UndoCombine {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo)) *object = static_cast<IKX_Undo*>(this);
    else if (IsEqualIID(iid, IID_IKX_CompositeUndo)) *object = static_cast<IKX_CompositeUndo*>(this);
    else if (IsEqualIID(iid, IID_IKX_UndoCombine)) *object = static_cast<IKX_UndoCombine*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~CompositeUndo();
      KcDelete(this);
    }
    return left;
  }

  // IKX_Undo: children newest first; a failing child is dropped and its failure given.
  STDMETHODIMP Undo() override { return Move(undo_, redo_, true); }
  STDMETHODIMP Redo() override { return Move(redo_, undo_, false); }
  STDMETHODIMP GetDescription(IKcString** description) override {
    if (!description) return E_INVALIDARG;
    *description = nullptr;
    if (description_) {
      description_->AddRef();
      *description = description_;
      return S_OK;
    }
    const UnitStack& children = undo_.Empty() ? redo_ : undo_;
    for (IKX_Undo* child : children.Units())
      if (SUCCEEDED(child->GetDescription(description)) && *description) return S_OK;
    return E_FAIL;
  }

  // IKX_CompositeUndo.
  STDMETHODIMP Add(IKX_Undo* child) override {
    if (!child) return E_INVALIDARG;
    undo_.Push(child);
    return S_OK;
  }
  STDMETHODIMP GetCount(int32_t* count) override {
    if (!count) return E_INVALIDARG;
    *count = undo_.Count() + redo_.Count();
    return S_OK;
  }
  STDMETHODIMP GetLast(IKX_Undo** child) override {
    if (!child) return E_INVALIDARG;
    *child = undo_.Peek();
    return *child ? S_OK : kEmpty;
  }
  STDMETHODIMP SetDescription(IKcString* description) override {
    if (description) description->AddRef();
    if (description_) description_->Release();
    description_ = description;
    return S_OK;
  }

  // IKX_UndoCombine: composites of one shape merge child by child.
  STDMETHODIMP CanCombine(IKX_UndoCombine* next, int32_t* can) override {
    if (!can) return E_INVALIDARG;
    *can = 0;
    CompositeUndo* other = Peer(next);
    if (!other) return E_FAIL;
    if (other->undo_.Count() != undo_.Count()) return S_OK;
    for (int i = 0; i < undo_.Count(); ++i) {
      IKX_UndoCombine* mine = Query<IKX_UndoCombine>(undo_.Units()[static_cast<size_t>(i)], IID_IKX_UndoCombine);
      IKX_UndoCombine* theirs =
          Query<IKX_UndoCombine>(other->undo_.Units()[static_cast<size_t>(i)], IID_IKX_UndoCombine);
      int32_t pair = 0;
      const bool fits = SameType(mine, theirs) && SUCCEEDED(mine->CanCombine(theirs, &pair)) && pair;
      if (mine) mine->Release();
      if (theirs) theirs->Release();
      if (!fits) return S_OK;
    }
    *can = 1;
    return S_OK;
  }
  STDMETHODIMP Combine(IKX_UndoCombine* next) override {
    CompositeUndo* other = Peer(next);
    if (!other || other->undo_.Count() != undo_.Count()) return E_FAIL;
    for (int i = 0; i < undo_.Count(); ++i) {
      IKX_UndoCombine* mine = Query<IKX_UndoCombine>(undo_.Units()[static_cast<size_t>(i)], IID_IKX_UndoCombine);
      IKX_UndoCombine* theirs =
          Query<IKX_UndoCombine>(other->undo_.Units()[static_cast<size_t>(i)], IID_IKX_UndoCombine);
      if (mine && theirs) mine->Combine(theirs);
      if (mine) mine->Release();
      if (theirs) theirs->Release();
    }
    return S_OK;
  }
  STDMETHODIMP GetCombineType(GUID* type) override {
    if (!type) return E_INVALIDARG;
    *type = KX_COMPOSITE_UNDO_TYPE;
    return S_OK;
  }

 private:
  ~CompositeUndo() {
    if (description_) description_->Release();
  }
  // The composite behind a unit of the composite type, or null.
  static CompositeUndo* Peer(IKX_UndoCombine* next) {
    GUID type{};
    if (!next || FAILED(next->GetCombineType(&type)) || !IsEqualGUID(type, KX_COMPOSITE_UNDO_TYPE)) return nullptr;
    return static_cast<CompositeUndo*>(next);
  }
  static HRESULT Move(UnitStack& from, UnitStack& to, bool undo) {
    // Redo takes the oldest child first: the redo list holds the newest undone on top,
    // which is the oldest child.
    while (IKX_Undo* child = from.Pop()) {
      const HRESULT hr = undo ? child->Undo() : child->Redo();
      if (FAILED(hr)) {
        child->Release();
        return hr;
      }
      to.Push(child);
      child->Release();
    }
    return S_OK;
  }

  LONG references_ = 1;
  UnitStack undo_, redo_;
  IKcString* description_ = nullptr;
};

HRESULT NewComposite(CompositeUndo** out) {
  void* block = KcNew(sizeof(CompositeUndo));
  *out = block ? new (block) CompositeUndo() : nullptr;
  return *out ? S_OK : E_OUTOFMEMORY;
}

class UndoManager final : public kxdv::ServiceObject<IKX_UndoManager, IID_IKX_UndoManager> {
 public:
  ~UndoManager() override {
    if (composite_) composite_->Release();
    DropDescriptions();
  }

  STDMETHODIMP Add(IKX_Undo* unit) override {
    if (!unit) return E_INVALIDARG;
    if (locked_) return E_FAIL;
    const uint32_t now = KcTickCount();
    if (static_cast<uint32_t>(lastAdd_ + kCombineWindow) > now && Merge(unit)) {
      if (!composite_) lastAdd_ = KcTickCount();
      return S_OK;
    }
    HRESULT hr;
    if (composite_) {
      hr = static_cast<IKX_CompositeUndo*>(composite_)->Add(unit);
    } else {
      undo_.Push(unit);
      redo_.Clear();
      DropDescriptions();
      hr = S_OK;
    }
    if (!composite_) lastAdd_ = now;
    return hr;
  }
  STDMETHODIMP CanUndo(int32_t* can) override {
    if (!can) return E_INVALIDARG;
    *can = undo_.Empty() ? 0 : 1;
    return S_OK;
  }
  STDMETHODIMP CanRedo(int32_t* can) override {
    if (!can) return E_INVALIDARG;
    *can = redo_.Empty() ? 0 : 1;
    return S_OK;
  }
  STDMETHODIMP Clear() override {
    undo_.Clear();
    redo_.Clear();
    if (composite_) composite_->Release();
    composite_ = nullptr;
    locked_ = 0;
    lastAdd_ = 0;
    DropDescriptions();
    return S_OK;
  }
  STDMETHODIMP Undo() override { return Move(undo_, redo_, true); }
  STDMETHODIMP Redo() override { return Move(redo_, undo_, false); }
  STDMETHODIMP GetLastUnit(IKX_Undo** unit) override {
    if (!unit) return E_INVALIDARG;
    if (composite_) return static_cast<IKX_CompositeUndo*>(composite_)->GetLast(unit);
    *unit = undo_.Peek();
    return *unit ? S_OK : kEmpty;
  }
  STDMETHODIMP SetLocked(int32_t locked) override {
    locked_ = locked;
    return S_OK;
  }
  STDMETHODIMP IsLocked(int32_t* locked) override {
    if (!locked) return E_INVALIDARG;
    *locked = locked_;
    return S_OK;
  }
  STDMETHODIMP BeginComposite(IKcString* description) override {
    if (composite_) {
      ++depth_;
      return S_OK;
    }
    if (FAILED(NewComposite(&composite_))) return E_FAIL;
    depth_ = 1;
    static_cast<IKX_CompositeUndo*>(composite_)->SetDescription(description);
    return S_OK;
  }
  STDMETHODIMP EndComposite() override {
    if (!composite_) return E_FAIL;
    if (--depth_ > 0) return S_OK;
    CompositeUndo* done = composite_;
    composite_ = nullptr;
    int32_t count = 0;
    static_cast<IKX_CompositeUndo*>(done)->GetCount(&count);
    if (count == 1) {
      IKX_Undo* child = nullptr;
      if (SUCCEEDED(static_cast<IKX_CompositeUndo*>(done)->GetLast(&child)) && child) {
        Add(child);
        child->Release();
      }
    } else if (count > 1) {
      Add(static_cast<IKX_Undo*>(done));
    }
    done->Release();
    return S_OK;
  }
  STDMETHODIMP InComposite(int32_t* composing) override {
    if (!composing) return E_INVALIDARG;
    *composing = composite_ ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP GetComposite(IKX_Undo** composite) override {
    if (!composite) return E_INVALIDARG;
    *composite = composite_ ? static_cast<IKX_Undo*>(composite_) : nullptr;
    return composite_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP GetUndoDescription(IKcString** description) override { return Describe(undo_, &undoText_, description); }
  STDMETHODIMP GetRedoDescription(IKcString** description) override { return Describe(redo_, &redoText_, description); }

 private:
  // The previous unit absorbs the new one: true when it did.
  bool Merge(IKX_Undo* unit) {
    IKX_UndoCombine* next = Query<IKX_UndoCombine>(unit, IID_IKX_UndoCombine);
    if (!next) return false;
    IKX_Undo* last = nullptr;
    GetLastUnit(&last);
    IKX_UndoCombine* previous = Query<IKX_UndoCombine>(last, IID_IKX_UndoCombine);
    int32_t can = 0;
    const bool merged = previous && SameType(previous, next) && SUCCEEDED(previous->CanCombine(next, &can)) && can &&
                        SUCCEEDED(previous->Combine(next));
    if (previous) previous->Release();
    if (last) last->Release();
    next->Release();
    return merged;
  }
  HRESULT Move(UnitStack& from, UnitStack& to, bool undo) {
    lastAdd_ = 0;
    DropDescriptions();
    IKX_Undo* unit = from.Pop();
    if (!unit) return kEmpty;
    const HRESULT hr = undo ? unit->Undo() : unit->Redo();
    if (SUCCEEDED(hr)) to.Push(unit);
    unit->Release();
    return hr;
  }
  static HRESULT Describe(const UnitStack& stack, IKcString** cache, IKcString** description) {
    if (!description) return E_INVALIDARG;
    *description = nullptr;
    if (!*cache) {
      IKX_Undo* top = stack.Peek();
      if (!top) return kEmpty;
      const HRESULT hr = top->GetDescription(cache);
      top->Release();
      if (FAILED(hr)) return hr;
      if (!*cache) return E_FAIL;
    }
    (*cache)->AddRef();
    *description = *cache;
    return S_OK;
  }
  void DropDescriptions() {
    if (undoText_) undoText_->Release();
    if (redoText_) redoText_->Release();
    undoText_ = redoText_ = nullptr;
  }

  UnitStack undo_, redo_;
  int depth_ = 0;
  uint32_t lastAdd_ = 0;
  int32_t locked_ = 0;
  CompositeUndo* composite_ = nullptr;
  IKcString* undoText_ = nullptr;
  IKcString* redoText_ = nullptr;
};

}  // namespace

extern "C" HRESULT KX_CreateUndoManager(IKX_UndoManager** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<UndoManager>();
  return *out ? S_OK : E_OUTOFMEMORY;
}

extern "C" HRESULT KX_CreateCompositeUndo(IKX_Undo** out) {
  if (!out) return E_INVALIDARG;
  CompositeUndo* made = nullptr;
  const HRESULT hr = NewComposite(&made);
  *out = made ? static_cast<IKX_Undo*>(made) : nullptr;
  return hr;
}
