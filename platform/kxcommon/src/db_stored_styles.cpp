// Database interface: the stored display formats and edit styles of our catalogue tables,
// read once per record and walked in the order of their names. A named edit style's rows
// (kx_catalog_editstyle_rows) come first; the one-row table gives the styles without rows.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <string>
#include <vector>

#include "db_internal.h"

namespace kxdb {

// The rows of one catalogue table: texts kept here, entries pointing into them.
struct StoredCatalog {
  std::deque<std::wstring> texts;
  std::vector<KcDbDisplayFormat> formats;
  std::vector<KcDbStoredEditStyle> styles;

  const wchar_t* Keep(const std::wstring& text, bool nullWhenEmpty) {
    if (text.empty() && nullWhenEmpty) return nullptr;
    texts.push_back(text);
    return texts.back().c_str();
  }
};

bool HasColumn(KcDbTransaction* t, State& s, const wchar_t* table, const wchar_t* column) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::wstring tableName = table, columnName = column;
  if (!OdbcSucceeded(SQLColumnsW(h, nullptr, 0, nullptr, 0, tableName.data(), SQL_NTS, columnName.data(), SQL_NTS)))
    return false;
  bool found = false;
  while (!found) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA || !OdbcSucceeded(rc)) break;
    found = EqualsNoCase(ColumnText(h, 4), column);
  }
  return found;
}

namespace {

bool LessNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a ? a : L"", b ? b : L"") < 0; }

// Runs `sql` and hands each row to `row`; false with the error on the record.
template <typename F>
bool ReadRows(KcDbTransaction* t, State& s, const wchar_t* sql, F&& row) {
  std::vector<std::wstring> values;
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s, sql, values, indicators);
  if (!stmt) {
    if (t->errorCode == KC_DB_OK) SetError(t, KC_DB_ERROR, L"The stored catalogue could not be read.");
    return false;
  }
  auto h = static_cast<SQLHSTMT>(stmt.get());
  for (;;) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
    row(h);
  }
  return true;
}

std::shared_ptr<StoredCatalog> ReadFormats(KcDbTransaction* t, State& s) {
  auto catalog = std::make_shared<StoredCatalog>();
  if (!HasCatalogTable(t, s, L"kxcatfmt")) {
    ClearError(t);
    return catalog;
  }
  StoredCatalog& c = *catalog;
  std::vector<std::pair<std::wstring, std::pair<int32_t, std::wstring>>> rows;
  if (!ReadRows(t, s, L"SELECT kxf_name, kxf_type, kxf_frmt FROM kxcatfmt", [&](SQLHSTMT h) {
        rows.push_back({ColumnText(h, 1), {ColumnNumber(h, 2), ColumnText(h, 3)}});
      }))
    return nullptr;
  for (const auto& row : rows) {
    if (row.first.empty()) continue;
    c.formats.push_back({c.Keep(row.first, false), row.second.first, c.Keep(row.second.second, false)});
  }
  std::stable_sort(c.formats.begin(), c.formats.end(),
                   [](const KcDbDisplayFormat& a, const KcDbDisplayFormat& b) { return LessNoCase(a.name, b.name); });
  return catalog;
}

bool LessByNameAndSequence(const KcDbStoredEditStyle& a, const KcDbStoredEditStyle& b) {
  const int byName = _wcsicmp(a.name, b.name);
  return byName != 0 ? byName < 0 : a.sequence < b.sequence;
}

// A cache entry of one row of kx_catalog_editstyle_rows.
KcDbStoredEditStyle EntryOfRow(StoredCatalog& c, const StyleRow& row) {
  KcDbStoredEditStyle style{};
  style.name = c.Keep(row.name, false);
  style.text = row.value ? c.Keep(*row.value, false) : nullptr;
  style.value2 = row.value2 ? c.Keep(*row.value2, false) : nullptr;
  style.kindCode = row.typeCode;
  style.flags = row.flags;
  style.sequence = row.sequence;
  style.rowForm = 1;
  if (row.typeCode == KC_DB_STYLE_KIND_EDITMASK && row.sequence == 1) {
    // The mask's type digit, as the one-row table's data_type gives it.
    if (row.value2 && !row.value2->empty()) style.dataType = c.Keep(row.value2->substr(0, 1), false);
    style.format = style.text;
  }
  return style;
}

