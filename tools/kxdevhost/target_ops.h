// kxdevhost's --libpainter choose: kxlibrary's target chooser of the open workspace.
#pragma once

#include <string>

#include "gitsvn_ops.h"

// choose TITLE: PL_ChooseTarget with the title (the chooser is a real dialog, answered by
// --dialog's watcher): "target PATH" of the current target it left, or "none".
// targets: the workspace model's targets ("targets N", then "target PATH" in its order,
// " current" after the current one).
// False when the verb is neither (nothing taken).
bool TargetOperation(const std::wstring& verb, GitSvnHost& host);
