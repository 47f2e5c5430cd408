// The build logs and post-build commands: deployment-log records and blocks, the
// translator's report of unsupported features, the C# compiler's output and the post-build
// commands through the real command shell, each reporting into a recording sink.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kxsupport/temp.h"
#include "mg_build_logs.h"

namespace {

using kxmg::BuildMessageSink;

// Every call a reader makes, as a line: "E TEXT|LINK", "W ...", "U ...", "O TEXT", "B CAPTION|TEXT".
class RecordingSink : public BuildMessageSink {
 public:
  // Tests switch this to false to take the readers down the path without a host, where errors are
  // expected as boxes.
  bool host = true;
  std::vector<std::pair<std::wstring, std::wstring>> macros;
  std::wstring folder;
  std::vector<std::wstring> heard;

  bool HasHost() override { return host; }
  void AddError(const std::wstring& text, const std::wstring& link) override {
    heard.push_back(L"E " + text + L"|" + link);
  }
  void AddWarning(const std::wstring& text, const std::wstring& link) override {
    heard.push_back(L"W " + text + L"|" + link);
  }
  void AddUnsupported(const std::wstring& text, const std::wstring& link) override {
    heard.push_back(L"U " + text + L"|" + link);
  }
  void OutputText(const std::wstring& text) override {
    // Output text is dropped without a host, so the tests of that path find only boxes in the
    // record and can count them exactly.
    if (host) heard.push_back(L"O " + text);
  }
  void ShowBox(const std::wstring& text, const std::wstring& caption, UINT style) override {
    heard.push_back(L"B " + caption + L"|" + text + (style & MB_ICONERROR ? L"|error" : L""));
  }
  std::vector<std::pair<std::wstring, std::wstring>> Macros() override { return macros; }
  std::wstring TargetFolder() override { return folder; }
};

std::wstring TestName() {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Widening character by character is enough, because a test's name is a C++ identifier made of
  // ASCII letters here.
  return std::wstring(name.begin(), name.end());
}

class BuildLogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"mglogs", TestName().c_str());
    std::error_code ignored;
    // The error code overload does not throw when there is nothing to remove. Creating the folder
    // uses the throwing form, so a test does not go on without its folder.
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
    // The sink's target folder is the test's own folder, so whatever a command run leaves behind
    // there can be found and is removed in TearDown.
    sink_.folder = folder_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }
  std::wstring WriteAnsi(const wchar_t* name, const std::string& text) const {
    const std::wstring path = Path(name);
    // Binary mode keeps the line ends exactly as the test spells them. The temporary stream is
    // closed at the end of this statement, so the reader finds the complete file.
    std::ofstream(path.c_str(), std::ios::binary) << text;
    return path;
  }
  std::wstring WriteUtf16(const wchar_t* name, const std::wstring& text, bool mark = true) const {
    const std::wstring path = Path(name);
    std::ofstream out(path.c_str(), std::ios::binary);
    if (mark) out.write("\xFF\xFE", 2);
    // On Windows a wchar_t is one UTF-16 unit of two bytes, hence the size times two. Writing by
    // length also keeps zero characters inside the text, which the random texts contain.
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    return path;
  }
  std::wstring folder_;
  RecordingSink sink_;
};

