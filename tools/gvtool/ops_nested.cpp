// Operations of nested reports: the describe answer of a nested object's child for a
// parent row, through the external table's nested-child slots as a host reaches it.
#include "session.h"

namespace gvtool {
namespace {

// --child OBJECT ROW REQ: OBJECT and ROW may be paths ("a/b", "2/1") into the child's
// own nested objects; `!` when a child cannot be attached.
void Child(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  const std::vector<std::wstring> objects = Split(args[0], L'/');
  const std::vector<std::wstring> rows = Split(args[1], L'/');
  if (objects.size() != rows.size() || objects.empty()) return Print(L"!");
  std::vector<GVInstance*> attached;
  GVInstance* at = session.instance();
  for (size_t i = 0; i < objects.size() && at; ++i) {
    GVInstance* child = nullptr;
    HWND window = nullptr;
    const int32_t row = static_cast<int32_t>(MessageNumber(rows[i]));
    if (!EXT(GetNestedReportChild, at, objects[i].c_str(), row, &child, &window)) child = nullptr;
    if (child) attached.push_back(child);
    at = child;
  }
  if (!at) {
    Print(L"!");
  } else {
    wchar_t* answer = nullptr;
    SEM(Describe, at, args[2].c_str(), &answer);
    Print(TakeText(at, answer));
  }
  for (auto child = attached.rbegin(); child != attached.rend(); ++child) EXT(ReleaseNestedChild, 0, *child, 0);
}

const ToolOperation kOperations[] = {
    {L"--child", 3, 0, Child,
     "--child OBJECT ROW REQ  describe REQ of nested OBJECT's child attached to parent ROW (`!`: none)"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
