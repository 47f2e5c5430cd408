// Moving rows: the open retrieval's rows into the destination by the option (insert,
// delete and insert, update or insert), a commit per commit factor, failed rows kept with
// the database's message, large columns moved by key, and corrected rows written again.
//
// On a database whose failed statement spoils its transaction, a failed row takes the
// transaction back and the rows written since the last commit are written again, so one
// bad row costs neither the good ones nor the transaction.
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "pipeline_internal.h"
#include "transfer_internal.h"

namespace {

// A null never matches, not even another null. The loop stops at the first terminator, and the
// last comparison is true only when both texts ended together: "ab" against "ABC" leaves 0 against
// 'C' and gives false.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (towlower(*a) != towlower(*b)) return false;
  return *a == *b;
}

// One destination column the rows write: where its value comes from.
struct Target {
  int32_t dest = 0;     // index in the destination description
  int32_t source = -1;  // index in the retrieval, -1: the initial value
  PlValue initial;
};

// Writes rows to the destination through statements prepared once. Open must succeed before Write,
// and the slots given to Write must stand in the order of the targets given to Open. After a
// failed Write the caller looks at broken(): false means only that row was lost and writing may go
// on, true means the transaction could not be restored and the run must stop.
class Writer {
 public:
  Writer(PipelineDefinition* p, KcDbTransaction* dest, bool callerTransaction)
      : p_(p), dest_(dest), callerTransaction_(callerTransaction) {}
  // The statements go before the records they were prepared on. The destination record belongs to
  // the pipeline and is not released here.
  ~Writer() {
    insert_.reset();
    update_.reset();
    if (insertRecord_) KcDbRelease(insertRecord_);
    if (updateRecord_) KcDbRelease(updateRecord_);
    if (control_) KcDbRelease(control_);
  }

  // Prepares the statements for the targets: false with the message set.
  bool Open(const std::vector<Target>& targets) {
    targets_ = targets;
    const TableDescription* d = p_->destination;
    // Each statement gets a clone of its own, so the insert, the update and the probes do not
    // disturb one another's statement. What Open has made by the time it fails is released by the
    // destructor.
    insertRecord_ = KcDbCloneTransaction(dest_, nullptr);
    if (!insertRecord_) return Fail(dest_);
    std::wstring names, marks;
    for (const Target& t : targets_) {
      names += (names.empty() ? L"" : L", ") + PlQuoted(dest_, d->columns[t.dest].name);
      marks += marks.empty() ? L"?" : L", ?";
    }
    if (targets_.empty()) return PlSetMessage(p_, PL_ERR_FAILED, 'P', L"No destination column takes a value."), false;
    // The insert is prepared for the update option too, since WriteOnce turns to it when no
    // existing row has the key.
    insert_.reset(new PlStatement());
    if (!insert_->Prepare(insertRecord_,
                          L"INSERT INTO " + PlQualifiedTable(dest_, d) + L" (" + names + L") VALUES (" + marks + L")",
                          targets_.size()))
      return Fail(insertRecord_);
    // Splits the targets into SET and WHERE columns and remembers the order of their markers. With
    // targets id (key), name and city, setOrder_ becomes {1, 2} and keyOrder_ {0}, so the markers
    // take name, city, id.
    if (p_->option == PL_OPTION_UPDATE) {
      std::wstring sets, where;
      for (size_t i = 0; i < targets_.size(); ++i) {
        const ColumnDescription& c = d->columns[targets_[i].dest];
        const std::wstring name = PlQuoted(dest_, c.name);
        if (c.key) {
          where += (where.empty() ? L"" : L" AND ") + name + L" = ?";
          keyOrder_.push_back(i);
        } else {
          sets += (sets.empty() ? L"" : L", ") + name + L" = ?";
          setOrder_.push_back(i);
        }
      }
      if (where.empty())
        return PlSetMessage(p_, PL_ERR_FAILED, 'P', L"Key must be specified for update option."), false;
      // When every target is a key column there is nothing to set: update_ stays null and
      // WriteOnce goes straight to the insert.
      if (!sets.empty()) {
        updateRecord_ = KcDbCloneTransaction(dest_, nullptr);
        if (!updateRecord_) return Fail(dest_);
        update_.reset(new PlStatement());
        if (!update_->Prepare(updateRecord_,
                              L"UPDATE " + PlQualifiedTable(dest_, d) + L" SET " + sets + L" WHERE " + where,
                              setOrder_.size() + keyOrder_.size()))
          return Fail(updateRecord_);
      }
    }
    // The probes of Alive and TransactionKept run on this record, which must share the transaction
    // of the insert and update records for their answer to mean anything.
    control_ = KcDbCloneTransaction(dest_, nullptr);
    if (!control_) return Fail(dest_);
    wchar_t dbms[64] = {};
    KcDbConnectionNames(dest_, dbms, nullptr, nullptr, 64);
    postgres_ = wcsstr(dbms, L"PostgreSQL") != nullptr;
    return true;
  }

