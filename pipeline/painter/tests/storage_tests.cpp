// Saving and opening pipeline entries through the library's dialogs (answered here): the
// entry NAME.srp holds exactly the text the engine writes, UTF-16 without mark or
// terminator, the IDE's ExportObjectFile is told NAME.pip; the library and entry failures
// give their messages, the open-object result codes do what they say, a damaged entry
// keeps the painter's definition, and an entry whose source profile is gone asks before
// it leaves the painter without descriptions.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "painter/storage.h"

namespace {

// ExportObjectFile gets no data pointer, so its calls are collected in a global that SetUp empties
// for each test.
std::vector<std::wstring> g_exported;

}  // namespace

// Found by name in the module the IDE context names, as the IDE's main program offers it.
extern "C" __declspec(dllexport) int32_t WINAPI
    ExportObjectFile(const wchar_t* library, const wchar_t* entry, BOOL unicode) {
  g_exported.push_back(std::wstring(library) + L"|" + entry + L"|" + (unicode ? L"1" : L"0"));
  return 0;
}

namespace {

// What the dialogs are to answer, and what they and the message boxes were given. Both callbacks
// below receive it as their data.
struct Host {
  std::map<std::wstring, std::wstring> answers;  // dialog kind -> answer
  std::vector<std::wstring> asked;
  std::vector<std::wstring> boxes;
};

int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  auto* host = static_cast<Host*>(data);
  host->asked.push_back(std::wstring(kind) + L" " + request);
  auto it = host->answers.find(kind);
  // A kind without an answer returns 0, which the caller takes as a cancelled dialog. A test
  // cancels simply by setting no answer.
  if (it == host->answers.end()) return 0;
  wcsncpy(answer, it->second.c_str(), size - 1);
  // wcsncpy writes no terminator when the text fills the space, so the last character is set by
  // hand.
  answer[size - 1] = L'\0';
  return 1;
}

void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) static_cast<Host*>(data)->boxes.push_back(text2 ? text2 : L"");
}

