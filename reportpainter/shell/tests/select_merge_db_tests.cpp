// kx_add_test: DATABASE FOCUS
// A new SELECT merged into an open report on a real SQLite file: the data source painter's
// statement (messages 1062 and 1063) is verified on the connection and merged, old columns
// keeping their names and controls, new ones getting controls with the catalogue's display
// format and edit style; a refused statement leaves the report and its arguments as they
// were; new arguments come in with the statement that names them; a short name in use takes
// a suffix. In a crosstab report the source names follow the new columns, a clash taking
// "_%d". Each report as the layout writes it compiles.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "dialogs/richtext_host.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/column_controls.h"
#include "layout/column_lists.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/painter.h"
#include "shell/select_merge.h"
#include "shell/selection_editing.h"

namespace {

std::vector<std::wstring> g_boxes;

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text2 ? text2 : L"");
}

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    SyIdeContext* made = painter_tests::PainterIde();
    KxsHostSetListener(Listen, nullptr);
    return made;
  }();
  return ide;
}

const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n";

std::wstring Head(int style) {
  wchar_t text[512];
  swprintf(text, 512, kHead, style);
  return text;
}

std::wstring PlainReport() {
  return Head(0) +
         L"table(column=(type=char(20) update=yes updatewhereclause=yes name=a dbname=\"t.a\") "
         L"column=(type=long key=yes updatewhereclause=yes name=n dbname=\"t.n\") "
         L"retrieve=\"select t.a, t.n from t\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
         L"column(band=detail id=1 x=\"4\" y=\"4\" height=\"16\" width=\"100\" name=a)\r\n"
         L"column(band=detail id=2 x=\"110\" y=\"4\" height=\"16\" width=\"60\" name=n)\r\n";
}

std::wstring CrosstabReport() {
  return Head(4) +
         L"table(column=(type=char(20) name=a dbname=\"t.a\") column=(type=long name=n dbname=\"t.n\") "
         L"retrieve=\"select t.a, t.n from t\")\r\n"
         L"crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a\" values=\"count(n for crosstab)\" "
         L"sourcenames=\"a, n\")\r\n";
}

GvOpenRequest* FileRequest(const std::wstring& path) {
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  return request;
}

class SelectMergeDbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SyIdeContext* ide = Ide();
    database_ = kxsupport::FreshTempPath(L"gvmerge", L"merge.db");
    ini_ = kxsupport::FreshTempPath(L"gvmerge", L"kx.ini");
    const std::wstring connect =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(database_) + L"'";
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", connect.c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    for (const wchar_t* statement : {
             L"create table t (a varchar(20), n integer primary key, b real, d varchar(1))",
             L"create table u (x integer, b varchar(10))",
             L"create table kx_catalog_columns (table_name varchar(40), column_name varchar(40), label "
             L"varchar(40), heading varchar(40), format varchar(40), edit_style varchar(40))",
             L"insert into kx_catalog_columns values ('t', 'b', null, null, '#,##0.00', null)",
             L"insert into kx_catalog_columns values ('t', 'd', null, null, null, 'yesno')",
             L"create table kx_catalog_editstyles (name varchar(40), option_word integer, value_text "
             L"varchar(200), format varchar(40), limit_value integer)",
             L"insert into kx_catalog_editstyles values ('yesno', 2, 'Yes\tY/No\tN/', null, 0)",
             L"create table w (k integer primary key, q varchar(10), r real, s date)",
             L"alter table kx_catalog_columns add column initial_value varchar(40)",
             L"alter table kx_catalog_columns add column validation_rule varchar(40)",
             L"insert into kx_catalog_columns (table_name, column_name, initial_value, validation_rule) values "
             L"('w', 'q', 'none', 'nonblank'), ('W', 'R', '1.5', 'Positive'), ('w', 's', null, 'recent'), "
             L"('w', 'k', null, 'nonblank')",
             L"create table kxcatvld (kxv_name varchar(40), kxv_vald varchar(200), kxv_type integer, kxv_cntr integer, "
             L"kxv_msg varchar(200))",
             L"insert into kxcatvld (kxv_name, kxv_vald, kxv_msg) values ('nonblank', 'len(@q) > 0 and @q <> ''@x''', "
             L"'''Enter a value: '' + @q'), ('positive', '@r > 0', '''Not above 0: '' + @r'), "
             L"('recent', '@s > date(''2000-01-01'')', '')",
         })
      ASSERT_EQ(KcDbExecImmediate(t, statement), 1) << statement;
    KcDbCommit(t);
    KcDbRelease(t);
    KcPoolDestroy(pool);
    WritePrivateProfileStringW(L"Database", L"ConnectString", connect.c_str(), ini_.c_str());
    WritePrivateProfileStringW(L"Database", L"StayConnected", L"0", ini_.c_str());
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"1", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    ASSERT_NE(PDX_Signon(ide, L"", nullptr, 0), nullptr);
  }
  static void TearDownTestSuite() {
    PDX_Signoff(Ide());
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(database_.c_str());
  }

  void Open(const std::wstring& text, const wchar_t* name) {
    path_ = kxsupport::FreshTempPath(L"gvmerge", name);
    ASSERT_TRUE(pgvWriteSourceText(path_.c_str(), text.c_str()));
    frame_ = PGV_Create(0, 0, 0, FileRequest(path_), Ide());
    ASSERT_NE(frame_, nullptr);
    context_ = gvd::PainterOfFrame(frame_)->context();
    ASSERT_NE(context_, nullptr);
    g_boxes.clear();
  }
  void TearDown() override {
    if (context_) context_->modified = 0;
    if (frame_ && IsWindow(frame_)) SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    DeleteFileW(path_.c_str());
  }

  // The data source painter's result for the pending source: STATEMENT, with ARGUMENTS
  // (name and type pairs; none: the arguments stay), then its return.
  void Return(const wchar_t* statement, const std::vector<std::pair<std::wstring, int>>* arguments) {
    std::vector<BYTE> block;
    if (arguments) {
      block.assign(4 + 460 * (arguments->size() + 1), 0);
      auto* list = reinterpret_cast<GvRetrieveArgumentList*>(block.data());
      list->count = list->countCopy = static_cast<int16_t>(arguments->size());
      for (size_t i = 0; i < arguments->size(); ++i) {
        wcsncpy(list->entries[i].name, (*arguments)[i].first.c_str(), 127);
        list->entries[i].type = static_cast<uint8_t>((*arguments)[i].second);
      }
    }
    HGLOBAL made[2] = {};
    for (int i = 0; i < 2; ++i) {
      made[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
      auto* bytes = static_cast<BYTE*>(GlobalLock(made[i]));
      const uint16_t kind = 13, flags = 0x2000;
      const void* second = arguments ? block.data() : nullptr;
      memcpy(bytes, &flags, 2);
      memcpy(bytes + 2, &kind, 2);
      memcpy(bytes + 10, &second, 4);
      memcpy(bytes + 14, &statement, 4);
      GlobalUnlock(made[i]);
    }
    context_->pendingRequest = 5;
    SendMessageW(frame_, 1062, 5, reinterpret_cast<LPARAM>(made[0]));
    int edit = 0;
    context_->dataSourceEdit = &edit;
    context_->pendingRequest = 6;
    SendMessageW(frame_, 1062, 6, reinterpret_cast<LPARAM>(made[1]));
    context_->dataSourceEdit = nullptr;
    g_boxes.clear();
    SendMessageW(frame_, 1063, 0, 0);
  }

  // The report as the painter writes it, compiled by the engine and asked for WHAT.
  std::wstring Written(const wchar_t* what) {
    wchar_t* source = pgvPrepareSource(context_);
    wchar_t error[256] = L"";
    GveObject* report = source ? GveCreateFromSyntax(source, error, nullptr, 0) : nullptr;
    const std::wstring text = source ? source : L"";
    KcPoolFree(context_->pool, source);
    wchar_t* answer = report ? GveDescribe(report, what) : nullptr;
    std::wstring out = answer ? answer : (report ? L"(none)" : L"(no report) " + std::wstring(error) + L"\n" + text);
    GveFreeString(answer);
    GveDestroyObject(report);
    return out;
  }

  // The control record of the column named NAME, or null.
  GvControlRecord* Control(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_->canvas); gob; gob = kxDrawGetGobNext(context_->canvas, gob))
      if (GvControlRecord* record = pgvRecordOf(context_, gob))
        if (record->kind == GV_KIND_COLUMN && record->name && wcscmp(record->name, name) == 0) return record;
    return nullptr;
  }

  std::vector<std::wstring> ColumnNames() {
    std::vector<std::wstring> names;
    const GvDataDefinition* data = context_->layout->data;
    for (int i = 0; i < data->columnCount; ++i) names.push_back(data->columns[i].name ? data->columns[i].name : L"");
    return names;
  }

  static std::wstring database_, ini_;
  std::wstring path_;
  HWND frame_ = nullptr;
  GvPainterContext* context_ = nullptr;
};

