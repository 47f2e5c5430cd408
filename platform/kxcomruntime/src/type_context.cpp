// The type context: the Korlang simple types and the COM types that stand for them, in the
// form the generated servers' conversion functions take (kxcomrt.h).
#include <windows.h>

#include <oaidl.h>

#include <cwchar>

#include "kxcomruntime/cr_typecontext.h"

namespace {

// One row per accepted name. The text columns point to string literals, so the pointers handed out
// from them stay valid while the module is loaded.
struct TypeRow {
  const wchar_t* name;         // the Korlang name
  const wchar_t* runtimeText;  // servers with user-defined data types
  const wchar_t* automationText;
  VARTYPE vt;
  int automationConverts;  // automation servers convert the value
  int runtimeConverts;     // servers with user-defined data types convert it
};

// A blob reaches automation as a SAFEARRAY of bytes.
constexpr VARTYPE kBlob = VT_ARRAY | VT_UI1;

// Aliases such as int and integer have rows of their own with equal contents, so a change to one
// has to be repeated in the other.
const TypeRow kRows[] = {
    {L"boolean", L"KXBOOL", L"VARIANT_BOOL", VT_BOOL, 1, 0},
    {L"character", L"KXCHAR", L"unsigned short", VT_UI2, 1, 0},
    {L"char", L"KXCHAR", L"unsigned short", VT_UI2, 1, 0},
    {L"byte", L"KXBYTE", L"unsigned char", VT_UI1, 0, 0},
    {L"integer", L"KXSHORT", L"short", VT_I2, 0, 0},
    {L"int", L"KXSHORT", L"short", VT_I2, 0, 0},
    {L"unsignedinteger", L"KXUSHORT", L"unsigned short", VT_UI2, 0, 0},
    {L"uint", L"KXUSHORT", L"unsigned short", VT_UI2, 0, 0},
    {L"long", L"KXLONG", L"long", VT_I4, 0, 0},
    {L"unsignedlong", L"KXULONG", L"unsigned long", VT_UI4, 0, 0},
    {L"ulong", L"KXULONG", L"unsigned long", VT_UI4, 0, 0},
    {L"longlong", L"KXLONGLONG", L"__int64", VT_I8, 0, 0},
    {L"real", L"KXFLOAT", L"float", VT_R4, 0, 0},
    {L"double", L"KXDOUBLE", L"double", VT_R8, 0, 0},
    {L"decimal", L"KXIDecimal*", L"double", VT_R8, 1, 0},
    {L"dec", L"KXIDecimal*", L"double", VT_R8, 1, 0},
    {L"string", L"KXIString*", L"BSTR", VT_BSTR, 1, 0},
    {L"date", L"KXIDate*", L"DATE", VT_DATE, 1, 0},
    {L"time", L"KXITime*", L"DATE", VT_DATE, 1, 0},
    {L"datetime", L"KXIDateTime*", L"DATE", VT_DATE, 1, 0},
    {L"blob", L"KXArray<unsigned char>", L"SAFEARRAY(unsigned char)", kBlob, 1, 1},
    {L"instance", L"KXIInstance*", L"LPDISPATCH", VT_DISPATCH, 1, 0},
    {L"", L"void", L"void", VT_VOID, 0, 0},
};

// The lookup ignores case, so "Long" and "LONG" find the same row. A null or unknown name gives
// nullptr, which each method turns into its failure code.
const TypeRow* Find(const wchar_t* name) {
  if (!name) return nullptr;
  for (const TypeRow& row : kRows)
    if (_wcsicmp(row.name, name) == 0) return &row;
  return nullptr;
}

class TypeContext : public KXCRTypeContext {
 public:
  // For string the answer is 1 when *automation is nonzero and 0 otherwise, while blob gives 1
  // either way. An unknown name leaves *needs untouched.
  HRESULT __stdcall NeedsConversion(const wchar_t* typeName, const int* automation, int* needs) override {
    if (!needs || !automation) return E_INVALIDARG;
    const TypeRow* row = Find(typeName);
    if (!row) return 0x80043C00L;
    *needs = *automation ? row->automationConverts : row->runtimeConverts;
    return S_OK;
  }
  HRESULT __stdcall GetRuntimeTypeText(const wchar_t* typeName, const wchar_t** text) override {
    if (!text) return E_INVALIDARG;
    const TypeRow* row = Find(typeName);
    *text = row ? row->runtimeText : nullptr;
    return row ? S_OK : 0x80043C00L;
  }
  // Either output may be null when the caller wants only the other. An unknown name sets them to
  // nullptr and 0xFFFF.
  HRESULT __stdcall GetAutomationType(const wchar_t* typeName, const wchar_t** text, VARTYPE* vt) override {
    const TypeRow* row = Find(typeName);
    if (text) *text = row ? row->automationText : nullptr;
    if (vt) *vt = row ? row->vt : static_cast<VARTYPE>(0xFFFF);
    return row ? S_OK : 0x80043C00L;
  }
};

// TypeContext adds no data of its own, so one static object serves each caller and CrLeaveRuntime
// has nothing to free.
TypeContext g_context;

}  // namespace

CRAPI KXCRTypeContext* __stdcall CrEnterRuntime(int) { return &g_context; }

CRAPI void __stdcall CrLeaveRuntime(KXCRTypeContext*) {}
