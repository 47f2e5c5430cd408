// The class model, expression and emitter calls of the declaration and statement
// actions: each turns the actions' terms (the context's group and current class, class
// ids as table indexes, copied bounds) into the run-time's and the services' calls.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "actions/cm_operators.h"
#include "context/cm_arrays.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "context/cm_names.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

namespace {

RtSession* Session(cm_context* c) { return c->session; }
RtClassGroup* Group(cm_context* c) { return c->current_group; }
uint32_t Index(uint32_t classId) { return classId & RT_TYPE_INDEX_MASK; }
uint32_t TypeOf(uint32_t classId) { return RT_TYPE_GROUP | Index(classId); }
uint32_t GroupId(cm_context* c) { return Group(c) ? RtGroupId(Group(c)) : RT_NO_GROUP; }

RtClassGroup* GroupOf(cm_context* c, uint16_t groupId) {
  if (groupId == CM_NO_ID || groupId == CM_NO_CLASS) return Group(c);
  RtClassGroup* g = cm_group_of_id(c, groupId);
  return g ? g : Group(c);
}

RtCodeBlock* Block(cm_context* c) { return static_cast<RtCodeBlock*>(c->current_code_block); }

// The descriptor pairs of a list (name, value, name, value, ...) into a holder.
void StorePairs(RtDescriptorHolder* holder, const std::vector<std::wstring>& texts) {
  if (!holder || !holder->store) return;
  for (size_t i = 0; i + 1 < texts.size(); i += 2) holder->store(holder, texts[i].c_str(), texts[i + 1].c_str());
}

// The run-time's argument records of a routine being declared.
std::vector<RtArgDesc> ArgDescs(const std::vector<cm_argument>* arguments) {
  std::vector<RtArgDesc> out;
  if (!arguments) return out;
  for (const cm_argument& a : *arguments) {
    RtArgDesc d{};
    d.name = a.name_offset;
    d.bounds = a.array ? a.bounds_offset : 0xFFFF;
    d.type = a.type;
    d.flags = static_cast<uint16_t>((a.array ? 1 : 0) | ((a.pass & 3) << 1) | ((a.precision & 0x1F) << 3));
    out.push_back(d);
  }
  return out;
}

struct RoutineRecord {
  std::vector<RtArgDesc> args;
  RtRoutineDecl decl{};
};

void Fill(RoutineRecord& r, const cm_routine_decl& d) {
  r.args = ArgDescs(d.arguments);
  r.decl.name = d.name.c_str();
  r.decl.event = d.event ? 1 : 0;
  r.decl.return_type = d.return_type == CM_NO_CLASS ? 0 : d.return_type;
  r.decl.args = r.args.empty() ? nullptr : r.args.data();
  r.decl.arg_count = static_cast<uint32_t>(r.args.size());
  r.decl.library_kind = d.library_kind;
  r.decl.library = d.library.empty() ? nullptr : d.library.c_str();
  r.decl.alias = d.alias.empty() ? nullptr : d.alias.c_str();
  r.decl.mode = d.mode;
  r.decl.access = d.access;
  r.decl.obsolete = d.obsolete ? 1 : 0;
  r.decl.event_token = d.event_token;
  r.decl.external_event = d.external_event ? 1 : 0;
  r.decl.throws_list = d.throws && !d.throws->empty() ? d.throws->data() : nullptr;
  r.decl.throws_count = d.throws ? static_cast<uint32_t>(d.throws->size()) : 0;
  r.decl.align = d.alignment;
}

// A class type of another group re-resolved in the current one; `type` unchanged for
// other ids.
uint16_t Rebind(cm_context* c, RtClassGroup* from, uint32_t type) {
  if (!RT_IS_CLASS_TYPE(type) || from == Group(c)) return static_cast<uint16_t>(type);
  const wchar_t* name = RtTypeNameInGroup(Session(c), from, type);
  if (!name || !*name) return static_cast<uint16_t>(type);
  int status = 1;
  const uint32_t id = cm_find_type(c, name, 0, &status);
  return static_cast<uint16_t>(id == RT_NO_ENTRY ? type : id);
}

}  // namespace

std::wstring cm_type_display_name(cm_context* context, uint16_t type) {
  const wchar_t* name = RtTypeNameInGroup(Session(context), Group(context), type);
  return name ? name : L"";
}

// Types and classes.
uint16_t cm_model_simple_type(const wchar_t* name) { return static_cast<uint16_t>(RtSimpleTypeId(name)); }

uint16_t cm_model_find_type(cm_context* context, const wchar_t* name) {
  int status = 1;
  const uint32_t id = cm_find_type(context, name, 0, &status);
  if (status != 1 || id == RT_NO_INDEX) return CM_NO_CLASS;
  return static_cast<uint16_t>(id);
}

uint16_t cm_model_find_nested_type(cm_context* context, const wchar_t* outer, const wchar_t* name) {
  int overflow = 0;
  const uint32_t id = RtFindNestedType(Session(context), Group(context), outer, name, &overflow);
  if (overflow) cm_report_overflow(context);
  return static_cast<uint16_t>(id);
}

bool cm_model_strict(cm_context* context) { return RtSessionStrict(Session(context)) != 0; }

int cm_model_class_precision(cm_context* context, uint16_t type) {
  RtClassGroup* g = Group(context);
  RtClassEntry* entry = RtFindClassEntry(Session(context), &g, type);
  if (!entry || !entry->flags) return 0;
  const uint32_t kind = (*entry->flags & RT_CLASS_KIND_MASK) >> 1;
  return kind <= 2 ? static_cast<int>(kind) : 0;
}

int cm_model_type_category(uint16_t type) { return RtTypeCategory(type); }

std::wstring cm_model_type_name(cm_context* context, uint16_t type) { return cm_type_display_name(context, type); }

std::wstring cm_model_type_name_in_group(cm_context* context, uint16_t type, uint16_t group) {
  const wchar_t* name = RtTypeNameInGroup(Session(context), GroupOf(context, group), type);
  return name ? name : L"";
}

std::wstring cm_model_class_name(cm_context* context, uint16_t classId) {
  const wchar_t* name = cm_model_class_name_text(context, classId);
  return name ? name : L"";
}

const wchar_t* cm_model_class_name_text(cm_context* context, uint16_t classId) {
  if (!Group(context)) return nullptr;
  return RtClassNameInGroup(Session(context), Group(context), Index(classId));
}

bool cm_model_is_enumerated(cm_context* context, uint16_t type) {
  return RT_IS_CLASS_TYPE(type) && RtIsEnumeratedType(Session(context), Group(context), type) != 0;
}

bool cm_model_is_descendant(cm_context* context, uint16_t type, uint16_t ofClass) {
  if (!RT_IS_CLASS_TYPE(type)) return false;
  return RtIsDescendantClass(Session(context), Group(context), type, Group(context), TypeOf(ofClass)) != 0;
}

bool cm_model_is_local_class(cm_context* context, uint16_t type) {
  RtClassGroup* g = Group(context);
  uint32_t id = type;
  return RtResolveClassRef(Session(context), &g, &id) == 1 && g == Group(context);
}

