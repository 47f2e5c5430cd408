// Database interface: statement texts (names, literals, numbers, procedure calls, the
// analysis of a SELECT) and the catalogue look-ups.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "db_dialect.h"
#include "db_internal.h"
#include "kxcommon/kc_decimal.h"

namespace kxdb {

namespace {

// Builds and takes apart the texts that go to the database. One part writes names, literals,
// numbers and procedure calls. Another runs a Scanner over a statement to fill an Analysis, which
// KcDbParseSelect copies into a description in pool memory. The last part asks the database for
// key columns and identity values. The exported functions report failure as 0, mostly with a
// message put on the transaction by Fail, and results handed out as pool blocks go back through
// KcDbFreeStatement or KcDbFreeList.
std::wstring Message(const wchar_t* format, const wchar_t* text) {
  wchar_t buffer[256];
  _snwprintf(buffer, 255, format, text);
  buffer[255] = L'\0';
  return buffer;
}

// Returns false in every case, so callers can record the message and leave in one expression.
// Without a transaction, which the literal functions allow, the message is dropped and the result
// alone tells of the failure.
bool Fail(KcDbTransaction* t, std::wstring_view message) {
  if (t != nullptr && StateOf(t) != nullptr) SetError(t, KC_DB_ERROR, message);
  return false;
}

// Copies `text` into a caller's buffer; false (buffer emptied) when it does not fit.
bool Put(std::wstring_view text, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity < 1) return false;
  // The terminator counts: a capacity of 5 takes 4 characters. A longer text is refused whole,
  // since a cut name or literal would change the statement.
  if (text.size() + 1 > static_cast<size_t>(capacity)) {
    buffer[0] = L'\0';
    return false;
  }
  std::wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = L'\0';
  return true;
}

// Every character from 0x80 up counts as a letter, so accented names pass as bare names whatever
// the C locale says about them.
bool IsIdentifierStart(wchar_t c) { return iswalpha(c) || c == L'_' || c >= 0x80; }
bool IsIdentifierPart(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c >= 0x80; }

// Words the databases we speak to refuse as bare names (the reserved words of the
// SQL standard's core that SQLite and PostgreSQL share, and PostgreSQL's own), sorted.
bool IsReservedWord(const std::wstring& word) {
  // Searched by bisection, so a new word must go in lower case at its place in character order,
  // where "_" comes before the letters. A misplaced entry can make the search miss it or its
  // neighbours.
  static const wchar_t* const kReserved[] = {
      L"all",
      L"alter",
      L"analyse",
      L"analyze",
      L"and",
      L"any",
      L"array",
      L"as",
      L"asc",
      L"asymmetric",
      L"authorization",
      L"between",
      L"binary",
      L"both",
      L"by",
      L"case",
      L"cast",
      L"check",
      L"collate",
      L"collation",
      L"column",
      L"concurrently",
      L"constraint",
      L"create",
      L"cross",
      L"current_catalog",
      L"current_date",
      L"current_role",
      L"current_time",
      L"current_timestamp",
      L"current_user",
      L"default",
      L"deferrable",
      L"delete",
      L"desc",
      L"distinct",
      L"do",
      L"drop",
      L"else",
      L"end",
      L"except",
      L"exists",
      L"false",
      L"fetch",
      L"for",
      L"foreign",
      L"freeze",
      L"from",
      L"full",
      L"grant",
      L"group",
      L"having",
      L"ilike",
      L"in",
      L"initially",
      L"inner",
      L"insert",
      L"intersect",
      L"into",
      L"is",
      L"isnull",
      L"join",
      L"lateral",
      L"leading",
      L"left",
      L"like",
      L"limit",
      L"localtime",
      L"localtimestamp",
      L"natural",
      L"not",
      L"notnull",
      L"null",
      L"offset",
      L"on",
      L"only",
      L"or",
      L"order",
      L"outer",
      L"overlaps",
      L"placing",
      L"primary",
      L"references",
      L"returning",
      L"right",
      L"select",
      L"session_user",
      L"set",
      L"similar",
      L"some",
      L"symmetric",
      L"table",
      L"tablesample",
      L"then",
      L"to",
      L"trailing",
      L"true",
      L"union",
      L"unique",
      L"update",
      L"user",
      L"using",
      L"values",
      L"variadic",
      L"verbose",
      L"when",
      L"where",
      L"window",
      L"with",
  };
  // The list is in lower case, so the word is folded first and "Order" is found as "order".
  std::wstring lower(word);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  return std::binary_search(std::begin(kReserved), std::end(kReserved), lower,
                            [](const auto& a, const auto& b) { return std::wstring_view(a) < std::wstring_view(b); });
}

// Number text: [sign] digits [. digits] [e [sign] digits], at least one digit.
bool IsNumberText(std::wstring_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
  // Digits before and after the point are counted together, so "5." and ".5" pass and "." alone
  // fails. The test against 0x80 keeps out digits of other scripts, which iswdigit may accept.
  size_t digits = 0;
  while (i < s.size() && iswdigit(s[i]) && s[i] < 0x80) ++i, ++digits;
  if (i < s.size() && s[i] == L'.') {
    ++i;
    while (i < s.size() && iswdigit(s[i]) && s[i] < 0x80) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    ++i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && iswdigit(s[i]) && s[i] < 0x80) ++i, ++exponent;
    // An exponent sign needs digits after it: "1e5" passes, while "1e" and "1e+" do not.
    if (exponent == 0) return false;
  }
  // Anything left over, such as a second point or a unit, makes the text no number.
  return i == s.size();
}

