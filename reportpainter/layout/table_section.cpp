// The table section of a written report source, read and rewritten as text: the section
// is found at the start of a line, its items at the section's own parenthesis depth;
// quoted values (with their tilde escapes) are passed over whole.
#include "layout/table_section.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

namespace {

// Finds the table section of a report source and edits it as text, and turns argument blocks and
// column entries into the painter's lists and the section's source form. FindTable gives the
// section and its items as offsets into the text; EntryName and EntryAttributes look inside one
// column item, and all three step over values with PastValue. The offsets hold for the text they
// were read from, so each editing function runs FindTable afresh, and pgvSetTableColumn runs it
// again after its replacements. When no section is found, the editing functions return 0 and leave
// the text as it is.
struct Item {
  std::wstring keyword;
  size_t start = 0;  // the keyword's first character
  size_t end = 0;    // past the value
};

// The other members count for something only while `open` is set: a section without its closing
// parenthesis gets `open` back to npos although items may have been gathered.
struct Section {
  size_t open = std::wstring::npos;  // the section's "("
  size_t close = 0;                  // its ")"
  std::vector<Item> items;
};

// Past the quoted text that starts at `at` (its opening quote).
size_t PastQuoted(const std::wstring& text, size_t at) {
  // Only the same kind of quote ends the text, so an apostrophe inside double quotes is an
  // ordinary character. A tilde takes the next character with it: in "a~"b" the middle quote is
  // passed over.
  const wchar_t quote = text[at];
  size_t p = at + 1;
  while (p < text.size() && text[p] != quote) p += text[p] == L'~' ? 2 : 1;
  // A tilde as the last character carries p one past the end, so an unclosed text answers with the
  // size rather than with p.
  return p < text.size() ? p + 1 : text.size();
}

// Past a value: a parenthesised group, a quoted text or a word.
size_t PastValue(const std::wstring& text, size_t at) {
  if (at >= text.size()) return at;
  if (text[at] == L'"' || text[at] == L'\'') return PastQuoted(text, at);
  if (text[at] == L'(') {
    int depth = 0;
    size_t p = at;
    while (p < text.size()) {
      const wchar_t c = text[p];
      // Quoted texts inside the group are skipped whole, so a parenthesis in a value such as "a)b"
      // does not change the depth.
      if (c == L'"' || c == L'\'') {
        p = PastQuoted(text, p);
        continue;
      }
      if (c == L'(') ++depth;
      if (c == L')' && --depth == 0) return p + 1;
      ++p;
    }
    // A group that is never closed reaches to the end of the text.
    return text.size();
  }
  // A word stops at either parenthesis: for "char(20)" this gives the place of the "(", and a
  // caller that wants the length too has to step over the group itself. At a blank or a
  // parenthesis that closes, `at` comes back unchanged.
  size_t p = at;
  while (p < text.size() && !iswspace(text[p]) && text[p] != L')' && text[p] != L'(') ++p;
  return p;
}

Section FindTable(const std::wstring& text) {
  Section section;
  for (size_t line = 0; line < text.size();) {
    size_t p = line;
    while (p < text.size() && (text[p] == L' ' || text[p] == L'\t')) ++p;
    size_t word = p;
    while (p < text.size() && iswalpha(text[p])) ++p;
    // The whole run of letters is compared, so a line starting with "tables(" is not taken for the
    // section.
    const std::wstring keyword = text.substr(word, p - word);
    while (p < text.size() && text[p] == L' ') ++p;
    if (_wcsicmp(keyword.c_str(), L"table") == 0 && p < text.size() && text[p] == L'(') {
      section.open = p;
      break;
    }
    const size_t next = text.find(L'\n', line);
    if (next == std::wstring::npos) return section;
    line = next + 1;
  }
  if (section.open == std::wstring::npos) return section;
  size_t p = section.open + 1;
  while (p < text.size()) {
    const wchar_t c = text[p];
    // Nested groups are consumed by PastValue below, so a closing parenthesis met here is the
    // section's own.
    if (c == L')') {
      section.close = p;
      return section;
    }
    if (iswspace(c) || c == L',') {
      ++p;
      continue;
    }
    Item item;
    item.start = p;
    while (p < text.size() && (iswalnum(text[p]) || text[p] == L'_' || text[p] == L'.')) ++p;
    item.keyword = text.substr(item.start, p - item.start);
    while (p < text.size() && text[p] == L' ') ++p;
    if (p < text.size() && text[p] == L'=') {
      ++p;
      while (p < text.size() && text[p] == L' ') ++p;
      // For `column=(type=long name=a)` the whole group is one value, so the item ends just past
      // its ")" and the attributes inside do not become items.
      p = PastValue(text, p);
    } else if (item.keyword.empty()) {
      p = PastValue(text, p);
      if (p == item.start) ++p;
    }
    item.end = p;
    section.items.push_back(item);
  }
  // Callers test `open` alone, so resetting it makes an unfinished section count as not found and
  // keeps them from editing at a `close` that was never set.
  section.open = std::wstring::npos;  // no closing parenthesis
  return section;
}

// Null gives a pair of quotes with nothing between. The tilde is escaped along with the quote so
// that PastQuoted finds the same end again: a"b becomes "a~"b".
std::wstring Quote(const wchar_t* text) {
  std::wstring out = L"\"";
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'"' || *c == L'~') out += L'~';
    out += *c;
  }
  return out + L"\"";
}