bool cm_model_is_system_group(cm_context* context) { return Group(context) == RtSystemGroup(Session(context)); }

bool cm_model_is_application_group(cm_context* context) {
  const wchar_t* application = RtGetDefaultApplication(Session(context));
  const wchar_t* name = Group(context) ? RtGroupName(Group(context)) : nullptr;
  return application && *application && name && _wcsicmp(application, name) == 0;
}

bool cm_model_is_structure(cm_context* context, uint16_t type) {
  if (!RT_IS_CLASS_TYPE(type)) return false;
  return RtInheritsFrom(Session(context), Group(context), type, RtSystemGroup(Session(context)), RT_SYS_STRUCTURE,
                        nullptr) != 0;
}

bool cm_model_is_local_structure_of(cm_context* context, uint16_t type, uint16_t ofClass, const wchar_t* written) {
  RtClassGroup* g = Group(context);
  uint32_t id = type;
  if (RtResolveClassRef(Session(context), &g, &id) != 1 || g != Group(context)) return false;
  RtClassInfo info{};
  if (!RtReflectClass(Session(context), g, Index(id), &info)) return false;
  if (info.name && written && _wcsicmp(info.name, written) == 0) return false;
  return info.within != RT_NO_ENTRY && Index(info.within) == Index(ofClass);
}

bool cm_model_is_autoinstantiated(cm_context* context, uint16_t type) {
  return cm_is_autoinstantiated_class(context, Group(context), type) != 0;
}

bool cm_model_inherits_from_system(cm_context* context, uint16_t type, uint16_t systemCode) {
  if (!RT_IS_CLASS_TYPE(type)) return false;
  return RtInheritsFrom(Session(context), Group(context), type, RtSystemGroup(Session(context)), systemCode, nullptr) !=
         0;
}

bool cm_model_class_derives_from_code(cm_context* context, uint16_t classId, uint16_t systemCode) {
  return RtClassDerivesFrom(Session(context), Group(context), TypeOf(classId), systemCode) != 0;
}

bool cm_model_is_same_or_ancestor(cm_context* context, uint16_t ancestor, uint16_t ancestorGroup, uint16_t type,
                                  uint16_t typeGroup) {
  if (!RT_IS_CLASS_TYPE(ancestor) || !RT_IS_CLASS_TYPE(type)) return ancestor == type;
  return RtIsSameOrAncestor(Session(context), GroupOf(context, ancestorGroup), ancestor, GroupOf(context, typeGroup),
                            type) != 0;
}

bool cm_model_is_system_ancestor(cm_context* context, uint16_t systemCode, uint16_t type, uint16_t typeGroup) {
  if (!RT_IS_CLASS_TYPE(type)) return false;
  return RtIsSameOrAncestor(Session(context), RtSystemGroup(Session(context)), systemCode, GroupOf(context, typeGroup),
                            type) == 1;
}

uint16_t cm_model_plain_class_ancestor(cm_context* context, uint16_t classId) {
  if (!Group(context)) return CM_NO_CLASS;
  RtClassEntry* entry = RtGroupEntry(Session(context), Group(context), Index(classId));
  if (!entry || !entry->flags || (*entry->flags & RT_CLASS_KIND_MASK) != RT_CLASS_KIND_CLASS) return CM_NO_CLASS;
  return static_cast<uint16_t>(RtClassAncestor(Session(context), Group(context), Index(classId)));
}

void cm_model_remap_left_type(cm_context* context, cm_expr_info& left) {
  const uint32_t type = cm_remap_class_type(context, left.type, left.group);
  if (type == left.type) return;
  left.type = static_cast<uint16_t>(type);
  left.group = static_cast<uint16_t>(GroupId(context));
}

uint16_t cm_model_import_class(cm_context* context, uint16_t group, uint16_t type) {
  int status = 1;
  const uint32_t id = cm_import_class_ref(context, group == CM_NO_ID ? GroupId(context) : group, type, 2, &status);
  return status == 1 && id != RT_NO_ENTRY ? static_cast<uint16_t>(id) : type;
}

int cm_model_storage_class(cm_context* context, uint16_t type) { return cm_type_storage_class(context, type); }
int cm_model_element_flags(cm_context* context, uint16_t type) { return cm_type_element_flags(context, type); }

// Class entries and type declarations.
uint32_t cm_model_add_entry(cm_context* context, const wchar_t* name, int scope, int holder) {
  if (!Group(context)) return CM_NO_CLASS;
  const uint32_t id =
      RtGroupAddEntry(Session(context), Group(context), name, scope, holder, RT_NO_ENTRY, RT_NO_ENTRY, 0);
  return id == RT_NO_ENTRY ? CM_NO_CLASS : Index(id);
}

uint32_t cm_model_find_entry(cm_context* context, const wchar_t* name) {
  if (!Group(context)) return CM_NO_CLASS;
  const uint32_t id = RtFindGroupEntry(Session(context), Group(context), name);
  return id == RT_NO_ENTRY ? CM_NO_CLASS : Index(id);
}

uint32_t cm_model_declare_type(cm_context* context, const wchar_t* name, int scope, int kind, uint16_t parent,
                               uint16_t within, bool autoinstantiate, bool global) {
  RtSession* session = Session(context);
  RtClassGroup* group = Group(context);
  if (!group) return CM_NO_CLASS;
  int overflow = 0;
  uint32_t id = RtDeclareType(session, group, name, scope, kind, parent, within, autoinstantiate ? 1 : 0, &overflow);
  if (id == RT_NO_ENTRY) {
    if (overflow) return CM_NO_CLASS;
    // Declared before (the typedefs sweep of the same compile): the class is reused.
    id = RtFindGroupEntry(session, group, name);
    if (id == RT_NO_ENTRY) return CM_NO_CLASS;
  }
  const uint32_t index = Index(id);
  RtMarkTypeKind(session, group, index, kind);
  if (global) {
    if (RtRegisterGlobalType(session, group, name, 1, 3, RtGroupId(group), index, RT_NO_ENTRY) == -1)
      return CM_NO_CLASS;
  }
  if (kind == 0 && parent != RT_NO_ENTRY) RtSetAncestor(session, group, index, parent);
  return index;
}

void cm_model_note_parent(cm_context* context, uint16_t parent, bool global) {
  RtNoteParentType(Session(context), Group(context), parent, 0, global ? 1 : 0);
}

bool cm_model_finish_type(cm_context* context, uint16_t classId, const wchar_t* name, bool global,
                          const std::vector<std::wstring>& descriptors) {
  RtSession* session = Session(context);
  RtClassGroup* group = Group(context);
  const uint32_t index = Index(classId);
  RtEndTypeBody(session, group, index);
  if (global) {
    const uint32_t code = RtFindEventId(session, group, index);
    if (RtRegisterGlobalType(session, group, name, 1, 3, RtGroupId(group), index, code) == -1) return false;
    if (name && _wcsicmp(name, RtGroupName(group)) == 0) RtSetGroupMainType(group, code);
  }
  if (RtCheckTypeLayout(session, group, index) == 1) return false;
  if (!RtFinishTypeDeclaration(session, group, index)) return false;
  StorePairs(RtClassDescriptors(session, group, index), descriptors);
  return true;
}

