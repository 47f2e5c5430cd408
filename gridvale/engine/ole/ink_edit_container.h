// The ink controls' container windows and the ink cell editor.
//
// GVInkAxContainer is a small window of a kind's own class (cloned from the system's
// "STATIC") that hosts one ink control. Its virtual slots are laid out explicitly (slot 0
// deletes the container; no virtual destructor). While the control is made, a
// WH_CALLWNDPROC hook of the creating thread catches the procedure an ActiveX host
// installs on the window and swaps in one fixed procedure that calls it (properties
// "KXGVINK_ORG_PROC" and "KXGVINK_HOST"). The container reflects its children's
// WM_COMMAND and WM_NOTIFY back to them as 0x2000 + the message, as an ActiveX host does.
//
// GVAxInkEdit (class "KXInkEditContainer") holds an ink edit control, its wrapper and its
// pen input panel (ink_edit_host.h); GVAxInkPicture (class "KXInkPictContainer") an ink
// picture control and its wrapper.
//
// GVInkEditCtrl subclasses the ink edit control's window: it hands the report control the
// keys that move the current cell, forwards focus, wheel and mouse messages to it, keeps a
// stroke in progress from losing the cell, cuts recognized text to the column's limit and
// lets only changes a user made reach the report as EN_CHANGE.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_ink.h"
#include "ole/ink_picture.h"

class KXOLECONTROL;
struct GVColumnGobRecord;

// {E5CA59F5-57C4-4DD8-9BD6-1DEEEDD27AF4}: the ink edit control.
constexpr CLSID CLSID_KXInkEdit = {0xE5CA59F5, 0x57C4, 0x4DD8, {0x9B, 0xD6, 0x1D, 0xEE, 0xED, 0xD2, 0x7A, 0xF4}};

// Makes the wrapper of an ink control made in `container` (the caller deletes it), or
// null: the system's control hosted in the window unless a host (the tests) gives another
// maker; null restores the system's. A maker runs while the container's hook is installed.
using KXInkEditMaker = CKXInkEdit* (*)(HWND container);
void kxSetInkEditMaker(KXInkEditMaker maker);
using KXInkHostedPictureMaker = CKXInkPicture* (*)(HWND container);
void kxSetInkHostedPictureMaker(KXInkHostedPictureMaker maker);

// The control of class `clsid` made in `window` by the system's ActiveX host (one
// reference, the caller's), or null: no ProgID for the class, no host, or no control.
IUnknown* kxAxCreateControl(HWND window, const CLSID& clsid);

// The procedure the container's hook puts on a window whose procedure an ActiveX host
// replaced while its control was made.
LRESULT CALLBACK kxInkHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class GVInkAxContainer {
 public:
  GVInkAxContainer(const GVInkAxContainer&) = delete;
  GVInkAxContainer& operator=(const GVInkAxContainer&) = delete;

  // Slot 0: deletes the container.
  virtual void Destroy() = 0;
  // Slot 1: keeps the styles, runs PreCreate, makes the window over the rectangle (in the
  // parent's client pixels), then CreateControl and PostCreate: false when any fails.
  virtual bool Create(int left, int top, int right, int bottom, HWND parent, DWORD style, DWORD exStyle);
  // Slot 2: makes the ink control in the window (under the hook).
  virtual bool CreateControl() = 0;
  // Slot 3: the kind's window class name.
  virtual const wchar_t* ClassName() const = 0;
  // Slots 4 and 5: the kind's window class, cloned from "STATIC" with this module's
  // instance; 1.
  virtual int RegisterWindowClass();
  virtual int UnregisterWindowClass();
  // Slots 6 and 7: before the window is made and after the control is.
  virtual bool PreCreate();
  virtual bool PostCreate();

  HWND Window() const { return window_; }
  DWORD Style() const { return style_; }
  DWORD ExStyle() const { return exStyle_; }
  bool ControlCreated() const { return controlCreated_; }

 protected:
  GVInkAxContainer() = default;
  ~GVInkAxContainer();
  // Runs `make` (which makes the control) with the window's procedure kept in
  // "KXGVINK_ORG_PROC" and the hook installed; both are gone when it returns.
  template <typename Make>
  bool MakeHooked(Make make) {
    BeginHook();
    const bool made = make();
    EndHook();
    controlCreated_ = made;
    return made;
  }
  // The kind's construction and destruction: the first living one registers the class,
  // the last unregisters it.
  void Enter(int* living);
  void Leave(int* living);

 private:
  void BeginHook();
  void EndHook();
  HWND window_ = nullptr;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  bool controlCreated_ = false;
};

// The cell the ink editor edits, as the report gives it.
struct GVInkEditCell {
  GVColumnGobRecord* column = nullptr;  // null: no ink column is edited
  int32_t row = -1;
  uint32_t code = 0;  // the column's edit code (its scroll-bar bits)
  COLORREF textColor = 0;
  int32_t alignment = 0;  // the column's alignment attribute
  bool readOnly = false;  // the report takes no typing
};

class GVAxInkEdit final : public GVInkAxContainer {
 public:
  GVAxInkEdit();
  void Destroy() override { delete this; }
  bool CreateControl() override;
  const wchar_t* ClassName() const override { return L"KXInkEditContainer"; }
  // The control's two initializations, then its pen input panel.
  bool PostCreate() override;

