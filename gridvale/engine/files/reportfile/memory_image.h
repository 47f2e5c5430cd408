// The memory image of a report instance: the whole report with its rows saved into a
// memory storage and serialised as one block, and a new instance rebuilt from such a
// block, optionally keeping the view of the instance it replaces.
#pragma once

#include <objidl.h>

#include <stdint.h>

struct GVInstance;

// Results of gvCreateFromMemoryImage besides -1 (no storage, no report).
enum : int32_t {
  GV_IMAGE_SAME_LAYOUT = 1,   // same style and columns as the old instance: its view is kept
  GV_IMAGE_OTHER_LAYOUT = 2,  // columns or style differ: the old style is taken over
  GV_IMAGE_NEW_LAYOUT = 3,    // no old instance, or a new style 5 where the old differs
};

// The report, its rows and file information as a block of the instance's pool (the
// caller frees it with KcPoolFree) and its size: 0, or -1 with both outs 0.
int32_t gvSaveToMemoryImage(GVInstance* instance, void** block, int32_t* size);

// A new instance from a memory image: 1, 2 or 3 with the image's storage (kept by the new
// instance's report-file record, returned with a reference of its own the caller
// releases) and the instance; -1 with both outs null. The old instance, when given, only
// lends its view and style.
int32_t gvCreateFromMemoryImage(GVInstance* oldInstance, const void* bytes, void* context, int32_t length,
                                IStorage** storage, GVInstance** instance);

// A data-only nested report has no window that would have laid it out: lays it out
// before its rows are saved.
void gvLayOutDataOnlyNested(GVInstance* instance);
