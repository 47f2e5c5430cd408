/*
 * Edits generated report source as text: it is cut into lines, heading statements are copied under
 * new names into upper header bands, and the lines are joined again with the copies put in.
 * HeaderTexts holds the state of one call: its constructor gathers lines, names and the band
 * count, Result decides which text stands where, Add makes a copy with its width record, and
 * Joined writes the outcome. Widths wait for a second step, in which gvCrosstabHeaderWidthText
 * asks a laid-out report for positions and turns the records into modify text.
 */
#include "styles/crosstab_header_texts.h"

#include <wctype.h>

#include <cwchar>
#include <set>

#include "model/describe.h"
#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_names.h"

namespace {

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Where the value of attribute `key` stands in a statement line: [begin, end) of the
// value as written (quotes included), or begin == npos. `key` is matched after a blank
// or an opening parenthesis, so "text" never matches "tooltip.textcolor".
struct Span {
  size_t begin = std::wstring::npos;
  size_t end = std::wstring::npos;
};

// The first match in the line counts. A tilde skips the character after it, so "a~"b" is one
// quoted value; a quoted value that does not close runs to the end of the line.
Span find(const std::wstring& line, const std::wstring& key) {
  Span span;
  for (size_t at = line.find(key + L"="); at != std::wstring::npos; at = line.find(key + L"=", at + 1)) {
    if (at == 0 || (line[at - 1] != L' ' && line[at - 1] != L'(')) continue;
    size_t i = at + key.size() + 1;
    span.begin = i;
    if (i < line.size() && line[i] == L'"') {
      for (++i; i < line.size() && line[i] != L'"'; ++i)
        if (line[i] == L'~') ++i;
      // A tilde as the last character moves i past the end, hence the clamp.
      span.end = std::min(i + 1, line.size());
    } else {
      while (i < line.size() && line[i] != L' ' && line[i] != L')') ++i;
      span.end = i;
    }
    return span;
  }
  return span;
}

// Drops the outer quotes but leaves tilde escapes as written. A missing attribute and an empty one
// both give an empty string.
std::wstring value(const std::wstring& line, const std::wstring& key) {
  const Span span = find(line, key);
  if (span.begin == std::wstring::npos) return L"";
  std::wstring v = line.substr(span.begin, span.end - span.begin);
  if (v.size() >= 2 && v.front() == L'"') v = v.substr(1, v.size() - 2);
  return v;
}

// Writes `text` as it stands, so a value that needs quotes must arrive quoted and escaped. A
// missing attribute is not added: the line stays as it was and the result is false.
bool replace(std::wstring* line, const std::wstring& key, const std::wstring& text) {
  const Span span = find(*line, key);
  if (span.begin == std::wstring::npos) return false;
  line->replace(span.begin, span.end - span.begin, text);
  return true;
}

bool startsWith(const std::wstring& line, const std::wstring& head) { return line.compare(0, head.size(), head) == 0; }

class HeaderTexts {
 public:
  HeaderTexts(const std::wstring& syntax, const std::vector<GVCrosstabGridColumn>& grid,
              const GVCrosstabHeaderShape& shape)
      : grid_(grid), shape_(shape) {
    // The newline stays on its line, so lines and the copies made from them join again without
    // separators.
    for (size_t at = 0; at < syntax.size();) {
      size_t end = syntax.find(L'\n', at);
      end = end == std::wstring::npos ? syntax.size() : end + 1;
      lines_.push_back(syntax.substr(at, end - at));
      at = end;
    }
    for (const std::wstring& line : lines_) {
      const std::wstring name = value(line, L"name");
      if (!name.empty()) taken_.insert(lower(name));
      // The number after "header[" is read up to the bracket; the highest one becomes the band
      // count that Add checks against.
      if (startsWith(line, L"header["))
        bands_ = std::max(bands_, static_cast<int>(wcstol(line.c_str() + 7, nullptr, 10)));
    }
  }

