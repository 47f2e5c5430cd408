// The drop-down report, check box, radio buttons, ink edit and edit mask kinds of a column
// over a report loaded onto a real canvas: their rows after the column's, values and
// expressions, the property list's items they add, hide and keep consistent, and the
// control-window factories.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_maskedit.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "layout/column_controls.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// The status texts the painter showed: string id, flags and text.
struct StatusLine {
  uint32_t id;
  uintptr_t flags;
  std::wstring text;
};
// A global, because the listener is a plain function that gets no pointer to the test. Tests that
// count entries clear it first.
std::vector<StatusLine> g_status;
// Events other than status texts are dropped, and a null text is kept as an empty one.
void CALLBACK HearStatus(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_STATUS) g_status.push_back({code, w, text ? text : L""});
}

// Seven columns cover five kinds, three of them edit masks over a date, a number and a text
// column. Some settings are there for one test: radiobuttons.columns=0 for the lower limit, and
// born without a mask for the default mask. In a code table a tab parts the shown text from the
// data value and "/" parts the entries; both entries of active show "Yes", one for on and one for
// off.
const wchar_t kStyles[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=200)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\")"
    L" column=(type=char(1) name=active dbname=\"active\" values=\"Yes\tY/Yes\tN\")"
    L" column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Large\tL\")"
    L" column=(type=char(40) name=note dbname=\"note\")"
    L" column=(type=date name=born dbname=\"born\")"
    L" column=(type=long name=amount dbname=\"amount\")"
    L" column=(type=char(20) name=label dbname=\"label\")"
    L" retrieve=\"select code, active, size, note, born, amount, label from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code "
    L"dddw.name=d_codes dddw.displaycolumn=label dddw.datacolumn=code dddw.allowedit=no)\r\n"
    L"column(band=detail id=2 x=\"10\" y=\"22\" height=\"16\" width=\"60\" name=active checkbox.text=\"Yes\" "
    L"checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    L"column(band=detail id=3 x=\"10\" y=\"42\" height=\"16\" width=\"60\" name=size "
    L"radiobuttons.columns=0)\r\n"
    L"column(band=detail id=4 x=\"10\" y=\"62\" height=\"16\" width=\"60\" name=note inkedit.limit=0)\r\n"
    L"column(band=detail id=5 x=\"10\" y=\"82\" height=\"16\" width=\"60\" name=born editmask.spin=no)\r\n"
    L"column(band=detail id=6 x=\"10\" y=\"102\" height=\"16\" width=\"60\" name=amount "
    L"editmask.mask=\"###,###\")\r\n"
    L"column(band=detail id=7 x=\"10\" y=\"122\" height=\"16\" width=\"60\" name=label "
    L"editmask.mask=\"XXXX\")\r\n";

class EditStyleKinds : public PropertyTypeFixture {
 protected:
  // The base fixture asks for this text, so the tests here work on the columns of kStyles.
  const wchar_t* Source() override { return kStyles; }
  std::wstring Help(IMT_TypeQuery* type) {
    IKX_PropertySet* keys = nullptr;
    // "-" stands for a type that offers no property set, which keeps it apart from an empty help
    // text.
    if (FAILED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) || !keys) return L"-";
    Text key(L"kx_help"), help;
    keys->GetPropertyAsString(key.object, help.out());
    keys->Release();
    return help.str();
  }
  // A property list holding a row per variable of the type, then the type attached.
  IKX_PropertyList* ListOf(IMT_TypeQuery* type) {
    IKX_PropertyList* list = nullptr;
    if (FAILED(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 800, &list)) || !list) return nullptr;
    // The rows have to exist before AttachPropertyList, because the type then hides, disables and
    // fills rows of the list it is given.
    for (CMT_GV_VARIABLE* variable : static_cast<CMT_GV_TYPE*>(type)->variables()) {
      Text name, value;
      variable->GetName(name.out());
      IKX_Property* row = nullptr;
      // One plain text description serves for each row; the tests look at values and at the
      // visible and enabled states, not at how a row is edited.
      Text description(L"DataType=string\tGroup=Edit\tOrder=0\tStyle=EditText\tLabel=x");
      if (SUCCEEDED(list->AddProperty(name.object, description.object, &row)) && row) {
        // A variable may refuse to give a value, as InkEdit.Status does; its row then stays
        // without one.
        if (SUCCEEDED(variable->GetInitialValueAsString(value.out())) && value.object)
          row->SetValueAsString(value.object);
        row->Release();
      }
    }
    static_cast<CMT_GV_TYPE*>(type)->AttachPropertyList(list, 0);
    // The fixture owns the list and releases it in TearDown, so callers must not. A test may
    // attach several lists to one type, and a fresh list shows what was really stored.
    lists_.push_back(list);
    return list;
  }
  IKX_Property* Row(IKX_PropertyList* list, const wchar_t* name) {
    Text wanted(name);
    IKX_Property* row = nullptr;
    if (FAILED(list->FindProperty(wanted.object, &row)) || !row) return nullptr;
    // The returned row is borrowed and good only while the list keeps it.
    row->Release();  // the list keeps it
    return row;
  }
  std::wstring RowValue(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    // A missing row gets a text of its own, so it cannot pass for a row with an empty value.
    if (!row) return L"(no row)";
    Text value;
    row->GetValueAsString(value.out());
    return value.object ? value.str() : L"";
  }
  int Shown(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    // -1 means that the row is missing or did not answer, so a test expecting 0 for hidden also
    // proves that the row is there.
    int shown = -1;
    if (row) row->GetVisible(&shown);
    return shown;
  }
  int Enabled(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    // As in Shown, -1 keeps a missing row apart from a disabled one.
    int enabled = -1;
    if (row) row->GetEnabled(&enabled);
    return enabled;
  }
  // Types a value into a row and tells the type.
  void Edit(IMT_TypeQuery* type, IKX_PropertyList* list, const wchar_t* name, const wchar_t* value) {
    IKX_Property* row = Row(list, name);
    // A missing row ends just this helper; the test itself goes on.
    ASSERT_NE(row, nullptr) << name;
    Text text(value);
    row->SetValueAsString(text.object);
    // A registered property takes the value first, as the list sets it.
    if (Variable(type, name)) Set(type, name, value);
    static_cast<CMT_GV_TYPE*>(type)->OnPropertyChanged(list, row, 0);
  }
  void TearDown() override {
    // This gives back the references taken in ListOf, before the base fixture is torn down.
    for (IKX_PropertyList* list : lists_) list->Release();
    lists_.clear();
    PropertyTypeFixture::TearDown();
  }
  std::vector<IKX_PropertyList*> lists_;
};

