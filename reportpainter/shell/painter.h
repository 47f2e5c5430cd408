// The report painter object: one per open report. It owns the service site through which
// the views find the publisher, the undo manager, drag and drop and the docking view
// service, answers the painter-wide notifications, and runs the frame's window procedure.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxdevcore/kxdevcore_views.h"
#include "layout/extra_props.h"
#include "layout/painter_context.h"
#include "shell/kxwnd.h"
#include "shell/undo_records.h"

// An export template of gvengine's template lists (gvengine/gve_templates.h).
struct IGV_DataTemplateEntry;

// {00E541D1-...} the painter, {00E541D0-...} the report painter.
inline constexpr IID IID_IKXWS_Painter = KXS_IDE_GUID(D1);
inline constexpr IID IID_IKXWS_GridvalePainter = KXS_IDE_GUID(D0);

// {00E541C0-...} the painter's start argument, offered by the host on the painter's site.
inline constexpr IID IID_IKXWS_StartArgument = KXS_IDE_GUID(C0);

#undef INTERFACE
#define INTERFACE IKXWS_StartArgument
DECLARE_INTERFACE_(IKXWS_StartArgument, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the argument text the painter was started with (a new string object).
  STDMETHOD(GetArgumentText)(THIS_ IKcString * *text) PURE;
  // 4: the painter took the argument; `iid` is the interface it came through.
  STDMETHOD(ArgumentUsed)(THIS_ REFIID iid) PURE;
};
#undef INTERFACE

// {3365CDEF-2814-46DB-90DA-A350A87DA862} the host's advise service of the first
// embedded-host mode: it hears of the painter while the painter lives.
inline constexpr IID IID_IGV_HostAdvise = {
    0x3365CDEF, 0x2814, 0x46DB, {0x90, 0xDA, 0xA3, 0x50, 0xA8, 0x7D, 0xA8, 0x62}};
#undef INTERFACE
#define INTERFACE IGV_HostAdvise
DECLARE_INTERFACE_(IGV_HostAdvise, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Advise)(THIS_ IUnknown * painter) PURE;    // 3
  STDMETHOD(Unadvise)(THIS_ IUnknown * painter) PURE;  // 4
};
#undef INTERFACE

// The painter's notifications of the embedded hosts.
#define PGVN_MATCH_CONNECTION 0x70000105u

// The drag kind of a report column dragged from the column view (GVCS): its data
// is the 16-bit column number from 1.
#define GV_DRAG_COLUMN 222u

// The painter's private messages.
#define PGV_MSG_STATUS_PARTS 1039
#define PGV_MSG_TOOLBAR 1054
#define PGV_MSG_OBJECT_NAME 1079
#define PGV_MSG_IS_OPEN 1080
#define PGV_MSG_CLOSE_QUERY 1107
#define PGV_MSG_SAVE_AS 1110
#define PGV_MSG_TITLE 3201
#define PGV_MSG_TEST_DUMP 9999

// Notifications.
#define PGVN_RUN_REQUEST 34001u
#define PGVN_TITLE_MADE 35001u
#define PGVN_MAY_CLOSE 35004u
#define PGVN_CONTEXT 35010u
#define PGVN_CONTEXT_READY 35014u
#define PGVN_HAND_CONTEXT 35015u
#define PGVN_CONTEXT_GONE 35016u
#define PGVN_DESIGN_CHANGED 35017u
#define PGVN_NEW_CONTEXT 35027u
#define PGVN_DESIGN_CHANGED2 35034u
#define PGVN_SELECTED_CHANGED 35020u
#define PGVN_FRAME_CLOSING 35041u
#define PGVN_SHOW_SELECTED 35042u
#define PGVN_HAND_OVER 35047u

#undef INTERFACE
#define INTERFACE IKXWS_Painter
DECLARE_INTERFACE_(IKXWS_Painter, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(OnNotify)(THIS_ uint32_t code, void* data, int32_t* answer) PURE;
  STDMETHOD(OnInit)(THIS_ void* creation) PURE;
  STDMETHOD(OnTerm)(THIS) PURE;
  STDMETHOD(OnCommand)(THIS_ UINT command, HWND control, UINT code) PURE;
};
#undef INTERFACE

namespace gvd {

class CKXWS_Painter : public IKXWS_Painter, public KXWnd {
 public:
  explicit CKXWS_Painter(SyIdeContext* ide);
  ~CKXWS_Painter() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnInit(void* creation) override;
  STDMETHODIMP OnTerm() override;
  STDMETHODIMP OnCommand(UINT command, HWND control, UINT code) override;

  int OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return 0; }
  int OnAttach() override;
  void OnFinalMessage() override;

  // Publishes to every subscriber but the painter: the answer.
  int32_t Publish(uint32_t code, void* data);
  IKcServiceSite* site() const { return site_; }
  IKX_Publisher* publisher() const { return publisher_; }
  IKX_UndoManager* undo() const { return undo_; }
  IVS_ViewService* views() const { return viewService_; }
  SyIdeContext* ide() const { return ide_; }
  // Ends the painter's subscription to its own publisher (which holds a reference).
  void Unsubscribe() {
    if (subscribed_ && publisher_) publisher_->Unsubscribe(&subscriber_);
    subscribed_ = false;
  }
  // Whether the object was built whole.
  bool complete() const { return site_ && publisher_ && dragDrop_ && undo_; }