  std::wstring Result() {
    const int levels = static_cast<int>(shape_.columnTexts.size());
    const bool oneValue = shape_.valueTexts.size() == 1;
    if (oneValue && !grid_.empty()) Add(0, 0, gvCrosstabValueHeader(shape_.valueTexts[0]), 1);
    // Column expression i stands over grid column i + 1, beside the value header over column 0;
    // expressions beyond the grid's end get no text.
    for (size_t i = 0; i < shape_.columnTexts.size() && i + 1 < grid_.size(); ++i) {
      const std::wstring& text = shape_.columnTexts[i];
      Add(i + 1, 0, gvCrosstabValidName(text) ? gvCrosstabHeadingText(text) : text, 1);
    }
    for (int level = 0; level < levels; ++level) {
      // With a single value the innermost level gets no added text; with several it does, since
      // one column value then spans its value columns.
      if (oneValue && level == levels - 1) continue;
      for (size_t i = 0; i < grid_.size();) {
        if (grid_[i].kind != GVCrosstabGridColumn::Data || !grid_[i].column) {
          ++i;
          continue;
        }
        // With two values and columns 2023/Q1, 2023/Q1, 2023/Q2, 2023/Q2, level 0 gives one run of
        // 4 and level 1 two runs of 2. A subtotal between data columns ends the run.
        size_t run = 1;
        while (i + run < grid_.size() && SameRun(grid_[i], grid_[i + run], level)) ++run;
        const std::vector<std::wstring>& headers = grid_[i].column->headers;
        if (static_cast<size_t>(level) < headers.size()) Add(i, level + 1, headers[static_cast<size_t>(level)], run);
        i += run;
      }
    }
    for (size_t i = 0; i < grid_.size(); ++i) {
      const GVCrosstabGridColumn& g = grid_[i];
      if (g.kind == GVCrosstabGridColumn::Subtotal && g.column) {
        // Subtotal levels count from the inside, headers from the outside: of three column levels,
        // subtotal level 2 takes headers[1], the middle one.
        const int index = levels - g.level;
        const std::vector<std::wstring>& headers = g.column->headers;
        if (index >= 0 && static_cast<size_t>(index) < headers.size())
          Add(i, 1, trimmed(headers[static_cast<size_t>(index)] + L" " + ValueHeader(g.value)), 1);
      } else if (g.kind == GVCrosstabGridColumn::GrandTotal && !oneValue) {
        Add(i, 1, trimmed(L"Total " + ValueHeader(g.value)), 1);
      }
    }
    return Joined();
  }

 private:
  // The next data column continues a run of the level when its texts down to the
  // level are the same.
  static bool SameRun(const GVCrosstabGridColumn& first, const GVCrosstabGridColumn& next, int level) {
    if (next.kind != GVCrosstabGridColumn::Data || !next.column) return false;
    const std::vector<std::wstring>& a = first.column->headers;
    const std::vector<std::wstring>& b = next.column->headers;
    // Outer levels are compared too, so Q1 of 2023 and Q1 of 2024 stay apart although their own
    // texts match. A level missing from either list also ends the run.
    for (int l = 0; l <= level; ++l)
      if (static_cast<size_t>(l) >= a.size() || static_cast<size_t>(l) >= b.size() ||
          a[static_cast<size_t>(l)] != b[static_cast<size_t>(l)])
        return false;
    return true;
  }

  std::wstring ValueHeader(int v) const {
    return v >= 0 && static_cast<size_t>(v) < shape_.valueTexts.size()
               ? gvCrosstabValueHeader(shape_.valueTexts[static_cast<size_t>(v)])
               : L"";
  }

  // The statement of kind `kind` named `name`, in `band` when one is given.
  const std::wstring* Statement(const wchar_t* kind, const std::wstring& name, const wchar_t* band) const {
    // The pointer returned leads into lines_, which must therefore not change after the
    // constructor; new statements go to added_ instead.
    for (const std::wstring& line : lines_)
      if (startsWith(line, kind) && value(line, L"name") == name && (!band || value(line, L"band") == band))
        return &line;
    return nullptr;
  }

  // The grid column's object in the detail band.
  const std::wstring* Object(size_t i) const {
    const std::wstring* column = Statement(L"column(", grid_[i].name, L"detail");
    return column ? column : Statement(L"compute(", grid_[i].name, L"detail");
  }

  // Names are compared in lower case: with obj_1 and OBJ_2 taken, the next is obj_3.
  std::wstring UniqueName() {
    std::wstring name;
    do name = L"obj_" + std::to_wstring(++counter_);
    while (taken_.count(lower(name)));
    taken_.insert(lower(name));
    return name;
  }

