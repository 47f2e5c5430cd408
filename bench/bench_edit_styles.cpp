// The edit styles of a report of 500 columns read into their records and written back
// against the engine answering the same describe requests alone, in the same run: the
// report is shown in one report control. Ours describes each column's style (its kind, its
// data type and the kind's attributes, cut into the record) and writes the record's modify
// text; the baseline sends each column the same three describe requests and frees the
// answers. The ratio is what the record costs over the engine's answers (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "layout/edit_style.h"

namespace {

constexpr int kColumns = 500;
const wchar_t* const kStyles[] = {L"edit.limit=5 edit.case=upper edit.format=\"###\"",
                                  L"ddlb.limit=4 ddlb.sorted=yes",
                                  L"checkbox.text=\"Hired\" checkbox.on=\"Y\" checkbox.off=\"N\"",
                                  L"radiobuttons.columns=3",
                                  L"dddw.name=people dddw.displaycolumn=name dddw.datacolumn=id dddw.lines=12",
                                  L"editmask.mask=\"###\" editmask.spin=yes editmask.spinrange=\"1~~9\"",
                                  L"inkedit.limit=3 ink.width=4",
                                  L"richedit.limit=9 richedit.vscrollbar=yes"};

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 1; c <= kColumns; ++c) {
    const std::wstring n = std::to_wstring(c);
    text += L"column=(type=char(20) name=f_" + n + L" dbname=\"t.f_" + n + L"\") ";
  }
  text += L"retrieve=\"select f_1 from t\")\r\n";
  for (int c = 1; c <= kColumns; ++c) {
    const std::wstring n = std::to_wstring(c);
    text += L"column(band=detail id=" + n + L" x=\"" + std::to_wstring(c * 10) +
            L"\" y=\"1\" height=\"16\" width=\"9\" name=f_" + n + L" " + kStyles[c % 8] + L")\r\n";
  }
  return text;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct Scene {
  KCPOOL pool = nullptr;
  HWND parent = nullptr;
  HWND control = nullptr;
  GveObject* report = nullptr;
  std::wstring names[kColumns];
  std::wstring asks[kColumns];  // the kind's attribute paths of each column
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    s.pool = KcPoolCreate(0);
    const std::wstring source = Report();
    wchar_t error[256] = L"";
    s.report = GveCreateFromSyntax(source.c_str(), error, nullptr, 0);
    if (!s.report || !GveRegisterControlClass()) Fail("the report was not built");
    s.parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    s.control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 800, 600, s.parent, 1, nullptr, s.report);
    if (!s.control) Fail("no report control");
    for (int c = 0; c < kColumns; ++c) {
      s.names[c] = L"f_" + std::to_wstring(c + 1);
      // The same paths the record's describe asks for: its modify text's items name them.
      KcDbEditStyleBlock block = {};
      GvEditStyleRequest request = {};
      request.pool = s.pool;
      request.report = s.control;
      request.column = s.names[c].c_str();
      request.style = &block;
      pgvDescribeEditStyle(&request);
      wchar_t* text = pgvEditStyleModifyText(&request);
      if (!text) Fail("no modify text");
      for (const wchar_t* at = text; *at;) {
        const wchar_t* equals = wcschr(at, L'=');
        const wchar_t* tab = wcschr(at, L'\t');
        if (!equals || !tab) break;
        s.asks[c] += std::wstring(at, static_cast<size_t>(equals - at)) + L"\t";
        at = tab + 1;
      }
      KcPoolFree(s.pool, text);
    }
    return s;
  }();
  return scene;
}

void ReadAndWrite(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    KCSUBPOOL sub = KcSubPoolOpen(s.pool);
    for (int c = 0; c < kColumns; ++c) {
      KcDbEditStyleBlock block = {};
      GvEditStyleRequest request = {};
      request.pool = s.pool;
      request.subPool = sub;
      request.report = s.control;
      request.column = s.names[c].c_str();
      request.style = &block;
      pgvDescribeEditStyle(&request);
      wchar_t* text = pgvEditStyleModifyText(&request);
      if (!text) Fail("no modify text");
      KcPoolFree(s.pool, text);
    }
    KcSubPoolClose(s.pool, sub);
  }
}

void DescribeAlone(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (int c = 0; c < kColumns; ++c) {
      for (const std::wstring& ask : {s.names[c] + L".coltype", s.names[c] + L".Edit.Style", s.asks[c]}) {
        wchar_t* answer = GveDescribeWindow(s.control, ask.c_str());
        if (!answer) Fail("no answer");
        GveFreeString(answer);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "edit styles of 500 columns read and written (aim < 2)", "ReadAndWrite",
                                 ReadAndWrite, "DescribeAlone", DescribeAlone);
}
