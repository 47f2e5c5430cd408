// What the member emitters know of one value (an instance variable, an argument or a return
// type): its texts from the COM type formatter and the facts that decide its marshalling.
#pragma once

#include <windows.h>

#include <string>

#include "kxframework/kxg_options.h"
#include "kxruntime/rt_reflection.h"

class KXCOMFormatter;
struct KXCOM_GenObjInfo;

namespace kxcom {

// The member's interface: ITYPE ("CURR_INTERFACETYPE", 1 when absent), AUTO (types 1 and
// 2), VARIANTS (the record's flag, over the caller's), the record and the coclass name.
struct MemberScope {
  int interfaceType = 1;
  bool automation = true;
  bool variants = false;
  KXCOM_GenObjInfo* record = nullptr;
  std::wstring coclass;
};
// 0, or KXCOM_E_NORECORD when the owning class has no record.
HRESULT ReadScope(KXGOptions* options, KXIClassDef* owner, int callerVariants, MemberScope* scope);

// A variable or an argument.
struct ValueFacts {
  std::wstring name;         // NAME, AN
  std::wstring type;         // T: the C++ text (the IDL text in IDL mode)
  std::wstring accessor;     // A
  std::wstring runtimeType;  // CT
  std::wstring element;      // ELEM, the element's accessor
  std::wstring korlangType;  // the type's own name
  int arrayKind = 0;         // K
  int passing = 1;           // G (KXCOM_PASS_*)
  int convert = 0;           // CONV
  int remove = 0;            // DEL
  int release = 0;           // REL
  bool blobOrArray = false;  // BLOBORARRAY
};
// What a declaration needs (name, T, A, K, G), with `idl` the IDL text as T; `bodies` adds
// CT, CONV, DEL, REL, ELEM. 0, or the first failing lookup's status.
HRESULT ReadValue(KXCOMFormatter& formatter, KXIVariableDef* value, bool idl, bool bodies, ValueFacts* facts);

// A script's return type.
struct ReturnFacts {
  std::wstring type;         // R
  std::wstring accessor;     // RA
  std::wstring runtimeType;  // RCT
  int convert = 0;           // RCONV
  int remove = 0;            // RDEL
  int release = 0;           // RREL
  bool isVoid = false;
};
HRESULT ReadReturn(KXCOMFormatter& formatter, KXITypeDef* type, bool idl, bool bodies, ReturnFacts* facts);

// A script's name, its return type's facts (as ReadReturn) and its argument count; 0, or the
// first failing lookup's status.
HRESULT ReadScriptHead(KXCOMFormatter& formatter, KXIScriptDef* script, bool idl, bool bodies, std::wstring* name,
                       ReturnFacts* result, uint32_t* argumentCount);

// Case-insensitive equality of two ASCII words.
bool SameWord(const std::wstring& a, const wchar_t* b);

}  // namespace kxcom