// ---- a small SQL tokenizer for the statement analysis --------------------------------

struct Token {
  // Words and quoted names are kept apart so that a quoted "order" is never taken for the keyword;
  // IsWord matches the Word kind alone.
  enum Kind { End, Word, Quoted, Number, String, Punct } kind = End;
  std::wstring text;  // words as written; quoted names without their quotes
};

class Scanner {
 public:
  // Keeps a view and not a copy, so the statement text must outlive the scanner.
  explicit Scanner(std::wstring_view text) : s_(text) {}

  Token Next() {
    Skip();
    Token t;
    // At the end of the text the default End token comes back, and it does so again on every
    // further call, so loops may test for it at any point.
    if (i_ >= s_.size()) return t;
    const wchar_t c = s_[i_];
    // Quotes are recognised before anything else, so commas, parentheses and keywords inside a
    // string or a quoted name never reach the analysis as tokens.
    if (c == L'\'') {
      t.kind = Token::String;
      t.text = Delimited(L'\'', L'\'');
    } else if (c == L'"' || c == L'`') {
      t.kind = Token::Quoted;
      t.text = Delimited(c, c);
    } else if (c == L'[') {
      t.kind = Token::Quoted;
      t.text = Delimited(L'[', L']');
    } else if (IsIdentifierStart(c) || c == L'#' || c == L'@') {
      t.kind = Token::Word;
      // The first character is taken unchecked because "#" and "@" may start a word although they
      // are no identifier start.
      const size_t b = i_++;
      while (i_ < s_.size() && (IsIdentifierPart(s_[i_]) || s_[i_] == L'#')) ++i_;
      t.text = std::wstring(s_.substr(b, i_ - b));
    } else if (iswdigit(c)) {
      t.kind = Token::Number;
      const size_t b = i_;
      while (i_ < s_.size() && (iswalnum(s_[i_]) || s_[i_] == L'.')) ++i_;
      t.text = std::wstring(s_.substr(b, i_ - b));
    } else {
      t.kind = Token::Punct;
      t.text = std::wstring(1, c);
      ++i_;
    }
    return t;
  }

  Token Peek() {
    // The position is the scanner's only changing state, so putting it back undoes the read
    // completely.
    const size_t saved = i_;
    Token t = Next();
    i_ = saved;
    return t;
  }

 private:
  void Skip() {
    while (i_ < s_.size()) {
      if (iswspace(s_[i_])) {
        ++i_;
      } else if (s_.substr(i_, 2) == L"--") {
        while (i_ < s_.size() && s_[i_] != L'\n') ++i_;
      } else if (s_.substr(i_, 2) == L"/*") {
        const size_t e = s_.find(L"*/", i_ + 2);
        i_ = e == std::wstring_view::npos ? s_.size() : e + 2;
      } else {
        break;
      }
    }
  }

  // A doubled closing mark stands for one mark inside the text: 'it''s' gives it's. If the closing
  // mark is missing, the token runs to the end of the text.
  std::wstring Delimited(wchar_t open, wchar_t close) {
    std::wstring out;
    ++i_;
    (void)open;
    while (i_ < s_.size()) {
      if (s_[i_] == close) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == close) {
          out += close;
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      out += s_[i_++];
    }
    return out;
  }

  std::wstring_view s_;
  size_t i_ = 0;
};

bool IsWord(const Token& t, const wchar_t* word) { return t.kind == Token::Word && EqualsNoCase(t.text, word); }

// Tells where a FROM list or a join condition stops. The end of the text counts as well, which
// keeps callers from reading on.
bool IsClauseEnd(const Token& t) {
  if (t.kind == Token::End) return true;
  if (t.kind == Token::Punct) return t.text == L";" || t.text == L")";
  for (auto w : {L"WHERE", L"GROUP", L"ORDER", L"HAVING", L"UNION", L"INTERSECT", L"EXCEPT", L"MINUS", L"LIMIT",
                 L"OFFSET", L"FETCH", L"FOR", L"WINDOW", L"INTO"})
    if (IsWord(t, w)) return true;
  return false;
}

bool IsJoinWord(const Token& t) {
  for (auto w : {L"JOIN", L"INNER", L"LEFT", L"RIGHT", L"FULL", L"CROSS", L"OUTER", L"NATURAL"})
    if (IsWord(t, w)) return true;
  return false;
}

bool IsName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; }

// Skips a parenthesised part whose "(" was just read.
void SkipParens(Scanner& scan) {
  // Starts at 1 for the parenthesis the caller has read. Strings and quoted names are single
  // tokens, so a ")" inside them does not count.
  int depth = 1;
  while (depth > 0) {
    Token t = scan.Next();
    if (t.kind == Token::End) return;
    if (t.kind == Token::Punct && t.text == L"(") ++depth;
    if (t.kind == Token::Punct && t.text == L")") --depth;
  }
}