// The type is chosen by the edit style in the source text, and its system id and help key tell
// which kind was made. The kind's rows are compared with the end of the name list, so a row added
// to the column in front of them does not disturb this test, but a new or moved row of a kind
// does.
TEST_F(EditStyleKinds, KindsRegisterTheirRowsAfterTheColumns) {
  struct Case {
    const wchar_t* control;
    int32_t systemId;
    const wchar_t* help;
    std::vector<std::wstring> tail;
  } cases[] = {
      {L"code",
       332,
       L"Gridvale_esDDGV",
       {L"ddgv.Case", L"ddgv.AllowEdit", L"ddgv.NilIsNull", L"ddgv.Required", L"ddgv.ShowList", L"ddgv.UseAsBorder",
        L"ddgv.HScrollBar", L"ddgv.VScrollBar", L"ddgv.HSplitScroll", L"ddgv.AutoHScroll", L"ddgv.AutoRetrieve",
        L"ddgv.Limit", L"ddgv.Lines", L"ddgv.PercentWidth"}},
      {L"active",
       335,
       L"Gridvale_esCheckbox",
       {L"Checkbox.3D", L"Checkbox.3states", L"Checkbox.lefttext", L"Checkbox.scale"}},
      {L"size",
       337,
       L"Gridvale_esRadioButtons",
       {L"Radiobuttons.3D", L"Radiobuttons.LeftText", L"Radiobuttons.Scale", L"Radiobuttons.Columns", L"Values"}},
      {L"note",
       331,
       L"Gridvale_esInkEdit",
       {L"InkEdit.AutoSelect",
        L"InkEdit.Case",
        L"InkEdit.DisplayOnly",
        L"InkEdit.FocusRectangle",
        L"InkEdit.Limit",
        L"InkEdit.NilIsNull",
        L"InkEdit.Required",
        L"InkEdit.AutoHScroll",
        L"InkEdit.AutoVScroll",
        L"InkEdit.HScrollBar",
        L"InkEdit.VScrollBar",
        L"InkEdit.EditBar",
        L"InkEdit.Factoid",
        L"InkEdit.InkMode",
        L"InkEdit.InsertAsText",
        L"InkEdit.Status",
        L"InkEdit.RecognitionTimer",
        L"InkEdit.UseMouseForInput",
        L"InkEdit.ZoomFactor",
        L"Ink.AntiAliased",
        L"Ink.FitToCurve",
        L"Ink.IgnorePressure",
        L"Ink.Color",
        L"Ink.Height",
        L"Ink.Width",
        L"Ink.PenTip",
        L"Ink.Transparency",
        L"AccessibleName",
        L"AccessibleDescription",
        L"AccessibleRole"}},
      {L"born",
       336,
       L"Gridvale_esMask",
       {L"Editmask.Autoskip", L"Editmask.FocusRectangle", L"Editmask.Type", L"Editmask.ReadOnly", L"Editmask.Required",
        L"Editmask.UseFormat", L"Editmask.Codetable", L"Values", L"Editmask.DDCalendar", L"Editmask.Spin",
        L"Editmask.SpinIncr", L"Editmask.SpinRange", L"Editmask.DDCal_AlignRight", L"Editmask.DDCal_BackColor",
        L"Editmask.DDCal_TextColor", L"Editmask.DDCal_TitleBackColor", L"Editmask.DDCal_TitleTextColor",
        L"Editmask.DDCal_TrailingTextColor", L"Editmask.UseEllipsis"}},
  };
  for (const Case& c : cases) {
    IMT_TypeQuery* type = TypeOf(c.control);
    ASSERT_NE(type, nullptr) << c.control;
    int32_t id = 0;
    EXPECT_EQ(type->GetSystemTypeID(&id), S_OK);
    EXPECT_EQ(id, c.systemId) << c.control;
    EXPECT_EQ(Help(type), c.help) << c.control;
    const std::vector<std::wstring> names = Names(type);
    // This has to hold before the iterator arithmetic below, which would otherwise step in front
    // of the first name.
    ASSERT_GE(names.size(), c.tail.size()) << c.control;
    EXPECT_EQ(std::vector<std::wstring>(names.end() - static_cast<std::ptrdiff_t>(c.tail.size()), names.end()), c.tail)
        << c.control;
  }
  // The ink edit column has the accessibility rows once: its own, last.
  const std::vector<std::wstring> ink = Names(TypeOf(L"note"));
  // The column part could bring an AccessibleName row too; a count of 1 shows that the ink edit
  // does not repeat it.
  EXPECT_EQ(std::count(ink.begin(), ink.end(), L"AccessibleName"), 1);
}

