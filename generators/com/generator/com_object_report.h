// The object inspection before a COM build (which members can go on a COM interface), the
// generation report of GetStatusReport and the results written to the build output.
#pragma once

#include <windows.h>

#include <string>

#include "kxruntime/rt_reflection.h"

class KXICOMGeneratorImpl;

// The outcome of one member check: 0 passed, else KX_GEN_FAIL; `text` the type text (or a
// function's report lines); `notice` set for a failure that only reduces the member.
HRESULT KxComCheckType(KXITypeDef* type, int dual, std::wstring* text, int* notice);
HRESULT KxComCheckVariable(KXIVariableDef* variable, int dual, std::wstring* text, int* notice);
HRESULT KxComCheckFunction(KXIScriptDef* script, int dual, std::wstring* text, int* notice);

// One pass over the parsed class declarations: the report text anew, every member of each
// selected object marked included or excluded. 0, or KX_GEN_FAIL when an illegal member was
// found in an object that does not omit unsupported members, or a parsed class has no
// definition.
HRESULT KxComInspectObjects(KXICOMGeneratorImpl& generator);
// The project's settings, the object table and the build's results as one text (no part
// of it is cut).
std::wstring KxComStatusReport(KXICOMGeneratorImpl& generator);
// "Generation Results:" and the inspection and build results to the build output.
void KxComShowGenerationResults(KXICOMGeneratorImpl& generator);
