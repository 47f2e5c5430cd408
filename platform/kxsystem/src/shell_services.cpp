// The IDE shell's services (kxhostservices.h): hyperlinks, to-do items and context help,
// which the host hears as its browse, todo and help events.
#include <windows.h>

#include <oleauto.h>

#include <new>

#include "kxhostservices.h"
#include "kxs_internal.h"

namespace {

// Passes a COM caller's browse and help requests on with the IDE context and reports to-do items
// as events.
class ShellServices final : public IKX_ShellServices {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The out pointer is already null here, so an unknown interface leaves nothing to release.
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_ShellServices)) return E_NOINTERFACE;
    *object = static_cast<IKX_ShellServices*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP OpenHyperlink(BSTR url) override {
    return SyStartBrowse(SyGetIdeContext(), url) == 0 ? S_OK : E_INVALIDARG;
  }
  STDMETHODIMP AddToDoItem(BSTR text, BSTR second) override {
    if (!text || !*text) return E_INVALIDARG;
    // The first text is known to be non-empty here, and a missing second one is sent as "", so the
    // event carries no null text.
    kxs::Report(KXS_EVENT_TODO, 0, 0, 0, text, second ? second : L"");
    return S_OK;
  }
  STDMETHODIMP ContextHelp(uint32_t command, uint32_t data) override {
    SyHelpCommand(SyGetIdeContext(), command, data);
    return S_OK;
  }

 private:
  LONG references_ = 1;
};

}  // namespace

namespace kxs {

// The new object starts with one reference, which belongs to the caller; the result is null when
// memory runs out.
IUnknown* MakeShellServices() { return new (std::nothrow) ShellServices; }

}  // namespace kxs
