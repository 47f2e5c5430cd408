// The column property type and its edit-style kinds (edit, drop-down list box, rich text)
// over a report loaded onto a real canvas: registration, values, expressions, the kinds'
// rules, and the change of edit style through the property list and message 3203.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsystem.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/columns/column_gob.h"
#include "propertymodel/editstyles/edit_ddlb_rich.h"
#include "propertymodel/property_variable.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/tests/dialog_answers.h"
#include "propertymodel/tests/column_fixture.h"
#include "propertymodel/value_text.h"

using namespace gvprop;
using column_tests::Columns;
using column_tests::Fill;
using column_tests::ItemShown;
using column_tests::ItemValue;
using column_tests::Pump;
using column_tests::Text;

namespace {

// Splits at spaces. The terminator counts as a separator too, so the last name is stored before
// the loop ends. Empty pieces are dropped: "a  b " gives a and b, which is why the row constants
// may end in a space.
std::vector<std::wstring> Split(const wchar_t* names) {
  std::vector<std::wstring> out;
  std::wstring name;
  for (const wchar_t* p = names;; ++p) {
    if (*p == L' ' || !*p) {
      if (!name.empty()) out.push_back(name);
      name.clear();
      if (!*p) break;
    } else {
      name += *p;
    }
  }
  return out;
}

// The rows in registration order for an edit, list box or rich text column under presentation
// style 0. Width.AutoSize and Editmask.UseFormat are missing because they need another style or
// edit-style word. The trailing space keeps the last name apart from the text appended to it.
const wchar_t kColumnRows[] =
    L"Accelerator Alignment Height.AutoSize border bitmapname Protect Criteria.override_edit Criteria.required "
    L"RightToLeft Id TabSequence Format Font.Face Font.Height Font.Weight Font.Italic Font.Underline "
    L"Font.Strikethrough Color transparency Font.CharSet Font.Pitch Font.Family Font.Escapement ";
const wchar_t kAccessibility[] = L"AccessibleName AccessibleDescription AccessibleRole ";

// ---- Registration

TEST_F(Columns, EachEditStyleRegistersTheColumnRowsThenItsOwn) {
  // In the last two cases word sets two kind bits: 0x82 is 0x80 and 0x02 and comes out as rich
  // text, 0x03 is 0x02 and 0x01 and comes out as edit. Their empty rows skip the list comparison.
  struct Case {
    const wchar_t* column;
    uint32_t word;  // 0: as loaded
    const wchar_t* className;
    int32_t systemId;
    const wchar_t* helpTopic;
    std::wstring rows;
  } cases[] = {
      {L"code", 0, L"CMT_GV_TYPE_esEditGob", 334, L"Gridvale_esEdit",
       std::wstring(kColumnRows) + kAccessibility +
           L"Edit.AutoSelect Edit.Case Edit.DisplayOnly Edit.FocusRectangle Edit.Format Edit.Limit Edit.NilIsNull "
           L"Edit.Password Edit.Required Edit.AutoHScroll Edit.AutoVScroll Edit.HScrollBar Edit.VScrollBar "
           L"Edit.CodeTable Edit.ValidateCode Values Edit.UseEllipsis"},
      {L"kind", 0, L"CMT_GV_TYPE_esddlbGob", 333, L"Gridvale_esDDLB",
       std::wstring(kColumnRows) + kAccessibility +
           L"ddlb.AllowEdit ddlb.AutoHScroll ddlb.Sorted ddlb.Case ddlb.NilIsNull ddlb.Required ddlb.ShowList "
           L"ddlb.UseAsBorder ddlb.VScrollBar ddlb.Limit Values"},
      {L"note", 0, L"CMT_GV_TYPE_esRichGob", 354, L"Gridvale_esEdit",
       std::wstring(kColumnRows) + kAccessibility +
           L"RichEdit.AutoSelect RichEdit.DisplayOnly RichEdit.FocusRectangle RichEdit.Limit RichEdit.NilIsNull "
           L"RichEdit.Required RichEdit.VScrollBar"},
      // Two kind bits: the first the writers test wins, so the column is shown and written alike.
      {L"code", 0x82, L"CMT_GV_TYPE_esRichGob", 354, L"Gridvale_esEdit", L""},
      {L"code", 0x03, L"CMT_GV_TYPE_esEditGob", 334, L"Gridvale_esEdit", L""},
  };
  for (const Case& c : cases) {
    GvControlRecord* record = Record(c.column);
    ASSERT_NE(record, nullptr) << c.column;
    // Kept so that the word can be put back at the end of the round, since three cases share the
    // record of the code column.
    const uint32_t loaded = record->editStyle;
    if (c.word) record->editStyle = c.word;
    EXPECT_STREQ(pgvPropertyTypeClass(record), c.className) << c.column << " " << c.word;
    // Make builds a new type from the record, so it sees the word written just above.
    IMT_TypeQuery* type = Make(c.column);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(SystemId(type), c.systemId) << c.column << " " << c.word;
    Text help, key(L"kx_help");
    IKX_PropertySet* set = nullptr;
    ASSERT_EQ(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)), S_OK);
    set->GetPropertyAsString(key.object, help.out());
    set->Release();
    EXPECT_EQ(help.str(), c.helpTopic) << c.column;
    if (!c.rows.empty()) {
      EXPECT_EQ(OwnNames(type), Split(c.rows.c_str())) << c.column;
    }
    record->editStyle = loaded;
  }
}

