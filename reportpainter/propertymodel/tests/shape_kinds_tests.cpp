// The property types of the shapes, lines and pictures over a report loaded onto a real
// canvas: their rows, pen, brush and corner values on the canvas, end points relative to
// the band, the picture's file, colours and original size, the pen items of a real
// property list and the control-window factories.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "layout/control_kinds.h"
#include "propertymodel/controls/line_type.h"
#include "propertymodel/controls/picture_type.h"
#include "propertymodel/controls/shape_types.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// The tests read these numbers back, so a changed value here needs a changed expectation below.
// The detail band follows a header of height 40, so a control's y in the source is not its y on
// the canvas. r_1 starts with hatch 6 and o_1 with hatch 3, because a transparent brush colour is
// handled differently on each.
const wchar_t kShapeSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=200)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"rectangle(band=detail x=\"10\" y=\"2\" height=\"20\" width=\"40\" name=r_1 brush.hatch=\"6\" "
    L"brush.color=\"255\" pen.style=\"0\" pen.width=\"3\" pen.color=\"0\")\r\n"
    L"ellipse(band=detail x=\"60\" y=\"2\" height=\"20\" width=\"40\" name=o_1 brush.hatch=\"3\" "
    L"brush.color=\"65280\" pen.style=\"1\" pen.width=\"1\" pen.color=\"0\")\r\n"
    L"roundrectangle(band=detail ellipseheight=\"6\" ellipsewidth=\"8\" x=\"110\" y=\"2\" height=\"30\" "
    L"width=\"50\" name=rr_1 brush.hatch=\"6\" brush.color=\"0\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\")\r\n"
    L"line(band=detail x1=\"15\" y1=\"40\" x2=\"115\" y2=\"60\" pen.style=\"0\" pen.width=\"2\" pen.color=\"255\" "
    L"background.mode=\"1\" background.color=\"0\" name=l_1)\r\n"
    L"bitmap(band=detail filename=\"kx_missing_picture.bmp\" x=\"200\" y=\"2\" height=\"30\" width=\"30\" "
    L"name=p_1 border=\"0\")\r\n";

// Names are compared by exact text and order, mixed case included. The round rectangle has the
// same six rows with its two corner rows behind them, which the registration test appends to a
// copy.
const std::vector<std::wstring> kShapeRows = {L"background.mode", L"Brush.color", L"Brush.hatch",
                                              L"Pen.Color",       L"Pen.Style",   L"Pen.Width"};

// Writes the code in decimal in spite of the name, after an exclamation mark, which is how Value
// shows a refused read: E_ACCESSDENIED, 0x80070005, becomes !2147942405. The longest result is the
// mark, ten digits and the terminator, twelve of the sixteen characters.
std::wstring Hex(HRESULT result) {
  wchar_t text[16];
  swprintf(text, 16, L"!%u", static_cast<unsigned>(result));
  return text;
}

