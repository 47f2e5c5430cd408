// The function-table slots over report files and memory images as a host sees them:
// a report saved as a memory image and rebuilt from it (window-less and in a control
// window of its own), row data saved into a block and loaded back, a report made from a
// report file, and damaged blocks refused cleanly.
#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>

#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// Saves a two-row report as a memory image, a row-data block and a report file, then rebuilds or
// refills instances from these and compares rows and syntax. Open makes an instance from source
// text, MemoryImage, Rows, Text and Syntax read one, and ExpectRows checks the two known rows.
// What the create slots hand out is given to Keep or to the lists directly, and TearDown releases
// it. The out values are mostly preset to something the slot should not leave there, so that a
// slot which writes nothing is noticed.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) dbname=\"s\" name=s) column=(type=number dbname=\"n\" name=n) "
    L"retrieve=\"select s, n from t\")\r\n"
    L"data(\"abc\" 1.5, \"def\" 2)\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=s)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"10\" width=\"40\" name=n)\r\n";

// The same columns without rows of their own, and a report with one column more.
std::wstring Without(const std::wstring& part) {
  std::wstring source = kReport;
  // The part has to occur in kReport letter for letter. Otherwise find gives npos and erase
  // throws, and for kEmpty that would happen while the globals are initialised, before any test
  // runs.
  source.erase(source.find(part), part.size());
  return source;
}
// Must stay above kWider, which copies it: globals of one source file are initialised in the order
// they are defined.
const std::wstring kEmpty = Without(L"data(\"abc\" 1.5, \"def\" 2)\r\n");
const std::wstring kWider = [] {
  std::wstring source = kEmpty;
  const std::wstring column = L"column=(type=number dbname=\"n\" name=n) ";
  // The new column goes in right behind n, which makes the columns s, n, m. It differs from kEmpty
  // in nothing else.
  source.insert(source.find(column) + column.size(), L"column=(type=number dbname=\"m\" name=m) ");
  return source;
}();

class ReportFileSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << kxsupport::Narrow(engine_.Error());
    auto semantic = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
    auto external = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    ASSERT_TRUE(semantic && external);
    sem_ = semantic();
    ext_ = external();
    ASSERT_TRUE(sem_ && ext_);
  }
  void TearDown() override {
    // Windows go first, as destroying one also destroys the instance it holds; such an instance
    // must not be in instances_ too. The tables are released last because DestroyInstance is
    // called through one of them.
    for (HWND window : windows_) DestroyWindow(window);
    for (GVInstance* instance : instances_) ext_->lpVtbl->DestroyInstance(ext_, instance);
    for (IStorage* storage : storages_) storage->Release();
    sem_->lpVtbl->Release(sem_);
    ext_->lpVtbl->Release(ext_);
  }

  GVInstance* Open(const std::wstring& source = kReport) {
    GVInstance* instance = nullptr;
    // The slot's return value is checked apart from the instance, and a null instance is passed on
    // to the caller, who has to test for it.
    EXPECT_EQ(sem_->lpVtbl->Create(sem_, source.c_str(), L"", &instance), 1);
    if (!instance) return nullptr;
    instances_.push_back(instance);
    EXPECT_EQ(ext_->lpVtbl->InitData(ext_, instance), 1);
    return instance;
  }
  // Keeps what a create slot made, to be released after the test.
  GVInstance* Keep(GVInstance* instance, void* storage) {
    // Either pointer may be null, as after a refusal, and is then simply not recorded.
    if (instance) instances_.push_back(instance);
    if (storage) storages_.push_back(static_cast<IStorage*>(storage));
    return instance;
  }
  // Gives the image as a copy of its own, so the bytes stay usable whatever becomes of the
  // instance. An empty vector means that no image came.
  std::vector<uint8_t> MemoryImage(GVInstance* instance) {
    void* block = nullptr;
    int32_t size = 0, status = 7;
    EXPECT_EQ(sem_->lpVtbl->SaveToMemoryImage(sem_, instance, &block, &size, &status), 1);
    EXPECT_EQ(status, 0);
    std::vector<uint8_t> bytes;
    if (block && size > 0) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    // The block belongs to the instance's pool and goes back through that same instance.
    if (block) ext_->lpVtbl->PoolFree(ext_, instance, block);
    return bytes;
  }
  int32_t Rows(GVInstance* instance) {
    // Begins at -1, so a count that was not written cannot pass for an empty report.
    int32_t count = -1;
    EXPECT_EQ(sem_->lpVtbl->RowCount(sem_, instance, &count), 1);
    return count;
  }
  std::string Text(GVInstance* instance, int32_t row, int32_t column) {
    GVItemString text{};
    int32_t result = -99;
    EXPECT_EQ(sem_->lpVtbl->GetItemString(sem_, instance, row, column, &text, 0, 0, &result), 1);
    // A failure becomes part of the compared text: if the slot leaves result alone, the test
    // prints <-99> instead of a cell value.
    if (result != 0 || !text.text) return "<" + std::to_string(result) + ">";
    // The copy goes by the length the slot gives and does not look for a terminator.
    std::string copy = kxsupport::Narrow(std::wstring(text.text, text.length));
    ext_->lpVtbl->PoolFree(ext_, instance, text.text);
    return copy;
  }
  std::string Syntax(GVInstance* instance) {
    wchar_t* answer = nullptr;
    EXPECT_EQ(sem_->lpVtbl->Describe(sem_, instance, L"gridvale.syntax", &answer), 1);
    std::string copy = answer ? kxsupport::Narrow(answer) : "";
    if (answer) ext_->lpVtbl->PoolFree(ext_, instance, answer);
    return copy;
  }
  void ExpectRows(GVInstance* instance) {
    // The ASSERT leaves this helper only; the test that called it goes on. It keeps the cells from
    // being read when the rows are not there.
    ASSERT_EQ(Rows(instance), 2);
    EXPECT_EQ(Text(instance, 1, 1), "abc");
    EXPECT_EQ(Text(instance, 2, 1), "def");
    // The number 2 is read as text and comes without decimals.
    EXPECT_EQ(Text(instance, 2, 2), "2");
  }

  GvEngineModule engine_;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  std::vector<GVInstance*> instances_;
  std::vector<IStorage*> storages_;
  std::vector<HWND> windows_;
};

TEST_F(ReportFileSlots, MemoryImageRebuildsTheReportWithItsRows) {
  GVInstance* live = Open();
  ASSERT_NE(live, nullptr);
  const std::vector<uint8_t> image = MemoryImage(live);
  ASSERT_FALSE(image.empty());

  // Without an old instance: a new layout; the host loads the rows from the storage.
  void* storage = nullptr;
  GVInstance* made = nullptr;
  int32_t status = 0;
  // The return value is 1 even when the image is refused, so the outcome has to be read from
  // status: 3 for a report made without an old instance, 1 or 2 over an old one, -1 for a refusal.
  EXPECT_EQ(sem_->lpVtbl->CreateFromMemory(sem_, nullptr, image.data(), static_cast<int32_t>(image.size()), &storage,
                                           &made, &status),
            1);
  Keep(made, storage);
  EXPECT_EQ(status, 3);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(Syntax(made), Syntax(live));
  EXPECT_EQ(ext_->lpVtbl->InitData(ext_, made), 1);
  EXPECT_EQ(ext_->lpVtbl->LoadDataFromStorage(ext_, made, storage, 0), 0);
  ExpectRows(made);

  // Over an old instance of the same columns the view is kept (1); of other columns not (2).
  struct Case {
    const std::wstring* source;
    // The image has columns s and n. kEmpty has the same two, which gives 1; kWider also has m,
    // which gives 2.
    int32_t result;
  } cases[] = {{&kEmpty, 1}, {&kWider, 2}};
  for (const Case& c : cases) {
    GVInstance* old = Open(*c.source);
    // Keep has already recorded the pointers of the round before. They are cleared so that a stale
    // one cannot satisfy the check below or be recorded twice.
    storage = nullptr, made = nullptr, status = 0;
    EXPECT_EQ(sem_->lpVtbl->CreateFromMemory(sem_, old, image.data(), static_cast<int32_t>(image.size()), &storage,
                                             &made, &status),
              1);
    Keep(made, storage);
    EXPECT_EQ(status, c.result);
    EXPECT_NE(made, nullptr);
  }
}

