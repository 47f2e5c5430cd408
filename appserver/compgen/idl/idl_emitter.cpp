// The IDL emitters: class definitions, attributes and members, operations, enumerations,
// and the declarations that answer them by key.
#include "idl_emitter.h"

#include <cwchar>
#include <cwctype>
#include <ostream>
#include <string>
#include <vector>

#include "idl_formatter.h"
#include "kxframework/kxg_collections.h"

namespace {

// ---- Strings and references ----

std::wstring TextOf(KXIString* text) {
  // Returns a copy, so the caller may release the string object straight afterwards. A null
  // object, a failed call and a null text all give the empty string.
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

template <class T>
void Drop(T*& object) {
  // Setting the pointer to null makes a second Drop of the same variable harmless; the ancestry
  // walks below rely on that at their exits.
  if (object) object->Release();
  object = nullptr;
}

// The name of a type, a variable or a script; KXG_FAIL when it cannot be had.
template <class T>
HRESULT NameOf(T* definition, std::wstring* name) {
  // On failure *name is left as it was. A definition that answers with a null name counts as
  // success and gives an empty string, so callers that need a real name must test for that.
  if (!definition) return KXG_FAIL;
  KXIString* text = nullptr;
  const HRESULT hr = definition->GetName(&text);
  if (hr < 0) return hr;
  *name = TextOf(text);
  Drop(text);
  return 0;
}

// ---- Options ----

// The option names the emitters read and change, as strings made once per process.
enum Option : int {
  // The values index the name table in OptionKey, so both must keep the same order, and a new
  // option belongs before kOptionCount in both.
  kErrorMode,
  kServiceComponent,
  kNullValues,
  kDeployVariables,
  kDeployEvents,
  kCollapse,
  kImplemented,
  kRaise,
  kOverloaded,
  kWithinStructure,
  kWithinException,
  kOptionCount
};

KXIString* OptionKey(Option which) {
  // Unlike KXOCGGetEmitterKey, this adds no reference for the caller: the string stays with the
  // table, and callers must not release it.
  static const wchar_t* const names[kOptionCount] = {L"IssueErrorForUnsupportedTypes",
                                                     L"IsServiceComponent",
                                                     L"SupportNullValues",
                                                     L"DeployVariables",
                                                     L"DeployEvents",
                                                     L"CollapseClassHierarchy",
                                                     L"ImplementedInterfaceName",
                                                     L"RaiseKXUserException",
                                                     L"FunctionIsOverloaded",
                                                     L"IsWithinStructure",
                                                     L"IsWithinException"};
  static KXIString* keys[kOptionCount] = {};
  // A string that cannot be made leaves its slot null, so the next call tries again.
  if (!keys[which] && CreateKXIString(names[which], &keys[which]) < 0) keys[which] = nullptr;
  return keys[which];
}

HRESULT FindOption(KXGOptions* options, Option which, KXIValue** value) {
  // A value found here comes with a reference that the caller releases, as the three functions
  // below do.
  KXIString* key = OptionKey(which);
  if (!options || !key) return KXG_FAIL;
  return options->Find(key, value);
}

HRESULT ReadOption(KXGOptions* options, Option which, int* value) {
  KXIValue* held = nullptr;
  // *value is written only when the option was found and converted, so the caller's initial value
  // survives a failure. The emitters still treat a failure as the end of their work and do not
  // carry on with that value.
  HRESULT hr = FindOption(options, which, &held);
  if (hr < 0) return hr;
  int32_t number = 0;
  hr = held->GetValueAsLong(&number);
  held->Release();
  if (hr < 0) return hr;
  *value = number;
  return 0;
}

HRESULT ReadTextOption(KXGOptions* options, Option which, std::wstring* value) {
  KXIValue* held = nullptr;
  HRESULT hr = FindOption(options, which, &held);
  if (hr < 0) return hr;
  KXIString* text = nullptr;
  hr = held->GetValueAsString(&text);
  // The option value is released as soon as its text object is in hand; the text object is dropped
  // in turn once TextOf has copied it.
  held->Release();
  if (hr < 0) return hr;
  *value = TextOf(text);
  Drop(text);
  return 0;
}

// Find, set the value, then Set: every holder of the value object sees the change.
HRESULT WriteOption(KXGOptions* options, Option which, int value) {
  KXIValue* held = nullptr;
  // This changes an option that is already there and cannot create one: a failed find returns
  // before Set is reached.
  HRESULT hr = FindOption(options, which, &held);
  if (hr < 0) return hr;
  hr = held->SetValueFromLong(value);
  if (hr >= 0) hr = options->Set(OptionKey(which), held);
  held->Release();
  return hr < 0 ? hr : 0;
}

// ---- The message box ----

void DefaultBox(const wchar_t* caption, const wchar_t* text) { MessageBoxW(GetActiveWindow(), text, caption, MB_OK); }

// Null stands for DefaultBox. CheckScripts and ShowMessage choose between the two at the moment a
// box is shown, so a hook takes effect from the next message on.
KXOCGMessageBoxHook g_boxHook = nullptr;

// ---- IDL names ----

// The IDL keywords in lower case, sorted: a name is looked up folded to lower case.
const wchar_t* const kKeywords[] = {
    L"abstract",   L"any",     L"attribute", L"boolean",   L"case",      L"char",        L"component",  L"const",
    L"consumes",   L"context", L"custom",    L"default",   L"double",    L"emits",       L"enum",       L"eventtype",
    L"exception",  L"factory", L"false",     L"finder",    L"fixed",     L"float",       L"getraises",  L"home",
    L"import",     L"in",      L"inout",     L"interface", L"local",     L"long",        L"manages",    L"module",
    L"multiple",   L"native",  L"object",    L"octet",     L"oneway",    L"out",         L"primarykey", L"private",
    L"provides",   L"public",  L"publishes", L"raises",    L"readonly",  L"sequence",    L"setraises",  L"short",
    L"string",     L"struct",  L"supports",  L"switch",    L"true",      L"truncatable", L"typedef",    L"typeid",
    L"typeprefix", L"union",   L"unsigned",  L"uses",      L"valuebase", L"valuetype",   L"void",       L"wchar",
    L"wstring"};

bool IsKeyword(const wchar_t* name) {
  // The longest keyword has 11 letters; every keyword is ASCII letters only.
  wchar_t folded[16];
  size_t length = 0;
  for (; name[length]; ++length) {
    const wchar_t c = name[length];
    // A digit, an underscore or a thirteenth letter ends the search at once. At most 12 letters
    // are folded, so the terminator lands at index 12 at the latest, inside the 16 slots.
    if (length >= 12 || !((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
    // Setting this bit lower-cases an ASCII letter, "L" (0x4C) to "l" (0x6C). It is right for
    // letters alone, which the test above has made sure of.
    folded[length] = c | 0x20;
  }
  folded[length] = 0;
  size_t low = 0, high = sizeof kKeywords / sizeof kKeywords[0];
  // Halves the range from low up to but not including high. It relies on the table being sorted as
  // wcscmp orders it: a keyword inserted out of order could be missed, and its neighbours with it.
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const int order = wcscmp(kKeywords[middle], folded);
    if (order == 0) return true;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

// A user type's IDL name escaped; scoped and built-in names as they are.
std::wstring TypeIdentifier(const std::wstring& name, int userType) {
  // Built-in names such as "string" are themselves in the keyword table, so escaping them would
  // give "_string", which is no longer the built-in type. Hence the userType test.
  return userType && name.find(L"::") == std::wstring::npos ? KXOCGIdlIdentifier(name.c_str()) : name;
}

// T without ":" and " ", the letters a to z upper-cased.
std::wstring Squeezed(const std::wstring& type) {
  // Makes a type name fit to be part of an identifier: "TabularResults::ResultSet" becomes
  // "TABULARRESULTSRESULTSET" and "unsigned long" becomes "UNSIGNEDLONG".
  std::wstring out;
  out.reserve(type.size());
  for (wchar_t c : type) {
    if (c == L':' || c == L' ') continue;
    out += (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  }
  return out;
}

// The IDL type of a variable or an argument: its type's name, or for an array the typedef
// the table gets (added unless present). KXG_FAIL when the type has no IDL name.
HRESULT MemberTypeName(KXOCGFormatter& formatter, KXIVariableDef* variable, KXOCGTypedefTable* typedefs,
                       std::wstring* out) {
  // The variable's type once: its IDL name (cut to 511 characters, as the formatter's
  // variable type name is) and whether it is a user type.
  if (!variable) return KXG_FAIL;
  KXITypeDef* type = nullptr;
  HRESULT hr = variable->GetTypeInfo(&type);
  if (hr < 0 || !type) return hr < 0 ? hr : KXG_FAIL;
  KXIString* typeText = nullptr;
  hr = formatter.GetTypeName(type, &typeText);
  int userType = 0;
  // The result is not tested: if the query fails and leaves userType at 0, the name is written
  // unescaped.
  if (hr >= 0) formatter.IsUserType(type, &userType);
  Drop(type);
  if (hr < 0 || !typeText) return hr < 0 ? hr : KXG_FAIL;
  std::wstring raw = TextOf(typeText);
  Drop(typeText);
  if (raw.size() > 511) raw.resize(511);
  // Two forms are kept from here on: raw builds the typedef's name and element is what the typedef
  // refers to. A user type named "struct" gives the sequence name STRUCTSEQ over the element
  // _struct, so the escape never gets into the built name.
  const std::wstring element = TypeIdentifier(raw, userType);

  int isArray = 0;
  int isBounded = 0;
  int16_t dimensions = 0;
  KXGArrayBounds bounds;
  hr = formatter.ReadArrayBounds(variable, &isArray, &isBounded, &dimensions, &bounds);
  if (hr < 0) return hr;
  if (!isArray) {
    *out = element;
    return 0;
  }
  // An array without bounds becomes a sequence. Three element types have names of their own; the
  // others follow the pattern, so long gives LONGSEQ.
  if (!isBounded) {
    std::wstring name;
    if (raw == L"TabularResults::ResultSet") {
      name = L"RESULTSETSEQ";
    } else if (raw == L"TabularResults::ResultSets") {
      name = L"RESULTSETSSEQ";
    } else if (raw == L"string") {
      name = L"StringSeq";
    } else {
      name = Squeezed(raw) + L"SEQ";
    }
    // Sequences are looked up by element type, so an element type already in the table gets no
    // second typedef. Without a table the name is still returned, but nothing records its
    // definition.
    if (typedefs && typedefs->FindSequence(element.c_str()) < 0) typedefs->AddSequence(name.c_str(), element.c_str());
    *out = name;
    return 0;
  }
  // The sizes are part of the name, so arrays of different shape get different typedefs. For long
  // with bounds 1 to 10 and 0 to 4 the sizes are 10 - 1 + 1 = 10 and 4 - 0 + 1 = 5, and the name
  // is LONGARRAY10X5.
  std::wstring name = Squeezed(raw) + L"ARRAY";
  int32_t sizes[64];
  // sizes has 64 slots, so dimensions past the 64th are neither named nor stored.
  const int32_t count = dimensions < 64 ? dimensions : 64;
  for (int32_t d = 0; d < count; ++d) {
    sizes[d] = bounds.GetUpper(d) - bounds.GetLower(d) + 1;
    if (d) name += L'X';
    name += std::to_wstring(sizes[d]);
  }
  // Unlike a sequence, an array is looked up by its name, since the element type alone does not
  // tell its shape.
  if (typedefs && typedefs->FindByName(name.c_str()) < 0)
    typedefs->AddArray(name.c_str(), element.c_str(), count, sizes);
  *out = name;
  return 0;
}

// The IDL name of a type (escaped for a user type); KXG_FAIL when it has none.
HRESULT TypeName(KXOCGFormatter& formatter, KXITypeDef* type, std::wstring* out) {
  KXIString* text = nullptr;
  const HRESULT hr = formatter.GetTypeName(type, &text);
  // A call that succeeds without giving a text also counts as failure, so a caller that gets 0 has
  // had a name from the formatter.
  if (hr < 0 || !text) return hr < 0 ? hr : KXG_FAIL;
  int userType = 0;
  formatter.IsUserType(type, &userType);
  *out = TypeIdentifier(TextOf(text), userType);
  Drop(text);
  return 0;
}

// Each item of a declaration list.
template <class F>
void EachDecl(KXGLinkedList* list, F&& visit) {
  if (!list) return;
  // The list's own cursor is moved by whoever else walks it: walk the nodes directly.
  KXGLinkedListNode* node = list->head;
  for (int32_t i = 0; node && i < list->GetCount(); ++i, node = node->next) {
    if (!visit(static_cast<KXGDecl*>(node->data))) return;
  }
}

KXGEmitter* EmitterOf(KXGDecl* decl, KXOCGEmitterKey which) {
  KXIString* key = KXOCGGetEmitterKey(which);
  KXGEmitter* emitter = nullptr;
  // The result is not tested because the GetEmitter methods below set their out pointer to null
  // before anything can fail. A non-null emitter belongs to the caller, who ends it with
  // Destroy(1).
  if (decl && key) decl->GetEmitter(key, &emitter);
  Drop(key);
  return emitter;
}

bool KeysEqual(KXIString* key, KXOCGEmitterKey which) {
  KXIString* ours = KXOCGGetEmitterKey(which);
  int result = 1;
  // Keys are compared by their text and not by pointer, so a key string made elsewhere with the
  // same text matches too. A null key or a failed comparison counts as unequal.
  const bool equal = key && ours && key->Compare(ours, &result) >= 0 && result == 0;
  Drop(ours);
  return equal;
}

// The class's ancestor when it is no system type (held for the caller), else null.
KXIClassDef* UserAncestor(KXIClassDef* classDef) {
  KXIClassDef* ancestor = nullptr;
  if (!classDef || classDef->GetAncestor(&ancestor) < 0 || !ancestor) return nullptr;
  // Starts as a system type, so a failed query drops the ancestor and gives null, the same answer
  // as having no user-defined ancestor.
  int system = 1;
  if (ancestor->GetIsSystemType(&system) < 0 || system) Drop(ancestor);
  return ancestor;
}

// Whether a class up the chain from the ancestor is named "throwable" (any case).
bool DescendsFromThrowable(KXIClassDef* classDef) {
  KXIClassDef* current = nullptr;
  // The walk starts at the ancestor, so a class that is itself named throwable is not reported as
  // descending from it.
  if (!classDef || classDef->GetAncestor(&current) < 0) return false;
  // The guard ends the walk if the ancestry loops. Each pass holds one reference: the next
  // ancestor is fetched before the current class is dropped, and the Drop after the loop covers
  // the exits that still hold one.
  for (int guard = 0; current && guard < 256; ++guard) {
    std::wstring name;
    if (NameOf(current, &name) < 0) break;
    if (_wcsicmp(name.c_str(), L"throwable") == 0) {
      Drop(current);
      return true;
    }
    KXIClassDef* next = nullptr;
    const HRESULT hr = current->GetAncestor(&next);
    Drop(current);
    if (hr < 0) break;
    current = next;
  }
  Drop(current);
  return false;
}

}  // namespace

// ---- Keys, texts, names ----

KXIString* KXOCGGetEmitterKey(KXOCGEmitterKey which) {
  // The key's value is the index, so the order of the texts must follow the values 0 to 4.
  // Anything outside that range gives null.
  static const wchar_t* const texts[] = {L"KXOCGInterfaceIDLEmitter", L"KXOCGVariableIDLEmitter",
                                         L"KXOCGVariableClassImplHeaderEmitter", L"KXOCGScriptIDLEmitter",
                                         L"KXOCGEnumerationHeaderEmitter"};
  static KXIString* keys[5] = {};
  if (which < 0 || which > 4) return nullptr;
  if (!keys[which] && CreateKXIString(texts[which], &keys[which]) < 0) keys[which] = nullptr;
  // The table keeps its own reference and the caller gets another, which has to be released;
  // KeysEqual and EmitterOf both do so.
  if (keys[which]) keys[which]->AddRef();
  return keys[which];
}

// Passing null brings the default box back.
void KXOCGSetMessageBoxHook(KXOCGMessageBoxHook hook) { g_boxHook = hook; }

const wchar_t* KXOCGMessageText(unsigned id) {
  // The texts come in three forms. Those that stop after an opening quote are completed by
  // AddMessage with the class name and the list of names. 1116 and 1117 hold a %s that
  // CheckScripts fills in. The rest are shown or used as they stand. A new text must suit the
  // function that takes its number.
  switch (id) {
    case 3:
      return L"Harbex Component Generator";
    case 1107:
      return L"Deployment Warning: Bounded Arrays Not Supported.\r\n\tThe following bypassed for component '";
    case 1108:
      return L"Deployment Warning: Functions Using Bounded Array Arguments Not Supported.\r\n\tThe following "
             L"bypassed for component '";
    case 1116:
      return L"Deployment Error Adding Component '%s':\r\n\r\n\tService components must have a 'start', 'stop', "
             L"and 'run' method.";
    case 1117:
      return L"Deployment Error: Service components require a 'start', 'stop', and 'run' method.\r\n\tCorrect the "
             L"component. '%s'.";
    case 1122:
      return L"Deployment Warning: SYSTEM Variables Not Supported.\r\n\tThe following bypassed for component '";
    case 1123:
      return L"Deployment Error: SYSTEM Variables Not Supported.\r\n\tCorrect the following for component '";
    case 1124:
      return L"Deployment Error: SYSTEM Variables Not Supported:\r\n\r\nEliminate SYSTEM variables or change "
             L"'Error Handling Properties'";
    case 1125:
      return L"Deployment Warning: Functions Using SYSTEM Type Arguments or a SYSTEM Return Type Not "
             L"Supported.\r\n\tThe following bypassed for component '";
    case 1126:
      return L"Deployment Error: Functions Using SYSTEM Type Arguments or a SYSTEM Return Type Not "
             L"Supported.\r\n\tCorrect the following for component '";
    case 1127:
      return L"Deployment Error: Functions Using SYSTEM Type Arguments or a SYSTEM Return Type or that Throw "
             L"SYSTEM Exceptions Not Supported:\r\n\r\nEliminate SYSTEM functions or change 'Error Handling "
             L"Properties'";
    case 1128:
      return L"Deployment Warning: ANY Variables Not Supported.\r\n\tThe following bypassed for component '";
    case 1129:
      return L"Deployment Error: ANY Variables Not Supported.\r\n\tCorrect the following for component '";
    case 1130:
      return L"Deployment Error: ANY Variables Not Supported.\r\n\r\nEliminate ANY variables or change 'Error "
             L"Handling Properties'";
    case 1131:
      return L"Deployment Warning: Functions Using ANY Type Arguments or an ANY Return Type Not Supported.\r\n\tThe "
             L"following bypassed for component '";
    case 1132:
      return L"Deployment Error: Functions Using ANY Type Arguments or an ANY Return Type Not Supported.\r\n\tCorrect "
             L"the following for component '";
    case 1133:
      return L"Deployment Error: Functions Using ANY Type Arguments or an ANY Return Type Not "
             L"Supported:\r\n\r\nEliminate ANY functions or change 'Error Handling Properties'";
    default:
      return nullptr;
  }
}

std::wstring KXOCGIdlIdentifier(const wchar_t* name) {
  if (!name) return std::wstring();
  // IDL keywords collide with identifiers whatever the case, so "Long" is escaped as "_Long" just
  // as "long" is. The underscore is IDL's escape and the spelling after it is kept. A null name
  // gives the empty string.
  return IsKeyword(name) ? L"_" + std::wstring(name) : std::wstring(name);
}

std::wstring KXOCGOverloadSuffix(const wchar_t* signature) {
  // Turns a signature into identifier characters: "long,a.b[]" becomes "__long_a__Cb____", where
  // each bracket gives two underscores. Characters outside the cases below, such as spaces, are
  // left out, and a null or empty signature gives "__" alone.
  std::wstring out = L"__";
  for (const wchar_t* p = signature ? signature : L""; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'.') {
      out += L"__C";
    } else if (c == L'[' || c == L']') {
      out += L"__";
    } else if (c == L',') {
      out += L'_';
    } else if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_') {
      out += c;
    }
  }
  return out;
}

// ---- Declarations ----

HRESULT KXOCGClassDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  KXITypeDef* type = GetDefinition();
  KXITypeDef* classType = GetTypeDef();
  if (!type || !classType || !KeysEqual(key, KXOCG_KEY_INTERFACE_IDL)) return KXG_FAIL;
  // The emitter takes a reference on the class but merely borrows the lists and the type, so these
  // must stay alive for as long as it is used.
  auto* made = new KXOCGInterfaceEmitter(type, GetVariables(), GetScripts(), GetExtraMembers(),
                                         static_cast<KXIClassDef*>(classType));
  if (!made) return KXG_FAIL;
  *emitter = made;
  return 0;
}

HRESULT KXOCGVariableDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!GetVariableDef() || !GetClassDef()) return KXG_FAIL;
  // Both keys get the same kind of emitter. Any other key fails with the out pointer already null.
  if (!KeysEqual(key, KXOCG_KEY_VARIABLE_IDL) && !KeysEqual(key, KXOCG_KEY_VARIABLE_IMPL)) return KXG_FAIL;
  auto* made = new KXOCGVariableHeaderEmitter(GetVariableDef(), GetClassDef());
  if (!made) return KXG_FAIL;
  *emitter = made;
  return 0;
}

HRESULT KXOCGScriptDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!GetScriptDef() || !GetClassDef() || !KeysEqual(key, KXOCG_KEY_SCRIPT_IDL)) return KXG_FAIL;
  // This emitter takes its own references to the script and the class, so it does not depend on
  // the declaration once it is made.
  auto* made = new KXOCGScriptHeaderEmitter(GetScriptDef(), GetClassDef());
  if (!made) return KXG_FAIL;
  *emitter = made;
  return 0;
}

