// The posted web context: parser, replay and actions.
//
// Grammar (html/client_rows.h writes the first three groups, the client appends the
// last): "(" name first ")" "(" serial item* ")" [ "(" 'tag' ")" ] [ "(" item* ")" ].
#include "html/posted_context.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "control/instance_api.h"
#include "control/notify.h"
#include "control/recovery.h"
#include "control/report_ops.h"
#include "control/row_ops.h"
#include "expr/eval.h"
#include "gvnetengine.h"
#include "gobs/gob_record.h"
#include "html/client_rows.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/describe.h"
#include "model/modify.h"
#include "rowdata/query_mode.h"
#include "rowdata/table_data.h"
#include "xml/settings.h"

namespace {

const GVContextKeyword kKeywords[GV_WEBACT_COUNT] = {
    {L"APPENDROW", 0},   {L"CURRENTCOL", 1},  {L"CURRENTROW", 2},  {L"DELETEROW", 3},   {L"INSERTROW", 4},
    {L"MODIFYROW", 5},   {L"MODIFYROWF", 6},  {L"PAGEFIRST", 7},   {L"PAGELAST", 8},    {L"PAGENEXT", 9},
    {L"PAGEPRIOR", 10},  {L"QUERY", 11},      {L"QUERYCLEAR", 12}, {L"QUERYMODEON", 13}, {L"QUERYSORT", 14},
    {L"QUERYSORTON", 15}, {L"RETRIEVE", 16},  {L"ROW", 17},        {L"SELECTROW", 18},  {L"SORT", 19},
    {L"SORTSTRING", 20}, {L"UNMODIFYROW", 21}, {L"UPDATE", 22},
};

enum ChangeKind { kInsert, kModify, kModifyFiltered, kDelete, kUnmodify, kSelect, kQuery, kQuerySort, kActionRow };

struct ValueItem {
  int column = 0;
  std::optional<std::wstring> text;  // none: a null value
};
using ValueList = std::vector<ValueItem>;

struct Change {
  int kind = 0;
  ValueList key;
  ValueList values;
  int32_t row = -1;
  int32_t result = 0;
  int32_t id = -1;
  int selected = 0;
};

struct Context {
  std::vector<Change> serverChanges;
  std::vector<Change> clientChanges;
  int32_t firstRow = -1;
  int32_t serial = 0;
  int32_t actionRow = -1;
  bool actionKeyed = false;  // the ROW item carried the row's key
  int32_t currentCol = -1;
  int32_t currentRow = -1;
  std::optional<std::wstring> sortString;
  size_t signedLength = 0;  // characters of the header and serial group
  std::optional<std::wstring> tag;
};

// --- the tag -----------------------------------------------------------------------

bool Hmac(const uint8_t* key, int keyLength, const void* data, size_t bytes, uint8_t out[32]) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
    return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, const_cast<uint8_t*>(key), static_cast<ULONG>(keyLength),
                             0) == 0;
  ok = ok && BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), static_cast<ULONG>(bytes), 0) == 0;
  ok = ok && BCryptFinishHash(hash, out, 32, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return ok;
}

