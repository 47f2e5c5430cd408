// Editing the selection from the painter's commands: the Select commands, Align, Size and
// Space over a selection group, and the slide, autosize, newspaper-column and border
// settings of the current control.
#include "shell/selection_editing.h"

#include <cstring>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_base.h"
#include "layout/column_controls.h"
#include "layout/column_insert.h"
#include "layout/editable_session.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "layout/selection_display.h"
#include "shell/painter.h"
#include "shell/selection_style.h"

namespace {

// Values 0 to 2 in a band pointer are markers, not addresses, so test with this before treating
// the pointer as a real band. Null counts as a layer too.
bool IsLayer(KXDrawBand* band) { return reinterpret_cast<uintptr_t>(band) <= 2; }

// Accepts null, so the result of pgvRecordOf can be passed straight in.
bool IsGroup(GvControlRecord* record) { return record && record->kind == GV_KIND_SELECTION; }

// The members of a selection group in member order, or the control itself.
std::vector<KXDrawGob*> Members(GvPainterContext* context, KXDrawGob* gob) {
  // The list is a snapshot: callers can move members, or dissolve the group, while they still walk
  // it. A column control whose gob is a canvas group counts as one control here, because its
  // record's kind is not GV_KIND_SELECTION. A null gob gives an empty list.
  std::vector<KXDrawGob*> members;
  if (!IsGroup(pgvRecordOf(context, gob))) {
    if (gob) members.push_back(gob);
    return members;
  }
  for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, gob); m; m = kxDrawGetGroupNext(context->canvas, m))
    members.push_back(m);
  return members;
}

void Publish(GvPainterContext* context, uint32_t code) {
  if (gvd::CKXWS_GridvalePainter* painter = context->site ? gvd::PainterOfSite(context->site) : nullptr)
    painter->Publish(code, nullptr);
}