HRESULT KXOCGEnumerationDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!GetDefinition() || !KeysEqual(key, KXOCG_KEY_ENUMERATION_HEADER)) return KXG_FAIL;
  auto* made = new KXOCGEnumerationHeaderEmitter(GetDefinition());
  if (!made) return KXG_FAIL;
  *emitter = made;
  return 0;
}

// ---- The class emitter ----

KXOCGInterfaceEmitter::KXOCGInterfaceEmitter(KXITypeDef* typeDef, KXGLinkedList* variables, KXGLinkedList* scripts,
                                             KXGLinkedList* extraMembers, KXIClassDef* classDef)
    : classDef_(classDef), variables_(variables), scripts_(scripts), extraMembers_(extraMembers), typeDef_(typeDef) {
  // Pairs with the Drop in the destructor. The lists and the type get no such reference and are
  // not released there either.
  if (classDef_) classDef_->AddRef();
  unsupportedVariables_.SetGrowStep(32);
  excludedScripts_.SetGrowStep(32);
  overloadedScripts_.SetGrowStep(32);
}

KXOCGInterfaceEmitter::~KXOCGInterfaceEmitter() { Drop(classDef_); }

void KXOCGInterfaceEmitter::AddMessage(const wchar_t* className, unsigned id, KXGStringList names,
                                       KXGStringList* messages) {
  // Without names there is nothing to report, so no message with an empty list is produced.
  if (!messages || names.GetCount() == 0) return;
  std::wstring text = KXOCGMessageText(id) ? KXOCGMessageText(id) : L"";
  // The cut applies to the fixed text alone; the class name and the names are appended after it
  // and are not shortened. For class Foo and name bar the text ends in "component 'Foo':", a line
  // break, two tabs and bar.
  if (text.size() > 255) text.resize(255);
  text += className ? className : L"";
  text += L"':";
  for (int i = 0; i < names.GetCount(); ++i) {
    text += L"\r\n\t\t";
    text += names.GetAt(i);
  }
  messages->Add(text.c_str());
}

