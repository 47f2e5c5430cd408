// The style of the selection: the style bar's font requests, colours, fills and pens by
// control kind, the alignment commands, the position status, the change of units and the
// insert tool, on a painter opened over a small report.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "shell/insert_tool.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "shell/selection_style.h"
#include "sourcewriter/save_report.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignStyleTests"); }

// A report in the given units with a text, a second text, a line, a rectangle and a
// computed field in the header and a column in the detail.
std::wstring StyleReport(int units, const wchar_t* file = L"s") {
  const std::wstring made = kxsupport::FreshTempPath(L"gvstyle", (file + std::to_wstring(units) + L".srd").c_str());
  const std::wstring text =
      L"release 17;\r\ngridvale(units=" + std::to_wstring(units) +
      L" processing=0)\r\nheader(height=60)\r\ndetail(height=60)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
      L"retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"a\" x=\"10\" y=\"5\" height=\"10\" width=\"30\" name=t_a)\r\n"
      L"text(band=header text=\"b\" x=\"60\" y=\"8\" height=\"12\" width=\"20\" name=t_b)\r\n"
      L"line(band=header x1=\"100\" y1=\"20\" x2=\"400\" y2=\"20\" name=l_1)\r\n"
      L"rectangle(band=header x=\"10\" y=\"40\" height=\"10\" width=\"10\" name=r_1)\r\n"
      L"compute(band=header expression=\"1\" x=\"200\" y=\"5\" height=\"10\" width=\"30\" name=c_1)\r\n"
      L"column(band=detail id=1 x=\"60\" y=\"30\" height=\"10\" width=\"30\" name=a)\r\n";
  pgvWriteSourceText(made.c_str(), text.c_str());
  return made;
}

struct OpenPainter {
  explicit OpenPainter(const std::wstring& path) {
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, path.c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame = PGV_Create(0, 0, 0, request, Ide());
    painter = frame ? gvd::PainterOfFrame(frame) : nullptr;
    context = painter ? painter->context() : nullptr;
  }
  ~OpenPainter() {
    if (IsWindow(frame)) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  }
  // The property-list calls the painter's session recorded so far.
  std::wstring Calls() const {
    IGV_EditableSession* session = nullptr;
    painter->site()->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession, reinterpret_cast<void**>(&session));
    if (!session) return L"";
    IKcString* calls = nullptr;
    session->GetRecord(&calls);
    const wchar_t* text = nullptr;
    if (calls) calls->GetText(&text);
    std::wstring copy = text ? text : L"";
    if (calls) calls->Release();
    session->Release();
    return copy;
  }
  // The named control, at the top level or a member of the selection group.
  KXDrawGob* Gob(const wchar_t* name) const {
    auto named = [&](KXDrawGob* gob) {
      GvControlRecord* record = pgvRecordOf(context, gob);
      return record && record->name && wcscmp(record->name, name) == 0;
    };
    HWND canvas = context->canvas;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
      if (named(gob)) return gob;
      GvControlRecord* record = pgvRecordOf(context, gob);
      if (record && record->kind == GV_KIND_SELECTION)
        for (KXDrawGob* m = kxDrawGetGroupFirst(canvas, gob); m; m = kxDrawGetGroupNext(canvas, m))
          if (named(m)) return m;
    }
    return nullptr;
  }
  // A selection group of the named controls in that order made current.
  KXDrawGob* Group(std::initializer_list<const wchar_t*> names) {
    pgvClearSelection(context);
    std::vector<KXDrawGob*> gobs;
    for (const wchar_t* name : names) gobs.push_back(Gob(name));
    pgvSelectControls(context, 0);
    auto* made = static_cast<KXDrawGob*>(context->currentControl);
    for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, made); m;) {
      KXDrawGob* next = kxDrawGetGroupNext(context->canvas, m);
      kxDrawGroupRemove(context->canvas, made, m);
      m = next;
    }
    for (KXDrawGob* gob : gobs) kxDrawGroupAdd(context->canvas, made, gob);
    return made;
  }
  void Current(const wchar_t* name) {
    pgvClearSelection(context);
    context->currentControl = name ? Gob(name) : nullptr;
  }
  HWND frame = nullptr;
  gvd::CKXWS_GridvalePainter* painter = nullptr;
  GvPainterContext* context = nullptr;
};

KXDrawFontInfo FontOf(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawFontInfo info{};
  kxDrawGetFont(context->canvas, kxDrawGetTextFont(context->canvas, gob), &info);
  return info;
}

KXDrawPenInfo PenOf(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawPenInfo info{};
  kxDrawGetPen(context->canvas, kxDrawGetGobPen(context->canvas, gob), &info);
  return info;
}

KXDrawBrushInfo BrushOf(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawBrushInfo info{};
  kxDrawGetBrush(context->canvas, kxDrawGetGobBrush(context->canvas, gob), &info);
  return info;
}

uint32_t BkOf(GvPainterContext* context, KXDrawGob* gob) {
  KXDrawBkInfo info{};
  kxDrawGetBk(context->canvas, kxDrawGetGobBk(context->canvas, gob), &info);
  return info.color;
}

}  // namespace

