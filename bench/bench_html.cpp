// Web pages and posted contexts against plain loops over the same text: a 10,000-row,
// 8-column report written as an HTML page against a loop that HTML-escapes the same
// values into a buffer, and a 1 MB posted context parsed and applied against one
// character scan of it that classifies every character as a tokenizer must.
#include <cstdio>
#include <cstdlib>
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

void EscapeLoop(benchmark::State& state) {
  const std::vector<std::wstring>& values = Values();
  for (auto _ : state) {
    GVTextBuffer out = {};
    for (const std::wstring& value : values)
      for (wchar_t ch : value) {
        switch (ch) {
          case L'&':
            KcTextBufAppend(&out, L"&amp;", 5);
            break;
          case L'<':
            KcTextBufAppend(&out, L"&lt;", 4);
            break;
          case L'>':
            KcTextBufAppend(&out, L"&gt;", 4);
            break;
          case L'"':
            KcTextBufAppend(&out, L"&quot;", 6);
            break;
          default:
            KcTextBufAppendChar(&out, ch);
            break;
        }
      }
    benchmark::DoNotOptimize(out.text);
    KcTextBufFree(&out);
  }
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
  std::printf("page: %d rows x %d columns; context: %zu characters\n", kRows, kColumns, BigContext().size());
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("html/page_10000x8", PageWrite, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/escape_loop_10000x8", EscapeLoop, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/context_1mb_parse", ContextParse, 1)->Unit(benchmark::kMillisecond);
    table.Add("html/context_1mb_scan", CharacterScan, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"10,000x8 page over escaping its values (aim < 3)", "html/page_10000x8", "html/escape_loop_10000x8"},
       {"1 MB context parse over one scan", "html/context_1mb_parse", "html/context_1mb_scan"}});
}