void KXOCGInterfaceEmitter::ShowMessage(const wchar_t*, unsigned id, KXGStringList) {
  // The class name and the list are taken but not shown: the box carries the general text, and the
  // details go through AddMessage into the caller's list.
  std::wstring text = KXOCGMessageText(id) ? KXOCGMessageText(id) : L"";
  if (text.size() > 255) text.resize(255);
  std::wstring caption = KXOCGMessageText(3);
  if (caption.size() > 49) caption.resize(49);
  (g_boxHook ? g_boxHook : DefaultBox)(caption.c_str(), text.c_str());
}

HRESULT KXOCGInterfaceEmitter::RegisterScripts(KXOCGOverloadTable* overloads) {
  if (!overloads || !classDef_) return KXG_FAIL;
  std::wstring className;
  HRESULT hr = NameOf(classDef_, &className);
  if (hr < 0) return hr;
  // Records each script under its name, signature and class. CheckScripts and EmitIDL look their
  // answers up in this table, so a class and its ancestors have to be registered before the class
  // is emitted; an override of an unregistered ancestor's script would be written again.
  EachDecl(scripts_, [&](KXGDecl* decl) {
    auto* script = static_cast<KXOCGScriptDecl*>(decl);
    KXIScriptDef* definition = script->GetScriptDef();
    std::wstring name;
    KXIString* signature = nullptr;
    // A null definition makes NameOf fail, so the signature is not asked for in that case.
    if (NameOf(definition, &name) < 0 || definition->GetSignature(&signature) < 0) {
      hr = KXG_FAIL;
      return false;
    }
    const std::wstring signatureText = TextOf(signature);
    Drop(signature);
    // Finding before adding keeps a second registration of the same class from entering its
    // scripts twice.
    if (overloads->Find(name.c_str(), signatureText.c_str(), className.c_str()) < 0 &&
        overloads->Add(name.c_str(), signatureText.c_str(), className.c_str()) < 0) {
      hr = KXG_FAIL;
      return false;
    }
    return true;
  });
  return hr;
}

