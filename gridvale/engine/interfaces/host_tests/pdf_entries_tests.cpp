// The PDF in memory as an outside host reaches it: gvSavePDFToBuffer and
// gvFreePDFBuffer through the DLL's exports. The writer beside the engine decides
// whether a PDF comes; either way the host gets a block it frees once, or none and the
// reason as the export message.
#include "gvnetengine/gvnetengine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kReport[] =
    L"release 17;\ngridvale(units=1 processing=0)\ndetail(height=20)\n"
    L"table(column=(type=char(10) name=s dbname=\"s\"))\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=s)\n"
    L"data(\"one\", \"two\")\n";

TEST(PdfEntries, BufferIsTheHostsUntilFreedOnce) {
  GvEngineModule engine;
  ASSERT_TRUE(engine.Loaded()) << engine.Error();
  auto save = engine.ByName<GV_PFN_gvSavePDFToBuffer>("gvSavePDFToBuffer");
  auto release = engine.ByName<GV_PFN_gvFreePDFBuffer>("gvFreePDFBuffer");
  auto external = engine.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
  auto semantic = engine.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
  ASSERT_TRUE(save && release && external && semantic);
  IKX_GV_ExternalFunctions* ext = external();
  IKX_GV_SemanticFunctions* sem = semantic();
  ASSERT_TRUE(ext && sem);
  wchar_t error[1024] = {};
  GVInstance* instance = nullptr;
  ext->lpVtbl->Create(ext, kReport, nullptr, error, 0, &instance);
  ASSERT_NE(instance, nullptr);
  ext->lpVtbl->InitData(ext, instance);

  void* block = &block;
  int32_t length = 7;
  EXPECT_EQ(save(nullptr, &block, &length), GV_ERR_NOT_REPORT);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(save(instance, nullptr, &length), -1);

  const int32_t result = save(instance, &block, &length);
  wchar_t* message = nullptr;
  sem->lpVtbl->GetExportMessage(sem, instance, &message);
  const std::wstring reason = message ? message : L"<none>";
  if (message) ext->lpVtbl->PoolFree(ext, instance, message);
  if (result == 1) {
    ASSERT_NE(block, nullptr);
    ASSERT_GT(length, 4);
    EXPECT_EQ(std::string(static_cast<const char*>(block), 4), "%PDF");
    EXPECT_EQ(reason, L"");
    // The block outlives the instance, and is taken back once.
    ext->lpVtbl->DestroyInstance(ext, instance);
    instance = nullptr;
    EXPECT_EQ(release(block), 1);
    EXPECT_EQ(release(block), 0);
  } else {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_NE(reason, L"");
  }
  int local = 0;
  EXPECT_EQ(release(&local), 0);
  EXPECT_EQ(release(nullptr), 0);
  if (instance) ext->lpVtbl->DestroyInstance(ext, instance);
  sem->lpVtbl->Release(sem);
  ext->lpVtbl->Release(ext);
}

}  // namespace