  // Writes one row: true when the destination took it, else false with its message.
  bool Write(std::vector<PlSlot>& slots, std::wstring* message) {
    if (!WriteOnce(slots, message)) {
      // The transaction is spoilt, or the driver took it back whole (psqlODBC rolling
      // back on errors): either way the rows since the last commit are written again.
      const bool lost = !Alive() || (postgres_ && sinceCommit_ > 0 && !TransactionKept());
      // The failed row is not in kept_, so Recover does not try it again. If Recover fails, its
      // reason is added to the row's own message, because the caller reports that text as the
      // error of the run.
      if (lost && !Recover()) {
        *message += L" (" + recoverMessage_ + L")";
        broken_ = true;
      }
      return false;
    }
    // The bound slots are kept, not the source values, so a replay needs no second conversion.
    // They stay in memory until the next commit; without a commit factor that is every row
    // written. In a caller's transaction nothing is kept, as Recover may not roll that back.
    if (!callerTransaction_) kept_.push_back(slots);
    ++sinceCommit_;
    return true;
  }

  // Commits the rows so far (not in a transaction of the caller's).
  bool Commit() {
    if (callerTransaction_) return true;
    if (!KcDbCommit(dest_)) return Fail(dest_);
    // Cleared only after the commit succeeded. Rows left here after a commit would be written
    // twice by the next Recover.
    kept_.clear();
    sinceCommit_ = 0;
    return true;
  }

  void Finish() {}

  bool broken() const { return broken_; }
  const std::vector<Target>& targets() const { return targets_; }

 private:
  bool Fail(KcDbTransaction* t) {
    PlSetDatabaseError(p_, t);
    return false;
  }
  // Whether the transaction survived a failed statement: a database that spoils it
  // (PostgreSQL without statement rollback) refuses every further statement.
  bool Alive() {
    if (KcDbExecImmediate(control_, L"SELECT 1") == 1) {
      KcDbErrorDone(control_);
      return true;
    }
    return false;
  }
  // Whether the rows written since the last commit are still in the transaction: a
  // PostgreSQL transaction that wrote them has its id (the probe divides by zero without).
  bool TransactionKept() {
    // With an id assigned the expression is 1 / 1 and succeeds, without one it is 1 / 0 and fails.
    // PostgreSQL gives a transaction its id at the first write, so the answer counts only when
    // rows were written, which is why Write checks sinceCommit_ first.
    if (KcDbExecImmediate(control_, L"SELECT 1 / (CASE WHEN txid_current_if_assigned() IS NULL THEN 0 ELSE 1 END)") ==
        1) {
      KcDbErrorDone(control_);
      return true;
    }
    return false;
  }
  // Takes the spoilt transaction back and writes the rows since the last commit again.
  bool Recover() {
    recoverMessage_ = L"the transaction was spoilt";
    // Rolling back would also undo work the caller did before the transfer, so the run is given up
    // instead.
    if (callerTransaction_) {
      recoverMessage_ = L"the transaction was lost with the rows written in it";
      return false;
    }
    sinceCommit_ = kept_.size();
    if (!KcDbRollback(dest_)) {
      recoverMessage_ = dest_->message;
      return false;
    }
    std::wstring message;
    // The rows are written in their first order, which matters when a later row updates an earlier
    // one. WriteOnce is used and not Write: a failure here must not start another recovery, and
    // the rows must not be added to kept_ while it is walked.
    for (std::vector<PlSlot>& row : kept_)
      if (!WriteOnce(row, &message)) {
        recoverMessage_ = message;
        return false;
      }
    return true;
  }

