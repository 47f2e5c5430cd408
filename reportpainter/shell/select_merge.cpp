// A new SELECT verified against the database and merged into the report's columns.
#include "shell/select_merge.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialogs/richtext_host.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "gvdesign/gvdesign.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsystem.h"
#include "layout/column_insert.h"
#include "layout/column_lists.h"
#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "propertymodel/columns/column_gob.h"
#include "shell/column_changes.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr UINT kDatabaseError = 3611;
constexpr UINT kNoColumns = 3612;
constexpr UINT kUnsupportedType = 3614;
constexpr UINT kUndefinedArgument = 3617;
constexpr UINT kUnusedArgument = 3618;
constexpr UINT kUpdateChanged = 3623;
constexpr UINT kColumnLimit = 3780;
constexpr int kMaxColumns = 1000;

bool Computed(const GvColumnEntry& column) { return column.compute && column.compute[0]; }

bool NamePart(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%'; }

// A character as towlower gives it: the ASCII letters folded inline, any other through
// the run-time, whose locale lookup costs far more than the letters of a name do.
wchar_t FoldedChar(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  return static_cast<wchar_t>(towlower(c));
}

// Whether two texts are equal without case, as _wcsicmp finds them: the ASCII characters
// compared inline, the rest from the first other character on by the run-time.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    if (*a >= 0x80 || *b >= 0x80) return _wcsicmp(a, b) == 0;
    if (FoldedChar(*a) != FoldedChar(*b)) return false;
    if (!*a) return true;
  }
}

// The short name of a column as written: the text after its last ".".
const wchar_t* ShortNameOf(const wchar_t* written) {
  const wchar_t* dot = wcsrchr(written, L'.');
  return dot ? dot + 1 : written;
}

wchar_t* Dup(GvPainterContext* context, const std::wstring& text) {
  return KcPoolStrDup(context->pool, text.c_str(), context->subPool);
}

