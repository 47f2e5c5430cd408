// Report source written back keeps what was compiled: report attributes away from
// their defaults survive compile -> write -> compile, every quoted text is escaped
// so that it reads back, and integers that do not fit their field are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/gob_record.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "rowstore/table_data.h"

namespace {

// Smallest table section the tests can hang a report on: column 1 is a char(10) named a, column 2
// a long named b, so clauses added after it may use id=1, id=2 and expressions over b. It ends in
// \r\n, which lets report() append further sections directly behind it.
const std::wstring kTable =
    L"table(column=(type=char(10) name=a dbname=\"a\") "
    L"column=(type=long name=b dbname=\"b\") retrieve=\"select a, b from t\")\r\n";

// Owns one compiled instance and the error text of that compile. The destructor gives the instance
// back even when an ASSERT leaves the test early. Copying is deleted because two copies would
// destroy the same instance twice, which is why compile() fills one through a reference.
struct Compiled {
  GVInstance* instance = nullptr;
  std::wstring error;
  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
};

// Fills a fresh Compiled. The instance pointer is overwritten without destroying an earlier one,
// so a Compiled must not be compiled into twice; the tests declare a new one for each source.
void compile(const std::wstring& source, Compiled& out) {
  wchar_t buffer[GV_SYNTAX_ERROR_SIZE];
  // Terminated up front, so that error becomes an empty string rather than stack contents if the
  // compile leaves the buffer untouched.
  buffer[0] = 0;
  out.instance = gvCompile(source.c_str(), buffer, nullptr, nullptr);
  out.error = buffer;
}

// Writes the source of an instance and hands it back as an ordinary string. A null result becomes
// an empty string, so the searches and comparisons in the tests fail with a message instead of
// crashing.
std::wstring written(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  std::wstring result = text ? text : L"";
  // The text came from the pool of this instance and goes back to that same pool, after the copy
  // above has been made.
  if (text) KcPoolFree(instance->pool, text);
  return result;
}

std::wstring report(const std::wstring& clause, const std::wstring& rest = L"") {
  return L"release 17;\r\ngridvale(" + clause + L")\r\n" + kTable + rest;
}

// Constructing a wstring from null is undefined, so an unset text is turned into a visible marker
// that fails a comparison and shows up in the failure message.
std::wstring str(const wchar_t* text) { return text ? text : L"<null>"; }

// Checks the form of the message and leaves the position open. The rfind with start 0 is a prefix
// test: it can match at index 0 alone, so "Line " further inside another message does not count.
bool isSyntaxError(const std::wstring& error) {
  return error.rfind(L"Line ", 0) == 0 && error.find(L"Column ") != std::wstring::npos &&
         error.find(L": incorrect syntax.") != std::wstring::npos;
}

}  // namespace

// --- attributes away from their defaults -----------------------------------------------