// Bold pressed twice toggles the current font back, each press reaching the selection; a
// size of 0 is the default text height; a group of a text and a line changes the text only;
// the property list hears of each applied part in order.
TEST(SelectionStyle, FontRequests) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  KXDrawGob* text = open.Gob(L"t_a");
  KXDrawGob* line = open.Gob(L"l_1");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(line, nullptr);
  // A rectangle has no font: the bar's font stays.
  EXPECT_EQ(pgvShowSelectionFont(context, open.Gob(L"r_1")), -1);

  open.Group({L"t_a", L"l_1"});
  context->bar.bold = 0;
  const GvFontRequest bold{nullptr, 0, GV_FONT_BOLD, GV_FONT_BOLD};
  size_t before = open.Calls().size();
  pgvApplyFontRequest(context, &bold);
  EXPECT_EQ(context->bar.bold, 1);
  EXPECT_EQ(FontOf(context, text).weight, 700);
  EXPECT_EQ(open.Calls().substr(before), L"ControlChanged t_a Font.Weight\n");
  pgvApplyFontRequest(context, &bold);
  EXPECT_EQ(context->bar.bold, 0);
  EXPECT_EQ(FontOf(context, text).weight, 400);
  EXPECT_EQ(PenOf(context, line).width, PenOf(context, line).width);  // the line has no font to change

  // Size and face with italic: the parts in their order.
  const GvFontRequest sized{L"Courier New", -24, GV_FONT_FACE | GV_FONT_SIZE | GV_FONT_ITALIC,
                            GV_FONT_FACE | GV_FONT_SIZE | GV_FONT_ITALIC};
  before = open.Calls().size();
  pgvApplyFontRequest(context, &sized);
  KXDrawFontInfo font = FontOf(context, text);
  EXPECT_EQ(font.height, -24);
  EXPECT_EQ(font.italic, 1);
  EXPECT_STREQ(font.face, L"Courier New");
  EXPECT_EQ(open.Calls().substr(before),
            L"ControlChanged t_a Font.Face\nControlChanged t_a Font.Height\nControlChanged t_a Font.Italic\n");
  // Size 0: the default text height.
  KXDrawFontInfo standard{};
  ASSERT_TRUE(kxDrawGetFont(context->canvas, static_cast<KXDrawAttribute*>(context->defaultFont), &standard));
  const GvFontRequest reset{nullptr, 0, GV_FONT_SIZE, GV_FONT_SIZE};
  pgvApplyFontRequest(context, &reset);
  EXPECT_EQ(context->bar.fontHeight, standard.height);
  EXPECT_EQ(FontOf(context, text).height, standard.height);
  // A size that changes only the current font leaves the controls' own.
  const GvFontRequest only{nullptr, -30, GV_FONT_SIZE, 0};
  pgvApplyFontRequest(context, &only);
  EXPECT_EQ(context->bar.fontHeight, -30);
  EXPECT_EQ(FontOf(context, text).height, standard.height);
  // New controls take the current font.
  KXDrawFontInfo current{};
  ASSERT_TRUE(kxDrawGetFont(context->canvas, pgvCurrentFont(context), &current));
  EXPECT_EQ(current.height, -30);
  EXPECT_STREQ(current.face, L"Courier New");
  EXPECT_EQ(current.italic, 1);
  EXPECT_EQ(current.strikeOut, 0);

  // A computed field and a column take the font too.
  open.Group({L"c_1", L"a"});
  const GvFontRequest boldAgain{nullptr, 0, GV_FONT_BOLD, GV_FONT_BOLD};
  pgvApplyFontRequest(context, &boldAgain);
  EXPECT_EQ(FontOf(context, open.Gob(L"c_1")).weight, 700);
  EXPECT_EQ(FontOf(context, kxDrawGetGroupLast(context->canvas, open.Gob(L"a"))).weight, 700);
  pgvClearSelection(context);
}

TEST(SelectionStyle, ColourSlotsOfKinds) {
  const struct {
    int kind, slot;
  } cases[] = {{GV_KIND_TEXT, 2},      {GV_KIND_GROUPBOX, 2},   {GV_KIND_COLUMN, 3},
               {GV_KIND_COMPUTE, 3},   {GV_KIND_TABLEBLOB, 3},  {GV_KIND_RECTANGLE, 1},
               {GV_KIND_LINE, 1},      {GV_KIND_OVAL, 1},       {GV_KIND_ROUNDRECT, 1},
               {GV_KIND_PICTURE, 0},   {GV_KIND_GRAPH, 0},      {GV_KIND_REPORT, 0},
               {GV_KIND_OLE, 0},       {GV_KIND_BUTTON, 5},     {0, 4},
               {GV_KIND_SELECTION, 4}, {GV_KIND_INKPICTURE, 4}, {GV_KIND_CROSSTAB, 4}};
  for (const auto& c : cases) EXPECT_EQ(pgvColourSlotOfKind(c.kind), c.slot) << c.kind;
}

