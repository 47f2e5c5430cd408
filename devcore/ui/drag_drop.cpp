// Drag and drop: the registry of drop targets by window with the modal drag loop of the
// service's own, the adapter that puts a target behind OLE's drop-target interface, and
// the OLE drag source of a text.
#include <windows.h>
#include <ole2.h>

#include <map>
#include <new>
#include <string>

#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "module/dv_module.h"
#include "ui/service_object.h"

namespace {

// The drag cursors, shared by every service of the process.
long g_services = 0;
// LoadCursorW returns shared cursors, which need no DestroyCursor, so the handles are simply
// dropped.
HCURSOR g_noDrop = nullptr, g_copy = nullptr, g_move = nullptr, g_link = nullptr;

// A cursor missing from the module's resources falls back to a system one. The standard argument
// must be an IDC_ id, since it is loaded with a null module.
HCURSOR LoadDragCursor(int id, const wchar_t* standard) {
  HCURSOR cursor = LoadCursorW(kxdv::Module(), MAKEINTRESOURCEW(id));
  return cursor ? cursor : LoadCursorW(nullptr, standard);
}

// Turns the buttons held at the start into marks that outlast their release. Modifiers are left
// out: MK_LBUTTON with MK_SHIFT gives KX_DRAG_STARTED_LEFT alone.
uint32_t StartBits(uint32_t keys) {
  return (keys & MK_LBUTTON ? KX_DRAG_STARTED_LEFT : 0) | (keys & MK_MBUTTON ? KX_DRAG_STARTED_MIDDLE : 0) |
         (keys & MK_RBUTTON ? KX_DRAG_STARTED_RIGHT : 0);
}

// Key messages carry no MK_ flags, so the drag loop builds them here. GetKeyState sets the high
// bit for a key that is down, which makes the value negative.
uint32_t KeyboardState() {
  uint32_t keys = 0;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  // Alt goes in as 0x20, the same bit mouseState uses in the drag loop, so key and mouse messages
  // report it alike.
  if (GetKeyState(VK_MENU) < 0) keys |= 0x20;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  return keys;
}

// A data object of another process reaches this one through a proxy, which answers the
// client-security interface.
bool Foreign(IDataObject* data) {
  IUnknown* proxy = nullptr;
  if (FAILED(data->QueryInterface(__uuidof(IClientSecurity), reinterpret_cast<void**>(&proxy))) || !proxy) return false;
  // What matters is whether the interface exists, not its use, so the reference goes back at once.
  proxy->Release();
  return true;
}

// The adapter of one target behind OLE's IDropTarget. A data object offering the
// painters' format hands over a block of the process id and the drag record's pointer;
// the pointer is followed only when the object is of this process and the block names it.
class OleDropTarget final : public kxdv::ServiceObject<IDropTarget, IID_IDropTarget> {
 public:
  // The target must not be null. The reference keeps it alive for as long as the adapter, which
  // OLE holds until the window's registration is revoked.
  explicit OleDropTarget(IKX_DropTarget* target) : target_(target) { target_->AddRef(); }
  STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
    // The new object gains its reference before the old one loses its own, so entering again with
    // the same object cannot free it in between.
    if (data) data->AddRef();
    if (dataObject_) dataObject_->Release();
    dataObject_ = data;
    entered_ = true;
    startBits_ = StartBits(keys);
    Remember(keys, point, effect);
    // The plain case is kind 0 with the data object itself as the data. The block below replaces
    // both when it names this process.
    kind_ = 0;
    data_ = data;
    // The painters' own drag record, only from a data object of this process: its
    // format answers a request with the pointer, and the data object is one of ours.
    const UINT format = RegisterClipboardFormatW(KX_GRIDVALE_OBJECT_FORMAT);
    FORMATETC asked{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Foreign comes before the format request because a pointer made in another process means
    // nothing in this address space.
    if (data && !Foreign(data) && data->QueryGetData(&asked) == S_OK) {
      STGMEDIUM medium{};
      if (SUCCEEDED(data->GetData(&asked, &medium)) && medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        DWORD owner = 0;
        void* record = nullptr;
        const SIZE_T size = GlobalSize(medium.hGlobal);
        // The layout is a DWORD process id followed directly by a pointer, so at least 12 bytes in
        // a 64-bit build and 8 in a 32-bit one. A shorter block leaves owner and record at zero,
        // and the test below then keeps kind 0.
        if (size >= sizeof(DWORD) + sizeof(void*)) {
          const auto* block = static_cast<const unsigned char*>(GlobalLock(medium.hGlobal));
          if (block) {
            // Copied with memcpy because the pointer sits at offset 4, which is not aligned for a
            // 64-bit read.
            memcpy(&owner, block, sizeof(DWORD));
            memcpy(&record, block + sizeof(DWORD), sizeof(void*));
            GlobalUnlock(medium.hGlobal);
          }
        }
        if (owner == GetCurrentProcessId() && record) {
          kind_ = KX_DRAG_GRIDVALE_OBJECT;
          data_ = record;
        }
        // This frees the block, not the record it pointed to. The record has to live until the
        // drag ends, since data_ goes to the target again in the later calls.
        ReleaseStgMedium(&medium);
      }
    }
    return Call(&IKX_DropTarget::DragEnter, effect);
  }
  STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override {
    // Without a preceding DragEnter, kind_ and data_ would be unset or left from an earlier drag.
    if (!entered_) return E_FAIL;
    Remember(keys, point, effect);
    return Call(&IKX_DropTarget::DragOver, effect);
  }
  STDMETHODIMP DragLeave() override {
    // OLE passes neither point nor keys on leaving, so the cursor is asked for its position and
    // the keys go in as 0. The target's answer lands in scratch, as there is nobody to return it
    // to.
    POINT cursor{};
    GetCursorPos(&cursor);
    uint32_t scratch = 0;
    entered_ = false;
    return target_->DragLeave(kind_, data_, 0, cursor.x, cursor.y, allowed_, &scratch);
  }
  // The target gets the data settled in DragEnter; the object passed here is not looked at.
  STDMETHODIMP Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override {
    Remember(keys, point, effect);
    entered_ = false;
    return Call(&IKX_DropTarget::Drop, effect);
  }

