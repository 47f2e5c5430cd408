// The external table as a host reaches it: through gvnetengine.dll's ordinal 100 and
// include/gvnetengine/gvnetengine.h only, with library files made by kxcommon's library writer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dib.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

constexpr int32_t kSentinel = 0x5EAF00D;
constexpr int32_t kKeep = kSentinel;  // the result argument is left as it was
constexpr int kNone = -1;

using Word = uintptr_t;
using Generic = void (*)(void);

// Calls a slot of `argc` 32-bit arguments after the object pointer.
int32_t CallSlot(Generic fn, void* self, int argc, const Word* a) {
  switch (argc) {
    case 0:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*)>(fn)(self);
    case 1:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word)>(fn)(self, a[0]);
    case 2:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word)>(fn)(self, a[0], a[1]);
    case 3:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word)>(fn)(self, a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word)>(fn)(self, a[0], a[1], a[2], a[3]);
    case 5:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word)>(fn)(self, a[0], a[1], a[2],
                                                                                             a[3], a[4]);
    case 6:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word)>(fn)(
          self, a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word)>(fn)(
          self, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word, Word)>(fn)(
          self, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case 9:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word, Word, Word)>(fn)(
          self, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    case 10:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word)>(
          fn)(self, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    case 12:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word,
                                                   Word, Word)>(fn)(self, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                                                    a[7], a[8], a[9], a[10], a[11]);
    case 13:
      return reinterpret_cast<int32_t(GV_STDCALL*)(void*, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word,
                                                   Word, Word, Word)>(fn)(self, a[0], a[1], a[2], a[3], a[4], a[5],
                                                                          a[6], a[7], a[8], a[9], a[10], a[11], a[12]);
    default:
      ADD_FAILURE() << "no caller for " << argc << " arguments";
      return -999;
  }
}

// One slot's rule for a null handle. The handle and the result argument are given by
// their place among the arguments after the object (kNone: the slot takes none); every
// other argument is `fill`. A window slot gets a window handle, the others an instance.
struct NullRule {
  int slot;
  int argc;
  int handle;
  bool window;
  int result;
  int32_t expected;
  int32_t value;
  Word fill = 0;
  bool windowInObjectPlace = false;  // slots 58 and 59
};

// Slots 0, 1 (the object's own) and 60 (a module switch) are tested on their own.
const NullRule kNullRules[] = {
    {2, 13, 11, false, 12, 1, 0},
    {3, 12, 10, false, 11, 1, 0},
    {4, 4, 0, false, kNone, 0, 0},
    {5, 2, 0, false, kNone, 0, 0},
    {6, 2, 0, false, kNone, 0, 0},
    {7, 5, kNone, false, 4, 1, 0},
    {8, 3, kNone, false, 2, 1, 0},
    {9, 5, kNone, false, 4, 1, 0},
    {10, 3, 0, false, 2, 0, 0},
    {11, 3, 1, false, kNone, 0, 0},
    {12, 1, 0, false, kNone, 0, 0},
    {13, 4, 1, false, kNone, 1, 0},
    {14, 3, 0, false, kNone, 0, 0},
    {15, 1, 0, false, kNone, 1, 0},
    {16, 3, 0, false, kNone, 0, 0},
    {17, 3, 0, false, 2, 0, kKeep},
    {18, 3, 0, true, 2, 0, kKeep},
    {19, 2, 0, false, kNone, 1, 0},
    {20, 2, 0, true, kNone, 1, 0},
    {21, 2, kNone, false, kNone, 1, 0},
    {22, 9, kNone, false, 8, 0, 0},
    {23, 6, kNone, false, 5, 0, 0},
    {24, 8, kNone, false, 7, 0, 0},
    {25, 2, 0, true, kNone, 0, 0},
    {26, 5, kNone, false, 4, 1, 0},
    {27, 5, kNone, false, kNone, 0, 0},
    {28, 2, kNone, false, kNone, 1, 0},
    {29, 6, kNone, false, 4, 1, -2},
    {30, 2, kNone, false, kNone, 1, 0},
    {31, 2, 0, true, 1, 0, kKeep},
    {32, 2, 0, true, kNone, 1, 0},
    {33, 4, 0, true, 3, 1, 0},  // no window: nothing was UI-active
    {34, 1, 0, true, kNone, 1, 0},
    {35, 3, 1, false, 2, 0, kKeep},
    {36, 3, 0, false, 2, 1, 0},
    {37, 2, 0, false, 1, 0, -5},
    {38, 3, 0, false, 2, 0, -5},
    {39, 3, 0, false, 2, 0, kKeep},
    {40, 6, 0, false, 5, 0, -5},
    {41, 6, 0, true, 5, 0, -5},
    {42, 6, 0, false, 5, 0, -5},
    {43, 6, 0, true, 5, 0, -5},
    {44, 6, 0, false, 5, 0, -5},
    {45, 6, 0, false, 5, 0, -5},
    {46, 2, 0, false, 1, 0, -5},
    {47, 2, 0, false, 1, 0, -5},
    {48, 2, 0, false, 1, 0, -5},
    {49, 2, 0, false, 1, 0, -5},
    {50, 2, 0, false, 1, 0, -5},
    {51, 2, 0, false, 1, 0, -5},
    {52, 2, 0, false, 1, 0, -5},
    {53, 2, 0, false, 1, 0, -5},
    {54, 2, 0, false, 1, 0, -5},
    {55, 3, 0, false, 2, 0, -5},
    {56, 4, 0, false, 3, 0, -5},
    {57, 1, 0, false, kNone, 0, 0},
    {58, 4, 0, false, kNone, 0, 0, 0, true},
    {59, 4, 0, false, kNone, 0, 0, 0, true},
    {61, 2, kNone, false, 1, 1, kKeep},
    {62, 3, kNone, false, kNone, 1, 0},
    {63, 2, kNone, false, 1, 1, kKeep},
    {64, 3, kNone, false, kNone, 1, 0},
    {65, 2, 0, false, 1, 0, kKeep},
    {66, 2, 0, false, kNone, 1, 0},
    {67, 2, 0, false, kNone, 0, 0},
    {68, 2, 0, false, kNone, 0, 0},
    {69, 3, 0, false, kNone, 0, 0},
    {70, 2, 0, false, 1, 0, kKeep},
    {71, 1, 0, false, kNone, 0, 0},
    {72, 2, 0, false, kNone, 0, 0},
    {73, 5, 0, false, kNone, 0, 0},
    {74, 2, 0, false, kNone, 0, 0},
    {75, 2, 0, false, 1, 0, kKeep},
    {76, 2, 0, false, kNone, 0, 0},
    {77, 3, 0, false, 1, 0, kKeep},
    {78, 3, 0, false, kNone, 0, 0},
    {79, 4, 0, false, 3, 0, -13},
    {80, 2, 0, false, 1, 0, kKeep},
    {81, 3, kNone, false, 2, 0, kKeep},
    {82, 3, kNone, false, 2, 0, kKeep},
    {83, 2, 0, false, 1, 0, -13},
    {84, 3, 0, false, kNone, 0, 0},
    {85, 2, 0, false, kNone, 0, 0},
    {86, 3, 0, false, 2, 0, -13},
    {87, 4, 0, false, 2, 0, kKeep},
    {88, 6, 0, false, 5, 0, kKeep},
    {89, 4, 0, false, 3, 0, -5},
    {90, 4, 0, false, 3, 0, -1},
    {91, 4, kNone, false, 3, 0, -1},
    {92, 2, 0, false, kNone, 0, 0},
    {93, 0, kNone, false, kNone, 1, 0},
    {94, 1, 0, false, kNone, 0, 0},
    {95, 2, 0, false, kNone, 0, 0},
    {96, 2, 0, false, 1, 0, 0},
    {97, 2, 0, false, 1, 0, kKeep},
    {98, 2, 0, false, kNone, 0, 0},
    {99, 2, 0, false, kNone, 0, 0},
    {100, 2, 0, false, kNone, 0, 0},
    {101, 2, 0, false, kNone, 0, 0},
    {103, 3, kNone, false, kNone, 0, 0},
    {104, 6, 0, false, 3, 0, kKeep},
    {105, 5, 0, false, 2, 0, kKeep},
    {106, 4, 0, false, 3, 0, kKeep},
    {107, 2, 0, false, kNone, 0, 0},
    {108, 5, 0, false, 3, 0, 0},
    {109, 4, 0, false, 2, 0, 0},
    {110, 3, 1, false, kNone, 1, 0},
    {111, 10, 0, false, 9, 0, -5},
    {112, 2, 0, false, kNone, 0, 0},
    {114, 4, 0, false, 3, 0, 0},
    {115, 2, 0, false, kNone, 0, 0},
    {116, 2, 1, false, kNone, 0, 0},
    {117, 2, 0, false, 1, 0, kKeep},
    {118, 5, 0, false, 4, 0, -5},
    {119, 5, 0, false, 4, 0, -5},
    {120, 2, 0, false, 1, 0, kKeep},
    {121, 2, 0, false, kNone, 0, 0},
    {122, 1, 0, false, kNone, 0, 0},
    {123, 2, 0, false, kNone, 0, 0},
    {124, 2, 0, false, 1, 0, -5},
    {125, 2, 0, false, kNone, 0, 0},
    {126, 7, 0, false, 6, 0, kKeep},
    {127, 4, 0, false, 3, 0, kKeep},
    {128, 3, 0, false, 2, 0, -5},
    {129, 2, 0, false, 1, 0, -5},
    {130, 2, 0, false, kNone, 0, 0},
    {131, 2, 0, false, kNone, 0, 0},
    {132, 2, 0, false, kNone, 0, 0},
    {133, 4, 0, false, 3, 0, -5},
    {134, 2, 0, false, 1, 0, -5},
    {135, 3, 0, false, 2, 0, 0},
    {136, 2, 0, false, kNone, 0, 0},
    {137, 2, 0, false, 1, 0, kKeep},
    {138, 4, kNone, false, kNone, 1, 0},
    {139, 2, kNone, false, kNone, 1, 0},
    {140, 0, kNone, false, kNone, 1, 0},
    {141, 0, kNone, false, kNone, 0, 0},
    {142, 1, kNone, false, kNone, 1, 0},
    {143, 3, kNone, false, kNone, 1, 0},
    {144, 1, kNone, false, kNone, 1, 0},
    {145, 3, 0, false, kNone, 0, 0, 1},
    {146, 2, 0, false, 1, 0, 1},
    {147, 1, 0, false, kNone, 0, 0},
    {148, 2, 0, false, 1, 0, kKeep},
    {149, 2, 0, false, kNone, 0, 0},
    {150, 1, 0, false, kNone, 0, 0},
    {151, 2, 0, false, kNone, 0, 0},
};

class ExternalTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << kxsupport::Narrow(engine_.Error());
    auto create = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    ASSERT_NE(create, nullptr) << kxsupport::Narrow(engine_.Error());
    table_ = create();
    ASSERT_NE(table_, nullptr);
    vt_ = table_->lpVtbl;
  }
  void TearDown() override {
    for (GVInstance* instance : made_) vt_->DestroyInstance(table_, instance);
    if (table_) {
      EXPECT_EQ(vt_->Release(table_), 1);
    }
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  }

  // A report compiled through slot 9; null (and a failure) when it does not compile.
  GVInstance* Compile(const std::wstring& source) {
    wchar_t error[256] = {};
    GVInstance* instance = nullptr;
    EXPECT_EQ(vt_->Create(table_, source.c_str(), nullptr, error, 0, &instance), 1);
    EXPECT_NE(instance, nullptr) << kxsupport::Narrow(error);
    if (instance) made_.push_back(instance);
    return instance;
  }
  GVInstance* Report(const std::wstring& attributes = L"processing=0") {
    return Compile(L"release 17;\r\ngridvale(" + attributes +
                   L")\r\ndetail(height=60)\r\n"
                   L"table(column=(type=char(20) name=s dbname=\"s\") "
                   L"column=(type=number name=n dbname=\"n\"))\r\n");
  }
  Generic Slot(int slot) const { return reinterpret_cast<const Generic*>(vt_)[slot]; }

  GvEngineModule engine_;
  IKX_GV_ExternalFunctions* table_ = nullptr;
  const IKX_GV_ExternalFunctionsVtbl* vt_ = nullptr;
  std::vector<GVInstance*> made_;
  std::vector<std::wstring> files_;
};

TEST_F(ExternalTable, EverySlotKeepsItsNullHandleRule) {
  std::set<int> covered = {0, 1, 60};
  uint32_t notAnInstance[64] = {};  // a pointer that is no instance
  for (const NullRule& rule : kNullRules) {
    covered.insert(rule.slot);
    for (Word handle : {Word{0}, reinterpret_cast<Word>(notAnInstance)}) {
      int32_t result[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
      Word args[13];
      std::fill(std::begin(args), std::end(args), rule.fill);
      if (rule.handle != kNone) args[rule.handle] = handle;
      if (rule.result != kNone) args[rule.result] = reinterpret_cast<Word>(result);
      void* self = rule.windowInObjectPlace ? nullptr : table_;
      const int32_t got = CallSlot(Slot(rule.slot), self, rule.argc, args);
      EXPECT_EQ(got, rule.expected) << "slot " << rule.slot << " handle " << handle;
      if (rule.result != kNone) {
        EXPECT_EQ(result[0], rule.value) << "slot " << rule.slot << " handle " << handle;
      }
    }
  }
  // Slots without a handle whose answer is the engine's own: 102 and 113.
  covered.insert({102, 113});
  EXPECT_EQ(covered.size(), 152u);
  EXPECT_EQ(vt_->Release(nullptr), 1);
}

TEST_F(ExternalTable, WindowlessSwitchGivesTheOldValue) {
  int32_t old = kSentinel;
  EXPECT_EQ(vt_->SetWindowlessSwitch(table_, 0, &old), 1);
  EXPECT_EQ(old, 1);  // module start-up switched it on
  EXPECT_EQ(vt_->SetWindowlessSwitch(table_, 1, &old), 1);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(vt_->SetWindowlessSwitch(table_, 1, nullptr), 1);
}

// Slot 114 writes a grid report over the instance's columns, named column_N with their
// database names as aliases, in the default fonts; the source compiles. Slot 67 fills a
// rich-text instance's settings record, keeping its last word, and refuses other styles.
TEST_F(ExternalTable, GridSyntaxAndRichTextSettings) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  wchar_t* text = nullptr;
  ASSERT_EQ(vt_->GenerateGridSyntax(table_, instance, L"select s, n from t", nullptr, &text), 1);
  ASSERT_NE(text, nullptr);
  const std::wstring source = text;
  EXPECT_EQ(vt_->PoolFree(table_, instance, text), 1);
  for (const wchar_t* part : {L"name=column_1 dbname=\"column_1\" dbalias=\"s\"", L"dbalias=\"n\"",
                              L"font.face=\"Tahoma\"", L"retrieve=\"select s, n from t\""})
    EXPECT_NE(source.find(part), std::wstring::npos) << kxsupport::Narrow(part) << "\n" << kxsupport::Narrow(source);
  EXPECT_NE(Compile(source), nullptr);

  unsigned char record[170];
  memset(record, 0x5A, sizeof record);
  EXPECT_EQ(vt_->GetRichTextSettings(table_, instance, record), 0) << "a grid report has no rich-text settings";
  EXPECT_EQ(record[0], 0x5A);
  GVInstance* rich = Compile(
      L"release 17;\r\ngridvale(processing=7 richtext.toolbar=yes)\r\ndetail(text=\"body\")\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\"))\r\n");
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(vt_->GetRichTextSettings(table_, rich, nullptr), 0);
  ASSERT_EQ(vt_->GetRichTextSettings(table_, rich, record), 1);
  int32_t fields[41];
  memcpy(fields, record, sizeof fields);
  EXPECT_EQ(fields[29], 1) << "the constant word";
  EXPECT_EQ(fields[0], 0);
  EXPECT_EQ(record[166], 0x5A) << "the last word is kept";
}