// The property list hears of a changed property with the painter window's redrawing off;
// the window and its children are then redrawn at once.
void TellChanged(GvPainterContext* context, KXDrawGob* gob, std::initializer_list<const wchar_t*> properties) {
  HWND window = context->frame ? context->frame : context->viewWindow;
  // With redrawing off, a call with several properties, such as the four of a move, repaints once
  // at the end instead of after each notification.
  if (window) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  for (const wchar_t* property : properties) pgvNotifyControlChanged(context, pgvRecordOf(context, gob), gob, property);
  if (window) {
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redrawing was off, so the whole window has to be invalidated;
    // turning redrawing on alone would leave the old picture standing.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

// The rectangle of a control clipped to its band (a line's normalised); false when the
// control starts below its band's bottom.
bool ClippedRect(GvPainterContext* context, KXDrawGob* gob, RECT* out) {
  if (!pgvControlRect(context, gob, out)) return false;
  // A line may run right to left or upwards, so its ends are swapped into order before OnSide
  // compares edges.
  if (out->left > out->right) std::swap(out->left, out->right);
  if (out->top > out->bottom) std::swap(out->top, out->bottom);
  // In style 2 the rectangle is used as it is, without clipping to a band.
  if (context->style == 2) return true;
  KXDrawBand* band = kxDrawGetSection(context->canvas, gob);
  if (!band || IsLayer(band)) return true;
  // The section position serves as the band's bottom edge. With a bottom of 500, a control from
  // 450 to 600 is clipped to 450 to 500, and one starting at 520 is refused.
  const int32_t bottom = kxDrawGetSectionPos(context->canvas, band);
  if (out->top > bottom) return false;
  if (out->bottom > bottom) out->bottom = bottom;
  return true;
}

// Whether the rectangle lies on the selector's side of the reference and overlaps it
// across that direction.
bool OnSide(const RECT& r, const RECT& reference, int selector) {
  // The near edges are compared strictly, so a control with the same left (or top) as the
  // reference is on neither side, while one that partly covers the reference can still qualify.
  // Across the direction the spans must really overlap: for selector -3 and a reference from top
  // 50 to bottom 80, a control from 70 to 90 passes, one starting at 80 does not.
  switch (selector) {
    case -5:
    case -3: {
      const bool side = selector == -5 ? r.left < reference.left : r.left > reference.left;
      return side && r.top < reference.bottom && reference.top < r.bottom;
    }
    case -2:
    case -1: {
      const bool side = selector == -2 ? r.top < reference.top : r.top > reference.top;
      return side && r.left < reference.right && reference.left < r.right;
    }
    default:
      return false;
  }
}

// Makes the gob the current control: a single control is shown in the frame and the
// property list, a selection group announced to the property list.
void MakeCurrent(GvPainterContext* context, KXDrawGob* gob) {
  // The context and the canvas are both set before anyone is notified, since pgvOnSelectionChanged
  // goes on to calls that receive only the context. A null gob ends here without a notification.
  context->currentControl = gob;
  kxDrawSetGob(context->canvas, gob);
  if (!gob) return;
  if (IsGroup(pgvRecordOf(context, gob))) pgvNotifySelection(context, pgvRecordOf(context, gob), gob);
  else pgvOnSelectionChanged(context, gob);
}

uint32_t BackgroundColour(HWND canvas, KXDrawGob* gob) {
  // Zeroed, and the result is 0 when the gob has no background record, so callers need no failure
  // case of their own.
  KXDrawBkInfo bk{};
  KXDrawAttribute* record = kxDrawGetGobBk(canvas, gob);
  return record && kxDrawGetBk(canvas, record, &bk) ? bk.color : 0;
}

// The alignment as the context's text-alignment command and the four alignment buttons.
void ShowAlignment(GvPainterContext* context, int alignment) {
  // An alignment outside 0 to 3 leaves the command and the buttons as they were; it must not index
  // the table below.
  if (alignment < 0 || alignment > 3) return;
  // Indexed by alignment, and not in numeric order: 1 gives 1096, 2 gives 1094.
  static const int kCommands[] = {1092, 1096, 1094, 1098};
  context->bar.alignment = kCommands[alignment];
  pgvUpdateAlignButtons(context, context->bar.alignment);
}

// A new selection group holding the gobs in order.
KXDrawGob* MakeGroup(GvPainterContext* context, const std::vector<KXDrawGob*>& gobs) {
  // The record becomes the group's user data, which is how IsGroup recognises a selection group
  // later. pgvClearSelection frees it when the group is dissolved.
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_SELECTION;
  // The group is placed in the section of its first gob, so the list must not be empty;
  // pgvSelectControls calls this only with two or more.
  KXDrawGob* group = kxDrawGroup(context->canvas, kxDrawGetSection(context->canvas, gobs.front()), record);
  if (!group) {
    // No group has taken the record over at this point, so it goes back to the pool here.
    KcPoolFree(context->pool, record);
    return nullptr;
  }
  for (KXDrawGob* gob : gobs) kxDrawGroupAdd(context->canvas, group, gob);
  // Has to follow the additions, because the group's extent depends on its members.
  kxDrawSetGroupCoord(context->canvas, group);
  return group;
}

// Runs a setting over the control or every member of a selection group: 1 when the gob
// has a record, else 0.
template <typename Setting>
int ForEachMember(GvPainterContext* context, KXDrawGob* gob, Setting setting) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record) return 0;
  if (IsGroup(record)) {
    // For a group, what the setting returns for each member is dropped: a member that refuses the
    // setting does not stop the others or change the result. The settings are also handed null
    // records and have to test for them. A single control passes the setting's own result on.
    for (KXDrawGob* m : Members(context, gob)) setting(m, pgvRecordOf(context, m));
    return 1;
  }
  return setting(gob, record);
}

int Toggle(GvPainterContext* context, KXDrawGob* gob, uint16_t flag, uint32_t state, const wchar_t* property) {
  if (!context) return 0;
  // Decided once, before any member is touched, so a mixed group ends up uniform. If the state bit
  // is clear and only one of three members has the flag, all three have it afterwards.
  const bool set = (context->flags & state) == 0;
  return ForEachMember(context, gob, [&](KXDrawGob* m, GvControlRecord* record) {
    if (!record) return 0;
    record->flags = static_cast<uint16_t>(set ? record->flags | flag : record->flags & ~flag);
    TellChanged(context, m, {property});
    return 1;
  });
}

}  // namespace