void FreeText(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// The database type class of a described column: binary by its SQL type.
int TypeClass(const GVSelectColumn* column) {
  return column->sqlType >= -4 && column->sqlType <= -2 ? 14 : column->type;
}

bool Supported(int type) {
  return type == 1 || type == 2 || type == 14 || (type >= 3 && type <= 9) || type == 11 || (type >= 16 && type <= 23) ||
         type == 25;
}

// The report column type of a database type class.
int16_t ColumnType(int type) {
  switch (type) {
    case 3:
    case 16:
      return GV_COLUMN_NUMBER;
    case 4:
    case 17:
    case 23:
    case 25:
      return GV_COLUMN_DECIMAL;
    case 5:
    case 6:
    case 11:
    case 22:
      return GV_COLUMN_LONG;
    case 7:
      return GV_COLUMN_DATE;
    case 8:
      return GV_COLUMN_TIME;
    case 9:
      return GV_COLUMN_DATETIME;
    case 18:
      return GV_COLUMN_TIMESTAMP;
    case 19:
    case 20:
      return GV_COLUMN_ULONG;
    case 21:
      return GV_COLUMN_REAL;
    default:
      return GV_COLUMN_CHAR;
  }
}

std::wstring Qualifier(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

KcDbTransaction* Connection(GvPainterContext* context, HWND owner) {
  SyIdeContext* ide = context->ide;
  if (!ide) return nullptr;
  if (!ide->transaction) pgvSignon(context, ide, context->painterName, owner, 0);
  return static_cast<KcDbTransaction*>(ide->transaction);
}

struct Described {
  KcDbTransaction* t = nullptr;
  KCLIST list = nullptr;
  std::vector<GVSelectColumn*> columns;
  ~Described() {
    if (list) KcDbFreeSelectColumns(t, list);
  }
};

// Verifies and describes: the code, the described columns in `described` when accepted.
int Verify(GvPainterContext* context, HWND owner, const wchar_t* statement, Described* described) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data || !statement) return GV_SELECT_ERROR;
  KcDbTransaction* t = Connection(context, owner);
  if (!t) return GV_SELECT_ERROR;
  const std::wstring text = pgvSelectOneLine(statement);
  std::vector<const wchar_t*> names;
  for (int i = 0; data->arguments && i < data->arguments->count; ++i)
    if (data->arguments->entries[i].name) names.push_back(data->arguments->entries[i].name);
  // The system's wait cursor is shared and never freed: it is loaded once (a load costs
  // about a twentieth of a millisecond under Wine).
  static const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR was = SetCursor(wait);
  described->t = t;
  const int answer =
      KcDbDescribeSelect(t, text.c_str(), names.data(), static_cast<int32_t>(names.size()), &described->list);
  SetCursor(was);
  if (answer == -1) {
    KcDbResetError(t);
    pgvMessageBox(context, owner, MB_OK | MB_ICONERROR, kUndefinedArgument);
    return GV_SELECT_ERROR;
  }
  if (answer != 1 || !described->list) {
    const std::wstring message = t->message;
    KcDbErrorDone(t);
    KcDbResetError(t);
    pgvMessageBox(context, owner, MB_OK | MB_ICONERROR, kDatabaseError, message.c_str());
    return GV_SELECT_ERROR;
  }
  KcDbErrorDone(t);
  for (const wchar_t* name : names)
    if (!pgvSelectNamesArgument(text, name))
      pgvMessageBox(context, owner, MB_OK | MB_ICONWARNING, kUnusedArgument, name);
  for (auto* column = static_cast<GVSelectColumn*>(KcListFirst(described->list)); column;
       column = static_cast<GVSelectColumn*>(KcListNext(described->list)))
    described->columns.push_back(column);
  // A statement without result columns (one that would change rows, say) is no SELECT.
  if (described->columns.empty()) {
    pgvMessageBox(context, owner, MB_OK | MB_ICONERROR, kNoColumns);
    return GV_SELECT_ERROR;
  }
  int computedCount = 0;
  for (int i = 0; data->columns && i < data->columnCount; ++i)
    if (Computed(data->columns[i])) ++computedCount;
  if (computedCount + static_cast<int>(described->columns.size()) > kMaxColumns) {
    pgvMessageBox(context, owner, MB_OK | MB_ICONERROR, kColumnLimit, kMaxColumns);
    return GV_SELECT_TOO_MANY_COLUMNS;
  }
  for (const GVSelectColumn* column : described->columns) {
    if (!Supported(TypeClass(column))) {
      pgvMessageBox(context, owner, MB_OK | MB_ICONERROR, kUnsupportedType);
      return GV_SELECT_ERROR;
    }
  }
  return GV_SELECT_ACCEPTED;
}

// The update settings of the new columns: on for a statement over one table without
// computed columns whose key columns are all in the result (none for a table without key).
void DeriveUpdateTable(GvPainterContext* context, KcDbTransaction* t, const std::wstring& text,
                       const std::vector<GVSelectColumn*>& described, GvDataDefinition* data) {
  data->updateAllowed = 0;
  data->updateTable = nullptr;
  for (int i = 0; i < data->columnCount; ++i) data->columns[i].key = 0;
  for (const GVSelectColumn* column : described)
    if (column->computed && !column->computedOverride) return;
  KcDbStatementDesc* statement = nullptr;
  if (KcDbParseSelect(t, text.c_str(), &statement, 0) != 1 || !statement) {
    KcDbResetError(t);
    return;
  }
  const bool single = statement->tableCount == 1 && statement->tables;
  const std::wstring table = single ? statement->tables[0].name : L"";
  const std::wstring owner = single ? statement->tables[0].owner : L"";
  KcDbFreeStatement(t, statement);
  if (table.empty()) return;
  wchar_t** keys = nullptr;
  if (KcDbPrimaryKeyColumns(t, table.c_str(), owner.empty() ? nullptr : owner.c_str(), &keys) != 1 || !keys) {
    KcDbResetError(t);
    return;
  }
  bool allowed = true;
  for (wchar_t** key = keys; allowed && *key && (*key)[0]; ++key) {
    int found = -1;
    for (size_t i = 0; i < described.size() && found < 0; ++i) {
      const GVSelectColumn* column = described[i];
      if (column->tableName && SameNoCase(column->tableName, table.c_str()) && column->name &&
          SameNoCase(ShortNameOf(column->name), *key))
        found = static_cast<int>(i);
    }
    if (found < 0 || TypeClass(described[static_cast<size_t>(found)]) == 18) {
      allowed = false;
      break;
    }
    data->columns[found].key = 1;
  }
  KcDbFreeList(t, keys);
  if (!allowed) {
    for (int i = 0; i < data->columnCount; ++i) data->columns[i].key = 0;
    return;
  }
  const bool ownerDiffers = !owner.empty() && !(t->userName && wcscmp(owner.c_str(), t->userName) == 0);
  data->updateAllowed = 1;
  data->updateTable = Dup(context, ownerDiffers ? owner + L"." + table : table);
}

