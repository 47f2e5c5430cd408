// What the class model's emitters and its member selection read of the generation info
// records, the generation options and the COM run-time's type table, in one place.
#pragma once

#include <windows.h>

#include <string>

#include "kxframework/kxg_options.h"
#include "kxruntime/rt_reflection.h"

struct KXCOM_GenObjInfo;

namespace kxcom {

// The record of the class (found by its qualified name) among "COMOBJ_DATA": 0, or
// KXCOM_E_NO_RECORD (-8014) when the option or the record is missing.
HRESULT FindRecord(KXGOptions* options, KXIClassDef* classDef, KXCOM_GenObjInfo** record);

// The record's fields the emitters use.
std::wstring RecordCoclass(KXCOM_GenObjInfo* record);
std::wstring RecordObjectName(KXCOM_GenObjInfo* record);
std::wstring RecordInterfaceName(KXCOM_GenObjInfo* record);  // the first interface entry's
int RecordInterfaceType(KXCOM_GenObjInfo* record);           // 1 dual, 2 custom, 3 user data types
GUID RecordInterfaceId(KXCOM_GenObjInfo* record);
int RecordAccessors(KXCOM_GenObjInfo* record);  // variable accessor methods
int RecordVariants(KXCOM_GenObjInfo* record);   // reference arguments as variants
// Nonzero when the record's selected-variable (selected-script) list selects the member.
int RecordSelectsVariable(KXCOM_GenObjInfo* record, KXIVariableDef* variable);
int RecordSelectsScript(KXCOM_GenObjInfo* record, KXIScriptDef* script);

// A 32-bit option ("CURR_INTERFACETYPE", "COLLAPSEHIERARCHY", "KXLIBTYPE", ...): 0, or the
// status of a missing or unreadable option (`value` then untouched).
HRESULT ReadLongOption(KXGOptions* options, const wchar_t* name, long* value);
// "CURR_INTERFACETYPE" becomes `type`: 0, or the failure.
HRESULT SetInterfaceType(KXGOptions* options, int type);

// The VARTYPE the COM run-time gives the simple type of that name ("" is none: VT_VOID):
// 0, or a failure for a type without COM type.
HRESULT SimpleTypeVarType(const std::wstring& name, VARTYPE* type);

}  // namespace kxcom