GvControlRecord* pgvRecordOf(GvPainterContext* context, KXDrawGob* gob) {
  // Null at any step gives null, which lets callers ask for the record of a current control that
  // may not exist.
  if (!context || !context->canvas || !gob) return nullptr;
  return static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
}

void pgvOnSelectionChanged(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas) return;
  HWND canvas = context->canvas;
  SetFocus(canvas);
  GvControlRecord* record = pgvRecordOf(context, gob);
  // Without a control or its record only the pane and the position are reset; the toolbar keeps
  // what it last showed.
  if (!gob || !record) {
    SySetPaneText(context, context->frame, L"", 0);
    pgvUpdatePositionStatus(context);
    return;
  }
  const int kind = record->kind;
  // These kinds have a text to edit in the pane. The pane is emptied for the others, so that it
  // does not keep the previous control's text.
  const bool texts = kind == GV_KIND_TEXT || kind == GV_KIND_GRAPH || kind == GV_KIND_BUTTON ||
                     kind == GV_KIND_GROUPBOX || kind == GV_KIND_WPF;
  if (!texts) SySetPaneText(context, context->frame, L"", 0);
  int borderGroup = -1, colourKind = -1;
  pgvBarGroupsOfKind(kind, &borderGroup, &colourKind);
  // The border to show, by default the canvas's own. Columns replace it with the record's value,
  // and kinds with no branch below set it to -1, which leaves the border tool alone.
  int accent = kxDrawGetTextAccent(canvas, gob);
  const bool styleGob = pgvIsStyleGob(context, gob) != 0;
  if (texts) {
    // A graph's text is the title held by its graph object; the gob's text is used only when there
    // is no graph handle.
    void* graph = kind == GV_KIND_GRAPH ? kxDrawGraphGetHandle(canvas, gob) : nullptr;
    const std::wstring pane = pgvEscapePaneText(graph ? GveGraphGetTitle(graph) : kxDrawGetText(canvas, gob));
    // Bit 0x100 is up only while the pane receives a control's text; the calls that empty the pane
    // go without it. It must come down again right after.
    context->flags |= 0x100;
    SySetPaneText(context, context->frame, pane.c_str(), 0);
    context->flags &= ~0x100u;
    if (kind != GV_KIND_GRAPH) {
      pgvShowSelectionFont(context, gob);
      pgvSetToolbarColors(context, kind == GV_KIND_BUTTON ? 5 : 2,
                          static_cast<uint32_t>(kxDrawGetTextColor(canvas, gob)), BackgroundColour(canvas, gob));
      ShowAlignment(context, kxDrawGetTextAlign(canvas, gob));
    }
  } else if (kind == GV_KIND_COLUMN) {
    // The column's field is the last member of its group.
    KXDrawGob* field = gob->kind == KXDRAW_GROUP ? kxDrawGetGroupLast(canvas, gob) : gob;
    // An empty group has no last member; the group itself then stands in for the field.
    if (!field) field = gob;
    pgvShowSelectionFont(context, field);
    pgvSetToolbarColors(context, 3, static_cast<uint32_t>(kxDrawGetTextColor(canvas, field)),
                        BackgroundColour(canvas, field));
    // Columns and computes take their alignment from the record, unlike the text kinds above,
    // which ask the canvas.
    ShowAlignment(context, record->alignment);
    accent = record->borderValue;
  } else if (kind == GV_KIND_COMPUTE) {
    pgvShowSelectionFont(context, gob);
    pgvSetToolbarColors(context, 3, static_cast<uint32_t>(kxDrawGetTextColor(canvas, gob)),
                        BackgroundColour(canvas, gob));
    ShowAlignment(context, record->alignment);
  } else if (kind == GV_KIND_RECTANGLE || kind == GV_KIND_OVAL || kind == GV_KIND_ROUNDRECT || kind == GV_KIND_LINE) {
    // Zeroed so that a shape without a pen record shows colour 0.
    KXDrawPenInfo pen{};
    KXDrawAttribute* penRecord = kxDrawGetGobPen(canvas, gob);
    if (penRecord) kxDrawGetPen(canvas, penRecord, &pen);
    if (kind == GV_KIND_LINE) {
      // A line shows its background colour and its pen's.
      pgvSetToolbarColors(context, 1, BackgroundColour(canvas, gob), pen.color);
    } else {
      // A shape shows its pen's colour and its fill: the brush's, or the background below
      // brush style 6.
      uint32_t fill = BackgroundColour(canvas, gob);
      KXDrawBrushInfo brush{};
      KXDrawAttribute* brushRecord = kxDrawGetGobBrush(canvas, gob);
      if (brushRecord && kxDrawGetBrush(canvas, brushRecord, &brush) && brush.style >= 6) fill = brush.color;
      pgvSetToolbarColors(context, 1, pen.color, fill);
    }
  } else {
    accent = -1;
  }
  // The border tool, the toggles and the slide command follow the control.
  if (accent >= 0) {
    context->bar.border = pgvBorderCommand(accent);
    pgvShowBorderKind(context, borderGroup, accent);
  }
  const uint16_t flags = record->flags;
  // All three bits are cleared first, so nothing of the previously shown control survives. Toggle
  // reads these same bits to choose between setting and clearing; a control with only
  // GV_RECORD_SLIDE_LEFT leaves just 0x8000 up, and the next slide-left toggle clears the flag.
  context->flags &= ~static_cast<uint32_t>(0x10000 | 0x8000 | 0x20000);
  if (flags & GV_RECORD_HIDE_SNAKED) context->flags |= 0x10000;
  if (flags & GV_RECORD_SLIDE_LEFT) context->flags |= 0x8000;
  if (flags & GV_RECORD_HEIGHT_AUTOSIZE) context->flags |= 0x20000;
  // If a record carries both slide flags, the all-above one wins.
  context->bar.slide = (flags & GV_RECORD_SLIDE_ALL_ABOVE)        ? 1804
                       : (flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE) ? 1806
                                                                  : 1812;
  // Comes after the bits and the slide command are settled, since it is given nothing but the
  // context.
  pgvUpdateToggleButtons(context);
  // The property list: every control but the report's own graph or OLE gob.
  if (!styleGob) pgvNotifySelection(context, record, gob);
  else if (context->site && context->style == 3) pgvShowReportProperties(context);
  pgvUpdatePositionStatus(context);
}

