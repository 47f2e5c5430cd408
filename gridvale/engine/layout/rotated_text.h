// Turned text: the record that brackets one drawing of text through an off-screen
// surface (drawn upright, laid onto the target turned), and the point rotation that
// finds where the corners of turned text fall.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_draw.h"

class GVRotatedText {
 public:
  GVRotatedText() = default;
  GVRotatedText(const GVRotatedText&) = delete;
  GVRotatedText& operator=(const GVRotatedText&) = delete;
  ~GVRotatedText() { End(); }

  // Makes the surface for `rect` on `target`, turned by `escapement` degrees
  // (clockwise on the screen) at the blit; `transparency` in percent. 1 when made.
  int Begin(HDC target, const RECT& rect, int16_t escapement, int transparency = 0);
  // The point the surface is turned about (the rectangle's top-left by default).
  void SetPivot(POINT pivot) { KcRotatedTextSetPivot(&state_, pivot.x, pivot.y); }
  // Where the caller draws the upright text, with the rectangle's coordinates; null
  // when Begin failed.
  HDC OffscreenDC() const { return state_.dc; }
  int Blit();
  // Releases the surface; runs also when the drawing failed (and again harmlessly).
  void End();

 private:
  int16_t escapement_ = 0;
  HDC target_ = nullptr;
  RECT rect_ = {};
  KcRotatedText state_ = {};
};

// Turns `point` about `centre` by `angle` degrees (clockwise on the screen, whose y
// runs downwards); coordinates are truncated toward zero.
POINT gvRotatePoint(POINT point, POINT centre, int angle);