// The name an item's column entry gives (`name=` at the entry's own depth), or empty.
std::wstring EntryName(const std::wstring& text, const Item& item) {
  // An item without a group has no name; the bound keeps the search from running into the
  // parenthesis of a later item.
  size_t p = text.find(L'(', item.start);
  if (p == std::wstring::npos || p >= item.end) return L"";
  ++p;
  while (p < item.end) {
    while (p < item.end && (iswspace(text[p]) || text[p] == L',')) ++p;
    const size_t word = p;
    while (p < item.end && (iswalnum(text[p]) || text[p] == L'_' || text[p] == L'.')) ++p;
    const std::wstring keyword = text.substr(word, p - word);
    while (p < item.end && text[p] == L' ') ++p;
    if (p >= item.end || text[p] != L'=') {
      // Steps over a character that starts no word, without which the loop would stand still.
      // After `type=char(20)` the value ends at "(", which is skipped here; "20" is then read as a
      // word without "=" and passed over, and so is the ")".
      if (p == word) ++p;
      continue;
    }
    ++p;
    while (p < item.end && text[p] == L' ') ++p;
    const size_t value = p;
    p = PastValue(text, p);
    if (_wcsicmp(keyword.c_str(), L"name") == 0) {
      std::wstring name = text.substr(value, p - value);
      // Only the outer double quotes are taken off; tilde escapes inside the name stay as written.
      if (name.size() >= 2 && name.front() == L'"') name = name.substr(1, name.size() - 2);
      return name;
    }
  }
  return L"";
}

struct Attribute {
  std::wstring keyword;
  size_t start = 0;       // the keyword's first character
  size_t valueStart = 0;  // the value's first character
  size_t valueEnd = 0;    // past the value
};

// The attributes of an item's column entry at the entry's own depth.
std::vector<Attribute> EntryAttributes(const std::wstring& text, const Item& item) {
  std::vector<Attribute> attributes;
  size_t p = text.find(L'(', item.start);
  if (p == std::wstring::npos || p >= item.end) return attributes;
  ++p;
  while (p < item.end) {
    while (p < item.end && (iswspace(text[p]) || text[p] == L',')) ++p;
    Attribute attribute;
    attribute.start = p;
    while (p < item.end && (iswalnum(text[p]) || text[p] == L'_' || text[p] == L'.')) ++p;
    attribute.keyword = text.substr(attribute.start, p - attribute.start);
    while (p < item.end && text[p] == L' ') ++p;
    if (p >= item.end || text[p] != L'=') {
      if (p == attribute.start) ++p;
      continue;
    }
    ++p;
    while (p < item.end && text[p] == L' ') ++p;
    attribute.valueStart = p;
    // Noted before PastValue moves p. Without the extra step for a word, replacing the type in
    // `type=char(20)` by "long" would leave "long(20)".
    const bool word = p < item.end && text[p] != L'(' && text[p] != L'"' && text[p] != L'\'';
    p = PastValue(text, p);
    // A word's own parenthesis belongs to it: "char(20)".
    if (word && p < item.end && text[p] == L'(') p = PastValue(text, p);
    attribute.valueEnd = p;
    attributes.push_back(attribute);
  }
  return attributes;
}

