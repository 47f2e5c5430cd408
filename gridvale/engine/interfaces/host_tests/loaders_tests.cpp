// The loaders and savers as a host sees them: exported by name at their fixed
// ordinals, and refusing what is no report, no storage or no report file.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "gvnetengine/gvnetengine.h"

namespace {

// Calls the exported load and save functions without making a report, to check how they are found
// and how they refuse. The first test walks kExports and compares the lookup by name with the
// lookup by ordinal. The second passes null, foreign or absent arguments, with temporary compound
// files where a storage is wanted, and gathers most of the savers' results in small tables before
// comparing them. Each test loads the engine through its own GvEngineModule and uses the looked-up
// pointers while that object is in scope.
struct Export {
  const char* name;
  unsigned ordinal;
};

// A row pairs the exact name for ByName with the ordinal for ByOrdinal. A function that is renamed
// or renumbered in the DLL has to be changed here too, or the test fails and prints the row's
// name.
const Export kExports[] = {
    {"gvLoadLibrary", GV_ORDINAL_gvLoadLibrary},
    {"gvLoadMemory", GV_ORDINAL_gvLoadMemory},
    {"gvSaveLibrary", GV_ORDINAL_gvSaveLibrary},
    {"gvListReportReferences", GV_ORDINAL_gvListReportReferences},
    {"gvCreateFromQFRFile", GV_ORDINAL_gvCreateFromQFRFile},
    {"gvLoadFromQFRStorage", GV_ORDINAL_gvLoadFromQFRStorage},
    {"gvLoadFromStorageObject", GV_ORDINAL_gvLoadFromStorageObject},
    {"gvLoadDataFromStorage", GV_ORDINAL_gvLoadDataFromStorage},
    {"gvLoadChildFromQFR", GV_ORDINAL_gvLoadChildFromQFR},
    {"gvLoadOleObjectsFromFile", GV_ORDINAL_gvLoadOleObjectsFromFile},
    {"gvGetQFRDataVersion", GV_ORDINAL_gvGetQFRDataVersion},
    {"gvAttachQFRFile", GV_ORDINAL_gvAttachQFRFile},
    {"gvSaveQFRFile", GV_ORDINAL_gvSaveQFRFile},
    {"gvSaveQFRStorage", GV_ORDINAL_gvSaveQFRStorage},
    {"gvSaveQFRObjects", GV_ORDINAL_gvSaveQFRObjects},
    {"gvSaveQFROleObjects", GV_ORDINAL_gvSaveQFROleObjects},
    {"gvSaveQFRData", GV_ORDINAL_gvSaveQFRData},
    {"gvSaveQFRDataToStorage", GV_ORDINAL_gvSaveQFRDataToStorage},
    {"gvCopyQFRData", GV_ORDINAL_gvCopyQFRData},
    {"gvCopyQFRDataBetweenStorages", GV_ORDINAL_gvCopyQFRDataBetweenStorages},
};

TEST(HostLoaders, ExportedByNameAtTheirOrdinals) {
  GvEngineModule engine;
  ASSERT_TRUE(engine.Loaded());
  for (const Export& e : kExports) {
    // An untyped pointer is enough, since the addresses are only compared and nothing is called.
    void* byName = engine.ByName<void*>(e.name);
    EXPECT_NE(byName, nullptr) << e.name;
    // Two failed lookups would both be null and compare equal, which is why the name is checked
    // for null first.
    EXPECT_EQ(engine.ByOrdinal<void*>(e.ordinal), byName) << e.name;
    // The range is half open: 400 is allowed and 459 is the last ordinal that passes.
    EXPECT_GE(e.ordinal, 400u);
    EXPECT_LT(e.ordinal, 460u);
  }
}

TEST(HostLoaders, NullArgumentsAndReportFilesAreRefused) {
  GvEngineModule engine;
  ASSERT_TRUE(engine.Loaded());
  int local = 0;
  // A compound file that holds no report.
  IStorage* noReport = nullptr;
  // With a null name the system makes a temporary file under a name of its own, and
  // STGM_DELETEONRELEASE removes it on the last Release, so nothing has to be cleaned up by path.
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                                   0, &noReport));
  void* storage = noReport;
  // A non-null address that is no instance, so that more than a null check is put to the test.
  auto* notInstance = reinterpret_cast<GVInstance*>(&local);
  // Serves as a search list for the loader and as a target path for the saver and the reference
  // list.
  const wchar_t* libraries[] = {L"C:\\no\\such.kxl"};

  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadLibrary>("gvLoadLibrary")(nullptr, 1, L"rep", nullptr), nullptr);
  // The first call had no list although it claimed one entry; this one has a list whose only
  // library is expected not to exist. Both give null.
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadLibrary>("gvLoadLibrary")(libraries, 1, L"rep", nullptr), nullptr);
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadMemory>("gvLoadMemory")(nullptr), nullptr);
  GV_MemoryImage empty{};
  // A descriptor that is present but zeroed is refused just like a missing one.
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadMemory>("gvLoadMemory")(&empty), nullptr);
  EXPECT_EQ(engine.ByName<GV_PFN_gvSaveLibrary>("gvSaveLibrary")(nullptr, libraries[0], L"rep"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(engine.ByName<GV_PFN_gvSaveLibrary>("gvSaveLibrary")(notInstance, libraries[0], L"rep"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(
      engine.ByName<GV_PFN_gvListReportReferences>("gvListReportReferences")(nullptr, nullptr, libraries[0], L"rep"),
      nullptr);

  EXPECT_EQ(engine.ByName<GV_PFN_gvCreateFromQFRFile>("gvCreateFromQFRFile")(L"a.qfr", nullptr), nullptr);
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadFromQFRStorage>("gvLoadFromQFRStorage")(storage, nullptr, 0, storage), nullptr);
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadFromStorageObject>("gvLoadFromStorageObject")(storage, nullptr), nullptr);
  EXPECT_EQ(engine.ByName<GV_PFN_gvLoadChildFromQFR>("gvLoadChildFromQFR")(nullptr, L"child"), nullptr);
  // This function answers with a number, so its failure is -1 where the loaders above give null.
  EXPECT_EQ(engine.ByName<GV_PFN_gvGetQFRDataVersion>("gvGetQFRDataVersion")(L"a.qfr"), -1);
  // No result is compared for this call and the next one; the test asks only that they return.
  engine.ByName<GV_PFN_gvLoadOleObjectsFromFile>("gvLoadOleObjectsFromFile")(L"a.qfr", nullptr);
  engine.ByName<GV_PFN_gvAttachQFRFile>("gvAttachQFRFile")(nullptr, L"a.qfr");

  auto saveFile = engine.ByName<GV_PFN_gvSaveQFRFile>("gvSaveQFRFile");
  auto saveStorage = engine.ByName<GV_PFN_gvSaveQFRStorage>("gvSaveQFRStorage");
  auto saveObjects = engine.ByName<GV_PFN_gvSaveQFRObjects>("gvSaveQFRObjects");
  auto saveOle = engine.ByName<GV_PFN_gvSaveQFROleObjects>("gvSaveQFROleObjects");
  // The calls run while the array is being initialised, in the order written, so the results are
  // complete before the loop looks at the first one.
  const struct {
    const char* name;
    // given holds the result with a real file name or storage but no report; missing holds the
    // result when the target is null as well.
    int32_t given, missing;
  } results[] = {
      {"gvSaveQFRFile", saveFile(L"a.qfr", 0, nullptr, 0, 0), saveFile(nullptr, 0, nullptr, 0, 0)},
      {"gvSaveQFRStorage", saveStorage(storage, 0, nullptr, 0, 0), saveStorage(nullptr, 0, nullptr, 0, 0)},
      {"gvSaveQFRObjects", saveObjects(L"a.qfr", nullptr), saveObjects(nullptr, nullptr)},
      {"gvSaveQFROleObjects", saveOle(L"a.qfr", nullptr), saveOle(nullptr, nullptr)},
  };
  // The definition and object savers refuse a missing report as they refuse a missing file.
  for (const auto& r : results) {
    EXPECT_EQ(r.given, GV_ERR_NOT_REPORT) << r.name;
    EXPECT_EQ(r.missing, GV_ERR_NOT_REPORT) << r.name;
  }
  // The calls above used this object through the storage alias, so it can only be let go here.
  noReport->Release();

  // The data entries work on real storages: without a report or a window they load
  // nothing, empty a storage's data, and fail on files and data that are not there.
  IStorage* first = nullptr;
  // Copying between storages takes two of them at once; the other data calls make do with first.
  IStorage* second = nullptr;
  const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE;
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, mode, 0, &first));
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, mode, 0, &second));
  auto loadData = engine.ByName<GV_PFN_gvLoadDataFromStorage>("gvLoadDataFromStorage");
  auto saveData = engine.ByName<GV_PFN_gvSaveQFRData>("gvSaveQFRData");
  auto saveDataStorage = engine.ByName<GV_PFN_gvSaveQFRDataToStorage>("gvSaveQFRDataToStorage");
  auto copyData = engine.ByName<GV_PFN_gvCopyQFRData>("gvCopyQFRData");
  auto copyStorages = engine.ByName<GV_PFN_gvCopyQFRDataBetweenStorages>("gvCopyQFRDataBetweenStorages");
  const struct {
    const char* name;
    // Unlike the table above, the result with a target present differs by function and so has a
    // field of its own, while a missing target gives GV_ERR_NOT_REPORT in each row.
    int32_t given, expected, missing;
  } data[] = {
      {"gvLoadDataFromStorage", loadData(first, nullptr, 0), GV_ERR_NOT_REPORT, loadData(nullptr, nullptr, 0)},
      {"gvSaveQFRData", saveData(L"a.qfr", nullptr), -8, saveData(nullptr, nullptr)},
      {"gvSaveQFRDataToStorage", saveDataStorage(first, nullptr), 0, saveDataStorage(nullptr, nullptr)},
      {"gvCopyQFRData", copyData(L"a.qfr", L"b.qfr", 0, 0), -8, copyData(L"a.qfr", nullptr, 0, 0)},
      {"gvCopyQFRDataBetweenStorages", copyStorages(second, first, 0, 0), -8, copyStorages(nullptr, first, 0, 0)},
  };
  for (const auto& r : data) {
    // Saving to a storage is the one call here that succeeds without a report, with 0. Loading
    // from that storage wants a report, and the remaining three give -8.
    EXPECT_EQ(r.given, r.expected) << r.name;
    EXPECT_EQ(r.missing, GV_ERR_NOT_REPORT) << r.name;
  }
  // The results were computed when the array was built, so both storages can go now, and their
  // temporary files with them.
  first->Release();
  second->Release();
}

}  // namespace
