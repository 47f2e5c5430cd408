// The class parsers: the base that keeps options, declarations and the last error, and the
// standard parser that walks a class through the run-time's reflection.
#include "kxframework/kxg_class_parser.h"

#include <cwchar>

#include "kxframework/kxg_held.h"
#include "kxruntime/rt_reflection.h"

namespace {

template <class T>
using Held = KXGHeld<T>;

// The string's own text, or null.
const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value))) return nullptr;
  return value;
}

// Both texts equal (exactly); null counts as empty.
bool SameText(const wchar_t* a, const wchar_t* b) { return wcscmp(a ? a : L"", b ? b : L"") == 0; }

// Moves `classDef` on to its ancestor; empty when it has none.
void StepToAncestor(Held<KXIClassDef>& classDef) {
  Held<KXIClassDef> next;
  if (FAILED(classDef->GetAncestor(next.Out()))) next.Reset();
  classDef.Reset();
  if (next) *classDef.Out() = next.Take();
}

constexpr const wchar_t kListAddFailed[] = L"KXGLinkedList::Add( ) failed";
constexpr const wchar_t kSystemQueryFailed[] = L"KXIClassDef::GetIsSystemType( ) failed";
constexpr const wchar_t kVisualQueryFailed[] = L"KXIClassDef::GetIsVisualType( ) failed";
constexpr const wchar_t kSystemObject[] = L"System object";
constexpr const wchar_t kVisualObject[] = L"Visual object";

}  // namespace

// ---- KXGClassParser ----

KXGClassParser::~KXGClassParser() { KXGClassParser::Reset(); }

HRESULT KXGClassParser::SetOptions(const KXGOptions& options) {
  options_.Assign(options);
  return 0;
}

HRESULT KXGClassParser::Parse(KXIClassDef*) { return KXG_FAIL; }

void KXGClassParser::Reset() {
  options_.Clear();
  while (void* data = decls_.First()) {
    decls_.Remove(data);
    static_cast<KXGTypeDecl*>(data)->Destroy(1);
  }
  ReleaseLastError();
}

void KXGClassParser::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

int KXGClassParser::HasType(KXIString* name, int32_t category) {
  if (!name) return 0;
  KXGLinkedListNode* node = decls_.head;
  for (int32_t i = 0; node && i < decls_.count; ++i, node = node->next) {
    auto* decl = static_cast<KXGTypeDecl*>(node->data);
    KXITypeDef* type = decl ? decl->GetTypeDef() : nullptr;
    int found = -1;
    if (!type || FAILED(type->GetCategory(&found)) || found != category) continue;
    int compared = 1;
    if (decl->GetName() && SUCCEEDED(decl->GetName()->Compare(name, &compared)) && compared == 0) return 1;
  }
  return 0;
}

void KXGClassParser::SetLastErrorText(const wchar_t* text) {
  ReleaseLastError();
  KXIString* message = nullptr;
  if (SUCCEEDED(CreateKXIString(text, &message))) lastError_ = message;
}

void KXGClassParser::ReleaseLastError() {
  if (lastError_) lastError_->Release();
  lastError_ = nullptr;
}

HRESULT KXGClassParser::AddDecl(KXGTypeDecl* decl) {
  if (SUCCEEDED(decls_.Add(decl))) return 0;
  decl->Destroy(1);
  return FailWith(kListAddFailed);
}

// ---- KXGStandardClassParser ----

KXGStandardClassParser::KXGStandardClassParser() {
  pathNames_.SetGrowStep(150);
  recursiveNames_.SetGrowStep(150);
}

KXGStandardClassParser::~KXGStandardClassParser() = default;

void KXGStandardClassParser::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGStandardClassParser::SetOptions(const KXGOptions& options) {
  KXGClassParser::SetOptions(options);
  struct Flag {
    const wchar_t* name;
    int32_t* flag;
  };
  const Flag flags[] = {{L"CollapseClassHierarchy", &collapseClassHierarchy_},
                        {L"IncludeEventsInScriptList", &includeEventsInScriptList_},
                        {L"AllowVisualTypes", &allowVisualTypes_}};
  for (const Flag& f : flags) {
    Held<KXIValue> value;
    if (FAILED(options_.FindByName(f.name, value.Out())) || !value) continue;
    int32_t number = 0;
    if (SUCCEEDED(value->GetValueAsLong(&number))) *f.flag = number;
  }
  return 0;
}