bool cm_model_add_enum_value(cm_context* context, uint16_t classId, const wchar_t* name, bool valued, int32_t value) {
  return RtAddEnumValue(Session(context), Group(context), Index(classId), name, valued ? 1 : 0, value) != 0;
}

bool cm_model_finish_enumeration(cm_context* context, uint16_t classId, const std::vector<std::wstring>& descriptors) {
  const int ok = RtFinishEnumeration(Session(context), Group(context), Index(classId));
  StorePairs(RtClassDescriptors(Session(context), Group(context), Index(classId)), descriptors);
  return ok != 0;
}

void cm_model_open_for_append(cm_context* context, uint16_t classId) {
  RtOpenClassForAppend(Session(context), Group(context), Index(classId));
}

int cm_model_end_append(cm_context* context, uint16_t classId, bool generateCode) {
  if (generateCode) {
    const int layout = RtCheckTypeLayout(Session(context), Group(context), Index(classId));
    if (layout == 1) return 0;
    if (layout == 2) return 2;
  }
  return RtFinishTypeDeclaration(Session(context), Group(context), Index(classId)) ? 1 : 0;
}

bool cm_model_open_prototypes(cm_context* context, uint16_t classId, bool append) {
  return RtOpenPrototypeTable(Session(context), Group(context), Index(classId), 0, 2, 0, 0, append ? 1 : 0) != 2;
}

void cm_model_commit_scripts(cm_context* context, uint16_t classId) {
  RtCommitScriptTable(Session(context), Group(context), Index(classId));
  RtRefreshGroupClasses(Session(context), GroupId(context));
}

void cm_model_set_namespace(cm_context* context, const wchar_t* name) {
  KCPOOL pool = RtSessionPool(Session(context));
  if (context->namespace_name) KcPoolFree(pool, context->namespace_name);
  context->namespace_name = KcPoolStrDup(pool, name, RtSessionSubPool(Session(context)));
}

bool cm_model_add_using(cm_context* context, const wchar_t* name) {
  KCPOOL pool = RtSessionPool(Session(context));
  if (!context->using_list) context->using_list = KcListCreate(pool, RtSessionSubPool(Session(context)));
  if (!context->using_list) return false;
  wchar_t* copy = KcPoolStrDup(pool, name, RtSessionSubPool(Session(context)));
  if (!copy) return false;
  if (!KcListAppend(context->using_list, copy)) {
    KcPoolFree(pool, copy);
    return false;
  }
  return true;
}

uint32_t cm_model_add_text(cm_context* context, const wchar_t* text) {
  if (!Group(context)) return CM_NO_ID;
  const uint32_t bytes = static_cast<uint32_t>((wcslen(text) + 1) * sizeof(wchar_t));
  const uint32_t at = RtAddGroupData(Session(context), Group(context), text, 0, 1, bytes);
  return at == 0xFFFF ? CM_NO_ID : at;
}

uint32_t cm_model_add_bounds(cm_context* context, const cm_bounds& bounds) {
  if (!Group(context) || bounds.empty()) return CM_NO_ID;
  const uint32_t at =
      RtAddGroupData(Session(context), Group(context), bounds.data(), 8, 1, static_cast<uint32_t>(bounds.size()));
  return at == 0xFFFF ? CM_NO_ID : at;
}

uint32_t cm_model_add_template_arguments(cm_context* context, const std::vector<cm_template_argument>& arguments) {
  std::vector<uint32_t> items;
  for (const cm_template_argument& a : arguments) {
    items.push_back(a.name);
    items.push_back(a.kind);
  }
  const uint32_t at = RtAddGroupData(Session(context), Group(context), items.data(), 16, 1,
                                     static_cast<uint32_t>(items.size() * sizeof(uint32_t)));
  return at == 0xFFFF ? CM_NO_ID : at;
}

int32_t cm_model_last_integer(cm_context* context) { return static_cast<int32_t>(cm_last_integer_constant(context)); }

// Variables and members. The flag word goes to the run-time shifted by one bit.
uint16_t cm_model_declare_class_variable(cm_context* context, const wchar_t* name, uint32_t flags, int constant,
                                         uint16_t type, const cm_bounds* bounds, bool* overflow) {
  int over = 0;
  const uint32_t cls = Index(context->current_class_id);
  const uint32_t id =
      bounds ? RtDeclareClassArray(Session(context), Group(context), cls, name, flags << 1, constant, type,
                                   bounds->empty() ? nullptr : bounds->data(), &over)
             : RtDeclareClassVariable(Session(context), Group(context), cls, name, flags << 1, constant, type, &over);
  *overflow = over != 0;
  return static_cast<uint16_t>(id);
}

uint16_t cm_model_declare_local(cm_context* context, const wchar_t* name, uint32_t flags, int readOnly, uint16_t type,
                                const cm_bounds* bounds, bool* overflow) {
  int over = 0;
  const uint32_t id = bounds
                          ? RtDeclareLocalArray(Session(context), Group(context), name, flags << 1, readOnly, type,
                                                bounds->empty() ? nullptr : bounds->data(), &over)
                          : RtDeclareLocal(Session(context), Group(context), name, flags << 1, readOnly, type, &over);
  *overflow = over != 0;
  return static_cast<uint16_t>(id);
}

uint16_t cm_model_declare_external(cm_context* context, const wchar_t* name, uint16_t type, uint32_t flags,
                                   const cm_bounds* bounds) {
  return static_cast<uint16_t>(cm_declare_variable(context, name, 0, type, &flags, nullptr,
                                                   bounds && !bounds->empty() ? bounds->data() : nullptr));
}

bool cm_model_register_global_variable(cm_context* context, const wchar_t* name, uint16_t type, uint16_t id) {
  return RtRegisterGlobalVariable(Session(context), Group(context), name, 1, type, id) != -1;
}

bool cm_model_is_argument(cm_context* context, const wchar_t* name) {
  return RtFindArgumentIndex(Session(context), Group(context), Index(context->current_class_id),
                             context->current_script_id, name) != RT_NO_INDEX;
}

void cm_model_set_variable_blob_length(cm_context* context, uint16_t id, int32_t length) {
  const int kind = cm_in_class_scope(context) ? 2 : 0;
  if (RtVariableRecord* record = RtVariableDefinition(Session(context), Group(context), id, kind))
    record->definition = static_cast<uint32_t>(length);
}

uint16_t cm_model_declare_field(cm_context* context, uint16_t classId, const wchar_t* name, uint32_t flags,
                                uint32_t modifiers, uint16_t type, const cm_bounds* bounds, int* duplicateKind,
                                bool* overflow) {
  int over = 0;
  const uint32_t id = RtDeclareField(Session(context), Group(context), Index(classId), name, flags << 1, modifiers,
                                     type, bounds && !bounds->empty() ? bounds->data() : nullptr, duplicateKind, &over);
  *overflow = over != 0;
  return static_cast<uint16_t>(id);
}