// The cases run in order on the same columns, so a case without a value to set sees what earlier
// ones stored. Only the lower-case "yes" switches a flag on: "Yes" is accepted with S_OK but reads
// back "no". Numbers kept in 16 bits wrap, so 70000 reads back as 70000 - 65536 = 4464. A case
// value of 3 falls back to 0. Editmask.Type follows the type of the column and refuses to be set.
TEST_F(EditStyleKinds, ValuesAndExpressionsOfTheKinds) {
  struct Case {
    const wchar_t* control;
    const wchar_t* property;
    // Null means that the value is read without being set first.
    const wchar_t* set;
    HRESULT result;
    const wchar_t* read;
  } cases[] = {
      {L"code", L"ddgv.AllowEdit", L"yes", S_OK, L"yes"},
      {L"code", L"ddgv.AllowEdit", L"Yes", S_OK, L"no"},
      {L"code", L"ddgv.HSplitScroll", L"yes", S_OK, L"yes"},
      {L"code", L"ddgv.HScrollBar", nullptr, S_OK, L"no"},
      {L"code", L"ddgv.PercentWidth", L"70000", S_OK, L"4464"},
      {L"code", L"ddgv.Lines", L"12", S_OK, L"12"},
      {L"code", L"ddgv.Case", L"2", S_OK, L"2"},
      {L"code", L"ddgv.Case", L"3", S_OK, L"0"},
      {L"active", L"Checkbox.lefttext", L"yes", S_OK, L"yes"},
      {L"active", L"Checkbox.3states", L"yes", S_OK, L"yes"},
      {L"size", L"Radiobuttons.Columns", L"3", S_OK, L"3"},
      {L"size", L"Values", L"A\t1/B\t2", S_OK, L"A\t1/B\t2"},
      {L"note", L"InkEdit.ZoomFactor", L"70000", S_OK, L"4464"},
      {L"note", L"Ink.IgnorePressure", L"yes", S_OK, L"yes"},
      {L"note", L"Ink.AntiAliased", nullptr, S_OK, L"no"},
      {L"note", L"InkEdit.Factoid", L"DIGIT", S_OK, L"DIGIT"},
      {L"note", L"InkEdit.Case", L"1", S_OK, L"1"},
      {L"note", L"InkEdit.RecognitionTimer", L"2500", S_OK, L"2500"},
      {L"born", L"Editmask.Type", nullptr, S_OK, L"date"},
      {L"born", L"Editmask.Type", L"string", E_FAIL, L"date"},
      {L"amount", L"Editmask.Type", nullptr, S_OK, L"number"},
      {L"label", L"Editmask.Type", nullptr, S_OK, L"string"},
      {L"born", L"Editmask.Spin", L"yes", S_OK, L"yes"},
      {L"born", L"Editmask.SpinIncr", L"5", S_OK, L"5"},
      {L"born", L"Editmask.DDCal_BackColor", L"255", S_OK, L"255"},
      {L"born", L"Editmask.DDCal_AlignRight", L"yes", S_OK, L"yes"},
  };
  for (const Case& c : cases) {
    IMT_TypeQuery* type = TypeOf(c.control);
    ASSERT_NE(type, nullptr) << c.control;
    if (c.set) {
      // S_OK does not promise that the value was taken as given, so it is read back below in each
      // case.
      EXPECT_EQ(Set(type, c.property, c.set), c.result) << c.control << L" " << c.property;
    }
    EXPECT_EQ(Value(type, c.property), c.read) << c.control << L" " << c.property;
  }
  // Expressions of the kinds' own rows are refused (the variable answers E_FAIL for the
  // kind's E_ACCESSDENIED).
  const struct {
    const wchar_t* control;
    const wchar_t* property;
  } denied[] = {{L"code", L"ddgv.AllowEdit"}, {L"code", L"ddgv.PercentWidth"},
                {L"active", L"Checkbox.3D"},  {L"size", L"Values"},
                {L"note", L"Ink.Color"},      {L"note", L"InkEdit.Factoid"},
                {L"born", L"Editmask.Spin"},  {L"born", L"Editmask.DDCal_TrailingTextColor"}};
  for (const auto& d : denied) {
    IMT_TypeQuery* type = TypeOf(d.control);
    EXPECT_EQ(Expression(type, d.property), L"(denied)") << d.control << L" " << d.property;
    // The same refusal is seen at two levels: through the variable it arrives as E_FAIL, while the
    // direct call to the type below gives E_ACCESSDENIED.
    EXPECT_EQ(SetExpr(type, d.property, L"1"), E_FAIL) << d.control << L" " << d.property;
    CMT_GV_VARIABLE* variable = Variable(type, d.property);
    ASSERT_NE(variable, nullptr);
    Text expression(L"1");
    EXPECT_EQ(static_cast<CMT_GV_TYPE*>(type)->SetPropertyExpression(variable->id(), expression.object), E_ACCESSDENIED)
        << d.control << L" " << d.property;
  }
  // InkEdit.Status has no value.
  EXPECT_EQ(Value(TypeOf(L"note"), L"InkEdit.Status"), L"!" + std::to_wstring(static_cast<unsigned>(E_ACCESSDENIED)));
}