// The text's stored-rows section: the "data(" at the start of a line after `from`, as
// [start, end), or start npos.
std::pair<size_t, size_t> StoredRows(const std::wstring& text, size_t from) {
  // The search begins with the line after the first line feed, so a "data(" on the same line as
  // `from` is not seen.
  for (size_t line = text.find(L'\n', from); line != std::wstring::npos; line = text.find(L'\n', line + 1)) {
    size_t p = line + 1;
    while (p < text.size() && (text[p] == L' ' || text[p] == L'\t')) ++p;
    if (_wcsnicmp(text.c_str() + p, L"data", 4) != 0) continue;
    size_t open = p + 4;
    while (open < text.size() && text[open] == L' ') ++open;
    // The four letters are compared as a prefix, so this test is what turns away a line such as
    // "database(".
    if (open >= text.size() || text[open] != L'(') continue;
    // The range also takes in the blanks and line breaks after the group, so removing the rows
    // leaves no empty lines; whoever replaces them has to write a line break again.
    size_t end = PastValue(text, open);
    while (end < text.size() && (text[end] == L' ' || text[end] == L'\r' || text[end] == L'\n')) ++end;
    return {line + 1, end};
  }
  return {std::wstring::npos, 0};
}

}  // namespace

GvArgumentList* pgvArgumentsFromBlock(GvPainterContext* context, const GvRetrieveArgumentList* block) {
  if (!context || !block || block->count <= 0) return nullptr;
  const int count = block->count;
  const size_t bytes = sizeof(GvArgumentList) + sizeof(GvArgument) * static_cast<size_t>(count);
  auto* list = static_cast<GvArgumentList*>(KcPoolAlloc(context->pool, bytes, context->subPool));
  if (!list) return nullptr;
  // Zeroed so that an argument with an empty value keeps a null value pointer.
  memset(list, 0, bytes);
  static const int16_t kTypes[] = {GV_ARGUMENT_NUMBER, GV_ARGUMENT_STRING, GV_ARGUMENT_DATETIME,
                                   GV_ARGUMENT_DATE,   GV_ARGUMENT_TIME,   GV_ARGUMENT_DECIMAL};
  for (int i = 0; i < count; ++i) {
    const GvRetrieveArgument& from = block->entries[i];
    wchar_t name[128];
    // wcsncpy writes no terminator when it fills its limit, hence the zero set by hand; names are
    // cut to 127 characters, and values below to 99.
    wcsncpy(name, from.name, 127);
    name[127] = 0;
    list->entries[i].name = KcPoolStrDup(context->pool, name, context->subPool);
    wchar_t value[100];
    wcsncpy(value, from.value, 99);
    value[99] = 0;
    if (value[0]) list->entries[i].value = KcPoolStrDup(context->pool, value, context->subPool);
    const int code = from.type;
    // Codes come in pairs, the even one being the list. Code 4 gives (4-1)/2 = 1, the string type,
    // and the remainder 1 adds the list flag; code 11 gives index 5 and remainder 0, a plain
    // decimal.
    list->entries[i].type = code >= 1 && code <= 12
                                ? static_cast<int16_t>(kTypes[(code - 1) / 2] | ((code - 1) % 2 ? GV_ARGUMENT_LIST : 0))
                                : static_cast<int16_t>(GV_ARGUMENT_NUMBER);
    list->capacity = list->count = static_cast<int16_t>(i + 1);
  }
  return list;
}

// The values of the arguments are not compared, so lists that differ in nothing else count as the
// same. A null name equals an empty one.
int pgvSameArguments(const GvArgumentList* a, const GvArgumentList* b) {
  const int na = a ? a->count : 0, nb = b ? b->count : 0;
  if (na != nb) return 0;
  for (int i = 0; i < na; ++i) {
    const GvArgument &x = a->entries[i], &y = b->entries[i];
    if (x.type != y.type || wcscmp(x.name ? x.name : L"", y.name ? y.name : L"") != 0) return 0;
  }
  return 1;
}

std::wstring pgvArgumentsText(const GvArgumentList* arguments) {
  static const wchar_t* const kWords[] = {L"", L"number", L"decimal", L"string", L"datetime", L"date", L"time"};
  std::wstring text = L"(";
  for (int i = 0; arguments && i < arguments->count; ++i) {
    const GvArgument& argument = arguments->entries[i];
    // The low byte is the index into the words; the list flag is tested apart from it and adds a
    // suffix, so a list of strings reads "stringlist". No arguments give "()".
    const int type = argument.type & 0xFF;
    if (i) text += L", ";
    text += L"(" + Quote(argument.name) + L", " + (type >= 1 && type <= 6 ? kWords[type] : L"number") +
            ((argument.type & GV_ARGUMENT_LIST) ? L"list" : L"") + L")";
  }
  return text + L")";
}