// Slot 68 gives a rich-text instance its run-time side in the host's window of the class
// slot 66 names: the window's instance word holds the instance afterwards. Another
// style, a window of another class, a missing window and a second attach change nothing.
TEST_F(ExternalTable, RichTextWindowIsAttached) {
  GVInstance* rich = Compile(
      L"release 17;\r\ngridvale(processing=7)\r\ndetail(text=\"body\")\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\"))\r\ndata(\"b\", \"a\")\r\n");
  ASSERT_NE(rich, nullptr);
  GVCreateRecord create = {};
  ASSERT_EQ(vt_->PrepareCreateRecord(table_, rich, &create), 1);
  ASSERT_NE(create.className, nullptr);
  // The host makes the window with the settings record as its creation parameter.
  alignas(4) unsigned char settings[170] = {};
  std::vector<unsigned char> parameters(796, 0);
  void* block = parameters.data();
  memcpy(settings + 166, &block, sizeof block);
  ASSERT_EQ(vt_->GetRichTextSettings(table_, rich, settings), 1);
  HWND window = CreateWindowExW(0, create.className, L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), settings);
  ASSERT_NE(window, nullptr);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  GVInstance* grid = Report();
  ASSERT_NE(grid, nullptr);

  EXPECT_EQ(vt_->AttachRichTextWindow(table_, grid, window), 0) << "a grid report";
  EXPECT_EQ(vt_->AttachRichTextWindow(table_, rich, other), 0) << "a window of another class";
  EXPECT_EQ(vt_->AttachRichTextWindow(table_, rich, nullptr), 0);
  EXPECT_EQ(vt_->AttachRichTextWindow(table_, nullptr, window), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 0), 0);
  EXPECT_EQ(vt_->AttachRichTextWindow(table_, rich, window), 1);
  EXPECT_EQ(GetWindowLongPtrW(window, 0), reinterpret_cast<LONG_PTR>(rich));
  EXPECT_EQ(vt_->AttachRichTextWindow(table_, rich, window), 0) << "attached already";
  DestroyWindow(other);
  DestroyWindow(window);
}

// Slot 91 writes the client-script library: the same file as gvGenerateScriptLibrary, with
// the group bits of its first word and the option bits of its second.
TEST_F(ExternalTable, ClientScriptLibraryIsWritten) {
  auto generate = engine_.ByName<GV_PFN_gvGenerateScriptLibrary>("gvGenerateScriptLibrary");
  ASSERT_NE(generate, nullptr);
  const std::wstring slot = kxsupport::FreshTempPath(L"kx_extlib_", L"slot.js");
  const std::wstring entry = kxsupport::FreshTempPath(L"kx_extlib_", L"entry.js");
  files_.push_back(slot);
  files_.push_back(entry);
  int32_t status = 99;
  EXPECT_EQ(vt_->WriteClientScriptLibrary(table_, slot.c_str(), 0xF0 | 4, 0x4 | 3, &status), 1);
  EXPECT_EQ(status, 0);
  int32_t expected = 99;
  EXPECT_EQ(generate(entry.c_str(), 4, 3, &expected), 1);
  EXPECT_EQ(expected, 0);
  const std::string written = kxsupport::ReadFileBytes(slot);
  EXPECT_GT(written.size(), 100u);
  EXPECT_EQ(written, kxsupport::ReadFileBytes(entry));
  // A file that cannot be made: -2 stored, 1 returned.
  status = 99;
  const std::wstring folder = kxsupport::FreshTempPath(L"kx_extlib_", L"missing");
  EXPECT_EQ(vt_->WriteClientScriptLibrary(table_, (folder + L"\\lib.js").c_str(), 1, 0, &status), 1);
  EXPECT_EQ(status, -2);
}

