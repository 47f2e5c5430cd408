// kx_add_test: FOCUS
// The Direct3D bridge inside the report painter (a module named gvdesign.dll in the process)
// when kxchart3d is missing: the paint draws flat and posts the DirectX setup offer instead
// of running it; while it is pending further graphs draw flat without loading anything; once
// the posted offer has run the library is bound once more. Without kxdxsetup beside the
// renderer the bridge settles on unavailable; with it, and a stand-in set-up program that
// puts a renderer in place, the user's yes brings the graphs back in 3-D, and a quiet
// process, a report that prompts nothing or a host other than the painter is never asked.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "gvnetengine/gvnetengine_plugins.h"
#include "core/module_init.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/box_answerer.h"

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
  fs::copy_file(programFolder() / L"kxdxsetup.dll", root / L"painter" / kGvPainterModule,
                fs::copy_options::overwrite_existing);
  HMODULE painter = LoadLibraryW((root / L"painter" / kGvPainterModule).c_str());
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

// --- the offer with the set-up library present -------------------------------------------
// The bridge settles once a process, so each scene runs in a process of its own: the test
// starts this program again on one scene (named in KX_D3D_OFFER_SCENE) and reads its exit.

constexpr const wchar_t* kQuestionCaption = L"New 3D Graph Rendering Prerequisites";
constexpr const wchar_t* kDoneCaption = L"Installation Completed";

struct Scene {
  const wchar_t* name;
  bool painter;    // gvdesign.dll is loaded
  bool quiet;      // the process shows no boxes
  bool noPrompts;  // the graph's report has nouserprompt
  int answer;      // the user's answer to the question
  bool offered;    // the offer is made
};

const Scene kScenes[] = {
    {L"accepted", true, false, false, IDYES, true},
    {L"declined", true, false, false, IDNO, true},
    {L"quiet", true, true, false, IDYES, false},
    {L"nouserprompt", true, false, true, IDYES, false},
    {L"outside-the-painter", false, false, false, IDYES, false},
};

// A renderer folder holding kxdxsetup.dll and its stand-in set-up program, which installs
// the recording renderer there.
struct OfferFolder {
  fs::path root, renderer, record;
};

OfferFolder offerFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  OfferFolder f;
  f.root = fs::path(temp) / (L"kx-d3d-offer-" + std::to_wstring(GetCurrentProcessId()));
  f.renderer = f.root / L"renderer";
  f.record = f.root / L"setup-record.txt";
  return f;
}

const Scene* sceneAsked() {
  wchar_t name[64] = {};
  if (!GetEnvironmentVariableW(L"KX_D3D_OFFER_SCENE", name, 64)) return nullptr;
  for (const Scene& scene : kScenes)
    if (std::wstring(scene.name) == name) return &scene;
  return nullptr;
}

// Runs this program on one scene; its exit code (0 when every check held).
DWORD runScene(const Scene& scene) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=Direct3DOfferScene.*";
  SetEnvironmentVariableW(L"KX_D3D_OFFER_SCENE", scene.name);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child = {};
  const BOOL started =
      CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableW(L"KX_D3D_OFFER_SCENE", nullptr);
  if (!started) return 0xFFFFFFFF;
  CloseHandle(child.hThread);
  DWORD code = 0xFFFFFFFE;
  if (WaitForSingleObject(child.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(child.hProcess, &code);
  else TerminateProcess(child.hProcess, 0xFFFFFFFD);
  CloseHandle(child.hProcess);
  return code;
}

TEST(Direct3DSetup, WithTheSetupBesideTheRendererTheOfferIsMadeOnlyWhereSomeoneMayAnswer) {
  const OfferFolder f = offerFolder();
  fs::create_directories(f.renderer / L"dxre");
  fs::create_directories(f.root / L"painter");
  const fs::path bin = programFolder();
  fs::copy_file(bin / L"kxdxsetup.dll", f.renderer / L"kxdxsetup.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(bin / L"kxdxsetup_fake_setup.exe", f.renderer / L"dxre" / L"dxsetup.exe",
                fs::copy_options::overwrite_existing);
  fs::copy_file(bin / L"kxdxsetup.dll", f.root / L"painter" / kGvPainterModule, fs::copy_options::overwrite_existing);
  SetEnvironmentVariableW(L"KX_D3D_OFFER_ROOT", f.root.c_str());
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(testing::Message() << "scene " << fs::path(scene.name).string());
    std::error_code ignored;
    fs::remove(f.record, ignored);
    fs::remove(f.renderer / L"kxchart3d.dll", ignored);
    EXPECT_EQ(runScene(scene), 0u) << "its checks are printed above";
  }
  SetEnvironmentVariableW(L"KX_D3D_OFFER_ROOT", nullptr);
  std::error_code ignored;
  fs::remove_all(f.root, ignored);
}

