// Executing a pipeline and repairing its errors: Execute checks the definition against the
// destination, creates or replaces the destination table when the option asks for it, runs
// the retrieval and lets the engine transfer the rows under the meter; rows the destination
// refused are corrected in error mode and written with Update database, saved or printed,
// until Design returns to the definition.
#pragma once

#include <windows.h>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The commands of running and repairing: Execute (2346), Update database (1996), Design
// (2350), Stop (1998), Save Rows As (8005) and Print (8006). True when `command` is one of
// them.
bool RunCommand(PipelinePainter* painter, UINT command);

// Stop: the engine ends the transfer or the apply at its next row.
void StopTransfer(PipelinePainter* painter);

// The manual-commit test: the setting "AutoCommit" of section "database" ("true", "yes" in
// any case or exactly "1") asks the destination for its commit mode (request 240) and is
// true when statements do not commit themselves; any other value is true.
bool ManualCommit(PipelinePainter* painter, KcDbTransaction* destination);

// Opens the transaction a run or an apply works in on the pipeline's destination when the
// manual-commit test is true or the commit factor is not 1: the engine's transaction flag,
// 1 when one was opened (the caller commits it), else 0.
int32_t OpenRunTransaction(PipelinePainter* painter);

}  // namespace kxpp
