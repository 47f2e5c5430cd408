// kxcommon's library engine as the library manager reads what it writes: both forms, entries,
// appended libraries and damaged files, through kxcommon's calls and kxlibdir's reader.
#include "kxcommon/kc_lib.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kxlibdir/kxlibmgr.h"
#include "kxsupport/temp.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Expected {
  Bytes body;
  std::wstring comment;
};
using Model = std::map<std::wstring, Expected>;

std::wstring TempPath(const wchar_t* name) { return kxsupport::FreshTempPath(L"kxlib_", name); }

Bytes FileBytes(const std::wstring& path) {
  std::ifstream f(std::filesystem::path(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void SetFileBytes(const std::wstring& path, const Bytes& bytes) {
  std::ofstream f(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

int Put(KCLIB lib, const std::wstring& name, const Bytes& body, const wchar_t* comment = nullptr, uint32_t time = 0) {
  KcLibEntryRecord desc{};
  if (comment) wcsncpy(desc.comment, comment, 255);
  desc.time = time;
  if (int rc = KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, &desc); rc != 0) return rc;
  // Several writes, so that the data cross block borders at odd places.
  for (size_t at = 0; at < body.size();) {
    const size_t n = std::min<size_t>(body.size() - at, 777);
    if (KcLibEntryWrite(lib, body.data() + at, static_cast<uint32_t>(n)) != static_cast<int>(n)) return -100;
    at += n;
  }
  return KcLibEntryClose(lib);
}

int Get(KCLIB lib, const std::wstring& name, Bytes& body) {
  body.clear();
  if (int rc = KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr); rc != 0) return rc;
  uint8_t buffer[1000];
  for (;;) {
    const int n = KcLibEntryRead(lib, buffer, sizeof buffer);
    if (n < 0) {
      KcLibEntryClose(lib);
      return n;
    }
    if (n == 0) break;
    body.insert(body.end(), buffer, buffer + n);
  }
  return KcLibEntryClose(lib);
}

struct Listed {
  std::wstring comment;
  uint32_t time = 0;
  uint32_t size = 0;
};

std::map<std::wstring, Listed> ListAll(KCLIB lib, const wchar_t* pattern = L".*") {
  std::map<std::wstring, Listed> out;
  const int n = KcLibEnumEntriesMatching(
      lib, pattern,
      [](KcLibEntryRecord* r, void* data) {
        (*static_cast<std::map<std::wstring, Listed>*>(data))[r->name] = {r->comment, r->time, r->size};
        return 0;
      },
      &out);
  EXPECT_EQ(n, static_cast<int>(out.size()));
  return out;
}

// Every entry of the model, and nothing else, through kxcommon's reading.
void CheckThroughKxcommon(const std::wstring& path, const Model& model) {
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  const auto listed = ListAll(lib);
  ASSERT_EQ(listed.size(), model.size());
  for (const auto& [name, want] : model) {
    auto it = listed.find(name);
    ASSERT_NE(it, listed.end()) << "missing " << std::string(name.begin(), name.end());
    EXPECT_EQ(it->second.size, want.body.size());
    EXPECT_EQ(it->second.comment, want.comment);
    Bytes body;
    ASSERT_EQ(Get(lib, name, body), 0);
    ASSERT_EQ(body, want.body);
  }
  EXPECT_EQ(KcLibClose(lib), 0);
}

void CheckThroughKxlibdir(const std::wstring& path, const Model& model) {
  KxlibdirModule lm;
  if (!lm) GTEST_SKIP() << "kxlibdir.dll is not available";
  LM_LibraryHandle* h = lm->OpenLibrary(path.c_str(), LM_MODE_READ);
  ASSERT_NE(h, nullptr);
  std::map<std::string, std::pair<uint32_t, std::string>> listed;
  wchar_t pattern[] = L".*";
  ASSERT_EQ(lm->ListEntries(
                h, pattern,
                [](const LM_EntryRecord* r, void* data) {
                  (*static_cast<decltype(listed)*>(data))[r->name] = {r->size, r->comment};
                },
                &listed),
            0);
  ASSERT_EQ(listed.size(), model.size());
  for (const auto& [name, want] : model) {
    const std::string narrow(name.begin(), name.end());  // the tests' names are ASCII
    auto it = listed.find(narrow);
    ASSERT_NE(it, listed.end()) << "kxlibdir misses " << narrow;
    EXPECT_EQ(it->second.first, want.body.size());
    EXPECT_EQ(it->second.second, std::string(want.comment.begin(), want.comment.end()));
    std::wstring buffer = name;
    ASSERT_EQ(lm->OpenEntry(h, buffer.data(), LM_MODE_READ, 0), 0) << narrow;
    Bytes body;
    uint8_t chunk[4096];
    for (int n; (n = lm->ReadEntry(h, chunk, sizeof chunk)) > 0;) body.insert(body.end(), chunk, chunk + n);
    lm->CloseEntry(h);
    ASSERT_EQ(body, want.body) << narrow;
  }
  EXPECT_EQ(lm->CloseLibrary(h), 0);
}

std::wstring RandomName(std::mt19937& rng) {
  static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789_";
  static const wchar_t* exts[] = {L".srw", L".win", L".gvo", L".srd", L".fun", L".bin"};
  std::uniform_int_distribution<int> len(1, 40), letter(0, 36), ext(0, 5);
  std::wstring name;
  for (int i = len(rng); i > 0; --i) name.push_back(letters[letter(rng)]);
  return name + exts[ext(rng)];
}

Bytes RandomBody(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 9), small(0, 1200), large(0, 40000), byte(0, 255);
  const int k = kind(rng);
  Bytes b(static_cast<size_t>(k == 0 ? 0 : k < 8 ? small(rng) : large(rng)));
  for (auto& c : b) c = static_cast<uint8_t>(byte(rng));
  return b;
}

class RoundTrip : public testing::TestWithParam<int> {};

}  // namespace

// Thousands of entries of random names and sizes, written, replaced and deleted in random
// order; at every checkpoint both readers list exactly the expected set and read every
// body back unchanged.
TEST_P(RoundTrip, RandomWritesReplacesAndDeletesStayReadable) {
  const int form = GetParam();
  const std::wstring path = TempPath(form == KC_LIB_FORM_UNICODE ? L"rt_u.kxl" : L"rt_s.kxl");
  ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), L"round trip", form), 0);
  std::mt19937 rng(20240611u + static_cast<unsigned>(form));
  Model model;
  std::vector<std::wstring> names;
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  const int steps = 2200;
  for (int step = 1; step <= steps; ++step) {
    std::uniform_int_distribution<int> op(0, 9);
    const int o = op(rng);
    if (o < 7 || names.empty()) {  // a new entry
      const std::wstring name = RandomName(rng);
      Expected e{RandomBody(rng), L"c" + std::to_wstring(step)};
      ASSERT_EQ(Put(lib, name, e.body, e.comment.c_str()), 0);
      if (!model.count(name)) names.push_back(name);
      model[name] = e;
    } else {
      std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
      const size_t i = pick(rng);
      if (o < 9) {  // replace
        Expected e{RandomBody(rng), std::wstring()};
        ASSERT_EQ(Put(lib, names[i], e.body), 0);
        model[names[i]] = e;
      } else {  // delete
        ASSERT_EQ(KcLibEntryDelete(lib, names[i].c_str()), 0);
        EXPECT_EQ(KcLibEntryFind(lib, names[i].c_str()), KC_LIB_E_NOT_FOUND);
        model.erase(names[i]);
        names[i] = names.back();
        names.pop_back();
      }
    }
    if (step % 275 == 0) CheckThroughKxcommon(path, model);
    if (form == KC_LIB_FORM_SINGLE_BYTE && step % 1100 == 0) CheckThroughKxlibdir(path, model);
    if (HasFatalFailure()) break;
  }
  EXPECT_EQ(KcLibClose(lib), 0);
  EXPECT_GT(model.size(), 1000u);
  CheckThroughKxcommon(path, model);
  // Deleting everything leaves an empty library that both readers accept.
  lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_WRITE, 0);
  for (const auto& [name, e] : model) ASSERT_EQ(KcLibEntryDelete(lib, name.c_str()), 0);
  EXPECT_EQ(KcLibClose(lib), 0);
  CheckThroughKxcommon(path, {});
  if (form == KC_LIB_FORM_SINGLE_BYTE) CheckThroughKxlibdir(path, {});
  DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip, testing::Values(KC_LIB_FORM_SINGLE_BYTE, KC_LIB_FORM_UNICODE),
                         [](const auto& info) { return info.param == KC_LIB_FORM_UNICODE ? "Unicode" : "SingleByte"; });

