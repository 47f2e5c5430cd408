// The tagged-line syntax of the application-server generators' project definitions, and
// their object-selection section ("GENBC").
//
// A definition is UTF-16 text (no byte-order mark) of lines: a tag (capitals and
// underscores ending in ":"), its fields, CR LF. The first field follows the colon; every
// further field follows one TAB. Reading turns form feeds into TABs, splits at line feeds
// (dropping a carriage return before one), and takes a line's tag only at its start. Runs
// of TABs separate like one, so a writer never leaves a text field empty: an empty text is
// written " " (roles ","), and " " reads back as empty. TAB, CR, LF and FF inside a written
// text become blanks; a comment's line breaks go as U+2028 and come back as CR LF. Each
// generator names its own tags; the reader and writer know none.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kxdevcore/kxgenerator.h"

namespace kxocg {

// ---- Reading.

// The whole section of the stream as text, form feeds turned into TABs: 0; KX_GEN_FAIL
// when the stream cannot tell its size, the buffer cannot be had, or the read fails (*text
// then untouched). An odd last byte is dropped.
HRESULT ReadSectionText(KXIGeneratorPersist* stream, std::wstring* text);
// The same over bytes already read.
std::wstring SectionText(const void* bytes, size_t byteCount);
// Turns every form feed of the text into a TAB.
void TabsForFormFeeds(std::wstring& text);
// True when the text holds a form feed.
bool HasFormFeed(std::wstring_view text);
// The position of the first `unit` in chars[at, size), or `size` when there is none.
size_t FindUnit(const wchar_t* chars, size_t at, size_t size, wchar_t unit);

// The lines of a text: a line feed ends a line, a carriage return before it is dropped; a
// last line feed starts no empty line.
std::vector<std::wstring_view> SplitLines(std::wstring_view text);
// The same one line at a time: the line that starts at `at` (a carriage return before its
// line feed dropped), `at` moved past its line feed; false once the text is read.
bool NextLine(std::wstring_view text, size_t& at, std::wstring_view& line);

// The index of the tag that `line` starts with (the first of `tags` in their order), or -1.
int FindTag(std::wstring_view line, const wchar_t* const* tags, size_t count);
template <size_t N>
int FindTag(std::wstring_view line, const wchar_t* const (&tags)[N]) {
  return FindTag(line, tags, N);
}

// The fields of one line after its tag.
class LineFields {
 public:
  LineFields() = default;
  // `line` must outlive the fields; `tagLength` counts the tag's colon.
  LineFields(std::wstring_view line, size_t tagLength);
  // The fields of the line of `text` that starts at `*at`, as the constructor above gives
  // them for that line as NextLine takes it once form feeds are TABs, found in the same
  // pass that finds its end; `*at` moves as NextLine moves it.
  LineFields(std::wstring_view text, size_t* at, size_t tagLength);

  size_t Count() const { return count_; }
  bool Has(size_t index) const { return index < count_; }
  // The raw field (empty when missing).
  std::wstring_view Raw(size_t index) const { return index < count_ ? Field(index) : std::wstring_view(); }
  // The field as text: " " reads empty, a carriage return inside it as a blank; empty
  // when missing.
  std::wstring Text(size_t index) const;
  // The same without a copy where it can: a view of the field, or of a blanked copy kept
  // in the fields until the next call.
  std::wstring_view TextView(size_t index) const {
    const std::wstring_view field = Raw(index);
    if (field.size() == 1 && field[0] == L' ') return std::wstring_view();
    return returns_ ? BlankedView(field) : field;
  }
  // The field's leading decimal digits (an optional sign first), 0 when none or missing.
  int32_t Number(size_t index) const {
    const std::wstring_view field = Raw(index);
    // One digit, the usual field, at once.
    if (field.size() == 1 && field[0] >= L'0' && field[0] <= L'9') return field[0] - L'0';
    return NumberOf(field);
  }
  // 1 when the field is exactly "1", else 0.
  int32_t Flag(size_t index) const {
    const std::wstring_view field = Raw(index);
    return field.size() == 1 && field[0] == L'1' ? 1 : 0;
  }
  // True when the field is exactly `text`.
  bool Is(size_t index, const wchar_t* text) const;
  // The rest of the line from the start of the field, TABs included (a form feed read as
  // one; " " reads empty).
  std::wstring Rest(size_t index) const;

