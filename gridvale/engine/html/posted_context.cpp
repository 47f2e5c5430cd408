// The posted web context: parser, replay and actions.
//
// Grammar (html/client_rows.h writes the first three groups, the client appends the
// last): "(" name first ")" "(" serial item* ")" [ "(" 'tag' ")" ] [ "(" item* ")" ].
#include "html/posted_context.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "control/report_ops.h"
#include "control/row_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/eval.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "html/client_rows.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "layout/paint_entry.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "rowdata/query_mode.h"
#include "rowstore/table_data.h"
#include "styles/tree.h"

namespace {

const GVContextKeyword kKeywords[GV_WEBACT_COUNT] = {
    {L"APPENDROW", 0},    {L"CURRENTCOL", 1},   {L"CURRENTROW", 2},  {L"DELETEROW", 3},    {L"INSERTROW", 4},
    {L"MODIFYROW", 5},    {L"MODIFYROWF", 6},   {L"PAGEFIRST", 7},   {L"PAGELAST", 8},     {L"PAGENEXT", 9},
    {L"PAGEPRIOR", 10},   {L"QUERY", 11},       {L"QUERYCLEAR", 12}, {L"QUERYMODEON", 13}, {L"QUERYSORT", 14},
    {L"QUERYSORTON", 15}, {L"RETRIEVE", 16},    {L"ROW", 17},        {L"SELECTROW", 18},   {L"SORT", 19},
    {L"SORTSTRING", 20},  {L"UNMODIFYROW", 21}, {L"UPDATE", 22},
};

enum ChangeKind { kInsert, kModify, kModifyFiltered, kDelete, kUnmodify, kSelect, kQuery, kQuerySort, kActionRow };

struct ValueItem {
  int column = 0;
  const wchar_t* text = nullptr;  // zero-terminated, in the context's text store; null: a null value
};
using ValueList = std::span<const ValueItem>;

// A run of the context's value items: where it starts and how many.
struct ItemRun {
  uint32_t first = 0, count = 0;
};

struct Change {
  int kind = 0;
  ItemRun keyRun, valuesRun;  // while parsing; key and values once the items stay put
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
  std::vector<ValueItem> items;                   // the value items of every change, list by list
  std::vector<std::unique_ptr<wchar_t[]>> texts;  // blocks of the decoded quoted texts
  int32_t firstRow = -1;
  int32_t serial = 0;
  int32_t actionRow = -1;
  bool actionKeyed = false;  // the ROW item carried the row's key
  int32_t currentCol = -1;
  int32_t currentRow = -1;
  std::optional<std::wstring> sortString;
  size_t signedLength = 0;  // characters of the header and serial group
  std::optional<std::wstring_view> tag;
  // An XHTML page's expanded tree nodes: their row and the level named (1 the outermost
  // group), 0 for every node starting on the row.
  std::optional<std::vector<std::pair<int32_t, int32_t>>> treeNodes;
  std::optional<std::wstring> selectedNode;  // the word of a "SelectNode" group
};

// --- the tag -----------------------------------------------------------------------

bool Hmac(const uint8_t* key, int keyLength, const void* data, size_t bytes, uint8_t out[32]) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
    return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok =
      BCryptCreateHash(algorithm, &hash, nullptr, 0, const_cast<uint8_t*>(key), static_cast<ULONG>(keyLength), 0) == 0;
  ok = ok && BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), static_cast<ULONG>(bytes), 0) == 0;
  ok = ok && BCryptFinishHash(hash, out, 32, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return ok;
}

// The signed part of a context: the text without the tree groups after "(xsl a b " or
// "(xml a b ", which the page's client rewrites as the user expands and collapses nodes.
std::wstring SignedForm(std::wstring_view t) {
  size_t at = t.find(L')');
  if (at == std::wstring_view::npos || (t.substr(at + 1, 5) != L"(xsl " && t.substr(at + 1, 5) != L"(xml "))
    return std::wstring(t);
  size_t p = at + 6;
  for (int k = 0; k < 2; ++k) {
    if (p < t.size() && t[p] == L'-') ++p;
    while (p < t.size() && t[p] >= L'0' && t[p] <= L'9') ++p;
    while (p < t.size() && t[p] == L' ') ++p;
  }
  size_t end = p;
  for (const wchar_t* word : {L"(tree", L"(SelectNode"}) {
    if (t.substr(end, wcslen(word)) != word) break;
    int depth = 0;
    size_t q = end;
    for (; q < t.size(); ++q) {
      if (t[q] == L'(') ++depth;
      if (t[q] == L')' && --depth == 0) break;
    }
    if (q >= t.size()) break;
    end = q + 1;
  }
  return std::wstring(t.substr(0, p)) + std::wstring(t.substr(end));
}

