// Report objects in library entries: saved and loaded back through the engine's library
// save and load and through gvtool as a host drives them; the library list; headers and
// damaged entries refused cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "control/instance_api.h"
#include "interfaces/window/loaders.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/image_format.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "model/syntax_writer.h"
#include "rowdata/table_data.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\n"
    L"gridvale(processing=0)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) dbname=\"s\" name=s) column=(type=number dbname=\"n\" name=n) "
    L"retrieve=\"select s, n from t\")\r\n"
    L"data(\"abc\" 1.5, \"def\" 2)\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=s)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"10\" width=\"40\" name=n)\r\n";

std::string Syntax(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  std::string copy = text ? kxsupport::Narrow(text) : "";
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

class LibraryEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"gvle", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (int n = 0; n < 3; ++n) {
      libraries_.push_back(folder_ + L"\\lib" + std::to_wstring(n + 1) + L".kxl");
      ASSERT_EQ(KcLibCreate(nullptr, libraries_.back().c_str(), nullptr), 0);
    }
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    live_ = gvCompile(kReport, error, nullptr, nullptr);
    ASSERT_NE(live_, nullptr) << kxsupport::Narrow(error);
  }
  void TearDown() override {
    if (live_) gvDestroyInstance(live_);
    for (const std::wstring& library : libraries_) DeleteFileW(library.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  void Put(int library, const wchar_t* name, const std::vector<uint8_t>& data) {
    KCLIB lib = KcLibOpen(nullptr, libraries_[library].c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
    ASSERT_EQ(KcLibEntryWrite(lib, data.data(), static_cast<uint32_t>(data.size())), static_cast<int>(data.size()));
    ASSERT_EQ(KcLibEntryClose(lib), 0);
    ASSERT_EQ(KcLibClose(lib), 0);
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
    return gvLoadLibrary(paths.data(), static_cast<int32_t>(paths.size()), entry, session);
  }
  // Loads the entry and checks it is the live report; false when it did not load.
  bool LoadsAsLive(std::vector<int> which, const wchar_t* entry) {
    GVInstance* loaded = Load(which, entry);
    if (!loaded) return false;
    EXPECT_EQ(Syntax(loaded), Syntax(live_));
    EXPECT_EQ(loaded->rowData->savedRowCount, 2);
    gvDestroyInstance(loaded);
    return true;
  }

  std::wstring folder_;
  std::vector<std::wstring> libraries_;
  GVInstance* live_ = nullptr;
};

// The entry is the object image in its framing, byte for byte, and no companion.
TEST_F(LibraryEntries, SavedEntryHoldsTheFramedImageAndLoadsBack) {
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

TEST_F(LibraryEntries, NamesAndCompanions) {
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

TEST_F(LibraryEntries, LibraryListFindsTheEntryInItsThirdLibrary) {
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

TEST_F(LibraryEntries, HeadersOtherThanTheImageTagAndVersionAreRefused) {
  const std::vector<uint8_t> image = Image(live_);
  struct Case {
    const char* header;  // the first 8 bytes
    bool loads;
  } cases[] = {
      {"PGV1700\0", true}, {"PGV1701\0", true}, {"PGV1699\0", false}, {"PGV0999\0", false},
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
TEST_F(LibraryEntries, DamagedEntriesAreRefusedCleanly) {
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

}  // namespace