// Varies two independent inputs. Presentation styles 1 and 9 add Width.AutoSize and style 4
// removes Protect; bit 0x20 of the word adds Editmask.UseFormat and bit 0x40 removes the
// accessibility rows. The last case, style 1 with 0x60, shows that the effects combine.
TEST_F(Columns, PresentationStyleAndEditStyleDecideTheColumnRows) {
  struct Case {
    int16_t style;
    uint32_t word;
    bool widthAutosize, protect, useFormat, accessibility;
  } cases[] = {{0, 0x01, false, true, false, true}, {1, 0x01, true, true, false, true},
               {9, 0x01, true, true, false, true},  {4, 0x01, false, false, false, true},
               {0, 0x20, false, true, true, true},  {0, 0x40, false, true, false, false},
               {1, 0x60, true, true, true, false}};
  GvControlRecord* record = Record(L"code");
  const uint32_t loaded = record->editStyle;
  for (const Case& c : cases) {
    context_.style = c.style;
    record->editStyle = c.word;
    // The column's own rows, whatever the kind's type (the column part registers them).
    auto* type = new CMT_GV_TYPE_columnGob(&context_, record, Named(L"code"));
    // The object was created directly, so the test takes the one reference that it releases at the
    // end of the round.
    type->AddRef();
    const std::vector<std::wstring> names = Names(type);
    auto has = [&](const wchar_t* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(has(L"Width.AutoSize"), c.widthAutosize) << c.style << " " << c.word;
    EXPECT_EQ(has(L"Protect"), c.protect) << c.style << " " << c.word;
    EXPECT_EQ(has(L"Editmask.UseFormat"), c.useFormat) << c.style << " " << c.word;
    EXPECT_EQ(has(L"AccessibleRole"), c.accessibility) << c.style << " " << c.word;
    EXPECT_EQ(has(L"AccessibleName"), c.accessibility) << c.style << " " << c.word;
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    // The plain column type has its own id, whereas the kinds built on it answer 333, 334 or 354.
    EXPECT_EQ(id, 330);
    type->Release();
  }
  // Style and word go back to their loaded values, so the column is again what the report
  // describes.
  context_.style = 0;
  record->editStyle = loaded;
}

// ---- The column's values

TEST_F(Columns, ColumnValuesAreStoredAndReadBack) {
  IMT_TypeQuery* type = Selected(L"code");
  ASSERT_NE(type, nullptr);
  // Some values come back changed. An accelerator keeps its first character, so "xyz" reads "x".
  // Yes/no options accept the exact text "yes", so "Yes" switches off. RightToLeft takes a number,
  // and "yes" gives 0. The 40-letter face name is cut to 31 characters, and an underline of 257
  // reads as 1.
  struct Case {
    const wchar_t* name;
    const wchar_t* set;
    HRESULT result;
    const wchar_t* read;
  } cases[] = {
      {L"Accelerator", L"xyz", S_OK, L"x"},
      {L"Accelerator", L"", S_OK, L""},
      {L"Alignment", L"2", S_OK, L"2"},
      {L"Alignment", L"7", S_OK, L"7"},
      {L"Height.AutoSize", L"yes", S_OK, L"yes"},
      {L"Height.AutoSize", L"no", S_OK, L"no"},
      {L"border", L"5", S_OK, L"5"},
      {L"bitmapname", L"yes", S_OK, L"yes"},
      {L"bitmapname", L"no", S_OK, L"no"},
      {L"Criteria.required", L"yes", S_OK, L"yes"},
      {L"Criteria.required", L"Yes", S_OK, L"no"},
      {L"Criteria.override_edit", L"yes", S_OK, L"yes"},
      {L"RightToLeft", L"1", S_OK, L"1"},
      {L"RightToLeft", L"yes", S_OK, L"0"},
      {L"Format", L"#,##0.00", S_OK, L"#,##0.00"},
      {L"Protect", L"if(code='a',1,0)", S_OK, L"if(code='a',1,0)"},
      {L"Font.Face", L"Arial", S_OK, L"Arial"},
      {L"Font.Face", L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", S_OK, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
      {L"Font.Weight", L"700", S_OK, L"700"},
      {L"Font.Italic", L"1", S_OK, L"1"},
      {L"Font.Underline", L"257", S_OK, L"1"},
      {L"Color", L"255", S_OK, L"255"},
      // Refused by the type: the variable reports the failure.
      {L"Font.Escapement", L"90", E_FAIL, L"Use Expression Button"},
      {L"AccessibleName", L"Code field", S_OK, L"Code field"},
      {L"AccessibleDescription", L"", S_OK, L""},
      {L"AccessibleRole", L"42", S_OK, L"42"},
  };
  for (const Case& c : cases) {
    // The result and the value read back are checked apart, because a refused set may still leave
    // a readable text, as Font.Escapement does.
    EXPECT_EQ(Set(type, c.name, c.set), c.result) << c.name << " " << c.set;
    EXPECT_EQ(Value(type, c.name), c.read) << c.name << " " << c.set;
  }
  GvControlRecord* record = Record(L"code");
  // 7 is the later of the two alignments set above, stored as given although no command belongs to
  // it.
  EXPECT_EQ(record->alignment, 7);
  // An alignment without its own command selects the left one.
  EXPECT_EQ(context_.bar.alignment, 1092);
  // "Yes" was the last text given to Criteria.required and cleared its bit, while override_edit
  // was set after it, so just that one of the two bits remains.
  EXPECT_EQ(record->flagByte & (GV_COLUMN_REQUIRED | GV_COLUMN_OVERRIDE_EDIT), GV_COLUMN_OVERRIDE_EDIT);
  EXPECT_EQ(record->borderValue, 5);
  // SetUp left this at 0, so the edits above raised it.
  EXPECT_EQ(context_.modified, 1);
  // The font parts set one after the other all reach the canvas.
  KXDrawFontInfo font = {};
  // The column is a group on the canvas and its text is the last member, so the font is read from
  // there and not from the group.
  kxDrawGetFont(context_.canvas,
                kxDrawGetTextFont(context_.canvas, kxDrawGetGroupLast(context_.canvas, Named(L"code"))), &font);
  EXPECT_EQ(std::wstring(font.face), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.italic, 1);
  EXPECT_EQ(font.underline, 1);
}

// Calls the slots by id, past the variables, which shows results that a variable would turn into
// E_FAIL and ids that have no row in the list.
TEST_F(Columns, DirectIdsOfTheColumn) {
  IMT_TypeQuery* type = Make(L"code");
  ASSERT_NE(type, nullptr);
  // 331: the stored style name is stored, yet the set answers E_ACCESSDENIED.
  EXPECT_EQ(Put(type, 331, L"my_style"), E_ACCESSDENIED);
  EXPECT_EQ(Get(type, 331), L"my_style");
  EXPECT_EQ(Get(type, 318), L"(denied)");
  // 330 refuses a value but takes an expression, as the next test shows.
  EXPECT_EQ(Put(type, 330, L"90"), E_ACCESSDENIED);
  EXPECT_EQ(Put(type, 318, L"x"), E_ACCESSDENIED);
  EXPECT_EQ(Put(type, 334, L"yes"), S_OK);
  EXPECT_EQ(Get(type, 334), L"yes");
  EXPECT_EQ(Put(type, 335, L"3"), S_OK);
  EXPECT_EQ(Get(type, 335), L"3");
  // Id and TabSequence end at the common object kind: no value.
  EXPECT_EQ(Get(type, 313), L"-");
  EXPECT_EQ(Get(type, 333), L"-");
}

// Covers three groups of ids: those that take an expression, those that refuse one in both
// directions, and Protect, whose value and expression share one text.
TEST_F(Columns, ColumnExpressions) {
  IMT_TypeQuery* type = Selected(L"code");
  ASSERT_NE(type, nullptr);
  // Before the first set the getter answers E_ACCESSDENIED rather than an empty text, so
  // "(denied)" here means that no expression is stored yet. After the set the same id returns the
  // text.
  for (int32_t id : {266, 267, 304, 311, 319, 320, 325, 326, 327, 328, 329, 330}) {
    EXPECT_EQ(GetExpr(type, id), L"(denied)") << id;
    Text expression(L"if(code='a',1,0)");
    EXPECT_EQ(type->SetPropertyExpression(id, expression.object), S_OK) << id;
    EXPECT_EQ(GetExpr(type, id), L"if(code='a',1,0)") << id;
  }
  // For these ids the getter gives the same "(denied)", but the setter refuses too. The setter is
  // what separates an id without expression support from one that merely has none.
  for (int32_t id : {301, 302, 303, 306, 307, 308, 318, 321, 322, 323, 324, 331, 334, 335}) {
    EXPECT_EQ(GetExpr(type, id), L"(denied)") << id;
    Text expression(L"1");
    EXPECT_EQ(type->SetPropertyExpression(id, expression.object), E_ACCESSDENIED) << id;
  }
  EXPECT_EQ(GetExpr(type, 332), L"(denied)");
  // Protect keeps one text as value and expression.
  Text protect(L"if(code='b',1,0)");
  // The call answers E_ACCESSDENIED although the text is stored, as the two reads below confirm.
  // For 317 the result therefore does not mean that nothing changed.
  EXPECT_EQ(type->SetPropertyExpression(317, protect.object), E_ACCESSDENIED);
  EXPECT_EQ(Value(type, L"Protect"), L"if(code='b',1,0)");
  EXPECT_EQ(GetExpr(type, 317), L"if(code='b',1,0)");
}

// ---- The shared operations

TEST(ColumnOperations, MasksAndStyleCodes) {
  // The code is the kind bit in decimal, and 0 counts as edit. With several kind bits a fixed
  // priority decides, not the lowest or highest bit: 0x90 gives 128 and 0x18 gives 16, but 0x28
  // gives 8 and 0x81 gives 1. Bits outside the kind do not disturb it: 0x100040 gives 64.
  struct Case {
    uint32_t word;
    const wchar_t* code;
  } codes[] = {{0, L"1"},     {0x01, L"1"},   {0x02, L"2"},  {0x04, L"4"},   {0x08, L"8"},
               {0x10, L"16"}, {0x20, L"32"},  {0x40, L"64"}, {0x80, L"128"}, {0x06, L"2"},
               {0x81, L"1"},  {0x90, L"128"}, {0x18, L"16"}, {0x28, L"8"},   {0x100040, L"64"}};
  for (const Case& c : codes) {
    Text code;
    ASSERT_EQ(CMT_GV_TYPE_columnGob::EditStyleCode(c.word, code.out()), S_OK);
    EXPECT_EQ(code.str(), c.code) << c.word;
  }
  // The exact text "yes" sets the mask bits and the other texts here clear them, including "Yes",
  // the empty text and "yes " with a trailing space. Bits outside the mask stay: 0xFF with mask
  // 0x0F and "no" leaves 0xF0.
  struct Flag {
    const wchar_t* text;
    uint32_t before, mask, after;
  } flags[] = {{L"yes", 0, 0x10, 0x10}, {L"Yes", 0x10, 0x10, 0},  {L"no", 0xFF, 0x0F, 0xF0},
               {L"", 0x30, 0x10, 0x20}, {L"yes ", 0x10, 0x10, 0}, {L"yes", 0x1, 0x1000080, 0x1000081}};
  for (const Flag& f : flags) {
    Text text(f.text);
    uint32_t word = f.before;
    EXPECT_EQ(CMT_GV_TYPE_columnGob::ParseYesToMask(&word, f.mask, text.object), S_OK);
    EXPECT_EQ(word, f.after) << f.text;
    // The 16-bit form must give the low half of the 32-bit result. In the last case the mask
    // 0x1000080 shrinks to 0x0080, and 0x1 becomes 0x0081.
    uint16_t small = static_cast<uint16_t>(f.before);
    CMT_GV_TYPE_columnGob::ParseYesToMask16(&small, static_cast<uint16_t>(f.mask), text.object);
    EXPECT_EQ(small, static_cast<uint16_t>(f.after)) << f.text;
    Text shown;
    // Turns the word just computed back into text, so writing and reading are checked with the
    // same mask.
    CMT_GV_TYPE_columnGob::MaskToYesNo(word, f.mask, shown.out());
    EXPECT_EQ(shown.str(), word & f.mask ? L"yes" : L"no");
  }
}

// ---- The edit-style kinds

TEST_F(Columns, EditStyleOptionsSetTheirBits) {
  // The two case bits exclude each other, and their order differs by kind: for the edit, 1 is
  // 0x80000000 and 2 is 0x40000000; for the list box, 1 is 0x2000000 and 2 is 0x1000000. An
  // unknown case such as 3 clears both and reads "0". A limit is kept in 16 bits, so 70000 reads
  // 70000 - 65536 = 4464. Zero in both on and off leaves the word unchecked.
  struct Case {
    const wchar_t* column;
    const wchar_t* name;
    const wchar_t* set;
    const wchar_t* read;
    uint32_t on, off;  // bits the word must have / must not have afterwards
  } cases[] = {
      {L"code", L"Edit.AutoSelect", L"no", L"no", 0, 0x20000000},
      {L"code", L"Edit.AutoSelect", L"yes", L"yes", 0x20000000, 0},
      {L"code", L"Edit.Password", L"Yes", L"no", 0, 0x10000000},
      {L"code", L"Edit.Required", L"yes", L"yes", 0x80000, 0},
      {L"code", L"Edit.UseEllipsis", L"yes", L"yes", 0x40000, 0},
      {L"code", L"Edit.Case", L"1", L"1", 0x80000000u, 0x40000000},
      {L"code", L"Edit.Case", L"2", L"2", 0x40000000, 0x80000000u},
      {L"code", L"Edit.Case", L"3", L"0", 0, 0xC0000000u},
      {L"code", L"Edit.Limit", L"70000", L"4464", 0, 0},
      {L"code", L"Edit.Limit", L"25", L"25", 0, 0},
      {L"code", L"Edit.Format", L"", L"", 0, 0},
      {L"code", L"Edit.FocusRectangle", L"no", L"no", 0, 0},
      {L"code", L"Edit.FocusRectangle", L"yes", L"yes", 0, 0},
      {L"kind", L"ddlb.Sorted", L"yes", L"yes", 0x80000000u, 0},
      {L"kind", L"ddlb.AllowEdit", L"yes", L"yes", 0x40000000, 0},
      {L"kind", L"ddlb.Case", L"2", L"2", 0x1000000, 0x2000000},
      {L"kind", L"ddlb.Case", L"1", L"1", 0x2000000, 0x1000000},
      {L"kind", L"ddlb.UseAsBorder", L"yes", L"yes", 0x4000000, 0},
      {L"kind", L"ddlb.Limit", L"12", L"12", 0, 0},
      {L"note", L"RichEdit.Required", L"yes", L"yes", 0x1080000, 0},
      {L"note", L"RichEdit.Required", L"no", L"no", 0, 0x1080000},
      {L"note", L"RichEdit.VScrollBar", L"yes", L"yes", 0x8000000, 0},
      {L"note", L"RichEdit.FocusRectangle", L"yes", L"yes", 0, 0},
  };
  for (const Case& c : cases) {
    IMT_TypeQuery* type = Selected(c.column);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Set(type, c.name, c.set), S_OK) << c.name << " " << c.set;
    EXPECT_EQ(Value(type, c.name), c.read) << c.name << " " << c.set;
    // Read after the set, so that it shows the word the setter left behind.
    const uint32_t word = Record(c.column)->editStyle;
    EXPECT_EQ(word & c.on, c.on) << c.name << " " << c.set;
    EXPECT_EQ(word & c.off, 0u) << c.name << " " << c.set;
  }
  // A loaded rich text column keeps its focus rectangle setting.
  EXPECT_EQ(Value(Selected(L"code"), L"Edit.FocusRectangle"), L"yes");
}

// Setting RichEdit.Required writes both bits (0x1080000), but a word with either one alone must
// still read as required.
TEST_F(Columns, RichTextRequiredReadsEitherBit) {
  IMT_TypeQuery* type = Make(L"note");
  ASSERT_NE(type, nullptr);
  GvControlRecord* record = Record(L"note");
  for (uint32_t bit : {0x1000000u, 0x80000u}) {
    // Replaces the whole word, leaving the kind bit and the one bit under test, so no other option
    // can influence the answer.
    record->editStyle = GV_EDIT_RICHEDIT | bit;
    EXPECT_EQ(Value(type, L"RichEdit.Required"), L"yes") << bit;
  }
  // The options the list does not offer are served by id.
  record->editStyle = GV_EDIT_RICHEDIT;
  for (int32_t id : {336, 338, 341}) {
    EXPECT_EQ(Put(type, id, L"yes"), S_OK) << id;
    EXPECT_EQ(Get(type, id), L"yes") << id;
  }
  // Compares the whole word: the three options add up, and none of them touches the kind or
  // another option.
  EXPECT_EQ(record->editStyle, GV_EDIT_RICHEDIT | 0x40000000u | 0x20000000u | 0x10000000u);
}

// Probes the edges of the id range that each kind keeps for itself. For the edit 353 is refused
// and 354 is not, for the list box 346 and 347 are the edge, and for rich text 345 and 346.
TEST_F(Columns, KindsRefuseExpressionsOfTheirOwnIds) {
  struct Case {
    const wchar_t* column;
    int32_t id;
    bool denied;
  } cases[] = {{L"code", 310, true}, {L"code", 336, true}, {L"code", 353, true},  {L"code", 354, false},
               {L"kind", 336, true}, {L"kind", 340, true}, {L"kind", 346, true},  {L"kind", 347, false},
               {L"note", 310, true}, {L"note", 345, true}, {L"note", 346, false}, {L"kind", 311, false}};
  for (const Case& c : cases) {
    IMT_TypeQuery* type = Make(c.column);
    Text expression(L"1");
    const HRESULT set = type->SetPropertyExpression(c.id, expression.object);
    // False for denied says no more than that the answer is something other than E_ACCESSDENIED;
    // the call need not succeed.
    EXPECT_EQ(set == E_ACCESSDENIED, c.denied) << c.column << " " << c.id;
    Text out;
    const HRESULT get = type->GetPropertyExpression(c.id, out.out());
    EXPECT_EQ(get == E_ACCESSDENIED, c.denied) << c.column << " " << c.id;
  }
  // The stored style name is read by 310 and never set; the edit kind's 349 is refused.
  IMT_TypeQuery* edit = Make(L"code");
  // The result is left unchecked because 331 answers E_ACCESSDENIED even though it stores the
  // name, which the next line reads through 310.
  Put(edit, 331, L"stored");
  EXPECT_EQ(Get(edit, 310), L"stored");
  EXPECT_EQ(Put(edit, 310, L"other"), E_ACCESSDENIED);
  EXPECT_EQ(Get(edit, 349), L"(denied)");
  EXPECT_EQ(Put(edit, 349, L"x"), E_ACCESSDENIED);
}

// Two options that change another property as a side effect. Maintainers of the setters should
// note that neither effect is undone by setting the option back.
TEST_F(Columns, PasswordRewritesTheFormatAndCodeTableClearsTheValues) {
  IMT_TypeQuery* type = Selected(L"code");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Set(type, L"Format", L"#,##0"), S_OK);
  EXPECT_EQ(Set(type, L"Edit.Password", L"yes"), S_OK);
  EXPECT_EQ(Value(type, L"Format"), L"*********");
  EXPECT_EQ(Set(type, L"Edit.Password", L"no"), S_OK);
  // The format returns to "[general]", not to the "#,##0" that was set before the password option
  // replaced it.
  EXPECT_EQ(Value(type, L"Format"), L"[general]");

  EXPECT_EQ(Set(type, L"Values", L"One\t1/Two\t2/"), S_OK);
  EXPECT_EQ(Set(type, L"Edit.CodeTable", L"yes"), S_OK);
  EXPECT_EQ(Value(type, L"Values"), L"One\t1/Two\t2/");
  EXPECT_EQ(Set(type, L"Edit.CodeTable", L"no"), S_OK);
  // Switching the code table off discards the values, and switching it on again below brings back
  // an empty table.
  EXPECT_EQ(Value(type, L"Values"), L"");
  EXPECT_EQ(Set(type, L"Edit.CodeTable", L"yes"), S_OK);
  EXPECT_EQ(Value(type, L"Values"), L"");
  // Cleared values are a null pointer in the column entry, although the property still reads as an
  // empty text and not as "-".
  EXPECT_EQ(pgvColumnEntryOf(&context_, Record(L"code"))->values, nullptr);
}