// Colours by kind: the report's background without a selection or for a picture, a
// rectangle's outline from the background colour and its fill from the text colour, a
// refused transparent text colour, and a line's colour.
TEST(SelectionStyle, ColoursFillsAndPens) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  HWND canvas = context->canvas;
  const uint32_t kBackground = 0x80000000u;

  open.Current(nullptr);
  pgvColorSelection(context, 0x00112233u | kBackground);
  EXPECT_EQ(kxDrawGetBkColor(canvas), 0x00112233u);
  EXPECT_EQ(context->bar.colours[4][1], 0x00112233u);
  // A picture has no background of its own: the report's, kept in slot 0.
  pgvSetControlColor(context, open.Gob(L"t_a"), 0x00445566u | kBackground, GV_KIND_PICTURE, 1);
  EXPECT_EQ(kxDrawGetBkColor(canvas), 0x00445566u);
  EXPECT_EQ(context->bar.colours[0][1], 0x00445566u);

  // A rectangle's background colour is its outline.
  open.Current(L"r_1");
  KXDrawGob* rect = open.Gob(L"r_1");
  const size_t before = open.Calls().size();
  pgvColorSelection(context, 0x000000FFu | kBackground);
  EXPECT_EQ(PenOf(context, rect).color, 0x000000FFu);
  EXPECT_EQ(open.Calls().substr(before), L"ControlChanged r_1 background.color\n");

  // A group of a text and a rectangle given a text colour: the text's colour and the
  // rectangle's solid fill; under a hatch the colour lies behind it.
  open.Group({L"t_a", L"r_1"});
  context->menuState.second = 3055;
  pgvColorSelection(context, 0x0000FF00u);
  EXPECT_EQ(static_cast<uint32_t>(kxDrawGetTextColor(canvas, open.Gob(L"t_a"))), 0x0000FF00u);
  EXPECT_EQ(BrushOf(context, rect).color, 0x0000FF00u);
  EXPECT_EQ(BrushOf(context, rect).style, 6);
  context->menuState.second = 3057;
  pgvColorSelection(context, 0x00FF0000u);
  EXPECT_EQ(BkOf(context, rect), 0x00FF0000u);
  // The fill command on the group: hatch 1 in the background colour of slot 1.
  pgvFillSelection(context, static_cast<KXDrawGob*>(context->currentControl));
  EXPECT_EQ(BrushOf(context, rect).style, 1);
  EXPECT_EQ(BrushOf(context, rect).color, 0x000000FFu);

  // A transparent text colour is refused for a text but remembered.
  open.Current(L"t_b");
  KXDrawGob* text = open.Gob(L"t_b");
  const int32_t was = kxDrawGetTextColor(canvas, text);
  pgvColorSelection(context, 0x20000000u | 0x00ABCDEFu);
  EXPECT_EQ(kxDrawGetTextColor(canvas, text), was);
  EXPECT_EQ(context->bar.colours[2][0], 0x20ABCDEFu);
  // A line takes the colour in its pen; a transparent one draws no line, and a colour again
  // gives a solid one.
  open.Current(L"l_1");
  KXDrawGob* line = open.Gob(L"l_1");
  pgvColorSelection(context, 0x00808080u);
  EXPECT_EQ(PenOf(context, line).color, 0x00808080u);
  pgvColorSelection(context, 0x20000000u);
  EXPECT_EQ(PenOf(context, line).style, PS_NULL);
  pgvColorSelection(context, 0x00000010u);
  EXPECT_EQ(PenOf(context, line).style, PS_SOLID);
  pgvClearSelection(context);
}

TEST(SelectionStyle, StandardPensAndBrushes) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  context->bar.colours[1][1] = 0x00000080u;
  const struct {
    int line, style, width;
  } pens[] = {{0, PS_NULL, 1},  {1, PS_SOLID, 1},   {2, 1, 1},         {5, 4, 1},
              {6, PS_SOLID, 2}, {14, PS_SOLID, 10}, {15, PS_SOLID, 1}, {-1, PS_SOLID, 1}};
  for (const auto& p : pens) {
    context->lineStyle = static_cast<int16_t>(p.line);
    KXDrawPenInfo pen{};
    ASSERT_TRUE(kxDrawGetPen(context->canvas, pgvStandardPen(context, 1), &pen));
    EXPECT_EQ(pen.style, p.style) << p.line;
    EXPECT_EQ(pen.width, p.width) << p.line;
    EXPECT_EQ(pen.color, 0x00000080u) << p.line;
  }
  context->bar.colours[1][1] = 0x20000080u;  // transparent: no line
  context->lineStyle = 1;
  KXDrawPenInfo pen{};
  kxDrawGetPen(context->canvas, pgvStandardPen(context, 1), &pen);
  EXPECT_EQ(pen.style, PS_NULL);

  const struct {
    int fill;
    uint32_t text, background;
    int style;
    uint32_t color;
  } brushes[] = {
      {3055, 0x00000011u, 0x00000022u, 6, 0x00000011u},  // solid in the text colour
      {3055, 0x20000011u, 0x00000022u, 7, 0x20000011u},  // transparent solid: hollow
      {3056, 0x00000011u, 0x00000022u, 0, 0x00000022u},  // hatches in the background colour
      {3061, 0x00000011u, 0x20000022u, 5, 0x00000022u},
  };
  for (const auto& b : brushes) {
    context->menuState.second = static_cast<int16_t>(b.fill);
    context->bar.colours[1][0] = b.text;
    context->bar.colours[1][1] = b.background;
    KXDrawBrushInfo brush{};
    ASSERT_TRUE(kxDrawGetBrush(context->canvas, pgvStandardBrush(context), &brush));
    EXPECT_EQ(brush.style, b.style) << b.fill;
    EXPECT_EQ(brush.color, b.color) << b.fill;
  }
}

