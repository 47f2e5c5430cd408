// The declarations of a Korlang object as its source entry states them: the ancestor, the
// instance variables with their types, shapes and initial values, and the routines with their
// arguments (the prototypes and the events of the type block). A server's process holds no
// compiler, so the run-time reads the source text itself and runs none of it.
#include <algorithm>
#include <cwctype>
#include <map>

#include "cr_internal.h"
#include "kxcommon/kc_lib.h"

namespace kxcr {

namespace {

// Keywords, type names and object names are lowered through here before they are compared, so they
// match in any case. A name that goes into the result, such as a class or variable name, is kept
// as spelled.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// A text of blanks alone gives an empty string: a runs up to b, and the second loop then has
// nothing left to take.
std::wstring Trim(const std::wstring& s) {
  size_t a = 0, b = s.size();
  while (a < b && iswspace(s[a])) ++a;
  while (b > a && iswspace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The line without a "//" comment (quotes respected).
std::wstring StripComment(const std::wstring& line) {
  // quote holds the mark that opened the current text, or 0 outside one. In x = "a//b" // c the
  // first pair of slashes therefore stays and the cut falls at the second.
  wchar_t quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (quote) {
      // A ~ escapes the next character, so the quote in ~" must not close the text; the extra step
      // passes over it.
      if (c == L'~') ++i;
      else if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'/' && i + 1 < line.size() && line[i + 1] == L'/') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits at commas outside brackets, parentheses, braces and quotes.
std::vector<std::wstring> SplitTop(const std::wstring& s) {
  std::vector<std::wstring> parts;
  std::wstring current;
  // In "a[2,3], b = {1,2}" only the middle comma is met at depth 0, which gives "a[2,3]" and "b =
  // {1,2}". The three kinds of bracket share one counter, so their pairing is not checked.
  int depth = 0;
  wchar_t quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (quote) {
      current += c;
      // The escaped character is copied together with its ~, so an escaped quote does not end the
      // text and InitialText can still decode the pair later.
      if (c == L'~' && i + 1 < s.size()) current += s[++i];
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == L'"' || c == L'\'') quote = c;
    if (c == L'[' || c == L'(' || c == L'{') ++depth;
    // Without the depth > 0 test a stray closing bracket would make the counter negative, and
    // later commas would no longer split.
    if ((c == L']' || c == L')' || c == L'}') && depth > 0) --depth;
    if (c == L',' && depth == 0) {
      parts.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // An empty text gives no parts, but after a comma even a blank piece counts: "a," gives "a" and
  // "". The callers skip or refuse such blanks themselves.
  if (!Trim(current).empty() || !parts.empty()) parts.push_back(Trim(current));
  return parts;
}

// The words of a text up to its first "(" or "=" (blanks separate them).
std::vector<std::wstring> Words(const std::wstring& s) {
  std::vector<std::wstring> words;
  std::wstring w;
  for (wchar_t c : s) {
    if (iswspace(c)) {
      if (!w.empty()) words.push_back(w), w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// True means the word is to be passed over before the type or routine keyword. *isPublic changes
// for public, private and protected alone, so "public privatewrite integer i" stays public.
bool IsAccessWord(const std::wstring& lower, bool* isPublic) {
  if (lower == L"public") return *isPublic = true, true;
  if (lower == L"private" || lower == L"protected") return *isPublic = false, true;
  return lower == L"privatewrite" || lower == L"protectedwrite" || lower == L"privateread" ||
         lower == L"protectedread" || lower == L"constant";
}

// A type word without a precision ("decimal{2}").
std::wstring TypeWord(const std::wstring& word) {
  const size_t brace = word.find(L'{');
  return brace == std::wstring::npos ? word : word.substr(0, brace);
}

// The initial value as a display text: quotes taken off a text (~ escapes kept as the
// character they escape), true and false as they are, numbers as written.
std::wstring InitialText(const std::wstring& raw) {
  const std::wstring s = Trim(raw);
  // The size test keeps a lone quote from serving as both the opening and the closing mark.
  if (s.size() >= 2 && (s[0] == L'"' || s[0] == L'\'') && s.back() == s[0]) {
    std::wstring text;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      // i + 2 < size means that a character stands between the ~ and the closing quote; without
      // one the ~ itself is kept. "a~tb" gives a, a tab and b, and ~~ gives a single ~.
      if (s[i] == L'~' && i + 2 < s.size()) {
        const wchar_t e = s[++i];
        text += e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e;
      } else {
        text += s[i];
      }
    }
    return text;
  }
  return Lower(s) == L"true" || Lower(s) == L"false" ? Lower(s) : s;
}

// "3, 4" (upper bounds from 1) or "1 to 3, 0 to 4": the bounds; "" is an unbounded array.
bool ParseBounds(const std::wstring& dims, VariableDecl* v) {
  // The bounds are stored as pairs of low and high, one pair per dimension: "3, 0 to 4" gives 1,
  // 3, 0, 4. On false v may be partly filled, and ParseVariableLine drops that declarator.
  v->array = true;
  if (Trim(dims).empty()) return true;
  v->bounded = true;
  for (const std::wstring& part : SplitTop(dims)) {
    const std::wstring lower = Lower(part);
    const size_t to = lower.find(L" to ");
    long low = 1, high = 0;
    wchar_t* end = nullptr;
    if (to != std::wstring::npos) {
      low = wcstol(part.substr(0, to).c_str(), &end, 10);
      high = wcstol(part.substr(to + 4).c_str(), &end, 10);
    } else {
      high = wcstol(part.c_str(), &end, 10);
    }
    // wcstol answers 0 where the text starts with no number, so "[N]" becomes 1 to 0 and is
    // refused here, as an empty part is. Sixteen stored numbers make eight dimensions.
    if (high < low || v->bounds.size() >= 16) return false;
    v->bounds.push_back(low);
    v->bounds.push_back(high);
  }
  return true;
}

// One line may declare several variables of one type. "public decimal{2} a = 1.5, b[3]" adds a
// with type name "decimal" and initial "1.5", then b with bounds 1 and 3, both public. A line
// without a type or a name adds nothing.
void ParseVariableLine(const std::wstring& line, bool sectionPublic, ClassDecl* out) {
  std::wstring rest = Trim(line);
  bool isPublic = sectionPublic;
  // The leading access words, then the type.
  std::wstring type;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !iswspace(rest[end])) ++end;
    const std::wstring word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    if (IsAccessWord(Lower(word), &isPublic)) continue;
    type = TypeWord(word);
    break;
  }
  if (type.empty() || rest.empty()) return;
  for (const std::wstring& declarator : SplitTop(rest)) {
    VariableDecl v;
    v.typeName = Lower(type);
    v.type = ValueTypeOfName(v.typeName);
    v.isPublic = isPublic;
    std::wstring head = declarator;
    // The text is cut at the = before the search for [, so a bracket in an initial value cannot be
    // taken for array bounds.
    const size_t eq = declarator.find(L'=');
    if (eq != std::wstring::npos) {
      head = declarator.substr(0, eq);
      const std::wstring initial = Trim(declarator.substr(eq + 1));
      // A value that starts with { is a list for an array; it is not recorded, and hasInitial
      // stays as it was.
      if (!initial.empty() && initial[0] != L'{') v.hasInitial = true, v.initial = InitialText(initial);
    }
    head = Trim(head);
    const size_t bracket = head.find(L'[');
    if (bracket != std::wstring::npos) {
      const size_t close = head.find(L']', bracket);
      // Malformed bounds skip this declarator alone; the others on the line are still read.
      if (close == std::wstring::npos || !ParseBounds(head.substr(bracket + 1, close - bracket - 1), &v)) continue;
      head = Trim(head.substr(0, bracket));
    }
    if (head.empty() || !(iswalpha(head[0]) || head[0] == L'_')) continue;
    v.name = head;
    out->variables.push_back(v);
  }
}

// "[access] function TYPE NAME (ARGS) [throws ...]", "[access] subroutine NAME (ARGS)" or
// "event [type TYPE] NAME (ARGS)".
bool ParseRoutineLine(const std::wstring& line, bool event, RoutineDecl* r) {
  // The words stand before the first ( and the arguments run to the last ), so a throws clause
  // after it is ignored. On false *r may be partly filled, and ParseClassSource discards it.
  const size_t open = line.find(L'(');
  const size_t close = line.rfind(L')');
  if (open == std::wstring::npos || close == std::wstring::npos || close < open) return false;
  std::vector<std::wstring> words = Words(line.substr(0, open));
  size_t at = 0;
  r->event = event;
  if (event) {
    if (at < words.size() && Lower(words[at]) == L"event") ++at;
    // The at + 1 test lets an event that is itself called type be read as a name, since no further
    // word follows it.
    if (at + 1 < words.size() && Lower(words[at]) == L"type")
      r->returnType = ValueTypeOfName(Lower(words[at + 1])), at += 2;
  } else {
    while (at < words.size() && IsAccessWord(Lower(words[at]), &r->isPublic)) ++at;
    if (at < words.size() && Lower(words[at]) == L"function") {
      if (at + 1 >= words.size()) return false;
      r->returnType = ValueTypeOfName(Lower(TypeWord(words[at + 1])));
      at += 2;
    } else if (at < words.size() && Lower(words[at]) == L"subroutine") {
      ++at;
    } else {
      return false;
    }
  }
  // Exactly one word must be left, the name. In "public function long f_sum" at is 3 here and
  // there are four words.
  if (at + 1 != words.size()) return false;
  r->name = words[at];
  for (const std::wstring& arg : SplitTop(line.substr(open + 1, close - open - 1))) {
    std::vector<std::wstring> parts = Words(arg);
    if (parts.empty()) continue;
    ArgumentDecl a;
    size_t p = 0;
    const std::wstring mode = Lower(parts[0]);
    if (mode == L"ref") a.convention = KXArgCallConventionByReference, ++p;
    else if (mode == L"readonly") a.convention = KXArgCallConventionReadOnly, ++p;
    // An argument needs a type and a name after its mode word. One without both refuses the whole
    // routine, so a shortened argument list is not recorded.
    if (p + 1 >= parts.size()) return false;
    a.type = ValueTypeOfName(Lower(TypeWord(parts[p])));
    a.name = parts[p + 1];
    const size_t bracket = a.name.find(L'[');
    // "ref string as_names[]" gives a by-reference array argument called as_names; bounds written
    // in the brackets are not kept.
    if (bracket != std::wstring::npos) a.array = true, a.name = a.name.substr(0, bracket);
    r->arguments.push_back(a);
  }
  return true;
}

// The text is stored in two-byte characters, so an odd size is refused. A failure to look up, open
// or read the entry gives an empty string, which FindSource answers with false.
std::wstring ReadEntry(KCLIB lib, const std::wstring& name) {
  KcLibEntryInfoRecord info{};
  std::wstring text;
  if (KcLibEntryInfo(lib, name.c_str(), &info) != 0 || info.size % 2 ||
      KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) != 0)
    return text;
  text.assign(info.size / 2, L'\0');
  if (info.size && KcLibEntryRead(lib, text.data(), info.size) != static_cast<int>(info.size)) text.clear();
  KcLibEntryClose(lib);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// The source text of the object from the first library holding it.
bool FindSource(const std::vector<std::wstring>& libraries, const std::wstring& name, std::wstring* text,
                std::wstring* library) {
  // Each letter ends an entry name, tried in this order: for n_order the first entry looked for in
  // a library is n_order.sru.
  static const wchar_t kLetters[] = L"uxwfmsa";
  for (const std::wstring& path : libraries) {
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    if (!lib) continue;
    for (const wchar_t* letter = kLetters; *letter; ++letter) {
      const std::wstring entry = name + L".sr" + *letter;
      if (KcLibEntryFind(lib, entry.c_str()) != 0) continue;
      *text = ReadEntry(lib, entry);
      *library = path;
      KcLibClose(lib);
      // The first entry found settles the search: if its text is empty the answer is false, and
      // later libraries are not tried.
      return !text->empty();
    }
    KcLibClose(lib);
  }
  return false;
}

}  // namespace

// A name outside the list is taken for a class and answers KXValueTypeInstance, so a misspelled
// type is not reported here. Note that integer gives KXValueTypeShort, and long gives
// KXValueTypeLong.
KXValueType ValueTypeOfName(const std::wstring& name) {
  static const struct {
    const wchar_t* name;
    KXValueType type;
  } kTypes[] = {
      {L"boolean", KXValueTypeBoolean},
      {L"char", KXValueTypeChar},
      {L"character", KXValueTypeChar},
      {L"byte", KXValueTypeByte},
      {L"int", KXValueTypeShort},
      {L"integer", KXValueTypeShort},
      {L"uint", KXValueTypeUShort},
      {L"unsignedint", KXValueTypeUShort},
      {L"unsignedinteger", KXValueTypeUShort},
      {L"long", KXValueTypeLong},
      {L"ulong", KXValueTypeULong},
      {L"unsignedlong", KXValueTypeULong},
      {L"longlong", KXValueTypeLonglong},
      {L"real", KXValueTypeFloat},
      {L"double", KXValueTypeDouble},
      {L"dec", KXValueTypeDecimal},
      {L"decimal", KXValueTypeDecimal},
      {L"string", KXValueTypeString},
      {L"date", KXValueTypeDate},
      {L"time", KXValueTypeTime},
      {L"datetime", KXValueTypeDateTime},
      {L"blob", KXValueTypeBlob},
      {L"any", KXValueTypeAny},
  };
  const std::wstring lower = Lower(name);
  for (const auto& t : kTypes)
    if (lower == t.name) return t.type;
  return KXValueTypeInstance;
}

// One pass over the lines, with block as the state. Headings are looked for only while no block is
// open, and other lines met then are ignored. False means that no global type line was seen,
// though out may already hold variables or routines.
bool ParseClassSource(const std::wstring& text, ClassDecl* out) {
  enum Block { kNone, kTypeBlock, kVariables, kPrototypes, kOther } block = kNone;
  bool sectionPublic = true;
  bool sawType = false;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(L'\n', at);
    // The last line may lack a newline; at then becomes one more than the length, which ends the
    // loop.
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = Trim(StripComment(text.substr(at, end - at)));
    at = end + 1;
    if (line.empty()) continue;
    const std::wstring lower = Lower(line);
    const std::vector<std::wstring> words = Words(lower);
    if (block == kNone) {
      // The test uses the lowered words, but the names are taken from the line as spelled: "global
      // type n_order from n_base" has them at 2 and 4. A later such line overwrites both.
      if (words.size() >= 5 && words[0] == L"global" && words[1] == L"type" && words[3] == L"from") {
        // The forward block names the type first; the declaration after it opens the block
        // whose events count.
        const std::vector<std::wstring> spelled = Words(line);
        out->name = spelled[2];
        out->ancestor = spelled[4];
        sawType = true;
        block = kTypeBlock;
      } else if (lower == L"type variables") {
        block = kVariables;
        // Variables are public until a label such as private: says otherwise, and each variables
        // block starts afresh.
        sectionPublic = true;
      } else if (lower == L"forward prototypes" || lower == L"type prototypes") {
        block = kPrototypes;
      } else if (words.size() >= 2 && (words[1] == L"variables" || words[0] == L"forward")) {
        // These blocks are skipped up to their end line. The headings above have to be tested
        // first, since "type variables" and "forward prototypes" would match here too. A bare
        // "forward" has one word and opens no block, so the type lines inside it are read.
        block = kOther;
      }
      continue;
    }
    if (words.size() >= 2 && words[0] == L"end") {
      block = kNone;
      continue;
    }
    if (block == kTypeBlock && !words.empty() && words[0] == L"event") {
      RoutineDecl r;
      if (ParseRoutineLine(line, true, &r)) out->routines.push_back(r);
    } else if (block == kVariables) {
      if (lower == L"public:" || lower == L"private:" || lower == L"protected:") {
        sectionPublic = lower == L"public:";
        continue;
      }
      ParseVariableLine(line, sectionPublic, out);
    } else if (block == kPrototypes) {
      RoutineDecl r;
      if (ParseRoutineLine(line, false, &r)) out->routines.push_back(r);
    }
  }
  return sawType;
}

namespace {

// What one read found, with the stamps (size and time written) of the libraries it read.
struct CachedDecl {
  std::vector<std::pair<uint64_t, FILETIME>> stamps;
  ClassDecl decl;
};

std::vector<std::pair<uint64_t, FILETIME>> Stamps(const std::vector<std::wstring>& libraries) {
  std::vector<std::pair<uint64_t, FILETIME>> stamps;
  for (const std::wstring& path : libraries) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A library that cannot be queried gets zero size and time, so the list keeps one stamp per
    // library and a file that appears later changes its stamp.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) data = WIN32_FILE_ATTRIBUTE_DATA{};
    stamps.emplace_back((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, data.ftLastWriteTime);
  }
  return stamps;
}

bool SameStamps(const std::vector<std::pair<uint64_t, FILETIME>>& a,
                const std::vector<std::pair<uint64_t, FILETIME>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || CompareFileTime(&a[i].second, &b[i].second) != 0) return false;
  return true;
}

// A server makes an instance per COM object: the declarations are read once per library list
// and object, again when a library changed. Servers of the free-threaded model create objects
// on several threads.
CRITICAL_SECTION* CacheLock() {
  // A local static is initialised once even when several threads arrive together, so the critical
  // section is ready before a caller can enter it.
  static CRITICAL_SECTION lock;
  static const bool ready = (InitializeCriticalSection(&lock), true);
  (void)ready;
  return &lock;
}
// Hold CacheLock while using the map or an iterator into it.
std::map<std::wstring, CachedDecl>& Cache() {
  static std::map<std::wstring, CachedDecl> cache;
  return cache;
}

bool ReadUncached(const std::vector<std::wstring>& libraries, const std::wstring& name, ClassDecl* out);

}  // namespace

bool ReadClassDecl(const std::vector<std::wstring>& libraries, const std::wstring& name, ClassDecl* out) {
  try {
    // The libraries are part of the key in their order, since the first one holding an entry wins.
    // A Windows path cannot contain |, so the joined names stay apart.
    std::wstring key = Lower(name);
    for (const std::wstring& path : libraries) key += L"|" + Lower(path);
    // The stamps are taken before the libraries are read. If one is rewritten meanwhile, the
    // result is stored under the older stamp and the next call reads again; stamps taken
    // afterwards would hide the change.
    const std::vector<std::pair<uint64_t, FILETIME>> stamps = Stamps(libraries);
    EnterCriticalSection(CacheLock());
    const auto found = Cache().find(key);
    const bool hit = found != Cache().end() && SameStamps(found->second.stamps, stamps);
    // Copied under the lock, because another thread may replace this entry once the lock is
    // released.
    if (hit) *out = found->second.decl;
    LeaveCriticalSection(CacheLock());
    if (hit) return true;
    ClassDecl decl;
    // The slow read runs outside the lock, so two threads may read the same object at once; the
    // later result stands. A failure is not cached, and the next call searches again.
    if (!ReadUncached(libraries, name, &decl)) return false;
    EnterCriticalSection(CacheLock());
    Cache()[key] = CachedDecl{stamps, decl};
    LeaveCriticalSection(CacheLock());
    *out = decl;
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// Follows the ancestor names upwards, so chain holds the object first. An ancestor whose source is
// not found or does not parse ends the walk without an error; only a missing object itself gives
// false.
bool ReadUncached(const std::vector<std::wstring>& libraries, const std::wstring& name, ClassDecl* out) {
  try {
    std::vector<ClassDecl> chain;
    std::wstring next = name;
    for (int depth = 0; depth < 32 && !next.empty(); ++depth) {
      std::wstring text, library;
      if (!FindSource(libraries, next, &text, &library)) break;
      ClassDecl decl;
      if (!ParseClassSource(text, &decl)) break;
      decl.library = library;
      // A class that names itself or a descendant as its ancestor would repeat the chain; the name
      // check stops it at the first repeat.
      const bool repeated = std::any_of(chain.begin(), chain.end(),
                                        [&](const ClassDecl& c) { return Lower(c.name) == Lower(decl.name); });
      if (repeated) break;
      next = decl.ancestor;
      chain.push_back(decl);
    }
    if (chain.empty()) return false;
    // Name, ancestor and library come from the object itself; the two lists are rebuilt from the
    // whole chain.
    ClassDecl result = chain.front();
    result.variables.clear();
    result.routines.clear();
    // Variables run from the furthest ancestor down, so inherited ones come first. Routines run
    // from the object up, so its own version stands before an inherited one. Nothing is removed,
    // so a name can occur twice.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
      result.variables.insert(result.variables.end(), c->variables.begin(), c->variables.end());
    for (const ClassDecl& c : chain)
      result.routines.insert(result.routines.end(), c.routines.begin(), c.routines.end());
    *out = result;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

}  // namespace kxcr
