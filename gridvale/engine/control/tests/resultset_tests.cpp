// kx_add_test: DATABASE
// Result sets: a report's buffer offered as one (types, sizes, cells, a report that has
// gone), the report source a result set gives, reports built from one with their rows
// (every column type, random reports), against SQLite and PostgreSQL rows, and gvtool's
// --from-resultset.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "control/result_set.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "rowdata/tests/retrieve_fixture.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// Turns a compiled report into a result set and back into a second report, then compares the two
// by item text. Source writes the report text, Report compiles it and owns the instance, and
// ResultSet owns the interface pointer over that instance's buffer. gvSyntaxFromResultSet then
// gives source text, and gvReportFromResultSet gives an instance that a second Report takes over.
// HostColumns replaces the report-backed object where odd names or failing calls are needed. The
// result set only refers to the report, so the source Report must outlive its use, except where
// its loss is the point.
struct Report {
  GVInstance* instance = nullptr;
  explicit Report(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    // A constructor can't use the ASSERT macros, so a failed compile leaves the instance null and
    // the test body has to check it before calling data, Rows or Text.
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    EXPECT_NE(instance, nullptr) << Narrow(error) << "\n" << Narrow(source);
    if (instance) instance->report->InitData();
  }
  // Takes ownership of an instance made elsewhere, for example by gvReportFromResultSet. InitData
  // isn't called here, because such an instance already holds its rows.
  explicit Report(GVInstance* made) : instance(made) {}
  ~Report() {
    if (instance) gvDestroyInstance(instance);
  }
  // A copy would destroy the same instance a second time in its destructor.
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  GVTableData* data() const { return instance->rowData; }
  int32_t Rows() const { return data()->RowCount(0); }
  // Null and failure come back as marker texts, so a null cell differs from an empty one, and a
  // failing read shows its result code in the message of the comparison.
  std::wstring Text(int32_t row, int column) const {
    wchar_t buffer[512] = {};
    wchar_t* text = buffer;
    const int result = gvItemGetText(data(), instance, 0, row, column, &text, 0, 512, nullptr, nullptr, 0, nullptr);
    if (result == GV_ITEM_NULL) return L"<null>";
    if (result != GV_ITEM_OK) return L"<error " + std::to_wstring(result) + L">";
    return buffer;
  }
};

// Table section entries (type words of the source) and inline rows (no blob values) to a
// whole report.
std::wstring Source(const std::vector<std::pair<std::wstring, std::wstring>>& columns, const std::wstring& rows) {
  // The rows argument is one flat list of values that the engine splits by the number of columns;
  // with two columns, six values make three rows.
  std::wstring table = L"table(";
  // The name is written both bare and inside quotes without escaping, so callers have to pass
  // plain identifiers. The pair long and n gives type=long name=n dbname="n".
  for (const auto& [type, name] : columns)
    table += L"column=(type=" + type + L" name=" + name + L" dbname=\"" + name + L"\")\r\n";
  table += L")\r\n";
  // An empty rows text leaves the data section out altogether, which gives a report with columns
  // and no rows.
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0) detail(height=20) "
         L"summary(height=0) footer(height=0)\r\n" +
         table + (rows.empty() ? L"" : L"data(" + rows + L")\r\n");
}

// Owns exactly one reference to the result set and gives it back on destruction, also when an
// ASSERT leaves the test early.
struct ResultSet {
  IKX_ResultSet* object = nullptr;
  // Creation is expected to succeed for an unusable buffer number too; the refusal comes later,
  // from the calls on the object, as with buffer 3 in CellGettersAnswerByValueType.
  explicit ResultSet(GVInstance* instance, int16_t buffer = 0) {
    EXPECT_EQ(gvCreateResultSet(instance->report, buffer, &object), 0);
  }
  // Adopts the caller's reference without AddRef, so the caller must not release it as well.
  explicit ResultSet(IKX_ResultSet* given) : object(given) {}
  ~ResultSet() {
    if (object) object->Release();
  }
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;
  IKX_ResultSet* operator->() const { return object; }
};

// Copies the returned text and frees it with KcDelete, so callers have nothing to release. A null
// result becomes the text (null), which lets the failure tests compare it like other output.
std::wstring Syntax(IKX_ResultSet* resultSet) {
  wchar_t* text = gvSyntaxFromResultSet(resultSet);
  if (!text) return L"(null)";
  std::wstring out(text);
  KcDelete(text);
  return out;
}