 protected:
  // The painter's subscription to its own publisher.
  class Subscriber final : public IKX_Subscriber {
   public:
    explicit Subscriber(CKXWS_Painter* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
    STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
      return owner_->OnNotify(code, data, answer);
    }
    STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

   private:
    CKXWS_Painter* owner_;
  };

  SyIdeContext* ide_;
  IKcServiceSite* site_ = nullptr;
  IVS_ViewService* viewService_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IKX_DragDrop* dragDrop_ = nullptr;
  IKX_UndoManager* undo_ = nullptr;
  LONG references_ = 1;
  Subscriber subscriber_{this};
  bool subscribed_ = false;
};

class CKXWS_GridvalePainter final : public CKXWS_Painter {
 public:
  explicit CKXWS_GridvalePainter(SyIdeContext* ide);
  ~CKXWS_GridvalePainter() override;

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnInit(void* creation) override;
  STDMETHODIMP OnTerm() override;
  STDMETHODIMP OnCommand(UINT command, HWND control, UINT code) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The opening sequence of PGV_Create: the window to show, or null.
  HWND Open(uint32_t mode, uint32_t callerValue, GvOpenRequest* request);

  uint32_t openMode() const { return openMode_; }
  GvOpenRequest* openRequest() const { return openRequest_; }
  void SetOpenRequest(GvOpenRequest* request) { openRequest_ = request; }
  HWND frame() const { return frame_; }
  GvPainterContext* context() const { return context_; }
  // The painter opens a report file (.qfr), which brings its rows with it.
  bool opensReportFile() const { return reportFile_; }
  void SetContext(GvPainterContext* context) { context_ = context; }
  GveObject* handedOver() const { return handedOver_; }
  // Keeps the report handed over for the next layout view, destroying one kept before.
  void SetHandedOver(GveObject* report);
  // Gives the handed-over report to the caller, who owns it from then on.
  GveObject* TakeHandedOver() {
    GveObject* report = handedOver_;
    handedOver_ = nullptr;
    return report;
  }
  const wchar_t* savedName() const { return savedName_; }
  uint32_t savedEntryFlag() const { return savedEntryFlag_; }
  void SetSavedEntryFlag(uint32_t flag) { savedEntryFlag_ = flag; }
  bool closing() const { return closing_ != 0; }
  IUnknown* gridService() const { return gridService_; }
  IKX_DBConnection* connectionHolder() const { return connectionHolder_; }
  CGV_ExtraProps* extraProps() const { return extraProps_; }
  // The unsaved template of the XML (slot 0) or XHTML (slot 1) editor kept while the painter
  // makes its views again: Take hands it over (null when none), Set keeps one, destroying
  // one kept before.
  IGV_DataTemplateEntry* TakeTemplateStash(int slot);
  void SetTemplateStash(int slot, IGV_DataTemplateEntry* entry);
  // The save question over each kept template that no view took back, as its view asks it
  // (35046: the painter may close, or another report is opened): Yes stores it in the report,
  // No drops it, Cancel keeps it and answers false (the caller stops).
  bool AskTemplateStash();

  // Notification 0x70000035: the views' command states applied to the frame menu, the view
  // commands grayed while their views are open (nothing while the painter closes).
  void UpdateCommandStates(const KX_CommandStates* list);
  // WM_INITMENU with a context: the commands that need a report, a style or the start
  // option, and the Undo and Redo items with the descriptions of their units.
  void UpdateMenu(HMENU menu);
  // The close query: 1 refuses closing.
  int CloseQuery(bool skipQuestion);
  // Sets the frame's title from the name (may be null); an embedded host hears of the
  // modified state first.
  void RefreshTitle(const wchar_t* name);
  // The preview's title of a name, a block of 256 characters in the context's pool.
  static wchar_t* PreviewTitle(GvPainterContext* context, const wchar_t* name);
  // The status-bar parts record for a width (in the IDE pool).
  LRESULT StatusParts(int width);
  // Is the request's report open here: the parent of the frame, or null.
  HWND IsOpenHere(const GvOpenRequest* request);
  // Fills the request from the display name: 1.
  int FillRequest(GvOpenRequest* request);
  // The save-as completion of message 1110.
  int SaveAs(const GvOpenRequest* save);
  int RecordKind() const;

