// kxdevhost --meta and --netmeta: kxnetmeta's meta-type objects and assembly entries.
#include "netmeta_ops.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxnetmeta/kxnetmeta.h"

namespace kxdevhost {

namespace {

// The module is loaded on the first call and the handle kept in a static for the rest of the run.
// A failed load leaves that static null, so a later call does not try again and ends in Fail too.
HMODULE NetMeta() {
  static HMODULE module = LoadBeside(L"kxnetmeta.dll");
  if (!module) Fail(L"kxnetmeta.dll does not load");
  return module;
}

// Finds a kxnetmeta.dll function by name, and Fn must be its exact function pointer type because
// nothing here checks the signature. Callers call the result without a null test, so a missing
// name has to end in Fail.
template <class Fn>
Fn Export(const char* name) {
  // The step through void* turns the generic pointer of GetProcAddress into the wanted function
  // type without a direct cast between two unrelated function types.
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(NetMeta(), name)));
  // The name is widened character by character, which holds for plain ASCII export names.
  if (!fn) Fail(L"kxnetmeta.dll has no export " + std::wstring(name, name + strlen(name)));
  return fn;
}

// Copies the characters into a string of its own, so the result outlives the text object. A null
// object, a failed GetText and null characters all come back as an empty string, which hides the
// difference between null and empty; Shown keeps it.
std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars))) return {};
  return chars ? chars : L"";
}

// Unlike Text, a null object or a failed GetText reaches ShownText as a null pointer, so null is
// passed on as something other than an empty string. The reference to text stays with the caller.
std::wstring Shown(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars))) chars = nullptr;
  return ShownText(chars);
}

// ---- The object table of --meta.

std::vector<IUnknown*> g_objects;  // identities, one reference each
// Index plus one into g_objects, the same number as in the object's name: 3 stands for #3 and
// g_objects[2]. It is set by --meta new and --meta use and read by --meta call.
size_t g_current = 0;              // 1-based; 0 none

// The name of an object (registered on first sight), or "null".
std::wstring Handle(IUnknown* object) {
  // Null gets no table entry, so a method that yields no object does not shift the numbers of
  // later ones.
  if (!object) return L"null";
  // COM gives one IUnknown pointer per object whatever interface it is asked through. Comparing
  // identities therefore gives the same #N to an object met once as a TypeQuery and once as a
  // TypeModify.
  IUnknown* identity = nullptr;
  if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return L"?";
  for (size_t i = 0; i < g_objects.size(); ++i)
    if (g_objects[i] == identity) {
      // The table already holds a reference to this identity, so the one QueryInterface just added
      // is surplus.
      identity->Release();
      return L"#" + std::to_wstring(i + 1);
    }
  // The reference from QueryInterface passes to the table and is not given back. That keeps the
  // object alive for later calls and keeps its address from being reused by another object, which
  // would otherwise be taken for this one. Entries are not removed, so a number keeps its meaning
  // for the run.
  g_objects.push_back(identity);
  return L"#" + std::to_wstring(g_objects.size());
}

// The reverse of Handle: "#2" gives g_objects[1], and "-" gives null for a null argument. The
// pointer is borrowed from the table, so callers must not release it.
IUnknown* Object(const std::wstring& name) {
  if (name == L"-") return nullptr;
  if (name.size() < 2 || name[0] != L'#') Fail(L"--meta: not an object name: " + name);
  // Text without digits reads as 0 and is refused below. A negative number such as "#-1" becomes a
  // huge unsigned value and fails the upper bound.
  const size_t index = static_cast<size_t>(_wtoi(name.c_str() + 1));
  if (index == 0 || index > g_objects.size()) Fail(L"--meta: no object " + name);
  return g_objects[index - 1];
}

// The names serve twice: as the IFACE argument that says which interface a result is asked for,
// and as the part before the dot in an operation's name. An interface needs its entry here before
// its operations can be called.
const std::map<std::wstring, IID>& Interfaces() {
  static const std::map<std::wstring, IID> table = {
      {L"Unknown", IID_IUnknown},
      {L"TypeQuery", IID_IMT_TypeQuery},
      {L"TypeModify", IID_IMT_TypeModify},
      {L"RootTypeModify", IID_IMT_RootTypeModify},
      {L"TypeMisc", IID_IMT_TypeMisc},
      {L"MethodQuery", IID_IMT_MethodQuery},
      {L"MethodModify", IID_IMT_MethodModify},
      {L"MethodMisc", IID_IMT_MethodMisc},
      {L"VariableQuery", IID_IMT_VariableQuery},
      {L"VariableModify", IID_IMT_VariableModify},
      {L"VariableMisc", IID_IMT_VariableMisc},
      {L"PropertySet", IID_IKX_PropertySet},
      {L"Notify", IID_IMT_Notify},
  };
  return table;
}

// Relies on Fail not coming back, since the iterator is read right after the test.
IID InterfaceId(const std::wstring& name) {
  const auto found = Interfaces().find(name);
  if (found == Interfaces().end()) Fail(L"--meta: unknown interface " + name);
  return found->second;
}

// One call's arguments and result.
struct Call {
  // Both members refer to the caller's own list and position, so what an operation takes here is
  // also consumed for the command line loop. A Call must not outlive the MetaOperation call that
  // made it.
  const std::vector<std::wstring>& args;
  size_t& next;
  // Operations without an output leave it empty, and then the status is printed alone.
  std::wstring value;  // what follows the status

  std::wstring Take(const wchar_t* what) { return TakeArgument(args, next, what); }
  long Number(const wchar_t* what) { return TakeNumber(args, next, what); }
  // Takes an argument as it runs. The operations call Iid, Obj, Take and Number in separate
  // statements where order matters, because C++ does not fix the order in which the arguments of
  // one function call are evaluated.
  IID Iid() { return InterfaceId(Take(L"IFACE")); }
  // Gives a borrowed pointer from the object table, or null for "-".
  IUnknown* Obj() { return Object(Take(L"#N|-")); }
};

