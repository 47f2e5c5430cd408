// The managed generators' library reader over libraries the library engine writes (plain,
// appended to a DLL, damaged on purpose), the run-time library check and rebuild over a real
// session, and the library-list check.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "mg_library_reader.h"

namespace {

using kxmg::KXLibReader;

// 2020-01-01 00:00:00 UTC, and the same as a Windows file time.
constexpr uint32_t kBaseTime = 1577836800u;

FILETIME FileTimeOf(uint32_t seconds) {
  const uint64_t units = (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

void SetWriteTime(const std::wstring& path, uint32_t seconds) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const FILETIME time = FileTimeOf(seconds);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

struct Entry {
  std::wstring name;
  uint32_t time;
};

// A library of the entries (each a short body with the given time).
void MakeLibrary(const std::wstring& path, const std::vector<Entry>& entries) {
  KcLibDelete(nullptr, path.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, path.c_str(), L"reader test"), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  for (const Entry& entry : entries) {
    KcLibEntryRecord description{};
    description.time = entry.time;
    ASSERT_EQ(KcLibEntryOpen(lib, entry.name.c_str(), KC_LIB_READWRITE, &description), 0);
    const std::wstring body = L"global type " + entry.name;
    KcLibEntryWrite(lib, body.c_str(), static_cast<uint32_t>(body.size() * 2));
    ASSERT_EQ(KcLibEntryClose(lib), 0);
  }
  ASSERT_EQ(KcLibClose(lib), 0);
}

std::string Bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  memcpy(&v, bytes.data() + at, 4);
  return v;
}

void PutU32(std::string& bytes, size_t at, uint32_t v) { memcpy(bytes.data() + at, &v, 4); }
void PutU16(std::string& bytes, size_t at, uint16_t v) { memcpy(bytes.data() + at, &v, 2); }

std::set<std::wstring> AllNames(KXLibReader& reader) {
  std::vector<std::wstring> names;
  reader.CollectEntryNames(reader.RootOffset(), names);
  return std::set<std::wstring>(names.begin(), names.end());
}

class LibraryReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = kxsupport::FreshTempPath(L"mglib", std::wstring(name.begin(), name.end()).c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

  // A library big enough for a tree of nodes: `count` objects, each a source and a compiled
  // entry, with report sources among them.
  std::vector<Entry> ManyEntries(int count) const {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
      wchar_t name[64];
      swprintf(name, 64, L"n_object_with_a_long_name_%04d", i);
      entries.push_back({std::wstring(name) + L".sru", kBaseTime + i});
      entries.push_back({std::wstring(name) + L".udo", kBaseTime + i});
    }
    entries.push_back({L"d_report.srd", kBaseTime + 5000});
    entries.push_back({L"p_pipe.srp", kBaseTime + 10});
    entries.push_back({L"q_query.srq", kBaseTime + 20});
    entries.push_back({L"d blank.srd", kBaseTime + 99999});  // a name with a blank is no source
    return entries;
  }

  std::wstring folder_;
};

TEST_F(LibraryReaderTest, ReadsTheWholeTreeAndFindsEveryEntry) {
  const std::wstring path = Path(L"big.kxl");
  const std::vector<Entry> entries = ManyEntries(300);
  MakeLibrary(path, entries);
  KXLibReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.StartOffset(), 0u);

  std::vector<std::wstring> listed;
  reader.CollectEntryNames(reader.RootOffset(), listed);
  std::set<std::wstring> expected;
  for (const Entry& entry : entries) expected.insert(entry.name);
  EXPECT_EQ(listed.size(), entries.size());  // each once
  EXPECT_EQ(std::set<std::wstring>(listed.begin(), listed.end()), expected);

  for (const Entry& entry : entries) {
    ASSERT_EQ(reader.FindLibraryEntry(entry.name, reader.RootOffset(), nullptr), KXLibReader::kFound) << entry.name;
    EXPECT_EQ(reader.FoundEntryTime(), entry.time) << entry.name;
  }
  for (const wchar_t* absent :
       {L"", L"a", L"n_object_with_a_long_name_0150.srx", L"zzz", L"N_OBJECT_WITH_A_LONG_NAME_0001.sru"})
    EXPECT_EQ(reader.FindLibraryEntry(absent, reader.RootOffset(), nullptr), KXLibReader::kNotFound) << absent;
  EXPECT_EQ(reader.FindLibraryEntry(L"x", 0, nullptr), KXLibReader::kNotFound);