TEST_F(ReportFileSlots, MemoryImageWithAWindowOrWithout) {
  GVInstance* live = Open();
  ASSERT_NE(live, nullptr);
  const std::vector<uint8_t> image = MemoryImage(live);
  ASSERT_FALSE(image.empty());
  // The flag keeps the report window-less only while the module makes no windows for
  // data-only controls.
  int32_t creation = 1;
  // The former setting comes back in creation, and the last line of the test puts it back, since
  // the switch belongs to the module and not to one instance.
  ASSERT_EQ(ext_->lpVtbl->SetWindowlessSwitch(ext_, 0, &creation), 1);
  for (int32_t windowless : {1, 0}) {
    SCOPED_TRACE(windowless);
    void* storage = nullptr;
    GVInstance* made = nullptr;
    // Starts as a non-null value, so a null window afterwards was really written by the slot.
    HWND window = reinterpret_cast<HWND>(&storage);
    int32_t status = 0;
    EXPECT_EQ(sem_->lpVtbl->CreateFromMemoryWithWindow(sem_, nullptr, nullptr, image.data(),
                                                       static_cast<int32_t>(image.size()), windowless, nullptr, 0, 0,
                                                       &storage, &made, &window, &status),
              1);
    if (window) {
      windows_.push_back(window);  // the window takes its instance with it
    } else {
      // The storage is recorded separately below, because the case with a window may have one as
      // well.
      Keep(made, nullptr);
    }
    if (storage) storages_.push_back(static_cast<IStorage*>(storage));
    EXPECT_EQ(status, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(window == nullptr, windowless == 1);
    // Without a window the host has to load the rows from the storage itself. With a window they
    // are already there, so both rounds end in the same ExpectRows.
    if (windowless) {
      EXPECT_EQ(ext_->lpVtbl->LoadDataFromStorage(ext_, made, storage, 0), 0);
    }
    ExpectRows(made);
  }
  ext_->lpVtbl->SetWindowlessSwitch(ext_, creation, &creation);
}

TEST_F(ReportFileSlots, RowDataThroughABlock) {
  GVInstance* live = Open();
  ASSERT_NE(live, nullptr);
  void* blob = nullptr;
  int32_t size = 0, status = 7;
  EXPECT_EQ(ext_->lpVtbl->SaveDataToMemory(ext_, live, &blob, &size, &status), 1);
  EXPECT_EQ(status, 0);
  ASSERT_NE(blob, nullptr);
  ASSERT_GT(size, 0);
  // Copied before the free, as the block goes back to the pool of the instance that saved it.
  const std::vector<uint8_t> bytes(static_cast<uint8_t*>(blob), static_cast<uint8_t*>(blob) + size);
  ext_->lpVtbl->PoolFree(ext_, live, blob);

  GVInstance* empty = Open(kEmpty);
  ASSERT_NE(empty, nullptr);
  // With no rows at the start, the two found at the end can only have come from the block.
  ASSERT_EQ(Rows(empty), 0);
  status = 7;
  EXPECT_EQ(ext_->lpVtbl->LoadDataFromMemory(ext_, empty, bytes.data(), size, &status), 1);
  EXPECT_EQ(status, 0);
  ExpectRows(empty);
}

// Blocks that are no image, cut short or bit-flipped, and lengths no host can mean: a
// clean refusal, never a read past the block.
TEST_F(ReportFileSlots, DamagedBlocksAreRefused) {
  GVInstance* live = Open();
  ASSERT_NE(live, nullptr);
  const std::vector<uint8_t> image = MemoryImage(live);
  ASSERT_FALSE(image.empty());
  std::vector<std::vector<uint8_t>> damaged = {std::vector<uint8_t>(64, 0x5A)};
  // Takes the first byte alone, the first half, and the whole image without its last byte. For an
  // image of 1000 bytes these are 1, 500 and 999 bytes.
  for (size_t cut : {size_t{1}, image.size() / 2, image.size() - 1})
    damaged.emplace_back(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
  for (const std::vector<uint8_t>& bytes : damaged) {
    // Both pointers start out non-null, so the slot has to reset them on a refusal; Keep would
    // otherwise record an address that is no storage and no instance.
    void* storage = &storage;
    GVInstance* made = reinterpret_cast<GVInstance*>(&storage);
    int32_t status = 0;
    EXPECT_EQ(sem_->lpVtbl->CreateFromMemory(sem_, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), &storage,
                                             &made, &status),
              1);
    Keep(made, storage);
    EXPECT_EQ(status, -1) << bytes.size();
    EXPECT_EQ(made, nullptr);
    status = 0;
    GVInstance* empty = Open(kEmpty);
    // This slot returns 0 for a refusal, unlike CreateFromMemory, which returns 1; the two agree
    // only in the status of -1.
    EXPECT_EQ(ext_->lpVtbl->LoadDataFromMemory(ext_, empty, bytes.data(), static_cast<int32_t>(bytes.size()), &status),
              0);
    EXPECT_EQ(status, -1);
    // A refused block leaves no rows behind, not even the part that could be read.
    EXPECT_EQ(Rows(empty), 0);
  }
  int32_t status = 0;
  EXPECT_EQ(ext_->lpVtbl->LoadDataFromMemory(ext_, live, image.data(), -1, &status), 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(ext_->lpVtbl->LoadDataFromStorage(ext_, live, nullptr, 0), GV_ERR_NOT_REPORT);
  EXPECT_EQ(ext_->lpVtbl->LoadAnsiReportData(ext_, live, nullptr), GV_ERR_NOT_REPORT);
  // A missing instance gives 0 here, while a live instance with a null storage gave
  // GV_ERR_NOT_REPORT above.
  EXPECT_EQ(ext_->lpVtbl->LoadDataFromStorage(ext_, nullptr, nullptr, 0), 0);
}

TEST_F(ReportFileSlots, ReportFromAReportFile) {
  GVInstance* live = Open();
  ASSERT_NE(live, nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvslot", L"report.qfr");
  auto save = engine_.ByName<GV_PFN_gvSaveQFRFile>("gvSaveQFRFile");
  ASSERT_NE(save, nullptr);
  // Only the low 16 bits are judged, as a signed number: 0xFFFF in them counts as -1 and fails,
  // whatever stands above them.
  EXPECT_GE(static_cast<int16_t>(save(path.c_str(), 0, live, 0, 0)), 0);
  GVInstance* made = reinterpret_cast<GVInstance*>(&made);
  EXPECT_EQ(ext_->lpVtbl->CreateFromReportFile(ext_, path.c_str(), nullptr, &made), 1);
  Keep(made, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Syntax(made), Syntax(live));
  DeleteFileW(path.c_str());
  made = reinterpret_cast<GVInstance*>(&made);
  // The file is gone now, and the slot still returns 1. Only the null instance tells a host that
  // nothing was made.
  EXPECT_EQ(ext_->lpVtbl->CreateFromReportFile(ext_, path.c_str(), nullptr, &made), 1);
  EXPECT_EQ(made, nullptr);
}

}  // namespace
