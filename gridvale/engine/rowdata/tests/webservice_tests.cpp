// Web-service reports: the .NET type table and the description texts, the retrieval
// through the scripted runtime (build/bin/wsrtfake/kxwsruntime.dll: its engine logs every
// operation and answers from a script), and the proxy assemblies a compile makes through
// the scripted WSDL proxy library (build/bin/wsdlproxy), driven by gvtool.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_decimal.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/retrieve_ws_internal.h"
#include "rowdata/ws_client.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// KX_BIN_DIR comes from the build as UTF-8 and may hold forward slashes. The paths made from it go
// to LoadLibraryW and SetDllDirectoryW, which want backslashes.
std::wstring BinDir() {
  std::wstring dir = kxsupport::FromUtf8(KX_BIN_DIR).value_or(L"");
  for (wchar_t& c : dir)
    if (c == L'/') c = L'\\';
  return dir;
}

// A folder of the test's own under the temporary folder.
std::wstring OwnFolder(const wchar_t* stem) {
  // The process id keeps test programs running side by side apart, and the counter does so for the
  // folders of one process, as in kx_wsrt_4321_1 and kx_wsrt_4321_2.
  static int counter = 0;
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW ends its path with a backslash, so the stem follows directly.
  const std::wstring folder =
      std::wstring(temp) + stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Binary mode writes line ends just as the text has them. The ASSERT leaves this function alone,
// so after a failed open the caller goes on with the failure recorded.
void WriteFile(const std::wstring& path, const std::string& text) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// A file that isn't there reads as an empty text. The tests count on this after they delete a log,
// since a run that logs nothing leaves no file.
std::string ReadFile(const std::wstring& path) {
  std::string all;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
    fclose(f);
  }
  return all;
}

// Splits at line feeds and drops one carriage return before each, so a log and a tool's CRLF
// output compare alike. "a\r\n\r\nb" gives "a", "" and "b", and a line feed at the very end adds
// no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// The lines that begin with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  // A prefix for a slot should end in a space where numbers could run on: "slot 7 " leaves out
  // slot 70 and slot 77, which "slot 7" would take in.
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// --- the type table and the description texts -------------------------------------

TEST(WebServiceTexts, TypeTableGivesColumnTypesAndKinds) {
  struct Case {
    const wchar_t* name;
    int columnType, kind;
  };
  // Case doesn't matter, a trailing [] keeps the column type but changes the kind, and
  // Nullable`1[...] is looked through. The list mark has to stand outside the wrapper, so
  // Nullable`1[System.Double[]] is unknown, as is one without its closing bracket. Unknown names
  // give column type 0 but kind -1, because kind 0 belongs to System.Byte.
  const Case cases[] = {
      {L"System.Boolean", 12, 12},
      {L"system.string[]", 1, 11},
      {L"System.Byte", 12, 0},
      {L"System.SByte", 13, 1},
      {L"System.TimeSpan[]", 2, 9},
      {L"System.Int64", 10, 6},
      {L"System.UInt64", 10, 7},
      {L"System.Nullable`1[System.Int32]", 12, 4},
      {L"SYSTEM.NULLABLE`1[system.double][]", 2, 9},
      {L"System.Nullable`1[System.Double[]]", 0, -1},
      {L"System.Nullable`1[System.Int32", 0, -1},
      {L"System.Object", 0, -1},
      {L"", 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gvWSColumnTypeOfNetType(c.name), c.columnType) << Narrow(c.name);
    EXPECT_EQ(gvWSValueKindOfNetType(c.name), c.kind) << Narrow(c.name);
  }
  EXPECT_EQ(gvWSColumnTypeOfNetType(nullptr), 0);
}

TEST(WebServiceTexts, MethodDefinitionAndInputParameters) {
  const wchar_t* definition =
      L"<method name='M'><param name='id' type='System.Int32' dir='in'/>"
      L"<param name='rows' type='Ns.Row[]' ArrayDim='1' dir='inout'/><return name='result' type='System.String'/>";
  // Positions count the param elements from 0, and -1 asks for the return element. A position past
  // the last gives an empty text.
  EXPECT_EQ(gvWSFindParamElement(definition, 0), L"<param name='id' type='System.Int32' dir='in'/>");
  EXPECT_EQ(gvWSFindParamElement(definition, 1), L"<param name='rows' type='Ns.Row[]' ArrayDim='1' dir='inout'/>");
  EXPECT_EQ(gvWSFindParamElement(definition, 2), L"");
  EXPECT_EQ(gvWSFindParamElement(definition, -1), L"<return name='result' type='System.String'/>");
  EXPECT_EQ(gvWSFindParamElement(L"<param name='x'", 0), L"") << "an element without its end";
  EXPECT_EQ(gvWSFindParamElement(nullptr, 0), L"");
  EXPECT_EQ(gvWSParamName(gvWSFindParamElement(definition, 1)), L"rows");
  // A name of 80 characters is cut to 63.
  EXPECT_EQ(gvWSParamName(L"<param name='" + std::wstring(80, L'n') + L"'>").size(), 63u);

  // The list is "type:name" parts between commas. A name that isn't found gives the number of
  // parts, 3 here, which is one past the last index, and a null list gives 0 for the same reason.
  // A caller has to compare the index with the count before using it.
  const wchar_t* inputs = L"System.Int32:id,System.String:name,System.Double[]:values";
  EXPECT_EQ(gvWSInputParmIndex(L"name", inputs), 1);
  EXPECT_EQ(gvWSInputParmIndex(L"none", inputs), 3);
  EXPECT_EQ(gvWSInputParmIndex(L"id", nullptr), 0);
  // The kind is that of the type before the colon: System.Double[] gives 9, the list kind, and a
  // missing name gives -1.
  EXPECT_EQ(gvWSInputParmKind(L"values", inputs), 9);
  EXPECT_EQ(gvWSInputParmKind(L"none", inputs), -1);
}

