// The object and function information model: its build over the run-time's class model,
// the deployability rule, the type tables, the counts and the merge of saved settings.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kxdevcore/kxdevcore_generators.h"
#include "kxlibrary/kxlibformat.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "model/ws_model.h"

using kxmg::ModelText;

namespace {

const wchar_t* const kSimpleTypes[] = {
    L"boolean", L"blob",         L"byte",     L"character", L"integer", L"unsignedinteger",
    L"long",    L"unsignedlong", L"longlong", L"decimal",   L"real",    L"double",
    L"string",  L"Time",         L"Date",     L"Datetime"};

const wchar_t* const kEnumeratedTypes[] = {L"accessiblerole",
                                           L"alignment",
                                           L"argcallingconvention",
                                           L"arrangeopen",
                                           L"arrangetypes",
                                           L"band",
                                           L"border",
                                           L"borderstyle",
                                           L"button",
                                           L"charset",
                                           L"clipboardformat",
                                           L"connectprivilege",
                                           L"converttype",
                                           L"cputypes",
                                           L"direction",
                                           L"displaysizemode",
                                           L"dragmodes",
                                           L"gvbuffer",
                                           L"gvconflictresolution",
                                           L"gvitemstatus",
                                           L"encoding",
                                           L"errorreturn",
                                           L"exceptionaction",
                                           L"fileaccess",
                                           L"filelock",
                                           L"filemode",
                                           L"filetype",
                                           L"fillpattern",
                                           L"fontcharset",
                                           L"fontfamily",
                                           L"fontpitch",
                                           L"graxisdatatype",
                                           L"grcolortype",
                                           L"grdatatype",
                                           L"grgraphtype",
                                           L"grlegendtype",
                                           L"grobjecttype",
                                           L"grresettype",
                                           L"grroundtotype",
                                           L"grscaletype",
                                           L"grscalevalue",
                                           L"grsorttype",
                                           L"grsymboltype",
                                           L"grtictype",
                                           L"helpcommand",
                                           L"htickmarks",
                                           L"icon",
                                           L"inkcollectionmode",
                                           L"inkcompressionmode",
                                           L"inkeditstatus",
                                           L"inkmode",
                                           L"inkpentip",
                                           L"inkpersistenceformat",
                                           L"inkpiceditmode",
                                           L"inkpicstatus",
                                           L"keycode",
                                           L"languageid",
                                           L"languagesortid",
                                           L"libdirtype",
                                           L"libexporttype",
                                           L"libimporttype",
                                           L"linestyle",
                                           L"listviewview",
                                           L"location",
                                           L"mailfiletype",
                                           L"maillogonoption",
                                           L"mailreadoption",
                                           L"mailrecipienttype",
                                           L"mailreturncode",
                                           L"maskdatatype",
                                           L"menuitemtype",
                                           L"menumergeoption",
                                           L"metadatatype",
                                           L"moncaldisplaystate",
                                           L"moncalrepeattype",
                                           L"object",
                                           L"olefunctioncalltype",
                                           L"omactivatetype",
                                           L"omactivation",
                                           L"omcontentsallowed",
                                           L"omdisplaytype",
                                           L"omlinkupdateoptions",
                                           L"ostypes",
                                           L"paragraphsetting",
                                           L"parmtype",
                                           L"kxtypes",
                                           L"pdfmethod",
                                           L"pointer",
                                           L"profileroutinekind",
                                           L"registryvaluetype",
                                           L"rowfocusind",
                                           L"saveastype",
                                           L"savemetadata",
                                           L"scriptkind",
                                           L"seektype",
                                           L"setpostype",
                                           L"sizemode",
                                           L"spacing",
                                           L"sqlpreviewfunction",
                                           L"sqlpreviewtype",
                                           L"stgreadmode",
                                           L"stgsharemode",
                                           L"tabposition",
                                           L"textcase",
                                           L"textstyle",
                                           L"timerkind",
                                           L"toolbaralignment",
                                           L"traceactivity",
                                           L"tracecategory",
                                           L"treenavigation",
                                           L"trigevent",
                                           L"typecategory",
                                           L"userobjects",
                                           L"valschemetype",
                                           L"varaccess",
                                           L"variablecardinalitytype",
                                           L"variablekind",
                                           L"vtextalign",
                                           L"vtickmarks",
                                           L"weekday",
                                           L"windowstate",
                                           L"windowtype",
                                           L"writemode"};
static_assert(sizeof(kSimpleTypes) / sizeof(kSimpleTypes[0]) == 16, "sixteen simple types");
static_assert(sizeof(kEnumeratedTypes) / sizeof(kEnumeratedTypes[0]) == 123, "123 enumerated types");

// The module-wide name lists of the most recent build.
std::vector<CKX_String>& StructureNames() {
  static std::vector<CKX_String> names;
  return names;
}
std::vector<CKX_String>& NVONames() {
  static std::vector<CKX_String> names;
  return names;
}

bool SameNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a ? a : L"", b ? b : L"") == 0; }