std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) c = FoldedChar(c);
  return text;
}

// The old result columns by their database name and by their short name (both without
// case), each list in the columns' order: the ones a new column may take over, to be
// confirmed by pgvSelectSameColumn. The folded names are kept one after another in one
// text, each index sorted by the names' hash and then the column.
class OldColumns {
 public:
  explicit OldColumns(const GvDataDefinition* old) {
    for (int j = 0; old->columns && j < old->columnCount; ++j) {
      if (Computed(old->columns[j]) || !old->columns[j].dbName) continue;
      const size_t at = folded_.size();
      folded_ += old->columns[j].dbName;
      for (size_t k = at; k < folded_.size(); ++k) folded_[k] = FoldedChar(folded_[k]);
      const size_t length = folded_.size() - at;
      const size_t dot = std::wstring_view(folded_).substr(at, length).rfind(L'.');
      const size_t shortAt = dot == std::wstring_view::npos ? at : at + dot + 1;
      byName_.push_back(Entry{0, at, length, j});
      byShortName_.push_back(Entry{0, shortAt, at + length - shortAt, j});
    }
    for (auto* index : {&byName_, &byShortName_}) {
      for (Entry& entry : *index) entry.hash = Hash(Text(entry));
      std::sort(index->begin(), index->end(), [](const Entry& a, const Entry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.column < b.column;
      });
    }
  }
  // The old columns that may have the database name `name` (exact) or its short name, in
  // the columns' order, into `out`.
  void Candidates(const std::wstring& name, bool exact, std::vector<int>* out) {
    out->clear();
    asked_ = exact ? std::wstring_view(name) : std::wstring_view(ShortNameOf(name.c_str()));
    for (wchar_t& c : asked_) c = FoldedChar(c);
    const size_t hash = Hash(asked_);
    const std::vector<Entry>& index = exact ? byName_ : byShortName_;
    auto at = std::lower_bound(index.begin(), index.end(), hash,
                               [](const Entry& entry, size_t value) { return entry.hash < value; });
    for (; at != index.end() && at->hash == hash; ++at)
      if (Text(*at) == asked_) out->push_back(at->column);
  }

 private:
  struct Entry {
    size_t hash, at, length;
    int column;
  };
  static size_t Hash(std::wstring_view text) { return std::hash<std::wstring_view>()(text); }
  std::wstring_view Text(const Entry& entry) const { return std::wstring_view(folded_).substr(entry.at, entry.length); }
  std::wstring folded_, asked_;
  std::vector<Entry> byName_, byShortName_;
};

