// The SQL painter road to a new SELECT: the select context, the painter's window over the
// layout view and its hand-back merged through the select merge.
#include "shell/modify_select.h"

#include <cwchar>
#include <map>

#include "kxsqlpainter/kxsqlpainter.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "shell/select_merge.h"

namespace {

// What each painter keeps of a new SELECT while the SQL painter is open.
struct SelectState {
  GvSelectContext* pending = nullptr;
  HWND window = nullptr;
};
std::map<GvPainterContext*, SelectState> g_states;

constexpr int kPainterWindowId = 1009;
constexpr int kEntryMode = 1028;
constexpr int16_t kCrosstabStyle = 4;

GvSelectContext* NewSelectContext(GvPainterContext* context) {
  auto* select = static_cast<GvSelectContext*>(KcPoolAlloc(context->pool, sizeof(GvSelectContext), context->subPool));
  if (!select) return nullptr;
  memset(select, 0, sizeof(GvSelectContext));
  select->painter = context;
  select->module = context->module ? *context->module : nullptr;
  select->table = context->layout ? context->layout->data : nullptr;
  select->pool = context->pool;
  select->subPool = context->subPool;
  select->connection = context->ide ? context->ide->transaction : nullptr;
  select->suffix = 1;
  return select;
}

void FreeSelectContext(GvPainterContext* context, GvSelectContext* select) {
  if (!select) return;
  if (select->message) KcPoolFree(context->pool, select->message);
  if (select->statement) KcPoolFree(context->pool, select->statement);
  if (select->sqlText) KcPoolFree(context->pool, select->sqlText);
  KcPoolFree(context->pool, select);
}

void FreePending(GvPainterContext* context) {
  auto found = g_states.find(context);
  if (found == g_states.end()) return;
  FreeSelectContext(context, found->second.pending);
  found->second.pending = nullptr;
  if (!found->second.window) g_states.erase(found);
}

// The IDE's connection, signing on when it has none (the painter then notes its own
// sign-on); null without one.
void* Connection(GvPainterContext* context) {
  SyIdeContext* ide = context->ide;
  if (!ide) return nullptr;
  if (!ide->transaction && pgvSignon(context, ide, context->painterName, context->viewWindow, 0) && ide->transaction)
    context->connected = 1;
  return ide->transaction;
}

// The data record of the SQL painter: the report's arguments and statement, the pool and
// the caption of the painter window's parent, cut to its field.
HGLOBAL NewPainterData(GvPainterContext* context) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SqPainterData));
  auto* record = block ? static_cast<SqPainterData*>(GlobalLock(block)) : nullptr;
  if (!record) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  record->flags = SQ_DATA_STATEMENT_TEXT;
  record->arguments = data ? data->arguments : nullptr;
  record->statement = data ? data->source : nullptr;
  record->pool = context->pool;
  record->subPool = context->subPool;
  // The title of the painter window's parent: the nearest window above it that has one.
  for (HWND parent = context->viewWindow ? GetParent(context->viewWindow) : nullptr; parent && !record->caption[0];
       parent = GetParent(parent))
    GetWindowTextW(parent, record->caption, SQ_CAPTION_UNITS);
  record->caption[SQ_CAPTION_UNITS - 1] = L'\0';
  GlobalUnlock(block);
  return block;
}

}  // namespace

GvSelectContext* pgvPendingSelectContext(GvPainterContext* context) {
  auto found = g_states.find(context);
  return found == g_states.end() ? nullptr : found->second.pending;
}

HWND pgvSqlPainterWindow(GvPainterContext* context) {
  auto found = g_states.find(context);
  return found == g_states.end() || !IsWindow(found->second.window) ? nullptr : found->second.window;
}

void pgvForgetSelectContext(GvPainterContext* context) {
  auto found = g_states.find(context);
  if (found == g_states.end()) return;
  FreeSelectContext(context, found->second.pending);
  g_states.erase(found);
}

int16_t pgvModifySelect(GvPainterContext* context) {
  if (!context || !context->layout || !context->layout->data) return 0;
  GvSelectContext* select = NewSelectContext(context);
  if (!select) return 0;
  if (!Connection(context)) {
    FreeSelectContext(context, select);
    return 0;
  }
  select->connection = context->ide->transaction;
  select->graphical = 1;
  // A kept natural-language question goes to the add-on when one serves the connection.
  const GvDataDefinition* data = context->layout->data;
  if (data->language && data->language[0] && EwizIsAvail(context->ide)) {
    FreeSelectContext(context, select);
    return 0;
  }
  // A painter opened again replaces the one before it.
  if (HWND open = pgvSqlPainterWindow(context)) DestroyWindow(open);
  pgvForgetSelectContext(context);
  g_states[context].pending = select;
  return static_cast<int16_t>(pgvOpenSqlPainter(context));
}

int pgvOpenSqlPainter(GvPainterContext* context) {
  if (!context) return 0;
  if (!Connection(context)) {
    FreePending(context);
    return 0;
  }
  HGLOBAL data = NewPainterData(context);
  HWND window = data
                    ? SqCreatePainterWindow(context->viewWindow, kPainterWindowId,
                                            (context->flags & GVF_NOT_ENTRY) ? 0 : kEntryMode, 0, context->ide, data, 0)
                    : nullptr;
  if (!window) {
    FreePending(context);
    return 0;
  }
  g_states[context].window = window;
  HWND host = context->frame ? GetParent(context->frame) : nullptr;
  SendMessageW(window, SQ_MSG_ATTACH, reinterpret_cast<WPARAM>(host), 0);
  return 1;
}

int pgvSqlPainterDone(GvPainterContext* context, const wchar_t* statement, void* arguments) {
  if (!context) return 0;
  auto found = g_states.find(context);
  if (found == g_states.end()) return 0;
  found->second.window = nullptr;
  GvSelectContext* select = found->second.pending;
  int merged = 0;
  if (statement && select) {
    select->connection = context->ide ? context->ide->transaction : nullptr;
    select->table = context->layout ? context->layout->data : nullptr;
    select->arguments = arguments;
    select->statement = KcPoolStrDup(context->pool, statement, context->subPool);
    if (select->statement)
      merged = pgvMergeSelect(context, context->viewWindow ? context->viewWindow : context->frame, select->statement);
    if (select->sqlText) {
      KcPoolFree(context->pool, select->sqlText);
      select->sqlText = nullptr;
    }
    select->arguments = nullptr;
  }
  // A crosstab keeps its pending select context for its definition.
  if (context->style != kCrosstabStyle) FreePending(context);
  return merged;
}