// Equal without regard to the case of the letters A-Z (the type names are ASCII; the C
// library's comparison folds no more than these either).
bool SameNoCaseAscii(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x + 32);
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y + 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

bool InTable(const wchar_t* name, const wchar_t* const* table, size_t count) {
  if (!name) return false;
  for (size_t i = 0; i < count; ++i)
    if (SameNoCaseAscii(name, table[i])) return true;
  return false;
}

bool InList(const wchar_t* name, const std::vector<CKX_String>& list) {
  if (!name) return false;
  for (const CKX_String& s : list)
    if (SameNoCaseAscii(name, ModelText(s))) return true;
  return false;
}

bool IsAny(const wchar_t* type) { return type && SameNoCaseAscii(type, L"any"); }

// The current target's kind through the context's services; false when it cannot be asked.
bool TargetKind(SyIdeContext* context, int* kind) {
  ISyTarget* target = kxmg::CurrentTarget(context);
  if (!target) return false;
  const bool asked = SUCCEEDED(target->GetKind(kind));
  target->Release();
  return asked;
}

}  // namespace

namespace {

bool NoClass(uint32_t handle) { return (handle >> 16) == 0xC000; }

// What the rule asks once per build (whether any may be returned) and once per class (the
// root of its hierarchy).
struct RuleState {
  bool anyAllowed = false;
  uint32_t top = 0;       // the hierarchy's topmost class; the class itself when it has no ancestor
  bool building = false;  // within a build: the root's member answers are kept until it ends
};

bool AnyAllowed(SyIdeContext* context) {
  int kind = -1;
  return TargetKind(context, &kind) && kind == WS_TARGET_KIND_ANY_RETURN;
}

uint32_t TopClass(RtSession* session, uint32_t classHandle) {
  uint32_t top = classHandle;
  for (int depth = 0; session && depth < 256; ++depth) {
    const uint32_t next = RtNextClass(session, top);
    if (NoClass(next) || next == top) break;
    top = next;
  }
  return top;
}

// The texts that repeat over a build's functions (names, types, signatures and prototypes:
// an inherited function repeats its ancestor's in every descendant), one string object each,
// shared by their holders; each is found by a view of its object's own text, which the table's
// holder keeps. The build empties the table when it ends.
std::unordered_map<std::wstring_view, CKX_String>& SharedTexts() {
  static std::unordered_map<std::wstring_view, CKX_String> texts;
  return texts;
}

CKX_String Shared(const wchar_t* text) {
  if (!text) return CKX_String();
  auto& texts = SharedTexts();
  auto found = texts.find(std::wstring_view(text));
  if (found != texts.end()) return found->second;
  CKX_String made(text);
  const wchar_t* kept = made.GetText();
  if (kept) texts.emplace(std::wstring_view(kept), made);
  return made;
}

// The root class's member answers of a build, by the root's handle and the function's name:
// the classes of a library mostly share their root and their functions' names.
struct MemberKey {
  uint32_t top;
  std::wstring_view name;
};
struct MemberHash {
  using is_transparent = void;
  size_t operator()(const std::pair<uint32_t, std::wstring>& key) const {
    return (*this)(MemberKey{key.first, key.second});
  }
  size_t operator()(const MemberKey& key) const { return std::hash<std::wstring_view>()(key.name) ^ key.top; }
};
struct MemberEqual {
  using is_transparent = void;
  static MemberKey View(const std::pair<uint32_t, std::wstring>& key) { return {key.first, key.second}; }
  static MemberKey View(const MemberKey& key) { return key; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const MemberKey x = View(a), y = View(b);
    return x.top == y.top && x.name == y.name;
  }
};
std::unordered_map<std::pair<uint32_t, std::wstring>, bool, MemberHash, MemberEqual>& RootMembers() {
  static std::unordered_map<std::pair<uint32_t, std::wstring>, bool, MemberHash, MemberEqual> members;
  return members;
}

// Whether the root class has a member of the name, asked once per build for each root and name.
bool RootHasMember(RtSession* session, uint32_t top, const wchar_t* name) {
  auto& members = RootMembers();
  const MemberKey key{top, name};
  auto found = members.find(key);
  if (found != members.end()) return found->second;
  const bool has = RtClassHasVariable(session, top, name) != 0;
  members.emplace(std::make_pair(top, std::wstring(name)), has);
  return has;
}

// The rule over a script of the class whose name is known.
bool Deployable(const RuleState& state, RtSession* session, uint32_t classHandle, const wchar_t* name, int32_t access,
                const wchar_t* externalLibrary, const RtPrototypeArg* args, uint32_t argCount,
                const wchar_t* returnType, uint8_t* needsBinding) {
  if (needsBinding) *needsBinding = 0;
  if (access != 0 || externalLibrary) return false;
  // A function the root class of the hierarchy already has is one of the system's own.
  if (session && state.top != classHandle && name &&
      (state.building ? RootHasMember(session, state.top, name) : RtClassHasVariable(session, state.top, name) != 0))
    return false;
  for (uint32_t i = 0; i < argCount; ++i) {
    if (!args) return false;
    const RtPrototypeArg& a = args[i];
    if (a.bounds && std::wcschr(a.bounds, L',')) return false;
    if (!IsSimpleTypeName(a.type) && !IsStructureOrNVOName(a.type) && !IsEnumeratedTypeName(a.type)) return false;
  }
  const bool typed =
      IsSimpleTypeName(returnType) || IsStructureOrNVOName(returnType) || IsEnumeratedTypeName(returnType);
  if (!typed && !(IsAny(returnType) && state.anyAllowed) && !IsNoValueType(returnType)) return false;
  if (needsBinding && IsAny(returnType) && state.anyAllowed) *needsBinding = 1;
  return true;
}

// The prototype text's room, taken once: the formatter writes into it for every function.
wchar_t* FormatBuffer() {
  static wchar_t buffer[PL_FORMAT_FUNCTION_ROOM];
  return buffer;
}

// The prototypes formatted in a build, by what they are made of: the shared objects of the
// name, the return type and each argument's name, type and bounds (within a build one object
// stands for one text) and each argument's passing mode and array mark. The build empties
// the table when it ends.
struct PartsHash {
  using is_transparent = void;
  size_t operator()(std::span<const uintptr_t> parts) const {
    size_t h = parts.size();
    for (uintptr_t part : parts) h = (h ^ part) * 16777619u;
    return h;
  }
};
struct PartsEqual {
  using is_transparent = void;
  bool operator()(std::span<const uintptr_t> a, std::span<const uintptr_t> b) const {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};
std::unordered_map<std::vector<uintptr_t>, CKX_String, PartsHash, PartsEqual>& Prototypes() {
  static std::unordered_map<std::vector<uintptr_t>, CKX_String, PartsHash, PartsEqual> prototypes;
  return prototypes;
}

// The parts of a function's prototype from its holders; false when a text that is there has
// no object (its string was not made), so that the parts do not tell it apart.
bool PrototypeParts(const RtScriptPrototype& p, const FuncInfo& f, std::vector<uintptr_t>& parts) {
  auto add = [&parts](const wchar_t* text, const CKX_String& held) {
    parts.push_back(reinterpret_cast<uintptr_t>(held.GetObject()));
    return !text || held.GetText();
  };
  parts.clear();
  bool whole = add(p.name, f.name) && add(p.return_type, f.returnType);
  for (uint32_t i = 0; whole && i < p.arg_count; ++i) {
    const ArgInfo& a = f.args[i];
    whole = add(p.args[i].name, a.name) && add(p.args[i].type, a.type) && add(p.args[i].bounds, a.bounds);
    parts.push_back(static_cast<uintptr_t>(p.args[i].pass_mode));
    parts.push_back(static_cast<uintptr_t>(p.args[i].is_array));
  }
  return whole;
}

// The display prototype of the function: the formatter's text, with " returns (none)" added
// when it names no return type.
CKX_String FormatPrototype(SyIdeContext* context, const RtScriptPrototype& p) {
  wchar_t* buffer = FormatBuffer();
  PL_UtilFormatFunction(context, buffer, p.name, p.arg_count, p.args, p.return_type);
  if (std::wcsstr(buffer, L"returns")) return Shared(buffer);
  std::wstring prototype = buffer;
  prototype += L" returns (none)";
  return Shared(prototype.c_str());
}

// The function's prototype, formatted once per build for the same parts.
CKX_String Prototype(SyIdeContext* context, const RtScriptPrototype& p, const FuncInfo& f) {
  static std::vector<uintptr_t> parts;
  if (!PrototypeParts(p, f, parts)) return FormatPrototype(context, p);
  auto& prototypes = Prototypes();
  auto found = prototypes.find(std::span<const uintptr_t>(parts));
  if (found != prototypes.end()) return found->second;
  CKX_String made = FormatPrototype(context, p);
  prototypes.emplace(parts, made);
  return made;
}

// The default namespace's text, made once and shared by every object's holder.
const CKX_String& DefaultNamespace() {
  static const CKX_String text(WS_DEFAULT_NAMESPACE);
  return text;
}

// Fills a function from a script of the class; false when it is not kept.
bool FillFunction(SyIdeContext* context, const RuleState& state, uint32_t handle, uint32_t script, FuncInfo& f) {
  RtSession* session = context->session;
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, script);
  if (!p) return false;
  uint8_t needsBinding = 0;
  bool kept = Deployable(state, session, handle, p->name, p->access, p->external_library, p->args, p->arg_count,
                         p->return_type, &needsBinding);
  if (kept) {
    try {
      f.needsBinding = needsBinding;
      f.name = Shared(p->name);
      f.returnType = Shared(p->return_type);
      f.messageName = f.name;  // the same text, shared
      f.inherited = p->inherited == 1 ? 1 : 0;
      wchar_t* signature = RtScriptSource(session, handle, script);
      f.signature = Shared(signature ? signature : L"");
      if (signature) RtSessionFree(session, signature);
      f.argCount = static_cast<int32_t>(p->arg_count);
      f.args.resize(p->arg_count);
      for (uint32_t i = 0; i < p->arg_count; ++i) {
        ArgInfo& a = f.args[i];
        a.name = Shared(p->args[i].name);
        a.type = Shared(p->args[i].type);
        a.passingMode = p->args[i].pass_mode;
        a.isArray = p->args[i].is_array;
        a.bounds = Shared(p->args[i].bounds);
      }
      f.prototype = Prototype(context, *p, f);
    } catch (...) {
      kept = false;
    }
  }
  RtSessionFree(session, p);
  return kept;
}

// Fills an object from a class name of the library; false when it is not kept.
bool FillObject(SyIdeContext* context, bool anyAllowed, KXLInfo* kxl, const CKX_String& libraryText,
                const CKX_String& name, NVOInfo& o) {
  const wchar_t* library = ModelText(libraryText);
  RtSession* session = context->session;
  const uint32_t handle = FindLibraryClass(session, library, ModelText(name));
  if (NoClass(handle) || (handle & 0xFFFF) == 0xFFFF) return false;
  if (RtClassIsAutoInstantiate(session, handle) == 1) return false;
  RtScriptList* scripts = RtListClassScripts(session, handle, 1 | RT_SCRIPTS_INHERITED, 1);
  if (!scripts) return false;
  RuleState state;
  state.anyAllowed = anyAllowed;
  state.top = TopClass(session, handle);
  state.building = true;
  try {
    o.funcs.resize(scripts->count);
    size_t kept = 0;
    for (uint32_t i = 0; i < scripts->count; ++i) {
      // Filled where it stands; a function not kept leaves its place to the next one.
      if (FillFunction(context, state, handle, scripts->scripts[i], o.funcs[kept])) {
        ++kept;
      } else {
        o.funcs[kept] = FuncInfo();
      }
    }
    o.funcs.resize(kept);
  } catch (...) {
    o.funcs.clear();
  }
  RtSessionFree(session, scripts);
  o.funcCount = static_cast<int32_t>(o.funcs.size());
  if (o.funcs.empty()) return false;
  o.name = name;
  o.kxl = kxl;
  o.context = context;
  o.webServiceName = name;  // the texts are shared by the holders until one is changed
  o.targetNamespace = DefaultNamespace();
  o.libraryName = libraryText;
  return true;
}

// Fills a library from the names of its non-visual objects, in the iterator's order; false
// when it holds no deployable object.
bool FillLibrary(SyIdeContext* context, bool anyAllowed, const wchar_t* library, const std::vector<CKX_String>& found,
                 KXLInfo& l) {
  if (found.empty()) return false;
  const CKX_String path(library);
  l.nvos.resize(found.size());
  size_t kept = 0;
  for (const CKX_String& name : found) {
    NVOInfo o;
    if (FillObject(context, anyAllowed, &l, path, name, o)) l.nvos[kept++] = std::move(o);
  }
  l.nvos.resize(kept);
  l.nvoCount = static_cast<int32_t>(kept);
  if (kept == 0) return false;
  l.libraryName = path;
  l.context = context;
  return true;
}

}  // namespace

