// The gob list: creation, linking and drawing order, groups, deletion and purge, owner
// data, the modified flag and the canvas background.
#include <windows.h>

#include <string.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace kxgvd {

// Creates a gob as one block, the common record followed by the part for its kind, and appends it
// to the open group or, if none is open, to the top-level list. Gives null while printing or when
// memory runs out, so callers must test the result.
KXDrawGob* NewGob(KXDrawCanvas* c, KXDrawBand* bandOrLayer, void* ownerData, int kind) {
  if (c->printing) return nullptr;  // the print walks the gob list
  auto* gob = static_cast<KXDrawGob*>(Alloc(c, sizeof(KXDrawGob) + PartSize(kind)));
  if (!gob) return nullptr;
  gob->tabOrder = -1;
  gob->kind = kind;
  gob->ownerData = ownerData;
  AddLive(c, gob);
  LinkGob(c, gob, false);
  ++c->gobCount;
  c->modified = 1;
  const uintptr_t value = reinterpret_cast<uintptr_t>(bandOrLayer);
  // The argument is either one of two layer values or a band pointer. It is compared as a number
  // first and treated as a band only if it is neither, and then LiveBand checks it.
  if (value == KXDRAW_LAYER_BACKGROUND) {
    gob->layer = 1;
    c->backgroundUsed = 1;
  } else if (value == KXDRAW_LAYER_FOREGROUND) {
    gob->layer = 2;
    c->foregroundUsed = 1;
  } else {
    gob->band = LiveBand(c, bandOrLayer);
  }
  if (kind == KXDRAW_GROUP) {
    auto* part = PartOf<KXDrawGroupPart>(gob);
    // The extents start inverted, with the smallest above the largest, to mean empty. Any
    // coordinate is at or below the one and at or above the other, so the first member can set
    // both. The minimum int is written as a subtraction because its positive counterpart does not
    // fit an int.
    part->minX = part->minY = 2147483647;
    part->maxX = part->maxY = -2147483647 - 1;
  }
  return gob;
}

// Adds a gob to the list of the current group, or to the top-level list if no group is open;
// callers choose the list by setting currentGroup. The gob must not be in a list, since its links
// are overwritten without being followed. In an empty list it becomes both first and last.
void LinkGob(KXDrawCanvas* c, KXDrawGob* gob, bool atHead) {
  KXDrawGob** first = &c->firstGob;
  KXDrawGob** last = &c->lastGob;
  gob->group = nullptr;
  if (KXDrawGob* group = c->currentGroup) {
    auto* part = PartOf<KXDrawGroupPart>(group);
    first = &part->first;
    last = &part->last;
    gob->group = group;
  }
  if (atHead) {
    gob->prior = nullptr;
    gob->next = *first;
    if (*first) (*first)->prior = gob;
    *first = gob;
    if (!*last) *last = gob;
  } else {
    gob->next = nullptr;
    gob->prior = *last;
    if (*last) (*last)->next = gob;
    *last = gob;
    if (!*first) *first = gob;
  }
}

// Finds the list from the gob's own group field and not from currentGroup, so it works whichever
// group is open. The list's ends are moved before the gob's links are cleared, because they take
// their new values from those links.
void UnlinkGob(KXDrawCanvas* c, KXDrawGob* gob) {
  KXDrawGob** first = &c->firstGob;
  KXDrawGob** last = &c->lastGob;
  if (gob->group) {
    auto* part = PartOf<KXDrawGroupPart>(gob->group);
    first = &part->first;
    last = &part->last;
  }
  if (gob->prior) gob->prior->next = gob->next;
  if (gob->next) gob->next->prior = gob->prior;
  if (*first == gob) *first = gob->next;
  if (*last == gob) *last = gob->prior;
  gob->next = gob->prior = nullptr;
  gob->group = nullptr;
}