TEST(WebServiceTexts, DateTimeTexts) {
  struct Case {
    const wchar_t* text;
    int year, month, day, hour, minute, second, microseconds;
  };
  // Years count from 1900 and months from 0, while days count from 1, so 2024-02-29 is 124, 1, 29.
  // The fraction is read by place and its seventh digit dropped: .1234567 gives 123456 and .5
  // gives 500000.
  const Case cases[] = {
      // The seven fraction digits are tenths of microseconds; the time zone is not used.
      {L"2024-02-29T13:45:10.1234567+01:00", 124, 1, 29, 13, 45, 10, 123456},
      {L"2024-02-29T13:45:10.5", 124, 1, 29, 13, 45, 10, 500000},
      {L"1999-12-31T23:59:59", 99, 11, 31, 23, 59, 59, 0},
      {L"2001-07-04", 101, 6, 4, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    KcDateTime v;
    EXPECT_EQ(gvWSParseDateTime(&v, c.text), 1);
    EXPECT_EQ(v.year, c.year) << Narrow(c.text);
    EXPECT_EQ(v.month, c.month) << Narrow(c.text);
    EXPECT_EQ(v.day, c.day) << Narrow(c.text);
    EXPECT_EQ(v.hour, c.hour) << Narrow(c.text);
    EXPECT_EQ(v.minute, c.minute) << Narrow(c.text);
    EXPECT_EQ(v.second, c.second) << Narrow(c.text);
    EXPECT_EQ(v.microseconds, c.microseconds) << Narrow(c.text);
  }
  // Empty, missing and out-of-range texts give the null date-time.
  for (const wchar_t* empty : {L"", static_cast<const wchar_t*>(nullptr), L"2024-13-45T10:00:00", L"2024-02-29T25:00",
                               L"2023-02-29T10:00:00"}) {
    // The out-of-range texts have month 13, hour 25 and a 29 February in 2023, which is no leap
    // year. One bad part makes the whole value null; the good parts aren't kept.
    KcDateTime v;
    gvWSParseDateTime(&v, empty);
    // The null value is looked at in its raw bytes, not through the fields, so a change in the
    // struct's layout or in its null marks shows here.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
    EXPECT_EQ(bytes[8], 255);
    EXPECT_EQ(*reinterpret_cast<const uint16_t*>(bytes + 4), 0x8001);
  }
}

// Texts cut anywhere and bytes changed at random read as far as they go, never past
// their end.
TEST(WebServiceTexts, FuzzedTexts) {
  // The seed is fixed and the standard defines this generator's numbers exactly, so a failing
  // round comes again on the next run.
  std::mt19937 random(132);
  const std::wstring seeds[] = {L"2024-02-29T13:45:10.1234567+01:00",
                                L"<param name='a' dir='inout' ArrayDim='1'><return name='r'>",
                                L"System.Nullable`1[System.Int32][]:a,System.String:b"};
  const wchar_t alphabet[] = L"0123456789-T:.+<>'=,[]`abc ";
  for (int round = 0; round < 3000; ++round) {
    // Up to three characters are replaced, then the text is cut to a length between 0 and its own.
    // The alphabet is mostly digits and the marks the parsers look for, so many rounds get past
    // the first check.
    std::wstring text = seeds[random() % std::size(seeds)];
    for (int n = static_cast<int>(random() % 4); n > 0 && !text.empty(); --n)
      text[random() % text.size()] = alphabet[random() % (std::size(alphabet) - 1)];
    text.resize(random() % (text.size() + 1));
    KcDateTime value;
    gvWSParseDateTime(&value, text.c_str());
    // A parsed value is either the null one or has its fields in range. The month's limit is 11
    // because months count from 0.
    EXPECT_TRUE(value.year == KC_DT_NO_DATE || (value.month < 12 && value.day >= 1 && value.day <= 31 &&
                                                value.hour < 24 && value.microseconds < 1000000))
        << Narrow(text);
    for (int position = -1; position < 3; ++position) {
      // An element must be a piece of the text it was cut from; anything else would mean
      // characters read from elsewhere.
      const std::wstring element = gvWSFindParamElement(text.c_str(), position);
      EXPECT_TRUE(element.empty() || text.find(element) != std::wstring::npos);
      EXPECT_LE(gvWSParamName(element).size(), 63u);
    }
    // A text of n characters has at most n commas and so at most n + 1 parts.
    EXPECT_LE(gvWSInputParms(text.c_str()).size(), text.size() + 1);
    // The result doesn't matter here; the call is made for what it reads.
    gvWSValueKindOfNetType(text.c_str());
  }
}

TEST(WebServiceTexts, ErrorReportTexts) {
  // A location that begins with http, https or file in any case is shown as it is, and another
  // name gets "Assembly:" in front. The whole is held to 255 characters, so of the 300 letters 246
  // remain after the nine of the prefix.
  EXPECT_EQ(gvWSInfo(L"HTTP://h/s?wsdl"), L"HTTP://h/s?wsdl");
  EXPECT_EQ(gvWSInfo(L"file:///c:/s.wsdl"), L"file:///c:/s.wsdl");
  EXPECT_EQ(gvWSInfo(L"Https://h"), L"Https://h");
  EXPECT_EQ(gvWSInfo(L"proxy.dll"), L"Assembly:proxy.dll");
  EXPECT_EQ(gvWSInfo(std::wstring(300, L'a').c_str()).size(), 255u);
  EXPECT_EQ(gvWSErrorMessage(L"Retrieve", 3, L"Primary!", L"Assembly:p.dll", L"M", L"bad"),
            L"Operation: Retrieve\r\nRow: 3\r\nBuffer: Primary!\r\nWS Info: Assembly:p.dll\r\nMethod: M\r\n"
            L"Error message: bad");
  // Row 0 means that no row is concerned, and the line is left out. The full message is cut at
  // 2047 characters.
  EXPECT_EQ(gvWSErrorMessage(L"Connect", 0, L"Primary!", L"x", L"M", L"e").find(L"Row:"), std::wstring::npos);
  EXPECT_EQ(gvWSErrorMessage(L"Connect", 0, L"B", L"x", L"M", std::wstring(3000, L'e').c_str()).size(), 2047u);
}

// --- retrieval through the scripted runtime ------------------------------------------

// The message boxes raised in the process, shown or not.
std::vector<std::wstring>& Boxes() {
  // The listener is a plain function with no pointer to a test, so the list is one for the
  // process, and a test has to clear it before it counts.
  static std::vector<std::wstring> boxes;
  return boxes;
}
void __stdcall HearBox(const GVInstance*, const wchar_t* text) { Boxes().push_back(text ? text : L""); }

// The extra text goes into the table clause behind webservice=(...), which is the place for
// arguments=(...).
std::wstring Report(const std::wstring& columns, const std::wstring& service, const std::wstring& extra = L"") {
  return L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(" + columns + L" webservice=(" +
         service + L") " + extra + L")\r\n";
}

// A service of assembly proxy.dll, class Ns.Calc, method M.
std::wstring Service(const std::wstring& definition, const std::wstring& more = L"") {
  // The additional text lands inside webservice=(...), so that is where inputparms, structurename,
  // resultsetparm and WSDL are given.
  return L"assembly=\"proxy.dll\" namespace=\"Ns\" classname=\"Calc\" method=\"M\" methoddefinition=\"" + definition +
         L"\" " + more;
}

// The smallest definition with a result: no parameters and one string. The first retrieve test
// finds it again, word for word, in the log of slot 7.
const wchar_t kReturnsText[] = L"<method name='M'><return name='r' type='System.String'/></method>";

class WebServiceRetrieve : public ::testing::Test {
 protected:
  // A test writes a script, opens a report and retrieves, then reads the rows and the log. Script
  // lines have the form slot=result:value. Lines for the same slot answer its calls in turn, and a
  // single line answers repeated calls.
  void SetUp() override {
    folder_ = OwnFolder(L"kx_wsrt_");
    script_ = folder_ + L"\\script.txt";
    log_ = folder_ + L"\\log.txt";
    SetEnvironmentVariableW(L"KX_WSRT_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_WSRT_LOG", log_.c_str());
    // The engine loads its runtime by module name, and this folder makes that name lead to the
    // scripted library.
    SetDllDirectoryW((BinDir() + L"\\wsrtfake").c_str());
    Boxes().clear();
    gvSetMessageListener(&HearBox);
  }
  void TearDown() override {
    // The report has to go first. Destroying it calls the engine once more, which writes to the
    // log, and a log made anew after the deletions below would keep the folder from being removed.
    Close();
    gvSetMessageListener(nullptr);
    SetDllDirectoryW(nullptr);
    SetEnvironmentVariableW(L"KX_WSRT_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"KX_WSRT_LOG", nullptr);
    DeleteFileW(script_.c_str());
    DeleteFileW(log_.c_str());
    // This removes just an empty folder, so the two files have to be deleted before it.
    RemoveDirectoryW(folder_.c_str());
  }
  void Close() {
    if (instance) gvDestroyInstance(instance);
    // Clearing the pointer lets a test close its report itself and TearDown close again without a
    // second destroy.
    instance = nullptr;
  }
  void Script(const std::string& text) { WriteFile(script_, text); }
  bool Open(const std::wstring& source) {
    // A test may open several reports one after another, and each Open gives up the one before
    // together with its engine.
    Close();
    wchar_t message[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), message, nullptr, nullptr);
    EXPECT_NE(instance, nullptr) << Narrow(message);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded above
    // and the caller stops on the false.
    if (!instance) return false;
    return gvInitDataSide(instance) == 1;
  }
  // Argument texts are converted by the types the report declares and have to be freed with the
  // same instance after the retrieve. The -100 marks arguments that couldn't be made, apart from
  // the -1 of a failed retrieve.
  int32_t Retrieve(const std::vector<std::wstring>& texts = {}) {
    if (texts.empty()) return gvRetrieve(instance, 0, nullptr);
    int bad = 0;
    GVRetrieveValues* arguments = gvRetrieveArgsFromTexts(instance, texts, &bad);
    EXPECT_NE(arguments, nullptr) << "argument " << bad;
    if (!arguments) return -100;
    const int32_t result = gvRetrieve(instance, 0, arguments);
    gvFreeRetrieveArgs(instance, arguments);
    return result;
  }
  std::vector<std::string> Log() { return Lines(ReadFile(log_)); }
  GVTableData* Data() const { return instance->rowData; }
  // Without a primary buffer there are no rows, so a count can be asked for after a retrieve that
  // failed early.
  int32_t Rows() const { return Data()->primary ? Data()->primary->rowCount : 0; }
  // Rows count from 0 and columns from 1, so Value(0, 1) is the first column of the first row. A
  // null value is a null pointer, and Text and Long turn it into "<null>" and -999999.
  void* Value(int32_t row, int column) const { return Data()->primary->rows[row][column]; }
  std::wstring Text(int32_t row, int column) const {
    auto* v = static_cast<const wchar_t*>(Value(row, column));
    return v ? v : L"<null>";
  }
  long long Long(int32_t row, int column) const {
    auto* v = static_cast<const int32_t*>(Value(row, column));
    return v ? *v : -999999;
  }

  GVInstance* instance = nullptr;
  std::wstring folder_, script_, log_;
};

TEST_F(WebServiceRetrieve, SingleValueGoesThroughTheSlotsInOrder) {
  Script("80=0:System.String\n82=0:BSTR:hello\n");
  ASSERT_TRUE(Open(Report(L"column=(type=char(40) name=s dbname=\"s\")", Service(kReturnsText))));
  EXPECT_EQ(Retrieve(), 1);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Text(0, 1), L"hello");
  // Connecting comes first: the assembly, class and method in slots 5 to 7, then the connection's
  // settings. Slot 80 is asked for the result's type twice, without a buffer and then with one.
  // Slot 67 invokes the method and slot 82 fetches the single value. The whole list is compared,
  // so an added, lost or moved call fails.
  const std::vector<std::string> expected = {
      "GetWSEngine",
      "slot 0",
      "slot 75 \"\"",
      "slot 5 \"proxy.dll\"",
      "slot 6 \"Ns.Calc\"",
      "slot 7 \"<method name='M'><return name='r' type='System.String'/></method>\"",
      "slot 74 \"\"",
      "slot 70 \"\" \"\"",
      "slot 76 \"\" \"\" 0",
      "slot 77 \"\"",
      "slot 72 out \"\" \"0\" out \"\" \"\" 0 0 \"\"",
      "slot 73 0",
      "slot 80 -1 null",
      "slot 80 -1 buffer",
      "slot 67",
      "slot 82 -1",
  };
  EXPECT_EQ(Log(), expected);

  // The engine is kept and an unchanged assembly, class and method are not set again.
  DeleteFileW(log_.c_str());
  EXPECT_EQ(Retrieve(), 1);
  const std::vector<std::string> again = Log();
  EXPECT_TRUE(Starting(again, "GetWSEngine").empty());
  EXPECT_TRUE(Starting(again, "slot 5 ").empty());
  EXPECT_TRUE(Starting(again, "slot 6 ").empty());
  EXPECT_TRUE(Starting(again, "slot 7 ").empty());
  EXPECT_TRUE(Starting(again, "slot 80 ").empty()) << "the result parameter's type is known";
  EXPECT_EQ(Starting(again, "slot 67").size(), 1u);
  EXPECT_EQ(Rows(), 1);

  // Destroying the report releases the engine.
  DeleteFileW(log_.c_str());
  // The report is closed within the test so that its release call can still be read from the log.
  Close();
  EXPECT_EQ(Log(), std::vector<std::string>{"slot 1"});
}

TEST_F(WebServiceRetrieve, HostConnectionReachesItsOperations) {
  Script("80=0:System.String\n82=0:BSTR:x\n");
  ASSERT_TRUE(Open(Report(L"column=(type=char(10) name=s dbname=\"s\")", Service(kReturnsText))));
  // The braces set every field to null or zero first, which the partial record below relies on to
  // leave texts ungiven.
  GVWSConnectionRecord record{};
  record.text1 = L"t1";
  record.flag = 1;
  record.text2 = L"t2";
  record.text3 = L"t3";
  record.text4 = L"t4";
  record.text5 = L"t5";
  record.text6 = L"t6";
  record.text7 = L"t7";
  record.number16 = 8080;
  record.text8 = L"t8";
  record.text9 = L"t9";
  record.number32 = -3;
  ASSERT_EQ(gvSetWebServiceConnection(instance, &record), 0);
  // A null text keeps the one given before; a flag other than 1 is clear.
  GVWSConnectionRecord partial{};
  partial.text6 = L"six";
  partial.flag = 7;
  ASSERT_EQ(gvSetWebServiceConnection(instance, &partial), 0);
  ASSERT_EQ(Retrieve(), 1);
  const std::vector<std::string> log = Log();
  // A number has no form for "not given", so the partial record's zeros replace 8080 and -3, while
  // the texts other than text6 stay from the first record. The flag 7 arrives in slot 76 as 0.
  const std::vector<std::string> expected = {"slot 74 \"t1\"",
                                             "slot 70 \"t4\" \"t5\"",
                                             "slot 76 \"t2\" \"t3\" 0",
                                             "slot 77 \"six\"",
                                             "slot 72 out \"t7\" \"0\" out \"t8\" \"t9\" 0 0 \"\"",
                                             "slot 73 0"};
  // The lines are gathered in the order of the log, so the order of the connection's calls is
  // compared too.
  std::vector<std::string> connection;
  for (const std::string& line : log)
    for (const char* slot : {"slot 70 ", "slot 72 ", "slot 73 ", "slot 74 ", "slot 76 ", "slot 77 "})
      if (line.compare(0, strlen(slot), slot) == 0) connection.push_back(line);
  EXPECT_EQ(connection, expected);

  // The first record's numbers and flag, given alone.
  ASSERT_EQ(gvSetWebServiceConnection(instance, &record), 0);
  // The log still holds the first retrieve's slot lines, which would otherwise be counted along
  // with the new ones.
  DeleteFileW(log_.c_str());
  ASSERT_EQ(Retrieve(), 1);
  EXPECT_EQ(Starting(Log(), "slot 72 "),
            std::vector<std::string>{"slot 72 out \"t7\" \"8080\" out \"t8\" \"t9\" 0 0 \"\""});
  EXPECT_EQ(Starting(Log(), "slot 73 "), std::vector<std::string>{"slot 73 -3"});
  EXPECT_EQ(Starting(Log(), "slot 76 "), std::vector<std::string>{"slot 76 \"t2\" \"t3\" 1"});

  // A table of another source has no web-service connection.
  ASSERT_TRUE(
      Open(L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(column=(type=long name=a "
           L"dbname=\"a\") retrieve=\"select a from t\")\r\n"));
  // The answer is an error code of its own, and the report stays usable as an ordinary one.
  EXPECT_EQ(gvSetWebServiceConnection(instance, &record), -5);
}

TEST_F(WebServiceRetrieve, ResultValuesByColumnType) {
  struct Case {
    const char* netType;
    const wchar_t* column;
    const char* value;
    std::wstring expected;  // the stored value as a text, <null> for a null
  };
  // A true Boolean arrives as -1 and is stored as 1. 4000000000 doesn't fit a signed 32-bit
  // number, and Long reads the ulong's bits as 4000000000 - 4294967296 = -294967296. The & marks a
  // value passed by reference, which is followed. A number for a char column and a text for a long
  // column give null, as do EMPTY and NULL, and the row is stored all the same.
  const Case cases[] = {
      {"System.Boolean", L"long", "BOOL:-1", L"1"},
      {"System.Boolean", L"long", "BOOL:0", L"0"},
      {"System.Int16", L"long", "I2:-5", L"-5"},
      {"System.Int32", L"ulong", "I4:7", L"7"},
      {"System.UInt32", L"ulong", "UI4:4000000000", L"-294967296"},
      {"System.SByte", L"long", "I1:-3", L"-3"},
      {"System.Byte", L"ulong", "UI1:200", L"200"},
      {"System.UInt16", L"ulong", "UI2:65535", L"65535"},
      {"System.Int32", L"long", "&I4:42", L"42"},
      {"System.Int32", L"char(10)", "I4:42", L"<null>"},
      {"System.String", L"long", "BSTR:12", L"<null>"},
      {"System.String", L"char(10)", "EMPTY", L"<null>"},
      {"System.String", L"char(10)", "NULL", L"<null>"},
  };
  for (const Case& c : cases) {
    // The script is written before Open because each case gets a new report, and with it a new
    // engine.
    Script(std::string("80=0:") + c.netType + "\n82=0:" + c.value + "\n");
    ASSERT_TRUE(
        Open(Report(L"column=(type=" + std::wstring(c.column) + L" name=v dbname=\"v\")", Service(kReturnsText))));
    ASSERT_EQ(Retrieve(), 1) << c.value;
    ASSERT_EQ(Rows(), 1);
    // The column type decides how the stored pointer may be read: as characters for char, as a
    // 32-bit number for long and ulong.
    const std::wstring shown = std::wstring(c.column).compare(0, 4, L"char") == 0
                                   ? Text(0, 1)
                                   : (Value(0, 1) ? std::to_wstring(Long(0, 1)) : L"<null>");
    EXPECT_EQ(shown, c.expected) << c.netType << " " << c.value;
  }
}

TEST_F(WebServiceRetrieve, TextsBecomeDatesDecimalsAndNumbers) {
  // One structure makes one row, its values parted by "|". The structurename names two fields
  // while the answer has six, and the six columns fill by position. -9000000000 lies outside 32
  // bits and so shows that I8 reaches the decimal whole.
  Script("80=0:Ns.Row\n83=0:BSTR:2024-02-29T13:45:10.1234567+01:00|BSTR:|BSTR:12.5|I8:-9000000000|R8:2.5|R4:0.25\n");
  const std::wstring columns =
      L"column=(type=datetime name=a dbname=\"a\") column=(type=date name=b dbname=\"b\") column=(type=decimal(2) "
      L"name=c dbname=\"c\") "
      L"column=(type=decimal(0) name=d dbname=\"d\") column=(type=number name=e dbname=\"e\") column=(type=real name=f "
      L"dbname=\"f\")";
  ASSERT_TRUE(Open(Report(columns, Service(L"<return name='r' type='Ns.Row'/>",
                                           L"structurename=\"Row(System.DateTime a,System.String b)\""))));
  ASSERT_EQ(Retrieve(), 1);
  ASSERT_EQ(Rows(), 1);
  const auto* dt = static_cast<const KcDateTime*>(Value(0, 1));
  ASSERT_NE(dt, nullptr);
  EXPECT_EQ(dt->year, 124);
  EXPECT_EQ(dt->month, 1);
  EXPECT_EQ(dt->day, 29);
  EXPECT_EQ(dt->hour, 13);
  EXPECT_EQ(dt->second, 10);
  EXPECT_EQ(dt->microseconds, 123456);
  // An empty text isn't a null pointer here: the value exists and holds the null marks in its date
  // and time parts.
  const auto* empty = static_cast<const KcDateTime*>(Value(0, 2));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->year, KC_DT_NO_DATE) << "an empty text gives the null date-time";
  EXPECT_EQ(empty->hour, KC_DT_NO_TIME);
  wchar_t text[64] = {};
  KcDecToText(text, static_cast<const KcDecimal*>(Value(0, 3)));
  EXPECT_STREQ(text, L"12.5");
  KcDecToText(text, static_cast<const KcDecimal*>(Value(0, 4)));
  EXPECT_STREQ(text, L"-9000000000");
  // Exact comparison works because 2.5 and 0.25 have exact binary forms.
  EXPECT_EQ(*static_cast<const double*>(Value(0, 5)), 2.5);
  EXPECT_EQ(*static_cast<const float*>(Value(0, 6)), 0.25f);
  EXPECT_EQ(Starting(Log(), "slot 83").size(), 2u) << "the count, then the values";
}

TEST_F(WebServiceRetrieve, ListsOfStructuresValuesAndShortRows) {
  // In the script ";" parts the rows of slot 31 and "|" the values of a row.
  const std::wstring columns = L"column=(type=long name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\")";
  const std::wstring structure = L"structurename=\"Orders(System.Int32 id,System.String nm)\"";
  // A list of structures; a row shorter than the columns leaves the others null.
  Script("80=0:Ns.Orders[]\n31=0:I4:1|BSTR:a;I4:2;I4:3|BSTR:c|BSTR:extra\n");
  ASSERT_TRUE(Open(Report(columns, Service(L"<return name='r' type='Ns.Orders[]' ArrayDim='1'/>", structure))));
  ASSERT_EQ(Retrieve(), 3) << "the row count";
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Long(0, 1), 1);
  EXPECT_EQ(Text(0, 2), L"a");
  EXPECT_EQ(Long(1, 1), 2);
  EXPECT_EQ(Text(1, 2), L"<null>");
  // The third row brings three values for two columns, and the extra one is dropped without
  // spoiling the row.
  EXPECT_EQ(Text(2, 2), L"c");
  // The list is asked for twice, first with no place for rows and then with one.
  EXPECT_EQ(Starting(Log(), "slot 31 -1 16"), (std::vector<std::string>{"slot 31 -1 16 null", "slot 31 -1 16 rows"}));

  // A list of values fills column 1 of a row each.
  Script("80=0:System.Int32[]\n83=0:I4:5|I4:6\n");
  // This service has no structurename: the type System.Int32[] is in the type table, so the values
  // are read through slot 83, each into a row of its own.
  ASSERT_TRUE(Open(Report(columns, Service(L"<return name='r' type='System.Int32[]' ArrayDim='1'/>"))));
  ASSERT_EQ(Retrieve(), 2);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Long(1, 1), 6);
  EXPECT_EQ(Text(1, 2), L"<null>");
}

TEST_F(WebServiceRetrieve, RowLimitStoresThatManyRows) {
  Script("80=0:Ns.Orders[]\n31=0:I4:1;I4:2;I4:3;I4:4;I4:5\n");
  ASSERT_TRUE(Open(Report(L"column=(type=long name=id dbname=\"id\") column=(type=long name=n dbname=\"n\")",
                          Service(L"<return name='r' type='Ns.Orders[]' ArrayDim='1'/>",
                                  L"structurename=\"Orders(System.Int32 id,System.Int32 n)\""))));
  // The strategy is driven by hand because the limit is an argument of FetchRows. Open connects
  // and Invoke calls the method, and both have to succeed before the rows can be fetched.
  GVRetrieveWS strategy(Data(), instance, Data()->webService);
  ASSERT_EQ(strategy.Open(), 0);
  ASSERT_EQ(strategy.Invoke(instance, nullptr), 0);
  // Column type 0 means a structure. It differs from the -1 of a type that was not recognised.
  EXPECT_EQ(strategy.ResultColumnType(), 0);
  EXPECT_TRUE(strategy.ListResult());
  // Five rows are scripted and the limit is 3, so the first three are stored, up to the one with
  // id 3.
  EXPECT_EQ(strategy.FetchRows(instance, 3, 0, 0), 3);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Long(2, 1), 3);
}