  EXPECT_EQ(reader.ListReportSources(), std::vector<std::wstring>({L"d_report.srd", L"p_pipe.srp", L"q_query.srq"}));
  const FILETIME before = FileTimeOf(kBaseTime + 4999);
  const FILETIME after = FileTimeOf(kBaseTime + 5000);
  EXPECT_TRUE(reader.HasReportSourceNewerThan(before));
  EXPECT_FALSE(reader.HasReportSourceNewerThan(after));  // equal is not newer
}

TEST_F(LibraryReaderTest, TheHeaderDecidesWhatIsALibrary) {
  const std::wstring path = Path(L"one.kxl");
  MakeLibrary(path, {{L"d_x.srd", kBaseTime}});
  const std::string good = Bytes(path);
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
    bool library;
  };
  auto utf16 = [](const char* text) {
    std::string bytes;
    for (const char* p = text; *p; ++p) bytes += std::string(1, *p) + '\0';
    return bytes;
  };
  const Case cases[] = {
      {"as written", 0, "", true},
      {"version 0200", 32, utf16("0200"), true},
      {"version 0700", 32, utf16("0700"), true},
      {"version 0800", 32, utf16("0800"), false},
      {"version 0301", 32, utf16("0301"), false},
      {"version 060", 32, std::string("0\0006\0000\0\0\0", 8), false},
      {"another product", 4, utf16("Korvexstudia"), false},
      {"no product end", 4, utf16("Korvexstudioxxxxxx"), false},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    const std::wstring changed = Path(L"changed.kxl");
    WriteBytes(changed, bytes);
    KXLibReader reader(changed);
    EXPECT_EQ(reader.IsOpen(), c.library) << c.what;
    std::vector<std::wstring> names;
    reader.CollectEntryNames(reader.RootOffset(), names);
    EXPECT_EQ(names.size(), c.library ? 1u : 0u) << c.what;
  }
  // A file shorter than the header, a missing file.
  WriteBytes(Path(L"short.kxl"), good.substr(0, 4607));
  EXPECT_FALSE(KXLibReader(Path(L"short.kxl")).IsOpen());
  EXPECT_FALSE(KXLibReader(Path(L"none.kxl")).IsOpen());
}

TEST_F(LibraryReaderTest, ALibraryAppendedToADllIsReadFromItsTrailer) {
  const std::wstring library = Path(L"app.kxl");
  MakeLibrary(library, {{L"d_x.srd", kBaseTime + 7}, {L"n_y.udo", kBaseTime}});
  // A program file to carry it: any bytes serve the engine.
  const std::wstring dll = Path(L"app.dll");
  WriteBytes(dll, std::string(3000, 'M'));
  ASSERT_EQ(KcLibAppendToExecutable(nullptr, library.c_str(), dll.c_str()), 0);
  KXLibReader appended(dll);
  ASSERT_TRUE(appended.IsOpen());
  EXPECT_EQ(appended.StartOffset(), U32(Bytes(dll), Bytes(dll).size() - 512 + 4));
  EXPECT_GE(appended.StartOffset(), 3000u);
  EXPECT_EQ(AllNames(appended), std::set<std::wstring>({L"d_x.srd", L"n_y.udo"}));
  ASSERT_EQ(appended.FindLibraryEntry(L"d_x.srd", appended.RootOffset(), nullptr), KXLibReader::kFound);
  EXPECT_EQ(appended.FoundEntryTime(), kBaseTime + 7);

  // A .dll without a trailer is read from its start; a .kxl's last bytes are never a trailer.
  std::filesystem::copy_file(library, Path(L"plain.dll"));
  KXLibReader plain(Path(L"plain.dll"));
  EXPECT_TRUE(plain.IsOpen());
  EXPECT_EQ(plain.StartOffset(), 0u);
  std::filesystem::copy_file(dll, Path(L"carried.kxl"));
  EXPECT_FALSE(KXLibReader(Path(L"carried.kxl")).IsOpen());

  // A trailer pointing outside the file makes no library.
  std::string bytes = Bytes(dll);
  PutU32(bytes, bytes.size() - 512 + 4, 0x7FFFFFF0u);
  WriteBytes(Path(L"far.exe"), bytes);
  EXPECT_FALSE(KXLibReader(Path(L"far.exe")).IsOpen());
}