 private:
  ~OleDropTarget() override {
    if (dataObject_) dataObject_->Release();
    target_->Release();
  }
  void Remember(DWORD keys, POINTL point, DWORD* effect) {
    // On a drop the released button is gone from keys, but the mark stays. A left drag enters with
    // MK_LBUTTON | KX_DRAG_STARTED_LEFT and drops with KX_DRAG_STARTED_LEFT, so the target can
    // still tell which button began it.
    keys_ = keys | startBits_;
    x_ = point.x;
    y_ = point.y;
    // The effect parameter works both ways: it brings the allowed effects in and takes the answer
    // out. It must be read here, before Call overwrites it.
    allowed_ = effect ? *effect : 0;
  }
  // DragEnter, DragOver and Drop share one signature, so a member pointer picks the method and the
  // remembered state supplies the arguments. Remember must have run first.
  HRESULT Call(HRESULT (STDMETHODCALLTYPE IKX_DropTarget::*call)(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t,
                                                                 uint32_t*),
               DWORD* effect) {
    // Starting at 0 means that a target which sets nothing refuses the drop.
    uint32_t answer = 0;
    const HRESULT status = (target_->*call)(kind_, data_, keys_, x_, y_, allowed_, &answer);
    if (effect) *effect = answer;
    return status;
  }
  IKX_DropTarget* target_;
  // Referenced for as long as it is kept, because data_ may point to this same object.
  IDataObject* dataObject_ = nullptr;
  bool entered_ = false;
  uint32_t startBits_ = 0;
  uint32_t keys_ = 0;
  int32_t x_ = 0, y_ = 0;
  uint32_t allowed_ = 0;
  // Either dataObject_ or the painters' record, as kind_ tells; no reference is counted through
  // this pointer.
  void* data_ = nullptr;
  uint32_t kind_ = 0;
};

// Keeps two separate kinds of registration. Targets in targets_ are found by DoDragLoop alone,
// while RegisterOleTarget hands its target to OLE and leaves the map untouched.
class DragDrop final : public kxdv::ServiceObject<IKX_DragDrop, IID_IKX_DragDrop> {
 public:
  DragDrop() {
    // The first service loads the cursors for all. When the count has gone back to 0, the next
    // service loads them again.
    if (g_services++ == 0) {
      g_noDrop = LoadDragCursor(1022, IDC_NO);
      g_copy = LoadDragCursor(1023, IDC_ARROW);
      g_move = LoadDragCursor(1008, IDC_ARROW);
      g_link = LoadDragCursor(1024, IDC_ARROW);
    }
  }
  ~DragDrop() override {
    // Gives back the reference that RegisterTarget took for each entry.
    for (auto& entry : targets_) entry.second->Release();
    targets_.clear();
    --g_services;
  }

