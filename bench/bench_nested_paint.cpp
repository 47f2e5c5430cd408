// Painting a nested report against painting the same rows flat, in the same run: a
// 400x600 control over 1,000 parent rows, each holding a nested report of two child rows
// (a library entry with rows of its own), scrolled to the middle and painted by
// WM_PRINTCLIENT into a DIB section; the flat report shows the same texts at the same
// places as three columns of one detail band, painted the same way. The ratio is what
// the nested children cost over ordinary columns (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_control.h"
#include "bench_ratio.h"
#include "control/control_create.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/loaders.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/dib.h"
#include "layout/paint_entry.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int kParents = 1000;
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kRowHeight = 40;    // a parent row: its name and the child's two rows of 20
constexpr int kChildHeight = 20;  // a child row

const wchar_t kBegin[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=";

std::wstring Cell(int id, int x, int y, const wchar_t* name) {
  return std::wstring(L"column(band=detail id=") + std::to_wstring(id) + L" x=\"" + std::to_wstring(x) + L"\" y=\"" +
         std::to_wstring(y) + L"\" height=\"18\" width=\"100\" name=" + name + L" font.face=\"Arial\" " +
         L"font.height=\"-10\")\r\n";
}

std::wstring ParentNames() {
  std::wstring data = L"data(";
  for (int row = 0; row < kParents; ++row) data += L"\"parent " + std::to_wstring(row + 1) + L"\" ";
  return data + L")\r\n";
}

// The child: two rows of its own.
std::wstring ChildSource() {
  return std::wstring(kBegin) + std::to_wstring(kChildHeight) +
         L")\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(10) name=v dbname=\"v\"))\r\ndata(\"first\", \"second\")\r\n" +
         Cell(1, 1, 1, L"v");
}

// The parent: its name, and the nested child in a box beside it.
std::wstring NestedSource() {
  return std::wstring(kBegin) + std::to_wstring(kRowHeight) +
         L")\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(12) name=name dbname=\"name\"))\r\n" +
         ParentNames() + Cell(1, 1, 1, L"name") +
         L"report(band=detail x=\"120\" y=\"0\" height=\"40\" width=\"200\" name=kid dataobject=\"child\")\r\n";
}

// The same texts flat: the name, and the child's two values in the box's place.
std::wstring FlatSource() {
  std::wstring data = L"data(";
  for (int row = 0; row < kParents; ++row)
    data += L"\"parent " + std::to_wstring(row + 1) + L"\" \"first\" \"second\" ";
  return std::wstring(kBegin) + std::to_wstring(kRowHeight) +
         L")\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(12) name=name dbname=\"name\") column=(type=char(10) name=a dbname=\"a\") "
         L"column=(type=char(10) name=b dbname=\"b\"))\r\n" +
         data + L")\r\n" + Cell(1, 1, 1, L"name") + Cell(2, 121, 1, L"a") + Cell(3, 121, 1 + kChildHeight, L"b");
}

struct Control {
  GVInstance* instance = nullptr;
  HWND window = nullptr;
};

struct Scene {
  HWND parent = nullptr;
  Control nested, flat;
  std::unique_ptr<kxsupport::Dib> canvas;
  HDC dc = nullptr;
};

Control MakeControl(HWND host, const std::wstring& source, const wchar_t* library) {
  Control c;
  c.instance = kxbench::CompileControlReport(source);
  if (library) {
    const wchar_t* list[] = {library};
    if (gvApplyLibraryList(c.instance, list, 1) != 0) {
      std::fprintf(stderr, "the library list was refused\n");
      std::exit(1);
    }
  }
  c.window =
      gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, host, nullptr, nullptr, c.instance);
  if (!c.window || !c.instance->report || !c.instance->rowData || !c.instance->rowData->primary ||
      c.instance->rowData->primary->rowCount != kParents) {
    std::fprintf(stderr, "the benchmark control was not made with its %d rows\n", kParents);
    std::exit(1);
  }
  gvScrollToRow(c.instance->report, kParents / 2);
  return c;
}

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static const std::wstring library =
        std::wstring(temp) + L"kx_bench_nested_" + std::to_wstring(GetCurrentProcessId()) + L".kxl";
    DeleteFileW(library.c_str());
    GVInstance* child = kxbench::CompileControlReport(ChildSource());
    if (KcLibCreate(nullptr, library.c_str(), nullptr) != 0 || gvSaveLibrary(child, library.c_str(), L"child") != 1) {
      std::fprintf(stderr, "the child report could not be saved in a library\n");
      std::exit(1);
    }
    gvDestroyInstance(child);
    s.parent = kxbench::MakeControlHost(L"nested paint bench", kWidth + 40, kHeight + 60);
    s.nested = MakeControl(s.parent, NestedSource(), library.c_str());
    s.flat = MakeControl(s.parent, FlatSource(), nullptr);
    s.canvas = std::make_unique<kxsupport::Dib>(kWidth, kHeight);
    s.dc = s.canvas->dc();
    return s;
  }();
  return scene;
}

void Paint(const Control& c, HDC dc) {
  SendMessageW(c.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
}

void PaintNested(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) Paint(s.nested, s.dc);
}

void PaintFlat(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) Paint(s.flat, s.dc);
}

// Dark pixels in the box's place of the first shown row: the child's first row there.
int Ink(const Scene& s) {
  int ink = 0;
  const uint32_t* bits = s.canvas->bits();
  for (int y = 2; y < kChildHeight; ++y)
    for (int x = 122; x < 220; ++x) ink += (bits[y * kWidth + x] & 0xFFFFFF) == 0 ? 1 : 0;
  return ink;
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // Both reports must draw the child's texts in the box before the times mean anything.
  for (const Control* c : {&s.nested, &s.flat}) {
    s.canvas->Fill(kxsupport::kDibFill);
    Paint(*c, s.dc);
    if (Ink(s) == 0) {
      std::fprintf(stderr, "the %s report drew no child text in its first shown row\n",
                   c == &s.nested ? "nested" : "flat");
      return 1;
    }
  }
  std::printf("shown parents: %ld-%ld\n", static_cast<long>(s.nested.instance->rowData->firstShownRow + 1),
              static_cast<long>(s.nested.instance->rowData->lastShownRow + 1));
  kxbench::RatioTable table;
  // Five runs of each side, alternating; the table keeps each side's fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("nested_400x600/wm_printclient", PaintNested, 1)->Unit(benchmark::kMicrosecond);
    table.Add("nested_400x600/flat", PaintFlat, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(argc, argv,
                   {{"paint 1,000 parents with nested children against the same rows flat (aim < 2)",
                     "nested_400x600/wm_printclient", "nested_400x600/flat"}});
}