  // Sends one row without any recovery. With an update statement it updates by key first and
  // inserts only when no row was hit: for a key 7 not yet in the table the count is 0 and the row
  // is inserted, and a second source row with key 7 then updates it. A failed update does not fall
  // through to the insert.
  bool WriteOnce(std::vector<PlSlot>& slots, std::wstring* message) {
    if (update_) {
      std::vector<PlSlot> ordered;
      // Slots come in target order, but the UPDATE has its SET markers before its WHERE markers,
      // so they are put in marker order first.
      for (size_t i : setOrder_) ordered.push_back(slots[i]);
      for (size_t i : keyOrder_) ordered.push_back(slots[i]);
      if (!update_->Run(ordered)) {
        *message = updateRecord_->message;
        return false;
      }
      if (KcDbRowCount(updateRecord_) > 0) return true;
    }
    if (!insert_->Run(slots)) {
      *message = insertRecord_->message;
      return false;
    }
    return true;
  }

  PipelineDefinition* p_;
  KcDbTransaction* dest_;
  bool callerTransaction_;
  KcDbTransaction* insertRecord_ = nullptr;
  KcDbTransaction* updateRecord_ = nullptr;
  KcDbTransaction* control_ = nullptr;
  std::unique_ptr<PlStatement> insert_, update_;
  // Indexes into targets_, and so into a row's slots, not into the destination's columns.
  std::vector<size_t> setOrder_, keyOrder_;
  std::vector<Target> targets_;
  std::vector<std::vector<PlSlot>> kept_;
  // Set when a recovery failed and not cleared again: the rows since the last commit can no longer
  // be relied on to be in the destination.
  bool broken_ = false;
  bool postgres_ = false;
  // Counts in a caller's transaction too, where kept_ stays empty, so that a lost transaction is
  // noticed there as well.
  size_t sinceCommit_ = 0;
  std::wstring recoverMessage_;
};

// Reports progress through the pipeline's meter record, or through a local one when it has none,
// so the counting code needs no null checks. Since record may point at local, a Meter must not be
// copied. The callback reaches the pipeline through the record and can stop the run by clearing
// its running flag.
struct Meter {
  PlMeterFn fn = nullptr;
  MeterRecord local{};
  MeterRecord* record = nullptr;
  Meter(PipelineDefinition* p, PlMeterFn meter, bool correcting) : fn(meter) {
    record = p->meter ? p->meter : &local;
    record->pipeline = p;
    record->rowsRead = record->rowsHanded = record->rowsInError = record->rowsWritten = 0;
    record->correcting = correcting ? 1 : 0;
  }
  void Tell(int32_t event) {
    record->event = event;
    if (fn) fn(record, 0);
  }
};

// Whether the destination has a column of the name.
bool HasColumn(const TableDescription* d, const wchar_t* name) {
  // A null name ends the loop at once and gives false.
  for (int32_t i = 0; name && i < d->columnCount; ++i)
    if (d->columns[i].name && SameNoCase(d->columns[i].name, name)) return true;
  return false;
}

// The retrieval's columns in the order the destination's columns pair with them: every one,
// but for a large column moved by key whose destination column the destination leaves out
// (an existing table is described without the columns blob columns write), so that the
// columns after it still meet their own.
std::vector<int32_t> SourceOrder(PipelineDefinition* p, int32_t sourceCount) {
  // With source columns id, photo, name and a destination of id, name, a photo moved by key is
  // skipped and the order is {0, 2}, so name meets name. If the destination does list photo, the
  // order stays {0, 1, 2} and Targets passes over the photo column instead.
  std::vector<int32_t> order;
  const TableDescription* s = p->source;
  for (int32_t j = 0; j < sourceCount; ++j) {
    bool skip = false;
    // A retrieval column beyond the source description has no name to compare and is kept.
    if (p->blobs && s && j < s->columnCount && s->columns[j].name)
      for (void* item = KcListFirst(p->blobs); item; item = KcListNext(p->blobs)) {
        const auto* blob = static_cast<PipelineBlobColumn*>(item);
        if (blob->sourceColumn && SameNoCase(blob->sourceColumn, s->columns[j].name) &&
            !HasColumn(p->destination, blob->destination.name))
          skip = true;
      }
    if (!skip) order.push_back(j);
  }
  return order;
}

