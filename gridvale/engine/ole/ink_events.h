// The ink picture's event sink and the hand-back of a cell's ink.
//
// An ink picture control in a report cell is an OLE control whose object is the ink
// picture. Its events (the dispatch interface _IInkPictureEvents) reach the report like
// the mouse: a mouse-down or mouse-up event posts the button message to the control's
// container window at the cell's position, and the end of a stroke hands the cell's ink
// back to the host (the site's OnDataSaved). The sink lives on the control's thread
// (no free-threaded marshaler: the ink picture's calls come through COM's apartment), and
// its lifetime is its owner's: AddRef and Release count nothing.
#pragma once

#include <ocidl.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

class KXOLECONTROL;
struct KXOLEINKHOST;

// {60FF4FEE-22FF-4484-ACC1-D308D9CD7EA3}
constexpr IID DIID_KXIInkPictureEvents = {0x60FF4FEE, 0x22FF, 0x4484, {0xAC, 0xC1, 0xD3, 0x08, 0xD9, 0xCD, 0x7E, 0xA3}};

enum : DISPID {
  KX_INK_EVENT_STROKE = 1,
  KX_INK_EVENT_ONE_ARGUMENT = 15,
  KX_INK_EVENT_NO_ARGUMENT = 16,
  KX_INK_EVENT_MOUSE_DOWN = 27,
  KX_INK_EVENT_MOUSE_UP = 32,
  KX_INK_EVENT_FOUR_ARGUMENTS = 41,
};

// Where a cell's ink comes from when it is handed back: the ink picture's own ink, saved
// in its persisted form.
class IKXInkSource {
 public:
  // A block of a 32-bit byte count and the bytes (CoTaskMemAlloc), or null.
  virtual void* SaveInk(int32_t persistenceFormat, int32_t compression) = 0;

 protected:
  ~IKXInkSource() = default;
};

// The ink of an ink picture object, read through its automation property "Ink" and the
// ink's Save method.
class KXInkPictureSource final : public IKXInkSource {
 public:
  explicit KXInkPictureSource(IUnknown* inkPicture) : picture_(inkPicture) {}
  void* SaveInk(int32_t persistenceFormat, int32_t compression) override;

 private:
  IUnknown* picture_;
};

// The ink state of an ink picture's control.
struct KXOLEINKSTATE {
  int32_t activeRow = 0;
  int32_t activeColumn = 0;  // 0: no active cell
  int32_t sinkBusy = 0;      // set by the event sink from a mouse-down to a mouse-up or stroke
  int32_t enabled = 1;
  IKXInkSource* live = nullptr;
  KXOLEINKHOST* host = nullptr;  // the ink picture controls and wrappers (ink_picture.h)
};

class KXInkPictureEvents : public IDispatch {
 public:
  KXInkPictureEvents() = default;
  virtual ~KXInkPictureEvents();
  KXInkPictureEvents(const KXInkPictureEvents&) = delete;
  KXInkPictureEvents& operator=(const KXInkPictureEvents&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Dispatches by DISPID to the handlers with the arguments as 32-bit values in their
  // declared order; S_OK.
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argument) override;

  virtual void OnStroke(int32_t, int32_t, int32_t) {}
  virtual void OnNoArgument() {}
  virtual void OnFourArguments(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnOneArgument(int32_t) {}

  // Advises the sink on the ink picture's event point: false when already connected or
  // when the picture has no such point.
  bool Connect(IUnknown* inkPicture);
  bool Connected() const { return point_ != nullptr; }
  DWORD Cookie() const { return cookie_; }

 protected:
  // Argument `index` (0 the first declared) of a call, as a 32-bit value; 0 when missing.
  static int32_t Argument(const DISPPARAMS* params, UINT index);

 private:
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
};

class KXInkPicEventSink final : public KXInkPictureEvents {
 public:
  KXInkPicEventSink(KXOLECONTROL* owner, int32_t* sinkBusy) : owner_(owner), busy_(sinkBusy) {}
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argument) override;
  void OnStroke(int32_t, int32_t, int32_t) override;
  void Unbind() { owner_ = nullptr; }

 private:
  void PostButton(UINT message, int32_t x, int32_t y);
  KXOLECONTROL* owner_;
  int32_t* busy_;
};

// Hands the active cell's ink to the control's site (OnDataSaved with the row, column and
// a block the site then owns); nothing without an ink source, an active cell or a site.
void kxInkHandBack(KXOLECONTROL* control, KXOLEINKSTATE* state);
