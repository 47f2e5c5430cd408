// The component generator's IDL formatter, its type-code letters, the reading of array
// dimensions and the basic IDL type names.
#include "idl_formatter.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"

namespace {

struct Pair {
  const wchar_t* language;
  const wchar_t* idl;
};

// Simple language types to IDL types (exact names).
const Pair kTypes[] = {
    {L"boolean", L"boolean"},
    {L"character", L"char"},
    {L"integer", L"short"},
    {L"unsignedinteger", L"unsigned short"},
    {L"long", L"long"},
    {L"unsignedlong", L"unsigned long"},
    {L"real", L"float"},
    {L"double", L"double"},
    {L"decimal", L"BCD::Decimal"},
    {L"string", L"string"},
    {L"date", L"MJD::Date"},
    {L"time", L"MJD::Time"},
    {L"datetime", L"MJD::Timestamp"},
    {L"blob", L"BCD::Binary"},
    {L"void", L"void"},
    {L"", L"void"},
    {L"longlong", L"long long"},
    {L"byte", L"octet"},
};

// One row of the type-code table: the exact name of a language type and the single character that
// GetTypeCodeLetter hands out for it.
struct Letter {
  const wchar_t* language;
  wchar_t letter;
};

// The empty name has a row here but "void" has none, so GetTypeCodeLetter gives 'Q' for "" and
// leaves the caller's letter untouched for "void".
const Letter kLetters[] = {
    {L"boolean", L'B'},  {L"character", L'H'},    {L"integer", L'I'}, {L"unsignedinteger", L'N'},
    {L"long", L'L'},     {L"unsignedlong", L'U'}, {L"real", L'F'},    {L"double", L'D'},
    {L"decimal", L'M'},  {L"string", L'S'},       {L"date", L'Y'},    {L"time", L'T'},
    {L"datetime", L'W'}, {L"blob", L'O'},         {L"", L'Q'},        {L"longlong", L'K'},
    {L"byte", L'E'},
};

// KXGOCGBasicTypes copies these into buffers of kNameLength (20) characters. A name added here
// must stay at 18 characters or fewer to get its terminator from the copy; the longest now,
// "unsigned short" and "MJD::Timestamp", have 14.
const wchar_t* const kBasicNames[] = {L"boolean",       L"char",      L"short",          L"unsigned short", L"long",
                                      L"unsigned long", L"float",     L"double",         L"BCD::Decimal",   L"string",
                                      L"MJD::Date",     L"MJD::Time", L"MJD::Timestamp", L"BCD::Binary",    L"void"};

const wchar_t kResultSet[] = L"TabularResults::ResultSet";
const wchar_t kResultSets[] = L"TabularResults::ResultSets";

// The IDL name of a result-set class name, null for other names.
const wchar_t* ResultSetName(const wchar_t* name) {
  if (!name) return nullptr;
  // Both the plain spelling and the one with the "_typedef`" prefix count. The comparison is
  // exact, so a different case or a scope in front of the name does not match.
  if (wcscmp(name, L"resultset") == 0 || wcscmp(name, L"_typedef`resultset") == 0) return kResultSet;
  if (wcscmp(name, L"resultsets") == 0 || wcscmp(name, L"_typedef`resultsets") == 0) return kResultSets;
  return nullptr;
}

// The text of a string (null for none).
const wchar_t* Text(KXIString* s) {
  const wchar_t* text = nullptr;
  // Only S_OK counts; another success code gives null as well. Callers use the pointer while they
  // still hold the string.
  return s && s->GetText(&text) == S_OK ? text : nullptr;
}

// A type's name as a copy; the status of the reflection call.
HRESULT NameOf(KXITypeDef* type, std::wstring& out) {
  KXIString* name = nullptr;
  const HRESULT hr = type->GetName(&name);
  if (hr < 0) return hr;
  const wchar_t* text = Text(name);
  // The copy must be made before the Release below, since `text` comes from `name`. Assigning can
  // throw when memory runs out; catching it here releases the string and turns the exception into
  // a status.
  try {
    out = text ? text : L"";
  } catch (...) {
    if (name) name->Release();
    return KXG_FAIL;
  }
  if (name) name->Release();
  return S_OK;
}

// Runs `step` on the variable's type (released afterwards).
template <typename F>
HRESULT OnType(KXIVariableDef* variable, F step) {
  KXITypeDef* type = nullptr;
  const HRESULT hr = variable->GetTypeInfo(&type);
  if (hr < 0) return hr;
  // A successful call without a type counts as a failure, so `step` can rely on a non-null type.
  if (!type) return KXG_FAIL;
  // `step` runs before this function returns, which is why the callers' lambdas can capture their
  // parameters by reference. The type is released whatever status `step` gives.
  const HRESULT result = step(type);
  type->Release();
  return result;
}

}  // namespace