// The column names in use during a merge (without case): the old columns' names, less the
// ones a merged column drops, and the new columns' names as they are given. The old names
// are counted when the first name is asked for or changes: a merge that keeps every
// column's name asks for none. Until then the old texts stay where they are.
class ColumnNames {
 public:
  explicit ColumnNames(const GvDataDefinition* old) {
    for (int j = 0; old->columns && j < old->columnCount; ++j)
      if (old->columns[j].name) pending_.push_back(old->columns[j].name);
  }
  void Add(const wchar_t* name) {
    Count();
    ++counts_[Folded(name)];
  }
  void Remove(const wchar_t* name) {
    Count();
    const auto found = counts_.find(Folded(name));
    if (found != counts_.end() && --found->second == 0) counts_.erase(found);
  }
  bool Has(const std::wstring& name) {
    Count();
    return counts_.count(Folded(name)) != 0;
  }

 private:
  void Count() {
    if (counted_) return;
    counted_ = true;
    for (const wchar_t* name : pending_) ++counts_[Folded(name)];
    pending_.clear();
  }
  bool counted_ = false;
  std::vector<const wchar_t*> pending_;
  std::unordered_map<std::wstring, int> counts_;
};

// What the update check needs of the old column list, taken before the merge moves it.
struct OldUpdate {
  bool allowed = false;
  std::wstring table;
  bool hasTable = false;
  std::vector<int> keys;  // per old column: its key flag, -1 for a computed column
};

// 1 when the update settings changed (the user is warned).
int CheckUpdateChange(GvPainterContext* context, HWND owner, const OldUpdate& old, const GvDataDefinition* data,
                      const std::vector<int>& map) {
  if (!old.allowed && !data->updateAllowed) return 0;
  bool same = old.allowed && data->updateAllowed && old.hasTable && data->updateTable &&
              wcscmp(old.table.c_str(), data->updateTable) == 0;
  for (size_t i = 0; same && i < old.keys.size(); ++i) {
    if (old.keys[i] < 0) continue;
    same = map[i] >= 0 && old.keys[i] == (data->columns[map[i]].key != 0 ? 1 : 0);
  }
  if (same) return 0;
  pgvMessageBox(context, owner, MB_OK | MB_ICONWARNING, kUpdateChanged);
  return 1;
}

// The catalogue's edit style `name` applied to a new column control: its settings in the
// control's record and its code table in the column, the control made anew in its place.
void ApplyColumnEditStyle(GvPainterContext* context, KcDbTransaction* t, KXDrawGob* gob, GvColumnEntry* column,
                          const wchar_t* name) {
  if (!t || !gob || !name || !name[0]) return;
  if (!KcDbEditStylesLoaded(t) && !KcDbLoadEditStyles(t)) {
    KcDbResetError(t);
    return;
  }
  if (!KcDbFindStoredEditStyle(t, name)) return;
  KcDbEditStyleRequest load = {};
  load.owner = context->ide;
  load.pool = context->pool;
  load.subPool = context->subPool;
  if (!KcDbLoadNamedEditStyle(t, &load, name) || !load.block) {
    KcDbResetError(t);
    return;
  }
  GvControlRecord* record = pgvRecordOf(context, gob);
  pgvStoreColumnEditStyle(context, record, column, load.block);
  KcDbFreeEditStyleBlock(context->pool, load.block, 1);
  if (record) pgvRecreateColumnControl(context, gob, record, 0);
}

// The catalogue's display format of a column as its new control's format.
void ApplyColumnFormat(GvPainterContext* context, KXDrawGob* gob, const wchar_t* format) {
  GvControlRecord* record = format && format[0] ? pgvRecordOf(context, gob) : nullptr;
  wchar_t** slot = record ? pgvKindFieldSlot(record, L"format") : nullptr;
  if (!slot) return;
  FreeText(context, *slot);
  *slot = Dup(context, format);
}