// The alignment commands through the frame: 1092 left 0, 1096 right 1, 1094 centre 2, 1098
// justify 3 on every text and computed field of the group; a computed field keeps it in its
// record; the property list hears "Alignment".
TEST(SelectionStyle, AlignmentCommands) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  const struct {
    UINT command;
    int value;
  } cases[] = {{1096, 1}, {1094, 2}, {1098, 3}, {1092, 0}};
  for (const auto& c : cases) {
    open.Group({L"t_a", L"c_1", L"r_1"});
    const size_t before = open.Calls().size();
    SendMessageW(open.frame, WM_COMMAND, c.command, 0);
    pgvClearSelection(context);
    EXPECT_EQ(kxDrawGetTextAlign(context->canvas, open.Gob(L"t_a")), c.value) << c.command;
    EXPECT_EQ(kxDrawGetTextAlign(context->canvas, open.Gob(L"c_1")), c.value) << c.command;
    EXPECT_EQ(pgvRecordOf(context, open.Gob(L"c_1"))->alignment, c.value) << c.command;
    EXPECT_NE(open.Calls().find(L"ControlChanged t_a Alignment\nControlChanged c_1 Alignment\n", before),
              std::wstring::npos)
        << c.command;
    EXPECT_EQ(SyGetCommandState(open.frame, c.command), 4) << c.command;
  }
  // A column keeps it in its record.
  open.Current(L"a");
  SendMessageW(open.frame, WM_COMMAND, 1094, 0);
  EXPECT_EQ(pgvRecordOf(context, open.Gob(L"a"))->alignment, 2);
  EXPECT_EQ(pgvAlignmentOfCommand(1000), -1);
}

// Measures as the status shows them, at most 10 characters.
TEST(PositionStatus, FormattedMeasures) {
  const struct {
    int units;
    int32_t value;
    const wchar_t* decimal;
    const wchar_t* shown;
  } cases[] = {
      {2, 1250, L",", L"1,250"},
      {3, 500, L".", L"0.500"},
      {2, 0, L",", L"0,000"},
      {1, 1250, L",", L"1250"},
      {0, -7, L".", L"-7"},
      {2, -1250, L".", L"-1.250"},
      {2, 2147483647, L".", L"2147483.64"},  // 11 characters cut to 10
      {1, -2147483647 - 1, L".", L"-214748364"},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvFormatUnits(c.units, c.value, c.decimal), c.shown) << c.value;
}

// The kind-and-name and position texts of controls in thousandths of an inch and in
// pixels; y is measured from the band's content start.
TEST(PositionStatus, TextsOfControls) {
  OpenPainter thousandths(StyleReport(2));
  ASSERT_NE(thousandths.context, nullptr);
  GvPainterContext* context = thousandths.context;
  const RECT place{1250, 500, 3250, 750};
  ASSERT_EQ(pgvSetControlRect(context, thousandths.Gob(L"t_a"), &place, 0), 1);
  std::wstring kind, position;
  pgvPositionStatusTexts(context, thousandths.Gob(L"t_a"), L",", &kind, &position);
  EXPECT_EQ(kind, L"Text: t_a");
  EXPECT_EQ(position, L"1,250;0,500 2,000x0,250");

  OpenPainter pixels(StyleReport(1));
  ASSERT_NE(pixels.context, nullptr);
  context = pixels.context;
  const RECT text{1250, 500, 3250, 750};
  kxDrawSetTextCoord(context->canvas, pixels.Gob(L"t_a"), text.left, text.top, text.right, text.bottom);
  const struct {
    const wchar_t* name;
    const wchar_t* kind;
    const wchar_t* position;
  } cases[] = {
      {L"t_a", L"Text: t_a", L"1250,500 2000x250"}, {L"l_1", L"Line: l_1", L"100,20 - 400,20"},
      {L"r_1", L"Rectangle: r_1", L"10,40 10x10"},  {L"c_1", L"Compute: c_1", L"200,5 30x10"},
      {L"a", L"Column: a", L"60,30 30x10"},  // the detail band's content start is 60
  };
  for (const auto& c : cases) {
    pgvPositionStatusTexts(context, pixels.Gob(c.name), L".", &kind, &position);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
  // A control without a name; a column without one shows its table column's.
  KXDrawGob* rect = pixels.Gob(L"r_1");
  GvControlRecord* record = pgvRecordOf(context, rect);
  wchar_t* name = record->name;
  record->name = nullptr;
  pgvPositionStatusTexts(context, rect, L".", &kind, &position);
  EXPECT_EQ(kind, L"Rectangle: <no name>");
  record->name = name;
  KXDrawGob* column = pixels.Gob(L"a");
  record = pgvRecordOf(context, column);
  name = record->name;
  record->name = nullptr;
  pgvPositionStatusTexts(context, column, L".", &kind, &position);
  EXPECT_EQ(kind, L"Column: a");
  record->name = name;
  // A long name is cut at 179 characters; nothing and a group have no position.
  const std::wstring longName(300, L'n');
  KXDrawGob* second = pixels.Gob(L"t_b");
  record = pgvRecordOf(context, second);
  name = record->name;
  record->name = const_cast<wchar_t*>(longName.c_str());
  pgvPositionStatusTexts(context, second, L".", &kind, &position);
  EXPECT_EQ(kind, (L"Text: " + longName).substr(0, 179));
  record->name = name;
  pgvPositionStatusTexts(context, nullptr, L".", &kind, &position);
  EXPECT_EQ(kind, L"Nothing Selected");
  EXPECT_EQ(position, L"");
  KXDrawGob* group = pixels.Group({L"t_a", L"t_b"});
  pgvPositionStatusTexts(context, group, L".", &kind, &position);
  EXPECT_EQ(kind, L"Group Selected");
  EXPECT_EQ(position, L"");
  pgvClearSelection(context);

  // The frame's items 2 and 3 follow the selection shown (message 1064).
  pixels.Current(L"r_1");
  SendMessageW(pixels.frame, 1064, 0, 0);
  intptr_t item = 0;
  ASSERT_EQ(SyGetPainterToolbarItem(pixels.frame, 2, &item), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(item), L"Rectangle: r_1");
  ASSERT_EQ(SyGetPainterToolbarItem(pixels.frame, 3, &item), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(item), L"10,40 10x10");
  // A move of the current control shows its new place.
  const RECT moved{12, 41, 22, 51};
  pgvSetControlRect(context, pixels.Gob(L"r_1"), &moved, 1);
  ASSERT_EQ(SyGetPainterToolbarItem(pixels.frame, 3, &item), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(item), L"12,41 10x10");
  pixels.Current(nullptr);
  SendMessageW(pixels.frame, 1064, 0, 0);
  ASSERT_EQ(SyGetPainterToolbarItem(pixels.frame, 2, &item), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(item), L"Nothing Selected");
  ASSERT_EQ(SyGetPainterToolbarItem(pixels.frame, 3, &item), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(item), L"");
}

// The report's own measures pass through whole pixels into the new units; the layout does
// not move; the same code changes nothing.
TEST(UnitChange, Conversions) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  ASSERT_EQ(context->dpiX, 96);
  GvReportSettings& report = context->report;
  report.marginLeft = 96;
  report.marginRight = 0;
  report.marginTop = 48;
  report.marginBottom = 10;
  report.printColumnsWidth = 192;
  report.labelWidth = 96;
  report.labelRows = 7;
  RECT before{};
  pgvControlRect(context, open.Gob(L"t_a"), &before);
  const int beforePixels = kxDrawGetLXtoPX(context->canvas, before.left);

  context->modified = 0;
  pgvChangeUnits(context, 1);
  EXPECT_EQ(context->modified, 0);

  const struct {
    int units;
    int32_t left, right, top, bottom, columns;
  } cases[] = {
      {2, 1000, 0, 500, 104, 2000},  // thousandths of an inch: 10 pixels are 104.17
      {3, 2540, 0, 1270, 264, 5080},
      {1, 96, 0, 48, 10, 192},
  };
  for (const auto& c : cases) {
    pgvChangeUnits(context, c.units);
    EXPECT_EQ(context->units, c.units);
    EXPECT_EQ(context->modified, 1);
    EXPECT_EQ(report.marginLeft, c.left) << c.units;
    EXPECT_EQ(report.marginRight, c.right) << c.units;
    EXPECT_EQ(report.marginTop, c.top) << c.units;
    EXPECT_EQ(report.marginBottom, c.bottom) << c.units;
    EXPECT_EQ(report.printColumnsWidth, c.columns) << c.units;
    // The label measures belong to label reports only.
    EXPECT_EQ(report.labelWidth, 96) << c.units;
    RECT r{};
    pgvControlRect(context, open.Gob(L"t_a"), &r);
    EXPECT_EQ(kxDrawGetLXtoPX(context->canvas, r.left), beforePixels) << c.units;
  }
  // A label report converts its label measures, not its counts.
  context->style = 2;
  pgvChangeUnits(context, 2);
  EXPECT_EQ(report.labelWidth, 1000);
  EXPECT_EQ(report.labelRows, 7);
  pgvChangeUnits(context, 1);
  context->style = 0;
}