// The two forms are told apart by the header's sixth byte, as the single-byte test does it.
TEST(LibForms, HeaderTellsTheFormsApart) {
  const std::wstring sb = TempPath(L"form_s.kxl"), uni = TempPath(L"form_u.kxl");
  ASSERT_EQ(KcLibCreateEx(nullptr, sb.c_str(), L"x", KC_LIB_FORM_SINGLE_BYTE), 0);
  ASSERT_EQ(KcLibCreate(nullptr, uni.c_str(), L"x"), 0);
  const Bytes a = FileBytes(sb), b = FileBytes(uni);
  EXPECT_EQ(std::string(a.begin(), a.begin() + 17), std::string("HDR*Korvexstudio\0", 17));
  EXPECT_EQ(std::string(a.begin() + 18, a.begin() + 22), "0600");
  EXPECT_EQ(b[4], 'K');
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[32], '0');
  EXPECT_EQ(b[34], '6');
  EXPECT_EQ(std::string(b.begin() + 1536, b.begin() + 1540), "NOD*");
  EXPECT_EQ(a.size() % 512, 0u);
  EXPECT_EQ(b.size() % 512, 0u);
  EXPECT_EQ(KcLibCheckFile(nullptr, sb.c_str()), 1);
  EXPECT_EQ(KcLibCheckFile(nullptr, uni.c_str()), 0);
  EXPECT_EQ(KcLibGetForm(nullptr, uni.c_str()), KC_LIB_FORM_UNICODE);
  EXPECT_EQ(KcLibFileKind(nullptr, sb.c_str()), 1);
  KxlibdirModule lm;
  if (lm) {
    EXPECT_EQ(lm->IsAnsiLibrary(sb.c_str()), 1);
    EXPECT_EQ(lm->IsAnsiLibrary(uni.c_str()), 0);
  }
  EXPECT_EQ(KcLibCreate(nullptr, uni.c_str(), L"again"), KC_LIB_E_EXISTS);
  EXPECT_EQ(KcLibDelete(nullptr, sb.c_str()), 0);
  EXPECT_EQ(KcLibDelete(nullptr, uni.c_str()), 0);
  EXPECT_EQ(KcLibDelete(nullptr, uni.c_str()), KC_LIB_E_NOT_FOUND);
}

