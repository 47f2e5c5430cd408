// The property rows of the table-editor family and the texts they show.
#include "editors/editor_rows.h"

#include <cwchar>

#include "base/db_support.h"
#include "kxcommon/kc_profile.h"

namespace kxdb {

// Helpers between the editors and the property list: they build row descriptions, add rows, move
// texts in and out of them, convert comments between stored and edited line ends, and report a
// failed statement after its rollback. The row functions accept a null row, so the result of a
// failed AddRow can be passed straight on. Strings made for a call are released right after it.
std::wstring Describe(const wchar_t* format, const std::wstring& a, const std::wstring& b, const std::wstring& c) {
  wchar_t buffer[251];
  _snwprintf(buffer, 250, format, a.c_str(), b.c_str(), c.c_str());
  // _snwprintf writes no terminator when the text fills all 250 characters, so the cut text is
  // ended here.
  buffer[250] = L'\0';
  return buffer;
}

IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const std::wstring& description) {
  if (list == nullptr) return nullptr;
  IKcString* n = NewString(name);
  IKcString* d = NewString(description);
  IKX_Property* row = nullptr;
  if (n != nullptr && d != nullptr && FAILED(list->AddProperty(n, d, &row))) row = nullptr;
  if (n != nullptr) n->Release();
  if (d != nullptr) d->Release();
  return row;
}

void SetRowText(IKX_Property* row, const std::wstring& text) {
  if (row == nullptr) return;
  IKcString* value = NewString(text);
  if (value == nullptr) return;
  row->SetValueAsString(value);
  value->Release();
}

std::wstring RowText(IKX_Property* row) {
  if (row == nullptr) return {};
  IKcString* value = nullptr;
  if (FAILED(row->GetValueAsString(&value)) || value == nullptr) return {};
  std::wstring text = TextOf(value);
  value->Release();
  return text;
}

void AddChoice(IKX_Property* row, const std::wstring& text, int selected) {
  if (row == nullptr) return;
  IKX_ListProperty* items = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items))) || items == nullptr) return;
  IKcString* value = NewString(text);
  if (value != nullptr) {
    items->AddItem(value, selected);
    value->Release();
  }
  items->Release();
}

void ReleaseRow(IKX_Property*& row) {
  if (row != nullptr) row->Release();
  row = nullptr;
}

std::wstring DisplayForm(const wchar_t* stored) {
  std::wstring out;
  if (stored == nullptr) return out;
  for (const wchar_t* c = stored; *c != L'\0'; ++c) {
    // Dropping a stored "\r" first keeps "a\r\nb" from turning into "a\r\r\nb"; both it and "a\nb"
    // come out as "a\r\nb".
    if (*c == L'\r') continue;
    if (*c == L'\n') out += L'\r';
    out += *c;
  }
  return out;
}

// With each "\r" gone, the trim has only "\n", blanks and tabs to look for: "Note \r\n" is stored
// as "Note", and a comment of blanks alone becomes empty.
std::wstring StoredForm(const std::wstring& typed) {
  std::wstring out;
  for (wchar_t c : typed)
    if (c != L'\r') out += c;
  while (!out.empty() && (out.back() == L'\n' || out.back() == L' ' || out.back() == L'\t')) out.pop_back();
  return out;
}

bool UsesCatalog(KX_DBPainterContext* context, IKX_DBConnection* connection) {
  const int setting = KcProfileGetInt(L"Database", L"NoCatalog", 2);
  if (setting == 1) return false;
  // A setting of 0 skips both the text and the hosted check and leaves the decision to the
  // connection.
  if (setting != 0) {
    wchar_t text[251] = L"";
    KcProfileGetString(L"Database", L"NoCatalog", L"", text, 250);
    if (_wcsicmp(text, L"YES") == 0) return false;
    if (context != nullptr && (context->flags & KX_DBPAINTER_HOSTED) != 0) return false;
  }
  if (connection == nullptr) return false;
  int32_t noCatalog = 0;
  // A failed query counts as a connection that uses the catalogue.
  if (SUCCEEDED(connection->IsNoCatalog(&noCatalog)) && noCatalog != 0) return false;
  return true;
}

std::wstring ConnectionName(IKX_DBConnection* connection) {
  if (connection == nullptr) return {};
  IKcString* name = nullptr;
  if (FAILED(connection->GetProfile(&name)) || name == nullptr) return {};
  std::wstring text = TextOf(name);
  name->Release();
  return text;
}

void CopyText(wchar_t* to, size_t capacity, const std::wstring& text) {
  // The capacity must be at least 1, as 0 would wrap around. With a capacity of 20, a text of 40
  // characters keeps its first 19.
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::wmemcpy(to, text.data(), n);
  to[n] = L'\0';
}

void RollbackAndReport(KX_DBPainterContext* context, IKX_DBConnection* connection, HWND owner, KcDbTransaction* t,
                       int32_t transactionalDdl, int32_t code) {
  // The message is copied before the rollback, which may overwrite it in the same transaction.
  const std::wstring message = t->message;
  RollbackIfTransactional(t, transactionalDdl);
  CopyText(t->message, KC_DB_MESSAGE_CHARS, message);
  t->errorCode = code;
  ReportDbError(context, connection, owner);
}

}  // namespace kxdb
