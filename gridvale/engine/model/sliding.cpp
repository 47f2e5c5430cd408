// Sliding objects: left neighbours and objects above, the slid positions they give,
// the band preparation that lets a row's values be computed once, and the push of
// a cut object onto the next page.
#include "model/sliding.h"

#include <windows.h>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_list.h"
#include "model/layout_state.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint16_t kSlideUp = GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_SLIDEUP_DIRECTLY;
// Any of these bits makes a gob a slider, for which PrepareBand must provide a state.
constexpr uint16_t kSliding = kSlideUp | GV_GOB_FLAG_SLIDELEFT;

// Answers 0 without data or a primary buffer, so the row range tests built on it fail and no row
// is looked up.
int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// A column whose row of an N-up detail lies at or beyond the last row ends a walk.
bool beyondLastRow(const GVInstance* instance, const GVGobRecord* record, int32_t row) {
  // The cast below holds only for columns, so the kind is tested first. With 10 rows, row 8 and
  // rowInDetail 2 the sum is 10, which is already past the last row, 9.
  if (record->kind != GV_GOB_COLUMN) return false;
  return row + reinterpret_cast<const GVColumnGobRecord*>(record)->rowInDetail >= primaryRows(instance);
}

// Two bits are needed: GV_GOBSTATE_VALID says the gob may cache for the current row, `flag` that
// this particular value has been stored.
bool cacheValid(const GVGobState* state, uint16_t flag) {
  return state && (state->flags & GV_GOBSTATE_VALID) && (state->flags & flag);
}

// PrepareBand marks just the states that exist when it runs; a state made later for a neighbour
// joins the caching through this.
void markValid(GVGobState* state) {
  if (state && !(state->flags & GV_GOBSTATE_VALID)) state->flags |= GV_GOBSTATE_VALID;
}

// The pointer is taken by reference and cleared, because a null list is what later code reads as
// "not collected".
void destroyList(void*& list) {
  if (list) KcListDestroy(static_cast<KCLIST>(list));
  list = nullptr;
}

// A rectangle of the gob within its band: the detail band's row position taken off.
RECT bandRect(GVInstance* instance, GVGobRecord* record) {
  RECT rect;
  instance->report->GobRect(record, &rect, 0);
  const int32_t row = instance->evalRow;
  // The row comes from instance->evalRow, not from a parameter. When the row starts at y 200, a
  // detail gob reported at top 210 becomes 10, comparable with positions inside the band. Gobs of
  // other bands keep their rectangle.
  if (record->band && record->band == instance->detailBand && row >= 0 && row < primaryRows(instance)) {
    const int32_t y = gvRowYOffset(instance->rowData, row);
    rect.top -= y;
    rect.bottom -= y;
  }
  return rect;
}

// The gobs whose slide is being computed (one user-interface thread). A gob asked
// for again while its own slide runs answers its unslid value: two gobs that each
// count the other as a neighbour end there, and the list being walked stays whole.
class InProgress {
 public:
  // Entries are keyed by gob and flag, so the x slide and the y slide of one gob may be nested;
  // only the same slide of the same gob counts as repeated.
  InProgress(const GVGobRecord* gob, uint16_t flag) {
    Stack& stack = active();
    for (int i = 0; i < stack.count; ++i)
      busy_ = busy_ || (stack.entries[i].gob == gob && stack.entries[i].flag == flag);
    // Slides nested deeper than the stack holds end like a repeated gob.
    if (stack.count == kDepth) busy_ = true;
    if (!busy_) stack.entries[stack.count++] = {gob, flag};
  }
  // A busy guard added no entry and must not remove one. Guards are local objects, so they end in
  // reverse order and the last entry is this guard's own.
  ~InProgress() {
    if (!busy_) --active().count;
  }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
  bool busy() const { return busy_; }

 private:
  static constexpr int kDepth = 256;
  struct Entry {
    const GVGobRecord* gob;
    uint16_t flag;
  };
  struct Stack {
    Entry entries[kDepth];
    int count;
  };
  static Stack& active() {
    static Stack stack{};
    return stack;
  }
  bool busy_ = false;
};