HRESULT KXOCGInterfaceEmitter::CheckVariables(KXGStringList* messages) {
  // unsupportedVariables_ is not emptied here, so the count at entry is what tells whether this
  // call has found something.
  const int before = unsupportedVariables_.GetCount();
  KXGStringList anyNames, systemNames;
  KXOCGFormatter formatter;
  EachDecl(variables_, [&](KXGDecl* decl) {
    KXIVariableDef* variable = static_cast<KXGVariableDecl*>(decl)->GetVariableDef();
    if (!variable) return true;
    int support = KXOCG_TYPE_SUPPORTED;
    std::wstring name;
    // A variable whose support cannot be determined is left off the list and counts as supported.
    if (formatter.GetVariableTypeSupport(variable, &support) >= 0 && support != KXOCG_TYPE_SUPPORTED &&
        NameOf(variable, &name) >= 0) {
      unsupportedVariables_.Add(name.c_str());
      (support == KXOCG_TYPE_ANY ? anyNames : systemNames).Add(name.c_str());
    }
    return true;
  });
  if (unsupportedVariables_.GetCount() == before) return 0;
  std::wstring className;
  HRESULT hr = NameOf(classDef_, &className);
  if (hr < 0) return hr;
  hr = 0;
  // System types are reported first, then any. In error mode a finding shows a box, adds the error
  // text and makes the result a failure; otherwise it adds a warning and the variable is merely
  // passed over in the output. Both groups are reported even when the first has already failed.
  if (systemNames.GetCount()) {
    if (errorMode_) {
      ShowMessage(className.c_str(), 1124, systemNames);
      AddMessage(className.c_str(), 1123, systemNames, messages);
      hr = KXG_FAIL;
    } else {
      AddMessage(className.c_str(), 1122, systemNames, messages);
    }
  }
  if (anyNames.GetCount()) {
    if (errorMode_) {
      ShowMessage(className.c_str(), 1130, anyNames);
      AddMessage(className.c_str(), 1129, anyNames, messages);
      hr = KXG_FAIL;
    } else {
      AddMessage(className.c_str(), 1128, anyNames, messages);
    }
  }
  return hr;
}

