// Importing an XML file of 100,000 rows of 8 columns into a report against a plain
// Xerces SAX pass over the same file. The ratio is what the import engine, the
// conversion of every value and the row store cost over reading the document once.
// Then one row element with 40,000 attributes against one with 20,000: an import that
// grows with the attributes, not with their square, stays under twice the time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "expr/syntax_context.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The row writer, the import's check and the SAX pass's element count all follow this number. The
// "100k" and "100,000" in the result names and titles are plain text and have to be changed with
// it.
constexpr int32_t kRows = 100000;

// The column names a to h are the element names File() writes inside each data_row, in the same
// order. The texts fit their columns: the longest c is "name & 99999", 12 characters of 20, and
// the longest h is "h99999", 6 of 10.
const wchar_t kSource[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable("
    L"column=(type=long name=a dbname=\"t.a\") column=(type=number name=b dbname=\"t.b\") "
    L"column=(type=char(20) name=c dbname=\"t.c\") column=(type=datetime name=d dbname=\"t.d\") "
    L"column=(type=decimal(2) name=e dbname=\"t.e\") column=(type=long name=f dbname=\"t.f\") "
    L"column=(type=number name=g dbname=\"t.g\") column=(type=char(10) name=h dbname=\"t.h\") "
    L"retrieve=\"select a, b, c, d, e, f, g, h from t\")\r\n";

const std::wstring& File() {
  // The static's initializer writes the file on the first call, and later calls return the same
  // path. The process id in the name keeps two runs at the same time off each other's file.
  static const std::wstring path = [] {
    wchar_t dir[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, dir);
    std::wstring name = std::wstring(dir) + L"bench_import_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    FILE* file = _wfopen(name.c_str(), L"wb");
    if (!file) {
      std::fprintf(stderr, "cannot write %ls\n", name.c_str());
      std::exit(1);
    }
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>\n", file);
    // The remainders keep the values in range: days run from 1 to 28 and minutes from 0 to 59. Row
    // 1234 gets a=1234, b=234.25, c="name & 1234", d=2024-03-03T10:34:00, e=1234.50, f=-1234,
    // g=2.125 and h=h1234. The ampersand is written as an entity, so the parser has a reference to
    // resolve in every row.
    for (int32_t r = 0; r < kRows; ++r)
      std::fprintf(file,
                   "<data_row><a>%d</a><b>%d.25</b><c>name &amp; %d</c><d>2024-03-%02dT10:%02d:00</d>"
                   "<e>%d.50</e><f>%d</f><g>%d.125</g><h>h%d</h></data_row>\n",
                   r, r % 1000, r, 1 + r % 28, r % 60, r % 5000, -r, r % 77, r % 100000);
    std::fputs("</data>\n", file);
    std::fclose(file);
    return name;
  }();
  return path;
}

const wchar_t kAttributesSource[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable("
    L"column=(type=char(10) name=s dbname=\"t.s\") column=(type=long name=n dbname=\"t.n\") "
    L"retrieve=\"select s, n from t\")\r\n";

// A document of one row whose element carries `count` attributes.
std::wstring AttributesFile(int count) {
  // GetTempPathW can need MAX_PATH + 1 characters, one more than the usual path buffer.
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, dir);
  const std::wstring name = std::wstring(dir) + L"bench_import_attributes_" + std::to_wstring(count) + L"_" +
                            std::to_wstring(GetCurrentProcessId()) + L".xml";
  FILE* file = _wfopen(name.c_str(), L"wb");
  if (!file) {
    std::fprintf(stderr, "cannot write %ls\n", name.c_str());
    std::exit(1);
  }
  std::fputs("<?xml version=\"1.0\"?><data><row", file);
  // The numbers make the names a0, a1, a2 and so on distinct, because XML does not allow an
  // element to repeat an attribute name. None of them equals the columns s and n, which appear as
  // child elements.
  for (int i = 0; i < count; ++i) std::fprintf(file, " a%d=\"1\"", i);
  std::fputs("><s>x</s><n>1</n></row></data>", file);
  std::fclose(file);
  return name;
}

const std::wstring& AttributesFile20000() {
  static const std::wstring path = AttributesFile(20000);
  return path;
}

const std::wstring& AttributesFile40000() {
  static const std::wstring path = AttributesFile(40000);
  return path;
}

// Compiles the source and readies its data, or ends the process, so callers use the result without
// a null test. The caller owns the instance and hands it to gvDestroyInstance. The error buffer
// starts zeroed, so it can be printed even when no message was put in it.
GVInstance* NewReport(const wchar_t* source = kSource) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source, error, nullptr, nullptr);
  if (!instance || !instance->report || instance->report->InitData() != 1) {
    std::fprintf(stderr, "the report does not compile: %ls\n", error);
    std::exit(1);
  }
  return instance;
}

void Import(benchmark::State& state) {
  GVInstance* instance = NewReport();
  const std::wstring& path = File();
  for (auto _ : state) {
    GVImportRequest request = {path.c_str(), 4};
    const int32_t rows = instance->report->ImportFile(&request);
    // An import that stopped early would look fast, so a wrong row count voids the benchmark
    // instead of giving a time.
    if (rows != kRows) {
      state.SkipWithError("the import did not take every row");
      break;
    }
    // The reset between two imports is kept out of the measured time, and the next import does not
    // start on top of the rows of the last.
    state.PauseTiming();
    gvReset(instance);
    state.ResumeTiming();
  }
  gvDestroyInstance(instance);
}

void ImportAttributes(benchmark::State& state, const std::wstring& path) {
  GVInstance* instance = NewReport(kAttributesSource);
  for (auto _ : state) {
    GVImportRequest request = {path.c_str(), 4};
    // However many attributes the element carries, the document holds one row, so 1 is the right
    // result for both sizes.
    if (instance->report->ImportFile(&request) != 1) {
      state.SkipWithError("the import did not take its row");
      break;
    }
    state.PauseTiming();
    gvReset(instance);
    state.ResumeTiming();
  }
  gvDestroyInstance(instance);
}

// The path is an argument, so the file is generated before ImportAttributes enters its timed loop.
void ImportAttributes20000(benchmark::State& state) { ImportAttributes(state, AttributesFile20000()); }
void ImportAttributes40000(benchmark::State& state) { ImportAttributes(state, AttributesFile40000()); }

// The characters of every element counted, as the least a reader of the file does.
class Counter final : public xercesc::DefaultHandler {
 public:
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xercesc::Attributes&) override { ++elements; }
  // A parser may deliver one text in several calls, for instance around an entity, so the lengths
  // are added up. The line breaks between rows count too.
  void characters(const XMLCh* const, const XMLSize_t length) override { chars += length; }
  size_t elements = 0;
  size_t chars = 0;
};

