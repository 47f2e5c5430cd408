/*
 * Turns the column headers of a computed crosstab into tab-separated texts and back, and finds the
 * stored headers again in a later build. Writer and parser share one layout, in which the number
 * of texts equals the number of levels, so a change to either needs the same change in the other.
 */
#include "styles/crosstab_headers.h"

#include "styles/crosstab_build.h"

namespace {

std::vector<std::wstring> splitTabs(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find(L'\t', start);
    parts.push_back(text.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  return parts;
}

// At most nine digits, so that std::stoi below cannot overflow an int.
bool isCount(const std::wstring& text) {
  if (text.empty() || text.size() > 9) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

}  // namespace

std::vector<std::wstring> gvCrosstabDataTexts(const GVCrosstabBuild& build) {
  std::vector<const GVCrosstabColumn*> data;
  for (const GVCrosstabColumn& column : build.Columns())
    if (!column.rowColumn) data.push_back(&column);
  if (data.empty()) return {};
  const int levels = static_cast<int>(data.front()->headers.size());
  std::vector<std::wstring> texts(1);
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) texts[0] += L'\t';
    if (levels) texts[0] += data[i]->headers.back();
  }
  // Line n: one entry where level (levels - 1 - n) ends, spanning its data columns.
  for (int n = 1; n < levels; ++n) {
    const int level = levels - 1 - n;
    std::wstring line;
    int since = 0;
    for (const GVCrosstabColumn* column : data) {
      ++since;
      if (column->closedLevels < n) continue;
      if (!line.empty()) line += L'\t';
      line += column->headers[level] + L" " + std::to_wstring(since);
      since = 0;
    }
    texts.push_back(line);
  }
  return texts;
}

bool gvCrosstabParseHeaders(const std::vector<std::wstring>& texts, int dataColumns,
                            std::vector<std::vector<std::wstring>>* headers) {
  if (!headers) return false;
  headers->assign(dataColumns < 0 ? 0 : dataColumns, {});
  if (texts.empty() || dataColumns <= 0) return true;
  const size_t lines = texts.size();
  const std::vector<std::wstring> innermost = splitTabs(texts[0]);
  for (int c = 0; c < dataColumns && c < static_cast<int>(innermost.size()); ++c) {
    (*headers)[c].assign(lines, L"");
    (*headers)[c][lines - 1] = innermost[c];
  }
  for (size_t n = 1; n < lines; ++n) {
    int at = 0;
    for (const std::wstring& entry : splitTabs(texts[n])) {
      // The last blank parts text from count, so a header may hold blanks itself: "New York 3" is
      // "New York" over 3 columns.
      const size_t blank = entry.rfind(L' ');
      if (blank == std::wstring::npos) continue;
      const std::wstring count = entry.substr(blank + 1);
      if (!isCount(count)) return false;
      const int span = std::stoi(count);
      // Checked before the loop writes, which keeps c within the header lists.
      if (span > dataColumns - at) return false;
      for (int c = at; c < at + span; ++c)
        if (!(*headers)[c].empty()) (*headers)[c][lines - 1 - n] = entry.substr(0, blank);
      at += span;
    }
    if (at != dataColumns) return false;
  }
  return true;
}

std::vector<int> gvCrosstabMatchStatic(const GVCrosstabBuild& build,
                                       const std::vector<std::vector<std::wstring>>& headers, int valueCount) {
  std::vector<int> groups;
  if (valueCount < 1) return groups;
  // One lookup per group, by its first column's headers. Seven headers with a valueCount of 2 give
  // three groups; the incomplete seventh is left out.
  for (size_t c = 0; c + valueCount <= headers.size(); c += valueCount)
    groups.push_back(headers[c].empty() ? -1 : build.FindGroup(headers[c]));
  return groups;
}
