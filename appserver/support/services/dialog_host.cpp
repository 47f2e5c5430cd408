// The Korlang dialog host: a run-time session of a Korlang application whose application
// object's "of_dodialog" and "of_createwindow" a program not written in Korlang calls.
#include <kxcommon/kc_pool.h>
#include <kxruntime/rt_host_session.h>
#include <kxruntime/rt_model.h>
#include <kxruntime/rt_session.h>

#include "kxsrvsupport/kxsrvsupport.h"

namespace {

constexpr uint32_t kEventOpen = 21;
constexpr uint32_t kEventClose = 19;

// A text copied into the session's heap, freed at the end of the scope.
class SessionText {
 public:
  SessionText(RtSession* session, const wchar_t* text)
      : session_(session), text_(KcPoolStrDup(RtSessionPool(session), text ? text : L"", RtSessionSubPool(session))) {}
  ~SessionText() {
    if (text_) KcPoolFree(RtSessionPool(session_), text_);
  }
  SessionText(const SessionText&) = delete;
  SessionText& operator=(const SessionText&) = delete;
  RtValueItem Item() const {
    return RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text_)), 0, RT_T_STRING};
  }
  bool Made() const { return text_ != nullptr; }

 private:
  RtSession* session_;
  wchar_t* text_;
};

// Calls the application object's function with one text: the call's result, or null when
// the call failed.
const RtValueItem* Invoke(DialogHostSession* host, const wchar_t* function, const wchar_t* text, uint32_t hostValue) {
  if (!host || !host->session) return nullptr;
  RtSessionSetHostValue(host->session, hostValue);
  SessionText argument(host->session, text);
  if (!argument.Made()) return nullptr;
  RtValueItem item = argument.Item();
  if (!RtInvokeMethod(host->session, function, RtApplicationClass(host->session), RT_HOST_APPLICATION_OBJECT, 0, 0,
                      &item, 1, 0, 1))
    return nullptr;
  return RtDebugCallResult(host->session);
}

}  // namespace

KXSRV_API HRESULT WINAPI kxhbx_CreateSession(const wchar_t* libraryList, const wchar_t* library,
                                             const wchar_t* application, DialogHostSession** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto* host = static_cast<DialogHostSession*>(KcNew(sizeof(DialogHostSession)));
  if (!host) return E_FAIL;
  host->session = nullptr;
  host->sessionInterface = nullptr;
  IRtSessionFactory* factory = RtSessionFactory();
  HRESULT status =
      factory ? factory->CreateSession(libraryList, library, application, 0, &host->sessionInterface) : E_FAIL;
  if (SUCCEEDED(status) && host->sessionInterface) status = host->sessionInterface->GetSession(&host->session);
  if (FAILED(status) || !host->sessionInterface || !host->session) {
    if (host->sessionInterface) {
      host->sessionInterface->End();
      host->sessionInterface->Release();
    }
    KcDelete(host);
    return FAILED(status) ? status : E_FAIL;
  }
  RtSessionAfterCreate(host->session, 1);
  SessionText empty(host->session, L"");
  const RtValueItem argument = empty.Item();
  RtTriggerEvent(host->session, RT_HOST_APPLICATION_OBJECT, kEventOpen, 1, &argument, 1, 0);
  *out = host;
  return S_OK;
}

KXSRV_API HRESULT WINAPI kxhbx_DoDialog(DialogHostSession* session, const wchar_t* text, uint32_t hostValue,
                                        int32_t* result) {
  if (result) *result = 0;
  const RtValueItem* answer = Invoke(session, L"of_dodialog", text, hostValue);
  if (!answer) return E_FAIL;
  // The dialog's answer is an integer, widened with its sign.
  if (result) *result = static_cast<int16_t>(answer->value & 0xFFFFu);
  return S_OK;
}

KXSRV_API HRESULT WINAPI kxhbx_CreateChildWindow(DialogHostSession* session, const wchar_t* text, uint32_t hostValue,
                                                 int32_t* result) {
  if (result) *result = 0;
  const RtValueItem* answer = Invoke(session, L"of_createwindow", text, hostValue);
  if (!answer) return E_FAIL;
  if (result) *result = static_cast<int32_t>(answer->value);
  return S_OK;
}

KXSRV_API HRESULT WINAPI kxhbx_DestroySession(DialogHostSession* session) {
  if (!session) return E_FAIL;
  HRESULT status = E_FAIL;
  if (session->sessionInterface) {
    if (session->session) {
      RtSessionBeforeClose(session->session, 0, 1);
      RtTriggerEvent(session->session, RT_HOST_APPLICATION_OBJECT, kEventClose, 0, nullptr, 1, 0);
    }
    session->sessionInterface->End();
    session->sessionInterface->Release();
    session->sessionInterface = nullptr;
    session->session = nullptr;
    status = S_OK;
  }
  KcDelete(session);
  return status;
}
