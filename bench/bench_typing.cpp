// Typing into a report control against typing into a plain EDIT control, in the same
// run: 1,000 characters and 1,000 Tabs, each a posted key-down and key-up pumped through
// TranslateMessage and DispatchMessage (as a keyboard delivers them), into a 1,000-row
// report of two edit columns starting at its first cell, and the same keys into an EDIT
// window. The ratio is what the control's keyboard route, its editor and navigation
// cost over the bare edit control (goal: under 2.5).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_control.h"
#include "bench_ratio.h"
#include "control/control_create.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/messages.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int kRows = 1000;
constexpr int kKeys = 1000;  // characters, and as many Tabs

std::wstring ReportSource() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(40) name=a dbname=\"a\") column=(type=char(40) name=b dbname=\"b\") "
      L"retrieve=\"select a, b from t\")\r\ndata(";
  for (int row = 0; row < kRows; ++row)
    text += L"\"a" + std::to_wstring(row) + L"\" \"b" + std::to_wstring(row) + L"\" ";
  text +=
      L")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"120\" name=a tabsequence=10 edit.limit=0)\r\n"
      L"column(band=detail id=2 x=\"130\" y=\"2\" height=\"16\" width=\"120\" name=b tabsequence=20 edit.limit=0)\r\n";
  return text;
}

struct Scene {
  GVInstance* instance = nullptr;
  HWND parent = nullptr;
  HWND control = nullptr;
  HWND edit = nullptr;
};

// One key as a keyboard gives it to the focus window.
void Key(UINT key) {
  const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) & 0xFF) << 16);
  PostMessageW(GetFocus(), WM_KEYDOWN, key, data);
  kxsupport::PumpMessages();
  PostMessageW(GetFocus(), WM_KEYUP, key, data | (static_cast<LPARAM>(3) << 30));
  kxsupport::PumpMessages();
}

void TypeKeys() {
  for (int i = 0; i < kKeys; ++i) {
    Key(static_cast<UINT>('A' + i % 26));
    Key(VK_TAB);
  }
}

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    s.instance = kxbench::CompileControlReport(ReportSource());
    s.parent = kxbench::MakeControlHost(L"typing bench", 700, 400);
    s.control =
        gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, s.parent, nullptr, nullptr, s.instance);
    s.edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 320, 0, 300, 20, s.parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!s.control || !s.edit || !s.instance->rowData || !s.instance->rowData->primary ||
        s.instance->rowData->primary->rowCount != kRows) {
      std::fprintf(stderr, "the benchmark windows were not made with the report's %d rows\n", kRows);
      std::exit(1);
    }
    SetForegroundWindow(s.parent);
    kxsupport::PumpMessages();
    return s;
  }();
  return scene;
}

void TypeIntoReport(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    gvReportSetCurrentCell(s.instance->report, 1, 1);
    SetFocus(s.control);
    kxsupport::PumpMessages();
    state.ResumeTiming();
    TypeKeys();
  }
}

void TypeIntoEdit(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    SetWindowTextW(s.edit, L"");
    SetFocus(s.edit);
    kxsupport::PumpMessages();
    state.ResumeTiming();
    TypeKeys();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // The Tabs must move the current cell through the rows, and the characters reach an
  // editor, before the times compare like with like: say so when they do not.
  gvReportSetCurrentCell(s.instance->report, 1, 1);
  SetFocus(s.control);
  kxsupport::PumpMessages();
  TypeKeys();
  const int32_t row = gvReportCurrentRow(s.instance->report);
  std::printf("after one pass: row %ld, focus window %s\n", static_cast<long>(row),
              GetFocus() && GetFocus() != s.control ? "an editor" : "the control");
  if (row < kKeys / 4)
    std::fprintf(stderr, "the Tabs did not move through the rows: the report side measures the key route only\n");
  kxbench::RatioTable table;
  // Five runs of each side, alternating; the table keeps each side's fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("typing_2000_keys/report", TypeIntoReport, 2 * kKeys)->Unit(benchmark::kMillisecond);
    table.Add("typing_2000_keys/edit", TypeIntoEdit, 2 * kKeys)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"1,000 characters and 1,000 Tabs (aim < 2.5)", "typing_2000_keys/report", "typing_2000_keys/edit"}});
}
