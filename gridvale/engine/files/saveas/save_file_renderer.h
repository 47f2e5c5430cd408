// The base of the save-as data renderers that write through kxcommon's save file (the
// text and the worksheet renderers): the request, the output record's opening and
// closing, and what every Render does first.
#pragma once

#include <stdint.h>

#include <new>

#include "files/saveas/save_as_request.h"
#include "layout/screen_renderer.h"

struct GVInstance;

// The primary buffer's row count (0 without rows).
int32_t gvSaveAsRowCount(const GVInstance* instance);
// GVSaveAsRequest::Begin with its query and edit exceptions caught: false when the
// save must answer -1 at once (also for a null request).
bool gvBeginSaveAs(GVSaveAsRequest* request);

// Why a save refused a cell: the file's format cannot hold its value as it is.
enum GVSaveAsCellFault : int {
  GV_SAVEAS_CELL_TOO_LONG = 0,    // a text longer than the cell or field holds
  GV_SAVEAS_CELL_UNMAPPABLE = 1,  // characters the file's code page lacks
  GV_SAVEAS_CELL_VALUE = 2,       // a value the field's kind or width cannot take
};
// A refused cell: the renderer has recorded it with gvSaveAsRefuseCell.
struct GVSaveAsCellException {};
// Names a refused cell in the instance's save-as error text and in the export message
// (the one the host reads with GetExportMessage): `row` from 1 (0 for the heading
// line), the table column `column`, the fault and the file's format ("dBase", ...).
void gvSaveAsRefuseCell(GVInstance* instance, int32_t row, int column, GVSaveAsCellFault fault, const wchar_t* format);
// True when the ANSI code page holds every character of `text` as it is.
bool gvSaveAsAnsiHolds(const wchar_t* text);
// Clears what an earlier refusal left, when a save begins.
void gvSaveAsClearRefusal(GVInstance* instance);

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
    } catch (const GVSaveAsCellException&) {
      // The file would lack the refused value: it does not stay.
      CloseOutput();
      DeleteFileW(Request()->FileName());
    } catch (const std::bad_alloc&) {
    }
    CloseOutput();
    Request()->End();
    return result;
  }
};