TEST_F(WebServiceRetrieve, StructureIsTheWholeNameOnly) {
  struct Case {
    const char* type;
    int result;      // of the retrieve
    int columnType;  // the result's column type found
  };
  // "Ns.OrdersX" begins with the bytes of "Orders" but names another type: no structure,
  // and no type the table knows.
  const Case cases[] = {{"Ns.Orders", 1, 0}, {"Ns.Orders[]", 1, 0}, {"Ns.OrdersX", -1, -1}, {"Ns.Order", -1, -1}};
  for (const Case& c : cases) {
    // Slots 83 and 31 are both scripted with a single row, so the expected 1 doesn't depend on
    // which of them is read.
    Script(std::string("80=0:") + c.type + "\n83=0:I4:1|I4:2\n31=0:I4:1|I4:2\n");
    ASSERT_TRUE(Open(
        Report(L"column=(type=long name=id dbname=\"id\") column=(type=long name=n dbname=\"n\")",
               Service(L"<return name='r' type='x'/>", L"structurename=\"Orders(System.Int32 id,System.Int32 n)\""))));
    EXPECT_EQ(Retrieve(), c.result) << c.type;
    // The retrieve gives just its count, so a second pass through the strategy shows the type
    // found. The results of Open and Invoke aren't checked, because Invoke is expected to fail for
    // the unknown names.
    GVRetrieveWS strategy(Data(), instance, Data()->webService);
    strategy.Open();
    strategy.Invoke(instance, nullptr);
    EXPECT_EQ(strategy.ResultColumnType(), c.columnType) << c.type;
  }
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find(L"Operation: Retrieve\r\n"), std::wstring::npos);
}