// Comments are cut to 255 characters; a given time stamp is kept, otherwise the current
// time is taken; library comments can be read and changed.
TEST(LibEntries, CommentsAndTimeStamps) {
  for (int form : {KC_LIB_FORM_SINGLE_BYTE, KC_LIB_FORM_UNICODE}) {
    const std::wstring path = TempPath(L"comments.kxl");
    ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), L"the library", form), 0);
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    const std::wstring longComment(300, L'c');
    ASSERT_EQ(Put(lib, L"W_Main.SRW", Bytes{1, 2, 3}, longComment.c_str(), 1234567890u), 0);
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_EQ(Put(lib, L"now.srw", Bytes(600, 7)), 0);

    KcLibEntryRecord r{};
    ASSERT_EQ(KcLibEntryGetComment(lib, L"w_main.srw", &r), 0);
    EXPECT_EQ(std::wstring(r.comment), std::wstring(255, L'c'));
    EXPECT_EQ(r.time, 1234567890u);
    EXPECT_EQ(r.size, 3u);
    EXPECT_STREQ(r.name, L"w_main.srw");
    KcLibEntryInfoRecord info{};
    ASSERT_EQ(KcLibEntryInfo(lib, L"NOW.srw", &info), 0);
    EXPECT_EQ(info.size, 600u);
    EXPECT_EQ(info.commentLength, 0u);
    EXPECT_LE(before - 2, info.time);
    EXPECT_LE(info.time, before + 60);

    KcLibInfo li{};
    ASSERT_EQ(KcLibGetInfo(lib, &li), 0);
    EXPECT_STREQ(li.comment, L"the library");
    KcLibInfo change{0, 0, L"changed"};
    EXPECT_EQ(KcLibSetComment(lib, &change), 0);
    EXPECT_EQ(KcLibClose(lib), 0);

    lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibGetInfo(lib, &li), 0);
    EXPECT_STREQ(li.comment, L"changed");
    Bytes body;
    EXPECT_EQ(Get(lib, L"w_main.srw", body), 0);
    EXPECT_EQ(body, (Bytes{1, 2, 3}));
    EXPECT_EQ(KcLibEntryOpen(lib, L"x.srw", KC_LIB_READWRITE, nullptr), KC_LIB_E_READ_ONLY);
    EXPECT_EQ(KcLibEntryDelete(lib, L"now.srw"), KC_LIB_E_READ_ONLY);
    EXPECT_EQ(KcLibClose(lib), 0);
    if (form == KC_LIB_FORM_SINGLE_BYTE) {
      KxlibdirModule lm;
      if (lm) {
        LM_LibraryHandle* h = lm->OpenLibrary(path.c_str(), LM_MODE_READ);
        ASSERT_NE(h, nullptr);
        LM_LibraryInfo lmi{};
        EXPECT_EQ(lm->GetLibraryInfo(h, &lmi), 0);
        EXPECT_STREQ(lmi.comment, L"changed");
        uint32_t time = 0;
        wchar_t pattern[] = L"w_main";
        lm->ListEntries(
            h, pattern, [](const LM_EntryRecord* rec, void* t) { *static_cast<uint32_t*>(t) = rec->timeStamp; }, &time);
        EXPECT_EQ(time, 1234567890u);
        lm->CloseLibrary(h);
      }
    }
    DeleteFileW(path.c_str());
  }
}

