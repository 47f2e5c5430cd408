// Retrieval strategies: how a table's rows come from its data source. One strategy
// per data source kind: GVRetrieveDbiSql for an SQL select (kind 2) and an unbound
// table (kind 4), GVRetrieveDbiSP for a stored procedure (kind 3), GVRetrieveWS
// (rowdata/retrieve_ws_internal.h) for a web service (kind 5). The retrieve driver
// (Run) wraps every retrieve with the wait cursor and the passes afterwards (sort,
// groups, filter, aggregates, visible rows); Retrieve builds and prepares the
// statement, binds the result columns and fetches the rows, pumping the thread's
// messages and telling the host between rows.
//
// A strategy keeps nothing between calls beyond its statement record: the state of a
// retrieve lives in the table's flags (GV_TABLE_*) and transaction fields, so a
// strategy made for a call serves as well as a kept one.
#pragma once

#include <stdint.h>

#include <memory>

#include "expr/eval.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_db.h"

struct GVInstance;
struct GVTableData;

// Row limit meaning all rows.
#define GV_ALL_ROWS 0x7fffffff

// What building a statement gave.
enum class GVStatementStatus { Built, NeedsArguments, Failed };

struct GVBuiltStatement {
  GVStatementStatus status = GVStatementStatus::Failed;
  wchar_t* text = nullptr;  // a pool text of the instance when built
  KCLIST binds = nullptr;   // bind records (KcDbBind) in marker order, or null
};

class GVRetrieveBase {
 public:
  GVRetrieveBase(GVTableData* data, GVInstance* instance) : data_(data), instance_(instance) {}
  virtual ~GVRetrieveBase() = default;
  GVRetrieveBase(const GVRetrieveBase&) = delete;
  GVRetrieveBase& operator=(const GVRetrieveBase&) = delete;

  // Ends an open as-needed cursor and forgets the statement's transactions.
  virtual int Close() = 0;
  // Obtains the transaction for one retrieve.
  virtual int Open() = 0;
  // Releases what Open obtained when the table owns it.
  virtual int End() = 0;
  // One retrieve: 1 success, 0 failure or cancel, or the error report's answer.
  virtual int Retrieve(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive,
                       int plain) = 0;
  // 0 SQL select, 1 stored procedure, 2 web service.
  virtual int Kind() const = 0;
  // Moves up to `limit` rows of the open result into the primary buffer.
  virtual int FetchRows(GVInstance* instance, int32_t limit, int redraw, int interactive) = 0;
  // Reports a failure of this strategy with message `id`; the report's answer.
  virtual int ReportError(int id) = 0;
  // Continues an as-needed retrieve.
  virtual int RetrieveMore(GVInstance* instance, int allRows) = 0;

  // The retrieve driver: 1 success, 0 failure, cancel or missing arguments, or the
  // answer of ReportError after a reported failure.
  int Run(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive, int plain);
  // Checks the caller's arguments against the declared ones and keeps a copy in the
  // table: 1 accepted, 0 refused (message 85 or 86 shown).
  int CheckArguments(GVInstance* instance, const GVRetrieveValues* arguments);
  // The rows an as-needed retrieve fetches at a time; GV_ALL_ROWS for all.
  int32_t RowsToFill(GVInstance* instance);

  // Binds one fetch buffer per result column to the data columns: 1 in the low 16
  // bits on success, 0 for a column that no report column can hold. `acceptText`
  // lets host type 5 fill any column as text.
  static int BindColumns(GVInstance* instance, KCLIST columns, int acceptText);
  // Frees the fetch buffer of every descriptor of the list.
  static void FreeColumnBuffers(GVInstance* instance, KCLIST columns);

 protected:
  // The strategy's statement record, or null.
  virtual GVDbStatement* StatementRecord() { return nullptr; }

  GVTableData* data_;
  GVInstance* instance_;
};

class GVRetrieveDbiSql : public GVRetrieveBase {
 public:
  using GVRetrieveBase::GVRetrieveBase;

  int Close() override;
  int Open() override;
  int End() override;
  int Retrieve(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive,
               int plain) override;
  int Kind() const override { return 0; }
  int FetchRows(GVInstance* instance, int32_t limit, int redraw, int interactive) override;
  int ReportError(int id) override;
  int RetrieveMore(GVInstance* instance, int allRows) override;

  // The statement of the table's retrieve text with its arguments (the translation of
  // the database interface is used when it gives one).
  static GVBuiltStatement PrepareStatementText(GVTableData* data, const GVRetrieveValues* arguments,
                                               KcDbTransaction* transaction, int bindingStyle);
  // A statement text with argument markers (U+0001) turned into the text to execute:
  // values bound through bind records, or written as literals by the database's rules.
  static GVBuiltStatement BuildStatement(GVInstance* instance, const wchar_t* text, const GVRetrieveValues* arguments,
                                         KcDbTransaction* transaction, int bindingStyle);
  // Describes the result columns of columns first..end into the transaction's list.
  KCLIST DescribeResult(int first, int end, int describe);
  // Stores the fetched row as row `row` of the primary buffer: 0, or 1 when the row
  // could not be stored (memory ran out).
  static int StoreFetchedRow(GVInstance* instance, int32_t row, KCLIST columns);
  // Reads the blob cells of the fetched primary row `row` on the transaction's row
  // statement (opened on first need): false with the error set on `t` when a statement
  // failed, which ends the fetch as a failure.
  static bool ReadFetchedBlobs(GVInstance* instance, KcDbTransaction* t, int32_t row);

  GVDbStatement& Statement() { return statement_; }

 protected:
  GVDbStatement* StatementRecord() override { return &statement_; }

  GVDbStatement statement_{};
};

class GVRetrieveDbiSP : public GVRetrieveDbiSql {
 public:
  using GVRetrieveDbiSql::GVRetrieveDbiSql;
  int Kind() const override { return 1; }
};

// The strategy of the instance's table by its data source kind; null for a table
// without a data source (kind 1, or no table).
std::unique_ptr<GVRetrieveBase> gvMakeRetrieveStrategy(GVInstance* instance);

// Frees the bind records of a list (with their value copies) and the list.
void gvFreeBindList(KcDbTransaction* transaction, KCLIST binds);

// The select-list ranges of a statement: up to 256 pairs {start, end} of character
// positions, each from the start or a SELECT keyword to the character before the
// following FROM. Returns the count.
struct GVSelectRanges {
  int32_t count;
  int32_t pairs[256][2];
};
int gvSqlSelectListRanges(KcDbTransaction* transaction, const wchar_t* text, GVSelectRanges* ranges);

// Executes a stored-procedure call text: leading digits give the result set (1 when
// none). Leaves the outcome in the transaction.
void gvProcedureText(KcDbTransaction* transaction, const wchar_t* text);

// Pumps the thread's messages: 1 when WM_QUIT was taken (it is posted again).
int gvPumpMessages(GVInstance* instance);

// For the tests only: every row store of a retrieve fails from the 1-based row `row`
// on, as when memory runs out (0: none fails).
void gvFailRowStoresFrom(int32_t row);