// A library made by kxcommon's writer: report entries, a source entry and comments with
// tabs and line breaks.
class ExternalLibrary : public ExternalTable {
 protected:
  std::wstring MakeLibrary(const wchar_t* name) {
    const std::wstring path = kxsupport::FreshTempPath(L"kx_extlib_", name);
    files_.push_back(path);
    KCPOOL pool = KcPoolCreate(0);
    EXPECT_EQ(KcLibCreate(pool, path.c_str(), L"test library"), 0);
    KCLIB library = KcLibOpen(pool, path.c_str(), KC_LIB_READWRITE, 0);
    EXPECT_NE(library, nullptr);
    struct Entry {
      const wchar_t* name;
      const wchar_t* comment;
    };
    for (const Entry& e : {Entry{L"orders.gvo", L"all\torders\r\nby date"}, Entry{L"items.gvo", L"plain"},
                           Entry{L"source.srd", L"the\nsource"}}) {
      KcLibEntryRecord record{};
      wcscpy(record.comment, e.comment);
      record.time = kStamp;
      EXPECT_EQ(KcLibEntryOpen(library, e.name, KC_LIB_READWRITE, &record), 0);
      EXPECT_EQ(KcLibEntryWrite(library, "x", 1), 1);
      EXPECT_EQ(KcLibEntryClose(library), 0);
    }
    KcLibClose(library);
    KcPoolDestroy(pool);
    return path;
  }
  // The entry time as the listing shows it: local time, "mm/dd/yyyy hh:mm:ss".
  static std::wstring StampText() {
    const ULONGLONG ticks = (static_cast<ULONGLONG>(kStamp) + 11644473600ULL) * 10000000ULL;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local{};
    SYSTEMTIME t{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
    wchar_t text[32];
    swprintf(text, 32, L"%02u/%02u/%04u %02u:%02u:%02u", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
    return text;
  }
  static std::set<std::wstring> Split(const std::wstring& text, const std::wstring& separator) {
    std::set<std::wstring> parts;
    for (size_t from = 0;;) {
      const size_t at = text.find(separator, from);
      parts.insert(text.substr(from, at - from));
      if (at == std::wstring::npos) return parts;
      from = at + separator.size();
    }
  }
  std::wstring List(int lengthSlot, const std::wstring& path) {
    int32_t length = kSentinel;
    auto lengthOf = lengthSlot == 61 ? vt_->GetLibraryEntryListLength : vt_->GetLibraryEntryDetailsLength;
    auto textOf = lengthSlot == 61 ? vt_->GetLibraryEntryList : vt_->GetLibraryEntryDetails;
    EXPECT_EQ(lengthOf(table_, path.c_str(), &length), 1);
    std::wstring text(static_cast<size_t>(length) + 1, L'?');
    EXPECT_EQ(textOf(table_, path.c_str(), text.data(), length + 1), 1);
    EXPECT_EQ(wcslen(text.c_str()), static_cast<size_t>(length));
    return text.c_str();
  }

  static constexpr uint32_t kStamp = 1700000000;
};

TEST_F(ExternalLibrary, EntryNamesOfReports) {
  const std::wstring path = MakeLibrary(L"reports.kxl");
  EXPECT_EQ(Split(List(61, path), L"\t"), (std::set<std::wstring>{L"orders", L"items"}));
}

// Details: a .kxl library lists its source entries, any other extension (or none) its
// report entries; tabs and line breaks of a comment become spaces.
TEST_F(ExternalLibrary, DetailsByExtension) {
  const std::wstring stamp = StampText();
  const std::wstring kxl = MakeLibrary(L"app.KXL");
  EXPECT_EQ(List(63, kxl), L"source\t" + stamp + L"\tthe source");
  for (const wchar_t* name : {L"app.pbx", L"noextension"}) {
    const std::wstring other = MakeLibrary(name);
    EXPECT_EQ(Split(List(63, other), L"\r\n"),
              (std::set<std::wstring>{L"orders\t" + stamp + L"\tall orders  by date", L"items\t" + stamp + L"\tplain"}))
        << kxsupport::Narrow(name);
  }
}

TEST_F(ExternalLibrary, ShortBuffersAndMissingLibraries) {
  const std::wstring path = MakeLibrary(L"short.kxl");
  wchar_t buffer[5];
  wmemset(buffer, L'?', 5);
  EXPECT_EQ(vt_->GetLibraryEntryDetails(table_, path.c_str(), buffer, 5), 1);
  EXPECT_STREQ(buffer, L"sour");
  EXPECT_EQ(vt_->GetLibraryEntryList(table_, path.c_str(), buffer, 1), 1);
  EXPECT_STREQ(buffer, L"");
  wmemset(buffer, L'?', 5);
  EXPECT_EQ(vt_->GetLibraryEntryList(table_, path.c_str(), buffer, 0), 1);  // nothing done
  EXPECT_EQ(buffer[0], L'?');

  const std::wstring missing = kxsupport::FreshTempPath(L"kx_extlib_", L"missing.kxl");
  int32_t length = kSentinel;
  EXPECT_EQ(vt_->GetLibraryEntryListLength(table_, missing.c_str(), &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(vt_->GetLibraryEntryDetails(table_, missing.c_str(), buffer, 5), 0);
  EXPECT_STREQ(buffer, L"");
}

// The creation record of a host-created control, without an instance and for the
// style rules of one.
TEST_F(ExternalTable, CreationRecord) {
  GVCreateRecord record{nullptr, 0x1, 0, nullptr, 7, 8};
  EXPECT_EQ(vt_->PrepareCreateRecord(table_, nullptr, &record), 1);
  EXPECT_STREQ(record.className, L"rerizir170");
  EXPECT_EQ(record.style, 0x1001u);
  EXPECT_EQ(record.reserved5, 0);
  EXPECT_EQ(record.reserved6, 0);
  EXPECT_EQ(vt_->PrepareCreateRecord(table_, nullptr, nullptr), 1);

  struct Case {
    const wchar_t* processing;
    uint32_t style;
    uint32_t style_after;
    uint32_t exStyle_after;
  };
  const uint32_t rtlReading = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
  for (const Case& c :
       {Case{L"0", 0x1, 0x1 + 0x101000 + 0x6000000, 0}, Case{L"0", 0x800, 0x800 | 0x1000 | 0x6000000, rtlReading},
        Case{L"9", 0x800, 0x800 | 0x1000 | 0x6000000, WS_EX_LAYOUTRTL}}) {
    GVInstance* instance = Report(std::wstring(L"processing=") + c.processing);
    ASSERT_NE(instance, nullptr);
    GVCreateRecord r{nullptr, c.style, c.exStyle_after == WS_EX_LAYOUTRTL ? rtlReading : 0, nullptr, 1, 1};
    EXPECT_EQ(vt_->PrepareCreateRecord(table_, instance, &r), 1);
    EXPECT_STREQ(r.className, L"rerizir170");
    EXPECT_EQ(r.style, c.style_after) << kxsupport::Narrow(c.processing);
    EXPECT_EQ(r.exStyle, c.exStyle_after) << kxsupport::Narrow(c.processing);
    EXPECT_EQ(r.createParam, instance);
  }
}

// The presentation code by style, and 7 for an N-up report of any style but 2.
TEST_F(ExternalTable, PresentationCode) {
  struct Case {
    int style;
    int rowsPerDetail;
    int32_t code;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 2}, Case{2, 1, 6}, Case{3, 1, 4}, Case{5, 1, 9}, Case{8, 1, 10},
                        Case{9, 1, 11}, Case{0, 2, 7}, Case{1, 3, 7}, Case{2, 2, 6}}) {
    GVInstance* instance =
        Report(L"processing=" + std::to_wstring(c.style) + L" rows_per_detail=" + std::to_wstring(c.rowsPerDetail));
    ASSERT_NE(instance, nullptr);
    int32_t code = kSentinel;
    EXPECT_EQ(vt_->GetPresentationCode(table_, instance, &code), 1);
    EXPECT_EQ(code, c.code) << "style " << c.style << " rows per detail " << c.rowsPerDetail;
  }
}

// The prototype list: its length, and a buffer too short for the second prototype gets
// only the first.
TEST_F(ExternalTable, FunctionPrototypeLists) {
  int32_t length = kSentinel;
  EXPECT_EQ(vt_->GetFunctionPrototypeListLength(table_, 0, &length), 1);
  ASSERT_GT(length, 0);
  std::wstring all(static_cast<size_t>(length) + 1, L'?');
  EXPECT_EQ(vt_->GetFunctionPrototypeList(table_, 0, all.data(), length + 1), 1);
  all.resize(wcslen(all.c_str()));
  EXPECT_EQ(all.size(), static_cast<size_t>(length));
  EXPECT_EQ(std::count(all.begin(), all.end(), L'\t'), 132);

  const std::wstring first = all.substr(0, all.find(L'\t'));
  std::wstring shortBuffer(first.size() + 2, L'?');
  EXPECT_EQ(vt_->GetFunctionPrototypeList(table_, 0, shortBuffer.data(), static_cast<int32_t>(first.size() + 2)), 1);
  EXPECT_EQ(std::wstring(shortBuffer.c_str()), first);
  EXPECT_EQ(vt_->GetFunctionPrototypeListLength(table_, -4, &length), 1);
  EXPECT_EQ(length, static_cast<int32_t>(all.size()));  // negative ranges count as 0
  EXPECT_EQ(vt_->GetFunctionPrototypeListLength(table_, 0, nullptr), 0);
  EXPECT_EQ(vt_->GetFunctionPrototypeList(table_, 0, shortBuffer.data(), 0), 0);
}

// Expression checks: a valid expression, and a refused one whose message is cut to the
// buffer.
TEST_F(ExternalTable, CheckExpression) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  int32_t valid = kSentinel;
  wchar_t error[8];
  wmemset(error, L'?', 8);
  struct Case {
    const wchar_t* text;
    int32_t code;
    int32_t valid;
  };
  // Codes map to the parser's expected types: 0 boolean, 2 number, 4 string.
  for (const Case& c :
       {Case{L"n > 1", 0, 1}, Case{L"n + 1", 2, 1}, Case{L"s + 'x'", 4, 1}, Case{L"n + 1", 0, 0}, Case{L"s", 2, 0}}) {
    valid = kSentinel;
    EXPECT_EQ(vt_->CheckExpression(table_, instance, c.text, c.code, &valid, nullptr, 0), 1);
    EXPECT_EQ(valid, c.valid) << kxsupport::Narrow(c.text) << " code " << c.code;
  }
  EXPECT_EQ(vt_->CheckExpression(table_, instance, L"n + 1", 2, &valid, error, 8), 1);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(error[0], L'?');
  EXPECT_EQ(vt_->CheckExpression(table_, instance, L"(n + 1", 2, &valid, error, 8), 1);
  EXPECT_EQ(valid, 0);
  EXPECT_GT(wcslen(error), 0u);
  EXPECT_LE(wcslen(error), 7u);
  EXPECT_EQ(vt_->CheckExpression(table_, instance, nullptr, 0, &valid, error, 8), 0);
}

// Filter checks: a boolean over the columns passes; anything else is refused with the
// checker's message, cut to the buffer.
TEST_F(ExternalTable, VerifyFilter) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  int32_t valid = kSentinel;
  wchar_t error[256];
  EXPECT_EQ(vt_->VerifyFilter(table_, instance, L"n > 1 and s = 'a'", &valid, error, 256), 1);
  EXPECT_EQ(valid, 1);
  for (const wchar_t* bad : {L"n + 1", L"sum(n for all) > 1", L"(n > 1"}) {
    wmemset(error, L'?', 256);
    valid = kSentinel;
    EXPECT_EQ(vt_->VerifyFilter(table_, instance, bad, &valid, error, 256), 1);
    EXPECT_EQ(valid, 0) << kxsupport::Narrow(bad);
    EXPECT_GT(wcslen(error), 0u) << kxsupport::Narrow(bad);
    EXPECT_LT(wcslen(error), 256u);
  }
  GVInstance* withBlob = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=number name=n dbname=\"n\") column=(type=blob name=b dbname=\"b\"))\r\n");
  ASSERT_NE(withBlob, nullptr);
  EXPECT_EQ(vt_->VerifyFilter(table_, withBlob, L"isnull(b)", &valid, error, 256), 1);
  EXPECT_EQ(valid, 0);  // blob columns take no part in a filter
  EXPECT_EQ(vt_->VerifyFilter(table_, withBlob, L"isnull(n)", &valid, error, 256), 1);
  EXPECT_EQ(valid, 1);
  wchar_t small[4];
  EXPECT_EQ(vt_->VerifyFilter(table_, instance, L"n + 1", &valid, small, 4), 1);
  EXPECT_EQ(wcslen(small), 3u);
  EXPECT_EQ(vt_->VerifyFilter(table_, instance, L"n > 1", nullptr, small, 4), 0);
}

