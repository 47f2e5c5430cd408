// The execution meter (PDP_Meter): progress of a transfer or of an apply of corrected rows
// in the painter's status items, the Run/Stop button swap, the error header on the first
// failed row, and the query governor's row and time limits.
#include "painter/meter.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_pool.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsystem.h"
#include "painter/grids.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// Turns the engine's progress events into status texts, toolbar changes, error display and limit
// checks. PDP_Meter is the entry point: a start event stamps the tick count into the meter record,
// and later read and written events derive the elapsed time from that stamp. Texts live in a
// per-window map because the toolbar is handed pointers into it, so an entry has to last until
// ForgetMeterItems. A reached limit sends Stop to the painter window before its message is shown.
// Done and cancelled events swap the run button back.
constexpr int kItemChars = 80;

// The four status item texts of one painter window; a node of the map never moves, so the
// frame may keep the pointers.
struct ItemTexts {
  // Zeroed at creation, so an item not yet written reads as an empty string.
  wchar_t text[4][kItemChars] = {};
};
// An entry comes into being on the first SetItem for a window and goes with ForgetMeterItems.
std::map<HWND, ItemTexts>& Items() {
  static std::map<HWND, ItemTexts> items;
  return items;
}

// The meter's formats, loaded once for every painter of the process.
const wchar_t* Formats(int which) {
  static wchar_t formats[4][64];
  static bool loaded = false;
  if (!loaded) {
    // The order has to match the format enum below, whose values index this table.
    const UINT ids[4] = {8304, 8305, 8306, 8317};
    for (int i = 0; i < 4; ++i) {
      const std::wstring text = Text(ids[i]);
      wcsncpy(formats[i], text.c_str(), 63);
      formats[i][63] = L'\0';
    }
    loaded = true;
  }
  return formats[which];
}

enum { kReadFormat, kWrittenFormat, kTimeFormat, kErrorsFormat };

// The text is copied into the window's slot first, because the toolbar receives the slot's address
// and a caller's local buffer would be gone after return. Texts over 79 characters are cut, and
// wcsncpy adds no terminator then, hence the explicit one.
void SetItem(PipelinePainter* painter, HWND window, int item, const wchar_t* text) {
  wchar_t* slot = Items()[window].text[item];
  wcsncpy(slot, text, kItemChars - 1);
  slot[kItemChars - 1] = L'\0';
  SyPainterToolbarItem(painter->ide, window, item, reinterpret_cast<intptr_t>(slot));
  // The status bar's item shows it too (the host hears it).
  SySetStatusItem(painter->ide, window, item, slot);
}

// The arguments are unchecked, so their types must fit the loaded format: callers cast row counts
// to unsigned long and time parts to int.
void SetItemFormatted(PipelinePainter* painter, HWND window, int item, int format, ...) {
  wchar_t text[kItemChars];
  va_list args;
  va_start(args, format);
  _vsnwprintf(text, kItemChars - 1, Formats(format), args);
  va_end(args);
  text[kItemChars - 1] = L'\0';
  SetItem(painter, window, item, text);
}

// Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFF00 and a current
// tick of 0x100 give 0x200, or 512 ms.
MeterElapsed Elapsed(const MeterRecord* meter) {
  return SplitElapsed(static_cast<uint32_t>(GetTickCount()) - static_cast<uint32_t>(meter->startTime));
}

void ShowElapsed(PipelinePainter* painter, HWND window, const MeterElapsed& e) {
  SetItemFormatted(painter, window, 2, kTimeFormat, static_cast<int>(e.hours), static_cast<int>(e.minutes),
                   static_cast<int>(e.seconds));
}

// Sends Stop to the painter, then shows string `id` formatted with `limit` through the
// painter's message routine with the information icon.
void StopRun(PipelinePainter* painter, MeterRecord* meter, UINT id, const wchar_t* limit) {
  // SendMessageW returns only after the window has handled Stop, so the pipeline is read and its
  // message replaced after that handling.
  SendMessageW(meter->painterWindow, WM_COMMAND, PDP_CMD_STOP, 0);
  PipelineDefinition* pipeline = painter->pipeline;
  if (!pipeline) return;
  if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
  pipeline->message = static_cast<wchar_t*>(KcPoolAlloc(pipeline->pool, 1024, pipeline->subPool));
  if (pipeline->message) {
    const std::wstring text = Format(id, limit);
    wcsncpy(pipeline->message, text.c_str(), 255);
    pipeline->message[255] = L'\0';
  }
  pipeline->messageSource = 'P';
  ShowPipelineMessage(painter, MB_OK | MB_ICONINFORMATION);
}

