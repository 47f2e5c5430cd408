// Target and class look-ups the managed generators share, the two information exports both
// generators answer alike, and the return values and model texts their exports hand back.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_ckx_string.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_session.h"
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_generators.h"
#include "kxsystem.h"

// The class of a library's object by its name, its source compiled into the session when
// the session has not loaded it; RT_CLASS_NOT_FOUND when there is none.
uint32_t FindLibraryClass(RtSession* session, const wchar_t* library, const wchar_t* name);

namespace kxmg {

// A model string's text; "" for an empty string.
inline const wchar_t* ModelText(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

// Sets the call's return value to a null integer.
void ReturnNullInteger(RtCallContext* call);
// Sets the call's return value to the integer n.
void ReturnInteger(RtCallContext* call, int32_t n);

// The current target through the context's services (the current-target service, else the
// workspace's current target), with a reference; null when there is none.
ISyTarget* CurrentTarget(SyIdeContext* context);
// The run-time context of a workspace target file: the IDE context when the file is the
// current target (the session the IDE compiles its libraries into); null otherwise.
SyIdeContext* TargetContext(const wchar_t* file);
// The class-name iterator of a kind over one library (one reference, the caller's to
// release); null when the library cannot be opened.
KXIClassNameIterator* ClassNameIterator(const wchar_t* kind, const wchar_t* library);
// Calls add(name) for every name the iterator yields, in order; nothing for a null iterator.
template <class Add>
void EachClassName(KXIClassNameIterator* names, Add add) {
  if (!names) return;
  KXIString* name = nullptr;
  for (HRESULT status = names->First(&name); status == S_OK && name; status = names->Next(&name)) {
    const wchar_t* text = nullptr;
    if (SUCCEEDED(name->GetText(&text)) && text) add(text);
    name->Release();
    name = nullptr;
  }
}
// The paths of the .NET assemblies the current target references (its assembly entries).
std::vector<std::wstring> TargetAssemblyReferences(SyIdeContext* context);
// helper_get_project_default_values: (application, ref virtual directory, ref build setup,
// ref setup file, ref server, ref current directory, ref code namespace, ref ignore
// unsupported) -> a null integer; the web-service project's defaults.
int HelperGetProjectDefaultValues(RtCallContext* call, int count);
// helper_get_dlls: (target file, library file, ref string array) -> the number of outside
// libraries found for the external functions of the libraries' classes (system ones left out).
int HelperGetDlls(RtCallContext* call, int count);

}  // namespace kxmg
