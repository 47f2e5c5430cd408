// The base of the save-as data renderers that write through kxcommon's save file (the
// text and the worksheet renderers): the request, the output record's opening and
// closing, and what every Render does first.
#pragma once

#include <stdint.h>

#include <new>

#include "layout/screen_renderer.h"
#include "xml/saveas/save_as_request.h"

struct GVInstance;

// The primary buffer's row count (0 without rows).
int32_t gvSaveAsRowCount(const GVInstance* instance);
// GVSaveAsRequest::Begin with its query and edit exceptions caught: false when the
// save must answer -1 at once (also for a null request).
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
  // Runs a render's steps on the begun request: their result, or -1 after a save-as
  // exception or when memory ran out; the output is closed and the request ended
  // either way.
  template <class Steps>
  int RunSteps(Steps steps) {
    int32_t result = -1;
    try {
      result = steps();
    } catch (const GVSaveAsContentException&) {
    } catch (const GVSaveAsOpenException&) {
    } catch (const GVSaveAsColumnException&) {
    } catch (const GVSaveAsWriteException&) {
    } catch (const std::bad_alloc&) {
    }
    CloseOutput();
    Request()->End();
    return result;
  }
};
