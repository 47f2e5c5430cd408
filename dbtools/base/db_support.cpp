// What every node and editor of the database painter shares: strings, status texts,
// message boxes, the wait cursor, driver items and string objects.
#include "base/db_support.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "profiles/dbtools_module.h"

namespace kxdb {

// Gives callers plain results where something is missing: an empty string, null, 0 or -1 instead
// of an error code. Texts flow from LoadText into FormatText and the message functions, and a
// database error travels from the connection's transaction record to the status bar and then to a
// box. No state is kept between calls; the context and the connection are handed in each time, and
// either may be null.
HMODULE Module() { return ThisModule(); }

std::wstring LoadText(UINT id) {
  const wchar_t* chars = nullptr;
  // With a zero length LoadStringW gives a read-only pointer into the resource.
  const int length = LoadStringW(Module(), id, reinterpret_cast<LPWSTR>(&chars), 0);
  if (length <= 0 || !chars) return std::wstring();
  // The resource characters carry no promised terminator, so the returned length has to bound the
  // copy.
  return std::wstring(chars, static_cast<size_t>(length));
}

std::wstring FormatText(UINT id, ...) {
  const std::wstring format = LoadText(id);
  if (format.empty()) return format;
  std::vector<wchar_t> buffer(format.size() + 1024);
  for (;;) {
    // Formatting consumes the argument list, so a retry with a larger buffer must start it anew.
    va_list args;
    va_start(args, id);
    const int written = _vsnwprintf(buffer.data(), buffer.size() - 1, format.c_str(), args);
    va_end(args);
    // A negative result means the text was cut. A result that fills the buffer exactly is retried
    // as well, because no terminator was written then.
    if (written >= 0 && static_cast<size_t>(written) < buffer.size() - 1) return std::wstring(buffer.data(), written);
    // Growth is bounded: a 20-character format starts with 1044 characters and doubles up to
    // 1069056, which is past 1048576, and then the unformatted string is returned.
    if (buffer.size() > (1u << 20)) return format;
    buffer.resize(buffer.size() * 2);
  }
}

HMODULE StatusModule(KX_DBPainterContext* context) {
  return context && context->statusModule ? context->statusModule : Module();
}

int PainterMessage(KX_DBPainterContext* context, HWND owner, const std::wstring& text, UINT flags) {
  const wchar_t* title = context && context->title ? context->title : L"Database Painter";
  if (!owner && context) owner = context->mainWindow;
  return SyMessageBoxText(context ? context->ide : nullptr, owner, title, text.c_str(), flags);
}

void ReportDbError(KX_DBPainterContext* context, IKX_DBConnection* connection, HWND owner) {
  StatusText(context, 8504, SY_STATUS_ERROR);
  MessageBeep(MB_ICONHAND);
  KcDbTransaction* t = Transaction(connection);
  // The message is copied, bounded by the size of its field, so the box does not depend on the
  // record while it is open.
  std::wstring text = t ? std::wstring(t->message, wcsnlen(t->message, KC_DB_MESSAGE_CHARS)) : std::wstring();
  if (text.empty()) text = LoadText(8504);
  PainterMessage(context, owner, text, MB_OK | MB_ICONSTOP);
  // The reset comes after the text was read and shown; done earlier, it could take away the
  // message to report.
  if (t) KcDbResetError(t);
}

int AskDrop(KX_DBPainterContext* context, HWND owner, const std::wstring& text) {
  return PainterMessage(context, owner, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES ? 1 : 0;
}

int32_t DriverItem(IKX_DBConnection* connection, int32_t item) {
  int32_t value = 0;
  // A failed read and an item whose value is 0 look the same to the caller. A null connection is
  // accepted, which the editor and node constructors rely on.
  if (!connection || FAILED(connection->QueryInterfaceInfo(0, item, &value))) return 0;
  return value;
}

KcDbTransaction* Transaction(IKX_DBConnection* connection) {
  KcDbTransaction* t = nullptr;
  if (!connection || FAILED(connection->GetTransaction(&t))) return nullptr;
  return t;
}

IKcString* NewString(const wchar_t* text) {
  IKcString* object = nullptr;
  if (FAILED(KcStringCreate(text ? text : L"", &object))) return nullptr;
  return object;
}

IKcString* NewString(const std::wstring& text) {
  IKcString* object = nullptr;
  // Passing the length keeps characters behind an embedded zero, which the overload for a plain
  // pointer cannot see.
  if (FAILED(KcStringCreateN(text.c_str(), static_cast<int>(text.size()), &object))) return nullptr;
  return object;
}

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return std::wstring();
  return chars;
}

// Begin, commit and rollback must get the same flag for one change, or a transaction is opened and
// not ended, or ended without being opened.
void BeginIfTransactional(KcDbTransaction* t, int32_t transactionalDdl) {
  if (t && transactionalDdl) KcDbBeginTransaction(t);
}

void CommitIfTransactional(KcDbTransaction* t, int32_t transactionalDdl) {
  if (t && transactionalDdl) KcDbCommit(t);
}

void RollbackIfTransactional(KcDbTransaction* t, int32_t transactionalDdl) {
  if (t && transactionalDdl) KcDbRollback(t);
}

int32_t Publish(IKX_Publisher* publisher, IKX_Subscriber* sender, uint32_t code, void* data) {
  int32_t answer = 0;
  if (publisher) publisher->PublishEx(sender, code, data, &answer);
  return answer;
}

IKX_Publisher* PainterPublisher(KX_DBPainterContext* context) {
  IKX_Publisher* publisher = nullptr;
  if (!context || !context->registry ||
      FAILED(context->registry->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))))
    return nullptr;
  return publisher;
}

std::wstring ItemText(HWND tree, HTREEITEM item, int capacity) {
  if (!tree || !item || capacity < 1) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buffer.data();
  tv.cchTextMax = capacity;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return std::wstring();
  buffer.back() = L'\0';
  return buffer.data();
}

int AddMaskedBitmap(HIMAGELIST images, UINT id) {
  if (!images) return -1;
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap) return -1;
  const int index = ImageList_AddMasked(images, bitmap, RGB(0xFF, 0x00, 0xFF));
  // The image list has made its own copy of the picture, so the bitmap is released whether or not
  // adding it succeeded.
  DeleteObject(bitmap);
  return index;
}

}  // namespace kxdb
