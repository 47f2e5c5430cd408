// The report's locale: the regional settings its values are shown with.
#include <string>

#include "session.h"

namespace gvtool {
namespace {

// --locale NAME: the report's gridvale.locale (a Windows locale name, empty for the
// user's settings): the modify's error text, empty when it took.
void Locale(Session& session, const std::vector<std::wstring>& args) {
  std::wstring quoted;
  for (wchar_t c : args[0]) {
    if (c == L'"' || c == L'~') quoted += L'~';
    quoted += c;
  }
  Print(session.Modify(L"gridvale.locale=\"" + quoted + L"\""));
}

const ToolOperation kOperations[] = {
    {L"--locale", 1, 0, Locale,
     "--locale NAME          the report's locale (de-DE; empty: the user's settings): the modify's error, or nothing"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
