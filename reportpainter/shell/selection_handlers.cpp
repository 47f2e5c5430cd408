// The selection's canvas notification handlers: which control a click, a Ctrl-click, a
// lasso or Tab makes current, whether a proposed move or resize keeps every control inside
// a band, and the fitting of moved controls into the band under them.
#include "shell/selection_handlers.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "gvengine/gve_graph.h"
#include "kxcommon/kc_base.h"
#include "layout/column_insert.h"
#include "layout/editable_session.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/registered_services.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"

namespace {

// Answers the canvas's selection and drag notifications, with context->currentControl as the
// shared state: null, one control, or a group gob that stands for several. Selection handlers
// change that pointer and mirror it to the canvas. Members flattens either form into a list, so
// the drag code treats one control and a group alike. During a drag pgvShowDragStatus sets
// GVF_DRAGGING and tests each proposed rectangle through pgvPlacementAccepted; when it ends,
// pgvCheckControlPlacement clears the flag and passes each control to FitIntoBand. Two static
// initialisers register handlers with the layout when the module loads.
bool IsLayer(KXDrawBand* band) { return reinterpret_cast<uintptr_t>(band) <= 2; }

// A null record counts as no group, so the result of a record lookup can be passed in unchecked.
bool IsGroup(const GvControlRecord* record) { return record && record->kind == GV_KIND_SELECTION; }

// The high bit of GetKeyState means the key is down, which makes the SHORT negative. It gives the
// key's state as of the message being handled, which is what a click handler needs.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

KXDrawGob* Current(GvPainterContext* context) { return static_cast<KXDrawGob*>(context->currentControl); }

// A single control gives a list of one and null gives an empty list. The members are copied out
// before a caller touches them, so a loop that moves or regroups controls does not walk the
// canvas's chain while changing it.
std::vector<KXDrawGob*> Members(GvPainterContext* context, KXDrawGob* gob) {
  std::vector<KXDrawGob*> members;
  if (!IsGroup(pgvRecordOf(context, gob))) {
    if (gob) members.push_back(gob);
    return members;
  }
  for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, gob); m; m = kxDrawGetGroupNext(context->canvas, m))
    members.push_back(m);
  return members;
}

// False when group is a single control, even if gob is that same control. Callers therefore
// compare the two pointers themselves where that case matters.
bool IsMember(GvPainterContext* context, KXDrawGob* group, KXDrawGob* gob) {
  if (!IsGroup(pgvRecordOf(context, group))) return false;
  for (KXDrawGob* m : Members(context, group))
    if (m == gob) return true;
  return false;
}

// A selection group's record is freed with the group.
void Dissolve(GvPainterContext* context, KXDrawGob* group) {
  // The record is found through the gob, so it is fetched before the group is dissolved. The
  // members stay on the canvas, and one of them can be made current afterwards.
  GvControlRecord* record = pgvRecordOf(context, group);
  kxDrawGroupDisolve(context->canvas, group);
  if (record) KcPoolFree(context->pool, record);
}

// A new selection group in the band of its first member; null when none could be made.
KXDrawGob* NewGroup(GvPainterContext* context, KXDrawGob* first) {
  // The group starts empty: first only decides the band, and the caller has to add it like the
  // other members. The canvas holds the record as the group's user data until Dissolve frees it.
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_SELECTION;
  KXDrawGob* group = kxDrawGroup(context->canvas, kxDrawGetSection(context->canvas, first), record);
  // Without a group nothing owns the record, so it goes back to the pool here.
  if (!group) KcPoolFree(context->pool, record);
  return group;
}

// The context and the canvas each remember a current gob, and both are set before the listeners
// are told, so a listener that asks either one gets the new control.
void Show(GvPainterContext* context, KXDrawGob* gob) {
  context->currentControl = gob;
  kxDrawSetGob(context->canvas, gob);
  pgvOnSelectionChanged(context, gob);
  kxDrawHilite(context->canvas, gob);
}

