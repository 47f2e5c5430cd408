// The tree of a tree or tree-grid report: its eight settings as properties of the report
// type (ids 406-413), read from and written to the painter's tree definition.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"

class CMT_GV_TYPE_gv;

// The tree's properties after the kind's own.
void pgvRegisterTreeProperties(CMT_GV_TYPE_gv* type);
// True when the id is the tree's, with the slot's result in `result`.
bool pgvGetTreeValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result);
bool pgvSetTreeValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result);
// Keeps the tree's eight items of the list (Tree.Indent among them).
void pgvKeepTreeItems(CMT_GV_TYPE_gv* type, IKX_PropertyList* list);
// The first and last id of the tree's properties.
constexpr int32_t kGvTreeFirstId = 406;
constexpr int32_t kGvTreeLastId = 413;
