// The base of the save-as data renderers that write through kxcommon's save file (the
// text and the worksheet renderers): the request, the output record's opening and
// closing, and what every Render does first.
#pragma once

#include <stdint.h>

#include "layout/screen_renderer.h"

class GVSaveAsRequest;
struct GVInstance;

// The primary buffer's row count (0 without rows).
int32_t gvSaveAsRowCount(const GVInstance* instance);
// GVSaveAsRequest::Begin with its query and edit exceptions caught: false when the
// save must answer -1 at once.
bool gvBeginSaveAs(GVSaveAsRequest* request);

class GVSaveFileRenderer : public GVRenderingEngine {
 public:
  GVSaveFileRenderer(GVInstance* instance, GVSaveAsRequest* request);
  // Closes an open output.
  ~GVSaveFileRenderer() override;

  // Forwarded to the base's own drawing.
  int DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) override;
  // Closes an open output, then the base's reset.
  void Reset() override;

 protected:
  GVSaveAsRequest* Request() const { return static_cast<GVSaveAsRequest*>(Output()); }
  // Opens the request's file as the output record of `kind` (KC_SAVE_KIND_*) for
  // `columns` columns; GVSaveAsOpenException when it cannot be made.
  void OpenOutput(int columns, int32_t kind);
  // Closes and frees the output: 1 when every byte reached the file, 0 otherwise
  // (also without an output).
  int CloseOutput();
};