// Only bitmaps and buttons hold a picture here; for other kinds nothing happens. The field is
// cleared after freeing, so a second call does no harm and the next paint loads the picture from
// its file again.
void DropPicture(KXDrawGob* gob) {
  KCPICTURE* slot = nullptr;
  if (gob->kind == KXDRAW_BITMAP) slot = &PartOf<KXDrawBitmapPart>(gob)->picture;
  if (gob->kind == KXDRAW_BUTTON) slot = &PartOf<KXDrawButtonPart>(gob)->picture;
  if (slot && *slot) {
    KcPictureFree(*slot);
    *slot = nullptr;
  }
}

// Frees a gob with all it owns, and for a group its members too. Every canvas field tested here
// that refers to the gob is cleared before the memory goes. The owner's data is not freed, and
// gobCount is left to the caller.
void FreeGob(KXDrawCanvas* c, KXDrawGob* gob) {
  // Must come first: the loops that empty a group or the whole list read the first gob again after
  // each call, and would not advance if it were still linked.
  UnlinkGob(c, gob);
  if (c->currentGob == gob) {
    c->currentGob = nullptr;
    Notify(c, KXDRAWN_HIT);
  }
  if (c->highlightedGob == gob) c->highlightedGob = nullptr;
  if (c->currentGroup == gob) c->currentGroup = nullptr;
  if (c->graphOnly == gob) c->graphOnly = nullptr;
  if (c->oleOnly == gob) c->oleOnly = nullptr;
  switch (gob->kind) {
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      Free(c, PartOf<KXDrawTextPart>(gob)->text);
      break;
    case KXDRAW_CHECKBOX:
      Free(c, PartOf<KXDrawCheckPart>(gob)->text);
      break;
    case KXDRAW_BUTTON: {
      auto* p = PartOf<KXDrawButtonPart>(gob);
      Free(c, p->text);
      Free(c, p->pictureFile);
      DropPicture(gob);
      break;
    }
    case KXDRAW_RADIO: {
      auto* p = PartOf<KXDrawRadioPart>(gob);
      if (p->items) {
        // The strings go before the array that holds their pointers.
        for (int i = 0; i < p->itemCount; ++i) Free(c, p->items[i]);
        Free(c, p->items);
      }
      break;
    }
    case KXDRAW_BITMAP:
      Free(c, PartOf<KXDrawBitmapPart>(gob)->file);
      DropPicture(gob);
      break;
    case KXDRAW_REPORT:
      Free(c, PartOf<KXDrawReportPart>(gob)->name);
      break;
    case KXDRAW_GRAPH:
      // A graph gob holds two graphs, the current one and the loaded one, and both are destroyed.
      GraphDestroy(PartOf<KXDrawGraphPart>(gob)->graph);
      GraphDestroy(PartOf<KXDrawGraphPart>(gob)->loaded);
      break;
    case KXDRAW_GROUP: {
      auto* p = PartOf<KXDrawGroupPart>(gob);
      while (KXDrawGob* m = p->first) FreeGob(c, m);
      break;
    }
    default:
      break;
  }
  RemoveLive(c, gob);
  Free(c, gob);
}

}  // namespace kxgvd

namespace {

// Looks up the canvas and replaces the caller's gob by null if it is not live on that canvas. A
// canvas may thus come back with a null gob, so callers that need the gob must test both.
KXDrawCanvas* Live(HWND window, KXDrawGob*& gob) {
  KXDrawCanvas* c = CanvasOf(window);
  gob = c ? LiveGob(c, gob) : nullptr;
  return c;
}

// Move a gob to the end of the top-level list with the current group suspended.
void AppendTopLevel(KXDrawCanvas* c, KXDrawGob* gob) {
  // LinkGob chooses its list from currentGroup. Without this a gob taken out of a group would go
  // into whichever group is open.
  KXDrawGob* saved = c->currentGroup;
  c->currentGroup = nullptr;
  LinkGob(c, gob, false);
  c->currentGroup = saved;
}

// Draws straight to the window, outside any paint, through the entry for the gob's kind. The
// drawing is a toggle, so calls must come in pairs: one shows the handles and the next removes
// them.
void RedrawHighlight(KXDrawCanvas* c, KXDrawGob* gob) {
  HDC dc = GetDC(c->window);
  kHighlightOps[gob->kind](c, gob, dc);
  ReleaseDC(c->window, dc);
}

// A walk asks about the gob it is handed next: the gobs of a live gob's links are live.
KXDrawGob* Handed(KXDrawCanvas* c, KXDrawGob* gob) {
  NoteLive(c, gob);
  return gob;
}

}  // namespace

