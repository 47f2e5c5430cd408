// The layout view's command states and the canvas answers that follow from the style.
#include "shell/layout_commands.h"

#include "canvas/kxdraw.h"
#include "layout/column_controls.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "shell/selection_editing.h"

namespace {

bool In(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

int32_t Enabled(bool on) { return on ? KX_COMMAND_ENABLED : KX_COMMAND_DISABLED; }

// A numeric column: number, decimal, real, long or ulong.
bool NumericControl(GvPainterContext* context, KXDrawGob* gob) {
  // A control without a record, such as none being current, counts as not numeric.
  const GvControlRecord* record = pgvRecordOf(context, gob);
  if (!record || record->kind != GV_KIND_COLUMN) return false;
  const GvColumnEntry* entry = pgvColumnEntryOf(context, record);
  return entry && In(entry->type, {2, 10, 11, 12, 13});
}

}  // namespace

void pgvAddCommandState(KX_CommandStates* list, int32_t id, int32_t state) {
  // A full list, or one with a negative count, drops the entry without telling the caller, so
  // KX_COMMAND_STATES_MAX has to cover the longest list built here.
  if (!list || list->count < 0 || list->count >= KX_COMMAND_STATES_MAX) return;
  // The id is not looked up first: if one is added twice, both entries stay and pgvCommandStateOf
  // answers with the earlier.
  list->ids[list->count] = id;
  list->states[list->count] = state;
  ++list->count;
}

int32_t pgvCommandStateOf(const KX_CommandStates* list, int32_t id) {
  if (!list) return 0;
  // The second bound keeps the read inside the arrays when a count exceeds them.
  for (int i = 0; i < list->count && i < KX_COMMAND_STATES_MAX; ++i)
    if (list->ids[i] == id) return list->states[i];
  return 0;
}

void pgvFormatCommandStates(GvPainterContext* context, KX_CommandStates* list) {
  if (!context || !list) return;
  const int style = context->style;
  auto* current = static_cast<KXDrawGob*>(context->currentControl);
  const GvControlRecord* record = pgvRecordOf(context, current);
  const bool group = record && record->kind == GV_KIND_SELECTION;
  const bool grid = style == 1 || style == 4 || style == 9;
  int members = 0;
  bool numeric = false;
  if (group) {
    for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, current); m; m = kxDrawGetGroupNext(context->canvas, m)) {
      // Only the first three members are asked for a numeric column, while the count runs on: in a
      // group of five whose fourth member is the only numeric one, 1752 and 1754 stay disabled.
      if (members < 3 && !numeric) numeric = NumericControl(context, m);
      ++members;
    }
  } else {
    numeric = NumericControl(context, current);
  }
  const int32_t g = Enabled(group), f = grid ? KX_COMMAND_DISABLED : g;
  // Two members in style 0 enable g and f but not u, which wants three; three members in style 1
  // enable g alone of these three states.
  const int32_t u = Enabled(group && members >= 3 && !grid), n = Enabled(numeric);
  // With a group, 3141 gets no entry at all, so pgvCommandStateOf answers 0 for it.
  if (!group) pgvAddCommandState(list, 3141, Enabled(record && record->kind == GV_KIND_REPORT));
  for (int id : {1752, 1754}) pgvAddCommandState(list, id, n);
  pgvAddCommandState(list, 20015, g);
  for (int id : {1774, 1782, 1778, 1776}) pgvAddCommandState(list, id, f);
  for (int id : {1780, 1784}) pgvAddCommandState(list, id, g);
  for (int id : {20016, 1786, 1788}) pgvAddCommandState(list, id, u);
  pgvAddCommandState(list, 20017, g);
  pgvAddCommandState(list, 1790, f);
  for (int id : {1792, 1816}) pgvAddCommandState(list, id, g);
  pgvAddCommandState(list, 1468, Enabled(!(style >= 2 && style <= 7)));
  pgvAddCommandState(list, 20020, KX_COMMAND_ENABLED);
  for (int id : {1798, 1796, 1744}) pgvAddCommandState(list, id, Enabled(!In(style, {2, 3, 5, 6, 7})));
  for (int id : {1800, 1818}) pgvAddCommandState(list, id, Enabled(!In(style, {4, 5, 7})));
  pgvAddCommandState(list, 1742, Enabled(!In(style, {4, 5})));
  pgvAddCommandState(list, 1432, Enabled(!In(style, {5, 7})));
  pgvAddCommandState(list, 1738, Enabled(style != 5));
  pgvAddCommandState(list, 1756, Enabled(!In(style, {2, 4, 7})));
  for (int id : {1420, 1392, 1394, 1410, 1398, 1404, 1412, 1442, 1492})
    pgvAddCommandState(list, id, Enabled(style != 7));
  for (int id : {1750, 1748, 1436, 20019, 1268, 3091, 3092, 3089, 3090, 3036, 3037})
    pgvAddCommandState(list, id, KX_COMMAND_ENABLED);
  // Without a canvas the zoom counts as 100, so only tab-order editing or the lack of a current
  // control can then disable the items sharing the state below.
  const int zoom = context->canvas ? kxDrawZoom(context->canvas, 0) : 100;
  const int32_t a = Enabled(zoom == 100 && !context->tabOrderEditing && current);
  const uint16_t flags = record ? record->flags : 0;
  // The check mark does not depend on the enabled state: at zoom 50 a flagged item is disabled yet
  // still checked.
  auto check = [&](bool on) { return a | (current && on ? KX_COMMAND_CHECKED : KX_COMMAND_UNCHECKED); };
  // 0x400 outranks 0x200, so flags 0x600 check 1804 and not 1806. With a current control exactly
  // one of 1812, 1804 and 1806 is checked; flags of 0 give 1812.
  const bool all = flags & 0x400, direct = !all && (flags & 0x200);
  pgvAddCommandState(list, 1812, check(!all && !direct));
  pgvAddCommandState(list, 1804, check(all));
  pgvAddCommandState(list, 1806, check(direct));
  pgvAddCommandState(list, 1808, check(flags & 0x2000));
  pgvAddCommandState(list, 1802, check(flags & 0x800));
  pgvAddCommandState(list, 1810, check(flags & 0x100));
  for (int id : {728, 1760, 1762, 1764, 1766, 1772, 1768, 1770, 3018, 3017}) pgvAddCommandState(list, id, a);
}