HRESULT KXOCGInterfaceEmitter::CheckScripts(KXGStringList* messages, int serviceFlag, KXOCGOverloadTable* overloads) {
  std::wstring className;
  HRESULT hr = NameOf(classDef_, &className);
  if (hr < 0) return hr;
  std::wstring ancestorName;
  // Fetched once for the overload test in the loop. It stays empty without a user-defined
  // ancestor, and that half of the test is then skipped.
  if (KXIClassDef* ancestor = UserAncestor(classDef_)) {
    NameOf(ancestor, &ancestorName);
    ancestor->Release();
  }
  KXGStringList anyNames, systemNames;
  bool start = false, stop = false, run = false;
  EachDecl(scripts_, [&](KXGDecl* decl) {
    auto* scriptDecl = static_cast<KXGScriptDecl*>(decl);
    KXIScriptDef* script = scriptDecl->GetScriptDef();
    if (!script || !scriptDecl->GetClassDef()) return true;
    // Made on the stack and not through GetEmitter: it serves for the checks alone, writes nothing
    // and needs no Destroy.
    KXOCGScriptHeaderEmitter check(script, scriptDecl->GetClassDef());
    KXOCGScriptHeaderEmitter* scriptEmitter = &check;
    KXIString* signature = nullptr;
    script->GetSignature(&signature);
    const std::wstring signatureText = TextOf(signature);
    Drop(signature);
    std::wstring name;
    NameOf(script, &name);
    int kind = KXOCG_TYPE_SUPPORTED;
    scriptEmitter->CheckSignature(&kind);
    if (kind != KXOCG_TYPE_SUPPORTED) {
      // Exclusion goes by name alone, so EmitIDL later passes over each script of this name,
      // whatever its signature.
      excludedScripts_.Add(name.c_str());
      (kind == KXOCG_TYPE_ANY ? anyNames : systemNames).Add(name.c_str());
    }
    // The three service names are matched with exact case, and a script counts only if it also has
    // the right shape: with a start that takes an argument, start stays false and the service
    // check below fails.
    if (serviceFlag && (name == L"start" || name == L"stop" || name == L"run")) {
      int shape = 0;
      if (scriptEmitter->IsServiceShape(&shape) >= 0 && shape) {
        (name == L"start" ? start : name == L"stop" ? stop : run) = true;
      }
    }
    // A script also counts as overloaded when the table says so for the class's direct
    // user-defined ancestor. The name is noted once, however many signatures share it.
    if (overloads && (overloads->IsOverloaded(name.c_str(), signatureText.c_str(), className.c_str()) ||
                      (!ancestorName.empty() &&
                       overloads->IsOverloaded(name.c_str(), signatureText.c_str(), ancestorName.c_str())))) {
      if (overloadedScripts_.Find(name.c_str()) < 0) overloadedScripts_.Add(name.c_str());
    }
    return true;
  });
  hr = 0;
  if (excludedScripts_.GetCount()) {
    if (systemNames.GetCount()) {
      if (errorMode_) {
        ShowMessage(className.c_str(), 1127, systemNames);
        AddMessage(className.c_str(), 1126, systemNames, messages);
        hr = KXG_FAIL;
      } else {
        AddMessage(className.c_str(), 1125, systemNames, messages);
      }
    }
    if (anyNames.GetCount()) {
      if (errorMode_) {
        ShowMessage(className.c_str(), 1133, anyNames);
        AddMessage(className.c_str(), 1132, anyNames, messages);
        hr = KXG_FAIL;
      } else {
        AddMessage(className.c_str(), 1131, anyNames, messages);
      }
    }
  }
  // The service check runs only if nothing has failed so far, so a class with unsupported
  // functions in error mode does not get a second complaint.
  if (hr >= 0 && serviceFlag) {
    if (start && stop && run) {
      // The interface inherits them from RevUrireded::GenericService.
      excludedScripts_.Add(L"start");
      excludedScripts_.Add(L"stop");
      excludedScripts_.Add(L"run");
    } else {
      wchar_t text[512];
      std::wstring caption = KXOCGMessageText(3);
      // _snwprintf writes no terminator when the text fills the limit, so the last slot is set by
      // hand. The same holds for the second text. One goes to the box and the other to the message
      // list.
      _snwprintf(text, 511, KXOCGMessageText(1116), className.c_str());
      text[511] = 0;
      (g_boxHook ? g_boxHook : DefaultBox)(caption.c_str(), text);
      _snwprintf(text, 511, KXOCGMessageText(1117), className.c_str());
      text[511] = 0;
      if (messages) messages->Add(text);
      // A service component without the three methods fails in either error mode, since the
      // interface is declared to inherit from the generic service.
      hr = KXG_FAIL;
    }
  }
  return hr;
}

