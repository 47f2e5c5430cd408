// kx_add_test: FOCUS
// The extended-attribute catalogue of the database painter: the rule scanner and the report
// engine's checks, the Match Pattern dialog worked from another thread, the catalogue
// caches and rows read by the database interface, and the validation-rule and
// display-format editors saving through a real property list into SQLite, read back with
// the caches and the database itself.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"
#include "kxcommon/kc_hash.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "profiles/pattern_dialog.h"

namespace {

using kxdb::attributes::ExtractColumnName;
using kxdb::attributes::MatchCondition;
using kxdb::attributes::ToTestExpression;

// An absent result turns into the given marker while an empty string stays empty, so the tests can
// tell "no reference" ("-") from a reference whose name is empty (L"").
std::wstring Or(const std::optional<std::wstring>& text, const wchar_t* none) { return text ? *text : none; }

// Each row goes through both functions because they can judge one text differently: for "@a > @b"
// ExtractColumnName gives the first name, "a", while ToTestExpression gives nothing.
TEST(RuleScanner, ReadsReferencesOutsideStringsOnly) {
  const struct {
    const wchar_t* text;
    const wchar_t* column;  // ExtractColumnName, "-" none
    const wchar_t* test;    // ToTestExpression, "-" null
  } cases[] = {
      {L"match(@col, '^[0-9]+$')", L"col", L"match(#1, '^[0-9]+$')"},
      {L"@a > @b", L"a", L"-"},  // two columns: 5786
      {L"@a > 0 and @a < 9", L"a", L"#1 > 0 and #1 < 9"},
      {L"@A > @a", L"A", L"-"},                    // names compare with case
      {L"len('@x') > 0", L"-", L"len('@x') > 0"},  // only inside a string: 5789
      {L"'it~'s @x'", L"-", L"'it~'s @x'"},        // "~" keeps the quote inside the string
      {L"\"a~\"@x\" = 'b'", L"-", L"\"a~\"@x\" = 'b'"},
      {L"~@x > 1", L"x", L"~@x > 1"},  // outside strings "~" escapes for the test form only
      {L"@qty_2 > 0", L"qty_2", L"#1 > 0"},
      {L"@ > 0", L"", L"#1 > 0"},  // an empty name is still a reference
      {L"", L"-", L"-"},
      {L"1 = 1", L"-", L"1 = 1"},
      {L"'open", L"-", L"'open"},  // an unclosed string runs to the end
  };
  // The checks are EXPECTs with the text as their message, so a failing row names itself and the
  // rows after it still run.
  for (const auto& c : cases) {
    EXPECT_EQ(Or(ExtractColumnName(c.text), L"-"), c.column) << c.text;
    EXPECT_EQ(Or(ToTestExpression(c.text), L"-"), c.test) << c.text;
  }
  // A reference longer than a name may be is no reference the test form takes.
  const std::wstring longName = L"@" + std::wstring(300, L'n') + L" > 0";
  // 300 letters come back as 254: ExtractColumnName cuts an overlong name and still reports a
  // reference, while ToTestExpression refuses the same text.
  EXPECT_EQ(ExtractColumnName(longName)->size(), 254u);
  EXPECT_FALSE(ToTestExpression(longName));
  // 255 letters are still accepted, one more than ExtractColumnName ever returns here, so the two
  // functions keep separate limits.
  EXPECT_TRUE(ToTestExpression(L"@" + std::wstring(255, L'n')));
}

// MatchCondition takes the column from the condition already written and falls back to @VAR when
// that has no reference, as for the empty text or an @x inside a string. In the pattern a double
// quote becomes ~" and a tilde becomes ~~, so ^a"b~c$ is written ^a~"b~~c$ between its quotes.
TEST(RuleScanner, MatchConditionKeepsThePatternOneString) {
  EXPECT_EQ(MatchCondition(L"@code <> ''", L"^[0-9]+$"), L"match(@code, \"^[0-9]+$\")");
  EXPECT_EQ(MatchCondition(L"", L"^a\"b~c$"), L"match(@VAR, \"^a~\"b~~c$\")");
  EXPECT_EQ(MatchCondition(L"len('@x') > 0", L"x"), L"match(@VAR, \"x\")");
  // The condition reads back as one reference to the column and one string.
  const std::wstring made = MatchCondition(L"@c > 0", L"\"~\"'");
  EXPECT_EQ(Or(ExtractColumnName(made), L"-"), L"c");
  // The pattern is "~"' and is written as ~"~~~"' between double quotes. Read back, each tilde
  // takes the next character with it, so neither inner quote closes the string, and the single
  // quote needs no escape there.
  EXPECT_EQ(Or(ToTestExpression(made), L"-"), L"match(#1, \"~\"~~~\"'\")");
}

TEST(RuleScanner, SurvivesAnyText) {
  // The seed is fixed, so each run builds the same 2000 texts and a failing round can be repeated.
  std::mt19937 random(92);
  const wchar_t alphabet[] = L"@'\"~ab_1 #()\\\x00e9";
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, and in every hundredth round up to 9999, so the empty text and
    // texts longer than the name limits are both within range.
    std::wstring text(random() % (round % 100 == 0 ? 10000 : 40), L' ');
    // The minus one leaves the literal's closing null out of the choice; otherwise a text could
    // hold a null character in its middle.
    for (wchar_t& c : text) c = alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    const auto column = ExtractColumnName(text);
    const auto test = ToTestExpression(text);
    // A test form that is given is never empty: text without a reference comes back unchanged, and
    // empty text gives no form at all.
    if (test) {
      EXPECT_FALSE(test->empty());
    }
    if (column) {
      EXPECT_LE(column->size(), 254u);
    }
  }
}