void CopyName(wchar_t (&field)[KC_DB_NAME_CHARS], std::wstring_view text) {
  // Names longer than the field are cut to KC_DB_NAME_CHARS - 1 characters, which leaves room for
  // the terminator.
  const size_t n = std::min(text.size(), static_cast<size_t>(KC_DB_NAME_CHARS - 1));
  std::wmemcpy(field, text.data(), n);
  field[n] = L'\0';
}

struct Analysis {
  int16_t kind = KC_DB_KIND_OTHER;
  bool distinct = false;
  bool grouped = false;
  std::vector<KcDbTableRef> tables;
};

// Reads one table reference of a FROM list (after FROM, "," or JOIN).
void ReadTable(Scanner& scan, Analysis& a) {
  // Zeroed, so a missing owner or alias stays an empty text.
  KcDbTableRef ref{};
  Token t = scan.Next();
  if (t.kind == Token::Punct && t.text == L"(") {
    SkipParens(scan);  // a derived table: counted, without a name
  } else if (IsName(t)) {
    std::vector<std::wstring> parts{t.text};
    // Collects all dotted parts, of which the last is the name and the one before it the owner.
    // "db.sales.orders" gives owner "sales" and name "orders", and the leading part is dropped.
    while (scan.Peek().kind == Token::Punct && scan.Peek().text == L".") {
      scan.Next();
      Token part = scan.Next();
      if (!IsName(part)) break;
      parts.push_back(part.text);
    }
    CopyName(ref.name, parts.back());
    if (parts.size() >= 2) CopyName(ref.owner, parts[parts.size() - 2]);
    if (scan.Peek().kind == Token::Punct && scan.Peek().text == L"(") {  // a table function
      scan.Next();
      SkipParens(scan);
    }
  } else {
    // No table starts here, so nothing is added to the list.
    return;
  }
  Token next = scan.Peek();
  if (IsWord(next, L"AS")) {
    scan.Next();
    next = scan.Peek();
  }
  // A name after the table is its alias unless it is a keyword that continues the statement.
  // Without these tests "FROM orders WHERE" would give the alias "WHERE". A quoted name passes the
  // tests, whatever word it holds.
  if (IsName(next) && !IsClauseEnd(next) && !IsJoinWord(next) && !IsWord(next, L"ON") && !IsWord(next, L"USING")) {
    scan.Next();
    CopyName(ref.alias, next.text);
  }
  a.tables.push_back(ref);
}

Analysis Analyse(std::wstring_view text) {
  Analysis a;
  Scanner scan(text);
  Token first = scan.Next();
  while (first.kind == Token::Punct && first.text == L"(") first = scan.Next();
  // An ODBC call escape such as "{call p(1)}" starts with a brace and is classed as a procedure
  // without further reading.
  if (first.kind == Token::Punct && first.text == L"{") {
    a.kind = KC_DB_KIND_PROCEDURE;
    return a;
  }
  if (IsWord(first, L"SELECT") || IsWord(first, L"WITH")) a.kind = KC_DB_KIND_SELECT;
  else if (IsWord(first, L"INSERT")) a.kind = KC_DB_KIND_INSERT;
  else if (IsWord(first, L"UPDATE")) a.kind = KC_DB_KIND_UPDATE;
  else if (IsWord(first, L"DELETE")) a.kind = KC_DB_KIND_DELETE;
  else if (IsWord(first, L"EXEC") || IsWord(first, L"EXECUTE") || IsWord(first, L"CALL")) a.kind = KC_DB_KIND_PROCEDURE;
  // Tables, distinct and grouped are worked out for selects alone; for other kinds they keep their
  // empty defaults.
  if (a.kind != KC_DB_KIND_SELECT) return a;
  if (IsWord(first, L"SELECT")) {
    Token t = scan.Peek();
    if (IsWord(t, L"DISTINCT")) a.distinct = true;
  }
  // The FROM list at the outer level only.
  int depth = 0;
  bool seenFrom = false;
  while (true) {
    Token t = scan.Next();
    if (t.kind == Token::End) break;
    if (t.kind == Token::Punct && t.text == L"(") {
      ++depth;
      continue;
    }
    if (t.kind == Token::Punct && t.text == L")") {
      --depth;
      continue;
    }
    // Skips everything in parentheses, so the FROM in "extract(year from d)", in a subquery or in
    // the body of a WITH query is not taken for the outer one.
    if (depth != 0) continue;
    if (IsWord(t, L"GROUP")) a.grouped = true;
    // Only the first outer FROM is read, so the tables of a second select after UNION are not
    // listed.
    if (!seenFrom && IsWord(t, L"FROM")) {
      seenFrom = true;
      ReadTable(scan, a);
      while (true) {
        // Looks ahead without consuming, so the word that ends the FROM clause, such as GROUP, is
        // still there for the outer loop to see.
        Token n = scan.Peek();
        if (n.kind == Token::Punct && n.text == L",") {
          scan.Next();
          ReadTable(scan, a);
        } else if (IsJoinWord(n)) {
          while (IsJoinWord(scan.Peek())) scan.Next();
          // All the join words in a row, as in "LEFT OUTER JOIN", are consumed by now, so the next
          // token starts the table.
          ReadTable(scan, a);
        } else if (IsWord(n, L"ON") || IsWord(n, L"USING")) {
          // Skip the join condition up to the next join or the end of the FROM clause.
          scan.Next();
          int d = 0;
          while (true) {
            Token c = scan.Peek();
            if (c.kind == Token::End) break;
            // Counts as an end only outside the condition's own parentheses, so the comma in "ON
            // a.id = coalesce(b.id, 0)" does not start a new table.
            if (d == 0 && (IsJoinWord(c) || (c.kind == Token::Punct && c.text == L",") || IsClauseEnd(c))) break;
            scan.Next();
            if (c.kind == Token::Punct && c.text == L"(") ++d;
            if (c.kind == Token::Punct && c.text == L")") --d;
          }
        } else {
          break;
        }
      }
    }
  }
  return a;
}

}  // namespace

