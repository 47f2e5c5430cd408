// Column-list requests and argument lists of generated reports, and the managed type table
// that maps a data source's type names to column types.
#include "layout/column_lists.h"

#include <string.h>
#include <wchar.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns column-list text, data-source descriptions and code-table text into records, and compares
// cell values. Both builders that read a description split its text at commas, keep the entries
// whose type passes the prefix test in Known, then look up the whole type name with RowOf. Records
// are allocated in one block from the caller's pool and zeroed, so a field left unset reads as 0.
// String views point into the caller's text, so that text must stay unchanged during the call. The
// one state shared between calls is the type table, built on first use and then constant.
struct ManagedType {
  std::wstring name;
  uint8_t type;
  int32_t kind;
  int32_t size;
  bool decimal;
};

// The 60 rows: each scalar with its array form (Byte and SByte have none), then the same
// names wrapped as nullable.
const std::vector<ManagedType>& ManagedTypes() {
  static const std::vector<ManagedType> table = [] {
    struct Base {
      const wchar_t* name;
      uint8_t type;
      int32_t kind;
      bool array;
    };
    static const Base bases[] = {
        {L"System.Boolean", GV_COLTYPE_LONG, 0, true},     {L"System.Char", GV_COLTYPE_STRING, 3, true},
        {L"System.Byte", GV_COLTYPE_ULONG, 1, false},      {L"System.DateTime", GV_COLTYPE_DATETIME, 5, true},
        {L"System.Decimal", GV_COLTYPE_DECIMAL, 11, true}, {L"System.Double", GV_COLTYPE_NUMBER, 1, true},
        {L"System.Int16", GV_COLTYPE_LONG, 1, true},       {L"System.Int32", GV_COLTYPE_LONG, 1, true},
        {L"System.Int64", GV_COLTYPE_DECIMAL, 11, true},   {L"System.SByte", GV_COLTYPE_LONG, 1, false},
        {L"System.Single", GV_COLTYPE_REAL, 1, true},      {L"System.String", GV_COLTYPE_STRING, 3, true},
        {L"System.TimeSpan", GV_COLTYPE_NUMBER, 1, true},  {L"System.UInt16", GV_COLTYPE_ULONG, 1, true},
        {L"System.UInt32", GV_COLTYPE_ULONG, 1, true},     {L"System.UInt64", GV_COLTYPE_DECIMAL, 11, true},
    };
    std::vector<ManagedType> rows;
    // The first pass makes the plain names and the second the nullable ones: 16 scalars and 14
    // arrays per pass give 60 rows.
    for (int nullable = 0; nullable < 2; ++nullable)
      for (const Base& base : bases) {
        const std::wstring name =
            nullable ? std::wstring(L"System.Nullable`1[") + base.name + L"]" : std::wstring(base.name);
        const bool isString = wcscmp(base.name, L"System.String") == 0;
        const bool isDecimal = wcscmp(base.name, L"System.Decimal") == 0;
        rows.push_back({name, base.type, base.kind, isString ? 40 : 8, isDecimal});
        // An array's kind is the next code after its scalar's, so System.Int32 has 1 and
        // System.Int32[] has 2. Kind 0 stays 0, because adding one would turn System.Boolean[]
        // into a number argument.
        if (base.array)
          rows.push_back({name + L"[]", base.type, base.kind == 0 ? 0 : base.kind + 1, isString ? 40 : 8, isDecimal});
      }
    return rows;
  }();
  return table;
}

// The row a text begins with (rows tried in order, each compared on its own length).
bool Known(std::wstring_view text) {
  for (const ManagedType& row : ManagedTypes())
    if (text.size() >= row.name.size() && text.compare(0, row.name.size(), row.name) == 0) return true;
  return false;
}

// The row of a whole name, compared without regard to case, or null.
const ManagedType* RowOf(std::wstring_view name) {
  // The lengths are compared first because the view need not end in a zero and a prefix must not
  // match: "System.Int32" must not find the row of "System.Int32[]".
  for (const ManagedType& row : ManagedTypes())
    if (row.name.size() == name.size() && _wcsnicmp(row.name.c_str(), name.data(), name.size()) == 0) return &row;
  return nullptr;
}

// The result has at least one part, even for empty text, so callers may read part 0 unchecked.
// Empty parts are kept, which preserves field positions: "id,long,,,K" gives five parts with K at
// index 4.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// The buffer must hold `most` + 1 characters, since the terminating zero is written after the last
// character copied.
void CopyName(wchar_t* out, std::wstring_view name, size_t most) {
  const size_t count = name.size() < most ? name.size() : most;
  wmemcpy(out, name.data(), count);
  out[count] = L'\0';
}

