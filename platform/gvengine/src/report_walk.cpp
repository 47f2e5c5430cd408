// The element walk over the engine's describe answers: "gridvale.bands" names the bands,
// "gridvale.objects" the controls, and each control's "type", "band" and attributes are
// asked by name. The names the engine makes up for controls without one are told apart
// from the source's own by the source text taken before the first list was asked for.
#include <emmintrin.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gvengine/gve_walk.h"
#include "template_set.h"

namespace {

// ASCII letters are folded inline: the run-time's towlower takes a locale lookup a character.
wchar_t LowerChar(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  return static_cast<wchar_t>(towlower(c));
}

// iswspace, iswalnum and iswalpha with ASCII answered inline: the run-time's take a locale
// lookup a character.
bool Blank(wchar_t c) { return c < 0x80 ? c == L' ' || (c >= L'\t' && c <= L'\r') : iswspace(c) != 0; }
bool Letter(wchar_t c) { return c < 0x80 ? (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') : iswalpha(c) != 0; }
bool LetterOrDigit(wchar_t c) { return c < 0x80 ? Letter(c) || (c >= L'0' && c <= L'9') : iswalnum(c) != 0; }

// A whole source is lower-cased at each open: its ASCII letters are folded in a pass the
// compiler can do many characters at a time, and only a text with other characters is read
// again for them.
std::wstring Lower(std::wstring text) {
  wchar_t any = 0;
  for (wchar_t& c : text) {
    any |= c;
    c = static_cast<wchar_t>(static_cast<unsigned>(c - L'A') < 26u ? c + 32 : c);
  }
  if (any >= 0x80)
    for (wchar_t& c : text)
      if (c >= 0x80) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// _wcsicmp(a, b) == 0 (or _wcsnicmp(a, b, n) == 0 with n), folded as Lower folds.
bool SameWithoutCase(const wchar_t* a, const wchar_t* b, size_t n = static_cast<size_t>(-1)) {
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = LowerChar(a[i]), y = LowerChar(b[i]);
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

// _wcsicmp(text, L"yes") == 0, an ASCII text folded inline (the run-time's takes a locale
// lookup a character).
bool IsYes(const wchar_t* text) {
  for (const wchar_t* at = text; *at; ++at)
    if (*at >= 0x80) return _wcsicmp(text, L"yes") == 0;
  return SameWithoutCase(text, L"yes");
}

std::vector<std::wstring> SplitTabs(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(L'\t', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A control's or band's answer as an attribute text. A plain answer is the text itself
// ("C:\PROGRA~1" keeps its "~"); a value with its expression comes quoted, each '"' inside
// as '~"' and every other character as it is.
std::wstring Normalized(std::wstring text) {
  const bool quoted = text.size() >= 2 && text.front() == L'"' && text.back() == L'"';
  if (!quoted) return text;
  text = text.substr(1, text.size() - 2);
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'~' && i + 1 < text.size() && text[i + 1] == L'"') ++i;
    out += text[i];
  }
  return out;
}

// An answer the engine gives in the source's escaped form (the report's own texts, a blob's
// table and key clause, an edit mask's spin range, an ink edit's factoid): quotes taken off,
// "~" escapes undone ("~t" a TAB).
std::wstring Unescaped(std::wstring text) {
  const bool quoted = text.size() >= 2 && text.front() == L'"' && text.back() == L'"';
  if (!quoted && text.find(L'~') == std::wstring::npos) return text;
  if (quoted) text = text.substr(1, text.size() - 2);
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'~' && i + 1 < text.size()) {
      const wchar_t next = text[++i];
      out += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// How the answer to a request is read as an attribute text: as it is, normalized or
// unescaped.
enum class AnswerForm : unsigned char { kRaw, kNormalized, kUnescaped };

// The form of the answer to REQUEST ("gridvale.NAME", "CONTROL.NAME").
AnswerForm FormOfAnswer(const std::wstring& request) {
  static const wchar_t* const kEscaped[] = {L".table", L".keyclause", L".editmask.spinrange", L".inkedit.factoid"};
  // The report's texts the engine answers as they are, never escaped (a picture file's
  // "C:\PROGRA~1" keeps its "~").
  static const wchar_t* const kPlain[] = {L"gridvale.picture.file", L"gridvale.print.printername", L"gridvale.printer",
                                          L"gridvale.locale", L"gridvale.sparse"};
  for (const wchar_t* plain : kPlain)
    if (SameWithoutCase(request.c_str(), plain)) return AnswerForm::kNormalized;
  // A column's initial value is answered as it is, quotes and all: an initial value of
  // "q" with its quotes stays so.
  static const wchar_t kInitial[] = L".initial";
  const size_t initial = wcslen(kInitial);
  if (!SameWithoutCase(request.c_str(), L"gridvale.", 9) && request.size() > initial &&
      SameWithoutCase(request.c_str() + request.size() - initial, kInitial))
    return AnswerForm::kRaw;
  // A template's fields ("gridvale.export.xml.template[1].xml") are answered as they are:
  // a template's own "~" is text.
  if (request.find(L".template[") != std::wstring::npos) return AnswerForm::kRaw;
  bool escaped = SameWithoutCase(request.c_str(), L"gridvale.", 9);
  for (const wchar_t* tail : kEscaped) {
    const size_t n = wcslen(tail);
    escaped = escaped || (request.size() > n && SameWithoutCase(request.c_str() + request.size() - n, tail));
  }
  return escaped ? AnswerForm::kUnescaped : AnswerForm::kNormalized;
}

std::wstring InForm(AnswerForm form, std::wstring text) {
  switch (form) {
    case AnswerForm::kRaw:
      return text;
    case AnswerForm::kUnescaped:
      return Unescaped(std::move(text));
    default:
      return Normalized(std::move(text));
  }
}

// The answer to REQUEST ("gridvale.NAME", "CONTROL.NAME") as an attribute text.
std::wstring AnswerText(const std::wstring& request, std::wstring text) {
  return InForm(FormOfAnswer(request), std::move(text));
}

// A head of a name in a line (see LineHeads): where it starts, its length, whether it lies
// inside a quoted value, and the hash of its text (HeadHash).
struct LineHead {
  uint32_t hash;
  uint32_t start;
  uint32_t length;
  bool quoted;
};

// The answers (null: none) of the attributes that share one, by attribute number, for one
// kind and one way a line gives their group (see GveWalk::GroupKey).
struct DefaultSet {
  std::vector<const wchar_t*> values;
  std::vector<unsigned char> known;
};

struct Item {
  // Its answers, groups and line heads come from the walk's arena (see GveWalk::arena).
  explicit Item(std::pmr::memory_resource* arena) : answers(arena), groups(arena), heads(arena) {}
  std::wstring engineName;
  bool named = false;
  int kind = -1;
  bool fetched = false;  // its learned attributes were asked together
  // The control's whole source line, lower-cased, when the source gives it on one line
  // (else empty): what it does not name takes its kind's default. A view of the walk's
  // lower-cased source the names were read from (GveWalk::namesLower).
  std::wstring_view line;
  size_t lineBegin = 0;  // where the line starts in the source the names were read from
  // By attribute number (see GveWalk::AttributeId): whether it was asked, and the kept
  // answer, null for none.
  struct Answer {
    const wchar_t* value = nullptr;
    bool asked = false;
  };
  std::pmr::vector<Answer> answers;
  bool Asked(size_t id) const { return id < answers.size() && answers[id].asked; }
  // By group number (see GveWalk::groupNumbers): how its line gives the group (see
  // GveWalk::GroupKey; 0 not yet known), and the set of its kind and that key (null: not
  // looked up yet).
  struct Group {
    uint32_t key = 0;
    DefaultSet* set = nullptr;
  };
  std::pmr::vector<Group> groups;
  // The heads of the names in its line that may spell a group's word (see LineHeads), made
  // on first use and again when a group made after them is looked for.
  std::pmr::vector<LineHead> heads;
  size_t headsGroups = 0;  // the number of groups known when the heads were made
};

// One request of a batch: not known (asked alone), none, or a text. The text is kept by
// the walk (the call's whole answer, each line ended by a zero in place of its line feed)
// until the walk closes; `failed` marks the request that ended a call with a failure.
struct BatchAnswer {
  enum State { kUnknown, kNone, kText } state = kUnknown;
  const wchar_t* text = nullptr;
  size_t length = 0;
  bool failed = false;
  std::wstring Text() const { return std::wstring(text ? text : L"", length); }
};

// Whether a text of LENGTH characters is a quoted value, as Normalized and Unescaped read it.
bool QuotedText(const wchar_t* text, size_t length) {
  return length >= 2 && text[0] == L'"' && text[length - 1] == L'"';
}

// The kinds whose describe answers every attribute of kBatched with exactly one line (a
// number, a keyword, or a value, which the engine puts in double quotes when it holds a
// line feed, a TAB, "?" or "!"), or fails with none.
bool BatchedKind(int kind) {
  switch (kind) {
    case GVE_ITEM_TEXT:
    case GVE_ITEM_COMPUTE:
    case GVE_ITEM_COLUMN:
    case GVE_ITEM_LINE:
    case GVE_ITEM_RECTANGLE:
    case GVE_ITEM_ELLIPSE:
    case GVE_ITEM_ROUNDRECT:
    case GVE_ITEM_BITMAP:
    case GVE_ITEM_BUTTON:
    case GVE_ITEM_GROUPBOX:
      return true;
    default:
      return false;
  }
}

// Attributes whose answers are one line as above; others (names, link arguments, table
// texts) may be raw texts holding the separator and are asked alone.
bool BatchedAttribute(const std::wstring& attribute) {
  static const std::set<std::wstring> names = {
      L"accessibledescription", L"accessiblename", L"accessiblerole", L"action", L"alignment", L"background.brushmode",
      L"background.color", L"background.gradient.angle", L"background.gradient.color", L"background.gradient.focus",
      L"background.gradient.repetition.count", L"background.gradient.repetition.length",
      L"background.gradient.repetition.mode", L"background.gradient.scale", L"background.gradient.spread",
      L"background.gradient.transparency", L"background.mode", L"background.transparency", L"band", L"blur", L"border",
      L"brush.color", L"brush.hatch", L"color", L"defaultpicture", L"ellipseheight", L"ellipsewidth", L"enabled",
      L"expression", L"filename", L"focusrectangle", L"font.charset", L"font.escapement", L"font.face", L"font.family",
      L"font.height", L"font.italic", L"font.pitch", L"font.strikethrough", L"font.underline", L"font.weight",
      L"font.width", L"format", L"height", L"height.autosize", L"hidesnaked", L"htextalign", L"html.appendedhtml",
      L"html.link", L"html.linktarget", L"html.valueishtml", L"id", L"invert", L"moveable", L"originalsize",
      L"pen.color", L"pen.style", L"pen.width", L"pointer", L"resizeable", L"righttoleft", L"slideleft", L"slideup",
      L"suppresseventprocessing", L"tabsequence", L"tag", L"text", L"tooltip.backcolor", L"tooltip.delay.initial",
      L"tooltip.delay.visible", L"tooltip.enabled", L"tooltip.hasclosebutton", L"tooltip.icon", L"tooltip.isbubble",
      L"tooltip.maxwidth", L"tooltip.textcolor", L"tooltip.tip", L"tooltip.title", L"tooltip.transparency",
      L"transparency", L"transparentcolor", L"type", L"visible", L"vtextalign", L"width", L"x", L"x1", L"x2", L"y",
      L"y1", L"y2",
      // a column's edit style and its options
      L"edit.style", L"edit.name", L"edit.limit", L"edit.format", L"dddw.name", L"dddw.displaycolumn",
      L"dddw.datacolumn", L"dddw.percentwidth", L"dddw.lines", L"protect", L"accelerator", L"edit.case", L"ddlb.case",
      L"dddw.case", L"inkedit.case", L"radiobuttons.columns",
      // a column's picture display, width autosize and edit style details (flags, numbers,
      // colours, a value or an escaped text)
      L"bitmapname", L"width.autosize", L"edit.focusrectangle", L"editmask.mask", L"editmask.spinrange",
      L"editmask.spinincr", L"editmask.ddcal_alignright", L"editmask.ddcal_backcolor", L"editmask.ddcal_textcolor",
      L"editmask.ddcal_titlebackcolor", L"editmask.ddcal_titletextcolor", L"editmask.ddcal_trailingtextcolor",
      L"inkedit.editbar", L"inkedit.factoid", L"inkedit.inkmode", L"inkedit.insertastext", L"inkedit.recognitiontimer",
      L"inkedit.usemouseforinput", L"inkedit.zoomfactor",
      // a column's ink drawing attributes
      L"ink.antialiased", L"ink.fittocurve", L"ink.ignorepressure", L"ink.color", L"ink.height", L"ink.width",
      L"ink.pentip", L"ink.transparency"};
  static const wchar_t* const kOptionStyles[] = {L"edit.", L"ddlb.",     L"checkbox.", L"radiobuttons.",
                                                 L"dddw.", L"editmask.", L"richedit.", L"inkedit."};
  static const std::set<std::wstring> options = {
      L"autohscroll", L"autoselect",   L"autovscroll", L"codetable", L"displayonly", L"hscrollbar",   L"password",
      L"vscrollbar",  L"validatecode", L"nilisnull",   L"required",  L"useellipsis", L"allowedit",    L"showlist",
      L"sorted",      L"useasborder",  L"lefttext",    L"scale",     L"threed",      L"autoretrieve", L"hsplitscroll",
      L"autoskip",    L"readonly",     L"ddcalendar",  L"spin",      L"useformat"};
  const std::wstring lower = Lower(attribute);
  for (const wchar_t* style : kOptionStyles) {
    const size_t length = wcslen(style);
    if (lower.compare(0, length, style) == 0 && options.count(lower.substr(length))) return true;
  }
  return names.count(lower) != 0;
}

// A name the request scanner reads as one word together with its attribute.
bool PlainWord(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (!(LetterOrDigit(c) || c == L'_') || c > 0x7F) return false;
  return true;
}

// Whether a request reads the name as a name: an ASCII letter or "_", then ASCII letters,
// digits and "_".
bool NameWord(const std::wstring& name) {
  if (name.empty() || !(Letter(name[0]) || name[0] == L'_')) return false;
  return PlainWord(name);
}

// Whether a line that starts with a double quote is a whole quoted answer: it ends with
// a closing quote, which is the only double quote without "~" right before it.
bool WholeQuoted(const wchar_t* line, size_t length) {
  return length >= 2 && line[length - 1] == L'"' && line[length - 2] != L'~';
}

// Attributes whose answer, when the control's source line names nothing of their group,
// is the same for every control of a kind in one report: the default, asked once. A
// dotted attribute's group is its first part ("tooltip.", "background."; each part of a font is
// a group of its own), a plain one's is itself. Left out are those a default may depend on the
// control for (alignment, format, tab order, the geometry, the texts, the edit styles).
bool SharesDefault(const std::wstring& attribute) {
  static const wchar_t* const groups[] = {L"tooltip.", L"background.", L"html.", L"font.", L"pen.", L"brush."};
  for (const wchar_t* group : groups)
    if (attribute.compare(0, wcslen(group), group) == 0) return true;
  static const std::set<std::wstring> plain = {L"visible",
                                               L"pointer",
                                               L"tag",
                                               L"moveable",
                                               L"resizeable",
                                               L"slideleft",
                                               L"slideup",
                                               L"hidesnaked",
                                               L"transparency",
                                               L"accessibledescription",
                                               L"accessiblename",
                                               L"accessiblerole",
                                               L"focusrectangle",
                                               L"righttoleft",
                                               L"blur",
                                               L"height.autosize",
                                               L"border",
                                               L"color"};
  return plain.count(attribute) != 0;
}

// The word a source line names an attribute's group with: "tooltip." for "tooltip.tip",
// "visible=" for "visible", and the attribute itself for "height.autosize" and a font's
// parts ("font.face=").
std::wstring GroupOf(const std::wstring& attribute) {
  const size_t dot = attribute.find(L'.');
  std::wstring word = Lower(attribute);
  // The parts of a font are stored each as given: each is its own group.
  if (dot != std::wstring::npos && word != L"height.autosize" && word.compare(0, 5, L"font.") != 0)
    word.resize(dot + 1);
  else word += L'=';
  return word;
}

// Whether the source line names the group's word (after a blank or "(").
bool LineNames(std::wstring_view line, const std::wstring& word) {
  for (size_t at = line.find(word); at != std::wstring::npos; at = line.find(word, at + 1))
    if (at > 0 && (Blank(line[at - 1]) || line[at - 1] == L'(')) return true;
  return false;
}

// A character of an attribute's name as a group word spells it.
bool NameChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'.';
}

// Whether the word is one LineHeads answers for: name characters ending with "." or "=".
bool HeadWord(const std::wstring& word) {
  if (word.size() < 2 || (word.back() != L'.' && word.back() != L'=')) return false;
  for (size_t i = 0; i + 1 < word.size(); ++i)
    if (!NameChar(word[i])) return false;
  return true;
}

uint32_t HeadHash(const wchar_t* text, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint32_t>(text[i])) * 16777619u;
  return hash;
}

// The marks of a set of words (each a HeadWord): a bit for each one's hash (hash & 255) and
// one for its first two characters (their low five bits each).
struct HeadBits {
  uint32_t hashes[8] = {};
  uint32_t starts[32] = {};
  static size_t Start(wchar_t first, wchar_t second) {
    return (static_cast<size_t>(first & 31) << 5) | static_cast<size_t>(second & 31);
  }
  void Add(const std::wstring& word, uint32_t hash) {
    hashes[(hash >> 5) & 7] |= 1u << (hash & 31);
    const size_t start = Start(word[0], word[1]);
    starts[start >> 5] |= 1u << (start & 31);
  }
  bool Has(uint32_t hash) const { return (hashes[(hash >> 5) & 7] >> (hash & 31)) & 1u; }
  bool Starts(wchar_t first, wchar_t second) const {
    const size_t start = Start(first, second);
    return (starts[start >> 5] >> (start & 31)) & 1u;
  }
};

// The length of an engine answer, eight characters at a time: an answer can be a whole
// report source. An aligned load never reaches into a page the text does not.
size_t AnswerLength(const wchar_t* text) {
  const wchar_t* at = text;
  for (; reinterpret_cast<uintptr_t>(at) & 15; ++at)
    if (!*at) return static_cast<size_t>(at - text);
  const __m128i zero = _mm_setzero_si128();
  for (;; at += 8)
    if (const int found =
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(at)), zero)))
      return static_cast<size_t>(at - text) + (static_cast<unsigned>(__builtin_ctz(found)) >> 1);
}

// Whether none of the eight characters at TEXT is one LineHeads stops at: a blank, "(", '"',
// "~" or a character beyond ASCII. Most of a control's line is names and values, which the
// scan passes eight characters at a time.
bool NoStopInEight(const wchar_t* text) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i zero = _mm_setzero_si128();
  __m128i stop = _mm_cmpeq_epi16(v, _mm_set1_epi16(L' '));
  stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16(L'(')));
  stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16(L'"')));
  stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16(L'~')));
  // TAB to CR: the character less TAB is at most 4.
  const __m128i control = _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(L'\t')), _mm_set1_epi16(4));
  stop = _mm_or_si128(stop, _mm_cmpeq_epi16(control, zero));
  // ASCII: nothing is left of the character less 0x7F.
  const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
  return _mm_movemask_epi8(stop) == 0 && _mm_movemask_epi8(ascii) == 0xFFFF;
}

