// Operations of printing: the report printed into a file through the default printer.
#include "session.h"

namespace gvtool {
namespace {

// A text between single quotes as the report syntax reads it.
std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted = L"'";
  for (wchar_t c : text) {
    if (c == L'\'' || c == L'~' || c == L'"') quoted += L'~';
    quoted += c;
  }
  return quoted + L"'";
}

// --print PATH: the print file set to PATH, then gvPrintEx without a cancel dialog on the
// report with its data side: the stored result (0 printed, -1 not).
void PrintTo(Session& session, const std::vector<std::wstring>& args) {
  const std::wstring error = session.Modify(L"gridvale.print.filename=" + Quoted(args[0]));
  if (!error.empty()) {
    Print(L"! " + error);
    return;
  }
  session.EnsureData();
  int32_t result = 0;
  SEM(PrintEx, session.instance(), 0, &result);
  Print(Number(result));
}

// --right-to-left: the control window is made now, with the right-to-left style (0x800),
// so that the report is shown and printed right to left; given before anything makes
// the window.
void RightToLeft(Session& session, const std::vector<std::wstring>&) {
  if (!session.SetWindowStyle(0x800)) Print(L"! the window is made already");
  else if (!session.EnsureWindow()) Print(L"! no window");
}

// --focus-rect: the control window is made now with the focus-rectangle style (0x4), so
// that the current row is marked by a rectangle, on the report's pages too; given before
// anything makes the window.
void FocusRect(Session& session, const std::vector<std::wstring>&) {
  if (!session.SetWindowStyle(0x4)) Print(L"! the window is made already");
  else if (!session.EnsureWindow()) Print(L"! no window");
}

const ToolOperation kOperations[] = {
    {L"--focus-rect", 0, 0, FocusRect,
     "--focus-rect           makes the window now, marking the current row by a rectangle (pages too)"},
    {L"--print", 1, 0, PrintTo, "--print PATH           prints the report into the file PATH: 0, or -1"},
    {L"--right-to-left", 0, 0, RightToLeft, "--right-to-left        the control window is made now, right to left"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