void cm_model_set_member_blob_length(cm_context* context, uint16_t classId, uint16_t member, int32_t length) {
  if (RtVariableRecord* record = RtCreateCodeBlock(Session(context), Group(context), Index(classId), member))
    record->definition = static_cast<uint32_t>(length);
}

namespace {

// The fields a class inherits, as the field descriptor holders number them: the fields of
// each ancestor of a plain class that are neither shared nor global. The walk is bounded
// so that a damaged ancestry cannot hold the compile.
uint32_t InheritedFieldCount(RtSession* session, RtClassGroup* group, uint32_t type) {
  uint32_t count = 0;
  for (uint32_t depth = 0; depth <= RT_TYPE_INDEX_MASK; ++depth) {
    RtClassInfo info{};
    if (RtResolveClassRef(session, &group, &type) != 1 || !RtReflectClass(session, group, type, &info) ||
        info.kind != (RT_CLASS_KIND_CLASS >> 1) || info.parent == RT_NO_ENTRY)
      break;
    type = info.parent;
    if (RtResolveClassRef(session, &group, &type) != 1) break;
    for (uint32_t m = RtReflectFirstMember(session, group, type); m != RT_NO_INDEX;
         m = RtReflectNextMember(session, group, type, m)) {
      RtMemberInfo member{};
      if (RtReflectMember(session, group, type, m, &member) && !(member.flags & 0xC)) ++count;
    }
  }
  return count;
}

}  // namespace

void cm_model_apply_field_descriptors(cm_context* context, uint16_t classId, uint16_t member,
                                      const std::vector<std::wstring>& descriptors) {
  if (descriptors.empty()) return;
  const uint32_t field = InheritedFieldCount(Session(context), Group(context), TypeOf(classId)) + member;
  StorePairs(RtFieldDescriptors(Session(context), Group(context), Index(classId), field), descriptors);
}

namespace {

std::vector<RtFuncTemplate> Templates(const std::vector<cm_template>& templates) {
  std::vector<RtFuncTemplate> out;
  for (const cm_template& t : templates)
    out.push_back(RtFuncTemplate{t.function, t.arguments, t.count, t.role, t.flag});
  return out;
}

}  // namespace

bool cm_model_set_indirect_templates(cm_context* context, uint16_t classId, uint16_t member,
                                     const std::vector<cm_template>& templates) {
  const std::vector<RtFuncTemplate> t = Templates(templates);
  return RtSetIndirectTemplates(Session(context), Group(context), Index(classId), member, t.data(),
                                static_cast<uint32_t>(t.size())) != 0;
}

bool cm_model_set_dynamic_templates(cm_context* context, uint16_t classId, const std::vector<cm_template>& templates) {
  const std::vector<RtFuncTemplate> t = Templates(templates);
  return RtSetDynamicTemplates(Session(context), Group(context), Index(classId), t.data(),
                               static_cast<uint32_t>(t.size())) != 0;
}

uint16_t cm_model_variable_type(cm_context* context, uint16_t id, bool classLevel) {
  if (classLevel) {
    RtMemberInfo info{};
    if (RtReflectMember(Session(context), Group(context), Index(context->current_class_id), id, &info))
      return static_cast<uint16_t>(info.type);
    return CM_TYPE_NONE;
  }
  const RtVariableRecord* record = RtGetVariableRecord(Session(context), Group(context), id, 0);
  return record ? static_cast<uint16_t>(record->type) : CM_TYPE_NONE;
}

int cm_model_evaluate_initial_value(cm_context* context, bool classLevel, uint16_t classId, uint16_t id) {
  RtCodeBlock* block = Block(context);
  if (!context->generate_code || !block) return 1;
  RtVariableRecord* record =
      classLevel ? RtTableVariable(RtClassFieldTable(Session(context), Group(context), Index(classId)), id)
                 : RtGetVariableRecord(Session(context), Group(context), id, 0);
  if (!record || (context->routine.pass_type == 0 && !record->keep)) return 1;
  cm_xform_pcodes(context, block, 0, 0, nullptr);
  RtEvalValue value{};
  const int set = RtEvaluateCodeBlock(Session(context), Group(context), block, &value) == 1
                      ? RtSetInitialValue(Session(context), GroupId(context), record, &value, 0)
                      : 0;
  if (set == 1) return 1;
  if (set == RT_INITIAL_TOO_MANY) return _cm_compiler_error(context, cm_msg(9));
  return _cm_compiler_error(context, CM_MSG_BAD_INITIALIZATION);
}

uint16_t cm_model_member_type(cm_context* context, uint16_t classId, uint16_t member) {
  RtMemberInfo info{};
  if (RtReflectMember(Session(context), Group(context), Index(classId), member, &info))
    return static_cast<uint16_t>(info.type);
  return CM_TYPE_NONE;
}

int cm_model_check_conflict(cm_context* context, const wchar_t* name, int extra, int mode) {
  // Information and warnings let the declaration go on; an error stops it.
  const int before = context->error_flag;
  context->error_flag = 0;
  cm_check_identifier_conflict(context, name, extra, mode);
  const bool failed = context->error_flag != 0;
  context->error_flag |= before;
  return failed ? 0 : 1;
}

void cm_model_begin_variable_block(cm_context* context, int kind) {
  RtBeginVariableBlock(Session(context), Group(context), kind);
}

cm_bounds cm_model_pending_bounds(cm_context* context) {
  void* descriptor = nullptr;
  if (cm_arraydef(context, &descriptor) != 1 || !descriptor) return cm_bounds();
  const uint32_t bytes = RT_BOUNDS_BYTES(RtBoundsDimensions(descriptor));
  const auto* data = static_cast<const uint8_t*>(descriptor);
  return cm_bounds(data, data + bytes);
}

// Routines.
uint16_t cm_model_find_script(cm_context* context, uint16_t classId, const cm_routine_decl& decl) {
  RoutineRecord r;
  Fill(r, decl);
  return static_cast<uint16_t>(RtFindScriptPrototype(Session(context), Group(context), Index(classId), r.decl.name,
                                                     r.decl.event, r.decl.return_type, r.decl.args, r.decl.arg_count));
}

uint16_t cm_model_declare_routine(cm_context* context, uint16_t classId, const cm_routine_decl& decl) {
  RtSession* session = Session(context);
  RtClassGroup* group = Group(context);
  const uint32_t cls = Index(classId);
  if (RtOpenPrototypeTable(session, group, cls, 0, 2, 0, 0, 0) == 2) return CM_NO_ID;
  RoutineRecord r;
  Fill(r, decl);
  int status = 0;
  const uint32_t script = RtDeclareRoutine(session, group, cls, &r.decl, &status);
  if (script == RT_NO_INDEX || status == 2) return CM_NO_ID;
  RtScriptBody* body = RtCreateScriptBody(session, group, cls, script);
  if (!body) return CM_NO_ID;
  RtSetScriptVariables(session, group, cls, script, RtBodyVariables(body));
  RtSetScriptBody(session, group, cls, script, body);
  RtCommitScriptTable(session, group, cls);
  return static_cast<uint16_t>(script);
}

