/*
 * Turns a key's column numbers into the text of the order grid and back, and wraps the property
 * rows, names and titles the key editors work with. On a fill, ColumnNames and OrderText produce a
 * text such as {b,a}. When the ticks change, SyncColumnOrder splits that text, adjusts it and
 * writes it back, and on a save ReadOrder looks the names up again as 1-based numbers. The
 * functions keep no state between calls, and they release the string objects they create or
 * receive.
 */
#include "keys/key_columns.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "base/db_support.h"

namespace kxdb::keys {

namespace {

bool SameName(const std::wstring& a, const std::wstring& b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  // _wcsicmp stops at a null character, so without the size check texts that differ only after an
  // embedded null would match.
  return a.size() == b.size() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one. The callers drop the
// empty ones.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t at) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// The text between the opening brace at 0 and the closing brace (or the end).
std::wstring Inner(const std::wstring& text) {
  // For "{a,b}" close is 4, and the three characters from position 1 are "a,b". Callers pass at
  // least three characters, so substr(1) stays in range.
  const size_t close = text.find(L'}', 1);
  return text.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
}

}  // namespace

std::vector<std::wstring> ColumnNames(KcDbTransaction* t, KcDbTable* table) {
  std::vector<std::wstring> names;
  if (table == nullptr) return names;
  if (table->columns == nullptr && t != nullptr) KcDbDescribeTable(t, table, 1);
  if (table->columns == nullptr) return names;
  for (void* item = KcListFirst(table->columns); item != nullptr; item = KcListNext(table->columns)) {
    const auto* column = static_cast<const KcDbTableColumn*>(item);
    // A column without a name still takes its place, because positions in this list are the column
    // numbers.
    names.emplace_back(column->name != nullptr ? column->name : L"");
  }
  return names;
}

std::wstring OrderText(const std::vector<std::wstring>& columns, int32_t count, const int32_t* numbers) {
  std::wstring text = L"{";
  bool first = true;
  for (int32_t i = 0; i < std::min<int32_t>(count, KC_DB_KEY_COLUMNS); ++i) {
    const int32_t n = numbers[i];
    if (n < 1 || static_cast<size_t>(n) > columns.size()) continue;
    // The flag decides on the comma because numbers can be skipped: with columns a, b, c and
    // numbers 9, 2 the result is {b}, without a leading comma.
    if (!first) text += L',';
    text += columns[static_cast<size_t>(n) - 1];
    first = false;
  }
  return text + L"}";
}

bool ReadOrder(const std::wstring& text, const std::vector<std::wstring>& columns, bool caseSensitive,
               std::vector<int32_t>* numbers) {
  numbers->clear();
  // The length as a string object reports it counts the terminator.
  if (text.size() + 1 <= 3) return false;
  for (const std::wstring& name : Split(Inner(text), L',')) {
    // Only matched names count towards the limit; names past it are dropped without an error.
    if (numbers->size() >= KC_DB_KEY_COLUMNS) break;
    if (name.empty()) continue;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!SameName(columns[i], name, caseSensitive)) continue;
      // With columns a, b, c the text {c,a} gives 3, 1.
      numbers->push_back(static_cast<int32_t>(i + 1));
      break;
    }
  }
  return true;
}

std::vector<std::wstring> SplitOrder(const std::wstring& text) {
  // The limit matches ReadOrder's: {} is too short, and {a} is the shortest text that holds a
  // name.
  if (text.size() + 1 < 4) return {};
  std::vector<std::wstring> names;
  for (std::wstring& name : Split(Inner(text), L','))
    if (!name.empty()) names.push_back(std::move(name));
  return names;
}

std::wstring JoinOrder(const std::vector<std::wstring>& names) {
  std::wstring text = L"{";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? L"," : L"") + names[i];
  return text + L"}";
}

// The first pass keeps the dragged order, the second appends what is new: order c, a, b with a, c,
// d ticked gives c, a, d. Names are compared exactly and repeats are dropped.
std::vector<std::wstring> SyncOrder(const std::vector<std::wstring>& order, const std::vector<std::wstring>& ticked) {
  std::vector<std::wstring> kept;
  for (const std::wstring& name : order)
    if (std::find(ticked.begin(), ticked.end(), name) != ticked.end() &&
        std::find(kept.begin(), kept.end(), name) == kept.end())
      kept.push_back(name);
  for (const std::wstring& name : ticked)
    if (!name.empty() && std::find(kept.begin(), kept.end(), name) == kept.end()) kept.push_back(name);
  return kept;
}

void SyncColumnOrder(IKX_Property* columns, IKX_Property* order) {
  if (columns == nullptr || order == nullptr) return;
  const std::wstring tickedText = RowText(columns);
  std::vector<std::wstring> ticked;
  if (!tickedText.empty())
    for (std::wstring& name : Split(tickedText, L'|'))
      if (!name.empty()) ticked.push_back(std::move(name));
  SetRowText(order, JoinOrder(SyncOrder(SplitOrder(RowText(order)), ticked)));
}

IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, UINT label) {
  if (list == nullptr) return nullptr;
  // Cut to 24 and 99 characters, the two texts add at most 123 to the description, for which
  // AddRowIn has 250.
  const std::wstring group = LoadText(kGroupGeneral).substr(0, 24);
  return AddRowIn(list, name, format, group, LoadText(label).substr(0, 99));
}

IKX_Property* AddRowIn(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, const std::wstring& group,
                       const std::wstring& label) {
  if (list == nullptr) return nullptr;
  // _snwprintf writes no terminator when the text fills the limit; the zeroed 251st element
  // supplies it.
  wchar_t description[251] = {};
  _snwprintf(description, 250, format, group.c_str(), label.c_str());
  IKcString* rowName = NewString(name);
  IKcString* text = NewString(description);
  IKX_Property* row = nullptr;
  if (rowName != nullptr && text != nullptr && FAILED(list->AddProperty(rowName, text, &row))) row = nullptr;
  if (rowName != nullptr) rowName->Release();
  if (text != nullptr) text->Release();
  return row;
}

std::wstring RowText(IKX_Property* row, int* length) {
  if (length != nullptr) *length = 0;
  if (row == nullptr) return {};
  IKcString* value = nullptr;
  if (FAILED(row->GetValueAsString(&value)) || value == nullptr) return {};
  if (length != nullptr) value->GetLength(length);
  std::wstring text = TextOf(value);
  value->Release();
  return text;
}

void SetRowText(IKX_Property* row, const std::wstring& text) {
  if (row == nullptr) return;
  // If the string cannot be made, the row keeps its old value.
  if (IKcString* value = NewString(text)) {
    row->SetValueAsString(value);
    value->Release();
  }
}

int RowBool(IKX_Property* row) {
  int value = 0;
  if (row == nullptr || FAILED(row->GetValueAsBool(&value))) return 0;
  return value ? 1 : 0;
}

// Taking the pointer by reference lets it be nulled, so a second call releases nothing.
void ReleaseRow(IKX_Property*& row) {
  if (row != nullptr) row->Release();
  row = nullptr;
}

std::wstring UserName(IKX_DBConnection* connection) {
  if (connection == nullptr) return {};
  IKcString* user = nullptr;
  if (SUCCEEDED(connection->GetUserId(&user)) && user != nullptr) {
    std::wstring text = TextOf(user);
    user->Release();
    // An empty id counts as unknown, and the login of the transaction is tried next.
    if (!text.empty()) return text;
  }
  KcDbTransaction* t = Transaction(connection);
  return t != nullptr && t->userName != nullptr ? t->userName : L"";
}

std::wstring ConnectionName(IKX_DBConnection* connection) {
  if (connection == nullptr) return {};
  IKcString* name = nullptr;
  if (FAILED(connection->GetProfile(&name)) || name == nullptr) return {};
  std::wstring text = TextOf(name);
  name->Release();
  return text;
}

bool ReadOnly(IKX_DBConnection* connection) {
  uint8_t flag = 0;
  // A null connection or a failed query counts as not read-only.
  return connection != nullptr && SUCCEEDED(connection->GetFlag1(&flag)) && flag != 0;
}

// The scan ends at capacity because a full field may lack a terminator. text itself must not be
// null.
std::wstring InlineText(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

std::wstring DisplayName(const KcDbTable* table, const std::wstring& user, bool ownerWithoutUser) {
  if (table == nullptr) return {};
  const std::wstring name = InlineText(table->name, KC_DB_OBJECT_NAME_CHARS);
  const std::wstring owner = table->owner != nullptr ? table->owner : L"";
  // Table orders of owner sales is shown as sales.orders to user anna and as orders to user sales;
  // the comparison is case-sensitive.
  const bool shown = !owner.empty() && (user.empty() ? ownerWithoutUser : owner != user);
  return (shown ? owner + L"." + name : name).substr(0, 199);
}

void CopyName(wchar_t* to, const std::wstring& from) {
  // Longer names are cut. The target needs room for KC_DB_OBJECT_NAME_CHARS characters, terminator
  // included.
  const size_t n = std::min<size_t>(from.size(), KC_DB_OBJECT_NAME_CHARS - 1);
  std::wmemcpy(to, from.c_str(), n);
  to[n] = L'\0';
}

std::wstring Title(UINT id, const std::wstring& a, const std::wstring& b, const std::wstring& c) {
  const std::wstring format = LoadText(id).substr(0, 49);
  wchar_t text[400] = {};
  _snwprintf(text, 399, format.c_str(), a.c_str(), b.c_str(), c.c_str());
  return text;
}

}  // namespace kxdb::keys