// Two digits per byte, high half first: the bytes 31 and 160 give "0x1FA0". No bytes give "0x",
// which ParseHex reads back as an empty list.
std::wstring HexText(const unsigned char* bytes, size_t count) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring out = L"0x";
  out.reserve(2 + count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::optional<std::vector<unsigned char>> ParseHex(std::wstring_view text) {
  if (text.size() < 2 || text[0] != L'0' || (text[1] != L'x' && text[1] != L'X')) return std::nullopt;
  text.remove_prefix(2);
  // Two digits make a byte, so an odd count is refused instead of being padded.
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](wchar_t c) -> int {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  std::vector<unsigned char> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return out;
}

// Years are held from 1900 and months from 0: year 124, month 0, day 5 is written as 2024-01-05.
std::wstring DateTimeText(const KcDateTime& v) {
  wchar_t buffer[40];
  const int n = _snwprintf(buffer, 39, L"%04d-%02d-%02d %02d:%02d:%02d", v.year + 1900, v.month + 1, v.day, v.hour,
                           v.minute, v.second);
  // The fraction is padded to six digits, because 5000 microseconds must read ".005000" and not
  // ".5000". It is left out when it is zero.
  if (v.microseconds != 0 && n > 0) _snwprintf(buffer + n, 39 - n, L".%06d", static_cast<int>(v.microseconds));
  buffer[39] = L'\0';
  return buffer;
}

bool DateTimeLiteral(const KcDateTime& value, std::wstring& out) {
  // The check gets the address of a copy, so the caller's value cannot change.
  KcDateTime v = value;
  const bool hasDate = v.year != KC_DT_NO_DATE;
  const bool hasTime = v.hour != KC_DT_NO_TIME;
  // A value with neither date nor time stands for null and is written as the bare word NULL, which
  // counts as success.
  if (!hasDate && !hasTime) {
    out = L"NULL";
    return true;
  }
  const int kind = hasDate && hasTime ? KC_DT_KIND_DATETIME : hasDate ? KC_DT_KIND_DATE : KC_DT_KIND_TIME;
  if (KcDateTimeCheck(&v, nullptr, kind, 0) != KC_DT_OK) return false;
  wchar_t buffer[64];
  // The braces are ODBC escapes, which the driver turns into the database's own form. The time
  // form is written with whole seconds; the combined form also carries microseconds.
  if (kind == KC_DT_KIND_DATE) {
    _snwprintf(buffer, 63, L"{d '%04d-%02d-%02d'}", v.year + 1900, v.month + 1, v.day);
  } else if (kind == KC_DT_KIND_TIME) {
    _snwprintf(buffer, 63, L"{t '%02d:%02d:%02d'}", v.hour, v.minute, v.second);
  } else {
    _snwprintf(buffer, 63, L"{ts '%ls'}", DateTimeText(v).c_str());
  }
  buffer[63] = L'\0';
  out = buffer;
  return true;
}

// The arguments of a call split at the commas outside quotes and parentheses, each
// "NAME = VALUE" binding (NAME an identifier, "@" allowed first) given as its VALUE: the
// bindings a procedure picker writes name the parameters in their order.
std::wstring PositionalArguments(const std::wstring& args) {
  std::vector<std::wstring> parts(1);
  wchar_t quote = 0;
  int depth = 0;
  for (wchar_t c : args) {
    // Inside quotes the only character looked at is the closing one. A doubled quote closes and at
    // once reopens, so the text after it still counts as quoted.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == L'\'' || c == L'"') {
      quote = c;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      --depth;
    } else if (c == L',' && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  std::wstring out;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::wstring part = Trim(parts[i]);
    size_t at = part.size() > 0 && part[0] == L'@' ? 1 : 0;
    const size_t start = at;
    while (at < part.size() && IsIdentifierPart(part[at])) ++at;
    size_t eq = at;
    while (eq < part.size() && iswspace(part[eq])) ++eq;
    // "@id = 5, note = 'a,b'" becomes "5, 'a,b'". A piece that starts with a digit or a quote is
    // no binding, and "a == b" and "a => b" stay as written because of the character after the
    // first "=".
    if (at > start && IsIdentifierStart(part[start]) && eq < part.size() && part[eq] == L'=' &&
        (eq + 1 >= part.size() || (part[eq + 1] != L'=' && part[eq + 1] != L'>')))
      part = Trim(std::wstring_view(part).substr(eq + 1));
    if (i) out += L", ";
    out += part;
  }
  return out;
}

// Gives nullopt when the text is no procedure call in a form it knows, without recording an error.
// "exec dbo.p;1 @a = 5" gives "{call dbo.p(5)}".
std::optional<std::wstring> ProcedureCallText(std::wstring_view text) {
  std::wstring rest = Trim(text);
  size_t skip = 0;
  // The blank at the end of each word keeps a name such as "execute_all" from being read as a
  // command.
  for (auto lead : {L"execute ", L"exec ", L"call "}) {
    const size_t n = wcslen(lead);
    if (rest.size() >= n && EqualsNoCase(std::wstring_view(rest).substr(0, n), lead)) {
      skip = n;
      break;
    }
  }
  if (skip == 0) return std::nullopt;
  rest = Trim(std::wstring_view(rest).substr(skip));
  size_t end = 0;
  while (end < rest.size() && !iswspace(rest[end]) && rest[end] != L'(') ++end;
  const std::wstring name = rest.substr(0, end);
  if (name.empty()) return std::nullopt;
  for (wchar_t c : name)
    if (!(IsIdentifierPart(c) || c == L'.' || c == L'"' || c == L'#' || c == L';')) return std::nullopt;
  std::wstring args = Trim(std::wstring_view(rest).substr(end));
  // Parentheses around the arguments are removed here and written again below, so both ways of
  // calling end in the same text.
  if (args.size() >= 2 && args.front() == L'(' && args.back() == L')') args = Trim(args.substr(1, args.size() - 2));
  // A group number after the name (";1") is no part of a call.
  std::wstring called = name;
  if (const size_t semi = called.find(L';'); semi != std::wstring::npos && semi > 0) {
    // A semicolon is accepted only with digits after it. Other text there means more than one
    // call, and the whole text is refused.
    bool digits = semi + 1 < called.size();
    for (size_t i = semi + 1; i < called.size(); ++i) digits = digits && iswdigit(called[i]);
    if (!digits) return std::nullopt;
    called.resize(semi);
  }
  if (!args.empty()) args = PositionalArguments(args);
  // A call without arguments gets no empty parentheses.
  return args.empty() ? L"{call " + called + L"}" : L"{call " + called + L"(" + args + L")}";
}

// Reads the delimiter from the transaction, so that pointer must not be null. Names that need no
// quotes are returned bare, which leaves their case folding to the database.
std::optional<std::wstring> QuotedName(KcDbTransaction* t, std::wstring_view name) {
  if (name.empty()) {
    Fail(t, L"A statement was to name an object without a name.");
    return std::nullopt;
  }
  bool plain = IsIdentifierStart(name[0]);
  for (wchar_t c : name) plain = plain && IsIdentifierPart(c);
  if (plain && !IsReservedWord(std::wstring(name))) return std::wstring(name);
  const wchar_t q = t->identifierDelimiter;
  // Without a delimiter a name such as "order" or "my table" cannot be written correctly, so it is
  // refused and not sent bare.
  if (q == 0) {
    Fail(t, Message(L"The name %ls cannot be written without identifier delimiters.", std::wstring(name).c_str()));
    return std::nullopt;
  }
  // A delimiter inside the name is doubled, so the name cannot end early: with the double quote,
  // a"b becomes "a""b".
  std::wstring out(1, q);
  for (wchar_t c : name) {
    out += c;
    if (c == q) out += q;
  }
  out += q;
  return out;
}

std::optional<std::wstring> Qualified(KcDbTransaction* t, std::wstring_view owner, std::wstring_view name) {
  // The name is checked before the owner, so an empty name is refused whether or not there is an
  // owner.
  auto bare = QuotedName(t, name);
  if (!bare || owner.empty()) return bare;
  auto prefix = QuotedName(t, owner);
  if (!prefix) return std::nullopt;
  return *prefix + L"." + *bare;
}

}  // namespace kxdb

