// Data declarations: local, instance, shared and global variables, the members of a
// type being declared, CONSTANT declarations, indirect properties with their function
// templates, and initial values.
#include <windows.h>

#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

// These two names are the source entries that VarBlock adds to the model, one for a block of
// global variables and one for a block of shared variables.
const wchar_t kGlobalSource[] = L"_globsrc";
const wchar_t kSharedSource[] = L"_sharsrc";

// Variable flag word bits.
constexpr uint32_t kFlagReadOnly = 0x20;
constexpr uint32_t kFlagByRef = 0x40;
constexpr uint32_t kFlagAlways = 0x80;
constexpr uint32_t kFlagInstance = 0x100;
constexpr uint32_t kFlagArray = 0x1000;

// Packs the word as precision in bits 0-4, the always-set bit 7, instance in bit 8, storage class
// in bits 9-11 and array in bit 12. An instance scalar of precision 2 and storage class 4 gives
// 0x02 + 0x80 + 0x100 + 0x800 = 0x982, and the same member as an array gives 0x1982. A negative
// storage means the model is asked for the type's class; DeclareMember passes its own.
uint32_t FlagWord(cm_context* context, uint16_t type, int precision, bool instance, bool array, int storage = -1) {
  uint32_t flags = static_cast<uint32_t>(precision & 0x1F) | kFlagAlways;
  if (instance) flags |= kFlagInstance;
  const int cls = storage >= 0 ? storage : cm_model_storage_class(context, type);
  flags |= static_cast<uint32_t>(cls & 7) << 9;
  if (array) flags |= kFlagArray;
  return flags;
}

bool InClassScope(cm_context* context) { return cm_in_class_scope(context) != 0; }

// A declared global variable is registered for the session when code is generated.
int RegisterGlobal(cm_context* context, const std::wstring& name, uint16_t type, uint16_t id) {
  // Without code generation the variable is still declared in the model; just the session
  // registration is left out, and that counts as success.
  if (!context->generate_code) return 1;
  if (!cm_model_register_global_variable(context, name.c_str(), type, id)) return cm_report_overflow(context);
  return 1;
}

// Declares a scalar or array variable in the scope in force; *result is the action's
// result, the id CM_NO_ID for a duplicate or a global inside a routine.
uint16_t DeclareVariable(cm_context* context, cm_decl_state& s, const std::wstring& name, uint16_t type, int precision,
                         bool array, int* result) {
  *result = 1;
  uint16_t id = CM_NO_ID;
  bool duplicate = false;
  // The keyword covers one declaration, the block all those inside it; either makes the variable
  // global. An external declaration is tested first, so it takes its own branch even within a
  // global block.
  const bool globalScope = s.global_keyword || s.variable_block == CM_VARBLOCK_GLOBAL;
  if (s.external_keyword) {
    // The constant is a ready-made flag word: 0xAA0 is the read-only bit 0x20, the always bit 0x80
    // and storage class 5 (5 << 9 = 0xA00); 0x1AA0 adds the array bit 0x1000.
    const uint32_t flags = static_cast<uint32_t>(precision) | (array ? 0x1AA0u : 0xAA0u);
    id = cm_model_declare_external(context, name.c_str(), type, flags, array ? &s.dimensions : nullptr);
    if (id == CM_NO_ID) *result = 0;
  } else if (InClassScope(context)) {
    // In class scope everything that is not global gets the instance bit.
    const uint32_t flags = FlagWord(context, type, precision, !globalScope, array);
    bool overflow = false;
    // The modifier 4 marks a constant, the same bit that DeclareMember puts into its modifiers.
    // CM_NO_ID comes back both for a full table and for a name already taken; the overflow flag
    // tells the two apart, so it is tested first.
    id = cm_model_declare_class_variable(context, name.c_str(), flags, s.constant ? 4 : 0, type,
                                         array ? &s.dimensions : nullptr, &overflow);
    if (overflow) {
      *result = cm_report_overflow(context);
      id = CM_NO_ID;
    } else if (id == CM_NO_ID) {
      duplicate = true;
    } else if (globalScope) {
      *result = RegisterGlobal(context, name, type, id);
    }
  } else {
    const uint32_t flags = FlagWord(context, type, precision, false, array);
    bool overflow = false;
    id = cm_model_declare_local(context, name.c_str(), flags, 0, type, array ? &s.dimensions : nullptr, &overflow);
    if (overflow) {
      *result = cm_report_overflow(context);
      id = CM_NO_ID;
    } else if (id == CM_NO_ID) {
      duplicate = true;
    } else if (globalScope) {
      // The result stays 1 here while the id is dropped. That pairing is how EndVariable
      // recognises the case and reports message 21.
      id = CM_NO_ID;  // the caller reports that globals belong to no routine
    }
  }
  if (duplicate) {
    // A local name that clashes with an argument of the routine gets message 166, any other clash
    // message 81. Arguments are not looked up in class scope.
    const bool parameter = !InClassScope(context) && cm_model_is_argument(context, name.c_str());
    *result = _cm_compiler_error(context, cm_msg(parameter ? 166 : 81), name.c_str());
    // The value 2 means "failed and already reported": EndVariable turns it into 0 without adding
    // message 21.
    if (*result == 1) *result = 2;  // a duplicate fails the declaration even as a warning
  } else if (id != CM_NO_ID && type == CM_TYPE_BLOB && s.type.blob_length > 0) {
    cm_model_set_variable_blob_length(context, id, s.type.blob_length);
  }
  // Both keywords apply to a single declaration, so they are dropped here after success and
  // failure alike; otherwise the next variable would inherit them. The constant mark and the block
  // kind are left as they are.
  s.global_keyword = s.external_keyword = false;
  return id;
}