TEST(RuleChecks, TheEngineJudgesTheConditionAndTheMessage) {
  using kxdb::attributes::Check;
  // The context is all zeros and this test creates no host, so the checks have to work without a
  // pool, title or services.
  KX_DBPainterContext context{};
  std::wstring error;
  // The third argument is the data type that goes with #1. The editor stores 80 for String and 81
  // for Number, which is why the pattern is tried with 80 and the comparison with 81.
  EXPECT_EQ(kxdb::attributes::CheckCondition(&context, L"match(#1, '^[0-9]+$')", 80, &error), Check::Passed);
  EXPECT_EQ(kxdb::attributes::CheckCondition(&context, L"#1 > 0", 81, &error), Check::Passed);
  // The comparison has no right side, so it cannot be parsed. The error text has to be filled,
  // because the editor passes it on to the user in its report.
  EXPECT_EQ(kxdb::attributes::CheckCondition(&context, L"#1 > ", 81, &error), Check::Failed);
  EXPECT_FALSE(error.empty());
  // The default message is a string; a valid number expression is not (8122, still kept).
  EXPECT_EQ(kxdb::attributes::CheckMessage(&context, L"'Item ~'' + @col + '~' does not pass validation test.'", &error),
            Check::Passed);
  EXPECT_EQ(kxdb::attributes::CheckMessage(&context, L"1 + 2", &error), Check::NotString);
  EXPECT_EQ(kxdb::attributes::CheckMessage(&context, L"'open", &error), Check::Failed);
  EXPECT_EQ(kxdb::attributes::CheckMessage(&context, L"@a + @b", &error), Check::Passed);  // two columns: not asked
}

// The Match Pattern dialog as a user works it from another thread: a pattern typed, tried
// on a value, then taken with OK; Cancel gives nothing.
TEST(PatternDialog, TriesThePatternAndGivesItToTheCaller) {
  SyIdeContext* ide = KxsHostCreate(0);
  ASSERT_NE(ide, nullptr);
  KX_DBPainterContext context{};
  context.pool = ide->pool;
  // This runs on a second thread, since PDX_DoPattCreateDlg holds the calling thread until the
  // dialog closes. It finds the dialog by title, so each use needs a title of its own.
  const auto work = [](const wchar_t* title, bool ok, std::wstring* result) {
    HWND dialog = nullptr;
    // The dialog may not be up yet when the thread starts, so it is looked for up to 500 times, 10
    // ms apart, about five seconds in all. #32770 is the window class of Windows dialogs.
    for (int i = 0; i < 500 && !dialog; ++i) {
      dialog = FindWindowW(L"#32770", title);
      if (!dialog) Sleep(10);
    }
    if (!dialog) return;
    // SendMessage and its dialog-item form return only after the dialog's thread has handled the
    // message. The steps therefore happen in this order, and the result text can be read right
    // after the button press without waiting.
    SendDlgItemMessageW(dialog, KXDB_PATTERN_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"^[0-9]+$"));
    SendDlgItemMessageW(dialog, KXDB_PATTERN_VALUE, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12a"));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(KXDB_PATTERN_TEST, BN_CLICKED), 0);
    wchar_t text[200] = L"";
    GetDlgItemTextW(dialog, KXDB_PATTERN_RESULT, text, 200);
    *result = text;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
  };
  std::wstring tried;
  // The thread has to start before the dialog is opened, as the next call does not return until
  // the thread has pressed a button.
  std::thread user(work, L"Pick a pattern", true, &tried);
  wchar_t* pattern = PDX_DoPattCreateDlg(&context, nullptr, L"Pick a pattern");
  // The join comes before the check of the result: until then the other thread may still be
  // writing to it.
  user.join();
  // The value tried is 12a, and ^[0-9]+$ allows digits only, so the dialog has to show its "no
  // match" text.
  EXPECT_EQ(tried, kxdb::LoadText(KXDB_PATTERN_NO_MATCH));
  ASSERT_NE(pattern, nullptr);
  EXPECT_STREQ(pattern, L"^[0-9]+$");
  // The pattern is allocated from the context's pool and belongs to the caller, who frees it
  // there. That has to happen before the host that supplied the pool is destroyed.
  EXPECT_EQ(KcPoolOwns(context.pool, pattern), 1);
  KcPoolFree(context.pool, pattern);
  // The same pattern is typed and tried, then Cancel is pressed, so the null result comes from the
  // button and not from an empty field.
  std::thread cancel(work, L"Cancelled pattern", false, &tried);
  EXPECT_EQ(PDX_DoPattCreateDlg(&context, nullptr, L"Cancelled pattern"), nullptr);
  cancel.join();
  KxsHostDestroy();
}

