// The converters of the grid row's value forms.
#include "props/grid_values.h"

#include "props/props_internal.h"

namespace kxdv::props {

namespace {

// Converts between a flat list of cells and its text, with the form choosing the branch in both
// directions; a value that is neither pipe nor typdef is handled as an edit mask. The parsers fill
// a fresh vector and swap it into the caller's at the end. Doubled() and ParseEditMask() belong
// together: a slash inside a cell is written twice and read back as one.
std::wstring Doubled(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'/') out += L'/';
  }
  return out;
}

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

// Trims the blanks off both ends of [first, last) of the text.
void TrimRange(const std::wstring& text, size_t* first, size_t* last) {
  while (*first < *last && text[*first] == L' ') ++*first;
  while (*last > *first && text[*last - 1] == L' ') --*last;
}

// Works in two passes: the first checks the syntax and notes element ranges, the second trims them
// and strips quotes. Text before the opening brace and after the closing one is ignored.
HRESULT ParseTypdef(const std::wstring& text, bool textCells, std::vector<std::wstring>* cells) {
  const size_t open = text.find(L'{');
  if (open == std::wstring::npos) return E_FAIL;
  // Elements are ranges of the text; TABs outside quotes read as blanks, so they are
  // trimmed as blanks and copied as blanks.
  std::wstring work = text;
  struct Range {
    size_t first, last;
  };
  std::vector<Range> elements;
  size_t start = open + 1;
  bool quoted = false, quotedBefore = false, closed = false;
  wchar_t quote = 0;
  size_t i = open + 1;
  for (; i < work.size() && !closed; ++i) {
    wchar_t c = work[i];
    // Inside quotes commas and braces are content. A tilde and the character it protects both stay
    // in the cell; neither is removed later.
    if (quoted) {
      if (c == L'~') {
        // The next character is protected from closing the quote.
        if (++i >= work.size()) return E_FAIL;
      } else if (c == quote) {
        quoted = false;
      }
      continue;
    }
    if (c == L'\t') c = work[i] = L' ';
    if (textCells && IsQuote(c)) {
      // An element may hold one quoted text; a second quote before the next comma rejects the
      // value.
      if (quotedBefore) return E_FAIL;
      quoted = quotedBefore = true;
      quote = c;
    } else if (c == L',') {
      elements.push_back({start, i});
      start = i + 1;
      quotedBefore = false;
    } else if (c == L'}') {
      size_t first = start, last = i;
      TrimRange(work, &first, &last);
      // A blank last element is dropped, so {} has no cells, while a blank one before a comma is
      // kept as an empty cell.
      if (first < last) elements.push_back({start, i});
      closed = true;
    } else if (c != L' ' && textCells) {
      // Text cells must be quoted.
      return E_FAIL;
    }
  }
  if (quoted || !closed) return E_FAIL;
  std::vector<std::wstring> parsed;
  parsed.reserve(elements.size());
  for (Range range : elements) {
    TrimRange(work, &range.first, &range.last);
    if (textCells && range.first < range.last && IsQuote(work[range.first])) {
      const wchar_t q = work[range.first];
      // Two equal quotes at the start are an empty text. Otherwise one quote comes off each end,
      // and blanks inside them survive because trimming came first.
      if (range.last - range.first >= 2 && work[range.first + 1] == q) {
        range.last = range.first;
      } else {
        ++range.first;
        if (range.last > range.first && work[range.last - 1] == q) --range.last;
      }
    }
    parsed.emplace_back(work, range.first, range.last - range.first);
  }
  cells->swap(parsed);
  return cells->empty() ? S_FALSE : S_OK;
}

// A TAB and a single slash end a cell alike: Yes, TAB, Y/No, TAB, N/ gives Yes, Y, No, N. A text
// that stops right after a TAB has an odd count, so an empty data cell completes the pair.
void ParseEditMask(const std::wstring& text, std::vector<std::wstring>* cells) {
  std::vector<std::wstring> parsed;
  std::wstring cell;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The doubled slash must be tested before the single one, or it would end two cells.
    if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'/') {
      cell += L'/';
      ++i;
    } else if (c == L'\t' || c == L'/') {
      parsed.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  // The end of the text ends the last cell: a data cell without its "/" is kept.
  if (!cell.empty() || parsed.size() % 2 == 1) parsed.push_back(cell);
  cells->swap(parsed);
}

}  // namespace

std::wstring FormatGridValue(int form, bool textCells, const std::vector<std::wstring>& cells) {
  std::wstring out;
  if (form == kGridPipe) {
    for (size_t i = 0; i < cells.size(); ++i) out += (i ? L"|" : L"") + cells[i];
  } else if (form == kGridTypdef) {
    out = L"{";
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) out += L',';
      if (textCells && !cells[i].empty()) out += L'"' + cells[i] + L'"';
      else out += cells[i];
    }
    out += L'}';
  } else {
    // Each step writes one display/data pair. With an odd number of cells the last pair gets an
    // empty data part but still its TAB and slash.
    for (size_t row = 0; row * 2 < cells.size(); ++row) {
      out += Doubled(cells[row * 2]) + L'\t';
      if (row * 2 + 1 < cells.size()) out += Doubled(cells[row * 2 + 1]);
      out += L'/';
    }
  }
  return out;
}

HRESULT ParseGridValue(int form, bool textCells, const std::wstring& text, std::vector<std::wstring>* cells) {
  if (!cells) return E_INVALIDARG;
  if (form == kGridTypdef) return ParseTypdef(text, textCells, cells);
  if (form == kGridPipe) {
    std::vector<std::wstring> parsed;
    // An empty pipe text yields one empty cell, whereas an empty edit-mask text yields none.
    if (FAILED(SplitList(text.c_str(), &parsed))) return E_INVALIDARG;
    cells->swap(parsed);
    return S_OK;
  }
  ParseEditMask(text, cells);
  return S_OK;
}

}  // namespace kxdv::props
