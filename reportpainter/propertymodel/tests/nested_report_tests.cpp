// The nested report's property type over a report loaded onto a real canvas, its nested
// reports stored in a real library of the session's list: its rows by presentation style,
// values, the report choice (a rich-text report refused), and the arguments grid of a real
// property list: building, parsing, a bad expression restoring the grid, too few fields,
// Clear Arguments and a new report's arguments.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/tests/dialog_answers.h"
#include "propertymodel/controls/report_type.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// Builds the source of a report to be nested, with one text column shown in its detail band. Both
// parameters go into the syntax as they stand: arguments lands inside the table clause right
// behind the retrieve text, so it has to bring its own leading space.
std::wstring Report(const wchar_t* processing, const wchar_t* arguments) {
  return std::wstring(L"release 17;\r\ngridvale(units=1 processing=") + processing +
         L")\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\"" +
         arguments + L")\r\ncolumn(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n";
}

// Builds the outer report. It has no controls of its own, and its detail band is 200 high so that
// the nested report, placed at 4 with a height of 60, fits in.
std::wstring Host(const wchar_t* processing) {
  return std::wstring(L"release 17;\r\ngridvale(units=1 processing=") + processing +
         L")\r\nheader(height=20)\r\ndetail(height=200)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n";
}

// Shared by all tests of a suite, because the static set-up and tear-down have no fixture object
// to keep it in. The derived fixture's suite runs that set-up again and stores a new path here.
std::wstring g_library;