TEST_F(Columns, DropDownOptionsRebuildTheCanvasControlEditOptionsDoNot) {
  // The accent a rebuilt control shows comes from its edit style; a control that is not
  // rebuilt keeps the accent it was given.
  struct Case {
    const wchar_t* column;
    const wchar_t* name;
    int accent;
  } cases[] = {{L"kind", L"ddlb.UseAsBorder", 7},
               {L"kind", L"ddlb.ShowList", 9},
               {L"code", L"Edit.Required", 3},
               {L"note", L"RichEdit.NilIsNull", 3}};
  for (const Case& c : cases) {
    IMT_TypeQuery* type = Selected(c.column);
    KXDrawGob* group = Named(c.column);
    // Accent 3 is a marker set by hand. If it is still there after the option changes, the control
    // was left alone; 7 or 9 show that it was built again. The second case runs on the column that
    // the first has already changed.
    kxDrawSetTextAccent(context_.canvas, kxDrawGetGroupLast(context_.canvas, group), 3, 0);
    EXPECT_EQ(Set(type, c.name, L"yes"), S_OK);
    // A rebuild exchanges the content and keeps the group object, so pointers to the group, such
    // as those the types were made with, stay valid.
    EXPECT_EQ(Named(c.column), group) << c.name;
    EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, kxDrawGetGroupLast(context_.canvas, group)), c.accent) << c.name;
  }
  // The drop-down list box reads its code table from the column.
  EXPECT_EQ(Value(Selected(L"kind"), L"Values"), L"Alpha\tA/Beta\tB/");
}

