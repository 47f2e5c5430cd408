// The members of one object's COM interface, with their member ids.
#include "model/com_members.h"

#include <cwchar>
#include <new>
#include <string>

#include "kxframework/kxg_heap.h"
#include "model/com_emit_support.h"
#include "model/com_formatter.h"
#include "model/com_model_util.h"

namespace {

using kxcom::Held;
using kxcom::NameOf;

// Case counts here, unlike in the selection lists: "Total" and "total" are two variables.
bool SameName(const std::wstring& a, const std::wstring& b) { return a == b; }

// The signature tells overloads apart where the name alone cannot; Find and Select compare both.
HRESULT SignatureOf(KXIScriptDef* script, std::wstring* signature) {
  Held<KXIString> text;
  const HRESULT hr = script->GetSignature(text.Out());
  if (FAILED(hr)) return hr;
  *signature = kxcom::TextOf(text.Get());
  return 0;
}

// Whether the list holds a variable of that name (exactly).
HRESULT HasVariable(KXIVariableDefList* list, const std::wstring& name, bool* found) {
  *found = false;
  Held<KXIVariableDef> v;
  for (HRESULT hr = list->First(v.Out()); v; hr = list->Next(v.Out())) {
    if (FAILED(hr)) return hr;
    std::wstring other;
    if (FAILED(hr = NameOf(v.Get(), &other))) return hr;
    if (SameName(other, name)) {
      *found = true;
      return 0;
    }
  }
  return 0;
}

// The variable's type has a COM type, its kind is known.
HRESULT VariableHasComType(KXIVariableDef* variable, bool* has) {
  *has = false;
  int kind = 0;
  HRESULT hr = variable->GetArrayKind(&kind);
  // An unreadable array kind is an error that ends the selection, whereas a type without a COM
  // type just leaves the variable out.
  if (FAILED(hr)) return hr;
  Held<KXITypeDef> type;
  if (FAILED(hr = variable->GetTypeInfo(type.Out()))) return hr;
  *has = type && KXCOMHasComType(type.Get());
  return 0;
}

// The script may go on an interface: public, a function, scripted in the class, no system
// function, its types all COM types.
HRESULT ScriptQualifies(KXIScriptDef* script, bool* keep) {
  *keep = false;
  int access = 0, kind = 0, local = 0;
  HRESULT hr;
  // Two outcomes share this line and the next two: a failed query returns its negative status,
  // while a script that does not fit returns 0 with keep still false.
  if (FAILED(hr = script->GetAccess(&access)) || access != KXI_ACCESS_PUBLIC) return hr < 0 ? hr : 0;
  if (FAILED(hr = script->GetKind(&kind)) || kind != KXI_SCRIPT_FUNCTION) return hr < 0 ? hr : 0;
  if (FAILED(hr = script->GetIsLocallyScripted(&local)) || !local) return hr < 0 ? hr : 0;
  Held<KXIString> system;
  if (FAILED(hr = script->GetSystemFunction(system.Out()))) return hr;
  if (!kxcom::TextOf(system.Get()).empty()) return 0;
  Held<KXITypeDef> returnType;
  if (FAILED(hr = script->GetReturnType(returnType.Out()))) return hr;
  if (!returnType || !KXCOMHasComType(returnType.Get())) return 0;
  uint32_t count = 0;
  if (FAILED(hr = script->GetArgumentCount(&count))) return hr;
  for (uint32_t i = 0; i < count; ++i) {
    Held<KXIVariableDef> argument;
    if (FAILED(hr = script->GetArgument(i, argument.Out()))) return hr;
    // A missing argument definition drops the script quietly instead of failing the whole
    // selection.
    if (!argument) return 0;
    bool has = false;
    if (FAILED(hr = VariableHasComType(argument.Get(), &has))) return hr;
    if (!has) return 0;
  }
  *keep = true;
  return 0;
}

// Identifies a script during the ancestor walk. Two overloads share the name and differ in the
// signature, so both can be listed.
struct ScriptKey {
  std::wstring name;
  std::wstring signature;
};

}  // namespace

HRESULT KXCOMGetVariableAccess(KXIVariableDef* variable, int* combined, int* read, int* write, int* readOnly) {
  if (!variable || !combined || !read || !write || !readOnly) return KXG_FAIL;
  *combined = *read = *write = *readOnly = 0;
  HRESULT hr;
  if (FAILED(hr = variable->GetReadAccess(read))) return hr;
  if (FAILED(hr = variable->GetWriteAccess(write))) return hr;
  if (FAILED(hr = variable->GetIsConstant(readOnly))) return hr;
  // Public on either side wins, then protected on either side. For example, public read with
  // private write gives combined public, and protected read with private write gives protected.
  // The read-only flag has no part in this.
  if (*read == KXI_ACCESS_PUBLIC || *write == KXI_ACCESS_PUBLIC) {
    *combined = KXI_ACCESS_PUBLIC;
  } else if (*read == KXI_ACCESS_PROTECTED || *write == KXI_ACCESS_PROTECTED) {
    *combined = KXI_ACCESS_PROTECTED;
  }
  return 0;
}

