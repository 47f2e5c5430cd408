// Operations of the crosstab: the generation of a crosstab report from the report's
// rows and its crosstab definition, the definition's lists and its dialog.
#include "session.h"

namespace gvtool {
namespace {

// A report the engine made becomes the tool's instance, keeping the connection: prints
// `adopted`, or `none` when nothing was made.
void AdoptMade(Session& session, GVInstance* made, const wchar_t* adopted, const wchar_t* none) {
  if (!made) {
    Print(none);
    return;
  }
  session.Adopt(made, false);
  session.EnsureData();
  Print(adopted);
}

// --crosstab-def static|dynamic: 1 when a crosstab report was generated, which then
// becomes the tool's instance with the connection; else 0.
void CrosstabDef(Session& session, const std::vector<std::wstring>& args) {
  const bool dynamic = args[0] == L"dynamic";
  if (!dynamic && args[0] != L"static") {
    Print(L"! the kind is static or dynamic");
    return;
  }
  auto generate = dynamic ? g_engine->Export<GV_PFN_gvCrossTabDefDynamic>("gvCrossTabDefDynamic")
                          : g_engine->Export<GV_PFN_gvCrossTabDef>("gvCrossTabDef");
  if (!generate) {
    Print(L"! the engine has no crosstab generation");
    return;
  }
  session.EnsureData();
  GVInstance* made = nullptr;
  generate(session.instance(), &made);
  AdoptMade(session, made, L"1", L"0");
}

// --crosstab-define COLUMNS ROWS VALUES: the dialog's OK with these three list texts:
// the tool's report (the same instance and window) rebuilt in place into the crosstab
// they compute: 0, or 1 when they are refused (the refusal shows its message).
void CrosstabDefine(Session& session, const std::vector<std::wstring>& args) {
  auto define = g_engine->Export<GV_PFN_gvCrosstabDefine>("gvCrosstabDefine");
  if (!define) {
    Print(L"! the engine has no crosstab definition change");
    return;
  }
  session.EnsureData();
  Print(define(session.instance(), args[0].c_str(), args[1].c_str(), args[2].c_str()) == 0 ? L"0" : L"1");
}

// --crosstab-lists: the definition through external slot 111, four tab-separated lines
// (source names, rows, columns, values), or the status when it is not positive.
void CrosstabLists(Session& session, const std::vector<std::wstring>&) {
  session.EnsureData();
  wchar_t** lists[4] = {};
  int32_t counts[4] = {};
  int32_t status = 0;
  EXT(GetCrosstabDefinition, session.instance(), &lists[0], &counts[0], &lists[1], &counts[1], &lists[2], &counts[2],
      &lists[3], &counts[3], &status);
  if (status <= 0) {
    Print(Number(status));
    return;
  }
  for (int i = 0; i < 4; ++i) {
    std::wstring line;
    for (int32_t t = 0; t < counts[i]; ++t) {
      if (t) line += L"\t";
      line += lists[i][t];
      EXT(PoolFree, session.instance(), lists[i][t]);
    }
    EXT(PoolFree, session.instance(), lists[i]);
    Print(line);
  }
}

// --crosstab-dialog: the crosstab definition dialog of the report's window (answered by
// --dialog): 1 when OK wrote the definition back and the crosstab computes by it, else 0.
void CrosstabDialog(Session& session, const std::vector<std::wstring>&) {
  auto dialog = g_engine->Export<GV_PFN_gvWndCrosstabDialog>("gvWndCrosstabDialog");
  HWND window = session.EnsureWindow();
  if (!dialog || !window) {
    Print(L"! the crosstab dialog cannot be shown");
    return;
  }
  session.EnsureData();
  Print(Number(dialog(window)));
}

const ToolOperation kOperations[] = {
    {L"--crosstab-def", 1, 0, CrosstabDef,
     "--crosstab-def static|dynamic  the crosstab of the rows as the tool's report: 1, or 0 when none was made"},
    {L"--crosstab-define", 3, 0, CrosstabDefine,
     "--crosstab-define COLUMNS ROWS VALUES  the report rebuilt in place by a new crosstab definition (the "
     "dialog's OK): 0, or 1"},
    {L"--crosstab-lists", 0, 0, CrosstabLists,
     "--crosstab-lists  the crosstab definition: source names, rows, columns, values (tab-separated lines), or -1/-2"},
    {L"--crosstab-dialog", 0, 0, CrosstabDialog,
     "--crosstab-dialog      the crosstab definition dialog (answered by --dialog): 1 when OK wrote it back, else 0"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