// A string argument ("-" null) held for the call.
struct Str {
  IKcString* p = nullptr;
  // A failed creation also leaves p null, so the called method then gets the same null as for "-".
  // An empty argument still goes through KcStringCreate and is not treated as null.
  explicit Str(const std::wstring& text) {
    if (text != L"-" && FAILED(KcStringCreate(text.c_str(), &p))) p = nullptr;
  }
  // The destructor releases the one reference, so a copy would release it twice.
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() {
    if (p) p->Release();
  }
};

// Runs a getter that hands out a string, turns the result into text and releases it. The value is
// filled in even on failure, but MetaOperation leaves it out when the status is a failure.
HRESULT TextOut(Call& c, const std::function<HRESULT(IKcString**)>& get) {
  IKcString* text = nullptr;
  const HRESULT result = get(&text);
  c.value = Shown(text);
  if (text) text->Release();
  return result;
}

HRESULT ObjectOut(Call& c, const std::function<HRESULT(void**)>& get) {
  void* object = nullptr;
  const HRESULT result = get(&object);
  // Handle has to run before the release below: it takes the table's own reference, without which
  // the object could be gone before it gets its name. The pointer came back as void*, and a COM
  // interface pointer can be used as IUnknown whatever its interface.
  c.value = Handle(static_cast<IUnknown*>(object));
  if (object) static_cast<IUnknown*>(object)->Release();
  return result;
}

// A getter that succeeds without writing shows 0, the preset value.
HRESULT NumberOut(Call& c, const std::function<HRESULT(int32_t*)>& get) {
  int32_t number = 0;
  const HRESULT result = get(&number);
  c.value = std::to_wstring(number);
  return result;
}

// Walks the enumeration once and names its members in order, as in "[#2 #3]". Members not seen
// before are registered on the way, so printing a list also makes them usable as arguments. A null
// enumeration gives "[]", and the caller keeps its reference to the enumeration.
std::wstring Members(IEnumUnknown* members) {
  std::wstring list = L"[";
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  // Members are fetched one at a time; the loop ends at the first answer that is not S_OK with
  // exactly one non-null member.
  while (members && members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
    // The list starts with its bracket, so a length above 1 means that a member is already there
    // and a space is due.
    if (list.size() > 1) list += L' ';
    list += Handle(member);
    member->Release();
    member = nullptr;
  }
  return list + L"]";
}

HRESULT EnumOut(Call& c, const std::function<HRESULT(IEnumUnknown**)>& get) {
  IEnumUnknown* members = nullptr;
  const HRESULT result = get(&members);
  // A missing enumeration shows as "null", an empty one as "[]".
  c.value = members ? Members(members) : L"null";
  if (members) members->Release();
  return result;
}

// "NAME=VALUE,..." as element records (the names new string objects, handed over).
std::vector<MT_EnumElement> Elements(const std::wstring& text) {
  std::vector<MT_EnumElement> elements;
  if (text == L"-" || text.empty()) return elements;
  for (const std::wstring& item : SplitText(text, L',')) {
    // Without an equals sign find gives npos: substr then takes the whole item as the name and the
    // value stays 0. "Red=1,Blue" gives Red with 1 and Blue with 0.
    const size_t equals = item.find(L'=');
    MT_EnumElement element{nullptr, 0};
    // The record owns this reference and the vector does not release it. SetEnumeration below
    // releases the names itself when the call fails and leaves them to the type when it succeeds.
    KcStringCreate(item.substr(0, equals).c_str(), &element.name);
    if (equals != std::wstring::npos) element.value = static_cast<int32_t>(_wtol(item.c_str() + equals + 1));
    elements.push_back(element);
  }
  return elements;
}

using Operation = std::function<HRESULT(IUnknown*, Call&)>;

// Makes a table entry's function, whose body sees the typed interface x and the call c. The cast
// goes through void* and so leaves the address as it is: o must already be the pointer
// QueryInterface gave for IFACE. The body is variadic because its own commas would otherwise split
// it into several macro arguments.
#define ON(IFACE, ...)                                    \
  [](IUnknown* o, Call& c) -> HRESULT {                   \
    auto* x = static_cast<IFACE*>(static_cast<void*>(o)); \
    (void)x;                                              \
    (void)c;                                              \
    __VA_ARGS__                                           \
  }