KXDRAW_API KXDrawGob* kxDrawGetGobFirst(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? Handed(c, c->firstGob) : nullptr;
}
KXDRAW_API KXDrawGob* kxDrawGetGobLast(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  // The backward calls, here and in kxDrawGetGobPrior, return the gob without noting it as the
  // forward walk does.
  return c ? c->lastGob : nullptr;
}
KXDRAW_API KXDrawGob* kxDrawGetGobNext(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? Handed(c, gob->next) : nullptr;
}
KXDRAW_API KXDrawGob* kxDrawGetGobPrior(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? gob->prior : nullptr;
}
KXDRAW_API KXDrawGob* kxDrawGetGroupFirst(HWND window, KXDrawGob* group) {
  KXDrawCanvas* c = Live(window, group);
  // The kind is tested before the part is read, because the part of another kind has a different
  // layout.
  return c && group && group->kind == KXDRAW_GROUP ? Handed(c, PartOf<KXDrawGroupPart>(group)->first) : nullptr;
}
KXDRAW_API KXDrawGob* kxDrawGetGroupLast(HWND window, KXDrawGob* group) {
  KXDrawCanvas* c = Live(window, group);
  return c && group && group->kind == KXDRAW_GROUP ? PartOf<KXDrawGroupPart>(group)->last : nullptr;
}
// Members are chained through the same next field as top-level gobs, so one step serves both. The
// walk ends with null at the group's last member and does not go on to the group's own successor.
KXDRAW_API KXDrawGob* kxDrawGetGroupNext(HWND window, KXDrawGob* member) { return kxDrawGetGobNext(window, member); }
KXDRAW_API KXDrawGob* kxDrawGetGob(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->currentGob : nullptr;
}
// A gob that is not live counts as null and so clears the current gob; the call still reports
// success. No notification is sent and the modified flag stays as it was.
KXDRAW_API intptr_t kxDrawSetGob(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c) return 0;
  c->currentGob = gob;
  return reinterpret_cast<intptr_t>(c);
}
// Moves the highlight to another gob, or takes it away when the gob is null or no longer live.
// Returns 1 if the gob was already highlighted and 0 after a change; 0 also stands for a window
// without a canvas.
KXDRAW_API intptr_t kxDrawHilite(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c) return 0;
  // Drawing the same gob's handles again would erase them, so an unchanged highlight must leave
  // here.
  if (gob == c->highlightedGob) return 1;
  // The handles are drawn inverted: drawing them again takes the old ones away.
  if (c->highlightedGob && IsWindowVisible(c->window)) RedrawHighlight(c, c->highlightedGob);
  c->highlightedGob = gob;
  if (gob && IsWindowVisible(c->window)) RedrawHighlight(c, gob);
  FlushQueue(c);
  return 0;
}
KXDRAW_API KXDrawGob* kxDrawGetHilite(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->highlightedGob : nullptr;
}
KXDRAW_API void* kxDrawGetUserData(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? gob->ownerData : nullptr;
}
KXDRAW_API intptr_t kxDrawSetUserData(HWND window, KXDrawGob* gob, void* data) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  gob->ownerData = data;
  c->modified = 1;
  return reinterpret_cast<intptr_t>(c);
}
// Zero means either an unmodified canvas or a window that has none.
KXDRAW_API intptr_t kxDrawIsModified(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<intptr_t>(c->modified) : 0;
}
KXDRAW_API intptr_t kxSetDrawModified(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->modified = flag ? 1 : 0;
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawClearModified(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->modified = 0;
  return reinterpret_cast<intptr_t>(c);
}

// Takes the gob out of its list and links it again at one end, then repaints its area at once. The
// rectangle is widened by 4 pixels on each side before it is invalidated.
static intptr_t Restack(HWND window, KXDrawGob* gob, bool atHead) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  UnlinkGob(c, gob);
  LinkGob(c, gob, atHead);
  c->modified = 1;
  RECT r = Normalized(ClientRect(c, gob));
  InflateRect(&r, 4, 4);
  InvalidateShown(c->window, &r, TRUE);
  UpdateWindow(c->window);
  return reinterpret_cast<intptr_t>(c);
}
// The top of the picture is the end of the list, since gobs drawn later cover earlier ones; the
// bottom is therefore the head.
KXDRAW_API intptr_t kxDrawGobTop(HWND window, KXDrawGob* gob) { return Restack(window, gob, false); }
KXDRAW_API intptr_t kxDrawGobBottom(HWND window, KXDrawGob* gob) { return Restack(window, gob, true); }

