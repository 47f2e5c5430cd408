// The pipeline painter window: what the painter's other files call of it.
#pragma once

#include <windows.h>

#include <string>

#include "core/messages.h"
#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The message routine every file shows a pipeline's message with is ShowPipelineMessage
// (core/messages.h).

// The painter record of a painter window, or null.
PipelinePainter* PainterOf(HWND painterWindow);

// Sets the caption of the frame window: "ENTRY - Data Pipeline" (or "(Untitled)"), then
// " (TARGET)" when the workspace has a current target and " (LIBRARY)" when a library is
// known.
void SetTitle(PipelinePainter* painter);

// When the painter is busy: shows "Please cancel or finish ..." and answers true.
bool RefuseWhenBusy(PipelinePainter* painter);

// The save prompt: true to go on (saved or not wanted), false when the developer cancelled
// or the save failed.
bool SavePrompt(PipelinePainter* painter);

// When `toolbarStale` is set: resets items 0 to 3 of the painter toolbar and clears it.
void ResetToolbar(PipelinePainter* painter);

// Rebuilds the Source Connect (source true) or Destination Connect sub-menu of the frame
// menu from the IDE's profile manager; nothing without one.
void BuildProfileMenu(PipelinePainter* painter, bool source);

// The status bar's parts for a bar of `width` pixels, as message 1039 hands them to the
// frame (24 bytes, the width alone, for a bar of at most 16 pixels; else 72 bytes with four
// parts); the record comes from the painter's pool.
struct PainterStatusPart {
  int32_t start;
  int32_t width;
  wchar_t* text;  // an empty 80-character buffer
  int32_t reserved;
};
struct PainterStatusLayout {
  int32_t first;
  int32_t count;
  PainterStatusPart parts[4];
};
static_assert(sizeof(void*) != 4 || sizeof(PainterStatusLayout) == 72, "the parts record is 72 bytes");
void StatusLayout(int width, PainterStatusLayout* layout);

// Status item `item` (0 to 3) of the painter's status bar shows the text (the meter's
// counts); the host hears it.
void ShowStatusItem(PipelinePainter* painter, int item, const wchar_t* text);

// The toolbar list (eight 16-bit command ids, -1 a separator) of the design mode or the
// error mode.
const int16_t* ToolbarList(bool errorMode);

// A pool copy of `text` in the painter's sub-pool (null for a null text).
wchar_t* PoolText(PipelinePainter* painter, const wchar_t* text);
// Frees a painter text and nulls the pointer.
void FreeText(PipelinePainter* painter, wchar_t** text);

}  // namespace kxpp