TEST(LogRecordTest, RecordsBecomeMessagesAndLinks) {
  struct Case {
    // Fields are split at "::", so the single colon in "c:\" is harmless. In the first case the
    // pieces are library, kind, entry, control, event, function, prototype, line, two that show up
    // nowhere, code and text.
    const wchar_t* line;
    const wchar_t* message;
    // The kind becomes the link's scheme, with both spellings of a global function turned into
    // Function. Only the link is escaped: "a&b=%.kxl" becomes "a%26b%3D%25.kxl" there and stays
    // plain in the message.
    const wchar_t* link;
  };
  const Case cases[] = {
      // Every field: the function's prototype goes into the link, spaced out.
      {L"c:\\app\\app.kxl::Function::w_main::cb_ok::clicked::of_go::of_go(int,string)::12::x::y::C0015::Bad thing",
       L"c:\\app\\app.kxl(w_main).cb_ok.clicked.of_go.12  C0015: Bad thing",
       L"Function://c:\\app\\app.kxl?action=open&parentType=Library List&entry=w_main&line=12&control=cb_ok&"
       L"event=clicked&function=of_go&functionproto=of_go ( int, string )"},
      // No control and no event: they leave no dots; a global function's link is of kind Function.
      {L"a.kxl::GlobalFunction::f_x::::::f_x::f_x()::3::::::C1::t", L"a.kxl(f_x).f_x.3  C1: t",
       L"Function://a.kxl?action=open&parentType=Library List&entry=f_x&line=3&function=f_x&functionproto=f_x ( )"},
      {L"a.kxl::FunctionGlobal::f_y::::::f_y::::4::::::C2::u", L"a.kxl(f_y).f_y.4  C2: u",
       L"Function://a.kxl?action=open&parentType=Library List&entry=f_y&line=4&function=f_y"},
      // A prototype without a function stays out of the link; other kinds keep theirs.
      {L"a.kxl::Event::n_x::::ue_go::::ue_go(long)::9::::::C3::v", L"a.kxl(n_x).ue_go.9  C3: v",
       L"Event://a.kxl?action=open&parentType=Library List&entry=n_x&line=9&event=ue_go"},
      // Pieces after the twelfth replace the text; "%", "&" and "=" are kept in the link's form.
      {L"a.kxl::Function::n_x::::::f::::1::::::C4::first::second", L"a.kxl(n_x).f.1  C4: second",
       L"Function://a.kxl?action=open&parentType=Library List&entry=n_x&line=1&function=f"},
      {L"a&b=%.kxl::Function::n_x::::::f::::1::::::C5::w", L"a&b=%.kxl(n_x).f.1  C5: w",
       L"Function://a%26b%3D%25.kxl?action=open&parentType=Library List&entry=n_x&line=1&function=f"},
      // A short line: the fields it lacks are empty.
      {L"a.kxl::Function::n_x", L"a.kxl(n_x).  : ",
       L"Function://a.kxl?action=open&parentType=Library List&entry=n_x&line="},
  };
  for (const Case& c : cases) {
    const kxmg::LogRecord record = kxmg::ParseLogRecord(c.line);
    EXPECT_EQ(kxmg::FormatLogMessage(record), c.message) << c.line;
    std::wstring link;
    // A location is produced even for a line that lacks most of its fields. Its "line=" then
    // stands empty, unlike the control, event and function, which are left out.
    EXPECT_TRUE(kxmg::FormatLogLocation(record, link)) << c.line;
    EXPECT_EQ(link, c.link) << c.line;
  }
}

TEST(PrototypeTest, ArgumentsAreSpacedOut) {
  // The opening parenthesis gets a blank on both sides and a comma gets one after it, in addition
  // to any already there: "(a, b)" ends up with two. Commas in a row count as one, and a missing
  // closing parenthesis is supplied.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"f(a,b)", L"f ( a, b )"},
      {L"f(a)", L"f ( a )"},
      {L"f()", L"f ( )"},
      {L"f(a, b)", L"f ( a,  b )"},
      {L"f", L"f"},
      {L"f(a,,b)", L"f ( a, b )"},
      {L"f(a,b", L"f ( a, b )"},
      {L"of_x(ref int x)", L"of_x ( ref int x )"},
  };
  for (const auto& [prototype, formatted] : cases) EXPECT_EQ(kxmg::FormatPrototype(prototype), formatted) << prototype;
}

