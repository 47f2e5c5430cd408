// The control object: one per report control window, made on WM_CREATE and deleted
// with the window. It holds the window's behaviour that is not tied to one message
// (the run-time side for the window, the own scroll bars, button actions, style
// changes, wheel and zoom, tab-order navigation) and the message switch that every
// message of the window reaches through the window procedure.
//
// The interface's slots keep their order: hosts and the engine's own tables reach the
// object through it. Painting (Paint, PaintBackground, OnSize, OnSetRedraw,
// OnPaletteChange, RefreshCurrentItem) lives in control_paint.cpp; the handlers that
// do nothing (the crosstab dialog, the alternate view, the destroy notice) live in
// control_object_noop.cpp.
#pragma once

#include <windows.h>

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"

struct GVInstance;
class GVGridvale;
class GVGob;
struct GVGobRecord;
struct GVPaintContext;
class GVScrollManager;
class GVViewport3DView;

// Window property that names the control object of a control window.
#define GV_CONTROL_PROPERTY L"Gridvale_Control_Property"

// The control's private messages (WM_USER + n); the ones a host sends, and the
// notification codes, are named in gvnetengine.h.
enum : UINT {
  GV_MSG_REBIND = 1025,
  GV_MSG_PARENT_NOTICE = 2061,
};

// The interface of the control object; its slots in their order.
class IGVGridvaleCtrl {
 public:
  virtual ~IGVGridvaleCtrl() = default;                       // 0
  virtual LRESULT ButtonAction(GVGob* button) = 0;            // 1
  virtual int Attach(HWND window, GVInstance* instance) = 0;  // 2
  virtual int Paint(HDC dc, const RECT* rect) = 0;            // 3
  // Redraws the current row's area and focus after the current row or column moved.
  virtual LRESULT RefreshCurrentItem() = 0;  // 4
  // Cell selection (control/cell_selection.h). Drops the selection; 0.
  virtual int ClearSelectedCells() = 0;  // 5
  // A cell of the gob at the evaluation row about to be drawn: selected colours when
  // it is selected; 1 when it is.
  virtual int ColorSelectedCells(GVPaintContext* paint, GVGobRecord* gob) = 0;  // 6
  // 1 when the description text was read (null or empty clears), 0 refused.
  virtual int SelectCells(const wchar_t* range) = 0;  // 7
  // New pool texts: the description, and the selected cells' texts.
  virtual wchar_t* SelectedCellPositions() = 0;  // 8
  virtual wchar_t* SelectedCellValues() = 0;     // 9
  virtual int CrosstabDialog() = 0;              // 10
  // The built-in dialogs (control/dialog_common.h): each answers 0 at once while the
  // instance suppresses dialogs. 11: a GVSaveAsDialogRequest, nonzero when a file was
  // chosen. 12 any expression, 19 a true/false one: > 0 after OK, *text then a pool
  // text (null for an accepted empty one). 13 and 18: 1 with a pool text in *text.
  // 14: 1 with the import request in *(void**)request. 17: 1 with a new argument
  // block in *(GVRetrieveValues**)arguments, 0 cancelled, -1 "Cancel All".
  virtual int SaveRowsAsDialog(void* request) = 0;  // 11
  virtual int ModifyExpressionDialog(HWND owner, const wchar_t* caption, wchar_t** text,
                                     int32_t emptyAllowed) = 0;  // 12
  virtual int FilterDialog(wchar_t** text) = 0;                  // 13
  virtual int ImportFileDialog(void* request) = 0;               // 14
  virtual int PrintDialog() = 0;                                 // 15
  virtual int QueryCriteriaDialog() = 0;                         // 16
  virtual int RetrievalArgumentsDialog(void* arguments) = 0;     // 17
  virtual int SortDialog(wchar_t** text) = 0;                    // 18
  virtual int ModifyExpressionDialogAlt(HWND owner, const wchar_t* caption, wchar_t** text,
                                        int32_t emptyAllowed) = 0;                     // 19
  virtual int SetStyle(uint32_t style) = 0;                                            // 20
  virtual LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) = 0;            // 21
  virtual int SetCriteriaText(HWND control, int32_t column, const wchar_t* text) = 0;  // 22
  virtual int CreateSortList(HINSTANCE module) = 0;                                    // 23
  virtual void* ClearTipOf(void* object) = 0;                                          // 24
  virtual void ClearTip() = 0;                                                         // 25
  virtual void SetScrollMode(int32_t mode) = 0;                                        // 26
  virtual void EndActivation() = 0;                                                    // 27
  virtual void BeginActivation() = 0;                                                  // 28
  virtual void RefreshAltView() = 0;                                                   // 29
  virtual void ResetAltView() = 0;                                                     // 30
  virtual void SetFocusStyle(int32_t style) = 0;                                       // 31
  // 1 when an object other than a column takes the focus; *index and *column move.
  virtual int NextTabObject(int16_t* index, int32_t* column, int32_t* flag) = 0;  // 32
  virtual int PrevTabObject(int16_t* index, int32_t* column, int32_t* flag) = 0;  // 33
  virtual void SetCurrentTab(int16_t index) = 0;                                  // 34
  virtual int16_t CurrentTab() = 0;                                               // 35
  virtual GVGobRecord* CurrentTabObject() = 0;                                    // 36
  virtual void* GroupLinkBand() = 0;                                              // 37
  virtual int32_t GroupLinkRow() = 0;                                             // 38
  virtual void SetGroupLinkRow(int32_t row) = 0;                                  // 39
  virtual int32_t GroupLinkIsHeader() = 0;                                        // 40
  virtual GVGobRecord* TabObject(int16_t index) = 0;                              // 41
  virtual int GetFocusRect(RECT* rect) = 0;                                       // 42
  virtual void SetFocusRect(const RECT* rect) = 0;                                // 43
  virtual int FirstTabIsNotColumn() = 0;                                          // 44
  virtual int FirstTabForRow(int32_t row, int16_t* index) = 0;                    // 45
  virtual int LastTabIndex(int16_t* index) = 0;                                   // 46
  virtual int LastTabForRow(int32_t row, int16_t* index) = 0;                     // 47
};