// The tag of `length` characters of `text` in lower-case hexadecimal, or empty.
std::wstring TagOf(const GVInstance* instance, const wchar_t* text, size_t length) {
  uint8_t digest[32];
  const std::wstring signedText = SignedForm(std::wstring_view(text, length));
  if (!instance->webContextSecret || !Hmac(instance->webContextSecret, instance->webContextSecretLength,
                                           signedText.data(), signedText.size() * sizeof(wchar_t), digest))
    return {};
  std::wstring hex;
  static const wchar_t kDigits[] = L"0123456789abcdef";
  for (uint8_t b : digest) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

bool SameTag(const std::wstring& a, std::wstring_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned>(a[i] ^ b[i]);
  return diff == 0;
}

// --- the reader ----------------------------------------------------------------------

// The context is read in place by the report scanner's token rules (kxcommon/kc_lex.h,
// with numeric escapes), without a token record or a copy per token. Kinds the grammar
// never takes (reals, dates, times, other punctuation, an open quote or comment) are
// all one kind, which nothing consumes.
enum TokenKind {
  kOpenToken,
  kCloseToken,
  kWordToken,
  kIntegerToken,
  kStringToken,
  kMinusToken,
  kOtherToken,
  kEndToken
};

struct Token {
  TokenKind kind = kEndToken;
  size_t start = 0, end = 0;  // a string's range holds its quotes
  bool escaped = false;       // a string with "~" in it
};

enum : uint8_t { kSpaceClass = 1, kWordStartClass = 2, kWordClass = 4 };

constexpr std::array<uint8_t, 128> MakeClasses() {
  std::array<uint8_t, 128> t{};
  t[' '] = t['\t'] = t['\v'] = t['\f'] = t['\r'] = t['\n'] = kSpaceClass;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kWordStartClass | kWordClass;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kWordStartClass | kWordClass;
  t['_'] = kWordStartClass | kWordClass;
  for (int c = '0'; c <= '9'; ++c) t[c] = kWordClass;
  t['.'] = kWordClass;
  return t;
}
constexpr std::array<uint8_t, 128> kClasses = MakeClasses();

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The text is zero-terminated and read once, front to back: no character is looked at
// past the first zero, nor past the length cap, where the text reads as ended.
class Reader {
 public:
  explicit Reader(const wchar_t* text) : text_(text) {}

  const Token& Next() {
    if (!peeked_) Scan();
    return token_;
  }
  void Consume() {
    pos_ = Next().end;
    peeked_ = false;
  }
  std::wstring_view View(const Token& t) const { return std::wstring_view(text_ + t.start, t.end - t.start); }
  // Where the token consumed last ends.
  size_t Position() const { return pos_; }

  struct Mark {
    size_t pos;
    bool peeked;
    Token token;
  };
  Mark Save() const { return {pos_, peeked_, token_}; }
  void Restore(const Mark& mark) {
    pos_ = mark.pos;
    peeked_ = mark.peeked;
    token_ = mark.token;
  }

  // Writes the string token's text, its escapes resolved, to `out` (room for the
  // token's length); gives the characters written.
  size_t Decode(const Token& t, wchar_t* out) const {
    const wchar_t* begin = out;
    const size_t last = t.end - 1;
    for (size_t j = t.start + 1; j < last;) {
      const wchar_t c = text_[j];
      if (c != L'~') {
        *out++ = c;
        ++j;
        continue;
      }
      const wchar_t escaped = text_[j + 1];
      if (IsDigit(escaped) && IsDigit(At(j + 2)) && IsDigit(At(j + 3))) {
        const int code = (escaped - L'0') * 100 + (At(j + 2) - L'0') * 10 + (At(j + 3) - L'0');
        if (code >= 1 && code <= 255) {
          *out++ = static_cast<wchar_t>(code);
          j += 4;
          continue;
        }
      }
      *out++ = escaped == L't' ? L'\t' : escaped == L'n' ? L'\n' : escaped == L'r' ? L'\r' : escaped;
      j += 2;
    }
    return static_cast<size_t>(out - begin);
  }

 private:
  static constexpr size_t kLimit = GV_CONTEXT_MAX_LENGTH + 1;
  wchar_t At(size_t i) const { return i < kLimit ? text_[i] : L'\0'; }

  size_t WideLetterWidth(size_t i) const {
    const wchar_t c = At(i);
    if (c >= 0xD800 && c <= 0xDBFF) return At(i + 1) >= 0xDC00 && At(i + 1) <= 0xDFFF ? 2 : 0;
    if (c >= 0xDC00 && c <= 0xDFFF) return 0;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_ALPHA) ? 1 : 0;
  }
  size_t WordCharWidth(size_t i) const {
    const wchar_t c = At(i);
    if (c < 0x80) return kClasses[c] & kWordClass ? 1 : 0;
    return WideLetterWidth(i);
  }
  size_t Digits(size_t i) const {
    size_t j = i;
    while (IsDigit(At(j))) ++j;
    return j - i;
  }
  // A date (yyyy-mm-dd) or time (h:mm[:ss[:f|.f]]) at i, not run into a word.
  bool DateOrTime(size_t i) const {
    if (Digits(i) == 4 && At(i + 4) == L'-' && Digits(i + 5) == 2 && At(i + 7) == L'-' && Digits(i + 8) == 2 &&
        !WordCharWidth(i + 10))
      return true;
    const size_t hours = Digits(i);
    if (hours < 1 || hours > 2) return false;
    size_t j = i + hours;
    if (At(j) != L':' || Digits(j + 1) != 2) return false;
    j += 3;
    if (At(j) == L':' && IsDigit(At(j + 1))) {
      if (Digits(j + 1) != 2) return false;
      j += 3;
      const wchar_t mark = At(j);
      if ((mark == L':' || mark == L'.') && IsDigit(At(j + 1))) {
        const size_t fraction = Digits(j + 1);
        if (fraction > 6) return false;
        j += 1 + fraction;
      }
    }
    return !WordCharWidth(j);
  }

  void SkipSeparators() {
    if (pos_ == 0 && At(0) == 0xFEFF) pos_ = 1;
    for (;;) {
      const wchar_t c = At(pos_);
      if (c < 0x80 && (kClasses[c] & kSpaceClass)) {
        ++pos_;
      } else if (c == L'/' && At(pos_ + 1) == L'*') {
        size_t close = pos_ + 2;
        while (At(close) && !(At(close) == L'*' && At(close + 1) == L'/')) ++close;
        if (!At(close)) return;  // an open comment: a token nothing takes
        pos_ = close + 2;
      } else {
        return;
      }
    }
  }

  void Scan() {
    SkipSeparators();
    peeked_ = true;
    const size_t i = pos_;
    token_ = Token{kOtherToken, i, i + 1, false};
    const wchar_t c = At(i);
    if (!c) {
      // The end, unless the text runs past the cap.
      if (i < kLimit) token_.kind = kEndToken;
      token_.end = i;
      return;
    }
    size_t width = 0;
    if (c == L'(') {
      token_.kind = kOpenToken;
    } else if (c == L')') {
      token_.kind = kCloseToken;
    } else if (c == L'-') {
      token_.kind = kMinusToken;
    } else if (c == L'\'' || c == L'"') {
      ScanString(i, c);
    } else if (IsDigit(c)) {
      if (DateOrTime(i)) return;
      size_t j = i + Digits(i);
      if (At(j) == L'.' && IsDigit(At(j + 1))) return;  // a real
      if (At(j) == L'e' || At(j) == L'E') {
        const size_t k = j + 1 + (At(j + 1) == L'+' || At(j + 1) == L'-');
        if (IsDigit(At(k))) return;  // a real
      }
      token_.kind = kIntegerToken;
      token_.end = j;
    } else if (c < 0x80 ? (kClasses[c] & kWordStartClass) != 0 : (width = WideLetterWidth(i)) != 0) {
      size_t j = i + (width ? width : 1);
      for (;;) {
        const wchar_t d = At(j);
        if (d < 0x80) {
          if (!(kClasses[d] & kWordClass)) break;
          ++j;
        } else if (const size_t n = WideLetterWidth(j)) {
          j += n;
        } else {
          break;
        }
      }
      token_.kind = kWordToken;
      token_.end = j;
    }
  }

  void ScanString(size_t i, wchar_t quote) {
    bool escaped = false;
    for (size_t j = i + 1;; ++j) {
      const wchar_t c = At(j);
      if (!c) return;  // an open quote
      if (c == quote) {
        token_ = Token{kStringToken, i, j + 1, escaped};
        return;
      }
      if (c == L'~') {
        escaped = true;
        if (!At(++j)) return;
      }
    }
  }

  const wchar_t* text_;
  size_t pos_ = 0;
  bool peeked_ = false;
  Token token_;
};

