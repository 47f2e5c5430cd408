// The preview view: its report control over the painter's run request, the painter's and
// the IDE's notifications it answers, the row commands with their undo units, and the
// command states it publishes while it is the active view.
#include "shell/preview_view.h"

#include <cwchar>
#include <new>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxruntime/rt_ole.h"
#include "layout/layout_writer.h"
#include "layout/painter_context.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/preview_request.h"
#include "shell/data_view.h"
#include "shell/painter.h"
#include "shell/preview_commands.h"
#include "shell/report_run.h"
#include "shell/view_base.h"

namespace {

// The report control's id; its notifications come as WM_COMMAND with this id.
constexpr int kControlId = 5007;
constexpr UINT kRefresh = 5025;
// The view's Retrieve command.
constexpr UINT kRetrieveCommand = 20029;
constexpr UINT kDeleteAllRowsText = 5502;
constexpr UINT kDeleteRowText = 5501;
constexpr UINT kEditChangeText = 5503;
constexpr UINT kRichTextCurrentPart = 3117;    // the rich-text part edited: 0 the detail
constexpr UINT kRichTextCannotUndo = 3038;     // nonzero: nothing to undo
constexpr UINT kRichTextCannotCutCopy = 3053;  // nonzero: no selection to cut or copy
constexpr UINT kRichTextCannotPaste = 3054;    // nonzero: nothing the control can paste
// Posted once the control has taken an edited value: the edit ends there.
constexpr UINT kEndEdit = WM_APP + 79;

IKcString* String(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text, &string);
  return string;
}

bool DescribesYes(GveObject* report, const wchar_t* request) {
  if (!report) return false;
  wchar_t* text = GveDescribe(report, request);
  const bool yes = text && _wcsicmp(text, L"yes") == 0;
  GveFreeString(text);
  return yes;
}

int Processing(GveObject* report) {
  wchar_t* text = report ? GveDescribe(report, L"gridvale.processing") : nullptr;
  const int processing = text && iswdigit(text[0]) ? _wtoi(text) : 0;
  GveFreeString(text);
  return processing;
}

// A delete-row unit's cells when the view has none of the control's: no columns, so the
// rows come back empty.
int NoColumns(HWND) { return -1; }
int NoType(HWND, int) { return 0; }
int NoRead(HWND, int, int, int, GvCellSnapshot*) { return -1; }
int NoWrite(HWND, int, int, int, const GvCellSnapshot*) { return -1; }
const GvGridCells kNoCells = {NoColumns, NoType, NoRead, NoWrite};

}  // namespace

int pgvPreviewDeleteAllRows(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                            HWND control, const GvGridCells* cells, IKX_UndoManager* undo) {
  if (!control || !undo) return -1;
  wchar_t text[256] = L"";
  LoadStringW(kxgvd::Module(), kDeleteAllRowsText, text, 256);
  IKcString* description = String(text);
  undo->BeginComposite(description);
  if (description) description->Release();
  int deleted = 0;
  for (int row = static_cast<int>(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0)); row >= 1; --row) {
    IKX_Undo* unit = nullptr;
    if (SUCCEEDED(pgvCreateDeleteRowUndo(site, views, view, viewWindow, cells ? cells : &kNoCells, row, kDeleteRowText,
                                         &unit)) &&
        unit) {
      undo->Add(unit);
      unit->Release();
    }
    if (SendMessageW(control, GV_MSG_DELETE_ROW, 0, row) > 0) ++deleted;
  }
  undo->EndComposite();
  return deleted;
}

namespace gvd {

namespace {

class CKXWS_PreviewView final : public CKXWS_View, private PreviewCommandHost {
 public:
  CKXWS_PreviewView(IKcServiceSite* site, IVS_View* host) : CKXWS_View(site, host) {
    painter_ = PainterOfSite(site);
    if (painter_) views_ = painter_->views();
    if (site) site->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&undo_));
    SyIdeContext* ide = painter_ ? painter_->ide() : nullptr;
    pool_ = ide ? ide->pool : nullptr;
    if (pool_) sub_ = KcSubPoolOpen(pool_);
    TakeRequest();
  }
  ~CKXWS_PreviewView() override {
    Publish(34004, nullptr);
    if (undo_) undo_->Release();
    GveDestroyObject(ownReport_);
    if (retained_) KcPoolFree(pool_, retained_);
    if (sub_) KcSubPoolClose(pool_, sub_);
  }