int pgvIsStyleGob(GvPainterContext* context, KXDrawGob* gob) {
  return context && gob && (context->style == 3 || context->style == 6) && gob == context->mainControl;
}

int pgvClearSelection(GvPainterContext* context) {
  if (!context || !context->canvas) return 0;
  // Dissolving a group touches the canvas's modified flag; the scope puts the old value back when
  // the function returns.
  GvSelectionScope selecting(context->canvas);
  // Bit 0x1 marks the time in which the selection is being cleared and is lowered at the end on
  // the one path through.
  context->flags |= 0x1;
  if (KXDrawGob* current = static_cast<KXDrawGob*>(context->currentControl)) {
    // The record is fetched while the group still exists, since the gob is the only way to it. The
    // order below is the same rule carried on: dissolve first, then free, so that no live group
    // points at a freed record.
    GvControlRecord* record = pgvRecordOf(context, current);
    kxDrawHilite(context->canvas, nullptr);
    if (IsGroup(record)) {
      kxDrawGroupDisolve(context->canvas, current);
      KcPoolFree(context->pool, record);
    }
    SetFocus(context->canvas);
    SySetPaneText(context, context->frame, L"", 0);
    context->currentControl = nullptr;
    kxDrawSetGob(context->canvas, nullptr);
    pgvUpdatePositionStatus(context);
  }
  context->flags &= ~0x1u;
  return 0;
}

void pgvDissolveSelectionGroup(GvPainterContext* context) {
  if (context && IsGroup(pgvRecordOf(context, static_cast<KXDrawGob*>(context->currentControl))))
    pgvClearSelection(context);
}

