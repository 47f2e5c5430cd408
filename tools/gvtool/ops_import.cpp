// Importing rows: a file by its extension, every row, through the semantic table's
// import slot as a host imports.
#include <windows.h>

#include <stdint.h>

#include <string>

#include "session.h"

namespace gvtool {
namespace {

constexpr int32_t kImportByExtension = 4;

// --import PATH: ImportFile's result, the number of rows imported or a negative code.
void Import(Session& session, const std::vector<std::wstring>& args) {
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(args[0].c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  const std::wstring path = n > 0 && n < std::size(full) ? std::wstring(full, n) : args[0];
  session.EnsureData();
  int32_t result = 0;
  SEM(ImportFile, session.instance(), kImportByExtension, path.c_str(), &result);
  Print(Number(result));
}

const ToolOperation kOperations[] = {
    {L"--import", 1, 0, Import,
     "--import PATH          the rows of a file, by its extension (.xml): the number imported, or the negative code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
