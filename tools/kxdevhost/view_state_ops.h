// kxdevhost's --libpainter operations on what the painter's views show: the texts of a
// view's docking frame and the source-control status refresh the views start.
#pragma once

#include <string>

#include "gitsvn_ops.h"

// caption [tree|list]: the frame texts of that view (the command view without one): "title
//   TEXT" (the tab label) and "status TEXT" (the title bar's), or "no view".
// refresh FILES: the status refresh of the files (`|` between them) started on its worker
//   thread as the painter's Refresh Status command starts it: "0x%08x". The worker's status
//   texts show with --status-lines while the operations after it (--scc sleep) pump the messages.
// wait-refresh [MS]: pumps the messages until the refresh the engine holds ended (30000 ms
//   unless given): "done", or "timeout".
// False when the verb is none of them (nothing taken).
bool ViewStateOperation(const std::wstring& verb, GitSvnHost& host);