// The host's function hook: an expression naming a function the engine does not know
// asks the hook, also when the hook was set after the compile.
int HostTwice(const wchar_t* name, int count, const uint16_t*, void**, void* result, int evaluate) {
  if (wcscmp(name, L"twice") != 0 || count != 1) return 0;
  if (!evaluate) *static_cast<int32_t*>(result) = 4;  // a number
  return 1;
}

TEST_F(ExternalTable, ExternalFunctionHookIsAsked) {
  for (bool checked : {false, true}) {
    GVInstance* instance = Report();
    ASSERT_NE(instance, nullptr);
    int32_t valid = kSentinel;
    EXPECT_EQ(vt_->CheckExpression(table_, instance, L"twice(n) > 1", 0, &valid, nullptr, 0), 1);
    EXPECT_EQ(valid, 0);
    auto set = checked ? vt_->SetExternalFunctionHookChecked : vt_->SetExternalFunctionHook;
    EXPECT_EQ(set(table_, instance, reinterpret_cast<void*>(&HostTwice)), 1);
    EXPECT_EQ(vt_->CheckExpression(table_, instance, L"twice(n) > 1", 0, &valid, nullptr, 0), 1);
    EXPECT_EQ(valid, 1) << "checked " << checked;
    EXPECT_EQ(vt_->CheckExpression(table_, instance, L"thrice(n) > 1", 0, &valid, nullptr, 0), 1);
    EXPECT_EQ(valid, 0);
  }
}

// A function neither the engine nor the host's hook knows is refused with a message
// that names it as it was written: in a sort key (checked as a value of any type), in a
// boolean, and in a filter.
TEST_F(ExternalTable, AnUnknownFunctionIsNamedInTheMessage) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  struct Case {
    const wchar_t* text;
    int32_t code;
    const wchar_t* message;
  };
  for (bool hooked : {false, true}) {
    if (hooked) {
      EXPECT_EQ(vt_->SetExternalFunctionHook(table_, instance, reinterpret_cast<void*>(&HostTwice)), 1);
    }
    for (const Case& c : {Case{L"NoSuch(s)", -1, L"'NoSuch' is not a known function."},
                          Case{L"twice(n) + thrice(n) > 1", 0, L"'thrice' is not a known function."},
                          Case{L"upper(s) + nosuch(s)", 4, L"'nosuch' is not a known function."}}) {
      int32_t valid = kSentinel;
      wchar_t error[256];
      wmemset(error, L'?', 256);
      EXPECT_EQ(vt_->CheckExpression(table_, instance, c.text, c.code, &valid, error, 256), 1);
      EXPECT_EQ(valid, 0) << kxsupport::Narrow(c.text);
      // Without the hook twice() is as unknown as thrice(), and named first.
      const std::wstring wanted = !hooked && c.code == 0 ? L"'twice' is not a known function." : c.message;
      EXPECT_EQ(std::wstring(error), wanted) << kxsupport::Narrow(c.text) << " hooked " << hooked;
    }
    int32_t valid = kSentinel;
    wchar_t error[256] = {};
    EXPECT_EQ(vt_->VerifyFilter(table_, instance, L"nosuch(n) > 1", &valid, error, 256), 1);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(std::wstring(error), L"'nosuch' is not a known function.");
  }
}

