// Loading report instances from library entries and memory images and saving them
// into libraries, through the engine's exported loaders; fuzzed memory images.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "edge_memory.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "rowstore/table_data.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\n"
    L"gridvale(processing=0)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) dbname=\"s\" name=s) column=(type=number dbname=\"n\" name=n) "
    L"retrieve=\"select s, n from t\")\r\n"
    L"data(\"abc\" 1.5, \"def\" 2)\r\n"
    L"bitmap(band=header filename=\"logo.bmp\tsmall\" x=\"1\" y=\"2\" height=\"10\" width=\"10\" name=p_logo)\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=s dddw.name=d_list "
    L"dddw.displaycolumn=name dddw.datacolumn=id)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"10\" width=\"40\" name=n)\r\n";

GVInstance* Compile(const wchar_t* source = kReport) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source, error, nullptr, nullptr);
  EXPECT_NE(instance, nullptr) << kxsupport::Narrow(error);
  return instance;
}

std::wstring Syntax(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  std::wstring copy = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return copy;
}

std::vector<uint8_t> Image(GVInstance* instance, int otherByteOrder = 0) {
  uint32_t length = 0;
  void* bytes = gvObjectImageSave(instance, &length, otherByteOrder);
  std::vector<uint8_t> image(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
  KcPoolFree(instance->pool, bytes);
  return image;
}

// The names gvListReportReferences gives for `source` saved as `entry` of `library`;
// "<not saved>" when the report does not compile or save.
std::vector<std::wstring> ReferencesOf(const std::wstring& library, const std::wstring& source, const wchar_t* entry) {
  GVInstance* report = Compile(source.c_str());
  if (!report) return {L"<not saved>"};
  const int saved = gvSaveLibrary(report, library.c_str(), entry);
  gvDestroyInstance(report);
  if (saved != 1) return {L"<not saved>"};
  KCPOOL pool = KcPoolCreateAlt(0);
  auto list = static_cast<KCLIST>(gvListReportReferences(pool, nullptr, library.c_str(), entry));
  std::vector<std::wstring> names;
  for (void* item = list ? KcListFirst(list) : nullptr; item; item = KcListNext(list))
    names.push_back(static_cast<wchar_t*>(item));
  KcPoolDestroy(pool);
  return names;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"gvld", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
    first_ = folder_ + L"\\first.kxl";
    second_ = folder_ + L"\\second.kxl";
    ASSERT_EQ(KcLibCreate(nullptr, first_.c_str(), L"first"), 0);
    ASSERT_EQ(KcLibCreate(nullptr, second_.c_str(), L"second"), 0);
    live_ = Compile();
    ASSERT_NE(live_, nullptr);
  }
  void TearDown() override {
    if (live_) gvDestroyInstance(live_);
    DeleteFileW(first_.c_str());
    DeleteFileW(second_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // Writes one entry with kxcommon's library writer.
  static void Put(const std::wstring& library, const wchar_t* name, const void* data, size_t length) {
    KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
    ASSERT_EQ(KcLibEntryWrite(lib, data, static_cast<uint32_t>(length)), static_cast<int>(length));
    ASSERT_EQ(KcLibEntryClose(lib), 0);
    ASSERT_EQ(KcLibClose(lib), 0);
  }
  // A report stored as earlier saves wrote it: the two entries NAME.gvo (header) and
  // BASE.bin (image).
  static void PutReport(const std::wstring& library, const wchar_t* gvo, const wchar_t* bin,
                        const std::vector<uint8_t>& image) {
    Put(library, gvo, image.data(), 12);
    Put(library, bin, image.data(), image.size());
  }
  GVInstance* Load(std::vector<const wchar_t*> libraries, const wchar_t* entry, void* context = nullptr) {
    return gvLoadLibrary(libraries.data(), static_cast<int32_t>(libraries.size()), entry, context);
  }
  void ExpectLoadsAsLive(GVInstance* loaded) {
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(gvIsKnownInstance(loaded));
    EXPECT_EQ(kxsupport::Narrow(Syntax(loaded)), kxsupport::Narrow(Syntax(live_)));
    gvDestroyInstance(loaded);
  }

  std::wstring folder_, first_, second_;
  GVInstance* live_ = nullptr;
};

TEST_F(LoaderTest, EntryWithoutPeriodGetsGvoAndItsBinCompanion) {
  PutReport(first_, L"rep.gvo", L"rep.bin", Image(live_));
  GVInstance* loaded = Load({first_.c_str()}, L"rep");
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->entryName, L"rep");
  // A library file is kept: its nested children are read from it.
  ASSERT_NE(loaded->libraryList, nullptr);
  EXPECT_EQ(loaded->libraryCount, 1);
  EXPECT_EQ(loaded->runtimeContext, nullptr);
  ExpectLoadsAsLive(loaded);
  ExpectLoadsAsLive(Load({first_.c_str()}, L"REP.gvo"));
  EXPECT_EQ(Load({first_.c_str()}, L"other"), nullptr);
}

TEST_F(LoaderTest, EntryWithAnExtensionIsLookedForAsGiven) {
  PutReport(first_, L"rep.xyz", L"rep.bin", Image(live_));
  ExpectLoadsAsLive(Load({first_.c_str()}, L"rep.xyz"));
  EXPECT_EQ(Load({first_.c_str()}, L"rep"), nullptr);
  // Without its companion the entry does not load.
  Put(first_, L"lone.gvo", Image(live_).data(), 12);
  EXPECT_EQ(Load({first_.c_str()}, L"lone"), nullptr);
}

TEST_F(LoaderTest, LibrariesAreSearchedInOrderAndOneOnlyWithAContext) {
  PutReport(second_, L"rep.gvo", L"rep.bin", Image(live_));
  int session = 0;
  const std::wstring missing = folder_ + L"\\missing.kxl";
  ExpectLoadsAsLive(Load({missing.c_str(), first_.c_str(), second_.c_str()}, L"rep"));
  EXPECT_EQ(Load({first_.c_str(), second_.c_str()}, L"rep", &session), nullptr);
  // Two libraries with a context are refused before either is looked at, even when
  // both name the one library that holds the entry.
  HANDLE locked = CreateFileW(second_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Load({second_.c_str(), second_.c_str()}, L"rep", &session), nullptr);
  CloseHandle(locked);
  GVInstance* loaded = Load({second_.c_str()}, L"rep", &session);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->runtimeContext, &session);
  gvDestroyInstance(loaded);
  EXPECT_EQ(Load({}, L"rep"), nullptr);
  EXPECT_EQ(gvLoadLibrary(nullptr, 1, L"rep", nullptr), nullptr);
  const wchar_t* one[] = {second_.c_str()};
  EXPECT_EQ(gvLoadLibrary(one, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(gvLoadLibrary(one, 0, L"rep", nullptr), nullptr);
}

TEST_F(LoaderTest, VersionsBefore1700AreRefused) {
  std::vector<uint8_t> image = Image(live_);
  memcpy(image.data() + 3, "1699", 4);
  image[7] = 0;
  PutReport(first_, L"old.gvo", L"old.bin", image);
  EXPECT_EQ(Load({first_.c_str()}, L"old"), nullptr);
  // Headers of the pair that disagree are refused as well.
  std::vector<uint8_t> good = Image(live_);
  Put(first_, L"odd.gvo", good.data(), 12);
  good[8] ^= 1;
  Put(first_, L"odd.bin", good.data(), good.size());
  EXPECT_EQ(Load({first_.c_str()}, L"odd"), nullptr);
}

TEST_F(LoaderTest, LibraryListKeptForContainersAndLibrariesOnly) {
  const wchar_t* plain[] = {L"C:\\A\\One.txt", L"c:\\two.srd"};
  EXPECT_EQ(gvApplyLibraryList(live_, plain, 2), 0);
  EXPECT_EQ(live_->libraryList, nullptr);
  EXPECT_EQ(live_->libraryCount, 0);
  const wchar_t* libraries[] = {L"C:\\A\\One.KXL", L"c:\\two.kxl"};
  EXPECT_EQ(gvApplyLibraryList(live_, libraries, 2), 0);
  ASSERT_NE(live_->libraryList, nullptr);
  EXPECT_EQ(live_->libraryCount, 2);
  const wchar_t* container[] = {L"C:\\A\\One.KXL", L"C:\\App.EXE"};
  EXPECT_EQ(gvApplyLibraryList(live_, container, 2), 0);
  ASSERT_NE(live_->libraryList, nullptr);
  EXPECT_STREQ(live_->libraryList[0], L"c:\\a\\one.kxl");
  EXPECT_STREQ(live_->libraryList[1], L"c:\\app.exe");
  EXPECT_EQ(live_->libraryList[2], nullptr);
  EXPECT_EQ(gvApplyLibraryList(nullptr, container, 2), GV_ERR_NOT_REPORT);

  // A loaded instance gets the list its libraries make.
  const std::wstring dll = folder_ + L"\\Reports.DLL";
  ASSERT_EQ(KcLibCreate(nullptr, dll.c_str(), nullptr), 0);
  PutReport(dll, L"rep.gvo", L"rep.bin", Image(live_));
  GVInstance* loaded = Load({dll.c_str()}, L"rep");
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->libraryList, nullptr);
  EXPECT_NE(wcsstr(loaded->libraryList[0], L"reports.dll"), nullptr);
  gvDestroyInstance(loaded);
  DeleteFileW(dll.c_str());
}

// The entry holds the whole image (files/reportfile/tests/library_entries_tests.cpp shows
// its bytes); the two-entry form of earlier saves still loads (tests above).
TEST_F(LoaderTest, SaveWritesTheEntryAndLoadsBack) {
  // No kxsrcctl.dll sits beside the engine: the save is still a success.
  EXPECT_EQ(gvSaveLibrary(live_, first_.c_str(), L"saved"), 1);
  KCLIB lib = KcLibOpen(nullptr, first_.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(KcLibEntryFind(lib, L"saved.gvo"), 0);
  EXPECT_NE(KcLibEntryFind(lib, L"saved.bin"), 0);
  KcLibEntryInfoRecord info{};
  ASSERT_EQ(KcLibEntryInfo(lib, L"saved.gvo", &info), 0);
  EXPECT_EQ(info.size, Image(live_).size());
  KcLibClose(lib);
  ExpectLoadsAsLive(Load({first_.c_str()}, L"saved"));

  EXPECT_EQ(gvSaveLibrary(nullptr, first_.c_str(), L"x"), GV_ERR_NOT_REPORT);
  int local = 0;
  EXPECT_EQ(gvSaveLibrary(reinterpret_cast<GVInstance*>(&local), first_.c_str(), L"x"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(gvSaveLibrary(live_, nullptr, L"x"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(gvSaveLibrary(live_, first_.c_str(), L""), GV_ERR_NOT_REPORT);
  EXPECT_EQ(gvSaveLibrary(live_, (folder_ + L"\\none.kxl").c_str(), L"x"), 0);
}

// The source-control module is taken from the engine's own folder only: one that the
// search path would find elsewhere is not loaded.
TEST_F(LoaderTest, SourceControlModuleOnlyFromTheEnginesFolder) {
  std::wstring probe = kxsupport::FromUtf8(KX_SRCCTL_PROBE_DIR).value();
  for (wchar_t& c : probe)
    if (c == L'/') c = L'\\';
  ASSERT_NE(GetFileAttributesW((probe + L"\\kxsrcctl.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  // A bare-name load would find the module through the DLL directory and the path.
  ASSERT_TRUE(SetDllDirectoryW(probe.c_str()));
  wchar_t path[32768] = {};
  GetEnvironmentVariableW(L"PATH", path, 32768);
  const std::wstring savedPath = path;
  SetEnvironmentVariableW(L"PATH", (probe + L";" + savedPath).c_str());
  EXPECT_EQ(gvSaveLibrary(live_, first_.c_str(), L"probed"), 1);
  SetEnvironmentVariableW(L"PATH", savedPath.c_str());
  SetDllDirectoryW(nullptr);
  const std::wstring marker = first_ + L".probed.exported";
  EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES) << "the module outside was loaded";
  DeleteFileW(marker.c_str());
  // The module itself answers when it is called: the marker above would have shown it.
  HMODULE module = LoadLibraryW((probe + L"\\kxsrcctl.dll").c_str());
  ASSERT_NE(module, nullptr);
  using Export = int32_t(WINAPI*)(const wchar_t*, const wchar_t*, BOOL);
  auto exportFile = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, "ExportObjectFile@12")));
  ASSERT_NE(exportFile, nullptr);
  EXPECT_EQ(exportFile(first_.c_str(), L"probed", TRUE), 1);
  EXPECT_NE(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(marker.c_str());
  FreeLibrary(module);
}

// A save through the syntax (the composite style's path) writes the recompiled report
// with the live stored rows lent to it, and leaves the live instance as it was.
TEST_F(LoaderTest, SaveThroughTheSyntaxLeavesTheLiveInstance) {
  live_->stateFlags |= 1u << 25;
  const std::wstring before = Syntax(live_);
  const std::vector<uint8_t> imageBefore = Image(live_);
  void*** rows = live_->rowData->savedRows;
  const int32_t rowCount = live_->rowData->savedRowCount;
  ASSERT_EQ(rowCount, 2);
  EXPECT_EQ(gvSaveLibrary(live_, first_.c_str(), L"composite"), 1);
  EXPECT_EQ(live_->rowData->savedRows, rows);
  EXPECT_EQ(live_->rowData->savedRowCount, rowCount);
  EXPECT_EQ(Syntax(live_), before);
  EXPECT_EQ(Image(live_), imageBefore);
  GVInstance* loaded = Load({first_.c_str()}, L"composite");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->rowData->savedRowCount, 2);
  EXPECT_EQ(kxsupport::Narrow(Syntax(loaded)), kxsupport::Narrow(before));
  gvDestroyInstance(loaded);
}

TEST_F(LoaderTest, ReferencesOfAnEntry) {
  ASSERT_EQ(gvSaveLibrary(live_, first_.c_str(), L"rep"), 1);
  KCPOOL pool = KcPoolCreateAlt(0);
  auto list = static_cast<KCLIST>(gvListReportReferences(pool, nullptr, first_.c_str(), L"rep"));
  ASSERT_NE(list, nullptr);
  std::vector<std::wstring> names;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) names.push_back(static_cast<wchar_t*>(item));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"logo.bmp", L"d_list.gvo"}));
  auto empty = static_cast<KCLIST>(gvListReportReferences(pool, nullptr, first_.c_str(), L"nothing"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(KcListCount(empty), 0u);
  EXPECT_EQ(gvListReportReferences(nullptr, nullptr, first_.c_str(), L"rep"), nullptr);
  KcPoolDestroy(pool);
}

// A nested report's entry and the bitmap file a computed field's expression names are
// listed in their band's order.
TEST_F(LoaderTest, ReferencesOfANestedReportAndAnExpression) {
  const std::wstring source = std::wstring(kReport) +
                              L"report(band=detail x=\"100\" y=\"1\" height=\"10\" width=\"40\" name=kid "
                              L"dataobject=\"child\")\r\n"
                              L"compute(band=detail x=\"150\" y=\"1\" height=\"10\" width=\"40\" name=pic "
                              L"expression=\"bitmap(~\"pic.bmp~\")\")\r\n";
  EXPECT_EQ(ReferencesOf(first_, source, L"nest"),
            (std::vector<std::wstring>{L"logo.bmp", L"d_list.gvo", L"child.gvo", L"pic.bmp"}));
}

// The table's expressions are walked too: a computed column, a column's validation rule
// and its message, and the table's filter, after the objects of the bands.
TEST_F(LoaderTest, ReferencesOfTheTableExpressions) {
  const std::wstring source =
      L"release 17;\r\n"
      L"gridvale(processing=0)\r\n"
      L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) dbname=\"s\" name=s validation=\"len(s) > len(string(bitmap(~\"rule.bmp~\")))\" "
      L"validationmsg=\"'see ' + string(bitmap(~\"help.bmp~\"))\") "
      L"column=(type=char(20) name=c compute=\"bitmap(~\"col.bmp~\")\") "
      L"retrieve=\"select s from t\" filter=\"s <> string(bitmap(~\"filter.bmp~\"))\")\r\n"
      L"compute(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=pic "
      L"expression=\"bitmap(~\"pic.bmp~\")\")\r\n";
  EXPECT_EQ(ReferencesOf(first_, source, L"tableexpr"),
            (std::vector<std::wstring>{L"pic.bmp", L"rule.bmp", L"help.bmp", L"col.bmp", L"filter.bmp"}));
}

// A band's pointer and background colour expressions are walked before its objects, and
// the report's own pointer and background picture after the table's expressions.
TEST_F(LoaderTest, ReferencesOfPointersAndBackgrounds) {
  const std::wstring source =
      L"release 17;\r\n"
      L"gridvale(processing=0 picture.file=\"back.bmp\ttile\" "
      L"pointer=\"Arrow!~tstring(bitmap(~\"report.bmp~\"))\")\r\n"
      L"header(height=20 color=\"255~tlen(string(bitmap(~\"colour.bmp~\")))\")\r\n"
      L"detail(height=20 pointer=\"Arrow!~tstring(bitmap(~\"band.bmp~\"))\")\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) dbname=\"s\" name=s) retrieve=\"select s from t\")\r\n"
      L"compute(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=pic "
      L"expression=\"bitmap(~\"pic.bmp~\")\")\r\n";
  EXPECT_EQ(ReferencesOf(first_, source, L"pointers"),
            (std::vector<std::wstring>{L"colour.bmp", L"band.bmp", L"pic.bmp", L"report.bmp", L"back.bmp"}));
}

// --- the library entry -------------------------------------------------------------------

// Three libraries (the fixture's two and a third), entries read back whole, and loads
// checked against the live report with its two stored rows.
class LibraryEntryTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    third_ = folder_ + L"\\third.kxl";
    ASSERT_EQ(KcLibCreate(nullptr, third_.c_str(), L"third"), 0);
    libraries_ = {first_, second_, third_};
  }
  void TearDown() override {
    DeleteFileW(third_.c_str());
    LoaderTest::TearDown();
  }
  void Put(int library, const wchar_t* name, const std::vector<uint8_t>& data) {
    LoaderTest::Put(libraries_[library], name, data.data(), data.size());
  }
  std::vector<uint8_t> Get(int library, const wchar_t* name) {
    std::vector<uint8_t> bytes;
    KCLIB lib = KcLibOpen(nullptr, libraries_[library].c_str(), KC_LIB_READ, 0);
    if (!lib) return bytes;
    KcLibEntryInfoRecord info{};
    if (KcLibEntryInfo(lib, name, &info) == 0 && KcLibEntryOpen(lib, name, KC_LIB_READ, nullptr) == 0) {
      bytes.resize(info.size);
      if (KcLibEntryRead(lib, bytes.data(), info.size) != static_cast<int>(info.size)) bytes.clear();
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    return bytes;
  }
  GVInstance* Load(std::vector<int> which, const wchar_t* entry, void* session = nullptr) {
    std::vector<const wchar_t*> paths;
    for (int n : which) paths.push_back(libraries_[n].c_str());
    return LoaderTest::Load(paths, entry, session);
  }
  // Loads the entry and checks it is the live report; false when it did not load.
  bool LoadsAsLive(std::vector<int> which, const wchar_t* entry) {
    GVInstance* loaded = Load(which, entry);
    if (!loaded) return false;
    EXPECT_EQ(kxsupport::Narrow(Syntax(loaded)), kxsupport::Narrow(Syntax(live_)));
    EXPECT_EQ(loaded->rowData->savedRowCount, 2);
    gvDestroyInstance(loaded);
    return true;
  }

  std::wstring third_;
  std::vector<std::wstring> libraries_;
};

// The entry is the object image in its framing, byte for byte, and no companion.
TEST_F(LibraryEntryTest, SavedEntryHoldsTheFramedImageAndLoadsBack) {
  ASSERT_EQ(gvSaveLibrary(live_, libraries_[0].c_str(), L"d_orders"), 1);
  const std::vector<uint8_t> entry = Get(0, L"d_orders.gvo");
  ASSERT_GT(entry.size(), 12u);
  EXPECT_EQ(memcmp(entry.data(), "PGV1700\0", 8), 0);
  uint32_t count = 0;
  memcpy(&count, entry.data() + 8, 4);
  size_t at = 12;
  for (uint32_t n = 0; n < count && at + 4 <= entry.size(); ++n) {
    uint32_t length = 0;
    memcpy(&length, entry.data() + at, 4);
    at += 4 + length;
  }
  EXPECT_EQ(at, entry.size()) << "the records fill the entry";
  EXPECT_EQ(entry, Image(live_));
  EXPECT_TRUE(Get(0, L"d_orders.bin").empty());
  EXPECT_TRUE(LoadsAsLive({0}, L"d_orders"));
  EXPECT_TRUE(LoadsAsLive({0}, L"D_ORDERS.gvo"));
  // Saved again over itself, the entry is replaced, not appended to.
  ASSERT_EQ(gvSaveLibrary(live_, libraries_[0].c_str(), L"d_orders"), 1);
  EXPECT_EQ(Get(0, L"d_orders.gvo"), entry);
}

TEST_F(LibraryEntryTest, NamesAndCompanions) {
  const std::vector<uint8_t> image = Image(live_);
  // A name with an extension is read as given; a companion beside it is kept aside,
  // whatever it holds, and a missing one is no failure.
  Put(0, L"d_orders.x", image);
  Put(0, L"d_orders.bin", {1, 2, 3});
  EXPECT_TRUE(LoadsAsLive({0}, L"d_orders.x"));
  EXPECT_FALSE(LoadsAsLive({0}, L"d_orders"));
  Put(0, L"alone.gvo", image);
  EXPECT_TRUE(LoadsAsLive({0}, L"alone"));
  // An image in the other byte order loads as well.
  Put(0, L"swapped.gvo", Image(live_, 1));
  EXPECT_TRUE(LoadsAsLive({0}, L"swapped"));
  EXPECT_FALSE(LoadsAsLive({0}, L""));
}

TEST_F(LibraryEntryTest, LibraryListFindsTheEntryInItsThirdLibrary) {
  ASSERT_EQ(gvSaveLibrary(live_, libraries_[2].c_str(), L"d_orders"), 1);
  const std::wstring missing = folder_ + L"\\missing.kxl";
  EXPECT_TRUE(LoadsAsLive({0, 1, 2}, L"d_orders"));
  EXPECT_FALSE(LoadsAsLive({0, 1}, L"d_orders"));
  // The first library that holds the entry is used, even when a later one differs.
  Put(1, L"d_orders.gvo", {'P', 'G', 'V', '1', '6', '9', '9', 0, 0, 0, 0, 0});
  EXPECT_FALSE(LoadsAsLive({0, 1, 2}, L"d_orders"));
  // A run-time session reads from one library only.
  int session = 0;
  EXPECT_EQ(Load({0, 2}, L"d_orders", &session), nullptr);
  GVInstance* loaded = Load({2}, L"d_orders", &session);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->runtimeContext, &session);
  gvDestroyInstance(loaded);

  // gvtool takes the report from the third of its |-separated libraries.
  const std::wstring list = missing + L"|" + libraries_[0] + L"|" + libraries_[2];
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {L"--library", list, L"d_orders", L"-s"});
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_NE(run.out.find("retrieve=\"select s, n from t\""), std::string::npos) << run.out;
}

