// --dlg group-report [TITLE]: the Group Report sheet over the last painter's columns (and
// the initial title): the sheet's result (1 applied, 0 cancelled, -1 without a painter),
// then `text T` with the text its pages appended (`text -` for none). --dlg group-sort N:
// the group sort page in a sheet of its own over group N's sort criteria (0: the report's
// row sort): the result. --dlg print-spec: the print specifications page in a sheet of its
// own over the painter's print settings: the result. --dlg nup ROWS: the rows-in-detail
// dialog showing ROWS: the rows chosen, 0 after Cancel. The sheets are shown (not quiet) for the --dialog script to
// answer.
#include "report_pages_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

GvPainterContext* Painter() {
  HWND view = PainterView();
  return view ? Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf")(view) : nullptr;
}

std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) {
    fwprintf(stderr, L"kxdevhost: %ls expected\n", what);
    exit(2);
  }
  return args[next++];
}

}  // namespace

bool IsReportPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() &&
         (args[next] == L"group-report" || args[next] == L"group-sort" || args[next] == L"print-spec" ||
          args[next] == L"nup");
}

void ReportPagesOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = args[next++];
  if (what == L"group-report") {
    const std::wstring title = HasArgument(args, next) ? args[next++] : std::wstring();
    GvPainterContext* painter = Painter();
    if (!painter) {
      HostLine(L"-1");
      HostLine(L"text -");
      return;
    }
    wchar_t* text = nullptr;
    int32_t capacity = 0, used = 0;
    const int quiet = KcIsQuiet();
    KcSetQuiet(0);
    const int32_t result = Export<decltype(&pgvGroupReportSheet)>("pgvGroupReportSheet")(
        painter, nullptr, title.empty() ? nullptr : title.c_str(), &text, &capacity, &used);
    KcSetQuiet(quiet);
    HostLine(std::to_wstring(result));
    HostLine(text && text[0] ? L"text " + EscapedText(text) : std::wstring(L"text -"));
    return;
  }
  if (what == L"print-spec") {
    GvPainterContext* painter = Painter();
    const int quiet = KcIsQuiet();
    KcSetQuiet(0);
    const int32_t result = painter ? Export<decltype(&pgvPrintSpecSheet)>("pgvPrintSpecSheet")(painter) : -1;
    KcSetQuiet(quiet);
    HostLine(std::to_wstring(result));
    return;
  }
  if (what == L"nup") {
    const std::wstring text = Take(args, next, L"ROWS");
    wchar_t* end = nullptr;
    const long rows = wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end) {
      fwprintf(stderr, L"kxdevhost: ROWS is no number: %ls\n", text.c_str());
      exit(2);
    }
    HWND owner = PainterFrame();
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    HostLine(std::to_wstring(
        Export<decltype(&pgvNupDialog)>("pgvNupDialog")(owner, SyGetIdeContext(), static_cast<int32_t>(rows))));
    return;
  }
  const std::wstring number = Take(args, next, L"N");
  wchar_t* end = nullptr;
  const long group = wcstol(number.c_str(), &end, 10);
  if (number.empty() || *end || group < 0 || group > 32767) {
    fwprintf(stderr, L"kxdevhost: N is no group number: %ls\n", number.c_str());
    exit(2);
  }
  GvPainterContext* painter = Painter();
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  const int32_t result =
      painter ? Export<decltype(&pgvGroupSortSheet)>("pgvGroupSortSheet")(painter, static_cast<int32_t>(group)) : -1;
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(result));
}

}  // namespace kxdevhost