// The shared ending of cm_vardecl and cm_arraydecl.
int EndVariable(cm_context* context, cm_decl_state& s, uint16_t id, int result) {
  // Stored even when the declaration failed: cm_vardecl_assign then finds CM_NO_ID and discards
  // the initial value instead of giving it to an earlier variable.
  s.last_variable = id;
  if (result == 2) return 0;
  if (result != 1) return result;
  if (id == CM_NO_ID) {
    _cm_compiler_error(context, cm_msg(21));
    return 0;
  }
  cm_model_reset_lvalue_op_after_declaration(context);
  return 1;
}

// Declarations in a forward block or a global variable block skip the name conflict check. A
// variable made global by the keyword alone, outside such a block, is still checked.
bool ConflictCheckApplies(const cm_decl_state& s) {
  return !s.in_forward_block && s.variable_block != CM_VARBLOCK_GLOBAL;
}

// Opens a block by adding its source entry as a class and making that the current one, so the
// declarations that follow land in it and cm_vardecl_assign evaluates initial values against it.
int VarBlock(cm_context* context, int kind) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.variable_block = kind;
    const uint32_t id = cm_model_add_entry(context, kind == CM_VARBLOCK_GLOBAL ? kGlobalSource : kSharedSource, 2, 4);
    // The id is compared with CM_NO_CLASS before it is narrowed to 16 bits for current_class_id.
    if (id == CM_NO_CLASS) return cm_report_overflow(context);
    context->current_class_id = static_cast<uint16_t>(id);
    cm_model_begin_variable_block(context, kind == CM_VARBLOCK_GLOBAL ? 1 : 2);
    return 1;
  });
}

}  // namespace

// Entry for callers that already hold the name and type, such as cm_add_global_var. It bypasses
// EndVariable, so last_variable is not updated, message 21 is not reported, and the caller must
// test both the returned id and *result, which may be 2.
uint16_t cm_declare_named_variable(cm_context* context, const std::wstring& name, uint16_t type, int precision,
                                   int* result) {
  cm_decl_state* s = cm_decl(context);
  if (!s) {
    *result = cm_report_overflow(context);
    return CM_NO_ID;
  }
  return DeclareVariable(context, *s, name, type, precision, false, result);
}