// Stores three small reports in a library once per suite, then gives each test a host report with
// a nested report r_n on its canvas. The helpers at the end play the part of the property list's
// user: they fill a list, read a row, and type a text into the arguments grid.
class NestedReports : public PropertyTypeFixture {
 protected:
  static void SetUpTestSuite() {
    g_library = kxsupport::FreshTempPath(L"gvnested", L"nested.kxl");
    ASSERT_EQ(KcLibCreate(nullptr, g_library.c_str(), nullptr), 0);
    const struct {
      const wchar_t* entry;
      // An owning string, since Report returns a temporary; a plain pointer would dangle once the
      // table is built.
      std::wstring source;
    } reports[] = {
        {L"d_two", Report(L"0", L" arguments=((\"a\", number),(\"b\", string))")},
        {L"d_three", Report(L"0", L" arguments=((\"a\", number),(\"b\", string),(\"c\", date))")},
        {L"d_rich",
         L"release 17;\r\ngridvale(units=1 processing=7 richtext.toolbar=yes richtext.wordwrap=no)\r\n"
         L"detail(text=\"body\")\r\n"
         L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") retrieve=\"select dept_id from d\")\r\n"},
    };
    for (const auto& r : reports) {
      wchar_t error[256] = L"";
      // The library holds finished report objects and not source text, so each source is built
      // into an object, written under its entry name and destroyed after that.
      GveObject* report = GveCreateFromSyntax(r.source.c_str(), error, nullptr, 0);
      ASSERT_NE(report, nullptr) << r.entry;
      // Nonzero means success here, whereas KcLibCreate above reports success with 0.
      ASSERT_NE(GveWriteObjectFile(report, g_library.c_str(), r.entry), 0) << r.entry;
      GveDestroyObject(report);
    }
    const wchar_t* libraries[] = {g_library.c_str()};
    // Without this the session could not find d_two, and every SetUp would fail when it checks for
    // declared arguments.
    RtSetLibraryList(Ide()->session, libraries, 1);
  }
  static void TearDownTestSuite() {
    // The library leaves the session's list before its file is deleted, so no later lookup goes to
    // a file that is gone.
    RtSetLibraryList(Ide()->session, nullptr, 0);
    DeleteFileW(g_library.c_str());
  }
  const wchar_t* Source() override {
    // Kept in a member because the caller gets a bare pointer, which must stay valid after this
    // method returns.
    source_ = Host(L"0");
    return source_.c_str();
  }
  // A nested report r_n of d_two in the detail band, as the painter inserts one, with the
  // expressions 1 and 'x' for its two arguments.
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    KCPOOL pool = context_.pool;
    auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(pool, sizeof(GvControlRecord), context_.subPool));
    // Clears the whole record, so the fields not set below are zero and not whatever the pool
    // memory held.
    memset(record, 0, sizeof *record);
    record->kind = GV_KIND_REPORT;
    record->name = KcPoolStrDup(pool, L"r_n", context_.subPool);
    // The nested part is a separate block from the same pool and has to be there before the record
    // is drawn or its type is used.
    record->nested = static_cast<GvNestedReport*>(KcPoolAlloc(pool, sizeof(GvNestedReport), context_.subPool));
    memset(record->nested, 0, sizeof(GvNestedReport));
    ASSERT_NE(kxDrawReport(context_.canvas, context_.layout->detail, record, nullptr, nullptr, 10, 4, 340, 60, L"d"),
              nullptr);
    IMT_TypeQuery* type = TypeOf(L"r_n");
    ASSERT_NE(type, nullptr);
    // Choosing the report is what fills in the declared arguments, a and b for d_two. It comes
    // before the expressions are stored, because a new choice can drop the expressions of the old
    // one.
    ASSERT_EQ(Set(type, L"redoDataObject", L"d_two"), S_OK);
    GvNestedReport* nested = record->nested;
    ASSERT_NE(nested->declared, nullptr);
    nested->arguments =
        static_cast<GvTextList*>(KcPoolAlloc(pool, sizeof(GvTextList) + sizeof(wchar_t*), context_.subPool));
    nested->arguments->count = 2;
    // Stored in the order of declaration: 1 for the number a, 'x' with its quotes for the string
    // b.
    nested->arguments->texts[0] = KcPoolStrDup(pool, L"1", context_.subPool);
    nested->arguments->texts[1] = KcPoolStrDup(pool, L"'x'", context_.subPool);
  }
  CMT_GV_TYPE_reportGob* Nested() { return static_cast<CMT_GV_TYPE_reportGob*>(TypeOf(L"r_n")); }
  // Hides the base class method of the same name, hence the qualified call, and returns only the
  // nested part. It may be used only after SetUp has drawn r_n.
  GvNestedReport* Record() { return PropertyTypeFixture::Record(Named(L"r_n"))->nested; }
  std::vector<std::wstring> Expressions() {
    std::vector<std::wstring> out;
    const GvTextList* list = Record()->arguments;
    // A missing list, a null entry and a blank text give three different results, as the tests
    // have to tell a cleared grid from one with empty cells.
    if (!list) return {L"(none)"};
    for (int i = 0; i < list->count; ++i) out.push_back(list->texts[i] ? list->texts[i] : L"(null)");
    return out;
  }
  // A property list with the kind's rows, the type attached.
  IKX_PropertyList* ListOf(IMT_TypeQuery* type) {
    IKX_PropertyList* list = nullptr;
    if (KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list) != S_OK) return nullptr;
    for (const std::wstring& name : Names(type)) {
      Text row(name.c_str()), description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x"), value;
      // All rows get the same simple description, since these tests look at values and not at
      // editors.
      IKX_Property* item = nullptr;
      list->AddProperty(row.object, description.object, &item);
      if (!item) continue;
      Variable(type, name.c_str())->GetInitialValueAsString(value.out());
      // A property without an initial value leaves its row as it was added.
      if (value.object) item->SetValueAsString(value.object);
      item->Release();
    }
    // Attached last, when the rows are in place. The tests find the arguments grid in the list
    // after this.
    type->AttachPropertyList(list, 0);
    return list;
  }
  // Returns the item with a reference that the caller has to release, or null if the list has no
  // such row.
  IKX_Property* Item(IKX_PropertyList* list, const wchar_t* name) {
    Text text(name);
    IKX_Property* item = nullptr;
    list->FindProperty(text.object, &item);
    return item;
  }
  std::wstring Shown(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* item = Item(list, name);
    // A distinct text for a missing row, so that a removed grid is not mistaken for an empty one.
    if (!item) return L"(no item)";
    Text value;
    item->GetValueAsString(value.out());
    item->Release();
    return value.str();
  }
  // Types a grid text into the item and tells the type.
  void Edit(IMT_TypeQuery* type, IKX_PropertyList* list, const wchar_t* text) {
    IKX_Property* item = Item(list, L"Nest_Arguments");
    ASSERT_NE(item, nullptr);
    Text value(text);
    item->SetValueAsString(value.object);
    // Setting the value alone does not parse it; the type has to be told, as a list does after an
    // edit. The item must stay alive through the call, so it is released afterwards.
    type->OnPropertyChanged(list, item, 0);
    item->Release();
  }
  std::wstring source_;
};