int KXCOMPassingMode(KXIVariableDef* argument) {
  int mode = KXI_PASS_VALUE;
  if (!argument || FAILED(argument->GetPassingMode(&mode))) return KXCOM_PASS_VALUE;
  if (mode == KXI_PASS_REFERENCE) return KXCOM_PASS_REFERENCE;
  if (mode == KXI_PASS_READONLY) return KXCOM_PASS_READONLY;
  return KXCOM_PASS_VALUE;
}

// A failed query counts as no COM type, so callers cannot tell an unreadable type from an
// unsupported one.
int KXCOMHasComType(KXITypeDef* type) {
  if (!type) return 0;
  int category = 0;
  if (FAILED(type->GetCategory(&category))) return 0;
  // Tested before the VARTYPE mapping, so an enumeration is refused whatever the mapping would
  // say.
  if (category == KXI_CATEGORY_ENUMERATION) return 0;
  std::wstring name;
  if (FAILED(NameOf(type, &name))) return 0;
  if (category == KXI_CATEGORY_CLASS) {
    int structure = 0;
    if (FAILED(type->GetIsStructure(&structure)) || structure) return 0;
    return _wcsicmp(name.c_str(), L"korobject") != 0;
  }
  // The start value doubles as the mark for no mapping: a call that succeeds but leaves 0xFFFF
  // still means no COM type.
  VARTYPE vt = 0xFFFF;
  return SUCCEEDED(KXCOMMapTypeToVarType(type, &vt)) && vt != 0xFFFF;
}

// The references must be released before the vector is emptied, because KXCOMMember holds plain
// pointers and its destructor releases nothing.
void KXCOMMemberList::Clear() {
  for (KXCOMMember& member : members_) {
    kxcom::Drop(member.variable);
    kxcom::Drop(member.script);
  }
  members_.clear();
}

HRESULT KXCOMMemberList::Add(const KXCOMMember& member) {
  try {
    // The push comes before the two Hold calls, so running out of memory leaves the reference
    // counts untouched. When the vector grows it copies bare pointers, which does not change the
    // counts either.
    members_.push_back(member);
  } catch (const std::bad_alloc&) {
    return KXG_FAIL;
  }
  kxcom::Hold(member.variable);
  kxcom::Hold(member.script);
  return 0;
}

// Compares by exact name and not by pointer, so another definition object of the same variable is
// found too. The result points into the vector and is good until the next Add or Clear.
const KXCOMMember* KXCOMMemberList::Find(KXIVariableDef* variable) const {
  std::wstring name;
  if (FAILED(NameOf(variable, &name))) return nullptr;
  for (const KXCOMMember& member : members_) {
    std::wstring other;
    if (member.variable && SUCCEEDED(NameOf(member.variable, &other)) && other == name) return &member;
  }
  return nullptr;
}

const KXCOMMember* KXCOMMemberList::Find(KXIScriptDef* script) const {
  std::wstring name, signature;
  if (FAILED(NameOf(script, &name)) || FAILED(SignatureOf(script, &signature))) return nullptr;
  for (const KXCOMMember& member : members_) {
    std::wstring otherName, otherSignature;
    // Variable members have a null script and are skipped. A member whose name or signature cannot
    // be read counts as no match.
    if (member.script && SUCCEEDED(NameOf(member.script, &otherName)) &&
        SUCCEEDED(SignatureOf(member.script, &otherSignature)) && otherName == name && otherSignature == signature)
      return &member;
  }
  return nullptr;
}