class GVGridvaleCtrl final : public IGVGridvaleCtrl {
 public:
  GVGridvaleCtrl();
  ~GVGridvaleCtrl() override;
  GVGridvaleCtrl(const GVGridvaleCtrl&) = delete;
  GVGridvaleCtrl& operator=(const GVGridvaleCtrl&) = delete;

  LRESULT ButtonAction(GVGob* button) override;
  int Attach(HWND window, GVInstance* instance) override;
  int Paint(HDC dc, const RECT* rect) override;  // control_paint.cpp
  LRESULT RefreshCurrentItem() override;         // control_paint.cpp
  int ClearSelectedCells() override;
  int ColorSelectedCells(GVPaintContext* paint, GVGobRecord* gob) override;
  int SelectCells(const wchar_t* range) override;
  wchar_t* SelectedCellPositions() override;
  wchar_t* SelectedCellValues() override;
  int CrosstabDialog() override;
  int SaveRowsAsDialog(void* request) override;
  int ModifyExpressionDialog(HWND owner, const wchar_t* caption, wchar_t** text, int32_t emptyAllowed) override;
  int FilterDialog(wchar_t** text) override;
  int ImportFileDialog(void* request) override;
  int PrintDialog() override;
  int QueryCriteriaDialog() override;
  int RetrievalArgumentsDialog(void* arguments) override;
  int SortDialog(wchar_t** text) override;
  int ModifyExpressionDialogAlt(HWND owner, const wchar_t* caption, wchar_t** text, int32_t emptyAllowed) override;
  int SetStyle(uint32_t style) override;
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;
  int SetCriteriaText(HWND control, int32_t column, const wchar_t* text) override;
  int CreateSortList(HINSTANCE module) override;
  void* ClearTipOf(void* object) override;
  void ClearTip() override;
  void SetScrollMode(int32_t mode) override { scrollMode_ = mode; }
  void EndActivation() override { inActivation_ = 0; }
  void BeginActivation() override { inActivation_ = 1; }
  void RefreshAltView() override;
  void ResetAltView() override;
  void SetFocusStyle(int32_t style) override;
  int NextTabObject(int16_t* index, int32_t* column, int32_t* flag) override;
  int PrevTabObject(int16_t* index, int32_t* column, int32_t* flag) override;
  void SetCurrentTab(int16_t index) override;
  int16_t CurrentTab() override { return currentTab_; }
  GVGobRecord* CurrentTabObject() override { return TabObject(currentTab_); }
  void* GroupLinkBand() override { return groupLinkBand_; }
  int32_t GroupLinkRow() override { return groupLinkRow_; }
  void SetGroupLinkRow(int32_t row) override { groupLinkRow_ = row; }
  int32_t GroupLinkIsHeader() override { return groupLinkIsHeader_; }
  GVGobRecord* TabObject(int16_t index) override;
  int GetFocusRect(RECT* rect) override;
  void SetFocusRect(const RECT* rect) override;
  int FirstTabIsNotColumn() override;
  int FirstTabForRow(int32_t row, int16_t* index) override;
  int LastTabIndex(int16_t* index) override;
  int LastTabForRow(int32_t row, int16_t* index) override;