// The group's coordinates are set anew before the notification, because its membership has just
// changed and a listener may read them.
void Announce(GvPainterContext* context, KXDrawGob* group) {
  kxDrawSetGroupCoord(context->canvas, group);
  pgvNotifySelection(context, pgvRecordOf(context, group), group);
}

// The control's rectangle with a line's normalised, clipped to its band outside label style;
// false when it starts below its band's bottom.
bool ClippedRect(GvPainterContext* context, KXDrawGob* gob, RECT* out) {
  if (!pgvControlRect(context, gob, out)) return false;
  // A line's end points may come in either order, and Overlap needs left <= right and top <=
  // bottom.
  if (out->left > out->right) std::swap(out->left, out->right);
  if (out->top > out->bottom) std::swap(out->top, out->bottom);
  if (context->style == 2) return true;
  KXDrawBand* band = kxDrawGetSection(context->canvas, gob);
  // Values 0 to 2 are markers and not band pointers, so they must not reach kxDrawGetSectionPos.
  // Such a control keeps its whole rectangle.
  if (!band || IsLayer(band)) return true;
  const int32_t bottom = kxDrawGetSectionPos(context->canvas, band);
  // With the band's bottom at 500, a control from 480 to 530 is cut to 480..500, and one starting
  // at 501 is reported as not there. A lasso thus misses the part that hangs out of the band.
  if (out->top > bottom) return false;
  if (out->bottom > bottom) out->bottom = bottom;
  return true;
}

// Touching edges count as overlap: a right edge at 100 meets a left edge at 100. Both rectangles
// must be normalised.
bool Overlap(const RECT& a, const RECT& b) {
  return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

KXDrawBand* LastBand(HWND canvas) {
  KXDrawBand* last = nullptr;
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) last = band;
  return last;
}

// The proposed rectangle of a control: each edge minus its delta.
RECT Proposed(const RECT& now, const RECT& delta) {
  // Deltas are subtracted, so a negative one moves an edge right or down. From 100..300, left and
  // right deltas of -20 give 120..320, a move, while a right delta of -20 alone gives 100..320, a
  // resize.
  return RECT{now.left - delta.left, now.top - delta.top, now.right - delta.right, now.bottom - delta.bottom};
}

// Collects what the rules need from the canvas into a GvPlacement, so that pgvPlacementAccepted
// itself works without a canvas. A gob with no record or no rectangle cannot be judged and does
// not block the step.
bool StepAccepted(GvPainterContext* context, KXDrawGob* gob, const RECT& delta, int mode) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  RECT now{};
  if (!record || !pgvControlRect(context, gob, &now)) return true;
  KXDrawBand* band = kxDrawGetSection(context->canvas, gob);
  KXDrawBand* last = LastBand(context->canvas);
  GvPlacement placement{};
  placement.style = context->style;
  placement.kind = record->kind;
  placement.mode = mode;
  // IsLayer is also true for a null band, so null is ruled out first and does not count as a layer
  // here.
  placement.onLayer = band && IsLayer(band);
  placement.horizontal = delta.left != 0 || delta.right != 0;
  placement.rect = Proposed(now, delta);
  placement.hasLastBand = last != nullptr;
  placement.lastBandPos = last ? kxDrawGetSectionPos(context->canvas, last) : 0;
  const int32_t top =
      record->kind == GV_KIND_LINE ? std::min(placement.rect.top, placement.rect.bottom) : placement.rect.top;
  placement.sameBand = pgvBandAtY(context, top) == band;
  return pgvPlacementAccepted(&placement) != 0;
}

