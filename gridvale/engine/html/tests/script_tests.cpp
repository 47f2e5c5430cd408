// The client-script template: its resource, the argument object's letters and flags,
// the exact texts of the page sections, the library file writer and the regional
// formats the page script carries.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../../model/tests/report_sources.h"
#include "core/instance.h"
#include "model/settings/settings_records.h"
#include "gvnetengine/gvnetengine.h"
#include "html/regional_formats.h"
#include "html/script_library.h"
#include "html/script_template.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_textbuf.h"
#include "kxsupport/temp.h"

// Pins the client-script texts by expanding template sections with chosen switches and comparing
// the results with literal strings, with a second route to the same text, or with loose bounds
// when the input is damaged. Data runs from GVScriptSwitches, filled by hand or from GVWebGenArgs,
// through GVHTMLTemplateArgs, which answers the expander's letters and flags, into an owned text
// buffer. Init has to run before a test sets single argument fields, because it puts them back to
// their defaults. The library tests write a real file to a temporary path and read it back, and
// the regional tests pass locale values in directly, so their results don't depend on the
// machine's own settings.
extern "C" int32_t GV_STDCALL gvGenerateScriptLibrary(const wchar_t* path, int32_t groups, int32_t options,
                                                      int32_t* result);

namespace {

// Every switch on (on = true) or off, with the client name "ord".
GVScriptSwitches AllSwitches(bool on) {
  GVScriptSwitches s;
  // A switch missing from this list keeps its default value whatever `on` says, so a new switch
  // has to be added here before the tests can rely on an all-on or all-off start.
  int32_t* flags[] = {&s.inputForm,
                      &s.clientValidation,
                      &s.clientEvents,
                      &s.clientScriptable,
                      &s.clientFormatting,
                      &s.clientComputedFields,
                      &s.javaScript40,
                      &s.web4GL,
                      &s.xslMode,
                      &s.shareDataRendering,
                      &s.queryModeRendering,
                      &s.rowFocusIndicator,
                      &s.dynamicEventHook,
                      &s.clientCallback,
                      &s.treeView};
  for (int32_t* flag : flags) *flag = on ? 1 : 0;
  s.objectName = L"ord";
  s.shareDataMaster = L"master";
  return s;
}

// Each call gets its own expander and buffer, so nothing carries over between expansions except
// what the caller keeps in `args`. The text is copied into the returned string before the buffer
// is destroyed. Callers that care about failure pass `status`; the others notice it through the
// text.
std::wstring Expand(const wchar_t* section, GVHTMLTemplateArgs& args, int* status = nullptr) {
  SH_TEMPLATE_EXPANDER expander;
  GVOwnedTextBuffer out;
  const int result = expander.ExpandTemplateSection(section, out.get(), &args);
  if (status) *status = result;
  return out.text();
}

// Binary mode keeps "\r\n" as two characters, which the exact comparison with expanded text needs.
// A file that can't be opened reads as an empty string, so a test that checks for the absence of a
// word must also check that some other word is present.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the template's sections, in template order.
std::vector<std::wstring> SectionNames() {
  std::vector<std::wstring> names;
  const wchar_t* text = gvScriptTemplateText();
  // An empty list would make the loops over the names pass without checking anything, so the tests
  // that use it first assert that the template or the list is there.
  if (!text) return names;
  std::wstring all(text);
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find(L'\n', at);
    const std::wstring line = all.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    // Searching backwards from position 0 can match at the start of the line alone, so this is a
    // prefix test that doesn't scan the rest of the line.
    if (line.rfind(L"#s ", 0) == 0) {
      // Starts after the three characters of the mark and stops at the first character that can't
      // belong to a name, which also drops the '\r' of a "\r\n" ending. For "#s CellControlId\r"
      // the scan stops at 16 and the name is the 13 characters from 3.
      size_t stop = 3;
      while (stop < line.size() && (iswalnum(line[stop]) || line[stop] == L'_')) ++stop;
      names.push_back(line.substr(3, stop - 3));
    }
    // The last line may have no line break. Without this exit, npos + 1 would wrap round to 0 and
    // the loop would start over from the top for ever.
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return names;
}

TEST(ScriptTemplate, ResourceHoldsEverySectionOnceAndEachExpandsUnderAnySwitches) {
  ASSERT_NE(gvScriptTemplateText(), nullptr);
  const std::vector<std::wstring> names = SectionNames();
  // Pins the size of the template. A section added, removed or repeated changes the count, so this
  // number has to move together with the resource.
  EXPECT_EQ(names.size(), 97u);
  for (bool on : {true, false}) {
    GVScriptSwitches switches = AllSwitches(on);
    GVHTMLTemplateArgs args(&switches);
    for (const std::wstring& name : names) {
      // Init runs again for every name so that one section can't see what was set for the one
      // before; autoSelect is set after it for the same reason.
      args.Init(3, 2, L"gob");
      args.autoSelect = on;
      int status = -99;
      Expand(name.c_str(), args, &status);
      EXPECT_EQ(status, KC_TEMPLATE_OK) << std::string(name.begin(), name.end()) << " with switches " << on;
    }
  }
  // The argument object can be built from switches or from generation arguments, so a bare nullptr
  // wouldn't say which constructor is meant. The cast picks the one for switches, and an object
  // without switches must still cope with an unknown section.
  GVHTMLTemplateArgs args(static_cast<const GVScriptSwitches*>(nullptr));
  int status = 0;
  EXPECT_EQ(Expand(L"NoSuchSection", args, &status), L"");
  EXPECT_EQ(status, KC_TEMPLATE_ENOSECTION);
}

// One cache over every section, expanded again and again with other rows, columns,
// names and texts and with switches that change: each expansion is the expander's own.
TEST(ScriptTemplate, KeptExpansionsAreTheExpandersOwn) {
  const std::vector<std::wstring> names = SectionNames();
  ASSERT_FALSE(names.empty());
  GVScriptSwitches switches = AllSwitches(true);
  // Twelve of the switches vary. The ones for shared data, query mode and row focus aren't listed
  // and stay on in every round.
  int32_t* flags[] = {&switches.inputForm,        &switches.clientValidation, &switches.clientEvents,
                      &switches.clientScriptable, &switches.clientFormatting, &switches.clientComputedFields,
                      &switches.javaScript40,     &switches.web4GL,           &switches.xslMode,
                      &switches.treeView,         &switches.dynamicEventHook, &switches.clientCallback};
  GVHTMLTemplateArgs args(&switches);
  SH_TEMPLATE_EXPANDER expander;
  GVTemplateSectionCache cache;
  // A fixed seed gives the same sequence on every run, so a failing round and section can be
  // reproduced. Adding or removing a random() call shifts all later values.
  std::mt19937 random(43);
  // Some texts look like template marks on purpose. The rebuild further down inserts argument
  // texts raw, so it matches only if an argument's own "$R" or "#if" is not expanded a second
  // time.
  const wchar_t* const texts[] = {L"", L"a'b", L"$R<&>", L"long text with $$ and #if inside"};
  // Pairs each pointer that Find returned with a copy of its text at that moment, for the
  // comparison after the last round.
  std::vector<std::pair<const GVTemplateSectionCache::Expansion*, std::wstring>> foundTexts;
  for (int round = 0; round < 12; ++round) {
    // The switches change every fourth round only, so that kept expansions are replayed.
    if (round % 4 == 3)
      for (int32_t* flag : flags) *flag = static_cast<int32_t>(random() % 2);
    for (const std::wstring& name : names) {
      // Rows run from 0 to 99999, so their text is one to five characters long. An expansion kept
      // with row 7 and replayed with row 12345 must move everything behind the number, which a
      // replay with fixed positions would get wrong.
      args.Init(static_cast<int32_t>(random() % 100000), static_cast<int32_t>(random() % 12), texts[random() % 4],
                static_cast<int32_t>(random() % 3));
      args.autoSelect = static_cast<int32_t>(random() % 2);
      // Gives -500 to 499, so the minus sign is covered as well as changing lengths.
      for (int32_t& number : args.numbers) number = static_cast<int32_t>(random() % 1000) - 500;
      for (int32_t& flag : args.booleans) flag = static_cast<int32_t>(random() % 2);
      args.action = texts[random() % 4];
      args.string = texts[random() % 4];
      // Both states are tried, set and null, since a null text and a present one may lead to
      // different expansions.
      args.rowText = random() % 2 ? L"'+row+'" : nullptr;
      GVOwnedTextBuffer fresh, kept;
      // Text already in the buffer shows that the cache appends. An implementation that overwrites
      // the buffer, or counts its places from the buffer's start, would damage these seven
      // characters or what follows them.
      ASSERT_EQ(KcTextBufAppend(kept.get(), L"before ", 7), KC_TEXTBUF_OK);
      const int want = expander.ExpandTemplateSection(name.c_str(), fresh.get(), &args);
      const int got = cache.Expand(&expander, name.c_str(), kept.get(), &args);
      EXPECT_EQ(got, want) << std::string(name.begin(), name.end());
      EXPECT_EQ(std::wstring(kept.text()), L"before " + std::wstring(fresh.text()))
          << std::string(name.begin(), name.end()) << " in round " << round;
      // The kept expansion found for the same answers, with the arguments' texts of the
      // moment in its places, is the same text.
      const GVTemplateSectionCache::Expansion* found = cache.Find(&expander, name.c_str(), &args);
      // Find may have nothing for the present answers. The comparison of Expand above has been
      // made by then, so skipping loses just the check of the kept form.
      if (!found) continue;
      std::wstring text;
      size_t done = 0;
      // Rebuilds the text from the kept one. With kept text "ord.cols[2]", N at 0 with length 3
      // and C at 9 with length 1, and a present column of 11, the walk adds "ord", then ".cols[",
      // then "11", and the tail "]" after the loop. This needs the letter questions in ascending
      // order without overlap, since each piece runs from the end of the last place to the start
      // of the next.
      for (const GVTemplateSectionCache::Question& question : found->questions) {
        // A question about a flag decided which text was kept but has no place in it, so there is
        // nothing to replace.
        if (!question.flag.empty()) continue;
        text.append(found->text, done, question.at - done);
        // A letter without a value adds nothing, but its place must still be stepped over below,
        // or the old value would stay in the text.
        if (const wchar_t* argument = args.GetArgument(question.letter)) text += argument;
        done = question.at + question.length;
      }
      text.append(found->text, done);
      EXPECT_EQ(text, std::wstring(fresh.text())) << std::string(name.begin(), name.end()) << " in round " << round;
      foundTexts.emplace_back(found, found->text);
    }
  }
  // What Find handed out stays where it was while the cache kept more.
  for (const auto& [found, text] : foundTexts) EXPECT_EQ(found->text, text);
  // An unknown section must give the same code through the cache as through the expander, and must
  // leave the buffer empty.
  GVOwnedTextBuffer none;
  EXPECT_EQ(cache.Expand(&expander, L"NoSuchSection", none.get(), &args), KC_TEMPLATE_ENOSECTION);
  EXPECT_EQ(none.length(), 0);
}

TEST(ScriptTemplate, LettersAfterInit) {
  GVScriptSwitches switches = AllSwitches(false);
  GVHTMLTemplateArgs args(&switches);
  struct Case {
    wchar_t letter;
    const wchar_t* text;
  };
  // The null name is deliberate: G must then answer "no_name" rather than null.
  args.Init(7, 3, nullptr, 20);
  // The digits split in two: '0' to '4' read the numbers, which start at -1, and '5' to '9' read
  // the booleans, which start as "false". Text letters that haven't been set answer null, and so
  // do letters without a meaning.
  const Case cases[] = {
      {L'R', L"7"},     {L'C', L"3"},     {L'I', L"20"},   {L'G', L"no_name"}, {L'0', L"-1"},   {L'4', L"-1"},
      {L'5', L"false"}, {L'9', L"false"}, {L'N', L"ord"},  {L'M', L"master"},  {L'A', nullptr}, {L'B', nullptr},
      {L'D', nullptr},  {L'E', nullptr},  {L'S', nullptr}, {L'Z', nullptr},    {L'x', nullptr},
  };
  for (const Case& c : cases) {
    const wchar_t* got = args.GetArgument(c.letter);
    if (!c.text) {
      EXPECT_EQ(got, nullptr) << static_cast<char>(c.letter);
    } else {
      ASSERT_NE(got, nullptr) << static_cast<char>(c.letter);
      EXPECT_STREQ(got, c.text) << static_cast<char>(c.letter);
    }
  }
  // Index 2 is read back as '2', while boolean index 1 is read back as '6', because the booleans
  // begin at '5'. The value 5 checks that any nonzero number reads as "true", not just 1.
  args.numbers[2] = 42;
  args.booleans[1] = 5;
  args.action = L"sort";
  EXPECT_STREQ(args.GetArgument(L'2'), L"42");
  EXPECT_STREQ(args.GetArgument(L'6'), L"true");
  EXPECT_STREQ(args.GetArgument(L'A'), L"sort");
  // A second Init must clear the number, the boolean and the action set above; otherwise values
  // from one page element would leak into the next.
  args.Init(-1, -1, L"name_1");
  EXPECT_STREQ(args.GetArgument(L'2'), L"-1");
  EXPECT_STREQ(args.GetArgument(L'6'), L"false");
  EXPECT_STREQ(args.GetArgument(L'G'), L"name_1");
  EXPECT_EQ(args.GetArgument(L'A'), nullptr);
}

TEST(ScriptTemplate, FlagsFollowTheSwitches) {
  struct Case {
    const wchar_t* flag;
    int32_t GVScriptSwitches::*field;  // the switch that turns it on, or null for the NOT forms
    bool onWhenAllOff;
  };
  // A NOT form names the same field as its plain form and differs in the last column, so each row
  // states its answer with the switch off and expects the opposite with it on.
  const Case cases[] = {
      {L"INPUTFORM", &GVScriptSwitches::inputForm, false},
      {L"CLIENTVALIDATION", &GVScriptSwitches::clientValidation, false},
      {L"ClientEvents", &GVScriptSwitches::clientEvents, false},
      {L"CLIENTSCRIPTABLE", &GVScriptSwitches::clientScriptable, false},
      {L"CLIENTFORMATTING", &GVScriptSwitches::clientFormatting, false},
      {L"CLIENTCOMPUTEDFIELDS", &GVScriptSwitches::clientComputedFields, false},
      {L"JAVASCRIPT40", &GVScriptSwitches::javaScript40, false},
      {L"NOTJAVASCRIPT40", &GVScriptSwitches::javaScript40, true},
      {L"4GLWEB", &GVScriptSwitches::web4GL, false},
      {L"NOT4GLWEB", &GVScriptSwitches::web4GL, true},
      {L"XMLWEB", &GVScriptSwitches::xslMode, false},
      {L"NOTXMLWEB", &GVScriptSwitches::xslMode, true},
      {L"SHAREDATARENDERING", &GVScriptSwitches::shareDataRendering, false},
      {L"QUERYMODERENDERING", &GVScriptSwitches::queryModeRendering, false},
      {L"ROWFOCUSINDICATOR", &GVScriptSwitches::rowFocusIndicator, false},
      {L"DynamicEventHook", &GVScriptSwitches::dynamicEventHook, false},
      {L"CLIENTCALLBACK", &GVScriptSwitches::clientCallback, false},
      {L"TREEVIEW", &GVScriptSwitches::treeView, false},
      {L"NOTTREEVIEW", &GVScriptSwitches::treeView, true},
  };
  // Fresh switches for each row make sure the answer comes from that row's field and not from one
  // turned on earlier.
  for (const Case& c : cases) {
    GVScriptSwitches switches = AllSwitches(false);
    GVHTMLTemplateArgs args(&switches);
    EXPECT_EQ(args.IsFlagSet(c.flag) != 0, c.onWhenAllOff) << std::string(c.flag, c.flag + wcslen(c.flag));
    // The switch changes after `args` was built and no Init follows, so this also checks that an
    // object made from switches reads them live instead of keeping a copy.
    switches.*c.field = 1;
    EXPECT_EQ(args.IsFlagSet(c.flag) != 0, !c.onWhenAllOff) << std::string(c.flag, c.flag + wcslen(c.flag));
  }
  // From here one set of switches is changed step by step, so the order of the lines matters: each
  // expectation depends on the switches set above it.
  GVScriptSwitches switches = AllSwitches(false);
  GVHTMLTemplateArgs args(&switches);
  switches.clientScriptable = 1;
  EXPECT_NE(args.IsFlagSet(L"INPUTFORM"), 0);  // a scriptable client has an input form
  switches.xslMode = 1;
  EXPECT_NE(args.IsFlagSet(L"CLIENTCALLBACK"), 0);  // an XML page refreshes by callback
  // XML mode is on and events are off here, and both names answer 0. NOTXMLEVENTS therefore isn't
  // the opposite of XMLEVENTS: both need client events, and XML mode then decides which of the two
  // is set.
  EXPECT_EQ(args.IsFlagSet(L"XMLEVENTS"), 0);
  EXPECT_EQ(args.IsFlagSet(L"NOTXMLEVENTS"), 0);
  switches.clientEvents = 1;
  EXPECT_NE(args.IsFlagSet(L"XMLEVENTS"), 0);
  EXPECT_EQ(args.IsFlagSet(L"NOTXMLEVENTS"), 0);
  switches.xslMode = 0;
  EXPECT_NE(args.IsFlagSet(L"NOTXMLEVENTS"), 0);
  // A name that begins with a flag's letters counts as that flag; others answer 0.
  EXPECT_NE(args.IsFlagSet(L"clienteventsMore"), 0);
  EXPECT_EQ(args.IsFlagSet(L"NOSUCHFLAG"), 0);
  EXPECT_EQ(args.IsFlagSet(L""), 0);
  // This flag comes from the argument object and not from the switches, so it stays 0 until
  // autoSelect is set on `args`.
  EXPECT_EQ(args.IsFlagSet(L"AUTOSELECT"), 0);
  args.autoSelect = 1;
  EXPECT_NE(args.IsFlagSet(L"AUTOSELECT"), 0);
}

// The page's generation arguments, paging state and presentation style answer the flags.
TEST(ScriptTemplate, SwitchesComeFromTheGenerationArguments) {
  reportsources::Compiled report(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0) detail(height=20) summary(height=0) "
      L"footer(height=0)\r\ntable(column=(type=long name=a dbname=\"a\"))\r\n");
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVWebGenArgs genArgs(report.instance);
  wchar_t name[] = L"my_page";
  genArgs.objectName = name;
  genArgs.inputForm = 1;
  genArgs.clientEvents = 0;
  genArgs.dynamicPage = 1;
  genArgs.fourGLWeb = 1;
  GVScriptSwitches switches;
  gvFillScriptSwitches(&switches, &genArgs);
  // Points at `switches`, so when they are filled a second time below, this same object gives the
  // new answers.
  GVHTMLTemplateArgs args(&switches);
  EXPECT_STREQ(args.GetArgument(L'N'), L"my_page");
  EXPECT_NE(args.IsFlagSet(L"INPUTFORM"), 0);
  EXPECT_EQ(args.IsFlagSet(L"CLIENTEVENTS"), 0);
  EXPECT_NE(args.IsFlagSet(L"JAVASCRIPT40"), 0);
  EXPECT_NE(args.IsFlagSet(L"4GLWEB"), 0);
  EXPECT_EQ(args.IsFlagSet(L"CLIENTCALLBACK"), 0);
  EXPECT_EQ(args.IsFlagSet(L"DYNAMICEVENTHOOK"), 0);
  EXPECT_EQ(args.IsFlagSet(L"TREEVIEW"), 0);

