// The server's variable records turned into the run-time's 74-byte variable records, so
// that the variable views treat remote and local variables alike.
#pragma once

#include "broker.h"

#include <kxruntime/rt_debug.h>

#include <vector>

namespace kxremote {

// An array variable's value: the array's reference on the server, the dimension count,
// then per dimension the upper and the lower bound (the order of RtBoundsRecord).
struct RemoteBounds {
  uint32_t reference;
  int32_t dims;
  int32_t pairs[1];
};

struct ConvertOptions {
  // Value type 21 carries a character value (kxremotedebug); kxdebugclient gives such a
  // record no value.
  bool characterType21 = true;
};

// One KcNew block of vars.size() records (null for none). Names, message texts, string
// copies, the 8-byte copies of types 4 and 20 and the bounds blocks are KcNew blocks of
// their own; FreeRemoteVarRecords gives all of them back. `owner` resolves type names
// (RtFindClassByName); null leaves every class unknown.
RtDebugVariable* ConvertRemoteVars(RtSession* owner, const std::vector<RemoteVar>& vars, ConvertOptions options = {});
void FreeRemoteVarRecords(RtDebugVariable* records, int count);

}  // namespace kxremote
