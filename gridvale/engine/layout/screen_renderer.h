// The rendering engines: the small output objects through which the painters draw
// text and the window code invalidates and updates the control. The instance keeps
// its screen renderer for its life (`screenRenderer`) and the engine drawing now
// (`renderer`), which is the screen renderer unless a save-as renderer draws.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_savefile.h"

// A write to the output came short: the bytes that were written. The writers below
// throw it; the save-as renderers catch it with the save-as steps' other exceptions
// (files/saveas/save_as_request.h).
struct GVSaveAsWriteException {
  uint32_t written;
};

class GVCtrlDrawService;
struct GVInstance;

class GVRenderingEngine {
 public:
  // `output` is the save-as request, null for the screen.
  GVRenderingEngine(GVInstance* instance, void* output);
  GVRenderingEngine(const GVRenderingEngine&) = delete;
  GVRenderingEngine& operator=(const GVRenderingEngine&) = delete;
  virtual ~GVRenderingEngine();

  // 0: draws through kxcommon's KcDrawTextEx (justified text, clip region); with a
  // transparency of 1 or more through an off-screen surface. The height drawn.
  virtual int DrawFormattedText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, int transparency,
                                int blur, HRGN clip, int32_t word, double layoutWidth, double heightCorrection);
  // 1: DrawTextDirect, through an off-screen surface with a transparency of 1 or more.
  virtual int DrawCellText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, int transparency,
                           int blur);
  // 2: text at the font record's escapement (KcDrawTextRecord); without a record the
  // alignment flags of `format`.
  virtual int DrawRotatedText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, int transparency,
                              int blur, const LOGFONTW* font);
  // 3: DrawTextExW on a copy of the text with expanded tabs of length 1; the height.
  virtual int DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format);
  // 4: the data renderers write their file here; 0.
  virtual int Render();
  // 5: InvalidateRect, its outcome kept as the last error.
  virtual int InvalidateRect(HWND window, const RECT* rect, BOOL erase);
  // 6: drops the theme painter and binds again (the display's theme changed).
  virtual void Reset();
  // 7: UpdateWindow, its outcome kept as the last error.
  virtual int UpdateWindow(HWND window);

  // Keeps the instance and output, drops the output record and the theme painter; a new
  // one is made for the instance's window on its first use.
  void Bind(GVInstance* instance, void* output);
  // Appends the decimal separator and `value` as six digits without trailing zeros
  // (nothing for 0): the fraction of a time value.
  void FormatFraction(std::wstring* text, int32_t value) const;
  // The same appended to the terminated text in `text` of `capacity` characters (cut
  // to fit).
  void AppendFraction(wchar_t* text, size_t capacity, int32_t value) const;
  // Writes bytes to the output record's file; a short write (or no output) throws
  // GVSaveAsWriteException.
  uint32_t WriteBytes(const void* data, uint32_t count);
  // Writes the text in the output record's encoding; a short write throws. The bytes
  // of the wide text written.
  uint32_t WriteText(const wchar_t* text);

  // The callers' short forms of slots 5 and 7.
  void Invalidate(HWND window, const RECT* area, BOOL erase) { InvalidateRect(window, area, erase); }
  void Update(HWND window) { UpdateWindow(window); }

  GVInstance* Instance() const { return instance_; }
  // The theme painter of the bound window, made on the first call (its themes opened then:
  // a window that never paints opens none), or null without a window or visual styles.
  GVCtrlDrawService* ThemePainter() const;
  void* Output() const { return output_; }
  // The save file the data renderers write to (kxcommon's save-file record), or null.
  void SetOutputRecord(KcSaveFile* record) { outputRecord_ = record; }
  KcSaveFile* OutputRecord() const { return outputRecord_; }
  // The last system error of a call made through the engine (0 after a success).
  DWORD LastError() const { return lastError_; }

 protected:
  void Record(bool succeeded) { lastError_ = succeeded ? 0 : GetLastError(); }

 private:
  mutable GVCtrlDrawService* themePainter_ = nullptr;
  // The window whose theme painter is still to be made; null once made or without one.
  mutable HWND themeWindow_ = nullptr;
  DWORD lastError_ = 0;
  GVInstance* instance_ = nullptr;
  void* output_ = nullptr;
  KcSaveFile* outputRecord_ = nullptr;
};

// The instance's own renderer: the window operations do nothing for a window-less
// instance, and a nested child invalidates its parent's control window.
class GVScreenRenderer : public GVRenderingEngine {
 public:
  explicit GVScreenRenderer(GVInstance* instance) : GVRenderingEngine(instance, nullptr) {}

  int InvalidateRect(HWND window, const RECT* rect, BOOL erase) override;
  int UpdateWindow(HWND window) override;
};
