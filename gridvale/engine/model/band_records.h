// Band and group records (core/band_record.h, which walks them): how the syntax
// compiler and the object-image reader make them in the instance's pool, and how they
// are found.
#pragma once

#include "core/band_record.h"

struct GVInstance;

// The four band records every report has. Each allocates a zeroed record with
// its markers set and stores it in the instance; the header one becomes the first
// of the header list. Null when the pool is exhausted.
GVBandRecord* gvNewDetailBandRecord(GVInstance* instance);
GVBandRecord* gvNewFooterBandRecord(GVInstance* instance);
GVBandRecord* gvNewHeaderBandRecord(GVInstance* instance);
GVBandRecord* gvNewSummaryBandRecord(GVInstance* instance);
// The background or foreground band record, made when absent.
GVBandRecord* gvNewBackgroundBandRecord(GVInstance* instance);
GVBandRecord* gvNewForegroundBandRecord(GVInstance* instance);
// A further header band record (index N >= 2 gives header index N - 1), linked into
// the header list before the first record whose index is at least its own.
GVBandRecord* gvNewExtraHeaderBandRecord(GVInstance* instance, int index);
// The header band record of 1-based index `index`, or null.
GVBandRecord* gvFindHeaderBandRecord(GVInstance* instance, int index);

// A zeroed group record with room for `byCount` expressions (copied from `by`),
// linked into the instance's group list by level and counted. Null when exhausted.
GVGroupRecord* gvNewGroupRecord(GVInstance* instance, int16_t level, GVExprNode* const* by, uint16_t byCount);
// The group record of `level` (as the group list numbers them now), or null.
GVGroupRecord* gvFindGroupRecord(GVInstance* instance, int level);