// Saves to and opens from a real library file in the temp folder, while the dialogs and boxes are
// answered by `host_`. Failures are read in two places: a save shows a box, and an open leaves its
// text in `pipeline_.message`.
class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    KcSetDialogAnswerer(Answer, &host_);
    KxsHostSetListener(Listen, &host_);
    g_exported.clear();
    pool_ = KcPoolCreate(0);
    // These records have no initializers of their own. Zeroing gives the null pointers the tests
    // count on, such as no destination and no entry name.
    std::memset(&painter_, 0, sizeof(painter_));
    std::memset(&pipeline_, 0, sizeof(pipeline_));
    std::memset(panes_, 0, sizeof(panes_));
    painter_.ide = ide_;
    painter_.pool = pipeline_.pool = pool_;
    painter_.subPool = pipeline_.subPool = KcSubPoolOpen(pool_);
    painter_.pipeline = &pipeline_;
    painter_.caption = Text(L"Data Pipeline");
    // Zeroed panes take the place of the grids, so the painter has both records without any grid
    // window.
    painter_.optionsGrid = &panes_[0];
    painter_.columnGrid = &panes_[1];
    library_ = kxsupport::FreshTempPath(L"kxpp_storage", L"pipes.pbl");
    ASSERT_EQ(KcLibCreate(pool_, library_.c_str(), L"pipelines"), 0);
  }
  void TearDown() override {
    // Both callbacks hold the address of `host_`, which goes away with the fixture.
    KcSetDialogAnswerer(nullptr, nullptr);
    KxsHostSetListener(nullptr, nullptr);
    // The export test points this at the test program, and the context should not carry that on.
    ide_->sourceControlModule = nullptr;
    KcSubPoolClose(pool_, painter_.subPool);
    KcPoolDestroy(pool_);
    DeleteFileW(library_.c_str());
  }

  wchar_t* Text(const wchar_t* text) { return KcPoolStrDup(pool_, text, painter_.subPool); }
  // Builds the header and its columns in one zeroed block. A null name leaves `tableName` null and
  // a count of 0 gives a table without columns, the two incomplete destinations the save test
  // needs.
  TableDescription* Table(const wchar_t* name, int count) {
    const size_t bytes = count * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
    auto* d = static_cast<TableDescription*>(KcPoolAlloc(pool_, bytes, painter_.subPool));
    std::memset(d, 0, bytes);
    d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
    d->columnCount = static_cast<int16_t>(count);
    d->tableName = name ? Text(name) : nullptr;
    for (int i = 0; i < count; ++i) {
      d->columns[i].name = Text((L"c" + std::to_wstring(i)).c_str());
      d->columns[i].typeText = Text(L"integer");
      d->columns[i].typeId = PL_TYPE_INTEGER;
    }
    return d;
  }
  // A definition of two columns over the profiles "lite" and "pg".
  void Define() {
    pipeline_.source = Table(L"orders", 2);
    // A double quote inside a single-quoted literal makes the stored text carry both kinds of
    // quote.
    pipeline_.source->statement = Text(L"SELECT c0, c1 FROM orders WHERE c1 <> 'x\"y'");
    pipeline_.destination = Table(L"orders_out", 2);
    pipeline_.sourceProfile = Text(L"lite");
    pipeline_.destinationProfile = Text(L"pg");
    pipeline_.commitFactor = 100;
    pipeline_.maxErrors = 10;
  }
  // Reads the entry's raw bytes past the painter's own code, so a mark or a terminator would show.
  // The bracketed answers tell a missing library or entry from an empty one.
  std::string EntryBytes(const std::wstring& entry) {
    KCLIB lib = KcLibOpen(pool_, library_.c_str(), KC_LIB_READ, 0);
    if (!lib) return "<no library>";
    std::string bytes;
    if (KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READ, nullptr) == 0) {
      char chunk[4096];
      int n;
      while ((n = KcLibEntryRead(lib, chunk, sizeof(chunk))) > 0) bytes.append(chunk, n);
      KcLibEntryClose(lib);
    } else {
      bytes = "<no entry>";
    }
    KcLibClose(lib);
    return bytes;
  }
  // Puts any bytes into an entry without going through SavePipeline, which is how a test gets text
  // the engine would not write.
  void WriteEntry(const std::wstring& entry, const std::string& bytes) {
    KCLIB lib = KcLibOpen(pool_, library_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, nullptr), 0);
    KcLibEntryWrite(lib, bytes.data(), static_cast<uint32_t>(bytes.size()));
    KcLibEntryClose(lib);
    KcLibClose(lib);
  }
  std::wstring Message() const { return pipeline_.message ? pipeline_.message : L""; }
  // The names go in as the open dialog would give them, with no ".srp"; the open adds that itself.
  kxpp::OpenObjectResult Result(const std::wstring& entry, int status) {
    kxpp::OpenObjectResult r{};
    wcsncpy(r.entry, entry.c_str(), 259);
    wcsncpy(r.library, library_.c_str(), 259);
    r.status = status;
    return r;
  }

  SyIdeContext* ide_ = nullptr;
  Host host_;
  KCPOOL pool_ = nullptr;
  PipelinePainter painter_;
  PipelineDefinition pipeline_;
  GridPane panes_[2];
  std::wstring library_;
};