TEST_F(EditStyleKinds, TheRadioButtonsHaveOneColumnAtLeast) {
  IMT_TypeQuery* type = TypeOf(L"size");
  ASSERT_NE(type, nullptr);
  // The source says radiobuttons.columns=0, and the value reads as 1.
  EXPECT_EQ(Value(type, L"Radiobuttons.Columns"), L"1");
}

TEST_F(EditStyleKinds, TheCheckBoxItemsReadAndWriteTheCodeTable) {
  IMT_TypeQuery* type = TypeOf(L"active");
  ASSERT_NE(type, nullptr);
  // Checkbox.text, Checkbox.on and Checkbox.off are no stored properties of their own: the type
  // takes them from the column's code table when the list is attached, and composes the table
  // again when one of them changes.
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RowValue(list, L"Checkbox.text"), L"Yes");
  EXPECT_EQ(RowValue(list, L"Checkbox.on"), L"Y");
  EXPECT_EQ(RowValue(list, L"Checkbox.off"), L"N");
  // With two states there is no third value to edit, so the item exists but is hidden.
  EXPECT_EQ(Shown(list, L"Checkbox.other"), 0);
  // "/" parts the entries of a code table, so a slash inside the text has to be doubled. The one
  // text goes into both entries, which gives "a//b", tab, "Y" and then "a//b", tab, "N".
  Edit(type, list, L"Checkbox.text", L"a/b");
  const GvColumnEntry* entry = pgvColumnEntryOf(&context_, Record(Named(L"active")));
  // The entry is looked up once and its values are read again after later edits, so the checks
  // below see the table of the column itself.
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->values, L"a//b\tY/a//b\tN");
  // Three states with an empty other state: "0", a third row, and On "0" clashes with it.
  Edit(type, list, L"Checkbox.on", L"");
  EXPECT_EQ(RowValue(list, L"Checkbox.on"), L"0");
  // The third state shows the hidden item and adds a third entry, whose empty value becomes "0"
  // too. The entries stand in the order on, off, other.
  Edit(type, list, L"Checkbox.3states", L"yes");
  EXPECT_EQ(Shown(list, L"Checkbox.other"), 1);
  EXPECT_EQ(RowValue(list, L"Checkbox.other"), L"0");
  EXPECT_STREQ(entry->values, L"a//b\t0/a//b\tN/a//b\t0");
  // On and Other State are both "0": the warning, and the table stays as composed.
  g_status.clear();
  // Listening starts here, so messages caused by the edits above are not counted.
  KxsHostSetListener(HearStatus, nullptr);
  KxsHostReportStatus(1);
  // This edit ends the clash of the two zeros: the values are now 0, N and ?, all different, and
  // no message is expected.
  Edit(type, list, L"Checkbox.other", L"?");
  // Now on and other are both "?", which brings the one warning. The clashing value is stored all
  // the same, as the table below shows.
  Edit(type, list, L"Checkbox.on", L"?");
  KxsHostReportStatus(0);
  // The listener is taken away before the checks, so that later tests do not add to the global
  // log.
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_STREQ(entry->values, L"a//b\t?/a//b\tN/a//b\t?");
  ASSERT_EQ(g_status.size(), 1u);
  EXPECT_EQ(g_status[0].id, 3230u);
  // This flag differs from the 0x40000000 that goes with a refused mask: here the edit is kept,
  // there it is dropped.
  EXPECT_EQ(g_status[0].flags, 0x20000000u);
  EXPECT_EQ(g_status[0].text, L"CheckBox ON/OFF/OTHER values need to be unique");
}

