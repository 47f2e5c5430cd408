// A report's rows through a report file against the plainest file I/O: 200,000 rows of
// 8 columns saved into the platform-independent storage image and loaded back into a
// report, against the same values written and read with one WriteFile and one
// ReadFile per row. The ratio is what the data streams, the storage tree and its image
// cost over handing each row to the system.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/storage/storage.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kRows = 200000;

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable("
    L"column=(type=long name=a dbname=\"t.a\") column=(type=number name=b dbname=\"t.b\") "
    L"column=(type=char(20) name=c dbname=\"t.c\") column=(type=datetime name=d dbname=\"t.d\") "
    L"column=(type=decimal(2) name=e dbname=\"t.e\") column=(type=long name=f dbname=\"t.f\") "
    L"column=(type=number name=g dbname=\"t.g\") column=(type=char(10) name=h dbname=\"t.h\") "
    L"retrieve=\"select a, b, c, d, e, f, g, h from t\")\r\n";

GVInstance* NewReport() {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(kSource, error, nullptr, nullptr);
  if (!instance || !instance->report || instance->report->InitData() != 1) {
    std::fprintf(stderr, "the report does not compile: %ls\n", error);
    std::exit(1);
  }
  return instance;
}

template <class T>
void* Block(GVInstance* instance, const T& value) {
  void* block = gvInstanceAlloc(instance, sizeof(T));
  std::memcpy(block, &value, sizeof(T));
  return block;
}

void* Text(GVInstance* instance, const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  void* block = gvInstanceAlloc(instance, bytes);
  std::memcpy(block, text, bytes);
  return block;
}

// The row values as one fixed-size record, the plain side's unit.
#pragma pack(push, 1)
struct Record {
  int32_t a;
  double b;
  wchar_t c[21];
  KcDateTime d;
  KcDecimal e;
  int32_t f;
  double g;
  wchar_t h[11];
};
#pragma pack(pop)

Record RecordOf(int32_t r) {
  Record record{};
  record.a = r;
  record.b = r * 0.5;
  swprintf(record.c, 21, L"name %d", r);
  record.d.year = 126;
  record.d.month = static_cast<uint8_t>(r % 12);
  record.d.day = static_cast<uint8_t>(1 + r % 28);
  KcDecFromText(&record.e, std::to_wstring(r % 1000).c_str());
  record.f = -r;
  record.g = r * 2.25;
  swprintf(record.h, 11, L"%d", r % 997);
  return record;
}

GVInstance* Filled() {
  static GVInstance* instance = [] {
    GVInstance* made = NewReport();
    GVDataBuffer* primary = made->rowData->primary;
    for (int32_t r = 0; r < kRows; ++r) {
      const Record v = RecordOf(r);
      primary->SetItemRaw(r, 1, Block(made, v.a));
      primary->SetItemRaw(r, 2, Block(made, v.b));
      primary->SetItemRaw(r, 3, Text(made, v.c));
      primary->SetItemRaw(r, 4, Block(made, v.d));
      primary->SetItemRaw(r, 5, Block(made, v.e));
      primary->SetItemRaw(r, 6, Block(made, v.f));
      primary->SetItemRaw(r, 7, Block(made, v.g));
      primary->SetItemRaw(r, 8, Text(made, v.h));
    }
    return made;
  }();
  return instance;
}

void ReportFile(benchmark::State& state) {
  GVInstance* source = Filled();
  GVInstance* target = NewReport();
  KCPOOL pool = KcPoolCreate(0);
  for (auto _ : state) {
    IStorage* root = nullptr;
    GVStorage* tree = nullptr;
    gvNewMemoryStorage(L"Temp", 0, 0, &root);
    gvWrapStorage(root, true, &tree);
    if (gvQFRSaveData(tree, source, 0) != 0) state.SkipWithError("save failed");
    uint32_t length = 0;
    void* image = gvSaveStorageToBlob(root, pool, nullptr, &length);
    tree->Release();
    IStorage* loaded = nullptr;
    gvLoadStorageFromBlob(image, length, 0, 0, 0, 0, &loaded);
    KcPoolFree(pool, image);
    GVStorage* back = nullptr;
    gvWrapStorage(loaded, true, &back);
    if (gvQFRLoadData(back, target, 0, GV_QFR_TEXT_UTF16) != 0 || target->rowData->RowCount(0) != kRows)
      state.SkipWithError("load failed");
    back->Release();
  }
  KcPoolDestroy(pool);
  gvDestroyInstance(target);
}

void PlainFile(benchmark::State& state) {
  wchar_t dir[MAX_PATH + 1] = {}, path[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, dir);
  GetTempFileNameW(dir, L"gvb", 0, path);
  std::vector<Record> back(kRows);
  for (auto _ : state) {
    HANDLE file =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD done = 0;
    for (int32_t r = 0; r < kRows; ++r) {
      const Record record = RecordOf(r);
      WriteFile(file, &record, sizeof record, &done, nullptr);
    }
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    for (int32_t r = 0; r < kRows; ++r) ReadFile(file, &back[r], sizeof(Record), &done, nullptr);
    CloseHandle(file);
    benchmark::DoNotOptimize(back.data());
  }
  DeleteFileW(path);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Filled();
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the sides taking turns.
  for (int run = 0; run < 5; ++run) {
    table.Add("reportfile_200k/save_and_load", ReportFile, 1)->Unit(benchmark::kMillisecond);
    table.Add("reportfile_200k/writefile_readfile", PlainFile, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"200,000 rows of 8 columns: report file over WriteFile/ReadFile", "reportfile_200k/save_and_load",
                     "reportfile_200k/writefile_readfile"}});
}