uint16_t cm_model_declare_prototype(cm_context* context, uint16_t classId, const cm_routine_decl& decl, bool* existed) {
  RtSession* session = Session(context);
  RtClassGroup* group = Group(context);
  const uint32_t cls = Index(classId);
  *existed = false;
  if (decl.mode != 2 && RtOpenPrototypeTable(session, group, cls, 0, 2, 0, 0, 0) == 2) return CM_NO_ID;
  RoutineRecord r;
  Fill(r, decl);
  int status = 0;
  const uint32_t script = RtDeclareRoutine(session, group, cls, &r.decl, &status);
  *existed = status == 1;
  if (script == RT_NO_INDEX || status == 2) return CM_NO_ID;
  if (decl.mode == 2 || status == 0) {
    RtScriptBody* body = RtCreateScriptBody(session, group, cls, script);
    if (!body) return CM_NO_ID;
    RtSetScriptBody(session, group, cls, script, body);
    RtSetScriptVariables(session, group, cls, script, nullptr);
  }
  if (decl.mode != 2) RtCommitScriptTable(session, group, cls);
  return static_cast<uint16_t>(script);
}

bool cm_model_same_event_prototype(cm_context* context, uint16_t classId, uint16_t script,
                                   const cm_routine_decl& decl) {
  RoutineRecord r;
  Fill(r, decl);
  return RtSameEventPrototype(Session(context), Group(context), Index(classId), script, r.decl.return_type, r.decl.args,
                              r.decl.arg_count) != 0;
}

bool cm_model_same_binding(cm_context* context, uint16_t classId, uint16_t script, const cm_routine_decl& decl) {
  RtRoutineInfo info{};
  if (!RtReflectRoutine(Session(context), Group(context), Index(classId), script, &info)) return false;
  const std::wstring library = info.library ? info.library : L"", alias = info.alias ? info.alias : L"";
  return info.library_kind == decl.library_kind && _wcsicmp(library.c_str(), decl.library.c_str()) == 0 &&
         alias == decl.alias;
}

void cm_model_replace_event_arguments(cm_context* context, uint16_t classId, uint16_t script,
                                      const cm_routine_decl& decl) {
  RoutineRecord r;
  Fill(r, decl);
  RtSetScriptPrototype(Session(context), Group(context), Index(classId), script, r.decl.return_type, r.decl.args,
                       r.decl.arg_count);
}

void cm_model_prepare_found_body(cm_context* context, uint16_t classId, uint16_t script,
                                 const std::vector<uint16_t>& throws) {
  RtSession* session = Session(context);
  RtClassGroup* group = Group(context);
  const uint32_t cls = Index(classId);
  if (!RtReuseScriptBody(session, group, cls, script)) {
    if (RtScriptBody* body = RtCreateScriptBody(session, group, cls, script))
      RtAttachScriptBody(session, group, cls, script, body);
  }
  if (!throws.empty())
    RtSetScriptThrows(session, group, cls, script, throws.data(), static_cast<uint32_t>(throws.size()));
}

bool cm_model_find_event_prototype(cm_context* context, uint16_t classId, const std::wstring& name,
                                   cm_routine_decl& found) {
  RtSession* session = Session(context);
  uint32_t groupId = GroupId(context);
  uint32_t cls = Index(classId);
  const uint32_t script = RtFindScriptByName(session, &groupId, &cls, name.c_str());
  if (script == RT_NO_INDEX) return false;
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group) group = Group(context);
  RtRoutineInfo info{};
  if (!RtReflectRoutine(session, group, cls, script, &info)) return false;
  found.return_type = Rebind(context, group, info.return_type);
  found.event_token = static_cast<uint16_t>(info.event_token);
  for (uint32_t a = RtReflectFirstArgument(session, group, cls, script); a != RT_NO_INDEX;
       a = RtReflectNextArgument(session, group, cls, script, a)) {
    RtArgumentInfo arg{};
    if (!RtReflectArgument(session, group, cls, script, a, &arg)) break;
    cm_argument copy;
    copy.name = arg.name ? arg.name : L"";
    copy.type = Rebind(context, group, arg.type);
    copy.pass = arg.pass_mode;
    copy.array = arg.bounds != nullptr;
    if (arg.bounds) {
      const auto* data = static_cast<const uint8_t*>(arg.bounds);
      copy.bounds.assign(data, data + RT_BOUNDS_BYTES(RtBoundsDimensions(arg.bounds)));
    }
    found.found_arguments.push_back(std::move(copy));
  }
  for (uint32_t i = 0; i < info.throws_count; ++i)
    found.found_throws.push_back(Rebind(context, group, info.throws_list[i]));
  return true;
}

bool cm_model_event_token_prototype(cm_context*, uint16_t token, cm_routine_decl& found) {
  uint32_t count = 0, returnType = 0;
  if (!RtEventTokenPrototype(token, &count, &returnType)) return false;
  found.return_type = static_cast<uint16_t>(returnType);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    const wchar_t* name = RtEventTokenArgument(token, i, &type);
    cm_argument a;
    a.name = name ? name : L"";
    a.type = static_cast<uint16_t>(type);
    found.found_arguments.push_back(std::move(a));
  }
  return true;
}

int cm_model_event_token_id(const wchar_t* token) { return RtEventTokenId(token); }

int cm_model_check_against_ancestor(cm_context* context, uint16_t classId, const cm_routine_decl& decl) {
  RoutineRecord r;
  Fill(r, decl);
  return RtCheckAgainstAncestor(Session(context), Group(context), Index(classId), r.decl.name, r.decl.event,
                                r.decl.return_type, r.decl.args, r.decl.arg_count);
}

void cm_model_apply_routine_descriptors(cm_context* context, uint16_t classId, uint16_t script,
                                        const std::vector<std::wstring>& routine,
                                        const std::vector<std::pair<int, std::vector<std::wstring>>>& arguments) {
  if (!routine.empty())
    StorePairs(RtRoutineDescriptors(Session(context), Group(context), Index(classId), script), routine);
  for (const auto& a : arguments)
    StorePairs(
        RtArgumentDescriptors(Session(context), Group(context), Index(classId), script, static_cast<uint32_t>(a.first)),
        a.second);
}

bool cm_model_open_body(cm_context* context, uint16_t classId, uint16_t script) {
  RtCodeBlock* block = RtOpenScriptBody(Session(context), Group(context), Index(classId), script);
  if (!block) return false;
  context->current_code_block = block;
  return true;
}

bool cm_model_register_global_function(cm_context* context, const wchar_t* name, uint16_t classId, uint16_t script) {
  return RtRegisterGlobalFunction(Session(context), Group(context), name, 1, Index(classId), script) != -1;
}