// Supplies the source that the base fixture loads and looks at a control from two sides: through
// its property type, and straight from the canvas with Pen, Brush and Rect. Many tests compare the
// two, since a type could echo a value that never reached the canvas.
class ShapeKinds : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kShapeSource; }
  std::wstring Help(IMT_TypeQuery* type) {
    IKX_PropertySet* keys = nullptr;
    // A type without the property set gives a dash, so the test fails on the comparison and does
    // not call through a null pointer.
    if (FAILED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) || !keys) return L"-";
    Text key(L"kx_help"), help;
    keys->GetPropertyAsString(key.object, help.out());
    keys->Release();
    return help.str();
  }
  // The kind's slots themselves (the variables answer E_FAIL for every refusal).
  HRESULT SetSlot(IMT_TypeQuery* type, const wchar_t* name, const wchar_t* value) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    // An unregistered row gives E_INVALIDARG, which cannot be mistaken for the E_ACCESSDENIED
    // expected from a row that exists but refuses the write.
    if (!variable) return E_INVALIDARG;
    Text text(value);
    return type->SetPropertyValue(variable->id(), text.object);
  }
  HRESULT SetExprSlot(IMT_TypeQuery* type, const wchar_t* name, const wchar_t* value) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return E_INVALIDARG;
    Text text(value);
    return type->SetPropertyExpression(variable->id(), text.object);
  }
  // A type with fewer rows than asked for gives them all, so that the comparison fails with the
  // names printed and no iterator is formed before the start of the vector.
  std::vector<std::wstring> Tail(IMT_TypeQuery* type, size_t count) {
    const std::vector<std::wstring> names = Names(type);
    if (names.size() < count) return names;
    return std::vector<std::wstring>(names.end() - static_cast<std::ptrdiff_t>(count), names.end());
  }
  // Goes from the control to its pen handle and from the handle to the description. The width
  // stays in canvas units; a test that wants pixels converts it with kxDrawGetLXtoPX.
  KXDrawPenInfo Pen(const wchar_t* name) {
    KXDrawPenInfo pen{};
    kxDrawGetPen(context_.canvas, kxDrawGetGobPen(context_.canvas, Named(name)), &pen);
    return pen;
  }
  KXDrawBrushInfo Brush(const wchar_t* name) {
    KXDrawBrushInfo brush{};
    kxDrawGetBrush(context_.canvas, kxDrawGetGobBrush(context_.canvas, Named(name)), &brush);
    return brush;
  }
  // These are canvas coordinates, not band coordinates: for l_1 the top is the band's start plus
  // Y1.
  RECT Rect(const wchar_t* name) {
    RECT rect{};
    kxDrawGetGobRect(context_.canvas, Named(name), &rect);
    return rect;
  }
  // A property list with a row per property of the type, the type attached.
  IKX_PropertyList* ListOf(IMT_TypeQuery* type) {
    // The caller owns the returned list and releases it after detaching the type. Null means that
    // the list could not be created.
    IKX_PropertyList* list = nullptr;
    if (KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list) != S_OK) return nullptr;
    for (const std::wstring& name : Names(type)) {
      Text row(name.c_str()), description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x"), value;
      IKX_Property* item = nullptr;
      list->AddProperty(row.object, description.object, &item);
      // AddProperty hands out a reference, which is released in each round; later lookups take
      // their own through Item. A row that gave no item is left out, and a row without an initial
      // value text is not written to.
      if (!item) continue;
      Variable(type, name.c_str())->GetInitialValueAsString(value.out());
      if (value.object) item->SetValueAsString(value.object);
      item->Release();
    }
    // Attaching comes after the rows have their values, because attaching also decides visibility:
    // with a dotted style in the list, Pen.Width is expected to be hidden at this point, before
    // any change is reported.
    type->AttachPropertyList(list, 0);
    return list;
  }
  // Returns a reference that the caller must release, or null when the list has no such row.
  IKX_Property* Item(IKX_PropertyList* list, const wchar_t* name) {
    Text text(name);
    IKX_Property* item = nullptr;
    list->FindProperty(text.object, &item);
    return item;
  }
  bool Shown(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* item = Item(list, name);
    // Minus one stands for no answer, so a missing row counts as not shown.
    int shown = -1;
    if (item) {
      item->GetVisible(&shown);
      item->Release();
    }
    return shown == 1;
  }
};

TEST_F(ShapeKinds, ShapesRegisterThePenAndBrushRowsAfterThePositionedOnes) {
  // The flag tells which kind adds the corner rows, so the expected tail is six rows for r_1 and
  // o_1 and eight for rr_1.
  const struct {
    const wchar_t* name;
    int32_t systemId;
    bool corners;
  } cases[] = {{L"r_1", 352, false}, {L"o_1", 351, false}, {L"rr_1", 353, true}};
  for (const auto& c : cases) {
    IMT_TypeQuery* type = TypeOf(c.name);
    ASSERT_NE(type, nullptr) << c.name;
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    EXPECT_EQ(id, c.systemId);
    EXPECT_EQ(Help(type), L"Gridvale_shapes");
    std::vector<std::wstring> rows = kShapeRows;
    if (c.corners) rows.insert(rows.end(), {L"EllipseHeight", L"EllipseWidth"});
    EXPECT_EQ(Tail(type, rows.size()), rows) << c.name;
    // The shape rows follow the positioned ones, whose background rows the shapes have.
    const std::vector<std::wstring> names = Names(type);
    EXPECT_NE(std::find(names.begin(), names.end(), L"background.color"), names.end());
    // The index is that of the kind's first own row, background.mode: for rr_1, with eight rows,
    // the eighth from the end. Its id is 0. The check relies on variables() having the same order
    // as Names.
    EXPECT_EQ(static_cast<CMT_GV_TYPE*>(type)->variables()[names.size() - rows.size()]->id(), 0);
  }
}