// A SQLite database with the catalogue tables, the development core's connection over
// it, and a painter context.
class CatalogueTest : public ::testing::Test {
 protected:
  // The order follows the dependencies: the host supplies the pool and services, the pool carries
  // the transaction, and the connection object wraps the transaction. When an ASSERT fails here,
  // googletest skips the test body but still calls TearDown.
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    path_ = kxsupport::FreshTempPath(L"kxdbt", L"attributes.db");
    // The whole connect string is enclosed in single quotes because it is one value inside the
    // parameter text and has semicolons of its own.
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(ide_->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(KcDbConnect(t_, L"", L"", L"", 0)) << kxsupport::Narrow(t_->message);
    // Neither table has a key or a unique column, so tests can insert repeated and null names that
    // the caches must cope with.
    Exec(
        L"create table kxcatvld (kxv_name varchar(129), kxv_vald varchar(254), kxv_type integer, kxv_cntr "
        L"integer, kxv_msg varchar(254))");
    Exec(
        L"create table kxcatfmt (kxf_name varchar(129), kxf_frmt varchar(254), kxf_type integer, kxf_cntr "
        L"integer)");
    IKcString* profile = kxdb::NewString(L"attrs");
    ASSERT_EQ(KX_CreateDBConnection(profile, t_, &connection_), S_OK);
    // KX_CreateDBConnection has finished with the argument by now; this gives up the test's own
    // reference to the string.
    profile->Release();
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    // The popup is created without WS_VISIBLE, so the property list has a real parent window but
    // nothing appears on the screen.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(KX_CreatePropertyList(ide_->services, parent_, 0, 0, 400, 600, &list_), S_OK);
  }
  // Things go in reverse order of making: the list before the window it lies in, the connection
  // object before its transaction, the host last. The null checks matter when SetUp stopped
  // halfway.
  void TearDown() override {
    if (list_) list_->Release();
    if (parent_) DestroyWindow(parent_);
    if (publisher_) publisher_->Release();
    if (connection_) connection_->Release();
    if (t_) KcDbTransFree(t_);
    KxsHostDestroy();
  }
  // A failed ASSERT in this helper leaves only the helper; the test is marked as failed but
  // carries on after the call. The commit keeps a later rollback from undoing the rows a test has
  // set up.
  void Exec(const std::wstring& sql) {
    ASSERT_TRUE(KcDbExecImmediate(t_, sql.c_str())) << kxsupport::Narrow(sql) << ": " << kxsupport::Narrow(t_->message);
    KcDbCommit(t_);
  }
  // One value of the first row of a query, "null" for a null, "none" without a row.
  std::wstring Query(const std::wstring& sql) {
    // The query runs on the transaction's own ODBC connection but bypasses the caches, so it shows
    // what the table holds and not what the editors believe it holds.
    auto dbc = static_cast<SQLHDBC>(KcDbGetNativeHandle(t_, KC_DB_NATIVE_CONNECTION));
    SQLHSTMT stmt = nullptr;
    if (!dbc || !kxsupport::OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return L"no statement";
    std::wstring text = L"none";
    // SQLExecDirectW takes a pointer to non-const text, so it is given a copy.
    std::wstring copy = sql;
    if (kxsupport::OdbcSucceeded(SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(copy.data()), SQL_NTS)) &&
        kxsupport::OdbcSucceeded(SQLFetch(stmt))) {
      std::vector<wchar_t> buffer(32768);
      SQLLEN indicator = 0;
      // ODBC counts this buffer in bytes, hence the multiplication by the character size. The
      // indicator is the only thing that tells a null from an empty string.
      SQLGetData(stmt, 1, SQL_C_WCHAR, buffer.data(), static_cast<SQLLEN>(buffer.size() * sizeof(wchar_t)), &indicator);
      text = indicator == SQL_NULL_DATA ? L"null" : buffer.data();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return text;
  }
  // The record belongs to the cache and is not released by the caller. The result is null both
  // when there is no cache and when the name is not in it.
  KcDbAttribute* Cached(bool formats, const wchar_t* name) {
    KCHASH cache = kxdb::attributes::Cache(t_, formats);
    return cache ? static_cast<KcDbAttribute*>(KcHashFind(cache, name)) : nullptr;
  }
  // The caller gets a reference and has to release it; null means the list has no row of that
  // name.
  IKX_Property* Row(const wchar_t* name) {
    IKcString* text = kxdb::NewString(name);
    IKX_Property* row = nullptr;
    if (FAILED(list_->FindProperty(text, &row))) row = nullptr;
    text->Release();
    return row;
  }
  // What a user typing into a row does: the value, then the change callback.
  void Type(IKX_PropertyCallBack* callback, const wchar_t* name, const std::wstring& value) {
    // The editor compares row pointers to see what changed, so the callback must get the list's
    // own row object. As in Exec, a failed ASSERT leaves only this helper.
    IKX_Property* row = Row(name);
    ASSERT_NE(row, nullptr) << kxsupport::Narrow(name);
    kxdb::attributes::SetValue(row, value);
    callback->OnPropertyChanged(row);
    row->Release();
  }
  std::wstring Value(const wchar_t* name) {
    IKX_Property* row = Row(name);
    if (!row) return L"<none>";
    std::wstring text = kxdb::attributes::ValueOf(row);
    row->Release();
    return text;
  }
  int Modified(IKX_DBObjectEditor* editor) {
    // The -1 stays if the editor does not answer, so the result then equals neither 0 nor 1.
    int modified = -1;
    editor->IsModified(&modified);
    return modified;
  }

  // The pointers start as null so that TearDown can see how far SetUp got.
  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_{};
  std::wstring path_;
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  HWND parent_ = nullptr;
  IKX_PropertyList* list_ = nullptr;
};

TEST_F(CatalogueTest, CachesHoldTheRowsAsRecordsWhateverTheRowsHold) {
  // SQLite does not enforce the declared length of a varchar, so 10000 characters can be put into
  // the varchar(254) column.
  const std::wstring longText(10000, L'x');
  Exec(L"insert into kxcatvld values ('positive', '@qty > 0', 81, 4, '''Above 0''')");
  Exec(L"insert into kxcatvld values ('Positive', 'second row of a name', 81, 0, null)");
  Exec(L"insert into kxcatvld values (null, 'no name', 80, 0, 'x')");
  Exec(L"insert into kxcatvld values ('long', '" + longText + L"', 99, null, null)");
  Exec(L"insert into kxcatvld values ('nulls', null, null, null, null)");
  ASSERT_EQ(KcDbLoadValidationRules(t_), 1) << kxsupport::Narrow(t_->message);
  KCHASH rules = kxdb::attributes::Cache(t_, false);
  ASSERT_NE(rules, nullptr);
  // Five rows give three records: "Positive" is the same name as "positive" when case is ignored,
  // and the row with a null name is left out. The checks that follow show that the first row of
  // the pair is the one kept.
  EXPECT_EQ(KcHashCount(rules), 3u);
  const KcDbAttribute* positive = Cached(false, L"POSITIVE");
  ASSERT_NE(positive, nullptr);
  EXPECT_STREQ(positive->name, L"positive");
  EXPECT_STREQ(positive->text, L"@qty > 0");
  EXPECT_EQ(positive->type, 81u);
  EXPECT_EQ(positive->counter, 4u);
  EXPECT_STREQ(positive->message, L"'Above 0'");
  const KcDbAttribute* longRule = Cached(false, L"long");
  ASSERT_NE(longRule, nullptr);
  EXPECT_EQ(std::wstring(longRule->text), longText);
  EXPECT_EQ(longRule->type, 99u);
  // Nulls are not treated alike: a null message stays a null pointer, while a null definition
  // becomes an empty string and a null counter becomes 0.
  EXPECT_EQ(longRule->message, nullptr);
  const KcDbAttribute* nulls = Cached(false, L"nulls");
  ASSERT_NE(nulls, nullptr);
  EXPECT_STREQ(nulls->text, L"");
  EXPECT_EQ(nulls->counter, 0u);

  // Loading again replaces the cache; an empty table leaves none.
  Exec(L"delete from kxcatvld");
  ASSERT_EQ(KcDbLoadValidationRules(t_), 1);
  EXPECT_EQ(kxdb::attributes::Cache(t_, false), nullptr);
  // Without the tables there is nothing, and no error.
  Exec(L"drop table kxcatfmt");
  EXPECT_EQ(KcDbLoadFormatCache(t_), 1);
  EXPECT_EQ(t_->errorCode, 0);
  EXPECT_EQ(kxdb::attributes::Cache(t_, true), nullptr);
}

TEST_F(CatalogueTest, CatalogueRequestWordsTheRowsAndRunsNone) {
  Exec(L"insert into kxcatvld values ('known', '@a > 0', 81, 6, null)");
  ASSERT_EQ(KcDbLoadValidationRules(t_), 1);
  // Both records start zeroed, so the new one has counter 0 and no message; its insert statement
  // writes '' for that message.
  KcDbAttribute known{}, fresh{};
  known.name = const_cast<wchar_t*>(L"known");
  known.text = const_cast<wchar_t*>(L"@a > 1");
  known.type = 81;
  known.counter = 6;
  known.message = const_cast<wchar_t*>(L"'it''s'");
  fresh.name = const_cast<wchar_t*>(L"o'new");
  fresh.text = const_cast<wchar_t*>(L"@b <> 'x'");
  fresh.type = 80;
  KCLIST records = KcListCreate(ide_->pool, nullptr);
  KcListAppend(records, &known);
  KcListAppend(records, &fresh);
  // Here the third argument picks the table, 0 for rules and 1 for formats, and the fourth picks
  // the work, 1 to store and 2 to delete. The statements are copied, so the results do not depend
  // on the transaction's list after the next request.
  const auto request = [&](intptr_t formats, intptr_t mode) {
    t_->requestCode = KC_DB_REQ_CATALOG_WRITE;
    t_->requestArg2 = records;
    t_->requestArg3 = reinterpret_cast<void*>(formats);
    t_->requestArg4 = reinterpret_cast<void*>(mode);
    EXPECT_EQ(KcDbRequest(t_), 1) << kxsupport::Narrow(t_->message);
    std::vector<std::wstring> texts;
    for (void* item = KcListFirst(t_->statementList); item; item = KcListNext(t_->statementList))
      texts.push_back(static_cast<const wchar_t*>(item));
    return texts;
  };
  std::vector<std::wstring> store = request(0, 1);
  ASSERT_EQ(store.size(), 2u);
  // "known" is in the loaded cache and so becomes an update: it asks for the counter that was
  // read, 6, and writes 7. Each quote in the message is doubled before the outer pair is added,
  // which turns 'it''s' into '''it''''s'''.
  EXPECT_EQ(store[0],
            L"update kxcatvld set kxv_vald = '@a > 1', kxv_type = 81 , kxv_cntr = 7 , kxv_msg = '''it''''s''' where "
            L"kxv_name =  'known' and  kxv_cntr =  6 ");
  EXPECT_EQ(store[1], L"insert into kxcatvld values('o''new', '@b <> ''x''', 80, 0,'')");
  std::vector<std::wstring> drop = request(0, 2);
  ASSERT_EQ(drop.size(), 2u);
  // The delete asks for the counter as well, so it leaves alone a row that was changed after it
  // was read.
  EXPECT_EQ(drop[0], L"delete from kxcatvld where kxv_name = 'known' and kxv_cntr = 6");
  std::vector<std::wstring> formats = request(1, 1);
  ASSERT_EQ(formats.size(), 2u);
  // The same record becomes an insert here, because no format of that name is cached. Its counter
  // starts at 0 although the record says 6, and formats have no message column.
  EXPECT_EQ(formats[0], L"insert into kxcatfmt values('known', '@a > 1', 81, 0)");
  // Nothing ran.
  EXPECT_EQ(Query(L"select kxv_vald || '/' || kxv_cntr from kxcatvld"), L"@a > 0/6");
  EXPECT_EQ(Query(L"select count(*) from kxcatfmt"), L"0");
  // SQLite names no catalogue owner.
  t_->requestCode = KC_DB_REQ_CATALOG_OWNER;
  ASSERT_EQ(KcDbRequest(t_), 1);
  EXPECT_EQ(t_->answerText, nullptr);
  // A bad mode is an error, not a crash.
  t_->requestArg4 = reinterpret_cast<void*>(7);
  t_->requestCode = KC_DB_REQ_CATALOG_WRITE;
  EXPECT_EQ(KcDbRequest(t_), 0);
  EXPECT_NE(t_->errorCode, 0);
  KcListDestroy(records);
}

TEST_F(CatalogueTest, RuleEditorStoresAndGuardsItsRowByTheCounter) {
  IKX_DBObjectEditor* editor = CreateValidationRuleEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor, nullptr);
  // The casts go down to the editor's class to reach its callback part. They hold only because
  // CreateValidationRuleEditor returns an object of a class derived from it.
  auto* callback = static_cast<kxdb::CKXDS_ObjectEditor*>(static_cast<IKX_DBTableEditor*>(editor))->CallBackPart();
  KX_DBNotice request{connection_, KX_DBKIND_VALIDATION_RULE, 0, nullptr, nullptr, 0};
  ASSERT_EQ(editor->LoadNew(&request), S_OK);
  EXPECT_EQ(Value(L"Message"), L"'Item ~'' + @col + '~' does not pass validation test.'");
  EXPECT_EQ(Value(L"Type"), L"String");