// Pairs destination columns with retrieval columns by position, not by name. A column left out
// still uses up its position: with a, b and c where b is excluded, c takes the third source
// column, not the second.
std::vector<Target> Targets(PipelineDefinition* p, int32_t sourceCount) {
  std::vector<Target> out;
  const TableDescription* d = p->destination;
  const std::vector<int32_t> sources = SourceOrder(p, sourceCount);
  for (int32_t i = 0; i < d->columnCount; ++i) {
    const ColumnDescription& c = d->columns[i];
    if (c.excluded || !c.name || !*c.name) continue;
    if (c.initialValue && SameNoCase(c.initialValue, PL_INITIAL_EXCLUDE)) continue;
    // A column whose source is a large column moved by key gets it afterwards.
    bool byKey = false;
    if (p->blobs)
      for (void* item = KcListFirst(p->blobs); item; item = KcListNext(p->blobs))
        if (SameNoCase(static_cast<PipelineBlobColumn*>(item)->destination.name, c.name)) byKey = true;
    if (byKey) continue;
    Target t;
    t.dest = i;
    // Destination columns past the end of the retrieval take their initial value. One that has
    // none is left out of the statements, so the INSERT does not name it.
    if (i < static_cast<int32_t>(sources.size())) {
      t.source = sources[i];
    } else if (!PlInitialValue(c, &t.initial)) {
      continue;
    }
    out.push_back(t);
  }
  return out;
}

// Made on the first failed row, from the pipeline's pool. The column count is fixed at that moment
// and sizes the value array of each row kept. Null when the pool gives no memory.
PipelineErrorRows* ErrorRowsOf(PipelineDefinition* p) {
  if (!p->errorRows) {
    auto* rows = static_cast<PipelineErrorRows*>(KcPoolAlloc(p->pool, sizeof(PipelineErrorRows), p->subPool));
    if (!rows) return nullptr;
    rows->columnCount = p->destination->columnCount;
    rows->rows = KcListCreate(p->pool, p->subPool);
    p->errorRows = rows;
  }
  return p->errorRows;
}

// Keeps a failed row: the destination columns' values as texts and the message.
void KeepErrorRow(PipelineDefinition* p, const std::vector<PlValue>& values, const std::vector<Target>& targets,
                  const std::wstring& message, int32_t sourceRow) {
  PipelineErrorRows* rows = ErrorRowsOf(p);
  if (!rows) return;
  auto* row = static_cast<PipelineErrorRow*>(KcPoolAlloc(p->pool, sizeof(PipelineErrorRow), p->subPool));
  if (!row) return;
  row->values = static_cast<wchar_t**>(
      KcPoolAlloc(p->pool, sizeof(wchar_t*) * static_cast<size_t>(rows->columnCount + 1), p->subPool));
  if (!row->values) return;
  // One entry more than there are columns, so the array ends in a null. Columns that are not
  // targets also stay null.
  for (int32_t i = 0; i <= rows->columnCount; ++i) row->values[i] = nullptr;
  // The values come in target order and are stored by destination index. A null value stays a null
  // pointer, which keeps it apart from an empty text when the row is applied again.
  for (size_t i = 0; i < targets.size(); ++i)
    if (!values[i].null) row->values[targets[i].dest] = PlDup(p, values[i].text.c_str());
  row->errorText = PlDup(p, message.c_str());
  row->sourceRow = sourceRow;
  KcListAppend(rows->rows, row);
  p->hasErrorRows = 1;
  PlErrorGridAddRow(p, row);
}

// The problem text is the predicate of the sentence, so it must come without subject and full
// stop.
std::wstring ColumnProblem(const ColumnDescription& c, const PlValue& v, const std::wstring& problem) {
  return L"The value '" + v.text + L"' of column " + (c.name ? c.name : L"") + L" " + problem + L".";
}

// The slots of one row; false with the message of the first value that does not fit.
bool MakeSlots(const TableDescription* d, const std::vector<Target>& targets, const std::vector<PlValue>& values,
               std::vector<PlSlot>* slots, std::wstring* message) {
  // The transfer loop passes the same vector for each row, so the slots still hold the previous
  // row here and PlMakeSlot has to set all that binding uses. After a false return the slots are a
  // mix of two rows and must not be written.
  slots->resize(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    std::wstring problem;
    const ColumnDescription& c = d->columns[targets[i].dest];
    if (!PlMakeSlot(values[i], c, &(*slots)[i], &problem)) {
      *message = ColumnProblem(c, values[i], problem);
      return false;
    }
  }
  return true;
}

