// The painter object, its construction and destruction, the opening sequence of
// PGV_Create and the painter-wide notifications.
#include "shell/painter.h"

#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_grid.h"
#include "kxruntime/rt_session.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "layout/preview_request.h"
#include "layout/query_save.h"
#include "shell/view_factory.h"

namespace gvd {

namespace {

// What the property grid service asks its host for: the painter's publisher, its undo
// manager and the IDE context. The painter releases the service before these go.
class GridHost final : public IUnknown {
 public:
  GridHost(IKX_Publisher* publisher, IKX_UndoManager* undo, SyIdeContext* ide)
      : publisher_(publisher), undo_(undo), ide_(ide) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    if (IsEqualIID(iid, IID_IKX_Publisher) && publisher_) return publisher_->QueryInterface(iid, object);
    if (IsEqualIID(iid, IID_IKX_UndoManager) && undo_) return undo_->QueryInterface(iid, object);
    if (IsEqualIID(iid, IID_ISyIdeContext) && ide_) {
      *object = ide_;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  IKX_Publisher* publisher_;
  IKX_UndoManager* undo_;
  SyIdeContext* ide_;
  LONG references_ = 1;
};

const wchar_t kLayoutKey[] = L"Layout\\Default";
const wchar_t kLayoutValue[] = L"Gridvale";

bool IsVariant(const SyIdeContext* ide) { return ide && (ide->mode & 0x6) != 0; }

IKcString* NewString(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text ? text : L"", &string);
  return string;
}

// The stored arrangement of the views, whole whatever its length; empty when none is kept.
std::wstring StoredLayout(SyIdeContext* ide) {
  std::vector<wchar_t> stored(2048, L'\0');
  for (;;) {
    const int length =
        SyRegGetString(ide, kLayoutKey, kLayoutValue, L"", stored.data(), static_cast<int>(stored.size()));
    if (length <= 0) return L"";
    // A text that fills the buffer may go on past it.
    if (static_cast<size_t>(length) + 1 < stored.size() || stored.size() >= (1u << 24))
      return std::wstring(stored.data(), static_cast<size_t>(length));
    stored.assign(stored.size() * 2, L'\0');
  }
}

}  // namespace

// ---- CKXWS_Painter

CKXWS_Painter::CKXWS_Painter(SyIdeContext* ide) : ide_(ide) {
  if (FAILED(KcServiceSiteCreate(&site_))) site_ = nullptr;
  if (site_) site_->RegisterService(IID_IKXWS_Painter, static_cast<IKXWS_Painter*>(this));
  // The site holds the painter; the painter's own count does not include that hold.
  if (site_) Release();
  if (SUCCEEDED(KX_CreatePublisher(&publisher_)) && site_) site_->RegisterService(IID_IKX_Publisher, publisher_);
  if (SUCCEEDED(KX_CreateDragDrop(&dragDrop_)) && site_) site_->RegisterService(IID_IKX_DragDrop, dragDrop_);
  if (SUCCEEDED(KX_CreateUndoManager(&undo_)) && site_) site_->RegisterService(IID_IKX_UndoManager, undo_);
  IGV_EditableSession* session = nullptr;
  if (site_ && SUCCEEDED(pgvCreateEditableSession(site_, &session))) {
    site_->RegisterService(IID_IGV_EditableSession, session);
    session->Release();
  }
}

CKXWS_Painter::~CKXWS_Painter() {
  if (subscribed_ && publisher_) publisher_->Unsubscribe(&subscriber_);
  references_ = 1000;  // the site's releases below must not delete the painter again
  if (viewService_) {
    if (site_) site_->RegisterService(IID_IVS_ViewService, nullptr);
    viewService_->Release();
  }
  if (undo_) undo_->Release();
  if (dragDrop_) dragDrop_->Release();
  if (publisher_) publisher_->Release();
  if (site_) {
    site_->Clear();
    site_->Release();
  }
}

STDMETHODIMP CKXWS_Painter::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IKXWS_Painter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CKXWS_Painter::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CKXWS_Painter::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CKXWS_Painter::OnNotify(uint32_t, void*, int32_t*) { return S_OK; }
STDMETHODIMP CKXWS_Painter::OnInit(void*) { return S_OK; }
STDMETHODIMP CKXWS_Painter::OnTerm() { return S_OK; }
STDMETHODIMP CKXWS_Painter::OnCommand(UINT, HWND, UINT) { return S_OK; }

int CKXWS_Painter::OnAttach() {
  AddRef();
  return 0;
}

// The frame's hold ends with its window. The painter's own subscription goes first (the
// publisher it owns would otherwise keep it); a broadcast still walking the subscribers
// keeps the painter until its walk is over.
void CKXWS_Painter::OnFinalMessage() {
  Unsubscribe();
  Release();
}

int32_t CKXWS_Painter::Publish(uint32_t code, void* data) {
  int32_t answer = 0;
  if (publisher_) publisher_->PublishEx(&subscriber_, code, data, &answer);
  return answer;
}

STDMETHODIMP CKXWS_Painter::Subscriber::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// ---- CKXWS_GridvalePainter

CKXWS_GridvalePainter::CKXWS_GridvalePainter(SyIdeContext* ide)
    : CKXWS_Painter(ide), ideCopy_(ide), pool_(ide ? ide->pool : nullptr) {
  if (pool_) subPool_ = KcSubPoolOpen(pool_);
  if (site_) {
    site_->RegisterService(IID_IKXWS_GridvalePainter, static_cast<IKXWS_Painter*>(this));
    Release();
  }
  // The second embedded-host mode marks the run-time session as the painter's.
  if (ide && (ide->mode & 0x10000) && ide->session) RtSetSessionFlags(ide->session, RT_SESSION_EMBEDDED_PAINTER, 0);
  if (ide && (ide->mode & 0x8000) && ide->services &&
      SUCCEEDED(ide->services->QueryService(IID_IGV_HostAdvise, reinterpret_cast<void**>(&hostAdvise_))) && hostAdvise_)
    hostAdvise_->Advise(static_cast<IKXWS_Painter*>(this));
}

CKXWS_GridvalePainter::~CKXWS_GridvalePainter() {
  SetTemplateStash(0, nullptr);
  SetTemplateStash(1, nullptr);
  if (extraProps_) {
    extraProps_->Detach();
    extraProps_->Release();
  }
  extraProps_ = nullptr;
  if (connectionHolder_) connectionHolder_->Release();
  if (hostAdvise_) {
    hostAdvise_->Unadvise(static_cast<IKXWS_Painter*>(this));
    hostAdvise_->Release();
  }
  if (gridService_) {
    IGVD_PropertyGridService* grid = nullptr;
    if (SUCCEEDED(gridService_->QueryInterface(IID_IGVD_PropertyGridService, reinterpret_cast<void**>(&grid))) &&
        grid) {
      grid->Uninitialize();
      grid->Release();
    }
    gridService_->Release();
  }
  if (savedName_ && pool_) KcPoolFree(pool_, savedName_);
  SetHandedOver(nullptr);
  if (pool_ && subPool_) KcSubPoolClose(pool_, subPool_);
}

void CKXWS_GridvalePainter::SetHandedOver(GveObject* report) {
  if (handedOver_ && handedOver_ != report) GveDestroyObject(handedOver_);
  handedOver_ = report;
}

int CKXWS_GridvalePainter::RecordKind() const {
  return (IsVariant(ide_) || openMode_ == GV_OPEN_VARIANT) ? GV_RECORD_KIND_VARIANT : GV_RECORD_KIND;
}

STDMETHODIMP CKXWS_GridvalePainter::OnInit(void*) {
  if (FAILED(KX_CreateViewService(site_, window(), &viewService_)) || !viewService_) return E_FAIL;
  site_->RegisterService(IID_IVS_ViewService, viewService_);
  if (IVS_ViewFactory* factory = NewViewFactory(site_)) {
    viewService_->SetViewFactory(factory);
    factory->Release();
  }
  icon_ = LoadIconW(kxgvd::Module(), MAKEINTRESOURCEW(4505));
  IKcString* key = NewString(L"Layout\\Gridvale");
  IKcString* layout = NewString(DefaultLayout(ide_));
  viewService_->SetLayoutStorage(key, layout);
  if (key) key->Release();
  if (layout) layout->Release();
  return S_OK;
}

STDMETHODIMP CKXWS_GridvalePainter::OnTerm() {
  if (icon_) DestroyIcon(icon_);
  icon_ = nullptr;
  return S_OK;
}

GvPainterContext* CKXWS_GridvalePainter::FetchContext() {
  if (!context_) {
    GvPainterContext* context = nullptr;
    Publish(PGVN_CONTEXT, &context);
    context_ = context;
  }
  return context_;
}

void CKXWS_GridvalePainter::ShowReportProperties() { pgvShowReportProperties(context_); }

void CKXWS_GridvalePainter::ShowSelected(KXDrawGob* gob) {
  if (!context_ || !context_->canvas || !Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"KXPL"))) return;
  // Only a live gob of the canvas counts.
  bool live = false;
  for (KXDrawGob* each = gob ? kxDrawGetGobFirst(context_->canvas) : nullptr; each && !live;
       each = kxDrawGetGobNext(context_->canvas, each))
    live = each == gob;
  if (!live) gob = nullptr;
  if (context_->style == 3 && (!gob || gob == context_->mainControl)) {
    ShowReportProperties();
    return;
  }
  if (gob) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_->canvas, gob));
    if (record && record->kind == GV_KIND_GRAPH) pgvNotifySelection(context_, record, gob);
    return;
  }
  if (KXDrawBand* band = kxDrawGetSectionCurrent(context_->canvas)) pgvNotifyBandSelected(context_, band);
  else ShowReportProperties();
}

