// Operations of the crosstab: the generation of a crosstab report from the report's
// rows and its crosstab definition.
#include "session.h"

namespace gvtool {
namespace {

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
  if (!made) {
    Print(L"0");
    return;
  }
  session.Adopt(made, false);
  session.EnsureData();
  Print(L"1");
}

const ToolOperation kOperations[] = {
    {L"--crosstab-def", 1, 0, CrosstabDef,
     "--crosstab-def static|dynamic  the crosstab of the rows as the tool's report: 1, or 0 when none was made"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
