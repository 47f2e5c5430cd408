#include "html/text_style.h"

#include <cstring>
#include <type_traits>

#include "kxcommon/kc_serial.h"

void GVTextStyle::Reset() {
  // Every field zero at once: a page resets a style for every control of every row, and a
  // fresh value copied in writes the whole record twice.
  static_assert(std::is_trivially_copyable_v<GVTextStyle> && std::is_standard_layout_v<GVTextStyle>);
  memset(this, 0, sizeof *this);
  styleId = static_cast<int32_t>(KcNextSerial());
  x = y = width = height = -1;
  fontPixelHeight = avgCharWidth = -1;
  borderWidth = -1;
  borderWidthKind = 3;
  borderColor = -1;
  codePage = 1252;
  tabIndex = -1;
  borderStyle = -1;
  lineCount = -1;
  absolute = 1;
  enabled = 1;
  overflow = 6;
  wordBreak = 3;
  verticalAlign = 4;
}
