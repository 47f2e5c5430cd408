// kx_add_test: FOCUS
// The blob dialog as a user works it over a SQLite source: only tables of the SELECT with a
// keyed column are offered, their large columns listed with the types lined up, the
// validation refusals keep the dialog open with their message, and OK then the callback make
// a blob column of the pipeline (key text, types, the destination column); with an existing
// destination table the destination column is chosen among its large columns and takes that
// column's type.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxpipeline/kxpipeline.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"
#include "painter/blob_dialogs.h"
#include "painter/derived_destination.h"
#include "painter/tests/painter_test_support.h"

namespace {

// The listener is a plain callback that gets no fixture, so it reaches the running test's boxes_
// through this pointer. It is null outside SetUp and TearDown, and Hear then drops the event.
std::vector<std::wstring>* g_boxes = nullptr;

// Keeps the second text of box events only. A null text is stored as an empty string, so the box
// still counts when a test compares the whole list.
void CALLBACK Hear(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX && g_boxes) g_boxes->push_back(text2 ? text2 : L"");
}

// Drives the dialog code on hand-filled painter and pipeline structures, without a real painter
// window. Each test calls Define first, because the request is made from the pipeline's source and
// destination records. It then runs the dialog and checks the request or the pipeline.
class BlobDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    g_boxes = &boxes_;
    KxsHostSetListener(Hear, nullptr);
    source_ = kxsupport::FreshTempPath(L"kxppblob", L"source.db");
    destination_ = kxsupport::FreshTempPath(L"kxppblob", L"destination.db");
    src_ = Connect(source_);
    dst_ = Connect(destination_);
    ASSERT_TRUE(src_ && dst_);
    // The primary key makes docs eligible for blob columns, and title is the short column that
    // must stay out of the list of large ones.
    Exec(src_,
         L"create table docs (id integer primary key, title varchar(20), body text, picture_of_the_page blob, "
         L"summary_of_the_chapter longvarchar)");
    // Has a blob column but no key, so a test can tell "no key" apart from "nothing large to
    // copy".
    Exec(src_, L"create table loose (n integer, scan blob)");
    KcDbCommit(src_);
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    painter_.ide = ide_;
    painter_.pool = ide_->pool;
    painter_.subPool = KcSubPoolOpen(ide_->pool);
    painter_.instance = kxpp::ThisModule();
    painter_.painterWindow = window_;
    painter_.caption = caption_;
    painter_.pipeline = &pipeline_;
    // Only the address is stored here; Define fills in the statement's text later.
    painter_.dataSource = &statement_;
    pipeline_.pool = ide_->pool;
    pipeline_.subPool = painter_.subPool;
    pipeline_.sourceConnection = src_;
    pipeline_.destinationConnection = dst_;
  }
  void TearDown() override {
    // Goes first, while the sub-pool and both connections the pipeline points to still exist.
    PlReleasePipeline(&pipeline_);
    KxsHostSetListener(nullptr, nullptr);
    g_boxes = nullptr;
    DestroyWindow(window_);
    KcDbTransFree(src_);
    KcDbTransFree(dst_);
    KcSubPoolClose(ide_->pool, painter_.subPool);
    // The files can go only after both connections are freed, since Windows refuses to delete a
    // database file that SQLite still holds open.
    DeleteFileW(source_.c_str());
    DeleteFileW(destination_.c_str());
  }
  KcDbTransaction* Connect(const std::wstring& path) { return pdp_test::ConnectSqlite(ide_->pool, path); }
  static void Exec(KcDbTransaction* t, const wchar_t* sql) {
    EXPECT_TRUE(KcDbExecImmediate(t, sql)) << kxsupport::Narrow(t->message);
  }
  // Sets up the source record, the derived destination and the option for one SELECT. The text is
  // copied to select_ because the statement keeps a pointer to writable characters that must
  // outlive this call.
  void Define(const wchar_t* select, int option) {
    select_ = select;
    statement_.select = select_.data();
    pipeline_.source = PlDescribeSelect(&pipeline_, select, nullptr);
    ASSERT_NE(pipeline_.source, nullptr) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
    // Derived from the source record, so the SELECT has to be described before this.
    pipeline_.destination = kxpp::DeriveDestination(&painter_, pipeline_.source);
    ASSERT_NE(pipeline_.destination, nullptr);
    pipeline_.option = static_cast<int16_t>(option);
  }
  // Runs the stand-alone dialog for the request under `script`: its end result.
  INT_PTR Run(BlobDialogRequest* request, const std::wstring& script) {
    INT_PTR result = -1;
    {
      // The inner block limits the script to this one dialog. What the script reports is appended
      // to lines_, where Line finds it.
      kxsupport::DialogScript dialogs(script, [&](const std::wstring& line) { lines_.push_back(line); });
      // The request travels as the dialog's parameter and also carries the answers back, which is
      // why tests read its fields after Run returns.
      result = KcDialogBoxParam(kxpp::ThisModule(), PDP_BLOB_DIALOG, window_, &PDP_ModifyXblobDlgProc,
                                reinterpret_cast<LPARAM>(request));
    }
    return result;
  }
  std::wstring Line(const wchar_t* prefix) {
    for (const std::wstring& line : lines_)
      if (line.rfind(prefix, 0) == 0) return line;
    return L"<none>";
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring source_, destination_, select_;
  KcDbTransaction* src_ = nullptr;
  KcDbTransaction* dst_ = nullptr;
  HWND window_ = nullptr;
  wchar_t caption_[40] = L"Data Pipeline";
  // The structures start zeroed, so any flag a test later finds set to 1 was set by the code under
  // test.
  PipelineDefinition pipeline_{};
  SourceStatement statement_{};
  PipelinePainter painter_{};
  std::vector<std::wstring> boxes_, lines_;
};

