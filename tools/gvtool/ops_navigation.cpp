// Operations on the current cell of the report's control window: moving it as a host
// does (the host's own answers to the row change apply) and reading it back.
#include "session.h"

namespace gvtool {
namespace {

// A column by number (passed on as it is, so that one out of range is the engine's to
// refuse) or by name (-1 when there is none).
int32_t CellColumn(Session& session, const std::wstring& text) {
  long number = 0;
  if (WholeNumber(text, &number)) return static_cast<int32_t>(number);
  const int32_t column = session.ColumnOf(text);
  return column > 0 ? column : -1;
}

// --set-cell ROW COLUMN: the row (semantic 122), then the column (112); both results,
// tab-separated.
void SetCell(Session& session, const std::vector<std::wstring>& args) {
  if (!session.EnsureWindow()) {
    Print(L"the control window could not be made");
    return;
  }
  GVInstance* instance = session.instance();
  int32_t rowResult = 0, columnResult = 0;
  SEM(SetRow, instance, RowOf(args[0]), &rowResult);
  SEM(SetColumn, instance, CellColumn(session, args[1]), &columnResult);
  Print(Number(rowResult) + L"\t" + Number(columnResult));
}

// --current: the current row, column number and column name (semantic 60, 48, 49).
void Current(Session& session, const std::vector<std::wstring>&) {
  GVInstance* instance = session.instance();
  session.EnsureData();
  int32_t row = 0, column = 0;
  wchar_t* name = nullptr;
  SEM(GetRow, instance, &row);
  SEM(GetColumn, instance, &column);
  SEM(GetColumnName, instance, &name);  // the report's own text
  Print(Number(row) + L"\t" + Number(column) + L"\t" + (name ? name : L""));
}

const ToolOperation kOperations[] = {
    {L"--set-cell", 2, 0, SetCell,
     "--set-cell ROW COLUMN   makes the cell current as a host does: both results, tab-separated"},
    {L"--current", 0, 0, Current, "--current              the current row, column number and column name"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