TEST_F(WebServiceRetrieve, ArgumentsBySlotAndTheResultParameterSkipped) {
  Script("80=0:System.String[]\n83=0:BSTR:x\n");
  // The method has ten inputs and the report nine arguments. They are matched by name, and input
  // 1, "out", is left for the result, as resultsetparm=1 counts from 0.
  const std::wstring inputs =
      L"System.Int32:a,System.String[]:out,System.String:b,System.Double[]:c,System.Decimal:d,System.DateTime:e,"
      L"System.Int64:f,System.UInt64:g,System.Int16[]:h,System.Byte:i";
  const std::wstring definition =
      L"<param name='a'><param name='out' ArrayDim='1' dir='inout'><return name='r' type='System.Void'/>";
  const std::wstring arguments =
      L"arguments=((\"a\", number), (\"b\", string), (\"c\", numberlist), (\"d\", decimal), (\"e\", datetime), "
      L"(\"f\", decimal), (\"g\", decimal), (\"h\", numberlist), (\"i\", number))";
  ASSERT_TRUE(Open(Report(L"column=(type=char(10) name=s dbname=\"s\")",
                          Service(definition, L"resultsetparm=1 inputparms=\"" + inputs + L"\""), arguments)));
  // The text NULL makes a null argument. 18446744073709551615 is the largest unsigned 64-bit
  // number and would round up if it passed through a double.
  ASSERT_EQ(Retrieve({L"12", L"NULL", L"1.5,2.5", L"3.25", L"2024-01-15 10:30:00", L"-9000000000",
                      L"18446744073709551615", L"1,-2", L"200"}),
            1);
  EXPECT_EQ(Text(0, 1), L"x");
  const std::vector<std::string> log = Log();
  std::vector<std::string> arguments_set;
  for (const std::string& line : log)
    for (const char* slot :
         {"slot 12 ", "slot 16 ", "slot 18 ", "slot 19 ", "slot 21 ", "slot 23 ", "slot 25 ", "slot 26 ", "slot 91 "})
      if (line.compare(0, strlen(slot), slot) == 0) arguments_set.push_back(line);
  // The first number after the slot is the input's index, so 1 is missing among the arguments and
  // comes last, as an empty string list of kind 11. 64-bit values go as a low and a high half:
  // -9000000000 is 3884901888 and 4294967293. Lists go through slot 91 with their kind and count.
  // The date-time line is taken from the log itself, since its exact form isn't fixed here.
  const std::vector<std::string> expected = {
      "slot 16 0 12",
      "slot 23 2 null",
      "slot 91 3 9 2 1.5 2.5",
      "slot 25 4 \"3.25\"",
      arguments_set.size() > 4 ? arguments_set[4] : "slot 26",
      "slot 18 6 " + std::to_string(static_cast<uint32_t>(-9000000000LL)) + " " +
          std::to_string(static_cast<uint32_t>(static_cast<uint64_t>(-9000000000LL) >> 32)),
      "slot 19 7 4294967295 4294967295",
      "slot 91 8 2 2 1 -2",
      "slot 12 9 200",
      "slot 91 1 11 0 null",
  };
  EXPECT_EQ(arguments_set, expected);
  ASSERT_GT(arguments_set.size(), 4u);
  // What the list comparison left open is checked here: slot, index and year of the date-time.
  EXPECT_EQ(arguments_set[4].compare(0, 10, "slot 26 5 "), 0) << arguments_set[4];
  EXPECT_NE(arguments_set[4].find("2024"), std::string::npos) << arguments_set[4];
}