HRESULT KXGStandardClassParser::Parse(KXIClassDef* classDef) {
  if (!classDef) return KXG_FAIL;
  const HRESULT checked = CheckClass(classDef);
  if (FAILED(checked)) return checked;
  return ParseClass(0, classDef);
}

void KXGStandardClassParser::Reset() {
  KXGClassParser::Reset();
  collapseClassHierarchy_ = 0;
  includeEventsInScriptList_ = 0;
  allowVisualTypes_ = 0;
  pathNames_.Clear();
  ClearRecursionFlag();
}

int KXGStandardClassParser::GetRecursionFlag() { return recursionFound_; }

void KXGStandardClassParser::ClearRecursionFlag() { recursionFound_ = 0; }

HRESULT KXGStandardClassParser::ParseClass(int32_t depth, KXIClassDef* classDef) {
  if (!classDef) return KXG_FAIL;
  // The recursion guard: a class already on the path ends this branch.
  Held<KXIString> name;
  const wchar_t* text = nullptr;
  if (FAILED(classDef->GetName(name.Out())) || !(text = TextOf(name.Get()))) {
    return FailWith(L"KXIClassDef::GetName( ) failed");
  }
  if (pathNames_.Find(text) >= 0) {
    const wchar_t* first = pathNames_.GetAt(0);
    if (recursiveNames_.Find(first) < 0) recursiveNames_.Add(first);
    recursionFound_ = 1;
    return 0;
  }
  pathNames_.Add(text);
  RaiseMaxDepth(depth);

  HRESULT result = CheckVisual(classDef);
  if (FAILED(result)) return result;

  if (!collapseClassHierarchy_) {
    Held<KXIClassDef> ancestor;
    if (SUCCEEDED(classDef->GetAncestor(ancestor.Out())) && ancestor) {
      result = CheckAncestor(ancestor.Get());
      if (SUCCEEDED(result)) {
        result = ParseClass(depth + 1, ancestor.Get());
      } else if (result == KXG_SYSTEM_OBJECT) {
        // A system ancestor ends the chain; it is no failure.
        ReleaseLastError();
        result = 0;
      }
      if (FAILED(result)) return result;
    }
  }

  KXGClassDecl* decl = nullptr;
  result = BuildClassDecl(classDef, depth, &decl);
  if (FAILED(result)) return result;
  return decl ? AddDecl(decl) : 0;
}

HRESULT KXGStandardClassParser::ParseEnumeration(int32_t depth, KXITypeDef* typeDef) {
  RaiseMaxDepth(depth);
  HRESULT result = CheckEnumeration(typeDef);
  if (FAILED(result)) return result;
  KXGEnumerationDecl* decl = nullptr;
  result = MakeEnumerationDecl(typeDef, depth, &decl);
  if (FAILED(result) || !decl) return result;
  return AddDecl(decl);
}

HRESULT KXGStandardClassParser::ParseSimpleType(int32_t depth, KXITypeDef* typeDef) {
  RaiseMaxDepth(depth);
  HRESULT result = CheckSimpleType(typeDef);
  if (FAILED(result)) return result;
  KXGSimpleTypeDecl* decl = nullptr;
  result = MakeSimpleTypeDecl(typeDef, depth, &decl);
  if (FAILED(result) || !decl) return result;
  return AddDecl(decl);
}

HRESULT KXGStandardClassParser::ParseType(int32_t depth, KXITypeDef* typeDef) {
  RaiseMaxDepth(depth);
  int category = -1;
  if (!typeDef || FAILED(typeDef->GetCategory(&category))) return FailWith(L"KXITypeDef::GetCategory( ) failed");
  switch (category) {
    case KXG_CATEGORY_ENUMERATION:
      return ParseEnumeration(depth, typeDef);
    case KXG_CATEGORY_CLASS:
      // A type of the class category is a class definition (the interface adds no slot).
      return ParseClass(depth, static_cast<KXIClassDef*>(typeDef));
    default:
      return ParseSimpleType(depth, typeDef);
  }
}