  CKXInkEdit* Edit() const { return edit_; }
  // The control's window, or null.
  HWND EditWindow() const;
  IDispatch* Panel() const { return panel_; }
  // The report's rules, called with its context: whether Enter makes a new line in the
  // cell being edited (else it moves the current cell, as in the other editors; without
  // a rule Enter moves), and the cell being edited (without a rule none is).
  using EnterRule = bool (*)(void* context);
  using CellRule = bool (*)(void* context, GVInkEditCell* cell);
  void SetReportRules(EnterRule enter, CellRule cell, void* context) {
    enterRule_ = enter;
    cellRule_ = cell;
    context_ = context;
  }
  bool KeepsEnter() const { return enterRule_ && enterRule_(context_); }
  // The report's services to the editor's keys and clicks, called with the same context
  // (GV_INK_REPORT_*); without them a request answers 0.
  using ReportRequest = LRESULT (*)(void* context, int request, WPARAM key);
  void SetReportRequests(ReportRequest requests) { requests_ = requests; }
  LRESULT Request(int request, WPARAM key) const { return requests_ ? requests_(context_, request, key) : 0; }
  bool Cell(GVInkEditCell* cell) const { return cellRule_ && cellRule_(context_, cell) && cell->column; }
  // The control window's procedure before the ink cell editor took it.
  WNDPROC OldProc() const { return oldProc_; }
  void SetOldProc(WNDPROC proc) { oldProc_ = proc; }

 private:
  ~GVAxInkEdit();
  CKXInkEdit* edit_ = nullptr;
  IDispatch* panel_ = nullptr;
  WNDPROC oldProc_ = nullptr;
  EnterRule enterRule_ = nullptr;
  CellRule cellRule_ = nullptr;
  ReportRequest requests_ = nullptr;
  void* context_ = nullptr;
};

class GVAxInkPicture final : public GVInkAxContainer {
 public:
  GVAxInkPicture();
  void Destroy() override { delete this; }
  // The ink picture control hosted in the window, or, for an ink picture column, the
  // column's two ink picture instances put into its OLE control (kxInkCreate, under the
  // hook), whose live one is then the container's picture.
  bool CreateControl() override;
  const wchar_t* ClassName() const override { return L"KXInkPictContainer"; }
  // The control's initialization.
  bool PostCreate() override;

  // Before Create: the container is the one of an ink picture column whose OLE control
  // (its site set) takes the instances of `clsid`. The control keeps its instances and
  // wrappers; the container never deletes them.
  void HoldColumnControl(KXOLECONTROL* control, const CLSID& clsid) {
    column_ = control;
    columnClass_ = clsid;
  }
  // What kxInkCreate answered for the column's control (0 made), or 0 without one.
  int32_t ColumnAnswer() const { return columnAnswer_; }

  CKXInkPicture* Picture() const { return picture_; }

 private:
  ~GVAxInkPicture();
  CKXInkPicture* picture_ = nullptr;
  KXOLECONTROL* column_ = nullptr;
  CLSID columnClass_ = CLSID_KXInkPicture;
  int32_t columnAnswer_ = 0;
};

// The window procedure the ink cell editor installs on the ink edit control's window
// (found through the "gvinkedit" property); message 1025 attaches an editor.
LRESULT CALLBACK gvInkEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum : UINT {
  GV_INKEDIT_ATTACH = 1025,
  GV_INK_REFLECTED_NOTIFY = 0x2000 + WM_NOTIFY,    // 8270
  GV_INK_REFLECTED_COMMAND = 0x2000 + WM_COMMAND,  // 8465
  GV_INK_STROKE_STARTED = 2049,                    // notification codes of the ink edit
  GV_INK_RECOGNIZED = 2051,
  GV_INK_RESIZE_REQUEST = 1793,
};

// What the ink editor asks of the report (GVAxInkEdit::Request):
enum : int {
  GV_INK_REPORT_KEY_EVENT = 1,        // the host hears of the key (when it asked for key events)
  GV_INK_REPORT_TOGGLE_DROPDOWN = 2,  // nonzero when the key opened or closed a drop-down list
  GV_INK_REPORT_DECIMAL = 3,          // the report's decimal separator character
  GV_INK_REPORT_CLEAR_PRESSED = 4,    // a button the report shows pressed is released
  GV_INK_REPORT_SYSCHAR = 5,          // nonzero when the report or its host took the system character
  GV_INK_REPORT_SYSCOMMAND = 6,       // a system command follows: a taken system key is forgotten
};

// The ink-busy flag of an ink-edit column's settings: set while a stroke is collected.
enum : uint16_t { GV_INKEDIT_INK_BUSY = 0x20 };

class GVInkEditCtrl {
 public:
  GVInkEditCtrl(HWND window, GVAxInkEdit* host);
  // The report control: the window the ink edit's window lies in.
  HWND Control() const { return control_; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Shows or hides the editor's scroll bars by the column's options: 1, or 0 without a
  // column or an editor window.
  int ShowScrollBars(const GVInkEditCell* cell);

 private:
  LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ToControl(UINT message, WPARAM wParam, LPARAM lParam);
  void Changed(const GVInkEditCell& cell);
  HWND window_;
  HWND control_;
  GVAxInkEdit* host_;
  bool suppressChanges_ = false;
  DWORD lastClickTime_ = 0;
};