std::shared_ptr<StoredCatalog> ReadEditStyles(KcDbTransaction* t, State& s) {
  auto catalog = std::make_shared<StoredCatalog>();
  std::vector<StyleRow> rows;
  if (!ReadStyleRows(t, s, nullptr, rows)) return nullptr;
  std::vector<std::wstring> named;
  for (const StyleRow& row : rows) {
    catalog->styles.push_back(EntryOfRow(*catalog, row));
    named.push_back(NameKey(row.name));
  }
  std::sort(named.begin(), named.end());
  if (!HasCatalogTable(t, s, L"kx_catalog_editstyles")) {
    ClearError(t);
    std::stable_sort(catalog->styles.begin(), catalog->styles.end(), LessByNameAndSequence);
    return catalog;
  }
  const bool dataType = HasColumn(t, s, L"kx_catalog_editstyles", L"data_type");
  ClearError(t);
  StoredCatalog& c = *catalog;
  const wchar_t* sql = dataType
                           ? L"SELECT name, option_word, value_text, format, limit_value, data_type "
                             L"FROM kx_catalog_editstyles"
                           : L"SELECT name, option_word, value_text, format, limit_value FROM kx_catalog_editstyles";
  if (!ReadRows(t, s, sql, [&](SQLHSTMT h) {
        const std::wstring name = ColumnText(h, 1);
        // A style with rows is read from its rows only.
        if (name.empty() || std::binary_search(named.begin(), named.end(), NameKey(name))) return;
        KcDbStoredEditStyle style{};
        style.name = c.Keep(name, false);
        style.flags = ColumnNumber(h, 2);
        style.text = c.Keep(ColumnText(h, 3), true);
        style.format = c.Keep(ColumnText(h, 4), true);
        style.limit = ColumnNumber(h, 5);
        style.dataType = dataType ? c.Keep(ColumnText(h, 6), true) : nullptr;
        style.kindCode = (style.flags & 0x20) != 0 ? KC_DB_STYLE_KIND_EDITMASK : KC_DB_STYLE_KIND_OTHER;
        style.sequence = 1;
        c.styles.push_back(style);
      }))
    return nullptr;
  std::stable_sort(c.styles.begin(), c.styles.end(), LessByNameAndSequence);
  return catalog;
}

// Loads one of the two caches: 1 loaded, 0 with the error on the record.
int Load(KcDbTransaction* t, std::shared_ptr<StoredCatalog> State::*slot,
         std::shared_ptr<StoredCatalog> (*read)(KcDbTransaction*, State&)) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  if (s->*slot) return 1;
  return Guard(t, [&]() -> int {
    ClearError(t);
    std::shared_ptr<StoredCatalog> catalog = read(t, *s);
    if (!catalog) return 0;
    s->*slot = std::move(catalog);
    return 1;
  });
}

const StoredCatalog* Loaded(KcDbTransaction* t, std::shared_ptr<StoredCatalog> State::*slot) {
  if (t == nullptr) return nullptr;
  auto* s = static_cast<State*>(t->state);
  if (s == nullptr || s->magic != kStateMagic) return nullptr;
  return (s->*slot).get();
}

wchar_t* PoolCopy(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) {
  if (text == nullptr) return nullptr;
  const size_t length = wcslen(text);
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + 1) * sizeof(wchar_t), sub));
  if (copy != nullptr) std::wmemcpy(copy, text, length + 1);
  return copy;
}