  STDMETHODIMP RegisterTarget(HWND window, IKX_DropTarget* target) override {
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    // A window has one target at most; replacing it takes a RevokeTarget first.
    if (targets_.count(window)) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    targets_[window] = target;
    return S_OK;
  }
  STDMETHODIMP RevokeTarget(HWND window) override {
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    auto found = targets_.find(window);
    if (found == targets_.end()) return DRAGDROP_E_NOTREGISTERED;
    IKX_DropTarget* target = found->second;
    // The entry leaves the map before the release, so code run by the target's destruction no
    // longer finds it registered.
    targets_.erase(found);
    target->Release();
    return S_OK;
  }
  STDMETHODIMP_(uint32_t)
  DoDragLoop(uint32_t kind, void* data, IDropSource* source, uint32_t allowed, uint32_t) override;
  STDMETHODIMP RegisterOleTarget(HWND window, IKX_DropTarget* target) override {
    if (!target) return E_INVALIDARG;
    // The registration takes the adapter's reference of its own; ours goes after it.
    auto* adapter = kxdv::MakeService<OleDropTarget>(target);
    if (!adapter) return E_OUTOFMEMORY;
    // If OLE refuses the window, the Release below drops the last reference, and the adapter gives
    // up the target with it.
    const HRESULT status = RegisterDragDrop(window, adapter);
    adapter->Release();
    return status;
  }
  // OLE releases the adapter here, and the adapter's destructor then releases the target.
  STDMETHODIMP RevokeOleTarget(HWND window) override { return RevokeDragDrop(window); }