HRESULT KXGStandardClassParser::CheckClass(KXIClassDef* classDef) {
  if (!classDef) return KXG_FAIL;
  int system = 0, visual = 0;
  if (FAILED(classDef->GetIsSystemType(&system))) return FailWith(kSystemQueryFailed);
  if (FAILED(classDef->GetIsVisualType(&visual))) return FailWith(kVisualQueryFailed);
  if (system) return FailWith(kSystemObject, KXG_SYSTEM_OBJECT);
  if (visual) return FailWith(kVisualObject, KXG_VISUAL_OBJECT);
  return 0;
}

HRESULT KXGStandardClassParser::CheckAncestor(KXIClassDef* classDef) {
  HRESULT result = CheckVisual(classDef);
  if (FAILED(result)) return result;
  int system = 0;
  if (FAILED(classDef->GetIsSystemType(&system))) return FailWith(kSystemQueryFailed);
  if (system) return FailWith(kSystemObject, KXG_SYSTEM_OBJECT);
  return 0;
}

HRESULT KXGStandardClassParser::CheckVisual(KXIClassDef* classDef) {
  if (!classDef) return KXG_FAIL;
  if (allowVisualTypes_) return 0;
  int visual = 0;
  if (FAILED(classDef->GetIsVisualType(&visual))) return FailWith(kVisualQueryFailed);
  if (visual) return FailWith(kVisualObject, KXG_VISUAL_OBJECT);
  return 0;
}

HRESULT KXGStandardClassParser::CheckSimpleType(KXITypeDef*) { return 0; }

HRESULT KXGStandardClassParser::CheckEnumeration(KXITypeDef*) { return 0; }

HRESULT KXGStandardClassParser::GetVariableList(KXIClassDef* classDef, KXIVariableDefList** list) {
  if (!list) return KXG_FAIL;
  *list = nullptr;
  Held<KXIVariableDefList> result;
  if (FAILED(CreateKXIVariableDefList(result.Out())) || !result) return FailWith(L"CreateKXIVariableDefList( ) failed");
  Held<KXIVariableDefList> all;
  if (!classDef || FAILED(classDef->GetVariableList(all.Out())) || !all) {
    *list = result.Take();
    return 0;
  }

  // The class to compare with: the first system ancestor when collapsing, else the direct one.
  Held<KXIClassDef> base;
  if (FAILED(classDef->GetAncestor(base.Out()))) base.Reset();
  if (collapseClassHierarchy_) {
    while (base) {
      int system = 0;
      if (FAILED(base->GetIsSystemType(&system))) return FailWith(kSystemQueryFailed);
      if (system) break;
      StepToAncestor(base);
    }
  }
  if (!base) {
    *list = all.Take();
    return 0;
  }

  Held<KXIVariableDefList> inherited;
  if (FAILED(base->GetVariableList(inherited.Out())) || !inherited) {
    return FailWith(L"KXIClassDef::GetVariableList( ) failed");
  }
  uint32_t inheritedCount = 0;
  if (FAILED(inherited->GetCount(&inheritedCount))) inheritedCount = 0;

  Held<KXIVariableDef> variable;
  for (HRESULT step = all->First(variable.Out()); SUCCEEDED(step) && variable; step = all->Next(variable.Out())) {
    Held<KXIString> name;
    int readAccess = 0, writeAccess = 0;
    if (FAILED(variable->GetName(name.Out())) || !name) return FailWith(L"KXIVariableDef::GetName( ) failed");
    if (FAILED(variable->GetReadAccess(&readAccess))) return FailWith(L"KXIVariableDef::GetReadAccess( ) failed");
    if (FAILED(variable->GetWriteAccess(&writeAccess))) return FailWith(L"KXIVariableDef::GetWriteAccess( ) failed");
    if (readAccess != KXI_ACCESS_PUBLIC && writeAccess != KXI_ACCESS_PUBLIC) continue;
    bool inheritedName = false;
    for (uint32_t i = 0; i < inheritedCount && !inheritedName; ++i) {
      Held<KXIVariableDef> other;
      Held<KXIString> otherName;
      if (FAILED(inherited->GetAt(i, other.Out())) || !other || FAILED(other->GetName(otherName.Out())) || !otherName) {
        return FailWith(L"KXIVariableDef::GetName( ) failed");
      }
      int compared = 1;
      if (FAILED(name->Compare(otherName.Get(), &compared))) return FailWith(L"KXIString::CompareTo( ) failed");
      inheritedName = compared == 0;
    }
    if (!inheritedName && FAILED(result->Add(variable.Get()))) return FailWith(kListAddFailed);
  }
  *list = result.Take();
  return 0;
}

