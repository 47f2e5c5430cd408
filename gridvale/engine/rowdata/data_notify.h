// The notifications of the retrieve and save runs: each sender fills the event-argument
// words from the rows and statements of the run and delivers the code through gvNotify
// when the host's event masks ask for it.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;

// 768 before a retrieve (not for a nested child; mask A 0x1): 0 go on, 1 cancel, 2 keep
// the rows already present. 0 when not sent.
int32_t gvNotifyRetrieveStart(GVInstance* instance);
// 769 after a retrieve with the rows of the primary and the filter buffer (not for a
// nested child; mask A 0x4). 0 when not sent.
int32_t gvNotifyRetrieveEnd(GVTableData* data);
// 770 after a fetched row, through the top instance (mask A 0x2 of the table's
// instance), argument 1 the primary row count: nonzero low 16 bits stop the retrieve.
int32_t gvNotifyRowFetched(GVInstance* instance, GVInstance* top, int32_t rows);
// 2319 before a statement runs (not for a nested child; mask B 0x20000000): arguments
// 1, 1, the current statement, 0, 0. 0 execute, anything else ends the retrieve.
int32_t gvNotifySqlPreview(GVTableData* data);
// 2319 before a save's statement runs (mask B 0x20000000): arguments 3, the statement
// kind (GV_STMT_*), the current statement, the buffer and the 1-based row it is for.
// The host's answer (1 stop the save, another nonzero skip the statement); 0 when not
// sent.
int32_t gvNotifySqlPreviewSave(GVInstance* instance, int32_t statementKind, int32_t buffer, int32_t row);
// 2319 before a reselect's statement runs (mask B 0x20000000): arguments 2, 1, the
// current statement, 0 and the 1-based row. The host's answer; 0 when not sent.
int32_t gvNotifySqlPreviewReselect(GVInstance* instance, int32_t row);
// While the save's notification is handled: 1 with the buffer and the 1-based row the save's
// statement is for; else 0.
int gvSavePosition(const GVInstance* instance, int32_t* buffer, int32_t* row);
// 1536 for a database error (mask A 0x20000000): argument 1 the table's last error
// code, 2 the text, 3 the current statement. 0 when not sent.
int32_t gvNotifyDbError(GVInstance* instance, GVTableData* data, const wchar_t* text);
// 2341, always sent: a transaction is set up for a report without its own settings.
int32_t gvNotifyConnectionMissing(GVInstance* instance);