TEST_F(WebServiceRetrieve, FailuresReportTheirOperationAndText) {
  struct Case {
    const char* name;
    std::string script;
    std::wstring service;
    const wchar_t* operation;
    const wchar_t* error;  // in the box's text
  };
  const std::wstring plain = Service(kReturnsText);
  // The text scripted for slot 8 is the one the box has to show. Cases without such a text ask
  // just for a part the box has anyway. The last two answer with a count of 2000000000, which has
  // to end as a reported failure and not as an attempt to store that many.
  const Case cases[] = {
      {"no assembly", "", L"namespace=\"Ns\" classname=\"Calc\" method=\"M\"", L"Connect", L"Error message: "},
      {"no engine", "engine=none\n", plain, L"Connect", L"Error message: "},
      {"assembly refused", "5=-1\n8=0:no such assembly\n", plain, L"Connect", L"no such assembly"},
      {"method refused", "7=-1\n8=0:no such method\n", plain, L"Connect", L"no such method"},
      {"connection refused", "76=-3\n8=0:proxy refused\n", plain, L"Connect", L"proxy refused"},
      {"argument refused", "16=-1\n8=0:bad argument\n80=0:System.String\n",
       Service(kReturnsText, L"inputparms=\"System.Int32:a\""), L"Retrieve", L"bad argument"},
      {"unknown result type", "80=0:System.Object\n", plain, L"Retrieve", L"Method: M"},
      {"no result type", "80=-1\n", plain, L"Retrieve", L"Method: M"},
      {"invocation failed", "80=0:System.String\n67=-2\n8=0:service down\n", plain, L"Retrieve", L"service down"},
      {"too many rows", "80=0:Ns.Orders[]\n31=2000000000\n",
       Service(L"<return name='r' ArrayDim='1'/>", L"structurename=\"Orders(System.Int32 a,System.Int32 b)\""),
       L"Retrieve", L"Method: M"},
      {"too many values", "80=0:System.Int32[]\n83=2000000000\n", Service(L"<return name='r' ArrayDim='1'/>"),
       L"Retrieve", L"Method: M"},
  };
  for (const Case& c : cases) {
    Script(c.script);
    Boxes().clear();
    // The arguments clause is added for the one case whose service has inputs, and that case
    // retrieves with a value.
    const std::wstring extra =
        c.service.find(L"inputparms") != std::wstring::npos ? L"arguments=((\"a\", number))" : L"";
    ASSERT_TRUE(Open(
        Report(L"column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\")", c.service, extra)))
        << c.name;
    const int32_t result = extra.empty() ? Retrieve() : Retrieve({L"1"});
    // Whatever step fails, the outcome is the same: -1, no rows and exactly one box, which begins
    // with the operation's name.
    EXPECT_EQ(result, -1) << c.name;
    EXPECT_EQ(Rows(), 0) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].find(std::wstring(L"Operation: ") + c.operation + L"\r\n"), 0u) << c.name;
    EXPECT_NE(Boxes()[0].find(c.error), std::wstring::npos) << c.name << ": " << Narrow(Boxes()[0]);
    EXPECT_NE(Boxes()[0].find(L"WS Info: Assembly:"), std::wstring::npos) << c.name;
  }
}