using namespace kxdb;

// ---- literals and names -----------------------------------------------------------------

KCAPI int KcDbQuoteName(KcDbTransaction* t, const wchar_t* name, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  buffer[0] = L'\0';
  if (t == nullptr || StateOf(t) == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    const wchar_t q = t->identifierDelimiter;
    if (name == nullptr || *name == L'\0' || q == 0 || t->quoteOff) return 1;
    // Split at the points between parts, and quote the parts that need it.
    std::vector<std::wstring> parts(1);
    bool inQuotes = false;
    for (const wchar_t* p = name; *p != L'\0'; ++p) {
      // A doubled delimiter flips the state twice and so leaves it as it was. Points between
      // delimiters therefore do not split the name.
      if (*p == q) inQuotes = !inQuotes;
      if (*p == L'.' && !inQuotes) parts.emplace_back();
      else parts.back() += *p;
    }
    bool needed = false;
    std::wstring out;
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::wstring& part = parts[i];
      if (i > 0) out += L'.';
      const bool quoted = part.size() >= 2 && part.front() == q && part.back() == q;
      bool plain = !part.empty() && IsIdentifierStart(part[0]);
      for (wchar_t c : part) plain = plain && IsIdentifierPart(c);
      // A part that already has its delimiters is copied unchanged, so quoting a name twice does
      // no harm. With the double quote, sales.order becomes sales."order".
      if (quoted || (plain && !IsReservedWord(part))) {
        out += part;
        continue;
      }
      needed = true;
      out += q;
      for (wchar_t c : part) {
        out += c;
        if (c == q) out += q;
      }
      out += q;
    }
    if (!needed) return 1;
    if (!Put(out, buffer, capacity)) return Fail(t, L"The quoted name does not fit its buffer.") ? 1 : 0;
    return 1;
  });
}

