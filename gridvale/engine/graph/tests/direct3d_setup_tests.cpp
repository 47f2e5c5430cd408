// The Direct3D bridge inside the report painter (a module named gvdesign.dll in the process)
// when kxchart3d is missing: the paint draws flat and posts the DirectX setup offer instead
// of running it; while it is pending further graphs draw flat without loading anything; once
// the posted offer has run (here without kxdxsetup beside the renderer) the library is
// bound once more and the bridge settles on unavailable.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/module_init.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

namespace fs = std::filesystem;

namespace {

fs::path programFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path();
}

BGRGRAPH* columns3D(KCPOOL pool) {
  BGRGRAPHSETTINGS settings{};
  settings.useDefaults = 1;
  settings.width = 200;
  settings.height = 150;
  settings.backgroundColour = 0xFFFFFF;
  BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool);
  if (graph) bgrSetGraphType(graph, BGR_TYPE_COLUMN_3D);
  return graph;
}

TEST(Direct3DSetup, InsideThePainterAMissingRendererIsOfferedOnceAfterThePaint) {
  gvModuleInit(GetModuleHandleW(nullptr));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const fs::path root = fs::path(temp) / (L"kx-d3d-setup-" + std::to_wstring(GetCurrentProcessId()));
  fs::create_directories(root / L"renderer");
  fs::create_directories(root / L"painter");
  // Any module of that name stands for the report painter.
  fs::copy_file(programFolder() / L"kxdxsetup.dll", root / L"painter" / L"gvdesign.dll",
                fs::copy_options::overwrite_existing);
  HMODULE painter = LoadLibraryW((root / L"painter" / L"gvdesign.dll").c_str());
  ASSERT_NE(painter, nullptr);
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", (root / L"renderer").c_str());
  KcSetQuiet(0);

  KCPOOL pool = KcPoolCreateAlt(0);
  BGRGRAPH* first = columns3D(pool);
  BGRGRAPH* second = columns3D(pool);
  ASSERT_TRUE(first && second);
  bgrSetRender3D(first, 1);
  bgrSetRender3D(second, 1);
  Canvas canvas(200, 150);
  int32_t loads = 0, charts = 0, held = 0;
  EXPECT_EQ(bgrPaint(first, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), 3) << "the offer waits for the message loop";
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(bgrGetRender3D(first), 0) << "drawn flat meanwhile";
  EXPECT_EQ(bgrPaint(second, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(bgrGetDirect3DStatus(second, &loads, &charts, &held), 3);
  EXPECT_EQ(loads, 1) << "a pending offer loads nothing";
  EXPECT_EQ(bgrGetRender3D(second), 0);

  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), 1);
  EXPECT_EQ(loads, 2) << "bound once more after the offer";
  EXPECT_EQ(bgrGetRender3D(first), 0);
  EXPECT_EQ(bgrPaint(first, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), 1);
  EXPECT_EQ(loads, 2) << "the offer is made once";

  bgrDestroyGraph(first);
  bgrDestroyGraph(second);
  KcPoolDestroy(pool);
  KcSetQuiet(1);
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", nullptr);
  FreeLibrary(painter);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