// ---- The property list: the edit-style items and the change of edit style

TEST_F(Columns, AttachingAddsTheEditStyleItems) {
  struct Case {
    int16_t style;
    int32_t multiple;
    int xEnabled, widthEnabled;
    bool items;
  } cases[] = {{0, 0, 1, 1, true}, {1, 0, 0, 1, true}, {4, 0, 0, 0, true}, {1, 1, 0, 1, false}, {0, 1, 1, 1, false}};
  for (const Case& c : cases) {
    context_.style = c.style;
    // A new type for each round, made after the style was written, so the style of the round is
    // the one in force.
    IMT_TypeQuery* type = Make(L"code");
    IKX_PropertyList* list = Fill(parent_, type, c.multiple);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ItemShown(list, L"X", true), c.xEnabled) << c.style << " " << c.multiple;
    EXPECT_EQ(ItemShown(list, L"Width", true), c.widthEnabled) << c.style << " " << c.multiple;
    if (c.items) {
      // "1" is the style code of the word 0x01, the same code that EditStyleCode gives.
      EXPECT_EQ(ItemValue(list, L"EditStyle"), L"1");
      EXPECT_EQ(ItemValue(list, L"Edit.Name"), L"");
      EXPECT_EQ(ItemValue(list, L"Format"), L"[general]");
      EXPECT_NE(ItemValue(list, L"SampleFormat"), L"(no item)");
    } else {
      EXPECT_EQ(ItemValue(list, L"EditStyle"), L"(no item)");
    }
    list->Release();
  }
  context_.style = 0;
}