// A gob without a state matches any copy, and a missing state of one's own counts as copy 0.
bool sameLabelCopy(const GVGobState* mine, const GVGobRecord* other) {
  const GVGobState* theirs = gvGobState(other);
  return !theirs || theirs->labelCopy == (mine ? mine->labelCopy : 0);
}

}  // namespace

int gvPushCutControls(const GVInstance* instance) {
  if (!instance) return 0;
  wchar_t value[8] = {};
  // The call returns the length without the terminator, 0 for an unset variable, and the needed
  // size when the text does not fit, so only a complete three-letter value reaches the comparison.
  const DWORD length = GetEnvironmentVariableW(L"GV_PUSH_CUT_CONTROL_TO_NEXT_PAGE", value, 8);
  return length == 3 && _wcsicmp(value, L"YES") == 0 ? 1 : 0;
}

int32_t gvSlideLeftX(GVInstance* instance, GVGobRecord* gob, GVPaintContext* paint, GVExprNode* x, int32_t row) {
  if (!instance || !instance->report || !gob) return 0;
  GVSlidingObject sliding(instance);
  return sliding.SlideLeftX(gob, paint, x, row);
}

int32_t gvSlideUpY(GVInstance* instance, GVGobRecord* gob, GVPaintContext* paint, GVExprNode* y, int32_t row) {
  if (!instance || !instance->report || !gob) return 0;
  GVSlidingObject sliding(instance);
  return sliding.SlideUpY(gob, paint, y, row);
}

// --- preparation ------------------------------------------------------------------------

int GVSlidingObject::PrepareBand(GVBandRecord* band, int on) {
  // A null band has nothing to mark, yet switching on answers 1; the matching call to switch off
  // accepts null too.
  if (!band) return on ? 1 : 0;
  if (!on) {
    // Ending the preparation clears the flags of every gob state in the band, which discards all
    // cached values at once. They hold for one row, so this must happen before another row is
    // computed.
    band->runtimeWord &= ~GV_BAND_SLIDING_PREPARED;
    for (GVGobRecord* record = band->firstGob; record; record = record->next)
      if (GVGobState* state = gvGobState(record)) state->flags = 0;
    return 0;
  }
  // Somebody else prepared the band. The 0 tells the caller that it must not end the preparation.
  if (band->runtimeWord & GV_BAND_SLIDING_PREPARED) return 0;
  band->runtimeWord &= ~GV_BAND_HAS_SLIDING;
  for (GVGobRecord* record = band->firstGob; record; record = record->next) {
    if (!(record->flags & kSliding)) continue;
    band->runtimeWord |= GV_BAND_HAS_SLIDING;
    // The state has to exist before the second loop, which marks existing states only.
    gvEnsureGobState(instance_, record);
  }
  band->runtimeWord |= GV_BAND_SLIDING_PREPARED;
  // A band without sliders is still marked as prepared and answers 1, so its caller has to end it
  // as well.
  if (!(band->runtimeWord & GV_BAND_HAS_SLIDING)) return 1;
  // The flags are assigned, not added to, so bits left from an earlier row cannot pass for values
  // of this one.
  for (GVGobRecord* record = band->firstGob; record; record = record->next)
    if (GVGobState* state = gvGobState(record)) state->flags = GV_GOBSTATE_VALID;
  return 1;
}

// The call that prepared the band drops the caches and keeps nothing. When an outer caller holds
// the preparation, `prepared` is 0 and the value is stored for the next request at that row.
void GVSlidingObject::Finish(GVGobRecord* gob, int prepared, uint16_t flag, int32_t value) {
  if (prepared) {
    PrepareBand(gob->band, 0);
    return;
  }
  GVGobState* state = gvGobState(gob);
  if (!state || !(state->flags & GV_GOBSTATE_VALID)) return;
  state->flags |= flag;
  switch (flag) {
    case GV_GOBSTATE_SLID_X:
      state->slidX = value;
      break;
    case GV_GOBSTATE_SLID_Y:
      state->slidY = value;
      break;
    default:
      state->nestedSlideOffset = value;
      break;
  }
}

