// The painter's extra properties in the property list: a subscriber of the painter's
// publisher that offers itself as the list's extra call-back whenever the list shows
// objects of the painter's report, lets a single selected object's property type adjust
// the list and forwards the list's events to the types.
#pragma once

#include <windows.h>

#include <vector>

#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "layout/painter_context.h"

class CGV_ExtraProps final : public IKX_PropertyCallBack, public IKX_Subscriber {
 public:
  // References the publisher and the undo manager and subscribes to the publisher.
  CGV_ExtraProps(IKX_Publisher* publisher, IKX_UndoManager* undo, GvPainterContext* context);
  CGV_ExtraProps(const CGV_ExtraProps&) = delete;
  CGV_ExtraProps& operator=(const CGV_ExtraProps&) = delete;
  // Unsubscribes and releases both.
  ~CGV_ExtraProps();

  void SetContext(GvPainterContext* context) { context_ = context; }
  GvPainterContext* context() const { return context_; }
  // The painter goes: the object unsubscribes and lets the shown objects and the context
  // go. A holder that still has it (a broadcast walking the subscribers, the property
  // list) finds it idle until its last release.
  void Detach();

  // IUnknown of both tables, counted: the publisher's list and the property list hold it
  // beside the painter.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // Takes the shown objects (a copy of the zero-ended array, each referenced while held)
  // and, for a single one, asks its hook to adjust the list.
  void SetObjects(IUnknown** objects, IKX_PropertyList* list);
  // IKX_PropertyCallBack: a changed value goes to the single selected type's slot 35 (a
  // graph-only object hands it on to both its sources, the report's first); a command to
  // every type's hook, with multiple 1 when several are shown.
  STDMETHODIMP OnPropertyChanged(IKX_Property* item) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* item, int code, KX_PropertyCommand* command) override;
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property*) override { return E_NOTIMPL; }
  // An item's text from its owner: with one type shown, what that type gives for the item
  // (a computed field's Format item: its format expression); S_OK, with a null text when
  // there is none.
  STDMETHODIMP GetExpression(IKX_Property* item, IUnknown** expression) override;
  // IKX_Subscriber: 0x70000025 (the list was filled) takes this object as the list's extra
  // call-back when the painter has a report and the list shows objects.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

 private:
  IKX_Publisher* publisher_;
  IKX_UndoManager* undo_;
  GvPainterContext* context_;
  bool subscribed_ = false;
  std::vector<IUnknown*> objects_;
  LONG references_ = 1;
};