void SaxPass(benchmark::State& state) {
  const std::wstring& path = File();
  for (auto _ : state) {
    // The reader is made and deleted inside the timed loop, so its setup is part of the baseline.
    // The factory passes ownership to the caller.
    xercesc::SAX2XMLReader* reader = xercesc::XMLReaderFactory::createXMLReader();
    // With namespaces, validation and external DTDs switched off, the pass does little more than
    // parse.
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    Counter counter;
    reader->setContentHandler(&counter);
    reader->setErrorHandler(&counter);
    // The cast relies on wchar_t being a 16-bit UTF-16 unit on Windows, as XMLCh is.
    reader->parse(xercesc::LocalFileInputSource(reinterpret_cast<const XMLCh*>(path.c_str())));
    benchmark::DoNotOptimize(counter.chars);
    // Each row is one data_row and its 8 columns, 9 elements, and the root adds one: 900,001 in
    // all.
    if (counter.elements != static_cast<size_t>(kRows) * 9 + 1) state.SkipWithError("the SAX pass missed elements");
    delete reader;
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  // Xerces must be initialized before the first reader is made and terminated only after the last
  // one is deleted.
  xercesc::XMLPlatformUtils::Initialize();
  File();
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the two sides taking turns.
  for (int run = 0; run < 5; ++run) {
    // The 1 makes a whole import the unit of comparison. The names have to match those given to
    // table.Run below.
    table.Add("xml_import_100k/ImportFile", Import, 1)->Unit(benchmark::kMillisecond);
    table.Add("xml_import_100k/sax_pass", SaxPass, 1)->Unit(benchmark::kMillisecond);
  }
  for (int run = 0; run < 5; ++run) {
    table.Add("xml_import_attributes/40000", ImportAttributes40000, 1)->Unit(benchmark::kMillisecond);
    table.Add("xml_import_attributes/20000", ImportAttributes20000, 1)->Unit(benchmark::kMillisecond);
  }
  // A fixed cost plus a cost per attribute gives a ratio below 2, while a cost dominated by the
  // square of the count would come near 4.
  const int result = table.Run(argc, argv,
                               {{"100,000 rows of 8 columns: XML import over a SAX pass (aim < 2)",
                                 "xml_import_100k/ImportFile", "xml_import_100k/sax_pass"},
                                {"one element: 40,000 attributes over 20,000 (aim < 2)", "xml_import_attributes/40000",
                                 "xml_import_attributes/20000"}});
  // The files can go only now, since every run reads them again.
  DeleteFileW(File().c_str());
  DeleteFileW(AttributesFile20000().c_str());
  DeleteFileW(AttributesFile40000().c_str());
  xercesc::XMLPlatformUtils::Terminate();
  return result;
}