// Pulls a moved control whose top lies in no band back into its band and applies its
// coordinates; 1 when it changed band.
int FitIntoBand(GvPainterContext* context, KXDrawGob* gob, const RECT& lastDelta) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  RECT r{};
  if (!record || !pgvControlRect(context, gob, &r)) return 0;
  HWND canvas = context->canvas;
  KXDrawBand* before = kxDrawGetSection(canvas, gob);
  // A control on a layer belongs to no band, so it is left where the drag put it.
  if (before && IsLayer(before)) return 0;
  const bool line = record->kind == GV_KIND_LINE;
  const int32_t topDelta = line ? std::min(lastDelta.top, lastDelta.bottom) : lastDelta.top;
  // Since deltas are subtracted, 0 or less means the top moved down or stayed, and the top edge
  // then decides the band. A positive delta, say 15, means it moved up, and the bottom edge
  // decides. The callers that pass an empty RECT thus go by the top.
  const bool byTop = topDelta < 1;
  const int32_t upper = line ? std::min(r.top, r.bottom) : r.top;
  const int32_t lower = line ? std::max(r.top, r.bottom) : r.bottom;
  int32_t reference = byTop ? upper : lower;
  // The position is corrected only when the top lies in no band. A control whose top is already in
  // one keeps its coordinates and at most changes band.
  if (!pgvBandAtY(context, upper) && before) {
    const int32_t height = lower - upper;
    int32_t newTop = upper;
    if (byTop) {
      // Moving down, the control goes to the start of the next band, one unit further in when
      // units is 0. After the last band there is no next one, so the top is not shifted and the
      // control keeps its band.
      KXDrawBand* next = kxDrawGetSectionNext(canvas, before);
      if (next) newTop = kxDrawGetSectionStart(canvas, next) + (context->units == 0 ? 1 : 0);
    } else {
      const int32_t start = kxDrawGetSectionStart(canvas, before);
      // Moving up, the control is set against the bottom of its old band, but never above that
      // band's start. For a band from 200 to 500, a height of 40 gives max(200, 460) = 460, and a
      // height of 400 gives max(200, 100) = 200.
      newTop = std::max(start, kxDrawGetSectionPos(canvas, before) - height);
    }
    // Both edges shift by the same amount, which keeps the height and also the direction of a line
    // drawn upwards.
    const int32_t shift = newTop - upper;
    r.top += shift;
    r.bottom += shift;
    reference = byTop ? newTop : newTop + height;
  }
  KXDrawBand* target = pgvBandAtY(context, reference);
  if (!target && byTop) target = pgvBandAtY(context, line ? std::min(r.top, r.bottom) : r.top);
  if (target) pgvMoveToBand(context, gob, target);
  pgvSetControlRect(context, gob, &r, 0);
  // The band is read again from the canvas, because pgvMoveToBand may have declined the move.
  return kxDrawGetSection(canvas, gob) != before;
}

}  // namespace

int pgvFitControlIntoBand(GvPainterContext* context, KXDrawGob* gob) {
  // The empty delta makes the top edge the reference. Unlike pgvKeepControlPlaced, this does not
  // require reportLoaded.
  return context && context->canvas && gob ? FitIntoBand(context, gob, RECT{}) : 0;
}

int pgvIsGridStyle(int style) { return style == 1 || style == 4 || style == 9; }

// A pure function of the structure. The checks run from the style's limits through the layer case
// to the bands, and the first one that fails refuses the step.
int pgvPlacementAccepted(const GvPlacement* p) {
  if (!p) return 0;
  const RECT& r = p->rect;
  const int kind = p->kind;
  const bool shape = kind == GV_KIND_RECTANGLE || kind == GV_KIND_OVAL || kind == GV_KIND_ROUNDRECT ||
                     kind == GV_KIND_GRAPH || kind == GV_KIND_OLE;
  const bool line = kind == GV_KIND_LINE;
  const bool listed = shape || line || kind == GV_KIND_PICTURE || kind == GV_KIND_BUTTON || kind == GV_KIND_GROUPBOX;
  // In a grid-type style a sideways step is refused for columns and for kinds outside the list,
  // such as text or computed fields. A picture or a line may still move sideways.
  if (pgvIsGridStyle(p->style) && p->horizontal && (kind == GV_KIND_COLUMN || !listed)) return 0;
  // Layers and label style have no bands to respect, so the answer here is final and depends only
  // on the origin and the order of the edges.
  if (p->onLayer || p->style == 2) return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom;
  const int32_t top = line ? std::min(r.top, r.bottom) : r.top;
  // Starting exactly at the last band's position is allowed: with 900, a top of 900 passes and 901
  // is refused.
  if (p->hasLastBand && p->lastBandPos < top) return 0;
  if (line) {
    if (r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0) return 0;
  } else {
    if (r.left < 0 || r.top < 0) return 0;
    // Shapes are not held to the order of their edges, so {50, 10, 30, 5} passes for a rectangle
    // and is refused for a text.
    if (shape) {
      if (r.right < 0) return 0;
    } else if (r.left >= r.right || r.top >= r.bottom) {
      return 0;
    }
  }
  if (p->mode == 2 && !p->sameBand) return 0;
  return 1;
}