// The transaction may be null, in which case no message is kept. A null text becomes the bare word
// NULL, and It's becomes 'It''s'.
KCAPI int KcDbTextLiteral(KcDbTransaction* t, const wchar_t* text, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  buffer[0] = L'\0';
  if (t != nullptr && StateOf(t) == nullptr) return 0;
  return Guard(t, [&]() -> int {
    if (t != nullptr) ClearError(t);
    if (text == nullptr) return Put(L"NULL", buffer, capacity) ? 1 : 0;
    // The databases served read no backslash escapes (PostgreSQL is told so on connect).
    std::wstring out = L"'";
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
      out += *p;
      if (*p == L'\'') out += L'\'';
    }
    out += L'\'';
    if (!Put(out, buffer, capacity)) return Fail(t, L"The text literal does not fit its buffer.") ? 1 : 0;
    return 1;
  });
}

// Works in place: the caller's buffer holds the input and receives the result, with a point as the
// decimal sign. A refused text leaves the buffer empty.
KCAPI int KcDbNumberText(KcDbTransaction* t, wchar_t* text, int capacity, wchar_t separator, int32_t /*conversion*/,
                         int /*reserved*/) {
  if (text == nullptr || capacity < 1) return 0;
  if (t != nullptr && StateOf(t) == nullptr) return 0;
  return Guard(t, [&]() -> int {
    if (t != nullptr) ClearError(t);
    // The length is bounded by the capacity, so a buffer without a terminator is not read past its
    // end.
    std::wstring in(text, wcsnlen(text, static_cast<size_t>(capacity)));
    std::wstring out;
    for (wchar_t c : Trim(in)) {
      // The separator is replaced, while grouping marks are not removed. With "," the text "1,5"
      // becomes "1.5", but "1,234.5" becomes "1.234.5" and is refused.
      if (separator != 0 && separator != L'.' && c == separator) out += L'.';
      else out += c;
    }
    if (!IsNumberText(out)) {
      const std::wstring shown = in.substr(0, 40);
      text[0] = L'\0';
      return Fail(t, Message(L"The text \"%ls\" is not a number.", shown.c_str())) ? 1 : 0;
    }
    return Put(out, text, capacity) ? 1 : (Fail(t, L"The number text does not fit its buffer."), 0);
  });
}

KCAPI int KcDbDecimalText(KcDbTransaction* t, wchar_t* text, int capacity) {
  // A separator of 0 turns the replacement off, so the text must already use a point.
  return KcDbNumberText(t, text, capacity, 0, 0, 0);
}

KCAPI int KcDbDateTimeLiteral(KcDbTransaction* t, const KcDateTime* value, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  buffer[0] = L'\0';
  if (t != nullptr && StateOf(t) == nullptr) return 0;
  return Guard(t, [&]() -> int {
    if (t != nullptr) ClearError(t);
    std::wstring literal;
    // A null pointer is an error here, unlike in KcDbTextLiteral. To get NULL, pass a value that
    // has neither date nor time.
    if (value == nullptr || !DateTimeLiteral(*value, literal))
      return Fail(t, L"The value is not a valid date or time.") ? 1 : 0;
    if (!Put(literal, buffer, capacity)) return Fail(t, L"The date-time literal does not fit its buffer.") ? 1 : 0;
    return 1;
  });
}

// ---- statement descriptions ---------------------------------------------------------------

KCAPI int KcDbParseSelect(KcDbTransaction* t, const wchar_t* text, KcDbStatementDesc** out, int /*reserved*/) {
  if (out != nullptr) *out = nullptr;
  if (StateOf(t) == nullptr || out == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (text == nullptr) return Fail(t, L"No statement text was given.") ? 1 : 0;
    const Analysis a = Analyse(text);
    auto* d = static_cast<KcDbStatementDesc*>(KcPoolAlloc(t->pool, sizeof(KcDbStatementDesc), t->subPool));
    if (d == nullptr) throw std::bad_alloc();
    // Zeroed before the first field is set, so that if the table block cannot be had,
    // KcDbFreeStatement meets a null there and not a stray pointer.
    std::memset(d, 0, sizeof(*d));
    // The description carries its own pool, which is what KcDbFreeStatement uses; it does not
    // depend on the transaction passed to it.
    d->pool = t->pool;
    d->subPool = t->subPool;
    d->kind = a.kind;
    d->distinct = a.distinct ? 1 : 0;
    d->grouped = a.grouped ? 1 : 0;
    d->text = PoolText(t, text);
    d->tableCount = static_cast<int32_t>(a.tables.size());
    if (!a.tables.empty()) {
      d->tables = static_cast<KcDbTableRef*>(KcPoolAlloc(t->pool, a.tables.size() * sizeof(KcDbTableRef), t->subPool));
      if (d->tables == nullptr) {
        KcDbFreeStatement(t, d);
        throw std::bad_alloc();
      }
      std::memcpy(d->tables, a.tables.data(), a.tables.size() * sizeof(KcDbTableRef));
    }
    *out = d;
    return 1;
  });
}