std::wstring SelectMergeDbTest::database_;
std::wstring SelectMergeDbTest::ini_;

TEST_F(SelectMergeDbTest, TheDataSourceStatementIsMergedWithTheCataloguesSettings) {
  Open(PlainReport(), L"plain.srd");
  ASSERT_NE(Ide()->transaction, nullptr);
  Return(L"select t.n, t.a, t.b, t.d\r\nfrom t", nullptr);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{});
  EXPECT_STREQ(context_->layout->data->source, L"select t.n, t.a, t.b, t.d  from t");
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"n", L"a", L"b", L"d"}));
  EXPECT_EQ(context_->modified, 1);
  // The report read again from its merged source keeps its name.
  EXPECT_EQ(context_->untitled, 0);
  // The old controls kept, new ones made: b with the catalogue's format, d with its style.
  ASSERT_NE(Control(L"a"), nullptr);
  ASSERT_NE(Control(L"n"), nullptr);
  GvControlRecord* b = Control(L"b");
  GvControlRecord* d = Control(L"d");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(pgvKindField(b, L"format"), L"#,##0.00");
  EXPECT_TRUE(d->editStyle & GV_EDIT_DDLB) << d->editStyle;
  EXPECT_STREQ(context_->layout->data->columns[3].values, L"Yes\tY/No\tN/");
  EXPECT_EQ(Written(L"a.id"), L"2");
  EXPECT_EQ(Written(L"n.id"), L"1");
  EXPECT_EQ(Written(L"b.format"), L"#,##0.00");
  EXPECT_EQ(Written(L"#4.values"), L"Yes\tY/No\tN/");
  EXPECT_EQ(Written(L"gridvale.table.update"), L"t");
}

// Two new columns of one short name: the second is named with the suffix, gets its
// control, and the report as the layout writes it (the preview's report) still compiles.
TEST_F(SelectMergeDbTest, AShortNameInUseTakesASuffix) {
  Open(PlainReport(), L"clash.srd");
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select t.a, t.n, t.b, u.b from t, u"), 1);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"SELECT change has forced update specification change."});
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"a", L"n", L"b", L"b_1"}));
  EXPECT_NE(Control(L"b_1"), nullptr);
  EXPECT_EQ(Written(L"b_1.id"), L"4");
  EXPECT_EQ(Written(L"#4.dbname"), L"u.b");
  EXPECT_EQ(Written(L"gridvale.table.update"), L"?");
}

// The names in use are compared without case and include a dropped column's name until
// the merge ends: a new column named like it (in other letters) takes a suffix, and one
// named like both it and the suffixed name an earlier new column took, the next suffix.
TEST_F(SelectMergeDbTest, ANameInUseInOtherLettersTakesTheNextSuffix) {
  Open(Head(0) +
           L"table(column=(type=char(20) update=yes updatewhereclause=yes name=a dbname=\"t.a\") "
           L"column=(type=long key=yes updatewhereclause=yes name=n dbname=\"t.n\") "
           L"column=(type=char(1) update=yes updatewhereclause=yes name=b dbname=\"t.d\") "
           L"column=(type=long update=yes updatewhereclause=yes name=x_1 dbname=\"t.b\") "
           L"retrieve=\"select t.a, t.n, t.d, t.b from t\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
           L"column(band=detail id=1 x=\"4\" y=\"4\" height=\"16\" width=\"100\" name=a)\r\n"
           L"column(band=detail id=2 x=\"110\" y=\"4\" height=\"16\" width=\"60\" name=n)\r\n"
           L"column(band=detail id=3 x=\"180\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
           L"column(band=detail id=4 x=\"250\" y=\"4\" height=\"16\" width=\"60\" name=x_1)\r\n",
       L"letters.srd");
  // u.B meets the dropped b and takes b_1 (the report reads its names back in small letters);
  // u.b meets b and b_1 and takes b_2; t.b keeps its old column's name.
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select t.n, t.a, u.B, u.b, t.b from t, u"), 1);
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"n", L"a", L"b_1", L"b_2", L"x_1"}));
  EXPECT_EQ(Control(L"b"), nullptr);
  EXPECT_NE(Control(L"b_1"), nullptr);
  EXPECT_NE(Control(L"b_2"), nullptr);
  EXPECT_EQ(Written(L"b_1.id"), L"3");
  EXPECT_EQ(Written(L"#3.dbname"), L"u.b");
  EXPECT_EQ(Written(L"b_2.id"), L"4");
  EXPECT_EQ(Written(L"#4.dbname"), L"u.b");
  EXPECT_EQ(Written(L"x_1.id"), L"5");
  EXPECT_EQ(Written(L"#5.dbname"), L"t.b");
}