TEST(MendWriter, ReportAttributesSurviveARoundTrip) {
  // One attribute, or a group of attributes that belong together, with its expected text and a
  // predicate. The predicate runs on the instance compiled from the clause and again on the one
  // compiled from the written text.
  struct Case {
    const wchar_t* clause;
    // Can differ from clause, since the writer has its own order: label.shape is given before
    // label.topdown in the source but is expected after it. The leading blank makes the match
    // start at an attribute name, not in the middle of a longer one.
    const wchar_t* piece;  // what the written clause carries
    std::function<bool(const GVInstance*)> kept;
  } cases[] = {
      {L"message.title=\"Orders\"", L" message.title=\"Orders\" ",
       [](const GVInstance* i) { return str(i->messageTitle) == L"Orders"; }},
      {L"print.copies=3", L" print.copies=3", [](const GVInstance* i) { return i->print.copies == 3; }},
      {L"print.quality=2", L" print.quality=2", [](const GVInstance* i) { return i->print.quality == 2; }},
      {L"print.color=1", L" print.color=1", [](const GVInstance* i) { return i->print.color == 1; }},
      {L"print.duplex=3", L" print.duplex=3", [](const GVInstance* i) { return i->print.duplex == 3; }},
      {L"print.scale=75", L" print.scale=75", [](const GVInstance* i) { return i->print.scale == 75; }},
      {L"print.page.range=\"1-3,5\"", L" print.page.range=\"1-3,5\" ",
       [](const GVInstance* i) { return str(i->print.pageRange) == L"1-3,5"; }},
      {L"print.page.rangeinclude=2", L" print.page.rangeinclude=2",
       [](const GVInstance* i) { return i->print.pageRangeInclude == 2; }},
      {L"print.collate=no", L" print.collate=no",
       [](const GVInstance* i) { return !(i->modeFlags & GV_MODE_PRINT_COLLATE); }},
      {L"print.preview=yes", L" print.preview=yes",
       [](const GVInstance* i) { return (i->stateFlags & GV_STATE_PRINT_PREVIEW) != 0; }},
      {L"print.columns.width=250", L" print.columns.width=250",
       [](const GVInstance* i) { return i->print.columnsWidth == 250; }},
      // Zero, the default, is no width of newspaper columns given: accepted, not written.
      {L"print.columns=2 print.columns.width=0", L" print.columns=2",
       [](const GVInstance* i) { return i->print.columns == 2 && i->print.columnsWidth == 0; }},
      {L"print.custompage.width=2100 print.custompage.length=2970",
       L" print.custompage.width=2100 print.custompage.length=2970",
       [](const GVInstance* i) { return i->customPageWidth == 2100 && i->customPageLength == 2970; }},
      {L"font.bias=1", L" font.bias=1", [](const GVInstance* i) { return i->fontBias == 1; }},
      {L"grid.color=255", L" grid.color=255", [](const GVInstance* i) { return i->gridColor == 255; }},
      {L"grid.lines=2", L" grid.lines=2", [](const GVInstance* i) { return i->gridLines == 2; }},
      {L"label.width=300 label.shape=rectangle label.topdown=yes",
       L" label.width=300 label.topdown=yes label.shape=rectangle",
       [](const GVInstance* i) { return i->label.width == 300 && i->label.shape == 5 && i->label.topDown == 1; }},
      {L"ole.client.class=\"Sheet\" ole.client.name=\"Book\"", L" ole.client.class=\"Sheet\" ",
       [](const GVInstance* i) {
         // rowData is tested first because a predicate must answer false, not crash, when the data
         // side is absent. The piece for this case shows the class alone; the name is covered
         // here, on both instances.
         return i->rowData && str(i->rowData->oleClientClass) == L"Sheet" && str(i->rowData->oleClientName) == L"Book";
       }},
      {L"processing=2 rows_per_detail=3", L" rows_per_detail=3",
       [](const GVInstance* i) { return i->rowsPerDetail == 3; }},
      {L"processing=7 richtext.initialfile=\"c:~\\a.rtf\"", L" richtext.initialfile=\"c:~\\a.rtf\" ",
       [](const GVInstance* i) {
         // The source text c:~\a.rtf is read as c:\a.rtf: the tilde escapes the backslash and is
         // dropped. The piece expects the writer to put the tilde back.
         return i->richTextSettings && str(i->richTextSettings->initialFile) == L"c:\\a.rtf";
       }},
  };
  for (const Case& c : cases) {
    Compiled first;
    compile(report(c.clause), first);
    ASSERT_NE(first.instance, nullptr) << c.clause << L": " << first.error;
    // Fatal, unlike the same check after the round trip: if the first compile did not take the
    // value, the written text proves nothing about the writer.
    ASSERT_TRUE(c.kept(first.instance)) << c.clause;
    const std::wstring text = written(first.instance);
    EXPECT_NE(text.find(c.piece), std::wstring::npos) << c.clause << L"\n" << text;
    Compiled second;
    compile(text, second);
    ASSERT_NE(second.instance, nullptr) << c.clause << L": " << second.error << L"\n" << text;
    // The value itself must have come back, not just its text. For print.scale=75 the field has to
    // read 75 again after being written and recompiled.
    EXPECT_TRUE(c.kept(second.instance)) << c.clause << L"\n" << text;
    // Writing the recompiled report must give the identical text, so a second pass adds, drops or
    // reorders nothing, including in the parts no predicate looks at.
    EXPECT_EQ(written(second.instance), text) << c.clause;
  }
}