// --- the neighbour lists --------------------------------------------------------------------

int GVSlidingObject::CollectLeftNeighbours(GVGobRecord* gob, int32_t designX) {
  // The old list goes before the flag is tested, so a gob that no longer slides left is not moved
  // by old neighbours.
  if (GVGobState* old = gvGobState(gob)) destroyList(old->leftNeighbours);
  if (!(gob->flags & GV_GOB_FLAG_SLIDELEFT)) return 0;
  GVGobState* state = gvEnsureGobState(instance_, gob);
  GVBand* band = instance_->report->FindBand(gob->band);
  if (!state || !band) return 0;
  RECT mine = bandRect(instance_, gob);
  // Stretching the rectangle to the band's left edge makes anything beside the gob on its left
  // overlap it, however far away.
  mine.left = 0;
  KCLIST list = KcListCreate(instance_->pool, instance_->subPool);
  state->leftNeighbours = list;
  if (!list) return 0;
  // Whoever prepares the band ends the preparation: the answer says whether any of
  // the calls here did, not only the last one.
  int prepared = 0;
  for (GVGob* other = band->FirstGob(); other; other = other->next) {
    GVGobRecord* record = other->Record();
    if (!record || record == gob) continue;
    if (!gvGobIsVisible(instance_, record) || !sameLabelCopy(state, record)) continue;
    const RECT theirs = bandRect(instance_, record);
    // A neighbour must end strictly left of the design x: with designX 300 a right edge of 299
    // counts and 300 does not. Vertically, touching is enough: 10 to 30 and 30 to 50 are
    // neighbours.
    if (theirs.right < designX && theirs.right >= 0 && theirs.left <= mine.right && mine.top <= theirs.bottom &&
        theirs.top <= mine.bottom) {
      if (PrepareBand(gob->band, 1)) prepared = 1;
      KcListAppend(list, record);
      markValid(gvEnsureGobState(instance_, record));
    }
  }
  return prepared;
}

int GVSlidingObject::CollectObjectsAbove(GVGobRecord* gob, int32_t y) {
  // Unlike the left neighbours, objects are collected here without regard to visibility. The list
  // is kept from row to row, and LowestAbove asks about visibility at each one.
  if (GVGobState* old = gvGobState(gob)) destroyList(old->objectsAbove);
  if (!(gob->flags & kSlideUp)) return 0;
  GVGobState* state = gvEnsureGobState(instance_, gob);
  GVBand* band = instance_->report->FindBand(gob->band);
  if (!state || !band) return 0;
  RECT mine = bandRect(instance_, gob);
  mine.top = 0;
  KCLIST list = KcListCreate(instance_->pool, instance_->subPool);
  state->objectsAbove = list;
  if (!list) return 0;
  const bool allAbove = (gob->flags & GV_GOB_FLAG_SLIDEUP_ALL) != 0;
  bool anyAutoSized = false;
  int prepared = 0;
  for (GVGob* other = band->FirstGob(); other; other = other->next) {
    GVGobRecord* record = other->Record();
    if (!record || record == gob || !sameLabelCopy(state, record)) continue;
    const RECT theirs = bandRect(instance_, record);
    // An object ending exactly at `y` still counts as above: with y 100, a bottom of 100 is
    // accepted and 101 is not.
    if (theirs.bottom > y) continue;
    // "Directly above" also asks for horizontal overlap, touching edges included; "all above"
    // skips this test.
    if (!allAbove &&
        !(mine.left <= theirs.right && theirs.left <= mine.right && 0 <= theirs.bottom && theirs.top <= mine.bottom))
      continue;
    if (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) anyAutoSized = true;
    if (PrepareBand(gob->band, 1)) prepared = 1;
    KcListAppend(list, record);
    GVGobState* theirState = gvEnsureGobState(instance_, record);
    // Two gobs never slide over each other.
    if (theirState && theirState->objectsAbove) {
      // If the other gob already lists this one, that entry is removed, so the gob collected last
      // keeps the relation. The walk stops right after the removal and does not go on from a
      // removed item.
      auto* their = static_cast<KCLIST>(theirState->objectsAbove);
      for (void* item = KcListFirst(their); item; item = KcListNext(their))
        if (item == gob) {
          KcListRemoveCurrent(their);
          break;
        }
    }
    markValid(theirState);
  }
  // A gob slides up only over objects above of which one sizes its height.
  if (!anyAutoSized) destroyList(state->objectsAbove);
  // The answer stands even when the list was just destroyed, since a preparation begun in the loop
  // must still be ended by Finish.
  return prepared;
}

