/*
 * Lists what a compiled class group holds, one text line at a time through the caller's print
 * callback. The p-code listing walks classes and their routines by index, has the compiler dump
 * each code block into a trace redirected to a temporary file, and prints the lines read back. The
 * SQL listing walks the group's data by offset instead and decodes fixed positions in the records
 * it picks out. Both print nothing when the group can't be found.
 */
#include "pcode_dump.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "kxcommon/kc_trace.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_group.h"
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
  // Read before the trace is enabled, since this state is put back after the dump. The category
  // choice stays as set here, and the trace is left without a file.
  const int wasOn = KcTraceEnabled();
  KcTraceSetCategories(L"17");
  KcTraceSetEnabled(1);
  write(data);
  KcTraceSetEnabled(wasOn);
  KcTraceSetFile(nullptr);
  const std::string bytes = kxsupport::ReadFileBytes(path);
  DeleteFileW(path.c_str());
  // Bytes that don't convert from UTF-8 count as empty text, which gives no lines.
  const std::wstring text = kxsupport::FromUtf8(bytes).value_or(L"");
  size_t start = 0;
  // Blank lines inside the text are kept, but a final line end adds none: "a\r\n\r\nb\n" gives
  // "a", "" and "b".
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

// Carries the arguments through the void pointer of TraceLines, whose plain function pointer rules
// out a capturing lambda.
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
      // May live on the stack because TraceLines runs the callback before it returns.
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

namespace {

// Copies the bytes, so the position needs no alignment; the caller must know that four bytes are
// there.
uint32_t Read32(const unsigned char* p, int at) {
  uint32_t v = 0;
  std::memcpy(&v, p + at, 4);
  return v;
}
uint32_t Read16(const unsigned char* p, int at) {
  uint16_t v = 0;
  std::memcpy(&v, p + at, 2);
  return v;
}

// A record field's pool offset without its mark; 0 for none.
uint32_t Offset(const unsigned char* record, int at) {
  // The test for none comes before the top bit is cleared: 0xFFFF gives 0, while 0x80000010 gives
  // 0x10.
  const uint32_t v = Read32(record, at);
  return v == 0xFFFF ? 0 : v & 0x7FFFFFFFu;
}

}  // namespace

void DumpSql(RtSession* session, uint32_t groupId, void (*print)(const std::wstring& line)) {
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group) return;
  // Offset 0 means none, so the walk starts at 1; it ends at the first offset that yields no data.
  for (uint32_t offset = 1;; ++offset) {
    int kind = -1;
    uint32_t bytes = 0;
    const auto* record = static_cast<const unsigned char*>(RtReflectGroupData(session, group, offset, &kind, &bytes));
    if (!record) break;
    // The size test also keeps the fixed reads below in bounds, the furthest ending at byte 46.
    if (kind != 9 || bytes != 64) continue;
    const uint32_t inputs = Read16(record, 40), into = Read16(record, 44);
    std::wstring line = L"sql " + std::to_wstring(offset) + L" inputs=" + std::to_wstring(inputs) + L" into=" +
                        std::to_wstring(into) + L" placeholders=";
    uint32_t tableBytes = 0;
    const auto* table = static_cast<const unsigned char*>(
        Offset(record, 16) ? RtReflectGroupData(session, group, Offset(record, 16), nullptr, &tableBytes) : nullptr);
    // Here i counts 16-bit values, two to a placeholder. With 8 table bytes and 2 inputs, i = 0
    // reads bytes 0 and 2, i = 2 reads bytes 4 and 6, and i = 4 stops. An incomplete last pair is
    // left out.
    for (uint32_t i = 0; table && i + 1 < tableBytes / 2 && i / 2 < inputs; i += 2)
      line += (i ? L"," : L"") + std::to_wstring(Read16(table, static_cast<int>(2 * i))) + L"-" +
              std::to_wstring(Read16(table, static_cast<int>(2 * i + 2)));
    line += L" text=";
    uint32_t textBytes = 0;
    const auto* text = static_cast<const wchar_t*>(
        Offset(record, 24) ? RtReflectGroupData(session, group, Offset(record, 24), nullptr, &textBytes) : nullptr);
    // The text is bounded by its stored size, whatever its terminator.
    if (text && textBytes >= 2) line.append(text, wcsnlen(text, textBytes / 2));
    print(line);
  }
}