// Deletes a gob and hands its owner data back, so the caller can release it. Null may mean that
// nothing was deleted or that the gob had no owner data. A gob that fills the canvas alone, as
// graphOnly or oleOnly, is refused.
KXDRAW_API void* kxDrawGobDelete(HWND window, KXDrawGob* gob, int32_t repaint) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || c->printing || !gob || gob == c->graphOnly || gob == c->oleOnly) return nullptr;
  c->modified = 1;
  // Rectangle, owner data and the empty-group test are read now because FreeGob releases the
  // record. A group without members has nothing on screen, so no repaint follows.
  RECT r = ClientRect(c, gob);
  void* data = gob->ownerData;
  const bool emptyGroup = gob->kind == KXDRAW_GROUP && !PartOf<KXDrawGroupPart>(gob)->first;
  FreeGob(c, gob);
  if (repaint && !emptyGroup) {
    r = Normalized(r);
    // The area includes the highlight handles, which reach outside the gob: with handles 6 pixels
    // wide it grows by 7 on the left and right.
    InflateRect(&r, c->handleWidth + 1, c->handleHeight + 1);
    InvalidateShown(c->window, &r, TRUE);
    UpdateWindow(c->window);
  }
  if (c->gobCount) --c->gobCount;
  return data;
}

// Frees all gobs and returns the canvas to its empty state: no open group, inverted extents,
// neither layer in use. The count is set to zero directly because FreeGob does not keep it.
KXDRAW_API intptr_t kxDrawGobPurge(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || c->printing) return 0;
  c->modified = 1;
  c->currentGroup = nullptr;
  while (KXDrawGob* gob = c->firstGob) FreeGob(c, gob);
  c->extentMinX = c->extentMinY = 2147483647;
  c->extentMaxX = c->extentMaxY = -2147483647 - 1;
  c->gobCount = 0;
  c->foregroundUsed = c->backgroundUsed = 0;
  InvalidateAll(c, true);
  UpdateWindow(c->window);
  return reinterpret_cast<intptr_t>(c);
}

// Makes an empty group without opening it, so gobs created next do not join it; members are added
// with kxDrawGroupAdd. Being marked loose, it gets no outline from DrawGroup.
KXDRAW_API KXDrawGob* kxDrawGroup(HWND window, KXDrawBand* bandOrLayer, void* ownerData) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawGob* group = NewGob(c, bandOrLayer, ownerData, KXDRAW_GROUP);
  if (group) PartOf<KXDrawGroupPart>(group)->loose = 1;
  return group;
}