// An old column is found by its database name in other letters, or by its short name
// where one side has no qualifier: it keeps its name and control and takes the new
// database name.
TEST_F(SelectMergeDbTest, OldColumnsAreFoundInOtherLettersAndByShortName) {
  Open(Head(0) +
           L"table(column=(type=char(20) update=yes updatewhereclause=yes name=first dbname=\"T.A\") "
           L"column=(type=long key=yes updatewhereclause=yes name=second dbname=\"n\") "
           L"retrieve=\"select t.a, t.n from t\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
           L"column(band=detail id=1 x=\"4\" y=\"4\" height=\"16\" width=\"100\" name=first)\r\n"
           L"column(band=detail id=2 x=\"110\" y=\"4\" height=\"16\" width=\"60\" name=second)\r\n",
       L"found.srd");
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select t.n, t.a from t"), 1);
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"second", L"first"}));
  EXPECT_EQ(Written(L"second.id"), L"1");
  EXPECT_EQ(Written(L"#1.dbname"), L"t.n");
  EXPECT_EQ(Written(L"first.id"), L"2");
  EXPECT_EQ(Written(L"#2.dbname"), L"t.a");
  EXPECT_EQ(Control(L"a"), nullptr);
  EXPECT_EQ(Control(L"n"), nullptr);
}

TEST_F(SelectMergeDbTest, ARefusedStatementKeepsTheReportAndItsArguments) {
  Open(PlainReport(), L"refused.srd");
  const std::vector<std::pair<std::wstring, int>> lim = {{L"lim", 1}};
  Return(L"select zzz from t", &lim);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind(L"Database error:", 0), 0u) << g_boxes[0];
  EXPECT_STREQ(context_->layout->data->source, L"select t.a, t.n from t");
  EXPECT_EQ(context_->layout->data->arguments, nullptr);
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"a", L"n"}));
  EXPECT_EQ(Written(L"gridvale.table.select"), L"select t.a, t.n from t");

  // The arguments come in with the statement that names them.
  Return(L"select t.a, t.n from t where t.n < :lim", &lim);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{});
  ASSERT_NE(context_->layout->data->arguments, nullptr);
  ASSERT_EQ(context_->layout->data->arguments->count, 1);
  EXPECT_STREQ(context_->layout->data->arguments->entries[0].name, L"lim");
  EXPECT_EQ(Written(L"gridvale.table.select"), L"select t.a, t.n from t where t.n < :lim");
  EXPECT_EQ(Written(L"gridvale.table.update"), L"t");
}

