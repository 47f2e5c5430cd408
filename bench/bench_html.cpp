// Web pages and posted contexts against plain loops that produce the same text.
//
// The page: a 10,000-row, 8-column report (text and number columns, each shown by a text
// input) written as an HTML page, 7.3 million characters. Ours: the engine's page, its
// layout worked out, every value read from the rows and formatted as the report shows
// it (the numbers through the number format), every cell written through the page's
// writers. The baseline: a hand-written loop that writes the same page directly into a
// growing buffer, from the values' display texts read once before the timing: the same
// form, table and column-width row, and for every row and cell the same cell and input
// markup with the value HTML-escaped, the same script element at the end; it makes room
// for the rows once the first is written, as the engine's page does. The two texts are
// compared once, before the timing, so the pair provably does the same work.
//
// The context: a 1 MB posted context parsed and applied against one character scan of
// it that classifies every character as a tokenizer must.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "html/posted_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "model/output_facade.h"
#include "expr/syntax_context.h"
#include "report_rows.h"
#include "rowstore/item_access.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;

std::wstring PageReport() {
  return GridReportSource(kRows, kColumns, true, L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\")\r\n");
}

GVInstance* Page() {
  static GVInstance* instance = CompileReportOrExit(PageReport(), "page");
  return instance;
}

// The values as the report shows them, read once.
const std::vector<std::wstring>& Values() {
  static const std::vector<std::wstring> values = ItemTexts(Page(), kRows, kColumns);
  return values;
}

void PageWrite(benchmark::State& state) {
  GVInstance* instance = Page();
  GVGridvaleRenderer* facade = gvCreateGridvaleRenderer(instance->report);
  for (auto _ : state) {
    // The whole web page, as --html writes it.
    wchar_t* page = nullptr;
    uint32_t length = 0, capacity = 0;
    facade->GenerateHTMLDefault(0, 0, instance->pool, nullptr, &page, &length, &capacity, nullptr, nullptr, nullptr);
    if (length < 10000) state.SkipWithError("the page was not rendered");
    benchmark::DoNotOptimize(page);
    if (page) KcPoolFree(instance->pool, page);
  }
  delete facade;
}

// What the page holds around its rows, and each column's cell up to the input's name,
// as a writer by hand for this report would keep them.
constexpr const wchar_t* kPageHead =
    L"<FORM  NAME=\"htmlgv_dataForm\" METHOD=\"\" ACTION=\"\" onSubmit=\"{return false;}\">\r\n"
    L"<TABLE WIDTH=121>\r\n\r\n"
    L"<TR><TD WIDTH=22><TD WIDTH=22><TD WIDTH=11><TD WIDTH=11><TD WIDTH=11><TD WIDTH=22><TD WIDTH=11><TD "
    L"WIDTH=11></TR>\r\n";
constexpr const wchar_t* kPageTail =
    L"</TABLE>\r\n</FORM>\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\n-->\r\n</SCRIPT>\r\n";
constexpr int kCellWidths[kColumns] = {22, 22, 11, 11, 11, 22, 11, 11};

void AppendLiteral(std::wstring* out, const wchar_t* text) { out->append(text, std::wcslen(text)); }

// The value between an attribute's quotes.
void AppendEscaped(std::wstring* out, const std::wstring& value) {
  for (wchar_t ch : value) {
    switch (ch) {
      case L'&':
        out->append(L"&amp;", 5);
        break;
      case L'<':
        out->append(L"&lt;", 4);
        break;
      case L'>':
        out->append(L"&gt;", 4);
        break;
      case L'"':
        out->append(L"&quot;", 6);
        break;
      case L'\'':
        out->append(L"&#39;", 5);
        break;
      default:
        out->push_back(ch);
        break;
    }
  }
}