namespace {

// Why a script is kept or not; a failed query gives its message.
struct ScriptFilter {
  int includeEvents;

  // 1 to keep, 0 to leave out, -1 when a query failed (*message set).
  int Keep(KXIScriptDef* script, const wchar_t** message) const {
    int access = 0, kind = 0, local = 0;
    if (FAILED(script->GetAccess(&access))) return Fail(message, L"KXIScriptDef::GetAccess( ) failed");
    if (FAILED(script->GetKind(&kind))) return Fail(message, L"KXIScriptDef::GetKind( ) failed");
    bool kindKept = kind == KXI_SCRIPT_FUNCTION;
    if (!kindKept && includeEvents) {
      Held<KXIString> name;
      if (FAILED(script->GetName(name.Out())) || !name) return Fail(message, L"KXIScriptDef::GetName( ) failed");
      const wchar_t* text = nullptr;
      if (FAILED(name->GetText(&text))) return Fail(message, L"KXIString::GetValue( ) failed");
      kindKept = !SameText(text, L"create") && !SameText(text, L"destroy");
    }
    if (FAILED(script->GetIsLocallyScripted(&local))) {
      return Fail(message, L"KXIScriptDef::GetIsLocallyScripted( ) failed");
    }
    Held<KXIString> system;
    if (FAILED(script->GetSystemFunction(system.Out()))) {
      return Fail(message, L"KXIScriptDef::GetSystemFunction( ) failed");
    }
    const wchar_t* systemText = nullptr;
    if (system && FAILED(system->GetText(&systemText))) return Fail(message, L"KXIString::GetValue( ) failed");
    return access == KXI_ACCESS_PUBLIC && kindKept && local && (!systemText || !*systemText) ? 1 : 0;
  }

  static int Fail(const wchar_t** message, const wchar_t* text) {
    *message = text;
    return -1;
  }
};

// The name and signature texts of a script, "" for those it does not answer.
void NameAndSignature(KXIScriptDef* script, Held<KXIString>& name, Held<KXIString>& signature) {
  if (FAILED(script->GetName(name.Out()))) name.Reset();
  if (FAILED(script->GetSignature(signature.Out()))) signature.Reset();
}

}  // namespace

