// Drag and drop of an OLE control's object: the drop source a drag out of the control
// gives the system, the drop target that takes an object dropped onto the control, and
// the control's registration as a drop target. Both objects count their own references
// and leave the control alone; the control must outlive them while they are in use.
#pragma once

#include <ole2.h>

#include <stdint.h>

#include "ole/ole_control.h"

enum : int32_t {
  KX_OLE_NO_DROP_WINDOW = -6081,
  KX_OLE_NO_DRAG_DATA = -6085,
  KX_OLE_DRAG_CANCELLED = 4001,
  KX_OLE_DRAG_MOVED = 4002,
};

class KXIOLEDROPSOURCE final : public IDropSource {
 public:
  explicit KXIOLEDROPSOURCE(KXOLECONTROL* owner) : owner_(owner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs_); }
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override;
  STDMETHODIMP GiveFeedback(DWORD effect) override;

 private:
  LONG refs_ = 0;
  KXOLECONTROL* owner_;
};

class KXIOLEDROPTARGET final : public IDropTarget {
 public:
  explicit KXIOLEDROPTARGET(KXOLECONTROL* owner) : owner_(owner) {}
  ~KXIOLEDROPTARGET();
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs_); }
  STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragLeave() override;
  STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

  // Registers the target for the host's window (`wanted`) or revokes it: 0 or
  // KX_OLE_NO_DROP_WINDOW.
  int32_t Update(int32_t wanted);
  // Drags the owner's object out through a transfer object: 0, KX_OLE_DRAG_CANCELLED,
  // KX_OLE_DRAG_MOVED (the owner's object is released then), or a code.
  int32_t DoDragDrop(KXIOLEDROPSOURCE* source);

  bool Holding() const { return held_ != nullptr; }

 private:
  void Let();

  LONG refs_ = 0;
  KXOLECONTROL* owner_;
  IDataObject* held_ = nullptr;
  HWND registered_ = nullptr;
  bool dragging_ = false;
};