bool IsSimpleTypeName(const wchar_t* name) { return InTable(name, kSimpleTypes, 16); }

bool IsEnumeratedTypeName(const wchar_t* name) {
  return InTable(name, kEnumeratedTypes, sizeof(kEnumeratedTypes) / sizeof(kEnumeratedTypes[0]));
}

bool IsStructureOrNVOName(const wchar_t* name) { return InList(name, StructureNames()) || InList(name, NVONames()); }

bool IsNoValueType(const wchar_t* type) { return type && SameNoCaseAscii(type, WS_NO_VALUE_TYPE); }

const wchar_t* const* SimpleTypeNames(int* count) {
  if (count) *count = 16;
  return kSimpleTypes;
}

const std::vector<CKX_String>& ModelStructureNames() { return StructureNames(); }
const std::vector<CKX_String>& ModelNVONames() { return NVONames(); }

bool CanFunctionDeployAsWebServiceMethod(SyIdeContext* context, uint32_t classHandle, uint32_t script, int32_t access,
                                         const wchar_t* externalLibrary, const RtPrototypeArg* args, uint32_t argCount,
                                         const wchar_t* returnType, uint8_t* needsBinding) {
  RtSession* session = context ? context->session : nullptr;
  RuleState state;
  state.anyAllowed = AnyAllowed(context);
  state.top = TopClass(session, classHandle);
  // The script's name, for the root class's member test.
  std::wstring name;
  if (session && state.top != classHandle && access == 0 && !externalLibrary) {
    if (RtScriptPrototype* p = RtGetScriptPrototype(session, classHandle, script)) {
      name = p->name ? p->name : L"";
      RtSessionFree(session, p);
    }
  }
  return Deployable(state, session, classHandle, name.empty() ? nullptr : name.c_str(), access, externalLibrary, args,
                    argCount, returnType, needsBinding);
}

