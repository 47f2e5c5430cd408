// kxdevhost's pipeline result set description (pipeline_resultset_ops.cpp):
// --pipeline-resultset NAME:TYPE:LEN:DEC[:ID],... [PROCEDURE] runs pgvModifyResultSet of
// gvdesign.dll over a pipeline state holding those columns (TYPE the database's type name, ID
// its type id, 0 when left out) and the procedure text, on the current connection ("-": no
// columns). --dlg modify-resultset runs the dialog over the open painter's report
// (pgvModifyReportResultSetDialog) and prints its result.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

bool IsPipelineResultSetOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Prints the result (1 or 0), then for a result its procedure text as `procedure TEXT`, each
// argument as `argument NAME`, and each column as `column NAME TYPE LEN DEC`, and `type id N`
// for a column whose type id is not 0.
void PipelineResultSetOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
