// Turned text: the bracket around kxcommon's off-screen surface, and point rotation.
#include "layout/rotated_text.h"

// Begin releases any surface still held before it resets the state, so it can be called
// repeatedly. Blit reuses the target, rectangle and angle Begin stored, and returns 0 when there
// is no surface.
int GVRotatedText::Begin(HDC target, const RECT& rect, int16_t escapement, int transparency) {
  End();
  escapement_ = escapement;
  target_ = target;
  rect_ = rect;
  state_ = KcRotatedText{};
  return KcRotatedTextBegin(target, &state_, &rect_, escapement_, transparency);
}

int GVRotatedText::Blit() {
  if (!state_.dc) return 0;
  return KcRotatedTextBlit(&state_, &rect_, target_, escapement_);
}

void GVRotatedText::End() { KcRotatedTextEnd(&state_); }

POINT gvRotatePoint(POINT point, POINT centre, int angle) { return KcRotatePoint(point, centre, angle); }
