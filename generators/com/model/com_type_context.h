// kxcomruntime's type context, as the formatter and the type library writer use it: the
// Korlang simple type names ("long", "string", "" for none, "Instance" for classes) and
// their COM-side texts, VARTYPEs and conversion needs. Each call enters the context and
// leaves it again.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

// Whether values of the simple type need conversion on an interface of that mode.
HRESULT KXCOMTypeNeedsConversion(const std::wstring& typeName, int automation, int* needs);
// The type's C++ text: the automation form (automation nonzero) or the run-time form.
HRESULT KXCOMTypeText(const std::wstring& typeName, int automation, std::wstring* text);
// The type's VARTYPE (0xFFFF and a failure for a name without COM type).
HRESULT KXCOMTypeVarType(const std::wstring& typeName, VARTYPE* vartype);