void CKXWS_GridvalePainter::CloseUnusedViews() {
  if (!context_) return;
  auto close = [this](const wchar_t* id) { Publish(KXN_CLOSE_VIEW, const_cast<wchar_t*>(id)); };
  switch (context_->style) {
    case 3:
    case 6:
    case 8:
    case 9:
      close(L"GVEH");
      break;
    case 4:
      close(L"GVCS");
      close(L"GVDA");
      break;
    case 5:
      close(L"GVCS");
      close(L"GVDA");
      close(L"GVEH");
      break;
    case 7:
      close(L"KXPL");
      close(L"GVCL");
      close(L"GVEH");
      // A rich-text report has no rulers: the canvas takes the whole view.
      context_->rulersShown = 0;
      pgvPositionCanvas(context_, MAKELPARAM(context_->clientWidth, context_->clientHeight), SIZE_RESTORED);
      if (context_->viewWindow) InvalidateRect(context_->viewWindow, nullptr, TRUE);
      break;
    default:
      break;
  }
}

STDMETHODIMP CKXWS_GridvalePainter::OnNotify(uint32_t code, void* data, int32_t* answer) {
  switch (code) {
    case PGVN_RUN_REQUEST: {
      GvPainterContext* context = FetchContext();
      if (context && !context->runRequest) pgvBuildPreviewRequest(context);
      if (data) *static_cast<void**>(data) = context ? context->runRequest : nullptr;
      return S_OK;
    }
    case 34004:
      if (context_ && context_->runRequest) {
        if (KcPoolOwns(context_->pool, context_->runRequest)) KcPoolFree(context_->pool, context_->runRequest);
        context_->runRequest = nullptr;
      }
      return S_OK;
    case PGVN_SHOW_SELECTED:
      ShowSelected(static_cast<KXDrawGob*>(data));
      return S_OK;
    case PGVN_HAND_CONTEXT:
      if (data) *static_cast<GvPainterContext**>(data) = context_;
      return S_OK;
    case PGVN_QUERY_SAVE:
      if (!AskTemplateStash() && answer) *answer = 1;
      return S_OK;
    case PGVN_DESIGN_CHANGED:
    case PGVN_DESIGN_CHANGED2:
    case 35044:
      if (!context_) return S_OK;
      if (context_->loading) {
        RefreshTitle(context_->displayName);
        return S_OK;
      }
      context_->modified = 1;
      if (context_->modified != shownModified_) RefreshTitle(context_->displayName);
      return S_OK;
    case PGVN_NEW_CONTEXT: {
      GvPainterContext* context = nullptr;
      Publish(PGVN_CONTEXT, &context);
      context_ = context;
      if (!context_) return S_OK;
      context_->site = site_;
      context_->undo = undo_;
      context_->reloading = 1;
      if (extraProps_) extraProps_->SetContext(context_);
      if (context_->viewWindow) SetFocus(context_->viewWindow);
      Publish(PGVN_CONTEXT_READY, context_);
      if (context_->style == 7) Publish(KXN_CLOSE_VIEW, const_cast<wchar_t*>(L"KXPL"));
      return S_OK;
    }
    case KXN_COMMAND_STATES:
      UpdateCommandStates(static_cast<const KX_CommandStates*>(data));
      return S_OK;
    case KXN_PROPERTIES_FILLED:
      // The extra-properties object also hears it as a subscriber; taking it twice is
      // taking it once.
      if (extraProps_) extraProps_->OnNotify(code, data, answer);
      return S_OK;
    case PGVN_MATCH_CONNECTION: {
      KcDbTransaction* own = nullptr;
      if (connectionHolder_) connectionHolder_->GetTransaction(&own);
      const auto* wanted = static_cast<KcDbTransaction* const*>(data);
      if (answer) *answer = own && wanted && *wanted == own ? 1 : 0;
      return S_OK;
    }
    case KXN_LAYOUT_CHANGING:
      if (!context_) return S_OK;
      if (savedName_) KcPoolFree(pool_, savedName_);
      savedName_ = KcPoolStrDup(pool_, context_->displayName, subPool_);
      context_->reloading = 1;
      savedFileFlag_ = context_->openedFromFile;
      return S_OK;
    case KXN_LAYOUT_APPLIED:
      if (!context_) return S_OK;
      ShowReportProperties();
      context_->openedFromFile = savedFileFlag_;
      CloseUnusedViews();
      context_->reloading = 0;
      return S_OK;
    default:
      (void)answer;
      return S_OK;
  }
}