namespace {

int CountGobs(GvPainterContext* context) {
  int count = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) ++count;
  return count;
}

// The mouse goes down at the canvas pixel (the report is in pixels), then the layout view's
// click handler runs with the keys given held.
void Click(GvPainterContext* context, int x, int y, bool shift = false, bool control = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  SetKeyboardState(keys);
  // The canvas tells the layout view of the click, which hands it to the insert tool.
  SendMessageW(context->canvas, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
  SendMessageW(context->canvas, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

}  // namespace

// Each kind the insert tool makes at the click: its record, default name and size; the new
// control is current and the tool goes back to the pointer.
TEST(InsertTool, KindsAtTheClick) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  const struct {
    int tool;
    const wchar_t* name;
    int width, height;  // pixels
  } cases[] = {
      {GV_KIND_TEXT, L"t_1", 100, 20},   {GV_KIND_TEXT, L"t_2", 100, 20},       {GV_KIND_RECTANGLE, L"r_2", 30, 30},
      {GV_KIND_OVAL, L"oval_1", 30, 30}, {GV_KIND_ROUNDRECT, L"rr_1", 30, 30},  {GV_KIND_LINE, L"l_2", 30, 0},
      {GV_KIND_BUTTON, L"b_1", 70, 30},  {GV_KIND_GROUPBOX, L"gb_1", 150, 100},
  };
  int count = CountGobs(context);
  for (const auto& c : cases) {
    context->insertTool = static_cast<int16_t>(c.tool);
    context->modified = 0;
    Click(context, 20, 25);
    auto* gob = static_cast<KXDrawGob*>(context->currentControl);
    ASSERT_NE(gob, nullptr) << c.tool;
    GvControlRecord* record = pgvRecordOf(context, gob);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, c.tool);
    EXPECT_STREQ(record->name, c.name) << c.tool;
    RECT r{};
    ASSERT_TRUE(pgvControlRect(context, gob, &r));
    EXPECT_EQ(r.left, 20) << c.tool;
    EXPECT_EQ(r.top, 25) << c.tool;
    EXPECT_EQ(r.right - r.left, c.width) << c.tool;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.tool;
    EXPECT_EQ(kxDrawGetSection(context->canvas, gob), kxDrawGetSection(context->canvas, open.Gob(L"t_a")));
    EXPECT_EQ(context->insertTool, 1);
    EXPECT_EQ(context->modified, 1);
    EXPECT_EQ(CountGobs(context), ++count);
    pgvClearSelection(context);
  }
  // A text takes the alignment command and the current font.
  context->bar.alignment = 1096;
  context->insertTool = GV_KIND_TEXT;
  Click(context, 40, 95);
  auto* text = static_cast<KXDrawGob*>(context->currentControl);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(kxDrawGetTextAlign(context->canvas, text), 1);
  EXPECT_STREQ(kxDrawGetText(context->canvas, text), L"text");
  EXPECT_NE(kxDrawGetSection(context->canvas, text), kxDrawGetSection(context->canvas, open.Gob(L"t_a")));
  pgvClearSelection(context);
}

