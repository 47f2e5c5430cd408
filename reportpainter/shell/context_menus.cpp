// The right-button menus of the layout: the control's menu by its kind, a band's by the
// band, the report's by the presentation style; each item fitted to the selection before
// the menu opens, and the chosen item sent to the frame as a command.
#include "shell/context_menus.h"

#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_walk.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/control_record.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "shell/control_clipboard.h"
#include "shell/selection_editing.h"

namespace {

constexpr int kGroupOnlyItem = 3153;

// The gob's OLE object is a link: the third field of its description is not 0.
bool LinkedOle(GvPainterContext* context, KXDrawGob* gob) {
  wchar_t info[512] = L"";
  if (pgvOleObjectInfo(context, gob, info, 512) <= 0) return false;
  const wchar_t* field = info;
  for (int tab = 0; tab < 2 && field; ++tab) {
    field = wcschr(field, L'\t');
    if (field) ++field;
  }
  return field && *field && *field != L'0' && *field != L'\t';
}

void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

// The items that depend on the selection.
void FitItems(GvPainterContext* context, HMENU menu, KXDrawGob* gob, const GvControlRecord* record, bool group) {
  Enable(menu, kGroupOnlyItem, group);
  Enable(menu, 1264, pgvCanPasteControls(context) != 0);
  if (!record || group) return;
  if (record->kind == GV_KIND_BUTTON) {
    const wchar_t* file = kxDrawGetButtonPictureFile(context->canvas, gob);
    Enable(menu, 3207, file && file[0] && wcscmp(file, L"none") != 0);
  } else if (record->kind == GV_KIND_OLE) {
    if (!LinkedOle(context, gob)) DeleteMenu(menu, 3022, MF_BYCOMMAND);
    const bool holds = (record->flagByte & 0x80) != 0;
    Enable(menu, 3142, holds);
    Enable(menu, 3146, holds);
    // The painter has no clipboard path into an object, so Paste Special has nothing to take.
    Enable(menu, 3147, false);
  }
}

}  // namespace

int pgvContextMenuId(const GvContextMenuCase* c) {
  if (!c) return 0;
  switch (c->kind) {
    case 1:
      if (c->bandClicked) {
        if (c->bandKind == GVE_BAND_DETAIL) return 3114;
        if (c->bandKind == GVE_BAND_GROUP_HEADER || c->bandKind == GVE_BAND_GROUP_TRAILER) return 3026;
        return 3027;
      }
      switch (c->style) {
        case 1:
          return 3154;
        case 2:
          return 3116;
        case 4:
          return 3144;
        case 5:
          return 3145;
        case 7:
          // A rich-text report's bands are the rich-text control's own: it shows their menus.
          return 0;
        default:
          return 3115;
      }
    case GV_KIND_TEXT:
    case GV_KIND_COLUMN:
    case GV_KIND_RECTANGLE:
    case GV_KIND_LINE:
    case GV_KIND_COMPUTE:
    case GV_KIND_OVAL:
    case GV_KIND_ROUNDRECT:
    case GV_KIND_TABLEBLOB:
    case GV_KIND_GROUPBOX:
    case GV_KIND_INKPICTURE:
      return 3107;
    case GV_KIND_PICTURE:
      return 3189;
    case GV_KIND_GRAPH:
      return c->style == 3 ? 3110 : 3107;
    case GV_KIND_REPORT:
      return 3138;
    case GV_KIND_BUTTON:
      return 3479;
    case GV_KIND_OLE:
      return c->oleActive ? 3150 : 3148;
    default:
      return 0;
  }
}

int pgvControlContextMenu(GvPainterContext* context, int atCursor) {
  if (!context || !context->canvas || !context->reportLoaded) return 0;
  HWND canvas = context->canvas;
  auto* current = static_cast<KXDrawGob*>(context->currentControl);
  GvControlRecord* record = pgvRecordOf(context, current);
  KXDrawGob* target = current;
  const bool group = record && record->kind == GV_KIND_SELECTION;
  if (group) {
    target = kxDrawGetGroupFirst(canvas, current);
    record = pgvRecordOf(context, target);
  }
  GvContextMenuCase menuCase{};
  menuCase.kind = record ? record->kind : 1;
  menuCase.bandClicked = context->bandSelected != 0;
  menuCase.style = context->style;
  menuCase.oleActive = pgvOleActiveGob(context) != nullptr;
  if (!record && menuCase.bandClicked) {
    // The band commands act on the clicked band; a group band makes its group current.
    KXDrawBand* band = kxDrawGetSectionCurrent(canvas);
    if (const auto* bandRecord =
            band ? static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band)) : nullptr) {
      menuCase.bandKind = bandRecord->kind;
      if (bandRecord->kind == GVE_BAND_GROUP_HEADER || bandRecord->kind == GVE_BAND_GROUP_TRAILER)
        context->currentGroup = static_cast<int16_t>(bandRecord->level - 1);
    }
  }
  const int id = pgvContextMenuId(&menuCase);
  // The chosen command may delete the control: what follows it reads nothing of its record.
  const bool graph = record && record->kind == GV_KIND_GRAPH;
  if (!record && !menuCase.bandClicked && id == 3115) pgvShowReportProperties(context);
  HMENU resource = id ? LoadMenuW(kxgvd::Module(), MAKEINTRESOURCEW(id)) : nullptr;
  HMENU menu = resource ? GetSubMenu(resource, 0) : nullptr;
  if (menu) {
    FitItems(context, menu, target, record, group);
    POINT at{};
    if (atCursor || !target || !kxDrawGetGobRMBPos(canvas, target, &at)) GetCursorPos(&at);
    else ClientToScreen(canvas, &at);
    HWND owner = context->frame ? context->frame : context->viewWindow;
    const UINT chosen = KcMenuTrackPopup(menu, TPM_RIGHTBUTTON, at.x, at.y, owner);
    if (chosen && owner) SendMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  }
  if (resource) KcMenuDestroy(resource);
  if (graph && IsWindow(canvas)) InvalidateRect(canvas, nullptr, FALSE);
  context->bandSelected = 0;
  return 1;
}