int pgvSelectControls(GvPainterContext* context, int selector) {
  if (!context || !context->canvas) return 0;
  // pgvClearSelection opens a scope of its own inside this one. The flag it restores is the value
  // also saved here, so the nesting does no harm.
  GvSelectionScope selecting(context->canvas);
  HWND canvas = context->canvas;
  std::vector<KXDrawGob*> list;
  RECT reference{};
  const bool direction = selector < 0;
  if (direction) {
    KXDrawGob* current = static_cast<KXDrawGob*>(context->currentControl);
    // A direction needs something to start from. Without it the function returns before clearing,
    // and the selection stays as it is.
    if (!current || !pgvControlRect(context, current, &reference)) return 1;
    if (reference.left > reference.right) std::swap(reference.left, reference.right);
    if (reference.top > reference.bottom) std::swap(reference.top, reference.bottom);
    // The members are collected before the clearing below dissolves their group. The report's own
    // gob is dropped, as it never joins other controls.
    for (KXDrawGob* m : Members(context, current))
      if (!pgvIsStyleGob(context, m)) list.push_back(m);
  }
  // Must come before the walk: once the old group is dissolved, its members are top-level again
  // and the walk can find them.
  pgvClearSelection(context);
  auto listed = [&](KXDrawGob* gob) {
    for (KXDrawGob* g : list)
      if (g == gob) return true;
    return false;
  };
  // A direction adds to the selection. The old members come first and in their old order, so the
  // first of them remains the reference for Align, Size and Space: with A selected and B and C to
  // its right, the group is A, B, C.
  std::vector<KXDrawGob*> chosen = list;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    GvControlRecord* record = pgvRecordOf(context, gob);
    // Controls already taken over from the old selection are skipped, or they would enter the
    // group twice.
    if (!record || IsGroup(record) || pgvIsStyleGob(context, gob) || listed(gob)) continue;
    bool qualifies = selector == 0 || (selector > 0 && record->kind == selector);
    if (direction) {
      RECT r{};
      // For a negative selector that OnSide does not know, nothing is added and the old selection
      // is simply built again.
      qualifies = ClippedRect(context, gob, &r) && OnSide(r, reference, selector);
    }
    if (qualifies) chosen.push_back(gob);
  }
  // A single control becomes current without a group. With none chosen, or when the group cannot
  // be made, no control is current, yet the change is still published below.
  if (chosen.size() == 1) {
    MakeCurrent(context, chosen.front());
  } else if (chosen.size() > 1) {
    if (KXDrawGob* group = MakeGroup(context, chosen)) MakeCurrent(context, group);
  }
  if (context->currentControl) kxDrawHilite(canvas, static_cast<KXDrawGob*>(context->currentControl));
  Publish(context, PGVN_SELECTED_CHANGED);
  return 1;
}

int pgvControlRect(GvPainterContext* context, KXDrawGob* gob, RECT* out) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record || !out) return 0;
  // A column's gob may be a group of several members, so its rectangle comes from the group helper
  // and not from the gob.
  if (record->kind == GV_KIND_COLUMN) return pgvGetGroupRect(context, gob, out);
  return kxDrawGetGobRect(context->canvas, gob, out) != 0;
}

