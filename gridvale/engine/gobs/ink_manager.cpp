// The ink picture's settings and pointer codes (ink_manager.h).
#include "gobs/ink_manager.h"

#include <wchar.h>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_embedded.h"

namespace {

// Turns an ink picture record into property calls on a target the caller supplies. A settings pass
// sends either the edit mode alone or the other fixed settings; the pointer depends on the row, so
// that pass only flags the instance. The pointer call evaluates the expression for one row, looks
// the resulting name up in the table and sends the code.
struct PointerName {
  const wchar_t* name;
  int32_t code;
};

constexpr PointerName kPointers[] = {
    {L"APPSTARTING!", 11}, {L"ARROW!", 1},      {L"IBEAM!", 3},    {L"CROSS!", 2},  {L"HELP!", 12},
    {L"HOURGLASS!", 9},    {L"HYPERLINK!", 14}, {L"ICON!", 1},     {L"NO!", 10},    {L"SIZE!", 13},
    {L"SIZENESW!", 4},     {L"SIZENS!", 5},     {L"SIZENWSE!", 6}, {L"SIZEWE!", 7}, {L"UPARROW!", 8},
};

}  // namespace

void gvInkApplySettings(GVInstance* instance, const GVInkPicGobRecord* gob, bool editModeOnly,
                        IGVInkPropertyTarget* target) {
  if (!gob || !target) return;
  auto send = [&](GVInkProperty code, int32_t value) { target->SetInkProperty(code, value); };
  // The full pass below leaves the edit mode out, so a control needing both takes two calls.
  if (editModeOnly) {
    if (gob->editMode) send(GV_INK_PROP_EDITMODE, gob->editMode);
    return;
  }
  if (gob->backColor) send(GV_INK_PROP_BACKCOLOR, gob->backColor);
  if (gob->collectionMode) send(GV_INK_PROP_COLLECTIONMODE, gob->collectionMode);
  if (gob->eraserMode) send(GV_INK_PROP_ERASERMODE, gob->eraserMode);
  // Only the off state is sent, so this pass cannot switch the setting back on in a control where
  // it is already off.
  if (!gob->dynamicRendering) send(GV_INK_PROP_DYNAMICRENDERING, 0);
  if (!gob->enabled) send(GV_INK_PROP_ENABLED, 0);
  // Unlike the neighbouring sizes, a width of 0 is sent, since it differs from 212.
  if (gob->eraserWidth != kGVInkDefaultEraserWidth) send(GV_INK_PROP_ERASERWIDTH, gob->eraserWidth);
  if (!gob->highContrastInk) send(GV_INK_PROP_HIGHCONTRASTINK, 0);
  if (!gob->inkEnabled) send(GV_INK_PROP_INKENABLED, 0);
  if (gob->marginX) send(GV_INK_PROP_MARGINX, gob->marginX);
  if (gob->marginY) send(GV_INK_PROP_MARGINY, gob->marginY);
  if (gob->pointer && instance) instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
  if (gob->pictureSizeMode) send(GV_INK_PROP_SIZEMODE, gob->pictureSizeMode);
  if (!gob->antialiased) send(GV_INK_PROP_ANTIALIASED, 0);
  if (gob->ignorePressure) send(GV_INK_PROP_IGNOREPRESSURE, 1);
  if (gob->inkColor) send(GV_INK_PROP_COLOR, gob->inkColor);
  if (gob->inkHeight) send(GV_INK_PROP_HEIGHT, gob->inkHeight);
  if (gob->inkWidth) send(GV_INK_PROP_WIDTH, gob->inkWidth);
  if (gob->penTip) send(GV_INK_PROP_PENTIP, gob->penTip);
  if (gob->transparency) send(GV_INK_PROP_TRANSPARENCY, gob->transparency);
}

int32_t gvInkPointerCode(const wchar_t* name) {
  if (!name) return 0;
  for (const PointerName& pointer : kPointers)
    if (_wcsicmp(name, pointer.name) == 0) return pointer.code;
  return 0;
}

int gvInkSetPointer(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, int32_t code,
                    IGVInkPropertyTarget* target) {
  if (code != GV_INK_PROP_POINTER || !instance || !gob || !gob->pointer || !target) return 0;
  int32_t pointer = 0;
  {
    // The name becomes a code while the row scope is open, so only an integer outlives it.
    GVEvalRowScope scope(instance, row);
    pointer = gvInkPointerCode(gvEvalAttrString(instance, gob->pointer));
  }
  // An unknown name still counts as sent: "ARROW" without its "!" sends 0 and returns 1.
  target->SetInkProperty(GV_INK_PROP_POINTER, pointer);
  return 1;
}