  // --- the window's life ---
  // The creation set-up of WM_CREATE: 0, or DefWindowProcW's answer when no instance
  // can be found or loaded for the window.
  LRESULT OnCreate(HWND window, CREATESTRUCTW* creation);
  // The message switch; also reached without the window procedure through Dispatch.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The messages the 3-D page viewport takes while the report asks for it (and message
  // 1372 always): true with the answer in *answer (control/viewport3d_view.cpp).
  bool RouteViewport(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
  // The viewport object, made when `make` is set; null otherwise until made.
  GVViewport3DView* Viewport3D(bool make);

  // --- handlers the switch calls ---
  void OnDestroyNotice();
  LRESULT OnMove();
  int OnSize(int width, int height, UINT sizeType);  // control_paint.cpp
  // Lays the rows out again for the window's size and shows the first rows, as a change
  // of its height does (control_paint.cpp).
  int LayOutAgain();
  // OnSize's work for the size; `layOut` lays the rows out even when the height stays.
  int Resized(int width, int height, UINT sizeType, bool layOut);
  LRESULT OnSetFocus(HWND lost);
  LRESULT OnKillFocus(HWND gaining);
  void OnEnable(BOOL enabled);
  LRESULT OnSetRedraw(BOOL redraw);   // control_paint.cpp
  int OnPaletteChange(UINT message);  // control_paint.cpp
  void OnHide();
  LRESULT OnKeyDown(LPARAM keyData, WPARAM key);
  LRESULT OnChar(WPARAM character);
  // Nonzero when the handler took the key.
  int OnSysKey(WPARAM key);
  LRESULT OnCommand(HWND window, int id, int code, HWND sender);
  LRESULT OnTimer(UINT_PTR id);
  // The brush for a child control of kind 1 edit, 2 list, 6 static; null for none.
  HBRUSH OnCtlColor(HWND control, HDC dc, int kind);
  LRESULT OnMouseMove(WPARAM keys, int x, int y);
  LRESULT OnLButtonDown(WPARAM keys, int x, int y);
  LRESULT OnLButtonUp(WPARAM keys, int x, int y);
  LRESULT OnLButtonDblClk(int x, int y);
  // Right button with notification 2314, 2315 or 1282: the host's answer.
  LRESULT OnRButton(int code, int x, int y);
  // Message 1362: 0 done, -5 the request lacks its input, -1 no output (or the hook is
  // off), or the negative status of the item or save operation.
  int RunTestHook(int kind);

  // --- helpers the slots and other parts use ---
  // The crosstab dialog's OK with these three list texts: the report rebuilt in place
  // by them (see gvCrosstabApplyDefinition, `source` as there) and shown from its first
  // row. 0, or the message of the refusal (shown), or -1 for no crosstab report.
  int CrosstabDefine(const wchar_t* columns, const wchar_t* rows, const wchar_t* values, GVInstance* source = nullptr);
  // Applies a modify text to the report, keeping its "modified" state.
  void ModifyKeepingModified(const wchar_t* text);
  // 1 when the control's top-level window belongs to the dialog editor.
  int IsInDialogEditor();
  // Makes or destroys the own scroll bars, splitter and corner statics.
  void UpdateOwnScrollBars();
  void EndHoverEffect();
  static void BroadcastToChildren(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ActivateRowReports(HWND window);
  // The tab index of an object, -1 when it is not in the tab order.
  int16_t TabIndexOf(const GVGobRecord* object);
  int CurrentTabOutsideDetail();
  // Fills a rectangle with the report background (useRect 0: a picture or gradient is
  // laid out over the client area; 1: over the rectangle); 1.
  static int PaintBackground(GVInstance* instance, HDC dc, const RECT* rect, int useRect);  // control_paint.cpp

  // --- accessors ---
  GVInstance* Instance() const { return instance_; }
  GVGridvale* Report() const { return report_; }
  HWND Window() const { return window_; }
  GVScrollManager* ScrollManager() const { return scrollManager_; }
  int32_t InPrintClient() const { return inPrintClient_; }
  int32_t InActivation() const { return inActivation_; }
  int32_t ScrollMode() const { return scrollMode_; }
  int32_t FocusStyle() const { return focusStyle_; }
  // While a window paint draws into its off-screen buffer: when the rectangle lies wholly in
  // what that paint draws, it is copied to the window again once the picture is complete and
  // true is returned; false otherwise (no such paint, or a part outside it), when the caller
  // invalidates it instead. The current cell's editor leaves its old place this way when the
  // paint moves it, with no second paint of that place (control_paint.cpp).
  bool RecopyAfterPaint(const RECT& rect);

 private:
  // Computes the first and last tab index in the detail band once.
  void EnsureDetailTabs();
  // 1 when navigation may stop on the object outside the detail band.
  int TabObjectAllowed(const GVGobRecord* object, bool forward);
  // The step of NextTabObject and PrevTabObject to one candidate index.
  int StepTo(int32_t candidate, bool forward, int16_t* index, int32_t* column, int32_t* flag);
  // The private messages (WM_USER and up) of the switch.
  LRESULT HandlePrivateMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The scroll manager's share of the switch.
  LRESULT ScrollMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam);

  void* altViewObject_ = nullptr;
  GVGridvale* report_ = nullptr;
  GVViewport3DView* viewport3d_ = nullptr;  // owned
  HWND window_ = nullptr;
  GVScrollManager* scrollManager_ = nullptr;
  int32_t reserved_ = 0;
  void* tipOwner_ = nullptr;
  HWND tipWindow_ = nullptr;
  int32_t scrollMode_ = 1;
  int32_t inActivation_ = 0;
  int32_t inPrintClient_ = 0;
  int32_t focusStyle_ = 0;
  int16_t currentTab_ = -1;
  RECT focusRect_ = {0, 0, 0, 0};
  void* groupLinkBand_ = nullptr;
  int32_t groupLinkIsHeader_ = 0;
  int32_t groupLinkRow_ = -1;
  int16_t firstDetailTab_ = -1;
  int16_t lastDetailTab_ = -2;
  GVInstance* instance_ = nullptr;

  // --- keys, focus, child notifications, instance operations, the rich-text host ---
  // The key's navigation through the scroll manager; 1.
  LRESULT Navigate(LPARAM keyData, WPARAM key);
  // Makes the current row current again, so that the current cell is in view.
  void KeepCurrentRow();
  // Hands a typed character to the editor as key-down, character and key-up.
  void ReplayCharacter(HWND editor, wchar_t c);
  // Presses the button that is the current focus item: 1, or 0 when none is.
  int PressFocusedButton();
  // The focus walk of WM_SETFOCUS: the first focus item from the current one that can
  // take the focus becomes current.
  void WalkFocusItems();
  // EN_CHANGE of the current cell's editor.
  LRESULT EditChanged(HWND editor);
  HBRUSH editBrush_ = nullptr;  // the current cell editor's background
  COLORREF editBrushColor_ = 0;

  // --- hit testing, the mouse, tooltips and resizing ---
  // The mouse event arguments x, y, row (1-based, 0 none) and the object's name.
  void SetMouseEventArgs(int x, int y, int32_t row, GVGobRecord* object);
  // Raises a mouse event with the row and object under the point: the host's answer;
  // *gone true when the host destroyed the instance meanwhile (touch nothing then).
  LRESULT FireMouseEvent(int code, int x, int y, bool* gone);
  // Raises `code` with the arguments already set: the answer; *gone as above.
  LRESULT NotifyHost(int code, bool* gone);
  // The tooltip for the object under the mouse at a row (control/tooltips.cpp).
  void UpdateTip(GVGobRecord* object, int32_t row, const RECT* hitRect);
  // A click's reaction of the current cell's edit style at the point.
  void ClickCurrentCell(int x, int y);
  // Ends whatever drag holds the capture.
  void EndDrag(int x, int y);
  // Starts dragging the preview margin whose ruler marker is under the point: true when it did.
  bool BeginPreviewMarginDrag(int x, int y);
  // Row height and object dragging (control/resize.cpp).
  void BeginRowResize(int y, int32_t row);
  void TrackRowResize(int y);
  int EndRowResize(int y);
  void BeginObjectDrag(int x, int y, int32_t row);
  void TrackObjectDrag(int x, int y);
  void DrawDragFrame(HDC dc, int left, int top, int right, int bottom);
  void ApplyObjectDrag();
  void DrawRowLine(HDC dc, int y);
  int32_t tipRow_ = -1;         // the row the tooltip was made for
  int32_t dragAnchorRow_ = -1;  // a cell-selecting drag's first row, -1 none
  POINT dragAnchor_ = {0, 0};   // where it began
  WPARAM dragKeys_ = 0;         // the button-down's MK_SHIFT and MK_CONTROL
  bool selecting_ = false;      // the cell selection follows the drag

  // --- the window paint going on (control_paint.cpp) ---
  // Copies the rectangles RecopyAfterPaint took (from the first) from the buffer to the window.
  void Recopy(HDC buffer, int first);
  HRGN paintedRegion_ = nullptr;  // what the buffered window paint going on draws, else null
  RECT recopy_[4] = {};           // the rectangles to copy again after it
  int recopyCount_ = 0;
};

// The wheel state block of a control window (14 bytes, the instance's wheelState).
#pragma pack(push, 2)
struct GVWheelState {
  int32_t remainder;    // the part of a turn below one notch, with its sign
  uint32_t hoverTimer;  // the hover effect's timer, 0 none
  uint16_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(GVWheelState) == 14, "the wheel state block is 14 bytes");
// The block of a control window's instance, null for a window-less one.
GVWheelState* gvWheelStateOf(GVInstance* instance);

// The control object of an instance or a window: 1 with it, 0 with null.
int gvControlOfInstance(const GVInstance* instance, GVGridvaleCtrl** control);
int gvControlOfWindow(HWND window, GVGridvaleCtrl** control);
// Deletes the control object a window names, once the window is going (WM_NCDESTROY).
void gvDeleteControlOfWindow(HWND window);
// Paints a control window through its control object: the Paint slot's result, 0
// without a control object.
int gvPaintWindow(HWND window, HDC dc, const RECT* rect);
// A new control object with its initial values, or null when memory ran out.
GVGridvaleCtrl* gvNewControlObject();
// 1 always; *control null when memory ran out.
int gvCreateControlObject(void* reserved, GVGridvaleCtrl** control);
// The wheel turn of WM_MOUSEWHEEL: scrolls, or with Ctrl steps the zoom; 0.
int gvMouseWheel(GVGridvale* report, HWND window, LPARAM lParam, WPARAM wParam, int rowsPerPage, int wholeNotch);