int LeadingNumber(std::wstring_view text) {
  int value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
    // Stopping here keeps the value within an int: the largest result is 99999999 * 10 + 9 =
    // 999999999. Text without a leading digit gives 0.
    if (value > 99999999) break;
  }
  return value;
}

GvColumnListRequest* NewRequest(KCPOOL pool, KCSUBPOOL sub, size_t count) {
  // The spare entry means that even an empty request has one zeroed entry after the header. Two
  // columns take 42 + 3 * 3099 = 9339 bytes.
  const size_t size = offsetof(GvColumnListRequest, entries) + sizeof(GvColumnListEntry) * (count + 1);
  auto* request = static_cast<GvColumnListRequest*>(KcPoolAlloc(pool, size, sub));
  if (!request) return nullptr;
  memset(request, 0, size);
  request->count = static_cast<int16_t>(count);
  return request;
}

// A type entry "TYPE NAME" (columns, separator ' ') or "TYPE:NAME" (arguments, ':'): the
// type and the name, the name cut at 63 characters.
bool TypeAndName(std::wstring_view entry, wchar_t separator, std::wstring_view* type, std::wstring_view* name) {
  // The cut is at the first separator, so later ones stay in the name. Without a separator the
  // whole entry is the type and the name is empty.
  const size_t at = entry.find(separator);
  *type = entry.substr(0, at);
  *name = at == std::wstring_view::npos ? std::wstring_view() : entry.substr(at + 1);
  if (name->size() > 63) *name = name->substr(0, 63);
  return Known(*type);
}

}  // namespace

int pgvColumnTypeCode(const wchar_t* name) {
  static const struct {
    const wchar_t* name;
    int code;
  } kCodes[] = {{L"string", GV_COLTYPE_STRING}, {L"decimal", GV_COLTYPE_DECIMAL}, {L"number", GV_COLTYPE_NUMBER},
                {L"long", GV_COLTYPE_LONG},     {L"ulong", GV_COLTYPE_ULONG},     {L"real", GV_COLTYPE_REAL},
                {L"date", GV_COLTYPE_DATE},     {L"time", GV_COLTYPE_TIME},       {L"datetime", GV_COLTYPE_DATETIME}};
  if (name)
    for (const auto& code : kCodes)
      if (wcscmp(name, code.name) == 0) return code.code;
  return GV_COLTYPE_STRING;
}

int pgvIsKnownManagedType(const wchar_t* text) { return text && Known(text) ? 1 : 0; }

int pgvManagedArgumentType(const wchar_t* name, size_t length) {
  if (!name) return -1;
  const ManagedType* row = RowOf(std::wstring_view(name, length));
  return row ? row->kind : -1;
}

GvColumnListRequest* pgvParseColumnListText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) {
  static constexpr std::wstring_view kEnd = L",\\t";
  std::vector<std::wstring_view> groups;
  if (text) {
    const std::wstring_view all(text);
    size_t start = 0;
    while (start < all.size()) {
      const size_t end = all.find(kEnd, start);
      // A group must be closed by the three-character end mark, so text that stops early is
      // refused before anything is allocated.
      if (end == std::wstring_view::npos) return nullptr;  // a last group without its end
      if (end - start > 259) return nullptr;
      groups.push_back(all.substr(start, end - start));
      start = end + kEnd.size();
    }
  }
  GvColumnListRequest* request = NewRequest(pool, sub, groups.size());
  if (!request) return nullptr;
  for (size_t n = 0; n < groups.size(); ++n) {
    GvColumnListEntry& entry = request->entries[n];
    // This default remains for types other than string and for a string without a length field. A
    // string whose length field is present but empty gets 0 instead.
    entry.lengthOrKind = 8;
    const std::vector<std::wstring_view> fields = Split(groups[n], L',');
    for (const std::wstring_view& field : fields)
      if (field.size() > 259) {
        KcPoolFree(pool, request);
        return nullptr;
      }
    CopyName(entry.name, fields[0], 512);
    // The field is a view into the longer text, so it is copied to a string to get the terminating
    // zero that the comparison needs.
    if (fields.size() > 1) entry.type = static_cast<uint8_t>(pgvColumnTypeCode(std::wstring(fields[1]).c_str()));
    else entry.type = GV_COLTYPE_STRING;
    // Fields are read by position, and a field that does not apply to the type is ignored.
    // "amt,decimal,7,2" leaves the length at 8 and sets decimals to 2, while "id,long,,,K" sets
    // just the type and the key.
    if (fields.size() > 2 && entry.type == GV_COLTYPE_STRING) entry.lengthOrKind = LeadingNumber(fields[2]);
    if (fields.size() > 3 && entry.type == GV_COLTYPE_DECIMAL)
      entry.decimals = static_cast<int16_t>(LeadingNumber(fields[3]));
    if (fields.size() > 4 && fields[4] == L"K") entry.key = 1;
  }
  return request;
}