int pgvCompareControlPositions(const RECT* a, const RECT* b) {
  if (!a || !b) return 0;
  auto order = [](int32_t x, int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  // Controls whose vertical ranges meet count as one row and sort by left edge. With a at left
  // 200, top 10 to 30 and b at left 50, top 25 to 45, the ranges share 25..30, so b comes first
  // although it starts lower, and the result is 1.
  if (b->top <= a->bottom && a->top <= b->bottom) {
    const int byLeft = order(a->left, b->left);
    return byLeft ? byLeft : order(a->top, b->top);
  }
  const int byTop = order(a->top, b->top);
  return byTop ? byTop : order(a->left, b->left);
}

int pgvSelectHitControl(GvPainterContext* context, KXDrawGob* hit) {
  if (!context || !context->canvas || !context->reportLoaded) return 0;
  GvSelectionScope selecting(context->canvas);
  HWND canvas = context->canvas;
  KXDrawGob* previous = Current(context);
  // The current control is cleared up front, so each path below either sets a new one or puts
  // previous back. A path that forgot this would lose the selection; the none helper relies on it
  // being null already.
  context->currentControl = nullptr;
  // A style gob may be current but cannot be part of a group, so a Ctrl-click treats it as if
  // nothing were selected.
  const bool real = previous && !pgvIsStyleGob(context, previous);
  auto none = [&] {
    pgvOnSelectionChanged(context, nullptr);
    kxDrawHilite(canvas, nullptr);
    kxDrawSetGob(canvas, nullptr);
  };
  if (CtrlHeld()) {
    // Ctrl-clicking the current gob deselects it. Two nulls, a click on empty canvas with nothing
    // selected, also end here.
    if (hit == previous) {
      if (IsGroup(pgvRecordOf(context, previous))) Dissolve(context, previous);
      none();
      return 0;
    }
    if (!real) {
      if (hit) Show(context, hit);
      else none();
      return 0;
    }
    if (!hit) {
      context->currentControl = previous;
      return 0;
    }
    // A style gob cannot join the selection: the status pane is emptied and the old selection
    // stays.
    if (pgvIsStyleGob(context, hit)) {
      SySetPaneText(context, context->frame, L"", 0);
      context->currentControl = previous;
      return 0;
    }
    // Toggling the hit control in the selection group.
    KXDrawGob* group = previous;
    // The second control picked turns the single selection into a group. The first one is added
    // here, so hit, which differs from it, takes the add branch below.
    if (!IsGroup(pgvRecordOf(context, previous))) {
      group = NewGroup(context, previous);
      if (!group) {
        context->currentControl = previous;
        return 0;
      }
      kxDrawGroupAdd(canvas, group, previous);
      kxDrawHilite(canvas, group);
    }
    context->currentControl = group;
    kxDrawSetGob(canvas, group);
    if (IsMember(context, group, hit)) {
      kxDrawGroupRemove(canvas, group, hit);
      const std::vector<KXDrawGob*> left = Members(context, group);
      // A group of one is not kept: removing B from a group of A and B dissolves it and makes A
      // the current control.
      if (left.size() == 1) {
        Dissolve(context, group);
        Show(context, left.front());
        return 0;
      }
    } else {
      kxDrawGroupAdd(canvas, group, hit);
    }
    kxDrawHilite(canvas, group);
    Announce(context, group);
    return 0;
  }
  // A plain click on the current control or inside the current group keeps the selection, so a
  // group survives a click on one of its members.
  if (previous && (hit == previous || IsMember(context, previous, hit))) {
    context->currentControl = previous;
    return 0;
  }
  if (previous && IsGroup(pgvRecordOf(context, previous))) Dissolve(context, previous);
  if (hit) Show(context, hit);
  else none();
  return 0;
}

int pgvSelectLassoControls(GvPainterContext* context, const RECT* lasso) {
  if (!context || !context->canvas || !lasso) return 0;
  GvSelectionScope selecting(context->canvas);
  HWND canvas = context->canvas;
  RECT area = *lasso;
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  KXDrawGob* current = Current(context);
  int count = 0;
  if (current && IsGroup(pgvRecordOf(context, current))) {
    // 2 stands for "already a group" and is not the number of members. It keeps net at 2 when the
    // lasso touches nothing new, so the group is kept and extended.
    count = 2;
  } else if (current && pgvIsStyleGob(context, current)) {
    pgvClearSelection(context);
    current = nullptr;
  } else if (current) {
    count = 1;
  }
  int styleNote = 0;
  KXDrawGob* reuse = nullptr;
  std::vector<KXDrawGob*> collected;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    GvControlRecord* record = pgvRecordOf(context, gob);
    if (!record) continue;
    if (IsGroup(record)) {
      reuse = gob;
      continue;
    }
    RECT r{};
    if (!ClippedRect(context, gob, &r) || !Overlap(r, area)) continue;
    if (pgvIsStyleGob(context, gob)) {
      styleNote = 1;
      continue;
    }
    // Controls already selected are in count from the start, so skipping them keeps them from
    // being counted or added twice.
    if (gob == current || IsMember(context, current, gob)) continue;
    collected.push_back(gob);
    ++count;
  }
  const int net = count - styleNote;
  if (net >= 2) {
    KXDrawGob* group = reuse && reuse == current ? reuse : nullptr;
    // The single current control was left out of collected, so it enters the new group first.
    if (!group && current) {
      group = NewGroup(context, current);
      if (group) kxDrawGroupAdd(canvas, group, current);
    } else if (!group && !collected.empty()) {
      group = NewGroup(context, collected.front());
    }
    // If no group could be made, the earlier selection stays as it was.
    if (group) {
      for (KXDrawGob* gob : collected) kxDrawGroupAdd(canvas, group, gob);
      context->currentControl = group;
      kxDrawSetGob(canvas, group);
      Announce(context, group);
    }
  } else if (net == 1 || count == 1) {
    if (!current && !collected.empty()) Show(context, collected.front());
  } else {
    // Reached only with a count of 0: nothing was selected before and the lasso touched no
    // selectable control.
    context->currentControl = nullptr;
    kxDrawSetGob(canvas, nullptr);
  }
  kxDrawHilite(canvas, Current(context));
  return 0;
}