// Maps "IFACE.OP" to the code that reads the arguments, makes the call and fills in the value.
// MetaOperation queries the interface named before the dot, so that prefix must be a name in
// Interfaces() and must agree with the interface given to ON. With a mismatch the call would go
// through the wrong vtable.
const std::map<std::wstring, Operation>& Operations() {
  // Built once, on the first lookup. The lambdas capture nothing, so the table holds no state
  // between calls.
  static const std::map<std::wstring, Operation> table = {
      // IMT_TypeQuery
      {L"TypeQuery.GetName", ON(IMT_TypeQuery, return TextOut(c, [&](IKcString** t) { return x->GetName(t); });)},
      {L"TypeQuery.GetQualifiedName",
       ON(IMT_TypeQuery, return TextOut(c, [&](IKcString** t) { return x->GetQualifiedName(t); });)},
      {L"TypeQuery.GetAncestorType", ON(IMT_TypeQuery, const IID iid = c.Iid();
                                        return ObjectOut(c, [&](void** t) { return x->GetAncestorType(iid, t); });)},
      {L"TypeQuery.GetDeclaringType", ON(IMT_TypeQuery, const IID iid = c.Iid();
                                         return ObjectOut(c, [&](void** t) { return x->GetDeclaringType(iid, t); });)},
      {L"TypeQuery.FindNestedType",
       ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindNestedType(name.p, iid, t); });)},
      {L"TypeQuery.GetNestedTypes", ON(IMT_TypeQuery, const IID iid = c.Iid(); return EnumOut(
                                           c, [&](IEnumUnknown** e) { return x->GetNestedTypes(iid, e); });)},
      {L"TypeQuery.GetOrderedNestedTypes",
       ON(IMT_TypeQuery, const IID iid = c.Iid();
          return EnumOut(c, [&](IEnumUnknown** e) { return x->GetOrderedNestedTypes(iid, e); });)},
      {L"TypeQuery.FindImplementedInterface",
       ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindImplementedInterface(name.p, iid, t); });)},
      {L"TypeQuery.GetImplementedInterfaces",
       ON(IMT_TypeQuery, const IID iid = c.Iid();
          return EnumOut(c, [&](IEnumUnknown** e) { return x->GetImplementedInterfaces(iid, e); });)},
      {L"TypeQuery.FindVariable", ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
                                     return ObjectOut(c, [&](void** t) { return x->FindVariable(name.p, iid, t); });)},
      {L"TypeQuery.FindClassVariable",
       ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindClassVariable(name.p, iid, t); });)},
      {L"TypeQuery.GetVariables", ON(IMT_TypeQuery, const IID iid = c.Iid();
                                     return EnumOut(c, [&](IEnumUnknown** e) { return x->GetVariables(iid, e); });)},
      {L"TypeQuery.GetVariableDefSource",
       ON(IMT_TypeQuery, return TextOut(c, [&](IKcString** t) { return x->GetVariableDefSource(t); });)},
      {L"TypeQuery.FindFunctionsByName",
       ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
          return EnumOut(c, [&](IEnumUnknown** e) { return x->FindFunctionsByName(name.p, iid, e); });)},
      {L"TypeQuery.FindMethodByDisplaySig",
       ON(IMT_TypeQuery, Str name(c.Take(L"SIG")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindMethodByDisplaySig(name.p, iid, t); });)},
      {L"TypeQuery.FindMethodByMangledSig",
       ON(IMT_TypeQuery, Str name(c.Take(L"SIG")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindMethodByMangledSig(name.p, iid, t); });)},
      {L"TypeQuery.FindEvent", ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
                                  return ObjectOut(c, [&](void** t) { return x->FindEvent(name.p, iid, t); });)},
      {L"TypeQuery.FindEventByID",
       ON(IMT_TypeQuery, const int32_t id = static_cast<int32_t>(c.Number(L"ID")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindEventByID(id, iid, t); });)},
      {L"TypeQuery.LookupMatchingMethod",
       ON(IMT_TypeQuery, Str name(c.Take(L"NAME")); IUnknown* arguments = c.Obj(); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->LookupMatchingMethod(name.p, arguments, iid, t); });)},
      {L"TypeQuery.GetMethods", ON(IMT_TypeQuery, const IID iid = c.Iid();
                                   return EnumOut(c, [&](IEnumUnknown** e) { return x->GetMethods(iid, e); });)},
      {L"TypeQuery.GetNumEnumElements",
       ON(IMT_TypeQuery, return NumberOut(c, [&](int32_t* n) { return x->GetNumEnumElements(n); });)},
      {L"TypeQuery.GetEnumerations",
       ON(
           IMT_TypeQuery, const long count = c.Number(L"COUNT");
           if (count < 0 || count > 100000) Fail(L"--meta: COUNT");
           std::vector<MT_EnumElement> out(static_cast<size_t>(count), MT_EnumElement{nullptr, -1});
           const HRESULT result = x->GetEnumerations(static_cast<int32_t>(count), out.data()); std::wstring list;
           for (const MT_EnumElement& element
                : out) {
             // The records were preset to a null name and -1, so a slot the method left alone
             // shows that instead of looking like a real element.
             if (!list.empty()) list += L',';
             // The same NAME=VALUE form that SetEnumeration takes, joined by commas in the order
             // of the records.
             list += Shown(element.name) + L'=' + std::to_wstring(element.value);
           } c.value = list;
           return result;)},
      {L"TypeQuery.GetNumArrayDims",
       ON(IMT_TypeQuery, return NumberOut(c, [&](int32_t* n) { return x->GetNumArrayDims(n); });)},
      {L"TypeQuery.GetArrayInfo",
       ON(IMT_TypeQuery, const int32_t dimension = static_cast<int32_t>(c.Number(L"DIM")); int32_t low = 0, high = 0;
          const HRESULT result = x->GetArrayInfo(dimension, &low, &high);
          c.value = std::to_wstring(low) + L' ' + std::to_wstring(high); return result;)},
      {L"TypeQuery.GetLibraryName",
       ON(IMT_TypeQuery, return TextOut(c, [&](IKcString** t) { return x->GetLibraryName(t); });)},
      {L"TypeQuery.GetSystemTypeID",
       ON(IMT_TypeQuery, return NumberOut(c, [&](int32_t* n) { return x->GetSystemTypeID(n); });)},
      {L"TypeQuery.GetSession",
       ON(IMT_TypeQuery,
          return ObjectOut(c, [&](void** t) { return x->GetSession(reinterpret_cast<IUnknown**>(t)); });)},
      // IMT_TypeModify
      {L"TypeModify.SetName", ON(IMT_TypeModify, Str name(c.Take(L"NAME")); return x->SetName(name.p);)},
      {L"TypeModify.AddImplementedInterface", ON(IMT_TypeModify, return x->AddImplementedInterface(c.Obj());)},
      {L"TypeModify.RemoveInterface", ON(IMT_TypeModify, return x->RemoveInterface(c.Obj());)},
      {L"TypeModify.AddVariable", ON(IMT_TypeModify, return x->AddVariable(c.Obj());)},
      {L"TypeModify.RemoveVariable", ON(IMT_TypeModify, return x->RemoveVariable(c.Obj());)},
      {L"TypeModify.SetVariableDefSource",
       ON(IMT_TypeModify, Str text(c.Take(L"TEXT")); return x->SetVariableDefSource(text.p);)},
      {L"TypeModify.AddMethod", ON(IMT_TypeModify, return x->AddMethod(c.Obj());)},
      {L"TypeModify.RemoveMethod", ON(IMT_TypeModify, return x->RemoveMethod(c.Obj());)},
      {L"TypeModify.AddNestedType", ON(IMT_TypeModify, return x->AddNestedType(c.Obj());)},
      {L"TypeModify.RemoveNestedType", ON(IMT_TypeModify, return x->RemoveNestedType(c.Obj());)},
      {L"TypeModify.SetOrderedNestedTypes", ON(IMT_TypeModify, return x->SetOrderedNestedTypes(c.Obj());)},
      {L"TypeModify.Clone",
       ON(IMT_TypeModify, const IID iid = c.Iid(); return ObjectOut(c, [&](void** t) { return x->Clone(iid, t); });)},
      {L"TypeModify.SetArrayType",
       ON(
           IMT_TypeModify, const int32_t dimensions = static_cast<int32_t>(c.Number(L"DIMS"));
           const std::wstring text = c.Take(L"LOW:HIGH,...|-"); IUnknown* element = c.Obj();
           std::vector<MT_ArrayBounds> bounds; if (text != L"-") for (const std::wstring& item
                                                                      : SplitText(text, L',')) {
             // _wtol stops at the colon, so the whole item can be read for the low bound.
             // "1:10,0:5" gives the pairs 1, 10 and 0, 5, and an item without a colon, such as
             // "7", gives 7 and 0. DIMS is passed on as typed and is not compared with the number
             // of pairs.
             const size_t colon = item.find(L':');
             bounds.push_back(MT_ArrayBounds{
                 static_cast<int32_t>(_wtol(item.c_str())),
                 colon == std::wstring::npos ? 0 : static_cast<int32_t>(_wtol(item.c_str() + colon + 1))});
           } return x->SetArrayType(dimensions, bounds.empty() ? nullptr : bounds.data(), element);)},
      {L"TypeModify.SetEnumeration",
       ON(IMT_TypeModify, Str name(c.Take(L"NAME"));
          std::vector<MT_EnumElement> elements = Elements(c.Take(L"ELEMENTS"));
          const HRESULT result = x->SetEnumeration(name.p, static_cast<int32_t>(elements.size()),
                                                   elements.empty() ? nullptr : elements.data());
          if (FAILED(result)) for (MT_EnumElement& element
                                   : elements) if (element.name) element.name->Release();
          return result;)},
      {L"TypeModify.GetSession",
       ON(IMT_TypeModify,
          return ObjectOut(c, [&](void** t) { return x->GetSession(reinterpret_cast<IUnknown**>(t)); });)},
      // IMT_RootTypeModify, IMT_TypeMisc
      {L"RootTypeModify.Compile", ON(IMT_RootTypeModify, return x->Compile();)},
      {L"RootTypeModify.Save", ON(IMT_RootTypeModify, return x->Save();)},
      {L"RootTypeModify.GetExistingStorage",
       ON(IMT_RootTypeModify,
          return ObjectOut(c, [&](void** t) { return x->GetExistingStorage(reinterpret_cast<IUnknown**>(t)); });)},
      {L"TypeMisc.SetDeclaringType", ON(IMT_TypeMisc, return x->SetDeclaringType(c.Obj());)},
      // IMT_MethodQuery
      {L"MethodQuery.GetName", ON(IMT_MethodQuery, return TextOut(c, [&](IKcString** t) { return x->GetName(t); });)},
      {L"MethodQuery.GetSource",
       ON(IMT_MethodQuery, return TextOut(c, [&](IKcString** t) { return x->GetSource(t); });)},
      {L"MethodQuery.GetNumArgs",
       ON(IMT_MethodQuery, return NumberOut(c, [&](int32_t* n) { return x->GetNumArgs(n); });)},
      {L"MethodQuery.GetArgList",
       ON(
           IMT_MethodQuery, const IID iid = c.Iid(); int32_t count = -1, varArgs = -1;
           IKX_DynamicVector* vector = nullptr; const HRESULT result = x->GetArgList(iid, &count, &vector, &varArgs);
           std::wstring list = L"null"; if (vector) {
             // The vector is measured by its own size and not by the count the method returned.
             // Both end up in the output, as in "2 [#4 #5] 0", so a disagreement between them can
             // be seen. If GetSize writes nothing, the list stays empty.
             int32_t size = 0;
             vector->GetSize(&size);
             list = L"[";
             for (int32_t i = 0; i < size; ++i) {
               IUnknown* member = nullptr;
               vector->GetAt(i, &member);
               if (list.size() > 1) list += L' ';
               // Handle prints "null" for an empty slot, which keeps the other arguments in their
               // positions.
               list += Handle(member);
               if (member) member->Release();
             }
             list += L"]";
             // The list holds names by now and the table has its own references, so the vector can
             // go.
             vector->Release();
           } c.value = std::to_wstring(count) + L' ' + list + L' ' + std::to_wstring(varArgs);
           return result;)},
      {L"MethodQuery.GetReturnType", ON(IMT_MethodQuery, const IID iid = c.Iid();
                                        return ObjectOut(c, [&](void** t) { return x->GetReturnType(iid, t); });)},
      {L"MethodQuery.GetMangledSignature",
       ON(IMT_MethodQuery, return TextOut(c, [&](IKcString** t) { return x->GetMangledSignature(t); });)},
      {L"MethodQuery.GetDisplaySignature",
       ON(IMT_MethodQuery, return TextOut(c, [&](IKcString** t) { return x->GetDisplaySignature(t); });)},
      {L"MethodQuery.GetLocalVariables", ON(IMT_MethodQuery, const IID iid = c.Iid(); return EnumOut(
                                                c, [&](IEnumUnknown** e) { return x->GetLocalVariables(iid, e); });)},
      {L"MethodQuery.FindLocalVariable",
       ON(IMT_MethodQuery, Str name(c.Take(L"NAME")); const IID iid = c.Iid();
          return ObjectOut(c, [&](void** t) { return x->FindLocalVariable(name.p, iid, t); });)},
      {L"MethodQuery.GetDeclaringType", ON(IMT_MethodQuery, const IID iid = c.Iid(); return ObjectOut(
                                               c, [&](void** t) { return x->GetDeclaringType(iid, t); });)},
      {L"MethodQuery.GetImplementingType", ON(IMT_MethodQuery, const IID iid = c.Iid(); return ObjectOut(
                                                  c, [&](void** t) { return x->GetImplementingType(iid, t); });)},
      {L"MethodQuery.IsImplemented",
       ON(IMT_MethodQuery, return NumberOut(c, [&](int32_t* n) { return x->IsImplemented(n); });)},
      {L"MethodQuery.GetThrowableExceptions",
       ON(IMT_MethodQuery, const IID iid = c.Iid();
          return EnumOut(c, [&](IEnumUnknown** e) { return x->GetThrowableExceptions(iid, e); });)},
      {L"MethodQuery.GetEventId",
       ON(IMT_MethodQuery, return NumberOut(c, [&](int32_t* n) { return x->GetEventId(n); });)},
      {L"MethodQuery.GetEventIdName",
       ON(IMT_MethodQuery, return TextOut(c, [&](IKcString** t) { return x->GetEventIdName(t); });)},
      {L"MethodQuery.GetExternalFunctionInfo",
       ON(IMT_MethodQuery, IKcString* name = nullptr; IKcString* library = nullptr;
          const HRESULT result = x->GetExternalFunctionInfo(&name, &library);
          c.value = Shown(name) + L' ' + Shown(library); if (name) name->Release(); if (library) library->Release();
          return result;)},
      {L"MethodQuery.GetGeneratedCode",
       ON(IMT_MethodQuery,
          return ObjectOut(c, [&](void** t) { return x->GetGeneratedCode(reinterpret_cast<IUnknown**>(t)); });)},
      // IMT_MethodModify, IMT_MethodMisc
      {L"MethodModify.SetName", ON(IMT_MethodModify, Str name(c.Take(L"NAME")); return x->SetName(name.p);)},
      {L"MethodModify.SetSource", ON(IMT_MethodModify, Str text(c.Take(L"TEXT")); return x->SetSource(text.p);)},
      {L"MethodModify.SetArgList",
       ON(
           IMT_MethodModify, const std::wstring text = c.Take(L"#N,...|-");
           const int32_t varArgs = static_cast<int32_t>(c.Number(L"VARARGS")); std::vector<IMT_VariableQuery*> list;
           if (text != L"-") for (const std::wstring& item
                                  : SplitText(text, L',')) {
             // Object borrows from the table, while the QueryInterface below adds a reference that
             // the loop after SetArgList gives back.
             IUnknown* object = Object(item);
             IMT_VariableQuery* query = nullptr;
             if (object) object->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&query));
             // An item "-", or an object that is not a variable, goes in as a null pointer instead
             // of being skipped. The count and the positions thus match what was typed.
             list.push_back(query);
           } const HRESULT result =
               x->SetArgList(static_cast<int32_t>(list.size()), list.empty() ? nullptr : list.data(), varArgs);
           for (IMT_VariableQuery* query
                : list) if (query) query->Release();
           return result;)},
      {L"MethodModify.SetReturnType", ON(IMT_MethodModify, return x->SetReturnType(c.Obj());)},
      {L"MethodModify.AddLocalVariable", ON(IMT_MethodModify, return x->AddLocalVariable(c.Obj());)},
      {L"MethodModify.RemoveLocalVariable", ON(IMT_MethodModify, return x->RemoveLocalVariable(c.Obj());)},
      {L"MethodModify.AddThrowableException", ON(IMT_MethodModify, return x->AddThrowableException(c.Obj());)},
      {L"MethodModify.RemoveThrowableException", ON(IMT_MethodModify, return x->RemoveThrowableException(c.Obj());)},
      {L"MethodModify.SetEventId", ON(IMT_MethodModify, return x->SetEventId(static_cast<int32_t>(c.Number(L"ID")));)},
      {L"MethodModify.SetExternalFunctionInfo",
       ON(IMT_MethodModify, Str name(c.Take(L"NAME")); Str library(c.Take(L"LIBRARY"));
          return x->SetExternalFunctionInfo(name.p, library.p);)},
      {L"MethodModify.SetGeneratedCode", ON(IMT_MethodModify, return x->SetGeneratedCode(c.Obj());)},
      {L"MethodModify.Compile", ON(IMT_MethodModify, return x->Compile();)},
      {L"MethodMisc.SetImplementingType", ON(IMT_MethodMisc, return x->SetImplementingType(c.Obj());)},
      {L"MethodMisc.SetDeclaringType", ON(IMT_MethodMisc, return x->SetDeclaringType(c.Obj());)},
      // IMT_VariableQuery
      {L"VariableQuery.GetName",
       ON(IMT_VariableQuery, return TextOut(c, [&](IKcString** t) { return x->GetName(t); });)},
      {L"VariableQuery.GetType", ON(IMT_VariableQuery, const IID iid = c.Iid();
                                    return ObjectOut(c, [&](void** t) { return x->GetType(iid, t); });)},
      {L"VariableQuery.GetVariableScope",
       ON(IMT_VariableQuery, int32_t start = 0, end = 0; const HRESULT result = x->GetVariableScope(&start, &end);
          c.value = std::to_wstring(start) + L' ' + std::to_wstring(end); return result;)},
      {L"VariableQuery.GetInitialValueAsString",
       ON(IMT_VariableQuery, return TextOut(c, [&](IKcString** t) { return x->GetInitialValueAsString(t); });)},
      {L"VariableQuery.GetInitialValueAsInt",
       ON(IMT_VariableQuery, return NumberOut(c, [&](int32_t* n) { return x->GetInitialValueAsInt(n); });)},
      {L"VariableQuery.GetInitialValueAsBool",
       ON(IMT_VariableQuery, return NumberOut(c, [&](int32_t* n) { return x->GetInitialValueAsBool(n); });)},
      {L"VariableQuery.GetExpression",
       ON(IMT_VariableQuery, return TextOut(c, [&](IKcString** t) { return x->GetExpression(t); });)},
      {L"VariableQuery.GetDeclaringType", ON(IMT_VariableQuery, const IID iid = c.Iid(); return ObjectOut(
                                                 c, [&](void** t) { return x->GetDeclaringType(iid, t); });)},
      {L"VariableQuery.GetDeclaringMethod", ON(IMT_VariableQuery, const IID iid = c.Iid(); return ObjectOut(
                                                   c, [&](void** t) { return x->GetDeclaringMethod(iid, t); });)},
      // IMT_VariableModify, IMT_VariableMisc
      {L"VariableModify.SetName", ON(IMT_VariableModify, Str name(c.Take(L"NAME")); return x->SetName(name.p);)},
      {L"VariableModify.SetType", ON(IMT_VariableModify, return x->SetType(c.Obj());)},
      {L"VariableModify.SetInitialValueAsString",
       ON(IMT_VariableModify, Str text(c.Take(L"TEXT")); return x->SetInitialValueAsString(text.p);)},
      {L"VariableModify.SetInitialValueAsInt",
       ON(IMT_VariableModify, return x->SetInitialValueAsInt(static_cast<int32_t>(c.Number(L"N")));)},
      {L"VariableModify.SetInitialValueAsBool",
       ON(IMT_VariableModify, return x->SetInitialValueAsBool(static_cast<int32_t>(c.Number(L"N")));)},
      {L"VariableModify.SetExpression",
       ON(IMT_VariableModify, Str text(c.Take(L"TEXT")); return x->SetExpression(text.p);)},
      {L"VariableModify.SetScope",
       ON(IMT_VariableModify, const int32_t start = static_cast<int32_t>(c.Number(L"START"));
          const int32_t end = static_cast<int32_t>(c.Number(L"END")); return x->SetScope(start, end);)},
      {L"VariableMisc.SetDeclaringMethod", ON(IMT_VariableMisc, return x->SetDeclaringMethod(c.Obj());)},
      {L"VariableMisc.SetDeclaringType", ON(IMT_VariableMisc, return x->SetDeclaringType(c.Obj());)},
      // IKX_PropertySet
      {L"PropertySet.GetPropertyAsString",
       ON(IKX_PropertySet, Str name(c.Take(L"NAME"));
          return TextOut(c, [&](IKcString** t) { return x->GetPropertyAsString(name.p, t); });)},
      {L"PropertySet.SetPropertyAsString", ON(IKX_PropertySet, Str name(c.Take(L"NAME")); Str value(c.Take(L"VALUE"));
                                              return x->SetPropertyAsString(name.p, value.p);)},
      {L"PropertySet.DeleteProperty",
       ON(IKX_PropertySet, Str name(c.Take(L"NAME")); return x->DeleteProperty(name.p);)},
      {L"PropertySet.Enumerate",
       ON(
           IKX_PropertySet, IEnumUnknown* names = nullptr; const HRESULT result = x->Enumerate(&names);
           std::wstring list = L"["; IUnknown* member = nullptr; ULONG fetched = 0;
           while (names && names->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
             // The enumeration hands out plain IUnknown members, so each is asked for its string
             // interface first. A member that is no string adds no name to the list.
             IKcString* name = nullptr;
             if (list.size() > 1) list += L' ';
             if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
               list += Shown(name);
               name->Release();
             }
             // This gives back the enumeration's reference; the string interface had its own,
             // released above.
             member->Release();
             member = nullptr;
           } if (names) names->Release();
           c.value = list + L"]"; return result;)},
      {L"PropertySet.GetPropertyAsLong", ON(IKX_PropertySet, Str name(c.Take(L"NAME")); return NumberOut(
                                                c, [&](int32_t* n) { return x->GetPropertyAsLong(name.p, n); });)},
      {L"PropertySet.SetPropertyAsLong",
       ON(IKX_PropertySet, Str name(c.Take(L"NAME")); const int32_t value = static_cast<int32_t>(c.Number(L"N"));
          return x->SetPropertyAsLong(name.p, value);)},
      {L"PropertySet.GetPropertyEditFormat",
       ON(IKX_PropertySet, Str name(c.Take(L"NAME"));
          return TextOut(c, [&](IKcString** t) { return x->GetPropertyEditFormat(name.p, t); });)},
      {L"PropertySet.SetPropertyEditFormat",
       ON(IKX_PropertySet, Str name(c.Take(L"NAME")); Str value(c.Take(L"FORMAT"));
          return x->SetPropertyEditFormat(name.p, value.p);)},
  };
  return table;
}