TEST_F(Storage, ASaveStoresTheEngineTextUnderTheChosenNameAndExportsIt) {
  Define();
  // Both flags start at 1, so the zeros checked below come from the save.
  painter_.modified = 1;
  painter_.untitled = 1;
  ide_->sourceControlModule = GetModuleHandleW(nullptr);
  // The answer is the library, the entry and a comment, parted by tabs. The comment may be left
  // out, as later answers do.
  host_.answers[L"save-object"] = library_ + L"\tp_orders\tthe orders";
  ASSERT_EQ(kxpp::SavePipeline(&painter_, false), 0) << Message();
  ASSERT_EQ(host_.asked.size(), 1u);
  EXPECT_EQ(host_.asked[0], L"save-object 34 0 ()");  // untitled: the names are asked
  wchar_t* text = PlWriteSyntax(&pipeline_);
  ASSERT_NE(text, nullptr);
  // The length comes from wcslen, which leaves the terminator out, so an entry stored with one
  // would be two bytes longer and fail the comparison.
  const std::string expected(reinterpret_cast<const char*>(text), wcslen(text) * sizeof(wchar_t));
  KcPoolFree(pool_, text);
  EXPECT_EQ(EntryBytes(L"p_orders.srp"), expected);
  // A little-endian UTF-16 mark would begin with the byte FF.
  EXPECT_NE(static_cast<unsigned char>(expected[0]), 0xFF);  // no byte-order mark
  EXPECT_STREQ(painter_.entryName, L"p_orders");
  EXPECT_EQ(std::wstring(painter_.libraryName), library_);
  EXPECT_STREQ(pipeline_.entryName, L"p_orders");
  EXPECT_EQ(painter_.modified, 0);
  EXPECT_EQ(painter_.untitled, 0);
  ASSERT_EQ(g_exported.size(), 1u);
  // The entry is stored as p_orders.srp but exported as p_orders.pip, with the Unicode flag set.
  EXPECT_EQ(g_exported[0], library_ + L"|p_orders.pip|1");
  EXPECT_TRUE(host_.boxes.empty());

  // Save again: the dialog checks the existing name; Save As asks for a new one, whose
  // name is cut at 100 characters.
  host_.asked.clear();
  ASSERT_EQ(kxpp::SavePipeline(&painter_, false), 0) << Message();
  ASSERT_EQ(host_.asked.size(), 1u);
  // The painter now has a name, so the request carries 1 instead of 0, and the library and entry
  // in place of the empty brackets.
  EXPECT_EQ(host_.asked[0], L"save-object 34 1 " + library_ + L"(p_orders)");
  host_.answers[L"save-object"] = library_ + L"\t" + std::wstring(120, L'n');
  ASSERT_EQ(kxpp::SavePipeline(&painter_, true), 0) << Message();
  EXPECT_NE(EntryBytes(std::wstring(100, L'n') + L".srp"), "<no entry>");
  EXPECT_EQ(painter_.entryName, std::wstring(100, L'n'));
}

// The cases go from the earliest check to the latest: the destination, its columns, its table
// name, the dialog, the library. Each returns 1, and only the table name and the library give a
// message.
TEST_F(Storage, SavesThatCannotGoOnSayWhyOrNothing) {
  // No destination: nothing at all.
  EXPECT_EQ(kxpp::SavePipeline(&painter_, true), 1);
  // A destination with a table name but no columns: nothing, not even the dialog.
  Define();
  // The complete destination is set aside, because the dialog and library cases are reached only
  // with it.
  TableDescription* full = pipeline_.destination;
  pipeline_.destination = Table(L"t", 0);
  EXPECT_EQ(kxpp::SavePipeline(&painter_, true), 1);
  EXPECT_TRUE(host_.asked.empty());
  EXPECT_TRUE(host_.boxes.empty());
  // No table name: "Table name is required."
  pipeline_.destination = Table(nullptr, 2);
  EXPECT_EQ(kxpp::SavePipeline(&painter_, true), 1);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0], L"Table name is required.");
  // A cancelled dialog: not saved, no message.
  pipeline_.destination = full;
  host_.boxes.clear();
  // No "save-object" answer is set yet, so the dialog counts as cancelled.
  EXPECT_EQ(kxpp::SavePipeline(&painter_, true), 1);
  EXPECT_TRUE(host_.boxes.empty());
  // A library that does not open.
  const std::wstring missing = library_ + L".missing";
  host_.answers[L"save-object"] = missing + L"\tp";
  // Set so that the check below proves a failed save leaves the changes marked as unsaved.
  painter_.modified = 1;
  EXPECT_EQ(kxpp::SavePipeline(&painter_, true), 1);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0], L"Could not open library " + missing + L".");
  EXPECT_EQ(painter_.modified, 1);
  // The painter takes over the chosen name only once the save has worked.
  EXPECT_EQ(painter_.entryName, nullptr);
}