TEST_F(ShapeKinds, PenAndBrushValuesFollowTheirRules) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(Value(rect, L"Pen.Width"), L"3");
  EXPECT_EQ(Value(rect, L"background.mode"), Hex(E_ACCESSDENIED));
  // background.mode is listed as a row, yet the type refuses both to read and to write it. A name
  // in the list is no promise of a value.
  EXPECT_EQ(SetSlot(rect, L"background.mode", L"1"), E_ACCESSDENIED);
  // The rows run on one rectangle, each starting from the state the row before left, so they
  // cannot be reordered. r_1 begins solid and 3 wide. 536871167 is 0x200000FF, the transparent bit
  // 0x20000000 plus colour 255. Style 5 outlives the return to the opaque 255; it takes a new
  // style to end it, and abc, which counts as 0, does that.
  const struct {
    const wchar_t* property;
    const wchar_t* value;
    int style, width;
    uint32_t colour;
  } pens[] = {
      // A dotted pen is one pixel wide.
      {L"Pen.Style", L"2", 2, 1, 0},
      // A width above one makes the pen solid.
      {L"Pen.Width", L"4", 0, 4, 0},
      {L"Pen.Width", L"1", 0, 1, 0},
      {L"Pen.Style", L"1", 1, 1, 0},
      // A transparent colour is no visible line, whatever the style asked.
      {L"Pen.Color", L"536871167", 5, 1, 0x200000FF},
      {L"Pen.Style", L"0", 5, 1, 0x200000FF},
      {L"Pen.Color", L"255", 5, 1, 255},
      {L"Pen.Style", L"abc", 0, 1, 255},
  };
  // All three pen values are checked after each write, since setting one can change another. The
  // last check makes sure that the type reports the style the canvas has, not the one asked for.
  for (const auto& c : pens) {
    ASSERT_EQ(Set(rect, c.property, c.value), S_OK) << c.value;
    const KXDrawPenInfo pen = Pen(L"r_1");
    EXPECT_EQ(pen.style, c.style) << c.property << " " << c.value;
    EXPECT_EQ(kxDrawGetLXtoPX(context_.canvas, pen.width), c.width) << c.property << " " << c.value;
    EXPECT_EQ(pen.color, c.colour) << c.property << " " << c.value;
    EXPECT_EQ(Value(rect, L"Pen.Style"), std::to_wstring(c.style));
  }
  // State carries over from row to row here too, separately for each shape. r_1 ends with hatch 6
  // asked twice: the first time the colour still has its transparent bit and the result is 7, the
  // second time hatch 3 has dropped the bit and 6 is kept.
  const struct {
    const wchar_t* shape;
    const wchar_t* property;
    const wchar_t* value;
    uint16_t hatch;
    uint32_t colour;
  } brushes[] = {
      // Transparent on a solid brush: the transparent hatch, the bit kept.
      {L"r_1", L"Brush.color", L"536871167", 7, 0x200000FF},
      // On a cross-hatched brush the bit is dropped.
      {L"o_1", L"Brush.color", L"536871167", 3, 0xFF},
      {L"o_1", L"Brush.hatch", L"5", 5, 0xFF},
      // The canvas keeps a transparent brush's colour with the bit: a solid hatch asked
      // stays transparent, a hatched one drops the bit.
      {L"r_1", L"Brush.color", L"255", 7, 0x200000FF},
      {L"r_1", L"Brush.hatch", L"6", 7, 0x200000FF},
      {L"r_1", L"Brush.hatch", L"3", 3, 0xFF},
      {L"r_1", L"Brush.hatch", L"6", 6, 0xFF},
  };
  for (const auto& c : brushes) {
    IMT_TypeQuery* type = TypeOf(c.shape);
    ASSERT_EQ(Set(type, c.property, c.value), S_OK);
    EXPECT_EQ(Brush(c.shape).style, c.hatch) << c.shape << " " << c.property << " " << c.value;
    EXPECT_EQ(Brush(c.shape).color, c.colour) << c.shape << " " << c.property << " " << c.value;
    EXPECT_EQ(Value(type, L"Brush.hatch"), std::to_wstring(c.hatch));
  }
  // The last pen colour and the last brush colour written to r_1 were both 255, and the tool holds
  // that without the transparent bit.
  EXPECT_EQ(context_.bar.colours[1][0], 0xFFu);
}

