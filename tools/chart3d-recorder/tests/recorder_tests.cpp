// The recording stand-in kxchart3d.dll: every export is there by name, each call is written
// as one line with its arguments in their forms, handles are named by creation, and the
// failing export and the page under the mouse follow the environment.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kxchart3d/kxchart3d.h"

namespace {

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    // A fresh copy per test, so that handle numbering starts again.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    copy_ = std::wstring(temp) + L"recorder_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(++copies_) + L".dll";
    ASSERT_TRUE(CopyFileW((folder + L"recorder\\kxchart3d.dll").c_str(), copy_.c_str(), FALSE));
    record_ = std::wstring(temp) + L"recorder_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(record_.c_str());
    SetEnvironmentVariableW(L"KX_CHART3D_RECORD", record_.c_str());
    module_ = LoadLibraryW(copy_.c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    DeleteFileW(copy_.c_str());
    DeleteFileW(record_.c_str());
    SetEnvironmentVariableW(L"KX_CHART3D_FAIL", nullptr);
    SetEnvironmentVariableW(L"KX_CHART3D_PAGE", nullptr);
  }
  template <class F>
  F bind(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    FILE* in = _wfopen(record_.c_str(), L"rb");
    if (!in) return out;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    fclose(in);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
  }

  HMODULE module_ = nullptr;
  std::wstring copy_, record_;
  static int copies_;
};
int Recorder::copies_ = 0;

#define BIND(name) auto name = bind<decltype(&::KXCHART3D_##name)>("KXCHART3D_" #name)
#define BIND_VIEWPORT(name) auto name = bind<decltype(&::KXD3DVIEWPORT_##name)>("KXD3DVIEWPORT_" #name)

TEST_F(Recorder, EveryExportIsThereByName) {
  const char* names[] = {"CreateSession",
                         "DestroySession",
                         "GetLastError",
                         "DestroyChart",
                         "CreateColumnChart",
                         "CreateBarChart",
                         "ShowChart",
                         "SetView",
                         "SetBkColor",
                         "GetClickedObject",
                         "CreateColumnChartSeries",
                         "CreateBarChartSeries",
                         "CreateColumn",
                         "CreateBar",
                         "CreateCartesianChartSeriesTic",
                         "CreateCartesianChartCategoryTic",
                         "CreateCartesianChartValuesTic",
                         "CreateCartesianChartSeriesAxisTitle",
                         "CreateCartesianChartCategoryAxisTitle",
                         "CreateCartesianChartValuesAxisTitle",
                         "CreatePieChart",
                         "CreatePieChartSeries",
                         "CreatePieSlice",
                         "CreateLineChart",
                         "CreateLineChartSeries",
                         "CreateLine",
                         "CreateAreaChart",
                         "CreateAreaChartSeries",
                         "CreateArea"};
  for (const char* name : names)
    EXPECT_NE(GetProcAddress(module_, (std::string("KXCHART3D_") + name).c_str()), nullptr) << name;
  const char* viewport[] = {
      "CreateViewportI",     "DestroyI",          "RenderI",           "SetCameraI",           "SetBackgroundI",
      "SetNumberOfPagesI",   "GetNumberOfPagesI", "SetPageI",          "SetPageTransparencyI", "SetPageReflectionI",
      "ResetPageTransformI", "ApplyRotationI",    "ApplyTranslationI", "ApplyScalingI",        "SetOrthogonalI",
      "PagePushFrontI",      "PagePushBackI",     "PageUnderMouseI",   "DisablePageI"};
  for (const char* name : viewport)
    EXPECT_NE(GetProcAddress(module_, (std::string("KXD3DVIEWPORT_") + name).c_str()), nullptr) << name;
}

