// An ink picture's settings as its ink control receives them, recorded by a double of
// the control's property call: the order, what a new control already has and is not
// sent, the edit-mode-only form; and the pointer names the row's expression gives.
#include "gobs/ink_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "gobs/gob_embedded.h"
#include "core/band_record.h"

namespace {

using Sent = std::vector<std::pair<int32_t, int32_t>>;

class Recorder : public IGVInkPropertyTarget {
 public:
  void SetInkProperty(int32_t code, int32_t value) override { sent.emplace_back(code, value); }
  Sent sent;
};

class InkReport {
 public:
  explicit InkReport(const std::wstring& attributes, const std::wstring& rows = L"") {
    const std::wstring source =
        L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=60)\r\n"
        L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=shape dbname=\"shape\") "
        L"column=(type=blob name=ink dbname=\"ink\"))\r\n"
        L"inkpic(band=detail id=3 name=pad x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"t\" "
        L"keyclause=\"id = :id\" backimage=\"pad.bmp\" " +
        attributes + L")\r\n" + rows;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    message = error;
    if (instance && gvInitDataSide(instance) != 1) message = L"no data side";
    if (instance && instance->detailBand)
      for (GVGobRecord* record = instance->detailBand->firstGob; record && !gob; record = record->next)
        if (record->kind == GV_GOB_INKPIC) gob = reinterpret_cast<GVInkPicGobRecord*>(record);
  }
  ~InkReport() {
    if (instance) gvDestroyInstance(instance);
  }
  GVInstance* instance = nullptr;
  GVInkPicGobRecord* gob = nullptr;
  std::wstring message;
};

TEST(InkManager, SettingsAreSentInOrderWhereTheyDifferFromANewControl) {
  struct Case {
    const wchar_t* attributes;
    Sent sent;  // the full form
  };
  const Case cases[] = {
      // A new object: only antialiased, which a new control has on, goes as off.
      {L"", {{36, 0}}},
      // Each setting set: every code once, in the fixed order.
      {L"inkpic.backcolor=255 inkpic.collectionmode=2 inkpic.erasermode=1 inkpic.dynamicrendering=no enabled=no "
       L"inkpic.eraserwidth=213 inkpic.highcontrastink=no inkpic.inkenabled=no inkpic.marginx=5 inkpic.marginy=6 "
       L"inkpic.picturesizemode=3 ink.antialiased=yes ink.ignorepressure=yes ink.color=65280 ink.height=70 "
       L"ink.width=80 ink.pentip=1 ink.transparency=128 inkpic.editmode=2",
       {{23, 255},
        {24, 2},
        {28, 1},
        {25, 0},
        {27, 0},
        {29, 213},
        {30, 0},
        {31, 0},
        {32, 5},
        {33, 6},
        {35, 3},
        {38, 1},
        {39, 65280},
        {40, 70},
        {41, 80},
        {42, 1},
        {44, 128}}},
      // The eraser width a new control has is not sent; one more is.
      {L"inkpic.eraserwidth=212 ink.antialiased=yes", {}},
      {L"inkpic.eraserwidth=211 ink.antialiased=yes", {{29, 211}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes, c.attributes + wcslen(c.attributes)));
    InkReport report(c.attributes);
    ASSERT_NE(report.gob, nullptr) << std::string(report.message.begin(), report.message.end());
    Recorder recorder;
    gvInkApplySettings(report.instance, report.gob, false, &recorder);
    EXPECT_EQ(recorder.sent, c.sent);
  }
  // The edit-mode-only form: the edit mode alone, nothing when it is 0.
  for (const auto& [attributes, sent] : {std::pair{L"inkpic.editmode=2 inkpic.backcolor=255", Sent{{26, 2}}},
                                         std::pair{L"inkpic.backcolor=255", Sent{}}}) {
    InkReport report(attributes);
    ASSERT_NE(report.gob, nullptr);
    Recorder recorder;
    gvInkApplySettings(report.instance, report.gob, true, &recorder);
    EXPECT_EQ(recorder.sent, sent);
  }
}

TEST(InkManager, PointerNamesGiveTheirCodes) {
  const std::pair<const wchar_t*, int32_t> names[] = {
      {L"APPSTARTING!", 11}, {L"ARROW!", 1},  {L"IBEAM!", 3},   {L"CROSS!", 2}, {L"HELP!", 12},    {L"HOURGLASS!", 9},
      {L"hyperlink!", 14},   {L"Icon!", 1},   {L"NO!", 10},     {L"SIZE!", 13}, {L"SIZENESW!", 4}, {L"SIZENS!", 5},
      {L"SIZENWSE!", 6},     {L"SIZEWE!", 7}, {L"UPARROW!", 8}, {L"ARROW", 0},  {L"", 0},          {L"C:\\a.cur", 0},
      {nullptr, 0},
  };
  for (const auto& [name, code] : names) EXPECT_EQ(gvInkPointerCode(name), code) << (name ? name : L"(null)");
}

// A pointer expression is evaluated for the row asked, sent as property 34 and marks
// the instance for per-row pointers; any other property code sends nothing.
TEST(InkManager, TheRowsPointerExpressionIsSent) {
  InkReport report(L"pointer=\"Arrow!~tshape + '!'\"", L"data(1, \"hyperlink\", 2, \"cross\", 3, \"nothing\")\r\n");
  ASSERT_NE(report.gob, nullptr) << std::string(report.message.begin(), report.message.end());
  Recorder recorder;
  gvInkApplySettings(report.instance, report.gob, false, &recorder);
  EXPECT_NE(report.instance->stateFlags & GV_STATE_OBJECT_POINTERS, 0u);
  recorder.sent.clear();
  report.instance->evalRow = 2;
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(gvInkSetPointer(report.instance, report.gob, row, 34, &recorder), 1);
  EXPECT_EQ(report.instance->evalRow, 2) << "the evaluation row is put back";
  EXPECT_EQ(gvInkSetPointer(report.instance, report.gob, 0, 33, &recorder), 0);
  EXPECT_EQ(recorder.sent, (Sent{{34, 14}, {34, 2}, {34, 0}}));
  // Without an expression nothing is sent.
  InkReport plain(L"");
  ASSERT_NE(plain.gob, nullptr);
  EXPECT_EQ(gvInkSetPointer(plain.instance, plain.gob, 0, 34, &recorder), 0);
  EXPECT_EQ(recorder.sent.size(), 3u);
}

}  // namespace
