// The execution meter: PDP_Meter, which the pipeline engine calls while it transfers rows or
// applies the corrected error rows. It shows rows read, rows written, errors and the elapsed
// time in the painter's four status items, swaps the Execute (or Update DB) button for Stop
// and back, opens the error header on the first failed row, and stops the run when a row or
// time limit of the query governor is reached.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxpipeline/kxpipeline.h"

struct PipelinePainter;

// The meter routine handed to PlTransferRows and PlApplyErrorRows; `value` is not read.
extern "C" void __stdcall PDP_Meter(MeterRecord* meter, int32_t value);

namespace kxpp {

// The elapsed time of `milliseconds` as hours (not wrapped at a day), minutes and seconds.
struct MeterElapsed {
  uint16_t hours, minutes, seconds;
};
MeterElapsed SplitElapsed(uint32_t milliseconds);

// Whether an elapsed time has reached the limit (hours, minutes, seconds).
bool TimeLimitReached(const MeterElapsed& elapsed, int hours, int minutes, int seconds);

// The status item text the meter keeps for item 0 to 3 of the painter (empty when none was
// written yet); stays valid while the painter window lives.
const wchar_t* MeterItemText(HWND painterWindow, int item);
// Forgets the item texts of a painter window (its destruction).
void ForgetMeterItems(HWND painterWindow);

}  // namespace kxpp
