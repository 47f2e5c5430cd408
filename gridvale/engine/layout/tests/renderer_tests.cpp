// The rendering engine, turned text and text measuring, drawn into DIB sections.
#include <gtest/gtest.h>

#include <string>

#include "control/tests/paint_fixture.h"
#include "kxcommon/kc_draw.h"
#include "layout/paint_entry.h"
#include "layout/rotated_text.h"
#include "layout/screen_renderer.h"

namespace {

using painttest::Dib;

TEST(RotatePoint, TurnsClockwiseOnTheScreenAndTruncates) {
  const struct {
    POINT point, centre;
    int angle;
    POINT expected;
  } cases[] = {
      {{10, 0}, {0, 0}, 90, {0, 10}},
      {{-5, 3}, {0, 3}, 0, {-5, 3}},      // straight left of the centre, not turned
      {{7, 7}, {7, 7}, 45, {7, 7}},       // the centre stays
      {{10, 0}, {0, 0}, 180, {-10, 0}},
      {{10, 0}, {0, 0}, 270, {0, -10}},
      {{10, 0}, {0, 0}, 450, {0, 10}},    // taken modulo 360
      {{0, 10}, {0, 0}, -90, {10, 0}},
      {{20, 10}, {10, 10}, 45, {17, 17}}, // 10 * cos 45 = 7.07 truncated
  };
  for (const auto& c : cases) {
    const POINT turned = gvRotatePoint(c.point, c.centre, c.angle);
    EXPECT_EQ(turned.x, c.expected.x) << c.point.x << "," << c.point.y << " by " << c.angle;
    EXPECT_EQ(turned.y, c.expected.y) << c.point.x << "," << c.point.y << " by " << c.angle;
  }
}

}  // namespace
