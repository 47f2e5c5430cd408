// gvtool as a host: a report with `ole(`, `tableblob(` and `inkpic(` gobs, modified, then
// the source the engine writes for it (describe "gridvale.syntax") compiled in a fresh
// process: the same describe answers, and the same source written again.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"

namespace {

// Runs gvtool in two processes and compares them: the first modifies this report and describes it,
// the second describes the source the first one wrote. kAsked, kGiven and Answers::lines share one
// index, which ties a question, its expected answer and its output line together. Describe finds
// the answers by counting output lines, so the source, which runs over many lines, has to be asked
// for last.
const char kReport[] =
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    "header(height=40)\r\ndetail(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=id dbname=\"id\" key=yes) column=(type=char(20) name=title dbname=\"title\") "
    "column=(type=blob name=doc dbname=\"doc\") column=(type=blob name=ink dbname=\"ink\") "
    "retrieve=\"select id, title from docs\" update=\"docs\")\r\n"
    "group(level=1 header.height=0 trailer.height=0 by=(\"title\"))\r\n"
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=id)\r\n"
    "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o target=\"id title\" groupby=\"title\" "
    "range=-1 clientname=\"Client\" activation=2 linkupdateoptions=1)\r\n"
    "tableblob(band=detail id=3 name=photo x=\"50\" y=\"1\" height=\"50\" width=\"80\" table=\"docs\" "
    "keyclause=\"id = :id\" filetype=\"img\" clientname=\"c\" oleclass=\"KxTest.Drawing\" template=\"t.kxd\")\r\n"
    "inkpic(band=detail id=4 name=pad x=\"140\" y=\"1\" height=\"50\" width=\"80\" table=\"docs\" "
    "keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";

// The values the modifies give: quotes, tildes, tabs and apostrophes in texts, lists and
// numbers of each gob kind.
const wchar_t kModify[] =
    L"o.target=\"title~tid~tid * 2\" o.groupby=\"title~tid\" o.range=2 o.clientname=\"say ~\"hi~\" ~~ ok\" "
    L"o.activation=1 o.displaytype=0 o.contentsallowed=1 o.linkupdateoptions=0 "
    L"o.x=\"12\" o.visible=\"1~tif(id > 2, 0, 1)\" "
    L"photo.keyclause=\"id = :id and title = 'O''Brien'\" photo.oleclass=\"KxTest.Link\" photo.filetype=\"rtf\" "
    L"photo.clientname=\"it~~s ~\"c~\"\" photo.template=\"C:\\kx\\t ~\"2~\".kxd\" "
    L"pad.backimage=\"b ~\"q~\".bmp\" pad.inkpic.eraserwidth=300 pad.inkpic.inkenabled=no "
    L"pad.keyclause=\"title = :title\" pad.table=\"other_docs\"";

// Describe reads one output line for each name, in this order. A new name needs its answer at the
// same place in kGiven, and that answer must not hold a line break.
const wchar_t* const kAsked[] = {
    L"o.target",
    L"o.groupby",
    L"o.range",
    L"o.clientname",
    L"o.activation",
    L"o.displaytype",
    L"o.contentsallowed",
    L"o.linkupdateoptions",
    L"o.isdragtarget",
    L"o.x",
    L"o.visible",
    L"photo.keyclause",
    L"photo.oleclass",
    L"photo.filetype",
    L"photo.clientname",
    L"photo.template",
    L"photo.table",
    L"pad.backimage",
    L"pad.inkpic.eraserwidth",
    L"pad.inkpic.inkenabled",
    L"pad.keyclause",
    L"pad.table",
    L"o.type",
    L"photo.type",
    L"pad.type",
};

// The answers after the modify, in the order asked.
const char* const kGiven[] = {
    "\"title\tid\tid * 2\"",
    "\"title\tid\"",
    "2",
    "say \"hi\" ~ ok",
    "1",
    "0",
    "1",
    "0",
    "no",
    "12",
    "\"1\tif(id > 2, 0, 1)\"",
    "id = :id and title = 'O''Brien'",
    "KxTest.Link",
    "\"rtf\"",
    "it~s \"c\"",
    "C:\\kx\\t \"2\".kxd",
    "docs",
    "b \"q\".bmp",
    "300",
    "no",
    "title = :title",
    "other_docs",
    "ole",
    "tableblob",
    "inkpic",
};
// Compares the lengths only: two answers swapped in kGiven still compile and show up as mismatches
// in the test.
static_assert(std::size(kGiven) == std::size(kAsked));

