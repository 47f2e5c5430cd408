// The report-control steps of the dialog watcher (--dialog scripts: `ID@R,C=TEXT`,
// `?ID@R,C`, `?ID@*`, `ID@+R`, `ID@-R`, `ID@R!`, `ID@R>ID2@S`), run on the dialog's thread
// over the engine's cell calls. The handler is registered as the program starts.
#include <windows.h>

#include <string>

#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/report_steps.h"

namespace {

kxsupport::ReportCells EngineCells() {
  kxsupport::ReportCells cells;
  cells.describe = [](HWND control, const std::wstring& path) {
    wchar_t* answer = GveDescribeWindow(control, path.c_str());
    std::wstring text = answer ? answer : L"?";
    GveFreeString(answer);
    return text;
  };
  cells.get = [](HWND control, int32_t row, int32_t column, std::wstring* text) {
    const int32_t length = GveGetItemTextLength(control, row, column, 0, 0);
    if (length < 0) return length;
    std::wstring value(static_cast<size_t>(length) + 1, L'\0');
    const int32_t read = GveGetItemString(control, row, column, value.data(), length + 1, 0, 0);
    if (read < 0) return read;
    value.resize(static_cast<size_t>(read < length ? read : length));
    *text = value;
    return read;
  };
  cells.setCurrent = [](HWND control, int32_t row, int32_t column) { return GveSetCurrentCell(control, row, column); };
  cells.setEditText = [](HWND control, const std::wstring& text) { return GveSetEditText(control, text.c_str()); };
  return cells;
}

const bool g_registered = [] {
  kxsupport::DialogScript::SetReportStepHandler([cells = EngineCells()](HWND dialog, HWND control,
                                                                        const std::wstring& step,
                                                                        const kxsupport::DialogScript::Output& output) {
    kxsupport::RunReportStep(cells, dialog, control, step, output);
  });
  return true;
}();

}  // namespace