bool cm_model_end_script_declarations(cm_context* context) {
  const int result = RtEndScriptDeclarations(Session(context), Group(context));
  if (result == 0) return false;
  // Trace category 80 on counts the pairs the transformer meets (analyze mode).
  const int analyze = cm_tracing(context) && KcTraceCategoryEnabled(80) ? 1 : 0;
  if (result == 1 && Block(context)) cm_xform_pcodes(context, Block(context), analyze, 1, nullptr);
  return true;
}

void cm_model_compiler_reset(cm_context* context) { RtCompilerReset(Session(context)); }

std::vector<uint16_t> cm_model_script_throws(cm_context* context) {
  std::vector<uint16_t> out;
  RtRoutineInfo info{};
  if (context->current_script_id == CM_NO_ID ||
      !RtReflectRoutine(Session(context), Group(context), Index(context->current_class_id), context->current_script_id,
                        &info))
    return out;
  for (uint32_t i = 0; i < info.throws_count; ++i) out.push_back(info.throws_list[i]);
  return out;
}

void cm_model_mark_group_uses_exceptions(cm_context* context) {
  if (RtClassGroup* group = Group(context)) RtSetGroupFlags(group, RtGroupFlags(group) | RT_GROUP_USES_EXCEPTIONS);
}

// Expressions and code.
namespace {

constexpr uint32_t kArrayListOp = 46;

cm_expr_info Info(const cm_expr_entry* e) {
  cm_expr_info info;
  if (!e) return info;
  info.type = static_cast<uint16_t>(e->type & 0xFFFF);
  info.group = static_cast<uint16_t>(e->group & 0xFFFF);
  info.array = e->is_array != 0;
  info.lvalue = e->is_lvalue != 0;
  info.list = e->is_array != 0 && e->last_op == kArrayListOp;
  info.bounds = e->bounds;
  return info;
}

cm_saved_expr Save(const cm_expr_entry* e) {
  cm_saved_expr saved;
  if (!e) return saved;
  saved.words.resize(sizeof(cm_expr_entry) / sizeof(uint32_t));
  std::memcpy(saved.words.data(), e, sizeof(cm_expr_entry));
  return saved;
}

const cm_expr_entry* Entry(const cm_saved_expr& saved) {
  if (saved.words.size() * sizeof(uint32_t) != sizeof(cm_expr_entry)) return nullptr;
  return reinterpret_cast<const cm_expr_entry*>(saved.words.data());
}

}  // namespace

cm_expr_info cm_model_last_expr(cm_context* context) { return Info(cm_last_expr(context)); }
cm_expr_info cm_model_top_expr(cm_context* context) {
  return cm_expr_depth(context) > 0 ? Info(cm_expr_peek(context, 0)) : cm_expr_info();
}
cm_saved_expr cm_model_save_last_expr(cm_context* context) { return Save(cm_last_expr(context)); }
cm_saved_expr cm_model_save_top_expr(cm_context* context) {
  return cm_expr_depth(context) > 0 ? Save(cm_expr_peek(context, 0)) : cm_saved_expr();
}

void cm_model_push_saved_expr(cm_context* context, const cm_saved_expr& entry) {
  if (const cm_expr_entry* e = Entry(entry)) cm_expr_push_entry(context, e);
}

void cm_model_push_variable(cm_context* context, uint16_t id, uint16_t type, uint16_t group) {
  cm_push_variable(context, id, 0, type, 0, CM_VAR_LOCAL, group == CM_NO_ID ? GroupId(context) : group, nullptr);
}

int cm_model_push_step(cm_context* context, uint16_t type, double value) {
  switch (type) {
    case CM_TYPE_INT:
      return cm_push_int_constant(context, static_cast<int32_t>(value));
    case CM_TYPE_LONG:
      return cm_push_long_constant(context, static_cast<int32_t>(value));
    case CM_TYPE_REAL:
      return cm_push_real_constant(context, static_cast<float>(value));
    case CM_TYPE_DOUBLE:
    case CM_TYPE_DECIMAL:
      return cm_push_double_constant(context, value);
    case CM_TYPE_UINT:
      return cm_push_uint_constant(context, static_cast<uint32_t>(value));
    case CM_TYPE_ULONG:
      return cm_push_ulong_constant(context, static_cast<uint32_t>(value));
    case CM_TYPE_LONGLONG:
      return cm_push_longlong_constant(context, static_cast<int64_t>(value));
    case CM_TYPE_BYTE:
      return cm_push_byte_constant(context, static_cast<uint32_t>(value));
    default:
      return 1;  // nothing is pushed for another loop variable type
  }
}

double cm_model_step_constant(cm_context* context, int* sign) {
  *sign = 1;
  const void* value = cm_step_constant(context, sign);
  if (!value) return 0;
  switch (cm_step_constant_type(context)) {
    case CM_TYPE_REAL:
      return *static_cast<const float*>(value);
    case CM_TYPE_DOUBLE:
      return *static_cast<const double*>(value);
    case CM_TYPE_LONGLONG:
      return static_cast<double>(*static_cast<const int64_t*>(value));
    case CM_TYPE_DECIMAL: {
      KcDecimal decimal{};
      std::memcpy(&decimal, value, sizeof decimal);
      double d = 0;
      KcDecToDouble(&d, &decimal);
      return d;
    }
    default:
      return static_cast<double>(*static_cast<const int32_t*>(value));
  }
}

void cm_model_push_code_block(cm_context* context) { cm_push_code_block(context); }
void cm_model_release_code_block(cm_context* context) { RtFreeCodeSubBlock(Session(context), Block(context)); }

void* cm_model_take_code_block(cm_context* context) {
  RtCodeBlock* block = Block(context);
  return cm_pop_code_block(context) ? block : nullptr;
}

int cm_model_append_code(cm_context* context, void* block, const cm_saved_expr& entry) {
  const cm_expr_entry* e = Entry(entry);
  if (!e) return 0;
  cm_expr_entry copy = *e;
  return cm_append_code_block(context, Block(context), static_cast<RtCodeBlock*>(block), &copy, 1);
}

void cm_model_free_code(cm_context* context, void* block) {
  RtFreeCodeSubBlock(Session(context), static_cast<RtCodeBlock*>(block));
}