// A host's result set of described columns and no rows, as a host hands one in.
class HostColumns final : public IKX_ResultSet {
 public:
  struct Column {
    const wchar_t* name;  // null: unnamed
    int16_t type;
    int32_t size;
  };
  explicit HostColumns(std::vector<Column> columns) : columns_(std::move(columns)) {}
  // Refuses every interface, IUnknown included, so a test passes only if the engine works with the
  // pointer it was handed.
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the counts are fixed numbers and Release never
  // deletes anything.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetRowCount(int32_t* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetColumnCount(int32_t* count) override {
    *count = static_cast<int32_t>(columns_.size());
    return S_OK;
  }
  // The name may be skipped by passing null, but type and size are written unconditionally, so a
  // caller must supply both.
  STDMETHODIMP DescribeColumn(int32_t column, IKcString** name, int32_t*, int16_t* type, int32_t* size,
                              int32_t*) override {
    // Columns are numbered from 1, so valid numbers run from 1 to the column count, and the vector
    // index is one less.
    if (column < 1 || column > static_cast<int32_t>(columns_.size())) return E_INVALIDARG;
    const Column& c = columns_[static_cast<size_t>(column - 1)];
    if (name) {
      *name = nullptr;
      if (c.name) KcStringCreate(c.name, name);
    }
    *type = c.type;
    *size = c.size;
    return S_OK;
  }
  // The comma expression clears the output first and then returns S_OK, so a caller sees a
  // successful read of a null value.
  STDMETHODIMP GetString(int32_t, int32_t, IKcString** value) override { return *value = nullptr, S_OK; }
  // The three date getters succeed without touching the output, the same answer a report's own
  // result set gives for a getter of another type.
  STDMETHODIMP GetDateTime(int32_t, int32_t, IKcDateTimeObject**) override { return S_OK; }
  STDMETHODIMP GetDate(int32_t, int32_t, IKcDateTimeObject**) override { return S_OK; }
  STDMETHODIMP GetTime(int32_t, int32_t, IKcDateTimeObject**) override { return S_OK; }
  STDMETHODIMP GetNumber(int32_t, int32_t, double*, int32_t* isNull) override { return *isNull = 1, S_OK; }
  STDMETHODIMP GetDecimal(int32_t, int32_t, IKcDecimalObject** value) override { return *value = nullptr, S_OK; }
  STDMETHODIMP NotImplemented() override { return E_NOTIMPL; }
  STDMETHODIMP QueryConstant(int32_t* value) override { return *value = 1, S_OK; }

 private:
  std::vector<Column> columns_;
};

// The order matters: tests address columns by position, such as 1 for char, 6 for decimal and 9
// for datetime. The blob stands last, so inline rows simply list nine values for the ten columns.
const std::vector<std::pair<std::wstring, std::wstring>> kEveryType = {
    {L"char(20)", L"name"},  {L"number", L"amount"},    {L"long", L"count"}, {L"ulong", L"big"},
    {L"real", L"ratio"},     {L"decimal(2)", L"price"}, {L"date", L"day"},   {L"time", L"at"},
    {L"datetime", L"stamp"}, {L"blob", L"picture"}};

TEST(ResultSet, SyntaxHasOneColumnPerResultColumn) {
  Report report(Source(kEveryType, L""));
  ASSERT_NE(report.instance, nullptr);
  ResultSet rs(report.instance);
  // The generated text has bare line feeds, single-quoted dbnames and empty bands, while Source
  // writes CRLF, double quotes and band heights. The match therefore shows that the text is made
  // from the result set and not copied from the report's source.
  EXPECT_EQ(Syntax(rs.object),
            L"release 17;\ngridvale()\nheader()\nsummary()\nfooter()\ndetail()\ntable(\n"
            L"column=(type=char(20) updatewhereclause=yes name=name dbname='name')\n"
            L"column=(type=number updatewhereclause=yes name=amount dbname='amount')\n"
            L"column=(type=long updatewhereclause=yes name=count dbname='count')\n"
            L"column=(type=ulong updatewhereclause=yes name=big dbname='big')\n"
            L"column=(type=real updatewhereclause=yes name=ratio dbname='ratio')\n"
            L"column=(type=decimal(2) updatewhereclause=yes name=price dbname='price')\n"
            L"column=(type=date updatewhereclause=yes name=day dbname='day')\n"
            L"column=(type=time updatewhereclause=yes name=at dbname='at')\n"
            L"column=(type=datetime updatewhereclause=yes name=stamp dbname='stamp')\n"
            L"column=(type=blob updatewhereclause=yes name=picture dbname='picture')\n"
            L")\nhtmltable()\n");
}