  // Checks stop a save before anything is written.
  Type(callback, L"RuleName", L"code_ok");
  // The two definitions fail at different checks: @a > @b has a column but no test form, and
  // len('@x') > 0 has no column outside its string.
  Type(callback, L"Definition", L"@a > @b");
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);
  Type(callback, L"Definition", L"len('@x') > 0");
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);
  EXPECT_EQ(Query(L"select count(*) from kxcatvld"), L"0");

  // A new rule with a name of 140 characters is stored under its first 129.
  const std::wstring name = L"r" + std::wstring(139, L'n');
  Type(callback, L"RuleName", name);
  Type(callback, L"Definition", L"match(@code, '^[0-9]+$')");
  void* saved = nullptr;
  ASSERT_EQ(editor->Save(&saved), S_OK);
  EXPECT_EQ(Modified(editor), 0);
  const std::wstring stored = name.substr(0, 129);
  EXPECT_EQ(Query(L"select kxv_name || '|' || kxv_vald || '|' || kxv_type || '|' || kxv_cntr from kxcatvld"),
            stored + L"|match(@code, '^[0-9]+$')|80|0");
  ASSERT_NE(saved, nullptr);
  // Save hands out the cache's own record, not a copy, so the pointers are equal.
  EXPECT_EQ(saved, Cached(false, stored.c_str()));

  // A second new rule of that name is refused.
  ASSERT_EQ(editor->LoadNew(&request), S_OK);
  Type(callback, L"RuleName", stored);
  Type(callback, L"Definition", L"@x > 0");
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);
  EXPECT_EQ(Query(L"select count(*) from kxcatvld"), L"1");

  // An existing rule's update raises the row's counter and the cached one.
  KX_DBNotice show{connection_, KX_DBKIND_VALIDATION_RULE, 0, Cached(false, stored.c_str()), nullptr, 0};
  // The editor now holds the cached record with counter 0; the update asks for 0 and leaves 1 in
  // both the row and the record.
  ASSERT_EQ(editor->Load(&show), S_OK);
  Type(callback, L"Definition", L"match(@code, '^[0-9]*$')");
  ASSERT_EQ(editor->Save(nullptr), S_OK);
  EXPECT_EQ(Query(L"select kxv_vald || '|' || kxv_cntr from kxcatvld"), L"match(@code, '^[0-9]*$')|1");
  EXPECT_EQ(Cached(false, stored.c_str())->counter, 1u);

  // Someone else changes the row: the update matches nothing, is reported, the cache is
  // read again and the editor keeps its change.
  Exec(L"update kxcatvld set kxv_vald = 'theirs(@code)', kxv_cntr = 5");
  Type(callback, L"Definition", L"@code <> ''");
  // The editor's record still has counter 1 while the row has 5, so the update finds no row.
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);
  EXPECT_EQ(Modified(editor), 1);
  EXPECT_EQ(Query(L"select kxv_vald || '|' || kxv_cntr from kxcatvld"), L"theirs(@code)|5");
  ASSERT_NE(Cached(false, stored.c_str()), nullptr);
  EXPECT_EQ(Cached(false, stored.c_str())->counter, 5u);
  EXPECT_EQ(Value(L"Definition"), L"@code <> ''");
  // Saved again, knowingly, over the row as it now stands.
  ASSERT_EQ(editor->Save(nullptr), S_OK);
  EXPECT_EQ(Query(L"select kxv_vald || '|' || kxv_cntr from kxcatvld"), L"@code <> ''|6");
  editor->Release();
}

