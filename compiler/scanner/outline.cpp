// The outline scanner: the blocks of an object's source (forward, variable and type blocks,
// declarations, events, functions, subroutines, namespaces) with the lines they begin and
// end on, from a token reader that knows only the words that open and close blocks.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcompiler/kxcompiler.h"

namespace {

// Reader turns the whole text into a flat list of these tokens, each with its line, and Outline
// then walks the list and records one scn_item per block. Just the words that open, close or
// qualify a block have values of their own; operators, numbers and enumerated names collapse into
// kMisc. kCr stands for the end of a line that held something, and kEnd is the last element of the
// list, so Outline can look at the current token without a bounds check. scn_source runs the two
// steps one after the other for a scanner made by scn_init.
enum Token {
  kEnd = 0,
  kFunction = 258,
  kSubroutine,
  kEvent,
  kOn,
  kEndWord,
  kGlobal,
  kType,
  kExternal,
  kSystem,
  kVariables,
  kShared,
  kForward,
  kPrototypes,
  kPublic,
  kPrivate,
  kProtected,
  kNamespace,
  kCr,
  kSemi,
  kString,
  kQuotedName,
  kIdentifier,
  kMisc
};

struct Lexeme {
  int token;
  int line;
};

// Reads the text into tokens with their lines.
class Reader {
 public:
  // Drains the callback completely before any token is made, so the other methods can look ahead
  // freely. A zero character ends the text.
  explicit Reader(scn_reader reader) {
    for (wchar_t c; (c = reader()) != 0;) text_ += c;
  }

  std::vector<Lexeme> Tokens() {
    std::vector<Lexeme> out;
    while (at_ < text_.size()) {
      const wchar_t c = text_[at_];
      if (c == L'\n') {
        // Runs before line_ is raised, so the kCr carries the number of the line it closes.
        EndLine(out);
        ++at_;
        ++line_;
      } else if (c == L'\t' || c == L'\r' || c == L' ' || c == 26 || c == L';') {
        // A semicolon gives no token but makes the line count as used, so a line holding just ";"
        // still ends in a kCr.
        if (c == L';') seen_ = true;
        ++at_;
      } else if (c == L'/' && Peek(1) == L'/') {
        while (at_ < text_.size() && text_[at_] != L'\n') ++at_;
      } else if (c == L'/' && Peek(1) == L'*') {
        // Line feeds inside the comment raise line_ but emit no kCr, so code before and after a
        // comment that spans lines stays one logical line.
        BlockComment();
      } else if (c == L'"' || c == L'\'') {
        String(c);
        // Emitted after String has moved on, so a string continued over several lines carries the
        // line it ends on.
        Emit(out, c == L'"' ? kString : kQuotedName);
      } else if (c == L'&') {
        Continuation(out);
      } else if (IdentifierStart(c)) {
        Identifier(out);
      } else {
        // Numbers, operators and any other character: tokens of the line that open nothing.
        ++at_;
        while (at_ < text_.size() && (iswdigit(text_[at_]) || text_[at_] == L'.')) ++at_;
        Emit(out, kMisc);
      }
    }
    // A last line without a line feed still gets its kCr, so "end on" at the very end of the text
    // closes like any other line.
    if (seen_) EndLine(out);
    out.push_back({kEnd, line_});
    return out;
  }

 private:
  wchar_t Peek(size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : 0; }
  static bool IdentifierStart(wchar_t c) {
    return IsCharAlphaW(c) || c == L'_' || c == L'#' || c == L'$' || c == L'%' || c >= 0x80 || c == 1 || c == L'@';
  }
  // A dash is part of a word here in every case: "a-b" is one identifier, and "end-type" closes
  // nothing.
  static bool IdentifierPart(wchar_t c) { return IdentifierStart(c) || iswdigit(c) || c == L'-'; }

