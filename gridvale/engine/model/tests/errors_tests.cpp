// The compiler's exact error texts: release and header-line problems, and syntax
// errors with the line and column where the reading stopped.
#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_base.h"
#include "report_sources.h"

using reportsources::Compiled;
using reportsources::Narrow;

namespace {

const wchar_t kBadRelease[] = L"Gridvale syntax has incorrect release number.";
const std::wstring kTable = L"table(column=(type=long name=a dbname=\"a\") retrieve=\"select a from t\")\r\n";

std::wstring SyntaxAt(int line, int column) {
  return L"Line " + std::to_wstring(line) + L"  Column " + std::to_wstring(column) + L": incorrect syntax.";
}

struct ReleaseCase {
  const wchar_t* head;  // the text before the table section
  bool accepted;
};

TEST(CompileErrors, ReleaseStatements) {
  const ReleaseCase cases[] = {
      {L"release 2;\r\n", true},
      {L"release 9;\r\n", true},
      {L"release 10.5;\r\n", true},
      {L"release 11.5;\r\n", true},
      {L"release 12;\r\n", true},
      {L"release 12.5;\r\n", true},
      {L"release 12.6;\r\n", true},
      {L"release 15;\r\n", true},
      {L"release 17;\r\n", true},
      {L"RELEASE 17 ;\r\n", true},
      {L"  release\r\n12.5\r\n;", true},
      {L"release 16;\r\n", false},
      {L"release 13;\r\n", false},
      {L"release 1;\r\n", false},
      {L"release 12.7;\r\n", false},
      {L"release 18;\r\n", false},
      {L"release 0;\r\n", false},
      {L"release 12.5\r\n", false},
      {L"release ;\r\n", false},
      {L"release \"12.5\";\r\n", false},
      {L"release -12.5;\r\n", false},
      {L"releases 12.5;\r\n", false},
      {L"gridvale(units=1)\r\n", false},
      {L"release 12.5:\r\n", false},
      {L"release 1e1;\r\n", true},  // a real number token: 10
      // Header lines are skipped only when they start with "$KXExport" exactly.
      {L"$KXExport$$ one\r\n$KXExport$$ two\r\nrelease 12.5;\r\n", true},
      {L"$KXExport\nrelease 17;\r\n", true},
      {L"$kxexport$$ lower case\r\nrelease 12.5;\r\n", false},
      {L" $KXExport$$ indented\r\nrelease 12.5;\r\n", false},
  };
  for (const ReleaseCase& c : cases) {
    Compiled compiled(c.head + kTable);
    if (c.accepted) {
      EXPECT_NE(compiled.instance, nullptr) << Narrow(c.head) << ": " << Narrow(compiled.error);
    } else {
      EXPECT_EQ(compiled.instance, nullptr) << Narrow(c.head);
      EXPECT_EQ(compiled.error, kBadRelease) << Narrow(c.head);
    }
  }
}

TEST(CompileErrors, HeaderLineWithoutLineFeedIsAReleaseError) {
  for (const wchar_t* source :
       {L"$KXExport$$ no line end", L"$KXExport$$ one\n$KXExport", L"$KXExport$$ one\n$KXExport$$ two"}) {
    Compiled compiled(source);
    EXPECT_EQ(compiled.instance, nullptr) << Narrow(source);
    EXPECT_EQ(compiled.error, kBadRelease) << Narrow(source);
  }
}

TEST(CompileErrors, NullOrEmptySourceGivesNothing) {
  KcClearLastMessage();
  wchar_t buffer[GV_SYNTAX_ERROR_SIZE] = L"";
  EXPECT_EQ(gvCompile(nullptr, buffer, nullptr, nullptr), nullptr);
  EXPECT_EQ(gvCompile(L"", buffer, nullptr, nullptr), nullptr);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(gvCompile(L"", nullptr, nullptr, nullptr), nullptr);
  EXPECT_STREQ(KcLastMessage(), L"");
}

// The position is the scanner's at the failure: the start of the token after the
// last one taken (a value read and found out of range has been taken).
struct SyntaxCase {
  const wchar_t* source;  // after "release 12.5;" on line 1
  int line;
  int column;
};

TEST(CompileErrors, SyntaxErrorsNameWhereReadingStopped) {
  const SyntaxCase cases[] = {
      // A section keyword not in the table, or one that is always an error.
      {L"gridvale(units=1)\r\ngridvail(units=1)\r\n", 3, 9},
      {L"custom()\r\n", 2, 8},
      {L"tablecolumn()\r\n", 2, 13},
      // An index on a keyword other than HEADER; "(" missing; ")" missing.
      {L"detail[2](height=1)\r\n", 2, 11},
      {L"detail height=1)\r\n", 2, 8},
      {L"detail(height=1\r\n", 3, 1},
      // COMBINE must be empty.
      {L"combine(x=1)\r\n", 2, 9},
      // The report section: unknown, rejected and out-of-range attributes, "=" missing.
      {L"gridvale(zoom=100)\r\n", 2, 14},
      {L"gridvale(units=1 colour=5)\r\n", 2, 24},
      {L"gridvale(units 1)\r\n", 2, 16},
      {L"gridvale(processing=10)\r\n", 2, 23},
      {L"gridvale(\r\n  units=1\r\n  print.copies=-1)\r\n", 4, 18},
      {L"gridvale(label.shape=star)\r\n", 2, 26},
      // A group before the table.
      {L"group(level=1 by=(1))\r\n", 2, 7},
      // A band section attribute of the wrong form.
      {L"detail(height=\"tall\")\r\n", 2, 15},
      {L"detail(height.autosize=maybe)\r\n", 2, 29},
  };
  for (const SyntaxCase& c : cases) {
    const std::wstring source = L"release 12.5;\r\n" + std::wstring(c.source) + kTable;
    Compiled compiled(source);
    EXPECT_EQ(compiled.instance, nullptr) << Narrow(c.source);
    EXPECT_EQ(compiled.error, SyntaxAt(c.line, c.column)) << Narrow(c.source) << " gave " << Narrow(compiled.error);
  }
}

// Lines and columns are counted in full: never cut to 16 bits, never negative.
TEST(CompileErrors, PositionsBeyondSixteenBitsAreGivenInFull) {
  std::wstring blankLines;
  for (int i = 0; i < 70000; ++i) blankLines += L"\r\n";
  Compiled tall(L"release 12.5;\r\n" + blankLines + L"gridvale(units=0 bogus=1)\r\n" + kTable);
  EXPECT_EQ(tall.error, SyntaxAt(70002, 23)) << Narrow(tall.error);

  for (size_t length : {40000u, 70000u}) {
    const std::wstring table =
        L"table(column=(type=long name=a dbname=\"a\") retrieve=\"" + std::wstring(length, L'x') + L"\" bogus=1)";
    Compiled wide(L"release 12.5;\r\n" + table + L"\r\n");
    const int column = static_cast<int>(table.find(L"bogus=") + 6);  // the "=" after the unknown name
    EXPECT_EQ(wide.error, SyntaxAt(2, column)) << length << ": " << Narrow(wide.error);
  }
}

TEST(CompileErrors, MissingTableFailsAtTheEnd) {
  Compiled compiled(L"release 12.5;\r\ngridvale(units=1)\r\ndetail(height=10)\r\n");
  EXPECT_EQ(compiled.instance, nullptr);
  EXPECT_EQ(compiled.error, SyntaxAt(4, 1));
}

TEST(CompileErrors, LinesCountFromTheReleaseStatementAfterHeaderLines) {
  Compiled compiled(L"$KXExport$$ one\r\n$KXExport$$ two\r\nrelease 12.5;\r\nbogus()\r\n" + kTable);
  EXPECT_EQ(compiled.instance, nullptr);
  EXPECT_EQ(compiled.error, SyntaxAt(2, 6));
}

TEST(CompileErrors, AcceptedEdgeForms) {
  for (const wchar_t* body : {L"combine()\r\n", L"header[2](height=5)\r\n", L"gridvale(print.copies=0)\r\n",
                              L"gridvale(brushmode=9)\r\n", L"gridvale(label.shape=Oval)\r\n"}) {
    Compiled compiled(L"release 12.5;\r\n" + std::wstring(body) + kTable);
    EXPECT_NE(compiled.instance, nullptr) << Narrow(body) << ": " << Narrow(compiled.error);
  }
}

TEST(CompileErrors, WithoutABufferTheTextGoesToTheMessageBox) {
  KcClearLastMessage();
  EXPECT_EQ(gvCompile(L"release 12.5;\r\nbogus()\r\n", nullptr, nullptr, nullptr), nullptr);
  EXPECT_NE(std::wstring(KcLastMessage()).find(SyntaxAt(2, 6)), std::wstring::npos) << Narrow(KcLastMessage());
  KcClearLastMessage();
}

}  // namespace
