// The link container of an OLE control: the IOleUILinkContainerW through which a links
// dialog lists, updates, re-targets and breaks links. A control holds one object, so
// the container shows one link, number 1, and only while the object is linked; every
// method but GetNextLink and OpenLinkSource answers E_FAIL otherwise.
#pragma once

#include <ole2.h>
#include <oledlg.h>

#include "ole/ole_control.h"

class KXIOLEUILINKCONTAINER final : public IOleUILinkContainerW {
 public:
  // The container of a control (null: every method fails). It counts its own
  // references and is deleted by its last Release.
  explicit KXIOLEUILINKCONTAINER(KXOLECONTROL* owner) : owner_(owner) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP_(DWORD) GetNextLink(DWORD link) override;
  STDMETHODIMP SetLinkUpdateOptions(DWORD link, DWORD options) override;
  STDMETHODIMP GetLinkUpdateOptions(DWORD link, DWORD* options) override;
  STDMETHODIMP SetLinkSource(DWORD link, LPWSTR displayName, ULONG fileNameLength, ULONG* eaten,
                             BOOL validate) override;
  STDMETHODIMP GetLinkSource(DWORD link, LPWSTR* displayName, ULONG* fileNameLength, LPWSTR* fullType,
                             LPWSTR* shortType, BOOL* sourceAvailable, BOOL* selected) override;
  STDMETHODIMP OpenLinkSource(DWORD link) override;
  STDMETHODIMP UpdateLink(DWORD link, BOOL showErrors, BOOL reserved) override;
  STDMETHODIMP CancelLink(DWORD link) override;

 private:
  // The object's IOleLink with a reference when `link` is 1 and the object is linked.
  IOleLink* LinkOf(DWORD link) const;

  LONG refs_ = 1;
  KXOLECONTROL* owner_;
};