int pgvSetControlRect(GvPainterContext* context, KXDrawGob* gob, const RECT* rect, int check) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record || !rect) return 0;
  HWND canvas = context->canvas;
  const RECT r = *rect;
  if (check) {
    if (r.left < 0 || r.top < 0) return 0;
    KXDrawBand* band = kxDrawGetSection(canvas, gob);
    // Only the top edge is tested, so a control may reach past the bottom of its band. Controls in
    // a layer belong to no band and skip the test.
    if (band && !IsLayer(band) && pgvBandAtY(context, r.top) != band) return 0;
  }
  switch (record->kind) {
    case GV_KIND_TEXT:
    case GV_KIND_COMPUTE:
    case GV_KIND_TABLEBLOB:
    case GV_KIND_INKPICTURE:
      kxDrawSetTextCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_COLUMN:
      // The helper takes the height before the width, unlike the calls around it, which take right
      // and bottom.
      pgvFitGroupToRect(context, gob, r.left, r.top, r.bottom - r.top, r.right - r.left);
      break;
    case GV_KIND_RECTANGLE:
      kxDrawSetRectCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_LINE:
      kxDrawSetLineCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_PICTURE:
      kxDrawSetBitmapCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_OVAL:
      kxDrawSetEllipseCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_ROUNDRECT: {
      RECT corners{};
      // The corner sizes arrive in left and top of this rectangle. They are read first and handed
      // back, so that a move or resize keeps the rounding.
      kxDrawGetGobRoundRect(canvas, gob, &corners);
      kxDrawSetRoundRectCoord(canvas, gob, r.left, r.top, r.right, r.bottom, corners.left, corners.top);
      break;
    }
    case GV_KIND_GRAPH:
      kxDrawSetGraphCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_REPORT:
      kxDrawSetReportCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_OLE:
      kxDrawSetOleCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_BUTTON:
      kxDrawSetButtonCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    case GV_KIND_GROUPBOX:
      kxDrawSetGroupBoxCoord(canvas, gob, r.left, r.top, r.right, r.bottom);
      break;
    default:
      break;
  }
  IKcString* name = nullptr;
  wchar_t text[64] = L"";
  LoadStringW(kxgvd::Module(), 4150, text, 64);
  KcStringCreate(text, &name);
  // The composite gathers the coordinate notifications that follow, so one undo takes back the
  // whole move and not a single coordinate. It has to be closed by EndComposite below on every
  // path.
  if (context->undo) context->undo->BeginComposite(name);
  if (name) name->Release();
  // Style 3's main control is moved without telling the property list. This is narrower than
  // pgvIsStyleGob: style 6's main control does notify.
  if (!(context->style == 3 && gob == context->mainControl)) {
    // A line is described by its two end points, so it has other property names than the rest.
    if (record->kind == GV_KIND_LINE) TellChanged(context, gob, {L"X1", L"X2", L"Y1", L"Y2"});
    else TellChanged(context, gob, {L"X", L"Y", L"Width", L"Height"});
  }
  if (context->undo) context->undo->EndComposite();
  // A member moved as part of a group is not the current control, so the position display is not
  // refreshed for each one.
  if (gob == context->currentControl) pgvUpdatePositionStatus(context);
  return 1;
}

int pgvAlignSelection(GvPainterContext* context, int alignment, int position) {
  if (!context || alignment < 1 || alignment > 6) return 0;
  KXDrawGob* group = static_cast<KXDrawGob*>(context->currentControl);
  if (!IsGroup(pgvRecordOf(context, group))) return 0;
  const std::vector<KXDrawGob*> members = Members(context, group);
  if (members.empty()) return 1;
  RECT reference{};
  if (!pgvControlRect(context, members.front(), &reference)) return 1;
  int spacing = -1;
  // Pixels are converted along the axis of stacking: vertically for 1 to 3, horizontally for 4 to
  // 6. A spacing of -1 means no stacking, while 0 stacks the members edge to edge.
  if (position >= 0)
    spacing = alignment <= 3 ? kxDrawGetPYtoLY(context->canvas, position) : kxDrawGetPXtoLX(context->canvas, position);
  int32_t previous = alignment <= 3 ? reference.bottom : reference.right;
  // The first member is the reference and never moves.
  for (size_t i = 1; i < members.size(); ++i) {
    RECT r{};
    if (!pgvControlRect(context, members[i], &r)) continue;
    const int width = r.right - r.left, height = r.bottom - r.top;
    int dx = 0, dy = 0;
    switch (alignment) {
      case 1:
        dx = reference.left - r.left;
        break;
      case 3:
        dx = reference.right - r.right;
        break;
      case 2:
        // Centres are matched, not edges: for a reference from 100 to 200 the centre is 150, so a
        // member from 0 to 40 (centre 20) moves by 130 to 130 to 170.
        dx = (reference.left + (reference.right - reference.left) / 2) - (r.left + width / 2);
        break;
      case 4:
        dy = reference.top - r.top;
        break;
      case 6:
        dy = reference.bottom - r.bottom;
        break;
      case 5:
        dy = (reference.top + (reference.bottom - reference.top) / 2) - (r.top + height / 2);
        break;
    }
    OffsetRect(&r, dx, dy);
    // Stacking replaces the position on the other axis and keeps the size. With alignment 1, a
    // reference bottom of 80 and a spacing of 10, members 20 and 30 high land at 90 to 110 and 120
    // to 150.
    if (spacing >= 0) {
      if (alignment <= 3) {
        r.top = previous + spacing;
        r.bottom = r.top + height;
        previous = r.bottom;
      } else {
        r.left = previous + spacing;
        r.right = r.left + width;
        previous = r.right;
      }
    }
    // With the check on, a member whose new top is negative or lies in another band stays where it
    // was, and the loop goes on with the next.
    pgvSetControlRect(context, members[i], &r, 1);
  }
  // The members were moved one by one, so the group's own extent has to be computed again.
  kxDrawSetGroupCoord(context->canvas, group);
  return 1;
}