// The window a row shows its value in: its class, and whether it takes typing.
std::wstring EditorClass(IKX_Property* row) {
  IKX_PropertyControl* control = nullptr;
  if (!row || FAILED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) || !control)
    return L"<none>";
  HWND window = nullptr;
  control->GetLastWindow(&window);
  control->Release();
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  // The tests compare these texts only with each other, for equal or different, and name no window
  // class, so they do not depend on the control the list uses.
  return std::wstring(name) + ((GetWindowLongW(window, GWL_STYLE) & ES_READONLY) ? L" read-only" : L"");
}

TEST_F(CatalogueTest, RuleEditorShowsEachRuleAnewInTheRowsItHas) {
  Exec(
      L"insert into kxcatvld (kxv_name, kxv_vald, kxv_type, kxv_cntr, kxv_msg) values "
      L"('positive', '@amount > 0', 81, 0, 'Must be positive')");
  KcDbLoadValidationRules(t_);
  IKX_DBObjectEditor* editor = CreateValidationRuleEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor, nullptr);
  auto* callback = static_cast<kxdb::CKXDS_ObjectEditor*>(static_cast<IKX_DBTableEditor*>(editor))->CallBackPart();
  KX_DBNotice request{connection_, KX_DBKIND_VALIDATION_RULE, 0, nullptr, nullptr, 0};
  const auto enabled = [&](const wchar_t* name) {
    IKX_Property* row = Row(name);
    int on = -1;
    if (row) row->GetEnabled(&on);
    if (row) row->Release();
    return on;
  };
  const auto nameClass = [&] {
    // The row is looked up on each call because the editor makes a new RuleName row when it
    // changes between a new and a stored rule.
    IKX_Property* row = Row(L"RuleName");
    const std::wstring name = EditorClass(row);
    if (row) row->Release();
    return name;
  };
  const std::wstring defaultMessage = L"'Item ~'' + @col + '~' does not pass validation test.'";

  ASSERT_EQ(editor->LoadNew(&request), S_OK);
  // This reference is held until after the loop. While it is held no other object can take the
  // address, so an equal pointer later proves that the row itself was kept.
  IKX_Property* definition = Row(L"Definition");
  ASSERT_NE(definition, nullptr);
  const std::wstring editClass = nameClass();
  Type(callback, L"RuleName", L"digits");
  Type(callback, L"Type", L"Number");
  Type(callback, L"Message", L"'Digits only'");
  ASSERT_FALSE(kxdb::attributes::FunctionNames().empty());
  // Choosing a function appends it to Definition, so the definition to be saved is typed
  // afterwards and replaces it.
  Type(callback, L"Functions", kxdb::attributes::FunctionNames().front());
  EXPECT_NE(Value(L"Functions"), L"");
  Type(callback, L"Definition", L"@code > 9");
  ASSERT_EQ(editor->Save(nullptr), S_OK);
  // The stored rule: its name as text, its type fixed, its other rows as typed.
  EXPECT_NE(nameClass(), editClass);
  EXPECT_EQ(Value(L"RuleName"), L"digits");
  EXPECT_EQ(Value(L"Type"), L"Number");
  EXPECT_EQ(enabled(L"Type"), 0);
  EXPECT_EQ(enabled(L"Match"), 0);
  EXPECT_EQ(Value(L"Message"), L"'Digits only'");

  // Each rule shown replaces every value the last one left, in the same rows.
  const struct {
    KcDbAttribute* rule;
    const wchar_t *name, *type, *message, *definition;
    int typeEnabled, matchEnabled;
  } shows[] = {
      {nullptr, L"", L"String", defaultMessage.c_str(), L"", 1, 1},
      {Cached(false, L"positive"), L"positive", L"Number", L"Must be positive", L"@amount > 0", 0, 0},
      {Cached(false, L"digits"), L"digits", L"Number", L"'Digits only'", L"@code > 9", 0, 0},
      {nullptr, L"", L"String", defaultMessage.c_str(), L"", 1, 1},
  };
  // The order covers each change of form: the saved rule to a new one, new to stored, stored to
  // stored, and stored back to new.
  for (const auto& show : shows) {
    KX_DBNotice notice{connection_, KX_DBKIND_VALIDATION_RULE, 0, show.rule, nullptr, 0};
    ASSERT_EQ(show.rule ? editor->Load(&notice) : editor->LoadNew(&notice), S_OK) << kxsupport::Narrow(show.name);
    // The name has the edit window for a new rule and for no other.
    EXPECT_EQ(nameClass() == editClass, show.rule == nullptr) << kxsupport::Narrow(show.name);
    EXPECT_EQ(Value(L"RuleName"), show.name);
    EXPECT_EQ(Value(L"Type"), show.type);
    EXPECT_EQ(Value(L"Message"), show.message);
    EXPECT_EQ(Value(L"Definition"), show.definition);
    EXPECT_EQ(Value(L"Functions"), L"");
    EXPECT_EQ(enabled(L"Type"), show.typeEnabled);
    EXPECT_EQ(enabled(L"Match"), show.matchEnabled);
    EXPECT_EQ(Modified(editor), 0);
    IKX_Property* now = Row(L"Definition");
    EXPECT_EQ(now, definition);
    if (now) now->Release();
  }
  definition->Release();

  // A list another editor cleared gets its rows made again.
  list_->Clear();
  KX_DBNotice notice{connection_, KX_DBKIND_VALIDATION_RULE, 0, Cached(false, L"positive"), nullptr, 0};
  // The editor still holds its old rows, but the list no longer does. Refill notices this through
  // Holds, and Show builds the form from the start.
  ASSERT_EQ(editor->Load(&notice), S_OK);
  EXPECT_EQ(Value(L"RuleName"), L"positive");
  EXPECT_EQ(Value(L"Definition"), L"@amount > 0");
  EXPECT_NE(nameClass(), editClass);
  editor->Release();
}