#undef ON

// ---- The stand-in target of --netmeta.

class StandInTarget final : public IKX_Target, public IKX_DNTarget {
 public:
  // One override serves both bases. The two interfaces sit at different addresses in the object,
  // so each answer needs its own static_cast.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the IKX_Target base every time, because COM compares objects by
    // that pointer and the class has two IUnknown bases to choose from.
    if (iid == IID_IUnknown || iid == IID_IKX_Target) *object = static_cast<IKX_Target*>(this);
    else if (iid == IID_IKX_DNTarget) *object = static_cast<IKX_DNTarget*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // The count is kept for the values returned. Release does not delete the object when it reaches
  // zero.
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_references)); }
  // The target is its own context: the caller gets the IKX_Target pointer with a reference added.
  STDMETHODIMP GetContext(IUnknown** context) override {
    if (!context) return E_POINTER;
    *context = static_cast<IKX_Target*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDNAEntries(IKcObjectList** entries) override {
    if (!entries) return E_POINTER;
    *entries = nullptr;
    // The list is made on the first request and then shared, so later callers see what earlier
    // ones added. After SetDNAEntries with null the next request makes a new list.
    if (!m_entries && FAILED(KcObjectListCreate(&m_entries))) return E_OUTOFMEMORY;
    *entries = m_entries;
    // The member keeps its reference and the caller gets one of its own to release.
    m_entries->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetDNAEntries(IKcObjectList* entries) override {
    // The new list gets its reference before the old one is released. When the same list is set
    // again, the other order could destroy it in between.
    if (entries) entries->AddRef();
    if (m_entries) m_entries->Release();
    m_entries = entries;
    return S_OK;
  }

 private:
  LONG m_references = 1;  // lives for the run
  IKcObjectList* m_entries = nullptr;
};

// The target is made on first use and is not deleted, so no destructor runs at exit while
// kxnetmeta.dll may still hold a reference. The entries all share this one target and its list.
StandInTarget& Target() {
  static StandInTarget* target = new StandInTarget();
  return *target;
}

// The entry of the latest --netmeta entry or again that yielded one, with one reference held.
// --netmeta enumerate works on it.
IKX_DNTargetDNAEntry* g_lastEntry = nullptr;
// Keyed by the path as WinePathOf returns it, compared exactly, so two spellings of one file count
// as two. Filled by --netmeta entry and looked up by again.
std::map<std::wstring, IKX_DNTargetDNAEntry*> g_entryOfFile;  // one reference each

// A property counts as present when the read succeeds and hands back a string object, even an
// empty one. An object without a property set has none.
bool HasProperty(IUnknown* object, const wchar_t* name) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return false;
  IKcString* key = nullptr;
  IKcString* value = nullptr;
  // The order of the tests matters: the key must exist before it is used, and value is tested last
  // because a call may succeed without giving a string.
  const bool has = SUCCEEDED(KcStringCreate(name, &key)) && SUCCEEDED(set->GetPropertyAsString(key, &value)) && value;
  if (value) value->Release();
  if (key) key->Release();
  set->Release();
  return has;
}