  // The event hook and the callback are read from this record's state and the tree view from the
  // instance's presentation style, not from genArgs. That is why all three flags were 0 above.
  GVHTMLGenRecord* record = gvHtmlGenRecord(report.instance, 1);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->state, nullptr);
  record->state->dynamicEventHook = 1;
  record->state->clientCallbackable = 1;
  report.instance->presentationStyle = GV_PRESENTATION_GRID_TREE;
  // The switches are a snapshot, so changes to the record or the instance show up only after
  // another fill.
  gvFillScriptSwitches(&switches, &genArgs);
  EXPECT_NE(args.IsFlagSet(L"DYNAMICEVENTHOOK"), 0);
  EXPECT_NE(args.IsFlagSet(L"CLIENTCALLBACK"), 0);
  EXPECT_NE(args.IsFlagSet(L"TREEVIEW"), 0);

  // Bound to the arguments themselves, the object follows their changes at each Init.
  GVHTMLTemplateArgs bound(&genArgs);
  EXPECT_STREQ(bound.GetArgument(L'N'), L"my_page");
  EXPECT_NE(bound.IsFlagSet(L"TREEVIEW"), 0);
  // The change must stay invisible until Init runs, unlike with plain switches, where a change is
  // seen at once. Code that alters the generation arguments has to call Init before it expands
  // again.
  genArgs.clientEvents = 1;
  EXPECT_EQ(bound.IsFlagSet(L"CLIENTEVENTS"), 0);
  bound.Init(-1, -1);
  EXPECT_NE(bound.IsFlagSet(L"CLIENTEVENTS"), 0);
  report.instance->presentationStyle = 0;
}