 private:
  // The target of the window under the point or of its nearest registered ancestor,
  // with a reference.
  IKX_DropTarget* HitTest(POINT point) {
    // The innermost registered window wins. GetParent yields the owner for an owned popup, so the
    // search goes on from a popup to its owner.
    for (HWND window = WindowFromPoint(point); window; window = GetParent(window)) {
      auto found = targets_.find(window);
      if (found != targets_.end()) {
        found->second->AddRef();
        return found->second;
      }
    }
    return nullptr;
  }
  std::map<HWND, IKX_DropTarget*> targets_;
};

// Runs its own message loop until a button is released, the source decides or a quit message
// arrives, and returns the effect the target reported for the drop, or 0 if there was none. The
// track lambda keeps the current target up to date, and finish ends the drag.
STDMETHODIMP_(uint32_t)
DragDrop::DoDragLoop(uint32_t kind, void* data, IDropSource* source, uint32_t allowed, uint32_t) {
  // No effect equals this start value in practice, so the first track call sets a cursor even when
  // the effect is 0.
  uint32_t lastEffect = static_cast<uint32_t>(-1);
  uint32_t effect = 0;
  HWND capture = GetActiveWindow();
  if (!capture) capture = GetForegroundWindow();
  SetCapture(capture);
  // SetCapture can fail, so the window that really has the capture is the one whose mouse messages
  // count below.
  capture = GetCapture() ? GetCapture() : capture;
  const uint32_t startBits = (GetKeyState(VK_LBUTTON) < 0 ? KX_DRAG_STARTED_LEFT : 0) |
                             (GetKeyState(VK_MBUTTON) < 0 ? KX_DRAG_STARTED_MIDDLE : 0) |
                             (GetKeyState(VK_RBUTTON) < 0 ? KX_DRAG_STARTED_RIGHT : 0);
  // The current target holds a reference of its own, so that a revocation during the
  // drag cannot free it under the loop.
  IKX_DropTarget* current = nullptr;
  POINT last{};
  uint32_t keys = startBits;
  // HitTest returns a reference. For the same target it is surplus and released; for a new one it
  // passes to current, after the old target has had its DragLeave and lost its own reference.
  auto track = [&](POINT point, uint32_t state) {
    // Reset first, so that a point over no target yields 0 and the no-drop cursor.
    effect = 0;
    last = point;
    keys = state;
    IKX_DropTarget* hit = HitTest(point);
    if (hit && hit == current) {
      hit->DragOver(kind, data, state, point.x, point.y, allowed, &effect);
      hit->Release();
    } else {
      if (current) {
        uint32_t scratch = 0;
        current->DragLeave(kind, data, state, point.x, point.y, allowed, &scratch);
        current->Release();
      }
      current = hit;
      if (current) current->DragEnter(kind, data, state, point.x, point.y, allowed, &effect);
    }
    // The cursor and the source's feedback change with the effect, not with each mouse move.
    if (effect == lastEffect) return;
    lastEffect = effect;
    // Any other answer means that the source has set a cursor of its own, which must stay.
    if (source && source->GiveFeedback(effect) != DRAGDROP_S_USEDEFAULTCURSORS) return;
    // The top bit, DROPEFFECT_SCROLL, is masked off: 0x80000001 still shows the copy cursor. A
    // combination such as 3 matches no case and leaves the cursor as it is.
    switch (effect & 0x7FFFFFFFu) {
      case 0:
        SetCursor(g_noDrop);
        break;
      case 1:
        SetCursor(g_copy);
        break;
      case 2:
        SetCursor(g_move);
        break;
      case 4:
        SetCursor(g_link);
        break;
      default:
        break;
    }
  };
  auto finish = [&](bool drop) {
    // Capture is given up before Drop runs, so a target that opens a dialog gets normal mouse
    // input. If another window has taken it meanwhile, it is left alone.
    if (GetCapture() == capture) ReleaseCapture();
    effect = 0;
    // The drop goes to the target found by the last track call, with the point and keys last
    // stored.
    if (drop && current) current->Drop(kind, data, keys, last.x, last.y, allowed, &effect);
    if (current) current->Release();
    current = nullptr;
    return effect;
  };
  // Without a source, Escape or a further button press cancels the drag.
  auto ask = [&](BOOL escape, uint32_t state) -> HRESULT {
    if (!source) return DRAGDROP_S_CANCEL;
    return source->QueryContinueDrag(escape, state);
  };
  auto mouseState = [&](const MSG& message) {
    uint32_t state =
        static_cast<uint32_t>(message.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
    if (GetKeyState(VK_MENU) < 0) state |= 0x20;
    // The start marks are added to every state, so they are still there when the button has gone
    // up.
    return state | startBits;
  };
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT and -1 on failure. Both end the drag with effect 0, but
    // there is an exit code to post again only for the first.
    if (got == 0 || got == -1) {
      // The quit message ends the drag; it is posted again for the caller's loop.
      if (GetCapture() == capture) ReleaseCapture();
      if (current) current->Release();
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      return 0;
    }
    HRESULT answer = S_OK;
    // Key messages are taken here whichever window they are meant for, so typing does not reach
    // the focused control during a drag.
    if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
      const uint32_t state = KeyboardState() | startBits;
      if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        answer = ask(TRUE, state);
      } else {
        POINT cursor;
        GetCursorPos(&cursor);
        // A modifier can change the effect while the mouse rests, for example Ctrl turning a move
        // into a copy, so the target is asked again.
        track(cursor, state);
        continue;
      }
    } else if (message.hwnd != capture) {
      // Messages for other windows go out as usual, so they keep painting and running timers
      // during the drag.
      TranslateMessage(&message);
      DispatchMessageW(&message);
      continue;
    } else if (message.message == WM_MOUSEMOVE) {
      // The halves are read as signed, because captured coordinates turn negative left of or above
      // the window: 0xFFFB is -5, not 65531.
      POINT point{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
      ClientToScreen(message.hwnd, &point);
      track(point, mouseState(message));
      continue;
    } else if (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN) {
      answer = ask(TRUE, mouseState(message));
    } else if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP) {
      POINT point{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
      ClientToScreen(message.hwnd, &point);
      // The release does not pass through track, so its point and keys are stored here for Drop.
      last = point;
      keys = mouseState(message);
      return finish(true);
    } else {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      continue;
    }
    // Any answer but these two, S_OK included, lets the loop go on.
    if (answer == DRAGDROP_S_CANCEL) return finish(false);
    if (answer == DRAGDROP_S_DROP) return finish(true);
  }
}

