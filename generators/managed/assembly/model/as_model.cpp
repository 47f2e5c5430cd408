// The assembly generator's information model: its build over the run-time's class model
// (objects, functions, structures, the inheritance tree), pruning, the in-use rules, the
// used-type computation with the structures' closure, and the merge of saved settings.
#include "model/as_model.h"

#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "kxdevcore/kxdevcore_generators.h"
#include "kxlibrary/kxlibformat.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "mg_target_helpers.h"

using kxmg::ModelText;

namespace {

bool NoClass(uint32_t handle) { return (handle >> 16) == 0xC000 || (handle & 0xFFFF) == 0xFFFF; }

uint32_t TopClass(RtSession* session, uint32_t classHandle) {
  uint32_t top = classHandle;
  for (int depth = 0; depth < 256; ++depth) {
    const uint32_t next = RtNextClass(session, top);
    if (NoClass(next) || next == top) break;
    top = next;
  }
  return top;
}

wchar_t* FormatBuffer() {
  static wchar_t buffer[PL_FORMAT_FUNCTION_ROOM];
  return buffer;
}

// A function from a script of the class: public, scripted, and not one the hierarchy's root
// class already has; false when it is not kept. Argument and return types are not judged.
bool FillFunction(SyIdeContext* context, uint32_t top, uint32_t handle, uint32_t script, FuncInfo& f) {
  RtSession* session = context->session;
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, script);
  if (!p) return false;
  bool kept = p->access == 0 && !p->external_library &&
              !(top != handle && p->name && RtClassHasVariable(session, top, p->name) != 0);
  if (kept) {
    try {
      f.name.AssignText(nullptr, p->name ? p->name : L"");
      f.returnType.AssignText(nullptr, p->return_type ? p->return_type : L"");
      f.messageName = f.name;
      f.inherited = p->inherited == 1 ? 1 : 0;
      wchar_t* signature = RtScriptSource(session, handle, script);
      f.signature.AssignText(nullptr, signature ? signature : L"");
      if (signature) RtSessionFree(session, signature);
      f.argCount = static_cast<int32_t>(p->arg_count);
      f.args.resize(p->arg_count);
      for (uint32_t i = 0; i < p->arg_count && p->args; ++i) {
        ArgInfo& a = f.args[i];
        a.name.AssignText(nullptr, p->args[i].name ? p->args[i].name : L"");
        a.type.AssignText(nullptr, p->args[i].type ? p->args[i].type : L"");
        a.passingMode = p->args[i].pass_mode;
        a.isArray = p->args[i].is_array;
        a.bounds.AssignText(nullptr, p->args[i].bounds);
      }
      wchar_t* buffer = FormatBuffer();
      PL_UtilFormatFunction(context, buffer, p->name, p->arg_count, p->args, p->return_type);
      std::wstring prototype = buffer;
      if (prototype.find(L"returns") == std::wstring::npos) prototype += L" returns (none)";
      f.prototype.AssignText(nullptr, prototype.c_str());
    } catch (...) {
      kept = false;
    }
  }
  RtSessionFree(session, p);
  return kept;
}

// An object of the library: kept whenever its class is found, exposable functions or not.
bool FillObject(SyIdeContext* context, KXLInfo* kxl, const wchar_t* library, const wchar_t* name, NVOInfo& o,
                std::wstring& ancestor) {
  RtSession* session = context->session;
  const uint32_t handle = FindLibraryClass(session, library, name);
  if (NoClass(handle)) return false;
  const uint32_t next = RtNextClass(session, handle);
  const wchar_t* nextName = NoClass(next) ? nullptr : RtClassNameOf(session, next);
  ancestor = nextName ? nextName : L"";
  o.name.AssignText(nullptr, name);
  o.kxl = kxl;
  o.context = context;
  o.className = o.name;
  o.description.AssignText(nullptr, L"");
  RtScriptList* scripts = RtListClassScripts(session, handle, 1 | RT_SCRIPTS_INHERITED, 1);
  if (!scripts) return true;
  const uint32_t top = TopClass(session, handle);
  try {
    o.funcs.reserve(scripts->count);
    for (uint32_t i = 0; i < scripts->count; ++i) {
      FuncInfo f;
      if (FillFunction(context, top, handle, scripts->scripts[i], f)) o.funcs.push_back(std::move(f));
    }
  } catch (...) {
    o.funcs.clear();
  }
  RtSessionFree(session, scripts);
  o.funcCount = static_cast<int32_t>(o.funcs.size());
  return true;
}