// Patterns, copies between the forms, moves and hexadecimal text.
TEST(LibEntries, WalksCopiesMovesAndHexText) {
  const std::wstring a = TempPath(L"walk_a.kxl"), b = TempPath(L"walk_b.kxl");
  ASSERT_EQ(KcLibCreateEx(nullptr, a.c_str(), nullptr, KC_LIB_FORM_SINGLE_BYTE), 0);
  ASSERT_EQ(KcLibCreate(nullptr, b.c_str(), nullptr), 0);
  KCLIB lib = KcLibOpen(nullptr, a.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  for (const wchar_t* n : {L"d_one.gvo", L"d_one.srd", L"w_two.win", L"w_two.srw"})
    ASSERT_EQ(Put(lib, n, Bytes(10, 1), L"note"), 0);
  EXPECT_EQ(ListAll(lib, L"\\.gvo$").size(), 1u);
  EXPECT_EQ(ListAll(lib, L".+\\.SR.$").size(), 2u);
  EXPECT_EQ(ListAll(lib, L"^.*$").size(), 4u);
  int found = -1;
  EXPECT_EQ(KcLibHasEntryMatching(lib, L"two", &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(KcLibHasEntryMatching(lib, L"three", &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(KcLibEnumEntries(lib, L"([", nullptr, nullptr), KC_LIB_E_BAD_PATTERN);

  const wchar_t hex[] = L"00FF10ab7E";
  ASSERT_EQ(KcLibEntryWriteHexText(lib, L"d_one.bin", hex, 5), 0);
  EXPECT_EQ(KcLibEntryWriteHexText(lib, L"bad.bin", L"0G", 1), KC_LIB_E_ARGUMENT);
  EXPECT_EQ(KcLibEntryWriteHexText(lib, L"short.bin", L"00", 2), KC_LIB_E_ARGUMENT);
  KCPOOL pool = KcPoolCreate(0);
  wchar_t* text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(KcLibEntryReadHexText(lib, L"d_one.bin", pool, &text, &length), 0);
  EXPECT_STREQ(text, L"00FF10AB7E");
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(KcLibEntryFind(lib, L"bad.bin"), KC_LIB_E_NOT_FOUND);
  KcLibEntryRecord* desc = KcLibEntryInfoFromComment(pool, L"from a block");
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(KcLibEntryOpen(lib, L"q.srq", KC_LIB_READWRITE, desc), 0);
  EXPECT_EQ(KcLibEntryOpen(lib, L"r.srq", KC_LIB_READWRITE, desc), KC_LIB_E_BUSY);
  EXPECT_EQ(KcLibEntryWrite(lib, "abc", 3), 3);
  EXPECT_EQ(KcLibEntryRead(lib, text, 3), KC_LIB_E_NOT_READING);
  EXPECT_EQ(KcLibEntryClose(lib), 0);
  EXPECT_EQ(KcLibEntryClose(lib), KC_LIB_E_NOT_OPEN);
  EXPECT_EQ(ListAll(lib, L"q\\.srq")[L"q.srq"].comment, L"from a block");
  KcPoolDestroy(pool);
  EXPECT_EQ(KcLibClose(lib), 0);

  // Copy into the Unicode library keeps comment and time; move removes the source.
  ASSERT_EQ(KcLibEntryCopy(nullptr, L"W_TWO.srw", 0, a.c_str(), b.c_str()), 0);
  ASSERT_EQ(KcLibEntryMove(nullptr, L"d_one.srd", 0, a.c_str(), b.c_str()), 0);
  EXPECT_EQ(KcLibEntryCopy(nullptr, L"none.srw", 0, a.c_str(), b.c_str()), KC_LIB_E_NOT_FOUND);
  EXPECT_EQ(KcLibEntryMove(nullptr, L"w_two.win", 0, a.c_str(), a.c_str()), 0);  // stays
  EXPECT_EQ(KcLibEntryPresent(nullptr, a.c_str(), L"d_one.srd"), KC_LIB_E_NOT_FOUND);
  EXPECT_EQ(KcLibEntryPresent(nullptr, a.c_str(), L"w_two.win"), 0);
  lib = KcLibOpen(nullptr, b.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  const auto listed = ListAll(lib);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.at(L"w_two.srw").comment, L"note");
  EXPECT_EQ(listed.at(L"d_one.srd").size, 10u);
  EXPECT_EQ(KcLibClose(lib), 0);
  DeleteFileW(a.c_str());
  DeleteFileW(b.c_str());
}

// A library appended to an executable: found through its trailer by both readers, kept
// readable while it grows, and replaced by a second append without touching the program.
TEST(LibAppended, AppendUpdateAndReplace) {
  const std::wstring libPath = TempPath(L"app.kxl"), exe = TempPath(L"app.exe");
  ASSERT_EQ(KcLibCreateEx(nullptr, libPath.c_str(), L"built in", KC_LIB_FORM_SINGLE_BYTE), 0);
  Model model;
  KCLIB lib = KcLibOpen(nullptr, libPath.c_str(), KC_LIB_READWRITE, 0);
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    const std::wstring name = L"e" + std::to_wstring(i) + L".apl";
    model[name] = {RandomBody(rng), L"n" + std::to_wstring(i)};
    ASSERT_EQ(Put(lib, name, model[name].body, model[name].comment.c_str()), 0);
  }
  EXPECT_EQ(KcLibClose(lib), 0);
  Bytes program(1000);
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 13);
  program[0] = 'M';
  program[1] = 'Z';
  SetFileBytes(exe, program);
  EXPECT_EQ(KcLibFileKind(nullptr, exe.c_str()), 0);

  ASSERT_EQ(KcLibAppendToExecutable(nullptr, libPath.c_str(), exe.c_str()), 0);
  Bytes bytes = FileBytes(exe);
  ASSERT_GT(bytes.size(), 2048u);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin()));
  EXPECT_EQ(std::string(bytes.end() - 512, bytes.end() - 508), "TRL*");
  EXPECT_EQ(Get32(bytes, bytes.size() - 508), 1024u);
  EXPECT_EQ(KcLibFileKind(nullptr, exe.c_str()), 2);
  CheckThroughKxcommon(exe, model);
  CheckThroughKxlibdir(exe, model);

  // Growing in place moves the trailer to the new end.
  lib = KcLibOpen(nullptr, exe.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  model[L"added.apl"] = {Bytes(5000, 9), L"late"};
  ASSERT_EQ(Put(lib, L"added.apl", model[L"added.apl"].body, L"late"), 0);
  ASSERT_EQ(KcLibEntryDelete(lib, L"e7.apl"), 0);
  model.erase(L"e7.apl");
  EXPECT_EQ(KcLibClose(lib), 0);
  CheckThroughKxcommon(exe, model);
  CheckThroughKxlibdir(exe, model);

  // A second append replaces the first library.
  ASSERT_EQ(KcLibAppendToExecutable(nullptr, libPath.c_str(), exe.c_str()), 0);
  const Bytes again = FileBytes(exe);
  EXPECT_EQ(again.size(), bytes.size());
  Model original;
  for (int i = 0; i < 400; ++i) {
    const std::wstring name = L"e" + std::to_wstring(i) + L".apl";
    original[name] = model.count(name) ? model[name] : Expected{};
  }
  lib = KcLibOpen(nullptr, libPath.c_str(), KC_LIB_READ, 0);
  Bytes body;
  ASSERT_EQ(Get(lib, L"e7.apl", body), 0);
  original[L"e7.apl"] = {body, L"n7"};
  KcLibClose(lib);
  CheckThroughKxcommon(exe, original);
  DeleteFileW(exe.c_str());
  DeleteFileW(libPath.c_str());
}

// Bad input gives an error, never a crash or an endless loop.
namespace {

// One damage of a good library file, and whether the damaged library still opens (its
// directory intact, only the data broken).
struct Damage {
  const char* what;
  std::function<void(Bytes&)> damage;
  bool opens;
};

// Writes `good` with the damage to `path` and opens it for reading; null when it does not
// open, which must be exactly when the damage breaks the directory.
KCLIB OpenDamaged(const std::wstring& path, const Bytes& good, const Damage& d) {
  Bytes b = good;
  d.damage(b);
  SetFileBytes(path, b);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  EXPECT_EQ(lib != nullptr, d.opens) << d.what;
  return lib;
}

}  // namespace

TEST(LibErrors, MissingForeignAndDamagedFiles) {
  const std::wstring missing = TempPath(L"missing.kxl"), text = TempPath(L"text.kxl");
  EXPECT_EQ(KcLibOpen(nullptr, missing.c_str(), KC_LIB_READ, 0), nullptr);
  EXPECT_EQ(KcLibOpen(nullptr, nullptr, KC_LIB_READ, 0), nullptr);
  EXPECT_EQ(KcLibCreate(nullptr, L"", nullptr), KC_LIB_E_BAD_NAME);
  EXPECT_EQ(KcLibCheckFile(nullptr, missing.c_str()), 0);
  SetFileBytes(text, Bytes(5000, 'a'));
  EXPECT_EQ(KcLibOpen(nullptr, text.c_str(), KC_LIB_READ, 0), nullptr);
  EXPECT_EQ(KcLibDelete(nullptr, text.c_str()), KC_LIB_E_NOT_LIBRARY);
  EXPECT_EQ(KcLibFileKind(nullptr, text.c_str()), 0);
  DeleteFileW(text.c_str());

  const std::wstring path = TempPath(L"damaged.kxl");
  ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), nullptr, KC_LIB_FORM_SINGLE_BYTE), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(KcLibEntryOpen(lib, L"", KC_LIB_READWRITE, nullptr), KC_LIB_E_BAD_NAME);
  EXPECT_EQ(KcLibEntryOpen(lib, std::wstring(300, L'n').c_str(), KC_LIB_READWRITE, nullptr), KC_LIB_E_BAD_NAME);
  EXPECT_EQ(KcLibEntryOpen(lib, L"\u4e2d.srw", KC_LIB_READWRITE, nullptr), KC_LIB_E_BAD_NAME);
  EXPECT_EQ(KcLibEntryOpen(lib, L"a.srw", 7, nullptr), KC_LIB_E_BAD_MODE);
  EXPECT_EQ(KcLibEntryOpen(lib, L"absent.srw", KC_LIB_READ, nullptr), KC_LIB_E_NOT_FOUND);
  EXPECT_EQ(KcLibEntryDelete(lib, L"absent.srw"), KC_LIB_E_NOT_FOUND);
  EXPECT_EQ(KcLibEntryRead(nullptr, nullptr, 1), KC_LIB_E_NULL_HANDLE);
  ASSERT_EQ(Put(lib, L"a.srw", Bytes(2000, 5)), 0);
  ASSERT_EQ(Put(lib, L"b.srw", Bytes(10, 6)), 0);
  EXPECT_EQ(KcLibClose(lib), 0);
  const Bytes good = FileBytes(path);

  // The entry a.srw is the root's first; its first block lies behind the header area.
  const size_t root = 1024, firstEntry = root + 32;
  const uint32_t firstBlock = Get32(good, firstEntry + 8);
  const Damage cases[] = {
      {"truncated header", [](Bytes& b) { b.resize(3000); }, false},
      {"wrong product name", [](Bytes& b) { b[6] = 'X'; }, false},
      {"right link past the end", [&](Bytes& b) { Put32(b, root + 12, static_cast<uint32_t>(b.size() + 4096)); },
       false},
      {"right link to itself", [&](Bytes& b) { Put32(b, root + 12, static_cast<uint32_t>(root)); }, false},
      {"entry count too large", [&](Bytes& b) { b[root + 20] = 200; }, false},
      {"name length past the node",
       [&](Bytes& b) {
         b[firstEntry + 22] = 0xFF;
         b[firstEntry + 23] = 0x7F;
       },
       false},
      {"block chain in a circle", [&](Bytes& b) { Put32(b, firstBlock + 4, firstBlock); }, true},
      {"block past the end", [&](Bytes& b) { Put32(b, firstEntry + 8, static_cast<uint32_t>(b.size())); }, true},
      {"used count too large",
       [&](Bytes& b) {
         b[firstBlock + 8] = 0xFF;
         b[firstBlock + 9] = 0xFF;
       },
       true},
  };
  for (const Damage& c : cases) {
    KCLIB damaged = OpenDamaged(path, good, c);
    if (!damaged) continue;
    Bytes body;
    EXPECT_EQ(Get(damaged, L"a.srw", body), KC_LIB_E_DAMAGED) << c.what;
    EXPECT_EQ(Get(damaged, L"b.srw", body), 0) << c.what;
    KcLibClose(damaged);
  }
  DeleteFileW(path.c_str());
}