int32_t StopForErrors(PipelineDefinition* p) {
  wchar_t text[160];
  _snwprintf(text, 159, L"The pipeline stopped after %d rows in error.", p->maxErrors);
  // _snwprintf writes no terminator when the text fills the given length, so the last of the 160
  // characters is set by hand.
  text[159] = 0;
  return PlSetMessage(p, PL_ERR_MAX_ERRORS, 'P', text);
}

// Moves the large columns of the blob list by the key of each row.
int32_t TransferBlobs(PipelineDefinition* p, KcDbTransaction* dest, bool callerTransaction) {
  if (!p->blobs || !p->sourceConnection) return 0;
  // The list itself holds the position of the walk, so nothing called in this loop may walk the
  // same list.
  for (void* item = KcListFirst(p->blobs); item; item = KcListNext(p->blobs)) {
    auto* b = static_cast<PipelineBlobColumn*>(item);
    if (!b->sourceTable || !b->sourceColumn || !b->destination.name) continue;
    const std::vector<std::wstring> keys = PlSplitKeys(b->keyText);
    if (keys.empty()) return PlSetMessage(p, PL_ERR_KEY_MISMATCH, 'P', L"Key column mismatch for image or text data.");
    std::wstring select = L"SELECT ", where;
    std::vector<ColumnDescription> keyColumns;
    for (const std::wstring& k : keys) {
      // A key is found by name in the source and taken by position in the destination, so its name
      // may differ between the two.
      const int32_t at = PlFindColumn(p->source, k.c_str());
      if (at < 0 || at >= p->destination->columnCount)
        return PlSetMessage(p, PL_ERR_KEY_MISMATCH, 'P', L"Key column mismatch for image or text data.");
      // The keys are selected first and the large column last. The reading loop below relies on
      // this order.
      select += PlQuoted(p->sourceConnection, k.c_str()) + L", ";
      const ColumnDescription& dk = p->destination->columns[at];
      where += (where.empty() ? L"" : L" AND ") + PlQuoted(dest, dk.name) + L" = ?";
      keyColumns.push_back(dk);
    }
    TableDescription source{};
    source.tableName = b->sourceTable;
    source.owner = b->sourceOwner;
    select +=
        PlQuoted(p->sourceConnection, b->sourceColumn) + L" FROM " + PlQualifiedTable(p->sourceConnection, &source);
    // Reading and writing need a record each, as rows are fetched while updates run. The writer is
    // cloned from the destination so that the commit on dest covers its updates.
    KcDbTransaction* reader = KcDbCloneTransaction(p->sourceConnection, nullptr);
    KcDbTransaction* writer = KcDbCloneTransaction(dest, nullptr);
    int32_t code = 0;
    KCLIST columns = nullptr;
    std::vector<int32_t*> buffers;
    // Held by pointer so that the statement can be destroyed before its record is released at the
    // end of this pass; a plain local would outlive the record.
    std::unique_ptr<PlStatement> holder(new PlStatement());
    PlStatement& update = *holder;
    if (!reader || !writer) {
      code = PlSetDatabaseError(p, reader ? dest : p->sourceConnection);
    } else if (!KcDbExecute(reader, 1, select.c_str()) || !KcDbFetch(reader, 1, &columns) || !columns) {
      code = PlSetDatabaseError(p, reader);
    } else if (!update.Prepare(writer,
                               L"UPDATE " + PlQualifiedTable(dest, p->destination) + L" SET " +
                                   PlQuoted(dest, b->destination.name) + L" = ? WHERE " + where,
                               keys.size() + 1)) {
      code = PlSetDatabaseError(p, writer);
    } else {
      for (void* c = KcListFirst(columns); c; c = KcListNext(columns)) {
        auto* col = static_cast<KcDbColumn*>(c);
        if (col->width <= 0 || col->width > 4096) col->width = 4096;
        // Counted in 4-byte units: two bytes per unit of width and 160 bytes spare. A width of
        // 4096 gives 2088 units, or 8352 bytes; a width of 10 gives 45 units, or 180 bytes.
        auto* buffer = new int32_t[static_cast<size_t>(col->width) / 2 + 40]();
        col->buffer = buffer;
        col->value = nullptr;
        buffers.push_back(buffer);
      }
      ColumnDescription blobColumn = b->destination;
      if (!blobColumn.typeId) blobColumn.typeId = b->typeId ? b->typeId : PL_TYPE_LONGBINARY;
      // The row count of the update is not looked at: a key whose row the destination refused
      // earlier matches nothing, and the loop goes on. The first conversion or database error ends
      // it.
      while (code == 0 && KcDbFetchRow(reader, nullptr)) {
        std::vector<PlSlot> slots(keys.size() + 1);
        std::vector<PlValue> values(keys.size() + 1);
        std::wstring problem;
        size_t i = 0;
        for (void* c = KcListFirst(columns); c && i < values.size(); c = KcListNext(columns), ++i)
          PlReadSourceValue(static_cast<KcDbColumn*>(c), &values[i]);
        // The large column is read last but bound first. With two keys, values holds key 1, key 2,
        // large value, while slots holds large value, key 1, key 2, to match SET before WHERE.
        bool ok = PlMakeSlot(values[keys.size()], blobColumn, &slots[0], &problem);
        for (size_t k = 0; ok && k < keys.size(); ++k)
          ok = PlMakeSlot(values[k], keyColumns[k], &slots[k + 1], &problem);
        if (!ok) {
          code = PlSetMessage(p, PL_ERR_FAILED, 'P', (L"A large value " + problem + L".").c_str());
        } else if (!update.Run(slots)) {
          code = PlSetDatabaseError(p, writer);
        }
      }
      // The fetch also returns false on an error, so the end of the rows has to be told from a
      // read that broke off.
      if (code == 0 && reader->errorCode != KC_DB_END_OF_ROWS && reader->errorCode != 0)
        code = PlSetDatabaseError(p, reader);
    }
    if (reader) {
      // The buffers were allocated here with new[], so the columns let go of them before the
      // record is released and they are deleted below.
      for (void* c = columns ? KcListFirst(columns) : nullptr; c; c = KcListNext(columns))
        static_cast<KcDbColumn*>(c)->buffer = nullptr;
      KcDbRelease(reader);
    }
    for (int32_t* buffer : buffers) delete[] buffer;
    holder.reset();
    if (writer) KcDbRelease(writer);
    if (code) return code;
  }
  if (!callerTransaction && !KcDbCommit(dest)) return PlSetDatabaseError(p, dest);
  return 0;
}

}  // namespace

