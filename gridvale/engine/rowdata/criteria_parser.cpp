// The criteria cell grammar, read with the report-syntax scanner. Values stay texts
// here; a value that must be a number or a date is checked now, so that the writer
// never meets a text it would have to pass on as it stands.
#include "rowdata/criteria_parser.h"

#include <wchar.h>
#include <wctype.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_lex.h"
#include "rowstore/table_data.h"

namespace {

constexpr const wchar_t* kOperators[] = {L"<", L"<=", L"<>", L"=", L">", L">="};

// The scanner's token records, released when the reader is done with them.
class Scanner {
 public:
  Scanner(KCPOOL pool, const wchar_t* text) : pool_(pool), text_(text ? text : L"") {
    lex_ = KcLexOpen(pool, 0, text_);
  }
  ~Scanner() {
    if (lex_) KcLexClose(lex_);
  }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  bool Open() const { return lex_ != nullptr; }
  int Next() const { return KcLexNextKind(lex_); }
  bool Skip(int kind) { return KcLexTakeToken(lex_, kind) != 0; }
  // Takes a token of `kind`: true with its text.
  bool Take(int kind, std::wstring* text) {
    KcLexToken* token = KcLexTakeValue(lex_, kind);
    if (!token) return false;
    if (text) *text = token->text;
    KcLexRelease(pool_, token);
    return true;
  }
  bool AtEnd() const { return Next() == KC_LEX_END; }
  // The source text from the start of the next token on, trailing blanks dropped.
  std::wstring Rest() const {
    std::wstring rest(text_ + Offset());
    while (!rest.empty() && iswspace(rest.back())) rest.pop_back();
    return rest;
  }

 private:
  // The offset of the next token in the source, from the scanner's line and column.
  size_t Offset() const {
    const int line = KcLexLine(lex_), column = KcLexColumn(lex_);
    size_t at = 0;
    for (int l = 1; l < line && text_[at]; ++at) {
      if (text_[at] == L'\r') {
        if (text_[at + 1] == L'\n') ++at;
        ++l;
      } else if (text_[at] == L'\n') {
        ++l;
      }
    }
    for (int c = 1; c < column && text_[at]; ++c) ++at;
    return at;
  }