void pgvEditCommandStates(GvPainterContext* context, KX_CommandStates* list, int canPaste) {
  if (!context || !list) return;
  const int32_t c = Enabled(context->currentControl != nullptr);
  if (context->style == 7) {
    // The property can outlast the window it names, so IsWindow decides before any message is
    // sent.
    HWND rich = context->canvas ? static_cast<HWND>(GetPropW(context->canvas, L"RTC")) : nullptr;
    const bool window = rich && IsWindow(rich);
    // The control answers 3053 and 3054 with nonzero when cutting or copying, or pasting,
    // is not possible.
    const int32_t cut = window ? Enabled(SendMessageW(rich, 3053, 0, 0) == 0) : KX_COMMAND_DISABLED;
    pgvAddCommandState(list, 1260, cut);
    pgvAddCommandState(list, 1262, cut);
    pgvAddCommandState(list, 20027, KX_COMMAND_DISABLED);
    pgvAddCommandState(list, 1266, cut);
    // The control's own answer to 3054 decides here; canPaste counts only in the other styles.
    pgvAddCommandState(list, 1264, window ? Enabled(SendMessageW(rich, 3054, 0, 0) == 0) : KX_COMMAND_DISABLED);
    for (int id : {3018, 3017, 20012}) pgvAddCommandState(list, id, KX_COMMAND_DISABLED);
    for (int id : {20025, 20001, 20002, 20003, 20008}) pgvAddCommandState(list, id, KX_COMMAND_ENABLED);
  } else {
    for (int id : {1266, 1260, 1262, 20027, 3018, 3017}) pgvAddCommandState(list, id, c);
    pgvAddCommandState(list, 1264, Enabled(canPaste != 0));
    // The find commands 20001, 20002, 20003 and 20008 get no entry outside style 7, so a lookup
    // gives 0 for them.
    pgvAddCommandState(list, 20025, KX_COMMAND_DISABLED);
    pgvAddCommandState(list, 20012, KX_COMMAND_ENABLED);
  }
  const int zoom = context->canvas ? kxDrawZoom(context->canvas, 0) : 100;
  pgvAddCommandState(list, 20021, Enabled(zoom == 100 && !context->tabOrderEditing));
  pgvAddCommandState(list, 20023, KX_COMMAND_ENABLED);
}

int pgvEmptyClickAnswer(const GvPainterContext* context) {
  if (!context) return 0;
  // Tool 1 is what pgvLayoutEditCommand sets after it cuts or copies controls, so it counts as no
  // insert tool, like 0.
  return (context->insertTool == 0 || context->insertTool == 1) && context->style != 7;
}

int pgvSnapXAnswer(const GvPainterContext* context) {
  // A null context answers 1 here, whereas pgvEmptyClickAnswer gives 0 for it.
  return context && (context->style == 1 || context->style == 4 || context->style == 9) ? 0 : 1;
}