// The host hears notification 1537 with the report's six parameters; its nonzero answer
// keeps the box away.
struct HeardError {
  // The fields follow the order in which the callback fills them, with the row last. The -1 tells
  // a row that was never set from the 0 of an error without a row.
  std::wstring operation, buffer, info, method, error;
  int32_t row = -1;
};
std::vector<HeardError>& Heard() {
  static std::vector<HeardError> heard;
  return heard;
}
// The callback is a plain function, so the report and the answer it should give reach it through
// these two. While the instance is null, notifications are ignored.
GVInstance* g_host_instance = nullptr;
int32_t g_host_answer = 0;
LRESULT CALLBACK HostCallback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  // The high word of wParam holds the notification's number; the report sends others too, and
  // those get a plain 0.
  if (HIWORD(wParam) != GV_NOTIFY_WS_ERROR || !g_host_instance) return 0;
  // The six parameters are 32-bit words, and a text is passed as its address, which works as long
  // as the process is a 32-bit one. The texts are copied at once because the addresses need not
  // hold after the call.
  const uint32_t* args = g_host_instance->eventArgs;
  auto text = [](uint32_t word) {
    return std::wstring(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(word)));
  };
  Heard().push_back(
      {text(args[0]), text(args[2]), text(args[3]), text(args[4]), text(args[5]), static_cast<int32_t>(args[1])});
  // The answer goes back through this call. The callback's own return value is 0 in both rounds,
  // so it can't be what keeps the box away.
  gvSetNotifyAnswer(g_host_instance, g_host_answer);
  return 0;
}

TEST_F(WebServiceRetrieve, HostHearsTheErrorAndItsAnswerKeepsTheBoxAway) {
  Script("67=-2\n8=0:service down\n80=0:System.String\n");
  // The compile of a report with a WSDL generates through the scripted library (here
  // without a script: it fails at once), not the real one beside the test.
  HMODULE scripted = LoadLibraryW((BinDir() + L"\\wsdlproxy\\kxwsdlproxy.dll").c_str());
  ASSERT_NE(scripted, nullptr);
  const bool opened = Open(
      Report(L"column=(type=char(10) name=s dbname=\"s\")", Service(kReturnsText, L"WSDL=\"HTTP://h/calc?wsdl\"")));
  // The library is let go before the check on opened, so a failed compile doesn't leave it loaded
  // for later tests.
  FreeLibrary(scripted);
  ASSERT_TRUE(opened);
  g_host_instance = instance;
  gvSetHostCallback(instance, &HostCallback, 0);
  // With answer 0 the host hears the error and the box still appears; with 1 it hears it and there
  // is no box.
  for (int32_t answer : {0, 1}) {
    Heard().clear();
    Boxes().clear();
    g_host_answer = answer;
    EXPECT_EQ(Retrieve(), -1);
    ASSERT_EQ(Heard().size(), 1u);
    const HeardError& h = Heard()[0];
    EXPECT_EQ(h.operation, L"Retrieve");
    EXPECT_EQ(h.row, 0);
    EXPECT_EQ(h.buffer, L"Primary!");
    EXPECT_EQ(h.info, L"HTTP://h/calc?wsdl") << "a WSDL location is shown as it is";
    EXPECT_EQ(h.method, L"M");
    EXPECT_EQ(h.error, L"service down");
    EXPECT_EQ(Boxes().size(), answer == 0 ? 1u : 0u) << "answer " << answer;
  }
  // Destroying the report in TearDown may notify again, and the null makes the callback ignore it.
  g_host_instance = nullptr;
}

TEST_F(WebServiceRetrieve, FaultInsideTheInvocationIsAFailure) {
  // The first invocation faults and the second succeeds, since the two lines for slot 67 are used
  // in turn.
  Script("80=0:System.String\n67=fault\n67=0\n82=0:BSTR:after\n");
  ASSERT_TRUE(Open(Report(L"column=(type=char(10) name=s dbname=\"s\")", Service(kReturnsText))));
  EXPECT_EQ(Retrieve(), -1);
  // The fault raises a box of its own, and the failed retrieve then reports as any other failure
  // does.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], L"Caught excption");
  EXPECT_EQ(Boxes()[1].find(L"Operation: Retrieve\r\n"), 0u);
  EXPECT_EQ(Rows(), 0);
  // The engine stays in use.
  EXPECT_EQ(Retrieve(), 1);
  EXPECT_EQ(Text(0, 1), L"after");
}

TEST_F(WebServiceRetrieve, FailedMethodIsSetAgainAndConnectionStopsAtItsFailure) {
  // The first retrieve fails at the method. The second sets it again and fails at slot 76. The
  // third finds the method kept, passes slot 76 and goes on to 77 and the value. That makes two
  // calls of slot 7, two of 76 and one of 77.
  Script("7=-1\n7=0\n76=-3\n76=0\n80=0:System.String\n82=0:BSTR:ok\n");
  ASSERT_TRUE(Open(Report(L"column=(type=char(10) name=s dbname=\"s\")", Service(kReturnsText))));
  EXPECT_EQ(Retrieve(), -1);
  EXPECT_EQ(Retrieve(), -1) << "the connection fails next";
  EXPECT_EQ(Retrieve(), 1);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(Starting(log, "slot 7 ").size(), 2u) << "a failed method is forgotten, a set one kept";
  EXPECT_EQ(Starting(log, "slot 76 ").size(), 2u);
  EXPECT_EQ(Starting(log, "slot 77 ").size(), 1u) << "the failing connection operation ends the connection";
  EXPECT_EQ(Text(0, 1), L"ok");
}

TEST_F(WebServiceRetrieve, NoRuntimeModuleFailsTheConnection) {
  // SetUp made the scripted runtime findable, and this takes it back. A runtime that is already
  // loaded would be found all the same, hence the skip.
  SetDllDirectoryW(nullptr);
  if (GetModuleHandleW(gvWSRuntimeModuleName())) GTEST_SKIP() << "a runtime is loaded already";
  ASSERT_TRUE(Open(Report(L"column=(type=char(10) name=s dbname=\"s\")", Service(kReturnsText))));
  EXPECT_EQ(Retrieve(), -1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].find(L"Operation: Connect\r\n"), 0u);
  // A failed load must leave no runtime on the table's data, or a later retrieve would take it for
  // a connected one.
  EXPECT_EQ(Data()->webServiceRuntime, nullptr);
}

