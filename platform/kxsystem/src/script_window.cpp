// The host's script-window service: it opens no window and records every open as a host
// event, so that a host without the IDE sees which script window a painter asked for.
#include <new>
#include <string>

#include "kxs_internal.h"

namespace kxs {

namespace {

class ScriptWindow final : public Counted<ISyScriptWindow> {
 public:
  ScriptWindow() : Counted(IID_ISyScriptWindow) {}
  STDMETHODIMP Open(const wchar_t* name, int32_t flag) override {
    try {
      const std::wstring call = std::wstring(name ? name : L"null") + L" " + std::to_wstring(flag);
      Report(KXS_EVENT_SCRIPT_WINDOW, static_cast<uint32_t>(flag), 0, 0, name, call.c_str());
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

}  // namespace

IUnknown* MakeScriptWindow() { return new (std::nothrow) ScriptWindow; }

}  // namespace kxs