// The governor's limits; true when the run was stopped.
bool CheckRowLimit(PipelinePainter* painter, MeterRecord* meter, bool writeEvent) {
  // Only a flag of 2 enforces the limit. Both events test rowsHanded but differ by one: with a
  // limit of 100, a read event stops the run at exactly 100, a written event from 101 on.
  const GovernorValues* governor = painter->governorValues;
  if (!governor || governor->rowsFlag != 2) return false;
  const uint32_t limit = static_cast<uint32_t>(governor->rowsLimit);
  const bool reached = writeEvent ? limit < meter->rowsHanded : limit == meter->rowsHanded;
  if (!reached) return false;
  wchar_t text[32];
  swprintf(text, 32, L"%lu", static_cast<unsigned long>(limit));
  StopRun(painter, meter, 8352, text);
  return true;
}

bool CheckTimeLimit(PipelinePainter* painter, MeterRecord* meter, const MeterElapsed& elapsed) {
  const GovernorValues* governor = painter->governorValues;
  if (!governor || governor->timeFlag != 2) return false;
  const int hours = governor->timeLimit[8], minutes = governor->timeLimit[9], seconds = governor->timeLimit[10];
  if (!TimeLimitReached(elapsed, hours, minutes, seconds)) return false;
  wchar_t text[32];
  swprintf(text, 32, L"%02d:%02d:%02d", hours, minutes, seconds);
  StopRun(painter, meter, 8351, text);
  return true;
}

// Whether a limit may still stop the run: not once Stop has been given.
bool Running(PipelinePainter* painter) { return painter->pipeline && painter->pipeline->running != 0; }

// A null window is skipped because InvalidateRect would then repaint every window. UpdateWindow
// paints at once instead of waiting for the message loop.
void Redraw(HWND window) {
  if (!window) return;
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

constexpr wchar_t kGreyColumns[] =
    L"dest_name.background.color=75530240 dest_type.background.color=75530240 "
    L"dest_precision.background.color=75530240 dest_scale.background.color=75530240 "
    L"dest_value.background.color=75530240 dest_dbvalue.background.color=75530240";

// The first failed row: the error header with the destination and the option, the panes
// laid out again with the engine's error-row grid, the column grid greyed.
void OpenErrorHeader(PipelinePainter* painter, MeterRecord* meter) {
  if (!painter->errorHeaderGrid) MakeGrid(painter, PDP_ERROR_HEADER_GRID);
  // A pane without a control window is released, which nulls the pointer, so the steps below go on
  // without a header.
  if (painter->errorHeaderGrid && !painter->errorHeaderGrid->control) ReleaseGrid(painter, &painter->errorHeaderGrid);
  if (painter->errorHeaderGrid) {
    painter->fillingGrids = 1;
    FillErrorHeader(painter);
    painter->fillingGrids = 0;
  }
  LayoutGrids(painter);
  // A non-null result is a string the caller has to free; its text is not shown.
  if (painter->columnGrid && painter->columnGrid->control)
    if (wchar_t* refused = GveModifyWindow(painter->columnGrid->control, kGreyColumns)) GveFreeString(refused);
  if (painter->errorHeaderGrid) Redraw(painter->errorHeaderGrid->control);
  Redraw(meter->refreshWindow);
  if (painter->columnGrid) Redraw(painter->columnGrid->control);
}

UINT RunButton(const MeterRecord* meter) { return meter->correcting ? PDP_CMD_UPDATE_DB : PDP_CMD_EXECUTE; }

}  // namespace

