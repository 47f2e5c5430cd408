// The painter's catalogue writer: the statements that insert, delete or update the rows of
// validation rules (kxcatvld) and display formats (kxcatfmt), queued for the statement
// runner; and the release of an attribute record.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxdbtools/kxdbtools.h"

namespace {

// The longest statement the writer queues, in characters (the database interface's own
// limit): a longer one is refused, never cut.
constexpr size_t kStatementLimit = 32767;

// The fields of the 90-byte attribute record (KcDbAttribute) that the writer reads.
struct AttributeFields {
  const wchar_t* name;
  const wchar_t* text;
  uint32_t type;
  uint32_t counter;
  const wchar_t* message;
};

AttributeFields ReadRecord(const void* record) {
  const auto* attribute = static_cast<const KcDbAttribute*>(record);
  return {attribute->name, attribute->text, attribute->type, attribute->counter, attribute->message};
}

// The inside of an SQL string literal: quotes doubled.
std::wstring Literal(const wchar_t* text) {
  std::wstring out;
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    out += *p;
    if (*p == L'\'') out += L'\'';
  }
  return out;
}

std::wstring Number(unsigned long value, const wchar_t* format) {
  wchar_t buffer[32];
  _snwprintf(buffer, 31, format, value);
  buffer[31] = L'\0';
  return buffer;
}

void SetError(KcDbTransaction* t, const wchar_t* text) {
  t->errorCode = KC_DB_ERROR;
  wmemset(t->message, L'\0', KC_DB_MESSAGE_CHARS);
  wcsncpy(t->message, text, KC_DB_MESSAGE_CHARS - 1);
}

// The owner prefix of the catalogue tables: request 94's owner text as a statement writes
// the name, and "."; empty without an owner.
std::wstring OwnerPrefix(KcDbTransaction* t) {
  t->requestCode = 94;
  const int done = KcDbRequest(t);
  const std::wstring owner = done && t->answerText ? t->answerText : L"";
  KcDbResetError(t);
  if (owner.empty()) return owner;
  wchar_t quoted[600] = {};
  if (!KcDbQuoteName(t, owner.c_str(), quoted, 600)) quoted[0] = L'\0';
  KcDbResetError(t);
  return (quoted[0] ? std::wstring(quoted) : owner) + L".";
}

std::wstring Statement(const AttributeFields& r, const std::wstring& prefix, bool formats, int mode) {
  std::wstring s;
  if (mode == 0) {
    s = L"insert into " + prefix + (formats ? L"kxcatfmt " : L"kxcatvld ") + L"values('" + Literal(r.name) + L"', '" +
        Literal(r.text) + Number(r.type, L"', %u, 0");
    if (!formats) s += L",'" + Literal(r.message) + L"'";
    s += L")";
  } else if (mode == 1) {
    s = L"delete from " + prefix + (formats ? L"kxcatfmt where kxf_name = '" : L"kxcatvld where kxv_name = '") +
        Literal(r.name) + (formats ? L"' and kxf_cntr = " : L"' and kxv_cntr = ") + Number(r.counter, L"%lu");
  } else {
    s = L"update " + prefix + (formats ? L"kxcatfmt set kxf_frmt = '" : L"kxcatvld set kxv_vald = '") +
        Literal(r.text) + (formats ? L"', kxf_type = " : L"', kxv_type = ") + Number(r.type, L"%u ") +
        (formats ? L", kxf_cntr = " : L", kxv_cntr = ") + Number(r.counter + 1ul, L"%lu ");
    if (formats) {
      s += L"where kxf_name = '";
    } else {
      s += L", kxv_msg = '" + Literal(r.message) + L"' where kxv_name =  '";
    }
    s += Literal(r.name) + (formats ? L"' and  kxf_cntr = " : L"' and  kxv_cntr =  ") + Number(r.counter, L"%lu ");
  }
  return s;
}

}  // namespace

KXDBAPI void __stdcall PDT_WriteCatalogEntry(KX_DBPainterContext* context, KcDbTransaction* t, HWND, KCLIST records,
                                             int formats, int mode) {
  if (!t) return;
  KcDbResetError(t);
  const std::wstring prefix = OwnerPrefix(t);
  if (t->statementList) {
    KcListDestroyWithItems(t->statementList);
    t->statementList = nullptr;
  }
  KCPOOL pool = context && context->pool ? context->pool : t->pool;
  KCSUBPOOL sub = context && context->pool ? context->subPool : t->subPool;
  t->statementList = KcListCreate(pool, sub);
  if (!t->statementList) {
    SetError(t, L"Out of memory for the catalogue statements.");
    return;
  }
  if (!records || mode < 0 || mode > 2) return;
  for (void* record = KcListFirst(records); record; record = KcListNext(records)) {
    const std::wstring statement = Statement(ReadRecord(record), prefix, formats != 0, mode);
    wchar_t* copy = statement.size() <= kStatementLimit ? KcPoolStrDup(pool, statement.c_str(), sub) : nullptr;
    if (!copy || !KcListAppend(t->statementList, copy)) {
      if (copy) KcPoolFree(pool, copy);
      // None of the batch is left to run when one statement cannot be queued whole.
      while (KcListFirst(t->statementList)) KcPoolFree(pool, KcListRemoveCurrent(t->statementList));
      SetError(t, statement.size() > kStatementLimit ? L"The catalogue statement is longer than a statement may be."
                                                     : L"Out of memory for the catalogue statements.");
      return;
    }
  }
}

KXDBAPI void __stdcall PDT_FreeColumnBlock(KCPOOL pool, void* record) {
  if (!record) return;
  const AttributeFields fields = ReadRecord(record);
  if (fields.name) KcPoolFree(pool, const_cast<wchar_t*>(fields.name));
  if (fields.text) KcPoolFree(pool, const_cast<wchar_t*>(fields.text));
  if (fields.message) KcPoolFree(pool, const_cast<wchar_t*>(fields.message));
  KcPoolFree(pool, record);
}
