#include "pcode_dump.h"

#include <vector>

#include "kxcommon/kc_trace.h"
#include "kxcompiler.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// The trace category the compiler dumps under here (its p-code operations).
constexpr int kCategory = 17;

// The lines the compiler writes to the trace while `write` runs, collected through a
// trace file of this process; the trace is switched back off afterwards.
std::vector<std::wstring> TraceLines(void (*write)(void*), void* data) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxc", L"pcode.trace");
  std::vector<std::wstring> lines;
  if (!KcTraceSetFile(path.c_str())) return lines;
  const int wasOn = KcTraceEnabled();
  KcTraceSetCategories(L"17");
  KcTraceSetEnabled(1);
  write(data);
  KcTraceSetEnabled(wasOn);
  KcTraceSetFile(nullptr);
  const std::string bytes = kxsupport::ReadFileBytes(path);
  DeleteFileW(path.c_str());
  const std::wstring text = kxsupport::FromUtf8(bytes).value_or(L"");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

struct Dump {
  cm_context* context;
  const RtCodeBlock* code;
};

}  // namespace

void DumpPcode(RtSession* session, cm_context* context, uint32_t groupId, void (*print)(const std::wstring& line)) {
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group) return;
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo cls{};
    if (!RtReflectClass(session, group, c, &cls)) continue;
    for (uint32_t r = RtReflectFirstRoutine(session, group, c); r != RT_NO_INDEX;
         r = RtReflectNextRoutine(session, group, c, r)) {
      RtRoutineInfo routine{};
      const RtCodeBlock* code = RtReflectRoutineCode(session, group, c, r);
      if (!code || !RtReflectRoutine(session, group, c, r, &routine)) continue;
      print(std::wstring(L"routine ") + (cls.name ? cls.name : L"") + L"." + (routine.name ? routine.name : L""));
      Dump dump{context, code};
      for (const std::wstring& line : TraceLines(
               [](void* data) {
                 auto* d = static_cast<Dump*>(data);
                 dump_pcode_stream(d->context, nullptr, d->code, kCategory);
               },
               &dump))
        print(line);
    }
  }
}
