// Backgrounds: gradients, translucent colours and picture backgrounds.
#include "kxcommon/kc_background.h"

KCAPI int KcBackgroundIsSpecial(const KcBackground* background) {
  return background && ((background->brushMode >= 1 && background->brushMode <= 6) ||
                        background->transparency > 0)
             ? 1
             : 0;
}
KCAPI int KcBackgroundIsTransparent(const KcBackground*) { return 0; }
KCAPI int KcBackgroundPaint(HDC, const KcBackground*, const RECT*, int, double, double, int, int) {
  return 0;
}
KCAPI int KcBackgroundPaintEx(HDC, HDC, const KcBackground*, const RECT*, int, double, double, int,
                              int, double, double, double) {
  return 0;
}
