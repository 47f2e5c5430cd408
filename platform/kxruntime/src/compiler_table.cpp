// The compiler table a compiler installs for the sessions' compiler contexts (rt_compiler.h).
#include <atomic>

#include "kxruntime/rt_compiler.h"

namespace {

std::atomic<const RtCompiler*> g_compiler{nullptr};

bool Complete(const RtCompiler& c) {
  return c.size >= sizeof(RtCompiler) && c.outline && c.compileBlocks && c.sourceMessage && c.setBuildList &&
         c.buildSetup && c.buildGroup && c.buildFinish && c.messages;
}

}  // namespace

RTAPI int32_t RtSetCompiler(const RtCompiler* compiler) {
  if (compiler && !Complete(*compiler)) return -1;
  g_compiler.store(compiler);
  return 0;
}

RTAPI const RtCompiler* RtGetCompiler(void) { return g_compiler.load(); }