// Works by recursion from the innermost type outwards: for Z in Y in X, the call for Z asks for
// Y's scoped name, gets "X_Y", appends "_" and then its own "Z". A type with no enclosing type
// ends the recursion and yields its bare name.
HRESULT KXOCGFormatter::GetScopedName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  *name = nullptr;
  KXIString* result = nullptr;
  HRESULT hr = CreateKXIString(nullptr, &result);
  if (hr < 0) return hr;
  std::wstring own;
  hr = NameOf(typeDef, own);
  KXITypeDef* enclosing = nullptr;
  if (hr >= 0) hr = typeDef->GetEnclosingType(&enclosing);
  if (hr >= 0 && enclosing) {
    KXIString* outer = nullptr;
    hr = GetScopedName(enclosing, &outer);
    enclosing->Release();
    if (hr >= 0 && outer) {
      result->Append(Text(outer));
      result->Append(L"_");
    }
    if (outer) outer->Release();
  }
  // Gathers the failures of the name, the enclosing type and the recursive call. The partly built
  // string is dropped and `*name` stays null.
  if (hr < 0) {
    result->Release();
    return hr;
  }
  hr = result->Append(own.c_str());
  if (hr < 0) {
    result->Release();
    return hr;
  }
  *name = result;
  return S_OK;
}

HRESULT KXOCGFormatter::GetTypeName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  *name = nullptr;
  int category = 0;
  HRESULT hr = typeDef->GetCategory(&category);
  if (hr < 0) return hr;
  if (category == KXI_CATEGORY_ENUMERATION) {
    hr = typeDef->GetName(name);
  } else if (category == KXI_CATEGORY_CLASS) {
    hr = GetScopedName(typeDef, name);
    if (hr >= 0 && *name) {
      // The match is made on the scoped name, so a class "resultset" nested in X arrives as
      // "X_resultset" and keeps that name. The text is replaced inside the string already made, so
      // the caller's reference stays the same.
      if (const wchar_t* replaced = ResultSetName(Text(*name))) hr = (*name)->SetText(replaced);
    }
  } else {
    std::wstring simple;
    hr = NameOf(typeDef, simple);
    if (hr >= 0) {
      // A leading U+0001 marks the name; the type's own text is left as it is.
      if (!simple.empty() && simple[0] == L'\x0001') simple.erase(0, 1);
      // A name that was only U+0001 is empty by now and finds the "" row, giving "void". With no
      // matching row `*name` stays null, which the last line turns into KXG_FAIL.
      for (const Pair& p : kTypes)
        if (simple == p.language) {
          hr = CreateKXIString(p.idl, name);
          break;
        }
    }
  }
  // A string may already exist here, for instance when SetText failed after GetScopedName
  // succeeded; it is released so that a failed call leaves the caller nothing to free.
  if (hr < 0) {
    if (*name) (*name)->Release();
    *name = nullptr;
    return hr;
  }
  return *name ? hr : KXG_FAIL;
}