TEST(ReplaceAllTest, EveryOccurrenceOnceAndNeverItsOwnInsertion) {
  struct Case {
    const wchar_t* text;
    const wchar_t* find;
    const wchar_t* replacement;
    const wchar_t* result;
  };
  // In the second case each of the two "$x" becomes "$x$x", which gives four. Scanning the
  // inserted text again would find a new match each time and not end.
  const Case cases[] = {
      {L"copy ${Out}\\a ${Out}\\b", L"${Out}", L"c:\\bin", L"copy c:\\bin\\a c:\\bin\\b"},
      {L"$x$x", L"$x", L"$x$x", L"$x$x$x$x"},  // the inserted text is not scanned again
      {L"aaa", L"a", L"", L""},
      {L"abc", L"", L"z", L"abc"},  // nothing to find: unchanged (no endless scan)
      {L"", L"a", L"b", L""},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    kxmg::ReplaceAll(text, c.find, c.replacement);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(UnsupportedRecordTest, ThirteenFieldsWithThePrototypeJoined) {
  struct Case {
    const wchar_t* line;
    bool accepted;
    const wchar_t* prototype;
  };
  // Since commas in a row are one separator, an empty field must be written as a blank to keep its
  // place. The prototype is the ninth field, the line the tenth and the library the twelfth.
  const Case cases[] = {
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(int),12, ,c:\\a.kxl,z", true, L"of_a(int)"},
      // A prototype with commas arrives split and is joined again; the blank stays.
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(int, string),12, ,c:\\a.kxl,z", true, L"of_a(int, string)"},
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(a,b,c),12, ,c:\\a.kxl,z", true, L"of_a(a,b,c)"},
      // Commas in a row count as one separator.
      {L"n_x,,Function,of_a,Function,n_x, , ,of_a,of_a(),12, ,c:\\a.kxl,z", true, L"of_a()"},
      {L"n_x,Function,of_a,Function,n_x, , ,of_a, ,12, ,c:\\a.kxl,z", true, L" "},
      // Twelve or fourteen fields, an empty line.
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(),12, ,c:\\a.kxl", false, L""},
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(),12, ,c:\\a.kxl,z,extra", false, L""},
      {L"", false, L""},
      // A prototype that never closes swallows the rest: too few fields.
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(int,12,x,c:\\a.kxl,z", false, L""},
  };
  for (const Case& c : cases) {
    kxmg::UnsupportedRecord record;
    // A split prototype is joined up to its closing parenthesis: "of_a(int" and " string)" make
    // one field, so 14 pieces count as 13. Without that parenthesis, the last case's 13 pieces
    // shrink to 9 and the line is refused.
    EXPECT_EQ(kxmg::ParseUnsupportedRecord(c.line, record), c.accepted) << c.line;
    // The fields are compared for accepted lines only. What a refused line leaves in the record is
    // not laid down here, so callers must look at the result first.
    if (c.accepted) {
      EXPECT_EQ(record.prototype, c.prototype) << c.line;
      EXPECT_EQ(record.line, L"12") << c.line;
      EXPECT_EQ(record.library, L"c:\\a.kxl") << c.line;
    }
  }
}

TEST(UnsupportedRecordTest, MessagesAndLinksLeaveBlankFieldsOut) {
  struct Case {
    const wchar_t* line;
    const wchar_t* message;
    const wchar_t* link;
  };
  // The first field picks the wording: "System" gives a system function message that ends in a
  // blank, another name is put after "of". The fourth field, not the second, becomes the link's
  // scheme.
  const Case cases[] = {
      {L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(int, string),12, ,c:\\a.kxl,z",
       L"c:\\a.kxl(n_x).of_a.12  Function \"of_a\" of n_x is not supported.",
       L"Function://c:\\a.kxl?action=open&parentType=Library List&entry=n_x&function=of_a&"
       L"functionproto=of_a ( int,  string )&line=12"},
      {L"System,Function,MessageBox,Event,w_main,cb_ok,clicked, , , , ,c:\\a.kxl,z",
       L"c:\\a.kxl(w_main).cb_ok.clicked.  System function \"MessageBox\" is not supported. ",
       L"Event://c:\\a.kxl?action=open&parentType=Library List&entry=w_main&control=cb_ok&event=clicked"},
  };
  for (const Case& c : cases) {
    kxmg::UnsupportedRecord record;
    ASSERT_TRUE(kxmg::ParseUnsupportedRecord(c.line, record)) << c.line;
    EXPECT_EQ(kxmg::FormatUnsupportedMessage(record), c.message) << c.line;
    std::wstring link;
    // A field holding just a blank is left out of the link, the line number included. In the
    // second case the link therefore ends after the event, while the message keeps the dot before
    // the missing number.
    EXPECT_TRUE(kxmg::FormatUnsupportedLocation(record, link));
    EXPECT_EQ(link, c.link) << c.line;
  }
}

TEST_F(BuildLogsTest, DeploymentLogBlocks) {
  // A count of 0 opens no block, so the record after it is ignored. With 2, the rule line is
  // skipped and two records are read. The empty line between them does not use up the count, and
  // the third record falls outside.
  const std::wstring log = WriteAnsi(L"DeployLog.txt",
                                     "Starting\r\n"
                                     "Error Summary : 0\r\n"
                                     "a.kxl::Function::n_none::::::f::::1::::::C0::not a record\r\n"
                                     "Error Summary : 2\r\n"
                                     "------------------\r\n"
                                     "a.kxl::Function::n_x::::::of_a::of_a()::5::::::C0001::first\r\n"
                                     "\r\n"
                                     "a.kxl::Event::w_y::cb::clicked::::::7::::::C0002::second\r\n"
                                     "a.kxl::Function::n_after::::::f::::1::::::C9::outside\r\n"
                                     "Warning Summary : 1\r\n"
                                     "==================\r\n"
                                     "b.kxl::Function::n_w::::::of_w::::8::::::W0001::careful");
  // The call needs no namespace: the sink's base class belongs to kxmg, so argument-dependent
  // lookup finds the function there.
  ParseBuildLog(sink_, log.c_str(), false);
  EXPECT_EQ(sink_.heard,
            std::vector<std::wstring>(
                {L"E a.kxl(n_x).of_a.5  C0001: first|Function://a.kxl?action=open&parentType=Library List&entry=n_x&"
                 L"line=5&function=of_a&functionproto=of_a ( )",
                 L"E a.kxl(w_y).cb.clicked.7  C0002: second|Event://a.kxl?action=open&parentType=Library List&"
                 L"entry=w_y&line=7&control=cb&event=clicked",
                 // The last line of the file has no line feed and keeps its last character.
                 L"W b.kxl(n_w).of_w.8  W0001: careful|Function://b.kxl?action=open&parentType=Library List&"
                 L"entry=n_w&line=8&function=of_w"}));

  // Without a host an error is a box with its link as caption; a warning is dropped.
  sink_.host = false;
  sink_.heard.clear();
  ParseBuildLog(sink_, log.c_str(), false);
  // The log holds two errors and one warning, and only the errors come through as boxes.
  ASSERT_EQ(sink_.heard.size(), 2u);
  EXPECT_EQ(sink_.heard[0].substr(0, 19), L"B Function://a.kxl?");
  EXPECT_NE(sink_.heard[0].find(L"|a.kxl(n_x).of_a.5  C0001: first|error"), std::wstring::npos);

  // Echo reports every line of two characters or more as an error as well.
  sink_.host = true;
  sink_.heard.clear();
  // The leading empty line is too short to be echoed. The summary of 0 opens no block, so whatever
  // is heard comes from the echo alone.
  const std::wstring small = WriteAnsi(L"small.txt", "\nStarting\nWarning Summary : 0\n");
  ParseBuildLog(sink_, small.c_str(), true);
  // Echoed lines have no link, and they are errors even when the text speaks of warnings.
  EXPECT_EQ(sink_.heard, std::vector<std::wstring>({L"E Starting|", L"E Warning Summary : 0|"}));

  // A missing log is skipped silently.
  sink_.heard.clear();
  ParseBuildLog(sink_, Path(L"none.txt").c_str(), false);
  // A null path is treated like a missing file, so a caller without a log path need not check for
  // it first.
  ParseBuildLog(sink_, nullptr, false);
  EXPECT_TRUE(sink_.heard.empty());
}

TEST_F(BuildLogsTest, ASummaryAtTheEndOrAHugeCountEndsWithTheFile) {
  // The first count does not fit in 32 bits and promises far more records than the file has, so
  // reading must end with the file and not with the count.
  const std::wstring log = WriteAnsi(L"DeployLog.txt", "Error Summary : 99999999999\n---\na::b::c\nError Summary : 1");
  ParseBuildLog(sink_, log.c_str(), false);
  ASSERT_EQ(sink_.heard.size(), 2u);  // inside a block every line is a record, a summary too
  // The record "a::b::c" has a library, a kind and an entry. The missing line, code and text leave
  // only the punctuation of the message, which is why it reads "a(c).  : ".
  EXPECT_EQ(sink_.heard[0].substr(0, 12), L"E a(c).  : |");
}

TEST_F(BuildLogsTest, UnsupportedReport) {
  // Only the byte-order mark: left in place, 0.
  const std::wstring empty = WriteUtf16(L"mark.txt", L"");
  // The result 0 means there was nothing to report, for a file with only its mark as well as for a
  // missing one. In both cases the sink hears nothing, not even the heading.
  EXPECT_EQ(kxmg::ReadUnsupportedReport(sink_, empty.c_str()), 0);
  EXPECT_TRUE(kxsupport::FileExists(empty));
  EXPECT_EQ(kxmg::ReadUnsupportedReport(sink_, Path(L"none.txt").c_str()), 0);
  EXPECT_TRUE(sink_.heard.empty());

  const std::wstring report =
      WriteUtf16(L"log.txt",
                 L"n_x,Function,of_a,Function,n_x, , ,of_a,of_a(int, string),12, ,c:\\a.kxl,z\r\n"
                 L"too,few,fields\r\n"
                 L"\r\n"
                 L"System,Function,Run,Event,w_main, ,open, , ,3, ,c:\\a.kxl,z");
  // The result 1 means a report was read, and the file is deleted with it, so the same entries are
  // not reported again by a later build.
  EXPECT_EQ(kxmg::ReadUnsupportedReport(sink_, report.c_str()), 1);
  EXPECT_FALSE(kxsupport::FileExists(report));
  // An empty output line and a heading come before the entries. The line with three fields and the
  // empty one are passed over without a message, and reading goes on after them.
  EXPECT_EQ(sink_.heard,
            std::vector<std::wstring>(
                {L"O ", L"O Some functions/events/properties are not supported.",
                 L"U c:\\a.kxl(n_x).of_a.12  Function \"of_a\" of n_x is not supported.|Function://c:\\a.kxl?"
                 L"action=open&parentType=Library List&entry=n_x&function=of_a&functionproto=of_a ( int,  string )&"
                 L"line=12",
                 L"U c:\\a.kxl(w_main).open.3  System function \"Run\" is not supported. |Event://c:\\a.kxl?"
                 L"action=open&parentType=Library List&entry=w_main&event=open&line=3"}));
}

TEST_F(BuildLogsTest, CompilerOutput) {
  // The second line looks like an error but stands in the compiler's banner, so it must not be
  // reported. The CS0168 line is a warning and is left out too.
  const std::wstring output = WriteAnsi(L"csc_output_file_name.txt",
                                        "Microsoft (R) Visual C# Compiler\r\n"
                                        "x.cs(1,1): error CS0000: hidden in the banner\r\n"
                                        "\r\n"
                                        "banner end\r\n"
                                        "n_x.cs(12,5): error CS1002: ; expected\r\n"
                                        "n_x.cs(13,5): warning CS0168: unused\r\n"
                                        "error CS0006: Metadata file 'System.Web.Extensions.dll' could not be found\r\n"
                                        "error CS1548: Cryptographic failure while signing assembly 'a.dll'\r\n");
  kxmg::ShowCompileErrors(sink_, output.c_str());
  // A heading precedes the errors. Ordinary errors are passed on word for word, while the missing
  // System.Web.Extensions.dll and the signing failure are replaced by texts that tell the user
  // what to check.
  EXPECT_EQ(sink_.heard,
            std::vector<std::wstring>(
                {L"E Error when compiling generated C# code:|", L"E n_x.cs(12,5): error CS1002: ; expected|",
                 L"E Cannot find assembly System.web.extension.dll. Make sure the Microsoft ASP.NET AJAX Extensions "
                 L"v1.0.61025 package is installed correctly.|",
                 L"E Cannot sign the assembly with the designated strong name key file. Make sure the key file is "
                 L"valid.|"}));

  // Without a host each is a box; a missing file gives the heading only.
  sink_.host = false;
  sink_.heard.clear();
  kxmg::ShowCompileErrors(sink_, Path(L"none.txt").c_str());
  // The heading is shown before the file's content matters, so a missing file still gives this one
  // box. Its caption is empty because a compile error has no link.
  EXPECT_EQ(sink_.heard, std::vector<std::wstring>({L"B |Error when compiling generated C# code:|error"}));
}

TEST_F(BuildLogsTest, PostBuildCommandsRunWithTheirMacrosAndOutput) {
  sink_.macros = {{L"${OutputPath}", folder_}, {L"${Name}", L"svc"}};
  // There is no blank before ">" because echo would write it into the file. The lone percent sign
  // in the second command has to reach the shell and come back unchanged.
  const std::vector<std::wstring> commands = {L"echo ${Name}-${Name}> \"${OutputPath}\\one.txt\"",
                                              L"echo shown && echo 100% done"};
  // The null stands for a build without a cancel event. The result 1 means that the commands ran
  // through.
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, commands, nullptr), 1);
  EXPECT_EQ(kxsupport::ReadFileBytes(Path(L"one.txt")), "svc-svc\r\n");  // a macro twice, twice replaced
  // Each command is announced as it was written, with its macros not yet replaced. The output
  // follows line by line, including the blank that echo keeps before "&&".
  EXPECT_EQ(sink_.heard, std::vector<std::wstring>({L"O Executing post-build event 1 of 2 : " + commands[0],
                                                    L"O Executing post-build event 2 of 2 : " + commands[1],
                                                    L"O shown ", L"O 100% done"}));
  // The output file is deleted: gone from the target folder once the last program that
  // inherited it (the console host of the shell) has let it go.
  size_t left = 1;
  // The loop checks up to 200 times with 50 ms between, about 10 seconds, and stops as soon as
  // one.txt is the only file left. A single check could come too early.
  for (int wait = 0; wait < 200 && left; ++wait) {
    left = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder_)) left += file.path().filename() != L"one.txt";
    if (left) Sleep(50);
  }
  EXPECT_EQ(left, 0u);

  // An empty list of commands is a success, not an error.
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, {}, nullptr), 1);

  // Programs the shell starts write into the same output: a copy and a folder copy.
  sink_.heard.clear();
  // With /y neither program stops to ask about overwriting, and /i with the closing backslash
  // makes xcopy take the target as a folder. A question would leave the command waiting for an
  // answer.
  const std::vector<std::wstring> copies = {L"copy /y \"${OutputPath}\\one.txt\" \"${OutputPath}\\two.txt\"",
                                            L"xcopy /y /i \"${OutputPath}\\one.txt\" \"${OutputPath}\\sub\\\""};
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, copies, nullptr), 1);
  EXPECT_EQ(kxsupport::ReadFileBytes(Path(L"two.txt")), "svc-svc\r\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(Path(L"sub\\one.txt")), "svc-svc\r\n");
  ASSERT_FALSE(sink_.heard.empty());
  EXPECT_NE(sink_.heard.back().find(L"copied"), std::wstring::npos) << sink_.heard.back();  // xcopy's count
}