// For example, 3725000 ms gives 1 hour; 3725 s modulo 3600 leaves 125 s, so 2 minutes and 5
// seconds. The largest 32-bit input gives 1193 hours, which fits the 16-bit field.
MeterElapsed SplitElapsed(uint32_t milliseconds) {
  MeterElapsed e;
  e.hours = static_cast<uint16_t>(milliseconds / 3600000u);
  const uint32_t withinHour = (milliseconds / 1000u) % 3600u;
  e.minutes = static_cast<uint16_t>(withinHour / 60u);
  e.seconds = static_cast<uint16_t>(withinHour % 60u);
  return e;
}

// The largest differing unit decides. Against a limit of 1:30:00, 1:29:59 is not reached, while
// 1:30:00 and 2:00:00 are.
bool TimeLimitReached(const MeterElapsed& e, int hours, int minutes, int seconds) {
  if (e.hours != hours) return e.hours > hours;
  if (e.minutes != minutes) return e.minutes > minutes;
  return e.seconds >= seconds;
}

// Uses find, not the map's index operator, so asking about an unknown window adds no entry.
const wchar_t* MeterItemText(HWND painterWindow, int item) {
  auto found = Items().find(painterWindow);
  if (found == Items().end() || item < 0 || item > 3) return L"";
  return found->second.text[item];
}

void ForgetMeterItems(HWND painterWindow) { Items().erase(painterWindow); }

}  // namespace kxpp

extern "C" void __stdcall PDP_Meter(MeterRecord* meter, int32_t) {
  using namespace kxpp;
  if (!meter || !meter->painter) return;
  auto* painter = static_cast<PipelinePainter*>(meter->painter);
  HWND window = meter->painterWindow;
  switch (meter->event) {
    case PL_METER_START:
      SyStatusText(painter->ide, painter->instance, 8307, 0);
      meter->startTime = static_cast<int32_t>(GetTickCount());
      SetItemFormatted(painter, window, 0, kReadFormat, 0ul);
      SyFrameSetToolbars(painter->ide, window, RunButton(meter), PDP_CMD_STOP);
      SetItemFormatted(painter, window, 1, kWrittenFormat, 0ul);
      SetItemFormatted(painter, window, 2, kTimeFormat, 0, 0, 0);
      SetItem(painter, window, 3, L"");
      break;
    case PL_METER_READ: {
      SetItemFormatted(painter, window, 0, kReadFormat, static_cast<unsigned long>(meter->rowsRead));
      const MeterElapsed elapsed = Elapsed(meter);
      ShowElapsed(painter, window, elapsed);
      // The time limit is tested only when the row limit did not stop the run, so one event shows
      // at most one limit message.
      if (Running(painter) && !CheckRowLimit(painter, meter, false)) CheckTimeLimit(painter, meter, elapsed);
      break;
    }
    case PL_METER_WRITTEN: {
      // Rows handed over include the failed ones: 120 handed with 3 in error shows 117 written.
      SetItemFormatted(painter, window, 1, kWrittenFormat,
                       static_cast<unsigned long>(meter->rowsHanded - meter->rowsInError));
      const MeterElapsed elapsed = Elapsed(meter);
      ShowElapsed(painter, window, elapsed);
      if (meter->rowsInError) {
        SetItemFormatted(painter, window, 3, kErrorsFormat, static_cast<unsigned long>(meter->rowsInError));
        // The flag in the meter record makes the header open once; later failures only redraw the
        // refresh window.
        if (!meter->errorGridOpen) {
          meter->errorGridOpen = 1;
          OpenErrorHeader(painter, meter);
        } else {
          Redraw(meter->refreshWindow);
        }
      }
      if (Running(painter) && !CheckRowLimit(painter, meter, true)) CheckTimeLimit(painter, meter, elapsed);
      break;
    }
    case PL_METER_DONE:
      // The arguments are reversed from the start event: Stop gives way to the button RunButton
      // picks, so `correcting` must not change during a run.
      SyFrameSetToolbars(painter->ide, window, PDP_CMD_STOP, RunButton(meter));
      SyStatusText(painter->ide, painter->instance, 8339, 0);
      break;
    case PL_METER_CANCELLED:
      SyFrameSetToolbars(painter->ide, window, PDP_CMD_STOP, RunButton(meter));
      SyStatusText(painter->ide, painter->instance, 8338, 0);
      break;
    default:
      break;
  }
}
