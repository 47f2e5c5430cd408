// Operations of save as text: the option word and the text encoding of the later
// saves, which --save-as passes on.
#include <string>

#include "session.h"

namespace gvtool {
namespace {

bool Code(const std::wstring& text, int32_t* value) {
  long code = 0;
  if (!WholeNumber(text, &code)) {
    Print(L"! bad number " + text);
    return false;
  }
  *value = static_cast<int32_t>(code);
  return true;
}

void SaveFlags(Session& session, const std::vector<std::wstring>& args) { Code(args[0], &session.saveFlags); }
void SaveEncoding(Session& session, const std::vector<std::wstring>& args) { Code(args[0], &session.saveEncoding); }

const ToolOperation kOperations[] = {
    {L"--save-flags", 1, 0, SaveFlags,
     "--save-flags N         the option word of the later --save-as (bit 0: column headings); prints nothing"},
    {L"--save-encoding", 1, 0, SaveEncoding,
     "--save-encoding N      the text encoding of the later --save-as: 2 ANSI, 4 UTF-8, 8 UTF-16LE, 9 UTF-16BE (each "
     "of the last three after a byte-order mark), -1 UTF-8 without a mark; prints nothing"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