// Every word LineNames finds in the line, of the words HeadWord takes, that may be one of
// WANTED's (its first two characters and its hash marked there), sorted by their hashes: at
// each place after a blank or "(", the run of name characters there up to each of its dots
// ("tooltip.") and, when "=" follows it, the run with its "=" ("font.face="). They are made
// in HEADS, which the caller keeps from line to line.
void LineHeads(std::wstring_view line, const HeadBits& wanted, std::vector<LineHead>& heads) {
  // The ASCII characters the scan stops at: the blanks and "(" (a name may start after one),
  // '"' and "~".
  static const auto stops = [] {
    std::array<bool, 0x80> marks{};
    for (const wchar_t c : {L' ', L'\t', L'\n', L'\v', L'\f', L'\r', L'(', L'"', L'~'}) marks[c] = true;
    return marks;
  }();
  heads.clear();
  const wchar_t* text = line.data();
  const size_t size = line.size();
  bool quoted = false;
  for (size_t at = 0; at < size; ++at) {
    if (at + 8 <= size && NoStopInEight(text + at)) {
      at += 7;
      continue;
    }
    const wchar_t c = text[at];
    if (c < 0x80 && !stops[c]) continue;
    if (c == L'"') {
      quoted = !quoted;
      continue;
    }
    // Inside a quoted value "~" takes the next character as it is; a name may still start
    // after that one.
    if (c == L'~' && (!quoted || ++at >= size)) continue;
    if (!Blank(text[at]) && text[at] != L'(') continue;
    // A name may start right after.
    const size_t start = at + 1;
    if (start + 1 >= size || !wanted.Starts(text[start], text[start + 1])) continue;
    uint32_t hash = 2166136261u;
    size_t end = start;
    for (; end < size && NameChar(text[end]); ++end) {
      hash = (hash ^ static_cast<uint32_t>(text[end])) * 16777619u;
      if (text[end] == L'.' && wanted.Has(hash))
        heads.push_back({hash, static_cast<uint32_t>(start), static_cast<uint32_t>(end + 1 - start), quoted});
    }
    if (end > start && end < size && text[end] == L'=') {
      const uint32_t full = (hash ^ static_cast<uint32_t>(L'=')) * 16777619u;
      if (wanted.Has(full))
        heads.push_back({full, static_cast<uint32_t>(start), static_cast<uint32_t>(end + 1 - start), quoted});
    }
  }
  std::sort(heads.begin(), heads.end(), [](const LineHead& a, const LineHead& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.start < b.start;
  });
}

// A control's line of the source, when it stands whole on one line: "KIND(... )", its
// quotes closed and its parentheses balanced; else empty. The line BEGIN starts the line
// that holds AT; the answer is a view of LOWERSYNTAX.
std::wstring_view WholeLine(const std::wstring& lowerSyntax, size_t begin, size_t at) {
  size_t end = lowerSyntax.find(L'\n', at);
  if (end == std::wstring::npos) end = lowerSyntax.size();
  std::wstring_view line(lowerSyntax.data() + begin, end - begin);
  while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
  if (line.empty() || line.back() != L')') return {};
  int depth = 0;
  bool quoted = false;
  const __m128i quote = _mm_set1_epi16(L'"'), tilde = _mm_set1_epi16(L'~'), open = _mm_set1_epi16(L'('),
                close = _mm_set1_epi16(L')');
  for (size_t i = 0; i < line.size(); ++i) {
    // Eight characters none of which is a quote, "~" or a parenthesis change nothing.
    if (i + 8 <= line.size()) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
      const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, tilde)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)));
      if (!_mm_movemask_epi8(marks)) {
        i += 7;
        continue;
      }
    }
    const wchar_t c = line[i];
    if (quoted) {
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')' && --depth < 0) {
      return {};
    }
  }
  return quoted || depth != 0 ? std::wstring_view() : line;
}

struct Band {
  GveWalkBand record{};
  std::wstring name, pointer, columns, sort;
  std::wstring background[12];
  std::vector<int> items;  // 1-based indexes into the walk's items
};

int KindOfType(const std::wstring& type) {
  // Compared as Lower would fold the type: every control asks it, and none is made.
  static const struct {
    const wchar_t* word;
    int kind;
  } kinds[] = {
      {L"bitmap", GVE_ITEM_BITMAP},
      {L"column", GVE_ITEM_COLUMN},
      {L"compute", GVE_ITEM_COMPUTE},
      {L"ellipse", GVE_ITEM_ELLIPSE},
      {L"line", GVE_ITEM_LINE},
      {L"rectangle", GVE_ITEM_RECTANGLE},
      {L"roundrectangle", GVE_ITEM_ROUNDRECT},
      {L"text", GVE_ITEM_TEXT},
      {L"tableblob", GVE_ITEM_TABLEBLOB},
      {L"graph", GVE_ITEM_GRAPH},
      {L"crosstab", GVE_ITEM_CROSSTAB},
      {L"report", GVE_ITEM_REPORT},
      {L"ole", GVE_ITEM_OLE},
      {L"button", GVE_ITEM_BUTTON},
      {L"groupbox", GVE_ITEM_GROUPBOX},
      {L"inkpicture", GVE_ITEM_INKPICTURE},
      {L"inkpic", GVE_ITEM_INKPICTURE},  // the engine's own word
      {L"wpf", GVE_ITEM_WPF},
  };
  // A text holding a zero is no type word.
  if (type.find(L'\0') != std::wstring::npos) return -1;
  for (const auto& entry : kinds)
    if (SameWithoutCase(type.c_str(), entry.word)) return entry.kind;
  return -1;
}