TEST_F(ShapeKinds, ShapeExpressionsLiveInTheRecord) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  GvControlRecord* record = Record(Named(L"r_1"));
  for (const wchar_t* property : {L"Brush.color", L"Brush.hatch", L"Pen.Color", L"Pen.Style", L"Pen.Width"}) {
    // A property without an expression reads as denied, so the text found after the write can only
    // come from that write.
    EXPECT_EQ(Expression(rect, property), L"(denied)") << property;
    ASSERT_EQ(SetExpr(rect, property, L"if(city='x',1,2)"), S_OK) << property;
    EXPECT_EQ(Expression(rect, property), L"if(city='x',1,2)") << property;
  }
  // The slot is found by the kind and the lower-case field name: the row is Pen.Width in the list
  // but pen.width in the record's table.
  EXPECT_STREQ(record->kindExpressions[pgvKindFieldIndex(GV_KIND_RECTANGLE, L"pen.width")], L"if(city='x',1,2)");
  EXPECT_EQ(SetExprSlot(rect, L"background.mode", L"1"), E_ACCESSDENIED);
  EXPECT_EQ(Expression(rect, L"background.mode"), L"(denied)");
}

TEST_F(ShapeKinds, RoundRectangleCornersKeepTheRectangle) {
  IMT_TypeQuery* round = TypeOf(L"rr_1");
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(Value(round, L"EllipseHeight"), L"6");
  EXPECT_EQ(Value(round, L"EllipseWidth"), L"8");
  const RECT before = Rect(L"rr_1");
  // The corner sizes are written one at a time, and each write has to carry the other along: with
  // the width set to 12 the height is still 6. Text that is no number counts as 0, so abc makes
  // the height 0 and leaves the width at 12.
  ASSERT_EQ(Set(round, L"EllipseWidth", L"12"), S_OK);
  EXPECT_EQ(Value(round, L"EllipseWidth"), L"12");
  EXPECT_EQ(Value(round, L"EllipseHeight"), L"6");
  ASSERT_EQ(Set(round, L"EllipseHeight", L"abc"), S_OK);
  EXPECT_EQ(Value(round, L"EllipseHeight"), L"0");
  EXPECT_EQ(Value(round, L"EllipseWidth"), L"12");
  const RECT after = Rect(L"rr_1");
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(Expression(round, L"EllipseWidth"), L"(denied)");
  EXPECT_EQ(SetExprSlot(round, L"EllipseHeight", L"1"), E_ACCESSDENIED);
  // Two writes went through and the value is 1, so this is a flag and not a count.
  EXPECT_EQ(context_.modified, 1);
}