// New columns take the initial values and validation rules the catalogue keeps for them,
// each rule's column references read as the column's edited text of its type; a column
// the report had keeps its own settings (the reloaded report shows a missing initial value
// as "null").
TEST_F(SelectMergeDbTest, NewColumnsTakeTheCataloguesInitialValuesAndRules) {
  Open(Head(0) +
           L"table(column=(type=long key=yes updatewhereclause=yes name=k dbname=\"w.k\") "
           L"retrieve=\"select w.k from w\" update=\"w\" updatewhere=0 updatekeyinplace=no)\r\n"
           L"column(band=detail id=1 x=\"4\" y=\"4\" height=\"16\" width=\"60\" name=k)\r\n",
       L"rules.srd");
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select w.k, w.q, w.r, w.s from w"), 1);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{});
  ASSERT_EQ(ColumnNames(), (std::vector<std::wstring>{L"k", L"q", L"r", L"s"}));
  auto text = [](const wchar_t* value) { return std::wstring(value ? value : L"(none)"); };
  const struct {
    int column;
    const wchar_t* initial;
    const wchar_t* validation;
    const wchar_t* message;
  } cases[] = {
      {0, L"null", L"(none)", L"(none)"},
      {1, L"none", L"len( gettext() ) > 0 and  gettext()  <> '@x'", L"'Enter a value: ' +  gettext() "},
      {2, L"1.5", L" real(gettext())  > 0", L"'Not above 0: ' +  gettext() "},
      {3, L"null", L" date(gettext())  > date('2000-01-01')", L"(none)"},
  };
  for (const auto& c : cases) {
    const GvColumnEntry& column = context_->layout->data->columns[c.column];
    EXPECT_EQ(text(column.initial), c.initial) << c.column;
    EXPECT_EQ(text(column.validation), c.validation) << c.column;
    EXPECT_EQ(text(column.validationMessage), c.message) << c.column;
  }
  // The report as written compiles and describes the settings back.
  EXPECT_EQ(Written(L"q.initial"), L"none");
  EXPECT_EQ(Written(L"r.initial"), L"1.5");
  EXPECT_NE(Written(L"r.validation").find(L"gettext"), std::wstring::npos) << Written(L"r.validation");
  EXPECT_NE(Written(L"q.validationmsg").find(L"Enter a value"), std::wstring::npos) << Written(L"q.validationmsg");
}

// In a rich-text report a dropped column's input fields leave the header, detail and footer
// texts; the kept column's stay, and the report as written compiles.
TEST_F(SelectMergeDbTest, ARichTextReportLosesTheFieldsOfDroppedColumns) {
  Open(
      L"release 17;\r\ngridvale(processing=7 richtext.headerfooter=yes)\r\n"
      L"header(text=\"Top <<n>>\")\r\ndetail(text=\"Row <<a>> and <<n>>\")\r\nfooter(text=\"By <<N>>\")\r\n"
      L"table(column=(type=char(20) name=a dbname=\"t.a\") column=(type=long name=n dbname=\"t.n\") "
      L"retrieve=\"select t.a, t.n from t\")\r\n"
      L"column(band=detail id=1 name=a)\r\ncolumn(band=detail id=2 name=n)\r\n",
      L"richtext.srd");
  ASSERT_EQ(context_->style, 7);
  ASSERT_NE(pgvRichTextControl(context_, GV_RTE_HEADER), nullptr);
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select t.a, t.b from t"), 1);
  EXPECT_EQ(ColumnNames(), (std::vector<std::wstring>{L"a", L"b"}));
  wchar_t* source = pgvPrepareSource(context_);
  ASSERT_NE(source, nullptr);
  const std::wstring written = source;
  KcPoolFree(context_->pool, source);
  EXPECT_EQ(written.find(L"<<n>>"), std::wstring::npos) << written;
  EXPECT_EQ(written.find(L"<<N>>"), std::wstring::npos) << written;
  EXPECT_NE(written.find(L"<<a>>"), std::wstring::npos) << written;
  EXPECT_NE(written.find(L"Top "), std::wstring::npos) << written;
  EXPECT_NE(written.find(L"By "), std::wstring::npos) << written;
  EXPECT_EQ(Written(L"gridvale.table.select"), L"select t.a, t.b from t");
}

TEST_F(SelectMergeDbTest, CrosstabSourceNamesFollowTheNewColumns) {
  Open(CrosstabReport(), L"crosstab.srd");
  ASSERT_EQ(context_->style, 4);
  ASSERT_NE(context_->layout->crosstab, nullptr);
  EXPECT_EQ(pgvMergeSelect(context_, frame_, L"select t.a, t.b, u.b from t, u"), 1);
  // No update warning in a crosstab report.
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{});
  const GvTextList* sources = context_->layout->crosstab->crosstabSources;
  ASSERT_NE(sources, nullptr);
  std::vector<std::wstring> names;
  for (int i = 0; i < sources->count; ++i) names.push_back(sources->texts[i]);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"b_1"}));
  EXPECT_NE(Written(L"gridvale.table.select"), L"(no report)");
}

}  // namespace