int cm_global_var_block(cm_context* context) { return VarBlock(context, CM_VARBLOCK_GLOBAL); }
int cm_shared_var_block(cm_context* context) { return VarBlock(context, CM_VARBLOCK_SHARED); }

int cm_end_var_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.variable_block = CM_VARBLOCK_NONE;
    return 1;
  });
}

int cm_global_var(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Remembered until the next DeclareVariable, which reads and clears it.
    s.global_keyword = true;
    return 1;
  });
}

int cm_external_var(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.external_keyword = true;
    return 1;
  });
}

int cm_constant_var(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Unlike the global and external marks, this one survives DeclareVariable, so
    // cm_check_constant_decl_assign_error can still see it after the declaration.
    s.constant = true;
    return 1;
  });
}

int cm_constant_field(cm_context* context) { return cm_constant_var(context); }

int cm_indirect_field(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The mark makes DeclareMember use storage class 4 and modifier bit 2, lets
    // cm_init_indattr_templates accept templates, and obliges the member to have them by the time
    // cm_process_field runs.
    s.indirect = true;
    return 1;
  });
}

int cm_varname(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The queued text goes straight into the current name: no copy on the way, the
    // commonest step of an expression.
    wchar_t* name = context->parser ? gr_get_lex_name(context->parser) : nullptr;
    // With a qualifier pending, the current name is the qualified form, and a null text counts as
    // an empty name.
    if (s.has_qualifier) cm_set_current_var_name(context, cm_qualified(&s, name ? name : L"").c_str());
    else cm_set_current_var_name(context, name);
    // The text from the parser is owned here, so it is freed once the current name has been set
    // from it.
    cm_free(context, name);
    // Undoes a mark left by an earlier cm_global_varname, so that a plain name is not taken for a
    // global one.
    s.global_name = false;
    return 1;
  });
}

int cm_global_varname(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_set_current_var_name(context, cm_take_name(context).c_str());
    s.global_name = true;
    return 1;
  });
}

int cm_vardecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    s.has_class_qualifier = false;
    s.class_qualifier.clear();
    int precision = 0;
    const uint16_t type = cm_take_type(context, nullptr, &precision);
    // cm_vardecl_assign and cm_last_declared_variable read this later to tell a scalar from an
    // array, so it must be set for scalars too.
    s.variable_array = false;
    if (ConflictCheckApplies(s)) {
      // The check runs before the variable is declared; any result but 1 becomes the result of the
      // action and nothing is declared.
      const int conflict = cm_model_check_conflict(context, name.c_str(), 0, 0);
      if (conflict != 1) return conflict;
    }
    int result = 1;
    const uint16_t id = DeclareVariable(context, s, name, type, precision, false, &result);
    return EndVariable(context, s, id, result);
  });
}

int cm_arraydecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The name is the current variable name set by an earlier action, not one taken from the queue
    // as in cm_vardecl.
    const std::wstring name = cm_current_var_name(context);
    int precision = 0;
    const uint16_t type = cm_take_type(context, nullptr, &precision);
    if (type == CM_TYPE_BLOB && s.type.blob_length > 0) {
      // An array of blobs cannot keep a fixed length. If message 99 lets compilation go on (result
      // 1), the array is declared with length and precision 0.
      const int warned = _cm_compiler_error(context, cm_msg(99));
      if (warned != 1) return warned;
      s.type.blob_length = 0;
      precision = 0;
    }
    bool constantArray = false;
    if (s.constant) {
      // A constant array is reported but still declared, as an ordinary array, so later uses of
      // its name find it. The action then ends with 0 whatever the declaration returned.
      _cm_compiler_error(context, cm_msg(142));
      s.constant = false;
      constantArray = true;
    }
    if (ConflictCheckApplies(s)) {
      const int conflict = cm_model_check_conflict(context, name.c_str(), 0, 0);
      if (conflict != 1) return conflict;
    }
    s.variable_array = true;
    // DeclareVariable reads the bounds from the state, so they are set just before the call and
    // cleared right after it.
    s.dimensions = cm_model_pending_bounds(context);
    int result = 1;
    const uint16_t id = DeclareVariable(context, s, name, type, precision, true, &result);
    s.dimensions.clear();
    const int ended = EndVariable(context, s, id, result);
    return constantArray ? 0 : ended;
  });
}

