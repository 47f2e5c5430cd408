// Grammar actions of the main grammar that are not written yet: each accepts its
// production and lets the parse go on. When an action is written, its function moves
// from here to the source of its area (its declaration stays in the generated
// gr_actions.h, which the new source includes).
#include "gr_actions.h"

// The context is not used until the actions are written.
#define CM_PENDING_ACTION(name) \
  int name(cm_context*) { return 1; }

CM_PENDING_ACTION(cmdb_declare_dynamic_cursor)
CM_PENDING_ACTION(cmdb_declare_dynamic_procedure)
CM_PENDING_ACTION(cmdb_describe)
CM_PENDING_ACTION(cmdb_dynamic_description)
CM_PENDING_ACTION(cmdb_dynamic_input_variable)
CM_PENDING_ACTION(cmdb_exec_immediate)
CM_PENDING_ACTION(cmdb_exec_with_input)
CM_PENDING_ACTION(cmdb_exec_proc_with_descriptor)
CM_PENDING_ACTION(cmdb_exec_proc_with_input)
CM_PENDING_ACTION(cmdb_fetch_with_desc)
CM_PENDING_ACTION(cmdb_open_with_descriptor)
CM_PENDING_ACTION(cmdb_open_with_input)
CM_PENDING_ACTION(cmdb_prepare)
CM_PENDING_ACTION(cmdb_string_const_parm)
CM_PENDING_ACTION(cmdb_string_variable_parm)
CM_PENDING_ACTION(cmdb_dynamic_target)