TEST(ResultSet, DescribesTypesAndSizes) {
  Report report(Source(kEveryType, L""));
  ASSERT_NE(report.instance, nullptr);
  ResultSet rs(report.instance);
  int32_t columns = 0;
  ASSERT_EQ(rs->GetColumnCount(&columns), S_OK);
  EXPECT_EQ(columns, 10);
  // One code per entry of kEveryType in the same order: char(20) answers 6, long 2, decimal(2) 5
  // and blob 11. A change to that list needs the same change here.
  const int16_t types[] = {6, 4, 2, 10, 3, 5, 12, 13, 14, 11};
  for (int32_t column = 1; column <= columns; ++column) {
    IKcString* name = nullptr;
    // The outputs start at -1 so that the zeros expected below can only come from the call itself.
    int32_t r1 = -1, r2 = -1, size = -1;
    int16_t type = 0;
    ASSERT_EQ(rs->DescribeColumn(column, &name, &r1, &type, &size, &r2), S_OK);
    EXPECT_EQ(type, types[column - 1]) << column;
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 0);
    if (column == 1) {
      EXPECT_EQ(size, 20);  // column size 21 less the terminator
    }
    if (column == 6) {
      EXPECT_EQ(size, 2);  // decimal places
    }
    // The caller receives its own reference to the name and has to release it for each column.
    ASSERT_NE(name, nullptr);
    name->Release();
  }
  int16_t type = 0;
  int32_t size = 0;
  // Numbers 0 and 11 lie just outside the valid range of 1 to 10. The name and the two reserved
  // outputs are passed as null, which the call has to accept.
  EXPECT_EQ(rs->DescribeColumn(0, nullptr, nullptr, &type, &size, nullptr), E_INVALIDARG);
  EXPECT_EQ(rs->DescribeColumn(11, nullptr, nullptr, &type, &size, nullptr), E_INVALIDARG);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(rs->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(rs.object));
  unknown->Release();
  // Starting from a non-null value proves that a refused interface also clears the output pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(rs->QueryInterface(IID_IKcString, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(rs->NotImplemented(), E_NOTIMPL);
  int32_t constant = 0;
  EXPECT_EQ(rs->QueryConstant(&constant), S_OK);
  EXPECT_EQ(constant, 1);
}