// The Unicode form: an impossible comment length is refused at open, a data length that
// does not match the chain fails the read, and a file cut inside the data still opens.
TEST(LibErrors, DamagedUnicodeEntries) {
  const std::wstring path = TempPath(L"damaged_u.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(Put(lib, L"a.srw", Bytes(100, 6)), 0);
  ASSERT_EQ(Put(lib, L"b.srw", Bytes(2000, 5), L"note"), 0);
  EXPECT_EQ(KcLibClose(lib), 0);
  const Bytes good = FileBytes(path);

  // b.srw is the root's second entry: behind a.srw's 28 bytes and its name of 6 units.
  const size_t root = 1536, entry = root + 32 + 28 + 12;
  ASSERT_EQ(good[entry + 28], 'b');
  const uint32_t firstBlock = Get32(good, entry + 8);
  auto put16 = [](Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  const Damage cases[] = {
      {"comment length 0xFFFF", [&](Bytes& b) { put16(b, entry + 24, 0xFFFF); }, false},
      {"comment length 600", [&](Bytes& b) { put16(b, entry + 24, 600); }, false},
      {"odd comment length", [&](Bytes& b) { put16(b, entry + 24, 7); }, false},
      {"data and comment length 0",
       [&](Bytes& b) {
         Put32(b, entry + 12, 0);
         put16(b, entry + 24, 0);
       },
       true},
      {"data length short of the chain", [&](Bytes& b) { Put32(b, entry + 12, 2008 - 502); }, true},
      {"file cut inside the data", [&](Bytes& b) { b.resize(firstBlock + 2 * 512 + 100); }, true},
  };
  for (const Damage& c : cases) {
    KCLIB damaged = OpenDamaged(path, good, c);
    if (!damaged) continue;
    EXPECT_EQ(ListAll(damaged).size(), 2u) << c.what;
    Bytes body;
    EXPECT_EQ(Get(damaged, L"b.srw", body), KC_LIB_E_DAMAGED) << c.what;
    EXPECT_EQ(Get(damaged, L"a.srw", body), 0) << c.what;
    EXPECT_EQ(body, Bytes(100, 6)) << c.what;
    KcLibClose(damaged);
  }
  DeleteFileW(path.c_str());
}