// The engine's answers at random: whatever the runtime says, the retrieve ends with a
// result and rows the columns can hold.
TEST_F(WebServiceRetrieve, FuzzedAnswers) {
  // As above, the fixed seed makes a failing round repeatable; the script is printed with the
  // failure.
  std::mt19937 random(98);
  const char* types[] = {"System.String", "System.Int32[]", "Ns.Orders[]", "Ns.Orders", "System.Object", "x"};
  // The values include types that don't fit the columns, null pointers' likes, an impossible date,
  // an unknown tag and an empty answer.
  const char* values[] = {"I4:1",    "BSTR:t", "EMPTY", "NULL",  "R8:1e300", "BOOL:-1",
                          "&I2:3",   "I8:5",   "BSTR:", "UI1:9", "R4:-0",    "BSTR:2024-13-45T99:99:99.99999999",
                          "&BSTR:x", "XX:1",   ""};
  auto value = [&] { return std::string(values[random() % std::size(values)]); };
  for (int round = 0; round < 60; ++round) {
    std::string script = std::string("80=") + std::to_string(static_cast<int>(random() % 3) - 1) + ":" +
                         types[random() % std::size(types)] + "\n";
    // Each of these slots has a chance of one in eight to answer with a number from -2 to 2, so
    // connecting and invoking fail in some rounds and pass in others.
    for (int slot : {0, 5, 6, 7, 67, 70, 72, 73, 74, 76, 77})
      if (random() % 8 == 0)
        script += std::to_string(slot) + "=" + std::to_string(static_cast<int>(random() % 5) - 2) + "\n";
    std::string list;
    for (int i = static_cast<int>(random() % 5); i > 0; --i) list += (list.empty() ? "" : "|") + value();
    std::string rows;
    for (int i = static_cast<int>(random() % 4); i > 0; --i)
      rows += (rows.empty() ? "" : ";") + value() + "|" + value();
    script += "82=" + std::to_string(static_cast<int>(random() % 2)) + ":" + value() + "\n";
    // One time in four the slot answers with a number from -2 to 6 that need not agree with the
    // values that follow, so the count and the content can contradict each other.
    script += "83=" + std::to_string(random() % 4 == 0 ? static_cast<int>(random() % 9) - 2 : 0) + ":" + list + "\n";
    script += "31=" + std::to_string(random() % 4 == 0 ? static_cast<int>(random() % 9) - 2 : 0) + ":" + rows + "\n";
    script += "8=0:" + value() + "\n";
    Script(script);
    // The definition is drawn apart from the type in slot 80, so a list may be announced where a
    // single value comes, and the other way round.
    const bool list_result = random() % 2 == 0;
    const std::wstring definition = list_result ? L"<return name='r' ArrayDim='1'/>" : L"<return name='r'/>";
    ASSERT_TRUE(
        Open(Report(L"column=(type=long name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
                    L"column=(type=datetime name=c dbname=\"c\")",
                    Service(definition, L"structurename=\"Orders(System.Int32 a,System.String b)\""))));
    const int32_t result = Retrieve();
    // A failure has to be -1; another negative number is wrong even for a broken answer.
    EXPECT_TRUE(result == -1 || result >= 0) << script;
    // The scripted counts go up to 6 and the lists up to four values, so 8 leaves some room and
    // still catches a count taken from the wrong place.
    EXPECT_LE(Rows(), 8) << script;
  }
}

// --- the proxy assemblies of a compile, through gvtool -------------------------------

class WebServiceGenerate : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = BinDir() + L"\\gvtool.exe";
    if (GetFileAttributesW(tool_.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
    folder_ = OwnFolder(L"kx_wsgen_");
    // gvtool runs as a child process and inherits these variables, which is how the library inside
    // it finds its script and its log.
    SetEnvironmentVariableW(L"KX_WSDLPROXY_SCRIPT", (folder_ + L"\\script.txt").c_str());
    SetEnvironmentVariableW(L"KX_WSDLPROXY_LOG", (folder_ + L"\\log.txt").c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_WSDLPROXY_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"KX_WSDLPROXY_LOG", nullptr);
    // Not each test makes all four files; deleting one that is missing just fails and changes
    // nothing.
    for (const wchar_t* name : {L"script.txt", L"log.txt", L"report.srd", L"kx.ini"})
      DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // gvtool over the report with the scripted proxy library first on the DLL path: its
  // output lines.
  std::vector<std::string> Compile(const std::wstring& table, const std::string& script,
                                   const std::vector<std::wstring>& settings = {}, bool scripted = true) {
    WriteFile(folder_ + L"\\script.txt", script);
    // The log is removed before the run, so that Calls sees this run alone, even where a test
    // compiles several times.
    DeleteFileW((folder_ + L"\\log.txt").c_str());
    const std::wstring source =
        L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(" + table + L")\r\n";
    WriteFile(folder_ + L"\\report.srd", kxsupport::ToUtf8(source));
    std::vector<std::wstring> args;
    // The library's folder and the settings go before the report's path, because opening the
    // report is what compiles it.
    if (scripted) args = {L"--dll-dir", BinDir() + L"\\wsdlproxy"};
    args.insert(args.end(), settings.begin(), settings.end());
    args.push_back(folder_ + L"\\report.srd");
    // The lookup prints the number of column s, which is 1. That line shows that the report
    // compiled, whatever became of the assembly.
    args.push_back(L"--lookup");
    args.push_back(L"s");
    const kxsupport::ProcessRun run = kxsupport::RunProcess(tool_, args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    return Lines(run.out);
  }
  // The generation's calls the library logged.
  std::vector<std::string> Calls() {
    // The start call is left out of the list because its argument is the current folder, which
    // changes from machine to machine. The 12 characters cut off are "kxwsdlproxy ".
    std::vector<std::string> calls;
    for (const std::string& line : Lines(ReadFile(folder_ + L"\\log.txt")))
      for (const char* call : {"wsnet_setWSDLLocation", "wsnet_GenerateCSCode", "wsnet_uninit"})
        if (line.find(std::string("kxwsdlproxy ") + call) == 0) calls.push_back(line.substr(12));
    return calls;
  }
  // The file is written anew on each call and removed by TearDown, so a test may go through
  // several values.
  std::wstring Ini(const std::string& value) {
    const std::wstring path = folder_ + L"\\kx.ini";
    WriteFile(path, "[Gridvale]\r\nGenerateWSAssembliesOnCompile=" + value + "\r\n");
    return path;
  }

  std::wstring tool_, folder_;
};

// The column is named s because Compile looks that name up in each report.
const wchar_t kRetrievalService[] =
    L"column=(type=char(10) name=s dbname=\"s\") webservice=(WSDL=\"http://h/calc?wsdl\" assembly=\"calc.dll\" "
    L"namespace=\"Ns\" "
    L"classname=\"Calc\" method=\"M\")";

TEST_F(WebServiceGenerate, RetrievalServiceIsGenerated) {
  const std::vector<std::string> out = Compile(kRetrievalService, "wsdl http://h/calc?wsdl\ngenerate C:\\calc.dll\n");
  EXPECT_EQ(out, std::vector<std::string>{"1"}) << "no compile text: the generation succeeded";
  // The location has to be set before the generation, and the library is closed after it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"wsnet_setWSDLLocation \"http://h/calc?wsdl\"",
                                               "wsnet_GenerateCSCode \"calc.dll\" 1", "wsnet_uninit"}));
  const std::vector<std::string> init = Starting(Lines(ReadFile(folder_ + L"\\log.txt")), "kxwsdlproxy wsnet_init \"");
  EXPECT_EQ(init.size(), 1u) << "initialised with the current folder";
}

