// kxcommon: the ink control wrappers. CKXInkPicture wraps an ink picture control and
// CKXInkEdit an ink edit control; their base CKXInkBase holds the control's automation
// interface and sets the drawing attributes of the ink the pen writes (through the
// control's IInkDrawingAttributes). The controls are reached through their automation
// interfaces (IDispatch), their ink through IInkDisp.
//
// Every member answers a failure (and changes nothing) while no control is wrapped.
// Setters go through the virtual Put, so a host may stand a recording wrapper in for a
// control by overriding it. No member throws.
#pragma once

#include "kxcommon/kc_base.h"

#include <oaidl.h>
#include <windows.h>

#ifdef __cplusplus

#ifdef KXCOMMON_BUILD
#define KC_INK_CLASS __declspec(dllexport)
#else
#define KC_INK_CLASS __declspec(dllimport)
#endif

class KC_INK_CLASS CKXInkBase {
 public:
  CKXInkBase() = default;
  virtual ~CKXInkBase();
  CKXInkBase(const CKXInkBase&) = delete;
  CKXInkBase& operator=(const CKXInkBase&) = delete;

  // Wraps a control (its IDispatch is kept); false when it is none or has no automation.
  virtual bool Init(IUnknown* control);
  // The wrapped control's automation interface (not counted), or null.
  IDispatch* Control() const { return control_; }

  // Sets a property by the wrapper's member name without "put_": a drawing attribute
  // (InkAntiAliased, IgnorePressure, InkColor, InkHeight, InkWidth, PenTip,
  // InkTransparency) on the control's drawing attributes, any other name on the control.
  virtual HRESULT Put(const wchar_t* member, const VARIANT& value);

  HRESULT put_InkAntiAliased(bool value);
  HRESULT put_IgnorePressure(bool value);
  HRESULT put_InkColor(long value);
  HRESULT put_InkHeight(long value);
  HRESULT put_InkWidth(long value);
  HRESULT put_PenTip(short value);
  HRESULT put_InkTransparency(short value);

 protected:
  // The control's property that holds its drawing attributes.
  virtual const wchar_t* AttributesProperty() const = 0;
  HRESULT PutLong(const wchar_t* member, long value);
  HRESULT PutShort(const wchar_t* member, short value);
  HRESULT PutTruth(const wchar_t* member, bool value);
  HRESULT PutText(const wchar_t* member, const wchar_t* value);
  // A property of the control read into `value` (cleared first).
  HRESULT Get(const wchar_t* member, VARIANT* value);

  IDispatch* control_ = nullptr;
};

class KC_INK_CLASS CKXInkPicture : public CKXInkBase {
 public:
  CKXInkPicture() = default;
  ~CKXInkPicture() override;

  // Loads a picture file as the control's picture.
  virtual HRESULT LoadPicture(const wchar_t* path);
  virtual HRESULT ClearPicture();
  // Loads ink from a block (a 32-bit byte count, then the bytes) in place of the ink the
  // control holds; `live` 1 for the control the pen writes on, 0 for ink loaded to be drawn.
  virtual HRESULT LoadInk(const void* block, int32_t live);
  virtual HRESULT ClearInk();
  // The control's ink in a persisted format as a block of a 32-bit byte count and the
  // bytes (CoTaskMemAlloc'd, the caller's), or null.
  virtual void* SaveInkData(int32_t format, int32_t compression);
  // The ink, or the picture, saved as a file: 1, or 0 (no file is left behind).
  virtual int32_t SaveInk(const wchar_t* path, int32_t format, int32_t compression);
  virtual int32_t SavePicture(const wchar_t* path, int16_t value, int32_t format);
  // Whether the pen writes on the control (1 or 0).
  virtual HRESULT get_InkEnabled(int32_t* enabled);
  // After the control is made in its container window: S_OK when a control is wrapped.
  virtual HRESULT PostCreateControlInitialization();

  HRESULT put_InkEnabled(bool value);
  HRESULT put_BackColor(long value);
  HRESULT put_CollectionMode(short value);
  HRESULT put_DynamicRendering(long value);
  HRESULT put_EditingMode(short value);
  HRESULT put_Enabled(long value);
  HRESULT put_EraserMode(short value);
  HRESULT put_EraserWidth(long value);
  HRESULT put_SupportHighContrastInk(long value);
  HRESULT put_MarginX(long value);
  HRESULT put_MarginY(long value);
  HRESULT put_MousePointer(long value);
  HRESULT put_SizeMode(short value);

 protected:
  const wchar_t* AttributesProperty() const override { return L"DefaultDrawingAttributes"; }
};

class KC_INK_CLASS CKXInkEdit : public CKXInkBase {
 public:
  CKXInkEdit() = default;
  ~CKXInkEdit() override;

  // The control's window, or null.
  virtual HWND get_hWnd();
  // The recognition status (0 idle), or 0 without a control.
  virtual long get_Status();
  // Whether the control has a recognizer (its Recognizer is an object).
  virtual bool get_Recognizer();
  // Recognizes the ink the control holds.
  virtual HRESULT Recognize();
  // After the control is made in its container window: S_OK when a control is wrapped
  // and has its window.
  virtual HRESULT PostCreateControlInitialization();
  // The editor's starting state: recognized ink is inserted as text (InkInsertMode 0).
  virtual HRESULT PostCreateInitialization();
  // Attaches a pen input panel (its automation interface) to the control's window and
  // turns the panel's automatic showing off: S_OK, E_POINTER without a panel, E_FAIL
  // without a window, else the panel's failure.
  HRESULT AttachPenInputPanel(IDispatch* panel);

  HRESULT put_Text(const wchar_t* text);
  HRESULT put_Locked(bool value);
  HRESULT put_BackColor(long value);
  HRESULT put_TextColor(long value);
  HRESULT put_TextAlignment(long value);
  HRESULT put_RTL(bool value);
  HRESULT put_RecognitionTimeout(long value);
  HRESULT put_InkMode(long value);
  HRESULT put_Factoid(const wchar_t* factoid);
  HRESULT put_InkInsertMode(long value);
  HRESULT put_UseMouseForInput(bool value);

 protected:
  const wchar_t* AttributesProperty() const override { return L"DrawingAttributes"; }
};

#endif