// Needs an open retrieval and a connected destination. A nonzero transaction means the caller owns
// the transaction, and then nothing is committed or rolled back here. A row in error does not fail
// the call by itself; the counters and the kept error rows tell of it.
PLAPI int32_t PLCALL PlTransferRows(PipelineDefinition* pipeline, PlMeterFn meterFn, int32_t transaction) {
  if (!pipeline) return PL_ERR_FAILED;
  PlRun* run = static_cast<PlRun*>(pipeline->run);
  KcDbTransaction* dest = pipeline->destinationConnection;
  if (!run || !run->open || !run->columns)
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The retrieval statement was not executed.");
  if (!dest || !dest->connected || !pipeline->destination)
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No destination connection.");
  const bool callerTransaction = transaction != 0;
  const int32_t sourceCount = static_cast<int32_t>(KcListCount(run->columns));
  std::vector<KcDbColumn*> columns;
  for (void* item = KcListFirst(run->columns); item; item = KcListNext(run->columns))
    columns.push_back(static_cast<KcDbColumn*>(item));
  // Worked out once for the whole run: values, slots and the statement markers all follow the
  // order of this vector.
  const std::vector<Target> targets = Targets(pipeline, sourceCount);
  Writer writer(pipeline, dest, callerTransaction);
  if (pipeline->option == PL_OPTION_REFRESH) {
    const std::wstring remove = L"DELETE FROM " + PlQualifiedTable(dest, pipeline->destination);
    if (!KcDbExecImmediate(dest, remove.c_str())) return PlSetDatabaseError(pipeline, dest);
  }
  if (!writer.Open(targets)) return pipeline->error ? pipeline->error : PL_ERR_FAILED;
  PlReleaseRunData(pipeline, pipeline->errorRows);
  pipeline->rowsRead = pipeline->rowsWritten = pipeline->rowsFailed = 0;
  Meter meter(pipeline, meterFn, false);
  // Set before the start event, so a callback that clears it there is noticed before the first row
  // is fetched.
  pipeline->running = 1;
  pipeline->error = 0;
  meter.Tell(PL_METER_START);
  int32_t code = 0;
  bool cancelled = false;
  uint32_t sinceCommit = 0;
  std::vector<PlValue> values(targets.size());
  std::vector<PlSlot> slots;
  for (;;) {
    // Looked at once per row, before the fetch. Cancelling is not an error: code stays 0 and the
    // last meter event tells it.
    if (pipeline->running == 0) {
      cancelled = true;
      break;
    }
    if (!KcDbFetchRow(run->reader, nullptr)) {
      if (run->reader->errorCode != KC_DB_END_OF_ROWS) code = PlSetDatabaseError(pipeline, run->reader);
      break;
    }
    ++meter.record->rowsRead;
    ++pipeline->rowsRead;
    meter.Tell(PL_METER_READ);
    std::wstring message;
    for (size_t i = 0; i < targets.size(); ++i) {
      if (targets[i].source >= 0) PlReadSourceValue(columns[static_cast<size_t>(targets[i].source)], &values[i]);
      else values[i] = targets[i].initial;
    }
    bool ok = MakeSlots(pipeline->destination, targets, values, &slots, &message);
    if (ok) ok = writer.Write(slots, &message);
    ++meter.record->rowsHanded;
    if (ok) {
      ++meter.record->rowsWritten;
      ++pipeline->rowsWritten;
    } else {
      ++meter.record->rowsInError;
      ++pipeline->rowsFailed;
      // The values are kept as read, not the slots, so that the texts can be corrected. rowsRead
      // was already raised, so the source row number starts at 1.
      KeepErrorRow(pipeline, values, targets, message, static_cast<int32_t>(pipeline->rowsRead));
    }
    meter.Tell(PL_METER_WRITTEN);
    // Checked before the error limit, so that the database's message is reported and not the count
    // of errors.
    if (writer.broken()) {
      code = PlSetMessage(pipeline, PL_ERR_FAILED, 'P', message.c_str());
      break;
    }
    // The limit counts the failing row itself: with maxErrors 3 the third bad row is kept and then
    // the run stops. Zero sets no limit.
    if (!ok && pipeline->maxErrors > 0 && pipeline->rowsFailed >= static_cast<uint32_t>(pipeline->maxErrors)) {
      code = StopForErrors(pipeline);
      break;
    }
    // Failed rows count too: with a factor of 100 and 3 bad rows among them, the commit covers 97
    // written rows. With a factor of 0 the only commit comes after the loop.
    if (pipeline->commitFactor > 0 && ++sinceCommit >= static_cast<uint32_t>(pipeline->commitFactor)) {
      sinceCommit = 0;
      if (!writer.Commit()) {
        code = pipeline->error ? pipeline->error : PL_ERR_FAILED;
        break;
      }
    }
  }
  writer.Finish();
  // Large columns are moved only after a full pass, since their updates need the rows to be there.
  // A stopped or cancelled run skips them and commits what stands in the transaction.
  if (code == 0 && !cancelled) code = TransferBlobs(pipeline, dest, callerTransaction);
  else if (!callerTransaction) KcDbCommit(dest);
  if (code == 0 && !callerTransaction && !KcDbCommit(dest)) code = PlSetDatabaseError(pipeline, dest);
  if (run->ddlPending) run->ddlPending = false;
  pipeline->running = 0;
  // The done event is also sent after an error; the return code tells the two apart.
  meter.Tell(cancelled ? PL_METER_CANCELLED : PL_METER_DONE);
  return code;
}

