// Painting table blobs: a cell of file type img shows the picture its blob holds,
// fitted into the object's rectangle at its top-left corner with its aspect ratio kept;
// a cell of file type ole shows its OLE object (gobs/blob_cells.h); rich text is the
// rich-text editor's to draw. An ink
// picture's cell draws its border, its back colour, the picture its back image names
// (fitted the same way) and over it the pen strokes its blob holds (ole/ink_strokes.h), on screen and on
// paper alike; a cell without ink, or whose bytes are no ink, shows no strokes.
#include <windows.h>

#include "control/edit_table.h"
#include "control/paint_gobs_internal.h"
#include "control/paint_service.h"
#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/blob_cells.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_picture.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "gobs/ink_cell_site.h"
#include "ole/ink_strokes.h"
#include "rowdata/blob_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

// The size a picture takes in a box of `*width` by `*height` keeping its aspect ratio: a
// box relatively taller than the picture keeps its width, a relatively wider one its
// height. A picture without a size fills the box.
namespace {
void gvFitPictureSize(KCPICTURE picture, int* width, int* height) {
  int pictureWidth = 0, pictureHeight = 0;
  if (KcPictureSize(picture, &pictureWidth, &pictureHeight) != 0 || pictureWidth <= 0 || pictureHeight <= 0) return;
  const int64_t boxByPicture = static_cast<int64_t>(*height) * pictureWidth;
  const int64_t pictureByBox = static_cast<int64_t>(pictureHeight) * *width;
  if (boxByPicture > pictureByBox) *height = static_cast<int>(pictureByBox / pictureWidth);
  else if (boxByPicture < pictureByBox) *width = static_cast<int>(boxByPicture / pictureHeight);
}
}  // namespace

int GVPaintService::VisitTableBlob(GVTableBlobGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVTableBlobGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  const int border = gvGobBorderKind(instance, gob->Record());
  RECT outer;
  BorderOuterRect(border, &rect, &outer);
  if (!gvPaintMeets(context, &outer)) return 0;
  if (border) DrawBorder(context, gob, &rect, border, nullptr);
  GVTableData* data = instance->rowData;
  const int32_t row = instance->evalRow;
  // An OLE cell shows its object, made from the cell's data when its class is allowed.
  if (record->fileType == GV_BLOB_FILE_OLE) {
    if (rect.right > rect.left && rect.bottom > rect.top) {
      try {
        gvBlobCellDraw(instance, record, row, context->dc, rect);
      } catch (...) {
        // without memory for the cell the object is not shown
      }
    }
    return 1;
  }
  if (record->fileType != GV_BLOB_FILE_IMG || !data || !data->primary || row < 0 || row >= data->primary->rowCount ||
      rect.right <= rect.left || rect.bottom <= rect.top)
    return 1;
  auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row, record->id));
  if (value && value->length) {
    KcPictureBlob blob{value->length, value->bytes};
    KcPictureRequest request = {};
    request.pool = instance->pool;
    request.subPool = instance->subPool;
    request.dc = context->dc;
    request.name = reinterpret_cast<const wchar_t*>(&blob);
    request.isBlob = 1;
    request.width = rect.right - rect.left;
    request.height = rect.bottom - rect.top;
    if (KCPICTURE picture = KcPictureLoad(&request)) {
      int width = request.width, height = request.height;
      gvFitPictureSize(picture, &width, &height);
      KcPictureDrawStretched(picture, context->dc, rect.left, rect.top, width, height);
      KcPictureFree(picture);
    }
  }
  data->primary->ReleaseItem(row, record->id, value);
  return 1;
}

int GVPaintService::VisitInkPic(GVInkPicGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  if (!instance || !context || !context->dc || !gob || !gob->Record()) return 0;
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  const int border = gvGobBorderKind(instance, gob->Record());
  RECT outer;
  BorderOuterRect(border, &rect, &outer);
  if (!gvPaintMeets(context, &outer)) return 1;
  if (border) DrawBorder(context, gob, &rect, border, nullptr);
  auto* record = reinterpret_cast<GVInkPicGobRecord*>(gob->Record());
  // A column with a live ink control draws its cells through it.
  if (gvInkDrawCell(instance, record, instance->evalRow, context->dc, rect)) return 1;
  // A back colour set on the object fills the box (0 leaves the band's colour).
  if (record->backColor) {
    if (HBRUSH brush = CreateSolidBrush(gvSystemColorWord(static_cast<uint32_t>(record->backColor)))) {
      FillRect(context->dc, &rect, brush);
      DeleteObject(brush);
    }
  }
  // The background picture the row's back image names, fitted as a blob picture is.
  const wchar_t* name = record->backImage ? gvEvalAttrString(instance, record->backImage) : nullptr;
  wchar_t located[1024];
  if (name && *name && (instance->stateFlags & GV_STATE_PRINTING) &&
      Report()->CallResourceLocator(name, located, 1024, 0, 0) && located[0])
    name = located;
  if (name && *name && rect.right > rect.left && rect.bottom > rect.top) {
    KcPictureRequest request = gvPictureRequest(instance, context->dc, name);
    request.width = rect.right - rect.left;
    request.height = rect.bottom - rect.top;
    if (KCPICTURE picture = KcPictureLoad(&request)) {
      int width = request.width, height = request.height;
      gvFitPictureSize(picture, &width, &height);
      KcPictureDrawStretched(picture, context->dc, rect.left, rect.top, width, height);
      KcPictureFree(picture);
    }
  }
  GVTableData* data = instance->rowData;
  const int32_t row = instance->evalRow;
  if (!data || !data->primary || row < 0 || row >= data->primary->rowCount) return 1;
  auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row, record->id));
  if (value && value->length) {
    GVInkPen pen;
    pen.color = static_cast<COLORREF>(record->inkColor) & 0x00FFFFFFu;
    if (record->inkWidth > 0) pen.width = record->inkWidth;
    pen.tip = record->penTip;
    gvInkDraw(context->dc, rect, value->bytes, value->length, pen);
  }
  data->primary->ReleaseItem(row, record->id, value);
  return 1;
}