HRESULT KXOCGFormatter::GetVariableTypeName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  *name = nullptr;
  return OnType(variableDef, [&](KXITypeDef* type) {
    HRESULT hr = GetTypeName(type, name);
    const wchar_t* text = hr >= 0 ? Text(*name) : nullptr;
    // A name of 600 characters keeps its first 511. The shortened text is built as a separate copy
    // because `text` comes from the very string that SetText changes.
    if (text && wcslen(text) > 511) {
      try {
        hr = (*name)->SetText(std::wstring(text, 511).c_str());
      } catch (...) {
        hr = KXG_FAIL;
      }
      if (hr < 0) {
        (*name)->Release();
        *name = nullptr;
      }
    }
    return hr;
  });
}

HRESULT KXOCGFormatter::GetVariableTypeSupport(KXIVariableDef* variableDef, int* support) {
  if (!variableDef || !support) return KXG_FAIL;
  *support = KXOCG_TYPE_SUPPORTED;
  return OnType(variableDef, [&](KXITypeDef* type) { return GetTypeSupport(type, support); });
}

HRESULT KXOCGFormatter::GetTypeSupport(KXITypeDef* typeDef, int* support) {
  if (!typeDef || !support) return KXG_FAIL;
  *support = KXOCG_TYPE_SUPPORTED;
  std::wstring name;
  HRESULT hr = NameOf(typeDef, name);
  if (hr < 0) return hr;
  // Tested ahead of the system flag, so "any" is reported as KXOCG_TYPE_ANY even if reflection
  // also calls it a system type.
  if (name == L"any") {
    *support = KXOCG_TYPE_ANY;
    return S_OK;
  }
  int system = 0;
  hr = typeDef->GetIsSystemType(&system);
  if (hr < 0) return hr;
  // Uses the type's own name, not the scoped one, to recognize the result-set classes.
  if (system && !ResultSetName(name.c_str())) *support = KXOCG_TYPE_SYSTEM;
  return S_OK;
}

HRESULT KXOCGFormatter::IsVoidVariable(KXIVariableDef* variableDef, int* isVoid) {
  if (!variableDef || !isVoid) return KXG_FAIL;
  *isVoid = 0;
  return OnType(variableDef, [&](KXITypeDef* type) { return IsVoidType(type, isVoid); });
}

HRESULT KXOCGFormatter::IsVoidType(KXITypeDef* typeDef, int* isVoid) {
  if (!typeDef || !isVoid) return KXG_FAIL;
  *isVoid = 0;
  int category = 0;
  HRESULT hr = typeDef->GetCategory(&category);
  if (hr < 0) return hr;
  // The category decides first: an enumeration or class is not void even if its name is "void".
  if (category == KXI_CATEGORY_ENUMERATION || category == KXI_CATEGORY_CLASS) return S_OK;
  std::wstring name;
  hr = NameOf(typeDef, name);
  if (hr < 0) return hr;
  *isVoid = name.empty() || name == L"void" ? 1 : 0;
  return S_OK;
}

HRESULT KXOCGFormatter::IsUserType(KXITypeDef* typeDef, int* isUser) {
  if (!typeDef || !isUser) return KXG_FAIL;
  int category = 0;
  const HRESULT hr = typeDef->GetCategory(&category);
  if (hr < 0) return hr;
  if (category == KXI_CATEGORY_SIMPLE) *isUser = 0;
  if (category == KXI_CATEGORY_ENUMERATION || category == KXI_CATEGORY_CLASS) *isUser = 1;
  return S_OK;
}

HRESULT KXOCGFormatter::IsUserTypeVariable(KXIVariableDef* variableDef, int* isUser) {
  if (!variableDef || !isUser) return KXG_FAIL;
  return OnType(variableDef, [&](KXITypeDef* type) { return IsUserType(type, isUser); });
}