// Writes the kept error rows again with the same option as the transfer. Rows that succeed are
// freed, the others stay with their new message for another try. With no error rows it returns 0
// without any meter event.
PLAPI int32_t PLCALL PlApplyErrorRows(PipelineDefinition* pipeline, PlMeterFn meterFn, int32_t transaction) {
  if (!pipeline) return PL_ERR_FAILED;
  KcDbTransaction* dest = pipeline->destinationConnection;
  if (!dest || !dest->connected || !pipeline->destination)
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No destination connection.");
  if (!pipeline->errorRows || !pipeline->errorRows->rows) return 0;
  // Brings the corrections made in the grid into the rows, so it must come before any value is
  // read from them.
  PlErrorGridReadBack(pipeline);
  const bool callerTransaction = transaction != 0;
  // Every destination column the rows hold is written as the corrected text stands.
  std::vector<Target> targets;
  const TableDescription* d = pipeline->destination;
  for (int32_t i = 0; i < d->columnCount && i < pipeline->errorRows->columnCount; ++i) {
    const ColumnDescription& c = d->columns[i];
    if (c.excluded || !c.name || !*c.name) continue;
    if (c.initialValue && SameNoCase(c.initialValue, PL_INITIAL_EXCLUDE)) continue;
    Target t;
    t.dest = i;
    // Only marks the column as not taking an initial value; the text is fetched by dest below.
    t.source = i;
    targets.push_back(t);
  }
  Writer writer(pipeline, dest, callerTransaction);
  if (!writer.Open(targets)) return pipeline->error ? pipeline->error : PL_ERR_FAILED;
  Meter meter(pipeline, meterFn, true);
  pipeline->running = 1;
  pipeline->applyRunning = 1;
  meter.Tell(PL_METER_START);
  int32_t code = 0;
  bool cancelled = false;
  KCLIST rows = pipeline->errorRows->rows;
  // The list is copied first, as it is emptied and filled again at the end. Rows enter left in
  // their old order, so the order survives repeated tries.
  std::vector<PipelineErrorRow*> all, left;
  for (void* item = KcListFirst(rows); item; item = KcListNext(rows))
    all.push_back(static_cast<PipelineErrorRow*>(item));
  pipeline->rowsWritten = pipeline->rowsFailed = 0;
  for (size_t r = 0; r < all.size(); ++r) {
    PipelineErrorRow* row = all[r];
    // After a cancel or a broken writer the loop still runs on, only to carry the untried rows
    // over into left; leaving it early would drop them from the list.
    if (pipeline->running == 0 || code) {
      cancelled = cancelled || pipeline->running == 0;
      left.push_back(row);
      continue;
    }
    ++meter.record->rowsRead;
    std::vector<PlValue> values(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
      const wchar_t* v = row->values[targets[i].dest];
      // Only the null state and the text are filled in, so even a date is converted from its text
      // here. An empty text is a value, a null pointer is a null.
      values[i].null = v == nullptr;
      if (v) values[i].text = v;
    }
    std::vector<PlSlot> slots;
    std::wstring message;
    bool ok = MakeSlots(d, targets, values, &slots, &message) && writer.Write(slots, &message);
    ++meter.record->rowsHanded;
    if (ok) {
      ++meter.record->rowsWritten;
      ++pipeline->rowsWritten;
      // The list still holds the pointer to this row until it is emptied below, so its items must
      // not be followed before then.
      for (int32_t i = 0; i < pipeline->errorRows->columnCount; ++i) PlFree(pipeline, row->values[i]);
      PlFree(pipeline, row->values);
      PlFree(pipeline, row->errorText);
      PlFree(pipeline, row);
    } else {
      ++meter.record->rowsInError;
      ++pipeline->rowsFailed;
      // Replaces the message of the earlier try with the one of this try.
      PlSetPoolText(pipeline->pool, pipeline->subPool, &row->errorText, message.c_str());
      left.push_back(row);
    }
    meter.Tell(PL_METER_WRITTEN);
    if (writer.broken()) code = PlSetMessage(pipeline, PL_ERR_FAILED, 'P', message.c_str());
  }
  writer.Finish();
  // Commits also after an error or a cancel, because the rows that succeeded are already gone from
  // the error rows. A failing commit does not hide an earlier error.
  if (!callerTransaction && !KcDbCommit(dest) && code == 0) code = PlSetDatabaseError(pipeline, dest);
  while (KcListFirst(rows)) KcListRemoveCurrent(rows);
  for (PipelineErrorRow* row : left) KcListAppend(rows, row);
  pipeline->hasErrorRows = left.empty() ? 0 : 1;
  // Comes after the list was rebuilt, so that the grid shows only the rows that are left.
  PlErrorGridRefill(pipeline);
  pipeline->running = 0;
  pipeline->applyRunning = 0;
  meter.Tell(cancelled ? PL_METER_CANCELLED : PL_METER_DONE);
  return code;
}