// Prints a type as one line, then its methods, variables, enumeration elements and nested types
// two spaces deeper, the nested ones by recursion. The caller keeps its reference to type. Names
// go through Text first, so a missing one is shown like an empty one.
void PrintType(IMT_TypeQuery* type, const std::wstring& indent, int depth) {
  IKcString *qualified = nullptr, *name = nullptr, *library = nullptr;
  type->GetQualifiedName(&qualified);
  type->GetName(&name);
  type->GetLibraryName(&library);
  // The fields are separated by tabs: qualified name, name, library, and then Enum or Struct if it
  // applies. Text has copied the characters, so the three strings can be released right after.
  std::wstring line = indent + L"type " + ShownText(Text(qualified).c_str()) + L'\t' + ShownText(Text(name).c_str()) +
                      L'\t' + ShownText(Text(library).c_str());
  for (IKcString* text : {qualified, name, library})
    if (text) text->Release();
  // Enum is tested first, so a type with both properties is shown as Enum.
  if (HasProperty(type, L"Enum")) line += L"\tEnum";
  else if (HasProperty(type, L"Struct")) line += L"\tStruct";
  HostLine(line);
  const std::wstring deeper = indent + L"  ";
  IEnumUnknown* members = nullptr;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  if (SUCCEEDED(type->GetMethods(IID_IMT_MethodQuery, &members)) && members) {
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
      IKcString* signature = nullptr;
      // The members were asked for as IID_IMT_MethodQuery, so the pointer is taken to be that
      // interface already and only its static type changes. A different IID in the GetMethods call
      // would make this cast wrong.
      static_cast<IMT_MethodQuery*>(static_cast<void*>(member))->GetDisplaySignature(&signature);
      HostLine(deeper + L"method " + ShownText(Text(signature).c_str()));
      if (signature) signature->Release();
      member->Release();
      member = nullptr;
    }
    members->Release();
    // Cleared because the same variable receives the next enumeration. A call that succeeds
    // without setting it would otherwise leave the released pointer to be walked again.
    members = nullptr;
  }
  if (SUCCEEDED(type->GetVariables(IID_IMT_VariableQuery, &members)) && members) {
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
      IKcString* variable = nullptr;
      // As with the methods, this cast depends on the IID passed to GetVariables.
      static_cast<IMT_VariableQuery*>(static_cast<void*>(member))->GetName(&variable);
      HostLine(deeper + L"var " + ShownText(Text(variable).c_str()));
      if (variable) variable->Release();
      member->Release();
      member = nullptr;
    }
    members->Release();
    members = nullptr;
  }
  int32_t count = 0;
  // The count sizes the vector below, so zero, negative and implausibly large answers are passed
  // over and print no elements.
  if (SUCCEEDED(type->GetNumEnumElements(&count)) && count > 0 && count <= 1000000) {
    std::vector<MT_EnumElement> elements(static_cast<size_t>(count), MT_EnumElement{nullptr, 0});
    if (SUCCEEDED(type->GetEnumerations(count, elements.data())))
      for (const MT_EnumElement& element : elements)
        HostLine(deeper + L"enum " + ShownText(Text(element.name).c_str()) + L'=' + std::to_wstring(element.value));
  }
  // The limit ends the recursion if types nest in a cycle or very deeply. The outermost type has
  // depth 0, so types down to depth 64 are printed, but not what is nested in those.
  if (depth < 64 && SUCCEEDED(type->GetNestedTypes(IID_IMT_TypeQuery, &members)) && members) {
    while (members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
      PrintType(static_cast<IMT_TypeQuery*>(static_cast<void*>(member)), deeper, depth + 1);
      member->Release();
      member = nullptr;
    }
    members->Release();
  }
}