TEST_F(LibraryReaderTest, ADamagedTreeNeitherLoopsNorLeavesTheFile) {
  const std::wstring path = Path(L"big.kxl");
  MakeLibrary(path, ManyEntries(300));
  const std::string good = Bytes(path);
  const size_t root = KXLibReader::kRootOffset;
  const uint32_t left = U32(good, root + 4);
  const uint32_t right = U32(good, root + 12);
  ASSERT_TRUE(left != 0 || right != 0) << "the fixture needs a tree";
  const uint32_t child = left ? left : right;

  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
  };
  const Case cases[] = {
      {"root's left is the root", root + 4, static_cast<uint32_t>(root), 4},
      {"root's right is the root", root + 12, static_cast<uint32_t>(root), 4},
      {"a child's left is the root", child + 4, static_cast<uint32_t>(root), 4},
      {"a child's right is itself", child + 12, child, 4},
      {"a child beyond the file", root + (left ? 4 : 12), 0x7FFFFF00u, 4},
      {"a child inside the header", root + (left ? 4 : 12), 100, 4},
      {"a child overlapping the end", root + (left ? 4 : 12), static_cast<uint32_t>(good.size() - 100), 4},
      {"first name beyond the node", root + 22, 0xFFFF, 2},
      {"last name beyond the node", root + 18, 0xFFF0, 2},
      {"many entries", root + 20, 0xFFFF, 2},
      {"a name length beyond the node", root + 32 + 26, 0xFFFF, 2},
      {"a zero name length", root + 32 + 26, 0, 2},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    if (c.width == 4) PutU32(bytes, c.at, c.value);
    else PutU16(bytes, c.at, static_cast<uint16_t>(c.value));
    const std::wstring damaged = Path(L"damaged.kxl");
    WriteBytes(damaged, bytes);
    KXLibReader reader(damaged);
    ASSERT_TRUE(reader.IsOpen()) << c.what;
    std::vector<std::wstring> names;
    reader.CollectEntryNames(reader.RootOffset(), names);
    EXPECT_LE(names.size(), 604u) << c.what;  // never more than the library holds
    for (const wchar_t* name : {L"a", L"n_object_with_a_long_name_0150.sru", L"zzz", L"d_report.srd"}) {
      const int found = reader.FindLibraryEntry(name, reader.RootOffset(), nullptr);
      EXPECT_TRUE(found == KXLibReader::kFound || found == KXLibReader::kNotFound || found == KXLibReader::kReadError)
          << c.what;
    }
    reader.HasReportSourceNewerThan(FileTimeOf(kBaseTime));
  }
}

// Random damage in the header and the directory nodes: every reading ends, inside its
// bounds. The damaged file is kept when a run fails so it can be read again.
TEST_F(LibraryReaderTest, FuzzedLibrariesAreReadSafely) {
  const std::wstring path = Path(L"big.kxl");
  MakeLibrary(path, ManyEntries(120));
  const std::string good = Bytes(path);
  std::vector<size_t> nodes = {KXLibReader::kRootOffset};
  for (size_t at = KXLibReader::kHeaderSize; at + 4 <= good.size(); at += 512)
    if (good.compare(at, 4, "NOD*") == 0) nodes.push_back(at);
  std::mt19937 random(97);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = good;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
      const size_t node = nodes[random() % nodes.size()];
      const size_t at = random() % 4 == 0 ? random() % 64 : node + random() % KXLibReader::kNodeSize;
      if (random() % 2) bytes[at] = static_cast<char>(random());
      else if (at + 4 <= bytes.size()) PutU32(bytes, at, nodes[random() % nodes.size()] + (random() % 3) * 2);
    }
    const std::wstring damaged = Path(L"fuzz.kxl");
    WriteBytes(damaged, bytes);
    KXLibReader reader(damaged);
    std::vector<std::wstring> names;
    reader.CollectEntryNames(reader.RootOffset(), names);
    ASSERT_LE(names.size(), nodes.size() * 200) << "round " << round;
    for (const wchar_t* name : {L"d_report.srd", L"n_object_with_a_long_name_0050.udo", L"zz"})
      reader.FindLibraryEntry(name, reader.RootOffset(), nullptr);
    reader.HasReportSourceNewerThan(FileTimeOf(kBaseTime));
  }
}