TEST_F(Columns, UseCodeTableShowsTheCodeTableItems) {
  IMT_TypeQuery* type = Selected(L"code");
  // Starts from the hidden state, so that the later checks for visible items prove a change.
  ASSERT_EQ(Set(type, L"Edit.CodeTable", L"no"), S_OK);
  IKX_PropertyList* list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemShown(list, L"Values", false), 0);
  EXPECT_EQ(ItemShown(list, L"Edit.ValidateCode", false), 0);
  // A first code-table row typed into the list turns Use Code Table on; Use Code Table
  // "yes" shows both items.
  Text key(L"Values"), row(L"One\t1/");
  IKX_Property* values = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &values), S_OK);
  // Writing into the list does not by itself run the type's reaction in this test; the test makes
  // the OnPropertyChanged call that reports the edit.
  values->SetValueAsString(row.object);
  type->OnPropertyChanged(list, values, 0);
  values->Release();
  EXPECT_EQ(ItemValue(list, L"Edit.CodeTable"), L"yes");
  Text useKey(L"Edit.CodeTable");
  IKX_Property* use = nullptr;
  ASSERT_EQ(list->FindProperty(useKey.object, &use), S_OK);
  // Reports the change of Edit.CodeTable in a call of its own, and the visible states are checked
  // after it.
  type->OnPropertyChanged(list, use, 0);
  EXPECT_EQ(ItemShown(list, L"Values", false), 1);
  EXPECT_EQ(ItemShown(list, L"Edit.ValidateCode", false), 1);
  // A change the list reports with its flag set moves nothing.
  Text no(L"no");
  use->SetValueAsString(no.object);
  // With the flag at 1 the "no" now in the list has no effect and the items stay visible. With 0
  // it would count as an edit by the user.
  type->OnPropertyChanged(list, use, 1);
  EXPECT_EQ(ItemShown(list, L"Values", false), 1);
  use->Release();
  list->Release();
}