int cm_model_push_for_step(cm_context* context, uint16_t type) {
  int sign = 1;
  const void* value = cm_step_constant(context, &sign);
  if (!value) return _cm_compiler_error(context, cm_msg(83));
  // The constant as a decimal and a double, whatever its own type.
  KcDecimal decimal{};
  double real = 0;
  switch (cm_step_constant_type(context)) {
    case CM_TYPE_REAL:
      real = *static_cast<const float*>(value);
      break;
    case CM_TYPE_DOUBLE:
      real = *static_cast<const double*>(value);
      break;
    case CM_TYPE_LONGLONG:
      real = static_cast<double>(*static_cast<const int64_t*>(value));
      break;
    case CM_TYPE_DECIMAL:
      std::memcpy(&decimal, value, sizeof decimal);
      KcDecToDouble(&real, &decimal);
      break;
    default:
      real = *static_cast<const int32_t*>(value);
      break;
  }
  if (cm_step_constant_type(context) != CM_TYPE_DECIMAL) KcDecFromDouble(&decimal, real);
  const bool integral = type != CM_TYPE_REAL && type != CM_TYPE_DOUBLE && type != CM_TYPE_DECIMAL;
  const double converted = integral ? std::trunc(real) : real;
  if (type == CM_TYPE_DECIMAL ? KcDecIsZero(&decimal) : converted == 0.0)
    return _cm_compiler_error(context, cm_msg(83));
  if (type == CM_TYPE_DECIMAL) return cm_push_decimal_constant(context, &decimal);
  return cm_model_push_step(context, type, converted);
}
void cm_model_pop_code_block(cm_context* context) { cm_pop_code_block(context); }
void cm_model_push_expr_context(cm_context* context) { cm_push_expr_context(context); }
void cm_model_pop_expr_context(cm_context* context) { cm_pop_expr_context(context); }
int cm_model_lvalue_stack_count(cm_context* context) { return context->lvalue_count; }
void cm_model_clear_lvalue_stack(cm_context* context) { context->lvalue_count = 0; }
void cm_model_reset_lvalue_op(cm_context* context) { cm_reset_last_lvalue_op(context); }

void cm_model_reset_lvalue_op_after_declaration(cm_context* context) {
  if (cm_get_last_lvalue_op(context) == 41) cm_reset_last_lvalue_op(context);
}

int cm_model_check_property_write(cm_context* context, const cm_saved_expr& entry) {
  const cm_expr_entry* e = Entry(entry);
  return e ? cm_check_property_write(context, e) : 1;
}

int cm_model_assign_compat(cm_context* context, uint16_t leftType, bool leftArray, const cm_expr_info& right) {
  return RtAssignCompat(Session(context), Group(context), leftType, leftArray ? 1 : 0, GroupOf(context, right.group),
                        right.type, right.array ? 1 : 0, nullptr);
}

namespace {

// The conversion of a right-side class to a left-side class; 0 none.
constexpr uint16_t kConversions[11][11] = {
    {0, 62, 63, 64, 65, 66, 67, 0, 491, 548, 583},       {141, 0, 68, 69, 70, 71, 72, 0, 492, 549, 584},
    {142, 147, 0, 73, 74, 75, 76, 0, 493, 550, 585},     {143, 148, 152, 0, 77, 78, 79, 0, 494, 551, 586},
    {144, 149, 153, 156, 0, 80, 81, 0, 495, 552, 588},   {145, 150, 154, 157, 159, 0, 82, 0, 496, 553, 589},
    {146, 151, 155, 158, 160, 161, 0, 0, 497, 554, 590}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {498, 499, 500, 501, 502, 503, 504, 0, 0, 556, 592}, {557, 558, 559, 560, 561, 562, 563, 0, 564, 0, 587},
    {593, 594, 595, 596, 598, 599, 600, 0, 601, 597, 0},
};

// The conversion of an any value to a simple left-side type; 0 none.
uint32_t FromAny(uint32_t type) {
  switch (type) {
    case CM_TYPE_INT:
      return 346;
    case CM_TYPE_UINT:
      return 347;
    case CM_TYPE_LONG:
      return 348;
    case CM_TYPE_ULONG:
      return 349;
    case CM_TYPE_DECIMAL:
      return 350;
    case CM_TYPE_REAL:
      return 351;
    case CM_TYPE_DOUBLE:
      return 352;
    case CM_TYPE_STRING:
      return 353;
    case CM_TYPE_BOOLEAN:
      return 354;
    case CM_TYPE_BLOB:
      return 355;
    case RT_T_DATE:
      return 356;
    case RT_T_TIME:
      return 357;
    case CM_TYPE_DATETIME:
      return 358;
    case CM_TYPE_CHAR:
      return 359;
    case CM_TYPE_LONGPTR:
      return 591;
    case CM_TYPE_LONGLONG:
      return 544;
    case CM_TYPE_BYTE:
      return 555;
    default:
      return 0;
  }
}

}  // namespace

// The conversion a right side needs to be assigned to a left side of `leftType`: true
// when one was emitted.
bool cm_model_emit_conversion(cm_context* context, uint16_t leftType, const cm_expr_info& right) {
  if (!context->generate_code) return false;
  const uint32_t plain = right.lvalue ? 0 : 1;
  if (leftType == CM_TYPE_STRING && right.type == CM_TYPE_CHAR)
    return cm_model_emit(context, right.array ? 165 : 163, 1, 0) != CM_NO_ID;
  if (right.array) return false;
  if (right.type == CM_TYPE_ANY && leftType != CM_TYPE_ANY) {
    if (RT_IS_CLASS_TYPE(leftType)) {
      const bool enumerated = RtIsEnumeratedType(Session(context), Group(context), leftType) != 0;
      return cm_model_emit(context, enumerated ? 361 : 362, 1, leftType) != CM_NO_ID;
    }
    const uint32_t op = FromAny(leftType);
    return op && cm_model_emit(context, static_cast<int>(op), 1, plain) != CM_NO_ID;
  }
  if (leftType == CM_TYPE_CHAR && right.type == CM_TYPE_STRING)
    return cm_model_emit(context, 162, 1, plain) != CM_NO_ID;
  const int l = cm_numeric_column(leftType), r = cm_numeric_column(right.type);
  if (l < 0 || r < 0 || !kConversions[r][l]) return false;
  return cm_model_emit(context, kConversions[r][l], 1, 0) != CM_NO_ID;
}

uint32_t cm_model_copy_op(uint32_t type, bool variable) {
  static const struct {
    uint32_t type, variable, literal;
  } kCopies[] = {{RT_T_DOUBLE, 308, 302},   {RT_T_DECIMAL, 309, 303}, {RT_T_STRING, 313, 307},
                 {RT_T_BLOB, 314, 0},       {RT_T_DATE, 310, 304},    {RT_T_TIME, 311, 305},
                 {RT_T_DATETIME, 312, 306}, {RT_T_LONGLONG, 524, 518}};
  for (const auto& c : kCopies)
    if (c.type == (type & 0xFFFF)) return variable ? c.variable : c.literal;
  return 0;
}

uint32_t cm_model_value_copy_op(const cm_expr_entry& e, bool wide) {
  // A literal's push hands out the group's constant: its target gets a copy of its own.
  if (e.is_array || (!e.is_lvalue && !(e.is_readonly && e.has_push))) return 0;
  const uint32_t t = e.type & 0xFFFF;
  if (!wide && (t == RT_T_DOUBLE || t == RT_T_DECIMAL || t == RT_T_LONGLONG)) return 0;
  return cm_model_copy_op(t, e.is_lvalue != 0);
}

void cm_model_emit_value_copy(cm_context* context, int operand) {
  const cm_expr_entry* e = cm_last_expr(context);
  const uint32_t op = e && context->generate_code ? cm_model_value_copy_op(*e, false) : 0;
  if (op) cm_model_emit(context, static_cast<int>(op), static_cast<uint32_t>(operand), 0);
}

