// kxdevhost's --libpainter choose: kxlibrary's target chooser of the open workspace.
#pragma once

#include <string>

#include "gitsvn_ops.h"

// choose TITLE: PL_ChooseTarget with the title (the chooser is a real dialog, answered by
// --dialog's watcher): "target PATH" of the current target it left, or "none".
// False when the verb is not "choose" (nothing taken).
bool TargetOperation(const std::wstring& verb, GitSvnHost& host);