NVOsInfo* BuildNVOsInfo(SyIdeContext* context) {
  auto* model = new (std::nothrow) NVOsInfo;
  if (!model) return nullptr;
  model->context = context;
  StructureNames().clear();
  NVONames().clear();
  RtSession* session = context ? context->session : nullptr;
  if (!session) return model;
  RtSessionRefresh(session);
  try {
    int count = 0;
    wchar_t** libraries = RtGetLibraryList(session, &count);
    std::vector<std::wstring> paths;
    for (int i = 0; libraries && i < count; ++i) paths.emplace_back(libraries[i] ? libraries[i] : L"");
    if (libraries) RtSessionFree(session, libraries);
    // Each library's object names, walked once: the module-wide lists take them all, and the
    // library's objects are filled from its own.
    std::vector<CKX_String> structures, objects;
    std::vector<std::vector<CKX_String>> perLibrary(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      KXIClassNameIterator* names = kxmg::ClassNameIterator(L"NonVisualObject", paths[i].c_str());
      kxmg::EachClassName(names, [&](const wchar_t* name) { perLibrary[i].emplace_back(name); });
      if (names) names->Release();
      objects.insert(objects.end(), perLibrary[i].begin(), perLibrary[i].end());
      names = kxmg::ClassNameIterator(L"Structure", paths[i].c_str());
      kxmg::EachClassName(names, [&](const wchar_t* name) { structures.emplace_back(name); });
      if (names) names->Release();
    }
    StructureNames() = std::move(structures);
    NVONames() = std::move(objects);
    const bool anyAllowed = AnyAllowed(context);
    model->kxls.resize(paths.size());
    size_t kept = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::wstring& path = paths[i];
      KXLInfo& l = model->kxls[kept];
      if (FillLibrary(context, anyAllowed, path.c_str(), perLibrary[i], l)) {
        ++kept;
      } else {
        l = KXLInfo();
      }
    }
    model->kxls.resize(kept);
    SharedTexts().clear();
    RootMembers().clear();
    Prototypes().clear();
    // The objects point at their libraries where these finally stand.
    for (KXLInfo& l : model->kxls)
      for (NVOInfo& o : l.nvos) o.kxl = &l;
  } catch (...) {
    model->kxls.clear();
    SharedTexts().clear();
    RootMembers().clear();
    Prototypes().clear();
  }
  model->kxlCount = static_cast<int32_t>(model->kxls.size());
  return model;
}