// --- slide left ----------------------------------------------------------------------------------

int32_t GVSlidingObject::SlideLeftX(GVGobRecord* gob, GVPaintContext* paint, GVExprNode* x, int32_t row) {
  if (!gob || !instance_ || !instance_->report) return 0;
  // The cache is not keyed by row: a stored value is returned whatever `row` is. A preparation
  // must therefore never span two rows.
  if (cacheValid(gvGobState(gob), GV_GOBSTATE_SLID_X)) return gvGobState(gob)->slidX;
  InProgress guard(gob, GV_GOBSTATE_SLID_X);
  // This path leaves without Finish, so the unslid value is not cached in place of the one still
  // being computed.
  if (guard.busy()) {
    GVEvalRowScope scope(instance_, row);
    return x ? gvAttrLong(instance_, x) : 0;
  }
  GVGridvale* report = instance_->report;
  int32_t result;
  int prepared;
  {
    GVEvalRowScope scope(instance_, row);
    // Two x values are needed: without neighbours the gob stands at the value evaluated for the
    // row, with neighbours it moves from its constant design position.
    const int32_t designX = x ? gvAttrConstPixels(instance_, x) : 0;
    const int32_t evaluated = x ? gvAttrLong(instance_, x) : 0;
    // The list is made again for each row: which neighbours are visible may change
    // from row to row.
    prepared = CollectLeftNeighbours(gob, designX);
    GVGobState* state = gvGobState(gob);
    auto* list = static_cast<KCLIST>(state ? state->leftNeighbours : nullptr);
    if (!list || KcListCount(list) == 0) {
      result = evaluated;
    } else {
      // Starting at 0 means that neighbours ending at or before the band's left edge are passed
      // over; if no other is found, the gob stays at designX.
      int32_t rightmost = 0;
      GVGobRecord* neighbour = nullptr;
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        auto* record = static_cast<GVGobRecord*>(item);
        if (beyondLastRow(instance_, record, row)) break;
        GVGob* object = report->FindGob(record);
        if (!object) continue;
        // A neighbour may slide as well, and asking for its x can come back into SlideLeftX, so
        // moves add up along a chain of gobs.
        const int32_t left = report->GobXAtRow(object, paint, row);
        int32_t width = report->GobWidthAtRow(object, paint, row, 0);
        // A column or computed field counts at most its designed width.
        if (record->kind == GV_GOB_COLUMN || record->kind == GV_GOB_COMPUTE) {
          const int32_t designed = report->GobDefaultWidth(object);
          if (width > designed) width = designed;
        }
        if (left + width > rightmost) {
          rightmost = left + width;
          neighbour = record;
        }
      }
      result = designX;
      if (neighbour) {
        GVGob* object = report->FindGob(neighbour);
        // Keeps the designed gap. A neighbour designed at x 100 with width 80 ends at 180; if it
        // is 30 wide at this row, it ends at 130. A gob with designX 200 gets 200 + (130 - 80 -
        // 100) = 150, still 20 away.
        result = designX + (rightmost - report->GobDefaultWidth(object) - report->GobDefaultX(object));
      }
    }
  }
  Finish(gob, prepared, GV_GOBSTATE_SLID_X, result);
  return result;
}

// --- slide up --------------------------------------------------------------------------------------