TEST_F(WebServiceGenerate, PainterLoadedAsksTheSetting) {
  const std::wstring painter = BinDir() + L"\\gvdesign.dll";
  if (GetFileAttributesW(painter.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvdesign.dll is not built";
  struct Case {
    const char* value;
    bool generates;
  };
  // With the painter loaded the setting decides, and just "yes" and "YES" switch the generation
  // on; the mixed "Yes" counts as no. The other tests load no painter and generate without asking.
  for (const Case& c : {Case{"Yes", false}, Case{"yes", true}, Case{"YES", true}, Case{"", false}, Case{"no", false}}) {
    const std::wstring ini = Ini(c.value);
    Compile(kRetrievalService, "wsdl http://h/calc?wsdl\ngenerate C:\\calc.dll\n", {L"--load", painter, L"--ini", ini});
    // A generation makes three listed calls: location, generation and close.
    EXPECT_EQ(Calls().size(), c.generates ? 3u : 0u) << "setting " << c.value;
  }
}

TEST_F(WebServiceGenerate, UpdateMethodsWithoutRetrievalWsdl) {
  // Of the three services only the one for delete has a WSDL, so one assembly is made. The
  // retrieval's and the update's name an assembly but give nothing to generate it from.
  const std::wstring table =
      L"column=(type=char(10) name=s dbname=\"s\") webservice=(assembly=\"calc.dll\" namespace=\"Ns\" "
      L"classname=\"Calc\" "
      L"method=\"M\") delete.type=WS delete.webservice=(WSDL=\"http://h/del?wsdl\" assembly=\"del.dll\" "
      L"method=\"D\") update.type=WS update.webservice=(assembly=\"upd.dll\" method=\"U\")";
  Compile(table, "wsdl http://h/del?wsdl\ngenerate C:\\del.dll\n");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"wsnet_setWSDLLocation \"http://h/del?wsdl\"",
                                               "wsnet_GenerateCSCode \"del.dll\" 1", "wsnet_uninit"}));
}

TEST_F(WebServiceGenerate, FailureIsTheCompilesTextAndEndsTheGeneration) {
  // The update method's service is not generated after the retrieval's failed.
  const std::wstring table = std::wstring(kRetrievalService) +
                             L" delete.type=WS delete.webservice=(WSDL=\"http://h/del?wsdl\" assembly=\"del.dll\")";
  const std::vector<std::string> out =
      Compile(table, "wsdl http://h/calc?wsdl\ngenerate fail\nerror The WSDL could not be read.\n");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "compile The WSDL could not be read.");
  EXPECT_EQ(out[1], "1") << "the report compiled all the same";
  // The library is closed after the failure too, and there is no call for del.dll.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"wsnet_setWSDLLocation \"http://h/calc?wsdl\"",
                                               "wsnet_GenerateCSCode \"calc.dll\" 1", "wsnet_uninit"}));
  // A long text is cut to what the compile's text holds.
  const std::vector<std::string> longer =
      Compile(kRetrievalService, "wsdl http://h/calc?wsdl\ngenerate fail\nerror " + std::string(300, 'x') + "\n");
  ASSERT_EQ(longer.size(), 2u);
  // Of the 300 letters 254 remain; "compile " is what the tool puts in front and doesn't count.
  EXPECT_EQ(longer[0], "compile " + std::string(254, 'x'));
  // Without the library's text the compile's text still says what failed.
  const std::vector<std::string> silent = Compile(kRetrievalService, "wsdl http://h/calc?wsdl\ngenerate fail\n");
  ASSERT_EQ(silent.size(), 2u);
  EXPECT_EQ(silent[0], "compile The web-service assembly calc.dll was not generated.");
}

// The real library beside the tool, without a runtime host or the WSDL tool in the
// process's reach: it cannot generate, and the compile's text is the library's own.
TEST_F(WebServiceGenerate, RealLibraryGivesItsOwnText) {
  if (GetFileAttributesW((BinDir() + L"\\kxwsdlproxy.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "kxwsdlproxy.dll is not built";
  // Wine has no runtime host: the library's start fails, and its text is the compile's.
  EXPECT_EQ(Compile(kRetrievalService, "", {}, false),
            (std::vector<std::string>{"compile Failed to load the CLR runtime into the process.", "1"}));
}

// A library without the entry points the generation calls, or none at all: nothing is
// generated and the compile's text says which.
TEST_F(WebServiceGenerate, MissingLibraryOrEntryPoint) {
  const std::wstring stand = folder_ + L"\\lacking";
  CreateDirectoryW(stand.c_str(), nullptr);
  const std::wstring copy = stand + L"\\kxwsdlproxy.dll";
  // The scripted runtime under the proxy library's name loads without trouble but lacks
  // wsnet_init, which is just the case wanted.
  ASSERT_TRUE(CopyFileW((BinDir() + L"\\wsrtfake\\kxwsruntime.dll").c_str(), copy.c_str(), FALSE));
  const std::vector<std::string> out = Compile(kRetrievalService, "", {L"--dll-dir", stand}, false);
  DeleteFileW(copy.c_str());
  // The subfolder has to be gone before TearDown, which can remove the test's folder only when it
  // is empty.
  RemoveDirectoryW(stand.c_str());
  EXPECT_EQ(out,
            (std::vector<std::string>{
                "compile No web-service assembly was generated: kxwsdlproxy.dll has no entry point wsnet_init.", "1"}));
  // With the real library beside the tool the load would succeed, so the second half is for builds
  // without it.
  if (GetFileAttributesW((BinDir() + L"\\kxwsdlproxy.dll").c_str()) != INVALID_FILE_ATTRIBUTES) return;
  EXPECT_EQ(Compile(kRetrievalService, "", {}, false),
            (std::vector<std::string>{
                "compile No web-service assembly was generated: kxwsdlproxy.dll could not be loaded.", "1"}));
}

// gvtool retrieves through the runtime of --dll-dir as a host does.
TEST_F(WebServiceGenerate, ToolRetrievesThroughTheRuntime) {
  const std::wstring script = folder_ + L"\\runtime.txt";
  WriteFile(script, "80=0:System.Int32[]\n83=0:I4:4|I4:5|I4:6\n");
  // The fixture sets the variables of the proxy library and not this one, so it is set here for
  // the child process and cleared again before the checks.
  SetEnvironmentVariableW(L"KX_WSRT_SCRIPT", script.c_str());
  // The service has no WSDL, so the compile generates nothing and the output has no line from it.
  const std::wstring source =
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(column=(type=long name=s dbname=\"s\") "
      L"webservice=(assembly=\"calc.dll\" namespace=\"Ns\" classname=\"Calc\" method=\"M\" "
      L"methoddefinition=\"<return name='r' ArrayDim='1'/>\"))\r\n";
  WriteFile(folder_ + L"\\report.srd", kxsupport::ToUtf8(source));
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      tool_, {L"--dll-dir", BinDir() + L"\\wsrtfake", folder_ + L"\\report.srd", L"-r", L"--lookup", L"s"});
  SetEnvironmentVariableW(L"KX_WSRT_SCRIPT", nullptr);
  // TearDown doesn't know this file's name, and left in place it would keep the folder from being
  // removed.
  DeleteFileW(script.c_str());
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // The 3 is the retrieve's row count, one for each value of the list, and the 1 is the number of
  // column s.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"3", "1"}));
}

}  // namespace
