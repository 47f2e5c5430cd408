// The data definition read from the walk: source, columns, arguments, sort list, filter,
// update settings, crosstab data and update methods.
#include "layout/data_definition.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "layout/column_lists.h"
#include "layout/report_loader.h"

namespace {

// A null text stays null, so an attribute the engine does not give ends up as a null field, while
// an empty text still gets a copy of its own. Whoever stores the result owns it and gives it back
// through Free.
wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

// The pointer comes by reference and is set to null, so freeing the same field twice does nothing
// the second time.
void Free(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// The block is zeroed because the loaders rely on it: fields they never set read as null or 0, and
// a half-filled structure can still be handed to the free functions. No constructors run, so only
// plain structures belong here.
void* Alloc(GvPainterContext* context, size_t size) {
  void* block = KcPoolAlloc(context->pool, size, context->subPool);
  if (block) memset(block, 0, size);
  return block;
}

// A table attribute's text; none for the engine's "?" and "!" and for no answer.
const wchar_t* Table(GveWalk* walk, const wchar_t* attribute) {
  // The joined name is a temporary that lives until the end of this statement, long enough for the
  // call.
  const wchar_t* text = GveWalkReportAttribute(walk, (std::wstring(L"table.") + attribute).c_str());
  return text && wcscmp(text, L"?") != 0 && wcscmp(text, L"!") != 0 ? text : nullptr;
}

// Empty parts are dropped: "a\n\nb\n" gives two parts, "a" and "b". A part's index therefore
// counts the non-empty parts only.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The parts of a list between the separators outside brackets and quoted texts ("~"
// escapes the next character in a quoted text): a sort expression keeps its own commas.
std::vector<std::wstring> SplitOutside(const std::wstring& text, wchar_t separator) {
  // For example, "if(a, b) A, c D" gives "if(a, b) A" and " c D"; the blanks around a part stay
  // for the caller to trim.
  std::vector<std::wstring> parts;
  std::wstring part;
  int depth = 0;
  wchar_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quote) {
      // The "~" is copied with the character it escapes, so the part keeps its source form and an
      // escaped quote does not end the quoted text.
      if (c == L'~' && i + 1 < text.size()) {
        part += c;
        part += text[++i];
        continue;
      }
      // Only the mark that opened the text closes it, so an apostrophe inside double quotes is
      // plain text.
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      // The depth stops at 0. If a stray ")" took it below, no later separator would meet the
      // depth == 0 test and the rest of the list would stay in one piece.
      if (depth > 0) --depth;
    } else if (c == separator && depth == 0) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A text of blanks only gives an empty one: both ends meet and the length is 0.
std::wstring Trim(const std::wstring& text) {
  size_t a = 0, b = text.size();
  while (a < b && iswspace(text[a])) ++a;
  while (b > a && iswspace(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// "name\ttype" lines.
GvArgumentList* CopyArguments(GvPainterContext* context, const wchar_t* text) {
  if (!text) return nullptr;
  const std::vector<std::wstring> lines = Split(text, L'\n');
  if (lines.empty()) return nullptr;
  // The counts are 16-bit, so the list is cut at 32767 entries; a larger number would not survive
  // the cast below.
  const size_t count = lines.size() > 32767 ? 32767 : lines.size();
  // The header and its entries share one block, which is why pgvFreeArgumentList frees the texts
  // one by one but the list with a single call.
  auto* list = static_cast<GvArgumentList*>(Alloc(context, sizeof(GvArgumentList) + sizeof(GvArgument) * count));
  if (!list) return nullptr;
  list->capacity = list->count = static_cast<int16_t>(count);
  static const struct {
    const wchar_t* word;
    int type;
  } kTypes[] = {{L"number", GV_ARGUMENT_NUMBER},     {L"decimal", GV_ARGUMENT_DECIMAL}, {L"string", GV_ARGUMENT_STRING},
                {L"datetime", GV_ARGUMENT_DATETIME}, {L"date", GV_ARGUMENT_DATE},       {L"time", GV_ARGUMENT_TIME}};
  for (size_t i = 0; i < count; ++i) {
    const std::wstring& line = lines[i];
    const size_t tab = line.find(L'\t');
    // Without a tab the position is npos, and substr(0, npos) takes the whole line as the name;
    // the word is then empty and the type stays 0.
    list->entries[i].name = Dup(context, line.substr(0, tab).c_str());
    std::wstring word = tab == std::wstring::npos ? L"" : line.substr(tab + 1);
    int flags = 0;
    // "numberlist" becomes the word "number" with the list flag, and the two are combined in the
    // type below. The length test keeps a bare "list" from being cut to nothing.
    if (word.size() > 4 && word.compare(word.size() - 4, 4, L"list") == 0) {
      word.resize(word.size() - 4);
      flags = GV_ARGUMENT_LIST;
    }
    // A word not in the table leaves the entry's type at the 0 that Alloc put there.
    for (const auto& t : kTypes)
      if (_wcsicmp(word.c_str(), t.word) == 0) list->entries[i].type = static_cast<int16_t>(t.type | flags);
  }
  return list;
}

// Declared ahead because CopyMethod needs it, while its body stands further down, after the
// TableValueAt search it uses.
std::wstring MethodArgumentsText(const wchar_t* syntax, const wchar_t* which);

// Null when the report gives no type for the method or one other than SP (kind 1) or WS (kind 3),
// so a null entry in the definition's methods means there is none to run. `which` is the attribute
// prefix: "update" asks for table.update.type and its siblings.
GvProcedureMethod* CopyMethod(GvPainterContext* context, GveWalk* walk, const wchar_t* which) {
  const std::wstring prefix = which;
  const wchar_t* type = Table(walk, (prefix + L".type").c_str());
  if (!type) return nullptr;
  const int kind = _wcsicmp(type, L"SP") == 0 ? 1 : _wcsicmp(type, L"WS") == 0 ? 3 : 0;
  if (!kind) return nullptr;
  auto* method = static_cast<GvProcedureMethod*>(Alloc(context, sizeof(GvProcedureMethod)));
  if (!method) return nullptr;
  method->kind = static_cast<int16_t>(kind);
  if (kind == 1) {
    method->procedure = Dup(context, Table(walk, (prefix + L".method").c_str()));
  } else {
    // The engine describes no method's web service: its group is read from the source text.
    method->webService = pgvReadMethodWebService(context, GveWalkSyntax(walk), which);
  }
  // The arguments as the source text writes them: the walk's answer has its "~" escapes
  // taken out, which leaves an expression's quotes ending its text early.
  const std::wstring written = MethodArgumentsText(GveWalkSyntax(walk), which);
  // When the source text yields no complete bracketed list, the walk's own answer is used instead.
  method->arguments = Dup(context, !written.empty() ? written.c_str() : Table(walk, (prefix + L".arguments").c_str()));
  // The result is not checked: a text that does not parse is still kept in `arguments`, with a
  // null argumentList and a count of 0.
  pgvCopyMethodArguments(context, method, method->arguments);
  return method;
}

// The tokens of a method's argument text: brackets, commas, "=", words and quoted texts.
struct Token {
  wchar_t mark;  // '(' ')' ',' '=', 'w' a word, 's' a quoted text
  std::wstring text;
};

// False for a quoted text that never closes and for a character outside the token set, such as the
// dot in a bare a.b. `out` may then hold the tokens read so far, which the caller must not use.
bool Tokens(const wchar_t* text, std::vector<Token>* out) {
  for (const wchar_t* p = text; *p;) {
    if (iswspace(*p)) {
      ++p;
    } else if (*p == L'(' || *p == L')' || *p == L',' || *p == L'=') {
      out->push_back({*p++, L""});
    } else if (*p == L'"') {
      std::wstring value;
      for (++p; *p && *p != L'"'; ++p) {
        // The escape mark is dropped and the next character taken as it is, so ~" adds a quote to
        // the value instead of ending it. A "~" at the very end of the text stands for itself.
        if (*p == L'~' && p[1]) ++p;
        value += *p;
      }
      // The loop stops either on the closing quote or at the end of the text; only the first is a
      // complete token.
      if (*p != L'"') return false;
      ++p;
      out->push_back({L's', value});
    } else if (iswalnum(*p) || *p == L'_') {
      std::wstring word;
      for (; iswalnum(*p) || *p == L'_'; ++p) word += *p;
      out->push_back({L'w', word});
    } else {
      return false;
    }
  }
  return true;
}

// Leaves the method with a null list and a count of 0, so it can be refilled or freed again. The
// raw `arguments` text is not touched, which lets pgvCopyMethodArguments parse that very text
// after calling this.
void FreeArguments(GvPainterContext* context, GvProcedureMethod* method) {
  for (int i = 0; method->argumentList && i < method->argumentCount; ++i) {
    GvMethodArgument& argument = method->argumentList[i];
    Free(context, argument.name);
    Free(context, argument.item);
    Free(context, argument.expression);
  }
  if (method->argumentList) KcPoolFree(context->pool, method->argumentList);
  method->argumentList = nullptr;
  method->argumentCount = 0;
}

GvTextList* CopyCrosstabData(GvPainterContext* context, GveWalk* walk) {
  std::vector<const wchar_t*> texts;
  // The entries are numbered from 0 and the first one missing ends the list. The fixed bound ends
  // the loop whatever the engine answers, and keeps the count within 16 bits.
  for (int i = 0; i < 1000; ++i) {
    const wchar_t* text = Table(walk, (L"crosstabdata(" + std::to_wstring(i) + L")").c_str());
    if (!text) break;
    texts.push_back(text);
  }
  if (texts.empty()) return nullptr;
  auto* list = static_cast<GvTextList*>(Alloc(context, sizeof(GvTextList) + sizeof(wchar_t*) * texts.size()));
  if (!list) return nullptr;
  list->count = static_cast<int16_t>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) list->texts[i] = Dup(context, texts[i]);
  return list;
}

// Frees the texts only: the entries lie in one array, which the caller releases after the last
// column.
void FreeColumn(GvPainterContext* context, GvColumnEntry& column) {
  for (wchar_t** text : {&column.name, &column.dbName, &column.dbAlias, &column.validation, &column.validationMessage,
                         &column.values, &column.compute, &column.initial})
    Free(context, *text);
}

}  // namespace

// Splits a type word into its code and the number in brackets: "char(20)" returns GV_COLUMN_CHAR
// with a length of 20, "decimal(2)" returns GV_COLUMN_DECIMAL with 2 decimals. A null or unknown
// word returns 0.
int pgvColumnType(const wchar_t* word, int32_t* length, int16_t* decimals) {
  // Both outputs are optional, and are cleared first so that they are defined on each return,
  // including those for null and unknown words.
  if (length) *length = 0;
  if (decimals) *decimals = 0;
  if (!word) return 0;
  std::wstring text = Trim(word);
  int number = 0;
  const size_t open = text.find(L'(');
  if (open != std::wstring::npos) {
    // _wtoi stops at the first character that is not a digit, so the closing bracket needs no
    // removal: "20)" reads as 20.
    number = _wtoi(text.c_str() + open + 1);
    text = Trim(text.substr(0, open));
  }
  static const struct {
    const wchar_t* word;
    int type;
  } kTypes[] = {{L"char", GV_COLUMN_CHAR},       {L"number", GV_COLUMN_NUMBER}, {L"datetime", GV_COLUMN_DATETIME},
                {L"date", GV_COLUMN_DATE},       {L"time", GV_COLUMN_TIME},     {L"timestamp", GV_COLUMN_TIMESTAMP},
                {L"decimal", GV_COLUMN_DECIMAL}, {L"real", GV_COLUMN_REAL},     {L"long", GV_COLUMN_LONG},
                {L"ulong", GV_COLUMN_ULONG}};
  for (const auto& t : kTypes) {
    if (!pgvSameWord(text.c_str(), t.word)) continue;
    // The number is handed out only for the type it belongs to; a number after another type word
    // is read and dropped.
    if (t.type == GV_COLUMN_CHAR && length) *length = number;
    if (t.type == GV_COLUMN_DECIMAL && decimals) *decimals = static_cast<int16_t>(number);
    return t.type;
  }
  return 0;
}

// Builds the name of a column that has none, as "number=text". An expression is used whole and
// comes before the database name, which in turn comes before the engine's name.
void pgvColumnDefaultName(int number, const wchar_t* compute, const wchar_t* dbName, const wchar_t* engineName,
                          wchar_t* out, size_t size) {
  if (!out || !size) return;
  std::wstring text;
  if (compute) {
    text = compute;
  } else if (dbName && dbName[0]) {
    text = dbName;
    // Only the last piece of the database name is kept: column 3 with "orders.total" gives
    // "3=total". Without a dot, what follows the last ")" is kept, so "sum(amount)" leaves nothing
    // and gives "3=".
    size_t cut = text.find_last_of(L'.');
    if (cut == std::wstring::npos) cut = text.find_last_of(L')');
    if (cut != std::wstring::npos) text = text.substr(cut + 1);
  } else {
    text = engineName ? engineName : L"";
  }
  // _snwprintf writes no terminator when the text fills the buffer, so the last element is set by
  // hand; a long name is cut rather than left open.
  _snwprintf(out, size - 1, L"%d=%ls", number, text.c_str());
  out[size - 1] = L'\0';
}

// Recognises the form pgvColumnDefaultName builds, at least one digit and then "=": "12=total"
// passes, "12" and "total" do not.
int pgvIsColumnDefaultName(const wchar_t* name) {
  if (!name || !iswdigit(name[0])) return 0;
  while (iswdigit(*name)) ++name;
  return *name == L'=' ? 1 : 0;
}

// Reads the same "name, tab, type" lines as the loader. The caller owns the list and releases it
// with pgvFreeArgumentList.
GvArgumentList* pgvCopyArgumentLines(GvPainterContext* context, const wchar_t* text) {
  return context ? CopyArguments(context, text) : nullptr;
}

void pgvFreeArgumentList(GvPainterContext* context, GvArgumentList* list) {
  if (!context || !list) return;
  for (int i = 0; i < list->count; ++i) {
    Free(context, list->entries[i].name);
    Free(context, list->entries[i].value);
  }
  KcPoolFree(context->pool, list);
}

// For example, "dept A, total D" gives the keys "dept" with direction 0 and "total" with direction
// 1. Commas inside brackets or quotes do not part keys, so expressions stay whole.
GvSortList* pgvCopySortList(GvPainterContext* context, const wchar_t* text) {
  if (!context || !text) return nullptr;
  const std::vector<std::wstring> keys = SplitOutside(text, L',');
  if (keys.empty()) return nullptr;
  const size_t count = keys.size() > 32767 ? 32767 : keys.size();
  auto* list = static_cast<GvSortList*>(Alloc(context, sizeof(GvSortList) + sizeof(GvSortKey) * count));
  if (!list) return nullptr;
  list->count = list->count2 = static_cast<int16_t>(count);
  for (size_t i = 0; i < count; ++i) {
    std::wstring key = Trim(keys[i]);
    int16_t direction = 0;
    // The direction is one capital letter after a blank at the key's end. The size test asks for
    // something before that blank; a key without such an ending is kept whole with direction 0.
    if (key.size() > 2 && key[key.size() - 2] == L' ' && (key.back() == L'A' || key.back() == L'D')) {
      direction = key.back() == L'D' ? 1 : 0;
      key = Trim(key.substr(0, key.size() - 2));
    }
    list->keys[i].column = Dup(context, key.c_str());
    list->keys[i].direction = direction;
  }
  return list;
}

// Replaces the method's argument list with the one read from `text`: 1 when it parsed, 0 when it
// is null or malformed or memory ran out. The old list goes first, and the new one is attached
// only once complete, so a failure leaves an empty list and never part of one.
int pgvCopyMethodArguments(GvPainterContext* context, GvProcedureMethod* method, const wchar_t* text) {
  if (!context || !method) return 0;
  FreeArguments(context, method);
  std::vector<Token> tokens;
  if (!text || !Tokens(text, &tokens)) return 0;
  // The arguments are gathered here before any pool memory is taken, so the early returns in the
  // parse loop have nothing to release.
  struct Parsed {
    std::wstring name, item, expression;
    int source = GV_ARGUMENT_UNUSED, mode = 1, original = 0;
    bool hasItem = false, hasExpression = false;
  };
  std::vector<Parsed> parsed;
  size_t at = 0;
  // Moves on only when the mark is there, so it serves both for required marks, where the result
  // is tested, and for optional commas, where it is ignored.
  auto take = [&](wchar_t mark) {
    if (at >= tokens.size() || tokens[at].mark != mark) return false;
    ++at;
    return true;
  };
  if (!take(L'(')) return 0;
  // One pass reads one argument. ("id", COLUMN=("dept_id", ORIG)) gives the name "id", the source
  // GV_ARGUMENT_FROM_COLUMN, the item "dept_id", original 1 and the mode left at 1.
  while (!take(L')')) {
    Parsed argument;
    if (!take(L'(') || at >= tokens.size() || tokens[at].mark != L's') return 0;
    argument.name = tokens[at++].text;
    if (!take(L',') || at >= tokens.size() || tokens[at].mark != L'w') return 0;
    const std::wstring kind = tokens[at++].text;
    std::vector<Token> values;
    if (take(L'=')) {
      if (!take(L'(')) return 0;
      while (!take(L')')) {
        if (at >= tokens.size() || (tokens[at].mark != L's' && tokens[at].mark != L'w')) return 0;
        values.push_back(tokens[at++]);
        take(L',');
      }
    }
    if (!take(L')')) return 0;
    take(L',');
    // Points into `values`, which must not change for the rest of this pass.
    const wchar_t* first = values.empty() ? nullptr : values[0].text.c_str();
    // A kind without a value, or one not named here, matches none of the branches and leaves the
    // argument as GV_ARGUMENT_UNUSED, with neither item nor expression.
    if (_wcsicmp(kind.c_str(), L"COLUMN") == 0 && first) {
      argument.source = GV_ARGUMENT_FROM_COLUMN;
      argument.item = first;
      argument.hasItem = true;
      // The words after the column name may come in any order. ORIG sets a flag of its own, while
      // OUT and INOUT both write the mode, so the later of the two counts.
      for (size_t i = 1; i < values.size(); ++i) {
        const wchar_t* word = values[i].text.c_str();
        if (_wcsicmp(word, L"ORIG") == 0) argument.original = 1;
        else if (_wcsicmp(word, L"OUT") == 0) argument.mode = 2;
        else if (_wcsicmp(word, L"INOUT") == 0) argument.mode = 3;
      }
    } else if (_wcsicmp(kind.c_str(), L"COMPUTE") == 0 && first) {
      argument.source = GV_ARGUMENT_FROM_COMPUTE;
      argument.item = first;
      argument.hasItem = true;
    } else if (_wcsicmp(kind.c_str(), L"EXPRESSION") == 0 && first) {
      argument.source = GV_ARGUMENT_FROM_EXPRESSION;
      argument.expression = first;
      argument.hasExpression = true;
    }
    parsed.push_back(argument);
    // argumentCount is 16-bit; a longer list is refused as a whole rather than cut.
    if (parsed.size() > 32767) return 0;
  }
  // An empty "()" is a valid text: it succeeds with a null list and a count of 0.
  if (parsed.empty()) return 1;
  auto* list = static_cast<GvMethodArgument*>(Alloc(context, sizeof(GvMethodArgument) * parsed.size()));
  if (!list) return 0;
  for (size_t i = 0; i < parsed.size(); ++i) {
    list[i].name = Dup(context, parsed[i].name.c_str());
    // The flag tells an item that is an empty text, which gets a copy, from an argument that has
    // no item, which gets null.
    list[i].item = parsed[i].hasItem ? Dup(context, parsed[i].item.c_str()) : nullptr;
    list[i].expression = parsed[i].hasExpression ? Dup(context, parsed[i].expression.c_str()) : nullptr;
    list[i].source = static_cast<int16_t>(parsed[i].source);
    list[i].mode = static_cast<int16_t>(parsed[i].mode);
    list[i].original = parsed[i].original;
  }
  method->argumentList = list;
  method->argumentCount = static_cast<int16_t>(parsed.size());
  return 1;
}

namespace {

// The value after "key=" at `at`: a quoted text with its "~" escapes, or a bare word;
// `closed` false for a quoted text that runs to the end.
std::wstring SourceValue(const std::wstring& text, size_t* at, bool* closed) {
  *closed = true;
  // On return `at` stands after the closing quote, or on the blank or ")" that ended a bare word,
  // so the caller can go straight on to the next mark.
  std::wstring value;
  size_t i = *at;
  if (i < text.size() && text[i] == L'"') {
    for (++i; i < text.size() && text[i] != L'"'; ++i) {
      wchar_t c = text[i];
      // In a quoted text ~t, ~r and ~n become the control characters; any other escaped character
      // stands for itself, so ~" gives a quote without closing the text.
      if (c == L'~' && i + 1 < text.size()) {
        c = text[++i];
        if (c == L't') c = L'\t';
        else if (c == L'r') c = L'\r';
        else if (c == L'n') c = L'\n';
      }
      value += c;
    }
    if (i < text.size()) ++i;  // the closing quote
    else *closed = false;
  } else {
    while (i < text.size() && !iswspace(text[i]) && text[i] != L')') value += text[i++];
  }
  *at = i;
  return value;
}

// Where the value of the table section's `key` ("name=", lower case) starts in the lower-case
// source text: the key a word of its own at the section's own level, outside quoted texts
// (blanks may stand before its "=", as the engine writes " update.webservice = ("; the tail
// of a dotted word is not the key: "webservice=" is not the one of "update.webservice=");
// npos when the section gives none.
size_t TableValueAt(const std::wstring& lower, const wchar_t* key) {
  const std::wstring_view word =
      key[0] && key[wcslen(key) - 1] == L'=' ? std::wstring_view(key, wcslen(key) - 1) : std::wstring_view(key);
  // The key was given with its "=", which is cut off `word` because blanks may stand before it.
  // "arguments=" is searched as "arguments" with the "=" checked apart; "unbound" has none, and
  // the position right after the word is returned.
  const bool equals = word.size() < wcslen(key);
  const size_t length = word.size();
  // The section has to stand at the start of the text or after a blank, so a longer word that
  // merely ends in "table(" is passed over.
  size_t table = lower.find(L"table(");
  while (table != std::wstring::npos && table > 0 && !iswspace(lower[table - 1]))
    table = lower.find(L"table(", table + 1);
  if (table == std::wstring::npos) return std::wstring::npos;
  bool quoted = false;
  int depth = 0;
  // Starts after the 6 characters of "table(", so depth 0 means the section's own level.
  for (size_t i = table + 6; i < lower.size(); ++i) {
    const wchar_t c = lower[i];
    if (quoted) {
      // Skips the escaped character as well; otherwise ~" would end the quoted text early and its
      // contents would be searched for keys.
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
      continue;
    }
    // Quotes and brackets are dealt with before the key is compared, so a key is found only in
    // plain text at depth 0. The ")" test lowers the depth as it goes: from 1 it returns to the
    // section's level, at 0 it ends the search.
    if (c == L'"') quoted = true;
    else if (c == L'(') ++depth;
    else if (c == L')' && depth-- == 0) break;  // the end of the table section
    else if (depth == 0 && lower.compare(i, length, word) == 0 &&
             (i == 0 || (!iswalnum(lower[i - 1]) && lower[i - 1] != L'.' && lower[i - 1] != L'_'))) {
      if (!equals) return i + length;
      size_t at = i + length;
      while (at < lower.size() && iswspace(lower[at])) ++at;
      // Without an "=" the word is the start of a longer one or stands for something else, and the
      // search goes on. The position returned is right after the "=", so callers skip the blanks
      // before the value themselves.
      if (at < lower.size() && lower[at] == L'=') return at + 1;
    }
  }
  return std::wstring::npos;
}

}  // namespace

namespace {

// The "(...)" of a method's arguments in the source text (`which` "update", "insert" or
// "delete"), its quoted texts with their escapes; empty when the section gives none.
std::wstring MethodArgumentsText(const wchar_t* syntax, const wchar_t* which) {
  if (!syntax || !which) return L"";
  const std::wstring text = syntax;
  // The search runs in a lower-case copy and the result is cut from the original. towlower changes
  // one character into one, so a position in either text holds for the other.
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  // `which` is not lowered here, so it has to come in lower case to match the lowered text.
  std::wstring key = which;
  key += L".method.arguments=";
  size_t at = TableValueAt(lower, key.c_str());
  if (at == std::wstring::npos) return L"";
  while (at < text.size() && iswspace(text[at])) ++at;
  if (at >= text.size() || text[at] != L'(') return L"";
  // The scan begins on the opening bracket itself, which takes the depth to 1; the ")" that brings
  // it back to 0 is the matching one.
  int depth = 0;
  bool quoted = false;
  for (size_t i = at; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quoted) {
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')' && --depth == 0) {
      // Both outer brackets are included, as pgvCopyMethodArguments expects a list that begins
      // with "(".
      return text.substr(at, i + 1 - at);
    }
  }
  // The brackets never closed; the empty result makes CopyMethod fall back to the walk's answer.
  return L"";
}

// Whether the table section says it is unbound (`unbound = "yes"`); a table that names no
// source at all does not.
bool TableUnbound(const wchar_t* syntax) {
  if (!syntax) return false;
  std::wstring lower = syntax;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  // The key is passed without "=", so the position comes right after the word, and the blanks and
  // the "=" are looked at here.
  size_t at = TableValueAt(lower, L"unbound");
  if (at == std::wstring::npos) return false;
  while (at < lower.size() && iswspace(lower[at])) ++at;
  return at < lower.size() && lower[at] == L'=';
}

// The default values of the table section's retrieval arguments, `arguments=(("name", type,
// "value"), ...)`, in the arguments' order: an empty text where an argument gives none;
// nothing for a list that does not read so.
std::vector<std::wstring> ArgumentDefaults(const wchar_t* syntax) {
  // For (("id", number, "5"), ("name", string)) the result is "5" and an empty text. The empty
  // entry matters: the loader pairs defaults with arguments by index, and leaving it out would
  // shift the later ones.
  if (!syntax) return {};
  const std::wstring text = syntax;
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  size_t at = TableValueAt(lower, L"arguments=");
  auto blanks = [&] {
    while (at < text.size() && iswspace(text[at])) ++at;
  };
  auto take = [&](wchar_t mark) {
    blanks();
    if (at >= text.size() || text[at] != mark) return false;
    ++at;
    return true;
  };
  if (at == std::wstring::npos || !take(L'(')) return {};
  std::vector<std::wstring> defaults;
  bool closed = true;
  while (!take(L')')) {
    // A malformed entry drops the whole result, since defaults after it could no longer be matched
    // to their arguments.
    if (!take(L'(')) return {};
    blanks();
    // Read only to move past it; the names come from the engine's description.
    SourceValue(text, &at, &closed);  // the name
    if (!closed || !take(L',')) return {};
    blanks();
    while (at < text.size() && (iswalnum(text[at]) || text[at] == L'_')) ++at;  // the type
    std::wstring value;
    if (take(L',')) {
      blanks();
      if (at >= text.size() || text[at] != L'"') return {};
      value = SourceValue(text, &at, &closed);
      if (!closed) return {};
    }
    if (!take(L')')) return {};
    defaults.push_back(value);
    take(L',');
    if (defaults.size() > 32767) return {};
  }
  return defaults;
}

// Takes the pointer by reference and nulls it, which ReadWebServiceGroup uses to turn a section
// cut short into a null result.
void FreeWebService(GvPainterContext* context, GvWebServiceSource*& source) {
  if (!source) return;
  for (wchar_t** text : {&source->assembly, &source->nameSpace, &source->className, &source->method,
                         &source->methodDefinition, &source->structureName, &source->inputParameters, &source->wsdl})
    Free(context, *text);
  KcPoolFree(context->pool, source);
  source = nullptr;
}

}  // namespace

namespace {

// The web-service group that follows the table section's `key` ("webservice=",
// "update.webservice=", lower case), or null.
GvWebServiceSource* ReadWebServiceGroup(GvPainterContext* context, const wchar_t* syntax, const wchar_t* key) {
  if (!context || !syntax) return nullptr;
  const std::wstring text = syntax;
  // Keys are compared in the lower-case copy, while values are read from the original, since their
  // case has to be kept.
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  size_t at = TableValueAt(lower, key);
  if (at == std::wstring::npos) return nullptr;
  while (at < text.size() && iswspace(text[at])) ++at;
  // A value that does not open with "(" is no group and gives null before anything is allocated.
  if (at >= text.size() || text[at] != L'(') return nullptr;
  ++at;
  auto* source = static_cast<GvWebServiceSource*>(Alloc(context, sizeof(GvWebServiceSource)));
  if (!source) return nullptr;
  memset(source, 0, sizeof(GvWebServiceSource));
  const struct {
    const wchar_t* key;
    wchar_t* GvWebServiceSource::*field;
  } keys[] = {{L"wsdl", &GvWebServiceSource::wsdl},
              {L"assembly", &GvWebServiceSource::assembly},
              {L"namespace", &GvWebServiceSource::nameSpace},
              {L"classname", &GvWebServiceSource::className},
              {L"method", &GvWebServiceSource::method},
              {L"methoddefinition", &GvWebServiceSource::methodDefinition},
              {L"structurename", &GvWebServiceSource::structureName},
              {L"inputparms", &GvWebServiceSource::inputParameters}};
  // Stays false when the text runs out or a quoted value never closes; the source is then freed
  // below.
  bool ended = false;  // by the section's ")"
  while (at < text.size()) {
    while (at < text.size() && iswspace(text[at])) ++at;
    if (at < text.size() && text[at] == L')') ended = true;
    if (at >= text.size() || text[at] == L')') break;
    // Whichever comes first decides: an "=" means a key with a value, a ")" means the group ends
    // after a bare word.
    const size_t equals = text.find_first_of(L"=)", at);
    if (equals == std::wstring::npos) break;
    if (text[equals] == L')') {
      ended = true;  // a word without a value ends the section
      break;
    }
    std::wstring key = lower.substr(at, equals - at);
    while (!key.empty() && iswspace(key.back())) key.pop_back();
    at = equals + 1;
    while (at < text.size() && iswspace(text[at])) ++at;
    bool closed = true;
    const std::wstring value = SourceValue(text, &at, &closed);
    if (!closed) break;
    // This key is a number, unlike the text fields of the table, so it is converted and skips the
    // lookup.
    if (key == L"resultsetparm") {
      source->resultSetParameter = _wtoi(value.c_str());
      continue;
    }
    // The first value given for a key is kept; a repeated key does not overwrite it, which would
    // lose the earlier pool copy. An unknown key is passed over, its value having been read
    // already.
    for (const auto& known : keys)
      if (key == known.key && !(source->*known.field)) source->*known.field = Dup(context, value.c_str());
  }
  // A section cut short is no source.
  if (!ended) FreeWebService(context, source);
  // Null when the group was cut short, because FreeWebService cleared the pointer.
  return source;
}

}  // namespace

GvWebServiceSource* pgvReadWebServiceSource(GvPainterContext* context, const wchar_t* syntax) {
  return ReadWebServiceGroup(context, syntax, L"webservice=");
}

// `which` may come in any case: it is lowered here because TableValueAt compares with lower-case
// text. "Update" becomes "update.webservice=".
GvWebServiceSource* pgvReadMethodWebService(GvPainterContext* context, const wchar_t* syntax, const wchar_t* which) {
  if (!which) return nullptr;
  std::wstring key = which;
  for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
  key += L".webservice=";
  return ReadWebServiceGroup(context, syntax, key.c_str());
}

// Each text is copied anew, so the copy and the original are freed separately, each with
// pgvFreeWebServiceSource.
GvWebServiceSource* pgvCopyWebServiceSource(GvPainterContext* context, const GvWebServiceSource* source) {
  if (!context || !source) return nullptr;
  auto* copy = static_cast<GvWebServiceSource*>(Alloc(context, sizeof(GvWebServiceSource)));
  if (!copy) return nullptr;
  for (wchar_t* GvWebServiceSource::*field :
       {&GvWebServiceSource::assembly, &GvWebServiceSource::nameSpace, &GvWebServiceSource::className,
        &GvWebServiceSource::method, &GvWebServiceSource::methodDefinition, &GvWebServiceSource::structureName,
        &GvWebServiceSource::inputParameters, &GvWebServiceSource::wsdl})
    copy->*field = Dup(context, source->*field);
  copy->resultSetParameter = source->resultSetParameter;
  return copy;
}

// The pointer comes by value, so the caller's own variable still holds the old address and must be
// cleared or dropped there.
void pgvFreeWebServiceSource(GvPainterContext* context, GvWebServiceSource* source) {
  if (context) FreeWebService(context, source);
}

// Frees the definition with all it owns, and the context's web-service column list along with it.
// The caller's pointer is not cleared, so it must not be used afterwards.
void pgvFreeDataDefinition(GvPainterContext* context, GvDataDefinition* data) {
  if (!context || !data) return;
  FreeWebService(context, data->webService);
  // This list was built over texts that belong to the definition's web service, so it may not
  // outlive them; only its own block is freed here.
  if (context->webServiceColumns) {
    KcPoolFree(context->pool, context->webServiceColumns);
    context->webServiceColumns = nullptr;
  }
  for (wchar_t** text : {&data->source, &data->language, &data->updateTable, &data->trailing, &data->filter})
    Free(context, *text);
  // Shared by the definition's own sort list and those of its levels; a null list is skipped.
  auto freeSort = [&](GvSortList*& sort) {
    if (!sort) return;
    for (int i = 0; i < sort->count; ++i) Free(context, sort->keys[i].column);
    KcPoolFree(context->pool, sort);
    sort = nullptr;
  };
  freeSort(data->sort);
  pgvFreeArgumentList(context, data->arguments);
  for (int i = 0; i < data->levelCount; ++i) {
    Free(context, data->levels[i].columns);
    freeSort(data->levels[i].sort);
  }
  if (data->levels) KcPoolFree(context->pool, data->levels);
  if (data->crosstabData) {
    for (int i = 0; i < data->crosstabData->count; ++i) Free(context, data->crosstabData->texts[i]);
    KcPoolFree(context->pool, data->crosstabData);
  }
  for (GvProcedureMethod*& method : data->methods) {
    if (!method) continue;
    FreeWebService(context, method->webService);
    Free(context, method->procedure);
    Free(context, method->arguments);
    // The argument list hangs off the method's block, so it has to go before the block does.
    FreeArguments(context, method);
    KcPoolFree(context->pool, method);
  }
  if (data->columns) {
    for (int i = 0; i < data->columnCount; ++i) FreeColumn(context, data->columns[i]);
    KcPoolFree(context->pool, data->columns);
  }
  KcPoolFree(context->pool, data);
}

// The first answer wins, in the order select, procedure, web service. With none of them the source
// is unbound, and unboundGiven records whether the table's text said so itself or merely named no
// source.
void pgvReadDataSource(GvPainterContext* context, GveWalk* walk, GvDataDefinition* data) {
  // A select statement, a procedure, a web service, or none: unbound, as the table says or not.
  data->unboundGiven = 0;
  if (const wchar_t* select = Table(walk, L"select")) {
    data->sourceKind = GV_SOURCE_SELECT;
    data->source = Dup(context, select);
  } else if (const wchar_t* procedure = Table(walk, L"procedure")) {
    data->sourceKind = GV_SOURCE_PROCEDURE;
    data->source = Dup(context, procedure);
  } else if (const wchar_t* service = Table(walk, L"webservice"); service && service[0]) {
    data->sourceKind = GV_SOURCE_WEBSERVICE;
    data->source = Dup(context, service);
  } else {
    data->sourceKind = GV_SOURCE_UNBOUND;
    data->unboundGiven = TableUnbound(GveWalkSyntax(walk)) ? 1 : 0;
  }
}

// Fills the definition that already hangs on the context's layout and returns without doing
// anything when there is none. It expects a zeroed one: fields are overwritten without freeing
// what they held, and computedColumns is counted up from its present value.
void pgvLoadDataDefinition(GvPainterContext* context, GveWalk* walk) {
  if (!context || !walk || !context->layout || !context->layout->data) return;
  GvDataDefinition* data = context->layout->data;
  pgvReadDataSource(context, walk, data);
  if (data->sourceKind == GV_SOURCE_WEBSERVICE) {
    data->webService = pgvReadWebServiceSource(context, GveWalkSyntax(walk));
    const GvWebServiceSource* ws = data->webService;
    if (ws && ws->assembly && ws->assembly[0]) {
      // The columns the service's method gives, for the generator; its texts stay the
      // definition's, which the list goes with.
      const wchar_t* open = ws->structureName ? wcschr(ws->structureName, L'(') : nullptr;
      // The description only borrows the web service's texts, so data->webService has to stay in
      // place while the list built from it is in use.
      GvDataSourceDescription description{};
      description.fields[0] = ws->assembly;
      description.fields[1] = ws->nameSpace;
      description.fields[2] = ws->className;
      description.fields[3] = ws->method;
      description.fields[4] = ws->methodDefinition;
      description.columnText = ws->inputParameters;
      // Only what follows the first "(" of the structure name is passed on; without a bracket the
      // field is null.
      description.text = open ? open + 1 : nullptr;
      description.argumentText = ws->wsdl;
      description.field32 = ws->resultSetParameter;
      // A list from an earlier load is released before its pointer is replaced.
      if (context->webServiceColumns) KcPoolFree(context->pool, context->webServiceColumns);
      context->webServiceColumns = pgvBuildColumnListFromSource(context->pool, context->subPool, &description);
    }
  }
  data->language = Dup(context, Table(walk, L"language"));
  data->updateTable = Dup(context, Table(walk, L"update"));
  // Updating counts as allowed exactly when the table names an update table.
  data->updateAllowed = data->updateTable ? 1 : 0;
  // Asked for in one call; the answers come back under the same indexes as the names here.
  const wchar_t* const flags[] = {L"table.updatewhere", L"table.updatekeyinplace", L"table.data.storage"};
  const wchar_t* answers[3] = {};
  GveWalkReportAttributes(walk, flags, 3, answers);
  data->updateWhere = static_cast<int16_t>(pgvAttributeNumber(answers[0], 0));
  data->updateKeyInPlace = pgvAttributeFlag(answers[1], 0);
  // Only the answer "disk" turns this off; no answer, or any other, leaves the rows in memory.
  data->rowsInMemory = answers[2] && _wcsicmp(answers[2], L"disk") == 0 ? 0 : 1;
  data->retrieveAsNeeded = pgvAttributeFlag(GveWalkReportAttribute(walk, L"retrieve.asneeded"), 0);
  data->sort = pgvCopySortList(context, Table(walk, L"sort"));
  data->arguments = CopyArguments(context, Table(walk, L"arguments"));
  if (data->arguments) {
    // The engine's description names and types the arguments; their default values are in
    // its source text only.
    const std::vector<std::wstring> defaults = ArgumentDefaults(GveWalkSyntax(walk));
    // The two lists are paired by index and the shorter one ends the loop. An argument with an
    // empty default keeps a null value.
    for (size_t i = 0; i < defaults.size() && i < static_cast<size_t>(data->arguments->count); ++i)
      if (!defaults[i].empty()) data->arguments->entries[i].value = Dup(context, defaults[i].c_str());
  }
  // For any other style crosstabData is left as it was, and the engine is not asked.
  if (context->style == 4) data->crosstabData = CopyCrosstabData(context, walk);
  data->filter = Dup(context, Table(walk, L"filter"));
  // The columns, in order.
  std::vector<GveWalkColumn> columns;
  // The columns are gathered first because their number has to be known before the array can be
  // allocated in one block.
  GveWalkColumn column{};
  for (int more = GveWalkFirstName(walk, &column); more; more = GveWalkNextName(walk, &column))
    columns.push_back(column);
  // Cut at the largest 16-bit count; the columns beyond it are not copied.
  data->engineColumnCount = static_cast<int16_t>(columns.size() > 32767 ? 32767 : columns.size());
  if (data->engineColumnCount > 0) {
    data->columns = static_cast<GvColumnEntry*>(
        Alloc(context, sizeof(GvColumnEntry) * static_cast<size_t>(data->engineColumnCount)));
  }
  if (data->columns) {
    for (int i = 0; i < data->engineColumnCount; ++i) {
      const GveWalkColumn& from = columns[static_cast<size_t>(i)];
      GvColumnEntry& to = data->columns[i];
      to.type = static_cast<int16_t>(pgvColumnType(from.type, &to.charLength, &to.decimals));
      // A blob has no type code of the painter's dialogs; the entry keeps it to write it back.
      if (!to.type && from.type && _wcsicmp(Trim(from.type).c_str(), L"blob") == 0) to.type = GV_COLUMN_BLOB;
      to.update = from.update;
      to.key = from.key;
      to.criteriaDialog = from.criteriaDialog;
      to.identity = from.identity;
      to.updateWhereClause = from.updateWhereClause;
      to.binaryHex = from.binaryHex;
      to.compute = pgvAttributeValue(context, from.compute);
      // A column counts as computed as soon as it has an expression, which is also what its
      // default name is built from below.
      if (to.compute) ++data->computedColumns;
      if (from.name) {
        to.name = Dup(context, from.name);
      } else {
        // Room for the name built; pgvColumnDefaultName cuts a longer one to fit and always ends
        // it.
        wchar_t name[400];
        pgvColumnDefaultName(from.number, to.compute, from.dbName, from.engineName, name, 400);
        to.name = Dup(context, name);
      }
      to.dbName = Dup(context, from.dbName);
      to.validation = Dup(context, from.validation);
      to.validationMessage = Dup(context, from.validationMessage);
      to.values = Dup(context, from.values);
      to.initial = Dup(context, from.initial);
    }
    // Set only once the entries exist, so a failed allocation does not leave columnCount
    // announcing entries that are not there.
    data->columnCount = data->engineColumnCount;
  }
  // The order fixes the indexes in data->methods: 0 update, 1 delete, 2 insert. The words are in
  // lower case because MethodArgumentsText builds its search key from them unchanged.
  const wchar_t* const methods[GV_UPDATE_METHODS] = {L"update", L"delete", L"insert"};
  for (int i = 0; i < GV_UPDATE_METHODS; ++i) data->methods[i] = CopyMethod(context, walk, methods[i]);
}
