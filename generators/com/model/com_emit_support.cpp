// The records, options and types the class model reads, over the generation info records
// and the COM type formatter.
#include "model/com_emit_support.h"

#include "model/com_formatter.h"
#include "model/com_model_util.h"
#include "model/com_records.h"
#include "model/com_type_context.h"

namespace kxcom {

HRESULT FindRecord(KXGOptions* options, KXIClassDef* classDef, KXCOM_GenObjInfo** record) {
  if (!record) return KXCOM_E_NORECORD;
  *record = nullptr;
  if (!options || !classDef) return KXCOM_E_NORECORD;
  void* list = nullptr;
  if (FAILED(GetGenerationOption(options, L"COMOBJ_DATA", nullptr, &list)) || !list) return KXCOM_E_NORECORD;
  KXCOMFormatter formatter(1);
  Held<KXIString> name;
  if (FAILED(formatter.GetScopedName(classDef, name.Out())) || !name) return KXCOM_E_NORECORD;
  if (FAILED(FindObjInfo(static_cast<KXGLinkedList*>(list), TextOf(name.Get()).c_str(), record)) || !*record) {
    *record = nullptr;
    return KXCOM_E_NORECORD;
  }
  return 0;
}

std::wstring RecordCoclass(KXCOM_GenObjInfo* record) { return record ? record->coclassName.Text() : L""; }
std::wstring RecordObjectName(KXCOM_GenObjInfo* record) { return record ? record->objectName.Text() : L""; }
std::wstring RecordInterfaceName(KXCOM_GenObjInfo* record) {
  return record && record->interfaceCount > 0 ? record->interfaces[0].name.Text() : L"";
}
int RecordInterfaceType(KXCOM_GenObjInfo* record) {
  return record && record->interfaceCount > 0 ? record->interfaces[0].type : KXCOM_INTERFACE_DUAL;
}
GUID RecordInterfaceId(KXCOM_GenObjInfo* record) {
  return record && record->interfaceCount > 0 ? record->interfaces[0].iid : GUID_NULL;
}
int RecordAccessors(KXCOM_GenObjInfo* record) { return record ? record->variableAccessors : 0; }
int RecordVariants(KXCOM_GenObjInfo* record) { return record ? record->refArgsAsVariants : 0; }
int RecordSelectsVariable(KXCOM_GenObjInfo* record, KXIVariableDef* variable) {
  return record && variable ? GetSelection(&record->selectedVariables, variable) : 0;
}
int RecordSelectsScript(KXCOM_GenObjInfo* record, KXIScriptDef* script) {
  return record && script ? GetSelection(&record->selectedScripts, script) : 0;
}

HRESULT ReadLongOption(KXGOptions* options, const wchar_t* name, long* value) {
  int32_t number = 0;
  const HRESULT hr = GetGenerationOption(options, name, &number, nullptr);
  if (FAILED(hr)) return hr;
  *value = number;
  return 0;
}

HRESULT SetInterfaceType(KXGOptions* options, int type) { return SetCurrentInterfaceType(options, type); }

HRESULT SimpleTypeVarType(const std::wstring& name, VARTYPE* type) { return KXCOMTypeVarType(name, type); }

}  // namespace kxcom