// The library's objects and structures; false when it holds neither.
bool FillLibrary(SyIdeContext* context, const std::wstring& path, KXLInfo& l, std::vector<std::wstring>& ancestors) {
  std::vector<std::wstring> objects;
  KXIClassNameIterator* names = kxmg::ClassNameIterator(L"NonVisualObject", path.c_str());
  kxmg::EachClassName(names, [&](const wchar_t* name) { objects.emplace_back(name); });
  if (names) names->Release();
  l.nvos.reserve(objects.size());
  for (const std::wstring& name : objects) {
    NVOInfo o;
    std::wstring ancestor;
    if (FillObject(context, &l, path.c_str(), name.c_str(), o, ancestor)) {
      l.nvos.push_back(std::move(o));
      ancestors.push_back(std::move(ancestor));
    }
  }
  l.nvoCount = static_cast<int32_t>(l.nvos.size());
  names = kxmg::ClassNameIterator(L"Structure", path.c_str());
  uint32_t count = 0;
  if (names && SUCCEEDED(names->Count(&count)) && count > 0)
    kxmg::EachClassName(names, [&](const wchar_t* name) { l.structureNames.insert(name); });
  if (names) names->Release();
  if (l.nvos.empty() && l.structureNames.empty()) return false;
  l.libraryName.AssignText(nullptr, path.c_str());
  l.context = context;
  return true;
}

// Each object's ancestor (the names in the objects' order over the kept libraries), when the
// model holds an object of its name, becomes its parent.
void LinkTree(NVOsInfo* model, const std::vector<std::wstring>& ancestors) {
  size_t k = 0;
  for (int32_t i = 0; i < model->kxlCount; ++i)
    for (NVOInfo& o : model->kxls[i].nvos) {
      const std::wstring& name = ancestors[k++];
      NVOInfo* parent = name.empty() ? nullptr : FindNVOByName(model, name.c_str());
      if (!parent || parent == &o) continue;
      o.parent = parent;
      parent->children.push_back(&o);
    }
}

// The objects of the kept libraries by name, the first of each name in model order (as
// FindNVOByName finds it), for the walks that look up many names.
class ObjectIndex {
 public:
  explicit ObjectIndex(const NVOsInfo* model) {
    const int32_t kept = model->kxlCount < static_cast<int32_t>(model->kxls.size())
                             ? model->kxlCount
                             : static_cast<int32_t>(model->kxls.size());
    for (int32_t i = 0; i < kept; ++i)
      for (const NVOInfo& o : model->kxls[i].nvos) byName_.emplace(ModelText(o.name), const_cast<NVOInfo*>(&o));
  }
  NVOInfo* Find(const std::wstring& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::wstring, NVOInfo*> byName_;
};

bool SameFunction(const FuncInfo& a, const FuncInfo& b) {
  return std::wcscmp(ModelText(a.name), ModelText(b.name)) == 0 &&
         std::wcscmp(ModelText(a.signature), ModelText(b.signature)) == 0;
}

bool ChildHoldsInUse(const NVOInfo& nvo, const FuncInfo& function, int depth) {
  if (depth > 256) return false;
  for (const NVOInfo* child : nvo.children) {
    for (const FuncInfo& f : child->funcs)
      if (SameFunction(f, function) && (f.selected == 1 || ChildHoldsInUse(*child, f, depth + 1))) return true;
  }
  return false;
}

bool InUse(const NVOInfo& nvo, int depth) {
  if (nvo.used == 1 || CountSelectedFuncs(&nvo) > 0) return true;
  if (depth > 256) return false;
  for (const NVOInfo* child : nvo.children)
    if (InUse(*child, depth + 1)) return true;
  return false;
}

// Visits a structure: the objects its fields are get their used flag, the structures not yet
// visited are visited in turn.
void VisitStructure(NVOsInfo* model, const ObjectIndex& objects, const std::wstring& name, ASNameSet& visited) {
  std::vector<std::wstring> pending{name};
  RtSession* session = model->context ? model->context->session : nullptr;
  while (!pending.empty()) {
    const std::wstring current = pending.back();
    pending.pop_back();
    if (!visited.insert(current).second) continue;
    const KXLInfo* library = LibraryOfStructure(model, current.c_str());
    if (!library || !session) continue;
    // The class the session holds already, else the library's (loaded into the session).
    uint32_t handle = RtFindClassHandle(session, current.c_str(), current.c_str());
    if (NoClass(handle))
      handle = RtFindClassOfKind(session, ModelText(library->libraryName), current.c_str(), RT_SYS_STRUCTURE);
    if (NoClass(handle)) continue;
    uint32_t count = 0;
    RtVariableDescriptor* variables = RtListClassVariables(session, handle, &count);
    if (!variables) continue;
    RtClassGroup* group = RtGetClassGroup(session, handle & 0xFFFF);
    for (uint32_t i = 0; i < count; ++i) {
      const wchar_t* type = RtTypeNameInGroup(session, group, variables[i].type);
      if (!type || !*type) continue;
      if (NVOInfo* o = objects.Find(type)) {
        o->used = 1;
      } else if (IsStructureName(model, type) && !visited.count(type)) {
        pending.emplace_back(type);
      }
    }
    RtSessionFree(session, variables);
  }
}

}  // namespace

