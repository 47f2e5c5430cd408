// Result sets: the tool's report offered as a result set, and a report built from it.
#include "session.h"

namespace gvtool {
namespace {

using KcDeleteFunction = decltype(&::KcDelete);

// --from-resultset: offers the report's rows as a result set, prints the source made
// from it and builds a report from it with its rows; that report becomes the tool's,
// keeping the connection, or "!compile" follows and the old report stays.
void FromResultSet(Session& session, const std::vector<std::wstring>&) {
  session.EnsureData();
  auto create = g_engine->Export<GV_PFN_gvCreateResultSet>("gvCreateResultSet");
  auto syntax = g_engine->Export<GV_PFN_gvSyntaxFromResultSet>("gvSyntaxFromResultSet");
  HMODULE kxcommon = GetModuleHandleW(L"kxcommon.dll");
  auto free = reinterpret_cast<KcDeleteFunction>(
      reinterpret_cast<void (*)(void)>(kxcommon ? GetProcAddress(kxcommon, "KcDelete") : nullptr));
  void* resultSet = nullptr;
  if (!create || !syntax || !free || create(session.instance(), 0, &resultSet) != 0 || !resultSet) {
    Print(L"!");
    return;
  }
  wchar_t* text = syntax(resultSet);
  Print(text ? std::wstring(text) : L"!");
  if (text) free(text);
  GVInstance* made = nullptr;
  int32_t status = 0;
  SEM(CreateFromResultSet, nullptr, session.instance(), resultSet, &made, &status);
  static_cast<IUnknown*>(resultSet)->Release();
  if (!made) {
    Print(L"!compile");
    return;
  }
  session.Adopt(made, true);
  if (status != 0) Print(L"! " + Number(status));
}

const ToolOperation kOperations[] = {
    {L"--from-resultset", 0, 0, FromResultSet,
     "--from-resultset       the report's rows as a result set: prints the source made from it; the report built from "
     "it (rows loaded) becomes the tool's, else !compile"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