TEST(ResultSet, HostColumnNamesBecomeUsableNamesAndDbnamesAreEscaped) {
  struct Case {
    const wchar_t* name;
    const wchar_t* line;
  };
  // In the first case the part up to the dot is dropped, the leading digit becomes c and the space
  // an underscore, so t.1st col gives cst_col. The last case holds line breaks, a quote and a
  // bracket that would end the column entry early if they weren't escaped in dbname.
  const Case cases[] = {
      {L"t.1st col", L"column=(type=long updatewhereclause=yes name=cst_col dbname='t.1st col')"},
      {L"Column", L"column=(type=long updatewhereclause=yes name=Column_c dbname='Column')"},
      {nullptr, L"column=(type=long updatewhereclause=yes name=col3 dbname='')"},
      {L"it's ~\"x\"", L"column=(type=long updatewhereclause=yes name=it_s___x_ dbname='it~'s ~~~\"x~\"')"},
      {L"a\r\nb') name=evil",
       L"column=(type=long updatewhereclause=yes name=a__b___name_evil dbname='a~r~nb~') name=evil')"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Two plain columns go first so that the tested one is the third, which is where the 3 in col3
    // comes from. Type code 1 is written as long here, although a report's own long column answers
    // 2.
    std::vector<HostColumns::Column> columns = {{L"a", 1, 0}, {L"b", 1, 0}};
    columns.push_back({cases[i].name, 1, 0});
    HostColumns host(columns);
    const std::wstring syntax = Syntax(&host);
    // The added line feed makes the match run to the end of the line, so extra text after the
    // dbname would fail it.
    EXPECT_NE(syntax.find(std::wstring(cases[i].line) + L"\n"), std::wstring::npos) << Narrow(syntax);
    // The escaped text compiles into exactly three columns, the name kept whole.
    Report built(syntax);
    ASSERT_NE(built.instance, nullptr);
    EXPECT_EQ(built.data()->ColumnCount(), 3);
    // The columns array is indexed from 1 here, so index 3 is the tested column.
    EXPECT_STREQ(built.data()->columns[3].dbName, cases[i].name ? cases[i].name : L"");
  }
}

TEST(ResultSet, DescribeFailureGivesNoSyntaxAndNoReport) {
  HostColumns host({{L"a", 1, 0}});
  // Forwards description calls to the inner object but claims one column more than it has, which
  // produces a failure in the middle of the column loop.
  struct Failing final : IKX_ResultSet {
    IKX_ResultSet* inner;
    explicit Failing(IKX_ResultSet* i) : inner(i) {}
    STDMETHODIMP QueryInterface(REFIID r, void** o) override { return inner->QueryInterface(r, o); }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetRowCount(int32_t* c) override { return inner->GetRowCount(c); }
    // The inner object has one column, so describing column 1 succeeds and describing column 2
    // returns E_INVALIDARG.
    STDMETHODIMP GetColumnCount(int32_t* c) override { return *c = 2, S_OK; }
    STDMETHODIMP DescribeColumn(int32_t c, IKcString** n, int32_t* a, int16_t* t, int32_t* s, int32_t* b) override {
      return inner->DescribeColumn(c, n, a, t, s, b);
    }
    STDMETHODIMP GetString(int32_t, int32_t, IKcString**) override { return E_FAIL; }
    STDMETHODIMP GetDateTime(int32_t, int32_t, IKcDateTimeObject**) override { return E_FAIL; }
    STDMETHODIMP GetDate(int32_t, int32_t, IKcDateTimeObject**) override { return E_FAIL; }
    STDMETHODIMP GetTime(int32_t, int32_t, IKcDateTimeObject**) override { return E_FAIL; }
    STDMETHODIMP GetNumber(int32_t, int32_t, double*, int32_t*) override { return E_FAIL; }
    STDMETHODIMP GetDecimal(int32_t, int32_t, IKcDecimalObject**) override { return E_FAIL; }
    STDMETHODIMP NotImplemented() override { return E_NOTIMPL; }
    STDMETHODIMP QueryConstant(int32_t* v) override { return *v = 1, S_OK; }
  } failing(&host);
  EXPECT_EQ(Syntax(&failing), L"(null)");
  // A non-null start value shows that a failing build sets the output to null and doesn't leave it
  // as it was.
  GVInstance* made = reinterpret_cast<GVInstance*>(1);
  EXPECT_EQ(gvReportFromResultSet(nullptr, nullptr, &failing, &made), -5);
  EXPECT_EQ(made, nullptr);
  // This host describes its column without error, so the -5 here comes from the window argument,
  // which is a bare number and not a created window.
  EXPECT_EQ(gvReportFromResultSet(reinterpret_cast<HWND>(0x7ff0), nullptr, &host, &made), -5);
}

// Every row and cell of the source report, compared as item texts with the built one.
void ExpectSameRows(const Report& source, const Report& built, const char* what) {
  // A fatal failure only returns from this helper, not from the calling test. It has to stop here,
  // since the loops below index both reports by the source's counts.
  ASSERT_EQ(built.data()->ColumnCount(), source.data()->ColumnCount()) << what;
  ASSERT_EQ(built.Rows(), source.Rows()) << what;
  for (int32_t row = 1; row <= source.Rows(); ++row)
    for (int column = 1; column <= source.data()->ColumnCount(); ++column) {
      // The column type is taken from the source report, and the built cell is then required to be
      // null. Comparing texts would say nothing about a blob, so the loop moves on afterwards.
      if (source.data()->columns[column].IsBlob()) {
        int isNull = 0;
        EXPECT_EQ(gvItemIsNull(built.data(), built.instance, 0, row, column, 0, &isNull), GV_ITEM_OK);
        EXPECT_EQ(isNull, 1) << what << " row " << row << " column " << column;  // blob cells stay null
        continue;
      }
      EXPECT_EQ(Narrow(built.Text(row, column)), Narrow(source.Text(row, column)))
          << what << " row " << row << " column " << column;
    }
}

TEST(ResultSet, ReportBuiltFromResultSetHoldsEveryRowAndCell) {
  // The rows cover the edges of the types: 4000000000 is above the signed 32-bit limit of
  // 2147483647, the middle row is null in every inline column, and the last has negative numbers,
  // an escaped quote and midnight.
  Report source(
      Source(kEveryType,
             L"\"ann\", 1.5, 7, 4000000000, 0.25, 12.34, 2024-03-05, 10:11:12, 2024-03-05 10:11:12.000000,\r\n"
             L"null, null, null, null, null, null, null, null, null,\r\n"
             L"\"b~\"x\", -2, -7, 0, -1.5, -0.01, 1999-12-31, 00:00:00, 1999-12-31 23:59:59.000000"));
  ASSERT_NE(source.instance, nullptr);
  ASSERT_EQ(source.Rows(), 3);
  ResultSet rs(source.instance);
  GVInstance* made = nullptr;
  EXPECT_EQ(gvReportFromResultSet(nullptr, source.instance, rs.object, &made), 0);
  ASSERT_NE(made, nullptr);
  Report built(made);
  ExpectSameRows(source, built, "every type");
  // Offered back, the char column still answers its 20 characters.
  ResultSet again(built.instance);
  int16_t type = 0;
  int32_t size = 0;
  ASSERT_EQ(again->DescribeColumn(1, nullptr, nullptr, &type, &size, nullptr), S_OK);
  // Counting the terminator wrongly when the column was rebuilt would show up here as 19 or 21.
  EXPECT_EQ(size, 20);
}

TEST(ResultSet, CellGettersAnswerByValueType) {
  Report source(Source(kEveryType,
                       L"\"ann\", 1.5, 7, 9, 0.25, 12.34, 2024-03-05, 10:11:12, 2024-03-05 10:11:12.000000,\r\n"
                       L"null, null, null, null, null, null, null, null, null"));
  ASSERT_NE(source.instance, nullptr);
  ResultSet rs(source.instance);
  int32_t rows = 0;
  ASSERT_EQ(rs->GetRowCount(&rows), S_OK);
  EXPECT_EQ(rows, 2);
  IKcString* text = nullptr;
  ASSERT_EQ(rs->GetString(1, 1, &text), S_OK);
  ASSERT_NE(text, nullptr);
  const wchar_t* chars = nullptr;
  text->GetText(&chars);
  EXPECT_STREQ(chars, L"ann");
  text->Release();
  // A null cell is a success with a null pointer, while the wrong column type on the next check is
  // an error, so callers can tell the two apart.
  EXPECT_EQ(rs->GetString(2, 1, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(rs->GetString(1, 2, &text), E_INVALIDARG);  // a number column
  double number = -1;
  int32_t isNull = -1;
  ASSERT_EQ(rs->GetNumber(1, 6, &number, &isNull), S_OK);
  EXPECT_DOUBLE_EQ(number, 12.34);
  EXPECT_EQ(isNull, 0);
  // The number still holds 12.34 from the read before, so the zero checked below shows that a null
  // cell overwrites the value as well as setting the flag.
  ASSERT_EQ(rs->GetNumber(2, 2, &number, &isNull), S_OK);
  EXPECT_EQ(isNull, 1);
  EXPECT_EQ(number, 0);
  // A getter of another type succeeds without a value.
  IKcDateTimeObject* moment = reinterpret_cast<IKcDateTimeObject*>(1);
  // The marker value 1 must survive the call, which shows that the output isn't written at all. A
  // caller therefore can't rely on the pointer being cleared.
  EXPECT_EQ(rs->GetDate(1, 1, &moment), S_OK);
  EXPECT_EQ(moment, reinterpret_cast<IKcDateTimeObject*>(1));
  ASSERT_EQ(rs->GetDateTime(1, 9, &moment), S_OK);
  ASSERT_NE(moment, nullptr);
  KcDateTime value{};
  KcDateTimeObjectToValue(moment, &value);
  // The year is stored as an offset from 1900, so 2024 is held as 124.
  EXPECT_EQ(value.year + 1900, 2024);
  EXPECT_EQ(value.hour, 10);
  moment->Release();
  IKcDecimalObject* decimal = nullptr;
  ASSERT_EQ(rs->GetDecimal(1, 6, &decimal), S_OK);
  ASSERT_NE(decimal, nullptr);
  KcDecimal dec;
  KcDecimalObjectToValue(decimal, &dec);
  wchar_t digits[KC_DEC_TEXT_SIZE] = {};
  KcDecToText(digits, &dec);
  EXPECT_STREQ(digits, L"12.34");
  decimal->Release();
  // The delete and filter buffers are empty; other designators are refused.
  ResultSet deleted(source.instance, 1);
  EXPECT_EQ(deleted->GetRowCount(&rows), S_OK);
  EXPECT_EQ(rows, 0);
  ResultSet bad(source.instance, 3);
  EXPECT_EQ(bad->GetRowCount(&rows), E_FAIL);
}

TEST(ResultSet, ResultSetOfAReportThatHasGoneFails) {
  // Declared outside the block so that the reference survives the Report, whose destructor
  // destroys the instance at the closing brace while the result set is still held.
  IKX_ResultSet* kept = nullptr;
  {
    Report source(Source(kEveryType, L"\"a\", 1, 1, 1, 1, 1, 2024-01-01, 01:00:00, 2024-01-01 01:00:00.000000"));
    ASSERT_NE(source.instance, nullptr);
    ASSERT_EQ(gvCreateResultSet(source.instance->report, 0, &kept), 0);
  }
  ResultSet rs(kept);
  int32_t count = 7;
  EXPECT_EQ(rs->GetRowCount(&count), E_FAIL);
  EXPECT_EQ(rs->GetColumnCount(&count), E_FAIL);
  IKcString* text = nullptr;
  // With the report gone, the cell getters answer E_INVALIDARG while the two count calls answer
  // E_FAIL.
  EXPECT_EQ(rs->GetString(1, 1, &text), E_INVALIDARG);
  double number = 0;
  EXPECT_EQ(rs->GetNumber(1, 2, &number, nullptr), E_INVALIDARG);
  EXPECT_EQ(Syntax(rs.object), L"(null)");
}

// Random reports of every column type with random cells (nulls among them) give
// reports whose rows are the same.
TEST(ResultSet, FuzzRandomReportsOfEveryColumnType) {
  const wchar_t* types[] = {L"char(8)",    L"number", L"long", L"ulong",    L"real",
                            L"decimal(3)", L"date",   L"time", L"datetime", L"blob"};
  // A fixed seed makes each run produce the same reports, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 random(19);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::pair<std::wstring, std::wstring>> columns;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < count; ++c) columns.push_back({types[random() % std::size(types)], L"c" + std::to_wstring(c)});
    std::wstring rows;
    // Between 0 and 4 rows. With no rows, or with blob columns only, the text stays empty and
    // Source writes no data section, so both reports must have no rows.
    const int rowCount = static_cast<int>(random() % 5);
    for (int r = 0; r < rowCount; ++r)
      for (const auto& [type, name] : columns) {
        if (type == L"blob") continue;  // inline rows carry no blob values
        if (!rows.empty()) rows += L", ";
        // A single draw decides both whether the cell is null and what value it gets, so the
        // branches below see only numbers that aren't multiples of 5.
        const unsigned pick = random();
        if (pick % 5 == 0) {
          rows += L"null";
        } else if (type == L"char(8)") {
          const wchar_t* texts[] = {L"\"\"", L"\"a b\"", L"\"x~\"y\"", L"\"~~t\"", L"\"12345678\""};
          rows += texts[pick % std::size(texts)];
        } else if (type == L"date") {
          // The pieces keep each date valid: years 2010 to 2029, months 01 to 09, days 10 to 19. A
          // pick of 7 gives 2017-08-17.
          rows += L"20" + std::to_wstring(10 + pick % 20) + L"-0" + std::to_wstring(1 + pick % 9) + L"-1" +
                  std::to_wstring(pick % 10);
        } else if (type == L"time") {
          rows += L"1" + std::to_wstring(pick % 10) + L":3" + std::to_wstring(pick % 10) + L":0" +
                  std::to_wstring(pick % 10);
        } else if (type == L"datetime") {
          rows += L"2001-02-0" + std::to_wstring(1 + pick % 9) + L" 0" + std::to_wstring(pick % 10) + L":00:00.000000";
        } else if (type == L"ulong") {
          // Kept apart from the other numbers because an unsigned column can't take the minus sign
          // they may get.
          rows += std::to_wstring(pick % 100000);
        } else {
          // Odd picks are negative, so 7 gives -7 for a long and -7.125 for the others. The
          // fraction .125 is exact in binary and fits three decimal places, so rounding can't make
          // the texts differ.
          rows += (pick & 1 ? L"-" : L"") + std::to_wstring(pick % 1000) + (type == L"long" ? L"" : L".125");
        }
      }
    Report source(Source(columns, rows));
    ASSERT_NE(source.instance, nullptr) << Narrow(Source(columns, rows));
    ResultSet rs(source.instance);
    GVInstance* made = nullptr;
    ASSERT_EQ(gvReportFromResultSet(nullptr, nullptr, rs.object, &made), 0) << round;
    ASSERT_NE(made, nullptr);
    Report built(made);
    ExpectSameRows(source, built, ("round " + std::to_string(round)).c_str());
  }
}

class ResultSetDatabase : public ::testing::TestWithParam<std::wstring> {};

// Rows retrieved from a database, offered as a result set, come back the same in the
// report built from it.
TEST_P(ResultSetDatabase, RetrievedRowsComeBackTheSame) {
  std::wstring path;
  std::string reason;
  // A database that can't be had gives a null pointer and a reason, and the test is then skipped
  // and not failed.
  const auto db = retrievetest::TestDatabase(GetParam(), L"kx_resultset_", &path, &reason);
  if (!db) GTEST_SKIP() << reason;
  const bool pg = GetParam() != L"sqlite";
  // Row 2 combines quotes, doubled for SQL, with a tilde, the escape character of report source,
  // so a stray escaping step on the way would change the text.
  const wchar_t* rows[] = {L"INSERT INTO rs_emp VALUES (1, 'Ann', 10.5, '2024-03-05')",
                           L"INSERT INTO rs_emp VALUES (2, 'Bob ''the'' ~', NULL, NULL)",
                           L"INSERT INTO rs_emp VALUES (3, NULL, -1.25, '1999-12-31')"};
  ASSERT_TRUE(retrievetest::MakeTable(
      *db, L"rs_emp",
      pg ? L"CREATE TABLE rs_emp (id integer PRIMARY KEY, name varchar(20), pay numeric(8,2), hired date)"
         : L"CREATE TABLE rs_emp (id integer PRIMARY KEY, name varchar(20), pay numeric(8,2), hired date)",
      rows));
  retrievetest::RetrieveHost host;
  std::string error;
  // The query sorts by id because the checks go by row number, and row 2 has to be the one with
  // the quotes.
  ASSERT_TRUE(
      host.Open(L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0) detail(height=20) "
                L"summary(height=0) footer(height=0)\r\n"
                L"table(column=(type=long name=id dbname=\"rs_emp.id\" key=yes)\r\n"
                L"column=(type=char(20) name=name dbname=\"rs_emp.name\")\r\n"
                L"column=(type=decimal(2) name=pay dbname=\"rs_emp.pay\")\r\n"
                L"column=(type=date name=hired dbname=\"rs_emp.hired\")\r\n"
                L"retrieve=\"SELECT id, name, pay, hired FROM rs_emp ORDER BY id\")\r\n",
                &error))
      << error;
  host.Connect(*db);
  ASSERT_EQ(host.Retrieve(), 3) << Narrow(host.Message());
  Report source(host.instance);
  // Report has taken over the instance, so the host must let go of it to leave a single owner.
  host.instance = nullptr;
  ResultSet rs(source.instance);
  GVInstance* made = nullptr;
  ASSERT_EQ(gvReportFromResultSet(nullptr, source.instance, rs.object, &made), 0);
  ASSERT_NE(made, nullptr);
  Report built(made);
  ExpectSameRows(source, built, Narrow(GetParam()).c_str());
  EXPECT_EQ(Narrow(built.Text(2, 2)), "Bob 'the' ~");
}

// The names reach the test through GetParam, which picks the database, so each test body runs once
// per name.
INSTANTIATE_TEST_SUITE_P(Databases, ResultSetDatabase, ::testing::Values(L"sqlite", L"postgresql"));

// gvtool offers its report, prints the source made from it and goes on with the built
// report, whose rows it then reads.
TEST(ResultSet, GvtoolFromResultSetGoesOnWithTheBuiltReport) {
  // The six values fall into three rows of two: ann and 1, bob and null, null and 3.
  const std::wstring source = Source({{L"char(10)", L"name"}, {L"long", L"n"}}, L"\"ann\", 1, \"bob\", null, null, 3");
  // The options work in the order given, so the item reads and the describe after --from-resultset
  // address the built report and not the one passed in.
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                            {L"-", L"--from-resultset", L"--item", L"1", L"1", L"--item", L"2", L"2", L"--item", L"3",
                             L"2", L"--describe", L"name.dbname"},
                            kxsupport::ToUtf8(source));
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // After the generated source and a blank line come the four answers: the text of row 1, the null
  // in row 2 as ! -6, the 3 of row 3 and the dbname.
  EXPECT_EQ(run.out,
            "release 17;\ngridvale()\nheader()\nsummary()\nfooter()\ndetail()\ntable(\n"
            "column=(type=char(10) updatewhereclause=yes name=name dbname='name')\n"
            "column=(type=long updatewhereclause=yes name=n dbname='n')\n"
            ")\nhtmltable()\n\n"
            "ann\n! -6\n3\nname\n");
}