// The setting words of a live report are stored; the one that 147 clears reads 0.
TEST_F(ExternalTable, SettingWords) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  for (auto set : {vt_->SetReportWordA, vt_->SetReportWordB, vt_->SetReportWordC, vt_->SetControlWordA,
                   vt_->SetControlWordB, vt_->SetExternalFunctionContext})
    EXPECT_EQ(set(table_, instance, 7), 1);
  EXPECT_EQ(vt_->SetControlWordB(table_, instance, 7), 1);  // unchanged: no repaint
  EXPECT_EQ(vt_->SetReportWordE(table_, instance), 1);
  EXPECT_EQ(vt_->SetRetrieveHook(table_, instance, reinterpret_cast<void*>(&HostTwice)), 1);
  int32_t flag = kSentinel;
  EXPECT_EQ(vt_->ClearReportWordD(table_, instance), 1);
  EXPECT_EQ(vt_->GetReportWordD(table_, instance, &flag), 1);
  EXPECT_EQ(flag, 0);
}

// Which statements take query criteria: the engine's select form without UNION and a
// plain SELECT without UNION or a nested SELECT; one in a text, quoted name or comment
// does not count.
TEST_F(ExternalTable, QueryModeAllowed) {
  struct Case {
    const wchar_t* text;
    int32_t allowed;
  };
  for (const Case& c :
       {Case{L"select a from t", 1}, Case{L" ( SELECT a from t)", 1}, Case{L"KXSELECT(TABLE(NAME=\"t\"))", 1},
        Case{L"select a from t union select b from u", 0}, Case{L"select a from t\r\nUNION ALL select b from u", 0},
        Case{L"select 'union' from t", 1}, Case{L"select \"union\" from t", 1}, Case{L"select a -- union\r\nfrom t", 1},
        Case{L"select a /* union */ from t", 1}, Case{L"select a from reunion", 1}, Case{L"selected", 0},
        Case{L"select a from t where b in (select b from u)", 0},
        Case{L"KXSELECT(TABLE(NAME=\"t\") UNION TABLE(NAME=\"u\"))", 0}, Case{L"exec proc", 0}, Case{L"", 0},
        Case{nullptr, 0}}) {
    int32_t flag = kSentinel;
    EXPECT_EQ(vt_->QueryModeAllowed(table_, c.text, &flag), 1);
    EXPECT_EQ(flag, c.allowed) << (c.text ? kxsupport::Narrow(c.text) : "null");
  }
  EXPECT_EQ(vt_->QueryModeAllowed(table_, L"select a from t", nullptr), 1);
}

// The data text of a report: its describe of the data, in the source's pool.
TEST_F(ExternalTable, CopyDataText) {
  GVInstance* instance = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\") column=(type=number name=n dbname=\"n\"))\r\n"
      L"data(\"Alice\" 1, \"Bob\" 2)\r\n");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(vt_->InitData(table_, instance), 1);
  wchar_t* text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(vt_->CopyDataText(table_, &text, instance), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"Alice\t1\r\nBob\t2");
  EXPECT_EQ(vt_->PoolFree(table_, instance, text), 1);
  EXPECT_EQ(vt_->CopyDataText(table_, nullptr, instance), 0);
}

// Nested reports and column child controls do not exist yet: no child is found, no
// cursor column is counted and the arrays are left as they were.
TEST_F(ExternalTable, NoChildrenYet) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  GVInstance* child = instance;
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(vt_->GetNestedReportChild(table_, instance, L"s", 1, &child, &window), 0);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(vt_->ReleaseNestedChild(table_, 0, instance, 1), 1);
  int16_t count = 9;
  EXPECT_EQ(vt_->CountCursorColumns(table_, instance, &count), 1);
  EXPECT_EQ(count, 0);
  const HWND untouched = reinterpret_cast<HWND>(1);
  HWND windows[2] = {untouched, untouched};
  int32_t ids[2] = {kSentinel, kSentinel};
  EXPECT_EQ(vt_->ListCursorColumnWindows(table_, instance, windows), 1);
  EXPECT_EQ(vt_->ListCursorColumnIds(table_, instance, ids), 1);
  EXPECT_EQ(windows[0], untouched);
  EXPECT_EQ(ids[0], kSentinel);
}

// Empty rows up to a total: the primary and the filter buffer grow, other kinds and a
// count of 0 do nothing.
TEST_F(ExternalTable, AppendEmptyRows) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  auto rowExists = [&](int32_t row, int32_t buffer) {
    int32_t length = kSentinel;
    vt_->GetItemLength(table_, instance, row, 1, buffer, 0, &length);
    return length != -1;
  };
  EXPECT_FALSE(rowExists(1, 0));
  EXPECT_EQ(vt_->AppendEmptyRows(table_, instance, 1, 150), 1);
  EXPECT_TRUE(rowExists(150, 0));
  EXPECT_FALSE(rowExists(151, 0));
  EXPECT_EQ(vt_->AppendEmptyRows(table_, instance, 1, 120), 1);  // a total: nothing to add
  EXPECT_FALSE(rowExists(151, 0));
  EXPECT_EQ(vt_->AppendEmptyRows(table_, instance, 2, 3), 1);
  EXPECT_TRUE(rowExists(3, 2));
  EXPECT_FALSE(rowExists(4, 2));
  EXPECT_EQ(vt_->AppendEmptyRows(table_, instance, 3, 5), 1);
  EXPECT_EQ(vt_->AppendEmptyRows(table_, nullptr, 1, 0), 1);
}

// Pool slots free only blocks of the instance's own pool.
TEST_F(ExternalTable, PoolSlotsFreeOnlyOwnBlocks) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  void* block = nullptr;
  EXPECT_EQ(vt_->PoolAlloc(table_, instance, 40, &block), 1);
  ASSERT_NE(block, nullptr);
  KCPOOL other = KcPoolCreate(0);
  void* foreign = KcPoolAlloc(other, 40, nullptr);
  EXPECT_EQ(vt_->PoolFree(table_, instance, foreign), 1);
  EXPECT_EQ(KcPoolOwns(other, foreign), 1);  // still there
  EXPECT_EQ(vt_->PoolFreeIn(table_, other, block), 1);
  EXPECT_EQ(vt_->PoolFree(table_, instance, block), 1);
  EXPECT_EQ(vt_->PoolFreeIfAny(table_, other, foreign), 1);
  EXPECT_EQ(KcPoolOwns(other, foreign), 0);
  KcPoolDestroy(other);
}