GVSlidingObject::Lowest GVSlidingObject::LowestAbove(GVGobRecord* gob, GVPaintContext* paint, int32_t row) {
  // Without a list, or with no visible object ending below 0, the result has a null object, which
  // callers take as "do not move".
  Lowest lowest;
  GVGobState* state = gvGobState(gob);
  auto* list = static_cast<KCLIST>(state ? state->objectsAbove : nullptr);
  if (!list) return lowest;
  GVGridvale* report = instance_->report;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    auto* record = static_cast<GVGobRecord*>(item);
    GVGobState* theirs = gvGobState(record);
    int visible;
    // One object can be above many gobs, so its visibility is kept in its own state and evaluated
    // once per prepared row.
    if (cacheValid(theirs, GV_GOBSTATE_VISIBILITY)) {
      visible = theirs->visible;
    } else {
      visible = gvGobIsVisible(instance_, record);
      if (theirs && (theirs->flags & GV_GOBSTATE_VALID)) {
        theirs->visible = visible;
        theirs->flags |= GV_GOBSTATE_VISIBILITY;
      }
    }
    if (!visible) continue;
    if (beyondLastRow(instance_, record, row)) break;
    GVGob* object = report->FindGob(record);
    if (!object) continue;
    const int32_t height = report->GobHeightAtRow(record, paint, row, 1, 0);
    const int32_t top = report->GobYAtRow(object, paint, row);
    // On a tie the object met first stays the lowest.
    if (top + height > lowest.bottom) {
      lowest.bottom = top + height;
      lowest.object = record;
      lowest.height = height;
    }
  }
  return lowest;
}

int32_t GVSlidingObject::SlideUpY(GVGobRecord* gob, GVPaintContext* paint, GVExprNode* y, int32_t row) {
  if (!gob || !instance_ || !instance_->report) return 0;
  if (cacheValid(gvGobState(gob), GV_GOBSTATE_SLID_Y)) return gvGobState(gob)->slidY;
  InProgress guard(gob, GV_GOBSTATE_SLID_Y);
  if (guard.busy()) {
    GVEvalRowScope scope(instance_, row);
    return y ? gvAttrLong(instance_, y) : 0;
  }
  GVGridvale* report = instance_->report;
  int32_t result;
  int prepared;
  {
    GVEvalRowScope scope(instance_, row);
    const int32_t evaluated = y ? gvAttrLong(instance_, y) : 0;
    const GVGobState* state = gvGobState(gob);
    // An existing list is reused, but the band must still be prepared, which collecting otherwise
    // does when it adds an object. A null list, also one dropped for lack of an auto-sized object,
    // is collected again.
    prepared = state && state->objectsAbove ? PrepareBand(gob->band, 1) : CollectObjectsAbove(gob, evaluated);
    result = evaluated;
    const Lowest lowest = LowestAbove(gob, paint, row);
    // An object that shrank to nothing gives up its place entirely: one at y 40 with height 0 puts
    // the gob at 40, without the designed gap.
    if (lowest.object && lowest.height == 0) {
      result = lowest.bottom;
    } else if (lowest.object) {
      // The gob moves by the difference between the object's actual and designed bottom.
      const int32_t designBottom =
          gvGobY(instance_, lowest.object) + report->GobHeightAtRow(lowest.object, paint, row, 0, 0);
      // An object at y 20 designed 60 high ends at 80. If it is 30 high at this row, it ends at
      // 50, and a gob evaluated at 100 moves to 100 + 50 - 80 = 70. At 90 high it ends at 110 and
      // the gob moves down to 130.
      result = evaluated + lowest.bottom - designBottom;
    }
  }
  // The push comes before Finish, so a cached y already includes it.
  result = PushToNextPage(gob, paint, result, row);
  Finish(gob, prepared, GV_GOBSTATE_SLID_Y, result);
  return result;
}