int pgvSelectAdjacentControl(GvPainterContext* context, int code) {
  if (!context || !context->canvas) return 0;
  GvSelectionScope selecting(context->canvas);
  HWND canvas = context->canvas;
  KXDrawGob* current = Current(context);
  KXDrawGob* target = nullptr;
  if (code == 8) {
    target = current ? kxDrawGetGobNext(canvas, current) : nullptr;
    // With no current control, or after the last one, the walk starts at the first gob. A canvas
    // with one gob wraps to itself and returns below without a change.
    if (!target) target = kxDrawGetGobFirst(canvas);
  } else {
    target = current ? kxDrawGetGobPrior(canvas, current) : nullptr;
    if (!target) target = kxDrawGetGobLast(canvas);
  }
  if (!target || target == current) return 0;
  // The step goes through the click handler, so groups are dissolved and listeners told in one
  // place. Ctrl held at this moment has the same effect as in a click.
  const int answer = pgvSelectHitControl(context, target);
  SetFocus(canvas);
  return answer;
}

int pgvActivateControl(GvPainterContext* context, int) {
  if (!context || !context->reportLoaded) return 0;
  KXDrawGob* current = Current(context);
  const GvControlRecord* record = pgvRecordOf(context, current);
  if (record && record->kind == GV_KIND_OLE) pgvOpenOleObject(context, current, 0);
  return 0;
}