TEST_F(NestedReports, RowsValuesAndExpressions) {
  IMT_TypeQuery* nested = Nested();
  ASSERT_NE(nested, nullptr);
  int32_t id = 0;
  nested->GetSystemTypeID(&id);
  EXPECT_EQ(id, 317);
  const std::vector<std::wstring> names = Names(nested);
  // Only the last ten names are compared, so the positioned rows in front may change without
  // touching this list.
  const std::vector<std::wstring> own = {
      L"border",         L"Criteria",       L"redoDataObject",        L"Height.AutoSize",
      L"ShowBackground", L"AccessibleName", L"AccessibleDescription", L"AccessibleRole",
      L"Enabled",        L"FocusRectangle"};
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<std::wstring>(names.end() - static_cast<std::ptrdiff_t>(own.size()), names.end()), own);
  EXPECT_EQ(std::find(names.begin(), names.end(), L"Layer"), names.end());
  EXPECT_EQ(Value(nested, L"redoDataObject"), L"d_two");
  EXPECT_EQ(Value(nested, L"Height.AutoSize"), L"false");
  // Written as "yes" but read back as "true". The switches below read back as "yes" or "no".
  ASSERT_EQ(Set(nested, L"Height.AutoSize", L"yes"), S_OK);
  EXPECT_EQ(Value(nested, L"Height.AutoSize"), L"true");
  // Criteria change only through their dialog.
  ASSERT_EQ(Set(nested, L"Criteria", L"city = 'x'"), S_OK);
  EXPECT_EQ(Value(nested, L"Criteria"), L"");
  const struct {
    const wchar_t* property;
    const wchar_t* value;
    // The comparison is exact: "Yes" with a capital turns ShowBackground off, right after "yes"
    // turned it on.
    const wchar_t* shown;
  } switches[] = {{L"ShowBackground", L"yes", L"yes"}, {L"ShowBackground", L"Yes", L"no"},  {L"Enabled", L"no", L"no"},
                  {L"Enabled", L"yes", L"yes"},        {L"FocusRectangle", L"yes", L"yes"}, {L"border", L"5", L"5"}};
  for (const auto& c : switches) {
    ASSERT_EQ(Set(nested, c.property, c.value), S_OK) << c.property;
    EXPECT_EQ(Value(nested, c.property), c.shown) << c.property << " " << c.value;
  }
  for (const wchar_t* property : {L"border", L"Enabled", L"AccessibleName", L"AccessibleDescription"}) {
    ASSERT_EQ(SetExpr(nested, property, L"if(city='x',1,0)"), S_OK) << property;
    EXPECT_EQ(Expression(nested, property), L"if(city='x',1,0)") << property;
  }
  for (const wchar_t* property : {L"Criteria", L"redoDataObject", L"ShowBackground", L"FocusRectangle"}) {
    Text text(L"1");
    // Written by id to see the refusal itself rather than the result of a helper that works by
    // name.
    EXPECT_EQ(nested->SetPropertyExpression(Variable(nested, property)->id(), text.object), E_ACCESSDENIED) << property;
  }
}

// The same nested report in a host whose processing is 5 instead of 0. All other set-up is
// inherited, so any difference in the rows comes from that number.
class CompositeNested : public NestedReports {
 protected:
  const wchar_t* Source() override {
    source_ = Host(L"5");
    return source_.c_str();
  }
};

TEST_F(CompositeNested, NewPageAndTrailFooterOnlyInComposites) {
  IMT_TypeQuery* nested = Nested();
  ASSERT_NE(nested, nullptr);
  const std::vector<std::wstring> names = Names(nested);
  EXPECT_NE(std::find(names.begin(), names.end(), L"NewPage"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), L"Trail_Footer"), names.end());
  ASSERT_EQ(Set(nested, L"NewPage", L"yes"), S_OK);
  EXPECT_EQ(Value(nested, L"NewPage"), L"yes");
  // Still "no" after NewPage was set, so the two switches do not share their storage.
  EXPECT_EQ(Value(nested, L"Trail_Footer"), L"no");
}