namespace {

HRESULT Select(KXIClassDef* classDef, KXCOM_GenObjInfo* info, const KXCOMMemberChoice& choice, KXCOMMemberList* out) {
  const bool dual = choice.interfaceType == 1;
  // One counter runs through the variables and then the scripts, so the order in which members are
  // added fixes their ids. Changing the order or a filter renumbers what follows.
  int32_t id = 1;
  HRESULT hr;
  try {
    if (choice.addVariables) {
      // The variables the reference ancestor has are left to it: the nearest system
      // ancestor's when the hierarchy is collapsed, the direct ancestor's otherwise.
      Held<KXIClassDef> reference;
      if (FAILED(hr = classDef->GetAncestor(reference.Out()))) return hr;
      // Climbs past user ancestors until a system type or the end of the chain. Without the walk
      // the direct ancestor stays the reference. If the reference ends up null, no variable counts
      // as inherited.
      while (choice.walkAncestors && reference) {
        int system = 0;
        if (FAILED(hr = reference->GetIsSystemType(&system))) return hr;
        if (system) break;
        Held<KXIClassDef> next;
        if (FAILED(hr = reference->GetAncestor(next.Out()))) return hr;
        // The old ancestor is released before Out() is written directly; Take() then hands over
        // the reference of next without another AddRef.
        reference.Reset();
        *reference.Out() = next.Take();
      }
      Held<KXIVariableDefList> inherited;
      // A query that succeeds but yields no list would otherwise return a success status, so it is
      // turned into KXG_FAIL.
      if (reference && (FAILED(hr = reference->GetVariableList(inherited.Out())) || !inherited))
        return FAILED(hr) ? hr : KXG_FAIL;
      Held<KXIVariableDefList> variables;
      if (FAILED(hr = classDef->GetVariableList(variables.Out())) || !variables) return FAILED(hr) ? hr : KXG_FAIL;
      Held<KXIVariableDef> v;
      for (hr = variables->First(v.Out()); v; hr = variables->Next(v.Out())) {
        if (FAILED(hr)) return hr;
        std::wstring name;
        if (FAILED(hr = NameOf(v.Get(), &name))) return hr;
        bool known = false;
        if (inherited && FAILED(hr = HasVariable(inherited.Get(), name, &known))) return hr;
        if (known || !kxcom::RecordSelectsVariable(info, v.Get())) continue;
        int combined = 0, read = 0, write = 0, readOnly = 0;
        if (FAILED(hr = KXCOMGetVariableAccess(v.Get(), &combined, &read, &write, &readOnly))) return hr;
        if (combined != KXI_ACCESS_PUBLIC) continue;
        bool has = false;
        if (FAILED(hr = VariableHasComType(v.Get(), &has))) return hr;
        if (!has) continue;
        // The type library's counter: the setter takes an id, which on other than dual
        // interfaces is passed on before the getter; each variable moves it on once more.
        KXCOMMember member;
        member.variable = v.Get();
        // A public but constant variable gets a getter and no setter.
        member.setter = write == KXI_ACCESS_PUBLIC && !readOnly;
        member.getter = read == KXI_ACCESS_PUBLIC;
        if (member.setter) member.setterId = id;
        // Starting at id 1 with both accessors, a dual interface gives setter 1 and getter 1, and
        // the next variable gets 2. Another interface gives setter 1 and getter 2, and the next
        // gets 3. With a getter alone, both kinds give getter 1 and go on at 2.
        if (member.setter && !dual) ++id;
        if (member.getter) member.getterId = id;
        ++id;
        if (FAILED(hr = out->Add(member))) return hr;
      }
    }

    // The class's scripts, then its user ancestors' (with the walk) that no script met before
    // has the same name and signature as.
    std::vector<ScriptKey> met;
    Held<KXIClassDef> owner;
    // The class is borrowed from the caller, but Held gives back a reference at the end, so one is
    // taken first to keep the count balanced.
    classDef->AddRef();
    *owner.Out() = classDef;
    // The first turn skips the system type test, so the class itself is taken as it is; the test
    // ends the walk at the first system ancestor.
    for (bool own = true; owner; own = false) {
      if (!own) {
        int system = 0;
        if (FAILED(hr = owner->GetIsSystemType(&system))) return hr;
        if (system) break;
      }
      Held<KXIScriptDefList> scripts;
      if (FAILED(hr = owner->GetScriptList(scripts.Out())) || !scripts) return FAILED(hr) ? hr : KXG_FAIL;
      Held<KXIScriptDef> s;
      for (hr = scripts->First(s.Out()); s; hr = scripts->Next(s.Out())) {
        if (FAILED(hr)) return hr;
        bool keep = false;
        if (FAILED(hr = ScriptQualifies(s.Get(), &keep))) return hr;
        if (!keep || !kxcom::RecordSelectsScript(info, s.Get())) continue;
        ScriptKey key;
        if (FAILED(hr = NameOf(s.Get(), &key.name)) || FAILED(hr = SignatureOf(s.Get(), &key.signature))) return hr;
        bool seen = false;
        // The walk goes from the class upwards, so the script nearest to the class is kept and an
        // ancestor's script with the same name and signature is dropped. The keys come from
        // scripts that passed the filters above.
        for (const ScriptKey& other : met) seen = seen || (other.name == key.name && other.signature == key.signature);
        if (seen) continue;
        met.push_back(key);
        KXCOMMember member;
        member.script = s.Get();
        member.methodId = id++;
        if (FAILED(hr = out->Add(member))) return hr;
      }
      if (!choice.walkAncestors) break;
      Held<KXIClassDef> next;
      if (FAILED(hr = owner->GetAncestor(next.Out()))) return hr;
      owner.Reset();
      if (next) *owner.Out() = next.Take();
    }
  } catch (const std::bad_alloc&) {
    // Strings and vectors here can throw; the exception ends at this point, and the Held objects
    // have released their references on the way.
    return KXG_FAIL;
  }
  return 0;
}

}  // namespace

HRESULT KXCOMSelectMembers(KXIClassDef* classDef, KXCOM_GenObjInfo* info, const KXCOMMemberChoice& choice,
                           KXCOMMemberList* out) {
  if (!out) return KXG_FAIL;
  out->Clear();
  if (!classDef || !info) return KXG_FAIL;
  const HRESULT hr = Select(classDef, info, choice, out);
  // A failed selection may have added some members already; they are removed so that the caller
  // sees a full list or an empty one.
  if (FAILED(hr)) out->Clear();
  return hr;
}