GvColumnListRequest* pgvBuildColumnListFromSource(KCPOOL pool, KCSUBPOOL sub, const GvDataSourceDescription* source) {
  if (!source) return nullptr;
  std::vector<std::wstring_view> entries;
  if (source->columnText)
    for (const std::wstring_view& entry : Split(source->columnText, L',')) {
      std::wstring_view type, name;
      // Entries are filtered before the allocation because the request's size and count depend on
      // how many remain. The second loop splits the kept ones again.
      if (TypeAndName(entry, L' ', &type, &name)) entries.push_back(entry);
    }
  GvColumnListRequest* request = NewRequest(pool, sub, entries.size());
  if (!request) return nullptr;
  memcpy(request->sourceFields, source->fields, sizeof request->sourceFields);
  // The pointers are stored, not the characters, so the description's texts must outlive the
  // request.
  request->sourceText = source->text;
  request->argumentText = source->argumentText;
  request->sourceField32 = source->field32;
  request->argumentIndex = source->argumentIndex;
  for (size_t n = 0; n < entries.size(); ++n) {
    GvColumnListEntry& entry = request->entries[n];
    std::wstring_view type, name;
    TypeAndName(entries[n], L' ', &type, &name);
    CopyName(entry.name, name, 63);
    // When the prefix passed but no row has the whole name, type and kind keep the 0 from
    // NewRequest. Decimals become 2 for System.Decimal and its array and nullable forms;
    // System.Int64 shares the decimal column type but keeps 0.
    if (const ManagedType* row = RowOf(type)) {
      entry.type = row->type;
      entry.lengthOrKind = row->kind;
      if (row->decimal) entry.decimals = 2;
    }
  }
  return request;
}

GvRetrieveArgumentList* pgvBuildArgumentListFromSource(KCPOOL pool, KCSUBPOOL sub,
                                                       const GvDataSourceDescription* source) {
  if (!source || !source->argumentText) return nullptr;
  struct Kept {
    std::wstring_view name;
    uint8_t type;
  };
  std::vector<Kept> kept;
  const std::vector<std::wstring_view> entries = Split(source->argumentText, L',');
  for (size_t i = 0; i < entries.size(); ++i) {
    // The index counts all entries of the text, including those of unknown type, so this test
    // comes before the type filter. A negative index leaves out none.
    if (static_cast<int32_t>(i) == source->argumentIndex) continue;
    std::wstring_view type, name;
    if (!TypeAndName(entries[i], L':', &type, &name)) continue;
    const ManagedType* row = RowOf(type);
    kept.push_back({name, row ? row->type : static_cast<uint8_t>(0)});
  }
  if (kept.empty()) return nullptr;
  const size_t size = offsetof(GvRetrieveArgumentList, entries) + sizeof(GvRetrieveArgument) * (kept.size() + 1);
  auto* list = static_cast<GvRetrieveArgumentList*>(KcPoolAlloc(pool, size, sub));
  if (!list) return nullptr;
  memset(list, 0, size);
  list->count = list->countCopy = static_cast<int16_t>(kept.size());
  for (size_t n = 0; n < kept.size(); ++n) {
    CopyName(list->entries[n].name, kept[n].name, 63);
    list->entries[n].type = kept[n].type;
  }
  return list;
}

void pgvCellSnapshotReset(GvCellSnapshot* snapshot) {
  if (!snapshot) return;
  // Clearing comes first because it would wipe the presets set below. The text pointer is dropped
  // without being freed.
  memset(snapshot, 0, sizeof(*snapshot));
  KcDecReset(&snapshot->decimal, 0);
  snapshot->dateTime.year = static_cast<int16_t>(0x8001);
  snapshot->dateTime.hour = 255;
}

int pgvCellSnapshotEqual(const GvCellSnapshot* a, const GvCellSnapshot* b, int type) {
  if (!a || !b) return 0;
  // Nulls are settled before the type is looked at, so two null cells are equal even for a type
  // the switch does not handle.
  if (a->isNull || b->isNull) return a->isNull && b->isNull ? 1 : 0;
  const GvCellDateTime& x = a->dateTime;
  const GvCellDateTime& y = b->dateTime;
  const bool sameDate = x.year == y.year && x.month == y.month && x.day == y.day;
  const bool sameTime = x.hour == y.hour && x.minute == y.minute && x.second == y.second;
  switch (type) {
    case GV_COLTYPE_STRING:
    case 6:
      return wcscmp(a->text ? a->text : L"", b->text ? b->text : L"") == 0 ? 1 : 0;
    case GV_COLTYPE_NUMBER:
    case GV_COLTYPE_REAL:
    case GV_COLTYPE_LONG:
    case GV_COLTYPE_ULONG:
      return a->number == b->number ? 1 : 0;
    case GV_COLTYPE_DECIMAL: {
      double p = 0, q = 0;
      // A decimal that cannot be converted makes the cells different, even if both fail.
      if (KcDecToDouble(&p, &a->decimal) != KC_DEC_OK || KcDecToDouble(&q, &b->decimal) != KC_DEC_OK) return 0;
      return p == q ? 1 : 0;
    }
    case GV_COLTYPE_DATETIME:
      return sameDate && sameTime ? 1 : 0;
    case GV_COLTYPE_DATE:
      return sameDate ? 1 : 0;
    case GV_COLTYPE_TIME:
      return sameTime ? 1 : 0;
    default:
      return 0;
  }
}

