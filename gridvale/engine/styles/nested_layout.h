// Placing a nested child's bands inside the object that shows it. Before the child's
// report object paints itself into its parent, each of its bands gets a clip region
// inside the object's rectangle: the header bands stacked from the object's top, the
// footer at its bottom, the detail between them, the background and foreground over
// the whole content. The child's clip record keeps the content rectangle, which its
// own nested children and its foreground and background read back.
//
// The same rules hold on screen and on paper; the caller hands in the geometry of the
// target (screen values, or preview and printer values) and calls it once per object
// and row while painting the child.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// Band codes of placement, in the order the bands are placed.
enum : int {
  GV_NESTED_PLACE_HEADER = 1,
  GV_NESTED_PLACE_FOOTER = 2,
  GV_NESTED_PLACE_DETAIL = 3,
  GV_NESTED_PLACE_FOREGROUND = 4,
  GV_NESTED_PLACE_BACKGROUND = 5,
};

// A child's clip record: its content rectangle in parent client coordinates, filled
// while its bands are placed, and the object rectangle of the current paint.
struct GVNestedClip {
  RECT content;
  RECT object;
};

// What one placement reads besides the child's own bands (pixels, parent client
// coordinates).
struct GVNestedPlacement {
  RECT object;                     // the nested object's rectangle
  RECT update;                     // the paint's update rectangle
  RECT clipBox;                    // bounding box of the paint context's clip region
  int inDetail;                    // the object stands in its parent's detail band
  int inSummary;                   // ... in its parent's summary band
  int automaticHeight;             // the object grows with its child
  int32_t firstRowHeight;          // the child's first row (the tree's visible height for a tree)
  int32_t firstRowY;               // detail objects: y of the page's first child row
  int32_t childScrollX;            // the child's horizontal scroll position
  int32_t childScrollY;            // the child's two vertical scroll offsets summed
  int32_t childOriginX;            // the child's x origin
  int32_t rootClientWidth;         // the root's client width (0: no limit)
  int32_t rootOriginX;             // added to the mirror axis of a right-to-left device
  int32_t topOrigin;               // the band rectangles are kept relative to it
  int rightToLeft;                 // the device context lays out right to left
  const GVNestedClip* parentClip;  // the parent's record when the parent is a nested child
  // Growing objects in the parent's detail band:
  int bounded;  // a bounded ancestor holds the child between these two
  int32_t boundedTop, boundedBottom;
  int lastPage;             // the child shows its last page here
  int32_t contentEnd;       // below its last row, group trailers and summary (-1 unknown)
  int32_t ancestorsFooter;  // the ancestors' footer heights summed
};

// Places the child's bands for the object (GVNestedReportPainter::PlaceBand for every
// band code in order): each band record gets a new clip region (its previous one
// deleted) and its rectangle; the child's summary band gets none. Fills `clip`.
// 1, 0 for a child without bands.
int gvNestedPlaceBands(GVInstance* child, const GVNestedPlacement& placement, GVNestedClip* clip);
