// Data sources that call a stored procedure: "execute NAME ARGS" (or "exec"), optionally
// after the number of the result set the report reads ("2 execute NAME ARGS").
#pragma once

#include "kxcommon/kc_db.h"

// 1 when the text, its leading blanks skipped, begins with "execute" (any case) or with a
// digit: a stored-procedure call; else 0.
int pgvIsProcedureCall(const wchar_t* text);
// The result-set number of a call text: up to five leading digits (1 without digits, and
// for 0); `rest` (may be null) gets the text after the digits and the blanks after them.
int pgvProcedureResultSet(const wchar_t* text, const wchar_t** rest);
// Declares the call on the transaction (KcDbDeclareProcedure) with the result set its
// leading digits name, else result set 1: KcDbDeclareProcedure's result, 0 without a
// transaction or text.
int pgvDeclareProcedure(KcDbTransaction* transaction, const wchar_t* text);