TEST(Direct3DOfferScene, OneScene) {
  const Scene* scene = sceneAsked();
  if (!scene) GTEST_SKIP() << "runs in a process of its own, started by the test above";
  // The folder is the parent's: the child's process id differs.
  wchar_t parentRoot[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableW(L"KX_D3D_OFFER_ROOT", parentRoot, MAX_PATH));
  const fs::path root = parentRoot, renderer = root / L"renderer", record = root / L"setup-record.txt";
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", renderer.c_str());
  SetEnvironmentVariableW(L"KX_DXSETUP_RECORD", record.c_str());
  const fs::path recorder = programFolder() / L"recorder" / L"kxchart3d.dll";
  const std::wstring install = recorder.wstring() + L"|" + (renderer / L"kxchart3d.dll").wstring();
  SetEnvironmentVariableW(L"KX_DXSETUP_INSTALL", install.c_str());
  HMODULE painter = scene->painter ? LoadLibraryW((root / L"painter" / kGvPainterModule).c_str()) : nullptr;
  ASSERT_EQ(painter != nullptr, scene->painter);
  KcSetQuiet(scene->quiet ? 1 : 0);

  // The graphs are shown in a report's control window, whose repaint is asked for.
  painttest::Control control(painttest::Source{}, 200, 150);
  ASSERT_TRUE(control.ok()) << painttest::TextOf(painttest::Source{});
  if (scene->noPrompts) control.instance->modeFlags |= GV_MODE_NOUSERPROMPT;
  ValidateRect(control.window, nullptr);

  KCPOOL pool = KcPoolCreateAlt(0);
  BGRGRAPH* first = columns3D(pool);
  BGRGRAPH* second = columns3D(pool);
  ASSERT_TRUE(first && second);
  for (BGRGRAPH* graph : {first, second}) {
    bgrSetWindow(graph, control.window);
    bgrSetRender3D(graph, 1);
  }
  Canvas canvas(200, 150);
  int32_t loads = 0, charts = 0, held = 0;
  std::vector<std::wstring> captions;
  {
    std::vector<std::pair<std::wstring, int>> answers{{kQuestionCaption, scene->answer}};
    if (scene->answer == IDYES) answers.emplace_back(kDoneCaption, IDOK);
    kxsupport::BoxAnswerer answerer(answers);
    EXPECT_EQ(bgrPaint(first, canvas.dc(), 0, 0, 200, 150), 0);
    EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), scene->offered ? 3 : 1);
    EXPECT_EQ(bgrPaint(second, canvas.dc(), 0, 0, 200, 150), 0);
    EXPECT_EQ(loads, 1) << "the paint loads the renderer once and runs nothing";
    EXPECT_FALSE(fs::exists(record)) << "no set-up inside a paint";
    EXPECT_EQ(bgrGetRender3D(first), 0) << "drawn flat meanwhile";
    // The posted offer runs; the repaint it asks for stays pending, to be seen below.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) DispatchMessageW(&msg);
    answerer.finish();
    captions = answerer.captions();
  }

  const bool installed = scene->offered && scene->answer == IDYES;
  const std::vector<std::wstring> expected = !scene->offered ? std::vector<std::wstring>{}
                                             : installed     ? std::vector<std::wstring>{kQuestionCaption, kDoneCaption}
                                                             : std::vector<std::wstring>{kQuestionCaption};
  EXPECT_EQ(captions, expected) << "the boxes the user saw";
  EXPECT_EQ(fs::exists(record), installed) << "the set-up program runs on a yes only";
  if (installed) {
    std::wifstream in(record);
    std::wstring program, folder;
    std::getline(in, program);
    std::getline(in, folder);
    EXPECT_EQ(_wcsicmp(program.c_str(), (renderer / L"dxre" / L"dxsetup.exe").c_str()), 0) << program;
    EXPECT_EQ(_wcsicmp(folder.c_str(), renderer.c_str()), 0) << folder;
  }
  EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), installed ? 4 : 1);
  EXPECT_EQ(loads, scene->offered ? 2 : 1) << "bound once more after the offer, else never again";
  for (BGRGRAPH* graph : {first, second}) EXPECT_EQ(bgrGetRender3D(graph), installed ? 1 : 0);
  RECT update = {};
  EXPECT_EQ(GetUpdateRect(control.window, &update, FALSE) != FALSE, scene->offered)
      << "the graphs drawn flat meanwhile are repainted";

  EXPECT_EQ(bgrPaint(first, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(bgrGetDirect3DStatus(first, &loads, &charts, &held), installed ? 4 : 1);
  EXPECT_EQ(loads, scene->offered ? 2 : 1) << "the offer is made once";
  EXPECT_EQ(charts, installed ? 1 : 0) << "the repaint builds its chart in the renderer that came";
  EXPECT_EQ(held, installed ? 1 : 0);

  bgrDestroyGraph(first);
  bgrDestroyGraph(second);
  KcPoolDestroy(pool);
  KcSetQuiet(1);
  if (painter) FreeLibrary(painter);
}

}  // namespace