int pgvSizeSelection(GvPainterContext* context, int dimension) {
  if (!context || (dimension != 9 && dimension != 10)) return 0;
  KXDrawGob* group = static_cast<KXDrawGob*>(context->currentControl);
  if (!IsGroup(pgvRecordOf(context, group))) return 0;
  const std::vector<KXDrawGob*> members = Members(context, group);
  RECT reference{};
  if (members.empty() || !pgvControlRect(context, members.front(), &reference)) return 0;
  for (size_t i = 1; i < members.size(); ++i) {
    RECT r{};
    if (!pgvControlRect(context, members[i], &r)) continue;
    // Left and top stay fixed and the far edge moves: with a first member 120 wide, a member from
    // 300 to 350 becomes 300 to 420.
    if (dimension == 9) r.right = r.left + (reference.right - reference.left);
    else r.bottom = r.top + (reference.bottom - reference.top);
    pgvSetControlRect(context, members[i], &r, 1);
  }
  kxDrawSetGroupCoord(context->canvas, group);
  return 0;
}

int pgvSpaceSelection(GvPainterContext* context, int direction) {
  if (!context || (direction != 7 && direction != 8)) return 0;
  KXDrawGob* group = static_cast<KXDrawGob*>(context->currentControl);
  if (!IsGroup(pgvRecordOf(context, group))) return 0;
  const std::vector<KXDrawGob*> members = Members(context, group);
  if (members.size() < 2) return 0;
  RECT first{}, second{};
  if (!pgvControlRect(context, members[0], &first) || !pgvControlRect(context, members[1], &second)) return 0;
  const bool across = direction == 7;
  // Negative when the first two overlap, and the same overlap is then repeated along the row.
  // Example for direction 7: members at 0 to 50 and 60 to 100 give a gap of 10, so a third one, 30
  // wide, goes to 110 to 140 wherever it was.
  const int gap = across ? second.left - first.right : second.top - first.bottom;
  int32_t start = across ? first.left : first.top;
  // Runs in member order, not by position on the page. The first two land where they already are,
  // since the start and the gap come from them.
  for (KXDrawGob* m : members) {
    RECT r{};
    if (!pgvControlRect(context, m, &r)) continue;
    if (across) OffsetRect(&r, start - r.left, 0);
    else OffsetRect(&r, 0, start - r.top);
    pgvSetControlRect(context, m, &r, 1);
    start = (across ? r.right : r.bottom) + gap;
  }
  kxDrawSetGroupCoord(context->canvas, group);
  return 0;
}

int pgvToggleAutoSizeHeight(GvPainterContext* context, KXDrawGob* gob) {
  // The record flag and the context bit in this and the next two toggles must stay paired as
  // pgvOnSelectionChanged pairs them, because Toggle decides by the bit and changes the flag.
  return Toggle(context, gob, GV_RECORD_HEIGHT_AUTOSIZE, 0x20000, L"Height.AutoSize");
}

int pgvToggleHideSnaked(GvPainterContext* context, KXDrawGob* gob) {
  return Toggle(context, gob, GV_RECORD_HIDE_SNAKED, 0x10000, L"HideSnaked");
}