TEST_F(ShapeKinds, ANonSolidPenStyleHidesTheWidthAndResetsIt) {
  for (const wchar_t* name : {L"r_1", L"l_1"}) {
    IMT_TypeQuery* type = TypeOf(name);
    IKX_PropertyList* list = ListOf(type);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Shown(list, L"Pen.Width")) << name;
    IKX_Property* style = Item(list, L"Pen.Style");
    ASSERT_NE(style, nullptr);
    Text dotted(L"2"), solid(L"0");
    style->SetValueAsString(dotted.object);
    // The item already holds the new style when the type is told, and OnPropertyChanged takes it
    // from there. Emptying the record of modifies just before the call leaves only what the call
    // itself sends.
    g_modifies.clear();
    EXPECT_EQ(type->OnPropertyChanged(list, style, 0), S_OK);
    EXPECT_EQ(Pen(name).style, 2);
    // A single modify is expected, for the width: r_1.pen.width='0' for the rectangle. The style
    // reaches the canvas without an entry of its own.
    ASSERT_EQ(g_modifies.size(), 1u) << name;
    EXPECT_EQ(g_modifies[0], std::wstring(name) + L".pen.width='0'");
    EXPECT_FALSE(Shown(list, L"Pen.Width")) << name;
    // A type attached to the list again starts with the width hidden.
    type->AttachPropertyList(list, 0);
    EXPECT_FALSE(Shown(list, L"Pen.Width")) << name;
    style->SetValueAsString(solid.object);
    g_modifies.clear();
    type->OnPropertyChanged(list, style, 0);
    EXPECT_TRUE(g_modifies.empty());
    EXPECT_TRUE(Shown(list, L"Pen.Width")) << name;
    // Another item changes nothing.
    IKX_Property* tag = Item(list, L"Tag");
    ASSERT_NE(tag, nullptr);
    type->OnPropertyChanged(list, tag, 0);
    EXPECT_EQ(Pen(name).style, 0);
    tag->Release();
    style->Release();
    // The type is not released here and lives on after the test's list, so it is detached before
    // the list goes.
    type->AttachPropertyList(nullptr, 0);
    list->Release();
  }
}

TEST_F(ShapeKinds, LinesArePlacedByTheirEndPoints) {
  IMT_TypeQuery* line = TypeOf(L"l_1");
  ASSERT_NE(line, nullptr);
  int32_t id = 0;
  line->GetSystemTypeID(&id);
  EXPECT_EQ(id, 321);
  EXPECT_EQ(Help(line), L"Gridvale_line");
  const std::vector<std::wstring> rows = {
      L"X1", L"Y1", L"X2", L"Y2", L"background.mode", L"background.color", L"Pen.Color", L"Pen.Style", L"Pen.Width"};
  EXPECT_EQ(Tail(line, rows.size()), rows);
  // The ends read as the source gives them, relative to the band. The background colour does not:
  // the source has colour 0 with background.mode 1, and the row shows 536870912, which is
  // 0x20000000, the transparent bit over colour 0.
  const struct {
    const wchar_t* property;
    const wchar_t* value;
  } reads[] = {{L"X1", L"15"},
               {L"Y1", L"40"},
               {L"X2", L"115"},
               {L"Y2", L"60"},
               {L"background.color", L"536870912"},
               {L"Pen.Color", L"255"},
               {L"Pen.Style", L"0"},
               {L"Pen.Width", L"2"}};
  for (const auto& c : reads) EXPECT_EQ(Value(line, c.property), c.value) << c.property;
  // A line still has the positioned rows, but reading, writing and expressions are all refused for
  // them. Code that handles controls of every kind has to expect E_ACCESSDENIED here and use X1 to
  // Y2 for lines.
  for (const wchar_t* refused : {L"X", L"Y", L"Width", L"Height", L"background.mode"}) {
    EXPECT_EQ(Value(line, refused), Hex(E_ACCESSDENIED)) << refused;
    EXPECT_EQ(SetSlot(line, refused, L"5"), E_ACCESSDENIED) << refused;
    EXPECT_EQ(SetExprSlot(line, refused, L"5"), E_ACCESSDENIED) << refused;
  }
  // Y1 and Y2 are written from the band's top; the other ends stay.
  const int32_t start = kxDrawGetSectionStart(context_.canvas, kxDrawGetSection(context_.canvas, Named(L"l_1")));
  ASSERT_EQ(Set(line, L"Y1", L"30"), S_OK);
  // The band's start is added on writing and taken off on reading, so 30 lands at start + 30 and
  // reads back as 30.
  EXPECT_EQ(Rect(L"l_1").top, start + 30);
  EXPECT_EQ(Value(line, L"Y1"), L"30");
  ASSERT_EQ(Set(line, L"X2", L"abc"), S_OK);
  // Text that is no number is 0 here as well. X2 is now 0 and X1 still 15: the line runs to the
  // left, and its ends are not swapped to give an ordered rectangle.
  EXPECT_EQ(Rect(L"l_1").right, 0);
  EXPECT_EQ(Value(line, L"X1"), L"15");
  // Pens: dotted is one pixel, a wide pen solid, a transparent colour invisible.
  ASSERT_EQ(Set(line, L"Pen.Style", L"2"), S_OK);
  // These steps build on each other: style 2 brings the width from 2 to 1, width 3 brings the
  // style back to 0, and the transparent colour turns the style into 5.
  EXPECT_EQ(Value(line, L"Pen.Width"), L"1");
  ASSERT_EQ(Set(line, L"Pen.Width", L"3"), S_OK);
  EXPECT_EQ(Value(line, L"Pen.Style"), L"0");
  ASSERT_EQ(Set(line, L"Pen.Color", L"536870912"), S_OK);
  EXPECT_EQ(Value(line, L"Pen.Style"), L"5");
  // An opaque background colour, then a transparent one.
  ASSERT_EQ(Set(line, L"background.color", L"65280"), S_OK);
  EXPECT_EQ(Value(line, L"background.color"), L"65280");
  ASSERT_EQ(Set(line, L"background.color", L"536870912"), S_OK);
  EXPECT_EQ(Value(line, L"background.color"), L"536870912");
  // Expressions of the ends and the pen live in the record.
  GvControlRecord* record = Record(Named(L"l_1"));
  // The second end uses the size fields: the expression of X2 is kept in widthExpression and that
  // of Y2 in heightExpression. The table holds the addresses of the pointers, because the writes
  // below store new pointers that must be read afterwards.
  const struct {
    const wchar_t* property;
    wchar_t** field;
  } fields[] = {{L"X1", &record->xExpression},
                {L"Y1", &record->yExpression},
                {L"X2", &record->widthExpression},
                {L"Y2", &record->heightExpression}};
  for (const auto& c : fields) {
    ASSERT_EQ(SetExpr(line, c.property, L"10 + 1"), S_OK) << c.property;
    ASSERT_NE(*c.field, nullptr) << c.property;
    EXPECT_STREQ(*c.field, L"10 + 1");
    EXPECT_EQ(Expression(line, c.property), L"10 + 1");
  }
  ASSERT_EQ(SetExpr(line, L"Pen.Width", L"2"), S_OK);
  EXPECT_EQ(Expression(line, L"Pen.Width"), L"2");
}