// --- the parser ----------------------------------------------------------------------

bool WordIs(std::wstring_view word, const wchar_t* name) {
  const size_t length = wcslen(name);
  return word.size() == length && _wcsnicmp(word.data(), name, length) == 0;
}

// The token of an item word. An ASCII word is looked up by its upper case, which finds
// what the case-insensitive lookup finds without a runtime call per probe.
int ItemToken(std::wstring_view word) {
  constexpr size_t kLongest = 11;  // "QUERYMODEON", "UNMODIFYROW"
  if (word.size() > kLongest) return -1;
  wchar_t folded[kLongest + 1];
  bool ascii = true;
  for (size_t i = 0; i < word.size(); ++i) {
    const wchar_t c = word[i];
    ascii = ascii && c < 0x80;
    folded[i] = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  }
  folded[word.size()] = 0;
  if (!ascii) {
    std::copy(word.begin(), word.end(), folded);
    return gvWebActionToken(folded);
  }
  int low = 0, high = GV_WEBACT_COUNT - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const wchar_t* a = folded;
    const wchar_t* b = kKeywords[middle].name;
    while (*a && *a == *b) ++a, ++b;
    const int order = static_cast<int>(*a) - static_cast<int>(*b);
    if (order == 0) return kKeywords[middle].token;
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return -1;
}

class Parser {
 public:
  Parser(const wchar_t* text, Context* out) : reader_(text), out_(out) {}

  bool Parse() {
    // Header: the object name (dropped) and the first row on page.
    if (!Open() || !Word(nullptr) || !Number(&out_->firstRow) || !Close()) return false;
    if (Is(kOpenToken)) {
      if (!Open()) return false;
      std::wstring_view word;
      if (Is(kWordToken) && Word(&word) && (WordIs(word, L"xml") || WordIs(word, L"xsl"))) {
        // xml / xsl pages: their numbers and tree state belong to the XHTML side.
        int32_t ignored;
        if (!Number(&ignored) || !Number(&ignored) || !SkipTreePart()) return false;
      }
      if (!Number(&out_->serial) || !Items(&out_->serverChanges) || !Close()) return false;
      out_->signedLength = reader_.Position();
    }
    if (Is(kOpenToken)) {
      const Reader::Mark mark = reader_.Save();
      if (!Open()) return false;
      if (Is(kStringToken)) {
        std::wstring_view tag;
        if (!String(&tag) || !Close()) return false;
        out_->tag = tag;
      } else {
        reader_.Restore(mark);
        --depth_;
      }
    }
    if (Is(kOpenToken)) {
      if (!Open() || !Items(&out_->clientChanges) || !Close()) return false;
    }
    if (!Is(kEndToken)) return false;
    if (sortToken_) {
      std::wstring& sort = out_->sortString.emplace(sortToken_->end - sortToken_->start, L'\0');
      sort.resize(Decode(*sortToken_, sort.data()));
    }
    // The items stay put from here: the changes see their lists directly.
    for (std::vector<Change>* list : {&out_->serverChanges, &out_->clientChanges})
      for (Change& c : *list) {
        c.key = ValueList(out_->items.data() + c.keyRun.first, c.keyRun.count);
        c.values = ValueList(out_->items.data() + c.valuesRun.first, c.valuesRun.count);
      }
    return true;
  }