TEST_F(BuildLogsTest, AnUnknownCommandStopsTheRest) {
  // "exit 1" plays the unknown command: the runner goes by the shell's exit code, and 1 is the one
  // it takes for a command that was not recognized.
  const std::vector<std::wstring> commands = {L"exit 1", L"echo x> \"" + Path(L"two.txt") + L"\""};
  // The result is 0 and the second command is not started, which the missing file proves.
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, commands, nullptr), 0);
  EXPECT_FALSE(kxsupport::FileExists(Path(L"two.txt")));
  EXPECT_EQ(sink_.heard.back(),
            L"E Error when executing post build event \"exit 1\". It is not recognized as an internal or external "
            L"command, operable program, or batch file.|");

  // Other exit codes count as success; without a host the error is a box.
  sink_.heard.clear();
  // With "exit 2" the run continues, so the second command creates the file that was missing
  // above.
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, {L"exit 2", commands[1]}, nullptr), 1);
  EXPECT_TRUE(kxsupport::FileExists(Path(L"two.txt")));
  sink_.host = false;
  sink_.heard.clear();
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, {L"exit 1"}, nullptr), 0);
  // The announcement of the command went to the output, which is dropped without a host, so the
  // box is the only entry.
  ASSERT_EQ(sink_.heard.size(), 1u);
  EXPECT_EQ(sink_.heard[0].substr(0, 44), L"B |Error when executing post build event \"ex");
}