// gvtool reads every item of random reports of every column type before and after
// --from-resultset: the same texts, and the tool goes on with the built report.
TEST(ResultSet, GvtoolFuzzFromResultSetKeepsEveryItem) {
  const wchar_t* types[] = {L"char(6)",    L"number", L"long", L"ulong",    L"real",
                            L"decimal(2)", L"date",   L"time", L"datetime", L"blob"};
  // Runs parallel to the types above, one value per type at the same index. The last entry only
  // fills the place of blob, which is skipped when rows are written.
  const wchar_t* values[] = {
      L"\"a~\"b\"", L"-3.5", L"42", L"7", L"0.5", L"1.25", L"2020-02-29", L"23:59:59", L"2020-02-29 12:00:00.000000",
      L""};
  std::mt19937 random(22);
  for (int round = 0; round < 6; ++round) {
    std::vector<std::pair<std::wstring, std::wstring>> columns;
    // Keeps the type index of each column so that the rows can pick the matching value.
    std::vector<size_t> kinds;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int c = 0; c < count; ++c) {
      kinds.push_back(random() % std::size(types));
      columns.push_back({types[kinds.back()], L"c" + std::to_wstring(c)});
    }
    std::wstring rows;
    for (int r = 0; r < 2; ++r)
      for (size_t kind : kinds) {
        if (kind == std::size(types) - 1) continue;
        if (!rows.empty()) rows += L", ";
        rows += random() % 3 == 0 ? L"null" : values[kind];
      }
    std::vector<std::wstring> reads;
    // Three arguments per cell, so a report of 3 columns gives 6 reads and 18 arguments.
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= count; ++c)
        for (const std::wstring& part : {std::wstring(L"--item"), std::to_wstring(r), std::to_wstring(c)})
          reads.push_back(part);
    // The same reads stand before and after --from-resultset, so one run prints the items of both
    // reports with the generated source between them.
    std::vector<std::wstring> args = {L"-"};
    args.insert(args.end(), reads.begin(), reads.end());
    args.push_back(L"--from-resultset");
    args.insert(args.end(), reads.begin(), reads.end());
    const std::wstring source = Source(columns, rows);
    const kxsupport::ProcessRun run =
        kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, kxsupport::ToUtf8(source));
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    // The generated source splits the output: what precedes its first line comes from the original
    // report, and what follows its last line comes from the built one.
    const size_t before = run.out.find("release 17;"), after = run.out.find(")\nhtmltable()\n\n");
    ASSERT_NE(before, std::string::npos) << run.out;
    ASSERT_NE(after, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("!compile"), std::string::npos) << run.out;
    // The closing marker searched for above is 15 characters long, so the second half starts right
    // behind it and must equal the first half exactly.
    EXPECT_EQ(run.out.substr(after + 15), run.out.substr(0, before)) << Narrow(source);
  }
}

}  // namespace