std::vector<std::wstring> SignatureClassReferences(const wchar_t* signature) {
  std::vector<std::wstring> names;
  if (!signature) return names;
  for (const wchar_t* p = signature; *p; ++p) {
    if (*p != L'C') continue;
    const wchar_t* end = std::wcschr(p + 1, L'.');
    if (!end) break;
    names.emplace_back(p + 1, end);
    p = end;
  }
  return names;
}

NVOsInfo* BuildNVOsInfo(SyIdeContext* context) {
  auto* model = new (std::nothrow) NVOsInfo;
  if (!model) return nullptr;
  model->context = context;
  RtSession* session = context ? context->session : nullptr;
  if (!session) return model;
  RtSessionRefresh(session);
  try {
    int count = 0;
    wchar_t** libraries = RtGetLibraryList(session, &count);
    std::vector<std::wstring> paths;
    for (int i = 0; libraries && i < count; ++i) paths.emplace_back(libraries[i] ? libraries[i] : L"");
    if (libraries) RtSessionFree(session, libraries);
    model->kxls.resize(paths.size());
    size_t front = 0, back = paths.size();
    std::vector<std::wstring> ancestors;
    for (const std::wstring& path : paths) {
      KXLInfo& l = model->kxls[front];
      const size_t before = ancestors.size();
      if (FillLibrary(context, path, l, ancestors)) {
        ++front;
        continue;
      }
      ancestors.resize(before);
      l = KXLInfo();
      model->kxls[--back].libraryName.AssignText(nullptr, path.c_str());
    }
    model->kxlCount = static_cast<int32_t>(front);
    for (KXLInfo& l : model->kxls)
      for (NVOInfo& o : l.nvos) {
        o.kxl = &l;
        for (FuncInfo& f : o.funcs) f.nvo = &o;
      }
    LinkTree(model, ancestors);
  } catch (...) {
    model->kxls.clear();
    model->kxlCount = 0;
  }
  return model;
}

void FreeNVOsInfo(NVOsInfo* model) { delete model; }