HRESULT KXGStandardClassParser::GetScriptList(KXIClassDef* classDef, KXIScriptDefList** list) {
  if (!list) return KXG_FAIL;
  *list = nullptr;
  Held<KXIScriptDefList> result;
  if (FAILED(CreateKXIScriptDefList(result.Out())) || !result) return FailWith(L"CreateKXIScriptDefList( ) failed");
  if (!classDef) return KXG_FAIL;
  const ScriptFilter filter{includeEventsInScriptList_};
  const wchar_t* message = nullptr;

  Held<KXIScriptDefList> own;
  if (FAILED(classDef->GetScriptList(own.Out())) || !own) {
    message = L"KXIClassDef::GetScriptList( ) failed";
  } else {
    Held<KXIScriptDef> script;
    for (HRESULT step = own->First(script.Out()); SUCCEEDED(step) && script; step = own->Next(script.Out())) {
      const int keep = filter.Keep(script.Get(), &message);
      if (keep < 0) break;
      if (keep && FAILED(result->Add(script.Get()))) {
        message = kListAddFailed;
        break;
      }
    }
  }

  if (collapseClassHierarchy_) {
    // The user-defined ancestors' scripts that no descendant overrides.
    Held<KXIClassDef> ancestor;
    if (FAILED(classDef->GetAncestor(ancestor.Out()))) ancestor.Reset();
    while (ancestor) {
      int system = 0;
      Held<KXIScriptDefList> inherited;
      if (FAILED(ancestor->GetIsSystemType(&system)) || system || FAILED(ancestor->GetScriptList(inherited.Out())) ||
          !inherited) {
        break;
      }
      Held<KXIScriptDef> script;
      for (HRESULT step = inherited->First(script.Out()); SUCCEEDED(step) && script;
           step = inherited->Next(script.Out())) {
        const wchar_t* failure = nullptr;
        const int keep = filter.Keep(script.Get(), &failure);
        if (keep < 0) message = failure;
        if (keep <= 0) continue;
        Held<KXIString> name, signature;
        NameAndSignature(script.Get(), name, signature);
        uint32_t count = 0;
        if (FAILED(result->GetCount(&count))) count = 0;
        bool overridden = false;
        for (uint32_t i = 0; i < count && !overridden; ++i) {
          Held<KXIScriptDef> kept;
          if (FAILED(result->GetAt(i, kept.Out())) || !kept) continue;
          Held<KXIString> keptName, keptSignature;
          NameAndSignature(kept.Get(), keptName, keptSignature);
          overridden = SameText(TextOf(name.Get()), TextOf(keptName.Get())) &&
                       SameText(TextOf(signature.Get()), TextOf(keptSignature.Get()));
        }
        if (!overridden && FAILED(result->Add(script.Get()))) message = kListAddFailed;
      }
      StepToAncestor(ancestor);
    }
  }

  if (message) return FailWith(message);
  *list = result.Take();
  return 0;
}

HRESULT KXGStandardClassParser::GetTypeFlag(KXITypeDef* typeDef, int* flag) {
  if (!typeDef || !flag) return KXG_FAIL;
  *flag = 0;
  return 0;
}

HRESULT KXGStandardClassParser::ParseScript(KXIScriptDef* scriptDef, KXIClassDef* classDef, int32_t depth,
                                            KXGScriptDecl** decl) {
  if (!decl) return KXG_FAIL;
  *decl = nullptr;
  if (!scriptDef || !classDef) return 0;
  KXGScriptDecl* made = nullptr;
  HRESULT result = CreateScriptDecl(scriptDef, classDef, &made);
  if (FAILED(result) || !made) return FAILED(result) ? result : KXG_FAIL;
  auto fail = [&](HRESULT failure) {
    made->Destroy(1);
    return failure;
  };

  Held<KXITypeDef> returnType;
  if (SUCCEEDED(scriptDef->GetReturnType(returnType.Out())) && returnType) {
    if (depth == 1) pathNames_.Clear();
    result = ParseType(depth + 1, returnType.Get());
    if (FAILED(result)) return fail(result);
  }

  Held<KXIVariableDefList> arguments;
  if (FAILED(scriptDef->GetArgumentList(arguments.Out())) || !arguments) {
    return fail(FailWith(L"KXIScriptDef->GetArgumentList( ) failed"));
  }
  Held<KXIVariableDef> argument;
  for (HRESULT step = arguments->First(argument.Out()); SUCCEEDED(step) && argument;
       step = arguments->Next(argument.Out())) {
    if (depth == 1) pathNames_.Clear();
    Held<KXITypeDef> type;
    if (FAILED(argument->GetTypeInfo(type.Out())) || !type) {
      return fail(FailWith(L"KXIVariableDef->GetTypeInfo( ) failed"));
    }
    result = ParseType(depth + 1, type.Get());
    if (FAILED(result)) return fail(result);
  }

  uint32_t throwsCount = 0;
  if (FAILED(scriptDef->GetThrowsCount(&throwsCount))) throwsCount = 0;
  for (uint32_t i = 0; i < throwsCount; ++i) {
    if (depth == 1) pathNames_.Clear();
    Held<KXITypeDef> thrown;
    if (FAILED(scriptDef->GetThrowsType(i, thrown.Out())) || !thrown) continue;
    result = ParseType(depth + 1, thrown.Get());
    if (FAILED(result)) return fail(result);
  }
  *decl = made;
  return 0;
}