// In thousandths of an inch the ends show three decimals.
const wchar_t kInchSource[] =
    L"release 17;\r\ngridvale(units=2 processing=0)\r\nheader(height=400)\r\ndetail(height=2000)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"line(band=detail x1=\"1500\" y1=\"400\" x2=\"2500\" y2=\"400\" pen.style=\"0\" pen.width=\"10\" "
    L"pen.color=\"0\" background.mode=\"1\" background.color=\"0\" name=l_1)\r\n";

// Only the source differs. The tests of the base fixture do not run again for this class, as gtest
// ties each TEST_F to the fixture it names.
class InchLines : public ShapeKinds {
 protected:
  const wchar_t* Source() override { return kInchSource; }
};

TEST_F(InchLines, EndPointsInThousandthsOfAnInch) {
  IMT_TypeQuery* line = TypeOf(L"l_1");
  ASSERT_NE(line, nullptr);
  // The canvas holds whole thousandths and the text shows them divided by 1000: 1500 reads as
  // 1.500, and 1.25 is stored as 1250 and reads back with its third decimal as 1.250.
  EXPECT_EQ(Value(line, L"X1"), L"1.500");
  EXPECT_EQ(Value(line, L"X2"), L"2.500");
  ASSERT_EQ(Set(line, L"X1", L"1.25"), S_OK);
  EXPECT_EQ(Rect(L"l_1").left, 1250);
  EXPECT_EQ(Value(line, L"X1"), L"1.250");
}

TEST_F(ShapeKinds, PictureValuesFileColourAndOriginalSize) {
  IMT_TypeQuery* picture = TypeOf(L"p_1");
  ASSERT_NE(picture, nullptr);
  int32_t id = 0;
  picture->GetSystemTypeID(&id);
  EXPECT_EQ(id, 315);
  EXPECT_EQ(Help(picture), L"Gridvale_picture");
  const std::vector<std::wstring> rows = {
      L"Invert",         L"border",       L"Filename",       L"transparentcolor",
      L"transparency",   L"OriginalSize", L"AccessibleName", L"AccessibleDescription",
      L"AccessibleRole", L"Enabled",      L"FocusRectangle"};
  EXPECT_EQ(Tail(picture, rows.size()), rows);
  const std::vector<std::wstring> names = Names(picture);
  EXPECT_EQ(std::find(names.begin(), names.end(), L"background.color"), names.end());
  EXPECT_EQ(Value(picture, L"Filename"), L"kx_missing_picture.bmp");
  EXPECT_EQ(Value(picture, L"transparentcolor"), L"");
  GvControlRecord* record = Record(Named(L"p_1"));
  // A colour and back: an empty text is no transparent colour.
  const struct {
    const wchar_t* value;
    uint32_t canvas;
    const wchar_t* shown;
    // The record's own text after the write, null when the field must be gone: an empty value
    // removes the field and does not leave an empty text behind. The rows go through colour, none,
    // colour, another colour and none, so both replacing and removing are covered.
    const wchar_t* kept;
  } colours[] = {{L"255", 255, L"255", L"255"},
                 {L"", 0x20000000, L"", nullptr},
                 {L"12", 12, L"12", L"12"},
                 {L"7", 7, L"7", L"7"},
                 {L"", 0x20000000, L"", nullptr}};
  for (const auto& c : colours) {
    ASSERT_EQ(Set(picture, L"transparentcolor", c.value), S_OK);
    EXPECT_EQ(kxDrawGetBitmapTransparentColor(context_.canvas, Named(L"p_1")), c.canvas) << c.value;
    EXPECT_EQ(Value(picture, L"transparentcolor"), c.shown) << c.value;
    const wchar_t* kept = pgvKindField(record, L"transparentcolor");
    // Null is turned into a word first, since a wstring cannot be built from a null pointer.
    EXPECT_EQ(kept ? std::wstring(kept) : L"(none)", c.kept ? c.kept : L"(none)") << c.value;
  }
  // A new file is the record's too (the source is written from it).
  ASSERT_EQ(Set(picture, L"Filename", L"kx_other.bmp"), S_OK);
  EXPECT_EQ(Value(picture, L"Filename"), L"kx_other.bmp");
  // For a picture the first kind text is the file name, while for a text control the same slot
  // holds the expression of Text. What a slot means depends on the record's kind.
  ASSERT_NE(record->kindTexts[0], nullptr);
  EXPECT_STREQ(record->kindTexts[0], L"kx_other.bmp");
  // Original size: Height clears it, a new file keeps it.
  ASSERT_EQ(Set(picture, L"OriginalSize", L"yes"), S_OK);
  EXPECT_EQ(Value(picture, L"OriginalSize"), L"yes");
  ASSERT_EQ(Set(picture, L"Filename", L"kx_third.bmp"), S_OK);
  EXPECT_EQ(Value(picture, L"OriginalSize"), L"yes");
  ASSERT_EQ(Set(picture, L"Height", L"44"), S_OK);
  // Writing the height ends the original size, although nothing wrote to the switch itself. The
  // capitalised Yes after it does not count as yes and leaves the switch at no.
  EXPECT_EQ(Value(picture, L"OriginalSize"), L"no");
  ASSERT_EQ(Set(picture, L"OriginalSize", L"Yes"), S_OK);
  EXPECT_EQ(Value(picture, L"OriginalSize"), L"no");
  // Switches compare exact texts.
  const struct {
    // An unrecognised text still returns S_OK. Enabled goes through no, yes and Yes, so the last
    // one has to switch an enabled picture off and is not merely ignored.
    const wchar_t* property;
    const wchar_t* value;
    const wchar_t* shown;
  } switches[] = {{L"Enabled", L"no", L"no"},   {L"Enabled", L"yes", L"yes"},    {L"Enabled", L"Yes", L"no"},
                  {L"Invert", L"1", L"1"},      {L"Invert", L"0", L"0"},         {L"FocusRectangle", L"yes", L"yes"},
                  {L"border", L"2", L"2"},      {L"transparency", L"40", L"40"}, {L"AccessibleRole", L"9", L"9"},
                  {L"AccessibleName", L"", L""}};
  for (const auto& c : switches) {
    ASSERT_EQ(Set(picture, c.property, c.value), S_OK) << c.property;
    EXPECT_EQ(Value(picture, c.property), c.shown) << c.property << " " << c.value;
  }
  // Expressions: border, transparency, enabled and the accessible texts; the others none.
  for (const wchar_t* property :
       {L"border", L"transparency", L"Enabled", L"AccessibleName", L"AccessibleDescription"}) {
    ASSERT_EQ(SetExpr(picture, property, L"if(city='x',1,0)"), S_OK) << property;
    EXPECT_EQ(Expression(picture, property), L"if(city='x',1,0)") << property;
  }
  // These two expressions have fields of their own in the record, outside the per-kind array, and
  // text controls keep theirs in the same fields.
  EXPECT_STREQ(record->transparencyExpressions[0], L"if(city='x',1,0)");
  EXPECT_STREQ(record->enabledExpression, L"if(city='x',1,0)");
  for (const wchar_t* property : {L"Invert", L"Filename", L"transparentcolor", L"OriginalSize", L"FocusRectangle"}) {
    EXPECT_EQ(SetExprSlot(picture, property, L"1"), E_ACCESSDENIED) << property;
    EXPECT_EQ(Expression(picture, property), L"(denied)") << property;
  }
}

// The control-window factories make the kinds over a report control.
TEST_F(ShapeKinds, ControlWindowFactoriesMakeTheKinds) {
  GveObject* report = GveCreateFromSyntax(kShapeSource, nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  // The class must be registered before a control can be created from it. The control gets the
  // report made here, which is separate from the one on the fixture's canvas.
  ASSERT_NE(GveRegisterControlClass(), 0);
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report);
  ASSERT_NE(control, nullptr);
  using Factory = HRESULT(__stdcall*)(IKcServiceSite*, HWND, IKcString*, IMT_TypeQuery**);
  const struct {
    Factory make;
    const wchar_t* object;
    int32_t systemId;
    // The last row differs between most kinds, so it shows which list was registered, and its
    // value shows that reads get through to the report.
    const wchar_t* last;
    const wchar_t* value;
  } cases[] = {{PGV_MTCreateRect, L"r_1", 352, L"Pen.Width", L"3"},
               {PGV_MTCreateOval, L"o_1", 351, L"Pen.Width", L"1"},
               {PGV_MTCreateRoundRect, L"rr_1", 353, L"EllipseWidth", L"8"},
               {PGV_MTCreateLine, L"l_1", 321, L"Pen.Width", L"2"},
               {PGV_MTCreateBitmap, L"p_1", 315, L"FocusRectangle", L"no"}};
  for (const auto& c : cases) {
    Text name(c.object);
    IMT_TypeQuery* type = nullptr;
    ASSERT_EQ(c.make(nullptr, control, name.object, &type), S_OK) << c.object;
    ASSERT_NE(type, nullptr);
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    EXPECT_EQ(id, c.systemId) << c.object;
    Text typeName;
    type->GetName(typeName.out());
    EXPECT_EQ(typeName.str(), c.object);
    const std::vector<std::wstring> names = Names(type);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), c.last) << c.object;
    // The variables read the control's report.
    EXPECT_EQ(Value(type, c.last), c.value) << c.object;
    // A count of 0 proves that the factory gave the caller the only reference and kept none. The
    // call after it checks that a null result pointer is refused with E_POINTER.
    EXPECT_EQ(type->Release(), 0u);
    EXPECT_EQ(c.make(nullptr, control, name.object, nullptr), E_POINTER);
  }
  // The control was created over the report, so the window goes first and the report after it.
  DestroyWindow(control);
  GveDestroyObject(report);
}

}  // namespace