TEST_F(LibraryEntryTest, HeadersOtherThanTheImageTagAndVersionAreRefused) {
  const std::vector<uint8_t> image = Image(live_);
  struct Case {
    const char* header;  // the first 8 bytes
    bool loads;
  } cases[] = {
      {"PGV1700\0", true},  {"PGV1701\0", true},  {"PGV1699\0", false}, {"PGV0999\0", false},
      {"PGX1700\0", false}, {"PGV17x0\0", false}, {"PGV1700\1", false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = image;
    memcpy(bytes.data(), c.header, 8);
    Put(0, L"probe.gvo", bytes);
    EXPECT_EQ(LoadsAsLive({0}, L"probe"), c.loads) << c.header;
  }
}

// Truncated, bit-flipped and with counts and lengths set to extremes, an entry is
// refused (or, for a flip the image reader cannot tell, loads as a live report): never
// a read past the bytes there.
TEST_F(LibraryEntryTest, DamagedEntriesAreRefusedCleanly) {
  const std::vector<uint8_t> image = Image(live_);
  const size_t step = image.size() / 40 + 1;
  for (size_t length = 0; length < image.size(); length += step) {
    Put(0, L"cut.gvo", std::vector<uint8_t>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(Load({0}, L"cut"), nullptr) << length;
  }
  Put(0, L"cut.gvo", std::vector<uint8_t>(image.begin(), image.end() - 1));
  EXPECT_EQ(Load({0}, L"cut"), nullptr);

  uint32_t firstLength = 0;
  memcpy(&firstLength, image.data() + 12, 4);
  const uint32_t extremes[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, firstLength + 1};
  for (size_t offset : {size_t{8}, size_t{12}}) {
    for (uint32_t value : extremes) {
      std::vector<uint8_t> bytes = image;
      memcpy(bytes.data() + offset, &value, 4);
      Put(0, L"odd.gvo", bytes);
      EXPECT_EQ(Load({0}, L"odd"), nullptr) << offset << " " << value;
    }
  }

  std::mt19937 random(21);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> bytes = image;
    const size_t at = 12 + random() % (bytes.size() - 12);
    bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
    Put(0, L"flip.gvo", bytes);
    if (GVInstance* loaded = Load({0}, L"flip")) {
      EXPECT_TRUE(gvIsKnownInstance(loaded));
      gvDestroyInstance(loaded);
    }
  }
}

// --- memory images ------------------------------------------------------------------------

GV_MemoryImage RecordOf(const std::vector<uint8_t>& image) {
  GV_MemoryImage record{};
  memcpy(&record.header1, image.data(), 4);
  memcpy(&record.header2, image.data() + 4, 4);
  memcpy(&record.count, image.data() + 8, 4);
  record.chunks = image.data() + 12;
  return record;
}

TEST_F(LoaderTest, MemoryImagesInBothByteOrders) {
  for (int other : {0, 1}) {
    const std::vector<uint8_t> image = Image(live_, other);
    GV_MemoryImage record = RecordOf(image);
    ExpectLoadsAsLive(gvLoadMemory(&record));
    // The tag letters are not looked at; the version is.
    record.header1 = (record.header1 & 0xFF000000u) | 0x00585858u;
    ExpectLoadsAsLive(gvLoadMemory(&record));
  }
  std::vector<uint8_t> old = Image(live_);
  memcpy(old.data() + 3, "1699", 4);
  old[7] = 0;
  GV_MemoryImage record = RecordOf(old);
  EXPECT_EQ(gvLoadMemory(&record), nullptr);
  EXPECT_EQ(gvLoadMemory(nullptr), nullptr);
}

TEST_F(LoaderTest, FuzzedMemoryImagesAreRefusedOrLoad) {
  const std::vector<uint8_t> image = Image(live_);
  const std::vector<uint8_t> chunks(image.begin() + 12, image.end());
  uint32_t count = 0;
  memcpy(&count, image.data() + 8, 4);
  std::mt19937 random(1227);
  int refused = 0, loaded = 0;
  for (int run = 0; run < 600; ++run) {
    std::vector<uint8_t> bytes = chunks;
    GV_MemoryImage record = RecordOf(image);
    switch (run % 4) {
      case 0:  // a wrong count
        record.count = run < 40 ? count + static_cast<uint32_t>(run) : static_cast<uint32_t>(random());
        break;
      case 1: {  // a wrong length at a chunk boundary
        size_t at = 0;
        const uint32_t skip = random() % count;
        for (uint32_t n = 0; n < skip; ++n) {
          uint32_t length;
          memcpy(&length, bytes.data() + at, 4);
          at += 4 + length;
        }
        const uint32_t bad = (run & 8) ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(random() % 64);
        memcpy(bytes.data() + at, &bad, 4);
        break;
      }
      case 2:  // cut short
        bytes.resize(random() % bytes.size());
        break;
      default:  // a flipped byte anywhere
        bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    }
    EdgeBuffer edge(bytes);
    record.chunks = edge.Data();
    GVInstance* instance = gvLoadMemory(&record);
    if (!instance) {
      ++refused;
      continue;
    }
    ++loaded;
    Syntax(instance);
    gvDestroyInstance(instance);
  }
  EXPECT_GT(refused, 300);
  EXPECT_GT(loaded + refused, 599);
}

}  // namespace