TEST(ScriptTemplate, InlineConditionOnFourGLWeb) {
  // The flag's name runs straight into "$N", so the name must end at the '$'. A letter is exactly
  // one character: "$N_dataForm" with the name "ord" becomes "ord_dataForm", and the underscore
  // isn't taken as part of it.
  const wchar_t* text = L"#if NOT4GLWEB$N.dataForm = document.$N_dataForm;#eif";
  GVScriptSwitches switches = AllSwitches(false);
  GVHTMLTemplateArgs args(&switches);
  SH_TEMPLATE_EXPANDER expander;
  // Two buffers, because expansion appends; with a shared one the second result would still hold
  // the first text.
  GVOwnedTextBuffer off, on;
  EXPECT_EQ(expander.ExpandText(text, off.get(), &args), KC_TEMPLATE_OK);
  EXPECT_EQ(std::wstring(off.text()), L"ord.dataForm = document.ord_dataForm;");
  switches.web4GL = 1;
  EXPECT_EQ(expander.ExpandText(text, on.get(), &args), KC_TEMPLATE_OK);
  EXPECT_EQ(std::wstring(on.text()), L"");
}

// Page statements, event attributes and definitions with the letters the writers set.
TEST(ScriptTemplate, ExactTextsOfPageSections) {
  struct Case {
    const wchar_t* section;
    bool switchesOn;
    const wchar_t* want;
  };
  // The values to trace are set in the loop below. In DefineColumnGob, 'g1' is the name, 2 the
  // column, 0 and 1 the first two numbers, and true the first boolean, with the rest left false.
  // With the switches on, ButtonEvents replaces row 4 by "{../@row+6}", where 6 is the last
  // argument of Init; CSPagingButtonEvents uses a row expression even with them off.
  const Case cases[] = {
      {L"CellControlId", false, L"ID=\"ord_4_2\""},
      {L"DDGVCellControlId", false, L"DDGVID=\"ord_4_2\""},
      {L"RowCreation", false, L"ord.rows[4] = new HTGV_RowClass("},
      {L"ColumnCreation", false, L"ord.cols[2] = new HTGV_ColumnClass(2,"},
      {L"RowInfoCreation", false, L"ord.rowInfos[4] = new HTGV_RowInfoClass("},
      {L"RowInfoCreationWithKey", false, L"ord.rowInfos[4] = new HTGV_RowInfoClass(ord.rows[4][0].rowId,"},
      {L"QueryModeOn", false, L"ord.bIsQueryMode=true;"},
      {L"QuerySortOn", false, L"ord.bIsQuerySort=true;"},
      {L"NSLayerFormCtrl", false, L"ord.navLayerForms[9] = document.ord_dataForm;"},
      {L"DependentCompute", false, L"ord.cols[2].addDepend(new HTGV_DependCompute(ord.gobs.g1));"},
      {L"DependentColumn", false, L"ord.cols[2].addDepend(new HTGV_DependColumn(ord.gobs.g1));"},
      {L"DefineColumnGob", false,
       L"ord.gobs.g1 = new HTGV_ColumnGob('g1',2, 0, 1, true, false, false, false, GV_FormatNumber, \"#,##0\", "
       L"\"0\", ord.cols[2]);"},
      {L"DefineComputeGob", false,
       L"ord.gobs.g1 = new HTGV_ComputeGob('g1', 1, ord_g1_compute, GV_FormatNumber, \"#,##0\");"},
      {L"AssignContext", false, L"ord.context = \"sort\";\r\n"},
      {L"ControlCompletion", false,
       L"ord.firstRow = 0;\r\nord.lastRow = 1 - 1;\r\nord.bSingleRow = (ord.firstRow == ord.lastRow);\r\n"
       L"ord.dataForm = document.ord_dataForm;\r\n"},
      {L"ControlCompletion", true,
       L"ord.firstRow = 0;\r\nord.lastRow = 1 - 1;\r\nord.bSingleRow = (ord.firstRow == ord.lastRow);\r\n"
       L"ord.hookElementsEvent();\r\n"},
      {L"ButtonEvents", false, L"onClick=\"{ord.buttonPress('sort',4,'g1',1,-1);}\""},
      {L"ButtonEvents", true, L"onClick=\"{ord.buttonPress('sort',{../@row+6},'g1',1,-1); ord.restoreFocus();}\""},
      {L"ComputeEvents", false, L" onFocus=\"{this.blur();}\""},
      {L"TextEvents", false, L""},
      {L"CSPagingButtonEvents", false, L"onmousedown=\"{ord.buttonPress('sort',{@row+6},'g1',1,-1);return false;}\""},
  };
  for (const Case& c : cases) {
    GVScriptSwitches switches = AllSwitches(c.switchesOn);
    GVHTMLTemplateArgs args(&switches);
    // One set of values serves every case. A section picks the letters it uses and ignores the
    // others, so a changed value here can alter several expected texts at once.
    args.Init(4, 2, L"g1", 6);
    args.numbers[0] = 0;
    args.numbers[1] = 1;
    args.numbers[4] = 9;
    args.booleans[0] = 1;
    args.action = L"sort";
    args.body = L"ord_g1_compute";
    args.string = L"GV_FormatNumber";
    // The quotes belong to the format text itself, because the template puts it into the script
    // without adding any.
    args.displayFormat = L"\"#,##0\"";
    args.editFormat = L"\"0\"";
    EXPECT_EQ(Expand(c.section, args), c.want) << std::string(c.section, c.section + wcslen(c.section));
  }
}