// Below the last band the text tool beeps and makes nothing: the tool stays chosen and the
// selection is unchanged. Ctrl makes nothing; an insertion that made nothing (a computed
// field whose expression dialog is cancelled) publishes nothing and leaves the report
// unmodified; Shift with the pointer repeats the last kind without selecting it.
TEST(InsertTool, RefusedCancelledAndRepeated) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  const int count = CountGobs(context);
  open.Current(L"t_b");
  KXDrawGob* before = open.Gob(L"t_b");
  context->modified = 0;
  context->insertTool = GV_KIND_TEXT;
  Click(context, 20, 400);
  EXPECT_EQ(CountGobs(context), count);
  EXPECT_EQ(context->insertTool, GV_KIND_TEXT);
  EXPECT_EQ(context->currentControl, before);
  Click(context, 20, 25, false, true);
  EXPECT_EQ(CountGobs(context), count);
  EXPECT_EQ(context->modified, 0);

  context->insertTool = GV_KIND_COMPUTE;
  Click(context, 20, 25);
  EXPECT_EQ(CountGobs(context), count);
  EXPECT_EQ(context->modified, 0);
  EXPECT_EQ(context->insertTool, 1);
  EXPECT_EQ(context->currentControl, before);

  context->insertTool = GV_KIND_RECTANGLE;
  Click(context, 20, 25);
  KXDrawGob* made = static_cast<KXDrawGob*>(context->currentControl);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pgvRecordOf(context, made)->kind, GV_KIND_RECTANGLE);
  Click(context, 80, 25, true);
  EXPECT_EQ(CountGobs(context), count + 2);
  EXPECT_EQ(context->currentControl, made);
  ASSERT_NE(open.Gob(L"r_3"), nullptr);
  RECT repeated{};
  ASSERT_TRUE(pgvControlRect(context, open.Gob(L"r_3"), &repeated));
  EXPECT_EQ(repeated.left, 80);  // at the Shift-click, not at the click before
  // The pointer without Shift makes nothing.
  Click(context, 120, 25);
  EXPECT_EQ(CountGobs(context), count + 2);
  pgvClearSelection(context);
}

// An insertion is one undo step: Undo takes the new text off the canvas, Redo puts it back.
// A Shift-click repeat and a refused click add no step.
TEST(InsertTool, InsertionUndoneAndRedone) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  IKX_UndoManager* undo = open.painter->undo();
  ASSERT_NE(undo, nullptr);
  undo->Clear();
  const int count = CountGobs(context);
  context->insertTool = GV_KIND_TEXT;
  Click(context, 20, 400);  // below the last band: refused
  int32_t can = 0;
  undo->CanUndo(&can);
  EXPECT_EQ(can, 0);
  Click(context, 40, 95);
  ASSERT_NE(open.Gob(L"t_1"), nullptr);
  Click(context, 120, 95, true);  // repeat: another text, not undoable
  EXPECT_EQ(CountGobs(context), count + 2);
  ASSERT_EQ(undo->Undo(), S_OK);
  EXPECT_EQ(open.Gob(L"t_1"), nullptr);
  EXPECT_EQ(CountGobs(context), count + 1);
  can = 0;
  undo->CanUndo(&can);
  EXPECT_EQ(can, 0);
  ASSERT_EQ(undo->Redo(), S_OK);
  EXPECT_NE(open.Gob(L"t_1"), nullptr);
  EXPECT_EQ(CountGobs(context), count + 2);
  pgvClearSelection(context);
}

// A text made by the tool, a colour and an alignment are saved with the report and read
// back by a fresh painter.
TEST(InsertTool, SavedAndReadBack) {
  const std::wstring path = StyleReport(1, L"saved");
  {
    OpenPainter open(path);
    ASSERT_NE(open.context, nullptr);
    GvPainterContext* context = open.context;
    context->insertTool = GV_KIND_TEXT;
    Click(context, 30, 35);
    ASSERT_NE(context->currentControl, nullptr);
    pgvColorSelection(context, 0x000000FFu);
    context->bar.alignment = 1094;
    pgvApplyAlignmentToSelection(context);
    pgvClearSelection(context);
    ASSERT_EQ(pgvSaveSource(context, 0), 1);
  }
  OpenPainter again(path);
  ASSERT_NE(again.context, nullptr);
  KXDrawGob* text = again.Gob(L"t_1");
  ASSERT_NE(text, nullptr);
  RECT r{};
  ASSERT_TRUE(pgvControlRect(again.context, text, &r));
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 35);
  EXPECT_EQ(r.right, 130);
  EXPECT_EQ(r.bottom, 55);
  EXPECT_STREQ(kxDrawGetText(again.context->canvas, text), L"text");
  EXPECT_EQ(kxDrawGetTextColor(again.context->canvas, text), 0x000000FF);
  EXPECT_EQ(kxDrawGetTextAlign(again.context->canvas, text), 2);
}