int cm_type_keyword_error(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.type.name.clear();
    return _cm_compiler_error(context, cm_msg(95));
  });
}

uint16_t cm_last_declared_variable(cm_context* context, int* array) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return CM_NO_ID;
  // The array pointer may be null. If there is no declaration state, the function has already
  // returned CM_NO_ID and *array is untouched.
  if (array) *array = s->variable_array ? 1 : 0;
  return s->last_variable;
}

// Members of a type being declared.
int cm_type_fieldname(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Kept in the state because the member is declared by a later action, cm_type_fielddecl or
    // cm_type_arraydecl, once its type is known.
    s.member_name = cm_take_name(context);
    s.has_class_qualifier = false;
    s.class_qualifier.clear();
    return 1;
  });
}

int cm_field_descriptor(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Descriptors gather in source order until DeclareMember attaches them to the declared member.
    s.field_descriptors.push_back(cm_take_text(context));
    return 1;
  });
}

namespace {

int DeclareMember(cm_context* context, cm_decl_state& s, bool array) {
  const std::wstring name = s.member_name;
  int precision = 0;
  const uint16_t type = cm_take_type(context, nullptr, &precision);
  const int storage = s.indirect ? 4 : cm_model_storage_class(context, type);
  const int access = cm_effective_access(context);
  // Read and write access each fall back to the member's effective access when not given
  // separately.
  const int read = s.read_given ? s.read_access : access;
  const int write = s.write_given ? s.write_access : access;
  uint32_t flags = FlagWord(context, type, precision, s.instance_block, array, storage);
  // Bits 13-14, above those used by FlagWord, carry the member's own access.
  flags |= static_cast<uint32_t>(access & 3) << 13;
  uint32_t modifiers = (s.modifier_given ? 1u : 0u) | (s.indirect ? 2u : 0u) | (s.constant ? 4u : 0u);
  // Bits 0-2 are modifier given, indirect and constant; bits 4-5 hold read access and bits 6-7
  // write access. A constant member with read access 0 and write access 2 gives 4 + 0 + 0x80 =
  // 0x84, or 0x85 if a modifier was given.
  modifiers |= static_cast<uint32_t>(read & 3) << 4 | static_cast<uint32_t>(write & 3) << 6;
  int duplicateKind = 0;
  bool overflow = false;
  const uint16_t id = cm_model_declare_field(context, s.declared_class, name.c_str(), flags, modifiers, type,
                                             array ? &s.dimensions : nullptr, &duplicateKind, &overflow);
  // Set before the failure tests, so cm_typevardecl_assign sees CM_NO_ID after a failed
  // declaration. The array mark next to it is what cm_process_indattr_templates uses to choose its
  // roles.
  s.last_member = id;
  s.last_member_array = array;
  s.dimensions.clear();
  if (overflow) return cm_report_overflow(context);
  if (id == CM_NO_ID) {
    // Within an instance block the model's kind of duplicate chooses between messages 86 and 87;
    // outside one it is message 88.
    const int number = s.instance_block ? (duplicateKind == 1 ? 86 : 87) : 88;
    return _cm_compiler_error(context, cm_msg(number), name.c_str());
  }
  if (type == CM_TYPE_BLOB && s.type.blob_length > 0 && !array)
    cm_model_set_member_blob_length(context, s.declared_class, id, s.type.blob_length);
  cm_model_apply_field_descriptors(context, s.declared_class, id, s.field_descriptors);
  s.field_descriptors.clear();
  // For instance variables the conflict check comes after the member is declared, and its result
  // becomes the result of the action.
  if (s.instance_block) return cm_model_check_conflict(context, name.c_str(), 1, 1);
  return 1;
}

}  // namespace