namespace {

void Prune(NVOsInfo* model, const ObjectIndex& objects, NVOInfo* nvo) {
  for (size_t i = 0; i < nvo->funcs.size();) {
    bool known = true;
    for (const std::wstring& name : SignatureClassReferences(ModelText(nvo->funcs[i].signature)))
      if (!objects.Find(name) && !IsStructureName(model, name.c_str())) {
        known = false;
        break;
      }
    if (known) {
      ++i;
    } else {
      nvo->funcs.erase(nvo->funcs.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  nvo->funcCount = static_cast<int32_t>(nvo->funcs.size());
  for (FuncInfo& f : nvo->funcs) f.nvo = nvo;
}

}  // namespace

void PruneNVOFunctions(NVOsInfo* model, NVOInfo* nvo) {
  if (!model || !nvo) return;
  Prune(model, ObjectIndex(model), nvo);
}

void PruneNVOsInfo(NVOsInfo* model) {
  if (!model) return;
  const ObjectIndex objects(model);
  for (int32_t i = 0; i < model->kxlCount; ++i)
    for (NVOInfo& o : model->kxls[i].nvos) Prune(model, objects, &o);
}

int32_t CountSelectedFuncs(const NVOInfo* nvo) {
  if (!nvo) return 0;
  int32_t n = 0;
  for (const FuncInfo& f : nvo->funcs) n += f.selected == 1 ? 1 : 0;
  return n;
}

int32_t CountNVOs(const NVOsInfo* model) {
  if (!model) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < model->kxlCount && i < static_cast<int32_t>(model->kxls.size()); ++i)
    n += static_cast<int32_t>(model->kxls[i].nvos.size());
  return n;
}

bool IsFuncInUse(const FuncInfo& function) {
  if (function.selected == 1) return true;
  return function.nvo && ChildHoldsInUse(*function.nvo, function, 0);
}

bool IsNVOInUse(const NVOInfo& nvo) { return InUse(nvo, 0); }

void ComputeUsedTypes(NVOsInfo* model) {
  if (!model) return;
  model->usedStructures.clear();
  const int32_t kept = model->kxlCount < static_cast<int32_t>(model->kxls.size())
                           ? model->kxlCount
                           : static_cast<int32_t>(model->kxls.size());
  for (int32_t i = 0; i < kept; ++i)
    for (NVOInfo& o : model->kxls[i].nvos) o.used = 0;
  const ObjectIndex objects(model);
  for (int32_t i = 0; i < kept; ++i)
    for (NVOInfo& o : model->kxls[i].nvos)
      for (FuncInfo& f : o.funcs) {
        if (f.selected != 1) continue;
        for (const std::wstring& name : SignatureClassReferences(ModelText(f.signature))) {
          if (NVOInfo* used = objects.Find(name)) {
            used->used = 1;
          } else if (IsStructureName(model, name.c_str())) {
            model->usedStructures.insert(name);
          } else {
            f.selected = 0;
          }
        }
      }
  ASNameSet visited;
  const ASNameSet direct = model->usedStructures;
  for (const std::wstring& name : direct)
    if (!visited.count(name)) VisitStructure(model, objects, name, visited);
  model->usedStructures.insert(visited.begin(), visited.end());
}

NVOInfo* FindNVOByName(const NVOsInfo* model, const wchar_t* name) {
  if (!model || !name) return nullptr;
  const int32_t kept = model->kxlCount < static_cast<int32_t>(model->kxls.size())
                           ? model->kxlCount
                           : static_cast<int32_t>(model->kxls.size());
  for (int32_t i = 0; i < kept; ++i)
    for (const NVOInfo& o : model->kxls[i].nvos)
      if (std::wcscmp(ModelText(o.name), name) == 0) return const_cast<NVOInfo*>(&o);
  return nullptr;
}

bool IsStructureName(const NVOsInfo* model, const wchar_t* name) { return LibraryOfStructure(model, name) != nullptr; }

const KXLInfo* LibraryOfStructure(const NVOsInfo* model, const wchar_t* name) {
  if (!model || !name) return nullptr;
  for (const KXLInfo& l : model->kxls)
    if (l.structureNames.count(name)) return &l;
  return nullptr;
}

namespace {

bool MergeObject(NVOInfo& m, const NVOInfo& s) {
  const wchar_t* path = m.kxl ? ModelText(m.kxl->libraryName) : ModelText(m.libraryName);
  // Paths name the same file in any letter case (a library list and a project folder may spell
  // a drive or folder otherwise); an exact comparison would drop the saved selection unseen.
  if (std::wcscmp(ModelText(m.name), ModelText(s.name)) != 0 || _wcsicmp(ModelText(s.libraryName), path) != 0)
    return false;
  m.className = s.className;
  m.description = s.description;
  bool all = true;
  for (FuncInfo& f : m.funcs) {
    const FuncInfo* match = nullptr;
    for (const FuncInfo& g : s.funcs)
      if (SameFunction(g, f)) {
        match = &g;
        break;
      }
    if (!match) {
      all = false;
      continue;
    }
    f.messageName = match->messageName;
    f.description = match->description;
    f.selected = match->selected;
  }
  return all;
}

}  // namespace

bool ApplySavedNVO(NVOsInfo* model, const NVOInfo& saved) {
  if (!model) return false;
  for (int32_t i = 0; i < model->kxlCount && i < static_cast<int32_t>(model->kxls.size()); ++i)
    for (NVOInfo& o : model->kxls[i].nvos)
      if (MergeObject(o, saved)) return true;
  return false;
}