TEST_F(EditStyleKinds, TheInkEditHidesSixRowsAndOffersTheFactoids) {
  IMT_TypeQuery* type = TypeOf(L"note");
  ASSERT_NE(type, nullptr);
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);
  // These rows are registered like the others and are hidden when the list is attached. The
  // expected 0 means hidden, since a missing row would give -1.
  for (const wchar_t* name : {L"Ink.FitToCurve", L"InkEdit.ZoomFactor", L"InkEdit.EditBar", L"InkEdit.Case",
                              L"InkEdit.AutoHScroll", L"InkEdit.AutoVScroll"})
    EXPECT_EQ(Shown(list, name), 0) << name;
  // Rows outside the six stay visible, so attaching does not hide the whole kind.
  for (const wchar_t* name : {L"InkEdit.Factoid", L"Ink.Color", L"InkEdit.Limit"})
    EXPECT_EQ(Shown(list, name), 1) << name;
}

// A typed mask is tried before it is stored: a good one replaces the old, and a refused one brings
// a status message and leaves the stored mask alone. The limit on digit places depends on the
// column type: for the number column 28 pass and 29 are refused, while the text column label takes
// the same 29 characters.
TEST_F(EditStyleKinds, TheEditMaskTriesAndStoresMasks) {
  IMT_TypeQuery* born = TypeOf(L"born");
  ASSERT_NE(born, nullptr);
  // Reset before the list is attached, because attaching alone stores the default mask and marks
  // the report as modified.
  context_.modified = 0;
  IKX_PropertyList* list = ListOf(born);
  ASSERT_NE(list, nullptr);
  // A date column without mask gets its default mask, and the report is modified.
  EXPECT_EQ(RowValue(list, L"Editmask.Mask"), L"mm/dd/yy");
  EXPECT_EQ(context_.modified, 1);
  // The range is edited through the separate SpinMin and SpinMax items, so the row with the
  // combined text is hidden.
  EXPECT_EQ(Shown(list, L"Editmask.SpinRange"), 0);
  EXPECT_EQ(RowValue(list, L"SpinMin"), L"");
  // The cast goes through the common base class, because the type is held by its interface
  // pointer.
  auto* kind = static_cast<CMT_GV_TYPE_esEditMaskGob*>(static_cast<CMT_GV_TYPE*>(born));
  // The test control, on which masks are tried, has to be there once a list is attached.
  ASSERT_NE(kind->testControl(), nullptr);
  struct Case {
    const wchar_t* control;
    // Blanks around a mask are dropped before it is stored, as the first case shows.
    const wchar_t* typed;
    // The cases build on each other: after the refused "abc" the column still has the dd/mm/yyyy
    // of the case before, and the refused 29 places leave the ###,### of the source.
    const wchar_t* stored;
    uint32_t message;  // the status text shown, 0 for none
  } cases[] = {
      {L"born", L"  dd/mm/yyyy ", L"dd/mm/yyyy", 0},
      // Refused by the test control, and a numeric mask of 29 digit places.
      {L"born", L"abc", L"dd/mm/yyyy", 3891},
      {L"amount", L"#############################", L"###,###", 4077},
      {L"amount", L"############################", L"############################", 0},
      {L"label", L"#############################", L"#############################", 0},
  };
  KxsHostSetListener(HearStatus, nullptr);
  KxsHostReportStatus(1);
  for (const Case& c : cases) {
    // Cleared per case, so that the single message expected belongs to the mask just typed.
    g_status.clear();
    IMT_TypeQuery* type = TypeOf(c.control);
    IKX_PropertyList* rows = ListOf(type);
    Edit(type, rows, L"Editmask.Mask", c.typed);
    if (c.message) {
      ASSERT_EQ(g_status.size(), 1u) << c.typed;
      EXPECT_EQ(g_status[0].id, c.message);
      EXPECT_EQ(g_status[0].flags, 0x40000000u);
    } else {
      EXPECT_TRUE(g_status.empty()) << c.typed;
    }
    // A second list is attached because the first still has a row with the typed text; a new one
    // is filled from the stored mask.
    IKX_PropertyList* again = ListOf(type);
    EXPECT_EQ(RowValue(again, L"Editmask.Mask"), c.stored) << c.control << L" " << c.typed;
  }
  KxsHostReportStatus(0);
  KxsHostSetListener(nullptr, nullptr);
  // The spin range of a number column: 1 and 10 make 1~10.
  IMT_TypeQuery* amount = TypeOf(L"amount");
  IKX_PropertyList* rows = ListOf(amount);
  EXPECT_EQ(RowValue(rows, L"SpinMin"), L"");
  // Neither item is the stored property. The type joins the two around "~" when they change, and
  // the fresh list below shows the text split up again.
  Edit(amount, rows, L"SpinMin", L"1");
  Edit(amount, rows, L"SpinMax", L"10");
  EXPECT_EQ(Value(amount, L"Editmask.SpinRange"), L"1~10");
  IKX_PropertyList* shown = ListOf(amount);
  EXPECT_EQ(RowValue(shown, L"SpinMin"), L"1");
  EXPECT_EQ(RowValue(shown, L"SpinMax"), L"10");
}

