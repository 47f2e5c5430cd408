// Frames of a stopped run, as the debugger sees them: the routine running in each.
#pragma once

#include "kxruntime/rt_base.h"

typedef struct RtFrame {
  uint32_t group_id;  // class group of the routine
  uint32_t class_id;  // class within the group
  uint32_t routine;   // routine index within the class
  void* scope;        // the routine's variable scope, or null
} RtFrame;

// The innermost frame of the session's stopped run, null when nothing runs.
RTAPI const RtFrame* RtCurrentFrame(RtSession* session);
// Frames are pushed and popped by the run (and by hosts that simulate one).
RTAPI int RtPushFrame(RtSession* session, const RtFrame* frame);
RTAPI void RtPopFrame(RtSession* session);
// The variable definition (descriptor) of a routine of a class; the group and class are
// resolved in place. Null when unknown.
RTAPI void* RtGetVariableDef(RtSession* session, uint32_t* groupId, uint32_t* classId, uint32_t routine);