// Follows the change through its two halves: OnPropertyChanged leaves the record as it is and
// posts a step, and FrameProc runs that step when the queue is pumped. The type comes from the
// session because the step accepts no other.
TEST_F(Columns, ChoosingAStyleTypeRebuildsTheColumnAsTheNewKind) {
  // The word is compared as a whole, so options of the former style must be gone. Two kinds start
  // with an extra bit: "16" gives 0x100010 and "64" gives 0x20000040. Each column appears twice,
  // so the second change starts from the kind the first one made: code goes from 1 to 2 to 16.
  struct Case {
    const wchar_t* column;
    const wchar_t* code;
    uint32_t word;
    int32_t systemId;  // 0: a kind other than edit, drop-down list box and rich text
  } cases[] = {{L"code", L"2", 0x02, 333},           {L"kind", L"128", 0x80, 354},           {L"note", L"1", 0x01, 334},
               {L"code", L"16", 0x10 | 0x100000, 0}, {L"kind", L"64", 0x40 | 0x20000000, 0}, {L"note", L"32", 0x20, 0}};
  for (const Case& c : cases) {
    IMT_TypeQuery* type = Selected(c.column);
    ASSERT_NE(type, nullptr);
    // An edit first, so that there is something to undo.
    ASSERT_EQ(Set(type, L"Accelerator", L"q"), S_OK);
    int32_t canUndo = 0;
    undo_->CanUndo(&canUndo);
    // Without an undoable step here, the check for an empty history after the change would prove
    // nothing.
    ASSERT_EQ(canUndo, 1);
    IKX_PropertyList* list = Fill(parent_, type, 0);
    ASSERT_NE(list, nullptr);
    Text key(L"EditStyle"), code(c.code);
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
    item->SetValueAsString(code.object);
    type->OnPropertyChanged(list, item, 0);
    // Nothing changes before the painter window handles message 3203.
    EXPECT_NE(Record(c.column)->editStyle, c.word) << c.code;
    Pump();
    EXPECT_EQ(Record(c.column)->editStyle, c.word) << c.code;
    undo_->CanUndo(&canUndo);
    // The change of style empties the history in both directions: it cannot be undone itself, and
    // neither can the edit made before it.
    EXPECT_EQ(canUndo, 0) << c.code;
    int32_t redo = 0;
    undo_->CanRedo(&redo);
    EXPECT_EQ(redo, 0) << c.code;
    if (c.systemId) {
      // Asking the session again must give a type of the new kind and not the object that was
      // selected before.
      IMT_TypeQuery* now = Selected(c.column);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(SystemId(now), c.systemId) << c.code;
    }
    // Item and list were held across the rebuild, and the old type lives on through types_, so
    // releasing them here touches nothing that is already gone.
    item->Release();
    list->Release();
  }
  // A posted step for an object the session never handed out reaches nothing.
  GvControlRecord* record = Record(L"code");
  const uint32_t word = record->editStyle;
  // Built directly, so it has the right class and a valid record and differs from an accepted
  // object just in being unknown to the session.
  auto* stranger = new CMT_GV_TYPE_esEditGob(&context_, record, Named(L"code"));
  stranger->AddRef();
  // The cast to IMT_TypeQuery comes before the integer cast, so the message carries the address of
  // that interface and not that of the whole object, which can differ with several bases.
  PostMessageW(parent_, 3203, reinterpret_cast<WPARAM>(static_cast<IMT_TypeQuery*>(stranger)), 0);
  Pump();
  EXPECT_EQ(record->editStyle, word);
  // Released after the pump, so the pointer in the queued message stays valid until it has been
  // handled.
  stranger->Release();
}