  KCPOOL pool_;
  const wchar_t* text_;
  KCLEX lex_ = nullptr;
};

bool isNumberKind(int kind) { return kind == KC_LEX_INTEGER || kind == KC_LEX_REAL || kind == KC_LEX_DECIMAL; }

// A plain number as a database reads it: optional sign, digits with an optional
// fraction, an optional exponent. Nothing else may reach a numeric criterion.
bool isNumberText(const std::wstring& text) {
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
  while (i < text.size() && iswdigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == L'.') {
    ++i;
    while (i < text.size() && iswdigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    ++i;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
    size_t exponent = 0;
    while (i < text.size() && iswdigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

int dateKind(uint8_t type) {
  switch (type) {
    case GV_COL_DATETIME:
    case GV_COL_TIMESTAMP:
      return 1;
    case GV_COL_DATE:
      return 2;
    case GV_COL_TIME:
      return 3;
    default:
      return 0;
  }
}

// Whether a value text suits the column: numbers for numeric columns, readable dates
// and times for date columns; ":name" of a nested child as the parent allows.
bool valueFits(const std::wstring& value, const GVCriteriaCellRules& rules) {
  if (rules.nestedChild && value.size() > 1 && value[0] == L':')
    return rules.parentHasName && rules.parentHasName(value.substr(1));
  if (gvCriteriaNumericType(rules.columnType)) return isNumberText(value);
  if (const int kind = dateKind(rules.columnType)) {
    KcDateTime moment{};
    if (KcDateTimeParse(&moment, value.c_str(), kind) == KC_DT_OK) return true;
    return KcDateTimeCheck(&moment, value.c_str(), kind, 1) == KC_DT_OK;
  }
  return true;
}

void addToken(GVCriteriaCell* cell, int16_t kind, std::wstring text, int16_t implicit = 0) {
  GVCriteriaToken token;
  token.kind = kind;
  token.text = std::move(text);
  token.implicit = implicit;
  cell->push_back(std::move(token));
}

// The value after an operator: one number (or, outside numeric columns, string)
// token that ends the text, else the rest of the text.
bool readValue(Scanner& scan, const GVCriteriaCellRules& rules, GVCriteriaCell* cell) {
  const bool numeric = gvCriteriaNumericType(rules.columnType);
  std::wstring value;
  const int next = scan.Next();
  if (isNumberKind(next) || (!numeric && next == KC_LEX_STRING)) {
    scan.Take(next, &value);
    if (!scan.AtEnd()) return false;
    // A quoted value is a text as it stands, whatever it looks like.
    if (next == KC_LEX_STRING && !dateKind(rules.columnType)) {
      addToken(cell, GV_CRITERIA_VALUE, value);
      return true;
    }
  } else {
    value = scan.Rest();
  }
  if (!valueFits(value, rules)) return false;
  addToken(cell, GV_CRITERIA_VALUE, value);
  return true;
}

// "(" items ")" after "in": numbers in numeric columns, words or strings elsewhere.
bool readInList(Scanner& scan, const GVCriteriaCellRules& rules, GVCriteriaCell* cell) {
  if (!scan.Skip(KC_LEX_OPEN)) return false;
  const bool numeric = gvCriteriaNumericType(rules.columnType);
  GVCriteriaToken token;
  token.kind = GV_CRITERIA_VALUE;
  token.inList = true;
  for (;;) {
    std::wstring item;
    if (numeric) {
      std::wstring sign;
      if (scan.Next() == KC_LEX_PUNCT) {
        if (!scan.Take(KC_LEX_PUNCT, &sign) || (sign != L"-" && sign != L"+")) return false;
      }
      const int kind = scan.Next();
      if (!isNumberKind(kind) || !scan.Take(kind, &item)) return false;
      item = sign + item;
      if (!isNumberText(item)) return false;
    } else if (!scan.Take(KC_LEX_WORD, &item) && !scan.Take(KC_LEX_STRING, &item)) {
      const int kind = scan.Next();
      if (!isNumberKind(kind) && kind != KC_LEX_DATE && kind != KC_LEX_TIME && kind != KC_LEX_DATETIME) return false;
      scan.Take(kind, &item);
    }
    if (!valueFits(item, rules)) return false;
    token.items.push_back(item);
    std::wstring punct;
    if (scan.Skip(KC_LEX_CLOSE)) break;
    if (!scan.Take(KC_LEX_PUNCT, &punct) || punct != L",") return false;
  }
  if (!scan.AtEnd()) return false;
  token.text = L"(";
  for (size_t i = 0; i < token.items.size(); ++i) {
    if (i) token.text += L",";
    token.text += numeric ? token.items[i] : L"'" + token.items[i] + L"'";
  }
  token.text += L")";
  cell->push_back(std::move(token));
  return true;
}

bool parse(Scanner& scan, const GVCriteriaCellRules& rules, GVCriteriaCell* cell) {
  const bool numeric = gvCriteriaNumericType(rules.columnType);
  std::wstring word;
  std::wstring rest = scan.Rest();
  if (scan.Take(KC_LEX_WORD, &word)) {
    if (_wcsicmp(word.c_str(), L"and") == 0 || _wcsicmp(word.c_str(), L"or") == 0) {
      if (!rules.earlier) return false;
      for (wchar_t& c : word) c = static_cast<wchar_t>(towlower(c));
      addToken(cell, GV_CRITERIA_CONNECTOR, word);
      rest = scan.Rest();
      if (!scan.Take(KC_LEX_WORD, &word)) word.clear();
    }
  }
  if (!word.empty()) {
    if (_wcsicmp(word.c_str(), L"like") == 0) {
      addToken(cell, GV_CRITERIA_OPERATOR, L"like");
      return readValue(scan, rules, cell);
    }
    if (_wcsicmp(word.c_str(), L"in") == 0) {
      addToken(cell, GV_CRITERIA_OPERATOR, L"in");
      return readInList(scan, rules, cell);
    }
    if (_wcsicmp(word.c_str(), L"not") == 0) {
      std::wstring after = scan.Rest();
      std::wstring next;
      if (scan.Take(KC_LEX_WORD, &next) && _wcsicmp(next.c_str(), L"like") == 0) {
        addToken(cell, GV_CRITERIA_OPERATOR, L"not like");
        return readValue(scan, rules, cell);
      }
      if (numeric || !valueFits(L"not " + after, rules)) return false;
      addToken(cell, GV_CRITERIA_OPERATOR, L"=", 1);
      addToken(cell, GV_CRITERIA_VALUE, L"not " + after);
      return true;
    }
    // Any other word: the whole rest of the cell, from that word on, is the value.
    if (numeric) return false;
    if (!valueFits(rest, rules)) return false;
    addToken(cell, GV_CRITERIA_OPERATOR, L"=", 1);
    addToken(cell, GV_CRITERIA_VALUE, rest);
    return true;
  }
  if (scan.Next() == KC_LEX_PUNCT) {
    const std::wstring before = scan.Rest();
    std::wstring punct;
    scan.Take(KC_LEX_PUNCT, &punct);
    if (punct == L"-" || punct == L"+") {
      // A sign belongs to the value: "-5" is "= -5".
      addToken(cell, GV_CRITERIA_OPERATOR, L"=", 1);
      if (!valueFits(before, rules)) return false;
      addToken(cell, GV_CRITERIA_VALUE, before);
      return true;
    }
    bool known = false;
    for (const wchar_t* op : kOperators) known = known || punct == op;
    if (!known) return false;
    addToken(cell, GV_CRITERIA_OPERATOR, punct);
    return readValue(scan, rules, cell);
  }
  addToken(cell, GV_CRITERIA_OPERATOR, L"=", 1);
  return readValue(scan, rules, cell);
}

}  // namespace

bool gvCriteriaNumericType(uint8_t type) {
  return type == GV_COL_NUMBER || type == GV_COL_DECIMAL || type == GV_COL_REAL || type == GV_COL_LONG ||
         type == GV_COL_ULONG;
}

int gvParseCriteriaCell(KCPOOL pool, const wchar_t* text, const GVCriteriaCellRules& rules, GVCriteriaCell* cell) {
  if (!cell) return 1;
  cell->clear();
  // U+0001 marks a retrieval argument in the statement text; a criterion holding it
  // could pass for one.
  if (!text || wcschr(text, 0x0001)) return 1;
  Scanner scan(pool, text);
  if (!scan.Open() || !parse(scan, rules, cell)) {
    cell->clear();
    return 1;
  }
  return 0;
}