// A band's background attributes as the engine names them after the band's path
// ("gridvale.detail.color", "gridvale.header.1.gradient.color").
const wchar_t* const kBackground[12] = {L"brushmode",
                                        L"color",
                                        L"transparency",
                                        L"gradient.color",
                                        L"gradient.transparency",
                                        L"gradient.angle",
                                        L"gradient.repetition.mode",
                                        L"gradient.repetition.count",
                                        L"gradient.repetition.length",
                                        L"gradient.focus",
                                        L"gradient.scale",
                                        L"gradient.spread"};

}  // namespace

// What the walks of the process learned: per kind, the attributes the loader asks of its
// controls (by name) and whether each failed last, so that a later walk asks even the
// first control of a kind in one call.
struct SharedLearning {
  std::mutex lock;
  std::map<int, std::vector<std::pair<std::wstring, bool>>> kinds;
};
SharedLearning& Learning() {
  static SharedLearning learning;
  return learning;
}

// The first block of a walk's arena. A walk that closes leaves its block, grown to what the
// walk took in all, for the next one: a block given back each time would be handed to the
// system and taken again page by page by the next walk, which costs more than the blocks'
// whole use.
struct ArenaBlock {
  void* data = nullptr;
  size_t size = 0;
};
class SpareArenaBlock {
 public:
  // The block left by the last walk, else a new one of the first size (none when the memory
  // is not there).
  ArenaBlock Take() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (spare_.data) return std::exchange(spare_, ArenaBlock{});
    }
    return Make(kFirst);
  }
  // Keeps BLOCK for the next walk, made larger by GROWN (what its arena took beyond it); of
  // two walks' blocks the larger is kept.
  void Give(ArenaBlock block, size_t grown) {
    if (grown) {
      const size_t wanted = block.size + grown;
      ::operator delete(block.data);
      if (wanted > kLargest) return;
      block = Make(wanted);
      if (!block.data) return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (spare_.size > block.size) std::swap(spare_, block);
    ::operator delete(spare_.data);
    spare_ = block;
  }

 private:
  static constexpr size_t kFirst = 16384;
  static constexpr size_t kLargest = size_t{1} << 22;
  static ArenaBlock Make(size_t size) { return {::operator new(size, std::nothrow), size}; }
  std::mutex lock_;
  ArenaBlock spare_;
};
// Never destroyed: a walk may close while the module's statics go, and the block kept last
// goes with the process.
SpareArenaBlock& SpareArena() {
  static auto* const spare = new SpareArenaBlock;
  return *spare;
}
// What the walk's arena takes beyond its first block, counted into TAKEN.
class CountedUpstream final : public std::pmr::memory_resource {
 public:
  explicit CountedUpstream(size_t* taken) : taken_(taken) {}

