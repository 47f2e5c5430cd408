// Executable and dynamic-library builds of a session (rt_session.h): machine-code builds
// run the native build of the compiler table installed (rt_compiler.h) over the session's
// groups in order; its link errors are the message lines of the build's log.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxnativebuild.h"
#include "kxruntime/rt_compiler.h"
#include "rt_internal.h"

namespace {

struct LinkErrors {
  RtSession* session = nullptr;
  std::vector<std::wstring> texts;
  std::vector<const wchar_t*> pointers;
};
LinkErrors g_errors;

void Reset(RtSession* session) {
  g_errors.session = session;
  g_errors.texts.clear();
  g_errors.pointers.clear();
}

void Add(const std::wstring& text) { g_errors.texts.push_back(text); }

// The message lines of a log: every non-empty line but the build's own progress lines.
void AddLogLines(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line.compare(0, 5, "CGEN:") == 0) continue;
    const int n = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    Add(wide);
  }
}

int Build(RtSession* session, KX_ExeBuildRecord* record, const wchar_t* manifest) {
  Reset(session);
  if (!session || !record) return 0;
  if (!record->machineCode) {
    Add(L"p-code executables are not built");
    return 0;
  }
  void* context = RtGetSessionCompiler(session);
  if (!context) {
    Add(L"the session has no compiler context");
    return 0;
  }
  const RtCompiler* compiler = RtGetCompiler();
  if (!compiler) {
    Add(L"the compiler's native build is not available");
    return 0;
  }
  // The compile list: the session's groups in build order.
  std::vector<RtBuildEntry> list;
  for (RtClassGroup* g : session->groups)
    if (g && !(g->state & RT_GROUP_RELOAD)) list.push_back({g->name.c_str(), g, {0, static_cast<uint32_t>(g->id)}});
  compiler->setBuildList(context, list.data(), static_cast<uint32_t>(list.size()));
  record->messageId = 0;
  record->messageText = nullptr;
  int result = compiler->buildSetup(context, record);
  if (result) {
    for (uint32_t i = 0; i < list.size() && result; ++i) result = compiler->buildGroup(context, record, i);
    // Word 1 bit 0 of the run time's: the finish-up abandons (no link).
    const int abandon = result ? static_cast<int>(record->runtimeWord1 & 0x1) : 1;
    const int finished = compiler->buildFinish(context, record, abandon, manifest);
    result = result && finished;
  }
  compiler->setBuildList(context, nullptr, 0);
  if (!result) {
    if (record->messageId == 25954 && record->messageText) AddLogLines(record->messageText);
    if (g_errors.texts.empty() && record->messageId)
      Add(L"message " + std::to_wstring(record->messageId) + L": " + (record->messageText ? record->messageText : L""));
  }
  return result;
}

}  // namespace

RTAPI int RtBuildExecutable(RtSession* session, KX_ExeBuildRecord* record, uint32_t, const wchar_t* manifest) {
  try {
    if (record) record->isExecutable = 1;
    return Build(session, record, manifest);
  } catch (...) {
    return 0;
  }
}

RTAPI int RtBuildDynamicLibrary(RtSession* session, KX_ExeBuildRecord* record) {
  try {
    if (record) record->isExecutable = 0;
    return Build(session, record, nullptr);
  } catch (...) {
    return 0;
  }
}

RTAPI uint32_t RtGetLinkErrors(RtSession* session, const wchar_t* const** texts) {
  g_errors.pointers.clear();
  if (session && session == g_errors.session)
    for (const std::wstring& text : g_errors.texts) g_errors.pointers.push_back(text.c_str());
  if (texts) *texts = g_errors.pointers.empty() ? nullptr : g_errors.pointers.data();
  return static_cast<uint32_t>(g_errors.pointers.size());
}
