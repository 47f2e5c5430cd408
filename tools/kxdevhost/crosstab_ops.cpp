// --dlg crosstab [required]: the painter's Crosstab Definition dialog over its crosstab
// (with `required`, Cancel only once the three lists have rows): the result (1 accepted, 0
// cancelled, -1 without a painter). --dlg crosstab-wizard: the report wizard's form of the
// dialog: the result. --crosstab-record: the painter's crosstab record as `columns=TEXT
// rows=TEXT values=TEXT sources=TEXT flags=0x%x` (tabs and line breaks as \t, \r and \n; `-1`
// without one). The dialogs are shown (not quiet) for the --dialog script to answer.
#include "crosstab_ops.h"

#include <windows.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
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

}  // namespace

bool IsCrosstabOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--crosstab-record") return true;
  return name == L"--dlg" && next < args.size() && (args[next] == L"crosstab" || args[next] == L"crosstab-wizard");
}

void CrosstabOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  GvPainterContext* painter = Painter();
  if (name == L"--crosstab-record") {
    auto text = Export<decltype(&pgvCrosstabRecordText)>("pgvCrosstabRecordText");
    const int32_t length = painter && text ? text(painter, nullptr, 0) : -1;
    if (length < 0) {
      HostLine(L"-1");
      return;
    }
    std::wstring record(static_cast<size_t>(length) + 1, L'\0');
    text(painter, record.data(), length + 1);
    record.resize(static_cast<size_t>(length));
    // Line breaks and tabs of the texts escaped, so the record is one line.
    std::wstring shown;
    for (wchar_t c : record)
      shown += c == L'\t' ? L"\\t" : c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : std::wstring(1, c);
    HostLine(shown);
    return;
  }
  const std::wstring what = args[next++];
  const bool required = what == L"crosstab" && next < args.size() && args[next] == L"required";
  if (required) ++next;
  if (!painter) {
    HostLine(L"-1");
    return;
  }
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  const int result = what == L"crosstab"
                         ? Export<decltype(&pgvCrosstabDialog)>("pgvCrosstabDialog")(painter, nullptr, required ? 1 : 0)
                         : Export<decltype(&pgvCrosstabWizardDialog)>("pgvCrosstabWizardDialog")(painter, nullptr);
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(result));
}

}  // namespace kxdevhost