HRESULT KXOCGFormatter::GetTypeCodeLetter(const wchar_t* typeName, wchar_t* letter) {
  if (!typeName || !letter) return KXG_FAIL;
  // An unknown name also ends in S_OK, so a caller can notice it only by presetting `letter` to a
  // value that is not in the table.
  for (const Letter& l : kLetters)
    if (wcscmp(typeName, l.language) == 0) {
      *letter = l.letter;
      break;
    }
  return S_OK;
}

HRESULT KXOCGFormatter::ReadArrayBounds(KXIVariableDef* variableDef, int* isArray, int* isBounded, int16_t* dimensions,
                                        KXGArrayBounds* bounds) {
  if (!variableDef || !isArray || !isBounded || !dimensions || !bounds) return KXG_FAIL;
  *isArray = 0;
  *isBounded = 0;
  int kind = KXI_ARRAY_NONE;
  HRESULT hr = variableDef->GetArrayKind(&kind);
  if (hr < 0) return hr;
  if (kind == KXI_ARRAY_UNBOUNDED) {
    *isArray = 1;
    *dimensions = 1;
    return S_OK;
  }
  if (kind != KXI_ARRAY_BOUNDED) return S_OK;
  *isArray = 1;
  *isBounded = 1;
  // Both flags are already 1 from here on, and a failure below can leave the table partly filled;
  // the outputs mean something only when the status is a success.
  KXIArrayInfo* info = nullptr;
  hr = variableDef->GetArrayInfo(&info);
  if (hr < 0) return hr;
  if (!info) return KXG_FAIL;
  uint32_t count = 0;
  hr = info->GetDimensionCount(&count);
  // Keeps the count within int16_t before the cast below: 40000 dimensions would otherwise turn
  // into -25536.
  if (hr >= 0 && count > 0x7FFF) hr = KXG_FAIL;
  if (hr >= 0) {
    *dimensions = static_cast<int16_t>(count);
    hr = bounds->Resize(static_cast<int32_t>(count));
  }
  for (uint32_t d = 0; hr >= 0 && d < count; ++d) {
    int32_t lower = 0, upper = 0;
    // Reflection numbers dimensions from 1, the bounds table from 0: a two-dimensional array has
    // its dimensions 1 and 2 stored in rows 0 and 1.
    hr = info->GetLowerBound(d + 1, &lower);
    if (hr >= 0) hr = info->GetUpperBound(d + 1, &upper);
    if (hr >= 0) hr = bounds->SetLower(static_cast<int32_t>(d), lower);
    if (hr >= 0) hr = bounds->SetUpper(static_cast<int32_t>(d), upper);
  }
  // The loop stops at the first failing status instead of returning, so this one Release serves
  // success and failure alike.
  info->Release();
  return hr;
}

// Allocation failures are not reported: the table just ends up shorter or empty, and Contains
// answers 0 for the names it lacks.
KXGOCGBasicTypes::KXGOCGBasicTypes() {
  constexpr int32_t kCount = static_cast<int32_t>(sizeof(kBasicNames) / sizeof(kBasicNames[0]));
  names = static_cast<wchar_t**>(KcNew(kCount * sizeof(wchar_t*)));
  if (!names) return;
  for (int32_t i = 0; i < kCount; ++i) {
    names[i] = static_cast<wchar_t*>(KcNew(kNameLength * sizeof(wchar_t)));
    if (!names[i]) break;
    wcsncpy(names[i], kBasicNames[i], kNameLength - 1);
    // Raised only once the buffer is allocated and filled, so `count` covers exactly the entries
    // that Contains may read and the destructor must free, even after the loop breaks off early.
    count = i + 1;
  }
}

KXGOCGBasicTypes::~KXGOCGBasicTypes() {
  for (int32_t i = 0; names && i < count; ++i) KcDelete(names[i]);
  KcDelete(names);
}

int KXGOCGBasicTypes::Contains(const wchar_t* text) const {
  if (!text) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (wcscmp(names[i], text) == 0) return 1;
  return 0;
}