TEST_F(BuildLogsTest, ACancelledBuildRunsNoMoreCommands) {
  // The event is manual-reset and already set, so it stays set however often it is looked at: the
  // build counts as cancelled from the start.
  HANDLE cancel = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  const std::vector<std::wstring> commands = {L"echo a> \"" + Path(L"a.txt") + L"\"",
                                              L"echo b> \"" + Path(L"b.txt") + L"\""};
  // Being cancelled is not a failure of the commands, so the result is still 1.
  EXPECT_EQ(kxmg::RunPostBuildCommands(sink_, commands, cancel), 1);
  CloseHandle(cancel);
  // The first command is still announced, but the second is neither announced nor run. Nothing is
  // checked about a.txt, since how far the first command got is left open.
  EXPECT_FALSE(kxsupport::FileExists(Path(L"b.txt")));
  EXPECT_EQ(sink_.heard, std::vector<std::wstring>({L"O Executing post-build event 1 of 2 : " + commands[0]}));
}

}  // namespace

namespace {

// Random texts for the three readers, made of the pieces their formats are built from: every
// reading ends, each unsupported message and link stays within its 1023 characters, and a
// report is deleted once read.
TEST_F(BuildLogsTest, FuzzedLogsReportsAndCompilerOutputAreReadSafely) {
  // Some pieces aim at certain limits: 1500 characters exceed the 1023 allowed, "%s" and "%d"
  // would show if a text were used as a format, and the counts include a negative and a huge one.
  // The zero character is built by count because a literal would end at it.
  const std::wstring pieces[] = {L"::",
                                 L",",
                                 L"(",
                                 L")",
                                 L" ",
                                 L"\r\n",
                                 L"\n",
                                 L"\r",
                                 L"Error Summary : ",
                                 L"Warning Summary : ",
                                 L"2",
                                 L"-1",
                                 L"99999999999",
                                 L"a.kxl",
                                 L"Function",
                                 L"GlobalFunction",
                                 L"System",
                                 L"%s",
                                 L"%d",
                                 L"%",
                                 L"&",
                                 L"=",
                                 L"?",
                                 L"://",
                                 std::wstring(1500, L'x'),
                                 std::wstring(1, L'\0'),
                                 L"\xFEFF",
                                 L"\xD800",
                                 L"): error CS",
                                 L"Cryptographic failure while signing assembly",
                                 L"\x00E9"};
  // The seed is fixed and the generator's sequence is laid down by the standard, so a round that
  // fails can be repeated exactly.
  std::mt19937 random(97);
  auto text = [&](int most) {
    std::wstring made;
    // The count runs from 0 to one less than the limit, so with 40 a text has at most 39 pieces
    // and may be empty.
    const int count = static_cast<int>(random() % most);
    for (int i = 0; i < count; ++i) made += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    return made;
  };
  for (int round = 0; round < 300; ++round) {
    sink_.heard.clear();
    // Every fifth round runs without a host, so the box path gets random texts too. The echo below
    // and the missing byte-order mark follow other periods, 7 and 4, so the settings meet in
    // varying combinations.
    sink_.host = round % 5 != 0;
    // The deployment log and the compiler's output are ANSI texts.
    const std::wstring wide = text(40);
    std::string narrow;
    // Characters outside ASCII become "?", so the two narrow files hold one byte for each
    // character.
    for (wchar_t c : wide) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    const std::wstring log = WriteAnsi(L"DeployLog.txt", narrow);
    kxmg::ParseBuildLog(sink_, log.c_str(), round % 7 == 0);
    const std::wstring output = WriteAnsi(L"csc.txt", narrow);
    kxmg::ShowCompileErrors(sink_, output.c_str());

    const std::wstring report = WriteUtf16(L"log.txt", text(40), round % 4 != 0);
    // The size must be taken before the reader runs, because the reader deletes the file. Two
    // bytes or fewer, a mark alone or a single character without one, count as an empty report.
    const bool big = kxsupport::ReadFileBytes(report).size() > 2;
    EXPECT_EQ(kxmg::ReadUnsupportedReport(sink_, report.c_str()), big ? 1 : 0) << round;
    // The file remains exactly when there was nothing to read. The next round then overwrites it
    // under the same name.
    EXPECT_EQ(kxsupport::FileExists(report), !big) << round;
    for (const std::wstring& line : sink_.heard) {
      if (line.rfind(L"U ", 0) != 0) continue;
      // No piece contains a bar, so the first one in the line is the separator the sink put
      // between text and link.
      const size_t bar = line.find(L'|');
      ASSERT_NE(bar, std::wstring::npos);
      // The 2 takes off the "U " in front. For "U ab|xyz" the bar is at 4, which gives a text of 2
      // characters, and the next line gives 8 - 4 - 1 = 3 for the link.
      EXPECT_LE(bar - 2, 1023u) << round;
      EXPECT_LE(line.size() - bar - 1, 1023u) << round;
    }
  }
}

}  // namespace