// The crosstab's source names over the new columns: a kept column keeps its old name, a
// new one is named after its column, with "_%d" and the next suffix when that name is
// taken already (names compared without case).
GvTextList* CrosstabSources(GvPainterContext* context, const GvTextList* old,
                            const std::vector<GVSelectColumn*>& described, const std::vector<int>& matched) {
  const int n = static_cast<int>(described.size());
  const size_t bytes = sizeof(GvTextList) + sizeof(wchar_t*) * static_cast<size_t>(n > 1 ? n - 1 : 0);
  auto* list = static_cast<GvTextList*>(KcPoolAlloc(context->pool, bytes, context->subPool));
  if (!list) return nullptr;
  memset(list, 0, bytes);
  auto lower = [](std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
  };
  std::set<std::wstring> taken;
  std::vector<std::wstring> names(static_cast<size_t>(n));
  std::vector<bool> kept(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    const int j = matched[static_cast<size_t>(i)];
    if (j >= 0 && old && j < old->count && old->texts[j]) {
      names[static_cast<size_t>(i)] = old->texts[j];
      kept[static_cast<size_t>(i)] = true;
      taken.insert(lower(old->texts[j]));
    }
  }
  int suffix = 1;
  for (int i = 0; i < n; ++i) {
    if (kept[static_cast<size_t>(i)]) continue;
    const GVSelectColumn* column = described[static_cast<size_t>(i)];
    std::wstring name = pgvSelectShortName(column->name);
    if (name.empty() || (column->computed && !column->computedOverride)) {
      wchar_t numbered[32];
      swprintf(numbered, 32, L"compute_%4.4d", i + 1);
      name = numbered;
    }
    const std::wstring base = name;
    while (taken.count(lower(name))) {
      wchar_t tail[16];
      swprintf(tail, 16, L"_%d", suffix++);
      name = base + tail;
    }
    taken.insert(lower(name));
    names[static_cast<size_t>(i)] = name;
  }
  for (int i = 0; i < n; ++i) {
    list->texts[i] = Dup(context, names[static_cast<size_t>(i)]);
    if (list->texts[i]) ++list->count;
  }
  return list;
}

void FreeTextList(GvPainterContext* context, GvTextList* list) {
  if (!list) return;
  for (int i = 0; i < list->count; ++i) FreeText(context, list->texts[i]);
  KcPoolFree(context->pool, list);
}

}  // namespace

std::wstring pgvSelectOneLine(const wchar_t* text) {
  std::wstring line = text ? text : L"";
  for (wchar_t& c : line)
    if (c == L'\r' || c == L'\n') c = L' ';
  return line;
}

bool pgvSelectNamesArgument(const std::wstring& text, const wchar_t* name) {
  if (!name || !name[0]) return false;
  const size_t length = wcslen(name);
  for (const GvArgumentReference& reference : pgvArgumentReferences(text, NamePart, NamePart))
    if (reference.length == length && _wcsnicmp(text.c_str() + reference.at, name, length) == 0) return true;
  return false;
}

std::wstring pgvSelectShortName(const wchar_t* written) { return ShortNameOf(written ? written : L""); }

bool pgvSelectSameColumn(const wchar_t* oldName, const wchar_t* newName, bool exact) {
  if (!oldName || !newName) return false;
  if (exact) return wcscmp(oldName, newName) == 0;
  const std::wstring a = oldName, b = newName;
  if (_wcsicmp(pgvSelectShortName(oldName).c_str(), pgvSelectShortName(newName).c_str()) != 0) return false;
  const std::wstring qa = Qualifier(a), qb = Qualifier(b);
  return qa.empty() || qb.empty() || _wcsicmp(qa.c_str(), qb.c_str()) == 0;
}

const wchar_t* pgvValidationReference(int type) {
  switch (type) {
    case 1:
    case 2:
    case 14:
      return L" gettext() ";
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 16:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
      return L" real(gettext()) ";
    case 7:
      return L" date(gettext()) ";
    case 8:
      return L" time(gettext()) ";
    case 9:
      return L" datetime(gettext()) ";
    default:
      return nullptr;
  }
}