// Opens a group, and gobs created until kxDrawGroupEnd become its members. Given a live group it
// frees the members but keeps the record, so the handle and its place in the list stay valid;
// otherwise it creates a new group, inside the open one if there is one.
KXDRAW_API KXDrawGob* kxDrawGroupBegin(HWND window, KXDrawBand* bandOrLayer, void* ownerData, KXDrawGob* group) {
  KXDrawCanvas* c = Live(window, group);
  if (!c || c->printing) return nullptr;
  if (group && group->kind == KXDRAW_GROUP) {
    auto* part = PartOf<KXDrawGroupPart>(group);
    while (KXDrawGob* m = part->first) {
      FreeGob(c, m);
      if (c->gobCount) --c->gobCount;
    }
  } else {
    group = NewGob(c, bandOrLayer, ownerData, KXDRAW_GROUP);
    if (!group) return nullptr;
  }
  group->kind = KXDRAW_GROUP;
  const uintptr_t value = reinterpret_cast<uintptr_t>(bandOrLayer);
  // Band and layer are both cleared first, so that a reused group does not keep its earlier
  // placement beside the new one.
  group->band = nullptr;
  group->layer = 0;
  if (value == KXDRAW_LAYER_BACKGROUND || value == KXDRAW_LAYER_FOREGROUND) group->layer = static_cast<uint16_t>(value);
  else group->band = LiveBand(c, bandOrLayer);
  group->ownerData = ownerData;
  auto* part = PartOf<KXDrawGroupPart>(group);
  part->loose = 0;
  part->minX = part->minY = 2147483647;
  part->maxX = part->maxY = -2147483647 - 1;
  c->currentGroup = group;
  return group;
}

// Closes the open group and returns it, or null if none was open. No group is open afterwards,
// even when the closed one lies inside another.
KXDRAW_API KXDrawGob* kxDrawGroupEnd(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawGob* group = c->currentGroup;
  c->currentGroup = nullptr;
  return group;
}

// Moves a gob from whatever list it is in to the end of the group's list and widens the group's
// extents to take it in. The open group is the same after the call as before.
KXDRAW_API intptr_t kxDrawGroupAdd(HWND window, KXDrawGob* group, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, group);
  gob = c ? LiveGob(c, gob) : nullptr;
  if (!c || c->printing || !group || !gob || group->kind != KXDRAW_GROUP || gob == group) return 0;
  // Walks outward through the enclosing groups. If A contains B, adding A to B finds A on this
  // walk and is refused; otherwise drawing or freeing the group would recurse without end.
  for (KXDrawGob* g = group->group; g; g = g->group)
    if (g == gob) return 0;  // a group never joins one of its own members
  UnlinkGob(c, gob);
  KXDrawGob* saved = c->currentGroup;
  // LinkGob takes the group from this field, so it is set to the target for the call and restored
  // afterwards.
  c->currentGroup = group;
  LinkGob(c, gob, false);
  WidenRect(c, Normalized(DocumentRect(c, gob)));
  c->currentGroup = saved;
  c->modified = 1;
  if (c->highlightedGob == group) RedrawHighlight(c, gob);
  return reinterpret_cast<intptr_t>(c);
}

// Moves a member to the end of the top-level list. Comparing the member's group field is enough,
// so the group's kind is not tested. The group's extents are not reduced; kxDrawSetGroupCoord
// works them out again.
KXDRAW_API intptr_t kxDrawGroupRemove(HWND window, KXDrawGob* group, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, group);
  gob = c ? LiveGob(c, gob) : nullptr;
  if (!c || c->printing || !group || !gob || gob->group != group) return 0;
  UnlinkGob(c, gob);
  AppendTopLevel(c, gob);
  c->modified = 1;
  if (c->highlightedGob == group) RedrawHighlight(c, gob);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGroupDisolve(HWND window, KXDrawGob* group) {
  KXDrawCanvas* c = Live(window, group);
  if (!c || c->printing || !group || group->kind != KXDRAW_GROUP) return 0;
  auto* part = PartOf<KXDrawGroupPart>(group);
  const bool highlighted = c->highlightedGob == group;
  // Unlinking moves part->first to the next member, which ends the loop. As each member goes to
  // the end of the top-level list, members A, B, C keep that order there. In a highlighted group
  // each member's handles are toggled as it leaves.
  while (KXDrawGob* m = part->first) {
    UnlinkGob(c, m);
    AppendTopLevel(c, m);
    if (highlighted) RedrawHighlight(c, m);
  }
  if (highlighted) c->highlightedGob = nullptr;
  if (c->currentGroup == group) c->currentGroup = nullptr;
  UnlinkGob(c, group);
  // The record is not freed: the owner may still hold the handle, which now counts as null.
  RemoveLive(c, group);
  c->modified = 1;
  return reinterpret_cast<intptr_t>(c);
}