// ---- Control-window mode

TEST(ColumnWindowTypes, FactoriesMakeTheKindsWithoutThePaintersConditions) {
  // The member own counts the rows after AccessibleRole and last names the final one. Adding an
  // option to a kind changes its count here and its list in the registration test: 17 for the
  // edit, 11 for the list box, 7 for rich text.
  struct Case {
    HRESULT(__stdcall* make)(IKcServiceSite*, HWND, IKcString*, IMT_TypeQuery**);
    int32_t systemId;
    const wchar_t* help;
    const wchar_t* last;
    size_t own;
  } cases[] = {{&PGV_MTCreateEdit, 334, L"Gridvale_esEdit", L"Edit.UseEllipsis", 17},
               {&PGV_MTCreateDDLB, 333, L"Gridvale_esDDLB", L"Values", 11},
               {&PGV_MTCreateRich, 354, L"Gridvale_esEdit", L"RichEdit.VScrollBar", 7}};
  for (const Case& c : cases) {
    Text name(L"code");
    IMT_TypeQuery* type = reinterpret_cast<IMT_TypeQuery*>(1);
    ASSERT_EQ(c.make(nullptr, nullptr, name.object, &type), S_OK);
    ASSERT_NE(type, nullptr);
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    EXPECT_EQ(id, c.systemId);
    Text typeName;
    type->GetName(typeName.out());
    // The name passed to the factory becomes the name of the type.
    EXPECT_EQ(typeName.str(), L"code");
    std::vector<std::wstring> names;
    IEnumUnknown* all = nullptr;
    ASSERT_EQ(type->GetVariables(IID_IMT_VariableQuery, &all), S_OK);
    IUnknown* element = nullptr;
    ULONG fetched = 0;
    while (all->Next(1, &element, &fetched) == S_OK && fetched) {
      Text row;
      static_cast<IMT_VariableQuery*>(element)->GetName(row.out());
      names.push_back(row.str());
      element->Release();
    }
    all->Release();
    auto has = [&](const wchar_t* row) { return std::find(names.begin(), names.end(), row) != names.end(); };
    // No presentation style and no record: no Width.AutoSize, Protect or Use Format rows.
    EXPECT_FALSE(has(L"Width.AutoSize"));
    EXPECT_FALSE(has(L"Protect"));
    EXPECT_FALSE(has(L"Editmask.UseFormat"));
    EXPECT_TRUE(has(L"AccessibleRole"));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), c.last);
    const auto role = std::find(names.begin(), names.end(), L"AccessibleRole");
    // AccessibleRole ends the shared rows, so the distance to the end less one is the number of
    // rows the kind added.
    EXPECT_EQ(static_cast<size_t>(names.end() - role - 1), c.own) << c.last;
    // A count of 0 shows that the test held the last reference: neither the enumerator nor its
    // elements kept one.
    EXPECT_EQ(type->Release(), 0u);
  }
  Text name(L"x");
  // A null out pointer is reported as an error and not written through.
  EXPECT_EQ(PGV_MTCreateEdit(nullptr, nullptr, name.object, nullptr), E_POINTER);
}