  // A copy of grid column i's heading text in header band `band` (0 the top one)
  // holding `text`; spanning `run` column objects when more than one.
  void Add(size_t i, int band, const std::wstring& text, size_t run) {
    // `band` counts from 0 but header statements from 1. A text for a band the report lacks is
    // dropped, as is one whose grid column has no heading to copy.
    if (i >= grid_.size() || band + 1 > bands_) return;
    const std::wstring* heading = Statement(L"text(", grid_[i].name + L"_t", nullptr);
    if (!heading) return;
    std::wstring line = *heading;
    replace(&line, L"band", L"header[" + std::to_wstring(band + 1) + L"]");
    replace(&line, L"text", L"\"" + gvCrosstabEscape(text) + L"\"");
    const std::wstring name = UniqueName();
    replace(&line, L"name", name);
    GVCrosstabHeaderWidth width{name, grid_[i].name, L"", L""};
    const std::wstring* first = run > 1 ? Object(i) : nullptr;
    const std::wstring* last = run > 1 ? Object(i + run - 1) : nullptr;
    // A run is measured from its end columns only when both are column objects; otherwise first
    // and last stay empty and the text takes the width of the object at its left end.
    if (first && last && startsWith(*first, L"column(") && startsWith(*last, L"column(")) {
      width.first = grid_[i].name;
      width.last = grid_[i + run - 1].name;
    }
    widths_.push_back(width);
    added_.push_back(line);
  }

  // The lines with the added texts after the last text, and without the blank texts
  // of the last header band.
  std::wstring Joined() const {
    size_t lastText = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i)
      if (startsWith(lines_[i], L"text(")) lastText = i;
    const std::wstring lastBand = L"header[" + std::to_wstring(bands_) + L"]";
    std::wstring out;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const std::wstring& line = lines_[i];
      // Blank headings are dropped here and not earlier because Add may still need them as the
      // statement to copy. Added texts are not tested, so they stay whatever their band or text.
      const bool blank = startsWith(line, L"text(") && value(line, L"band") == lastBand && value(line, L"text") == L" ";
      if (!blank) out += line;
      if (i == lastText)
        for (const std::wstring& a : added_) out += a;
    }
    // lastText still equal to the line count means the source has no text statement; the copies
    // then go at the end.
    if (lastText == lines_.size())
      for (const std::wstring& a : added_) out += a;
    return out;
  }

  const std::vector<GVCrosstabGridColumn>& grid_;
  const GVCrosstabHeaderShape& shape_;
  std::vector<std::wstring> lines_;
  std::vector<std::wstring> added_;

 public:
  std::vector<GVCrosstabHeaderWidth> widths_;

 private:
  std::set<std::wstring> taken_;
  int bands_ = 0;
  unsigned counter_ = 0;
};

}  // namespace

std::wstring gvCrosstabAddHeaderTexts(const std::wstring& syntax, const std::vector<GVCrosstabGridColumn>& grid,
                                      const GVCrosstabHeaderShape& shape, std::vector<GVCrosstabHeaderWidth>* widths) {
  HeaderTexts texts(syntax, grid, shape);
  std::wstring result = texts.Result();
  // Must follow Result, which fills widths_ through Add. The caller's list is replaced, not
  // extended.
  if (widths) *widths = std::move(texts.widths_);
  return result;
}

std::wstring gvCrosstabHeaderWidthText(GVInstance* report, const std::vector<GVCrosstabHeaderWidth>& widths,
                                       int32_t onePixel) {
  std::wstring request;
  // Asks for one item per plain text and three per run (first x, last x, last width). The loop
  // below reads the answer in this same order, so both must change together.
  for (const GVCrosstabHeaderWidth& w : widths)
    request += w.first.empty() ? w.object + L".width " : w.first + L".x " + w.last + L".x " + w.last + L".width ";
  if (request.empty()) return L"";
  wchar_t* answer = Get_Describe(report, request.c_str());
  if (!answer) return L"";
  const std::wstring text = answer;
  KcPoolFree(report->pool, answer);
  std::wstring modify;
  size_t at = 0;
  for (const GVCrosstabHeaderWidth& w : widths) {
    long v[3] = {0, 0, 0};
    for (long& n : v) {
      const size_t end = text.find(L'\n', at);
      const std::wstring item = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
      // One unusable or missing item gives up all widths, since the items after it could no longer
      // be matched to their texts with confidence.
      if (item.empty() || item[0] == L'!' || item[0] == L'?') return L"";
      n = wcstol(item.c_str(), nullptr, 10);
      at = end == std::wstring::npos ? text.size() : end + 1;
      if (w.first.empty()) break;
    }
    // From the first column's left edge to the last one's right edge: x 100, last x 300 and last
    // width 80 with a pixel of 1 give 300 + 80 - 100 + 1 = 281.
    const long width = w.first.empty() ? v[0] : v[1] + v[2] - v[0] + onePixel;
    modify += L" " + w.text + L".width=\"" + std::to_wstring(width) + L"\"";
  }
  return modify;
}
