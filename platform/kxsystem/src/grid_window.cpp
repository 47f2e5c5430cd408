// The host's property grid window: it shows nothing and records every call it gets as a
// host event, so that a host without the IDE sees what a painter's grid service told the
// IDE's grid.
#include <new>
#include <string>

#include "kxs_internal.h"

namespace kxs {

namespace {

std::wstring Shown(BSTR text) { return text ? std::wstring(text) : std::wstring(L"null"); }

class GridWindow final : public Counted<IKX_PropertyGridWindow> {
 public:
  GridWindow() : Counted(IID_IKX_PropertyGridWindow) {}
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP SetPainterFlag(int32_t flag) override { return Tell(7, std::to_wstring(flag)); }
  STDMETHODIMP BeginObject(int32_t type, BSTR name, int32_t multiple) override {
    return Tell(8, std::to_wstring(type) + L" " + Shown(name) + L" " + std::to_wstring(multiple));
  }
  STDMETHODIMP SetPropertyValue(BSTR name, BSTR value) override { return Tell(9, Shown(name) + L" " + Shown(value)); }
  STDMETHODIMP SetCallBack(IUnknown* callback) override { return Tell(10, callback ? L"" : L"null"); }
  STDMETHODIMP SetFilling(int32_t filling) override { return Tell(11, std::to_wstring(filling)); }
  STDMETHODIMP Refresh() override { return Tell(12, L""); }
  STDMETHODIMP Show(int32_t show) override { return Tell(13, std::to_wstring(show)); }

 private:
  static HRESULT Tell(int slot, const std::wstring& arguments) {
    try {
      const std::wstring call = std::to_wstring(slot) + (arguments.empty() ? L"" : L" " + arguments);
      Report(KXS_EVENT_GRID, static_cast<uint32_t>(slot), 0, 0, nullptr, call.c_str());
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

}  // namespace

IUnknown* MakeGridWindow() { return new (std::nothrow) GridWindow; }

}  // namespace kxs