// The checked instance-word slots work on a live instance.
TEST_F(ExternalTable, ModeBitsAndSharing) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  int32_t flag = kSentinel;
  EXPECT_EQ(vt_->SetModeBit8000000(table_, instance, 1), 1);
  EXPECT_EQ(vt_->GetModeBit8000000(table_, instance, &flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(vt_->SetModeBit8000000(table_, instance, 2), 1);  // only 1 sets it
  EXPECT_EQ(vt_->GetModeBit8000000(table_, instance, &flag), 1);
  EXPECT_EQ(flag, 0);
  int32_t flags = kSentinel;
  EXPECT_EQ(vt_->SetRightToLeft(table_, instance, 0x101), 1);  // the low byte counts
  EXPECT_EQ(vt_->GetInstanceFlags(table_, instance, &flags, 0), 1);
  EXPECT_EQ(flags & 0x800, 0x800);
  EXPECT_EQ(vt_->SetRightToLeft(table_, instance, 0x100), 1);
  EXPECT_EQ(vt_->GetInstanceFlags(table_, instance, &flags, 0), 1);
  EXPECT_EQ(flags & 0x800, 0);
  EXPECT_EQ(vt_->IsNotSharing(table_, instance, &flag), 1);
  EXPECT_EQ(flag, 1);
  GVInstance* primary = instance;
  EXPECT_EQ(vt_->GetSharePrimary(table_, instance, &primary), 1);
  EXPECT_EQ(primary, nullptr);
}

// A layout is empty while the detail band and the first group's bands hold no object.
TEST_F(ExternalTable, EmptyLayout) {
  int32_t flag = kSentinel;
  GVInstance* empty = Report();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(vt_->IsEmptyLayout(table_, empty, &flag), 1);
  EXPECT_EQ(flag, 1);
  GVInstance* filled = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\"))\r\n"
      L"text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t)\r\n");
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(vt_->IsEmptyLayout(table_, filled, &flag), 1);
  EXPECT_EQ(flag, 0);
}

// Band heights by name: the fixed bands, the detail at a row, and group bands by level
// number ("trailer.2" is the group of level 1).
TEST_F(ExternalTable, BandHeights) {
  GVInstance* instance = Compile(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\nsummary(height=7)\r\n"
      L"footer(height=9)\r\ndetail(height=30)\r\n"
      L"table(column=(type=char(20) name=g dbname=\"g\"))\r\n"
      L"group(level=1 header.height=11 trailer.height=12 by=(\"g\"))\r\n"
      L"group(level=2 header.height=13 trailer.height=14 by=(\"g\"))\r\n");
  ASSERT_NE(instance, nullptr);
  struct Case {
    const wchar_t* band;
    int32_t height;
  };
  for (const Case& c : {Case{L"header", 20}, Case{L"Summary", 7}, Case{L"footer", 9}, Case{L"detail", 30},
                        Case{L"header.1", 11}, Case{L"trailer.1", 12}, Case{L"header.2", 13}, Case{L"trailer.2", 14},
                        Case{L"trailer.3", 0}, Case{L"background", 0}}) {
    int32_t height = kSentinel;
    EXPECT_EQ(vt_->GetBandHeight(table_, instance, c.band, 1, &height), 1);
    EXPECT_EQ(height, c.height) << kxsupport::Narrow(c.band);
  }
}

// Connection text lengths: the password's is never given.
TEST_F(ExternalTable, PasswordLengthIsNotGiven) {
  GVInstance* instance = Report();
  ASSERT_NE(instance, nullptr);
  int32_t length = kSentinel;
  EXPECT_EQ(vt_->GetTransTextLength3(table_, instance, &length), 1);
  EXPECT_EQ(length, -5);
}

// The report-graph factory makes no object; the stand-alone one makes an object that
// holds no graph until slot 165 and is freed by slot 0.
// The graph externals on a report with a graph object: it has a graph, the refresh builds
// its graph, the option flag reads it, and the hit test finds the graph by name.
TEST_F(ExternalTable, GraphObjectSlots) {
  GVInstance* instance = Compile(
      L"release 17;\r\ngridvale(units=1)\r\nsummary(height=220)\r\n"
      L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount dbname=\"amount\"))\r\n"
      L"graph(band=summary name=g x=\"0\" y=\"0\" height=\"200\" width=\"300\" graphtype=\"2\" category=\"dept\""
      L" values=\"sum(amount for graph)\")\r\ndata(\"a\" 1, \"b\" 2)\r\n");
  ASSERT_NE(instance, nullptr);
  GVInstance* plain = Report();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(vt_->HasGraph(table_, instance), 1);
  EXPECT_EQ(vt_->HasGraph(table_, plain), 0);
  EXPECT_EQ(vt_->RefreshGraphs(table_, instance), 1);
  EXPECT_EQ(vt_->RefreshGraphs(table_, nullptr), 0);
  int32_t flag = kSentinel, status = kSentinel;
  EXPECT_EQ(vt_->GetGraphOption(table_, instance, L"g", &flag, &status), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(status, 0);
  flag = status = kSentinel;
  EXPECT_EQ(vt_->GetGraphOption(table_, instance, L"nothing", &flag, &status), 1);
  EXPECT_EQ(flag, kSentinel);
  EXPECT_EQ(status, -5);
  int32_t data = kSentinel, part = kSentinel, series = kSentinel;
  EXPECT_EQ(vt_->GraphObjectAtPoint(table_, instance, L"nothing", 10, 10, &data, &part, &series), 1);
  EXPECT_EQ(series, -14);
  EXPECT_EQ(data, kSentinel);
  // A point inside the graph object hits some part of its graph.
  EXPECT_EQ(vt_->GraphObjectAtPoint(table_, instance, L"G", 150, 100, &data, &part, &series), 1);
  EXPECT_NE(series, -14);
  EXPECT_NE(part, kSentinel);
}

TEST_F(ExternalTable, GraphFactories) {
  auto reportGraphs = engine_.ByOrdinal<GV_PFN_GV_CreateGraphFunctions>(GV_ORDINAL_GV_CreateGraphFunctions);
  auto graphs = engine_.ByOrdinal<GV_PFN_CreateGraphFunctions>(GV_ORDINAL_CreateGraphFunctions);
  ASSERT_NE(reportGraphs, nullptr);
  ASSERT_NE(graphs, nullptr);
  EXPECT_EQ(reportGraphs(nullptr), 0);
  IKX_GV_GraphFunctions* a = nullptr;
  ASSERT_EQ(reportGraphs(&a), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lpVtbl->Release(a), 1);
  EXPECT_EQ(graphs(nullptr), 0);
  IKX_GraphFunctions* b = nullptr;
  ASSERT_EQ(graphs(&b), 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->lpVtbl->IsValid(b), 0);
  BGRGRAPHSETTINGS settings{};
  settings.useDefaults = 1;
  settings.width = 200;
  settings.height = 100;
  EXPECT_NE(b->lpVtbl->CreateGraph(b, &settings), nullptr);
  EXPECT_EQ(b->lpVtbl->IsValid(b), 1);
  EXPECT_NE(b->lpVtbl->CreateGraph(b, &settings), nullptr);  // the first graph and its pool go first
  EXPECT_EQ(b->lpVtbl->CreateGraph(b, nullptr), nullptr);
  EXPECT_EQ(b->lpVtbl->IsValid(b), 0);
  const IKX_GraphFunctionsVtbl* table = b->lpVtbl;
  EXPECT_EQ(table->Release(b), 1);
  EXPECT_EQ(table->Release(nullptr), 1);
}

}  // namespace

