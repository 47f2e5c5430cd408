// XHTML pages against the HTML 4.0 page of the same report: a 10,000-row, 8-column report
// with client script written as a plain XHTML page (its style rules in the page), and in
// XSLT mode as the page with its XSLT style sheet and XML data document written to their
// folders, each against the report's HTML 4.0 page in the same run. With --pages=FOLDER it
// writes the plain page, the XSLT page and the XSLT mode's documents into the folder once
// (as UTF-16 text) and measures nothing, so that two builds' pages can be compared.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "core/instance.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "model/output_facade.h"
#include "report_rows.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;

// The folder --pages names, or empty.
std::wstring& PagesFolder() {
  static std::wstring folder;
  return folder;
}

// A folder of its own under the temporary folder (the pages folder with --pages) for the
// XSLT mode's documents.
const std::wstring& DocumentFolder() {
  static const std::wstring folder = [] {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    std::wstring made = PagesFolder().empty()
                            ? std::wstring(base) + L"kx_bench_xhtml_" + std::to_wstring(GetCurrentProcessId())
                            : PagesFolder() + L"\\documents";
    CreateDirectoryW(made.c_str(), nullptr);
    for (const wchar_t* sub : {L"\\xml", L"\\xsl", L"\\js", L"\\css"}) CreateDirectoryW((made + sub).c_str(), nullptr);
    return made;
  }();
  return folder;
}

std::wstring Escaped(const std::wstring& path) {
  std::wstring out;
  for (wchar_t c : path) out += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  return out;
}

std::wstring PageReport(bool documents) {
  std::wstring sections = L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\")\r\n";
  if (documents)
    for (const wchar_t* kind : {L"xmlgen:xml", L"xsltgen:xsl", L"jsgen:js", L"cssgen:css"}) {
      const std::wstring k(kind);
      const std::wstring name = k.substr(0, k.find(L':')), sub = k.substr(k.find(L':') + 1);
      sections += name + L"(publishPath=\"" + Escaped(DocumentFolder() + L"\\" + sub) + L"\" resourceBase=\"" + sub +
                  L"\")\r\n";
    }
  return GridReportSource(kRows, kColumns, true, sections);
}

GVInstance* Page() {
  static GVInstance* instance = CompileReportOrExit(PageReport(false), "page");
  return instance;
}

GVInstance* XsltPage() {
  static GVInstance* instance = CompileReportOrExit(PageReport(true), "xslt page");
  return instance;
}

void HtmlPage(benchmark::State& state) {
  GVInstance* instance = Page();
  GVGridvaleRenderer* facade = gvRendererOf(instance->report);
  for (auto _ : state) {
    wchar_t* page = nullptr;
    uint32_t length = 0, capacity = 0;
    facade->GenerateHTMLDefault(0, 0, instance->pool, nullptr, &page, &length, &capacity, nullptr, nullptr, nullptr);
    if (length < 10000) state.SkipWithError("the page was not rendered");
    benchmark::DoNotOptimize(page);
    if (page) KcPoolFree(instance->pool, page);
  }
}

void XhtmlPage(benchmark::State& state, GVInstance* instance, int mode) {
  for (auto _ : state) {
    wchar_t* page = nullptr;
    uint32_t length = 0, capacity = 0;
    instance->report->RenderXHTMLText(mode, instance->pool, instance->subPool, nullptr, nullptr, nullptr, &page,
                                      &length, &capacity);
    if (length < (mode ? 100u : 10000u)) state.SkipWithError("the page was not rendered");
    benchmark::DoNotOptimize(page);
    if (page) KcPoolFree(instance->pool, page);
  }
}

// Renders the page once and writes it to the pages folder under `name`; 0 on success.
int WritePage(GVInstance* instance, int mode, const wchar_t* name) {
  wchar_t* page = nullptr;
  uint32_t length = 0, capacity = 0;
  instance->report->RenderXHTMLText(mode, instance->pool, instance->subPool, nullptr, nullptr, nullptr, &page, &length,
                                    &capacity);
  const std::wstring path = PagesFolder() + L"\\" + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const DWORD bytes = static_cast<DWORD>(length * sizeof(wchar_t));
  const bool done =
      file != INVALID_HANDLE_VALUE && page && WriteFile(file, page, bytes, &written, nullptr) && written == bytes;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (page) KcPoolFree(instance->pool, page);
  if (!done) std::fprintf(stderr, "could not write %ls\n", path.c_str());
  return done ? 0 : 1;
}

void PlainXhtml(benchmark::State& state) { XhtmlPage(state, Page(), 0); }
void XsltXhtml(benchmark::State& state) { XhtmlPage(state, XsltPage(), 1); }

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--pages=", 0) == 0) {
      const std::string folder = argv[i] + 8;
      PagesFolder().assign(folder.begin(), folder.end());
      CreateDirectoryW(PagesFolder().c_str(), nullptr);
    }
  if (!PagesFolder().empty()) return WritePage(Page(), 0, L"plain.xhtml") | WritePage(XsltPage(), 1, L"xslt.xhtml");
  Page();
  XsltPage();
  std::printf("page: %d rows x %d columns; XSLT documents in %ls\n", kRows, kColumns, DocumentFolder().c_str());
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("xhtml/html40_page_10000x8", HtmlPage, 1)->Unit(benchmark::kMillisecond);
    table.Add("xhtml/plain_page_10000x8", PlainXhtml, 1)->Unit(benchmark::kMillisecond);
    table.Add("xhtml/xslt_page_xsl_data_10000x8", XsltXhtml, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"plain XHTML page over the HTML 4.0 page", "xhtml/plain_page_10000x8", "xhtml/html40_page_10000x8"},
       {"XSLT page, XSL and data over HTML 4.0 (aim < 2)", "xhtml/xslt_page_xsl_data_10000x8",
        "xhtml/html40_page_10000x8"}});
}
