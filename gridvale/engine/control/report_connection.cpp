// The report object's database side: the connection texts of the table's own source,
// the host's transaction, errors and the statements of its requests.
#include "control/report_ops.h"

#include <wchar.h>

#include <string>

#include "control/report_ops_internal.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "kxcommon/kc_db.h"
#include "model/modify.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/table_data.h"

namespace {

// The table of the report's own source when it is an SQL statement or a stored
// procedure, which alone keep connection texts; else null.
GVTableData* sqlSource(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  GVTableData* data = instance ? instance->rowData : nullptr;
  // Other source kinds count as having no connection, so the functions built on this helper refuse
  // them the same way as a missing report.
  if (!data || (data->sourceKind != GV_SOURCE_SELECT && data->sourceKind != GV_SOURCE_PROCEDURE)) return nullptr;
  return data;
}

// Connection text `which`, or null when it has no getter (the password) or is unknown.
const wchar_t* const* readableText(GVGridvale* report, int32_t which) {
  GVTableData* data = sqlSource(report);
  if (!data || which < GV_CONNECT_INTERFACE || which > GV_CONNECT_PARAMETERS || which == GV_CONNECT_PASSWORD)
    return nullptr;
  // The numbers are 1-based and the array starts at 0, so text number n is in connection[n - 1].
  return &data->connection[which - 1];
}

}  // namespace

int32_t gvReportConnectText(GVGridvale* report, int32_t which, wchar_t* buffer, int32_t length) {
  gvOpCopyText(nullptr, buffer, length);
  const wchar_t* const* text = readableText(report, which);
  if (!text) return GV_ERR_NOT_REPORT;
  // The slot was checked above, but the text in it may be null; gvOpCopyText is given it as it is.
  gvOpCopyText(*text, buffer, length);
  return 0;
}

int32_t gvReportConnectTextLength(GVGridvale* report, int32_t which) {
  const wchar_t* const* text = readableText(report, which);
  // A negative result means the text cannot be read, the password included, so test for that
  // before using it as a length.
  return text ? gvOpTextLength(*text) : -5;
}

int32_t gvReportSetConnectText(GVGridvale* report, int32_t which, const wchar_t* text) {
  if (!sqlSource(report)) return GV_ERR_NOT_REPORT;
  // The password can be set here although it has no getter. The number is not checked in this
  // function but passed on, and a null text is sent as an empty one.
  return gvSetConnectionSetting(report->Instance(), which, text ? text : L"");
}

int32_t gvReportSetConnectTexts(GVGridvale* report, const wchar_t* const texts[8], void* object) {
  if (!report || !texts) return GV_ERR_NOT_REPORT;
  // T1 ... T8 in the order the host passes them.
  static const int32_t kTarget[8] = {GV_CONNECT_TEXT1, GV_CONNECT_INTERFACE, GV_CONNECT_TEXT3,
                                     GV_CONNECT_LOGIN, GV_CONNECT_PASSWORD,  GV_CONNECT_SERVER,
                                     GV_CONNECT_TEXT2, GV_CONNECT_PARAMETERS};
  int32_t result = 0;
  // The table gives the slot for each host position: texts[0] goes to GV_CONNECT_TEXT1, texts[1]
  // to GV_CONNECT_INTERFACE and texts[5] to GV_CONNECT_SERVER. A changed order here would put the
  // password into another slot, perhaps one that has a getter.
  for (int n = 0; n < 8; ++n) result = gvReportSetConnectText(report, kTarget[n], texts[n]);
  // The interface name is compared without regard to case, after the null test that _wcsicmp
  // needs. The object is kept just for this interface; in the other cases the next line clears it,
  // so an object from an earlier call does not outlast a change of interface.
  if (texts[1] && _wcsicmp(texts[1], L"ADO.NET") == 0 && object) return gvReportSetConnectionObject(report, object);
  gvReportSetConnectionObject(report, nullptr);
  return result;
}

int32_t gvReportSetConnectionObject(GVGridvale* report, void* object) {
  GVTableData* data = sqlSource(report);
  if (!data) return GV_ERR_NOT_REPORT;
  // Stores the bare pointer: nothing is counted or freed here, and null clears it. The host has to
  // keep the object alive while it is set.
  data->connectionObject = object;
  return 0;
}

int32_t gvReportSetTransaction(GVGridvale* report, void* transaction) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return GV_ERR_NOT_REPORT;
  // The host passes an untyped pointer, which must really be a KcDbTransaction, as the cast does
  // not check it.
  return gvSetHostTransaction(instance, static_cast<KcDbTransaction*>(transaction));
}

int32_t gvReportResetTransaction(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return GV_ERR_NOT_REPORT;
  // An open as-needed cursor runs on the transaction: it ends first.
  if (instance->rowData->flags & GV_TABLE_CURSOR_OPEN)
    gvRecover(instance, 0, [&] { return gvRetrieveClose(instance); });
  return gvSetHostTransaction(instance, nullptr);
}

int32_t gvReportEndDbRequest(GVGridvale* report) {
  GVTableData* data = gvOpRowData(report);
  if (!report) return GV_ERR_NOT_REPORT;
  auto* transaction = data ? static_cast<KcDbTransaction*>(data->hostTransaction) : nullptr;
  // -3 means the report has no transaction of the host, so there is no request to end.
  if (!transaction) return -3;
  KcDbResetError(transaction);
  // The error is reset first and then looked at, so -7 means the transaction still shows an error
  // after the reset. Success is 1 here, not 0.
  return transaction->errorCode != KC_DB_OK ? -7 : 1;
}