// Works the group's extents out afresh from its present members, which lets them shrink, for
// instance after a member was removed. Without members they stay inverted, meaning empty.
KXDRAW_API intptr_t kxDrawSetGroupCoord(HWND window, KXDrawGob* group) {
  KXDrawCanvas* c = Live(window, group);
  if (!c || !group || group->kind != KXDRAW_GROUP) return 0;
  auto* part = PartOf<KXDrawGroupPart>(group);
  part->minX = part->minY = 2147483647;
  part->maxX = part->maxY = -2147483647 - 1;
  KXDrawGob* saved = c->currentGroup;
  // WidenRect is given no group, so this one is made current for the loop and the open group is
  // put back afterwards.
  c->currentGroup = group;
  for (KXDrawGob* m = part->first; m; m = m->next) WidenRect(c, Normalized(DocumentRect(c, m)));
  c->currentGroup = saved;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API uint32_t kxDrawGetBkColor(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->background.color : 0x40000000u;
}
KXDRAW_API intptr_t kxDrawSetBkColor(HWND window, uint32_t color) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->background.color = color;
  InvalidateAll(c, true);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawGetCanvasBackground(HWND window, KXDrawBackground* out) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !out) return 0;
  // A flat copy: the picture and file name pointers in it still belong to the canvas. The caller
  // must not free them, and a later change of the background can leave them dangling.
  memcpy(out, &c->background, sizeof(KXDrawBackground));
  return reinterpret_cast<intptr_t>(c);
}

// Replaces the background but keeps the loaded picture when the file name stays the same. The
// caller's file name is copied, and any picture in the description is ignored.
KXDRAW_API intptr_t kxDrawSetCanvasBackground(HWND window, const KXDrawBackground* description) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !description) return 0;
  const wchar_t* oldName = c->background.pictureFile;
  const wchar_t* newName = description->pictureFile;
  // Case is ignored for the picture but not for the name below: going from "Logo.bmp" to
  // "logo.bmp" keeps the picture and stores a new copy of the name.
  const bool reload = !oldName || !newName || lstrcmpiW(oldName, newName) != 0;
  KCPICTURE kept = c->background.picture;
  if (reload && kept) {
    KcPictureFree(kept);
    kept = nullptr;
  }
  // The canvas keeps its own copy of the picture file name.
  wchar_t* name = nullptr;
  if (newName && *newName)
    name = (oldName && lstrcmpW(oldName, newName) == 0) ? const_cast<wchar_t*>(oldName) : Dup(c, newName);
  // The old name is freed only if it was not taken over, and only after the last comparison that
  // reads it.
  if (oldName && *oldName && oldName != name) Free(c, const_cast<wchar_t*>(oldName));
  memcpy(&c->background, description, sizeof(KXDrawBackground));
  // The block copy has just brought in the caller's pointers; these two lines replace them with
  // the canvas's own.
  c->background.pictureFile = name;
  c->background.picture = kept;
  if (reload && name) {
    KcPictureRequest request{};
    request.pool = c->pool;
    request.subPool = c->subPool;
    request.name = name;
    request.loader = L"imgman2";
    request.flags = 0x20000000u;
    c->background.picture = KcPictureLoad(&request);
  }
  return InvalidateShown(c->window, nullptr, TRUE);
}