TEST(ScriptTemplate, InputEventsFollowEventsAndXmlSwitches) {
  // These two handlers are the same for every combination, so they are kept in one place and
  // joined to each expected text.
  const wchar_t* kTail = L" onChange=\"{this.bChanged = true;}\" onBlur=\"{ord.itemLoseFocus (this);}\"";
  struct Case {
    int events, autoSelect, xml;
    const wchar_t* want;  // up to onChange
  };
  // Each switch adds one thing. Events bring in the itemClicked call, autoSelect the
  // selectControlContent call, and XML mode turns row 4 into "{../@row+6}" in both handlers while
  // the column stays 2.
  const Case cases[] = {
      {0, 0, 0, L"onFocus=\"{ord.itemGainFocus(4,2,this,ord.gobs.g1);}\" onClick=\"{var ret = true; return ret;}\""},
      {1, 1, 0,
       L"onFocus=\"{ord.itemGainFocus(4,2,this,ord.gobs.g1); ord.selectControlContent(this);}\" "
       L"onClick=\"{var ret = true; ret = ord.itemClicked(4,2,'g1',0,-1); return ret;}\""},
      {1, 0, 1,
       L"onFocus=\"{ord.itemGainFocus({../@row+6},2,this,ord.gobs.g1);}\" "
       L"onClick=\"{var ret = true; ret = ord.itemClicked({../@row+6},2,'g1',0,-1); return ret;}\""},
  };
  for (const Case& c : cases) {
    GVScriptSwitches switches = AllSwitches(false);
    switches.clientEvents = c.events;
    switches.xslMode = c.xml;
    GVHTMLTemplateArgs args(&switches);
    args.Init(4, 2, L"g1", 6);
    args.numbers[1] = 0;
    args.numbers[2] = -1;
    args.autoSelect = c.autoSelect;
    EXPECT_EQ(Expand(L"InputEvents", args), std::wstring(c.want) + kTail);
  }
}