TEST_F(NestedReports, ArgumentsGridParsesChecksAndRestores) {
  CMT_GV_TYPE_reportGob* nested = Nested();
  ASSERT_NE(nested, nullptr);
  ASSERT_NE(Record()->declared, nullptr);
  ASSERT_EQ(Record()->declared->count, 2);
  IKX_PropertyList* list = ListOf(nested);
  ASSERT_NE(list, nullptr);
  // The grid's text is one run of fields divided by bars, three for each argument: name, type and
  // expression. Here that gives a, Number, 1 and then b, String, 'x'.
  EXPECT_EQ(Shown(list, L"Nest_Arguments"), L"a|Number|1|b|String|'x'");
  IKX_Property* clear = Item(list, L"ClearArgs");
  ASSERT_NE(clear, nullptr);
  // A good text is taken.
  Edit(nested, list, L"a|Number|2 + 3|b|String|city");
  EXPECT_EQ(Expressions(), (std::vector<std::wstring>{L"2 + 3", L"city"}));
  // A bad second expression: the grid and the expressions of the text taken last.
  Edit(nested, list, L"a|Number|7|b|String|nosuchcolumn +");
  EXPECT_EQ(Shown(list, L"Nest_Arguments"), L"a|Number|2 + 3|b|String|city");
  EXPECT_EQ(Expressions(), (std::vector<std::wstring>{L"2 + 3", L"city"}));
  // Too few fields, and an empty expression: a blank each, never past the text's end.
  const struct {
    const wchar_t* text;
    // One entry for each declared argument, however many fields the text has. "a|Number|4" has
    // none for b, so b gets a single blank; the last text has more bars than needed, and the
    // surplus is ignored.
    std::vector<std::wstring> expressions;
  } shortTexts[] = {{L"a|Number|4", {L"4", L" "}},
                    {L"a|Number||b|String|", {L" ", L" "}},
                    {L"a", {L" ", L" "}},
                    {L"", {L" ", L" "}},
                    {L"||||||||||", {L" ", L" "}}};
  for (const auto& c : shortTexts) {
    Edit(nested, list, c.text);
    EXPECT_EQ(Expressions(), c.expressions) << testing::PrintToString(std::wstring(c.text));
  }
  // Clear Arguments: no expressions, the grid shows every cell empty.
  EXPECT_EQ(nested->OnPropertyCommand(list, clear, 1, 0, 0), S_OK);
  // Clearing removes the list altogether, while an empty text typed into the grid leaves two
  // blanks.
  EXPECT_EQ(Record()->arguments, nullptr);
  EXPECT_EQ(Shown(list, L"Nest_Arguments"), L"a|Number||b|String|");
  clear->Release();
  // Detached first, so the type is not left with a pointer to a released list.
  nested->AttachPropertyList(nullptr, 0);
  list->Release();
}

TEST_F(NestedReports, ChoosingAReportTakesItsArgumentsOrIsRefused) {
  CMT_GV_TYPE_reportGob* nested = Nested();
  ASSERT_NE(nested, nullptr);
  IKX_PropertyList* list = ListOf(nested);
  ASSERT_NE(list, nullptr);
  // A rich-text report is refused with its message; nothing changes.
  KcClearLastMessage();
  Text rich(L"d_rich");
  // 304 is the id of redoDataObject. The direct call gives the type's own result for the refusal.
  EXPECT_EQ(nested->SetPropertyValue(304, rich.object), E_FAIL);
  EXPECT_NE(std::wstring(KcLastMessage()).find(L"RTF report d_rich cannot be used as a nested report."),
            std::wstring::npos);
  EXPECT_EQ(Value(nested, L"redoDataObject"), L"d_two");
  // Three arguments where the record holds expressions for two: the grid shows three,
  // their expressions empty.
  ASSERT_EQ(Set(nested, L"redoDataObject", L"d_three"), S_OK);
  EXPECT_EQ(Value(nested, L"redoDataObject"), L"d_three");
  ASSERT_NE(Record()->declared, nullptr);
  EXPECT_EQ(Record()->declared->count, 3);
  IKX_Property* redo = Item(list, L"redoDataObject");
  ASSERT_NE(redo, nullptr);
  // Set changes only the record. The grid is rebuilt when the type is told that the row has
  // changed, so the shown text is checked after this.
  nested->OnPropertyChanged(list, redo, 0);
  // Three fields for each argument with the expression empty: a, Number, nothing, then b and c
  // likewise. The old expressions for a and b are gone too, although d_three declares arguments of
  // the same names.
  EXPECT_EQ(Shown(list, L"Nest_Arguments"), L"a|Number||b|String||c|Date|");
  EXPECT_EQ(Record()->arguments, nullptr);
  // A report nowhere in the list: stored and shown, no arguments, no grid.
  ASSERT_EQ(Set(nested, L"redoDataObject", L"d_nowhere"), S_OK);
  EXPECT_EQ(Value(nested, L"redoDataObject"), L"d_nowhere");
  EXPECT_EQ(Record()->declared, nullptr);
  // The same item is used for the second notice, so its reference is held until the end of the
  // test.
  nested->OnPropertyChanged(list, redo, 0);
  EXPECT_EQ(Shown(list, L"Nest_Arguments"), L"(no item)");
  redo->Release();
  nested->AttachPropertyList(nullptr, 0);
  list->Release();
}

