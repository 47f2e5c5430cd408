// The tree of a tree or tree-grid report: its settings as properties of the report type,
// numbered from a first id (394 over the plain kind, 398 over the grid kind, whose own
// grid properties take 394-397), read from and written to the painter's tree definition.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"

class CMT_GV_TYPE_gv;

// The first id of the tree's properties over the plain and over the grid kind.
constexpr int32_t kGvTreeFirstId = 394;
constexpr int32_t kGvTreeGridFirstId = 398;
// The offset of the tree's last setting (the right-to-left layout, not registered).
constexpr int32_t kGvTreeLastOffset = 7;

// The tree's properties after the kind's own.
void pgvRegisterTreeProperties(CMT_GV_TYPE_gv* type, int32_t firstId);
// True when the id is the tree's, with the slot's result in `result` (without a tree
// definition every id is the kind's).
bool pgvGetTreeValue(CMT_GV_TYPE_gv* type, int32_t firstId, int32_t id, IKcString** value, HRESULT* result);
bool pgvSetTreeValue(CMT_GV_TYPE_gv* type, int32_t firstId, int32_t id, IKcString* value, HRESULT* result);
// After the kind's attach: keeps the tree's five list items, enables "Connect Leaf Nodes"
// exactly when lines are shown, and offers the levels 1 to the groups + 1 as the default
// expansion level's choices (the stored level clamped into them).
void pgvAttachTreeItems(CMT_GV_TYPE_gv* type, IKX_PropertyList* list);