int pgvToggleSlideLeft(GvPainterContext* context, KXDrawGob* gob) {
  return Toggle(context, gob, GV_RECORD_SLIDE_LEFT, 0x8000, L"Slideleft");
}

int pgvSetSlideUp(GvPainterContext* context, KXDrawGob* gob, int command) {
  if (!context) return 0;
  return ForEachMember(context, gob, [&](KXDrawGob* m, GvControlRecord* record) {
    if (!record) return 0;
    // The two slide flags exclude each other, so both are cleared before one is set; 1812 stops at
    // that and leaves neither.
    record->flags &= static_cast<uint16_t>(~(GV_RECORD_SLIDE_ALL_ABOVE | GV_RECORD_SLIDE_DIRECTLY_ABOVE));
    context->bar.slide = command;
    if (command == 1804) record->flags |= GV_RECORD_SLIDE_ALL_ABOVE;
    else if (command == 1806) record->flags |= GV_RECORD_SLIDE_DIRECTLY_ABOVE;
    else if (command != 1812) return 0;
    TellChanged(context, m, {L"Slideup"});
    return 1;
  });
}

int pgvBorderCodeOfCommand(int command) {
  // The codes do not follow the order of the commands: 1764 gives 2 and 1766 gives 1. They are the
  // values stored as borderValue and passed to the canvas as the text accent.
  switch (command) {
    case 1760:
      return 0;
    case 1762:
      return 4;
    case 1764:
      return 2;
    case 1766:
      return 1;
    case 1768:
      return 6;
    case 1770:
      return 5;
    case 1772:
      return 3;
    default:
      return -1;
  }
}

int pgvSetBorder(GvPainterContext* context, KXDrawGob* gob, int command) {
  const int code = pgvBorderCodeOfCommand(command);
  if (!context || code < 0) return 0;
  return ForEachMember(context, gob, [&](KXDrawGob* m, GvControlRecord* record) {
    if (!record) return 0;
    HWND canvas = context->canvas;
    switch (record->kind) {
      case GV_KIND_TEXT:
      case GV_KIND_PICTURE:
      case GV_KIND_TABLEBLOB:
      case GV_KIND_GRAPH:
      case GV_KIND_REPORT:
      case GV_KIND_OLE:
      case GV_KIND_BUTTON:
      case GV_KIND_GROUPBOX:
      case GV_KIND_INKPICTURE:
      case GV_KIND_COMPUTE:
        // Code 3, the resize border, also makes the control resizeable. Changing to another border
        // later does not take that flag away.
        if (code == 3) record->flags |= GV_RECORD_RESIZEABLE;
        // A compute keeps its border in the record as well as on the canvas, so both are written.
        if (record->kind == GV_KIND_COMPUTE) record->borderValue = static_cast<int16_t>(code);
        kxDrawSetTextAccent(canvas, m, code, 0);
        break;
      case GV_KIND_COLUMN: {
        if (code == 3) record->flags |= GV_RECORD_RESIZEABLE;
        // A column is not given an accent but is built again from its record, so the new border
        // has to be in the record before the request is sent.
        record->borderValue = static_cast<int16_t>(code);
        RECT r{};
        pgvGetGroupRect(context, m, &r);
        // The last member is the visible field. Its colour is read before the rebuild and handed
        // over, as are the rectangle and the band, so that only the border changes.
        KXDrawGob* visible = kxDrawGetGroupLast(canvas, m);
        GvColumnRequest request{};
        request.context = context;
        request.band = kxDrawGetSection(canvas, m);
        request.group = m;
        request.record = record;
        request.textColor = visible ? static_cast<uint32_t>(kxDrawGetTextColor(canvas, visible)) : 0;
        request.x = r.left;
        request.y = r.top;
        request.width = r.right - r.left;
        request.height = r.bottom - r.top;
        pgvCreateColumnControl(&request);
        break;
      }
      default:
        // Kinds without a border, such as lines and shapes, leave here, before the report is
        // marked modified or the property list told.
        return 0;
    }
    context->modified = 1;
    TellChanged(context, m, {L"border"});
    return 1;
  });
}