HWND CKXWS_GridvalePainter::Open(uint32_t mode, uint32_t callerValue, GvOpenRequest* request) {
  openRequest_ = request;
  // 1. The library or file must exist.
  if (mode != GV_OPEN_WIZARD && request && request->path[0]) {
    KcOpenFileRecord record{};
    if (KcOpenFile(request->path, &record, KC_OF_EXIST) != 1) {
      wchar_t caption[201] = L"";
      LoadStringW(kxgvd::Module(), 3603, caption, 200);
      SyMessageBox(ide_, nullptr, caption, MB_ICONSTOP, kxgvd::Module(), 3776, request->path);
      if (pool_) {
        if (request->optionText) KcPoolFree(pool_, const_cast<wchar_t*>(request->optionText));
        if (KcPoolOwns(pool_, request)) KcPoolFree(pool_, request);
      }
      openRequest_ = nullptr;
      return nullptr;
    }
  }
  // 2, 3.
  if (publisher_ && SUCCEEDED(publisher_->Subscribe(&subscriber_))) subscribed_ = true;
  openMode_ = mode;
  GvFrameDescriptor descriptor{};
  descriptor.menu = IsVariant(ide_) ? 3117 : 3000;
  descriptor.shortcutMenu = 8315;
  descriptor.shortcutTitle = L"Additional Painter Shortcuts";
  descriptor.accelerators = 3000;
  descriptor.value5 = 5;
  descriptor.value4 = 4;
  descriptor.windowProcedure = KXWnd::SharedProc;
  descriptor.instance = kxgvd::Module();
  descriptor.kind = IsVariant(ide_) ? 1007 : 1006;
  descriptor.helpBase = 9000;
  KXWnd::Announce(this);
  // 4. A painter that shows the report already.
  if (mode != GV_OPEN_WIZARD && request &&
      (request->requestKind == 0 || request->requestKind == GV_REQUEST_FILE || request->requestKind == 7)) {
    const uint16_t kept = request->recordKind;
    request->recordKind = GV_RECORD_KIND;
    HWND open = SyFindOpenPainter(ide_, PGV_MSG_IS_OPEN, 0, request);
    request->recordKind = kept;
    if (open) return open;
  }
  // 5. The host's connection.
  if (ide_ && (ide_->mode & 0x8000)) {
    if (connectionHolder_) connectionHolder_->Release();
    connectionHolder_ = nullptr;
    const wchar_t* text = mode != GV_OPEN_WIZARD && request ? request->optionText : nullptr;
    if (!pgvConnectForHost(ide_, text, &connectionHolder_)) return nullptr;
  }
  // 6. The frame.
  frame_ = SyGetFrameWindow(ide_, &descriptor);
  if (!frame_ || KXWnd::Of(frame_) != this) return nullptr;
  frameMenu_ = SyGetFrameMenu(nullptr, frame_);
  attached_ = 1;
  callerValue_ = callerValue;
  // 7, 8. The layout.
  // A wizard's request is a new-report record, which has no path.
  std::wstring path = request && mode != GV_OPEN_WIZARD ? request->path : L"";
  for (wchar_t& c : path) c = static_cast<wchar_t>(towlower(c));
  reportFile_ = mode != GV_OPEN_WIZARD && path.find(L".qfr") != std::wstring::npos;
  std::wstring layout;
  if (ide_ && (ide_->mode & 0x10000) && !gridService_) {
    if (auto* host = new (std::nothrow) GridHost(publisher_, undo_, ide_)) {
      KX_CreatePropertyGridService(host, &gridService_);
      host->Release();
    }
  }
  if (reportFile_) layout = L"KXTR{0 KXTB{0 GVLO{0 }GVPR{0 }1 }100 }";
  else layout = StoredLayout(ide_);
  if (layout.empty()) layout = DefaultLayout(ide_);
  const auto LoadArrangement = [this](const std::wstring& text) {
    if (IKcString* string = NewString(text.c_str())) {
      if (viewService_) viewService_->LoadLayout(string);
      string->Release();
    }
  };
  LoadArrangement(layout);
  // 9. The context. An arrangement that did not load, or that holds no layout view, gives
  // way to the default one.
  GvPainterContext* context = nullptr;
  Publish(PGVN_CONTEXT, &context);
  if (!context && layout != DefaultLayout(ide_)) {
    LoadArrangement(DefaultLayout(ide_));
    Publish(PGVN_CONTEXT, &context);
  }
  if (!context) return nullptr;
  context_ = context;
  if (reportFile_) context_->flags |= GVF_QFR;
  else context_->flags &= ~static_cast<uint32_t>(GVF_QFR);
  context_->site = site_;
  context_->undo = undo_;
  context_->frame = frame_;
  context_->loading = 1;
  // 10-12.
  if (!extraProps_) extraProps_ = new (std::nothrow) CGV_ExtraProps(publisher_, undo_, context_);
  if (context_->viewWindow) SetFocus(context_->viewWindow);
  RefreshTitle(context_->displayName);
  Publish(PGVN_CONTEXT_READY, context_);
  ShowReportProperties();
  CloseUnusedViews();
  context_->loading = 0;
  if (ide_ && (ide_->mode & 0x18000)) return GetParent(frame_);
  return frame_;
}