HRESULT KXGStandardClassParser::ParseVariable(KXIVariableDef* variableDef, KXIClassDef* classDef, int32_t depth,
                                              KXGVariableDecl** decl) {
  if (!decl) return KXG_FAIL;
  *decl = nullptr;
  if (!variableDef) return KXG_FAIL;
  Held<KXITypeDef> type;
  if (FAILED(variableDef->GetTypeInfo(type.Out())) || !type) return FailWith(L"KXIVariableDef::GetTypeInfo( ) failed");
  const HRESULT result = ParseType(depth, type.Get());
  type.Reset();
  if (FAILED(result)) return result;
  return CreateVariableDecl(variableDef, classDef, decl);
}

HRESULT KXGStandardClassParser::BuildClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl) {
  if (!decl) return KXG_FAIL;
  *decl = nullptr;
  KXGClassDecl* made = nullptr;
  HRESULT result = CreateClassDecl(classDef, depth, &made);
  if (FAILED(result) || !made) return FAILED(result) ? result : KXG_FAIL;
  auto fail = [&](HRESULT failure) {
    made->Destroy(1);
    return failure;
  };

  Held<KXIVariableDefList> variables;
  result = GetVariableList(classDef, variables.Out());
  if (FAILED(result)) return fail(result);
  if (variables) {
    Held<KXIVariableDef> variable;
    for (HRESULT step = variables->First(variable.Out()); SUCCEEDED(step) && variable;
         step = variables->Next(variable.Out())) {
      if (depth == 0) pathNames_.Clear();
      KXGVariableDecl* member = nullptr;
      result = ParseVariable(variable.Get(), classDef, depth + 1, &member);
      if (FAILED(result)) return fail(result);
      if (member && FAILED(made->AddVariable(member))) {
        member->Destroy(1);
        return fail(FailWith(kListAddFailed));
      }
    }
  }

  Held<KXIScriptDefList> scripts;
  result = GetScriptList(classDef, scripts.Out());
  if (FAILED(result)) return fail(result);
  if (scripts) {
    Held<KXIScriptDef> script;
    for (HRESULT step = scripts->First(script.Out()); SUCCEEDED(step) && script; step = scripts->Next(script.Out())) {
      KXGScriptDecl* member = nullptr;
      result = ParseScript(script.Get(), classDef, depth + 1, &member);
      if (FAILED(result)) return fail(result);
      if (member && FAILED(made->AddScript(member))) {
        member->Destroy(1);
        return fail(FailWith(kListAddFailed));
      }
    }
  }
  *decl = made;
  return 0;
}

HRESULT KXGStandardClassParser::MakeEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl) {
  if (!typeDef || !decl) return KXG_FAIL;
  return CreateEnumerationDecl(typeDef, depth, decl);
}

HRESULT KXGStandardClassParser::MakeSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth, KXGSimpleTypeDecl** decl) {
  if (!typeDef || !decl) return KXG_FAIL;
  return CreateSimpleTypeDecl(typeDef, depth, decl);
}

HRESULT KXGStandardClassParser::CreateScriptDecl(KXIScriptDef*, KXIClassDef*, KXGScriptDecl**) { return KXG_FAIL; }

HRESULT KXGStandardClassParser::CreateVariableDecl(KXIVariableDef*, KXIClassDef*, KXGVariableDecl**) {
  return KXG_FAIL;
}

HRESULT KXGStandardClassParser::CreateClassDecl(KXIClassDef*, int32_t, KXGClassDecl**) { return KXG_FAIL; }

HRESULT KXGStandardClassParser::CreateEnumerationDecl(KXITypeDef*, int32_t, KXGEnumerationDecl**) { return KXG_FAIL; }

HRESULT KXGStandardClassParser::CreateSimpleTypeDecl(KXITypeDef*, int32_t, KXGSimpleTypeDecl**) { return KXG_FAIL; }