TEST_F(NestedReports, CellCommandTakesTheExpressionDialogsAnswer) {
  CMT_GV_TYPE_reportGob* nested = Nested();
  IKX_PropertyList* list = ListOf(nested);
  ASSERT_NE(list, nullptr);
  IKX_Property* grid = Item(list, L"Nest_Arguments");
  ASSERT_NE(grid, nullptr);
  // One answer for each dialog, in this order: the first is an expression, the second makes the
  // dialog end without a result.
  painter_tests::g_answers = {L"city + 'y'", L"-"};
  painter_tests::g_told.clear();
  KcSetDialogAnswerer(painter_tests::Answer, nullptr);
  IKcString* result = nullptr;
  // The command carries the address of result, through which the answer comes back. The text then
  // belongs to the caller, who releases it.
  KX_PropertyCommand command{0, 2, &result};
  EXPECT_EQ(nested->OnPropertyCommand(list, grid, 1, reinterpret_cast<intptr_t>(&command), 0), S_OK);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::wstring(TextOf(result)), L"city + 'y'");
  result->Release();
  // Reset before the second call, so that the null found afterwards does not stem from the
  // released text.
  result = nullptr;
  EXPECT_EQ(nested->OnPropertyCommand(list, grid, 1, reinterpret_cast<intptr_t>(&command), 0), S_OK);
  EXPECT_EQ(result, nullptr);
  // With several selected nothing happens.
  EXPECT_EQ(nested->OnPropertyCommand(list, grid, 1, reinterpret_cast<intptr_t>(&command), 1), S_OK);
  // Two dialogs for three commands: the third call, with 1 as its last argument, returned S_OK
  // without asking.
  EXPECT_EQ(painter_tests::g_told.size(), 2u);
  // The answerer is global, so it is removed again or later tests would get its answers.
  KcSetDialogAnswerer(nullptr, nullptr);
  grid->Release();
  nested->AttachPropertyList(nullptr, 0);
  list->Release();
}

// Random grid texts never overrun: every parse leaves one expression per declared
// argument, each a text of the grid or a blank.
TEST_F(NestedReports, ArgumentGridParserFuzz) {
  CMT_GV_TYPE_reportGob* nested = Nested();
  ASSERT_NE(nested, nullptr);
  KcSetQuiet(1);
  // A fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(5);
  // Four of the twelve characters are bars, so about every third character ends a field and many
  // texts hold several fields, often empty ones.
  const wchar_t alphabet[] = L"||||ab1 +'x(";
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    // The size of the array includes its closing null character; taking one off keeps it out of
    // the texts.
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    const HRESULT result = nested->ParseArguments(text.c_str());
    if (FAILED(result)) {
      // The parser alone leaves no expressions after a failure. Going back to the text taken last,
      // as seen in the grid test, happens outside it.
      EXPECT_EQ(Record()->arguments, nullptr) << testing::PrintToString(text);
      continue;
    }
    ASSERT_NE(Record()->arguments, nullptr);
    ASSERT_EQ(Record()->arguments->count, 2);
    for (int i = 0; i < 2; ++i) {
      const wchar_t* expression = Record()->arguments->texts[i];
      ASSERT_NE(expression, nullptr);
      // Each expression has to be a piece of the typed text or the single blank, so characters
      // read from beyond its end would most likely show here.
      EXPECT_TRUE(wcscmp(expression, L" ") == 0 || text.find(expression) != std::wstring::npos)
          << testing::PrintToString(text);
    }
  }
}

}  // namespace