// NOUSERPROMPT keeps its run-time meaning but is not written back: its bit is also
// set by the window-less data side, and a describe must not change the source.
TEST(MendWriter, NoUserPromptAndTheDataSideLeaveTheReportClauseAlone) {
  // Cuts out the report clause, from its name up to the line end. The writer puts a blank before
  // the parenthesis, unlike the sources in this test, hence the search for "gridvale (". Without a
  // match the whole text is returned, which makes the comparison stricter, not empty.
  auto clause = [](const std::wstring& text) {
    const size_t start = text.find(L"gridvale (");
    return start == std::wstring::npos ? text : text.substr(start, text.find(L"\r\n", start) - start);
  };
  Compiled quiet;
  compile(report(L"nouserprompt=yes"), quiet);
  ASSERT_NE(quiet.instance, nullptr) << quiet.error;
  // The flag has to be on in the instance, or its absence from the written text below would prove
  // nothing.
  EXPECT_TRUE(quiet.instance->modeFlags & GV_MODE_NOUSERPROMPT);
  EXPECT_EQ(written(quiet.instance).find(L"nouserprompt"), std::wstring::npos);

  Compiled c;
  compile(report(L"units=0"), c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  // Has to be taken before InitData, which turns on the same mode bit that nouserprompt=yes sets.
  const std::wstring before = clause(written(c.instance));
  ASSERT_TRUE(c.instance->report->InitData());
  EXPECT_TRUE(c.instance->modeFlags & GV_MODE_NOUSERPROMPT);
  // With the bit now on, a writer that derived nouserprompt from it would make the clause differ
  // from the one saved before.
  EXPECT_EQ(clause(written(c.instance)), before);
}

TEST(MendWriter, DefaultsWriteOnlyTheFixedClause) {
  Compiled c;
  compile(report(L"units=0"), c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  const std::wstring text = written(c.instance);
  // Some entries are cut to fit. "print.preview=" keeps its equals sign so that longer names
  // beginning with print.preview do not count, "grid." keeps its dot so that the word gridvale
  // does not match, and "print.page" covers both the range and its include setting.
  for (const wchar_t* absent : {L"message.title", L"print.copies", L"print.quality", L"print.color", L"print.duplex",
                                L"print.scale", L"print.page", L"print.collate", L"print.preview=", L"print.custompage",
                                L"nouserprompt", L"font.bias", L"grid.", L"label.", L"ole.client", L"print.columns"})
    EXPECT_EQ(text.find(absent), std::wstring::npos) << absent << L"\n" << text;
  // Including the closing parenthesis and line end pins the tail of the clause: an optional
  // attribute written after showbackcoloronxp would break this match.
  EXPECT_NE(text.find(L" selected.mouse=no hidegrayline=no showbackcoloronxp=no)\r\n"), std::wstring::npos) << text;
}

// --- escaping -----------------------------------------------------------------------------

TEST(MendWriter, QuotedTextsWithQuotesTildesAndBackslashesReadBack) {
  // As written in source: a quote, a tilde and a backslash, each escaped by "~".
  const std::wstring odd = L"a~\"b~~c~\\d";
  // What odd must read as. The ten characters a~"b~~c~\d lose three escaping tildes and become the
  // seven characters a"b~c\d.
  const std::wstring plain = L"a\"b~c\\d";
  // Puts the same odd text into quoted attributes of the report, table, text and sparse sections,
  // so a section whose writer forgets to escape breaks the second compile or the comparison. The
  // retrieve has escaped quotes of its own.
  const std::wstring source = L"release 17;\r\ngridvale(message.title=\"" + odd + L"\" picture.file=\"" + odd +
                              L"\" print.printername=\"" + odd + L"\" print.documentname=\"" + odd +
                              L"\" print.filename=\"" + odd + L"\" print.page.range=\"" + odd + L"\" label.name=\"" +
                              odd + L"\" ole.client.class=\"" + odd + L"\" ole.client.name=\"" + odd +
                              L"\")\r\n"
                              L"table(column=(type=char(10) name=a dbname=\"" +
                              odd + L"\" dbalias=\"" + odd + L"\" initial=\"" + odd +
                              L"\") retrieve=\"select ~\"a~\" from t\" sort.sequence=\"" + odd +
                              L"\")\r\n"
                              L"text(band=detail text=\"" +
                              odd +
                              L"\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
                              L"tooltip.tip=\"" +
                              odd +
                              L"\")\r\n"
                              L"sparse(names=\"" +
                              odd + L"\")\r\n";
  Compiled first;
  compile(source, first);
  ASSERT_NE(first.instance, nullptr) << first.error;
  // Run on the first and on the recompiled instance; text is just the failure message. An ASSERT
  // in here leaves the lambda, not the test, so the caller goes on after it. The tooltip is not
  // looked at here and relies on the text comparison at the end of the test.
  auto check = [&](const GVInstance* i, const std::wstring& text) {
    EXPECT_EQ(str(i->messageTitle), plain) << text;
    EXPECT_EQ(str(i->background.pictureFile), plain) << text;
    EXPECT_EQ(str(i->print.printerName), plain) << text;
    EXPECT_EQ(str(i->print.documentName), plain) << text;
    EXPECT_EQ(str(i->print.fileName), plain) << text;
    EXPECT_EQ(str(i->print.pageRange), plain) << text;
    EXPECT_EQ(str(i->label.name), plain) << text;
    EXPECT_EQ(str(i->sparseText), plain) << text;
    ASSERT_NE(i->rowData, nullptr);
    EXPECT_EQ(str(i->rowData->oleClientClass), plain) << text;
    EXPECT_EQ(str(i->rowData->oleClientName), plain) << text;
    EXPECT_EQ(str(i->rowData->sortSequence), plain) << text;
    ASSERT_GE(i->rowData->ColumnCount(), 1);
    // Columns are counted from 1, so the single column of this table is columns[1]; ColumnCount
    // was checked above before it is touched.
    EXPECT_EQ(str(i->rowData->columns[1].dbName), plain) << text;
    EXPECT_EQ(str(i->rowData->columns[1].dbAlias), plain) << text;
    EXPECT_EQ(str(i->rowData->columns[1].initial), plain) << text;
    // A missing detail band gives a null gob, which skips the search and ends in the assertion
    // below instead of a null access.
    const GVGobRecord* gob = i->detailBand ? i->detailBand->firstGob : nullptr;
    while (gob && gob->kind != GV_GOB_TEXT) gob = gob->next;
    ASSERT_NE(gob, nullptr) << text;
    // The cast is valid because the search stops on a gob whose kind is GV_GOB_TEXT.
    const auto* record = reinterpret_cast<const GVTextGobRecord*>(gob);
    ASSERT_NE(record->text, nullptr);
    EXPECT_EQ(str(gvAttrValue(record->text)->text), plain) << text;
  };
  check(first.instance, L"(source)");
  const std::wstring text = written(first.instance);
  // The writer must produce exactly the escapes of the source, shown for one text each of the
  // report, sparse and table sections.
  EXPECT_NE(text.find(L" message.title=\"" + odd + L"\" "), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"sparse(names=\"" + odd + L"\")"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"dbname=\"" + odd + L"\""), std::wstring::npos) << text;
  Compiled second;
  compile(text, second);
  ASSERT_NE(second.instance, nullptr) << second.error << L"\n" << text;
  check(second.instance, text);
  // Covers what check() leaves out: a text that had gained or lost a tilde on the way would be
  // written differently here.
  EXPECT_EQ(written(second.instance), text);
}

// --- integers too large for their field ---------------------------------------------------

TEST(MendReaders, IntegersBeyondThirtyTwoBitsAreRefused) {
  // One pool serves the scanners of all cases. It is destroyed last, after each scanner opened
  // from it has been closed.
  KCPOOL pool = KcPoolCreateAlt(0);
  ASSERT_NE(pool, nullptr);
  struct Case {
    const wchar_t* text;
    // 0 when the integer is taken, 1 when it is refused; value matters for 0 alone. The
    // parenthesised 4294967296 is 2 to the 32nd, which would come out as 0 if its upper bits were
    // cut off, so its refusal shows the range is tested before narrowing.
    int result;
    int32_t value;
  } cases[] = {
      {L"2147483647", 0, INT32_MAX}, {L"-2147483648", 0, INT32_MIN}, {L"2147483648", 1, 0},   {L"3000000000", 1, 0},
      {L"-2147483649", 1, 0},        {L"9999999999", 1, 0},          {L"(4294967296)", 1, 0}, {L"0", 0, 0},
  };
  for (const Case& c : cases) {
    // Value-initialised, so errorText starts empty and a message found in it comes from this case.
    GVCompileContext context{};
    context.pool = pool;
    context.scanner = KcLexOpen(pool, 0, c.text);
    ASSERT_NE(context.scanner, nullptr);
    // A value none of the cases expects, so a call that reports success without storing a number
    // is noticed.
    int32_t value = -7;
    EXPECT_EQ(gvSyntaxTakeInteger(&context, &value), c.result) << c.text;
    if (c.result == 0) EXPECT_EQ(value, c.value) << c.text;
    else EXPECT_TRUE(isSyntaxError(context.errorText)) << c.text << L": " << context.errorText;
    KcLexClose(context.scanner);
  }
  EXPECT_EQ(gvDigitsToInt(L"2147483647"), INT32_MAX);
  // One past the largest 32-bit value is answered with -1, not with a wrapped negative number.
  EXPECT_EQ(gvDigitsToInt(L"2147483648"), -1);
  EXPECT_EQ(gvSyntaxFitsField(32767, 16, 0), 1);
  EXPECT_EQ(gvSyntaxFitsField(32768, 16, 0), 0);
  // With 1 as the last argument the 16-bit upper limit moves from 32767 to 65535, and -1 is still
  // accepted, as the next check shows.
  EXPECT_EQ(gvSyntaxFitsField(65535, 16, 1), 1);
  EXPECT_EQ(gvSyntaxFitsField(-1, 16, 1), 1);
  EXPECT_EQ(gvSyntaxFitsField(65536, 16, 1), 0);
  EXPECT_EQ(gvSyntaxFitsField(256, 8, 1), 0);
  // At full width the lowest value itself must fit, a spot where bounds computed by shifting in 32
  // bits would go wrong.
  EXPECT_EQ(gvSyntaxFitsField(INT32_MIN, 32, 0), 1);
  KcPoolDestroy(pool);
}

TEST(MendCompile, IntegersTooLargeForTheirFieldAreSyntaxErrors) {
  // Left open on purpose: the cases using it append one oversized attribute and the closing
  // parenthesis.
  const std::wstring column = L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" ";
  struct Case {
    std::wstring source;
    // The position given is the one just after the number. For print.copies=70000, "gridvale(" and
    // "print.copies=" take 22 columns, the digits stand in 23 to 27, and the error is at 28. For
    // timer_interval=3000000000 the digits stand in 25 to 34, giving 35.
    int line;  // 0: any line and column
    int column;
  } cases[] = {
      {report(L"print.copies=70000"), 2, 28},         // 16-bit
      {report(L"print.scale=-40000"), 0, 0},          // 16-bit, negative
      {report(L"picture.scale.x=70000"), 0, 0},       // unsigned 16-bit
      {report(L"gradient.angle=\"70000\""), 0, 0},    // quoted number, 16-bit
      {report(L"timer_interval=3000000000"), 2, 35},  // 32-bit
      {report(L"print.margin.left=99999999999"), 0, 0},
      {report(L"label.width=40000"), 0, 0},
      {report(L"grid.color=70000"), 0, 0},
      {report(L"units=0", L"detail(height=3000000000)\r\n"), 0, 0},
      {report(L"units=0", L"group(level=70000 by=(1))\r\n"), 0, 0},
      {report(L"units=0", L"header.99999999999(height=5)\r\n"), 0, 0},
      {report(L"units=0", column + L"tabsequence=70000)\r\n"), 0, 0},
      {report(L"units=0", column + L"edit.imemode=70000)\r\n"), 0, 0},
      {report(L"units=0",
              L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" "
              L"tabsequence=3000000000)\r\n"),
       0, 0},
  };
  for (const Case& c : cases) {
    Compiled compiled;
    compile(c.source, compiled);
    // A refused integer must stop the compile entirely; a report with the attribute merely left
    // out would not do.
    EXPECT_EQ(compiled.instance, nullptr) << c.source;
    EXPECT_TRUE(isSyntaxError(compiled.error)) << c.source << L"\n" << compiled.error;
    if (c.line) {
      EXPECT_EQ(compiled.error,
                L"Line " + std::to_wstring(c.line) + L"  Column " + std::to_wstring(c.column) + L": incorrect syntax.")
          << c.source;
    }
  }
  // A release number beyond 32 bits is no release, not a wrapped one.
  Compiled release;
  // 4294967313 is 2 to the 32nd plus 17. Cut to 32 bits it would be 17, the release the other
  // sources use, and the report would compile.
  compile(L"release 4294967313;\r\n" + kTable, release);
  EXPECT_EQ(release.instance, nullptr);
  EXPECT_EQ(release.error, L"Gridvale syntax has incorrect release number.");
  // The largest values that fit are kept.
  Compiled fits;
  compile(report(L"print.copies=32767 picture.scale.x=65535 timer_interval=2147483647"), fits);
  ASSERT_NE(fits.instance, nullptr) << fits.error;
  EXPECT_EQ(fits.instance->print.copies, 32767);
  // 65535 does not fit a signed 16-bit field, so this fails if the scale is kept or read as
  // signed: it would come back as -1.
  EXPECT_EQ(fits.instance->background.pictureScaleX, 65535);
  EXPECT_EQ(fits.instance->timerIntervalSetting, 2147483647u);
}

// --- gob attributes the writers left out ---------------------------------------------------

TEST(MendWriter, GobAttributesSurviveARoundTrip) {
  const std::wstring gobs =
      L"text(band=detail text=\"t\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" height.hasminheight=yes)\r\n"
      L"compute(band=detail expression=\"b * 2\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=c1 "
      L"lineremove=yes multiline=yes)\r\n"
      L"bitmap(band=detail filename=\"a.bmp\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" rotation=\"90\" "
      L"page=\"2\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" lineremove=yes multiline=yes)\r\n"
      L"column(band=detail id=2 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=ink "
      L"inkedit.factoid=\"say ~\"hi~\" ~~ ~\\\" inkedit.zoomfactor=3 inkedit.editbar=yes "
      L"inkedit.autohscroll=yes inkedit.case=upper)\r\n";
  Compiled first;
  compile(report(L"units=0", gobs), first);
  ASSERT_NE(first.instance, nullptr) << first.error;
  const std::wstring text = written(first.instance);
  // The search is case-sensitive and expects the writer's spelling: inkedit.factoid from the
  // source comes back as inkedit.Factoid.
  for (const wchar_t* piece :
       {L"height.hasminheight=yes ", L"lineremove=yes multiline=yes ", L"rotation=\"90\" page=\"2\" ",
        L"inkedit.Factoid=\"say ~\"hi~\" ~~ ~\\\" ", L"inkedit.zoomfactor=3 ", L"inkedit.editbar=yes ",
        L"inkedit.autohscroll=yes ", L"inkedit.case=upper "})
    EXPECT_NE(text.find(piece), std::wstring::npos) << piece << L"\n" << text;
  Compiled second;
  compile(text, second);
  ASSERT_NE(second.instance, nullptr) << second.error << L"\n" << text;
  EXPECT_EQ(written(second.instance), text);
  int columnsWithFlags = 0;
  // Walks the gobs of the recompiled report, so the flags seen here have passed through the
  // written text. The kind decides which record type a gob may be cast to.
  for (const GVGobRecord* gob = second.instance->detailBand->firstGob; gob; gob = gob->next) {
    if (gob->kind == GV_GOB_COMPUTE) {
      const auto* compute = reinterpret_cast<const GVComputeGobRecord*>(gob);
      EXPECT_EQ(compute->lineRemove, 1);
      EXPECT_EQ(compute->multiLine, 1);
    } else if (gob->kind == GV_GOB_TEXT) {
      EXPECT_NE(gob->flags & GV_GOB_FLAG_HASMINHEIGHT, 0);
    } else if (gob->kind == GV_GOB_COLUMN) {
      const auto* column = reinterpret_cast<const GVColumnGobRecord*>(gob);
      // Both bits are needed; comparing with the full mask keeps a column with just one of them
      // from being counted.
      if ((column->columnFlags & (GV_COLUMN_LINEREMOVE | GV_COLUMN_MULTILINE)) ==
          (GV_COLUMN_LINEREMOVE | GV_COLUMN_MULTILINE))
        ++columnsWithFlags;
    }
  }
  // Exactly one: zero would mean the flags of column 1 were lost, two that they had spread to the
  // ink column.
  EXPECT_EQ(columnsWithFlags, 1);
}

