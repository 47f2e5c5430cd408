// kx_add_test: OLESERVER
// Damaged OLE data, over the test server's KxTest.Drawing and KxTest.Control: data blocks
// cut, byte-flipped, with lengths inside the compound file past its end or huge, and with
// a directory chain, a directory tree or a stream's chain that loops, given
// to LoadFromBlock and to the allow list's class reader; and "olestg" streams of a report
// file with such blocks and with length words that do not match, loaded by a fresh gvtool
// process. Every case loads an object or is refused with a negative code and no object;
// none crashes or hangs, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ole/tests/private_temp_folder.h"
#include "kxsupport/process.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};

// The program and the gvtool processes it starts keep their temporary files in a folder
// of their own, so the counts below see no other program's files.
oletest::PrivateTemporaryFolder g_privateTemporaryFolder(L"kxolefuzz");

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return folder;
}

// The files of the temporary folder.
int TemporaryFiles() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((TempFolder() + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

void PutU32(std::string* bytes, size_t at, uint32_t value) {
  if (at + 4 <= bytes->size()) memcpy(bytes->data() + at, &value, 4);
}

// The offset of the directory entry whose name is `name` (UTF-16 at the entry's start).
size_t EntryOf(const std::string& bytes, const wchar_t* name) {
  const std::string key(reinterpret_cast<const char*>(name), wcslen(name) * 2);
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
    if (at % 128 == 0) return at;
  return std::string::npos;
}

// A named damage of a compound file's bytes.
struct Damage {
  std::string what;
  std::string bytes;
};

// Cuts, seeded byte flips and length fields past the end or huge, of one compound file.
std::vector<Damage> Damages(const std::string& name, const std::string& good, const wchar_t* streamName) {
  std::vector<Damage> out;
  for (const size_t cut : {size_t{1}, size_t{8}, size_t{76}, size_t{511}, size_t{512}, good.size() / 2,
                           good.size() - 512, good.size() - 1})
    out.push_back({name + " cut to " + std::to_string(cut), good.substr(0, cut)});
  // Header fields: the FAT sector count, the directory's first sector, the mini stream's
  // cutoff, the first mini-FAT sector, the first FAT sector.
  for (const auto& [offset, value] : {std::pair<size_t, uint32_t>{0x2C, 0xFFFFFFFFu},
                                      {0x2C, 0x00100000u},
                                      {0x30, 0xFFFFFFF0u},
                                      {0x30, 0x7FFFFFFFu},
                                      {0x38, 0u},
                                      {0x3C, 0x7FFFFFFFu},
                                      {0x4C, 0xFFFFFFF0u},
                                      {0x4C, 0x7FFFFFFFu}}) {
    std::string bytes = good;
    PutU32(&bytes, offset, value);
    char what[64];
    snprintf(what, sizeof what, " header 0x%02X = 0x%08X", static_cast<unsigned>(offset), value);
    out.push_back({name + what, bytes});
  }
  // The stream's directory entry: its size and first sector past the end, or huge.
  const size_t entry = EntryOf(good, streamName);
  EXPECT_NE(entry, std::string::npos) << name;
  if (entry != std::string::npos) {
    for (const auto& [field, value] : {std::pair<size_t, uint32_t>{120, 0xFFFFFFFFu},
                                       {120, 0x7FFFFFFFu},
                                       {120, 0x00010000u},
                                       {116, 0x7FFFFFFFu},
                                       {116, 0xFFFFFFF0u}}) {
      std::string bytes = good;
      PutU32(&bytes, entry + field, value);
      char what[64];
      snprintf(what, sizeof what, " entry +%u = 0x%08X", static_cast<unsigned>(field), value);
      out.push_back({name + what, bytes});
    }
  }
  // Loops: the directory's sector chain, the stream's entry its own sibling, the stream's
  // mini-sector chain.
  auto u32 = [&good](size_t at) {
    uint32_t value = 0;
    if (at + 4 <= good.size()) memcpy(&value, good.data() + at, 4);
    return value;
  };
  const size_t fat = (size_t{u32(0x4C)} + 1) * 512, directory = u32(0x30), miniFat = (size_t{u32(0x3C)} + 1) * 512;
  {
    std::string bytes = good;
    PutU32(&bytes, fat + 4 * directory, static_cast<uint32_t>(directory));
    out.push_back({name + " directory chain looping", bytes});
  }
  if (entry != std::string::npos) {
    const auto index = static_cast<uint32_t>((entry - (directory + 1) * 512) / 128);
    std::string bytes = good;
    PutU32(&bytes, entry + 68, index);
    out.push_back({name + " entry its own sibling", bytes});
    bytes = good;
    const uint32_t start = u32(entry + 116);
    PutU32(&bytes, miniFat + 4 * size_t{start}, start);
    out.push_back({name + " mini chain looping", bytes});
  }
  uint32_t seed = 20261230;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(next() % 6);
    for (int i = 0; i < flips; ++i) bytes[(next() >> 8) % bytes.size()] = static_cast<char>(next() >> 16);
    out.push_back({name + " flipped, round " + std::to_string(round), bytes});
  }
  return out;
}

class OleFuzz : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
  }
  void TearDown() override {
    if (control_) control_->Delete();
    KcPoolDestroy(pool_);
    roiDetachThread();
  }
  std::string Saved() {
    KXOLEDATABLOCK* block = nullptr;
    EXPECT_EQ(control_->SaveToBlock(pool_, nullptr, &block), 0);
    return block ? std::string(reinterpret_cast<const char*>(block->bytes), block->length) : std::string();
  }
  KXOLEDATABLOCK* Block(const std::string& bytes) {
    auto* block = static_cast<KXOLEDATABLOCK*>(KcPoolAlloc(pool_, bytes.size() + 5, nullptr));
    block->length = static_cast<uint32_t>(bytes.size());
    memcpy(block->bytes, bytes.data(), bytes.size());
    return block;
  }

  static inline HMODULE server_ = nullptr;
  KCPOOL pool_ = nullptr;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(OleFuzz, DamagedBlocksAndStreamsAreLoadedOrRefusedCleanly) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  const std::string drawing = Saved();
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  const std::string activeX = Saved();
  ASSERT_GT(drawing.size(), 1024u);
  ASSERT_GT(activeX.size(), 1024u);
  std::vector<Damage> damages = Damages("drawing", drawing, L"Contents");
  for (Damage& d : Damages("control", activeX, L"\x0003KXControlProperties")) damages.push_back(std::move(d));
  for (Damage& d : Damages("control's class stream", activeX, L"KXSUPPORTISTREAMINIT"))
    if (d.what.find("entry") != std::string::npos) damages.push_back(std::move(d));

  // Counted with the control empty: a new object lives in a temporary file of its own.
  control_->ReleaseObject();
  const int before = TemporaryFiles();
  int loaded = 0, refused = 0;
  for (const Damage& d : damages) {
    ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0) << d.what;
    CLSID named = CLSID_NULL;
    roiOleBlockClass(d.bytes.data(), static_cast<uint32_t>(d.bytes.size()), &named);
    const int32_t code = control_->LoadFromBlock(Block(d.bytes));
    if (code == 0) {
      ++loaded;
      EXPECT_TRUE(control_->HasObject()) << d.what;
    } else {
      ++refused;
      EXPECT_LT(code, 0) << d.what;
      EXPECT_FALSE(control_->HasObject()) << d.what;
    }
  }
  EXPECT_EQ(loaded + refused, static_cast<int>(damages.size()));
  EXPECT_GT(refused, 20);
  control_->ReleaseObject();
  EXPECT_EQ(TemporaryFiles(), before);

  // Report files whose "olestg" streams are damaged, through a fresh gvtool process: the
  // gob keeps no object, the host goes on.
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  const std::wstring report = TempFolder() + L"kx_ole_fuzz.srd", qfr = TempFolder() + L"kx_ole_fuzz.qfr";
  const char text[] =
      "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
      "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";
  FILE* f = _wfopen(report.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text, 1, sizeof text - 1, f);
  fclose(f);
  ASSERT_EQ(kxsupport::RunProcess(tool, {report, L"--ole-insert", L"o", L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}",
                                         L"--save-storage", qfr})
                .out,
            "0\n0\n");
  auto withLength = [](uint32_t length, const std::string& bytes) {
    return std::string(reinterpret_cast<const char*>(&length), 4) + bytes;
  };
  const uint32_t size = static_cast<uint32_t>(activeX.size());
  std::string hugeProperties = activeX;
  PutU32(&hugeProperties, EntryOf(hugeProperties, L"\x0003KXControlProperties") + 120, 0xFFFFFFFFu);
  const struct {
    Damage damage;
    bool mayLoad;  // the length word is right: the control may come up all the same
  } streams[] = {
      {{"a length past the end", withLength(size + 1, activeX)}, false},
      {{"a huge length", withLength(0xFFFFFFFFu, activeX)}, false},
      {{"a length short of the end", withLength(size - 1, activeX)}, false},
      {{"a length of nothing", withLength(0, activeX)}, false},
      {{"three bytes", std::string("\x00\x10\x00", 3)}, false},
      {{"nothing", ""}, false},
      {{"a cut compound file", withLength(size / 2, activeX.substr(0, size / 2))}, false},
      {{"a huge property stream", withLength(size, hugeProperties)}, true},
  };
  const int toolBefore = TemporaryFiles();
  for (const auto& [d, mayLoad] : streams) {
    IStorage* file = nullptr;
    IStorage* ole = nullptr;
    IStream* out = nullptr;
    ASSERT_EQ(StgOpenStorage(qfr.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);
    ASSERT_EQ(file->OpenStorage(L"olestg", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &ole), S_OK);
    ASSERT_EQ(ole->CreateStream(L"ole_1", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &out), S_OK);
    out->Write(d.bytes.data(), static_cast<ULONG>(d.bytes.size()), nullptr);
    out->Release();
    ole->Commit(STGC_DEFAULT);
    ole->Release();
    file->Commit(STGC_DEFAULT);
    file->Release();
    const std::string shown = kxsupport::RunProcess(tool, {report, L"--ole-allow", L"KxTest.Control", L"--load-qfr",
                                                           qfr, L"--ole-info", L"o"})
                                  .out;
    // No object: no control made (the data kept unloaded), or a control refused it.
    const bool none = shown == "1\n1 0\n-\n" || shown == "1\n1 0\n0\t0\t0\t\n";
    if (mayLoad && !none) EXPECT_EQ(shown, "1\n1 0\n1\t1\t0\tKX Test Control\n") << d.what;
    else EXPECT_TRUE(none) << d.what << ": " << shown;
  }
  EXPECT_EQ(TemporaryFiles(), toolBefore);
  DeleteFileW(report.c_str());
  DeleteFileW(qfr.c_str());
}

}  // namespace
