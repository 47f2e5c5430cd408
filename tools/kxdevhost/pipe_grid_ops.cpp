// kxdevhost's operations on the pipeline painter's grids, through the report controls the
// painter record names:
//
//   --pipe grid columns|options|header|errors   one line "row N C1|C2|..." per row: the
//        column mapping grid, the table options grid, the error header or the engine's
//        error-row grid, cells by column number; numbers as whole numbers without a
//        fraction (a fraction is kept), empty cells empty; "no grid" when it is not made
//   --pipe cell GRID ROW COLUMN TEXT   makes the cell current, types TEXT into its editor
//        and accepts it as a user's Tab does: "accepted" or "refused"
#include "pipe_grid_ops.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "host_ops.h"
#include "kxpipeline/kxpipeline.h"

namespace kxdevhost {

namespace {

HWND GridControl(PipelinePainter* painter, const std::wstring& name) {
  const GridPane* pane = nullptr;
  if (name == L"columns") pane = painter->columnGrid;
  else if (name == L"options") pane = painter->optionsGrid;
  else if (name == L"header") pane = painter->errorHeaderGrid;
  else if (name == L"errors")
    pane = painter->pipeline && painter->pipeline->meter ? painter->pipeline->meter->errorGrid : nullptr;
  else Fail(L"a grid is columns, options, header or errors");
  return pane && pane->control && IsWindow(pane->control) ? pane->control : nullptr;
}

std::wstring Describe(HWND control, const std::wstring& request) {
  wchar_t* answer = GveDescribeWindow(control, request.c_str());
  const std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

// The report answers "!" for the name of a column past the last.
bool ColumnExists(HWND control, int column) {
  const std::wstring name = Describe(control, L"#" + std::to_wstring(column) + L".name");
  return !name.empty() && name != L"!";
}

bool NumberColumn(HWND control, int column) {
  const std::wstring text = Describe(control, L"#" + std::to_wstring(column) + L".coltype");
  for (const wchar_t* word : {L"number", L"long", L"ulong", L"real", L"decimal", L"int"})
    if (text.compare(0, wcslen(word), word) == 0) return true;
  return false;
}

std::wstring Cell(HWND control, int row, int column, bool number) {
  if (number) {
    double value = 0;
    if (GveGetItemNumber(control, row, column, &value, 0, 0) != 0) return L"";
    wchar_t text[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15) swprintf(text, 64, L"%.0f", value);
    else swprintf(text, 64, L"%.15g", value);
    return text;
  }
  const int32_t length = GveGetItemTextLength(control, row, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(control, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

}  // namespace

void PipeGrid(PipelinePainter* painter, const std::vector<std::wstring>& args, size_t& next) {
  HWND control = GridControl(painter, TakeArgument(args, next, L"columns|options|header|errors"));
  if (!control) {
    HostLine(L"no grid");
    return;
  }
  std::vector<bool> numbers;
  for (int column = 1; ColumnExists(control, column); ++column) numbers.push_back(NumberColumn(control, column));
  const int rows = static_cast<int>(GveSendMessage(control, GV_MSG_ROW_COUNT, 0, 0));
  for (int row = 1; row <= rows; ++row) {
    std::wstring line = L"row " + std::to_wstring(row) + L" ";
    for (size_t column = 1; column <= numbers.size(); ++column) {
      if (column > 1) line += L"|";
      line += Cell(control, row, static_cast<int>(column), numbers[column - 1]);
    }
    HostLine(line);
  }
}

void PipeCell(PipelinePainter* painter, const std::vector<std::wstring>& args, size_t& next) {
  HWND control = GridControl(painter, TakeArgument(args, next, L"GRID"));
  const long row = TakeNumber(args, next, L"ROW");
  const long column = TakeNumber(args, next, L"COLUMN");
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  if (!control) {
    HostLine(L"no grid");
    return;
  }
  SetFocus(control);
  if (GveSetCurrentCell(control, row, column) < 0) {
    HostLine(L"no such cell");
    return;
  }
  GveSetEditText(control, text.c_str());
  const LRESULT accepted = GveSendMessage(control, GV_MSG_ACCEPT_TEXT, 0, 0);
  Settle();
  HostLine(accepted >= 0 ? L"accepted" : L"refused");
}

}  // namespace kxdevhost
