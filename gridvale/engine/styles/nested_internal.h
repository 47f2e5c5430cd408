// The parent's side of nested reports: one slot per nested object with its child and
// the entries of the parent rows, kept behind GVInstance::nestedReports.
#pragma once

#include <unordered_map>
#include <vector>

#include "styles/nested.h"

// Flags of a nested object's slot.
enum : uint16_t {
  GV_NESTED_SLOT_LOAD_FAILED = 0x400,  // message 108 was shown: no retry
  GV_NESTED_SLOT_UNUSABLE = 0x200,     // messages 105, 106 or 107 were shown: no retry
  GV_NESTED_SLOT_ARGUMENTS_BAD = 0x1,  // message 39 was shown for this object
  GV_NESTED_SLOT_CRITERIA_BAD = 0x2,   // message 37 was shown for this object
};

struct GVNestedSlot {
  GVGobRecord* object = nullptr;
  GVInstance* child = nullptr;
  uint16_t flags = 0;
  // Entries by parent row (its record's address and id); node-based, so entry
  // pointers stay valid.
  std::unordered_map<uint64_t, GVNestedRowEntry> entries;
};

struct GVNestedTable {
  std::vector<GVNestedSlot*> slots;
  uint16_t flags = 0;  // GV_NESTED_CTX_STOP, GV_NESTED_CTX_NO_RETRIEVAL on a root
};

// The parent's table, made on first use with `make`; null without one.
GVNestedTable* gvNestedTableOf(GVInstance* parent, bool make);
// The object's slot, made on first use with `make`.
GVNestedSlot* gvNestedSlotOf(GVInstance* parent, const GVGobRecord* object, bool make);
// Loads the object's child by its data object name: the new child, or null after the
// message that says why (once per object).
GVInstance* gvNestedLoadChild(GVInstance* parent, GVNestedSlot* slot);
// The object's nest arguments evaluated for parent row `row` as the child's retrieval
// arguments: 1 with the block in *out (null when the child takes none), 0 when they
// do not fit the child's declaration (message 39, once per object).
int gvNestedRetrieveArgs(GVInstance* parent, GVNestedSlot* slot, GVInstance* child, int32_t row,
                         struct GVRetrieveValues** out);
// Shows message `id` with the object's data object name, for the parent.
void gvNestedMessage(GVInstance* parent, const GVGobRecord* object, int id);