// Mangled templates (truncated, flipped, deeply nested, huge argument lists) give a
// clean status and an output bounded by the text, never a crash; a failed expansion
// leaves the buffer as it was.
TEST(ScriptTemplate, MangledTemplatesGiveACleanStatus) {
  const wchar_t* full = gvScriptTemplateText();
  ASSERT_NE(full, nullptr);
  // Limits the material to 60000 characters. It must not be empty, because the random start below
  // is taken modulo its size.
  const std::wstring source(full, wcslen(full) < 60000 ? wcslen(full) : 60000);
  GVScriptSwitches switches = AllSwitches(true);
  GVHTMLTemplateArgs args(&switches);
  args.Init(1, 2, L"g");
  // Ten characters for a two-character mark such as "$A" means a growth of five for each template
  // character, so the limit of ten used below leaves room while still catching runaway output.
  args.action = args.body = args.string = L"0123456789";
  SH_TEMPLATE_EXPANDER expander;
  std::mt19937 random(22);
  const wchar_t marks[] = {L'#', L'$', L'\n', L'\r', L'e', L's', L' ', L'\0'};
  std::vector<std::wstring> texts;
  for (int i = 0; i < 300; ++i) {
    // Cuts out 1 to 4000 characters from a random place, less near the end of the source. The
    // start lies inside the source, so the piece is never empty and the modulo in the next line is
    // valid.
    std::wstring text = source.substr(random() % source.size(), 1 + random() % 4000);
    for (int flips = random() % 8; flips > 0; --flips) text[random() % text.size()] = marks[random() % 8];
    // The expander takes a zero-terminated text, so the string is cut at the first zero as well.
    // Otherwise size() would count characters the expander never reads and the length limits would
    // be too generous. A zero at the front leaves an empty text, which is a case of its own.
    texts.push_back(text.substr(0, text.find(L'\0')));
  }
  std::wstring nested, dollars, ifs;
  // Builds three extremes: 20000 conditions opened and not closed, a long run of letters and stray
  // marks, and 20000 inline conditions without an end.
  for (int i = 0; i < 20000; ++i) {
    nested += L"#ifdef INPUTFORM\r\n";
    dollars += L"$A$N$$$#";
    ifs += L"#if CLIENTEVENTS x";
  }
  texts.insert(texts.end(), {nested, dollars, ifs, L"#s", L"#s X", L"#s X\r\n#ifdef", L"$", L"#if", L"#eif#endif"});
  for (const std::wstring& text : texts) {
    GVOwnedTextBuffer out;
    // Gives the rollback check something to find. After a failure the buffer must hold exactly
    // this word, even if part of the text had been written before the error appeared.
    KcTextBufAppend(out.get(), L"kept", 4);
    const int status = expander.ExpandText(text.c_str(), out.get(), &args);
    EXPECT_TRUE(status == KC_TEMPLATE_OK || status == KC_TEMPLATE_EUNTERMINATED || status == KC_TEMPLATE_ENESTING)
        << status;
    if (status != KC_TEMPLATE_OK) {
      EXPECT_EQ(std::wstring(out.text()), L"kept");
    }
    // The 4 is the length of "kept". For an empty template that word is then all that fits.
    EXPECT_LE(static_cast<size_t>(out.length()), 4 + text.size() * 10);
    GVOwnedTextBuffer section;
    // A mangled piece rarely holds this section whole, so any failure code is accepted as long as
    // it isn't above KC_TEMPLATE_OK. The length limit is the real check here.
    const int found = expander.ExpandSection(text.c_str(), L"CommonClass", section.get(), &args);
    EXPECT_LE(found, KC_TEMPLATE_OK);
    EXPECT_LE(static_cast<size_t>(section.length()), text.size() * 10);
  }
}

