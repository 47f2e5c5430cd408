// The text save-as renderer: a report's rows as tab-separated text, an optional
// heading line first, through kxcommon's save file in the request's encoding.
#pragma once

#include <stdint.h>

#include "files/saveas/save_file_renderer.h"

class GVSaveAsRequest;
struct GVInstance;

class GVTextDataRenderer : public GVSaveFileRenderer {
 public:
  GVTextDataRenderer(GVInstance* instance, GVSaveAsRequest* request);

  // The rows written, or -1; the text written before a failure stays in the file.
  int Render() override;

 private:
  void WriteHeading(int position);
  void WriteCell(int32_t row, int position);
};
