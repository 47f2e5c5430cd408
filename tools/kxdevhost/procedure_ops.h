// kxdevhost's stored-procedure data source (procedure_ops.cpp): --pick-proc and --dlg
// procedure-source.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are one of the operations.
bool IsProcedureOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it (the watcher drives the dialogs, --proc-answer answers the picker).
void ProcedureOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
