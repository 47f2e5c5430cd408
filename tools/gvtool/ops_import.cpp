// Importing rows through the semantic table's import slot as a host imports: a file
// by its extension or by the flags given, a text passed in place of a file, and a
// part of the rows through the import entry point.
#include <windows.h>

#include <stdint.h>

#include <cwchar>
#include <string>

#include "session.h"

namespace gvtool {
namespace {

constexpr int32_t kImportByExtension = 4;

// A whole decimal or 0x hexadecimal number, so that a file name that starts with a
// digit stays a file name.
bool WholeNumberArgument(const std::wstring& text, int32_t* value) {
  wchar_t* end = nullptr;
  const long number = std::wcstol(text.c_str(), &end, 0);
  if (text.empty() || !end || *end != L'\0') return false;
  *value = static_cast<int32_t>(number);
  return true;
}

// --import [FLAGS] PATH [START END]: ImportFile's result, the number of rows imported
// or a negative code. FLAGS go to the engine as given; without them the extension
// decides. START and END import those rows only.
void Import(Session& session, const std::vector<std::wstring>& args) {
  size_t at = 0;
  int32_t flags = kImportByExtension;
  if (args.size() >= 2 && WholeNumberArgument(args[0], &flags)) at = 1;
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(args[at].c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  const std::wstring path = n > 0 && n < std::size(full) ? std::wstring(full, n) : args[at];
  int32_t rows[2] = {1, 0};
  const size_t given = args.size() - at - 1;
  for (size_t i = 0; i < given; ++i)
    if (i >= 2 || !WholeNumberArgument(args[at + 1 + i], &rows[i])) {
      Print(L"gvtool: --import: START and END are row numbers, not " + args[at + 1 + i]);
      return;
    }
  session.EnsureData();
  int32_t result = 0;
  if (given == 0) {
    SEM(ImportFile, session.instance(), flags, path.c_str(), &result);
  } else if (auto import = g_engine->Export<GV_PFN_gvImportRows>("gvImportRows")) {
    const GVImportRowsRequest request = {path.c_str(), flags, rows[0], rows[1], 1, 0, 1};
    result = import(session.instance(), &request);
  } else {
    Print(L"!");
    return;
  }
  Print(Number(result));
}

// --import-text FLAGS TEXT: ImportFile with TEXT in place of a file name (the string
// source is flag 2).
void ImportText(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  int32_t result = 0;
  int32_t flags = 0;
  if (!WholeNumberArgument(args[0], &flags)) {
    Print(L"gvtool: --import-text: FLAGS is a number, not " + args[0]);
    return;
  }
  SEM(ImportFile, session.instance(), flags, args[1].c_str(), &result);
  Print(Number(result));
}

const ToolOperation kOperations[] = {
    {L"--import", 1, 3, Import,
     "--import [FLAGS] PATH [START END]  the rows of a file, by its extension or by FLAGS as ImportFile takes them\n"
     "                         (START to END only): the number imported, or the negative code"},
    {L"--import-text", 2, 0, ImportText,
     "--import-text FLAGS TEXT  the rows of TEXT (FLAGS with the string source 2: 258 tab-separated, 2050 CSV):\n"
     "                         the number imported, or the negative code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