// The page written directly: row by row, cell by cell, each value escaped.
std::wstring DirectPage(const std::vector<std::wstring>& values) {
  std::vector<std::wstring> cellStarts;
  for (int c = 1; c <= kColumns; ++c)
    cellStarts.push_back(L"    <TD WIDTH=" + std::to_wstring(kCellWidths[c - 1]) + L"><INPUT TYPE=\"text\" NAME=\"c" +
                         std::to_wstring(c) + L"_");
  std::wstring out;
  AppendLiteral(&out, kPageHead);
  const std::wstring* value = values.data();
  const size_t headLength = out.size();
  for (int r = 0; r < kRows; ++r) {
    // Room for the rest once the first row is written, as the engine's page makes it:
    // as long as the first row each, and an eighth more for the longer row numbers.
    if (r == 1) {
      const size_t rest = (out.size() - headLength) * (kRows - 1);
      out.reserve(out.size() + rest + rest / 8);
    }
    const std::wstring row = std::to_wstring(r);
    AppendLiteral(&out, L"<TR>\r\n");
    for (int c = 0; c < kColumns; ++c) {
      out.append(cellStarts[static_cast<size_t>(c)]);
      out.append(row);
      AppendLiteral(&out, L"\"  SIZE=2 VALUE=\"");
      AppendEscaped(&out, *value++);
      AppendLiteral(&out, L"\"></TD>\r\n");
    }
    AppendLiteral(&out, L"</TR>\r\n");
  }
  AppendLiteral(&out, kPageTail);
  return out;
}

void DirectWrite(benchmark::State& state) {
  const std::vector<std::wstring>& values = Values();
  for (auto _ : state) {
    std::wstring page = DirectPage(values);
    benchmark::DoNotOptimize(page.data());
  }
}

// The engine's page, once.
std::wstring EnginePage() {
  GVInstance* instance = Page();
  GVGridvaleRenderer* facade = gvCreateGridvaleRenderer(instance->report);
  wchar_t* page = nullptr;
  uint32_t length = 0, capacity = 0;
  facade->GenerateHTMLDefault(0, 0, instance->pool, nullptr, &page, &length, &capacity, nullptr, nullptr, nullptr);
  std::wstring text = page ? std::wstring(page, length) : std::wstring();
  if (page) KcPoolFree(instance->pool, page);
  delete facade;
  return text;
}

// The two sides must write the same text, or their ratio compares different work.
void CheckSamePage() {
  const std::wstring ours = EnginePage();
  const std::wstring direct = DirectPage(Values());
  if (ours == direct) return;
  size_t at = 0;
  while (at < ours.size() && at < direct.size() && ours[at] == direct[at]) ++at;
  const size_t from = at > 60 ? at - 60 : 0;
  std::fprintf(stderr,
               "the direct page differs from the engine's at character %zu of %zu / %zu:\n  engine %ls\n  direct %ls\n",
               at, ours.size(), direct.size(), ours.substr(from, 120).c_str(), direct.substr(from, 120).c_str());
  std::exit(1);
}

// A context just under the cap: item groups with numbers, words and quoted texts.
const std::wstring& BigContext() {
  static const std::wstring text = [] {
    std::wstring made = L"(gv_1 0)(3 )(";
    const std::wstring items = L"(CURRENTCOL 2)(SORTSTRING 'c1 A, c2 D')(X)";
    while (made.size() + items.size() + 2 < static_cast<size_t>(GV_CONTEXT_MAX_LENGTH)) made += items;
    return made + L")";
  }();
  return text;
}

void ContextParse(benchmark::State& state) {
  GVInstance* instance = Page();
  const std::wstring& text = BigContext();
  for (auto _ : state) {
    const int rc = gvApplyPostedContext(instance, text.c_str(), nullptr, nullptr);
    if (rc != 0) state.SkipWithError("the context was refused");
    benchmark::DoNotOptimize(rc);
  }
}

void CharacterScan(benchmark::State& state) {
  const std::wstring& text = BigContext();
  for (auto _ : state) {
    int tokens = 0;
    bool inWord = false, inQuote = false;
    for (size_t i = 0; i < text.size(); ++i) {
      const wchar_t ch = text[i];
      if (inQuote) {
        if (ch == L'~') ++i;
        else if (ch == L'\'') inQuote = false;
        continue;
      }
      const bool wordChar =
          (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L'_';
      if (wordChar && !inWord) ++tokens;
      inWord = wordChar;
      if (ch == L'(' || ch == L')' || ch == L',') ++tokens;
      if (ch == L'\'') {
        inQuote = true;
        ++tokens;
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Values();
  CheckSamePage();
  std::printf("page: %d rows x %d columns; context: %zu characters\n", kRows, kColumns, BigContext().size());
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("html/page_10000x8", PageWrite, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/direct_page_10000x8", DirectWrite, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/context_1mb_parse", ContextParse, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/context_1mb_scan", CharacterScan, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"10,000x8 page over writing the same page directly (aim < 3)", "html/page_10000x8", "html/direct_page_10000x8"},
       {"1 MB context parse over one scan", "html/context_1mb_parse", "html/context_1mb_scan"}});
}