// The number of members of an enumeration, or -1 without one.
int Count(IEnumUnknown* members) {
  if (!members) return -1;
  int count = 0;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  // The count comes from walking to the end, with each member released as it passes.
  while (members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
    member->Release();
    member = nullptr;
    ++count;
  }
  // The walk has used up the enumeration. The entry operation prints the count first and then goes
  // through the same enumeration for the types, which would find nothing without this.
  members->Reset();
  return count;
}

// Takes the file name without its folder and last extension: "Z:\lib\Foo.Bar.dll" gives "Foo.Bar".
// Both kinds of slash count as separators.
std::wstring DefaultName(const std::wstring& file) {
  const size_t slash = file.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  // A dot in first position is part of the name, so ".config" stays whole instead of becoming
  // empty.
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

// The entry comes back with a reference that the caller must release or keep. Callers preset
// *entry to null and test it as well as the status.
HRESULT MakeEntry(const std::wstring& file, const std::wstring& name, IKX_DNTargetDNAEntry** entry) {
  auto create = Export<KX_CreateDNTargetDNAEntryFn>("KX_CreateDNTargetDNAEntry");
  IKcString *nameText = nullptr, *fileText = nullptr;
  KcStringCreate(name.c_str(), &nameText);
  KcStringCreate(file.c_str(), &fileText);
  // The cast picks the IKX_Target base of the target. The call takes the name before the file, the
  // reverse of this function's own parameters.
  const HRESULT result = create(static_cast<IKX_Target*>(&Target()), nameText, fileText, entry);
  if (fileText) fileText->Release();
  if (nameText) nameText->Release();
  return result;
}

}  // namespace