namespace {

constexpr uint32_t kBoundedFromBounded = 427, kUnboundedFromBounded = 428, kBoundedFromUnbounded = 429,
                   kUnboundedFromUnbounded = 430, kUnboundedFromAny = 457, kBoundedFromAny = 458,
                   kListUnboundedMark = 436, kListBoundedMark = 437, kPushBounds = 439;

bool Bounded(const void* bounds) { return bounds && RtBoundsKind(bounds) != 0; }

// A transformation to a bounded array: the bounds pushed last dimension first (none for
// one dimension from 1), then the instruction with the element type, the dimension
// operand, the bounds reference and `last`.
bool EmitBoundedForm(cm_context* context, const void* bounds, uint32_t type, uint32_t op, uint32_t last) {
  const uint32_t dims = RtBoundsDimensions(bounds);
  const bool implied = RtBoundsKind(bounds) == 1 && dims == 1;
  for (uint32_t d = dims; !implied && d-- > 0;) {
    int32_t lower = 0, upper = 0;
    RtBoundsPair(bounds, d, &lower, &upper);
    const auto l = static_cast<uint32_t>(lower), u = static_cast<uint32_t>(upper);
    if (cm_emit_op5(context, Block(context), kPushBounds, l & 0xFFFF, l >> 16, u & 0xFFFF, u >> 16, 0) ==
        CM_NO_POSITION)
      return false;
  }
  const uint32_t reference = RtBoundsReference(Session(context), bounds);
  return cm_emit_op5(context, Block(context), op, type, implied ? 0 : dims, reference & 0xFFFF, reference >> 16,
                     last) != CM_NO_POSITION;
}

bool EmitKindTransform(cm_context* context, const void* from, const void* to, uint32_t type) {
  if (Bounded(to))
    return EmitBoundedForm(context, to, type, Bounded(from) ? kBoundedFromBounded : kBoundedFromUnbounded, 0);
  return cm_model_emit(context, static_cast<int>(Bounded(from) ? kUnboundedFromBounded : kUnboundedFromUnbounded), type,
                       0) != CM_NO_ID;
}

}  // namespace

int cm_model_emit_array_transform(cm_context* context, const cm_expr_info& left) {
  const cm_expr_entry* right = cm_last_expr(context);
  if (!right || !context->generate_code || !Block(context)) return 0;
  const bool list = right->is_array && right->last_op == 46;
  if (left.array) {
    bool ok = true;
    if (!right->is_array && (right->type & 0xFFFF) == CM_TYPE_ANY) {
      ok = Bounded(left.bounds) ? EmitBoundedForm(context, left.bounds, left.type, kBoundedFromAny, 0)
                                : cm_model_emit(context, kUnboundedFromAny, left.type, 0) != CM_NO_ID;
    } else if (list) {
      if (!Bounded(left.bounds)) {
        ok = cm_model_emit(context, kListUnboundedMark, left.type, 0) != CM_NO_ID;
      } else {
        const uint32_t reference = RtBoundsReference(Session(context), left.bounds);
        ok = cm_emit_op5(context, Block(context), kListBoundedMark, left.type, 0, 0, reference & 0xFFFF,
                         reference >> 16) != CM_NO_POSITION &&
             EmitBoundedForm(context, left.bounds, left.type, kBoundedFromBounded, 1);
      }
    } else if (right->is_lvalue && right->is_array) {
      ok = EmitKindTransform(context, right->bounds, left.bounds, left.type);
    }
    return ok ? 1 : -1;
  }
  if (left.type == CM_TYPE_ANY && right->is_array) {
    if (list) return cm_model_emit(context, kListUnboundedMark, CM_TYPE_ANY, 0) != CM_NO_ID ? 1 : -1;
    if (right->is_lvalue) {
      const uint32_t type = right->type & 0xFFFF;
      return EmitKindTransform(context, right->bounds, right->bounds, type) ? 1 : -1;
    }
  }
  return 0;
}

// The assignment instruction with its form: 2 after a member access (whose first
// operand then says so), 1 after an argument push, else 0; the any assignment carries
// the left type.
uint32_t cm_model_emit_assignment(cm_context* context, uint32_t op, const cm_saved_expr& left, uint16_t leftType) {
  const cm_expr_entry* e = Entry(left);
  uint32_t form = 0;
  if (e && e->last_op == 39) {
    form = 2;
    cm_model_fix_operand(context, e->push_pos, 1, 1);
  } else if (e && e->last_op == 48) {
    form = 1;
  }
  return cm_model_emit(context, static_cast<int>(op), form, op == 345 ? leftType : 0);
}

int cm_model_assign_indirect(cm_context* context) {
  RtCodeBlock* value = Block(context);
  const cm_expr_entry node = *cm_last_expr(context);
  // The value's code stays in its own block when the context closes.
  if (!cm_pop_expr_context(context)) {
    RtFreeCodeSubBlock(Session(context), value);
    return 0;
  }
  const int result = cm_assign_indirect(context, value, &node);
  RtFreeCodeSubBlock(Session(context), value);
  return result;
}

bool cm_model_is_char_array(cm_context*, const cm_expr_info& e) { return e.array && e.type == CM_TYPE_CHAR; }

int cm_model_dimension_count(cm_context*, const cm_expr_info& e) {
  if (!e.bounds || RtBoundsKind(e.bounds) == 0) return 0;
  return static_cast<int>(RtBoundsDimensions(e.bounds));
}

int cm_model_emit_validity_test(cm_context* context) {
  if (cm_model_emit(context, 408, 0, 0) == CM_NO_ID) return 0;
  return cm_expr_push(context, CM_TYPE_BOOLEAN, RT_NO_ENTRY, 0, 0, 0, nullptr, 0, 0, 0, 0);
}

uint32_t cm_model_emit(cm_context* context, int op, uint32_t a, uint32_t b) {
  RtCodeBlock* block = Block(context);
  if (!context->generate_code || !block) return 0;
  const uint32_t at = cm_emit_op(context, block, static_cast<uint32_t>(op), a, b);
  return at == 0xFFFF ? CM_NO_ID : at;
}

bool cm_model_emit_at(cm_context* context, int op, uint32_t a, uint32_t b, uint32_t* offset) {
  const uint32_t at = cm_model_emit(context, op, a, b);
  if (offset) *offset = at;
  return at != CM_NO_ID;
}

uint32_t cm_model_code_offset(cm_context* context) { return Block(context) ? Block(context)->length : 0; }
uint32_t cm_model_code_size(cm_context* context) { return cm_model_code_offset(context); }

// Patches reach only instructions the block holds.
void cm_model_patch_jump(cm_context* context, uint32_t jump, uint32_t target) {
  cm_model_fix_operand(context, jump, 1, target);
}

void cm_model_fix_operand(cm_context* context, uint32_t at, int operand, uint32_t value) {
  RtCodeBlock* block = Block(context);
  if (block && context->generate_code && at < block->length) cm_fix_pcode_op(context, block, at, operand, value);
}

void cm_model_noop(cm_context* context, uint32_t at) {
  RtCodeBlock* block = Block(context);
  if (block && context->generate_code && at < block->length) cm_noop_pcode_op(context, block, at);
}
