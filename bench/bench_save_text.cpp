// Save as text against a plain loop over the same values: a 100,000-row, 8-column
// report saved as tab-separated UTF-16 text through the output facade, against a loop
// that formats the same values with swprintf and writes each line with WriteFile (goal:
// under 2); and the same rows saved as an Excel 8 workbook (two sheets: a sheet holds
// 65,536 rows) against their text save.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "model/output_facade.h"
#include "report_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 8;
// char, number, char, long, char, number, datetime, char
const wchar_t* const kTypes[kColumns] = {L"char(20)", L"number", L"char(20)", L"long",
                                         L"char(20)", L"number", L"datetime", L"char(20)"};

std::wstring SaveReport(int rows) {
  std::wstring source = L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\ntable(";
  for (int c = 1; c <= kColumns; ++c)
    source += L"column=(type=" + std::wstring(kTypes[c - 1]) + L" name=c" + std::to_wstring(c) + L" dbname=\"c" +
              std::to_wstring(c) + L"\") ";
  source += L")\r\ncolumn(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"66\" name=c1)\r\ndata(";
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      std::wstring value;
      const std::wstring type = kTypes[c - 1];
      if (type == L"number") value = std::to_wstring(r * 1.25);
      else if (type == L"long") value = std::to_wstring(r - 5000);
      else if (type == L"datetime")
        value = L"2026-0" + std::to_wstring(1 + r % 9) + L"-1" + std::to_wstring(r % 10) + L" 10:11:12";
      else value = L"\"row " + std::to_wstring(r) + L" col " + std::to_wstring(c) + L"\"";
      source += (r || c > 1 ? L", " : L"") + value;
    }
  return source + L")\r\n";
}

GVInstance* Report() {
  static GVInstance* instance = CompileReportOrExit(SaveReport(kRows), "save");
  return instance;
}

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + L"kxbench_" + std::to_wstring(GetCurrentProcessId()) + name;
}

// Saves the report as save-as `type` through the output facade, as often as the run takes.
void Save(benchmark::State& state, GVInstance* instance, int rows, int32_t type, const wchar_t* suffix) {
  const std::wstring path = TempPath(suffix);
  GVSaveAsRecord request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = type;
  for (auto _ : state) {
    if (instance->report->Renderer()->SaveAsEncoded(&request, GV_SAVE_ENCODING_UTF16LE) != rows)
      state.SkipWithError("the save failed");
  }
  DeleteFileW(path.c_str());
}

void SaveText(benchmark::State& state) { Save(state, Report(), kRows, 2, L"_save.txt"); }
void SaveBiff8(benchmark::State& state) { Save(state, Report(), kRows, 20, L"_save.xls"); }

// The row data's value blocks, read once, for the plain loop.
struct Row {
  const wchar_t* text[4];
  double number[2];
  int32_t whole;
  KcDateTime at;
};
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    GVDataBuffer* primary = Report()->rowData->primary;
    std::vector<Row> made(kRows);
    for (int r = 0; r < kRows; ++r) {
      Row& row = made[r];
      row.text[0] = static_cast<const wchar_t*>(primary->GetItem(r, 1));
      row.number[0] = *static_cast<const double*>(primary->GetItem(r, 2));
      row.text[1] = static_cast<const wchar_t*>(primary->GetItem(r, 3));
      row.whole = *static_cast<const int32_t*>(primary->GetItem(r, 4));
      row.text[2] = static_cast<const wchar_t*>(primary->GetItem(r, 5));
      row.number[1] = *static_cast<const double*>(primary->GetItem(r, 6));
      row.at = *static_cast<const KcDateTime*>(primary->GetItem(r, 7));
      row.text[3] = static_cast<const wchar_t*>(primary->GetItem(r, 8));
    }
    return made;
  }();
  return rows;
}

void SwprintfLoop(benchmark::State& state) {
  const std::vector<Row>& rows = Rows();
  const std::wstring path = TempPath(L"_loop.txt");
  for (auto _ : state) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const wchar_t mark = 0xFEFF;
    DWORD written = 0;
    WriteFile(file, &mark, sizeof mark, &written, nullptr);
    wchar_t line[512];
    for (const Row& row : rows) {
      const KcDateTime& at = row.at;
      const int n =
          swprintf(line, 512, L"%ls\t%.15g\t%ls\t%d\t%ls\t%.15g\t%04d-%02d-%02d %02d:%02d:%02d\t%ls\r\n", row.text[0],
                   row.number[0], row.text[1], static_cast<int>(row.whole), row.text[2], row.number[1], at.year + 1900,
                   at.month + 1, at.day, at.hour, at.minute, at.second, row.text[3]);
      WriteFile(file, line, static_cast<DWORD>(n) * sizeof(wchar_t), &written, nullptr);
    }
    CloseHandle(file);
  }
  DeleteFileW(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Rows();
  std::printf("save as text: %d rows x %d columns\n", kRows, kColumns);
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("saveas/text_100000x8", SaveText, 1)->Unit(benchmark::kMillisecond);
    table.Add("saveas/swprintf_loop_100000x8", SwprintfLoop, 1)->Unit(benchmark::kMillisecond);
    table.Add("saveas/biff8_100000x8", SaveBiff8, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"100,000x8 text save over swprintf+WriteFile (aim < 2)", "saveas/text_100000x8",
                     "saveas/swprintf_loop_100000x8"},
                    {"100,000x8 Excel 8 save over the text save", "saveas/biff8_100000x8", "saveas/text_100000x8"}});
}