  HWND Create(HWND parent) override {
    parent_ = parent;
    return CKXWS_View::Create(parent);
  }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    CKXWS_View::OnCreate(creation);
    // The view's mark, by which tools find its report control.
    SetPropW(window(), L"GVVIEW_GVPR", this);
    if (request_) LoadRun(true);
    return 0;
  }

  void OnDestroy() override {
    RemovePropW(window(), L"GVVIEW_GVPR");
    CKXWS_View::OnDestroy();
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_DESTROY:
        if (active()) PublishAllDisabled();
        CloseRun();
        break;
      case WM_SIZE:
        if (control_) MoveWindow(control_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        break;
      case WM_SETFOCUS:
        SetId(L"GVPR");
        Activate();
        break;
      case WM_WININICHANGE:
      case WM_QUERYNEWPALETTE:
      case WM_PALETTECHANGED:
        if (control_) SendMessageW(control_, message, wparam, lparam);
        break;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
        if (control_) SendMessageW(control_, GV_MSG_HIDE, 0, 0);
        break;
      case kEndEdit:
        EndEdit();
        return 0;
      default:
        break;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  LRESULT OnCommand(UINT command, HWND control, UINT code) override {
    switch (command) {
      case 1934:
        if (active() && control_) {
          const int row = static_cast<int>(SendMessageW(control_, GV_MSG_CURRENT_ROW, 0, 0));
          IKX_Undo* unit = nullptr;
          if (row > 0 && undo_ &&
              SUCCEEDED(pgvCreateDeleteRowUndo(site_, views_, this, window(), pgvReportControlCells(), row,
                                               kDeleteRowText, &unit)) &&
              unit) {
            undo_->Add(unit);
            unit->Release();
          }
          undoRecorded_ = 1;
          SendMessageW(control_, GV_MSG_DELETE_ROW, 0, row);
          Focus();
          Refresh();
        }
        return 0;
      case 2012:
        if (active() && control_) {
          undoRecorded_ = 1;
          pgvPreviewDeleteAllRows(site_, views_, this, window(), control_, pgvReportControlCells(), undo_);
          Focus();
          Refresh();
        }
        return 0;
      case 2000:
      case 2006:
        if (active() && control_) {
          SendMessageW(control_, GV_MSG_SCROLL_TO_ROW, 0, command == 2000 ? 1 : 99999999);
          Focus();
          Refresh();
        }
        return 0;
      case 2002:
      case 2004:
        if (active() && control_) {
          SendMessageW(control_, command == 2002 ? GV_MSG_NEXT_PAGE : GV_MSG_PRIOR_PAGE, 0, 0);
          Focus();
          Refresh();
        }
        return 0;
      case 1994:
      case 1998:
        // The data view retrieves when it shows the same rows.
        if (Publish(35032, const_cast<wchar_t*>(L"GVDA")) == 0) Retrieve();
        return 0;
      case 20029:
        Retrieve();
        return 0;
      case kControlId:
        if (RunNotification(code, control)) return 0;
        return OnControlNotify(code);
      case kRefresh:
        Refresh();
        return 0;
      default:
        return pgvPreviewCommand(this, command, code);
    }
  }

  STDMETHODIMP QueryClose() override {
    // An object active in place ends its edit first; its refusal keeps the view.
    if (!layoutChange_ && inPlaceActive_ && !EndInPlace()) return E_FAIL;
    EndRetrieval();
    if (request_) {
      Publish(34018, request_);
      request_ = nullptr;
    }
    return S_OK;
  }

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    switch (code) {
      case 256:
      case KXN_VIEW_COMMAND:
        if (const auto* words = static_cast<const int32_t*>(data))
          OnCommand(static_cast<UINT>(words[0]), reinterpret_cast<HWND>(static_cast<intptr_t>(words[1])),
                    static_cast<UINT>(words[2]));
        break;
      case 34013:
        if (inPlaceActive_) EndInPlace();
        break;
      case 34016:
      case 34017: {
        // Design mode for an object active in place (34016), run mode again (34017).
        const GvInPlaceOwner owner = InPlaceOwner();
        pgvtInPlaceDesignMode(&owner, code == 34016);
        break;
      }
      case 34019:
        if (answer) *answer = static_cast<int32_t>(reinterpret_cast<intptr_t>(request_));
        break;
      case PGVN_MAY_CLOSE:
        if (inPlaceActive_ && !EndInPlace() && answer) *answer = 1;
        break;
      case 34020:
        if (data && data == request_) request_ = nullptr;
        break;
      case 35014:
        if (!request_) Reload(true);
        break;
      case 35017:
      case 35034:
      case 35044:
        if (!data || !request_ || data == request_->connectionProvider) {
          request_ = nullptr;
          Reload();
        }
        break;
      case 35018:
        if (data) *static_cast<HWND*>(data) = control_;
        if (answer) *answer = static_cast<int32_t>(reinterpret_cast<intptr_t>(control_));
        break;
      case 35028:
        undoRecorded_ = 0;
        break;
      // The preview shows the data view's rows, and its own again.
      case 35035:
      case 35036:
        run_.sharesDataViewRows = code == 35036;
        break;
      case 35031:
        if (current() && host_) host_->Activate();
        if (answer) *answer = 1;
        break;
      case 34014:
      case 35033:
      case 35038:
      case 35043:
        RetrievalNotice(code, answer);
        break;
      case 35039:
        Retrieve();
        if (answer) *answer = 1;
        break;
      case 35041:
        statesFrozen_ = 1;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
        if (!statesFrozen_) PublishStates();
        break;
      case KXN_VIEW_ACTIVATED:
        if (active()) PublishAllDisabled();
        break;
      case KXN_UPDATE_COMMANDS:
      case 35024:
        if (active()) PublishStates();
        break;
      case KXN_FIND_VIEW:
        if (data && _wcsicmp(static_cast<const wchar_t*>(data), L"GVPR") == 0 && answer) *answer = 1;
        return S_OK;
      case KXN_LAYOUT_CHANGING:
        layoutChange_ = 1;
        break;
      case KXN_LAYOUT_APPLIED:
      case KXN_LAYOUT_VETOED:
        layoutChange_ = 0;
        break;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

 private:
  // Publishes 34001 and keeps the request the painter answers, its mode and the view id.
  void TakeRequest() {
    void* request = nullptr;
    Publish(34001, &request);
    request_ = static_cast<GvRunRequest*>(request);
    if (!request_) return;
    const uint32_t flags = request_->flags;
    mode_ = (flags & (GV_RUN_PREVIEW_MODE | GV_RUN_FROM_PAINTER)) ? 1031
            : (flags & GV_RUN_NO_BORDER)                          ? 1033
            : (flags & GV_RUN_TELL_RESULT)                        ? 1032
                                                                  : 1030;
    SetId(L"GVPR");
    Activate();
  }

  void Reload(bool opening = false) {
    TakeRequest();
    if (!request_) {
      if (host_) host_->Close();
      return;
    }
    if (window()) LoadRun(opening);
  }

  // The request's report in a new control, with a copy of the request's retained rows.
  // OPENING: the view is being shown (with the painter's stored arrangement among others),
  // and an empty control then retrieves when the setting "previewretrieve" asks for it. The
  // Preview command turns the setting off while it shows the view and asks for the
  // retrieval itself.
  void LoadRun(bool opening = false) {
    CloseRun();
    // A report rebuilt for the request before has no control any more.
    GveDestroyObject(ownReport_);
    ownReport_ = nullptr;
    report_ = nullptr;
    if (!request_ || !request_->report) return;
    SetTitle(request_->title && request_->title[0] ? request_->title : L" ");
    if (retained_) KcPoolFree(pool_, retained_);
    retained_ = pgvtCopyRetained(pool_, sub_, request_->retained);
    keepRetained_ = request_->retain;
    report_ = request_->report;
    CreateControl();
    SyIdeContext* ide = painter_ ? painter_->ide() : nullptr;
    // A report file brings its rows with it: it is shown as the file holds it.
    const GvPainterContext* context = painter_ ? painter_->context() : nullptr;
    const bool reportFile = (painter_ && painter_->opensReportFile()) || (context && (context->flags & GVF_QFR));
    if (opening && !reportFile && control_ && SendMessageW(control_, GV_MSG_ROW_COUNT, 0, 0) < 1 &&
        SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 1) != 0)
      PostMessageW(window(), WM_COMMAND, kRetrieveCommand, 0);
  }

  // The control over the report: read-only for a report previewed from the painter's
  // design; an empty control shows the retained rows when the rows are kept.
  void CreateControl() {
    RECT client{};
    GetClientRect(window(), &client);
    GveRegisterControlClass();
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0,
                                client.right, client.bottom, window(), kControlId, nullptr, report_);
    if (!control_) return;
    // Its nested reports load from the session's libraries.
    pgvGiveLibraryList(painter_ ? painter_->ide() : nullptr, report_);
    // The control's window object: the control paints nothing while an object of it draws
    // itself in place.
    RtWindowObjectDestroy(windowObject_);
    windowObject_ = RtWindowObjectCreate(control_);
    drawingOff_ = 0;
    BindRun();
    // The control's notifications reach the view (cell edits, objects active in place,
    // and the retrieval's, whose mask the run has set).
    GveHandleNotifications(report_, ControlNotice, this);
    if (request_ && (request_->flags & GV_RUN_FROM_PAINTER))
      GveFreeString(GveModifyWindow(control_, L"gridvale.readonly=yes"));
    if (keepRetained_ && retained_ && SendMessageW(control_, GV_MSG_ROW_COUNT, 0, 0) < 1 &&
        pgvtLoadRetainedRows(pool_, control_, retained_) > 0)
      GveReformat(control_);
  }

  // The report built again from the painter's design, in a new control; an empty control
  // then retrieves when the request or the setting "previewretrieve" asks for it. False
  // when the painter has no design to build.
  bool RebuildFromPainter() {
    GvPainterContext* context = request_ ? request_->context : nullptr;
    SyIdeContext* ide = painter_ ? painter_->ide() : nullptr;
    if (ide && !ide->transaction) pgvSignon(context, ide, L"", window(), 0);
    GveObject* report = context && context->layout ? pgvBuildSavedReport(context) : nullptr;
    if (!report) return false;
    rebuilding_ = 1;
    CloseRun();
    GveObject* previous = ownReport_;
    report_ = report;
    ownReport_ = report;
    CreateControl();
    GveDestroyObject(previous);
    if (control_ && SendMessageW(control_, GV_MSG_ROW_COUNT, 0, 0) < 1 &&
        ((request_->flags & (GV_RUN_RETRIEVE | GV_RUN_RETRIEVE_SETTING)) ||
         SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 1) != 0))
      Retrieve();
    rebuilding_ = 0;
    return true;
  }

  // Ends the in-place activation of an object of the control: false when the object
  // refused. The engine tells the end (2343) while it ends it.
  bool EndInPlace() {
    if (!inPlaceActive_) return true;
    if (GveSaveChanges(control_, 0, 0) == 0 && inPlaceActive_) return false;
    inPlaceActive_ = 0;
    return true;
  }

  // What the view keeps for an object of its control active in place: the painter frame
  // is the frame the object's tools make room in.
  GvInPlaceOwner InPlaceOwner() {
    return GvInPlaceOwner{control_, painter_ ? painter_->frame() : nullptr, &inPlaceActive_, &drawingOff_,
                          windowObject_};
  }

  LRESULT OnControlNotify(UINT code) {
    switch (code) {
      case GV_NOTIFY_ITEM_CHANGED:
        BeginEdit();
        return 0;
      case GV_NOTIFY_ITEM_ERROR:
        editInside_ = 1;
        return 0;
      case GV_NOTIFY_ITEM_FOCUS_CHANGED:
      case GV_NOTIFY_FOCUS_LOST:
        if (editInside_) return 0;
        // The data view shows the same rows: it hears of the edit.
        if (code == GV_NOTIFY_FOCUS_LOST && run_.sharesDataViewRows && run_.cellEdited) {
          run_.cellEdited = 0;
          Publish(35030, nullptr);
        }
        if (control_) SendMessageW(control_, GV_MSG_ACCEPT_TEXT, 0, 0);
        EndEdit();
        return 0;
      case GV_NOTIFY_RBUTTON_DOWN:
        Focus();
        return 0;
      default: {
        // An object of the control opening and active in place, and its end; the other
        // notifications are the preview's commands.
        const GvInPlaceOwner owner = InPlaceOwner();
        if (pgvtInPlaceNotify(&owner, static_cast<int>(code))) return 0;
        return pgvPreviewCommand(this, kControlId, code);
      }
    }
  }

  // A cell edit begins (the control is about to take a new value): the cell and its value
  // now. The edit ends once the control has taken the value, or when the cell loses the
  // focus first.
  void BeginEdit() {
    if (!control_) return;
    editStarted_ = 1;
    editInside_ = 0;
    run_.cellEdited = 1;
    editRow_ = static_cast<int>(GveEventArgument(report_, 0));
    editColumn_ = static_cast<int>(GveEventArgument(report_, 3));
    if (editRow_ < 1) editRow_ = static_cast<int>(SendMessageW(control_, GV_MSG_CURRENT_ROW, 0, 0));
    if (editColumn_ < 1) editColumn_ = static_cast<int>(SendMessageW(control_, GV_MSG_CURRENT_COLUMN, 0, 0));
    const GvGridCells* cells = pgvReportControlCells();
    editType_ = cells->columnType(control_, editColumn_);
    GvCellSnapshot before{};
    pgvCellSnapshotReset(&before);
    cells->read(control_, editRow_, editColumn_, editType_, &before);
    beforeText_ = before.text ? before.text : L"";
    before.text = nullptr;
    before_ = before;
    PostMessageW(window(), kEndEdit, 0, 0);
  }

  // The edit ended: a value that differs from the one before is one "Preview Edit Change".
  void EndEdit() {
    if (!editStarted_ || !control_) return;
    editStarted_ = 0;
    if (editInside_) return;
    const GvGridCells* cells = pgvReportControlCells();
    GvCellSnapshot after{};
    pgvCellSnapshotReset(&after);
    int read = cells->read(control_, editRow_, editColumn_, editType_, &after);
    if (read == -6) read = 0;  // emptied: a null value
    std::wstring afterText = after.text ? after.text : L"";
    after.text = afterText.data();
    GvCellSnapshot before = before_;
    before.text = beforeText_.data();
    if (read != 0 || pgvCellSnapshotEqual(&after, &before, editType_)) return;
    IKX_Undo* unit = nullptr;
    if (undo_ &&
        SUCCEEDED(pgvCreateItemChangeUndo(site_, views_, this, window(), cells, editRow_, editColumn_, editType_, 0,
                                          &after, &before, kEditChangeText, &unit)) &&
        unit) {
      undo_->Add(unit);
      unit->Release();
      undoRecorded_ = 1;
    }
  }

  // ---- retrieval: the report run the control's retrieval notifications, the governor's
  // limits and the Retrieve/Cancel button act on.

  // What the run takes from the view and its request: the IDE, the pools, the report and
  // its control, the windows, the request's context, flags and processing kind.
  void BindRequest() {
    run_.ide = painter_ ? painter_->ide() : nullptr;
    run_.pool = pool_;
    run_.sub = sub_;
    run_.report = report_;
    run_.context = request_->context;
    run_.noPainter = request_->context ? 0 : 1;
    run_.flags = static_cast<uint16_t>(request_->flags);
    run_.owner = window();
    run_.control = control_;
    run_.requester = parent_;
    run_.painterFrame = request_->frame;
    run_.isPreview = 1;
    run_.processing = static_cast<int16_t>(Processing(report_));
  }

  // The run over the control just made: the IDE's connection, the governor's limits, the
  // painter's frame for the toolbar, and the events the control reports.
  void BindRun() {
    run_ = GvReportRun{};
    BindRequest();
    SyIdeContext* ide = run_.ide;
    run_.frame = ide ? ide->mainWindow : nullptr;
    runTitle_ = request_->title && request_->title[0] ? request_->title : L" ";
    run_.title = &runTitle_[0];
    run_.keepRetained = request_->retain;
    run_.connection = ide ? ide->transaction : nullptr;
    pgvReportGovernorValues(ide, &run_.limits);
    run_.noRetrieveSource = pgvtNoRetrieveSource(&run_);
    run_.hasNestedReports = DescribesYes(report_, L"gridvale.nested") ? 1 : 0;
    pgvtBindRunToWindow(window(), &run_);
    GveSetEventMask(control_, 0x407F2437, 0x18804000, 0);
  }

  // The control's notifications as the engine raises them. The retrieval's (a row
  // retrieved comes once per row) are handled here directly; the others reach the view as
  // the WM_COMMAND a child control sends.
  static LRESULT ControlNotice(void* context, HWND control, UINT code) {
    auto* view = static_cast<CKXWS_PreviewView*>(context);
    if ((code == 768 || code == 769 || code == 770) && view->RunNotification(code, control)) return 0;
    HWND parent = control ? GetParent(control) : nullptr;
    return parent ? SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                                 reinterpret_cast<LPARAM>(control))
                  : 0;
  }

  // The kind of the report's data source: 5 for a web service, else 0.
  int DataSourceKind() { return pgvtDescribe(&run_, L"gridvale.table.webservice").empty() ? 0 : 5; }

  // The control's notifications of its run: 768 retrieval started, 769 ended, 770 a row
  // retrieved, 2318/2326/2329 the rows shown changed, 2341 a control (`sender`) asks for
  // the connection. True when `code` is one of them.
  bool RunNotification(UINT code, HWND sender) {
    if (!control_) return false;
    switch (code) {
      case 768:
        retrieveKind_ = DataSourceKind();
        pgvtRetrievalStarted(&run_);
        return true;
      case 769:
        pgvtRetrieveProgress(&run_, 1, retrieveKind_);
        pgvtEndRetrieve(&run_);
        pgvtShowRowStatus(&run_, run_.painterFrame);
        Refresh();
        return true;
      case 770:
        pgvtRetrieveProgress(&run_, 0, retrieveKind_);
        return true;
      case 2318:
      case 2326:
      case 2329:
        PostMessageW(window(), WM_COMMAND, kRefresh, 0);
        return true;
      case 2341:
        if (run_.ide && run_.ide->transaction) GveSetTransObject(sender ? sender : control_, run_.ide->transaction);
        return true;
      default:
        return false;
    }
  }

  // 34014 reads the governor's limits again; 35033 answers whether the report can be
  // retrieved, 35038 and 35043 whether a retrieval runs.
  void RetrievalNotice(uint32_t code, int32_t* answer) {
    if (code == 34014) {
      pgvReportGovernorValues(run_.ide, &run_.limits);
      return;
    }
    if (!answer) return;
    *answer = code == 35033 ? (run_.noRetrieveSource ? 0 : 1) : (run_.retrieving ? 1 : 0);
  }

  void EndRetrieval() {
    if (run_.timer) KillTimer(window(), run_.timer);
    run_.timer = 0;
    if (run_.retrieving && control_) {
      GveSetActionCode(control_, 1, 0);
      pgvtEndRetrieve(&run_);
    }
  }

  // Retrieves the control's rows with the governor's limits; while a retrieval runs the
  // command cancels it.
  void Retrieve() {
    if (!control_ || !request_) return;
    if (run_.retrieving) {
      EndRetrieval();
      return;
    }
    // A report previewed from the painter's design is built anew from it first.
    if ((request_->flags & GV_RUN_FROM_PAINTER) && !rebuilding_) {
      HWND view = window();
      RebuildFromPainter();
      // The painter may have closed while the rebuilt control retrieved.
      if (!IsWindow(view)) return;
      ClearUndo();
      PostMessageW(window(), WM_COMMAND, kRefresh, 0);
      return;
    }
    // The IDE's connection as it is now (it may have changed since the last retrieval).
    run_.connection = run_.ide ? run_.ide->transaction : nullptr;
    retrieveKind_ = DataSourceKind();
    HWND view = window();
    pgvtRetrieve(&run_, retrieveKind_);
    if (!IsWindow(view) || !control_) return;
    // The rows kept with the run are the rows retrieved now.
    if (keepRetained_ && retained_) retained_ = pgvtRetainRows(pool_, sub_, control_, retained_);
    // The retrieval has laid the rows out for the control's size (GveReformat); the control
    // covers the view and is drawn again with them.
    RECT client{};
    GetClientRect(window(), &client);
    MoveWindow(control_, 0, 0, client.right, client.bottom, TRUE);
    ClearUndo();
    PostMessageW(window(), WM_COMMAND, kRefresh, 0);
  }

  void ClearUndo() {
    if (undoRecorded_ && undo_) {
      undo_->Clear();
      undoRecorded_ = 0;
      Publish(35028, nullptr);
    }
  }

  void CloseRun() {
    EndRetrieval();
    pgvtBindRunToWindow(window(), nullptr);
    run_.control = nullptr;
    // The report's notifications go back to the control's parent before the view's
    // control goes.
    if (control_) GveForwardNotifications(report_);
    if (control_) DestroyWindow(control_);
    control_ = nullptr;
    RtWindowObjectDestroy(windowObject_);
    windowObject_ = nullptr;
    editStarted_ = 0;
    inPlaceActive_ = 0;
  }

  void SetTitle(const wchar_t* title) {
    if (!host_ || !title) return;
    if (IKcString* text = String(title)) {
      host_->SetTitle(text);
      text->Release();
    }
  }

  void Focus() {
    if (control_) ::SetFocus(control_);
  }

  void Refresh() {
    if (active() && !statesFrozen_) PublishStates();
  }

  GvPreviewState State() const {
    GvPreviewState state{};
    GveObject* report = report_;
    state.processing = Processing(report);
    state.flags = request_ ? request_->flags : 0;
    state.printPreview = DescribesYes(report, L"gridvale.print.preview");
    state.rulers = DescribesYes(report, L"gridvale.print.preview.rulers");
    state.noRetrieveSource = run_.noRetrieveSource;
    state.retrieving = run_.retrieving;
    state.forcedPreview = (state.flags & GV_RUN_NO_BORDER) != 0;
    state.hasRows = control_ && SendMessageW(control_, GV_MSG_ROW_COUNT, 0, 0) > 0;
    if (state.processing == 7) {
      // The header and footer: shown by the report's setting, edited by the control's answer.
      state.hasHeaderFooter = DescribesYes(report, L"gridvale.richtext.headerfooter");
      state.headerFooterActive = control_ && SendMessageW(control_, kRichTextCurrentPart, 0, 0) != 0;
      // Undo, cut/copy and paste: the control answers nonzero when each is not possible;
      // without a control none is.
      state.answer3038 = !control_ || SendMessageW(control_, kRichTextCannotUndo, 0, 0) != 0;
      state.answer3053 = !control_ || SendMessageW(control_, kRichTextCannotCutCopy, 0, 0) != 0;
      state.answer3054 = !control_ || SendMessageW(control_, kRichTextCannotPaste, 0, 0) != 0;
    }
    if (report) {
      wchar_t* selected = GveDescribe(report, L"gridvale.selected");
      state.hasSelection = selected && selected[0] && wcscmp(selected, L"?") != 0 && wcscmp(selected, L"!") != 0;
      GveFreeString(selected);
    }
    return state;
  }

  void PublishStates() {
    if (!control_) return;
    const GvPreviewState state = State();
    GvCommandStates states{};
    if (state.processing == 7) pgvPreviewRichTextStates(&state, &states);
    else pgvPreviewStates(&state, &states);
    Publish(KXN_COMMAND_STATES, &states);
  }

  void PublishAllDisabled() {
    GvCommandStates states{};
    pgvPreviewAllDisabled(&states);
    Publish(KXN_COMMAND_STATES, &states);
  }

  // The run the commands of preview_commands.cpp work on, brought up to date before each.
  GvReportRun* CommandRun() override {
    if (!request_) return nullptr;
    BindRequest();
    // The run bound with the control keeps its frame (the IDE's main window) and title.
    if (!run_.frame) run_.frame = request_->frame;
    if (!run_.title) run_.title = request_->title;
    run_.keepRetained = keepRetained_;
    run_.retained = retained_;
    run_.inPlaceActive = inPlaceActive_;
    if (!run_.connection && run_.ide) run_.connection = run_.ide->transaction;
    run_.printPreview = DescribesYes(report_, L"gridvale.print.preview");
    run_.rulers = DescribesYes(report_, L"gridvale.print.preview.rulers");
    if (control_) {
      const std::wstring update = pgvtDescribe(&run_, L"gridvale.table.updatetable");
      run_.notUpdatable = update.empty() || update[0] == L'?' || (run_.flags & GV_RUN_NO_BORDER) ? 1 : 0;
      run_.noRowInsert =
          (run_.flags & GV_RUN_NO_BORDER) || SendMessageW(control_, GV_MSG_TAB_COLUMN_COUNT, 0, 0) < 1 ? 1 : 0;
    }
    return &run_;
  }
  void CommandRunDone() override {
    retained_ = run_.retained;
    inPlaceActive_ = run_.inPlaceActive;
  }
  bool CommandActive() override { return active(); }
  bool CommandSelected() override { return current(); }
  HRESULT CommandInsertRowUndo(int row, UINT description, IKX_Undo** out) override {
    return pgvCreateInsertRowUndo(site_, views_, this, window(), row, description, out);
  }
  void CommandAddUndo(IKX_Undo* unit) override {
    if (!undo_ || !unit) return;
    undo_->Add(unit);
    undoRecorded_ = 1;
  }
  void CommandClearUndo() override { ClearUndo(); }
  int32_t CommandPublish(uint32_t code, void* data) override { return Publish(code, data); }
  void CommandRefresh() override { Refresh(); }
  void CommandClose() override {
    if (host_) host_->Close();
  }

  CKXWS_GridvalePainter* painter_ = nullptr;
  IVS_ViewService* views_ = nullptr;
  IKX_UndoManager* undo_ = nullptr;
  GvRunRequest* request_ = nullptr;
  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  // The report the control shows: the request's, or one rebuilt here (destroyed with the
  // view).
  GveObject* report_ = nullptr;
  GveObject* ownReport_ = nullptr;
  // The view's copy of the request's retained rows, and whether rows are kept in it.
  void* retained_ = nullptr;
  int32_t keepRetained_ = 0;
  int32_t rebuilding_ = 0;
  int32_t inPlaceActive_ = 0;
  int32_t drawingOff_ = 0;
  RtWindowObject* windowObject_ = nullptr;
  // The cell being edited and its value before the edit.
  int32_t editStarted_ = 0;
  int32_t editInside_ = 0;
  int editRow_ = 0, editColumn_ = 0, editType_ = 0;
  GvCellSnapshot before_{};
  std::wstring beforeText_;
  HWND parent_ = nullptr;
  HWND control_ = nullptr;
  int16_t mode_ = 1030;
  int32_t undoRecorded_ = 0;
  int32_t layoutChange_ = 0;
  int32_t statesFrozen_ = 0;
  GvReportRun run_{};
  std::wstring runTitle_;
  int retrieveKind_ = 0;  // the data source kind of the retrieval running or last run
};

}  // namespace

}  // namespace gvd

extern "C" HRESULT __stdcall KXWS_CreatePreviewView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                    IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* view = new (std::nothrow) gvd::CKXWS_PreviewView(site, host);
  if (!view) return E_OUTOFMEMORY;
  view->Create(parent);
  const HRESULT result = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  view->Release();
  return result;
}
