// The button property type's placement after a change at original size, through the
// painter's own placement check.
#include <windows.h>

#include <gtest/gtest.h>

#include "canvas/kxdraw.h"
#include "layout/registered_services.h"
#include "propertymodel/tests/property_type_fixture.h"
#include "shell/selection_handlers.h"

namespace {

const wchar_t kButtonSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
    L"button(band=header text=\"Go\" x=\"100\" y=\"1\" height=\"20\" width=\"40\" name=b_go action=\"2\")\r\n";

class ButtonPlacement : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kButtonSource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    // The painter module registers its check when it loads; the test program links the
    // painter's objects one by one, so it registers the same function itself.
    pgvSetControlPlacementCheck(&pgvKeepControlPlaced);
  }
};

// The button kept at its picture's size is kept inside its band by its own rectangle: a
// button whose canvas band is not the band under its top edge goes back to that band when
// Width, Height, Text or OriginalSize is written while the original size is on, and stays
// where it is otherwise.
TEST_F(ButtonPlacement, ButtonAtOriginalSizeIsKeptInTheBandUnderIt) {
  IMT_TypeQuery* button = TypeOf(L"b_go");
  ASSERT_NE(button, nullptr);
  KXDrawGob* gob = Named(L"b_go");
  context_.reportLoaded = 1;
  KXDrawBand* header = kxDrawGetSection(context_.canvas, gob);
  ASSERT_NE(header, nullptr);
  KXDrawBand* detail = kxDrawGetSectionNext(context_.canvas, header);
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail, header);
  const struct {
    const wchar_t* originalSize;
    const wchar_t* name;
    const wchar_t* value;
    bool backInHeader;
  } cases[] = {{L"yes", L"Width", L"50", true},  {L"yes", L"Height", L"18", true},
               {L"yes", L"Text", L"Run", true},  {L"no", L"Width", L"52", false},
               {L"no", L"Text", L"Stay", false}, {L"yes", L"Font.Height", L"-12", false}};
  for (const auto& c : cases) {
    ASSERT_EQ(Set(button, L"Height", L"20"), S_OK);
    ASSERT_EQ(Set(button, L"OriginalSize", c.originalSize), S_OK);
    // Any drag the canvas remembers is not the button's: a move down would take the bottom
    // edge as the reference.
    kxDrawSetSection(context_.canvas, gob, detail);
    ASSERT_EQ(kxDrawGetSection(context_.canvas, gob), detail);
    ASSERT_EQ(Set(button, c.name, c.value), S_OK) << c.name;
    EXPECT_EQ(kxDrawGetSection(context_.canvas, gob), c.backInHeader ? header : detail)
        << c.originalSize << " " << c.name;
    kxDrawSetSection(context_.canvas, gob, header);
  }
  // OriginalSize written "yes" sizes the button and keeps it in the band under its top.
  ASSERT_EQ(Set(button, L"OriginalSize", L"no"), S_OK);
  kxDrawSetSection(context_.canvas, gob, detail);
  ASSERT_EQ(Set(button, L"OriginalSize", L"yes"), S_OK);
  EXPECT_EQ(kxDrawGetSection(context_.canvas, gob), header);
}

}  // namespace
