// Band and group records: the plain records that the syntax compiler and the
// object-image reader build in the instance's pool and that every folder reads. The
// image stores them field by field, so the order and widths below are fixed. The
// functions that make and find them are model/band_records.h; the walk over the bands
// that hold gobs is at the end.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

struct GVGobRecord;
struct GVExprNode;

struct GVBandRecord {
  GVBandRecord* next;      // header list only
  GVBandRecord* previous;  // header list only
  int32_t height;          // design height in report units, never negative
  uint8_t background[88];  // background settings block (the same block gob records carry)
  GVGobRecord* firstGob;   // the band's gobs in painting order
  GVGobRecord* lastGob;
  void* pointer;         // POINTER: kept text while read, then its attribute value; or null
  int32_t layout[4];     // run-time left, top, a third layout value, bottom
  int16_t headerIndex;   // header bands: index minus one
  int16_t scrolls;       // client positions shift with the vertical scroll position
  int16_t secondMarker;  // read by the layout
  int16_t autoSize;      // HEIGHT.AUTOSIZE
  HRGN clipRegion;       // the band left of the split (or all of it)
  HRGN clipRegionRight;  // the part right of the split
  uint32_t runtimeWord;  // cleared when an image is read
};

// One sort entry of a group: the key's kept text as an expression node.
#pragma pack(push, 2)
struct GVGroupSortEntry {
  GVExprNode* key;
  uint8_t descending;
};
struct GVGroupSort {
  uint16_t count;
  GVGroupSortEntry entries[1];  // `count` entries
};
#pragma pack(pop)

struct GVGroupRecord {
  GVGroupRecord* next;  // sorted by level
  GVGroupRecord* previous;
  GVBandRecord header;
  GVBandRecord trailer;
  GVGroupSort* sort;   // or null
  void* secondRecord;  // carried through the object image only
  int16_t level;       // as written while compiling, then 0, 1, 2 ... in list order
  uint16_t byCount;
  uint8_t newPage;
  uint8_t resetPageCount;
  uint8_t headerSuppress;
  GVExprNode* by[1];  // `byCount` grouping expressions
};

// The size of a group record with room for `byCount` expressions.
inline size_t gvGroupRecordSize(uint16_t byCount) {
  return offsetof(GVGroupRecord, by) + (byCount ? byCount : 1) * sizeof(GVExprNode*);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GVBandRecord, firstGob) == 100, "band record layout");
static_assert(offsetof(GVBandRecord, headerIndex) == 128, "band record layout");
static_assert(sizeof(GVBandRecord) == 148, "band record size");
#endif

struct GVInstance;

// Calls `visit(context, band)` for every band record of the instance that can hold
// gobs: the header list, then detail, summary, footer, background and foreground
// (those present), then each group's header and trailer in list order.
void gvForEachBandRecord(GVInstance* instance, void (*visit)(void* context, GVBandRecord* band), void* context);

// The same walk with any callable taking a GVBandRecord*.
template <class Visit>
void gvForEachBand(GVInstance* instance, Visit&& visit) {
  gvForEachBandRecord(
      instance,
      [](void* context, GVBandRecord* band) { (*static_cast<std::remove_reference_t<Visit>*>(context))(band); },
      const_cast<void*>(static_cast<const void*>(&visit)));
}