 private:
  void* do_allocate(size_t bytes, size_t alignment) override {
    void* data = std::pmr::new_delete_resource()->allocate(bytes, alignment);
    *taken_ += bytes;
    return data;
  }
  void do_deallocate(void* data, size_t bytes, size_t alignment) override {
    std::pmr::new_delete_resource()->deallocate(data, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  size_t* taken_;
};

// Kept answers by their attribute, looked up by the caller's text itself.
using ReportAnswers = std::map<std::wstring, const wchar_t*, std::less<>>;

struct GveWalk {
  GveObject* report = nullptr;  // the copy the walk asks
  GveObject* copy = nullptr;    // owned
  std::wstring syntax;
  std::wstring lowerSyntax;
  // The blocks of the controls' answers, groups and line heads, all given back when the walk
  // closes: a control's are made once and grow at most a few times, and the heap would take
  // a block of its own for each (it is declared before the items, which go first). Its first
  // block is the one the last walk left (see SpareArenaBlock).
  // Declared before the arena, it gives the block back once the arena has gone.
  struct ArenaStart {
    ArenaBlock block = SpareArena().Take();
    size_t grown = 0;
    ArenaStart() = default;
    ArenaStart(const ArenaStart&) = delete;
    ArenaStart& operator=(const ArenaStart&) = delete;
    ~ArenaStart() {
      if (block.data) SpareArena().Give(block, grown);
    }
  } arenaStart;
  CountedUpstream arenaUpstream{&arenaStart.grown};
  std::pmr::monotonic_buffer_resource arena = MakeArena();
  std::pmr::monotonic_buffer_resource MakeArena() {
    if (!arenaStart.block.data) return std::pmr::monotonic_buffer_resource(&arenaUpstream);
    return std::pmr::monotonic_buffer_resource(arenaStart.block.data, arenaStart.block.size, &arenaUpstream);
  }
  std::vector<Item> items;
  std::vector<Band> bands;
  std::deque<std::wstring> texts;  // answers handed out, valid until the walk closes
  // The engine's answers of batched calls, kept as they came: their lines, each ended by a
  // zero in place of its line feed, are answers handed out.
  std::vector<wchar_t*> batchTexts;
  std::wstring batchRequest;
  std::vector<std::pair<size_t, size_t>> batchLines;
  // A control's batch: the attributes asked, their places in its kind's list, the answers.
  std::vector<const std::wstring*> batchAsked;
  std::vector<size_t> batchWhere;
  std::vector<BatchAnswer> batchAnswers;
  GveWalk() = default;
  GveWalk(const GveWalk&) = delete;
  GveWalk& operator=(const GveWalk&) = delete;
  ~GveWalk() {
    for (wchar_t* text : batchTexts) GveFreeString(text);
  }
  // Keeps an answer of a batched call; null (the answer freed) when it cannot be kept.
  wchar_t* KeepBatch(wchar_t* text) {
    if (!text) return nullptr;
    try {
      batchTexts.push_back(text);
    } catch (const std::bad_alloc&) {
      GveFreeString(text);
      return nullptr;
    }
    return text;
  }
  size_t band = 0;  // the band delivered last, from 1
  size_t item = 0;
  bool tree = false;

  // The answer, or none ("!", "?" and no text are none).
  bool Ask(const std::wstring& request, std::wstring* answer) {
    wchar_t* text = GveDescribe(report, request.c_str());
    if (!text) return false;
    answer->assign(text, AnswerLength(text));
    GveFreeString(text);
    return !(answer->empty() && false) && *answer != L"!" && *answer != L"?";
  }
  const wchar_t* Keep(std::wstring text) {
    texts.push_back(std::move(text));
    return texts.back().c_str();
  }
  // The kept TEXT of LENGTH characters (ended by a zero) in the form: itself where the form
  // leaves it as it is, else a kept copy in that form.
  const wchar_t* KeepInForm(AnswerForm form, const wchar_t* text, size_t length) {
    switch (form) {
      case AnswerForm::kRaw:
        return text;
      case AnswerForm::kUnescaped:
        if (!QuotedText(text, length) && !wmemchr(text, L'~', length)) return text;
        return Keep(Unescaped(std::wstring(text, length)));
      default:
        if (!QuotedText(text, length)) return text;
        return Keep(Normalized(std::wstring(text, length)));
    }
  }
  const wchar_t* Attribute(const std::wstring& request) {
    std::wstring answer;
    if (!Ask(request, &answer)) return nullptr;
    return Keep(AnswerText(request, std::move(answer)));
  }
  int Number(const std::wstring& request, int fallback) {
    std::wstring answer;
    if (!Ask(request, &answer)) return fallback;
    return _wtoi(AnswerText(request, std::move(answer)).c_str());
  }
  // Whether the source names a control so: "name=NAME" as a whole word.
  bool SourceNames(const std::wstring& name) const { return sources.count(Lower(name)) != 0; }
  // Every NAME of "name=NAME" in the source (after a space or "("), lower-cased; a quoted
  // one ("name=\"3c\"", which the engine writes for a name that is not a word) without its
  // quotes and "~" escapes.
  void CollectSourceNames() {
    static const std::wstring key = L"name=";
    for (size_t at = lowerSyntax.find(key); at != std::wstring::npos; at = lowerSyntax.find(key, at + 1)) {
      const wchar_t before = at ? lowerSyntax[at - 1] : L' ';
      if (!(Blank(before) || before == L'(')) continue;
      const size_t start = at + key.size();
      size_t end = start;
      std::wstring name;
      const wchar_t quote = start < lowerSyntax.size() ? lowerSyntax[start] : L'\0';
      if (quote == L'"' || quote == L'\'') {
        for (end = start + 1; end < lowerSyntax.size() && lowerSyntax[end] != quote; ++end) {
          if (lowerSyntax[end] == L'~' && end + 1 < lowerSyntax.size()) {
            const wchar_t next = lowerSyntax[++end];
            name += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
          } else {
            name += lowerSyntax[end];
          }
        }
        if (end >= lowerSyntax.size()) continue;
      } else {
        // The source reads "." as part of a word ("name=a.b").
        while (end < lowerSyntax.size() && (LetterOrDigit(lowerSyntax[end]) || lowerSyntax[end] == L'_' ||
                                            lowerSyntax[end] == L'$' || lowerSyntax[end] == L'.'))
          ++end;
        name = lowerSyntax.substr(start, end - start);
      }
      if (!name.empty()) {
        SourceName& entry = sources.try_emplace(std::move(name)).first->second;
        // A name given twice has no line of its own.
        const size_t newline = lowerSyntax.rfind(L'\n', at);
        const size_t begin = newline == std::wstring::npos ? 0 : newline + 1;
        // A column of the data definition ("table(column=(...", " column=(...") is no control:
        // the control of its name keeps its own line.
        size_t first = begin;
        while (first < at && Blank(lowerSyntax[first])) ++first;
        if (lowerSyntax.compare(first, 8, L"column=(") == 0 || lowerSyntax.compare(first, 6, L"table(") == 0) continue;
        if (entry.lined) {
          entry.line.text = {};
        } else {
          entry.lined = true;
          entry.line = SourceLine{WholeLine(lowerSyntax, begin, at), begin};
        }
      }
    }
  }
  // A control's line, lower-cased (a view of `lowerSyntax` as the names were read), and
  // where it starts in the source.
  struct SourceLine {
    std::wstring_view text;
    size_t begin = 0;
  };
  // A name the source gives, and the line of the control it names when one does (`lined`).
  struct SourceName {
    bool lined = false;
    SourceLine line;
  };
  // By lower-case name: one entry a name, its line with it.
  std::unordered_map<std::wstring, SourceName> sources;
  // The source the names and lines were read from, when the walk's source is a renamed
  // copy of it (else empty: it is `syntax`).
  std::wstring namesSyntax;
  const std::wstring& NamesSyntax() const { return namesSyntax.empty() ? syntax : namesSyntax; }
  // The lower-cased source the controls' lines are views of, when the walk's source is a
  // renamed copy (else empty: it is `lowerSyntax`). Moved here whole, its characters stay
  // where they were (a text short enough to be kept inside the string holds no line).
  std::wstring namesLower;
  // The group columns of level n from the source's group lines.
  std::wstring GroupColumns(int level, int* count) const;
  // The sort="..." of group `level`'s line as "EXPR A, EXPR D" (empty for none): the engine
  // writes the keys as "EXPR A EXPR D", each order a word of its own.
  std::wstring GroupSort(int level) const;
  // Whether the group line of level n sets the flag (`newpage=yes`): the engine writes the
  // group's flags in its source but does not describe them.
  int GroupFlag(int level, const wchar_t* flag) const;
  void AskTogether(const std::wstring& name, const std::vector<std::wstring>& attributes,
                   std::vector<BatchAnswer>* answers, const wchar_t* lead = L"type", bool probe = false);
  // The same over the attribute texts the list points to.
  void AskTogether(const std::wstring& name, const std::vector<const std::wstring*>& attributes,
                   std::vector<BatchAnswer>* answers, const wchar_t* lead = L"type", bool probe = false);
  // The type and band of each plainly named control, asked for up to 100 controls in one
  // call: a call whose answer cannot be read back line by line (a failure, a quoted or
  // empty line) gives nothing for its controls.
  // (*out)[i] gets the type and band of names[i], and (*known)[i] is set, for each one given.
  void AskTypesAndBands(const std::vector<std::wstring>& names, std::vector<std::pair<std::wstring, std::wstring>>* out,
                        std::vector<unsigned char>* known);
  // Asks the attributes of NAME together and keeps each answer in `kept` (null for none).
  void AskKept(const std::wstring& name, const wchar_t* lead, const std::vector<const std::wstring*>& attributes,
               const wchar_t** kept);
  void AskKept(const std::wstring& name, const wchar_t* lead, const std::vector<std::wstring>& attributes,
               ReportAnswers* kept);
  void LoadColumns();
  // The type word and the texts of the column asked by HEAD, in one call, into `kept`:
  // false (nothing kept) unless every answer came back on a line of its own.
  bool AskColumnTexts(const std::wstring& head, const wchar_t** kept);
  bool DeliverColumn(GveWalkColumn* column);
  const wchar_t* ItemValue(Item& item, const wchar_t* attribute);
  // The number of an attribute text, the same for every equal text. The callers pass the
  // same few texts over and over: the text's address finds its number at once, checked
  // against the text itself unless it lies in a module's read-only memory (a constant of the
  // caller's), which does not change while the walk lives.
  size_t AttributeId(const wchar_t* attribute) {
    const size_t index = AddressIndex(attribute);
    AddressSlot& first = idsByAddress[index];
    AddressSlot& second = idsByAddress[(index + 1) & (kAddressSlots - 1)];
    for (const AddressSlot* slot : {&first, &second})
      if (slot->address == attribute && (slot->constant || SameText(attributeNames[slot->id]->c_str(), attribute)))
        return slot->id;
    const auto known = NameEntry(attribute);
    // The address takes the first slot; the one there before moves to the second.
    if (first.address && first.address != attribute) second = first;
    first.address = attribute;
    first.id = known->second;
    first.constant = Constant(attribute, known->first.size() + 1);
    return known->second;
  }
  // The entry of the attribute's text in attributeIds, made with the next number when new.
  std::map<std::wstring, size_t, std::less<>>::iterator NameEntry(std::wstring_view attribute) {
    auto known = attributeIds.lower_bound(attribute);
    if (known == attributeIds.end() || known->first != attribute) {
      known = attributeIds.emplace_hint(known, attribute, attributeNames.size());
      attributeNames.push_back(&known->first);
    }
    return known;
  }
  // The number of an attribute text found by the text alone (a text the walk does not keep
  // the address of).
  size_t NameId(std::wstring_view attribute) { return NameEntry(attribute)->second; }
  // Whether the COUNT characters at TEXT lie in read-only memory of a loaded module. The
  // regions of memory looked up so far are kept, read-only or not; a few more are looked up,
  // no more.
  struct Region {
    uintptr_t begin, end;
    bool constant;
  };
  std::vector<Region> regions;
  bool Constant(const wchar_t* text, size_t count) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(text), end = begin + count * sizeof(wchar_t);
    for (const Region& region : regions)
      if (begin >= region.begin && begin < region.end) return region.constant && end <= region.end;
    if (regions.size() >= 32) return false;
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(text, &info, sizeof info)) return false;
    const DWORD access = info.Protect & 0xFF;
    const bool constant = info.State == MEM_COMMIT && info.Type == MEM_IMAGE && !(info.Protect & PAGE_GUARD) &&
                          (access == PAGE_READONLY || access == PAGE_EXECUTE_READ);
    const uintptr_t base = reinterpret_cast<uintptr_t>(info.BaseAddress);
    regions.push_back({base, base + info.RegionSize, constant});
    return constant && end <= base + info.RegionSize;
  }
  static bool SameText(const wchar_t* a, const wchar_t* b) {
    for (; *a == *b; ++a, ++b)
      if (!*a) return true;
    return false;
  }
  std::map<std::wstring, size_t, std::less<>> attributeIds;
  std::vector<const std::wstring*> attributeNames;  // by number
  // The numbers last found by the texts' addresses: an address is looked for in the slot of
  // its bucket and the next one (a later address of the bucket takes the first over, the one
  // there before moving on to the second).
  struct AddressSlot {
    const wchar_t* address = nullptr;
    size_t id = 0;
    bool constant = false;  // the text at the address is read-only
  };
  static constexpr size_t kAddressSlots = 4096;
  static size_t AddressIndex(const wchar_t* address) {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
    const auto mixed = static_cast<uint32_t>(bits ^ (bits >> 32)) * 2654435761u;
    return mixed >> 20;  // the top 12 bits
  }
  std::vector<AddressSlot> idsByAddress = std::vector<AddressSlot>(kAddressSlots);
  // Whether the attribute text at the address was found to lie in read-only memory (its
  // number found by AttributeId just now).
  bool ConstantAttribute(const wchar_t* attribute) const {
    const size_t index = AddressIndex(attribute);
    for (const size_t at : {index, (index + 1) & (kAddressSlots - 1)})
      if (idsByAddress[at].address == attribute) return idsByAddress[at].constant;
    return false;
  }
  // Answers by the address of a read-only attribute text and the control (an item handle,
  // from 1): a slot of its own for each address, the last one asked keeping it.
  struct RecentAnswer {
    const wchar_t* attribute = nullptr;
    const wchar_t* value = nullptr;
    int item = 0;
  };
  static constexpr size_t kRecentSlots = 256;
  static size_t RecentIndex(const wchar_t* address) {
    return (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)) * 2654435761u) >> 24;
  }
  std::array<RecentAnswer, kRecentSlots> recent{};

  ReportAnswers reportAnswers;  // report attribute -> kept answer
  struct Column {
    std::wstring engineName;
    bool named = false;
    bool loaded = false;
    const wchar_t* answers[13] = {};  // by kColumnFields, null for none
  };
  // The head a request names column NUMBER (from 1) by.
  std::wstring ColumnHead(size_t number) const;
  // The column fields of the columns from FIRST (from 0) on, up to COUNT of them, in one call:
  // false (nothing kept) unless every answer came back on a line of its own.
  bool AskColumnsTogether(size_t first, size_t count);
  void AskColumnAlone(size_t number);
  std::vector<Column> columns;
  bool columnsLoaded = false;
  size_t column = 0;  // the column delivered last, from 1
  int treeLevels = 0;

  // Per kind, the attributes asked of its controls so far, and whether each failed last.
  std::map<int, std::vector<std::pair<size_t, bool>>> learned;  // attribute numbers
  // The answers of attributes that share one (SharesDefault), by the kind and the way the
  // line gives the attribute's group (GroupKey): taken from a control whose line named nothing
  // of the group, or gave the group in the same words.
  // By KEY * kKindSlots + the kind + 1 (a kind is -1 for none or a GveItemKind).
  std::vector<std::unique_ptr<DefaultSet>> defaultSets;
  static constexpr size_t kKindSlots = GVE_ITEM_WPF + 2;
  // The set for the item's kind and KEY of the group, looked up once an item and group.
  DefaultSet& SetOf(Item& item, size_t group, uint32_t key) {
    // Looked up for each attribute a control's batch reads: the set found before is taken
    // inline.
    if (group < item.groups.size() && item.groups[group].set) return *item.groups[group].set;
    return FindSet(item, group, key);
  }
  [[gnu::noinline]] DefaultSet& FindSet(Item& item, size_t group, uint32_t key) {
    if (group >= item.groups.size()) item.groups.resize(groupsByWord.size());
    DefaultSet*& set = item.groups[group].set;
    if (!set) {
      const size_t at = static_cast<size_t>(key) * kKindSlots + static_cast<size_t>(item.kind + 1);
      if (at >= defaultSets.size()) defaultSets.resize(std::max(at + 1, 2 * defaultSets.size()));
      if (!defaultSets[at]) defaultSets[at] = std::make_unique<DefaultSet>();
      set = defaultSets[at].get();
    }
    return *set;
  }
  // The numbers of the texts the lines give groups in, from 3.
  std::unordered_map<std::wstring, uint32_t> groupTexts;
  // The kind's default of the attribute when the item's line leaves it to the default.
  // By attribute number: the word of its group in a source line, empty when it shares no
  // default (made on first use).
  std::vector<std::wstring> groupWords;
  std::vector<unsigned char> groupKnown;
  const std::wstring& GroupWord(size_t id) {
    // Asked for each attribute a control's batch reads: a word made before is taken inline.
    if (id < groupKnown.size() && groupKnown[id]) return groupWords[id];
    return MakeGroupWord(id);
  }
  [[gnu::noinline]] const std::wstring& MakeGroupWord(size_t id) {
    if (id >= groupKnown.size()) {
      groupKnown.resize(attributeNames.size(), 0);
      groupWords.resize(attributeNames.size());
      groupNumbers.resize(attributeNames.size(), 0);
    }
    if (!groupKnown[id]) {
      groupKnown[id] = 1;
      const std::wstring& attribute = *attributeNames[id];
      if (SharesDefault(attribute)) {
        groupWords[id] = GroupOf(attribute);
        const auto [group, made] = groupsByWord.try_emplace(groupWords[id], groupsByWord.size());
        groupNumbers[id] = group->second;
        if (made) {
          const bool head = HeadWord(groupWords[id]);
          groupHeads.push_back({head, head ? HeadHash(groupWords[id].data(), groupWords[id].size()) : 0});
          if (head) groupBits.Add(groupWords[id], groupHeads.back().hash);
        }
      }
    }
    return groupWords[id];
  }
  // By attribute number: the number of its group word, the same for every attribute of one
  // group (made with the word).
  std::vector<size_t> groupNumbers;
  std::map<std::wstring, size_t> groupsByWord;
  // By group number: whether its word is a HeadWord, and then the word's HeadHash (made with
  // the word, so that a line's heads are searched without reading the word again).
  struct GroupHead {
    bool head;
    uint32_t hash;
  };
  std::vector<GroupHead> groupHeads;
  HeadBits groupBits;  // the marks of the groups' words
  // How the item's line gives the attribute's group: 1 in no way read here (its answer is
  // the item's own), 2 it names nothing of the group (the kind's default), from 3 the number
  // of the group's text in the line (the same text gives the same answers for one kind). The
  // line is read once for each group.
  uint32_t GroupKey(Item& item, size_t id) {
    if (item.line.empty()) return 1;
    const std::wstring& word = GroupWord(id);
    if (word.empty()) return 1;
    const size_t group = groupNumbers[id];
    if (group >= item.groups.size()) item.groups.resize(groupsByWord.size());
    if (!item.groups[group].key) {
      const uint32_t key = MakeGroupKey(item, word, group);
      item.groups[group].key = key;
    }
    return item.groups[group].key;
  }
  // The group's text in the line: every "NAME=VALUE" of the group in line order, each value
  // a quoted text or a plain word, as the source spells it; 1 when some value is neither.
  uint32_t MakeGroupKey(Item& item, const std::wstring& word, size_t number) {
    const GroupHead& group = groupHeads[number];
    if (!group.head) return LineNames(item.line, word) ? 1 : 2;
    const LineHead* first = FirstHead(item, word, number, group.hash);
    if (!first) return 2;
    const std::wstring_view line = item.line;
    // The places and the key are made in buffers the walk keeps: the key is copied only
    // when its text is new.
    std::vector<size_t>& starts = keyStarts;
    starts.clear();
    for (const LineHead* head = first; head; head = NextHead(item, word, head)) {
      // A name inside a quoted value is text, not the group's: such a line is not read here.
      if (head->quoted) return 1;
      starts.push_back(head->start);
    }
    std::sort(starts.begin(), starts.end());
    const std::wstring& source = NamesSyntax();
    std::wstring& key = keyText;
    key.clear();
    for (const size_t start : starts) {
      size_t at = start;
      while (at < line.size() && NameChar(line[at])) ++at;
      if (at >= line.size() || line[at] != L'=') return 1;
      ++at;
      if (at < line.size() && line[at] == L'"') {
        for (++at; at < line.size() && line[at] != L'"'; ++at)
          if (line[at] == L'~') ++at;
        if (at >= line.size()) return 1;
        ++at;
      } else {
        for (; at < line.size() && !Blank(line[at]) && line[at] != L')'; ++at)
          if (line[at] == L'(' || line[at] == L'"' || line[at] == L'~') return 1;
      }
      if (item.lineBegin + at > source.size()) return 1;
      key.append(source, item.lineBegin + start, at - start);
      key += L'\n';
    }
    if (const auto known = groupTexts.find(key); known != groupTexts.end()) return known->second;
    return groupTexts.emplace(key, static_cast<uint32_t>(groupTexts.size() + 3)).first->second;
  }
  std::vector<size_t> keyStarts;
  std::wstring keyText;
  std::vector<LineHead> headsMade;
  // The heads of the item's line that spell WORD (a HeadWord), in line order of equal hashes.
  static bool SpellsWord(const Item& item, const LineHead& head, const std::wstring& word) {
    return head.length == word.size() && item.line.compare(head.start, head.length, word) == 0;
  }
  // The first of them, found by the word's HeadHash: LineNames over the item's line for a
  // HeadWord, through the heads of its names. The heads kept are those of the groups known
  // when they were made: the word of a group made later makes them again.
  const LineHead* FirstHead(Item& item, const std::wstring& word, size_t number, uint32_t hash) {
    if (number >= item.headsGroups) {
      // Made in the walk's buffer and kept at their size: a control's line holds a few.
      LineHeads(item.line, groupBits, headsMade);
      item.heads.assign(headsMade.begin(), headsMade.end());
      item.headsGroups = groupHeads.size();
    }
    auto found = std::lower_bound(item.heads.begin(), item.heads.end(), hash,
                                  [](const LineHead& head, uint32_t h) { return head.hash < h; });
    for (; found != item.heads.end() && found->hash == hash; ++found)
      if (SpellsWord(item, *found, word)) return &*found;
    return nullptr;
  }
  static const LineHead* NextHead(const Item& item, const std::wstring& word, const LineHead* head) {
    const uint32_t hash = head->hash;
    for (++head; head != item.heads.data() + item.heads.size() && head->hash == hash; ++head)
      if (SpellsWord(item, *head, word)) return head;
    return nullptr;
  }
  bool Default(Item& item, size_t id, const wchar_t** value) {
    const uint32_t key = GroupKey(item, id);
    if (key == 1) return false;
    const DefaultSet& set = SetOf(item, groupNumbers[id], key);
    if (id >= set.known.size() || !set.known[id]) return false;
    *value = set.values[id];
    return true;
  }
  void NoteDefault(Item& item, size_t id, const wchar_t* value) {
    const uint32_t key = GroupKey(item, id);
    if (key == 1) return;
    DefaultSet& set = SetOf(item, groupNumbers[id], key);
    if (id >= set.known.size()) {
      set.known.resize(attributeNames.size(), 0);
      set.values.resize(attributeNames.size(), nullptr);
    }
    if (set.known[id]) return;
    set.known[id] = 1;
    set.values[id] = value;
  }
  bool batching = true;  // off for a crosstab, whose describe reruns a failing list on itself
  // By attribute number: whether it is a BatchedAttribute (0 not known yet, 1 no, 2 yes).
  std::vector<unsigned char> batched;
  bool Batched(size_t id) {
    if (id >= batched.size()) batched.resize(attributeNames.size(), 0);
    if (!batched[id]) batched[id] = BatchedAttribute(*attributeNames[id]) ? 2 : 1;
    return batched[id] == 2;
  }
  // By attribute number: the form of a control's answer (0 not known yet, else the form
  // plus 1). For a control not named "gridvale" the form follows from the attribute alone.
  std::vector<unsigned char> itemForms;
  AnswerForm ItemAnswerForm(const Item& item, size_t id) {
    if (SameWithoutCase(item.engineName.c_str(), L"gridvale"))
      return FormOfAnswer(item.engineName + L"." + *attributeNames[id]);
    if (id >= itemForms.size()) itemForms.resize(attributeNames.size(), 0);
    if (!itemForms[id])
      itemForms[id] = static_cast<unsigned char>(1 + static_cast<int>(FormOfAnswer(L"x." + *attributeNames[id])));
    return static_cast<AnswerForm>(itemForms[id] - 1);
  }
};