TEST(MendWriter, RichTextInputFieldsAreWrittenAndReadBack) {
  Compiled first;
  // With processing=7 the column and compute are given without x, y or height, and the compile
  // must still accept them.
  compile(report(L"processing=7",
                 L"column(band=detail id=1 width=\"100\" lineremove=yes)\r\n"
                 L"compute(band=detail name=c1 expression=\"b + 1\" multiline=yes)\r\n"),
          first);
  ASSERT_NE(first.instance, nullptr) << first.error;
  const std::wstring text = written(first.instance);
  // The source gives this column no name; the written text carries a, the name of table column 1.
  // Name also comes before band here, the reverse of the compute's source order.
  const size_t column = text.find(L"column(name=a band=detail id=1 ");
  const size_t compute = text.find(L"compute(name=c1 band=detail ");
  ASSERT_NE(column, std::wstring::npos) << text;
  ASSERT_NE(compute, std::wstring::npos) << text;
  EXPECT_LT(column, compute);  // columns first
  Compiled second;
  compile(text, second);
  ASSERT_NE(second.instance, nullptr) << second.error << L"\n" << text;
  EXPECT_EQ(written(second.instance), text);
  int fields = 0;
  for (const GVGobRecord* gob = second.instance->detailBand->firstGob; gob; gob = gob->next) ++fields;
  // Both fields are back as gobs of the detail band, with none doubled by having been read a
  // second time.
  EXPECT_EQ(fields, 2);
}
