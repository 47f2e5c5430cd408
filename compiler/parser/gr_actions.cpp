// The main grammar's action table and its dispatch. The table itself is generated
// from the grammar's action list, so that the action numbers in the parse tables and
// the entries here cannot drift apart.
#include "kxcommon/kc_trace.h"
#include "parser/gr_parser.h"

#include "gr_action_table.inc"

static_assert(sizeof(k_action_functions) / sizeof(k_action_functions[0]) == CM_ACTION_COUNT);

int cm_dispatch_action(void* context, int action) {
  if (action < 0 || action >= CM_ACTION_COUNT) return 0;
  if (gr_action_tracing() && KcTraceWanted(18))
    KcTracePrint(18, L"Calling dispatch function: %hs (%d)\n", k_action_names[action], action);
  return k_action_functions[action](static_cast<cm_context*>(context));
}

const char* lx_action_name(int action) {
  if (action < 0 || action >= CM_ACTION_COUNT) return "";
  return k_action_names[action];
}
