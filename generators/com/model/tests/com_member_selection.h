// What the checks of the COM model over compiled objects share: a class's own variables and
// scripts all selected in an object's record, as a user checking each of them.
#pragma once

#include "model/com_records.h"

inline void SelectMembers(KXCOM_GenObjInfo* record, KXIClassDef* classDef) {
  KXIVariableDefList* variables = nullptr;
  classDef->GetVariableList(&variables);
  KXIVariableDef* v = nullptr;
  for (variables->First(&v); v; variables->Next(&v)) {
    AddSelection(&record->selectedVariables, v, 1);
    v->Release();
  }
  variables->Release();
  KXIScriptDefList* scripts = nullptr;
  classDef->GetScriptList(&scripts);
  KXIScriptDef* s = nullptr;
  for (scripts->First(&s); s; scripts->Next(&s)) {
    AddSelection(&record->selectedScripts, s, 1);
    s->Release();
  }
  scripts->Release();
}