TEST_F(LibraryReaderTest, ARuntimeLibraryIsOutdatedByNewerReportSourcesOnly) {
  const std::wstring out = Path(L"out");
  std::filesystem::create_directories(out);
  const std::wstring library = Path(L"app.kxl");
  const std::wstring runtime = out + L"\\app.kxd";
  EXPECT_EQ(kxmg::RuntimeLibraryName(library, out), runtime);
  EXPECT_EQ(kxmg::RuntimeLibraryName(library, L""), Path(L"app.kxd"));

  struct Case {
    const char* what;
    uint32_t report;   // the report source's entry time
    uint32_t other;    // another entry's time
    uint32_t written;  // the library file's time
    uint32_t built;    // the run-time library's time, 0 for none
    int outdated;
  };
  const Case cases[] = {
      {"no run-time library", kBaseTime, kBaseTime, kBaseTime + 10, 0, 1},
      {"library older", kBaseTime + 50, kBaseTime + 50, kBaseTime + 10, kBaseTime + 20, 0},
      {"library as old", kBaseTime + 50, kBaseTime + 50, kBaseTime + 20, kBaseTime + 20, 0},
      {"only other entries newer", kBaseTime, kBaseTime + 100, kBaseTime + 200, kBaseTime + 50, 0},
      {"a report source newer", kBaseTime + 100, kBaseTime, kBaseTime + 200, kBaseTime + 50, 1},
  };
  for (const Case& c : cases) {
    MakeLibrary(library, {{L"d_sales.srd", c.report}, {L"n_x.udo", c.other}, {L"n_x.sru", c.other}});
    SetWriteTime(library, c.written);
    DeleteFileW(runtime.c_str());
    if (c.built) {
      WriteBytes(runtime, "kxd");
      SetWriteTime(runtime, c.built);
    }
    EXPECT_EQ(kxmg::IsRuntimeLibraryOutdated(library, out), c.outdated) << c.what;
  }
  EXPECT_EQ(kxmg::IsRuntimeLibraryOutdated(library, L""), 1);
  EXPECT_EQ(kxmg::IsRuntimeLibraryOutdated(Path(L"none.kxl"), out), 1);
  // A file that is no library but newer than its run-time library: nothing in it is newer.
  WriteBytes(Path(L"junk.kxl"), std::string(6000, 'j'));
  SetWriteTime(Path(L"junk.kxl"), kBaseTime + 100);
  WriteBytes(out + L"\\junk.kxd", "x");
  SetWriteTime(out + L"\\junk.kxd", kBaseTime);
  EXPECT_EQ(kxmg::IsRuntimeLibraryOutdated(Path(L"junk.kxl"), out), 0);
}

// The run-time library steps over a session of the run time.
class RecordingLibrarySink : public kxmg::RuntimeLibrarySink {
 public:
  RtSession* session = nullptr;
  std::wstring searchPath;
  std::wstring folder;
  bool host = true;
  std::vector<std::wstring> heard;
  bool HasHost() override { return host; }
  void AddError(const std::wstring& text, const std::wstring& link) override {
    heard.push_back(L"E " + text + L"|" + link);
  }
  void AddWarning(const std::wstring& text, const std::wstring&) override { heard.push_back(L"W " + text); }
  void AddUnsupported(const std::wstring& text, const std::wstring&) override { heard.push_back(L"U " + text); }
  void OutputText(const std::wstring& text) override { heard.push_back(L"O " + text); }
  void ShowBox(const std::wstring& text, const std::wstring& caption, UINT style) override {
    heard.push_back(L"B " + caption + L"|" + text + L"|" + std::to_wstring(style));
  }
  std::vector<std::pair<std::wstring, std::wstring>> Macros() override { return {}; }
  std::wstring TargetFolder() override { return folder; }
  RtSession* Session() override { return session; }
  std::wstring LibrarySearchPath() override { return searchPath; }
};