// Spin buttons and the drop-down calendar exclude each other: while one is "yes", the row of the
// other is disabled. The rows that depend on one of them, such as SpinMin or the calendar colours,
// are enabled along with it.
TEST_F(EditStyleKinds, TheEditMaskKeepsSpinAndCalendarApart) {
  IMT_TypeQuery* born = TypeOf(L"born");
  ASSERT_NE(born, nullptr);
  IKX_PropertyList* list = ListOf(born);
  Edit(born, list, L"Editmask.Spin", L"yes");
  EXPECT_EQ(Enabled(list, L"Editmask.DDCalendar"), 0);
  EXPECT_EQ(Enabled(list, L"SpinMin"), 1);
  // Spin has to be off before the calendar is chosen, as its row would otherwise be disabled.
  Edit(born, list, L"Editmask.Spin", L"no");
  EXPECT_EQ(Enabled(list, L"Editmask.DDCalendar"), 1);
  Edit(born, list, L"Editmask.DDCalendar", L"yes");
  EXPECT_EQ(Enabled(list, L"Editmask.Spin"), 0);
  EXPECT_EQ(Enabled(list, L"Editmask.DDCal_BackColor"), 1);
  // A character column's spin items stay disabled.
  IMT_TypeQuery* label = TypeOf(L"label");
  IKX_PropertyList* rows = ListOf(label);
  Edit(label, rows, L"Editmask.Spin", L"yes");
  // The same "yes" that enabled SpinMin for the date column has no such effect here: the column
  // type decides first.
  EXPECT_EQ(Enabled(rows, L"SpinMin"), 0);
  EXPECT_EQ(Enabled(rows, L"Editmask.SpinIncr"), 0);
}