CKXWS_GridvalePainter* PainterOfFrame(HWND frame) {
  KXWnd* wrapper = KXWnd::Of(frame);
  return wrapper ? dynamic_cast<CKXWS_GridvalePainter*>(wrapper) : nullptr;
}

CKXWS_GridvalePainter* PainterOfSite(IKcServiceSite* site) {
  if (!site) return nullptr;
  IKXWS_Painter* painter = nullptr;
  if (FAILED(site->QueryService(IID_IKXWS_GridvalePainter, IID_IUnknown, reinterpret_cast<void**>(&painter))) ||
      !painter)
    return nullptr;
  auto* answer = static_cast<CKXWS_GridvalePainter*>(painter);
  painter->Release();
  return answer;
}

}  // namespace gvd

extern "C" HWND __stdcall PGV_Create(uint32_t, uint32_t mode, uint32_t callerValue, GvOpenRequest* request,
                                     SyIdeContext* ide) {
  auto* painter = new (std::nothrow) gvd::CKXWS_GridvalePainter(ide);
  if (!painter) return nullptr;
  if (!painter->complete()) {
    painter->Release();
    return nullptr;
  }
  HWND shown = painter->Open(mode, callerValue, request);
  if (!painter->frame() || gvd::KXWnd::Of(painter->frame()) != painter) {
    // No frame of its own took the painter: withdraw the announcement and let it go.
    if (gvd::KXWnd::Announced() == painter) gvd::KXWnd::Announce(nullptr);
    painter->Unsubscribe();
    painter->Release();
    return shown;
  }
  // The frame holds the painter now; the opening reference goes.
  painter->Release();
  if (!shown && IsWindow(painter->frame())) PostMessageW(GetParent(painter->frame()), WM_CLOSE, 0, 0);
  return shown;
}

// A host's way to publish on the painter of a frame: the answer, 0 without a painter.
extern "C" int32_t __stdcall PGV_PainterPublish(HWND frame, uint32_t code, void* data) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  return painter ? painter->Publish(code, data) : 0;
}