std::wstring pgvConvertRuleText(const wchar_t* text, const wchar_t* reference) {
  std::wstring out;
  wchar_t quote = 0;
  for (const wchar_t* p = text; p && *p; ++p) {
    const wchar_t c = *p;
    if (quote) {
      // A tilde before the quote keeps the quote from closing the text.
      if (c == L'~' && p[1] == quote) {
        out += c;
        out += *++p;
        continue;
      }
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == L'~' && (p[1] == L'\'' || p[1] == L'"')) {
      out += c;
      out += *++p;
      continue;
    }
    if (c == L'\'' || c == L'"') {
      quote = c;
      out += c;
      continue;
    }
    if (c == L'@' && iswalpha(p[1])) {
      ++p;
      while (iswalnum(p[1]) || p[1] == L'_' || p[1] == L'$') ++p;
      out += reference ? reference : L"";
      continue;
    }
    out += c;
  }
  return out;
}

void pgvConvertValidationRule(GvPainterContext* context, wchar_t** validation, wchar_t** message, KcDbTransaction* t,
                              const GVSelectColumn* column) {
  if (!context || !validation || !message || !t || !t->validationRules || !column || !column->validationRule) return;
  const auto* entry = static_cast<const KcDbValidationRule*>(
      KcHashFind(static_cast<KCHASH>(t->validationRules), column->validationRule));
  if (!entry) return;
  const bool hasRule = entry->rule && entry->rule[0];
  const bool hasMessage = entry->message && entry->message[0];
  if (!hasRule && !hasMessage) return;
  const wchar_t* reference = pgvValidationReference(TypeClass(column));
  if (!reference) return;
  const std::wstring rule = hasRule ? pgvConvertRuleText(entry->rule, reference) : std::wstring();
  const std::wstring text = hasMessage ? pgvConvertRuleText(entry->message, L" gettext() ") : std::wstring();
  if (!rule.empty()) {
    FreeText(context, *validation);
    *validation = Dup(context, rule);
  }
  if (!text.empty()) {
    FreeText(context, *message);
    *message = Dup(context, text);
  }
}

int pgvVerifySelectText(GvPainterContext* context, HWND owner, const wchar_t* text) {
  Described described;
  return Verify(context, owner, text, &described);
}