std::wstring pgvColumnTypeText(const GvColumnEntry& column) {
  wchar_t type[40];
  switch (column.type) {
    case GV_COLUMN_CHAR:
      // A length of zero or less is written as 10, so the source always carries a positive length.
      swprintf(type, 40, L"char(%ld)", static_cast<long>(column.charLength > 0 ? column.charLength : 10));
      break;
    case GV_COLUMN_DECIMAL:
      swprintf(type, 40, L"decimal(%d)", column.decimals);
      break;
    case GV_COLUMN_DATETIME:
      wcscpy(type, L"datetime");
      break;
    case GV_COLUMN_DATE:
      wcscpy(type, L"date");
      break;
    case GV_COLUMN_TIME:
      wcscpy(type, L"time");
      break;
    case GV_COLUMN_TIMESTAMP:
      wcscpy(type, L"timestamp");
      break;
    case GV_COLUMN_REAL:
      wcscpy(type, L"real");
      break;
    case GV_COLUMN_LONG:
      wcscpy(type, L"long");
      break;
    case GV_COLUMN_ULONG:
      wcscpy(type, L"ulong");
      break;
    // Type codes without a case here are also written as "number", which is why pgvSetTableColumn
    // checks the code before it replaces an entry's type.
    default:
      wcscpy(type, L"number");
  }
  return type;
}

std::wstring pgvColumnText(const GvColumnEntry& column) {
  std::wstring text = L"column=(type=" + pgvColumnTypeText(column);
  if (column.updateWhereClause) text += L" updatewhereclause=yes";
  // The name goes in as it stands, without quotes, whereas the database name is quoted and
  // escaped.
  text += std::wstring(L" name=") + (column.name ? column.name : L"");
  if (column.dbName) text += L" dbname=" + Quote(column.dbName);
  return text + L")";
}

int pgvSetTableArguments(std::wstring* syntax, const GvArgumentList* arguments) {
  if (!syntax) return 0;
  const Section section = FindTable(*syntax);
  if (section.open == std::wstring::npos) return 0;
  const bool any = arguments && arguments->count > 0;
  const std::wstring written = any ? L"arguments=" + pgvArgumentsText(arguments) : L"";
  for (const Item& item : section.items)
    if (_wcsicmp(item.keyword.c_str(), L"arguments") == 0) {
      // The range covers keyword and value, so an empty `written` removes the item altogether.
      // Returning at once matters, as the remaining items' offsets no longer fit the text.
      syntax->replace(item.start, item.end - item.start, written);
      return 1;
    }
  if (any) syntax->insert(section.close, L" " + written + L"\r\n");
  return 1;
}

int pgvSetTableValue(std::wstring* syntax, const wchar_t* keyword, const std::wstring& value) {
  if (!syntax || !keyword) return 0;
  const Section section = FindTable(*syntax);
  if (section.open == std::wstring::npos) return 0;
  for (const Item& item : section.items)
    if (_wcsicmp(item.keyword.c_str(), keyword) == 0) {
      // The keyword is written in the caller's spelling and the value without quoting or escaping.
      syntax->replace(item.start, item.end - item.start, std::wstring(keyword) + L"=" + value);
      return 1;
    }
  return 0;
}

std::vector<std::wstring> pgvTableColumnNames(const std::wstring& syntax) {
  std::vector<std::wstring> names;
  const Section section = FindTable(syntax);
  if (section.open == std::wstring::npos) return names;
  // A column entry without a name adds an empty string, so the positions in the result match the
  // order of the entries.
  for (const Item& item : section.items)
    if (_wcsicmp(item.keyword.c_str(), L"column") == 0) names.push_back(EntryName(syntax, item));
  return names;
}

int pgvAppendTableColumn(std::wstring* syntax, const GvColumnEntry& column) {
  if (!syntax) return 0;
  const Section section = FindTable(*syntax);
  if (section.open == std::wstring::npos) return 0;
  size_t at = section.open + 1;
  // Runs through all the items so that the last column entry decides the place.
  for (const Item& item : section.items)
    if (_wcsicmp(item.keyword.c_str(), L"column") == 0) at = item.end;
  // A blank is added only where none follows, which keeps the new entry apart from an item
  // standing directly behind it.
  const bool spaced = at < syntax->size() && iswspace((*syntax)[at]);
  syntax->insert(at, (at == section.open + 1 ? L"" : L"\r\n") + pgvColumnText(column) + (spaced ? L"" : L" "));
  return 1;
}

