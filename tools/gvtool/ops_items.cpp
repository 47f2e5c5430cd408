// Operations of item access through the data owner: an item's text, setting an item
// from a text, and a column's type, on any report (nested children included).
#include "session.h"

namespace gvtool {
namespace {

// A column argument: a number as it is (above 1000 a computed field; bad numbers go to
// the engine, which answers for them), else a column's or computed field's name.
int32_t ColumnArgument(Session& session, const std::wstring& text) {
  long number = 0;
  if (WholeNumber(text, &number)) return static_cast<int32_t>(number);
  int32_t column = 0;
  EXT(LookupName, session.instance(), text.c_str(), &column);
  return column;
}

// --item ROW COL: the item's text, else "!" and the status.
void Item(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  auto get = g_engine->Export<GV_PFN_gvGetItemString>("gvGetItemString");
  if (!get) {
    Print(L"!");
    return;
  }
  const int32_t row = RowOf(args[0]), column = ColumnArgument(session, args[1]);
  std::wstring text(512, L'\0');
  int32_t length = static_cast<int32_t>(text.size());
  int32_t status = get(session.instance(), row, column, 0, 0, text.data(), &length);
  if (status == 0 && length >= static_cast<int32_t>(text.size())) {
    text.assign(static_cast<size_t>(length) + 1, L'\0');
    length = static_cast<int32_t>(text.size());
    status = get(session.instance(), row, column, 0, 0, text.data(), &length);
  }
  if (status != 0) {
    Print(L"! " + Number(static_cast<int16_t>(status)));
    return;
  }
  text.resize(std::wcslen(text.c_str()));
  Print(text);
}

// --item-set ROW COL TEXT: sets the item from the text; prints the status.
void ItemSet(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  int32_t status = 0;
  SEM(SetItemText, session.instance(), RowOf(args[0]), ColumnArgument(session, args[1]), 0, args[2].c_str(), &status);
  Print(Number(static_cast<int16_t>(status)));
}

// --column-type COL: the column's type code (a computed field's value type).
void ColumnType(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  auto type = g_engine->Export<GV_PFN_gvGetColumnType>("gvGetColumnType");
  Print(type ? Number(static_cast<int16_t>(type(session.instance(), ColumnArgument(session, args[0])))) : L"!");
}

const ToolOperation kOperations[] = {
    {L"--item", 2, 0, Item,
     "--item ROW COL         an item's text (COL above 1000 a computed field), else ! and the status"},
    {L"--item-set", 3, 0, ItemSet, "--item-set ROW COL TEXT  sets an item from TEXT by the column's type: the status"},
    {L"--column-type", 1, 0, ColumnType,
     "--column-type COL      the column's type code (a computed field's above 1000)"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
