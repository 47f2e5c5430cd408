// kxdevhost's report-level pages and sheets of the report painter (report_pages_ops.cpp),
// found by name in gvdesign.dll and run on the last painter opened.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --dlg group-report and --dlg group-sort.
bool IsReportPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void ReportPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