// GetTempPathW ends the folder with a backslash, so the name is appended as it is.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  // Binary mode keeps each \r\n of the report as two bytes; text mode would write \r\r\n.
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class OleSyntaxTool : public ::testing::Test {
 protected:
  // Runs also when a failed ASSERT has left the test early; deleting a second file that was never
  // written just fails, and the result is ignored.
  void TearDown() override {
    DeleteFileW(first_.c_str());
    DeleteFileW(second_.c_str());
  }

  // gvtool over the file: the modify's line when one is given, each describe answer on
  // its line, then the written source.
  struct Answers {
    std::string modify;
    std::vector<std::string> lines;
    std::string syntax;
    std::string out;
  };
  Answers Describe(const std::wstring& path, const std::vector<std::wstring>& before) {
    std::vector<std::wstring> args = {path};
    args.insert(args.end(), before.begin(), before.end());
    for (const wchar_t* asked : kAsked) args.insert(args.end(), {L"-d", asked});
    // Whatever follows the counted answers is taken as the source, so no other describe may come
    // after this one.
    args.insert(args.end(), {L"-d", L"gridvale.syntax"});
    const auto run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args);
    // A fatal ASSERT cannot stand in a function that returns a value, so the output is still split
    // after a bad exit code.
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    Answers answers;
    answers.out = run.out;
    size_t at = 0;
    // Takes the text up to the next line feed and steps past it. With "no\n12" the first call
    // gives "no" and moves at to 3; the second finds no line feed, gives "12" and moves at to 6,
    // one past the size of 5.
    auto line = [&] {
      size_t end = run.out.find('\n', at);
      if (end == std::string::npos) end = run.out.size();
      std::string text = run.out.substr(at, end - at);
      at = end + 1;
      return text;
    };
    // Taken off first, or each answer after a modify would land one place too late in lines.
    if (!before.empty()) answers.modify = line();
    for (size_t i = 0; i < std::size(kAsked) && at <= run.out.size(); ++i) answers.lines.push_back(line());
    // at can stand one past the end here, where substr would throw std::out_of_range; syntax then
    // stays empty.
    if (at < run.out.size()) answers.syntax = run.out.substr(at);
    return answers;
  }

  const std::wstring first_ = TempPath(L"kx_ole_syntax_1.srd");
  const std::wstring second_ = TempPath(L"kx_ole_syntax_2.srd");
};

// The second run gets no modify, so its answers can come only from the source the first run wrote.
TEST_F(OleSyntaxTool, TheWrittenSourceOfModifiedOleGobsCompilesToTheSameAnswers) {
  WriteFile(first_, kReport);
  const Answers modified = Describe(first_, {L"-m", kModify});
  // Fatal, because the loops below index lines up to the full count.
  ASSERT_EQ(modified.lines.size(), std::size(kAsked)) << modified.out;
  EXPECT_EQ(modified.modify, "") << modified.out;  // the modify took
  // For example, o.clientname is set as say ~"hi~" ~~ ok and must come back as say "hi" ~ ok, with
  // the tilde escapes resolved.
  for (size_t i = 0; i < std::size(kAsked); ++i)
    EXPECT_EQ(modified.lines[i], kGiven[i]) << kxsupport::Narrow(kAsked[i]);
  ASSERT_FALSE(modified.syntax.empty()) << modified.out;
  // The leading line feed demands that each gob starts a line of its own.
  for (const char* kind : {"\nole(", "\ntableblob(", "\ninkpic("})
    EXPECT_NE(modified.syntax.find(kind), std::string::npos) << kind << "\n" << modified.syntax;

  WriteFile(second_, modified.syntax);
  const Answers again = Describe(second_, {});
  ASSERT_EQ(again.lines.size(), std::size(kAsked)) << again.out;
  for (size_t i = 0; i < std::size(kAsked); ++i)
    EXPECT_EQ(again.lines[i], modified.lines[i]) << kxsupport::Narrow(kAsked[i]);
  // Comparing the whole source also catches a difference in attributes that kAsked does not name.
  EXPECT_EQ(again.syntax, modified.syntax);
}

}  // namespace
