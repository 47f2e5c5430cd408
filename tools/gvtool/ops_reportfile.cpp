// Operations on report files: the definition save, the complete save into a storage
// image file or into a compound file the tool hands in as a host does, and the load of
// a report with its rows from a file.
#include <windows.h>
#include <objbase.h>

#include <stdint.h>

#include <string>

#include "ops_reportdata.h"

namespace gvtool {
namespace {

// A path as a full Windows path.
std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  return n > 0 && n < std::size(full) ? std::wstring(full, n) : path;
}

template <class T>
T Entry(const char* name) {
  T entry = g_engine->Export<T>(name);
  if (!entry) Print(L"! the engine has no export " + std::wstring(name, name + strlen(name)));
  return entry;
}

// --save-file PATH: the definition into a new compound file; gvSaveFile's result.
void SaveFile(Session& session, const std::vector<std::wstring>& args) {
  auto save = Entry<GV_PFN_gvSaveQFRFile>("gvSaveQFRFile");
  if (!save) return;
  session.EnsureData();
  Print(Number(save(FullPath(args[0]).c_str(), 0, session.instance(), 0, 0)));
}

// --save-qfr PATH: the complete save into a new storage image file (save-as type 12).
void SaveQfr(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  const std::wstring path = FullPath(args[0]);
  int32_t result = 0;
  SEM(SaveAs, session.instance(), 12, path.c_str(), 0, &result);
  Print(Number(result));
}

// --save-storage PATH: the complete save into a new compound file the tool opened.
void SaveStorage(Session& session, const std::vector<std::wstring>& args) {
  auto save = Entry<GV_PFN_gvSaveReportToStorage>("gvSaveReportToStorage");
  if (!save) return;
  session.EnsureData();
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(FullPath(args[0]).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                              &storage)) ||
      !storage) {
    Print(L"! cannot create " + args[0]);
    return;
  }
  const int32_t result = save(storage, session.instance(), -1);
  if (FAILED(storage->Commit(STGC_DEFAULT))) Print(L"! commit failed");
  storage->Release();
  Print(Number(result));
}

// --load-qfr PATH: the report of the file, then its rows: "1 R" with the data load's
// result, "0" when no report loaded. The report becomes the tool's, with its connection.
void LoadQfr(Session& session, const std::vector<std::wstring>& args) {
  auto create = Entry<GV_PFN_gvCreateFromQFRFile>("gvCreateFromQFRFile");
  auto load = Entry<GV_PFN_gvLoadReportFileData>("gvLoadReportFileData");
  if (!create || !load) return;
  GVInstance* loaded = create(FullPath(args[0]).c_str(), nullptr);
  if (!loaded) {
    Print(L"0");
    return;
  }
  session.Adopt(loaded, false);
  ApplyRowHeaders(session);
  session.EnsureData();
  Print(L"1 " + Number(load(session.instance(), -1)));
}

const ToolOperation kOperations[] = {
    {L"--save-file", 1, 0, SaveFile,
     "--save-file PATH       the definition into a new compound file: gvSaveFile's result"},
    {L"--save-qfr", 1, 0, SaveQfr,
     "--save-qfr PATH        the report with its rows into a new storage image file: the result"},
    {L"--save-storage", 1, 0, SaveStorage,
     "--save-storage PATH    the report with its rows into a new compound file handed in as a storage: the result"},
    {L"--load-qfr", 1, 0, LoadQfr,
     "--load-qfr PATH        the report and its rows from a report file: 1 R (R the data load's), or 0"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
