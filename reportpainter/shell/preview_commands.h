// The preview view's commands that work on its report run: editing rows with their undo
// units, saving and importing rows, print, print preview, find, zoom, filter and sort. The
// view hands its run over through PreviewCommandHost; the operations are the report run's,
// shared with the run window.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxdevcore/kxdevcore_undo.h"
#include "shell/report_run.h"

namespace gvd {

// The command that closes the preview: posted to the view by the close commands once the
// run allows the close, so that the view goes when the command has returned.
constexpr UINT kPreviewCloseCommand = 5003;

// What the preview's commands reach of their view.
class PreviewCommandHost {
 public:
  // The view's run, brought up to date with the view's control, report and request; null
  // while the view has no request.
  virtual GvReportRun* CommandRun() = 0;
  // What a command changed of the run (its retained rows, its object active in place) goes
  // back into the view.
  virtual void CommandRunDone() = 0;
  // The view base's two activation flags.
  virtual bool CommandActive() = 0;
  virtual bool CommandSelected() = 0;
  // A unit for a row inserted at `row` of the control, described by string `description`.
  virtual HRESULT CommandInsertRowUndo(int row, UINT description, IKX_Undo** out) = 0;
  // Adds the unit to the painter's undo manager and sets *undo recorded*.
  virtual void CommandAddUndo(IKX_Undo* unit) = 0;
  // With *undo recorded*: the undo manager cleared and 35028 published.
  virtual void CommandClearUndo() = 0;
  virtual int32_t CommandPublish(uint32_t code, void* data) = 0;
  // The command states published again while the view is active.
  virtual void CommandRefresh() = 0;
  // The view's host closes the view (the close is checked by the view first).
  virtual void CommandClose() = 0;

 protected:
  ~PreviewCommandHost() = default;
};

// The preview's commands of its table that the view does not handle itself; unknown ids
// do nothing. 0.
LRESULT pgvPreviewCommand(PreviewCommandHost* host, UINT command, UINT code);

}  // namespace gvd
