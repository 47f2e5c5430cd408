// Sliding objects: a gob with "slideleft=yes", "slideup=allabove" or
// "slideup=directlyabove" does not stand at its evaluated x or y at a row; it moves
// left or up by the room its neighbours did not use there (a neighbour that is
// invisible, narrower than designed, or shorter or taller than designed because it
// sizes its height). The same computation pushes a gob that a page boundary would
// cut onto the next page when the report asks for it.
//
// Positions are device pixels relative to the gob's band. The gobs' x and y at a
// row (model/geometry.h) come through here when they carry a sliding flag, and so
// do the layout's gob tops.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;
struct GVBandRecord;
struct GVPaintContext;
struct GVExprNode;

// Bits of a band record's run-time word owned by sliding.
enum : uint32_t {
  GV_BAND_SLIDING_PREPARED = 0x80000000u,  // the band's gobs cache their values for one row
  GV_BAND_HAS_SLIDING = 0x40000000u,       // the band holds gobs that slide
};

// The effective x and y of a sliding gob at `row` from its x or y value.
int32_t gvSlideLeftX(GVInstance* instance, GVGobRecord* gob, GVPaintContext* paint, GVExprNode* x, int32_t row);
int32_t gvSlideUpY(GVInstance* instance, GVGobRecord* gob, GVPaintContext* paint, GVExprNode* y, int32_t row);

// 1 when gobs cut by a page boundary move to the next page: the environment switch
// GV_PUSH_CUT_CONTROL_TO_NEXT_PAGE reads "YES" in any case.
int gvPushCutControls(const GVInstance* instance);

// One computation over an instance: made on the stack, owns nothing.
class GVSlidingObject {
 public:
  explicit GVSlidingObject(GVInstance* instance) : instance_(instance) {}
  virtual ~GVSlidingObject() = default;
  GVSlidingObject(const GVSlidingObject&) = delete;
  GVSlidingObject& operator=(const GVSlidingObject&) = delete;

  // On: readies the band's gobs to cache their values; 1 when this call prepared it
  // (or found no sliding gob), 0 when it already was. Off: ends the preparation; 0.
  int PrepareBand(GVBandRecord* band, int on);
  // Rebuilds the gob's list of left neighbours (design x `designX`) or of objects
  // above it (evaluated y `y`); the PrepareBand answer of the last one added, else 0.
  int CollectLeftNeighbours(GVGobRecord* gob, int32_t designX);
  int CollectObjectsAbove(GVGobRecord* gob, int32_t y);
  int32_t SlideLeftX(GVGobRecord* gob, GVPaintContext* paint, GVExprNode* x, int32_t row);
  int32_t SlideUpY(GVGobRecord* gob, GVPaintContext* paint, GVExprNode* y, int32_t row);
  // How far the objects above push the gob down at `row` (0 without any).
  int32_t NestedSlideOffset(GVGobRecord* gob, GVPaintContext* paint, int32_t row);

 private:
  struct Lowest {
    GVGobRecord* object = nullptr;  // the object above that ends lowest, or null
    int32_t bottom = 0;
    int32_t height = 0;
  };
  // The walk over the gob's objects above at `row`.
  Lowest LowestAbove(GVGobRecord* gob, GVPaintContext* paint, int32_t row);
  int32_t PushToNextPage(GVGobRecord* gob, GVPaintContext* paint, int32_t y, int32_t row);
  // Ends a preparation this call began, else caches `value` under `flag`.
  void Finish(GVGobRecord* gob, int prepared, uint16_t flag, int32_t value);

  GVInstance* instance_;
};