 private:
  bool Is(TokenKind kind) { return reader_.Next().kind == kind; }
  bool Count() { return ++items_ <= GV_CONTEXT_MAX_ITEMS; }
  bool Open() {
    if (!Is(kOpenToken)) return false;
    reader_.Consume();
    return ++depth_ <= GV_CONTEXT_MAX_DEPTH;
  }
  bool Close() {
    if (!Is(kCloseToken)) return false;
    reader_.Consume();
    --depth_;
    return true;
  }
  bool Word(std::wstring_view* word) {
    if (!Is(kWordToken)) return false;
    if (word) *word = reader_.View(reader_.Next());
    reader_.Consume();
    return true;
  }
  // A quoted text, decoded into the context's text store, where it stays zero-terminated.
  bool String(std::wstring_view* text) {
    const Token& t = reader_.Next();
    if (t.kind != kStringToken) return false;
    // A text decodes to fewer characters than it has in the context, its quotes included.
    const size_t room = t.end - t.start;
    if (textsLeft_ < room) {
      const size_t size = std::max<size_t>(room, kTextBlock);
      out_->texts.emplace_back(new wchar_t[size]);
      textsNext_ = out_->texts.back().get();
      textsLeft_ = size;
    }
    wchar_t* out = textsNext_;
    const size_t length = Decode(t, out);
    out[length] = 0;
    textsNext_ += length + 1;
    textsLeft_ -= length + 1;
    *text = std::wstring_view(out, length);
    reader_.Consume();
    return true;
  }
  size_t Decode(const Token& t, wchar_t* out) const {
    if (t.escaped) return reader_.Decode(t, out);
    wmemcpy(out, reader_.View(t).data() + 1, t.end - t.start - 2);
    return t.end - t.start - 2;
  }
  // Only the last sort text counts: it is decoded once, after the parse.
  bool SortString() {
    const Token& t = reader_.Next();
    if (t.kind != kStringToken) return false;
    sortToken_ = t;
    reader_.Consume();
    return true;
  }
  bool Number(int32_t* value) {
    bool negative = false;
    if (Is(kMinusToken)) {
      reader_.Consume();
      negative = true;
    }
    const Token& t = reader_.Next();
    if (t.kind != kIntegerToken || t.end - t.start > 10) return false;
    long long n = 0;
    for (wchar_t c : reader_.View(t)) n = n * 10 + (c - L'0');
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    *value = static_cast<int32_t>(n);
    reader_.Consume();
    return true;
  }
  // "(" word node* ")" [ "(" word [word] ")" ], nodes only after "tree"; a node is a row
  // (every node starting on it) or "(" row level ")" (the node of that level only).
  bool SkipTreePart() {
    if (!Is(kOpenToken)) return true;
    std::wstring_view word;
    if (!Open() || !Word(&word)) return false;
    if (WordIs(word, L"tree")) {
      int32_t row, level = 0;
      out_->treeNodes.emplace();
      while (!Is(kCloseToken)) {
        if (!Count()) return false;
        if (Is(kOpenToken)) {
          if (!Open() || !Number(&row) || !Number(&level) || !Close() || level < 1) return false;
        } else if (!Number(&row)) {
          return false;
        } else {
          level = 0;
        }
        out_->treeNodes->emplace_back(row, level);
      }
    }
    if (!Close()) return false;
    if (!Is(kOpenToken)) return true;
    if (!Open() || !Word(&word)) return false;
    if (WordIs(word, L"SelectNode")) {
      std::wstring_view node;
      if (!Word(&node)) return false;
      out_->selectedNode.emplace(node);
    }
    return Close();
  }
  // "(" ( "(" column nullFlag [string] ")" )* ")"
  bool Values(ItemRun* run) {
    if (!Open()) return false;
    std::vector<ValueItem>& items = out_->items;
    run->first = static_cast<uint32_t>(items.size());
    while (Is(kOpenToken)) {
      ValueItem item;
      int32_t column, isNull;
      if (!Count() || !Open() || !Number(&column) || !Number(&isNull)) return false;
      if (Is(kStringToken)) {
        std::wstring_view text;
        if (!String(&text)) return false;
        if (!isNull) item.text = text.data();
      }
      if (!Close()) return false;
      item.column = column;
      items.push_back(item);
    }
    run->count = static_cast<uint32_t>(items.size()) - run->first;
    return Close();
  }
  bool Items(std::vector<Change>* changes) {
    while (Is(kOpenToken)) {
      std::wstring_view word;
      if (!Count() || !Open() || !Word(&word)) return false;
      Change change;
      bool add = true;
      const int token = ItemToken(word);
      switch (token) {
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
          if (!Values(&change.keyRun)) return false;
          break;
        case GV_WEBACT_INSERTROW:
          change.kind = kInsert;
          if (!Number(&change.row) || !Values(&change.valuesRun)) return false;
          break;
        case GV_WEBACT_MODIFYROW:
        case GV_WEBACT_MODIFYROWF:
        case GV_WEBACT_QUERY:
        case GV_WEBACT_QUERYSORT:
          change.kind = token == GV_WEBACT_MODIFYROW    ? kModify
                        : token == GV_WEBACT_MODIFYROWF ? kModifyFiltered
                        : token == GV_WEBACT_QUERY      ? kQuery
                                                        : kQuerySort;
          if (!Number(&change.row) || !Values(&change.keyRun) || !Values(&change.valuesRun)) return false;
          break;
        case GV_WEBACT_ROW:
          if (!Number(&out_->actionRow)) return false;
          add = false;
          if (Is(kOpenToken)) {
            change.kind = kActionRow;
            change.row = out_->actionRow;
            if (!Open() || !Values(&change.keyRun) || !Close()) return false;
            out_->actionKeyed = change.keyRun.count != 0;
            add = true;
          }
          break;
        case GV_WEBACT_SELECTROW: {
          change.kind = kSelect;
          int32_t selected;
          if (!Values(&change.keyRun) || !Number(&change.row) || !Number(&change.id) || !Number(&selected))
            return false;
          change.selected = selected != 0;
          break;
        }
        case GV_WEBACT_SORTSTRING: {
          add = false;
          if (!SortString()) return false;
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
      if (add) changes->push_back(change);
    }
    return true;
  }

  Reader reader_;
  Context* out_;
  static constexpr size_t kTextBlock = 16 * 1024;  // characters
  wchar_t* textsNext_ = nullptr;
  size_t textsLeft_ = 0;
  std::optional<Token> sortToken_;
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
int SetItemFromText(const Replay& r, int column, int32_t row, const wchar_t* t) {
  const int type = r.instance->rowData->columns[column].type;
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
      if (t && !number(&d)) return GV_ERR_NOT_REPORT;
      return gvSetItem(r.report, row, column, 2, 0, t ? &d : nullptr);
    }
    case GV_COL_REAL: {
      double d = 0;
      if (t && !number(&d)) return GV_ERR_NOT_REPORT;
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
        if (KcDateTimeCheck(&value, t, kind, 1) != KC_DT_OK) return GV_ERR_NOT_REPORT;
      }
      return gvSetItem(r.report, row, column, 3, 0, t ? &value : nullptr);
    }
    case GV_COL_DECIMAL: {
      KcDecimal d = {};
      if (t && KcDecFromText(&d, t) < 0) return GV_ERR_NOT_REPORT;
      return gvSetItem(r.report, row, column, 10, 0, t ? &d : nullptr);
    }
    case GV_COL_LONG:
    case GV_COL_ULONG: {
      long long n = 0;
      if (t) {
        wchar_t* end = nullptr;
        n = std::wcstoll(t, &end, 10);
        if (end == t || *end || (type == GV_COL_LONG ? n < INT32_MIN || n > INT32_MAX : n < 0 || n > UINT32_MAX))
          return GV_ERR_NOT_REPORT;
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
std::optional<std::wstring> KeyLiteral(int type, const wchar_t* text) {
  if (type == GV_COL_CHAR) {
    std::wstring quoted = L"'";
    for (const wchar_t* c = text; *c; ++c) {
      if (*c == L'\'' || *c == L'~' || *c == L'"') quoted += L'~';
      quoted += *c;
    }
    return quoted + L"'";
  }
  if (type == GV_COL_NUMBER || type == GV_COL_REAL || type == GV_COL_DECIMAL || type == GV_COL_LONG ||
      type == GV_COL_ULONG) {
    KcDecimal d;
    if (KcDecFromText(&d, text) < 0) return std::nullopt;
    wchar_t plain[KC_DEC_TEXT_SIZE];
    if (KcDecToTextN(plain, KC_DEC_TEXT_SIZE, &d) < 0) return std::nullopt;
    return std::wstring(plain);
  }
  if (type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME) {
    const int kind = type == GV_COL_DATETIME ? 1 : type == GV_COL_DATE ? 2 : 3;
    KcDateTime v;
    if (KcDateTimeParse(&v, text, kind) != KC_DT_OK) return std::nullopt;
    wchar_t buf[64];
    if (kind == 2) swprintf(buf, 64, L"date('%04d-%02d-%02d')", v.year + 1900, v.month + 1, v.day);
    else if (kind == 3)
      swprintf(buf, 64, L"time('%02d:%02d:%02d.%06d')", v.hour, v.minute, v.second, static_cast<int>(v.microseconds));
    else
      swprintf(buf, 64, L"datetime('%04d-%02d-%02d %02d:%02d:%02d.%06d')", v.year + 1900, v.month + 1, v.day, v.hour,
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
    const std::optional<std::wstring> literal = KeyLiteral(entry.type, item.text);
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
  if (!ColumnsInRange(r.instance, c.key) || !ColumnsInRange(r.instance, c.values)) return GV_ERR_NOT_REPORT;
  const int32_t rows = RowCount(r.instance);
  switch (c.kind) {
    case kInsert: {
      if (r.fromClient && !r.inputForm) return GV_ERR_NOT_REPORT;
      if (c.row < 0 || c.row > rows) return GV_ERR_NOT_REPORT;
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
      if (target > rows) return GV_ERR_NOT_REPORT;
      c.result = target;
      return SetValues(r, c.values, target, false);
    }
    case kDelete: {
      if (r.fromClient && !r.inputForm) return GV_ERR_NOT_REPORT;
      const int32_t row = FindRowByKey(r, c.key);
      if (row <= 0) return 0;
      const int32_t rc = gvReportDeleteRow(r.report, row, 0);
      return rc < 0 ? rc : 0;
    }
    case kUnmodify:
      if (c.row < 0 || c.row >= rows) return GV_ERR_NOT_REPORT;
      gvSetItemStatus(r.report, c.row + 1, 0, 0, 0);
      return 0;
    case kSelect: {
      int32_t row = FindRowByKey(r, c.key);
      if (row <= 0) row = c.id > 0 ? gvReportRowFromId(r.report, c.id, 0) : c.row + 1;
      if (row < 1 || row > rows) return GV_ERR_NOT_REPORT;
      gvReportSelectRow(r.report, row, c.selected, 1);
      return 0;
    }
    case kQuery:
    case kQuerySort: {
      if (EnsureQueryMode(r, c.kind == kQuerySort) != 0) return GV_ERR_NOT_REPORT;
      int32_t target = 0;
      if (c.kind == kQuery) {
        if (KeyFirstNull(c) && c.row != -1) target = c.row + 1;
        else if ((target = EarlierResult(earlier, c, true)) == 0 && (target = FindRowByKey(r, c.key)) <= 0)
          target = c.row + 1;
      } else {
        target = 1;
      }
      if (target < 1) return GV_ERR_NOT_REPORT;
      // Criteria are kept only through the criterion parser, as typed into a query row.
      GVQueryMode query(r.instance);
      for (const ValueItem& item : c.values)
        if (query.SetCriteria(item.text ? item.text : L"", target - 1, item.column) != 0) return GV_ERR_NOT_REPORT;
      return 0;
    }
    case kActionRow:
      c.result = FindRowByKey(r, c.key);
      return c.result > 0 ? 0 : -1;
    default:
      return GV_ERR_NOT_REPORT;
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
bool PlainSortText(GVInstance* instance, std::wstring_view text) {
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
    const std::wstring name(text.substr(start, i - start));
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

// The paging state, where a posted context leaves its action row and sort text for the
// action and the page that follow it.
GVHTMLGenState* PagingState(GVInstance* instance) {
  GVHTMLGenRecord* record = gvHtmlGenRecord(instance, 1);
  return record ? record->state : nullptr;
}

// The posted tree list, kept for the XHTML page of the same first row; rows outside the
// report and levels below the tree's groups are dropped.
void StoreTreeNodes(GVInstance* instance, const std::vector<std::pair<int32_t, int32_t>>& nodes, int32_t firstRow) {
  GVHTMLGenState* state = PagingState(instance);
  if (!state) return;
  if (state->postedTreeNodes) KcPoolFree(instance->pool, state->postedTreeNodes);
  if (state->postedTreeLevels) KcPoolFree(instance->pool, state->postedTreeLevels);
  state->postedTreeNodes = state->postedTreeLevels = nullptr;
  state->postedTreeNodeCount = 0;
  state->postedTreeGiven = 0;
  const int32_t rows = RowCount(instance);
  const GVTree* tree = instance->report ? gvReportTree(instance->report) : nullptr;
  const int32_t levels = tree ? tree->LevelCount() : 0;
  std::vector<std::pair<int32_t, int32_t>> kept;
  bool leveled = false;
  for (const auto& node : nodes)
    if (node.first >= 0 && node.first < rows && node.second <= levels &&
        std::find(kept.begin(), kept.end(), node) == kept.end()) {
      kept.push_back(node);
      leveled = leveled || node.second != 0;
    }
  if (!kept.empty()) {
    const size_t bytes = kept.size() * sizeof(int32_t);
    auto* block = static_cast<int32_t*>(KcPoolAlloc(instance->pool, bytes, nullptr));
    auto* levelBlock = leveled ? static_cast<int32_t*>(KcPoolAlloc(instance->pool, bytes, nullptr)) : nullptr;
    if (!block || (leveled && !levelBlock)) {
      if (block) KcPoolFree(instance->pool, block);
      return;
    }
    for (size_t i = 0; i < kept.size(); ++i) {
      block[i] = kept[i].first;
      if (levelBlock) levelBlock[i] = kept[i].second;
    }
    state->postedTreeNodes = block;
    state->postedTreeLevels = levelBlock;
    state->postedTreeNodeCount = static_cast<int32_t>(kept.size());
  }
  state->postedTreeFirstRow = firstRow;
  state->postedTreeGiven = 1;
}

// The posted selected node, kept for the pages that follow (its previous copy freed).
void StoreSelectedNode(GVInstance* instance, const std::wstring& node) {
  GVHTMLGenState* state = PagingState(instance);
  if (!state) return;
  if (state->postedSelectedNode) KcPoolFree(instance->pool, state->postedSelectedNode);
  state->postedSelectedNode = KcPoolStrDup(instance->pool, node.c_str(), nullptr);
}

void StoreSortText(GVInstance* instance, GVHTMLGenState* state, const wchar_t* text) {
  if (state->postedSortText) KcPoolFree(instance->pool, state->postedSortText);
  state->postedSortText = text ? KcPoolStrDup(instance->pool, text, nullptr) : nullptr;
}

// The report's tree with a node for every row (a fresh instance has laid none out yet:
// the layout pass makes them), or null for a report without a tree.
GVTree* LaidOutTree(GVInstance* instance) {
  GVTree* tree = instance->report ? gvReportTree(instance->report) : nullptr;
  if (!tree || !tree->Definition()) return nullptr;
  if (tree->RowCount() != RowCount(instance)) gvRunLayout(instance->report, nullptr, 1);
  tree = gvReportTree(instance->report);
  return tree && tree->Definition() ? tree : nullptr;
}

// A posted selected node "n" + row names the detail node of that row: the report's tree
// selects it as the page's client did, without the events the client raised already.
void SelectPostedNode(GVInstance* instance, const std::wstring& node) {
  if (node.size() < 2 || node.size() > 11 || (node[0] != L'n' && node[0] != L'N')) return;
  GVTree* tree = LaidOutTree(instance);
  if (!tree) return;
  long long row = 0;
  for (size_t i = 1; i < node.size(); ++i) {
    if (node[i] < L'0' || node[i] > L'9') return;
    row = row * 10 + (node[i] - L'0');
  }
  if (row < RowCount(instance)) tree->SelectNode(static_cast<int32_t>(row), tree->LevelCount(), 1);
}

// `bareRow` (may be null) gets the ROW item's row whether or not a key came with it.
int ApplyPosted(GVInstance* instance, const wchar_t* text, int32_t* actionRow, wchar_t** sortText,
                int32_t* bareRow = nullptr) {
  Context context;
  {
    Parser parser(text, &context);
    if (!parser.Parse()) return GV_ERR_NOT_REPORT;
  }
  const int32_t rows = RowCount(instance);
  if (context.firstRow < -1 || context.firstRow > rows) return GV_ERR_NOT_REPORT;
  if (context.currentRow != -1 && (context.currentRow < 0 || context.currentRow >= rows)) return GV_ERR_NOT_REPORT;
  if (context.currentCol != -1 && (context.currentCol < 1 || context.currentCol > ColumnCount(instance)))
    return GV_ERR_NOT_REPORT;
  if (context.actionRow != -1 && (context.actionRow < 0 || context.actionRow >= rows)) return GV_ERR_NOT_REPORT;
  if (context.sortString && !PlainSortText(instance, *context.sortString)) return GV_ERR_NOT_REPORT;

  Replay replay{instance, instance->report, false, InputFormPage(instance)};
  int result = 0;
  const std::vector<Change>* earlier = nullptr;
  if (context.serial != instance->webGenSerial && !context.serverChanges.empty()) {
    // The server group replays only when the engine wrote it under the instance's secret.
    if (instance->webContextSecret) {
      const std::wstring expected = TagOf(instance, text, context.signedLength);
      if (!context.tag || !SameTag(expected, *context.tag)) return GV_ERR_NOT_REPORT;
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
  if (context.treeNodes) StoreTreeNodes(instance, *context.treeNodes, context.firstRow);
  if (context.selectedNode) {
    StoreSelectedNode(instance, *context.selectedNode);
    SelectPostedNode(instance, *context.selectedNode);
  }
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
  if (bareRow) *bareRow = context.actionRow;
  if (sortText) {
    *sortText = nullptr;
    if (context.sortString) {
      const size_t length = context.sortString->size();
      if (auto* copy = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)))) {
        wmemcpy(copy, context.sortString->data(), length);
        copy[length] = 0;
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

int RunAction(GVInstance* instance, GVHTMLGenState* state, int token) {
  GVGridvale* report = instance->report;
  const int32_t rows = RowCount(instance);
  int32_t* paging = state->leading;
  const int32_t actionRow = state->postedActionRow;
  int32_t& first = paging[0];
  const int32_t across = 1;
  const int32_t page = instance->presentationStyle == GV_PRESENTATION_LABEL ? across : paging[2] * across;
  const bool edits = token == GV_WEBACT_APPENDROW || token == GV_WEBACT_DELETEROW || token == GV_WEBACT_INSERTROW ||
                     token == GV_WEBACT_UPDATE;
  if (edits && !HasDataColumns(instance)) return -2;
  if (edits && !InputFormPage(instance)) return GV_ERR_NOT_REPORT;
  switch (token) {
    case GV_WEBACT_APPENDROW: {
      const int32_t row = gvReportInsertRow(report, 0, 0);
      if (row <= 0) return row;
      gvReportGroupCalc(report);
      gvScrollToRow(report, row);
      first = paging[2] > 0 ? PageOf(rows, paging[2] * across) : 0;
      return row;
    }
    case GV_WEBACT_DELETEROW: {
      if (actionRow < 0) return GV_ERR_NOT_REPORT;  // a row action needs the row's key
      const int32_t rc = gvReportDeleteRow(report, actionRow + 1, 0);
      if (first >= RowCount(instance)) first = RowCount(instance) - 1;
      return rc;
    }
    case GV_WEBACT_INSERTROW: {
      if (actionRow < 0) return GV_ERR_NOT_REPORT;
      const int32_t row = gvReportInsertRow(report, actionRow + 1, 0);
      if (row > 0) {
        gvReportGroupCalc(report);
        gvScrollToRow(report, row);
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
      if (!state->postedSortText) return GV_ERR_NOT_REPORT;
      if (gvReportSetSortText(report, state->postedSortText) < 0) return GV_ERR_NOT_REPORT;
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
      return GV_ERR_NOT_REPORT;
  }
}

// --- tree actions ------------------------------------------------------------------------
//
// The page object's tree calls on a page without a tree of its own on the client (an HTML
// page) post these words; a level call adds a blank and the level ("ExpandLevel 2"), a row
// call names its row in the context's ROW item. They change the report's tree, whose state
// the next XHTML page and the report's window show.

enum TreeActionKind {
  kTreeExpand,
  kTreeCollapse,
  kTreeExpandAll,
  kTreeCollapseAll,
  kTreeExpandAllChildren,
  kTreeCollapseAllChildren,
  kTreeExpandLevel,
  kTreeCollapseLevel,
  kTreeSelectNode,
};

struct TreeActionWord {
  const wchar_t* name;
  TreeActionKind kind;
};

constexpr TreeActionWord kTreeActions[] = {
    {L"Expand", kTreeExpand},
    {L"Collapse", kTreeCollapse},
    {L"ExpandAll", kTreeExpandAll},
    {L"CollapseAll", kTreeCollapseAll},
    {L"ExpandAllChildren", kTreeExpandAllChildren},
    {L"CollapseAllChildren", kTreeCollapseAllChildren},
    {L"ExpandLevel", kTreeExpandLevel},
    {L"CollapseLevel", kTreeCollapseLevel},
    {L"SelectTreeNode", kTreeSelectNode},
};

struct TreeAction {
  TreeActionKind kind;
  int32_t level = -1;  // the level of a level call, -1 when the text gave none
};

// The tree action of an action text: a tree word alone, or a level word, one blank and a
// level of at most 9 digits. Nothing for any other text.
std::optional<TreeAction> ParseTreeAction(const wchar_t* action) {
  if (!action) return std::nullopt;
  const std::wstring_view text(action);
  const size_t blank = text.find(L' ');
  const std::wstring_view word = text.substr(0, blank);
  for (const TreeActionWord& entry : kTreeActions) {
    if (!WordIs(word, entry.name)) continue;
    TreeAction found{entry.kind};
    if (blank == std::wstring_view::npos) return found;
    if (entry.kind != kTreeExpandLevel && entry.kind != kTreeCollapseLevel) return std::nullopt;
    const std::wstring_view digits = text.substr(blank + 1);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int32_t level = 0;
    for (wchar_t c : digits) {
      if (c < L'0' || c > L'9') return std::nullopt;
      level = level * 10 + (c - L'0');
    }
    found.level = level;
    return found;
  }
  return std::nullopt;
}

// Runs a tree action on the report's tree: the tree call's result (1 done, 0 refused by the
// host, -5 no such node or level, -16 a report without a tree), -5 for a row call without a
// row or a level call without a level.
int RunTreeAction(GVInstance* instance, const TreeAction& action, int32_t row) {
  GVGridvale* report = instance->report;
  const GVTree* tree = LaidOutTree(instance);
  if (!tree) return GV_TREE_NOT_A_TREE;
  // A row call names the innermost group node holding the row; selection the row's own node.
  const int32_t innermost = tree->LevelCount();
  const bool rowCall = action.kind == kTreeExpand || action.kind == kTreeCollapse ||
                       action.kind == kTreeExpandAllChildren || action.kind == kTreeCollapseAllChildren ||
                       action.kind == kTreeSelectNode;
  if (rowCall && (row < 0 || row >= RowCount(instance))) return GV_ERR_NOT_REPORT;
  // A level outside the group levels is refused before the host hears of the call.
  const bool levelCall = action.kind == kTreeExpandLevel || action.kind == kTreeCollapseLevel;
  if (levelCall && (action.level < 1 || action.level > innermost)) return GV_ERR_NOT_REPORT;
  switch (action.kind) {
    case kTreeExpand:
      return gvTreeExpand(report, row + 1, innermost);
    case kTreeCollapse:
      return gvTreeCollapse(report, row + 1, innermost);
    case kTreeExpandAll:
      return gvTreeExpandAll(report);
    case kTreeCollapseAll:
      return gvTreeCollapseAll(report);
    case kTreeExpandAllChildren:
      return gvTreeExpandRecursive(report, row + 1, innermost);
    case kTreeCollapseAllChildren:
      return gvTreeCollapseRecursive(report, row + 1, innermost);
    case kTreeExpandLevel:
      return gvTreeExpandLevel(report, action.level);
    case kTreeCollapseLevel:
      return gvTreeCollapseLevel(report, action.level);
    case kTreeSelectNode: {
      const int rc = gvTreeSelectNode(report, row + 1, innermost + 1, 1);
      // The next XHTML page names the node the server selected.
      if (rc == 1) StoreSelectedNode(instance, L"n" + std::to_wstring(row));
      return rc;
    }
  }
  return GV_ERR_NOT_REPORT;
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
  if (!instance || !instance->report || !context) return GV_ERR_NOT_REPORT;
  try {
    return ApplyPosted(instance, context, actionRow, sortText);
  } catch (const std::bad_alloc&) {
    return GV_ERR_NOT_REPORT;
  }
}

int gvApplyWebContext(GVInstance* instance, const wchar_t* action, const wchar_t* context) {
  if (!instance || !instance->report) return GV_ERR_NOT_REPORT;
  GVHTMLGenState* state = PagingState(instance);
  if (!state) return GV_ERR_NOT_REPORT;
  if (state->leading[2] == -1) {
    GVEvalRowScope scope(instance, instance->evalRow);
    state->leading[2] = gvHtmlPageSizeSetting(instance);
  }
  const int token = action && *action ? gvWebActionToken(action) : -1;
  const std::optional<TreeAction> treeAction = token < 0 ? ParseTreeAction(action) : std::nullopt;
  int result = 0;
  int32_t treeRow = -1;
  if (token != GV_WEBACT_RETRIEVE && context && *context) {
    int32_t actionRow = -1;
    wchar_t* sort = nullptr;
    try {
      result = ApplyPosted(instance, context, &actionRow, &sort, &treeRow);
    } catch (const std::bad_alloc&) {
      result = GV_ERR_NOT_REPORT;
    }
    // A row action acts only on the row this very context named by its key.
    state->postedActionRow = result == 0 && actionRow >= 0 ? actionRow : -1;
    if (result == 0) StoreSortText(instance, state, sort);
    KcDelete(sort);
  }
  if (!action || !*action || result != 0) return result;
  if (token < 0 && !treeAction) return GV_ERR_NOT_REPORT;
  const int32_t answer = gvNotify(instance, GV_NOTIFY_POSTED_ACTION);
  if (answer == 1) return -4;
  if (answer < 0) return answer;
  if (treeAction) {
    try {
      result = RunTreeAction(instance, *treeAction, treeRow);
    } catch (const std::bad_alloc&) {
      result = -5;
    }
    // The server's tree now holds the expansion: the next XHTML page starts from it rather
    // than from the list the page posted. A selection leaves the expansion as posted.
    if (result > 0 && treeAction->kind != kTreeSelectNode) state->treeReset = 1;
    StoreSortText(instance, state, nullptr);
    return result;
  }
  try {
    result = RunAction(instance, state, token);
  } catch (const std::bad_alloc&) {
    result = -5;
  }
  // Rows retrieved, sorted, inserted or deleted rebuild the report's tree: the posted tree
  // list no longer names the nodes of the next page.
  const bool rebuilt = token == GV_WEBACT_RETRIEVE || token == GV_WEBACT_SORT || token == GV_WEBACT_INSERTROW ||
                       token == GV_WEBACT_APPENDROW || token == GV_WEBACT_DELETEROW;
  if (rebuilt && result >= 0) state->treeReset = 1;
  StoreSortText(instance, state, nullptr);
  return result;
}

// --- host entry points -----------------------------------------------------------------

extern "C" {

int32_t GV_STDCALL gvSetWebContextSecretEntry(GVInstance* instance, const void* secret, int32_t length) {
  if (!gvIsKnownInstance(instance) || length < 0 || (length > 0 && !secret)) return 0;
  return gvRecover<int32_t>(instance, 0, [&] { return gvSetWebContextSecret(instance, secret, length); });
}

int32_t GV_STDCALL gvApplyWebContextEntry(GVInstance* instance, const wchar_t* action, const wchar_t* context) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -5, [&] { return gvApplyWebContext(instance, action, context); });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvSetWebContextSecretEntry), GV_PFN_gvSetWebContextSecret>);
static_assert(std::is_same_v<decltype(&gvApplyWebContextEntry), GV_PFN_gvApplyWebContextText>);