TEST_F(BlobDialogTest, OffersKeyedTablesRefusesWhatIsMissingAndMakesABlobColumn) {
  // The select names both tables, but only docs brings a key column, d.id; loose is there to be
  // left out.
  Define(L"select d.id, d.title, l.n from docs d, loose l", PL_OPTION_CREATE);
  BlobDialogRequest* request = kxpp::MakeBlobRequest(&painter_, nullptr);
  ASSERT_NE(request, nullptr);
  // The first try has no destination name; the second names a column the table lacks; the
  // third is accepted.
  const INT_PTR result = Run(request, L"?402*;?403*;401=;1;403=nothing;401=pic;1;403=body;1");
  // A refused OK must leave the dialog open, or the script's third attempt could not end it with
  // 1.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Line(L"402:"), L"402: docs") << kxsupport::Narrow(Line(L"402:"));
  const std::wstring columns = Line(L"403:");
  // Searched by substring because each entry holds the type as well as the name.
  EXPECT_NE(columns.find(L"body"), std::wstring::npos) << kxsupport::Narrow(columns);
  EXPECT_NE(columns.find(L"summary_of_the_chapter"), std::wstring::npos) << kxsupport::Narrow(columns);
  EXPECT_EQ(columns.find(L"title"), std::wstring::npos) << kxsupport::Narrow(columns);
  // SQLite's type table has no entry for the binary type its blob columns report.
  EXPECT_EQ(columns.find(L"picture_of_the_page"), std::wstring::npos) << kxsupport::Narrow(columns);
  // The exact list proves one message for each of the two refusals, in order, and none for the
  // accepted third try.
  EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Column name is required for destination.",
                                               L"Column \"nothing\" not found in table \"docs\"."}));
  // The key is the bare column name, without the d. prefix used in the SELECT.
  EXPECT_EQ(std::wstring(request->keyText), L"id");
  EXPECT_EQ(std::wstring(request->sourceColumn), L"body");
  EXPECT_EQ(request->typeId, PL_TYPE_LONGTEXT);
  EXPECT_EQ(std::wstring(request->destinationName), L"pic");

  // The dialog leaves its answers in the request; this call turns them into an entry of
  // pipeline_.blobs.
  ASSERT_EQ(PDP_BlobCallback(request), 1);
  ASSERT_NE(pipeline_.blobs, nullptr);
  ASSERT_EQ(KcListCount(pipeline_.blobs), 1u);
  auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline_.blobs));
  // The request points at the list's own entry, not at a copy.
  EXPECT_EQ(blob, request->blob);
  EXPECT_EQ(std::wstring(blob->sourceTable), L"docs");
  EXPECT_EQ(std::wstring(blob->sourceColumn), L"body");
  EXPECT_EQ(std::wstring(blob->keyText), L"id");
  EXPECT_EQ(std::wstring(blob->destination.name), L"pic");
  EXPECT_EQ(blob->typeId, PL_TYPE_LONGTEXT);
  // With no existing table to take a type from, the destination column gets the source column's
  // type.
  EXPECT_EQ(blob->destination.typeId, PL_TYPE_LONGTEXT);
  EXPECT_NE(blob->destination.typeText, nullptr);
  EXPECT_EQ(blob->inList, 1);
  EXPECT_EQ(blob->newColumn, 1);
  EXPECT_EQ(painter_.modified, 1);
  EXPECT_EQ(painter_.untitled, 1);
  EXPECT_EQ(painter_.gridsChanged, 1);
  kxpp::FreeBlobRequest(request);
}