TEST_F(Storage, OpenResultCodesAndLibraryFailures) {
  Define();
  // Comparing this pointer later shows whether an open replaced the definition or left it alone.
  TableDescription* source = pipeline_.source;
  // The second number is what OpenPipeline returns. Status 1 returns 1 like a failure but leaves
  // no message; 3, 4 and 5 return 0. None of them touches the definition.
  struct Case {
    int status;
    int answer;
  } nothing[] = {{3, 0}, {4, 0}, {5, 0}, {1, 1}};
  for (const Case& c : nothing) {
    const kxpp::OpenObjectResult r = Result(L"p", c.status);
    EXPECT_EQ(kxpp::OpenPipeline(&painter_, &r), c.answer) << c.status;
    EXPECT_EQ(pipeline_.source, source);
    EXPECT_EQ(Message(), L"");
  }
  // 0 and 6 open: a missing entry names itself and the library.
  for (int status : {0, 6}) {
    const kxpp::OpenObjectResult r = Result(L"p_gone", status);
    EXPECT_EQ(kxpp::OpenPipeline(&painter_, &r), 1);
    EXPECT_EQ(Message(), L"Could not open entry p_gone of library " + library_ + L".") << status;
    EXPECT_EQ(pipeline_.source, source);
  }
  kxpp::OpenObjectResult r = Result(L"p", 0);
  wcscpy(r.library, (library_ + L".missing").c_str());
  EXPECT_EQ(kxpp::OpenPipeline(&painter_, &r), 1);
  EXPECT_EQ(Message(), L"Could not open library " + library_ + L".missing.");
}

TEST_F(Storage, ADamagedEntryKeepsTheDefinitionThePainterHad) {
  Define();
  TableDescription* source = pipeline_.source;
  const std::wstring damaged = L"@begin pipeline option \"9\"; @end;";
  // Two bytes a character and no terminator, the same form a save stores, so that only the content
  // is at fault.
  WriteEntry(L"p_bad.srp", std::string(reinterpret_cast<const char*>(damaged.data()), damaged.size() * 2));
  const kxpp::OpenObjectResult r = Result(L"p_bad", 0);
  EXPECT_EQ(kxpp::OpenPipeline(&painter_, &r), 1);
  // The message must place the error by line; the rest of its wording is left open.
  EXPECT_NE(Message().find(L"line 1"), std::wstring::npos) << Message();
  // The old source, profile and missing entry name all survive, so a text that does not parse must
  // change nothing in the pipeline.
  EXPECT_EQ(pipeline_.source, source);
  EXPECT_STREQ(pipeline_.sourceProfile, L"lite");
  EXPECT_EQ(pipeline_.entryName, nullptr);
}

TEST_F(Storage, AnEntryWhoseSourceProfileIsGoneAsksAndNoLeavesNoDescriptions) {
  Define();
  // The entry is first saved whole, with "lite" as its source profile. It reads back without
  // error, and the open fails only at the connection.
  host_.answers[L"save-object"] = library_ + L"\tp_orders";
  ASSERT_EQ(kxpp::SavePipeline(&painter_, true), 0) << Message();
  host_.boxes.clear();
  // The answer must be waiting before the open, which shows the box and needs the reply within the
  // same call.
  KxsHostQueueAnswer(IDNO);
  const kxpp::OpenObjectResult r = Result(L"p_orders", 0);
  EXPECT_EQ(kxpp::OpenPipeline(&painter_, &r), 1);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0],
            L"Could not connect to the source profile 'lite'\r\n\r\nWould you like to select another profile?");
  // Unlike the damaged entry, this one was read, so the earlier definition is gone too. Answering
  // No leaves neither description, and the painter does not count as modified.
  EXPECT_EQ(pipeline_.source, nullptr);
  EXPECT_EQ(pipeline_.destination, nullptr);
  EXPECT_EQ(painter_.modified, 0);
}

}  // namespace