TEST_F(Recorder, CallsAreWrittenWithTheirArguments) {
  BIND(CreateSession);
  BIND(CreatePieChart);
  BIND(CreateColumnChart);
  BIND(CreatePieSlice);
  BIND(CreateCartesianChartCategoryTic);
  BIND(ShowChart);
  BIND(GetClickedObject);
  BIND(DestroyChart);
  BIND_VIEWPORT(CreateViewportI);
  BIND_VIEWPORT(SetCameraI);
  KXCHART3D_SESSION s = CreateSession();
  ASSERT_NE(s, nullptr);
  KXCHART3D_CHART pie = CreatePieChart(s, 2);
  KXCHART3D_CHART columns = CreateColumnChart(s, 3, -100, 100, 100, 0.5f, 20, -50, 50, 3, -150, 150, 4, 7, 0);
  ASSERT_NE(pie, nullptr);
  ASSERT_NE(columns, pie);
  LOGFONTW font{};
  font.lfHeight = -13;
  wcscpy(font.lfFaceName, L"Arial");
  EXPECT_EQ(CreatePieSlice(pie, 1, 2, 0, 1.5707964f, 3, -4, RGB(255, 0, 0), 191, L"Q1 \u00e9", &font, 0, 0x20000000),
            S_OK);
  EXPECT_EQ(CreateCartesianChartCategoryTic(columns, 0, L"", nullptr, RGB(1, 2, 3), 0, L"North"), S_OK);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ShowChart(columns, dc, 10, 20, 641, 480), S_OK);
  DeleteDC(dc);
  int series = -1, item = -1;
  EXPECT_EQ(GetClickedObject(columns, 5, 6, 0, 0, 100, 50, &series, &item), 0);
  KXD3DVIEWPORT v = CreateViewportI(s);
  EXPECT_EQ(SetCameraI(v, 1500, -20.5, 30), S_OK);
  EXPECT_EQ(DestroyChart(pie), S_OK);
  std::vector<std::string> expected = {
      "CreateSession",
      "CreatePieChart\ts1\t2",
      "CreateColumnChart\ts1\t3\t-100\t100\t100\t0.5\t20\t-50\t50\t3\t-150\t150\t4\t7\t0",
      "CreatePieSlice\tc1\t1\t2\t0\t1.5708\t3\t-4\t0x000000FF\t191\t\"Q1 \xc3\xa9\"\tArial/-13\t0x00000000\t0x20000000",
      "CreateCartesianChartCategoryTic\tc2\t0\t\"\"\t<null>\t0x00030201\t0x00000000\t\"North\"",
      "ShowChart\tc2\tdc\t10\t20\t641\t480",
      "GetClickedObject\tc2\t5\t6\t0\t0\t100\t50\t&\t&",
      "CreateViewportI\ts1",
      "SetCameraI\tv1\t1500\t-20.5\t30",
      "DestroyChart\tc1",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(Recorder, TheNamedExportFailsAndThePageFollowsTheEnvironment) {
  BIND(CreateSession);
  BIND(CreateBarChart);
  BIND(SetView);
  BIND_VIEWPORT(CreateViewportI);
  BIND_VIEWPORT(SetNumberOfPagesI);
  BIND_VIEWPORT(GetNumberOfPagesI);
  BIND_VIEWPORT(PageUnderMouseI);
  KXCHART3D_SESSION s = CreateSession();
  KXCHART3D_CHART chart = CreateBarChart(s, 1, -1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0);
  SetEnvironmentVariableW(L"KX_CHART3D_FAIL", L"KXCHART3D_SetView");
  EXPECT_EQ(SetView(chart, 0, 0, 1), E_FAIL);
  SetEnvironmentVariableW(L"KX_CHART3D_FAIL", L"CreateBarChart");
  EXPECT_EQ(CreateBarChart(s, 1, -1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0), nullptr);
  SetEnvironmentVariableW(L"KX_CHART3D_FAIL", nullptr);
  KXD3DVIEWPORT v = CreateViewportI(s);
  EXPECT_EQ(SetNumberOfPagesI(v, 4), S_OK);
  EXPECT_EQ(GetNumberOfPagesI(v), 4);
  EXPECT_EQ(PageUnderMouseI(v, 3, 4), 0);
  SetEnvironmentVariableW(L"KX_CHART3D_PAGE", L"3");
  EXPECT_EQ(PageUnderMouseI(v, 3, 4), 3);
  std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), 9u);
  EXPECT_EQ(got[2], "SetView\tc1\t0\t0\t1");
  EXPECT_EQ(got[3], "CreateBarChart\ts1\t1\t-1\t1\t1\t1\t1\t0\t1\t1\t0\t1\t1\t1\t0");
  EXPECT_EQ(got[8], "PageUnderMouseI\tv1\t3\t4");
}

}  // namespace