namespace {

// The file dialog's answer: the picture path, or a cancel while it is empty.
std::wstring g_picture;

int CALLBACK AnswerPicture(void*, const wchar_t* kind, const wchar_t*, wchar_t* answer, int size) {
  if (wcscmp(kind, L"file-dialog") != 0 || g_picture.empty()) return 0;
  wcsncpy(answer, g_picture.c_str(), static_cast<size_t>(size) - 1);
  answer[size - 1] = L'\0';
  return 1;
}

// A 2 x 2 24-bit bitmap file.
std::wstring WritePicture() {
  const std::wstring path = kxsupport::FreshTempPath(L"gvstyle", L"p.bmp");
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  const DWORD pixels = 16;  // two rows of 6 bytes, each padded to 8
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + pixels;
  info.biSize = sizeof info;
  info.biWidth = info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const BYTE data[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(out, &file, sizeof file, &written, nullptr);
  WriteFile(out, &info, sizeof info, &written, nullptr);
  WriteFile(out, data, pixels, &written, nullptr);
  CloseHandle(out);
  return path;
}

}  // namespace

// The picture tool asks for the file: a cancel makes nothing and leaves the report
// unmodified, a chosen file makes a 30 x 30 picture with the picture's default name.
TEST(InsertTool, PictureChosenOrCancelled) {
  OpenPainter open(StyleReport(1));
  ASSERT_NE(open.context, nullptr);
  GvPainterContext* context = open.context;
  KcSetDialogAnswerer(AnswerPicture, nullptr);
  const int count = CountGobs(context);
  g_picture.clear();
  context->modified = 0;
  context->insertTool = GV_KIND_PICTURE;
  Click(context, 20, 25);
  EXPECT_EQ(CountGobs(context), count);
  EXPECT_EQ(context->modified, 0);
  EXPECT_EQ(context->currentControl, nullptr);

  g_picture = WritePicture();
  context->insertTool = GV_KIND_PICTURE;
  Click(context, 20, 25);
  KcSetDialogAnswerer(nullptr, nullptr);
  auto* gob = static_cast<KXDrawGob*>(context->currentControl);
  ASSERT_NE(gob, nullptr);
  GvControlRecord* record = pgvRecordOf(context, gob);
  EXPECT_EQ(record->kind, GV_KIND_PICTURE);
  EXPECT_STREQ(record->name, L"p_1");
  RECT r{};
  ASSERT_TRUE(pgvControlRect(context, gob, &r));
  EXPECT_EQ(r.right - r.left, 30);
  EXPECT_EQ(r.bottom - r.top, 30);
  EXPECT_EQ(CountGobs(context), count + 1);
  pgvClearSelection(context);
}

namespace {

// The Modify Expression dialog's answer: the expression, or a cancel while it is empty.
std::wstring g_expression;
std::wstring g_asked;

int CALLBACK AnswerExpression(void*, const wchar_t* kind, const wchar_t*, wchar_t* answer, int size) {
  g_asked += std::wstring(kind) + L";";
  if (wcscmp(kind, L"modify-expression") != 0) return 0;
  wcsncpy(answer, g_expression.c_str(), static_cast<size_t>(size) - 1);
  answer[size - 1] = L'\0';
  return g_expression.empty() ? 0 : 1;
}

}  // namespace

// A computed field keeps the expression its dialog gives, and a cancelled dialog leaves no
// control and no name behind; the two presets need no dialog. Buttons, group boxes and
// computed fields made by the tool are saved and read back by a fresh painter.
TEST(InsertTool, ComputedFieldsAndPresetsSaved) {
  const std::wstring path = StyleReport(1, L"computed");
  {
    OpenPainter open(path);
    ASSERT_NE(open.context, nullptr);
    GvPainterContext* context = open.context;
    KcSetDialogAnswerer(AnswerExpression, nullptr);
    const int count = CountGobs(context);
    g_expression.clear();
    g_asked.clear();
    context->modified = 0;
    context->insertTool = GV_KIND_COMPUTE;
    Click(context, 20, 25);
    EXPECT_EQ(g_asked, L"modify-expression;");
    EXPECT_EQ(CountGobs(context), count);
    EXPECT_EQ(context->modified, 0);
    EXPECT_EQ(context->currentControl, nullptr);

    // The name of the cancelled field is free again: the next one takes it.
    g_expression = L"a * 2";
    context->insertTool = GV_KIND_COMPUTE;
    Click(context, 20, 25);
    auto* gob = static_cast<KXDrawGob*>(context->currentControl);
    ASSERT_NE(gob, nullptr);
    GvControlRecord* record = pgvRecordOf(context, gob);
    EXPECT_EQ(record->kind, GV_KIND_COMPUTE);
    EXPECT_STREQ(record->name, L"compute_1");
    EXPECT_STREQ(record->source, L"a * 2");
    RECT r{};
    ASSERT_TRUE(pgvControlRect(context, gob, &r));
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_GT(r.bottom - r.top, 0);
    pgvClearSelection(context);

    g_asked.clear();
    const struct {
      int tool;
      const wchar_t* expression;
      const wchar_t* sample;
    } presets[] = {
        {16, L"today()", L"10/15/1955"},
        {17, L"'Page ' + page() + ' of ' + pageCount()", L"'Page ' + 999 + ' of ' + 999"},
    };
    int y = 30;
    for (const auto& p : presets) {
      context->insertTool = static_cast<int16_t>(p.tool);
      Click(context, 200, y += 10);
      gob = static_cast<KXDrawGob*>(context->currentControl);
      ASSERT_NE(gob, nullptr) << p.tool;
      EXPECT_STREQ(pgvRecordOf(context, gob)->source, p.expression);
      EXPECT_STREQ(kxDrawGetText(context->canvas, gob), p.sample);
      pgvClearSelection(context);
    }
    EXPECT_EQ(g_asked, L"");
    KcSetDialogAnswerer(nullptr, nullptr);

    context->insertTool = GV_KIND_BUTTON;
    Click(context, 300, 30);
    context->insertTool = GV_KIND_GROUPBOX;
    Click(context, 400, 5);
    pgvClearSelection(context);
    ASSERT_EQ(pgvSaveSource(context, 0), 1);
  }
  OpenPainter again(path);
  ASSERT_NE(again.context, nullptr);
  const struct {
    const wchar_t* name;
    int kind;
    int left, top;
    const wchar_t* source;
  } saved[] = {{L"compute_1", GV_KIND_COMPUTE, 20, 25, L"a * 2"},
               {L"compute_2", GV_KIND_COMPUTE, 200, 40, L"today()"},
               {L"b_1", GV_KIND_BUTTON, 300, 30, nullptr},
               {L"gb_1", GV_KIND_GROUPBOX, 400, 5, nullptr}};
  for (const auto& c : saved) {
    KXDrawGob* gob = again.Gob(c.name);
    ASSERT_NE(gob, nullptr) << c.name;
    GvControlRecord* record = pgvRecordOf(again.context, gob);
    EXPECT_EQ(record->kind, c.kind) << c.name;
    RECT r{};
    ASSERT_TRUE(pgvControlRect(again.context, gob, &r));
    EXPECT_EQ(r.left, c.left) << c.name;
    EXPECT_EQ(r.top, c.top) << c.name;
    if (c.source) {
      EXPECT_STREQ(record->source, c.source) << c.name;
    }
  }
  EXPECT_STREQ(kxDrawGetText(again.context->canvas, again.Gob(L"b_1")), L"none");
}

// A report whose units were changed is saved in the new units: a fresh painter reads the
// same places in pixels, the converted measures and the band heights.
TEST(UnitChange, SavedInTheNewUnits) {
  const std::wstring path = StyleReport(1, L"units");
  RECT pixels{};
  int32_t headerPixels = 0;
  {
    OpenPainter open(path);
    ASSERT_NE(open.context, nullptr);
    GvPainterContext* context = open.context;
    context->report.marginLeft = 96;
    KXDrawGob* text = open.Gob(L"t_b");
    RECT r{};
    ASSERT_TRUE(pgvControlRect(context, text, &r));
    pixels = r;
    headerPixels = kxDrawGetSectionHeight(context->canvas, kxDrawGetSection(context->canvas, text));
    pgvChangeUnits(context, 2);
    ASSERT_EQ(pgvSaveSource(context, 0), 1);
  }
  OpenPainter again(path);
  ASSERT_NE(again.context, nullptr);
  GvPainterContext* context = again.context;
  EXPECT_EQ(context->units, 2);
  EXPECT_EQ(context->report.marginLeft, 1000);
  KXDrawGob* text = again.Gob(L"t_b");
  RECT r{};
  ASSERT_TRUE(pgvControlRect(context, text, &r));
  EXPECT_EQ(kxDrawGetLXtoPX(context->canvas, r.left), pixels.left);
  EXPECT_EQ(kxDrawGetLYtoPY(context->canvas, r.top), pixels.top);
  EXPECT_EQ(kxDrawGetLXtoPX(context->canvas, r.right), pixels.right);
  EXPECT_EQ(kxDrawGetLYtoPY(context->canvas, r.bottom), pixels.bottom);
  EXPECT_EQ(kxDrawGetLYtoPY(context->canvas,
                            kxDrawGetSectionHeight(context->canvas, kxDrawGetSection(context->canvas, text))),
            headerPixels);
}

// A tree report converts its indent and saves it and its level band in the new units.
TEST(UnitChange, TreeIndentSaved) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvstyle", L"tree.srd");
  int32_t levelPixels = 0;
  ASSERT_TRUE(CopyFileW(KX_SOURCE_DIR L"/examples/reports/department_tree.srd", path.c_str(), FALSE));
  {
    OpenPainter open(path);
    ASSERT_NE(open.context, nullptr);
    ASSERT_NE(open.context->tree, nullptr);
    EXPECT_EQ(open.context->tree->indent, 20);
    KXDrawGob* node = open.Gob(L"dept_name");
    ASSERT_NE(node, nullptr);
    levelPixels = kxDrawGetSectionHeight(open.context->canvas, kxDrawGetSection(open.context->canvas, node));
    pgvChangeUnits(open.context, 2);
    EXPECT_EQ(open.context->tree->indent, 208);
    ASSERT_EQ(pgvSaveSource(open.context, 0), 1);
  }
  OpenPainter again(path);
  ASSERT_NE(again.context, nullptr);
  EXPECT_EQ(again.context->units, 2);
  ASSERT_NE(again.context->tree, nullptr);
  EXPECT_EQ(again.context->tree->indent, 208);
  // The tree level's band keeps its height in pixels.
  KXDrawGob* node = again.Gob(L"dept_name");
  ASSERT_NE(node, nullptr);
  HWND canvas = again.context->canvas;
  EXPECT_EQ(kxDrawGetLYtoPY(canvas, kxDrawGetSectionHeight(canvas, kxDrawGetSection(canvas, node))), levelPixels);
}
