// The report-control steps of the dialog watcher (--dialog scripts: `ID@R,C=TEXT`,
// `?ID@R,C`, `?ID@*`, `ID@+R`, `ID@-R`, `ID@R!`, `ID@R>ID2@S`) on the report controls of the
// engine's own dialogs, run on the dialog's thread over the engine's window entry points.
// The handler is registered as the program starts; it reaches the engine once it is loaded.
#include "kxsupport/dialog_script.h"
#include "kxsupport/report_steps.h"
#include "session.h"

namespace gvtool {
namespace {

kxsupport::ReportCells WindowCells() {
  kxsupport::ReportCells cells;
  cells.describe = [](HWND control, const std::wstring& path) {
    std::wstring text = L"?";
    if (!g_engine) return text;
    wchar_t* answer = nullptr;
    SEM(DescribeByWindow, control, path.c_str(), &answer);
    if (answer) {
      text = answer;
      EXT(PoolFreeByWindow, control, answer);
    }
    return text;
  };
  cells.get = [](HWND control, int32_t row, int32_t column, std::wstring* text) -> int32_t {
    auto get = g_engine ? g_engine->Export<GV_PFN_gvWndGetItemString>("gvWndGetItemString") : nullptr;
    if (!get) return GV_ERR_NOT_REPORT;
    std::wstring value(256, L'\0');
    for (;;) {
      int32_t length = static_cast<int32_t>(value.size());
      const int32_t result = get(control, row, column, 0, 0, value.data(), &length);
      if (result == GV_ERR_NOT_FOUND) {  // a null item
        text->clear();
        return 0;
      }
      if (result < 0) return result;
      if (length < static_cast<int32_t>(value.size())) {
        value.resize(static_cast<size_t>(length > 0 ? length : 0));
        *text = value;
        return length;
      }
      value.assign(static_cast<size_t>(length) + 1, L'\0');
    }
  };
  cells.setCurrent = [](HWND control, int32_t row, int32_t column) -> int32_t {
    auto set = g_engine ? g_engine->Export<GV_PFN_gvWndSetCurrentCell>("gvWndSetCurrentCell") : nullptr;
    return set ? set(control, row, column) : GV_ERR_NOT_REPORT;
  };
  cells.setEditText = [](HWND control, const std::wstring& text) -> int32_t {
    auto set = g_engine ? g_engine->Export<GV_PFN_gvWndSetEditText>("gvWndSetEditText") : nullptr;
    return set ? set(control, text.c_str()) : GV_ERR_NOT_REPORT;
  };
  return cells;
}

const bool g_registered = [] {
  kxsupport::DialogScript::SetReportStepHandler([cells = WindowCells()](HWND dialog, HWND control,
                                                                        const std::wstring& step,
                                                                        const kxsupport::DialogScript::Output& output) {
    kxsupport::RunReportStep(cells, dialog, control, step, output);
  });
  return true;
}();

}  // namespace
}  // namespace gvtool