TEST(ScriptLibrary, SectionGroups) {
  struct Case {
    const wchar_t* section;
    int group;
  };
  // The last column is the group number, and -1 means the section is in no group. The lower-case
  // name shows that the match respects case, unlike the flag names.
  const Case cases[] = {
      {L"CommonClass", 0},     {L"GV_InByFunc", 0},        {L"DatetimeManagement", 1}, {L"GV_DayName", 1},
      {L"GV_FormatNumber", 2}, {L"GV_Truncate", 2},        {L"StringManagement", 3},   {L"GV_WordCap", 3},
      {L"GV_LogTen", -1},      {L"CommonClassHeader", -1}, {L"gv_formatnumber", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(gvScriptSectionGroup(c.section), c.group);
  EXPECT_EQ(gvScriptSectionGroup(nullptr), -1);
}

TEST(ScriptLibrary, NumberGroupHoldsTheHeaderAndTheFiveNumberSectionsOnly) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvscript", L"number.js");
  // Starts at a value the function doesn't use here, so a result that was never written can't pass
  // as 0.
  int32_t result = 99;
  EXPECT_EQ(gvGenerateScriptLibrary(path.c_str(), GV_SCRIPT_GROUP_NUMBER, 0, &result), 1);
  EXPECT_EQ(result, 0);
  // Rebuilds the switches that a library call with options 0 is expected to use: events and
  // scripting off, no names, the rest on. If the library chooses its switches differently, this
  // block has to follow.
  GVScriptSwitches switches = AllSwitches(true);
  switches.clientEvents = switches.clientScriptable = 0;
  switches.objectName = switches.shareDataMaster = nullptr;
  GVHTMLTemplateArgs args(&switches);
  std::wstring want;
  // The order counts, because the file must equal these sections joined one after the other with
  // nothing between them.
  for (const wchar_t* section :
       {L"CommonClassHeader", L"NumberManagement", L"GV_FormatNumber", L"GV_Fact", L"GV_Sign", L"GV_Truncate"}) {
    args.Init(-1, -1);
    want += Expand(section, args);
  }
  const std::string file = ReadFile(path);
  // Widens byte by byte, which is correct as long as the file is plain ASCII.
  EXPECT_EQ(std::wstring(file.begin(), file.end()), want);
  EXPECT_EQ(file.find("HTGV_GridvaleClass"), std::string::npos);
  DeleteFileW(path.c_str());
}

TEST(ScriptLibrary, AllGroupsNeverHoldLogTenAndFailuresAnswerTheirCodes) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvscript", L"all.js");
  int32_t result = 99;
  // 15 is 1 + 2 + 4 + 8, one bit for each of the four groups numbered 0 to 3.
  EXPECT_EQ(gvGenerateScriptLibrary(path.c_str(), 15, 3, &result), 1);
  EXPECT_EQ(result, 0);
  const std::string file = ReadFile(path);
  EXPECT_NE(file.find("function HTGV_GridvaleClass"), std::string::npos);
  EXPECT_NE(file.find("function GV_FormatDate"), std::string::npos);
  EXPECT_NE(file.find("function GV_WordCap"), std::string::npos);
  // An unreadable file would pass this check too; the three searches above rule that out.
  EXPECT_EQ(file.find("GV_LogTen"), std::string::npos);
  // Reading as unsigned matters: with a signed char, bytes from 0x80 up would be negative and pass
  // the comparison.
  for (unsigned char c : file) EXPECT_LT(c, 0x80) << "library files are ASCII";
  DeleteFileW(path.c_str());

  // The return value alone doesn't mean success. A null path returns 0 with -1, but an empty path
  // returns 1 with -3 and a missing folder returns 1 with -2, so callers must look at the result
  // code. The last call shows that the result pointer may be null.
  result = 99;
  EXPECT_EQ(gvGenerateScriptLibrary(nullptr, 15, 3, &result), 0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(gvGenerateScriptLibrary(L"", 15, 3, &result), 1);
  EXPECT_EQ(result, -3);
  const std::wstring missing = kxsupport::FreshTempPath(L"gvscript", L"no_such_folder\\lib.js");
  EXPECT_EQ(gvGenerateScriptLibrary(missing.c_str(), 15, 3, &result), 1);
  EXPECT_EQ(result, -2);
  EXPECT_EQ(gvGenerateScriptLibrary(L"", 1, 0, nullptr), 1);
}

TEST(RegionalFormats, MasksAndPatternsFromTheLocale) {
  struct Case {
    std::vector<GVRegionalValue> locale;
    const wchar_t* type;
    const wchar_t* mask;
    const wchar_t* symbol;
    int leads;
    int position;
  };
  // The digits after the point come off the precision: decimal(8) with 2 leaves six places,
  // "###,###.00", and decimal(2) with 4 leaves none, "F .0000". The type "number" gets seven
  // places. iCurrency 0 and 2 put the symbol in front, 1 and 3 behind, with 2 and 3 adding a space
  // that becomes part of the symbol. The value 7 is out of range and is treated as 0.
  const Case cases[] = {
      {{{L"iCurrency", L"3"}, {L"iCurrDigits", L"2"}, {L"sCurrency", L"EUR"}},
       L"decimal(8)",
       L"###,###.00 EUR",
       L" EUR",
       0,
       3},
      {{{L"iCurrency", L"0"}, {L"iCurrDigits", L"0"}, {L"sCurrency", L"$"}}, L"number", L"$#,###,###", L"$", 1, 0},
      {{{L"iCurrency", L"1"}, {L"iCurrDigits", L"2"}, {L"sCurrency", L"kr"}}, L"decimal(5)", L"###.00kr", L"kr", 0, 1},
      {{{L"iCurrency", L"2"}, {L"iCurrDigits", L"4"}, {L"sCurrency", L"F"}}, L"decimal(2)", L"F .0000", L"F ", 1, 2},
      {{{L"iCurrency", L"7"}, {L"iCurrDigits", L"2"}, {L"sCurrency", L"$"}},
       L"decimal(11)",
       L"$###,###,###.00",
       L"$",
       1,
       0},
  };
  for (const Case& c : cases) {
    GVRegionalFormats formats(c.locale.data(), static_cast<int>(c.locale.size()));
    wchar_t mask[100], symbol[20];
    int leads = -1;
    EXPECT_EQ(formats.BuildCurrencyMask(c.type, mask, 100, symbol, 20, &leads), c.position);
    EXPECT_STREQ(mask, c.mask);
    EXPECT_STREQ(symbol, c.symbol);
    EXPECT_EQ(leads, c.leads);
  }

  struct DateCase {
    const wchar_t* shortDate;
    const wchar_t* mask;
  };
  // A single d or M is doubled, longer runs keep their length, and month letters become lower
  // case. In the last case the lone d stays single, because a "dd" already stands before it.
  const DateCase dates[] = {
      {L"d/M/yyyy", L"dd/mm/yyyy"},        {L"M/d/yy", L"mm/dd/yy"},
      {L"dd.MM.yyyy", L"dd.mm.yyyy"},      {L"yyyy-MM-dd", L"yyyy-mm-dd"},
      {L"MMMM d, yyyy", L"mmmm dd, yyyy"}, {L"dd/M/yy d", L"dd/mm/yy d"},
  };
  for (const DateCase& d : dates) {
    const GVRegionalValue locale[] = {{L"sShortDate", d.shortDate}};
    wchar_t out[100];
    GVRegionalFormats(locale, 1).GetMaskDateFormat(out, 100);
    EXPECT_STREQ(out, d.mask);
  }

  const GVRegionalValue clock12[] = {
      {L"sTime", L"."},    {L"iTime", L"0"},    {L"sShortDate", L"d/M/yyyy"}, {L"sLongDate", L"d MMMM yyyy"},
      {L"sDecimal", L","}, {L"sThousand", L"."}};
  GVRegionalFormats formats(clock12, 6);
  wchar_t out[100];
  // With 0 the 12-hour clock gets its AM/PM mark. With 1 the mask ends in fractions and has no
  // such mark, even though the locale is the same.
  formats.GetMaskTimeFormat(out, 100, 0);
  EXPECT_STREQ(out, L"hh.mm.ss AM/PM");
  formats.GetMaskTimeFormat(out, 100, 1);
  EXPECT_STREQ(out, L"hh.mm.ss.fff");
  formats.GetPageTimeFormat(out, 100);
  EXPECT_STREQ(out, L"hh.mm.ss");
  // Page dates keep the locale's pattern unchanged, the short one for 0 and the long one for 1,
  // whereas the mask form above rewrites the letters.
  formats.GetPageDateFormat(out, 100, 0);
  EXPECT_STREQ(out, L"d/M/yyyy");
  formats.GetPageDateFormat(out, 100, 1);
  EXPECT_STREQ(out, L"d MMMM yyyy");
  // A writable array, because the pattern is changed in place; each separator here is one
  // character, so the length stays the same. Comma and point trade places, so they can't be
  // replaced one after the other over the whole text: the second pass would also hit what the
  // first had written.
  wchar_t pattern[] = L"#,##0.00";
  formats.LocalizeNumberFormat(pattern);
  EXPECT_STREQ(pattern, L"#.##0,00");
  // iTime 1 selects the 24-hour clock, so the same call with 0 now gives no AM/PM mark.
  const GVRegionalValue clock24[] = {{L"sTime", L":"}, {L"iTime", L"1"}};
  GVRegionalFormats(clock24, 2).GetMaskTimeFormat(out, 100, 0);
  EXPECT_STREQ(out, L"hh:mm:ss");
}

}  // namespace