HRESULT KXOCGInterfaceEmitter::EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList* messages,
                                       KXGOCGCompNamelist* names, KXGOptions* options, KXOCGOverloadTable* overloads) {
  if (!classDef_ || !stream) return KXG_FAIL;
  int service = 0, nulls = 0, deployVariables = 0, deployEvents = 0, collapse = 0;
  std::wstring implemented;
  // errorMode_ is a member because CheckVariables and CheckScripts act on it, so it must be read
  // before they are called. The options read here must all be had, or the class ends before
  // anything is written.
  HRESULT hr = ReadOption(options, kErrorMode, &errorMode_);
  if (hr >= 0) hr = ReadOption(options, kServiceComponent, &service);
  if (hr >= 0) hr = ReadOption(options, kNullValues, &nulls);
  if (hr >= 0) hr = ReadOption(options, kDeployVariables, &deployVariables);
  if (hr >= 0) hr = ReadOption(options, kDeployEvents, &deployEvents);
  if (hr >= 0) hr = ReadOption(options, kCollapse, &collapse);
  if (hr >= 0) hr = ReadTextOption(options, kImplemented, &implemented);
  if (hr < 0) return hr;

  // Both checks come before the first output, so a class they reject leaves the stream untouched.
  // The script lists are emptied in between because CheckScripts fills them afresh on each call.
  hr = CheckVariables(messages);
  excludedScripts_.Clear();
  overloadedScripts_.Clear();
  if (hr >= 0) hr = CheckScripts(messages, service, overloads);
  std::wstring className;
  if (hr >= 0) hr = NameOf(classDef_, &className);
  if (hr < 0) return hr;

  // With DeployVariables off, the class named by ImplementedInterfaceName still gets its variables
  // written. Either name being empty rules this out, so an unset option matches no class.
  const bool implementsThis = !deployVariables && !className.empty() && !implemented.empty() &&
                              _wcsicmp(className.c_str(), implemented.c_str()) == 0;
  std::wstring ancestorName;
  if (KXIClassDef* ancestor = UserAncestor(classDef_)) {
    std::wstring raw;
    if (NameOf(ancestor, &raw) >= 0) {
      // The ancestor's interface is named as its own definition names it.
      const wchar_t* component = names ? names->ComponentNameFor(raw.c_str()) : nullptr;
      ancestorName = component ? component : raw;
    }
    ancestor->Release();
  }
  const bool exception = DescendsFromThrowable(classDef_);
  // The variable emitter learns about its surroundings through the options, so this value and
  // kWithinStructure below must be written before the first variable. They are set anew for each
  // class and not put back afterwards.
  WriteOption(options, kWithinException, exception ? 1 : 0);
  const wchar_t* component = names ? names->ComponentNameFor(className.c_str()) : nullptr;
  const std::wstring interfaceName = component ? component : className;

  int structure = 0;
  if (typeDef_) typeDef_->GetIsStructure(&structure);
  std::wostream& out = *stream;
  // The output begins with the bare name on a line of its own, then the definition. For Account
  // with the ancestor Base it reads: Account, a new line, "interface Account : Base", a new line
  // and the opening brace.
  out << interfaceName << L"\n\t";
  // Exception is tested before structure, so a type that is both is written as an exception.
  if (exception) {
    out << L"exception " << KXOCGIdlIdentifier(interfaceName.c_str());
  } else if (structure) {
    // A nested structure is known to the IDL by its scoped name.
    KXOCGFormatter formatter;
    KXIString* scoped = nullptr;
    std::wstring structName = className;
    if (formatter.GetScopedName(classDef_, &scoped) >= 0 && scoped) structName = TextOf(scoped);
    Drop(scoped);
    out << L"struct " << KXOCGIdlIdentifier(structName.c_str());
  } else {
    out << L"interface " << KXOCGIdlIdentifier(interfaceName.c_str());
    // A collapsed hierarchy names no ancestor. The inherited scripts are then not passed over
    // further down either, so the same condition has to hold in both places.
    const bool ancestorWritten = !ancestorName.empty() && !collapse;
    if (ancestorWritten) out << L" : " << KXOCGIdlIdentifier(ancestorName.c_str());
    // The separator depends on whether the ancestor opened the inheritance list: ", " continues it
    // and " : " starts it.
    if (service) out << (ancestorWritten ? L", RevUrireded::GenericService" : L" : RevUrireded::GenericService");
  }
  out << L"\n\t{\n";
  WriteOption(options, kWithinStructure, structure ? 1 : 0);
  // An exception gets a text member of its own ahead of the variables collected for it.
  if (exception) out << L"\tstring text;\n\t";

  // Structures and exceptions consist of their members, so these are written whatever
  // DeployVariables says; an interface needs the option or the name match.
  if (deployVariables || implementsThis || structure || exception) {
    EachDecl(variables_, [&](KXGDecl* decl) {
      KXGEmitter* emitter = EmitterOf(decl, KXOCG_KEY_VARIABLE_IDL);
      if (!emitter) return true;
      auto* variable = static_cast<KXOCGVariableHeaderEmitter*>(emitter);
      std::wstring name;
      // The name is only asked for when there are names to pass over.
      if (unsupportedVariables_.GetCount() == 0 ||
          (NameOf(variable->GetVariableDef(), &name) >= 0 && unsupportedVariables_.Find(name.c_str()) < 0)) {
        // The result is passed over, so a variable that cannot be written is left out and the
        // others go on. The variable emitter writes its line as its last step, so a failure leaves
        // no half-written member.
        variable->EmitIDL(stream, typedefs, messages, options);
      }
      emitter->Destroy(1);
      return true;
    });
  }
  if (!exception) {
    // An interface may not define again what it inherits: a script that overrides one of a
    // written ancestor (same name and signature) is the ancestor's operation.
    std::vector<std::wstring> inheritedFrom;
    // The raw class names are collected, not the component names, because RegisterScripts keys the
    // table by the class definition's own name. The list stays empty when no ancestor is written,
    // and nothing is then treated as inherited.
    if (!ancestorName.empty() && !collapse && !structure) {
      KXIClassDef* current = UserAncestor(classDef_);
      // UserAncestor returns a held reference, so each class is released once its successor is
      // fetched. The Drop after the loop covers the case where the guard ends it first.
      for (int guard = 0; current && guard < 256; ++guard) {
        std::wstring raw;
        if (NameOf(current, &raw) >= 0) inheritedFrom.push_back(raw);
        KXIClassDef* next = UserAncestor(current);
        current->Release();
        current = next;
      }
      Drop(current);
    }
    // The functions first, then the events, each in list order.
    for (int pass = 0; pass < 2 && hr >= 0; ++pass)
      EachDecl(scripts_, [&](KXGDecl* decl) {
        KXIScriptDef* definition = static_cast<KXGScriptDecl*>(decl)->GetScriptDef();
        int kind = KXI_SCRIPT_FUNCTION;
        if (definition) definition->GetKind(&kind);
        // Pass 0 keeps functions and pass 1 keeps the other kinds: for an event the first
        // comparison is false, which differs from true in pass 0 and equals false in pass 1. A
        // kind that cannot be read counts as a function.
        if ((kind == KXI_SCRIPT_FUNCTION) != (pass == 0)) return true;
        KXGEmitter* emitter = EmitterOf(decl, KXOCG_KEY_SCRIPT_IDL);
        if (!emitter) return true;
        auto* script = static_cast<KXOCGScriptHeaderEmitter*>(emitter);
        std::wstring name;
        // The name is fetched only if one of the three lists could need it. When all are empty,
        // nothing can be excluded, overloaded or inherited, and name stays empty.
        const bool named = excludedScripts_.GetCount() || overloadedScripts_.GetCount() || !inheritedFrom.empty();
        if (named) NameOf(script->GetScriptDef(), &name);
        bool inherited = false;
        if (!inheritedFrom.empty() && overloads) {
          KXIString* signature = nullptr;
          script->GetScriptDef()->GetSignature(&signature);
          const std::wstring signatureText = TextOf(signature);
          Drop(signature);
          for (const std::wstring& ancestor : inheritedFrom) {
            // Name and signature must both match an ancestor's entry. A script with the same name
            // and another signature is an overload, not an override, and is still written.
            inherited |= overloads->Find(name.c_str(), signatureText.c_str(), ancestor.c_str()) >= 0;
          }
        }
        if (!inherited && (!named || excludedScripts_.Find(name.c_str()) < 0)) {
          // The script emitter reads this option to decide on the suffix, so it is written before
          // each script, with 0 as well as 1; otherwise a script would take over the value of the
          // one before it.
          hr = WriteOption(options, kOverloaded, named && overloadedScripts_.Find(name.c_str()) >= 0 ? 1 : 0);
          if (hr >= 0) hr = script->EmitIDL(stream, typedefs, messages, options);
        }
        emitter->Destroy(1);
        // A failure stops this walk, and the condition of the outer loop keeps the second pass
        // from starting.
        return hr >= 0;
      });
    // The heading and the scripts written so far stay in the stream without the closing brace, so
    // a caller that gets a failure here holds an unfinished definition.
    if (hr < 0) return hr;
  }
  out << L"\n\t};";
  return hr;
}