int pgvShowDragStatus(GvPainterContext* context) {
  if (!context || !context->canvas || !context->reportLoaded) return 0;
  KXDrawGob* current = Current(context);
  if (!current) return 1;
  context->flags |= GVF_DRAGGING;
  RECT delta{};
  kxDrawGetMoveRect(context->canvas, &delta);
  const bool group = IsGroup(pgvRecordOf(context, current));
  // Grid styles take mode 2 even for a group, because their rule about staying in the same band
  // applies to each control.
  const int mode = pgvIsGridStyle(context->style) ? 2 : group ? 1 : 0;
  // A group moves as a whole, so one refused member refuses the step for all of them.
  for (KXDrawGob* gob : Members(context, current))
    if (!StepAccepted(context, gob, delta, mode)) return 1;
  return 0;
}

int pgvKeepControlPlaced(GvPainterContext* context, void* gob) {
  if (!context || !gob || !context->canvas || !context->reportLoaded) return 0;
  return FitIntoBand(context, static_cast<KXDrawGob*>(gob), RECT{});
}

namespace {
// Registers the check with the layout's callers (the property types) when the module loads.
const int kPlacementRegistered = (pgvSetControlPlacementCheck(&pgvKeepControlPlaced), 1);
}  // namespace

int pgvCheckControlPlacement(GvPainterContext* context) {
  if (!context) return 0;
  // The flag is cleared before the other checks, so an early return cannot leave the painter in
  // its dragging state.
  context->flags &= ~static_cast<uint32_t>(GVF_DRAGGING);
  if (!context->canvas || !context->reportLoaded) return 0;
  KXDrawGob* current = Current(context);
  if (!current) return 0;
  RECT delta{};
  kxDrawGetLastMoveRect(context->canvas, &delta);
  int changed = 0;
  const bool group = IsGroup(pgvRecordOf(context, current));
  for (KXDrawGob* gob : Members(context, current)) {
    changed |= FitIntoBand(context, gob, delta);
    GvControlRecord* record = pgvRecordOf(context, gob);
    // A pure move shifts opposite edges equally, for example -20 and -20. Different values, such
    // as 0 and -20, mean the size changed.
    const bool resized = delta.left != delta.right || delta.top != delta.bottom;
    // A resized picture or button no longer shows its picture at its own size.
    if (record && resized && record->kind == GV_KIND_PICTURE) record->flagByte &= 0x7F;
    if (record && resized && record->kind == GV_KIND_BUTTON) record->flagByte &= 0xEF;
  }
  // The members were moved one by one, so the group's own coordinates have to be set again from
  // them.
  if (group) kxDrawSetGroupCoord(context->canvas, current);
  return changed;
}

void pgvMoveToBand(GvPainterContext* context, KXDrawGob* gob, KXDrawBand* band) {
  if (!context || !context->canvas || !gob || !band) return;
  HWND canvas = context->canvas;
  KXDrawBand* before = kxDrawGetSection(canvas, gob);
  if (!before || IsLayer(before) || before == band) return;
  kxDrawSetSection(canvas, gob, band);
  const GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record) return;
  // A column is itself a canvas group, and its members each carry a band of their own. They follow
  // it, except those on a layer, which stay there.
  if (record->kind == GV_KIND_COLUMN)
    for (KXDrawGob* m = kxDrawGetGroupFirst(canvas, gob); m; m = kxDrawGetGroupNext(canvas, m))
      if (!IsLayer(kxDrawGetSection(canvas, m))) kxDrawSetSection(canvas, m, band);
}

