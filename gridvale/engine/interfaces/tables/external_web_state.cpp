// External slots of the web-generation state the host keeps on an instance: two
// words, a text and a sorted list of keys that mark group items, read back by the
// marked-row test; and the report's group level count. The state is the HTML
// generation state block, made with the instance's htmlgen record when missing; its
// key nodes and text live in the instance's pool, so they go with the instance.
#include <windows.h>

#include "core/band_record.h"
#include "core/instance.h"
#include "expr/eval.h"
#include "model/settings/settings_records.h"
#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/table_data.h"

using gvext::NoInstance;
using gvext::Stored;

namespace {

// The state block of a live instance, made when missing; null without one.
GVHTMLGenState* WebState(GVInstance* instance) {
  GVInstance* live = gvExtLive(instance);
  GVHTMLGenRecord* record = live ? gvHtmlGenRecord(live, 1) : nullptr;
  return record ? record->state : nullptr;
}

bool HasKey(const GVHTMLGenState* state, int32_t key) {
  for (const GVWebStateKey* node = state->keys; node && node->key <= key; node = node->next)
    if (node->key == key) return true;
  return false;
}

// The number of the group item of `level` (from 1, the outermost) shown for the
// 0-based `row`: the group headers shown on the rows up to it, walked in steps of the
// rows per detail, are numbered from 1 in the order they are shown; only groups below
// the outermost (level 2 and deeper) count. 0 when the row shows no item of that
// level so far.
int32_t ItemNumber(GVInstance* instance, int32_t row, int32_t level) {
  GVEvalRowScope scope(instance, row);
  const int32_t step = instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
  int32_t count = 0;
  int32_t item = 0;
  for (int32_t at = 0; at <= row; at += step) {
    instance->evalRow = at;
    const GVGroupRowRecord* breaks = gvRowGroupRecord(instance, at);
    const GVGroupRecord* from = instance->groups;
    if (at > 0) from = breaks && breaks->starting ? breaks->starting->record : nullptr;
    for (const GVGroupRecord* group = from; group; group = group->next) {
      if (group->level + 1 <= 1) continue;
      ++count;
      if (group->level + 1 == level) item = count;
    }
  }
  return item;
}

}  // namespace

int32_t GV_STDCALL gvExtSetWebStateWordA(GVExternal*, GVInstance* instance, int32_t value) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return 0;
  state->hostWordA = value;
  return 1;
}

int32_t GV_STDCALL gvExtGetWebStateWordB(GVExternal*, GVInstance* instance, int32_t* outValue) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return NoInstance(outValue);
  return Stored(outValue, state->hostWordB);
}

int32_t GV_STDCALL gvExtSetWebStateWordB(GVExternal*, GVInstance* instance, int32_t value) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return 0;
  state->hostWordB = value;
  return 1;
}

// Removes the first node with the key; 1 also when there is none.
int32_t GV_STDCALL gvExtRemoveWebStateKey(GVExternal*, GVInstance* instance, int32_t key) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return 0;
  for (GVWebStateKey* node = state->keys; node; node = node->next) {
    if (node->key != key) continue;
    if (node->previous) node->previous->next = node->next;
    else state->keys = node->next;
    if (node->next) node->next->previous = node->previous;
    KcPoolFree(instance->pool, node);
    break;
  }
  return 1;
}

// Inserts before the first greater key, so that equal keys keep their order; 0 when
// the pool has no room.
int32_t GV_STDCALL gvExtInsertWebStateKey(GVExternal*, GVInstance* instance, int32_t key) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return 0;
  auto* node = static_cast<GVWebStateKey*>(gvInstanceAlloc(instance, sizeof(GVWebStateKey)));
  if (!node) return 0;
  node->key = key;
  GVWebStateKey* before = nullptr;
  GVWebStateKey* after = state->keys;
  while (after && after->key <= key) {
    before = after;
    after = after->next;
  }
  node->previous = before;
  node->next = after;
  if (before) before->next = node;
  else state->keys = node;
  if (after) after->previous = node;
  return 1;
}

// A null or empty text leaves none; 0 when the pool has no room for the copy.
int32_t GV_STDCALL gvExtSetWebStateText(GVExternal*, GVInstance* instance, const wchar_t* text) {
  GVHTMLGenState* state = WebState(instance);
  if (!state) return 0;
  if (state->hostText) KcPoolFree(instance->pool, state->hostText);
  state->hostText = nullptr;
  if (!text || !*text) return 1;
  state->hostText = gvInstanceStrDup(instance, text);
  return state->hostText ? 1 : 0;
}

// The flag is 1 when the group item of the 1-based row and level is marked; a row
// outside the primary rows stores GV_ERR_INDEX and returns 0.
int32_t GV_STDCALL gvExtIsWebStateRowMarked(GVExternal*, GVInstance* instance, int32_t row, int32_t level,
                                            int32_t* outFlag) {
  if (!gvExtReport(instance)) return NoInstance(outFlag);
  GVTableData* table = instance->rowData;
  const int32_t rows = table ? table->RowCount(GV_EVAL_PRIMARY) : 0;
  if (row < 1 || row > rows) {
    if (outFlag) *outFlag = GV_ERR_INDEX;
    return 0;
  }
  GVHTMLGenState* state = WebState(instance);
  if (!state) return NoInstance(outFlag);
  return gvExtRun(instance, 0, [&] {
    const int32_t item = ItemNumber(instance, row - 1, level);
    return Stored(outFlag, item > 0 && HasKey(state, item) ? 1 : 0);
  });
}

int32_t GV_STDCALL gvExtGetGroupLevelCount(GVExternal*, GVInstance* instance, int32_t* outCount) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outCount);
  const GVGroup* last = report->LastGroup();
  return Stored(outCount, last && last->Record() ? last->Record()->level + 1 : 0);
}