 private:
  // Publishes an IDE message with its message data record: the answer.
  int32_t Forward(uint32_t code, WPARAM wparam, LPARAM lparam);
  // Message 1032 with 1: "KIND,FORMAT" for the current control.
  void SetDisplayFormat(const wchar_t* text);
  // Message 1062: the data source painter's answer to the request id.
  void TakeDataSourceResult(WPARAM request, HGLOBAL block);
  void ReturnFromDataSource();
  // WM_NOTIFY of the painter bars: the answer, or -1 for the base.
  LRESULT Notify(const NMHDR* header);
  GvPainterContext* FetchContext();
  // The commands of the painter base: the views' commands, the rest published as 256.
  HRESULT OnBaseCommand(UINT command, HWND control, UINT code);
  // The OLE commands 3142, 3143, 3146 and 3147 on the current control: true when the report changed.
  bool OleCommand(UINT command);
  // Shows a view (open: brought forward; else opened at the position).
  void ChangeViewState(const wchar_t* id, int position);
  // The design changed: the run request is dropped and 35017 published.
  void MarkChanged();
  // Command 3158: a new run request, the preview view shown and, when the setting asks for
  // it and the preview holds no rows, a retrieval (20029) posted to the frame.
  void Preview();
  // Deletes the group level at `index` (from 0), shows the report's properties when the
  // properties view is open and marks the report changed: 1 when a level was deleted.
  int DeleteGroupCommand(int index);
  // The group dialog on group `index` (from 0; -1 a new group), its OK marking the report
  // changed: 1 after OK.
  int GroupDialogCommand(int index);
  // Starts tab-order editing, noting each control's number for the undo record.
  bool EnterTabOrder();
  // Ends tab-order editing when it is on; a changed order is one "TabOrder" undo step.
  void LeaveTabOrder();
  // Item 1468 of the frame menu checked while tab-order editing is on, the menus that edit
  // the layout greyed then.
  void CheckTabOrderItem(bool on);
  // The embedded hosts' modified state: the first mode's modified service, the second
  // mode's grid window.
  void TellHostModified();
  void ShowReportProperties();
  // 35042: the properties of the gob (a graph), of the current band or of the report, while
  // the properties view is open.
  void ShowSelected(KXDrawGob* gob);
  void CloseUnusedViews();

  uint32_t openMode_ = 0;
  SyIdeContext* ideCopy_;
  HWND frame_ = nullptr;
  GvPainterContext* context_ = nullptr;
  GvOpenRequest* openRequest_ = nullptr;
  KCPOOL pool_;
  KCSUBPOOL subPool_ = 0;
  wchar_t* savedName_ = nullptr;
  GveObject* handedOver_ = nullptr;
  int32_t savedFileFlag_ = 0;
  uint32_t savedEntryFlag_ = 0;
  uint32_t callerValue_ = 0;
  HICON icon_ = nullptr;
  HMENU frameMenu_ = nullptr;
  int32_t attached_ = 0;
  int32_t closing_ = 0;
  int32_t shownModified_ = 0;
  bool reportFile_ = false;
  IUnknown* gridService_ = nullptr;               // the property grid service of the second embedded-host mode
  IGV_HostAdvise* hostAdvise_ = nullptr;          // the first embedded-host mode's advise service
  IKX_DBConnection* connectionHolder_ = nullptr;  // the host's connection (first embedded-host mode)
  CGV_ExtraProps* extraProps_ = nullptr;
  std::vector<GvTabEntry> tabOrderBefore_;  // the numbers when tab-order editing began
  IGV_DataTemplateEntry* templateStash_[2] = {};
};

// The first embedded-host mode's connection: the connection text "profile=NAME;
// database=NAME" (null: none; no profile: -1, the host's current connection) signed on
// through the host's connection service, which fills `holder`. The connection record, or
// null (also for a text that is no list of key=value pairs).
void* pgvConnectForHost(SyIdeContext* ide, const wchar_t* connection, IKX_DBConnection** holder);
// The value of `key` in a host's property text ("KEY=VALUE" pairs separated by ";"): empty
// when the text holds none or is no such list.
std::wstring pgvHostPropertyValue(const wchar_t* text, const wchar_t* key);
// The connection the host's connection service holds for the profile (-1: its current
// one), made the IDE context's connection: the record, or null. The database name is the
// profile's own.
void* PDX_DatabaseSignon(SyIdeContext* ide, IKX_DBConnectionManager* service, const wchar_t* caption, HWND owner,
                         const wchar_t* profile, const wchar_t* database, int, int, int);

// The painter of a frame window, or null.
CKXWS_GridvalePainter* PainterOfFrame(HWND frame);
// The report painter registered on a site, or null (no reference).
CKXWS_GridvalePainter* PainterOfSite(IKcServiceSite* site);

// Takes a start argument: "-NSA" (any case, then a blank or the end) sets the context flag
// 0x80000, else clears it; a following ".srd" name becomes the source file, any other the
// entry name (a bare entry gets the first library of the session that is not a style
// library); the name is the display name. 1 when a name was taken.
int pgvTakeStartArgument(GvPainterContext* context, const wchar_t* text);

// The kind of a display-format text (message 1032): 1 string, 2 number, 3 date-time, 4 date,
// 5 time, 0 none.
int pgvDisplayFormatKind(const wchar_t* text);

// Toolbar command ids of a kind (message 1054): the count copied into `out` (room for 85).
int ToolbarCommands(int kind, bool variant, uint16_t* out);

}  // namespace gvd

// The painter's exported entries (PGV_Create, PGV_PainterPublish, PGV_PainterCalls):
// gvdesign/gvdesign.h.
