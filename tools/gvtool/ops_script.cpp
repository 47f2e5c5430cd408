// Operations of the client script: the library file writer.
#include "session.h"

namespace gvtool {
namespace {

// --script-library PATH GROUPS OPTIONS: the engine's answer, a blank and its out result.
void ScriptLibrary(Session&, const std::vector<std::wstring>& args) {
  auto write = g_engine->Export<GV_PFN_gvGenerateScriptLibrary>("gvGenerateScriptLibrary");
  if (!write) {
    Print(L"!");
    return;
  }
  long groups = 0, options = 0;
  if (!WholeNumber(args[1], &groups) || !WholeNumber(args[2], &options)) {
    Print(L"! GROUPS and OPTIONS are numbers");
    return;
  }
  int32_t result = 0;
  const int32_t answer = write(args[0].c_str(), static_cast<int32_t>(groups), static_cast<int32_t>(options), &result);
  Print(Number(answer) + L" " + Number(result));
}

const ToolOperation kOperations[] = {
    {L"--script-library", 3, 0, ScriptLibrary,
     "--script-library PATH GROUPS OPTIONS  writes the client-script library (groups 1 common, 2 date-time, 4 number, "
     "8 string; options 1 events, 2 scripting): the answer and the result"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