void FreeNVOsInfo(NVOsInfo* model) { delete model; }

int32_t CountSelectedFuncs(const NVOInfo* nvo) {
  if (!nvo) return 0;
  int32_t n = 0;
  for (const FuncInfo& f : nvo->funcs) n += f.selected == 1 ? 1 : 0;
  return n;
}

int32_t CountNVOs(const NVOsInfo* model) {
  if (!model) return 0;
  int32_t n = 0;
  for (const KXLInfo& l : model->kxls) n += static_cast<int32_t>(l.nvos.size());
  return n;
}

int32_t CountNVOsWithSelection(const NVOsInfo* model) {
  if (!model) return 0;
  int32_t n = 0;
  for (const KXLInfo& l : model->kxls)
    for (const NVOInfo& o : l.nvos) n += CountSelectedFuncs(&o) != 0 ? 1 : 0;
  return n;
}

namespace {

bool MergeObject(NVOInfo& m, const NVOInfo& s) {
  if (std::wcscmp(ModelText(m.name), ModelText(s.name)) != 0 ||
      !SameNoCase(ModelText(s.libraryName), ModelText(m.libraryName)))
    return false;
  m.webServiceName = s.webServiceName;
  m.targetNamespace = s.targetNamespace;
  m.libraryName = s.libraryName;
  bool all = !s.funcs.empty();
  for (FuncInfo& f : m.funcs) {
    const FuncInfo* match = nullptr;
    for (const FuncInfo& g : s.funcs)
      if (std::wcscmp(ModelText(g.name), ModelText(f.name)) == 0 &&
          std::wcscmp(ModelText(g.signature), ModelText(f.signature)) == 0) {
        match = &g;
        break;
      }
    if (!match) {
      all = false;
      continue;
    }
    f.messageName = match->messageName;
    f.selected = match->selected;
    f.returnBinding = match->returnBinding;
    if (match->argCount != -1)
      for (size_t i = 0; i < f.args.size() && i < match->args.size(); ++i) f.args[i].binding = match->args[i].binding;
  }
  return all;
}

}  // namespace

bool ApplySavedNVO(NVOsInfo* model, const NVOInfo& saved) {
  if (!model) return false;
  for (KXLInfo& l : model->kxls)
    for (NVOInfo& o : l.nvos)
      if (MergeObject(o, saved)) return true;
  return false;
}