int cm_type_fielddecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.type.name.clear();
    return DeclareMember(context, s, false);
  });
}

int cm_type_arraydecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The type is still pending here, so length and precision are zeroed in s.type itself, before
    // DeclareMember takes them from it. In cm_arraydecl the type has already been taken and a
    // local precision is zeroed instead.
    if (s.type.id == CM_TYPE_BLOB && s.type.blob_length > 0) {
      const int warned = _cm_compiler_error(context, cm_msg(99));
      if (warned != 1) return warned;
      s.type.blob_length = 0;
      s.type.precision = 0;
    }
    // A constant array member stops here and is not declared, whereas cm_arraydecl reports the
    // same message and carries on.
    if (s.constant) {
      s.constant = false;
      return _cm_compiler_error(context, cm_msg(142));
    }
    s.dimensions = cm_model_pending_bounds(context);
    return DeclareMember(context, s, true);
  });
}

int cm_field_decl_type_check(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The tests narrow down to one case: a written class type, outside a system group, on a member
    // that is not private, naming a structure local to the class being declared. That gets message
    // 190; everything else passes.
    if (!s.type.written || !cm_is_class_type(s.type.id)) return 1;
    if (cm_model_is_system_group(context)) return 1;
    const int access = s.member_access_given ? s.member_access : s.section_access;
    if (access == CM_ACCESS_PRIVATE) return 1;
    if (!cm_model_is_structure(context, s.type.id)) return 1;
    if (cm_model_is_local_structure_of(context, s.type.id, s.declared_class, s.type.name.c_str()))
      return _cm_compiler_error(context, cm_msg(190), s.type.name.c_str());
    return 1;
  });
}

int cm_constant_decl_type_check(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!s.constant) return 1;
    const uint16_t type = s.type.id;
    bool allowed;
    // Among class types just enumerated ones may be constant. Of the built-in types, any, blob,
    // datetime and basic are refused.
    if (cm_is_class_type(type)) allowed = cm_model_is_enumerated(context, type);
    else allowed = type != CM_TYPE_ANY && type != CM_TYPE_BLOB && type != CM_TYPE_DATETIME && type != CM_TYPE_BASIC;
    if (allowed) return 1;
    // The mark is dropped before the message, so if compilation goes on the declaration continues
    // as a plain variable.
    s.constant = false;
    return _cm_compiler_error(context, cm_msg(140));
  });
}

int cm_check_constant_decl_assign_error(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!s.constant) return 1;
    // A constant mark still set when this action runs is reported as message 141 and cleared, so
    // it does not carry over to the next declaration.
    s.constant = false;
    return _cm_compiler_error(context, cm_msg(141));
  });
}

int cm_process_field(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int result = 1;
    // An indirect member must have opened its template list, since cm_init_indattr_templates is
    // what sets templates_given. The modifiers are cleared either way, so the next member starts
    // without them.
    if (s.indirect && !s.templates_given) result = _cm_compiler_error(context, cm_msg(121));
    cm_clear_member_modifiers(context);
    return result;
  });
}

// Indirect property templates.
int cm_init_indattr_templates(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The lists are emptied before the test, so a refused list leaves no templates of an earlier
    // member behind.
    s.templates.clear();
    s.template_arguments.clear();
    s.dynamic_templates = false;
    if (!s.indirect) return _cm_compiler_error(context, cm_msg(121));
    // Set when the list opens rather than when it proves correct: a list of the wrong length then
    // gets message 120 and not message 121 as well from cm_process_field.
    s.templates_given = true;
    return 1;
  });
}

int cm_init_dynind_templates(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.templates.clear();
    s.template_arguments.clear();
    s.dynamic_templates = true;
    return 1;
  });
}

int cm_init_func_template(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    cm_template t;
    t.function = cm_model_add_text(context, name.c_str());
    if (t.function == CM_NO_ID) return cm_report_overflow(context);
    // The template is added before its arguments are known; cm_process_func_template completes
    // this last element.
    s.templates.push_back(t);
    s.template_arguments.clear();
    return 1;
  });
}

