// On the last painter opened:
// --dlg graph-data OBJECT: the "Graph Data" dialog (template 3478) over the graph control
//   OBJECT: the result (1 OK, 0 Cancel, -1 without a painter or such a graph control).
// --rte format NAME input|compute: the display-format page of the rich-text report's input
//   field or computed field NAME (PGV_RTE_FormatPropSheet) in a sheet of its own: the sheet's
//   result (1 applied, 0 cancelled), then `title TITLE`; -1 without a painter.
// --rte validation NAME: the validation page of the input field's column NAME
//   (PGV_RTE_ValidationPropSheet) likewise.
// --graph-settings CATEGORY VALUES SERIES TITLE TYPE: the report wizard's graph settings
//   (pgvApplyWizardGraphSettings; "-" for an empty text, TYPE the engine's graph type) on the
//   painter's current control: the result (1 applied, 0 no graph is current, -1 without a
//   painter).
// --composite NAMES COUNT: the members of a composite report (NAMES comma-separated) laid out
//   as nested report controls in the detail band (PGV_CompositeLayout): the controls made.
// The dialogs are shown (not quiet) for the --dialog script to answer.
#include "painter_pages_ops.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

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

// Runs `call` with the host's dialogs shown.
template <class Call>
int32_t Shown(Call call) {
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  const int32_t result = call();
  KcSetQuiet(quiet);
  return result;
}

typedef const wchar_t*(__stdcall* FormatSheet)(GvPainterContext*, const wchar_t*, PROPSHEETPAGEW*, int32_t);
typedef const wchar_t*(__stdcall* ValidationSheet)(GvPainterContext*, const wchar_t*, PROPSHEETPAGEW*);

// The page in a modal sheet of its own: 1 when applied (OK), 0 cancelled.
int32_t RunPage(PROPSHEETPAGEW* page) {
  PROPSHEETHEADERW header{};
  header.dwSize = PROPSHEETHEADERW_V1_SIZE;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  // Owned by the host's top-level window, which the sheet disables while it runs.
  header.hwndParent = GetAncestor(PainterView(), GA_ROOT);
  header.pszCaption = L"Rich Text Field";
  header.nPages = 1;
  header.ppsp = page;
  return PropertySheetW(&header) > 0 ? 1 : 0;
}

}  // namespace

bool IsPainterPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--graph-settings" || name == L"--composite") return true;
  if (next >= args.size()) return false;
  return (name == L"--dlg" && args[next] == L"graph-data") ||
         (name == L"--rte" && (args[next] == L"format" || args[next] == L"validation"));
}

void PainterPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  HWND view = PainterView();
  auto painterOf = Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf");
  if (name == L"--composite") {
    const std::wstring names = TakeArgument(args, next, L"NAMES");
    const long count = TakeNumber(args, next, L"COUNT");
    auto layout = Export<decltype(&PGV_CompositeLayout)>("PGV_CompositeLayout");
    HostLine(std::to_wstring(view && layout ? Shown([&] { return layout(view, names.c_str(), count); }) : -1));
    return;
  }
  if (name == L"--graph-settings") {
    std::wstring texts[4];
    static const wchar_t* const kNames[4] = {L"CATEGORY", L"VALUES", L"SERIES", L"TITLE"};
    for (int i = 0; i < 4; ++i) {
      texts[i] = TakeArgument(args, next, kNames[i]);
      if (texts[i] == L"-") texts[i].clear();
    }
    const long type = TakeNumber(args, next, L"TYPE");
    GvPainterContext* painter = view && painterOf ? painterOf(view) : nullptr;
    if (!painter) return HostLine(L"-1");
    GvWizardGraphSettings settings{texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                                   static_cast<int16_t>(type)};
    auto apply = Export<decltype(&pgvApplyWizardGraphSettings)>("pgvApplyWizardGraphSettings");
    return HostLine(std::to_wstring(apply(painter, &settings)));
  }
  const std::wstring what = args[next++];
  if (what == L"graph-data") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    auto dialog = Export<decltype(&PGV_GraphDataDialog)>("PGV_GraphDataDialog");
    HostLine(std::to_wstring(view && dialog ? Shown([&] { return dialog(view, object.c_str()); }) : -1));
    return;
  }
  const std::wstring field = TakeArgument(args, next, L"NAME");
  const bool input = what == L"validation" || TakeArgument(args, next, L"input|compute") == L"input";
  GvPainterContext* painter = view && painterOf ? painterOf(view) : nullptr;
  if (!painter) return HostLine(L"-1");
  PROPSHEETPAGEW page{};
  const wchar_t* title = nullptr;
  if (what == L"format")
    title = Export<FormatSheet>("PGV_RTE_FormatPropSheet")(painter, field.c_str(), &page, input ? 1 : 0);
  else title = Export<ValidationSheet>("PGV_RTE_ValidationPropSheet")(painter, field.c_str(), &page);
  if (!title) return HostLine(L"-1");
  HostLine(std::to_wstring(Shown([&] { return RunPage(&page); })));
  HostLine(std::wstring(L"title ") + title);
}

}  // namespace kxdevhost
