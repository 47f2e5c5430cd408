// What every node and editor of the database painter shares: the module's strings and
// resources, the status bar, the wait cursor, the database-error report, the drop
// question, driver items and object lists of a connection, and string objects.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "kxdbtools/kxdbtools.h"
#include "painter/wait_cursor.h"

namespace kxdb {

// The kxdbtools module (strings, menus, bitmaps).
HMODULE Module();
// String `id` of the module ("" when there is none).
std::wstring LoadText(UINT id);
// printf-style formatting of string `id` with the arguments.
std::wstring FormatText(UINT id, ...);

// The module of the status texts: the context's, else kxdbtools.
HMODULE StatusModule(KX_DBPainterContext* context);

// Status bar: string `id` of the module formatted with the arguments (150 the idle text;
// flags SY_STATUS_ERROR and the like). The arguments go to the IDE's status call as they
// are, so that it formats the string itself.
template <typename... Args>
void StatusText(KX_DBPainterContext* context, UINT id, uint32_t flags, Args... args) {
  SyStatusText(context ? context->ide : nullptr, StatusModule(context), id, flags, args...);
}

// The database-error report: status 8504 with SY_STATUS_ERROR, a beep and an error box
// with the transaction's error text and the painter's title; the error state is reset.
void ReportDbError(KX_DBPainterContext* context, IKX_DBConnection* connection, HWND owner);
// A validation failure: the text on the status bar (as an error) with a beep, never a box.
template <typename... Args>
void ReportInvalid(KX_DBPainterContext* context, UINT id, Args... args) {
  StatusText(context, id, SY_STATUS_ERROR, args...);
  MessageBeep(MB_ICONEXCLAMATION);
}
// The drop question: Yes/No, question icon, No the default, the painter's title. 1 Yes.
int AskDrop(KX_DBPainterContext* context, HWND owner, const std::wstring& text);
// A message box with the painter's title (the answer of MessageBoxW).
int PainterMessage(KX_DBPainterContext* context, HWND owner, const std::wstring& text, UINT flags);

// Driver item `item` of the connection (0 when it cannot be read).
int32_t DriverItem(IKX_DBConnection* connection, int32_t item);
// The connection's transaction record, or null.
KcDbTransaction* Transaction(IKX_DBConnection* connection);

// String objects: a new one for a text (null on failure), and the text of one ("" for null).
IKcString* NewString(const wchar_t* text);
IKcString* NewString(const std::wstring& text);
std::wstring TextOf(IKcString* text);

// Begin, commit and rollback bracket a change only when data definition is transactional.
void BeginIfTransactional(KcDbTransaction* t, int32_t transactionalDdl);
void CommitIfTransactional(KcDbTransaction* t, int32_t transactionalDdl);
void RollbackIfTransactional(KcDbTransaction* t, int32_t transactionalDdl);

// Tree items and pictures: the text of `item` read into a buffer of `capacity` characters
// (the terminator included; "" when it cannot be read), and bitmap `id` of the module added
// to `images` with magenta as its mask colour (its index, -1 when it cannot be loaded).
std::wstring ItemText(HWND tree, HTREEITEM item, int capacity);
int AddMaskedBitmap(HIMAGELIST images, UINT id);

// Publishes `code` with `data` from `sender` (null: everyone); the out result.
int32_t Publish(IKX_Publisher* publisher, IKX_Subscriber* sender, uint32_t code, void* data);

// The painter's publisher from the context's registry (a reference), or null.
IKX_Publisher* PainterPublisher(KX_DBPainterContext* context);

}  // namespace kxdb