  void Emit(std::vector<Lexeme>& out, int token) {
    out.push_back({token, line_});
    seen_ = true;
  }
  // Blank lines and lines with just a comment leave seen_ false and give no kCr, so Outline never
  // has to skip empty lines between blocks.
  void EndLine(std::vector<Lexeme>& out) {
    if (seen_) out.push_back({kCr, line_});
    seen_ = false;
  }
  void BlockComment() {
    int depth = 0;
    while (at_ < text_.size()) {
      if (text_[at_] == L'/' && Peek(1) == L'*') {
        ++depth;
        at_ += 2;
      } else if (text_[at_] == L'*' && Peek(1) == L'/') {
        at_ += 2;
        if (--depth == 0) return;
      } else {
        if (text_[at_] == L'\n') ++line_;
        ++at_;
      }
    }
  }
  // A string ends at its quote, at its line's end (which stays in the input) or at the
  // text's end; "~" escapes, "&" joins the next line.
  void String(wchar_t quote) {
    ++at_;
    while (at_ < text_.size()) {
      const wchar_t c = text_[at_];
      if (c == quote) {
        ++at_;
        return;
      }
      if (c == L'\n') return;
      if (c == L'~') {
        // May step past the end when "~" is the last character; the loops compare at_ with the
        // size before they read, so this just ends the scan.
        at_ += 2;
        continue;
      }
      if (c == L'&') {
        size_t next = at_ + 1;
        int lines = 0;
        while (next < text_.size() && (text_[next] == L'\r' || text_[next] == L'\n')) lines += text_[next++] == L'\n';
        // The "&" joins lines only when line ends follow it directly, and it takes a whole run of
        // them: after "&\r\n\r\n" lines is 2. Otherwise "&" is an ordinary character of the
        // string.
        if (lines > 0) {
          line_ += lines;
          at_ = next;
          continue;
        }
      }
      ++at_;
    }
  }
  void Continuation(std::vector<Lexeme>& out) {
    size_t next = at_ + 1;
    while (next < text_.size() && (text_[next] == L'\t' || text_[next] == L'\r' || text_[next] == L' ')) ++next;
    // Only blanks may stand between "&" and the line feed. The line feed is then consumed without
    // EndLine, so no kCr splits the statement while line_ still advances. In any other place "&"
    // is a kMisc token.
    if (next < text_.size() && text_[next] == L'\n') {
      at_ = next + 1;
      ++line_;
      return;
    }
    ++at_;
    Emit(out, kMisc);
  }
  void Identifier(std::vector<Lexeme>& out) {
    // Words are cut at 299 characters; what remains is read as further tokens.
    const size_t start = at_;
    while (at_ < text_.size() && IdentifierPart(text_[at_]) && at_ - start < 299) ++at_;
    std::wstring word = text_.substr(start, at_ - start);
    // A name directly followed by "!" becomes kMisc before the table is searched, so "end!" is not
    // taken for the word END.
    if (at_ < text_.size() && text_[at_] == L'!') {
      ++at_;
      Emit(out, kMisc);
      return;
    }
    CharLowerBuffW(word.data(), static_cast<DWORD>(word.size()));
    static const struct {
      const wchar_t* word;
      int token;
    } reserved[] = {
        {L"end", kEndWord},        {L"event", kEvent},           {L"external", kExternal},     {L"forward", kForward},
        {L"function", kFunction},  {L"global", kGlobal},         {L"namespace", kNamespace},   {L"on", kOn},
        {L"private", kPrivate},    {L"protected", kProtected},   {L"prototypes", kPrototypes}, {L"public", kPublic},
        {L"shared", kShared},      {L"subroutine", kSubroutine}, {L"system", kSystem},         {L"type", kType},
        {L"variables", kVariables}};
    // A word starting with "@" is kMisc, so it cannot begin a declaration. The caller has checked
    // the first character, so word is never empty.
    int token = word[0] == L'@' ? kMisc : kIdentifier;
    for (const auto& r : reserved)
      if (word == r.word) token = r.token;
    Emit(out, token);
  }

  std::wstring text_;
  size_t at_ = 0;
  int line_ = 1;
  bool seen_ = false;
};

// Follows the outline grammar over the tokens, writing one item per block.
class Outline {
 public:
  Outline(scn_scanner* scanner, std::vector<Lexeme> tokens) : scanner_(scanner), tokens_(std::move(tokens)) {}

  // Stops at the first item that fails. Items finished before it stay counted in the scanner, so a
  // false result can come with a partial list.
  bool Source() {
    if (Current() == kEnd) return false;
    while (Current() != kEnd)
      if (!Item()) return false;
    return true;
  }

 private:
  int Current() const { return tokens_[at_].token; }
  int Ahead(size_t n) const { return at_ + n < tokens_.size() ? tokens_[at_ + n].token : kEnd; }
  int Line() const { return tokens_[at_].line; }

  // Returns the entry at index count without claiming it; Finish raises count. The array starts
  // out null with capacity 0, so the first call allocates it. Growing may move the array, so
  // pointers into items must not be kept across calls.
  scn_item* Slot() {
    if (scanner_->count >= scanner_->capacity) {
      const int32_t capacity = scanner_->capacity + scanner_->growth;
      void* grown = KcPoolRealloc(scanner_->pool, scanner_->items, sizeof(scn_item) * capacity, nullptr);
      if (!grown) return nullptr;
      scanner_->items = static_cast<scn_item*>(grown);
      scanner_->capacity = capacity;
    }
    return &scanner_->items[scanner_->count];
  }
  // Fills the entry that Finish completes later. As count is unchanged in between, both calls
  // reach the same entry, and a block that fails halfway leaves no item behind. Line() is read
  // after the opening words have been passed.
  bool Begin(int kind) {
    scn_item* item = Slot();
    if (!item) return false;
    item->kind = kind;
    item->begin_line = Line();
    return true;
  }
  bool Finish(int kind, int line) {
    scn_item* item = Slot();
    if (!item) return false;
    item->kind = kind;
    item->end_line = line;
    ++scanner_->count;
    return true;
  }