TEST_F(CatalogueTest, FormatEditorListsEachFormatOnceAndRefusesAnEmptyOne) {
  Exec(L"insert into kxcatfmt values ('thousands', '#,##0', 81, 0)");
  Exec(L"insert into kxcatfmt values ('plain', '#0', 81, 0)");
  Exec(L"insert into kxcatfmt values ('again', '#0', 81, 0)");
  Exec(L"insert into kxcatfmt values ('general', '[GENERAL]', 81, 0)");
  Exec(L"insert into kxcatfmt values ('words', '[general]', 80, 0)");
  Exec(L"insert into kxcatfmt values ('iso', 'yyyy-mm-dd', 82, 0)");
  IKX_DBObjectEditor* editor = CreateDisplayFormatEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor, nullptr);
  auto* formats = static_cast<kxdb::CKXDS_DisplayFormatEditor*>(static_cast<IKX_DBTableEditor*>(editor));
  KX_DBNotice request{connection_, KX_DBKIND_DISPLAY_FORMAT, 0, nullptr, nullptr, 0};
  ASSERT_EQ(editor->LoadNew(&request), S_OK);
  // "#0" stands beside "#,##0"; "[General]" comes once, whatever its case.
  std::wstring numbers = formats->BuildFormatList(81);
  for (const wchar_t* item : {L"#,##0|", L"#0|", L"[GENERAL]|"}) {
    // The bar put before both texts makes the search match whole entries; without it "#0|" would
    // also be found at the end of "#,##0|".
    const size_t at = (L"|" + numbers).find(std::wstring(L"|") + item);
    EXPECT_NE(at, std::wstring::npos) << kxsupport::Narrow(numbers);
  }
  // The order of the entries is left open. With all three present, a total length of 6 + 3 + 10 =
  // 19 leaves no room for a repeated or extra one.
  EXPECT_EQ(numbers.size(), std::wstring(L"#,##0|#0|[GENERAL]|").size()) << kxsupport::Narrow(numbers);
  EXPECT_EQ(formats->BuildFormatList(80), L"[general]|");
  // No row has type 83, so [General] is added by the editor; for types 80 and 81 the table's own
  // spelling stands in its place.
  EXPECT_EQ(formats->BuildFormatList(83), L"[General]|");

  // The sample of a number format; a new type shows its default's sample.
  EXPECT_EQ(formats->FormatSample(L"#,##0.00", 81), L"1,234.57");
  EXPECT_EQ(formats->FormatSample(L"@@@", 80), L"ABC");
  auto* callback = formats->CallBackPart();
  Type(callback, L"FormatName", L"money");
  Type(callback, L"Format", L"@@@");
  // Changing the type empties the format and shows the sample of the type's default.
  Type(callback, L"Type", L"Number");
  EXPECT_EQ(Value(L"Format"), L"");
  EXPECT_EQ(Value(L"SampleResult"), L"1234.5678");
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);  // 9061: nothing written
  EXPECT_EQ(Query(L"select count(*) from kxcatfmt where kxf_name = 'money'"), L"0");
  Type(callback, L"Format", L"#,##0.00");
  EXPECT_EQ(Value(L"SampleResult"), L"1,234.57");
  ASSERT_EQ(editor->Save(nullptr), S_OK);
  EXPECT_EQ(Query(L"select kxf_frmt || '|' || kxf_type || '|' || kxf_cntr from kxcatfmt where kxf_name = 'money'"),
            L"#,##0.00|81|0");
  // A duplicate name for a new format: 5773.
  ASSERT_EQ(editor->LoadNew(&request), S_OK);
  // "MONEY" and "money" count as one name, so the save is refused and the table keeps its six
  // inserted rows and the one saved.
  Type(callback, L"FormatName", L"MONEY");
  Type(callback, L"Format", L"0");
  EXPECT_EQ(editor->Save(nullptr), E_FAIL);
  EXPECT_EQ(Query(L"select count(*) from kxcatfmt"), L"7");
  editor->Release();
}

}  // namespace