// Slot 84 paints the control into the host's own device context at the rectangle's size.
TEST_F(ExternalTable, PaintToDevicePaintsTheControlIntoTheHostsContext) {
  GVInstance* instance = Report(L"processing=0 color=255");
  ASSERT_NE(instance, nullptr);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  HWND window = nullptr;
  vt_->CreateControlEx(table_, 0, L"rerizir170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent, 1, 0, instance,
                       &window);
  ASSERT_NE(window, nullptr);
  kxsupport::Dib dib(60, 40);
  const RECT rect = {0, 0, 60, 40};
  EXPECT_EQ(vt_->PaintToDevice(table_, instance, dib.dc(), &rect), 1);
  EXPECT_EQ(dib.Count(RGB(255, 0, 0), 0, 0, 60, 40), 60 * 40);
  EXPECT_EQ(vt_->PaintToDevice(table_, nullptr, dib.dc(), &rect), 0);
  DestroyWindow(parent);
}

namespace {

// Slots 2 and 3 make the control window of a live instance; slots 58 and 25 reach it.
TEST_F(ExternalTable, ControlWindowsOfInstances) {
  GVInstance* first = Report();
  GVInstance* second = Report();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The windows own their instances from now on.
  made_.clear();
  HWND extended = nullptr, plain = nullptr;
  EXPECT_EQ(vt_->CreateControlEx(table_, 0, L"ignored", L"", WS_POPUP, 0, 0, 200, 100, nullptr, 0, 0, first, &extended),
            1);
  EXPECT_EQ(vt_->CreateControl(table_, L"ignored", L"", WS_POPUP, 0, 0, 200, 100, nullptr, 0, 0, second, &plain), 1);
  ASSERT_TRUE(IsWindow(extended));
  ASSERT_TRUE(IsWindow(plain));
  wchar_t className[32] = {};
  GetClassNameW(plain, className, 32);
  EXPECT_STREQ(className, L"rerizir170");
  EXPECT_EQ(vt_->RouteMessage(nullptr, first, 1312, 0, 0), 1);  // insert a row
  EXPECT_EQ(vt_->RouteMessage2(nullptr, first, 1320, 0, 0), 1);
  EXPECT_EQ(vt_->RouteMessage(nullptr, second, 1320, 0, 0), 0);
  EXPECT_EQ(vt_->SetControlStyleWord(table_, extended, WS_POPUP), 1);
  EXPECT_EQ(vt_->SetControlStyleWord(table_, nullptr, WS_POPUP), 0);
  EXPECT_EQ(vt_->ScrollCommand1325(table_, first), 1);
  DestroyWindow(extended);
  DestroyWindow(plain);
  int32_t live = kSentinel;
  EXPECT_EQ(vt_->IsLiveInstance(table_, first, extended, &live), 0);
}

// The web-generation state a host keeps: word B reads back what was set, texts and keys
// are kept (and go with the instance), and the keys mark the group items of rows: with
// groups by g and by h, the rows (a,x), (a,y), (b,y) show the inner group's items 1, 2
// and 3.
TEST_F(ExternalTable, WebGenerationState) {
  GVInstance* plain = Report();
  GVInstance* grouped = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=30)\r\n"
      L"table(column=(type=char(20) name=g dbname=\"g\") column=(type=char(20) name=h dbname=\"h\"))\r\n"
      L"group(level=1 header.height=11 trailer.height=12 by=(\"g\"))\r\n"
      L"group(level=2 header.height=13 trailer.height=14 by=(\"h\"))\r\n");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(grouped, nullptr);

  for (int32_t value : {7, 0, -1, INT32_MIN}) {
    int32_t read = kSentinel;
    EXPECT_EQ(vt_->SetWebStateWordB(table_, plain, value), 1);
    EXPECT_EQ(vt_->GetWebStateWordB(table_, plain, &read), 1);
    EXPECT_EQ(read, value);
  }
  EXPECT_EQ(vt_->GetWebStateWordB(table_, plain, nullptr), 1);
  EXPECT_EQ(vt_->SetWebStateWordA(table_, plain, 3), 1);
  for (const wchar_t* text : {L"first", L"", static_cast<const wchar_t*>(nullptr), L"\U0001F600 kept"})
    EXPECT_EQ(vt_->SetWebStateText(table_, plain, text), 1);

  int32_t levels = kSentinel;
  EXPECT_EQ(vt_->GetGroupLevelCount(table_, plain, &levels), 1);
  EXPECT_EQ(levels, 0);
  EXPECT_EQ(vt_->GetGroupLevelCount(table_, grouped, &levels), 1);
  EXPECT_EQ(levels, 2);

  auto create = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
  ASSERT_NE(create, nullptr);
  IKX_GV_SemanticFunctions* semantic = create();
  ASSERT_NE(semantic, nullptr);
  const IKX_GV_SemanticFunctionsVtbl* s = semantic->lpVtbl;
  int32_t status = kSentinel;
  const wchar_t* rows[][2] = {{L"a", L"x"}, {L"a", L"y"}, {L"b", L"y"}};
  for (int32_t row = 1; row <= 3; ++row) {
    EXPECT_EQ(s->InsertRow(semantic, grouped, 0, &status), 1);
    EXPECT_EQ(s->SetItemText(semantic, grouped, row, 1, 0, rows[row - 1][0], &status), 1);
    EXPECT_EQ(s->SetItemText(semantic, grouped, row, 2, 0, rows[row - 1][1], &status), 1);
  }
  EXPECT_EQ(s->GroupCalc(semantic, grouped, &status), 1);
  s->Release(semantic);

  for (int32_t key : {3, 2, 3, 9}) EXPECT_EQ(vt_->InsertWebStateKey(table_, grouped, key), 1);
  EXPECT_EQ(vt_->RemoveWebStateKey(table_, grouped, 9), 1);
  EXPECT_EQ(vt_->RemoveWebStateKey(table_, grouped, 42), 1);  // none: nothing removed
  struct Case {
    int32_t row;
    int32_t level;
    int32_t result;
    int32_t flag;
  };
  auto check = [&](std::initializer_list<Case> cases, const char* when) {
    for (const Case& c : cases) {
      int32_t flag = kSentinel;
      EXPECT_EQ(vt_->IsWebStateRowMarked(table_, grouped, c.row, c.level, &flag), c.result)
          << when << " row " << c.row << " level " << c.level;
      EXPECT_EQ(flag, c.flag) << when << " row " << c.row << " level " << c.level;
    }
  };
  check({{1, 2, 1, 0},
         {2, 2, 1, 1},
         {3, 2, 1, 1},
         {2, 1, 1, 0},
         {3, 3, 1, 0},
         {0, 2, 0, GV_ERR_INDEX},
         {4, 2, 0, GV_ERR_INDEX}},
        "keys 2 3 3");
  EXPECT_EQ(vt_->RemoveWebStateKey(table_, grouped, 3), 1);  // one of the two 3s
  check({{3, 2, 1, 1}}, "keys 2 3");
  EXPECT_EQ(vt_->RemoveWebStateKey(table_, grouped, 3), 1);
  check({{2, 2, 1, 1}, {3, 2, 1, 0}}, "keys 2");
  int32_t flag = kSentinel;
  EXPECT_EQ(vt_->IsWebStateRowMarked(table_, plain, 1, 2, &flag), 0);  // no rows
  EXPECT_EQ(flag, GV_ERR_INDEX);
  // Keys left in the list go with the instance.
  EXPECT_EQ(vt_->InsertWebStateKey(table_, plain, 1), 1);
}

}  // namespace
