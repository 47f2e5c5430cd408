// kx_add_test: DESKTOP
// The error-row grid of a run: made in the painter's window on the first failed row, one
// row per failed row with its values and the database's message, edited in its cells and
// written by PlApplyErrorRows; the rows that then go in leave it; closed with the run.
// SQLite on both sides.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxpipeline/kxpipeline.h"

namespace {

using namespace kxdbtest;

std::wstring Cell(HWND control, int32_t row, int32_t column) {
  wchar_t text[512] = {};
  GveGetItemString(control, row, column, text, 512, 0, 0);
  return text;
}

bool Exec(KcDbTransaction* t, const wchar_t* sql) {
  const bool ok = KcDbExecImmediate(t, sql) == 1;
  KcDbCommit(t);
  return ok;
}

std::vector<std::wstring> Names(KcDbTransaction* t) {
  std::vector<std::wstring> out;
  if (!KcDbExecute(t, 1, L"SELECT name FROM dst ORDER BY id") || !KcDbFetch(t, 1, nullptr)) return out;
  auto* c = static_cast<KcDbColumn*>(KcListFirst(t->columns));
  std::vector<int32_t> buffer(400, 0);
  c->width = 300;
  c->buffer = buffer.data();
  c->value = nullptr;
  while (KcDbFetchRow(t, nullptr)) out.push_back(static_cast<const wchar_t*>(c->value ? c->value : c->buffer + 1));
  c->buffer = nullptr;
  KcDbErrorDone(t);
  KcDbCommit(t);
  return out;
}

TEST(ErrorGrid, FailedRowsAreEditedInTheGridAndApplied) {
  DbConnection source(false, TempDatabasePath(L"kx_grid_src_"));
  DbConnection dest(false, TempDatabasePath(L"kx_grid_dst_"));
  ASSERT_TRUE(source.ok() && dest.ok());
  ASSERT_TRUE(Exec(source.t(), L"CREATE TABLE src (id integer NOT NULL, name varchar(40))"));
  ASSERT_TRUE(Exec(source.t(), L"INSERT INTO src VALUES (1, 'a'), (2, NULL), (3, 'c'), (4, NULL)"));
  ASSERT_TRUE(Exec(dest.t(), L"CREATE TABLE dst (id integer NOT NULL, name varchar(40) NOT NULL)"));

  HWND painter = CreateWindowExW(0, L"STATIC", L"painter", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(painter, nullptr);
  KCPOOL pool = KcPoolCreate(0);
  PipelineDefinition p{};
  MeterRecord meter{};
  meter.painterWindow = painter;
  p.pool = pool;
  p.subPool = KcSubPoolOpen(pool);
  p.sourceConnection = source.t();
  p.destinationConnection = dest.t();
  p.meter = &meter;
  p.option = PL_OPTION_APPEND;
  p.commitFactor = 10;
  p.maxErrors = 10;
  p.errorGridStyle = 0x46300000;
  const wchar_t select[] = L"SELECT id, name FROM src ORDER BY id";
  p.source = PlDescribeSelect(&p, select, nullptr);
  ASSERT_NE(p.source, nullptr);
  p.destination = PlDescribeTable(&p, L"dst");
  ASSERT_NE(p.destination, nullptr);
  ASSERT_EQ(PlOpenSource(&p, nullptr, select, nullptr, 0, p.source, source.t()), 0);
  ASSERT_EQ(PlTransferRows(&p, nullptr, 0), 0);
  PlCloseSource(&p, source.t());

  ASSERT_NE(meter.errorGrid, nullptr);
  HWND grid = meter.errorGrid->control;
  ASSERT_TRUE(IsWindow(grid));
  EXPECT_EQ(GetParent(grid), painter);
  EXPECT_EQ(GetDlgCtrlID(grid), 8502);
  EXPECT_FALSE(IsWindowVisible(grid));  // the painter's layout shows it
  ASSERT_EQ(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0), 2);
  EXPECT_EQ(Cell(grid, 1, 1), L"2");
  EXPECT_EQ(Cell(grid, 2, 1), L"4");
  EXPECT_EQ(Cell(grid, 1, 2), L"");
  EXPECT_FALSE(Cell(grid, 1, 3).empty());  // error_text: the database's message
  EXPECT_EQ(meter.rowsInError, 2u);

  // Only the first row is corrected: it goes in and leaves the grid, the other stays.
  ASSERT_EQ(GveSetItemString(grid, 1, 2, L"b 'fixed'"), 0);
  ASSERT_EQ(PlApplyErrorRows(&p, nullptr, 0), 0) << (p.message ? Narrow(p.message) : "");
  EXPECT_EQ(p.hasErrorRows, 1);
  EXPECT_EQ(Names(dest.t()), (std::vector<std::wstring>{L"a", L"b 'fixed'", L"c"}));
  ASSERT_EQ(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0), 1);
  EXPECT_EQ(Cell(grid, 1, 1), L"4");

  ASSERT_EQ(GveSetItemString(grid, 1, 2, L"d"), 0);
  ASSERT_EQ(PlApplyErrorRows(&p, nullptr, 0), 0);
  EXPECT_EQ(p.hasErrorRows, 0);
  EXPECT_EQ(Names(dest.t()), (std::vector<std::wstring>{L"a", L"b 'fixed'", L"c", L"d"}));

  PlCloseErrorView(&p);
  EXPECT_EQ(meter.errorGrid, nullptr);
  EXPECT_FALSE(IsWindow(grid));
  PlReleaseRunData(&p, p.errorRows);
  PlReleaseRecord(&p, p.source);
  PlReleaseRecord(&p, p.destination);
  KcPoolDestroy(pool);
  DestroyWindow(painter);
}

}  // namespace