// ---- Attributes and members ----

KXOCGVariableHeaderEmitter::KXOCGVariableHeaderEmitter(KXIVariableDef* variableDef, KXIClassDef* classDef)
    : variableDef_(variableDef), classDef_(classDef) {
  // The emitter holds its own references, released in the destructor, so it does not depend on the
  // declaration that made it.
  if (variableDef_) variableDef_->AddRef();
  if (classDef_) classDef_->AddRef();
}

KXOCGVariableHeaderEmitter::~KXOCGVariableHeaderEmitter() {
  Drop(variableDef_);
  Drop(classDef_);
}

HRESULT KXOCGVariableHeaderEmitter::EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList*,
                                            KXGOptions* options) {
  if (!stream || !variableDef_) return KXG_FAIL;
  int errorMode = 0, structure = 0, exception = 0;
  HRESULT hr = ReadOption(options, kErrorMode, &errorMode);
  if (hr >= 0) hr = ReadOption(options, kWithinStructure, &structure);
  if (hr >= 0) hr = ReadOption(options, kWithinException, &exception);
  if (hr < 0) return hr;
  int readAccess = 0, constant = 0;
  if ((hr = variableDef_->GetReadAccess(&readAccess)) < 0) return hr;
  if ((hr = variableDef_->GetIsConstant(&constant)) < 0) return hr;
  // Leaving a variable out is a success, not an error. Constants are left out everywhere;
  // variables without public read access are left out except in an exception, which shows all the
  // others.
  if (constant || (!exception && readAccess != KXI_ACCESS_PUBLIC)) return 0;
  std::wstring name;
  if ((hr = NameOf(variableDef_, &name)) < 0) return hr;
  KXOCGFormatter formatter;
  std::wstring type;
  // Asked for after the tests above because it may add a typedef, which a variable that is left
  // out must not cause. A public long named count becomes "attribute long count;" in an interface
  // and "long count;" in a structure or an exception.
  if ((hr = MemberTypeName(formatter, variableDef_, typedefs, &type)) < 0) return hr;
  *stream << L"\t\t " << (structure || exception ? L"" : L"attribute ") << type << L' '
          << KXOCGIdlIdentifier(name.c_str()) << L";\n";
  return 0;
}

// ---- Operations ----

KXOCGScriptHeaderEmitter::KXOCGScriptHeaderEmitter(KXIScriptDef* scriptDef, KXIClassDef* classDef)
    : scriptDef_(scriptDef), classDef_(classDef) {
  if (scriptDef_) scriptDef_->AddRef();
  if (classDef_) classDef_->AddRef();
}

KXOCGScriptHeaderEmitter::~KXOCGScriptHeaderEmitter() {
  Drop(scriptDef_);
  Drop(classDef_);
}

HRESULT KXOCGScriptHeaderEmitter::CheckSignature(int* kind) {
  if (!kind || !scriptDef_) return KXG_FAIL;
  *kind = KXOCG_TYPE_SUPPORTED;
  KXOCGFormatter formatter;
  KXITypeDef* returnType = nullptr;
  HRESULT hr = scriptDef_->GetReturnType(&returnType);
  if (hr < 0) return hr;
  int support = KXOCG_TYPE_SUPPORTED;
  // A script without a return type object passes this step as supported, and so does one whose
  // support query fails without setting a value.
  if (returnType) formatter.GetTypeSupport(returnType, &support);
  Drop(returnType);
  if (support != KXOCG_TYPE_SUPPORTED) {
    *kind = support;
    return 0;
  }
  uint32_t count = 0;
  if ((hr = scriptDef_->GetArgumentCount(&count)) < 0) return hr;
  // The first unsupported type decides, the return type coming before the arguments in order. A
  // script with both an any and a system argument is therefore reported under whichever comes
  // first.
  for (uint32_t i = 0; i < count; ++i) {
    KXIVariableDef* argument = nullptr;
    if ((hr = scriptDef_->GetArgument(i, &argument)) < 0) return hr;
    support = KXOCG_TYPE_SUPPORTED;
    formatter.GetVariableTypeSupport(argument, &support);
    Drop(argument);
    if (support != KXOCG_TYPE_SUPPORTED) {
      *kind = support;
      return 0;
    }
  }
  return 0;
}

HRESULT KXOCGScriptHeaderEmitter::IsServiceShape(int* flag) {
  if (!flag || !scriptDef_) return KXG_FAIL;
  *flag = 0;
  uint32_t count = 0;
  HRESULT hr = scriptDef_->GetArgumentCount(&count);
  if (hr < 0) return hr;
  KXITypeDef* returnType = nullptr;
  if ((hr = scriptDef_->GetReturnType(&returnType)) < 0) return hr;
  int isVoid = 0;
  KXOCGFormatter formatter;
  // Without a return type object isVoid stays 0, so such a script does not have the service shape
  // even when it takes no arguments.
  if (returnType) formatter.IsVoidType(returnType, &isVoid);
  Drop(returnType);
  *flag = count == 0 && isVoid ? 1 : 0;
  return 0;
}

