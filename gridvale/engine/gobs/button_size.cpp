// "originalsize": a button takes the size of its picture after each modify.
#include "gobs/button_size.h"

#include <stdio.h>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/button_picture.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "gobs/report_requests.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_pool.h"
#include "expr/attr_eval.h"

namespace {

// Buttons being resized now: the nested modifies below must not start another resize.
thread_local const GVButtonGobRecord* resizing = nullptr;

// The picture's size in pixels: the built-in picture of the action, or the file's; false
// when there is no picture to measure.
bool pictureSize(GVInstance* instance, const GVButtonGobRecord* button, int* width, int* height) {
  if (button->buttonFlags & GV_BUTTON_DEFAULTPICTURE) {
    HBITMAP picture = gvLoadButtonPicture(gvAttrLong(instance, button->action), 0);
    if (!picture) return false;
    BITMAP info = {};
    const bool measured = GetObjectW(picture, sizeof info, &info) != 0;
    DeleteObject(picture);
    *width = info.bmWidth;
    *height = info.bmHeight;
    return measured;
  }
  const GVExprValue* file = reinterpret_cast<const GVExprValue*>(button->fileName);
  if (!file || !file->text || !file->text[0]) return false;
  // The run-time answers 0 when it measured the picture.
  return KcPictureFileSize(file->text, width, height) == 0 && *width >= 0 && *height >= 0;
}

}  // namespace

void gvButtonApplyOriginalSize(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !instance->report || !record || record->kind != GV_GOB_BUTTON || !record->name) return;
  auto* button = reinterpret_cast<GVButtonGobRecord*>(record);
  if (!(button->buttonFlags & GV_BUTTON_ORIGINALSIZE) || resizing == button) return;
  int width = 0, height = 0;
  if (!pictureSize(instance, button, &width, &height)) return;
  width += 5;
  height += 5;
  const GVButtonGobRecord* outer = resizing;
  resizing = button;
  wchar_t text[160];
  if (width != gvAttrLong(instance, button->width)) {
    swprintf(text, 160, L"%ls.WIDTH=%d", record->name, static_cast<int>(gvPixelsToUnitsX(instance, width)));
    if (wchar_t* error = gvModifyInstanceReport(instance, text)) KcPoolFree(instance->pool, error);
  }
  if (height != gvAttrLong(instance, button->height)) {
    swprintf(text, 160, L"%ls.HEIGHT=%d", record->name, static_cast<int>(gvPixelsToUnitsY(instance, height)));
    if (wchar_t* error = gvModifyInstanceReport(instance, text)) KcPoolFree(instance->pool, error);
  }
  resizing = outer;
}