TEST_F(LibraryReaderTest, RuntimeLibrariesAreRebuiltBesideTheirLibraries) {
  const std::wstring a = Path(L"a.kxl");
  const std::wstring b = Path(L"b.kxl");
  MakeLibrary(a, {{L"n_a.sru", kBaseTime}, {L"n_a.udo", kBaseTime}, {L"d_a.srd", kBaseTime}});
  MakeLibrary(b, {{L"n_b.sru", kBaseTime}, {L"n_b.udo", kBaseTime}});
  const wchar_t* list[] = {a.c_str(), b.c_str()};
  int ok = 0;
  RtSession* session = RtCreateSession(nullptr, nullptr, list, 2, nullptr, nullptr, nullptr, &ok);
  ASSERT_NE(session, nullptr);
  RecordingLibrarySink sink;
  sink.session = session;

  // An old run-time library of a is replaced; a listed .kxd and a missing library are skipped.
  WriteBytes(Path(L"a.kxd"), "stale");
  EXPECT_EQ(kxmg::RegenerateRuntimeLibraries(sink, {a, Path(L"a.kxd"), Path(L"gone.kxl"), b}, L"", false), 1);
  EXPECT_TRUE(sink.heard.empty());
  for (const auto& [runtime, entries] : std::vector<std::pair<std::wstring, std::set<std::wstring>>>{
           {Path(L"a.kxd"), {L"n_a.sru", L"n_a.udo", L"d_a.srd"}}, {Path(L"b.kxd"), {L"n_b.sru", L"n_b.udo"}}}) {
    KXLibReader reader(runtime);
    ASSERT_TRUE(reader.IsOpen()) << "the run-time library is a library";
    EXPECT_EQ(AllNames(reader), entries);
  }

  // With dates checked, current run-time libraries in the output folder are left alone.
  const std::wstring out = Path(L"out");
  std::filesystem::create_directories(out);
  EXPECT_EQ(kxmg::RegenerateRuntimeLibraries(sink, {a, b}, out, true), 1);
  ASSERT_TRUE(kxsupport::FileExists(out + L"\\a.kxd"));
  SetWriteTime(a, kBaseTime);
  SetWriteTime(out + L"\\a.kxd", kBaseTime + 100);
  DeleteFileW((out + L"\\b.kxd").c_str());
  EXPECT_EQ(kxmg::RegenerateRuntimeLibraries(sink, {a, b}, out, true), 1);
  EXPECT_TRUE(kxsupport::FileExists(out + L"\\b.kxd"));
  HANDLE kept =
      CreateFileW((out + L"\\a.kxd").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME time{};
  GetFileTime(kept, nullptr, nullptr, &time);
  CloseHandle(kept);
  const FILETIME expected = FileTimeOf(kBaseTime + 100);
  EXPECT_EQ(CompareFileTime(&time, &expected), 0) << "a current run-time library is not rebuilt";

  // One run-time library of all the libraries.
  EXPECT_EQ(kxmg::BuildRuntimeLibraries(sink, {a, b}, Path(L"all.kxl")), 1);
  KXLibReader all(Path(L"all.kxd"));
  EXPECT_EQ(AllNames(all), std::set<std::wstring>({L"d_a.srd", L"n_a.sru", L"n_a.udo", L"n_b.sru", L"n_b.udo"}));

  // A failed build reports string 125, as an error or without a host in a box.
  WriteBytes(Path(L"bad.kxl"), "not a library");
  EXPECT_EQ(kxmg::RegenerateRuntimeLibraries(sink, {Path(L"bad.kxl")}, L"", false), 0);
  EXPECT_EQ(sink.heard, std::vector<std::wstring>({L"E Error when generating KXD files.|"}));
  sink.host = false;
  sink.heard.clear();
  EXPECT_EQ(kxmg::BuildRuntimeLibraries(sink, {Path(L"bad.kxl")}, Path(L"bad2.kxl")), 0);
  EXPECT_EQ(sink.heard, std::vector<std::wstring>({L"B |Error when generating KXD files.|16"}));
  RtDestroySession(session);
}

TEST_F(LibraryReaderTest, TheLibraryListCheckTakesRelativeNamesAndAnyCase) {
  RecordingLibrarySink sink;
  sink.folder = folder_;
  std::wstring upper = folder_;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
  sink.searchPath = L"c:\\other\\x.kxl;" + upper + L"\\SUB\\APP.KXL;;" + folder_ + L"\\b.kxl";
  struct Case {
    std::vector<std::wstring> libraries;
    int present;
  };
  const Case cases[] = {
      {{}, 1},
      {{L"sub\\app.kxl"}, 1},
      {{L"sub\\app.kxl", folder_ + L"\\B.KXL"}, 1},
      {{L"  sub\\app.kxl  "}, 1},
      {{L"sub\\app.kxl", L"missing.kxl", L"b.kxl"}, 0},
  };
  for (const Case& c : cases) {
    sink.heard.clear();
    EXPECT_EQ(kxmg::CheckLibraryList(sink, c.libraries, false), c.present);
    EXPECT_EQ(sink.heard.size(), c.present ? 0u : 1u);
  }
  EXPECT_EQ(sink.heard[0],
            L"E The current library list is different from the library list contained within this project. Please "
            L"reselect the required KXL library files on the Library Files tab page.|");
  sink.heard.clear();
  EXPECT_EQ(kxmg::CheckLibraryList(sink, {L"missing.kxl"}, true), 0);
  EXPECT_EQ(sink.heard, std::vector<std::wstring>({L"B Warning|The current library list has been updated. Please "
                                                   L"reselect the required KXL library files on the Library Files "
                                                   L"tab page.|0"}));
}

}  // namespace