int32_t GVSlidingObject::PushToNextPage(GVGobRecord* gob, GVPaintContext* paint, int32_t y, int32_t row) {
  const uint32_t flags = instance_->stateFlags;
  if (!(flags & (GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW)) || gob->kind == GV_GOB_REPORT) return y;
  if (!gvPushCutControls(instance_)) return y;
  const GVLayoutState* layout = gvLayoutStateIfAny(instance_);
  const int32_t page = layout ? layout->pageHeight : 0;
  if (page <= 0) return y;
  // The footers of nested parents are not reserved: a top-level report has none.
  const int32_t reserved = 0;
  const int32_t height = instance_->report->GobHeightAtRow(gob, paint, row, 1, 0);
  const bool native = (instance_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) && (flags & GV_STATE_PRINTING);
  const bool preview = (flags & GV_STATE_PRINT_PREVIEW) && !native;
  const int16_t screenY = instance_->screenResolutionY > 0 ? instance_->screenResolutionY : 96;
  const int16_t deviceY = instance_->resolutionY > 0 ? instance_->resolutionY : screenY;
  // A positive page height was read from `layout`, so it cannot be null here.
  const uint16_t zoom = layout->previewZoom;
  double scale = static_cast<double>(screenY) / deviceY;
  if (preview && zoom != 0 && zoom != 100) scale *= zoom / 100.0;
  // The value is negative, so subtracting it below adds a margin. At equal resolutions it is -1;
  // with screen 96 and device 192 the scale is 0.5 and it is -2.
  const int32_t onePixel = static_cast<int32_t>(-1.0 / scale);
  if (preview && scale * page > height) {
    const int32_t offset = paint ? paint->rowOffset : 0;
    // In preview `y` is scaled to page units, tested there, and the shift scaled back. With scale
    // 0.5, page 1000, height 100, y 450 and no offset, top is 900; 200 + 900 + 2 exceeds 1000, so
    // y grows by 0.5 * 102 = 51 to 501.
    const int32_t top = (static_cast<int32_t>(y / scale) + static_cast<int32_t>(offset / scale)) % page;
    if (static_cast<int32_t>(height / scale) + top - onePixel > page - reserved / scale)
      y += static_cast<int32_t>(scale * (page - onePixel - top));
    return y;
  }
  // An object at least one page high is never pushed.
  if (height >= page) return y;
  // Stays 0 for a row outside the data, so `y` alone decides the place on the page.
  int32_t rowY = 0;
  GVTableData* data = instance_->rowData;
  if (row >= 0 && row < primaryRows(instance_)) {
    rowY = gvRowYOffset(data, row);
    const GVRowLayout* record = gvRowOwnLayout(data, data->primary->RowAt(row));
    if (record && (record->flags & GV_ROWLAYOUT_SCALED)) rowY = static_cast<int32_t>(rowY / scale);
  }
  // With page 1000, y 950, height 100 and onePixel -1 the gob would end past the page; y grows by
  // 1000 + 1 - 950 = 51 to 1001, just beyond the boundary.
  const int32_t top = (y + rowY) % page;
  if (page - reserved < top + height - onePixel) y += page - onePixel - top;
  return y;
}

// Shares the list, the band preparation and LowestAbove with SlideUpY, but caches under its own
// flag, so the offset and the slid y of one gob can be held side by side.
int32_t GVSlidingObject::NestedSlideOffset(GVGobRecord* gob, GVPaintContext* paint, int32_t row) {
  if (!gob || !instance_ || !instance_->report) return 0;
  if (cacheValid(gvGobState(gob), GV_GOBSTATE_NESTED_OFFSET)) return gvGobState(gob)->nestedSlideOffset;
  GVGridvale* report = instance_->report;
  int32_t result = 0;
  int prepared;
  {
    GVEvalRowScope scope(instance_, row);
    const GVGobGeometry geometry = gvGobGeometryOf(gob);
    const int32_t evaluated = geometry.y ? gvAttrLong(instance_, geometry.y) : 0;
    const GVGobState* state = gvGobState(gob);
    prepared = state && state->objectsAbove ? PrepareBand(gob->band, 1) : CollectObjectsAbove(gob, evaluated);
    const Lowest lowest = LowestAbove(gob, paint, row);
    if (lowest.object && lowest.object->kind == GV_GOB_REPORT) {
      result = lowest.bottom;
    } else if (lowest.object) {
      result =
          lowest.bottom + report->GobHeightAtRow(lowest.object, paint, row, 0, 0) - gvGobY(instance_, lowest.object);
    }
  }
  Finish(gob, prepared, GV_GOBSTATE_NESTED_OFFSET, result);
  return result;
}