// The tag of `length` characters of `text` in lower-case hexadecimal, or empty.
std::wstring TagOf(const GVInstance* instance, const wchar_t* text, size_t length) {
  uint8_t digest[32];
  if (!instance->webContextSecret ||
      !Hmac(instance->webContextSecret, instance->webContextSecretLength, text, length * sizeof(wchar_t), digest))
    return {};
  std::wstring hex;
  static const wchar_t kDigits[] = L"0123456789abcdef";
  for (uint8_t b : digest) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

bool SameTag(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned>(a[i] ^ b[i]);
  return diff == 0;
}

// Characters from the start of the text to the end of its second group (quotes with
// their "~" escapes skipped); 0 when the text has no two whole groups.
size_t TwoGroupsLength(const wchar_t* text, size_t length) {
  int depth = 0, groups = 0;
  for (size_t i = 0; i < length; ++i) {
    const wchar_t c = text[i];
    if (c == L'\'' || c == L'"') {
      for (++i; i < length && text[i] != c; ++i)
        if (text[i] == L'~') ++i;
      if (i >= length) return 0;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      if (--depth < 0) return 0;
      if (depth == 0 && ++groups == 2) return i + 1;
    }
  }
  return 0;
}

// --- the parser ----------------------------------------------------------------------

class Parser {
 public:
  Parser(GVInstance* instance, const wchar_t* text, Context* out) : instance_(instance), out_(out) {
    sub_ = KcSubPoolOpen(instance->pool);
    lex_ = KcLexOpen(instance->pool, sub_, text);
    if (lex_) KcLexSetNumericEscapes(lex_, 1);
  }
  ~Parser() {
    if (lex_) KcLexClose(lex_);
    if (sub_) KcSubPoolClose(instance_->pool, sub_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool Parse() {
    if (!lex_) return false;
    // Header: the object name (dropped) and the first row on page.
    if (!Open() || !Word(nullptr) || !Number(&out_->firstRow) || !Close()) return false;
    if (KcLexNextKind(lex_) == KC_LEX_OPEN) {
      if (!Open()) return false;
      if (KcLexNextKind(lex_) == KC_LEX_WORD) {
        // xml / xsl pages: their numbers and tree state belong to the XHTML side.
        std::wstring word;
        if (!Word(&word)) return false;
        if (_wcsicmp(word.c_str(), L"xml") == 0 || _wcsicmp(word.c_str(), L"xsl") == 0) {
          int32_t ignored;
          if (!Number(&ignored) || !Number(&ignored) || !SkipTreePart()) return false;
        }
      }
      if (!Number(&out_->serial) || !Items(&out_->serverChanges) || !Close()) return false;
    }
    if (KcLexNextKind(lex_) == KC_LEX_OPEN) {
      KcLexToken* open = KcLexTakeValue(lex_, KC_LEX_OPEN);
      if (!open) return false;
      if (KcLexNextKind(lex_) == KC_LEX_STRING) {
        KcLexRelease(instance_->pool, open);
        std::wstring tag;
        if (!String(&tag) || !Close()) return false;
        out_->tag = tag;
      } else if (!KcLexPushBack(lex_, open, 1)) {
        KcLexRelease(instance_->pool, open);
        return false;
      }
    }
    if (KcLexNextKind(lex_) == KC_LEX_OPEN) {
      if (!Open() || !Items(&out_->clientChanges) || !Close()) return false;
    }
    return KcLexNextKind(lex_) == KC_LEX_END;
  }

 private:
  bool Count() { return ++items_ <= GV_CONTEXT_MAX_ITEMS; }
  bool Open() {
    if (!KcLexTakeToken(lex_, KC_LEX_OPEN)) return false;
    return ++depth_ <= GV_CONTEXT_MAX_DEPTH;
  }
  bool Close() {
    if (!KcLexTakeToken(lex_, KC_LEX_CLOSE)) return false;
    --depth_;
    return true;
  }
  bool Take(int kind, std::wstring* text) {
    KcLexToken* token = KcLexTakeValue(lex_, kind);
    if (!token) return false;
    if (text) *text = token->text;
    KcLexRelease(instance_->pool, token);
    return true;
  }
  bool Word(std::wstring* word) { return Take(KC_LEX_WORD, word); }
  bool String(std::wstring* text) { return Take(KC_LEX_STRING, text); }
  bool Number(int32_t* value) {
    bool negative = false;
    if (KcLexNextKind(lex_) == KC_LEX_PUNCT) {
      KcLexToken* sign = KcLexTakeValue(lex_, KC_LEX_PUNCT);
      if (!sign) return false;
      negative = wcscmp(sign->text, L"-") == 0;
      KcLexRelease(instance_->pool, sign);
      if (!negative) return false;
    }
    std::wstring digits;
    if (!Take(KC_LEX_INTEGER, &digits) || digits.size() > 10) return false;
    const long long n = std::wcstoll(digits.c_str(), nullptr, 10) * (negative ? -1 : 1);
    if (n < INT32_MIN || n > INT32_MAX) return false;
    *value = static_cast<int32_t>(n);
    return true;
  }
  // "(" word number* ")" [ "(" word [word] ")" ], numbers only after "tree".
  bool SkipTreePart() {
    if (KcLexNextKind(lex_) != KC_LEX_OPEN) return true;
    std::wstring word;
    if (!Open() || !Word(&word)) return false;
    if (_wcsicmp(word.c_str(), L"tree") == 0) {
      int32_t node;
      while (KcLexNextKind(lex_) != KC_LEX_CLOSE)
        if (!Count() || !Number(&node)) return false;
    }
    if (!Close()) return false;
    if (KcLexNextKind(lex_) != KC_LEX_OPEN) return true;
    if (!Open() || !Word(&word)) return false;
    if (_wcsicmp(word.c_str(), L"SelectNode") == 0 && !Word(nullptr)) return false;
    return Close();
  }
  // "(" ( "(" column nullFlag [string] ")" )* ")"
  bool Values(ValueList* list) {
    if (!Open()) return false;
    while (KcLexNextKind(lex_) == KC_LEX_OPEN) {
      ValueItem item;
      int32_t column, isNull;
      if (!Count() || !Open() || !Number(&column) || !Number(&isNull)) return false;
      if (KcLexNextKind(lex_) == KC_LEX_STRING) {
        std::wstring text;
        if (!String(&text)) return false;
        if (!isNull) item.text = std::move(text);
      }
      if (!Close()) return false;
      item.column = column;
      list->push_back(std::move(item));
    }
    return Close();
  }
  bool Items(std::vector<Change>* changes) {
    while (KcLexNextKind(lex_) == KC_LEX_OPEN) {
      std::wstring word;
      if (!Count() || !Open() || !Word(&word)) return false;
      Change change;
      bool add = true;
      switch (gvWebActionToken(word.c_str())) {
        case GV_WEBACT_CURRENTCOL:
          add = false;
          if (!Number(&out_->currentCol)) return false;
          break;
        case GV_WEBACT_CURRENTROW:
          add = false;
          if (!Number(&out_->currentRow)) return false;
          break;
        case GV_WEBACT_DELETEROW:
          change.kind = kDelete;
          if (!Values(&change.key)) return false;
          break;
        case GV_WEBACT_INSERTROW:
          change.kind = kInsert;
          if (!Number(&change.row) || !Values(&change.values)) return false;
          break;
        case GV_WEBACT_MODIFYROW:
        case GV_WEBACT_MODIFYROWF:
        case GV_WEBACT_QUERY:
        case GV_WEBACT_QUERYSORT: {
          const int token = gvWebActionToken(word.c_str());
          change.kind = token == GV_WEBACT_MODIFYROW    ? kModify
                        : token == GV_WEBACT_MODIFYROWF ? kModifyFiltered
                        : token == GV_WEBACT_QUERY      ? kQuery
                                                        : kQuerySort;
          if (!Number(&change.row) || !Values(&change.key) || !Values(&change.values)) return false;
          break;
        }
        case GV_WEBACT_ROW:
          if (!Number(&out_->actionRow)) return false;
          add = false;
          if (KcLexNextKind(lex_) == KC_LEX_OPEN) {
            change.kind = kActionRow;
            change.row = out_->actionRow;
            if (!Open() || !Values(&change.key) || !Close()) return false;
            out_->actionKeyed = !change.key.empty();
            add = true;
          }
          break;
        case GV_WEBACT_SELECTROW: {
          change.kind = kSelect;
          int32_t selected;
          if (!Values(&change.key) || !Number(&change.row) || !Number(&change.id) || !Number(&selected))
            return false;
          change.selected = selected != 0;
          break;
        }
        case GV_WEBACT_SORTSTRING: {
          add = false;
          std::wstring sort;
          if (!String(&sort)) return false;
          out_->sortString = std::move(sort);
          break;
        }
        case GV_WEBACT_UNMODIFYROW:
          change.kind = kUnmodify;
          if (!Number(&change.row)) return false;
          break;
        default:
          add = false;  // a word without a body: accepted when its group closes at once
          break;
      }
      if (!Close()) return false;
      if (add) changes->push_back(std::move(change));
    }
    return true;
  }

  GVInstance* instance_;
  Context* out_;
  KCSUBPOOL sub_ = nullptr;
  KCLEX lex_ = nullptr;
  int depth_ = 0;
  int items_ = 0;
};

// --- replay --------------------------------------------------------------------------

struct Replay {
  GVInstance* instance;
  GVGridvale* report;
  bool fromClient;  // client changes: only editable input columns, inputs need a form
  bool inputForm;
};

int ColumnCount(const GVInstance* instance) { return instance->rowData ? instance->rowData->ColumnCount() : 0; }
int32_t RowCount(const GVInstance* instance) { return instance->rowData ? instance->rowData->RowCount(0) : 0; }

bool ColumnsInRange(const GVInstance* instance, const ValueList& list) {
  for (const ValueItem& item : list)
    if (item.column < 1 || item.column > ColumnCount(instance)) return false;
  return true;
}

// 1 when a user could edit the column on the page at the row: a column control in
// the tab order whose protect setting is off.
bool EditableInput(GVInstance* instance, int column, int32_t row) {
  if (gvColumnKeptFromClient(instance, column)) return false;
  const GVTableData* data = instance->rowData;
  if (!data->columnGobIndex) return false;
  for (int i = 0; i < data->columnGobCount; ++i) {
    const GVGobRecord* gob = data->columnGobIndex[i];
    if (!gob || gob->kind != GV_GOB_COLUMN) continue;
    const auto* record = reinterpret_cast<const GVColumnGobRecord*>(gob);
    if (record->columnNumber != column || record->tabSequence <= 0 || record->tabSequence >= 32766) continue;
    if (!record->protect) return true;
    GVEvalRowScope scope(instance, row > 0 ? row - 1 : 0);
    GVEvalContext context;
    gvEvalContextInit(&context, instance, row > 0 ? row - 1 : 0, 0);
    if (gvEvalNumber(record->protect, &context) == 0) return true;
  }
  return false;
}

// Converts the text by the column's type and stores it: 0, -5 for a text the type
// refuses, else the item setter's result.
int SetItemFromText(const Replay& r, int column, int32_t row, const std::optional<std::wstring>& text) {
  const int type = r.instance->rowData->columns[column].type;
  const wchar_t* t = text ? text->c_str() : nullptr;
  auto number = [&](double* out) {
    wchar_t* end = nullptr;
    *out = std::wcstod(t, &end);
    return end != t && *end == 0;
  };
  switch (type) {
    case GV_COL_CHAR:
      return gvSetItem(r.report, row, column, 1, 0, t);
    case GV_COL_NUMBER: {
      double d = 0;
      if (t && !number(&d)) return -5;
      return gvSetItem(r.report, row, column, 2, 0, t ? &d : nullptr);
    }
    case GV_COL_REAL: {
      double d = 0;
      if (t && !number(&d)) return -5;
      const float f = static_cast<float>(d);
      return gvSetItem(r.report, row, column, 11, 0, t ? &f : nullptr);
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      KcDateTime value = {};
      if (t) {
        const int kind = type == GV_COL_DATETIME ? 1 : type == GV_COL_DATE ? 2 : 3;
        KcDateTimeParse(&value, t, kind);
        if (KcDateTimeCheck(&value, t, kind, 1) != KC_DT_OK) return -5;
      }
      return gvSetItem(r.report, row, column, 3, 0, t ? &value : nullptr);
    }
    case GV_COL_DECIMAL: {
      KcDecimal d = {};
      if (t && KcDecFromText(&d, t) < 0) return -5;
      return gvSetItem(r.report, row, column, 10, 0, t ? &d : nullptr);
    }
    case GV_COL_LONG:
    case GV_COL_ULONG: {
      long long n = 0;
      if (t) {
        wchar_t* end = nullptr;
        n = std::wcstoll(t, &end, 10);
        if (end == t || *end || (type == GV_COL_LONG ? n < INT32_MIN || n > INT32_MAX : n < 0 || n > UINT32_MAX))
          return -5;
      }
      const int32_t l = static_cast<int32_t>(n);
      const uint32_t u = static_cast<uint32_t>(n);
      return gvSetItem(r.report, row, column, type == GV_COL_LONG ? 12 : 13, 0,
                       t ? (type == GV_COL_LONG ? static_cast<const void*>(&l) : &u) : nullptr);
    }
    default:
      return 0;
  }
}

// Sets the value items on `row` in order: 0, or the first negative result.
int SetValues(const Replay& r, const ValueList& values, int32_t row, bool skipNulls) {
  for (const ValueItem& item : values) {
    if (skipNulls && !item.text) continue;
    // Columns the page could not edit are left as they are.
    if (r.fromClient && !EditableInput(r.instance, item.column, row)) continue;
    const int rc = SetItemFromText(r, item.column, row, item.text);
    if (rc < 0) return rc;
  }
  return 0;
}

// The key value as a literal of the expression language, or none when it does not
// read as a value of the column's type.
std::optional<std::wstring> KeyLiteral(int type, const std::wstring& text) {
  if (type == GV_COL_CHAR) {
    std::wstring quoted = L"'";
    for (wchar_t c : text) {
      if (c == L'\'' || c == L'~' || c == L'"') quoted += L'~';
      quoted += c;
    }
    return quoted + L"'";
  }
  if (type == GV_COL_NUMBER || type == GV_COL_REAL || type == GV_COL_DECIMAL || type == GV_COL_LONG ||
      type == GV_COL_ULONG) {
    KcDecimal d;
    if (KcDecFromText(&d, text.c_str()) < 0) return std::nullopt;
    wchar_t plain[KC_DEC_TEXT_SIZE];
    if (KcDecToTextN(plain, KC_DEC_TEXT_SIZE, &d) < 0) return std::nullopt;
    return std::wstring(plain);
  }
  if (type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME) {
    const int kind = type == GV_COL_DATETIME ? 1 : type == GV_COL_DATE ? 2 : 3;
    KcDateTime v;
    if (KcDateTimeParse(&v, text.c_str(), kind) != KC_DT_OK) return std::nullopt;
    wchar_t buf[64];
    if (kind == 2) swprintf(buf, 64, L"date('%04d-%02d-%02d')", v.year + 1900, v.month + 1, v.day);
    else if (kind == 3) swprintf(buf, 64, L"time('%02d:%02d:%02d.%06d')", v.hour, v.minute, v.second, static_cast<int>(v.microseconds));
    else swprintf(buf, 64, L"datetime('%04d-%02d-%02d %02d:%02d:%02d.%06d')", v.year + 1900, v.month + 1, v.day, v.hour,
                  v.minute, v.second, static_cast<int>(v.microseconds));
    return std::wstring(buf);
  }
  return std::nullopt;
}

// The 1-based row whose retrieved key equals the key, 0 none, negative on error.
int32_t FindRowByKey(const Replay& r, const ValueList& key) {
  if (key.empty()) return 0;
  std::wstring expression;
  for (const ValueItem& item : key) {
    const GVColumnEntry& entry = r.instance->rowData->columns[item.column];
    if (!entry.name) return 0;
    if (!expression.empty()) expression += L" AND ";
    if (!item.text) {
      expression += L"IsNull(" + std::wstring(entry.name) + L".original)";
      continue;
    }
    const std::optional<std::wstring> literal = KeyLiteral(entry.type, *item.text);
    if (!literal) return 0;
    expression += std::wstring(entry.name) + L".original = " + *literal;
  }
  return gvReportFindRow(r.report, expression.c_str(), 1, RowCount(r.instance), 0);
}

int32_t EarlierResult(const std::vector<Change>* earlier, const Change& c, bool anyKind) {
  if (!earlier || c.row == -1) return 0;
  for (const Change& e : *earlier)
    if (e.row == c.row && (anyKind || e.kind == c.kind)) return e.result;
  return 0;
}

bool KeyFirstNull(const Change& c) { return !c.key.empty() && !c.key.front().text; }

int EnsureQueryMode(const Replay& r, bool sort) {
  if (!(r.instance->stateFlags & GV_STATE_QUERY_MODE)) {
    wchar_t* error = gvModify(r.report, L"Gridvale.QueryMode= 'yes' ");
    if (error) KcPoolFree(r.instance->pool, error);
  }
  if (sort && !r.instance->querySort) {
    wchar_t* error = gvModify(r.report, L"Gridvale.QuerySort= yes ");
    if (error) KcPoolFree(r.instance->pool, error);
  }
  return (r.instance->stateFlags & GV_STATE_QUERY_MODE) ? 0 : -5;
}

int ApplyChange(const Replay& r, Change& c, const std::vector<Change>* earlier) {
  if (!ColumnsInRange(r.instance, c.key) || !ColumnsInRange(r.instance, c.values)) return -5;
  const int32_t rows = RowCount(r.instance);
  switch (c.kind) {
    case kInsert: {
      if (r.fromClient && !r.inputForm) return -5;
      if (c.row < 0 || c.row > rows) return -5;
      c.result = gvReportInsertRow(r.report, c.row < rows ? c.row + 1 : 0, 0);
      if (c.result <= 0) return c.result < 0 ? c.result : -5;
      return SetValues(r, c.values, c.result, true);
    }
    case kModify:
    case kModifyFiltered: {
      int32_t target = 0;
      if (KeyFirstNull(c) && c.row != -1) target = c.row + 1;
      else if ((target = EarlierResult(earlier, c, false)) != 0) {
      } else if (c.key.empty() && c.kind == kModify) target = c.row + 1;
      else target = FindRowByKey(r, c.key);
      if (target < 0 && c.kind == kModifyFiltered) return 0;  // the filtered row stays as it was
      if (target <= 0 || c.values.empty()) return 0;
      if (target > rows) return -5;
      c.result = target;
      return SetValues(r, c.values, target, false);
    }
    case kDelete: {
      if (r.fromClient && !r.inputForm) return -5;
      const int32_t row = FindRowByKey(r, c.key);
      if (row <= 0) return 0;
      const int32_t rc = gvReportDeleteRow(r.report, row, 0);
      return rc < 0 ? rc : 0;
    }
    case kUnmodify:
      if (c.row < 0 || c.row >= rows) return -5;
      gvSetItemStatus(r.report, c.row + 1, 0, 0, 0);
      return 0;
    case kSelect: {
      int32_t row = FindRowByKey(r, c.key);
      if (row <= 0) row = c.id > 0 ? gvReportRowFromId(r.report, c.id, 0) : c.row + 1;
      if (row < 1 || row > rows) return -5;
      gvReportSelectRow(r.report, row, c.selected, 1);
      return 0;
    }
    case kQuery:
    case kQuerySort: {
      if (EnsureQueryMode(r, c.kind == kQuerySort) != 0) return -5;
      int32_t target = 0;
      if (c.kind == kQuery) {
        if (KeyFirstNull(c) && c.row != -1) target = c.row + 1;
        else if ((target = EarlierResult(earlier, c, true)) == 0 && (target = FindRowByKey(r, c.key)) <= 0)
          target = c.row + 1;
      } else {
        target = 1;
      }
      if (target < 1) return -5;
      // Criteria are kept only through the criterion parser, as typed into a query row.
      GVQueryMode query(r.instance);
      for (const ValueItem& item : c.values)
        if (query.SetCriteria(item.text ? item.text->c_str() : L"", target - 1, item.column) != 0) return -5;
      return 0;
    }
    case kActionRow:
      c.result = FindRowByKey(r, c.key);
      return c.result > 0 ? 0 : -1;
    default:
      return -5;
  }
}

int ReplayList(const Replay& r, std::vector<Change>& list, const std::vector<Change>* earlier) {
  for (Change& c : list)
    if (const int rc = ApplyChange(r, c, earlier); rc != 0) return rc;
  return 0;
}

bool HasDataColumns(const GVInstance* instance) { return ColumnCount(instance) > 0; }

bool InputFormPage(GVInstance* instance) {
  return !(instance->stateFlags & GV_STATE_PRINT_PREVIEW) && HasDataColumns(instance) &&
         gvHtmlGenerateJavaScript(instance);
}

// A sort text of column names, each with an optional A or D, separated by commas.
bool PlainSortText(GVInstance* instance, const std::wstring& text) {
  size_t i = 0;
  const size_t n = text.size();
  auto blanks = [&] {
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
  };
  bool any = false;
  for (;;) {
    blanks();
    const size_t start = i;
    while (i < n && (iswalnum(text[i]) || text[i] == L'_')) ++i;
    if (i == start) return !any && i == n;
    const std::wstring name = text.substr(start, i - start);
    const int32_t column = gvLookupName(instance->report, name.c_str());
    if (column < 1 || column > ColumnCount(instance)) return false;
    blanks();
    if (i < n && (text[i] == L'A' || text[i] == L'a' || text[i] == L'D' || text[i] == L'd') &&
        (i + 1 == n || text[i + 1] == L' ' || text[i + 1] == L',' || text[i + 1] == L'\t'))
      ++i;
    blanks();
    any = true;
    if (i == n) return true;
    if (text[i] != L',') return false;
    ++i;
  }
}

void StoreSortText(GVInstance* instance, const wchar_t* text) {
  if (instance->webSortText) KcPoolFree(instance->pool, instance->webSortText);
  instance->webSortText = text ? KcPoolStrDup(instance->pool, text, nullptr) : nullptr;
}

int ApplyPosted(GVInstance* instance, const wchar_t* text, int32_t* actionRow, wchar_t** sortText) {
  const size_t length = wcsnlen(text, GV_CONTEXT_MAX_LENGTH + 1);
  if (length > static_cast<size_t>(GV_CONTEXT_MAX_LENGTH)) return -5;
  Context context;
  {
    Parser parser(instance, text, &context);
    if (!parser.Parse()) return -5;
  }
  const int32_t rows = RowCount(instance);
  if (context.firstRow < -1 || context.firstRow > rows) return -5;
  if (context.currentRow != -1 && (context.currentRow < 0 || context.currentRow >= rows)) return -5;
  if (context.currentCol != -1 && (context.currentCol < 1 || context.currentCol > ColumnCount(instance))) return -5;
  if (context.actionRow != -1 && (context.actionRow < 0 || context.actionRow >= rows)) return -5;
  if (context.sortString && !PlainSortText(instance, *context.sortString)) return -5;

  Replay replay{instance, instance->report, false, InputFormPage(instance)};
  int result = 0;
  const std::vector<Change>* earlier = nullptr;
  if (context.serial != instance->webSerial && !context.serverChanges.empty()) {
    // The server group replays only when the engine wrote it under the instance's secret.
    if (instance->webContextSecret) {
      const size_t signedLength = TwoGroupsLength(text, length);
      const std::wstring expected = signedLength ? TagOf(instance, text, signedLength) : std::wstring();
      if (!context.tag || !SameTag(expected, *context.tag)) return -5;
      result = ReplayList(replay, context.serverChanges, nullptr);
      earlier = &context.serverChanges;
    }
  }
  if (result == 0) {
    replay.fromClient = true;
    result = ReplayList(replay, context.clientChanges, earlier);
  }
  if (context.firstRow != -1)
    if (int32_t* paging = gvHtmlPagingWords(instance)) paging[0] = paging[1] = context.firstRow;
  if (context.currentRow != -1)
    gvReportSetCurrentCell(instance->report, context.currentRow + 1,
                           context.currentCol != -1 ? context.currentCol : gvReportCurrentColumn(instance->report));
  else if (context.currentCol != -1)
    gvReportSetCurrentCell(instance->report, gvReportCurrentRow(instance->report), context.currentCol);
  // A row action acts on the row its key found, never on a bare row number.
  int32_t acted = -1;
  for (const Change& c : context.clientChanges)
    if (c.kind == kActionRow && c.result > 0) acted = c.result - 1;
  if (actionRow) *actionRow = context.actionKeyed ? acted : (context.actionRow != -1 ? -2 : -1);
  if (sortText) {
    *sortText = nullptr;
    if (context.sortString) {
      const size_t bytes = (context.sortString->size() + 1) * sizeof(wchar_t);
      if (auto* copy = static_cast<wchar_t*>(KcNew(bytes))) {
        memcpy(copy, context.sortString->c_str(), bytes);
        *sortText = copy;
      }
    }
  }
  return result;
}

void Modify(GVInstance* instance, const wchar_t* text) {
  if (wchar_t* error = gvModify(instance->report, text)) KcPoolFree(instance->pool, error);
}

int32_t PageOf(int32_t row, int32_t page) { return page > 0 ? row / page * page : 0; }

int RunAction(GVInstance* instance, int token, int32_t actionRow) {
  GVGridvale* report = instance->report;
  const int32_t rows = RowCount(instance);
  int32_t* paging = gvHtmlPagingWords(instance);
  if (!paging) return -5;
  int32_t& first = paging[0];
  const int32_t across = 1;
  const int32_t page = instance->presentationStyle == GV_PRESENTATION_LABEL ? across : paging[2] * across;
  const bool edits = token == GV_WEBACT_APPENDROW || token == GV_WEBACT_DELETEROW || token == GV_WEBACT_INSERTROW ||
                     token == GV_WEBACT_UPDATE;
  if (edits && !HasDataColumns(instance)) return -2;
  if (edits && !InputFormPage(instance)) return -5;
  switch (token) {
    case GV_WEBACT_APPENDROW: {
      const int32_t row = gvReportInsertRow(report, 0, 0);
      if (row <= 0) return row;
      gvReportGroupCalc(report);
      report->ScrollToRow(row);
      first = paging[2] > 0 ? PageOf(rows, paging[2] * across) : 0;
      return row;
    }
    case GV_WEBACT_DELETEROW: {
      if (actionRow < 0) return -5;  // a row action needs the row's key
      const int32_t rc = gvReportDeleteRow(report, actionRow + 1, 0);
      if (first >= RowCount(instance)) first = RowCount(instance) - 1;
      return rc;
    }
    case GV_WEBACT_INSERTROW: {
      if (actionRow < 0) return -5;
      const int32_t row = gvReportInsertRow(report, actionRow + 1, 0);
      if (row > 0) {
        gvReportGroupCalc(report);
        report->ScrollToRow(row);
      }
      return row;
    }
    case GV_WEBACT_PAGEFIRST:
      if (first != -1) first = 0;
      return 0;
    case GV_WEBACT_PAGELAST:
      first = rows > 0 && page > 0 ? PageOf(rows - 1, page) : 0;
      return 0;
    case GV_WEBACT_PAGENEXT:
      if (page <= 0) first = 0;
      else if (first + page < rows) first += page;
      return 0;
    case GV_WEBACT_PAGEPRIOR:
      first = page > 0 && first - page > 0 ? first - page : 0;
      return 0;
    case GV_WEBACT_QUERYCLEAR:
      Modify(instance, L"Gridvale.QueryClear = yes ");
      return 0;
    case GV_WEBACT_QUERYMODEON:
      Modify(instance, (instance->stateFlags & GV_STATE_QUERY_MODE) ? L"Gridvale.QueryMode = 'no' "
                                                                      : L"Gridvale.QueryMode = 'yes' ");
      return 0;
    case GV_WEBACT_QUERYSORTON:
      Modify(instance, L"Gridvale.QueryMode = 'yes' ");
      Modify(instance, instance->querySort ? L"Gridvale.QuerySort = no " : L"Gridvale.QuerySort = yes ");
      return 0;
    case GV_WEBACT_RETRIEVE:
      if (first != -1 && !(instance->stateFlags & GV_STATE_QUERY_MODE)) return gvReportRetrieve(report, 0, nullptr);
      return 0;
    case GV_WEBACT_SORT: {
      if (!instance->webSortText) return -5;
      if (gvReportSetSortText(report, instance->webSortText) < 0) return -5;
      const int rc = gvReportSort(report);
      gvReportGroupCalc(report);
      return rc;
    }
    case GV_WEBACT_UPDATE: {
      if (instance->stateFlags & GV_STATE_QUERY_MODE) return 1;
      GVPoolText table(instance, gvGridvaleDescribe(report, L"gridvale.table.updatetable"));
      if (!table.get() || table.get()[0] == L'?') return -2;
      gvReportAcceptText(report);
      const int32_t rc = gvReportUpdate(report, 0, 1);
      return rc < 0 ? rc : 1;
    }
    default:
      return -5;
  }
}

}  // namespace

int gvWebActionToken(const wchar_t* word) {
  return word ? gvLookupContextKeyword(word, kKeywords, GV_WEBACT_COUNT) : -1;
}

int gvSetWebContextSecret(GVInstance* instance, const void* secret, int length) {
  if (!instance) return 0;
  if (instance->webContextSecret) {
    SecureZeroMemory(instance->webContextSecret, static_cast<size_t>(instance->webContextSecretLength));
    KcPoolFree(instance->pool, instance->webContextSecret);
  }
  instance->webContextSecret = nullptr;
  instance->webContextSecretLength = 0;
  if (!secret || length <= 0) return 1;
  auto* copy = static_cast<uint8_t*>(KcPoolAlloc(instance->pool, static_cast<size_t>(length), nullptr));
  if (!copy) return 0;
  memcpy(copy, secret, static_cast<size_t>(length));
  instance->webContextSecret = copy;
  instance->webContextSecretLength = length;
  return 1;
}

int gvAppendContextTag(GVTextBuffer* out, GVInstance* instance, const wchar_t* signedText, int length) {
  if (!instance || !instance->webContextSecret || !signedText || length <= 0) return KC_TEXTBUF_OK;
  const std::wstring tag = TagOf(instance, signedText, static_cast<size_t>(length));
  if (tag.empty()) return KC_TEXTBUF_OK;
  return KcTextBufAppend(out, (L"('" + tag + L"')").c_str(), -1);
}

int gvApplyPostedContext(GVInstance* instance, const wchar_t* context, int32_t* actionRow, wchar_t** sortText) {
  if (!instance || !instance->report || !context) return -5;
  try {
    return ApplyPosted(instance, context, actionRow, sortText);
  } catch (const std::bad_alloc&) {
    return -5;
  }
}

int gvApplyWebContext(GVInstance* instance, const wchar_t* action, const wchar_t* context) {
  if (!instance || !instance->report) return -5;
  int32_t* paging = gvHtmlPagingWords(instance);
  if (!paging) return -5;
  if (paging[2] == -1) {
    GVEvalRowScope scope(instance, instance->evalRow);
    paging[2] = gvHtmlPageSizeSetting(instance);
  }
  const int token = action && *action ? gvWebActionToken(action) : -1;
  int result = 0;
  int32_t actionRow = -1;
  if (token != GV_WEBACT_RETRIEVE && context && *context) {
    wchar_t* sort = nullptr;
    result = gvApplyPostedContext(instance, context, &actionRow, &sort);
    instance->webActionRowNumber = actionRow >= 0 ? actionRow + 1 : 0;
    if (result == 0) StoreSortText(instance, sort);
    KcDelete(sort);
  }
  if (!action || !*action || result != 0) return result;
  if (token < 0) return -5;
  const int32_t answer = gvNotify(instance, 3072);
  if (answer == 1) return -4;
  if (answer < 0) return answer;
  try {
    result = RunAction(instance, token, instance->webActionRowNumber - 1);
  } catch (const std::bad_alloc&) {
    result = -5;
  }
  StoreSortText(instance, nullptr);
  return result;
}

// --- host entry points -----------------------------------------------------------------

extern "C" {

int32_t GV_STDCALL gvSetWebContextSecretEntry(GVInstance* instance, const void* secret, int32_t length) {
  if (!gvIsKnownInstance(instance) || length < 0 || (length > 0 && !secret)) return 0;
  return gvRecover<int32_t>(instance, 0, [&] { return gvSetWebContextSecret(instance, secret, length); });
}

int32_t GV_STDCALL gvApplyWebContextEntry(GVInstance* instance, const wchar_t* action, const wchar_t* context) {
  if (!gvIsKnownInstance(instance)) return -5;
  return gvRecover<int32_t>(instance, -5, [&] { return gvApplyWebContext(instance, action, context); });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvSetWebContextSecretEntry), GV_PFN_gvSetWebContextSecret>);
static_assert(std::is_same_v<decltype(&gvApplyWebContextEntry), GV_PFN_gvApplyWebContextText>);