 private:
  // The first fields are kept in the object, any further ones in `more_`: a line of the
  // usual size is read without an allocation.
  // A field's place in the line (left unset where no field is, so that nothing is
  // written for them).
  struct Span {
    size_t at;
    size_t size;
  };
  static constexpr size_t kKept = 24;
  void Add(size_t at, size_t end);
  // Splits chars[start, size) (`chars` the line's first unit). Of a text (kText), only
  // up to its first line feed, a carriage return ending it left out: the position of
  // that line feed, or `size`.
  template <bool kText>
  size_t Split(const wchar_t* chars, size_t start, size_t size);
  // The field, or the blanked copy kept in scratch_ when it holds a carriage return.
  std::wstring_view BlankedView(std::wstring_view field) const;
  static int32_t NumberOf(std::wstring_view field);
  std::wstring_view Field(size_t index) const {
    const Span& span = index < kKept ? kept_[index] : more_[index - kKept];
    return std::wstring_view(line_.data() + span.at, span.size);
  }

  std::wstring_view line_;
  bool returns_ = false;  // the line holds a carriage return
  bool feeds_ = false;    // the line holds a form feed
  size_t count_ = 0;
  Span kept_[kKept];
  std::vector<Span> more_;
  mutable std::wstring scratch_;
};

// A comment as stored back to its text: U+2028 becomes CR LF; " " reads empty.
std::wstring CommentFromField(std::wstring_view field);

// ---- Writing.

// One line: the tag, then fields (the first right after the tag), then CR LF.
class LineWriter {
 public:
  explicit LineWriter(const wchar_t* tag);

  // A text field: " " when empty; TAB, CR, LF and FF become blanks.
  LineWriter& Text(std::wstring_view text);
  // A roles field: "," when empty, else as Text.
  LineWriter& Roles(std::wstring_view text);
  // A comment field: CR LF, a lone CR and a lone LF become U+2028; TAB and FF blanks;
  // " " when empty.
  LineWriter& Comment(std::wstring_view text);
  LineWriter& Number(int32_t value);  // "%d"
  LineWriter& Flag(int32_t value);    // "1" for nonzero, else "0"
  // A field written exactly as given (the caller vouches it holds no TAB, CR, LF or FF).
  LineWriter& Raw(std::wstring_view text);
  // A separator with nothing after it yet: an empty field (two TABs in a row) or a final
  // TAB.
  LineWriter& Tab();

  // The line with its CR LF.
  std::wstring Line() const { return text_ + L"\r\n"; }

 private:
  void Separate();
  std::wstring text_;
  bool first_ = true;
};

// The text with TAB, CR, LF and FF turned into blanks.
std::wstring Blanked(std::wstring_view text);

// Writes the text's bytes (no terminating zero) in one write: 0; the stream's failure;
// KX_GEN_FAIL for a null stream or when fewer bytes were written than asked.
HRESULT WriteText(KXIGeneratorPersist* stream, std::wstring_view text);

// ---- The object-selection section.

struct BuildSelection {
  std::vector<std::wstring> libraries;  // as stored (relative to the target's folder)
  std::vector<std::wstring> objects;
};

// The section's text: "GENBC", the body's character count as "%08d", CR LF, the body
// (one "L", TAB, library, CR LF per library, then one "O", TAB, object, CR LF per object).
// TAB, CR, LF and FF inside a name become blanks.
std::wstring BuildSelectionText(const BuildSelection& selection);
// Writes "GENBC", the count of `body` as eight digits, CR LF and the body: 0, or
// KX_GEN_FAIL when a write fails or writes short.
HRESULT WriteBuildList(KXIGeneratorPersist* stream, std::wstring_view body);
// Reads a section text: "GENUI" (one character of line end follows the count) or "GENBC"
// (two); the counted characters hold lines "L" TAB library and "O" TAB object (the text
// after the second character), other lines ignored; a count of 0 reads nothing more. 0;
// KX_GEN_FAIL for any other header, a count that is not eight digits, or a body shorter
// than its count (*selection then untouched).
HRESULT ParseBuildSelection(std::wstring_view text, BuildSelection* selection);
// ReadSectionText, then ParseBuildSelection.
HRESULT ReadBuildSelection(KXIGeneratorPersist* stream, BuildSelection* selection);

}  // namespace kxocg
