#include "html/text_style.h"

#include "kxcommon/kc_serial.h"

void GVTextStyle::Reset() {
  *this = GVTextStyle{};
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