// Carries out one --meta step. Objects live on between steps in g_objects and g_current: new makes
// one current, use switches to another, and call runs an operation on the current one.
void MetaOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OP");
  if (operation == L"new") {
    const std::wstring kind = TakeArgument(args, next, L"type|method|var");
    IUnknown* object = nullptr;
    // Stays in place only for an unknown kind, which ends in Fail below.
    HRESULT result = E_INVALIDARG;
    if (kind == L"type")
      result = Export<KX_CreateTypeModifyFn>("CreateTypeModify")(reinterpret_cast<IMT_TypeModify**>(&object));
    else if (kind == L"method")
      result = Export<KX_CreateMethodModifyFn>("CreateMethodModify")(reinterpret_cast<IMT_MethodModify**>(&object));
    else if (kind == L"var")
      result =
          Export<KX_CreateVariableModifyFn>("CreateVariableModify")(reinterpret_cast<IMT_VariableModify**>(&object));
    else Fail(L"--meta new: type, method or var, not " + kind);
    // Registers the new object before its creation reference is released, so the table keeps it
    // alive. If nothing was created the name is "null" and the current object stays as it was.
    const std::wstring name = Handle(object);
    if (object) {
      object->Release();
      // Skips the # and reads the number: "#3" makes object 3 current.
      g_current = static_cast<size_t>(_wtoi(name.c_str() + 1));
    }
    HostLine(HexCode(static_cast<uint32_t>(result)) + L' ' + name);
  } else if (operation == L"use") {
    const std::wstring name = TakeArgument(args, next, L"#N");
    // Object accepts "-" as null, but the current object must be a real one, so null is refused
    // here.
    if (!Object(name)) Fail(L"--meta use: #N");
    g_current = static_cast<size_t>(_wtoi(name.c_str() + 1));
  } else if (operation == L"call") {
    const std::wstring what = TakeArgument(args, next, L"IFACE.OP");
    const size_t dot = what.find(L'.');
    if (dot == std::wstring::npos) Fail(L"--meta call: IFACE.OP, not " + what);
    if (g_current == 0) Fail(L"--meta call: no current object (--meta new first)");
    // The part before the first dot chooses the interface: "TypeQuery.GetName" asks for TypeQuery.
    // The whole text is the key of the operation table.
    const IID iid = InterfaceId(what.substr(0, dot));
    void* part = nullptr;
    // This asks for the exact interface that the operation's cast expects. The reference it adds
    // is released after the call.
    HRESULT result = g_objects[g_current - 1]->QueryInterface(iid, &part);
    // The call shares next, so the arguments the operation takes are already passed over when this
    // function returns.
    Call call{args, next, {}};
    if (SUCCEEDED(result) && part) {
      // The name is looked up only once the object has answered the interface. For an object that
      // does not, a misspelt operation shows the interface's failure status instead of ending in
      // Fail.
      const auto found = Operations().find(what);
      if (found == Operations().end()) Fail(L"--meta call: no operation " + what);
      result = found->second(static_cast<IUnknown*>(part), call);
      static_cast<IUnknown*>(part)->Release();
    } else {
      // The object does not answer the interface: the operation's arguments are skipped.
      while (HasArgument(args, next)) ++next;
    }
    // The status comes first, in hexadecimal. The value follows only on success and when the
    // operation set one, so the presets of a failed call are not printed.
    HostLine(HexCode(static_cast<uint32_t>(result)) + (FAILED(result) || call.value.empty() ? L"" : L" " + call.value));
  } else {
    Fail(L"--meta: unknown operation " + operation);
  }
}