KCAPI void KcDbFreeStatement(KcDbTransaction* /*t*/, KcDbStatementDesc* desc) {
  if (desc == nullptr) return;
  // The description goes last because the pool handle is read from it for each of the three calls.
  KcPoolFree(desc->pool, desc->text);
  KcPoolFree(desc->pool, desc->tables);
  KcPoolFree(desc->pool, desc);
}

KCAPI int KcDbSetStatement(KcDbTransaction* t, KcDbStatementDesc* desc) {
  if (StateOf(t) == nullptr) return 0;
  ClearError(t);
  auto* old = static_cast<KcDbStatementDesc*>(t->statementDesc);
  // The transaction takes over the new description and the old one is freed. Setting the same one
  // again must not free it, and null simply removes the current one.
  if (old != desc) KcDbFreeStatement(t, old);
  t->statementDesc = desc;
  return 1;
}

KCAPI int KcDbBuildSelect(const wchar_t* /*text*/, KCPOOL /*pool*/, KCSUBPOOL /*sub*/, KcDbTransaction* t,
                          wchar_t** out) {
  // The output is cleared before the refusal, so a caller who ignores the result finds null.
  if (out != nullptr) *out = nullptr;
  Fail(t, L"The structured select form (KXSELECT) is not converted by the ODBC interface.");
  return 0;
}

KCAPI int KcDbTranslateSql(void* /*tableData*/, const wchar_t* /*text*/, wchar_t* /*buffer*/, int /*capacity*/,
                           int32_t /*flag*/) {
  // Reports that nothing was translated and leaves the buffer untouched.
  return 0;
}

// ---- catalogue -------------------------------------------------------------------------------

namespace {

// The key column names of a table, in key order.
std::optional<std::vector<std::wstring>> PrimaryKeys(KcDbTransaction* t, State& s, std::wstring table,
                                                     std::wstring owner) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    OdbcHandle stmt = TemporaryStatement(t, s);
    if (!stmt) return std::nullopt;
    SQLRETURN rc;
    if (s.connection->dialect == Dialect::SQLite) {
      // The SQLite driver numbers key columns in table order; the database itself knows
      // the key order. The name travels as a parameter.
      wchar_t sql[] = L"SELECT name, name, name, name, pk FROM pragma_table_info(?) WHERE pk > 0";
      SQLLEN ind = SQL_NTS;
      SQLBindParameter(static_cast<SQLHSTMT>(stmt.get()), 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                       std::max<size_t>(table.size(), 1), 0, table.data(), 0, &ind);
      rc = SQLExecDirectW(static_cast<SQLHSTMT>(stmt.get()), sql, SQL_NTS);
      // Ends the loop after this pass: SQLite matches table names without regard to case, so a
      // folded name would find nothing new.
      attempt = 1;
    } else {
      rc = SQLPrimaryKeysW(static_cast<SQLHSTMT>(stmt.get()), nullptr, 0, owner.empty() ? nullptr : owner.data(),
                           owner.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS), table.data(), SQL_NTS);
    }
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return std::nullopt;
    }
    std::vector<std::pair<int, std::wstring>> keys;
    while (true) {
      rc = SQLFetch(static_cast<SQLHSTMT>(stmt.get()));
      if (rc == SQL_NO_DATA) break;
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
        return std::nullopt;
      }
      wchar_t name[256] = {};
      SQLLEN got = 0;
      SQLSMALLINT seq = 0;
      SQLLEN seqGot = 0;
      SQLGetData(static_cast<SQLHSTMT>(stmt.get()), 4, SQL_C_WCHAR, name, sizeof(name) - sizeof(wchar_t), &got);
      SQLGetData(static_cast<SQLHSTMT>(stmt.get()), 5, SQL_C_SSHORT, &seq, sizeof(seq), &seqGot);
      if (got != SQL_NULL_DATA) keys.emplace_back(seq, name);
    }
    if (!keys.empty() || attempt == 1) {
      // The driver need not deliver the rows in key order, so they are sorted by their position in
      // the key.
      std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
      std::vector<std::wstring> names;
      for (auto& k : keys) names.push_back(std::move(k.second));
      return names;
    }
    // Unquoted names are folded by some databases: try the folded name once.
    std::wstring lower = table;
    for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
    // The name was in lower case already, so a second look-up of it is not made. Otherwise
    // "Orders" is tried again as "orders".
    if (lower == table) return std::vector<std::wstring>{};
    table = lower;
    for (auto& c : owner) c = static_cast<wchar_t>(towlower(c));
  }
  return std::vector<std::wstring>{};
}

// Undoes what QuotedName does, because the catalogue functions compare plain names: "a""b" in
// double quotes gives a"b. A name without delimiters at both ends is only trimmed.
std::wstring Unquoted(const wchar_t* name, wchar_t q) {
  std::wstring n = name != nullptr ? Trim(name) : L"";
  if (q != 0 && n.size() >= 2 && n.front() == q && n.back() == q) {
    std::wstring out;
    for (size_t i = 1; i + 1 < n.size(); ++i) {
      out += n[i];
      if (n[i] == q && n[i + 1] == q) ++i;
    }
    return out;
  }
  return n;
}

}  // namespace