int pgvMergeSelect(GvPainterContext* context, HWND owner, const wchar_t* text) {
  GvDataDefinition* old = context && context->layout ? context->layout->data : nullptr;
  if (!old || !text || !text[0]) return 0;
  if (old->sourceKind != GV_SOURCE_SELECT) return 0;
  Described described;
  if (Verify(context, owner, text, &described) != GV_SELECT_ACCEPTED) return 0;
  const std::wstring statement = pgvSelectOneLine(text);
  const int n = static_cast<int>(described.columns.size());
  std::vector<int> computedOld;
  for (int i = 0; old->columns && i < old->columnCount; ++i)
    if (Computed(old->columns[i])) computedOld.push_back(i);
  const int count = n + static_cast<int>(computedOld.size());

  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(context->pool, sizeof(GvDataDefinition), context->subPool));
  if (!data) return 0;
  memcpy(data, old, sizeof(GvDataDefinition));
  const size_t bytes = sizeof(GvColumnEntry) * static_cast<size_t>(count > 0 ? count : 1);
  data->columns = static_cast<GvColumnEntry*>(KcPoolAlloc(context->pool, bytes, context->subPool));
  if (!data->columns) {
    KcPoolFree(context->pool, data);
    return 0;
  }
  memset(data->columns, 0, bytes);
  data->columnCount = static_cast<int16_t>(count);
  data->computedColumns = static_cast<int16_t>(computedOld.size());
  // The stored rows follow the old columns: they go.
  data->trailing = nullptr;
  data->rowsChanged = old->trailing != nullptr || old->rowsChanged;

  OldUpdate previous;
  previous.allowed = old->updateAllowed != 0;
  previous.hasTable = old->updateTable != nullptr;
  if (old->updateTable) previous.table = old->updateTable;
  for (int i = 0; old->columns && i < old->columnCount; ++i)
    previous.keys.push_back(Computed(old->columns[i]) ? -1 : (old->columns[i].key ? 1 : 0));
  std::vector<int> map(static_cast<size_t>(old->columnCount > 0 ? old->columnCount : 0), -1);
  int nameSuffix = 1;
  // The old column each new one took over, -1 for a new column.
  std::vector<int> matched(static_cast<size_t>(n), -1);
  GvControlRecord* crosstab = context->layout->crosstab && context->layout->crosstab->kind == GV_KIND_CROSSTAB
                                  ? context->layout->crosstab
                                  : nullptr;
  OldColumns oldColumns(old);
  ColumnNames inUse(old);
  std::vector<int> candidates;
  for (int i = 0; i < n; ++i) {
    const GVSelectColumn* column = described.columns[static_cast<size_t>(i)];
    const std::wstring shortName = pgvSelectShortName(column->name);
    // A column without a name of its own is named by its number.
    auto numbered = [i] {
      wchar_t text[32];
      swprintf(text, 32, L"compute_%4.4d", i + 1);
      return std::wstring(text);
    };
    const bool expression = column->computed && !column->computedOverride;
    std::wstring dbName;
    if (expression) {
      dbName = numbered();
    } else if (column->tableName && column->tableName[0]) {
      dbName = std::wstring(column->tableName) + L"." + shortName;
    } else {
      dbName = shortName.empty() ? numbered() : shortName;
    }
    // The first old result column not taken yet: the same database name, else the same
    // short name by the qualifier rule.
    int match = -1;
    for (int pass = 0; pass < 2 && match < 0; ++pass) {
      oldColumns.Candidates(dbName, pass == 0, &candidates);
      for (size_t k = 0; k < candidates.size() && match < 0; ++k) {
        const int j = candidates[k];
        if (map[static_cast<size_t>(j)] < 0 && pgvSelectSameColumn(old->columns[j].dbName, dbName.c_str(), pass == 0))
          match = j;
      }
    }
    GvColumnEntry& made = data->columns[i];
    if (match >= 0) {
      made = old->columns[match];
      old->columns[match] = GvColumnEntry{};
      map[static_cast<size_t>(match)] = i;
      matched[static_cast<size_t>(i)] = match;
      if (made.name && iswdigit(made.name[0])) {
        inUse.Remove(made.name);
        FreeText(context, made.name);
      }
      FreeText(context, made.dbName);
      FreeText(context, made.dbAlias);
      made.newColumn = 0;
    } else {
      made.newColumn = 1;
      made.update = 0;
      if (column->initialValue && column->initialValue[0]) made.initial = Dup(context, column->initialValue);
    }
    const int type = TypeClass(column);
    made.type = ColumnType(type);
    if (made.type == GV_COLUMN_DECIMAL) made.decimals = static_cast<int16_t>(column->decimals);
    made.charLength = made.type == GV_COLUMN_CHAR ? (column->length > 1 ? column->length - 1 : 0) : 0;
    made.updateWhereClause = type != 14;
    made.binaryHex = column->sqlType == -2 || column->sqlType == -3;
    made.dbName = Dup(context, dbName);
    if (!made.name && !expression && !shortName.empty()) {
      // A new column is named after its short name, with "_%d" and the next suffix while
      // that name is in use.
      auto taken = [&](const std::wstring& name) {
        return !pgvIsValidControlName(context, name.c_str(), 1) || inUse.Has(name);
      };
      std::wstring name = shortName;
      while (taken(name) && nameSuffix < 10000) {
        wchar_t tail[16];
        swprintf(tail, 16, L"_%d", nameSuffix++);
        name = shortName + tail;
      }
      if (!taken(name)) {
        made.name = Dup(context, name);
        if (made.name) inUse.Add(made.name);
      }
    }
  }
  // The computed columns follow, unchanged.
  for (size_t k = 0; k < computedOld.size(); ++k) {
    const int j = computedOld[k];
    data->columns[n + static_cast<int>(k)] = old->columns[j];
    old->columns[j] = GvColumnEntry{};
    map[static_cast<size_t>(j)] = n + static_cast<int>(k);
  }
  // Unnamed columns get "%d=%s".
  for (int i = 0; i < count; ++i) {
    GvColumnEntry& column = data->columns[i];
    if (column.name && iswalpha(column.name[0])) continue;
    wchar_t name[600];
    pgvColumnDefaultName(i + 1, column.compute, column.dbName, nullptr, name, 600);
    FreeText(context, column.name);
    column.name = Dup(context, name);
  }
  data->source = Dup(context, statement);
  DeriveUpdateTable(context, described.t, statement, described.columns, data);

  // What the old record still owns goes: the texts of the dropped columns, its statement,
  // its update table and stored rows.
  const int oldCount = old->columnCount;
  for (int j = 0; j < old->columnCount; ++j) {
    GvColumnEntry& gone = old->columns[j];
    // A rich-text report's input fields of a dropped column leave its texts.
    if (context->style == 7 && gone.name && map[static_cast<size_t>(j)] < 0)
      for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band)
        if (HWND control = pgvRichTextControl(context, band))
          SendMessageW(control, KXRTC_MSG_REMOVE_FIELD, 0, reinterpret_cast<LPARAM>(gone.name));
    for (wchar_t** field : {&gone.name, &gone.dbName, &gone.dbAlias, &gone.validation, &gone.validationMessage,
                            &gone.values, &gone.compute, &gone.initial})
      FreeText(context, *field);
  }
  FreeText(context, old->source);
  FreeText(context, old->trailing);
  FreeText(context, old->updateTable);
  context->layout->data = data;
  if (!crosstab) CheckUpdateChange(context, owner, previous, data, map);
  if (old->columns) KcPoolFree(context->pool, old->columns);
  KcPoolFree(context->pool, old);

  if (!crosstab) pgvApplyColumnSpecification(context, 0, map.data(), oldCount);
  // New columns get controls (none in a crosstab or with several rows in the detail),
  // with the catalogue's validation rule, edit style and display format.
  const bool controls = !crosstab && context->style != 4 && context->rowsPerDetail <= 1;
  for (int i = 0; i < n; ++i) {
    GvColumnEntry& made = data->columns[i];
    if (!made.newColumn) continue;
    const GVSelectColumn* column = described.columns[static_cast<size_t>(i)];
    if (controls) {
      pgvConvertValidationRule(context, &made.validation, &made.validationMessage, described.t, column);
      GvInsertColumnRequest request{};
      request.index = i;
      request.textColor = -1;
      if (KXDrawGob* gob = pgvInsertColumnEx(context, &request)) {
        ApplyColumnEditStyle(context, described.t, gob, &data->columns[i], column->editStyle);
        ApplyColumnFormat(context, gob, column->format);
      }
    }
    data->columns[i].newColumn = 0;
  }
  if (crosstab) {
    if (GvTextList* sources = CrosstabSources(context, crosstab->crosstabSources, described.columns, matched)) {
      FreeTextList(context, crosstab->crosstabSources);
      crosstab->crosstabSources = sources;
      crosstab->crosstabRebuilt = 1;
    }
  }
  // The canvas is read again from the report as it is now written.
  pgvReloadWrittenReport(context);
  context->modified = 1;
  return 1;
}

extern "C" int32_t __stdcall pgvMergeSelectText(HWND frame, const wchar_t* text) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context) return 0;
  const int merged = pgvMergeSelect(context, context->viewWindow ? context->viewWindow : frame, text);
  // The design changed: the preview's run request goes and the painter's views hear of it.
  if (merged) {
    context->runRequest = nullptr;
    PGV_PainterPublish(frame, 35017, nullptr);
  }
  return merged;
}

namespace {
const int kMergerRegistered = (pgvSetSelectMerger(&pgvMergeSelect), 1);
}  // namespace