// Carries out one --netmeta step. entry makes an entry for a file and prints its types, again
// makes one more and says whether it is the same object, and enumerate asks the last entry for the
// members of a kind.
void NetMetaOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OP");
  if (operation == L"entry" || operation == L"again") {
    const std::wstring file = WinePathOf(TakeArgument(args, next, L"FILE"));
    // NAME may be left out. The file's own name without folder and extension then serves.
    const std::wstring name = HasArgument(args, next) ? TakeArgument(args, next, L"NAME") : DefaultName(file);
    IKX_DNTargetDNAEntry* entry = nullptr;
    const HRESULT result = MakeEntry(file, name, &entry);
    if (operation == L"again") {
      const auto known = g_entryOfFile.find(file);
      // Comparing addresses is enough because the map holds a reference: the earlier entry is
      // still alive, so a different object cannot have its address. A file without an earlier
      // entry counts as new.
      const bool same = entry && known != g_entryOfFile.end() && known->second == entry;
      HostLine(HexCode(static_cast<uint32_t>(result)) + (same ? L" same" : L" new"));
    }
    if (!entry) {
      // -1 stands where the number of types would be, the same value Count gives without an
      // enumeration. The last entry stays as it was.
      if (operation == L"entry") HostLine(HexCode(static_cast<uint32_t>(result)) + L" -1");
      return;
    }
    // The reference from MakeEntry passes to g_lastEntry, so the previous entry's reference is
    // given back first. If both are the same object, the new reference keeps it alive through this
    // release.
    if (g_lastEntry) g_lastEntry->Release();
    g_lastEntry = entry;
    // The map is left alone, so a later again still compares with the entry that --netmeta entry
    // recorded.
    if (operation == L"again") return;
    // A file seen for the first time gets a null slot here, which the release below passes over.
    auto& kept = g_entryOfFile[file];
    // The map needs a reference of its own beside that of g_lastEntry. It is taken before the old
    // one is released, because both may be the same entry.
    entry->AddRef();
    if (kept) kept->Release();
    kept = entry;
    IEnumUnknown* types = nullptr;
    if (FAILED(entry->Enumerate(1, &types))) types = nullptr;
    // Count rewinds the enumeration, so the loop below starts at the first type again.
    HostLine(HexCode(static_cast<uint32_t>(result)) + L' ' + std::to_wstring(Count(types)));
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    while (types && types->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
      IMT_TypeQuery* type = nullptr;
      // Enumerate was given no IID, so members are asked for the type interface instead of being
      // cast as in PrintType. Members without it are counted above but not printed.
      if (SUCCEEDED(member->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) && type) {
        PrintType(type, L"", 0);
        type->Release();
      }
      member->Release();
      member = nullptr;
    }
    if (types) types->Release();
  } else if (operation == L"enumerate") {
    const long kind = TakeNumber(args, next, L"K");
    // Before the first successful entry or again there is nothing to ask.
    if (!g_lastEntry) Fail(L"--netmeta enumerate: no entry (--netmeta entry first)");
    IEnumUnknown* members = nullptr;
    const HRESULT result = g_lastEntry->Enumerate(static_cast<int32_t>(kind), &members);
    // A missing enumeration is printed as -1 and an empty one as 0, after the status.
    HostLine(HexCode(static_cast<uint32_t>(result)) + L' ' + std::to_wstring(Count(members)));
    if (members) members->Release();
  } else {
    Fail(L"--netmeta: unknown operation " + operation);
  }
}

}  // namespace kxdevhost