TEST_F(EditStyleKinds, TheDropDownReportOffersTheColumnsOfItsReport) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvddgvk", L"codes.kxl");
  // KcLibCreate has to start without a file of that name.
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(Ide()->pool, library.c_str(), nullptr), 0);
  const wchar_t codes[] =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=40)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=code dbname=\"code\") column=(type=char(30) name=label dbname=\"label\")"
      L" retrieve=\"select code, label from t\")\r\n"
      L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=label)\r\n"
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n";
  GveObject* report = GveCreateFromSyntax(codes, nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  // The entry name has to be d_codes, because that is the report dddw.name refers to in kStyles.
  ASSERT_NE(GveWriteObjectFile(report, library.c_str(), L"d_codes"), 0);
  // From here on the report is found through the library, so the object in memory is no longer
  // needed.
  GveDestroyObject(report);
  const wchar_t* libraries[] = {library.c_str()};
  // Set before the list is attached, so that the type can find d_codes and offer its columns.
  RtSetLibraryList(Ide()->session, libraries, 1);
  IMT_TypeQuery* type = TypeOf(L"code");
  ASSERT_NE(type, nullptr);
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RowValue(list, L"ddgv.Name"), L"d_codes");
  EXPECT_EQ(RowValue(list, L"ddgv.DisplayColumn"), L"label");
  EXPECT_EQ(RowValue(list, L"ddgv.DataColumn"), L"code");
  // Allow Editing "no" disables its dependants.
  EXPECT_EQ(Enabled(list, L"ddgv.Limit"), 0);
  // The dependants follow the change at once, in the list that is already attached.
  Edit(type, list, L"ddgv.AllowEdit", L"yes");
  EXPECT_EQ(Enabled(list, L"ddgv.Limit"), 1);
  // Choosing the other columns stores the three texts together.
  Edit(type, list, L"ddgv.DisplayColumn", L"code");
  // The source had label shown and code as data; after both edits they have changed places, which
  // a freshly attached list confirms.
  Edit(type, list, L"ddgv.DataColumn", L"label");
  IKX_PropertyList* again = ListOf(type);
  EXPECT_EQ(RowValue(again, L"ddgv.DisplayColumn"), L"code");
  EXPECT_EQ(RowValue(again, L"ddgv.DataColumn"), L"label");
  // An empty name hides both column items and stores nothing.
  Edit(type, again, L"ddgv.Name", L"");
  EXPECT_EQ(Shown(again, L"ddgv.DisplayColumn"), 0);
  // The edited list shows the emptied name, while a new one still reads d_codes from the column,
  // so the empty name was not stored.
  IKX_PropertyList* third = ListOf(type);
  EXPECT_EQ(RowValue(third, L"ddgv.Name"), L"d_codes");
  // The edited report's own name empties the three items and stores nothing.
  std::wstring own = library + L"(d_self.srd)";
  // The context just points into this string, so the pointer is reset below, before the string
  // goes out of scope.
  context_.entryName = own.data();
  IKX_PropertyList* fourth = ListOf(type);
  Edit(type, fourth, L"ddgv.Name", L"d_self");
  // A report cannot be its own drop-down: the entry name ends in "(d_self.srd)", and typing d_self
  // is answered by emptying the items.
  EXPECT_EQ(RowValue(fourth, L"ddgv.Name"), L"");
  EXPECT_EQ(RowValue(fourth, L"ddgv.DisplayColumn"), L"");
  EXPECT_EQ(RowValue(fourth, L"ddgv.DataColumn"), L"");
  EXPECT_EQ(RowValue(ListOf(type), L"ddgv.Name"), L"d_codes");
  context_.entryName = nullptr;
  // The session lets go of the library before its file is deleted.
  RtSetLibraryList(Ide()->session, nullptr, 0);
  DeleteFileW(library.c_str());
}