std::vector<GvCodePair> pgvParseCodeTable(const wchar_t* text) {
  std::vector<GvCodePair> pairs;
  if (!text) return pairs;
  const wchar_t* p = text;
  // One leading slash is skipped, but a leading "//" is left for the loop, where it stands for a
  // slash that begins the first display value.
  if (*p == L'/' && p[1] != L'/') ++p;
  std::wstring values[2];
  int part = 0;
  bool open = false;
  auto add = [&](wchar_t c) {
    // The pair counts as begun even when the value is full and the character is dropped. This flag
    // lets a lone TAB produce a pair of empty values, while a stray "/" produces none.
    open = true;
    if (values[part].size() < GV_CODE_TABLE_ITEM_CHARS) values[part] += c;
  };
  auto end = [&] {
    if (open) pairs.emplace_back(values[0], values[1]);
    values[0].clear();
    values[1].clear();
    part = 0;
    open = false;
  };
  for (; *p; ++p) {
    // The doubled slash must be tested before the single one, or it would end the pair. "a//b" TAB
    // "1/" gives the display value "a/b" and the data value "1".
    if (*p == L'/' && p[1] == L'/') {
      add(L'/');
      ++p;
    } else if (*p == L'/') {
      // A TAB after the first one in a pair fails the next test and is kept as part of the data
      // value.
      end();
    } else if (*p == L'\t' && part == 0) {
      part = 1;
      open = true;
    } else {
      add(*p);
    }
  }
  // This stores a last pair that has no closing slash; after a closing slash nothing is open and
  // nothing is added.
  end();
  return pairs;
}

std::wstring pgvCodeTableText(const std::vector<GvCodePair>& pairs) {
  std::wstring text;
  auto put = [&](const std::wstring& value) {
    for (wchar_t c : value) {
      text += c;
      if (c == L'/') text += L'/';
    }
  };
  for (const GvCodePair& pair : pairs) {
    put(pair.first);
    text += L'\t';
    // The replacement applies when the whole data value matches in this exact case; display values
    // are left alone.
    put(pair.second == L"NULL!" ? std::wstring(L"null!") : pair.second);
    text += L'/';
  }
  return text;
}

std::vector<GvArgumentReference> pgvArgumentReferences(const std::wstring& text, bool (*first)(wchar_t),
                                                       bool (*part)(wchar_t)) {
  std::vector<GvArgumentReference> references;
  wchar_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Inside quotes the other quote character is plain text. A doubled quote closes and reopens
    // the quoted part, and an unclosed quote hides the rest of the text.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == L'\'' || c == L'"') {
      quote = c;
      continue;
    }
    if (c != L':' || i + 1 >= text.size() || !first(text[i + 1])) continue;
    // The first character has already been accepted by `first`, so `part` is asked from the second
    // on, and a name has at least one character. In "x=:ab" the colon is at 2, so the reference
    // starts at 3 with length 2.
    size_t end = i + 2;
    while (end < text.size() && part(text[end])) ++end;
    references.push_back({i + 1, end - i - 1});
    // The loop's increment then lands on the character after the name, so in ":a:b" the second
    // colon is still seen.
    i = end - 1;
  }
  return references;
}

std::wstring pgvFirstUnknownArgument(const std::wstring& text, const GvRetrieveArgumentList* arguments,
                                     bool (*first)(wchar_t), bool (*part)(wchar_t)) {
  for (const GvArgumentReference& reference : pgvArgumentReferences(text, first, part)) {
    const std::wstring name = text.substr(reference.at, reference.length);
    bool known = false;
    // A null list knows no names, so the first reference is returned. Since a reference is never
    // empty, an empty result can only mean that none was unknown.
    for (int k = 0; arguments && k < arguments->count && !known; ++k)
      known = _wcsicmp(arguments->entries[k].name, name.c_str()) == 0;
    if (!known) return name;
  }
  return L"";
}
