// --governor: pgvReportGovernorValues into a 30-byte buffer between guard bytes, its fields
// read at their byte offsets as the data pipeline painter reads them: `tables=F,N cross=N
// outer=N distinct=N rows=F,N time=F,HH:MM:SS`, then `guard ok` (nothing written outside the
// 30 bytes) or `guard broken`. --dlg governor: the Query Governor dialog over the IDE
// context (the watcher drives it): its result, 1 or 0.
#include "governor_ops.h"

#include <windows.h>

#include <stdint.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "host_ops.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

using GovernorValuesFn = void(__stdcall*)(SyIdeContext*, void*);
using GovernorDlgFn = int16_t(__stdcall*)(HWND, SyIdeContext*);

constexpr size_t kRecord = 30;
constexpr size_t kGuard = 16;
constexpr unsigned char kGuardByte = 0xA5;

int Short(const unsigned char* record, size_t offset) {
  int16_t value = 0;
  memcpy(&value, record + offset, sizeof value);
  return value;
}

long Long(const unsigned char* record, size_t offset) {
  int32_t value = 0;
  memcpy(&value, record + offset, sizeof value);
  return static_cast<long>(value);
}

}  // namespace

bool IsGovernorOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--governor") return true;
  return name == L"--dlg" && next < args.size() && args[next] == L"governor";
}

void GovernorOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  (void)args;
  SyIdeContext* ide = SyGetIdeContext();
  if (name == L"--dlg") {
    ++next;  // "governor"
    auto dialog = reinterpret_cast<GovernorDlgFn>(reinterpret_cast<void*>(PainterExport("pgvReportGovernorDlg")));
    HostLine(std::to_wstring(dialog(ide ? ide->mainWindow : nullptr, ide)));
    return;
  }
  auto values = reinterpret_cast<GovernorValuesFn>(reinterpret_cast<void*>(PainterExport("pgvReportGovernorValues")));
  unsigned char buffer[kGuard + kRecord + kGuard];
  memset(buffer, kGuardByte, sizeof buffer);
  unsigned char* record = buffer + kGuard;
  values(ide, record);
  // The flags at 0-13, the rows limit at 14, the time limit's hour, minute and second at
  // bytes 8-10 of the date-time at 18.
  wchar_t line[200];
  swprintf(line, 200, L"tables=%d,%d cross=%d outer=%d distinct=%d rows=%d,%ld time=%d,%02u:%02u:%02u",
           Short(record, 0), Short(record, 2), Short(record, 4), Short(record, 6), Short(record, 8), Short(record, 10),
           Long(record, 14), Short(record, 12), record[18 + 8], record[18 + 9], record[18 + 10]);
  HostLine(line);
  bool intact = true;
  for (size_t i = 0; i < kGuard; ++i)
    intact = intact && buffer[i] == kGuardByte && buffer[kGuard + kRecord + i] == kGuardByte;
  HostLine(intact ? L"guard ok" : L"guard broken");
}

}  // namespace kxdevhost
