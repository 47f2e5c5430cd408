// Opening a report in the painter against compiling and describing it, in the same run: a
// report of 4 bands and 200 controls (texts, columns, computes, lines, rectangles) read
// from its file, compiled, walked onto an 800x600 canvas and dumped (every control and
// band, through the settings file KX_GVQAHOOK names); the baseline reads the same file,
// compiles it through the same engine and asks the describe answers a command-line
// describer prints for it (the bands, the objects, each object's type, band and
// geometry), written to a file. The ratio is what the painter's layout (records, gobs,
// attributes, names) costs over the engine's own work (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/test_dump.h"

namespace {

constexpr int kControls = 200;

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
      L"header(height=120)\r\ndetail(height=200)\r\nsummary(height=100)\r\nfooter(height=60)\r\n"
      L"table(column=(type=long name=emp_id dbname=\"employee.emp_id\") "
      L"column=(type=char(40) name=last_name dbname=\"employee.last_name\") "
      L"retrieve=\"select emp_id, last_name from employee\")\r\n";
  const wchar_t* bands[] = {L"header", L"detail", L"summary", L"footer"};
  for (int i = 0; i < kControls; ++i) {
    const wchar_t* band = bands[i % 4];
    const int x = 4 + (i / 20) * 79, y = 2 + (i / 4 % 5) * 11;
    const std::wstring n = std::to_wstring(i), xs = std::to_wstring(x), ys = std::to_wstring(y);
    const std::wstring place = L" x=\"" + xs + L"\" y=\"" + ys + L"\" height=\"10\" width=\"75\"";
    if (i == 1 || i == 5) {
      text += L"column(band=detail id=" + std::to_wstring(i == 1 ? 1 : 2) + place + L" name=" +
              (i == 1 ? L"emp_id" : L"last_name") + L")\r\n";
    } else if (i % 10 == 3) {
      text += L"compute(band=" + std::wstring(band) + L" expression=\"emp_id*" + n + L"\"" + place + L" name=c_" + n +
              L" font.face=\"Arial\" font.height=\"-8\")\r\n";
    } else if (i % 10 == 7) {
      text += L"line(band=" + std::wstring(band) + L" x1=\"" + xs + L"\" y1=\"" + ys + L"\" x2=\"" +
              std::to_wstring(x + 75) + L"\" y2=\"" + ys + L"\" name=l_" + n + L")\r\n";
    } else if (i % 10 == 9) {
      text += L"rectangle(band=" + std::wstring(band) + place + L" name=r_" + n +
              L" brush.color=\"15790320\" brush.hatch=\"6\")\r\n";
    } else {
      text += L"text(band=" + std::wstring(band) + L" text=\"Label " + n + L"\"" + place + L" name=t_" + n +
              L" font.face=\"Arial\" font.height=\"-8\")\r\n";
    }
  }
  return text;
}

std::wstring ReadWide(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(got), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(got), text.data(), length);
  return text;
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  std::wstring source, dump, described;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.source = kxsupport::FreshTempPath(L"gvopen", L"report.srd");
    s.dump = kxsupport::FreshTempPath(L"gvopen", L"dump.txt");
    s.described = kxsupport::FreshTempPath(L"gvopen", L"described.txt");
    PainterBenchWriteText(s.source, Report());
    const std::wstring settings = kxsupport::FreshTempPath(L"gvopen", L"hook.ini");
    WritePrivateProfileStringW(L"Output", L"Filename", s.dump.c_str(), settings.c_str());
    SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
    return s;
  }();
  return scene;
}

bool Open(Scene& s) {
  return pgvReloadReport(&s.context, s.source.c_str(), GV_RELOAD_FILE) == 0 && pgvTestDump(&s.context, 5) == 0;
}

// The describe answers one after another, as a describer prints them.
bool Describe(Scene& s) {
  GveObject* report = GveCreateFromSyntax(ReadWide(s.source).c_str(), nullptr, nullptr, 0);
  if (!report) return false;
  const std::wstring out = PainterBenchDescribe(report);
  GveDestroyObject(report);
  PainterBenchWriteText(s.described, out);
  return true;
}

void OpenToDump(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!Open(s)) state.SkipWithError("not opened");
}

void CompileAndDescribe(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!Describe(s)) state.SkipWithError("not compiled");
}

int CountLines(const std::wstring& text, const wchar_t* start) {
  int count = 0;
  for (size_t at = text.find(start); at != std::wstring::npos; at = text.find(start, at + 1))
    if (at == 0 || text[at - 1] == L'\n') ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  // Both sides must do their whole work before the times mean anything: the dump holds
  // every control, the describer's answers every object.
  if (!Open(s) || !Describe(s)) {
    std::fprintf(stderr, "the report did not open or compile\n");
    return 1;
  }
  std::wstring dump;
  {
    HANDLE file = CreateFileW(s.dump.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    dump.resize(static_cast<size_t>(size.QuadPart / 2));
    DWORD got = 0;
    ReadFile(file, dump.data(), static_cast<DWORD>(size.QuadPart), &got, nullptr);
    CloseHandle(file);
  }
  const int controls = CountLines(dump, L"O&") - 1, bands = CountLines(dump, L"B&");
  if (bands != 4) {
    std::fprintf(stderr, "the dump holds %d bands, not 4\n", bands);
    return 1;
  }
  if (controls != kControls) {
    std::fprintf(stderr, "the dump holds %d controls, not %d\n", controls, kControls);
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("open_200_controls/painter_to_dump", OpenToDump, 1)->Unit(benchmark::kMillisecond);
    table.Add("open_200_controls/compile_describe", CompileAndDescribe, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"open a 200-control report (aim < 2)", "open_200_controls/painter_to_dump",
                                 "open_200_controls/compile_describe"}});
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  for (const std::wstring* path : {&s.source, &s.dump, &s.described}) DeleteFileW(path->c_str());
  return result;
}