  // The end of a line: CR.
  bool Eol() {
    if (Current() != kCr) return Current() == kEnd;
    ++at_;
    return true;
  }
  // A body of one or more tokens up to END followed by `closer`; then the closing line.
  bool Block(int kind, int closer) {
    if (!Begin(kind)) return false;
    if (Current() == kEnd) return false;
    bool first = true;
    while (Current() != kEnd) {
      if (!first && Current() == kEndWord && Ahead(1) == closer) {
        at_ += 2;
        if (!Finish(kind, Line())) return false;
        // The item is already counted here, so extra tokens after the closing words fail the scan
        // but keep the item.
        return Eol();
      }
      first = false;
      ++at_;
    }
    return false;
  }
  bool Declaration() {
    if (!Begin(2)) return false;
    ++at_;  // the identifier
    if (Current() == kCr || Current() == kEnd) return false;
    while (Current() != kCr && Current() != kEnd) ++at_;
    const int line = Line();
    if (Current() == kCr) ++at_;
    return Finish(2, line);
  }
  // Dispatches on one or two tokens and passes the opening words before calling Block. GLOBAL is
  // ambiguous: followed by VARIABLES, TYPE or an identifier it is settled early, and otherwise it
  // falls through to the access words.
  bool Item() {
    const int t = Current();
    const int next = Ahead(1);
    if (t == kForward) {
      ++at_;
      if (Current() == kPrototypes) {
        ++at_;
        return Block(9, kPrototypes);
      }
      return Block(0, kForward);
    }
    if ((t == kGlobal || t == kShared) && next == kVariables) {
      at_ += 2;
      return Block(1, kVariables);
    }
    if ((t == kGlobal || t == kShared) && next == kType) {
      at_ += 2;
      return Block(3, kType);
    }
    if (t == kType) {
      ++at_;
      if (Current() == kVariables) {
        ++at_;
        return Block(8, kVariables);
      }
      if (Current() == kPrototypes) {
        ++at_;
        return Block(7, kPrototypes);
      }
      return Block(3, kType);
    }
    if (t == kIdentifier) return Declaration();
    if ((t == kGlobal || t == kExternal) && next == kIdentifier) {
      ++at_;
      return Declaration();
    }
    if (t == kOn || t == kEvent) {
      ++at_;
      return Block(4, t);
    }
    if (t == kNamespace) {
      ++at_;
      return Block(10, kNamespace);
    }
    // Access words, then function or subroutine.
    size_t skip = 0;
    // Allows at most one scope word and one visibility word, in either order. For "global public
    // function" skip ends at 2 and at_ moves by 3, onto the token after FUNCTION.
    bool scope = false, visibility = false;
    for (;; ++skip) {
      const int word = Ahead(skip);
      if ((word == kGlobal || word == kSystem) && !scope) {
        scope = true;
      } else if ((word == kPublic || word == kPrivate || word == kProtected) && !visibility) {
        visibility = true;
      } else {
        break;
      }
    }
    const int routine = Ahead(skip);
    if (routine != kFunction && routine != kSubroutine) return false;
    at_ += skip + 1;
    return Block(routine == kFunction ? 5 : 6, routine);
  }

  scn_scanner* scanner_;
  std::vector<Lexeme> tokens_;
  size_t at_ = 0;
};

}  // namespace

// The scanner and its item array both come from the caller's pool, so they must not be used after
// that pool is destroyed. Returns null without a pool or when the allocation fails.
KXCOMPILER_API scn_scanner* __stdcall scn_init(void* trace, KCPOOL pool) {
  if (!pool) return nullptr;
  auto* scanner = static_cast<scn_scanner*>(KcPoolAlloc(pool, sizeof(scn_scanner), nullptr));
  if (!scanner) return nullptr;
  *scanner = scn_scanner{trace, nullptr, pool, nullptr, 0, 20, 0};
  return scanner;
}

KXCOMPILER_API int __stdcall scn_source(scn_scanner* scanner, scn_reader reader) {
  if (!scanner || !reader) return 0;
  // Resets the count but keeps the array, so a scanner can be used for several sources; each scan
  // overwrites the items of the one before.
  scanner->count = 0;
  try {
    Reader input(reader);
    Outline outline(scanner, input.Tokens());
    return outline.Source() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