// Outside hosts make each kind over their control window.
TEST_F(EditStyleKinds, ControlWindowFactoriesMakeTheirKinds) {
  const struct {
    // The five factories share one signature, so a single table can run them; the ids expected are
    // those the painter's own kinds report.
    HRESULT(__stdcall* make)(IKcServiceSite*, HWND, IKcString*, IMT_TypeQuery**);
    int32_t id;
  } factories[] = {{PGV_MTCreateDDGV, 332},
                   {PGV_MTCreateCheckbox, 335},
                   {PGV_MTCreateRadioButton, 337},
                   {PGV_MTCreateInkEdit, 331},
                   {PGV_MTCreateEditMask, 336}};
  for (const auto& f : factories) {
    Text name(L"code");
    IMT_TypeQuery* type = nullptr;
    // The caller owns the type that is returned and releases it at the end of the loop body.
    ASSERT_EQ(f.make(site_, parent_, name.object, &type), S_OK);
    ASSERT_NE(type, nullptr);
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    EXPECT_EQ(id, f.id);
    // A null output pointer is refused with E_POINTER, even though the other arguments are good.
    EXPECT_EQ(f.make(site_, parent_, name.object, nullptr), E_POINTER);
    // The kind's rows are there; outside a painter no row reads a record.
    EXPECT_FALSE(Names(type).empty());
    type->Release();
  }
}

}  // namespace