int pgvSetTableColumn(std::wstring* syntax, const wchar_t* name, const GvColumnEntry& column) {
  if (!syntax || !name) return 0;
  const Section section = FindTable(*syntax);
  if (section.open == std::wstring::npos) return 0;
  for (const Item& item : section.items) {
    if (_wcsicmp(item.keyword.c_str(), L"column") != 0 || _wcsicmp(EntryName(*syntax, item).c_str(), name) != 0)
      continue;
    std::vector<Attribute> attributes = EntryAttributes(*syntax, item);
    // A type the painter has no code for (a blob's) stays as the entry gives it.
    const bool known = column.type == GV_COLUMN_CHAR || column.type == GV_COLUMN_NUMBER ||
                       (column.type >= GV_COLUMN_DATETIME && column.type <= GV_COLUMN_TIMESTAMP) ||
                       (column.type >= GV_COLUMN_DECIMAL && column.type <= GV_COLUMN_ULONG);
    // An empty keyword or an empty value marks an attribute to be left alone, so a null name or
    // database name does not wipe out what the entry has.
    const std::pair<const wchar_t*, std::wstring> wanted[] = {
        {known ? L"type" : L"", pgvColumnTypeText(column)},
        {L"name", column.name ? column.name : L""},
        {L"dbname", column.dbName && column.dbName[0] ? Quote(column.dbName) : L""}};
    // From the last attribute back, so that the places before stay as they are.
    std::wstring added;
    // Attributes the entry lacks are gathered first and inserted after the replacements; inserting
    // them now would shift the offsets still to be used.
    for (const auto& [keyword, value] : wanted) {
      bool found = false;
      for (const Attribute& a : attributes) found = found || _wcsicmp(a.keyword.c_str(), keyword) == 0;
      if (!found && keyword[0] && !value.empty()) added += std::wstring(L" ") + keyword + L"=" + value;
    }
    // With type at 10 and name at 20, say, changing the name first leaves the type's offsets
    // valid, whatever the new length.
    for (size_t i = attributes.size(); i-- > 0;) {
      const Attribute& a = attributes[i];
      for (const auto& [keyword, value] : wanted) {
        if (!keyword[0] || value.empty() || _wcsicmp(a.keyword.c_str(), keyword) != 0) continue;
        syntax->replace(a.valueStart, a.valueEnd - a.valueStart, value);
      }
    }
    if (!added.empty()) {
      // Before the entry's closing parenthesis, found again after the changes.
      const Section again = FindTable(*syntax);
      // The entry is looked up by the column's new name, because `name=` may just have been
      // rewritten.
      for (const Item& entry : again.items)
        if (_wcsicmp(entry.keyword.c_str(), L"column") == 0 &&
            _wcsicmp(EntryName(*syntax, entry).c_str(), column.name ? column.name : L"") == 0 && entry.end > 0 &&
            (*syntax)[entry.end - 1] == L')') {
          // With a database name t.a, `column=(type=long name=a)` becomes `column=(type=long
          // name=a dbname="t.a" )`.
          syntax->insert(entry.end - 1, added + L" ");
          break;
        }
    }
    return 1;
  }
  return 0;
}

int pgvSetStoredRows(std::wstring* syntax, const wchar_t* rows) {
  if (!syntax) return 0;
  const Section section = FindTable(*syntax);
  if (section.open == std::wstring::npos) return 0;
  const bool any = rows && rows[0];
  // Searching from the section's end passes over lines inside the table section that begin with
  // "data(".
  const std::pair<size_t, size_t> had = StoredRows(*syntax, section.close);
  // The line break makes up for the one StoredRows counts into the range being replaced.
  const std::wstring written = any ? std::wstring(rows) + L"\r\n" : L"";
  if (had.first != std::wstring::npos) {
    syntax->replace(had.first, had.second - had.first, written);
  } else if (any) {
    // New rows have to start a line, or StoredRows would not find them next time. When the section
    // ends on the text's last line without a line feed, a line break is put in first.
    const size_t line = syntax->find(L'\n', section.close);
    syntax->insert(line == std::wstring::npos ? syntax->size() : line + 1,
                   line == std::wstring::npos ? L"\r\n" + written : written);
  }
  return 1;
}