// Takes the same refusal and retry through the property sheet. The test never calls
// PDP_BlobCallback itself, so the blob column found afterwards proves that the sheet applied it.
TEST_F(BlobDialogTest, TheSheetsPageKeepsItselfOpenOnARefusalAndAppliesThroughTheCallback) {
  Define(L"select id, title, body from docs", PL_OPTION_REPLACE);
  int applied = -1;
  {
    kxsupport::DialogScript dialogs(L"?402*;401=;1;401=page_column;403=body;1",
                                    [&](const std::wstring& line) { lines_.push_back(line); });
    // The sheet shows only outside quiet mode; the script answers it.
    const int quiet = KcIsQuiet();
    KcSetQuiet(0);
    applied = kxpp::ShowBlobSheet(&painter_, nullptr);
    // Puts back the saved mode, so the tests that follow do not inherit the non-quiet setting.
    KcSetQuiet(quiet);
  }
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Line(L"402:"), L"402: docs");
  EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Column name is required for destination."}));
  ASSERT_NE(pipeline_.blobs, nullptr);
  ASSERT_EQ(KcListCount(pipeline_.blobs), 1u);
  auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline_.blobs));
  EXPECT_EQ(std::wstring(blob->destination.name), L"page_column");
  EXPECT_EQ(std::wstring(blob->sourceColumn), L"body");
  EXPECT_EQ(blob->newColumn, 1);
}

TEST_F(BlobDialogTest, ASelectWithoutKeyedColumnsOffersNoTable) {
  Define(L"select n, scan from loose", PL_OPTION_CREATE);
  BlobDialogRequest* request = kxpp::MakeBlobRequest(&painter_, nullptr);
  ASSERT_NE(request, nullptr);
  // The first 1 is refused and leaves the dialog open, so 2 (cancel) is what ends it with 0. Had
  // the OK been accepted, the result would be 1.
  EXPECT_EQ(Run(request, L"?402*;1;2"), 0);
  EXPECT_EQ(Line(L"402:"), L"402: ");
  EXPECT_TRUE(boxes_.empty());  // nothing chosen: refused without a message
  kxpp::FreeBlobRequest(request);
}

TEST_F(BlobDialogTest, AnExistingDestinationOffersItsLargeColumnsAndLendsTheirType) {
  // Two large columns to offer, and id as the small one that must not appear.
  Exec(dst_, L"create table docs_out (id integer primary key, notes text, photo blob)");
  KcDbCommit(dst_);
  Define(L"select id, title from docs", PL_OPTION_APPEND);
  pipeline_.destinationTable = PlDescribeTable(&pipeline_, L"docs_out");
  ASSERT_NE(pipeline_.destinationTable, nullptr);
  // The destination's own description names the existing table's large columns.
  PlReleaseRecord(&pipeline_, pipeline_.destination);
  // Described a second time instead of reusing the pointer in destinationTable, so that the two
  // fields do not share one record.
  pipeline_.destination = PlDescribeTable(&pipeline_, L"docs_out");
  BlobDialogRequest* request = kxpp::MakeBlobRequest(&painter_, nullptr);
  ASSERT_NE(request, nullptr);
  // With an existing table the destination name is not typed freely, so the script picks it from
  // list 408 and never fills 401.
  EXPECT_EQ(request->freeName, 0);
  EXPECT_EQ(Run(request, L"?408*;408=notes;403=body;1"), 1);
  const std::wstring offered = Line(L"408:");
  EXPECT_NE(offered.find(L"notes"), std::wstring::npos) << kxsupport::Narrow(offered);
  // Unlike the source list 403 in the first test, this list does include a blob column.
  EXPECT_NE(offered.find(L"photo"), std::wstring::npos) << kxsupport::Narrow(offered);
  // A substring search: adding a large column whose name contains "id" to docs_out would make this
  // fail.
  EXPECT_EQ(offered.find(L"id"), std::wstring::npos) << kxsupport::Narrow(offered);
  ASSERT_EQ(PDP_BlobCallback(request), 1);
  auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline_.blobs));
  ASSERT_NE(blob, nullptr);
  // The column already exists in docs_out, in contrast to the 1 expected when the name was typed
  // in.
  EXPECT_EQ(blob->newColumn, 0);
  EXPECT_EQ(std::wstring(blob->destination.name), L"notes");
  EXPECT_EQ(blob->destination.typeId, PL_TYPE_LONGTEXT);
  // The expected type text is looked up in the table's description, so the test does not depend on
  // how the database spells it.
  const ColumnDescription* notes = nullptr;
  for (int i = 0; i < pipeline_.destinationTable->columnCount; ++i)
    if (std::wstring(pipeline_.destinationTable->columns[i].name) == L"notes")
      notes = &pipeline_.destinationTable->columns[i];
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(std::wstring(blob->destination.typeText), std::wstring(notes->typeText));
  kxpp::FreeBlobRequest(request);
}

}  // namespace
