// The recording editable session and the notify calls.
#include "layout/editable_session.h"

#include <cwchar>
#include <new>

#include "kxcommon/kc_string.h"
#include "layout/control_record.h"

namespace {

class CGV_EditableSession final : public IGV_EditableSession {
 public:
  explicit CGV_EditableSession(IKcServiceSite* site) : site_(site) {
    if (site_) site_->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IGV_EditableSession)) {
      *object = static_cast<IGV_EditableSession*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetReportType(GvPainterContext*, int32_t, const int32_t* request, IUnknown** type) override {
    if (type) *type = nullptr;
    Record((L"GetReportType " + std::to_wstring(request ? request[0] : 0)).c_str());
    return E_NOTIMPL;
  }
  STDMETHODIMP GetControlType(GvPainterContext*, void*, void*, IUnknown** type) override {
    if (type) *type = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetBandType(GvPainterContext*, void*, IUnknown** type) override {
    if (type) *type = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP_(int32_t) ReleaseReportType(const int32_t*) override { return 1; }
  STDMETHODIMP_(int32_t) ReleaseControlType(void*) override { return 1; }
  STDMETHODIMP ReleaseAllTypes() override {
    Record(L"ReleaseAllTypes");
    return S_OK;
  }
  STDMETHODIMP Record(const wchar_t* call) override {
    calls_ += call ? call : L"";
    calls_ += L'\n';
    return S_OK;
  }
  STDMETHODIMP GetRecord(IKcString** calls) override {
    if (!calls) return E_POINTER;
    return KcStringCreate(calls_.c_str(), calls);
  }
  // The session keeps no property objects, so no object is one of its own: the step is
  // recorded and nothing is called.
  STDMETHODIMP RunDeferred(UINT message, void*, LPARAM) override {
    Record((L"Deferred " + std::to_wstring(message)).c_str());
    return S_FALSE;
  }

 private:
  ~CGV_EditableSession() {
    if (site_) site_->Release();
  }
  IKcServiceSite* site_;
  LONG references_ = 1;
  std::wstring calls_;
};

IGV_EditableSession* SessionOf(GvPainterContext* context) {
  if (!context || !context->site) return nullptr;
  IGV_EditableSession* session = nullptr;
  if (FAILED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))))
    return nullptr;
  return session;
}

void RecordCall(GvPainterContext* context, const std::wstring& call) {
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->Record(call.c_str());
    session->Release();
  }
}

}  // namespace

HRESULT pgvCreateEditableSession(IKcServiceSite* site, IGV_EditableSession** session) {
  if (!session) return E_POINTER;
  *session = new (std::nothrow) CGV_EditableSession(site);
  return *session ? S_OK : E_OUTOFMEMORY;
}

int pgvNotifyControlChanged(GvPainterContext* context, const void* record, void*, const wchar_t* property) {
  const auto* control = static_cast<const GvControlRecord*>(record);
  RecordCall(context, std::wstring(L"ControlChanged ") + (control && control->name ? control->name : L"") + L" " +
                          (property ? property : L""));
  return 0;
}

int pgvNotifyReportSelected(GvPainterContext* context, int32_t, const int32_t* request) {
  RecordCall(context, L"ReportSelected " + std::to_wstring(request ? request[0] : 0));
  return 0;
}

int pgvNotifySelection(GvPainterContext* context, const void* record, void*) {
  const auto* control = static_cast<const GvControlRecord*>(record);
  RecordCall(context, std::wstring(L"Selection ") + (control && control->name ? control->name : L""));
  return 0;
}

int pgvNotifyBandSelected(GvPainterContext* context, void* band) {
  const wchar_t* text = context && context->canvas && band
                            ? kxDrawGetSectionText(context->canvas, static_cast<KXDrawBand*>(band))
                            : nullptr;
  RecordCall(context, std::wstring(L"BandSelected") + (text ? text : L""));
  return 0;
}

int pgvNotifyReportRefresh(GvPainterContext* context, const int32_t* request) {
  RecordCall(context, L"ReportRefresh " + std::to_wstring(request ? request[0] : 0));
  return 0;
}

int pgvNotifyRefresh(GvPainterContext* context, void*) {
  RecordCall(context, L"Refresh");
  return 0;
}

void pgvRunDeferredStep(GvPainterContext* context, UINT message, void* object, LPARAM argument) {
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->RunDeferred(message, object, argument);
    session->Release();
  }
}

void pgvRecordCall(GvPainterContext* context, const wchar_t* call) { RecordCall(context, call ? call : L""); }