// Replaces the dialog by a prepared answer and records what the dialog was told. The command
// answers S_OK in both modes, so the recorded texts show whether the dialog was opened.
TEST_F(Columns, TheValuesButtonOpensTheCodeTableInTheReducedPainterOnly) {
  KcSetDialogAnswerer(painter_tests::Answer, nullptr);
  // The environment is not owned by the fixture, so its mode is saved here and put back at the
  // end.
  const uint32_t mode = context_.ide->mode;
  IMT_TypeQuery* type = Selected(L"kind");
  IKX_PropertyList* list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  Text key(L"Values");
  IKX_Property* values = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &values), S_OK);
  IGV_GV_GraphGV* hook = nullptr;
  ASSERT_EQ(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook)), S_OK);
  // Bit 0x10000 of the mode marks the reduced painter. Without it the answer "X\tx/" is not asked
  // for and nothing changes. With it "-" keeps the old table and a table text replaces it. The
  // replacing case must stay last, because each opening is expected to be told the original table.
  struct Case {
    bool reduced;
    const wchar_t* answer;
    const wchar_t* shown;
    size_t told;
  } cases[] = {{false, L"X\tx/", L"Alpha\tA/Beta\tB/", 0},
               {true, L"-", L"Alpha\tA/Beta\tB/", 1},
               {true, L"One\t1/Two\t2/", L"One\t1/Two\t2/", 1}};
  for (const Case& c : cases) {
    painter_tests::g_told.clear();
    painter_tests::g_answers = {c.answer};
    context_.ide->mode = c.reduced ? (mode | 0x10000u) : (mode & ~0x10000u);
    EXPECT_EQ(hook->OnPropertyCommand(list, values, 0, 0, 0), S_OK);
    EXPECT_EQ(ItemValue(list, L"Values"), c.shown) << c.answer;
    // Stops the test on a wrong count, since the first element is read right after.
    ASSERT_EQ(painter_tests::g_told.size(), c.told) << c.answer;
    if (c.told) {
      EXPECT_EQ(painter_tests::g_told[0], L"code-table Alpha\tA/Beta\tB/");
    }
  }
  context_.ide->mode = mode;
  // The answerer is global and would otherwise answer the dialogs of later tests.
  KcSetDialogAnswerer(nullptr, nullptr);
  hook->Release();
  values->Release();
  list->Release();
}

}  // namespace
