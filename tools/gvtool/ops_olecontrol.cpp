// An ActiveX control's properties as a host reaches them (named export).
#include <windows.h>

#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "session.h"

namespace gvtool {
namespace {

// --ole-prop OBJECT NAME [VALUE]: the property of the gob's control, set to VALUE first
// when given, as a text; the code when it fails.
void OleProperty(Session& session, const std::vector<std::wstring>& args) {
  auto property = g_engine->Export<GV_PFN_gvOleControlProperty>("gvOleControlProperty");
  if (!property) {
    Print(L"! the engine has no gvOleControlProperty");
    return;
  }
  wchar_t text[1024] = {};
  const wchar_t* value = args.size() > 2 ? args[2].c_str() : nullptr;
  const int32_t length = property(session.instance(), args[0].c_str(), args[1].c_str(), value, text, 1024);
  Print(length < 0 ? Number(length) : std::wstring(text));
}

const ToolOperation kOperations[] = {
    {L"--ole-prop", 2, 1, OleProperty,
     "--ole-prop OBJECT NAME [VALUE] a property of the gob's ActiveX control (set to VALUE first): its text, or the "
     "code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
