#include <atomic>

#include "expr/syntax_context.h"

namespace {

std::atomic<GVReportCompiler> installed{nullptr};

}  // namespace

void gvSetReportCompiler(GVReportCompiler compiler) { installed.store(compiler); }

GVInstance* gvCompile(const wchar_t* source, wchar_t* errorBuffer, const GVHostHooks* host, void*) {
  if (GVReportCompiler compiler = installed.load()) return compiler(source, errorBuffer, host);
  if (errorBuffer) errorBuffer[0] = 0;
  return nullptr;
}