// The answers of NAME.ATTRIBUTE for each attribute, asked in as few describe calls as
// the failures allow. Each call starts with NAME.type, which answers one non-empty
// line, so that the answer of the first attribute is never the empty text a failure
// right behind it would leave. The answers are joined by line feeds; a failing request
// ends the list with "!" right behind the last good answer. A quoted answer that may go
// on over the next line is asked alone, as is every request after a call that cannot
// be read back.
void GveWalk::AskTogether(const std::wstring& name, const std::vector<std::wstring>& attributes,
                          std::vector<BatchAnswer>* answers, const wchar_t* lead, bool probe) {
  std::vector<const std::wstring*> listed;
  listed.reserve(attributes.size());
  for (const std::wstring& attribute : attributes) listed.push_back(&attribute);
  AskTogether(name, listed, answers, lead, probe);
}

void GveWalk::AskTogether(const std::wstring& name, const std::vector<const std::wstring*>& attributes,
                          std::vector<BatchAnswer>* answers, const wchar_t* lead, bool probe) {
  answers->assign(attributes.size(), BatchAnswer{});
  size_t start = 0;
  // The request and its answer's lines (each line's start and length) are made in buffers
  // the walk keeps.
  std::wstring& request = batchRequest;
  std::vector<std::pair<size_t, size_t>>& lines = batchLines;
  while (start < attributes.size()) {
    request.assign(name);
    request += L'.';
    request += lead;
    request.reserve(request.size() + (attributes.size() - start) * (name.size() + 24));
    for (size_t i = start; i < attributes.size(); ++i) {
      request += L' ';
      request += name;
      request += L'.';
      request += *attributes[i];
    }
    // The answer is kept whole: its lines are the answers handed out.
    wchar_t* text = KeepBatch(GveDescribe(report, request.c_str()));
    if (!text) return;
    size_t size = AnswerLength(text);
    const bool failed = size && text[size - 1] == L'!';
    if (failed) text[--size] = L'\0';
    lines.clear();
    for (size_t at = 0;;) {
      const wchar_t* end = static_cast<const wchar_t*>(wmemchr(text + at, L'\n', size - at));
      const size_t stop = end ? static_cast<size_t>(end - text) : size;
      lines.emplace_back(at, stop - at);
      if (!end) break;
      text[stop] = L'\0';
      at = stop + 1;
    }
    if (lines[0].second == 0 || text[lines[0].first] == L'"') return;
    const size_t count = attributes.size() - start;
    if (lines.size() - 1 > count || (!failed && lines.size() - 1 != count)) return;
    size_t next = start;
    bool alone = false;
    for (size_t j = 1; j < lines.size(); ++j, ++next) {
      const wchar_t* line = text + lines[j].first;
      const size_t length = lines[j].second;
      if (length && line[0] == L'"' && !WholeQuoted(line, length)) {
        alone = true;
        break;
      }
      BatchAnswer& answer = (*answers)[next];
      if (length == 1 && (line[0] == L'?' || line[0] == L'!')) {
        answer.state = BatchAnswer::kNone;
      } else {
        answer.state = BatchAnswer::kText;
        answer.text = line;
        answer.length = length;
      }
    }
    if (alone) {
      std::wstring single;
      BatchAnswer& answer = (*answers)[next];
      if (Ask(name + L"." + *attributes[next], &single)) {
        answer.state = BatchAnswer::kText;
        answer.length = single.size();
        answer.text = Keep(std::move(single));
      } else {
        answer.state = BatchAnswer::kNone;
      }
      start = next + 1;
    } else if (failed) {
      if (next >= attributes.size()) return;
      (*answers)[next].state = BatchAnswer::kNone;
      (*answers)[next].failed = true;
      // Probing a section: its first request failing says the section is not there.
      if (probe && next == 0) return;
      start = next + 1;
    } else {
      return;
    }
  }
}

void GveWalk::AskTypesAndBands(const std::vector<std::wstring>& names,
                               std::vector<std::pair<std::wstring, std::wstring>>* out,
                               std::vector<unsigned char>* known) {
  out->assign(names.size(), {});
  known->assign(names.size(), 0);
  std::vector<size_t> plain;  // indexes of the plainly named
  for (size_t i = 0; i < names.size(); ++i)
    if (PlainWord(names[i])) plain.push_back(i);
  std::wstring request;
  std::vector<std::pair<size_t, size_t>> lines;  // each line's start and length
  for (size_t start = 0; start < plain.size(); start += 100) {
    const size_t end = std::min(plain.size(), start + 100);
    request.clear();
    for (size_t i = start; i < end; ++i) {
      const std::wstring& name = names[plain[i]];
      if (!request.empty()) request += L' ';
      request += name;
      request += L".type ";
      request += name;
      request += L".band";
    }
    wchar_t* raw = GveDescribe(report, request.c_str());
    if (!raw) continue;
    const std::wstring text = raw;
    GveFreeString(raw);
    lines.clear();
    for (size_t at = 0;;) {
      const size_t next = text.find(L'\n', at);
      lines.emplace_back(at, (next == std::wstring::npos ? text.size() : next) - at);
      if (next == std::wstring::npos) break;
      at = next + 1;
    }
    if (lines.size() != 2 * (end - start)) continue;
    bool readable = true;
    for (const auto& [at, length] : lines) {
      const wchar_t* line = text.c_str() + at;
      readable = readable && length && line[0] != L'"' && !(length == 1 && (line[0] == L'!' || line[0] == L'?')) &&
                 line[length - 1] != L'!';
    }
    if (!readable) continue;
    for (size_t i = start; i < end; ++i) {
      const auto& type = lines[2 * (i - start)];
      const auto& band = lines[2 * (i - start) + 1];
      (*out)[plain[i]] = {text.substr(type.first, type.second), text.substr(band.first, band.second)};
      (*known)[plain[i]] = 1;
    }
  }
}

void GveWalk::AskKept(const std::wstring& name, const wchar_t* lead, const std::vector<std::wstring>& attributes,
                      ReportAnswers* kept) {
  std::vector<const std::wstring*> listed;
  listed.reserve(attributes.size());
  for (const std::wstring& attribute : attributes) listed.push_back(&attribute);
  std::vector<const wchar_t*> answers(attributes.size(), nullptr);
  AskKept(name, lead, listed, answers.data());
  for (size_t i = 0; i < attributes.size(); ++i) (*kept)[attributes[i]] = answers[i];
}

void GveWalk::AskKept(const std::wstring& name, const wchar_t* lead, const std::vector<const std::wstring*>& attributes,
                      const wchar_t** kept) {
  std::vector<BatchAnswer> answers;
  AskTogether(name, attributes, &answers, lead);
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::wstring request = name + L"." + *attributes[i];
    if (answers[i].state == BatchAnswer::kUnknown) {
      // Whatever the list left unread is asked alone.
      kept[i] = Attribute(request);
    } else {
      kept[i] = answers[i].state == BatchAnswer::kText
                    ? KeepInForm(FormOfAnswer(request), answers[i].text, answers[i].length)
                    : nullptr;
    }
  }
}

// The fields of a column as the walk asks them: first the type word and the yes/no values,
// whose answers are one line, then texts, which may be raw texts holding the separator.
static const wchar_t* const kColumnFields[13] = {
    L"coltype",   L"update", L"key",        L"identity",      L"criteria.dialog", L"updatewhereclause",
    L"binaryhex", L"dbname", L"validation", L"validationmsg", L"values",          L"compute",
    L"initial"};
constexpr size_t kColumnFlagCount = 7;  // the type word and the values
enum ColumnField : size_t {
  kColType,
  kUpdate,
  kKey,
  kIdentity,
  kCriteriaDialog,
  kUpdateWhereClause,
  kBinaryHex,
  kDbName,
  kValidation,
  kValidationMessage,
  kValues,
  kCompute,
  kInitial
};
// The columns asked in one call.
constexpr size_t kColumnsTogether = 16;

void GveWalk::LoadColumns() {
  columnsLoaded = true;
  std::wstring answer;
  if (!Ask(L"gridvale.table.columns", &answer)) return;
  for (const std::wstring& name : SplitTabs(answer)) {
    Column entry;
    entry.engineName = name;
    entry.named = SourceNames(name);
    columns.push_back(entry);
  }
}