int32_t gvReportLastDbError(GVGridvale* report, wchar_t* buffer, int32_t length) {
  gvOpCopyText(nullptr, buffer, length);
  const GVTableData* data = gvOpRowData(report);
  if (!data) return GV_ERR_NOT_REPORT;
  gvOpCopyText(data->lastErrorText, buffer, length);
  // The result is the stored database code itself, not a status of this call; the message goes
  // into the buffer.
  return data->lastErrorCode;
}

int32_t gvReportLastDbErrorLength(GVGridvale* report) {
  const GVTableData* data = gvOpRowData(report);
  return data ? gvOpTextLength(data->lastErrorText) : -5;
}

int32_t gvReportCancelDatabaseRequest(GVGridvale* report) {
  // The rows may belong to another instance than the report's own, so the cancel is aimed at the
  // owner.
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return GV_ERR_NOT_REPORT;
  // A retrieve may have been started through this report or through the rows' owner, and an open
  // cursor counts as running even between fetches.
  const bool running = gvReportIsRetrieving(report) || gvReportIsRetrieving(owner->report) ||
                       (owner->rowData->flags & GV_TABLE_CURSOR_OPEN);
  if (!running) return -3;
  owner->stateFlags &= ~GV_STATE_QUERY_MODE;
  gvRetrieveCancel(owner);
  // The flag stays on the table after this call, as a record that its retrieve was cancelled.
  owner->rowData->flags |= GV_TABLE_RETRIEVE_CANCEL;
  const auto* transaction = static_cast<const KcDbTransaction*>(owner->rowData->hostTransaction);
  // Only a negative transaction code counts as a failure here, whereas gvReportEndDbRequest treats
  // whatever differs from KC_DB_OK as one.
  return transaction && transaction->errorCode < 0 ? -7 : 1;
}

int32_t gvReportGetSQLSelect(GVGridvale* report, wchar_t** text) {
  // The caller's pointer is cleared first, so that it does not hold an old address after an error.
  if (text) *text = nullptr;
  GVInstance* instance = gvOpInstance(report);
  const GVTableData* data = gvOpRowData(report);
  if (!instance || !text) return GV_ERR_NOT_REPORT;
  // -1 means the source is no select or has no statement text; GV_ERR_NOT_REPORT is kept for
  // missing arguments.
  if (!data || data->sourceKind != GV_SOURCE_SELECT || !data->sqlText) return -1;
  // The statement as written: each bind variable's place holds U+0001.
  std::wstring statement;
  uint16_t next = 0;
  for (const wchar_t* p = data->sqlText; *p; ++p) {
    const GVBindVariableList* binds = data->bindVariables;
    // Example: a = U+0001 and b = U+0001, with binds named p and q, becomes a = p and b = q. The
    // index moves on just when a name is put in. A place for which no named bind is left keeps its
    // U+0001.
    if (*p == L'\x0001' && binds && next < binds->count && binds->entries[next].name)
      statement += binds->entries[next++].name;
    else statement += *p;
  }
  *text = gvInstanceStrDup(instance, statement.c_str());
  // The copy is made by the instance for the caller, who has to release it. The local string ends
  // with this function, so its own buffer could not be returned.
  return *text ? 0 : -1;
}

int32_t gvReportSetSQLSelect(GVGridvale* report, const wchar_t* text) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!report || !text) return GV_ERR_NOT_REPORT;
  // The statement belongs to the table of the rows' owner, so the change goes to that instance's
  // report, which may differ from the one passed in.
  if (!owner || owner->rowData->sourceKind != GV_SOURCE_SELECT || !owner->report) return -1;
  std::wstring request = L"gridvale.table.select=\"";
  // The same tilde rule as for other modify texts: select "id" from t is sent as select ~"id~"
  // from t. Otherwise the first inner quote would end the value.
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'"' || *p == L'~') request += L'~';
    request += *p;
  }
  request += L'"';
  wchar_t* error = gvModify(owner->report, request.c_str());
  if (!error) return 0;
  // The error text comes from the owner's pool, because the owner's report ran the modify, and it
  // must be freed there.
  KcPoolFree(owner->pool, error);
  return -1;
}

int32_t gvReportSetRetrieveStrategyRecord(GVGridvale* report, void*) {
  GVInstance* owner = gvOpRowsOwner(report);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || (data->sourceKind != GV_SOURCE_SELECT && data->sourceKind != GV_SOURCE_PROCEDURE))
    return GV_ERR_NOT_REPORT;
  return GV_ERR_NO_STRATEGY_OBJECT;
}

const wchar_t* gvReportSQLPreviewText(GVGridvale* report) {
  GVInstance* owner = gvOpRowsOwner(report);
  // Returns what gvCurrentStatement gives, without copying it here, so a caller should not free it
  // and should copy what it wants to keep.
  return owner ? gvCurrentStatement(owner) : nullptr;
}

int32_t gvReportSetSQLPreviewText(GVGridvale* report, const wchar_t* text) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return GV_ERR_NOT_REPORT;
  // The text replaces the owner's current statement, the one gvReportSQLPreviewText reads.
  gvSetCurrentStatement(owner, text);
  return 0;
}