KCAPI int KcDbPrimaryKeyColumns(KcDbTransaction* t, const wchar_t* table, const wchar_t* owner, wchar_t*** out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    const std::wstring name = Unquoted(table, t->identifierDelimiter);
    if (name.empty()) return Fail(t, L"No table name was given.") ? 1 : 0;
    auto keys = PrimaryKeys(t, *s, name, Unquoted(owner, t->identifierDelimiter));
    if (!keys) return 0;
    // One block: the pointers (ended by an empty text and a null), then the texts.
    size_t chars = 1;
    // One terminator per name, on top of the one for the closing empty text. The keys "id" and
    // "no" need 7 characters and 4 pointers.
    for (const auto& k : *keys) chars += k.size() + 1;
    const size_t pointers = keys->size() + 2;
    auto* block = static_cast<unsigned char*>(
        KcPoolAlloc(t->pool, pointers * sizeof(wchar_t*) + chars * sizeof(wchar_t), t->subPool));
    if (block == nullptr) throw std::bad_alloc();
    auto** list = reinterpret_cast<wchar_t**>(block);
    // The pointers come first because they need the stricter alignment; the texts can follow them
    // at any even address.
    auto* text = reinterpret_cast<wchar_t*>(block + pointers * sizeof(wchar_t*));
    size_t i = 0;
    for (const auto& k : *keys) {
      list[i++] = text;
      std::wmemcpy(text, k.c_str(), k.size() + 1);
      text += k.size() + 1;
    }
    *text = L'\0';
    // A table without a key still succeeds: the list then holds the empty text and the null
    // pointer and nothing else.
    list[i++] = text;
    list[i] = nullptr;
    *out = list;
    return 1;
  });
}

KCAPI int KcDbKeyColumns(void* /*reserved*/, KcDbTransaction* t, const wchar_t* table, const wchar_t* owner,
                         wchar_t*** out) {
  return KcDbPrimaryKeyColumns(t, table, owner, out);
}

KCAPI void KcDbFreeList(KcDbTransaction* t, void* list) {
  // Pointers and texts share one block, so this single call releases a whole list; the texts in it
  // must not be freed one by one.
  if (t != nullptr && list != nullptr) KcPoolFree(t->pool, list);
}

// A result of 0 without a message means that no value is known, which is different from a failed
// statement.
KCAPI int KcDbFetchIdentity(KcDbTransaction* t, int32_t bufferSize, void* buffer, int32_t hostType,
                            const wchar_t* table, const wchar_t* column, int32_t /*decimals*/) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (buffer == nullptr || bufferSize < 4) return Fail(t, L"The identity buffer is missing or too small.") ? 1 : 0;
    OdbcHandle stmt = TemporaryStatement(t, *s);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    std::wstring sql;
    // The table name keeps its delimiters because pg_get_serial_sequence parses its first argument
    // as an identifier and folds it when unquoted. It takes the second one literally, so the
    // column name is stripped of them.
    std::wstring tableName = table != nullptr ? Trim(table) : L"";
    std::wstring columnName = Unquoted(column, t->identifierDelimiter);
    SQLLEN tableInd = SQL_NTS, columnInd = SQL_NTS;
    switch (s->connection->dialect) {
      case Dialect::SQLite:
        // SQLite keeps this value per connection and not per table, so table and column play no
        // part. Another insert on the same connection replaces it.
        sql = L"SELECT last_insert_rowid()";
        break;
      case Dialect::PostgreSQL:
        // The names travel as parameters; the sequence's value of this session is read.
        sql = L"SELECT currval(pg_get_serial_sequence(?, ?))";
        SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, std::max<size_t>(tableName.size(), 1), 0,
                         tableName.data(), 0, &tableInd);
        SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, std::max<size_t>(columnName.size(), 1), 0,
                         columnName.data(), 0, &columnInd);
        break;
      default:
        return 0;  // no portable way: no value known
    }
    const SQLRETURN rc = SQLExecDirectW(h, sql.data(), SQL_NTS);
    if (!OdbcSucceeded(rc)) {
      // PostgreSQL: no value was drawn from the sequence in this session.
      auto d = kxsupport::OdbcDiagnostics(SQL_HANDLE_STMT, stmt.get());
      if (!d.empty() && d[0].state == L"55000") return 0;
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    if (SQLFetch(h) != SQL_SUCCESS) return 0;
    KcDbColumn c{};
    int32_t indicator = 0;
    c.hostType = hostType;
    // The buffer size comes in bytes, while the width counts two-byte characters.
    c.width = bufferSize / 2;
    c.value = buffer;
    c.buffer = &indicator;
    if (!ReadColumn(t, h, 1, c)) return 0;
    // A negative indicator marks a null. PostgreSQL gives one for a column that has no sequence,
    // and it is reported as no value.
    return indicator < 0 ? 0 : 1;
  });
}

KCAPI int KcDbUpdatedTimestamp(KcDbTransaction* t) {
  if (StateOf(t) == nullptr) return 0;
  ClearError(t);
  t->answer.pointer = nullptr;  // no row-version value: the caller reselects
  return 1;
}