std::wstring GveWalk::ColumnHead(size_t number) const {
  // A request reads a word as the column's name; a column whose name is no such word
  // ("3c", "a b", "#2", a non-ASCII one) is asked by its number.
  const std::wstring& name = columns[number - 1].engineName;
  return NameWord(name) ? name : L"#" + std::to_wstring(number);
}

bool GveWalk::AskColumnsTogether(size_t first, size_t count) {
  std::vector<std::wstring> heads;
  std::wstring request;
  for (size_t c = first; c < first + count; ++c) {
    heads.push_back(ColumnHead(c + 1));
    for (const wchar_t* field : kColumnFields) {
      if (!request.empty()) request += L' ';
      request += heads.back();
      request += L'.';
      request += field;
    }
  }
  wchar_t* raw = GveDescribe(report, request.c_str());
  if (!raw) return false;
  texts.emplace_back(raw);
  GveFreeString(raw);
  std::wstring& answer = texts.back();
  // A failing request ends the answer with "!", and a text may end so too; a text holding
  // a line feed gives more lines than requests: either way each column is asked on its own.
  if (answer.empty() || answer.back() == L'!') return false;
  std::vector<std::pair<size_t, size_t>> lines;
  lines.reserve(count * std::size(kColumnFields));
  for (size_t at = 0;;) {
    const size_t end = answer.find(L'\n', at);
    lines.emplace_back(at, (end == std::wstring::npos ? answer.size() : end) - at);
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  if (lines.size() != count * std::size(kColumnFields)) return false;
  for (size_t c = 0; c < count; ++c) {
    const auto* line = &lines[c * std::size(kColumnFields)];
    // The type word answers every column with a plain word; a value quoted over more than
    // one line is no answer of one line.
    if (line[0].second == 0 || answer[line[0].first] == L'"') return false;
    for (size_t f = 1; f < kColumnFlagCount; ++f)
      if (line[f].second && answer[line[f].first] == L'"' &&
          !WholeQuoted(answer.c_str() + line[f].first, line[f].second))
        return false;
  }
  for (const auto& [at, length] : lines)
    if (at + length < answer.size()) answer[at + length] = L'\0';
  static const std::vector<AnswerForm> forms = [] {
    std::vector<AnswerForm> made(std::size(kColumnFields));
    for (size_t f = 0; f < made.size(); ++f) made[f] = FormOfAnswer(std::wstring(L"x.") + kColumnFields[f]);
    return made;
  }();
  for (size_t c = 0; c < count; ++c) {
    Column& entry = columns[first + c];
    const std::wstring& head = heads[c];
    // A column named like the report answers in the report's forms.
    const bool reportLike = SameWithoutCase(head.c_str(), L"gridvale");
    for (size_t f = 0; f < std::size(kColumnFields); ++f) {
      const auto& [at, length] = lines[c * std::size(kColumnFields) + f];
      const wchar_t* text = answer.c_str() + at;
      if (length == 1 && (text[0] == L'!' || text[0] == L'?')) {
        entry.answers[f] = nullptr;
        continue;
      }
      const AnswerForm form = reportLike ? FormOfAnswer(head + L"." + kColumnFields[f]) : forms[f];
      entry.answers[f] = KeepInForm(form, text, length);
    }
    entry.loaded = true;
  }
  return true;
}

void GveWalk::AskColumnAlone(size_t number) {
  Column& entry = columns[number - 1];
  entry.loaded = true;
  const std::wstring head = ColumnHead(number);
  // The yes/no values in one call, the type word leading the list.
  static const std::vector<std::wstring> flags(std::begin(kColumnFields) + 1,
                                               std::begin(kColumnFields) + kColumnFlagCount);
  std::vector<const std::wstring*> listed;
  for (const std::wstring& flag : flags) listed.push_back(&flag);
  AskKept(head, L"coltype", listed, entry.answers + 1);
  // A crosstab answers a list its source fails on all by itself: it is asked one by one.
  if (!batching || !AskColumnTexts(head, entry.answers)) {
    entry.answers[kColType] = Attribute(head + L".coltype");
    for (size_t f = kColumnFlagCount; f < std::size(kColumnFields); ++f)
      entry.answers[f] = Attribute(head + L"." + kColumnFields[f]);
  }
}

bool GveWalk::AskColumnTexts(const std::wstring& head, const wchar_t** kept) {
  std::wstring request = head + L".coltype";
  for (size_t f = kColumnFlagCount; f < std::size(kColumnFields); ++f) {
    request += L' ';
    request += head;
    request += L'.';
    request += kColumnFields[f];
  }
  wchar_t* raw = GveDescribe(report, request.c_str());
  if (!raw) return false;
  const std::wstring answer = raw;
  GveFreeString(raw);
  // A failing request ends the answer with "!", and a text may end so too: either way each
  // is asked alone, as is every text when one holds a line feed (the lines do not match).
  if (answer.empty() || answer.back() == L'!') return false;
  std::vector<std::wstring> lines;
  for (size_t at = 0;;) {
    const size_t end = answer.find(L'\n', at);
    lines.push_back(answer.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  if (lines.size() != 1 + std::size(kColumnFields) - kColumnFlagCount || lines[0].empty()) return false;
  // As Attribute keeps an answer asked alone: "!" and "?" are none.
  auto keep = [&](const wchar_t* attribute, std::wstring& text) -> const wchar_t* {
    if (text == L"!" || text == L"?") return nullptr;
    return Keep(AnswerText(head + L"." + attribute, std::move(text)));
  };
  kept[kColType] = keep(kColumnFields[kColType], lines[0]);
  for (size_t f = kColumnFlagCount; f < std::size(kColumnFields); ++f)
    kept[f] = keep(kColumnFields[f], lines[f - kColumnFlagCount + 1]);
  return true;
}

bool GveWalk::DeliverColumn(GveWalkColumn* out) {
  if (column >= columns.size()) return false;
  Column& entry = columns[column++];
  if (!entry.loaded) {
    // This column and the next ones not asked yet in one call; whatever that cannot give is
    // asked column by column.
    size_t count = 0;
    while (count < kColumnsTogether && column - 1 + count < columns.size() && !columns[column - 1 + count].loaded)
      ++count;
    if (!batching || !AskColumnsTogether(column - 1, count)) AskColumnAlone(column);
  }
  if (!out) return true;
  auto text = [&](size_t field) {
    const wchar_t* value = entry.answers[field];
    return value && wcscmp(value, L"?") != 0 ? value : nullptr;
  };
  auto flag = [&](size_t field) {
    const wchar_t* value = text(field);
    return value && (IsYes(value) || _wtoi(value) != 0) ? 1 : 0;
  };
  *out = GveWalkColumn{};
  out->number = static_cast<int>(column);
  out->name = entry.named ? entry.engineName.c_str() : nullptr;
  out->engineName = entry.engineName.c_str();
  out->type = text(kColType);
  out->dbName = text(kDbName);
  out->validation = text(kValidation);
  out->validationMessage = text(kValidationMessage);
  out->values = text(kValues);
  out->compute = text(kCompute);
  out->initial = text(kInitial);
  out->update = flag(kUpdate);
  out->key = flag(kKey);
  out->identity = flag(kIdentity);
  out->criteriaDialog = flag(kCriteriaDialog);
  out->updateWhereClause = flag(kUpdateWhereClause);
  out->binaryHex = flag(kBinaryHex);
  return true;
}

const wchar_t* GveWalk::ItemValue(Item& item, const wchar_t* attribute) {
  const size_t id = AttributeId(attribute);
  auto record = [&](size_t at, const wchar_t* value) {
    if (at >= item.answers.size()) item.answers.resize(attributeNames.size());
    item.answers[at] = {value, true};
  };
  if (item.Asked(id)) return item.answers[id].value;
  const std::wstring& name = *attributeNames[id];
  if (const wchar_t* shared = nullptr; Default(item, id, &shared)) {
    record(id, shared);
    return shared;
  }
  if (batching && BatchedKind(item.kind) && PlainWord(item.engineName) && Batched(id)) {
    auto& list = learned[item.kind];
    bool listed = false;
    for (size_t i = 0; i < list.size() && !listed; ++i) listed = list[i].first == id;
    if (!listed) list.emplace_back(id, false);
    if (!item.fetched) {
      item.fetched = true;
      // Those that failed last go last: a failure ends a call, and one at the end ends
      // nothing still to ask.
      // The lists are made in buffers the walk keeps.
      std::vector<const std::wstring*>& asked = batchAsked;
      std::vector<size_t>& where = batchWhere;
      asked.clear();
      where.clear();
      for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < list.size(); ++i)
          if (list[i].second == (pass == 1)) {
            const size_t at = list[i].first;
            if (item.Asked(at)) continue;
            // What the line leaves to the kind's default is not asked again.
            if (const wchar_t* shared = nullptr; at != id && Default(item, at, &shared)) {
              record(at, shared);
              continue;
            }
            asked.push_back(attributeNames[at]);
            where.push_back(i);
          }
      std::vector<BatchAnswer>& answers = batchAnswers;
      AskTogether(item.engineName, asked, &answers);
      for (size_t i = 0; i < asked.size(); ++i) {
        if (answers[i].state == BatchAnswer::kUnknown) continue;
        list[where[i]].second = answers[i].failed;
        const size_t at = list[where[i]].first;
        if (item.Asked(at)) continue;
        record(at, answers[i].state == BatchAnswer::kText
                       ? KeepInForm(ItemAnswerForm(item, at), answers[i].text, answers[i].length)
                       : nullptr);
        NoteDefault(item, at, item.answers[at].value);
      }
      if (item.Asked(id)) return item.answers[id].value;
    }
  }
  const wchar_t* value = Attribute(item.engineName + L"." + name);
  record(id, value);
  NoteDefault(item, id, value);
  return value;
}

int GveWalk::GroupFlag(int level, const wchar_t* flag) const {
  int seen = 0;
  for (size_t at = lowerSyntax.find(L"group("); at != std::wstring::npos; at = lowerSyntax.find(L"group(", at + 1)) {
    if (at && !Blank(lowerSyntax[at - 1])) continue;
    if (++seen != level) continue;
    // The words of the line outside its quoted texts and parenthesized lists. A word may
    // follow a quoted text with no blank between: the engine writes `sort="a A"newpage=yes`.
    const std::wstring wanted = std::wstring(flag) + L"=";
    bool quoted = false;
    int depth = 0;
    for (size_t i = at + 6; i < lowerSyntax.size(); ++i) {
      const wchar_t c = lowerSyntax[i];
      if (quoted) {
        if (c == L'~') ++i;
        else if (c == L'"') quoted = false;
        continue;
      }
      if (c == L'"') {
        quoted = true;
      } else if (c == L'(') {
        ++depth;
      } else if (c == L')') {
        if (depth == 0) return 0;
        --depth;
      } else if (c == L'\n' && depth == 0) {
        return 0;
      } else if (depth == 0 &&
                 (Blank(lowerSyntax[i - 1]) || lowerSyntax[i - 1] == L'(' || lowerSyntax[i - 1] == L'"') &&
                 lowerSyntax.compare(i, wanted.size(), wanted) == 0) {
        const size_t value = i + wanted.size();
        return lowerSyntax.compare(value, 3, L"yes") == 0 || lowerSyntax.compare(value, 1, L"1") == 0 ? 1 : 0;
      }
    }
    return 0;
  }
  return 0;
}

std::wstring GveWalk::GroupSort(int level) const {
  int seen = 0;
  for (size_t at = lowerSyntax.find(L"group("); at != std::wstring::npos; at = lowerSyntax.find(L"group(", at + 1)) {
    if (at && !Blank(lowerSyntax[at - 1])) continue;
    if (++seen != level) continue;
    // The value of sort= at the line's own depth, outside quoted texts.
    bool quoted = false;
    int depth = 0;
    size_t value = std::wstring::npos;
    for (size_t i = at + 6; i < lowerSyntax.size() && value == std::wstring::npos; ++i) {
      const wchar_t c = lowerSyntax[i];
      if (quoted) {
        if (c == L'~') ++i;
        else if (c == L'"') quoted = false;
      } else if (c == L'"') {
        quoted = true;
      } else if (c == L'(') {
        ++depth;
      } else if (c == L')') {
        if (depth == 0) return L"";
        --depth;
      } else if (c == L'\n' && depth == 0) {
        return L"";
      } else if (depth == 0 && Blank(lowerSyntax[i - 1]) && lowerSyntax.compare(i, 6, L"sort=\"") == 0) {
        value = i + 6;
      }
    }
    if (value == std::wstring::npos) return L"";
    std::wstring text;
    for (size_t i = value; i < syntax.size() && syntax[i] != L'"'; ++i) {
      if (syntax[i] == L'~' && i + 1 < syntax.size()) ++i;
      text += syntax[i];
    }
    // Words outside parentheses and quotes; a lone A or D ends a key.
    std::wstring keys, key, word;
    int nesting = 0;
    bool inQuote = false;
    auto endWord = [&] {
      if (word.empty()) return;
      if (word == L"A" || word == L"D" || word == L"a" || word == L"d") {
        if (!key.empty()) {
          if (!keys.empty()) keys += L", ";
          keys += key + L" " + static_cast<wchar_t>(towupper(word[0]));
        }
        key.clear();
      } else {
        if (!key.empty()) key += L" ";
        key += word;
      }
      word.clear();
    };
    for (wchar_t c : text) {
      if (inQuote) {
        word += c;
        if (c == L'"' || c == L'\'') inQuote = false;
      } else if (c == L'"' || c == L'\'') {
        inQuote = true;
        word += c;
      } else if (c == L'(') {
        ++nesting;
        word += c;
      } else if (c == L')') {
        if (nesting > 0) --nesting;
        word += c;
      } else if (Blank(c) && nesting == 0) {
        endWord();
      } else {
        word += c;
      }
    }
    endWord();
    if (!key.empty()) {
      if (!keys.empty()) keys += L", ";
      keys += key + L" A";
    }
    return keys;
  }
  return L"";
}

std::wstring GveWalk::GroupColumns(int level, int* count) const {
  *count = 0;
  int seen = 0;
  for (size_t at = lowerSyntax.find(L"group("); at != std::wstring::npos; at = lowerSyntax.find(L"group(", at + 1)) {
    if (at && !Blank(lowerSyntax[at - 1])) continue;
    if (++seen != level) continue;
    const size_t by = lowerSyntax.find(L"by=(", at);
    const size_t lineEnd = lowerSyntax.find(L'\n', at);
    if (by == std::wstring::npos || (lineEnd != std::wstring::npos && by > lineEnd)) return L"";
    // The list ends at its own closing parenthesis: an expression in quotes, or one with
    // parentheses of its own, is one entry.
    std::wstring names;
    std::wstring entry;
    auto take = [&] {
      if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
      if (!entry.empty()) {
        if (!names.empty()) names += L", ";
        names += entry;
        ++*count;
      }
      entry.clear();
    };
    bool quoted = false;
    int depth = 0;
    for (size_t i = by + 4; i < syntax.size(); ++i) {
      const wchar_t c = syntax[i];
      if (quoted) {
        entry += c;
        if (c == L'~' && i + 1 < syntax.size()) {
          entry += syntax[++i];
        } else if (c == L'"') {
          quoted = false;
        }
        continue;
      }
      if (c == L'"') {
        quoted = true;
      } else if (c == L'(') {
        ++depth;
      } else if (c == L')') {
        if (depth == 0) {
          take();
          return names;
        }
        --depth;
      } else if (depth == 0 && (c == L',' || Blank(c))) {
        take();
        continue;
      }
      entry += c;
    }
    *count = 0;
    return L"";
  }
  return L"";
}

namespace {

// The engine names an unnamed column control after its column, so two of one column share
// a name and every request for the second reaches the first. In the source as the engine
// writes it (each control a line "kind(name=NAME ..."), every later control of a name
// already used is given a name of its own ("NAME_2", ... that neither the source nor another
// control uses) in a copy of the source in `syntax`: true when one was renamed. LOWER is the
// source lower-cased character by character: the names are compared as views of it.
bool NameControlsApart(const std::wstring& source, const std::wstring& lower,
                       const std::unordered_map<std::wstring, GveWalk::SourceName>& sources, std::wstring* syntax) {
  static const std::wstring key = L"(name=";
  // Each control's name and where it starts, in source order.
  struct Named {
    std::wstring_view name;
    size_t start;
  };
  std::vector<Named> named;
  named.reserve(256);
  for (size_t line = 0; line < source.size();) {
    size_t word = line;
    while (word < source.size() && Letter(source[word])) ++word;
    if (word > line && source.compare(word, key.size(), key) == 0) {
      const size_t start = word + key.size();
      size_t end = start;
      while (end < source.size() && (LetterOrDigit(source[end]) || source[end] == L'_' || source[end] == L'$')) ++end;
      if (end > start) named.push_back({std::wstring_view(lower).substr(start, end - start), start});
    }
    const size_t next = source.find(L'\n', line);
    if (next == std::wstring::npos) break;
    line = next + 1;
  }
  // The names seen so far in a table of their places in `named` (open addressing, one block
  // for all): a name found there repeats an earlier one.
  size_t capacity = 64;
  while (capacity < named.size() * 2) capacity *= 2;
  std::vector<uint32_t> table(capacity, UINT32_MAX);
  std::vector<std::pair<size_t, size_t>> repeats;  // place and length of a repeated name
  std::vector<std::wstring_view> distinct;
  distinct.reserve(named.size());
  for (size_t i = 0; i < named.size(); ++i) {
    const std::wstring_view name = named[i].name;
    size_t at = HeadHash(name.data(), name.size()) & (capacity - 1);
    for (; table[at] != UINT32_MAX; at = (at + 1) & (capacity - 1))
      if (named[table[at]].name == name) break;
    if (table[at] != UINT32_MAX) {
      repeats.emplace_back(named[i].start, name.size());
    } else {
      table[at] = static_cast<uint32_t>(i);
      distinct.push_back(name);
    }
  }
  if (repeats.empty()) return false;
  // The copy is made only when a name repeats: the names in use are the source's and those
  // of every control.
  *syntax = source;
  std::set<std::wstring> used;
  for (const auto& source : sources) used.insert(source.first);
  for (const std::wstring_view name : distinct) used.emplace(name);
  // From the back, so that the places before stay where they are.
  for (auto repeat = repeats.rbegin(); repeat != repeats.rend(); ++repeat) {
    const std::wstring base = Lower(syntax->substr(repeat->first, repeat->second));
    std::wstring made;
    for (int k = 2;; ++k) {
      made = base + L"_" + std::to_wstring(k);
      if (!used.count(made)) break;
    }
    used.insert(made);
    syntax->replace(repeat->first, repeat->second, made);
  }
  return true;
}

}  // namespace

GveWalk* GveWalkOpen(GveObject* report) { return GveWalkOpenEx(report, 0); }

GveWalk* GveWalkOpenEx(GveObject* report, int mayChange) {
  if (!report) return nullptr;
  auto* walk = new (std::nothrow) GveWalk;
  if (!walk) return nullptr;
  walk->report = report;
  std::wstring answer;
  // The source first. Asking for the object list names the unnamed controls of the report
  // asked, so unless the caller lets it change the walk asks a copy built from the source
  // and leaves the caller's as it is.
  if (walk->Ask(L"gridvale.syntax", &answer)) walk->syntax = std::move(answer);
  walk->lowerSyntax = Lower(walk->syntax);
  walk->CollectSourceNames();
  // A crosstab (processing 4) answers a list its source fails on all by itself.
  walk->batching = walk->Ask(L"gridvale.processing", &answer) && _wtoi(answer.c_str()) != 4;
  // Controls that share a name are asked through a copy in which each has its own; the
  // walk's source is then that copy's, so that whoever writes it back addresses each alone.
  std::wstring apart;
  const bool renamed = NameControlsApart(walk->syntax, walk->lowerSyntax, walk->sources, &apart);
  if (!mayChange || renamed) {
    GveObject* copy = walk->syntax.empty()
                          ? nullptr
                          : GveCreateFromSyntax((renamed ? apart : walk->syntax).c_str(), nullptr, nullptr, 0);
    if (copy) {
      walk->copy = copy;
      walk->report = copy;
      if (renamed) {
        walk->namesSyntax = std::move(walk->syntax);
        walk->syntax = std::move(apart);
        walk->namesLower = std::move(walk->lowerSyntax);
        walk->lowerSyntax = Lower(walk->syntax);
      }
    }
  }
  // Bands, in canvas order.
  std::vector<std::wstring> names;
  if (walk->Ask(L"gridvale.bands", &answer)) names = SplitTabs(answer);
  std::vector<Band> background, headers, groupHeaders, detail, trailers, summary, footer, foreground;
  int headerIndex = 0;
  for (const std::wstring& name : names) {
    Band band;
    band.name = name;
    const std::wstring lower = Lower(name);
    int kind = 0, level = 0;
    if (lower == L"background") {
      kind = GVE_BAND_BACKGROUND;
    } else if (lower == L"foreground") {
      kind = GVE_BAND_FOREGROUND;
    } else if (lower == L"header" || lower.rfind(L"header[", 0) == 0) {
      kind = GVE_BAND_HEADER;
      band.record.headerIndex = headerIndex++;
    } else if (lower == L"detail") {
      kind = GVE_BAND_DETAIL;
    } else if (lower == L"summary") {
      kind = GVE_BAND_SUMMARY;
    } else if (lower == L"footer") {
      kind = GVE_BAND_FOOTER;
    } else if (lower.rfind(L"header.", 0) == 0 || lower.rfind(L"tree.level.", 0) == 0) {
      kind = GVE_BAND_GROUP_HEADER;
      level = _wtoi(lower.c_str() + lower.find_last_of(L'.') + 1);
      if (lower.rfind(L"tree.", 0) == 0) {
        walk->tree = true;
        ++walk->treeLevels;
      }
    } else if (lower.rfind(L"trailer.", 0) == 0) {
      kind = GVE_BAND_GROUP_TRAILER;
      level = _wtoi(lower.c_str() + 8);
    } else {
      continue;
    }
    band.record.kind = kind;
    band.record.level = level;
    if (kind != GVE_BAND_BACKGROUND && kind != GVE_BAND_FOREGROUND) {
      std::wstring prefix = L"gridvale.";
      std::wstring attribute;
      if (kind == GVE_BAND_GROUP_HEADER || kind == GVE_BAND_GROUP_TRAILER) {
        const std::wstring side = kind == GVE_BAND_GROUP_HEADER ? L"header" : L"trailer";
        prefix += side + L"." + std::to_wstring(level) + L".";
        band.columns = walk->GroupColumns(level, &band.record.groupColumnCount);
      } else {
        prefix += name + L".";
      }
      band.record.height = walk->Number(prefix + L"height", 0);
      std::wstring text;
      // The engine answers "yes" or "no".
      if (walk->Ask(prefix + L"height.autosize", &text))
        band.record.heightAutosize = Lower(text) == L"yes" || _wtoi(text.c_str()) != 0 ? 1 : 0;
      if (walk->Ask(prefix + L"pointer", &text)) band.pointer = Normalized(text);
      for (int i = 0; i < 12; ++i)
        if (walk->Ask(prefix + kBackground[i], &text)) band.background[i] = Normalized(text);
      if (kind == GVE_BAND_GROUP_HEADER && !walk->tree) {
        band.record.newPage = walk->GroupFlag(level, L"newpage");
        band.record.resetPageCount = walk->GroupFlag(level, L"resetpagecount");
        band.record.headerSuppress = walk->GroupFlag(level, L"header.suppress");
        band.sort = walk->GroupSort(level);
      }
    }
    switch (kind) {
      case GVE_BAND_BACKGROUND:
        background.push_back(band);
        break;
      case GVE_BAND_HEADER:
        headers.push_back(band);
        break;
      case GVE_BAND_GROUP_HEADER:
        groupHeaders.push_back(band);
        break;
      case GVE_BAND_DETAIL:
        detail.push_back(band);
        break;
      case GVE_BAND_GROUP_TRAILER:
        trailers.insert(trailers.begin(), band);
        break;
      case GVE_BAND_SUMMARY:
        summary.push_back(band);
        break;
      case GVE_BAND_FOOTER:
        footer.push_back(band);
        break;
      default:
        foreground.push_back(band);
        break;
    }
  }
  for (auto* part : {&background, &headers, &groupHeaders, &detail, &trailers, &summary, &footer, &foreground})
    for (Band& band : *part) walk->bands.push_back(band);
  // Controls, each to its band, in source order within the band.
  if (walk->Ask(L"gridvale.objects", &answer)) {
    const std::vector<std::wstring> objects = SplitTabs(answer);
    // The types and bands of many controls in one call each; what that cannot give is
    // asked control by control below.
    std::vector<std::pair<std::wstring, std::wstring>> typesAndBands;
    std::vector<unsigned char> typedAndBanded;
    if (walk->batching) walk->AskTypesAndBands(objects, &typesAndBands, &typedAndBanded);
    walk->items.reserve(objects.size());
    // Each band's name lower-cased, and as a group header names it (a tree level's band is
    // "header.N" to its controls).
    std::vector<std::pair<std::wstring, std::wstring>> bandNames;
    for (const Band& owner : walk->bands) {
      std::wstring lower = Lower(owner.name);
      std::wstring asGroup = lower.rfind(L"tree.level.", 0) == 0 ? L"header." + lower.substr(11) : lower;
      bandNames.emplace_back(std::move(lower), std::move(asGroup));
    }
    for (size_t object = 0; object < objects.size(); ++object) {
      const std::wstring& name = objects[object];
      Item item(&walk->arena);
      item.engineName = name;
      const std::wstring lowerName = Lower(name);
      const auto source = walk->sources.find(lowerName);
      item.named = source != walk->sources.end();
      if (item.named && source->second.lined) {
        // Each control takes its line once: the names of the list are apart.
        GveWalk::SourceLine& line = source->second.line;
        item.line = line.text;
        line.text = {};
        item.lineBegin = line.begin;
      }
      std::wstring type, band;
      bool typed = false, banded = false;
      // The type and the band in one call where the name lets the request scanner read
      // both; whatever that leaves unread is asked alone.
      if (object < typedAndBanded.size() && typedAndBanded[object]) {
        type = std::move(typesAndBands[object].first);
        band = std::move(typesAndBands[object].second);
        typed = banded = true;
      } else if (walk->batching && PlainWord(name)) {
        static const std::vector<std::wstring> kTypeAndBand = {L"type", L"band"};
        std::vector<BatchAnswer> answers;
        walk->AskTogether(name, kTypeAndBand, &answers);
        if (answers[0].state != BatchAnswer::kUnknown) {
          typed = answers[0].state == BatchAnswer::kText;
          if (typed) type = answers[0].Text();
          if (answers[1].state == BatchAnswer::kUnknown) {
            banded = walk->Ask(name + L".band", &band);
          } else if (answers[1].state == BatchAnswer::kText) {
            banded = true;
            band = answers[1].Text();
          }
        } else {
          typed = walk->Ask(name + L".type", &type);
          banded = walk->Ask(name + L".band", &band);
        }
      } else {
        typed = walk->Ask(name + L".type", &type);
        banded = walk->Ask(name + L".band", &band);
      }
      if (typed) item.kind = KindOfType(Normalized(type));
      walk->items.push_back(std::move(item));
      const int index = static_cast<int>(walk->items.size());
      if (!banded) continue;
      band = Lower(Normalized(band));
      for (size_t b = 0; b < walk->bands.size(); ++b) {
        const std::wstring& lower = bandNames[b].first;
        if (band == lower || band == bandNames[b].second || (band == L"header" && lower == L"header[1]")) {
          walk->bands[b].items.push_back(index);
          break;
        }
      }
    }
  }
  for (Band& band : walk->bands) {
    band.record.name = band.name.c_str();
    band.record.pointer = band.pointer.empty() ? nullptr : band.pointer.c_str();
    band.record.groupColumns = band.columns.c_str();
    band.record.groupSort = band.sort.empty() ? nullptr : band.sort.c_str();
    for (int i = 0; i < 12; ++i)
      band.record.background[i] = band.background[i].empty() ? nullptr : band.background[i].c_str();
  }
  // The attributes earlier walks learned for each kind are asked from the first control on.
  if (walk->batching) {
    SharedLearning& learning = Learning();
    std::lock_guard<std::mutex> hold(learning.lock);
    for (const auto& [kind, names] : learning.kinds) {
      auto& list = walk->learned[kind];
      for (const auto& [name, failed] : names) list.emplace_back(walk->NameId(name), failed);
    }
  }
  return walk;
}

void GveWalkClose(GveWalk* walk) {
  if (!walk) return;
  if (walk->batching) {
    SharedLearning& learning = Learning();
    std::lock_guard<std::mutex> hold(learning.lock);
    for (const auto& [kind, list] : walk->learned) {
      auto& names = learning.kinds[kind];
      // The walk's list began as the shared one, in its order: an attribute is looked for at
      // its own place first, then among all.
      for (size_t at = 0; at < list.size(); ++at) {
        const auto& [id, failed] = list[at];
        const std::wstring& name = *walk->attributeNames[id];
        if (at < names.size() && names[at].first == name) {
          names[at].second = failed;
          continue;
        }
        bool known = false;
        for (auto& entry : names)
          if (entry.first == name) {
            entry.second = failed;
            known = true;
            break;
          }
        if (!known) names.emplace_back(name, failed);
      }
    }
  }
  GveDestroyObject(walk->copy);
  delete walk;
}

int GveWalkIsTree(GveWalk* walk) { return walk && walk->tree ? 1 : 0; }

const wchar_t* GveWalkReportAttribute(GveWalk* walk, const wchar_t* attribute) {
  if (!walk || !attribute) return nullptr;
  const auto known = walk->reportAnswers.lower_bound(attribute);
  if (known != walk->reportAnswers.end() && known->first == attribute) return known->second;
  const wchar_t* value = walk->Attribute(std::wstring(L"gridvale.") + attribute);
  walk->reportAnswers.emplace_hint(known, attribute, value);
  return value;
}

void GveWalkReportAttributes(GveWalk* walk, const wchar_t* const* attributes, int count, const wchar_t** answers) {
  if (!attributes || !answers || count <= 0) return;
  if (!walk) {
    for (int i = 0; i < count; ++i) answers[i] = nullptr;
    return;
  }
  std::vector<std::wstring> asked;
  for (int i = 0; i < count; ++i)
    if (attributes[i] && !walk->reportAnswers.count(attributes[i])) asked.push_back(attributes[i]);
  // "gridvale.units" answers a number for every report: it leads the list.
  if (!asked.empty()) walk->AskKept(L"gridvale", L"units", asked, &walk->reportAnswers);
  for (int i = 0; i < count; ++i) answers[i] = attributes[i] ? walk->reportAnswers[attributes[i]] : nullptr;
}

int GveWalkReportSection(GveWalk* walk, const wchar_t* section, const wchar_t* const* attributes, int count,
                         const wchar_t** answers) {
  if (!answers || count <= 0) return 0;
  for (int i = 0; i < count; ++i) answers[i] = nullptr;
  if (!walk || !section || !attributes) return 0;
  const std::wstring prefix = std::wstring(section) + L".";
  std::vector<std::wstring> names, asked;
  for (int i = 0; i < count; ++i) names.push_back(prefix + (attributes[i] ? attributes[i] : L""));
  for (const std::wstring& name : names)
    if (!walk->reportAnswers.count(name)) asked.push_back(name);
  if (!asked.empty()) {
    std::vector<BatchAnswer> batch;
    walk->AskTogether(L"gridvale", asked, &batch, L"units", true);
    // The first request failing: the report has no such section, nothing else is asked.
    if (batch[0].failed) {
      for (const std::wstring& name : asked) walk->reportAnswers[name] = nullptr;
      return 0;
    }
    for (size_t i = 0; i < asked.size(); ++i)
      if (batch[i].state != BatchAnswer::kUnknown)
        walk->reportAnswers[asked[i]] = batch[i].state == BatchAnswer::kText
                                            ? walk->KeepInForm(AnswerForm::kUnescaped, batch[i].text, batch[i].length)
                                            : nullptr;
    for (const std::wstring& name : asked)
      if (!walk->reportAnswers.count(name)) walk->reportAnswers[name] = walk->Attribute(L"gridvale." + name);
  }
  bool any = false;
  for (int i = 0; i < count; ++i) {
    answers[i] = walk->reportAnswers[names[static_cast<size_t>(i)]];
    any = any || answers[i];
  }
  return asked.empty() ? (any ? 1 : 0) : 1;
}

int GveWalkFirstName(GveWalk* walk, GveWalkColumn* column) {
  if (!walk) return 0;
  if (!walk->columnsLoaded) walk->LoadColumns();
  walk->column = 0;
  return walk->DeliverColumn(column) ? 1 : 0;
}

int GveWalkNextName(GveWalk* walk, GveWalkColumn* column) {
  if (!walk) return 0;
  if (!walk->columnsLoaded) walk->LoadColumns();
  return walk->DeliverColumn(column) ? 1 : 0;
}

int GveWalkTreeLevelCount(GveWalk* walk) { return walk ? walk->treeLevels : 0; }

int GveWalkFirstGroup(GveWalk* walk, GveWalkBand* band) {
  if (!walk) return 0;
  walk->band = 0;
  return GveWalkNextGroup(walk, band);
}

int GveWalkNextGroup(GveWalk* walk, GveWalkBand* band) {
  if (!walk || walk->band >= walk->bands.size()) return 0;
  const Band& next = walk->bands[walk->band++];
  walk->item = 0;
  if (band) *band = next.record;
  return 1;
}

int GveWalkFirstItem(GveWalk* walk) {
  if (!walk) return 0;
  walk->item = 0;
  return GveWalkNextItem(walk);
}

int GveWalkNextItem(GveWalk* walk) {
  if (!walk || walk->band == 0 || walk->band > walk->bands.size()) return 0;
  const Band& band = walk->bands[walk->band - 1];
  if (walk->item >= band.items.size()) return 0;
  return band.items[walk->item++];
}

int GveWalkItemKind(GveWalk* walk, int item) {
  if (!walk || item < 1 || item > static_cast<int>(walk->items.size())) return -1;
  return walk->items[static_cast<size_t>(item) - 1].kind;
}

const wchar_t* GveWalkItemName(GveWalk* walk, int item) {
  if (!walk || item < 1 || item > static_cast<int>(walk->items.size())) return nullptr;
  const Item& entry = walk->items[static_cast<size_t>(item) - 1];
  return entry.named ? entry.engineName.c_str() : nullptr;
}

const wchar_t* GveWalkItemEngineName(GveWalk* walk, int item) {
  if (!walk || item < 1 || item > static_cast<int>(walk->items.size())) return nullptr;
  return walk->items[static_cast<size_t>(item) - 1].engineName.c_str();
}

namespace {

// The control's answer from the walk, kept in RECENT when the attribute text is read-only.
// Out of line: an answer found among the kept ones is handed out without the frame of the
// whole ask.
[[gnu::noinline]] const wchar_t* AskItemValue(GveWalk* walk, int item, const wchar_t* attribute,
                                              GveWalk::RecentAnswer& recent) {
  const wchar_t* value = walk->ItemValue(walk->items[static_cast<size_t>(item) - 1], attribute);
  if (walk->ConstantAttribute(attribute)) recent = {attribute, value, item};
  return value;
}

}  // namespace

const wchar_t* GveWalkItemValue(GveWalk* walk, int item, const wchar_t* attribute) {
  if (!walk || !attribute || item < 1 || item > static_cast<int>(walk->items.size())) return nullptr;
  // A control's answer is kept once given: one asked again by the same read-only text is
  // found by the text's address alone (a slot holds the control it answers for, so a new
  // control finds none of the last one's).
  GveWalk::RecentAnswer& recent = walk->recent[GveWalk::RecentIndex(attribute)];
  if (recent.attribute == attribute && recent.item == item) return recent.value;
  return AskItemValue(walk, item, attribute, recent);
}

const wchar_t* GveWalkSparseNames(GveWalk* walk) { return walk ? walk->Attribute(L"gridvale.sparse") : nullptr; }

const wchar_t* GveWalkSyntax(GveWalk* walk) { return walk ? walk->syntax.c_str() : nullptr; }

// ---- Template sets (template_set.cpp keeps them).

GveTemplateSet* GveWalkTemplateSet(GveWalk* walk, int kind) {
  if (!walk) return nullptr;
  return GveLoadTemplateSet(kind, [walk](const std::wstring& request) { return walk->Attribute(request); });
}