// The OLE source of a text: one object answering IDataObject, IDropSource and the
// format enumerator.
class OleDropSource final : public IDataObject, public IDropSource, public IEnumFORMATETC {
 public:
  explicit OleDropSource(std::wstring text) : text_(std::move(text)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is answered with the IDataObject base, as COM wants one pointer for an object's
    // identity; a bare cast of this would be ambiguous among the three bases.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) *object = static_cast<IDataObject*>(this);
    else if (IsEqualIID(iid, IID_IDropSource)) *object = static_cast<IDropSource*>(this);
    else if (IsEqualIID(iid, IID_IEnumFORMATETC)) *object = static_cast<IEnumFORMATETC*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      // The object was built by placement new in a KcNew block, so the destructor is called by
      // hand and the memory goes back through KcDelete. The count is returned from a local, since
      // the member is gone by then.
      this->~OleDropSource();
      KcDelete(this);
    }
    return static_cast<ULONG>(left);
  }
  // IDataObject
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const HRESULT check = QueryGetData(format);
    if (check != S_OK) return check;
    if (!medium) return E_INVALIDARG;
    // The terminating null is counted: "abc" takes 4 characters, or 8 bytes.
    const SIZE_T bytes = (text_.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block) return E_OUTOFMEMORY;
    memcpy(GlobalLock(block), text_.c_str(), bytes);
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // With no release object named, the receiver frees the block through ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
    const HRESULT check = QueryGetData(format);
    if (check != S_OK) return check;
    if (!medium || !medium->hGlobal) return E_INVALIDARG;
    const SIZE_T bytes = (text_.size() + 1) * sizeof(wchar_t);
    // The caller owns this block, so it is not resized; one too small for text and terminator is
    // refused.
    if (GlobalSize(medium->hGlobal) < bytes) return STG_E_MEDIUMFULL;
    memcpy(GlobalLock(medium->hGlobal), text_.c_str(), bytes);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (format->cfFormat != CF_UNICODETEXT) return DV_E_FORMATETC;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (format->lindex != -1) return DV_E_LINDEX;
    // The field is a set of bits, so a request that also lists other media passes as long as
    // global memory is among them.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return S_OK;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The object is its own enumerator, so a request rewinds the position and adds a reference
    // instead of making something new.
    position_ = 0;
    *out = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // IDropSource
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    const bool left = keys & MK_LBUTTON, right = keys & MK_RBUTTON;
    // Pressing the second button during a drag cancels it. With one button down the drag goes on,
    // and with none it drops.
    if (escape || (left && right)) return DRAGDROP_S_CANCEL;
    if (left || right) return S_OK;
    return DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  // IEnumFORMATETC
  STDMETHODIMP Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (count + position_ > 1 || !formats) return S_FALSE;
    if (count == 0) return S_OK;
    formats[0] = FORMATETC{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (fetched) *fetched = count;
    position_ += count;
    return S_OK;
  }
  STDMETHODIMP Skip(ULONG count) override {
    if (count + position_ > 1) return S_FALSE;
    position_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumFORMATETC** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  ~OleDropSource() = default;
  // Starts at 1 for the creator, KX_OleDragDrop, which releases it after the drag.
  LONG references_ = 1;
  ULONG position_ = 0;
  std::wstring text_;
};

}  // namespace

KXDVAPI HRESULT KX_CreateDragDrop(IKX_DragDrop** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<DragDrop>();
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Blocks until the drag ends. The calling thread must have called OleInitialize, as DoDragDrop
// requires. A null text is dragged as an empty one.
KXDVAPI HRESULT KX_OleDragDrop(const wchar_t* text, uint32_t allowed, uint32_t* effect) {
  void* block = KcNew(sizeof(OleDropSource));
  if (!block) return E_OUTOFMEMORY;
  auto* source = new (block) OleDropSource(text ? text : L"");
  DWORD done = 0;
  const HRESULT status =
      DoDragDrop(static_cast<IDataObject*>(source), static_cast<IDropSource*>(source), allowed, &done);
  // Written on failure too, with 0 if OLE reported no effect.
  if (effect) *effect = done;
  // A receiver may still hold the data object, which then lives on until its last reference goes.
  source->Release();
  return status;
}