namespace {

int TemplateArgument(cm_context* context, const std::wstring& name, uint16_t kind) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_template_argument a;
    a.kind = kind;
    // Kind 0 is an argument given by name, whose text goes into the model. The other kinds are
    // fixed words, and the number alone describes them.
    if (kind == 0) {
      a.name = cm_model_add_text(context, name.c_str());
      if (a.name == CM_NO_ID) return cm_report_overflow(context);
    }
    s.template_arguments.push_back(a);
    return 1;
  });
}

}  // namespace

int cm_std_func_template_arg(cm_context* context) {
  const std::wstring word = cm_take_text(context);
  static const struct {
    const wchar_t* word;
    uint16_t kind;
  } kWords[] = {{L"NAME", 1}, {L"VALUE", 4}, {L"ARGS", 2}, {L"NARGS", 3}, {L"EOSEQ", 5}, {L"DIMS", 6}};
  // The words match in any letter case: "nargs" gives kind 3. A word not in the table gets message
  // 119.
  for (const auto& w : kWords)
    if (_wcsicmp(word.c_str(), w.word) == 0) return TemplateArgument(context, word, w.kind);
  return _cm_compiler_error(context, cm_msg(119), word.c_str());
}

int cm_var_func_template_arg(cm_context* context) { return TemplateArgument(context, cm_take_name(context), 0); }
// "this" and "parent" are stored as ordinary names of kind 0, not as kinds of their own.
int cm_this_func_template_arg(cm_context* context) { return TemplateArgument(context, L"this", 0); }
int cm_parent_func_template_arg(cm_context* context) { return TemplateArgument(context, L"parent", 0); }

int cm_process_func_template(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The test protects back() below, which needs at least one element.
    if (s.templates.empty()) return 1;
    cm_template& t = s.templates.back();
    t.count = static_cast<uint16_t>(s.template_arguments.size());
    if (!s.template_arguments.empty()) {
      t.arguments = cm_model_add_template_arguments(context, s.template_arguments);
      if (t.arguments == CM_NO_ID) return cm_report_overflow(context);
    }
    s.template_arguments.clear();
    return 1;
  });
}

int cm_process_empty_func_template(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // An omitted function still takes up a place, because the roles are given out by position.
    s.templates.push_back(cm_template());
    return 1;
  });
}

int cm_process_indattr_templates(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The member was declared before its templates: whether it is an array is kept.
    const bool array = s.last_member_array;
    // A scalar may give two to five templates, the rest being filled with empty ones: three given
    // become six. One or seven fail with message 120, and an array must give exactly six, omitted
    // ones included.
    if (!array && s.templates.size() >= 2 && s.templates.size() <= 5) s.templates.resize(6);
    if (s.templates.size() != 6) {
      s.templates.clear();
      return _cm_compiler_error(context, cm_msg(120));
    }
    // The role depends on the position. The third template of an array gets role 0, which for a
    // scalar belongs to the second; the scalar's remaining four places all get role 7.
    static const uint16_t kArrayRoles[6] = {1, 3, 0, 2, 5, 6};
    static const uint16_t kScalarRoles[6] = {1, 0, 7, 7, 7, 7};
    for (size_t i = 0; i < 6; ++i) {
      s.templates[i].role = array ? kArrayRoles[i] : kScalarRoles[i];
      s.templates[i].flag = 0;
    }
    const int ok = cm_model_set_indirect_templates(context, s.declared_class, s.last_member, s.templates);
    s.templates.clear();
    return ok ? 1 : cm_report_overflow(context);
  });
}