// The rows of the cached style `name` (its entries from the rows table), in sequence order.
std::vector<StyleRow> CachedRows(const StoredCatalog& c, const wchar_t* name) {
  std::vector<StyleRow> rows;
  for (const KcDbStoredEditStyle& entry : c.styles) {
    if (!entry.rowForm || _wcsicmp(entry.name, name) != 0) continue;
    StyleRow row;
    row.name = entry.name;
    row.sequence = entry.sequence;
    row.typeCode = entry.kindCode;
    row.flags = entry.flags;
    if (entry.text) row.value = std::wstring(entry.text);
    if (entry.value2) row.value2 = std::wstring(entry.value2);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

void CacheWrittenStyle(State& s, const std::vector<StyleRow>& rows) {
  if (!s.editStyles || rows.empty()) return;
  StoredCatalog& c = *s.editStyles;
  const wchar_t* name = rows.front().name.c_str();
  // The entries stay in name order: the style's old ones replaced by its rows in place.
  const auto first =
      std::lower_bound(c.styles.begin(), c.styles.end(), name,
                       [](const KcDbStoredEditStyle& e, const wchar_t* n) { return _wcsicmp(e.name, n) < 0; });
  auto last = first;
  while (last != c.styles.end() && _wcsicmp(last->name, name) == 0) ++last;
  std::vector<KcDbStoredEditStyle> entries;
  entries.reserve(rows.size());
  for (const StyleRow& row : rows) entries.push_back(EntryOfRow(c, row));
  const auto at = c.styles.erase(first, last);
  c.styles.insert(at, entries.begin(), entries.end());
}

}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbLoadDisplayFormats(KcDbTransaction* t) { return Load(t, &State::formats, ReadFormats); }

KCAPI int KcDbDisplayFormatsLoaded(KcDbTransaction* t) { return Loaded(t, &State::formats) != nullptr ? 1 : 0; }

KCAPI int32_t KcDbDisplayFormatCount(KcDbTransaction* t) {
  const StoredCatalog* c = Loaded(t, &State::formats);
  return c != nullptr ? static_cast<int32_t>(c->formats.size()) : 0;
}

KCAPI const KcDbDisplayFormat* KcDbDisplayFormatAt(KcDbTransaction* t, int32_t index) {
  const StoredCatalog* c = Loaded(t, &State::formats);
  if (c == nullptr || index < 0 || static_cast<size_t>(index) >= c->formats.size()) return nullptr;
  return &c->formats[static_cast<size_t>(index)];
}

KCAPI const KcDbDisplayFormat* KcDbFindDisplayFormat(KcDbTransaction* t, const wchar_t* name) {
  const StoredCatalog* c = Loaded(t, &State::formats);
  if (c == nullptr || name == nullptr) return nullptr;
  for (const KcDbDisplayFormat& f : c->formats)
    if (_wcsicmp(f.name, name) == 0) return &f;
  return nullptr;
}

KCAPI int KcDbLoadEditStyles(KcDbTransaction* t) { return Load(t, &State::editStyles, ReadEditStyles); }

KCAPI int KcDbEditStylesLoaded(KcDbTransaction* t) { return Loaded(t, &State::editStyles) != nullptr ? 1 : 0; }

KCAPI int32_t KcDbStoredEditStyleCount(KcDbTransaction* t) {
  const StoredCatalog* c = Loaded(t, &State::editStyles);
  return c != nullptr ? static_cast<int32_t>(c->styles.size()) : 0;
}

KCAPI const KcDbStoredEditStyle* KcDbStoredEditStyleAt(KcDbTransaction* t, int32_t index) {
  const StoredCatalog* c = Loaded(t, &State::editStyles);
  if (c == nullptr || index < 0 || static_cast<size_t>(index) >= c->styles.size()) return nullptr;
  return &c->styles[static_cast<size_t>(index)];
}

KCAPI const KcDbStoredEditStyle* KcDbFindStoredEditStyle(KcDbTransaction* t, const wchar_t* name) {
  const StoredCatalog* c = Loaded(t, &State::editStyles);
  if (c == nullptr || name == nullptr) return nullptr;
  for (const KcDbStoredEditStyle& style : c->styles)
    if (_wcsicmp(style.name, name) == 0) return &style;
  return nullptr;
}

KCAPI int KcDbLoadEditStyle(KcDbTransaction* t, KcDbEditStyleRequest* request, const wchar_t* name) {
  if (request == nullptr || request->pool == nullptr || name == nullptr || *name == 0) return 0;
  // A name longer than the block holds is no stored style: it is not cut to another one.
  if (wcslen(name) > 32) return 0;
  if (!KcDbLoadEditStyles(t)) return 0;
  const KcDbStoredEditStyle* style = KcDbFindStoredEditStyle(t, name);
  if (style == nullptr) return 0;
  KcDbEditStyleBlock* block = request->block;
  const bool made = block == nullptr;
  if (made) {
    block = static_cast<KcDbEditStyleBlock*>(KcPoolAlloc(request->pool, sizeof(KcDbEditStyleBlock), request->subPool));
    if (block == nullptr) return 0;
  }
  std::memset(block, 0, sizeof(*block));
  if (style->rowForm) {
    const StoredCatalog* c = Loaded(t, &State::editStyles);
    const AssembledStyle assembled = AssembleStyle(CachedRows(*c, style->name));
    auto copy = [&](const std::optional<std::wstring>& text) {
      return text ? PoolCopy(request->pool, request->subPool, text->c_str()) : nullptr;
    };
    block->editStyle = assembled.flags;
    block->codeTable = copy(assembled.codeTable);
    for (int i = 0; i < 4; ++i) block->texts[i] = copy(assembled.texts[i]);
    block->kindValue = assembled.limit;
    block->kindShorts[0] = assembled.percentWidth;
    block->kindShorts[1] = assembled.lines;
    block->kindShorts[2] = assembled.dataType;
    block->accelerator = assembled.accelerator;
    block->focusRectangle = assembled.focusRectangle;
  } else {
    block->editStyle = style->flags;
    block->codeTable = PoolCopy(request->pool, request->subPool, style->text);
    block->texts[0] = PoolCopy(request->pool, request->subPool, style->format);
    block->kindValue = style->limit;
  }
  wcsncpy(block->name, style->name, 32);
  block->name[32] = 0;
  request->block = block;
  return 1;
}

KCAPI int KcDbLoadNamedEditStyle(KcDbTransaction* t, KcDbEditStyleRequest* request, const wchar_t* name) {
  return KcDbLoadEditStyle(t, request, name);
}

KCAPI void KcDbFreeEditStyleBlock(KCPOOL pool, KcDbEditStyleBlock* block, int own) {
  if (pool == nullptr || block == nullptr) return;
  for (wchar_t* text :
       {block->codeTable, block->texts[0], block->texts[1], block->texts[2], block->texts[3], block->factoid})
    if (text != nullptr) KcPoolFree(pool, text);
  block->codeTable = nullptr;
  for (wchar_t*& text : block->texts) text = nullptr;
  block->factoid = nullptr;
  if (own) KcPoolFree(pool, block);
}
