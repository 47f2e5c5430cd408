// Operations on the data of report files: row headers for the saves and loads that
// follow, a file's data loaded into the report, a file's data emptied.
#include <windows.h>

#include <string>

#include "ops_reportdata.h"

namespace gvtool {
namespace {
bool g_rowHeaders = false;
}  // namespace

void ApplyRowHeaders(Session& session) {
  auto set = g_engine->Export<GV_PFN_gvSetQFRRowHeaders>("gvSetQFRRowHeaders");
  if (set && g_rowHeaders) set(session.instance(), 1);
}

namespace {

// --row-headers: from then on saves and loads write and read row headers.
void RowHeaders(Session& session, const std::vector<std::wstring>&) {
  g_rowHeaders = true;
  ApplyRowHeaders(session);
}

// --load-data PATH: the file's rows into the report: the load's result.
void LoadData(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  auto load = g_engine->Export<GV_PFN_gvLoadDataFromFile>("gvLoadDataFromFile");
  if (!load) {
    Print(L"!");
    return;
  }
  ApplyRowHeaders(session);
  Print(std::to_wstring(load(session.instance(), args[0].c_str())));
}

// --empty-data PATH: the file's data emptied (no window): the result.
void EmptyData(Session&, const std::vector<std::wstring>& args) {
  auto save = g_engine->Export<GV_PFN_gvSaveQFRData>("gvSaveQFRData");
  if (!save) {
    Print(L"!");
    return;
  }
  Print(std::to_wstring(static_cast<int16_t>(save(args[0].c_str(), nullptr))));
}

const ToolOperation kOperations[] = {
    {L"--row-headers", 0, 0, RowHeaders,
     "--row-headers          saves and loads from then on write and read row headers"},
    {L"--load-data", 1, 0, LoadData,
     "--load-data PATH       the rows of the report file PATH loaded into the report: the result"},
    {L"--empty-data", 1, 0, EmptyData, "--empty-data PATH      the data of the report file PATH emptied: the result"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