HRESULT KXOCGScriptHeaderEmitter::EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList*,
                                          KXGOptions* options) {
  if (!stream || !scriptDef_) return KXG_FAIL;
  int errorMode = 0, nulls = 0, deployEvents = 0, raise = 0, overloaded = 0;
  HRESULT hr = ReadOption(options, kErrorMode, &errorMode);
  if (hr >= 0) hr = ReadOption(options, kNullValues, &nulls);
  if (hr >= 0) hr = ReadOption(options, kDeployEvents, &deployEvents);
  if (hr >= 0) hr = ReadOption(options, kRaise, &raise);
  if (hr >= 0) hr = ReadOption(options, kOverloaded, &overloaded);
  if (hr < 0) return hr;
  int kind = KXI_SCRIPT_FUNCTION;
  if (scriptDef_->GetKind(&kind) < 0) return 0;
  const bool event = kind != KXI_SCRIPT_FUNCTION;
  // Events are passed over with success unless DeployEvents is set, so the caller carries on with
  // the next script.
  if (event && !deployEvents) return 0;

  std::wstring name;
  uint32_t count = 0;
  KXITypeDef* returnType = nullptr;
  if (NameOf(scriptDef_, &name) < 0 || scriptDef_->GetArgumentCount(&count) < 0 ||
      scriptDef_->GetReturnType(&returnType) < 0) {
    return 0;
  }
  KXOCGFormatter formatter;
  std::wstring returnName;
  const bool haveReturn = returnType && TypeName(formatter, returnType, &returnName) >= 0;
  Drop(returnType);
  const bool nonVoid = haveReturn && returnName != L"void";
  // Null flags are needed only where a value passes in or out: a void function without arguments
  // gets neither the extra parameter nor the name ending that goes with it.
  const bool nullFlags = nulls && (count > 0 || nonVoid);

  // The name is built in a fixed order: event prefix, name, overload suffix, null ending. An
  // overloaded event clicked with the signature "long" and null flags becomes
  // KXEVT_clicked__long__N.
  std::wstring operation = event ? L"KXEVT_" + name : name;
  if (overloaded) {
    KXIString* signature = nullptr;
    scriptDef_->GetSignature(&signature);
    operation += KXOCGOverloadSuffix(TextOf(signature).c_str());
    Drop(signature);
  }
  if (nullFlags) operation += L"__N";
  std::wostream& out = *stream;
  // The escape is applied to the finished name. A function named string becomes _string, but with
  // a suffix it holds underscores, is no keyword any more and stays unescaped.
  out << L"\n\t\t" << returnName << L' ' << KXOCGIdlIdentifier(operation.c_str()) << L"( ";
  for (uint32_t i = 0; i < count; ++i) {
    KXIVariableDef* argument = nullptr;
    if (scriptDef_->GetArgument(i, &argument) < 0 || !argument) return 0;
    int mode = KXI_PASS_VALUE;
    std::wstring argumentName, type;
    const bool ok = argument->GetPassingMode(&mode) >= 0 && NameOf(argument, &argumentName) >= 0 &&
                    MemberTypeName(formatter, argument, typedefs, &type) >= 0;
    Drop(argument);
    if (!ok) return 0;
    // By reference gives "inout"; every other passing mode gives plain "in".
    out << L" in" << (mode == KXI_PASS_REFERENCE ? L"out" : L"") << L' ' << type << L' '
        << KXOCGIdlIdentifier(argumentName.c_str());
    if (i + 1 < count) out << L", ";
  }
  // The flags are the last parameter, and the comma before them is written only if an argument
  // precedes it.
  if (nullFlags) out << (count ? L", " : L"") << L"inout" << L" CTS::NullValues nullflags";
  out << L" )";
  if (raise) out << L" raises (CTS::KXUserException";
  uint32_t throwsCount = 0;
  if (scriptDef_->GetThrowsCount(&throwsCount) < 0) return 0;
  // The clause is opened once: above when the option is set, here when only the script's own
  // exceptions call for it. With the option set and exceptions A and B it reads "raises
  // (CTS::KXUserException, A, B)"; without the option "raises (A, B)"; with neither there is no
  // clause.
  if (throwsCount && !raise) out << L" raises (";
  for (uint32_t i = 0; i < throwsCount; ++i) {
    KXITypeDef* thrown = nullptr;
    if (scriptDef_->GetThrowsType(i, &thrown) < 0 || !thrown) return 0;
    std::wstring thrownName;
    int system = 0;
    const bool named = TypeName(formatter, thrown, &thrownName) >= 0;
    thrown->GetIsSystemType(&system);
    Drop(thrown);
    if (!named) return 0;
    if (raise || i) out << L", ";
    // An exception type of the system has no IDL: the operation cannot be written.
    if (thrownName.rfind(L"_typedef", 0) == 0 || system) return KXOCG_SYSTEM_THROWS;
    out << thrownName;
  }
  // The condition mirrors the two that open the clause; the three have to be changed together, or
  // the parentheses no longer match.
  if (raise || throwsCount) out << L")";
  out << L";\n";
  return 0;
}

// ---- Enumerations ----

KXOCGEnumerationHeaderEmitter::KXOCGEnumerationHeaderEmitter(KXITypeDef* typeDef) : typeDef_(typeDef) {
  if (typeDef_) typeDef_->AddRef();
}

KXOCGEnumerationHeaderEmitter::~KXOCGEnumerationHeaderEmitter() { Drop(typeDef_); }

HRESULT KXOCGEnumerationHeaderEmitter::EmitEnum(std::wostream* stream) {
  if (!stream || !typeDef_) return KXG_FAIL;
  std::wstring name;
  HRESULT hr = NameOf(typeDef_, &name);
  if (hr < 0) return hr;
  uint32_t count = 0;
  if ((hr = typeDef_->GetEnumValueCount(&count)) < 0) return hr;
  std::wostream& out = *stream;
  // An enumeration color with red 0 and blue 4 gives "enum color", then "red=0" and "blue=4" on
  // lines of their own. The values are written out explicitly, so gaps in the numbering are kept.
  out << L"\n\tenum " << KXOCGIdlIdentifier(name.c_str()) << L"\n\t{";
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* element = nullptr;
    int32_t value = 0;
    if ((hr = typeDef_->GetEnumValue(i, &element, &value)) < 0) return hr;
    out << L"\n\t    " << KXOCGIdlIdentifier(TextOf(element).c_str()) << L'=' << value;
    Drop(element);
    // The comma follows each element but the last, since the index test fails there.
    if (i + 1 < count) out << L"\t,";
  }
  out << L"\n\t};\n";
  return 0;
}