std::wstring pgvUnescapePaneText(const wchar_t* text) {
  std::wstring out;
  if (!text) return out;
  // The count is capped while searching for the terminator, so at most 256 characters are looked
  // at even in a longer or unterminated buffer.
  const size_t length = wcsnlen(text, 256);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != L'~' || i + 1 >= length) {
      out += text[i];
      continue;
    }
    const wchar_t next = text[i + 1];
    wchar_t made = 0;
    switch (towlower(next)) {
      case L'f':
        made = L'\f';
        break;
      case L'n':
        made = L'\n';
        break;
      case L'r':
        made = L'\r';
        break;
      case L't':
        made = L'\t';
        break;
      case L'v':
        made = L'\v';
        break;
      case L'~':
        made = L'~';
        break;
      default:
        break;
    }
    // A known pair is consumed whole, so "~~n" gives "~n" and not a line feed. For an unknown pair
    // only the "~" is written and the next character gets its own turn: "a~Nb~x~" becomes a, line
    // feed, b, "~x" and "~".
    if (made) {
      out += made;
      ++i;
    } else {
      out += L'~';
    }
  }
  return out;
}

int pgvApplyPaneText(GvPainterContext* context, HWND edit) {
  // Clearing the selection may also change the pane, and that change must not be written into a
  // control.
  if (!context || !context->canvas || !edit || (context->flags & GVF_CLEARING_SELECTION)) return 0;
  KXDrawGob* gob = Current(context);
  GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record) return 0;
  const int kind = record->kind;
  if (kind != GV_KIND_TEXT && kind != GV_KIND_GRAPH && kind != GV_KIND_BUTTON && kind != GV_KIND_GROUPBOX) return 0;
  // Room for the 256 characters the unescaping reads, plus the terminator.
  wchar_t pane[257] = L"";
  GetWindowTextW(edit, pane, 257);
  const std::wstring text = pgvUnescapePaneText(pane);
  if (kind == GV_KIND_GRAPH) {
    if (void* graph = kxDrawGraphGetHandle(context->canvas, gob)) {
      GveGraphSetTitle(graph, text.c_str());
      InvalidateRect(context->canvas, nullptr, FALSE);
      context->modified = 1;
    }
  } else {
    const wchar_t* now = kxDrawGetText(context->canvas, gob);
    // Unchanged text ends here, so the property list is not told of a change that did not happen.
    if (now && text == now) return 0;
    kxDrawSetTextString(context->canvas, gob, text.c_str(), 1);
  }
  for (const wchar_t* property : {L"Text", L"Width", L"Height"})
    pgvNotifyControlChanged(context, record, gob, property);
  return 0;
}

int pgvNotifyBandChanged(GvPainterContext* context, KXDrawBand* band, const wchar_t* property) {
  if (!context || !context->canvas || !band) return 0;
  const wchar_t* text = kxDrawGetSectionText(context->canvas, band);
  pgvRecordCall(context,
                (std::wstring(L"BandChanged ") + (text ? text : L"") + L" " + (property ? property : L"")).c_str());
  return pgvNotifyBandTypeChanged(context, band, property);
}

int pgvNotifyReportChanged(GvPainterContext* context, const wchar_t* property) {
  if (!context || !context->reportLoaded || context->style == 7) return 0;
  pgvRecordCall(context, (L"ReportChanged " + std::to_wstring(pgvReportTypeId(context->style)) + L" " +
                          (property ? property : L""))
                             .c_str());
  const int32_t request[6] = {pgvReportTypeId(context->style), 0, 0, 0, 0, 2};
  return pgvNotifyReportTypeChanged(context, 0, request, property);
}

namespace {
// The template editors below the shell tell the property list through the layout.
const int kReportNotifierRegistered = (pgvSetReportPropertyNotifier(&pgvNotifyReportChanged), 1);
}  // namespace
