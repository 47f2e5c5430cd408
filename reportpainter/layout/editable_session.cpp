// The recording editable session and the notify calls.
#include "layout/editable_session.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/control_record.h"

namespace {

GvPropertyTypeFactory gFactory = nullptr;
GvReportTypeFactory gReportFactory = nullptr;
GvDeferredStepHandler gDeferredStep = nullptr;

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
  STDMETHODIMP GetReportType(GvPainterContext* context, int32_t, const int32_t* request, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    if (!request) return E_INVALIDARG;
    GV_ReportPropertyPages pages = {};
    memcpy(&pages, request, sizeof pages);
    for (const ReportEntry& entry : reports_)
      if (entry.key == pages.key) {
        *type = entry.type;
        entry.type->AddRef();
        return S_OK;
      }
    if (!gReportFactory) return E_NOTIMPL;
    IMT_TypeQuery* made = nullptr;
    const HRESULT result = gReportFactory(context, &pages, &made);
    if (FAILED(result) || !made) return FAILED(result) ? result : E_FAIL;
    try {
      reports_.push_back({pages.key, made});
    } catch (...) {
      made->Release();
      return E_OUTOFMEMORY;
    }
    made->AddRef();
    *type = made;
    return S_OK;
  }
  // The cached type of the control, or a new one from the factory (kept for later asks).
  STDMETHODIMP GetControlType(GvPainterContext* context, void* record, void* gob, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    for (auto at = types_.begin(); at != types_.end(); ++at) {
      if (at->gob != gob) continue;
      if (at->record == record) {
        *type = at->type;
        at->type->AddRef();
        return S_OK;
      }
      at->type->Release();  // the control's record was made anew
      types_.erase(at);
      break;
    }
    if (!gFactory) return E_NOTIMPL;
    IMT_TypeQuery* made = nullptr;
    const HRESULT result =
        gFactory(context, static_cast<GvControlRecord*>(record), static_cast<KXDrawGob*>(gob), &made);
    if (FAILED(result) || !made) return FAILED(result) ? result : E_FAIL;
    try {
      types_.push_back({gob, record, made});
    } catch (...) {
      made->Release();
      return E_OUTOFMEMORY;
    }
    made->AddRef();
    *type = made;
    return S_OK;
  }
  STDMETHODIMP GetBandType(GvPainterContext*, void*, IUnknown** type) override {
    if (type) *type = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP_(int32_t) ReleaseReportType(const int32_t* request) override {
    if (!request) return 1;
    for (auto at = reports_.begin(); at != reports_.end(); ++at)
      if (at->key == request[0]) {
        IMT_TypeQuery* type = at->type;
        reports_.erase(at);
        type->Release();
        break;
      }
    return 1;
  }
  STDMETHODIMP_(int32_t) ReleaseControlType(void* gob) override {
    for (auto at = types_.begin(); at != types_.end(); ++at)
      if (at->gob == gob) {
        at->type->Release();
        types_.erase(at);
        return 1;
      }
    return 1;
  }
  STDMETHODIMP ReleaseAllTypes() override {
    Record(L"ReleaseAllTypes");
    DropTypes();
    return S_OK;
  }
  STDMETHODIMP ForgetRecord(void* record) override {
    if (!record) return S_FALSE;
    std::vector<Entry> kept, forgotten;
    for (const Entry& entry : types_) (entry.record == record ? forgotten : kept).push_back(entry);
    types_.swap(kept);
    for (const Entry& entry : forgotten) {
      IGV_RecordHolder* holder = nullptr;
      if (SUCCEEDED(entry.type->QueryInterface(IID_IGV_RecordHolder, reinterpret_cast<void**>(&holder))) && holder) {
        holder->ForgetRecord();
        holder->Release();
      }
      entry.type->Release();
    }
    return S_OK;
  }
  STDMETHODIMP IsSessionObject(IUnknown* object) override {
    if (!object) return S_FALSE;
    for (const Entry& entry : types_)
      if (static_cast<IUnknown*>(entry.type) == object) return S_OK;
    for (const ReportEntry& entry : reports_)
      if (static_cast<IUnknown*>(entry.type) == object) return S_OK;
    return S_FALSE;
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
  // The step is recorded; it runs only for a type the session handed out, so that a stale
  // pointer in a posted message reaches nothing.
  STDMETHODIMP RunDeferred(UINT message, void* object, LPARAM argument) override {
    Record((L"Deferred " + std::to_wstring(message)).c_str());
    auto* type = static_cast<IUnknown*>(object);
    if (IsSessionObject(type) != S_OK) return S_FALSE;
    // The posted object is one of the session's types: it stays alive while its step runs.
    if (gDeferredStep) {
      type->AddRef();
      gDeferredStep(message, type, argument);
      type->Release();
    }
    return S_OK;
  }

 private:
  struct Entry {
    void* gob;
    void* record;
    IMT_TypeQuery* type;
  };
  // A report type by the key of its page state.
  struct ReportEntry {
    int32_t key;
    IMT_TypeQuery* type;
  };
  ~CGV_EditableSession() {
    DropTypes();
    if (site_) site_->Release();
  }
  void DropTypes() {
    std::vector<ReportEntry> reports;
    reports.swap(reports_);
    for (const ReportEntry& entry : reports) entry.type->Release();
    std::vector<Entry> types;
    types.swap(types_);
    // A type held elsewhere after this never reaches the records the painter frees next.
    for (const Entry& entry : types) {
      IGV_RecordHolder* holder = nullptr;
      if (SUCCEEDED(entry.type->QueryInterface(IID_IGV_RecordHolder, reinterpret_cast<void**>(&holder))) && holder) {
        holder->ForgetRecord();
        holder->Release();
      }
      entry.type->Release();
    }
  }
  std::vector<Entry> types_;
  std::vector<ReportEntry> reports_;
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

void pgvSetPropertyTypeFactory(GvPropertyTypeFactory factory) { gFactory = factory; }

void pgvSetReportTypeFactory(GvReportTypeFactory factory) { gReportFactory = factory; }

GvDeferredStepHandler pgvSetDeferredStepHandler(GvDeferredStepHandler handler) {
  const GvDeferredStepHandler previous = gDeferredStep;
  gDeferredStep = handler;
  return previous;
}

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

int pgvNotifyReportSelected(GvPainterContext* context, int32_t reserved, const int32_t* request) {
  RecordCall(context, L"ReportSelected " + std::to_wstring(request ? request[0] : 0));
  // The request is the page state the report type shows.
  if (request) pgvPublishReportType(context, reserved, reinterpret_cast<const GV_ReportPropertyPages*>(request));
  return 0;
}

int pgvNotifySelection(GvPainterContext* context, const void* record, void* gob) {
  const auto* control = static_cast<const GvControlRecord*>(record);
  RecordCall(context, std::wstring(L"Selection ") + (control && control->name ? control->name : L""));
  IGV_EditableSession* session = SessionOf(context);
  if (!session || !control || !gob) {
    if (session) session->Release();
    return 0;
  }
  // The types of the control, or of every member of a group, to the property list.
  std::vector<IUnknown*> types;
  auto add = [&](void* member) {
    IUnknown* type = nullptr;
    void* memberRecord =
        context->canvas ? kxDrawGetUserData(context->canvas, static_cast<KXDrawGob*>(member)) : nullptr;
    if (!memberRecord) return;
    if (SUCCEEDED(session->GetControlType(context, memberRecord, member, &type)) && type) types.push_back(type);
  };
  if (control->kind == GV_KIND_SELECTION && context->canvas) {
    for (KXDrawGob* member = kxDrawGetGroupFirst(context->canvas, static_cast<KXDrawGob*>(gob)); member;
         member = kxDrawGetGroupNext(context->canvas, member))
      add(member);
  } else {
    IUnknown* type = nullptr;
    if (SUCCEEDED(session->GetControlType(context, const_cast<void*>(record), gob, &type)) && type)
      types.push_back(type);
  }
  session->Release();
  if (!types.empty()) {
    types.push_back(nullptr);
    if (context->site) {
      IKX_Publisher* publisher = nullptr;
      if (SUCCEEDED(context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher,
                                                reinterpret_cast<void**>(&publisher))) &&
          publisher) {
        int32_t answer = 0;
        publisher->PublishEx(nullptr, KXN_SHOW_OBJECTS, types.data(), &answer);
        publisher->Release();
      }
    }
    for (IUnknown* type : types)
      if (type) type->Release();
  }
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
  // The report type is made anew when it is asked for next.
  if (request) pgvDropReportType(context, reinterpret_cast<const GV_ReportPropertyPages*>(request));
  return 0;
}

int pgvNotifyRefresh(GvPainterContext* context, void* gob) {
  RecordCall(context, L"Refresh");
  // The type the session holds for the object is made anew when it is asked for next.
  if (gob)
    if (IGV_EditableSession* session = SessionOf(context)) {
      session->ReleaseControlType(gob);
      session->Release();
    }
  return 0;
}

int pgvPublishReportType(GvPainterContext* context, int32_t reserved, const GV_ReportPropertyPages* pages) {
  if (!pages) return 0;
  IGV_EditableSession* session = SessionOf(context);
  if (!session) return 0;
  IUnknown* type = nullptr;
  session->GetReportType(context, reserved, &pages->key, &type);
  session->Release();
  if (!type) return 0;
  IKX_Publisher* publisher = nullptr;
  if (SUCCEEDED(
          context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) &&
      publisher) {
    int32_t answer = 0;
    publisher->PublishEx(nullptr, KXN_SHOW_OBJECT, type, &answer);
    publisher->Release();
  }
  type->Release();
  return 0;
}

int pgvDropReportType(GvPainterContext* context, const GV_ReportPropertyPages* pages) {
  if (!pages) return 0;
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->ReleaseReportType(&pages->key);
    session->Release();
  }
  return 0;
}

void pgvRunDeferredStep(GvPainterContext* context, UINT message, void* object, LPARAM argument) {
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->RunDeferred(message, object, argument);
    session->Release();
  }
}

void pgvForgetControlRecord(GvPainterContext* context, const void* record) {
  if (!record) return;
  if (IGV_EditableSession* session = SessionOf(context)) {
    session->ForgetRecord(const_cast<void*>(record));
    session->Release();
  }
}

void pgvRecordCall(GvPainterContext* context, const wchar_t* call) { RecordCall(context, call ? call : L""); }
