// Frames of a stopped run.
#include "rt_internal.h"

RTAPI const RtFrame* RtCurrentFrame(RtSession* session) {
  if (!session || session->frames.empty()) return nullptr;
  return &session->frames.back();
}

RTAPI int RtPushFrame(RtSession* session, const RtFrame* frame) {
  if (!session || !frame) return 0;
  try {
    session->frames.push_back(*frame);
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI void RtPopFrame(RtSession* session) {
  if (session && !session->frames.empty()) session->frames.pop_back();
}

RTAPI void* RtGetVariableDef(RtSession* session, uint32_t* groupId, uint32_t* classId, uint32_t routine) {
  if (!session || !groupId || !classId) return nullptr;
  RtClassGroup* group = RtGetClassGroup(session, *groupId);
  if (!group || RtGroupEntry(session, group, *classId) == nullptr) return nullptr;
  // Routine descriptors come with the class model; until a class declares routines the
  // frame's own scope stands for the routine's variables.
  for (auto it = session->frames.rbegin(); it != session->frames.rend(); ++it)
    if (it->group_id == *groupId && it->class_id == *classId && it->routine == routine) return it->scope;
  return nullptr;
}
