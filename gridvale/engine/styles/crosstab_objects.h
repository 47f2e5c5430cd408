// The copies a dynamic crosstab makes of its template's objects: one builder for every
// kind a crosstab copies, and the clean-up that removes every copy made again.
#pragma once

#include <stdint.h>

struct GVGobRecord;
struct GVInstance;

// What a copy is made with.
struct GVCrosstabCopyRequest {
  unsigned long counter = 0;        // above 0: the name is made unique from this number on
  const wchar_t* stem = nullptr;    // the name (or its stem); null: the template object's
  const wchar_t* expand = nullptr;  // a text for the "@" placeholders of the copy's texts
  int16_t column = 0;               // a column: the table column it shows; 0 keeps the template's
};

// A copy of the template object (an object of the instance's template) in the band of
// the instance that stands where the template object's band stands, appended to the
// band's objects: its own position and size, its name (the template's, or made unique
// as the request asks), its expressions copied with references to the template object
// redirected to the copy and "@" placeholders of its texts expanded; constant values
// and the other attribute blocks are shared with the template, which outlives every
// copy. Null for a kind the crosstab does not copy (table blob, crosstab, OLE, group
// box, ink picture), without a band to hold it, or when memory ran out.
GVGobRecord* gvCrosstabCloneObject(GVInstance* instance, GVGobRecord* templateObject,
                                   const GVCrosstabCopyRequest& request);

// Removes every copy the instance's crosstab made from its template, with the values
// the copies own; the count removed.
int CrossTabCleanupDynamic(GVInstance* instance);