int cm_process_dynind_templates(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The dynamic form needs exactly five templates and is not padded. It is attached to the
    // declared class as a whole, not to its last member, and is marked with flag 1.
    if (s.templates.size() != 5) {
      s.templates.clear();
      return _cm_compiler_error(context, cm_msg(120));
    }
    static const uint16_t kRoles[5] = {1, 3, 0, 2, 4};
    for (size_t i = 0; i < 5; ++i) {
      s.templates[i].role = kRoles[i];
      s.templates[i].flag = 1;
    }
    const int ok = cm_model_set_dynamic_templates(context, s.declared_class, s.templates);
    s.templates.clear();
    return ok ? 1 : cm_report_overflow(context);
  });
}

// Initial values: compiled apart into a code sub-block, type-checked and converted, then
// evaluated at compile time into the variable's initial value.
int cm_init_vardecl_assign(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The expression after the equals sign is compiled into this block. InitialValue pops it, and
    // init_block_open records that there is one to pop.
    cm_model_push_code_block(context);
    s.init_block_open = true;
    return 1;
  });
}

namespace {

int InitialValue(cm_context* context, cm_decl_state& s, uint16_t id, uint16_t type, bool array, bool classLevel,
                 uint16_t classId) {
  // With no block open there is no initial value to handle. The mark is cleared at once, so one
  // push is matched by one pop.
  if (!s.init_block_open) return 1;
  s.init_block_open = false;
  int result = 1;
  // After a failed declaration the value is neither checked nor evaluated, but the block is still
  // released and popped below, which keeps the stack of code blocks balanced.
  if (id != CM_NO_ID) {
    if (type == CM_TYPE_BLOB) result = _cm_compiler_error(context, cm_msg(100));
    else result = cm_model_check_initial_value(context, type, array);
    // Evaluation needs a result of 1 from the check, since it works on code already converted to
    // the variable's type.
    if (result == 1) result = cm_model_evaluate_initial_value(context, classLevel, classId, id);
  }
  cm_model_release_code_block(context);
  cm_model_pop_code_block(context);
  return result;
}

}  // namespace

int cm_vardecl_assign(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const uint16_t id = s.last_variable;
    uint16_t type = CM_TYPE_NONE;
    // CM_TYPE_NONE remains just when there is no variable, and InitialValue does not look at the
    // type in that case.
    if (id != CM_NO_ID) type = cm_model_variable_type(context, id, InClassScope(context));
    return InitialValue(context, s, id, type, s.variable_array, InClassScope(context), context->current_class_id);
  });
}

int cm_typevardecl_assign(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const uint16_t id = s.last_member;
    uint16_t type = CM_TYPE_NONE;
    if (id != CM_NO_ID) type = cm_model_member_type(context, s.declared_class, id);
    // Members are always class level and belong to declared_class, while cm_vardecl_assign goes by
    // the scope in force and current_class_id.
    return InitialValue(context, s, id, type, s.last_member_array, true, s.declared_class);
  });
}

KXCOMPILER_API int cm_add_global_var(RtSession* session, const wchar_t* name, const wchar_t* typeName) {
  if (!session || !name || !*name || !typeName) return 0;
  auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session));
  if (!context) return 0;
  try {
    context->current_group = RtGetCurrentGroup(session);
    if (!context->current_group) return 0;
    // Old messages are removed first, because the final test takes any entry in the error list as
    // a failure of this call.
    cm_free_error_list(context);
    cm_reset_declaration_state(context);
    cm_decl_state* s = cm_decl(context);
    if (!s) return 0;
    // Acts as if a global block were open, so that DeclareVariable takes its global path without
    // any parsed source.
    s->variable_block = CM_VARBLOCK_GLOBAL;
    s->global_name = true;
    int result = cm_resolve_type_name(context, typeName, false);
    uint16_t id = CM_NO_ID;
    if (result == 1) {
      int precision = 0;
      const uint16_t type = cm_take_type(context, nullptr, &precision);
      id = cm_declare_named_variable(context, name, type, precision, &result);
    }
    s->variable_block = CM_VARBLOCK_NONE;
    s->global_name = false;
    // A duplicate leaves the id at CM_NO_ID, as does a global declared outside class scope, so the
    // result alone does not prove success.
    return result == 1 && id != CM_NO_ID && !cm_get_error_list(context) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
