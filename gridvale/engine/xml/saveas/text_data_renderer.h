// The text save-as renderer: a report's rows as tab-separated text, an optional
// heading line first, through kxcommon's save file in the request's encoding.
#pragma once

#include <stdint.h>

#include "layout/screen_renderer.h"

class GVSaveAsRequest;
struct GVInstance;

class GVTextDataRenderer : public GVRenderingEngine {
 public:
  GVTextDataRenderer(GVInstance* instance, GVSaveAsRequest* request);
  ~GVTextDataRenderer() override;

  // Forwarded to the base's own drawing.
  int DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) override;
  // The rows written, or -1; the text written before a failure stays in the file.
  int Render() override;
  // Closes an open output, then the base's reset.
  void Reset() override;

 private:
  GVSaveAsRequest* Request() const { return static_cast<GVSaveAsRequest*>(Output()); }
  void OpenOutput(int columns);
  void WriteHeading(int position);
  void WriteCell(int32_t row, int position);
  // Closes and frees the output: 1 when every byte reached the file, 0 otherwise
  // (also without an output).
  int CloseOutput();
};
