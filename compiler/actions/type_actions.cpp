// Type references and type declarations: built-in, class, nested and qualified type
// names; structures and classes with their parent, within class and autoinstantiate
// option; enumerations; forward, append and namespace blocks; `using` lines and the
// `::` and `super` qualifiers.
#include <windows.h>

#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

namespace {

// The rebuild stage uses this name: cm_type puts it in place of class names, and cm_nested_type
// then reads it as "no within class".
const wchar_t kRootClass[] = L"korobject";
const wchar_t kInitSource[] = L"_initsrc";

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The pending "::" qualifier gets `name` appended, or starts with it.
void Concatenate(cm_decl_state& s, const std::wstring& name) {
  // Each call adds one part: with nothing pending, "a" gives "a", and a following "b" gives
  // "a::b". The flag, not an empty string, tells whether a qualifier is pending.
  if (s.has_qualifier) {
    s.qualifier += L"::" + name;
  } else {
    s.qualifier = name;
    s.has_qualifier = true;
  }
}

// An ancestor or parent name: a pending "::" qualifier is prefixed; without a class
// qualifier the alias table may rename it (keyed by the type being declared).
std::wstring AncestorName(cm_context* context, cm_decl_state& s) {
  // A pending class qualifier is only looked at here, not used up; cm_resolve_type_name joins it
  // to the name later.
  std::wstring name = cm_qualified(&s, cm_take_name(context));
  if (!s.has_class_qualifier) {
    const wchar_t* alias = cm_find_alias(context, s.type_name.c_str(), name.c_str());
    // An alias that differs only in case is ignored, so the spelling from the source is kept for
    // messages.
    if (alias && !SameName(alias, name)) name = alias;
  }
  return name;
}

// The source holder entry "_initsrc" becomes the current class.
int AddInitSource(cm_context* context) {
  const uint32_t id = cm_model_add_entry(context, kInitSource, 2, 2);
  if (id == CM_NO_CLASS) return cm_report_overflow(context);
  context->current_class_id = static_cast<uint16_t>(id);
  return 1;
}

// Declares the type from what the earlier actions gathered in the state: name, scope, parent,
// within class, autoinstantiate and library. Kind 0 is a structure or class, 1 an enumeration. The
// new id goes to declared_class, where the finishing actions pick it up.
int DeclareType(cm_context* context, cm_decl_state& s, int kind) {
  const int scope = s.type_scope == CM_SCOPE_SYSTEM ? 1 : 2;
  const uint32_t id = cm_model_declare_type(context, s.type_name.c_str(), scope, kind, s.parent, s.within,
                                            s.autoinstantiate, s.type_scope != CM_SCOPE_LOCAL);
  if (id == CM_NO_CLASS) {
    // With the name emptied, cm_current_type_name falls back to the current class instead of
    // naming a type that was not declared.
    s.type_name.clear();
    return cm_report_overflow(context);
  }
  s.declared_class = static_cast<uint16_t>(id);
  // Inside a forward block the current class must stay as it is, since the types there are only
  // announced; declared_class alone moves on.
  if (!s.in_forward_block) context->current_class_id = static_cast<uint16_t>(id);
  if (s.has_native_library) {
    s.native_library_offset = cm_model_add_text(context, s.native_library.c_str());
    if (s.native_library_offset == CM_NO_ID) return cm_report_overflow(context);
  } else {
    // The state outlives one declaration, so the offset is reset here; otherwise this type would
    // keep the library of the type before it.
    s.native_library_offset = CM_NO_ID;
  }
  return 1;
}

}  // namespace

// Turns a written name into s->type: id, name, precision and blob length. Built-in names are tried
// first, then classes, then types nested in the qualifying class. Returns 1 when the compile may
// go on, also for an unknown name that is tolerated. With `keep`, the resolved name becomes the
// class qualifier of the next name.
int cm_resolve_type_name(cm_context* context, const std::wstring& written, bool keep) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  std::wstring name = written;
  std::wstring qualifier;
  if (s->has_class_qualifier) {
    qualifier = s->class_qualifier;
    // The qualifier "m_main" and the written name "m_file" give "m_main`m_file". The qualifier is
    // used up at once, so it cannot attach to a later, unrelated name, even if this lookup fails.
    name = qualifier + L"`" + written;
    s->class_qualifier.clear();
    s->has_class_qualifier = false;
  }
  s->type.written = true;
  s->type.name = name;
  uint16_t id = cm_model_simple_type(name.c_str());
  int result = 1;
  if (id != CM_NO_TYPE_NAME) {
    // This id is accepted only while a prototype is being read; elsewhere it is reported with the
    // same message as an unknown type.
    if (id == CM_TYPE_BASIC && !s->inside_prototype) result = _cm_compiler_error(context, cm_msg(1), name.c_str());
  } else {
    id = cm_model_find_type(context, name.c_str());
    // The joined name is looked up first; only if no entry carries it is the written part searched
    // among the types nested in the qualifying class.
    if (id == CM_NO_CLASS && !qualifier.empty())
      id = cm_model_find_nested_type(context, qualifier.c_str(), written.c_str());
    if (id == CM_NO_CLASS) {
      // In the typedefs pass an unknown type may still be declared later, so a session that is not
      // strict takes it silently as CM_TYPE_NONE. The later passes, and a strict session in this
      // pass too, report it.
      if (context->routine.pass_type != CM_PASS_TYPEDEFS || cm_model_strict(context))
        result = _cm_compiler_error(context, cm_msg(1), name.c_str());
      else id = CM_TYPE_NONE;
    }
  }
  // CM_NO_CLASS is never stored as the type's id: a reported name ends as CM_TYPE_NONE as well, so
  // users of s->type have one value to test for "no type".
  s->type.id = id == CM_NO_CLASS ? CM_TYPE_NONE : id;
  // A decimal starts at 31, one above the highest precision cm_type_arg accepts (30), so 31 can
  // only mean that no precision was written.
  s->type.precision = id == CM_TYPE_DECIMAL ? 31 : cm_is_class_type(id) ? cm_model_class_precision(context, id) : 0;
  s->type.blob_length = 0;
  if (result != 1) {
    // The declaration that wanted this type is given up, so what was gathered for its member is
    // dropped and cannot leak into the next one.
    s->constant = false;
    s->modifier_given = false;
    s->member_name.clear();
    return result;
  }
  if (keep) {
    s->class_qualifier = name;
    s->has_class_qualifier = true;
  }
  return 1;
}

// Hands out the resolved type but clears only its name; id, precision and the written flag stay
// until the next type is resolved or cm_clear_type_given runs. A caller that needs the name must
// copy it before the call. Without a declaration state the two out parameters are left untouched.
uint16_t cm_take_type(cm_context* context, bool* written, int* precision) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return CM_TYPE_NONE;
  const uint16_t id = s->type.id;
  if (written) *written = s->type.written;
  if (precision) *precision = s->type.precision;
  s->type.name.clear();
  return id;
}

void cm_clear_type_given(cm_context* context) {
  if (cm_decl_state* s = cm_decl(context)) s->type.written = false;
}

int cm_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    std::wstring name = cm_qualified(&s, cm_take_name(context));
    // A routine may not be declared with a nested type of one of its descendants.
    if (s.has_class_qualifier && context->routine.name && !s.rebuild_stage) {
      const uint32_t outer = cm_model_find_type(context, s.class_qualifier.c_str());
      // Example: a routine of u_base that uses "u_desc`u_item", where u_desc descends from u_base,
      // is reported. The check is left out while rebuilding.
      if (outer != CM_NO_CLASS &&
          cm_model_is_descendant(context, static_cast<uint16_t>(outer), context->current_class_id)) {
        const std::wstring nested = s.class_qualifier + L"`" + name;
        const std::wstring current = cm_model_class_name(context, context->current_class_id);
        const int result =
            _cm_compiler_error(context, cm_msg(192), nested.c_str(), current.c_str(), s.class_qualifier.c_str());
        if (result != 1) return result;
      }
    }
    // While rebuilding, a session that is not strict takes every name that is not built in as the
    // root class, without trying to find it first. Built-in types keep their own name.
    if (s.rebuild_stage && !cm_model_strict(context) && cm_model_simple_type(name.c_str()) == CM_NO_TYPE_NAME)
      name = kRootClass;
    return cm_resolve_type_name(context, name, false);
  });
}

// Handles the number written after a type name, so the type must already be resolved: its id
// decides what the number means.
int cm_type_arg(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const int32_t value = cm_take_integer(context);
    if (s.type.id == CM_TYPE_DECIMAL) {
      // A precision of 0 or 30 is taken; -1 and 31 are reported. The default of 31 can therefore
      // not be written in source.
      if (value < 0 || value > 30) return _cm_compiler_error(context, cm_msg(72), static_cast<int>(value));
      s.type.precision = value;
      return 1;
    }
    if (s.type.id == CM_TYPE_BLOB) {
      // For a blob the number is a length and goes to blob_length, which cm_resolve_type_name set
      // to 0 for a blob written without one.
      s.type.precision = 1;
      s.type.blob_length = value;
      return 1;
    }
    const std::wstring name = cm_type_display_name(context, s.type.id);
    return _cm_compiler_error(context, cm_msg(73), static_cast<long>(value), name.c_str());
  });
}

// Resolves the name in front of a nested type and keeps it as the class qualifier, so the type
// name that follows is looked up inside it.
int cm_ancestor_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = AncestorName(context, s);
    return cm_resolve_type_name(context, name, true);
  });
}

// Sets the class qualifier, the part joined to a name with a backquote. It is separate from the
// "::" qualifier, and a new one replaces the old instead of being appended.
int cm_sec_class_qualifier(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.class_qualifier = cm_qualified(&s, cm_take_name(context));
    s.has_class_qualifier = true;
    return 1;
  });
}

int cm_class_qualifier_concatenate(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    Concatenate(s, cm_take_name(context));
    return 1;
  });
}

int cm_nested_reswrd_concatenate(cm_context* context) {
  cm_class_qualifier_concatenate(context);
  cm_turn_reswrd_srch_off(context);
  return 1;
}

namespace {

// The ancestor of the current class when it is a plain class with one, else empty.
std::wstring SuperName(cm_context* context) {
  // An empty result means that `super` has nothing to refer to; both callers report message 106
  // for it.
  const uint16_t ancestor = cm_model_plain_class_ancestor(context, context->current_class_id);
  if (ancestor == CM_NO_CLASS) return std::wstring();
  return cm_model_type_name(context, ancestor);
}

}  // namespace

// Puts the ancestor's name in the "::" qualifier, replacing whatever was pending.
// cm_sec_super_qualifier does the same for the class qualifier.
int cm_super_qualifier(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = SuperName(context);
    if (name.empty()) return _cm_compiler_error(context, cm_msg(106));
    s.qualifier = name;
    s.has_qualifier = true;
    return 1;
  });
}

int cm_sec_super_qualifier(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = SuperName(context);
    if (name.empty()) return _cm_compiler_error(context, cm_msg(106));
    s.class_qualifier = name;
    s.has_class_qualifier = true;
    return 1;
  });
}

// The scope given here lasts until cm_typedef_process or cm_enum_process sets it back to local, so
// it must be set before the type is declared.
int cm_global_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.type_scope = CM_SCOPE_GLOBAL;
    return 1;
  });
}

int cm_system_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.type_scope = CM_SCOPE_SYSTEM;
    return 1;
  });
}

int cm_is_type_name(cm_context* context, const wchar_t* name) {
  if (!name) return 0;
  if (cm_model_simple_type(name) != CM_NO_TYPE_NAME) return 1;
  const uint32_t id = cm_model_find_type(context, name);
  // Entry 0 does not count as a type name, just as a failed lookup does not.
  return id != CM_NO_CLASS && id != 0 ? 1 : 0;
}

// Starts a new type and clears what the previous one left, so it must run before the actions for
// parent, within class, autoinstantiate and library. type_scope is left alone, because `global` or
// `system` comes before the name.
int cm_typedef_name(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.type_name = cm_take_name(context);
    s.within = CM_NO_CLASS;
    s.parent = CM_NO_CLASS;
    s.autoinstantiate = false;
    s.has_native_library = false;
    s.native_library.clear();
    s.section_access = CM_ACCESS_PUBLIC;
    s.enum_mode = 0;
    return 1;
  });
}

int cm_parent_typename(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = AncestorName(context, s);
    // The type is not declared yet, so its own name would not resolve. A parent qualified by
    // its class ("m_main`m_file", the item an inherited menu or window takes over) is that
    // class's type, another one than the type being declared.
    if (!s.has_class_qualifier && SameName(name, s.type_name))
      return _cm_compiler_error(context, cm_msg(25), name.c_str());
    return cm_resolve_type_name(context, name, false);
  });
}

// Takes over the type that cm_parent_typename resolved and checks that it can be a parent: not the
// type itself, not one of its descendants, not an enumeration.
int cm_parent_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Copied first, because cm_take_type clears the name and the messages below need it.
    const std::wstring written = s.type.name;
    const uint16_t id = cm_take_type(context, nullptr, nullptr);
    // The parent was unknown but tolerated, as in the typedefs pass; the type is then declared
    // without one.
    if (id == CM_TYPE_NONE) {
      s.parent = CM_NO_CLASS;
      return 1;
    }
    s.parent = id;
    if (id == CM_NO_CLASS) return 1;
    // The written name includes its class qualifier, so "m_main`m_file" as the parent of "m_file"
    // passes this test.
    if (SameName(written, s.type_name)) return _cm_compiler_error(context, cm_msg(25), written.c_str());
    // A type declared again may not take a parent that derives from it: the chain of
    // ancestors would never end.
    // (The entry a plain name finds may be the parent itself, an ancestor's item the type
    // takes over: that is no type declared again.)
    const uint32_t existing = cm_model_find_entry(context, s.type_name.c_str());
    // Setting bit 0x8000 turns an entry index into a class type id, for example 5 into 0x8005, so
    // that it can be compared with the parent's id. Example of a cycle: u_b derives from u_a, and
    // u_a is declared again with u_b as its parent.
    if (existing != CM_NO_CLASS && cm_is_class_type(id) && static_cast<uint16_t>(0x8000 | existing) != id &&
        cm_model_is_same_or_ancestor(context, static_cast<uint16_t>(0x8000 | existing), CM_NO_ID, id, CM_NO_ID))
      return _cm_compiler_error(context, cm_msg(25), written.c_str());
    if (cm_model_is_enumerated(context, id)) return _cm_compiler_error(context, cm_msg(26), written.c_str());
    cm_model_note_parent(context, id, s.type_scope == CM_SCOPE_GLOBAL);
    return 1;
  });
}

// Sets the class that the new type is nested in. It also empties the class descriptors, so
// descriptors of this type must be collected after this action.
int cm_nested_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring written = s.type.name;
    uint16_t id = cm_take_type(context, nullptr, nullptr);
    s.class_descriptors.clear();
    // Both forms of "no type" become CM_NO_CLASS, so the single test below covers them.
    if (id == CM_TYPE_NONE) id = CM_NO_CLASS;
    // cm_type gives the root class for any class name while rebuilding, so here that name says
    // nothing about the real outer class and the type is declared without one.
    if (s.rebuild_stage && !cm_model_strict(context) && SameName(written, kRootClass)) id = CM_NO_CLASS;
    s.within = id;
    if (id == CM_NO_CLASS) return 1;
    if (SameName(written, s.type_name) || !cm_is_class_type(id) || cm_model_is_enumerated(context, id) ||
        !cm_model_is_local_class(context, id)) {
      // Reset before reporting, so that DeclareType cannot nest the type in the refused class if
      // the compile goes on.
      s.within = CM_NO_CLASS;
      return _cm_compiler_error(context, cm_msg(46), written.c_str());
    }
    return 1;
  });
}

int cm_autoinstantiate(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.autoinstantiate = true;
    return 1;
  });
}

int cm_native_library_name(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.native_library = cm_take_text(context);
    s.has_native_library = true;
    return 1;
  });
}

int cm_typedef_decl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.member_access_given = false;
    return DeclareType(context, s, 0);
  });
}

int cm_enum_decl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.enum_mode = 0;
    return DeclareType(context, s, 1);
  });
}

int cm_init_toplevel_typedef(cm_context* context) {
  // The append and prototype blocks test for this value and do nothing to the class model without
  // it.
  context->routine_kind.top_level_mode = 1;
  return 1;
}

// Ends a structure or class: the model finishes the declared type with its descriptors, then the
// state goes back to its defaults. The reset also happens after an overflow, so the next type
// starts local and public either way.
int cm_typedef_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int result = 1;
    if (s.declared_class != CM_NO_CLASS) {
      if (!cm_model_finish_type(context, s.declared_class, s.type_name.c_str(), s.type_scope != CM_SCOPE_LOCAL,
                                s.class_descriptors))
        result = cm_report_overflow(context);
    }
    s.class_descriptors.clear();
    s.type_scope = CM_SCOPE_LOCAL;
    s.section_access = CM_ACCESS_PUBLIC;
    s.type_name.clear();
    return result;
  });
}

namespace {

// Adds one name to the enumeration being declared. The first name fixes the mode, 1 without values
// or 2 with them, and the others must follow it: "red" and then "green" with the value 2 switches
// from 1 to 2 and gives message 24.
int EnumValue(cm_context* context, bool valued, int32_t value) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = s.member_name;
    s.member_name.clear();
    const int mode = valued ? 2 : 1;
    if (s.enum_mode != 0 && s.enum_mode != mode) {
      // Back to 0, so the next name sets the mode afresh and one mix does not cause a message for
      // every name after it.
      s.enum_mode = 0;
      return _cm_compiler_error(context, cm_msg(24));
    }
    s.enum_mode = mode;
    if (!cm_model_add_enum_value(context, s.declared_class, name.c_str(), valued, value))
      return cm_report_overflow(context);
    return 1;
  });
}

}  // namespace

int cm_enum_name_field(cm_context* context) { return EnumValue(context, false, 0); }
int cm_enum_value_field(cm_context* context) { return EnumValue(context, true, cm_model_last_integer(context)); }

// The enumeration's counterpart of cm_typedef_process: finishes the type with its descriptors and
// resets the state even when finishing fails.
int cm_enum_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int result = 1;
    if (s.declared_class != CM_NO_CLASS && !cm_model_finish_enumeration(context, s.declared_class, s.class_descriptors))
      result = cm_report_overflow(context);
    s.class_descriptors.clear();
    s.enum_mode = 0;
    s.type_scope = CM_SCOPE_LOCAL;
    s.type_name.clear();
    return result;
  });
}

// Descriptors pile up in source order until cm_typedef_process or cm_enum_process hands them to
// the model and empties the list.
int cm_class_descriptor(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.class_descriptors.push_back(cm_take_text(context));
    return 1;
  });
}

// Append and forward blocks act only at the top level of a source block.
int cm_begin_var_append_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (context->routine_kind.top_level_mode != 1) return 1;
    cm_model_open_for_append(context, context->current_class_id);
    s.instance_block = true;
    s.declared_class = context->current_class_id;
    s.section_access = CM_ACCESS_PUBLIC;
    return 1;
  });
}

int cm_end_var_append_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int result = 1;
    if (context->routine_kind.top_level_mode == 1) {
      // The model answers 1 for success and 2 for the case reported as message 176; anything else
      // is an overflow.
      const int layout = cm_model_end_append(context, context->current_class_id, context->generate_code != 0);
      if (layout == 2) result = _cm_compiler_error(context, cm_msg(176));
      else if (layout != 1) result = cm_report_overflow(context);
    }
    // These are reset whatever the result and also below the top level, so no later declaration is
    // taken as part of this block.
    s.instance_block = false;
    s.prototype_block = false;
    s.section_access = CM_ACCESS_PUBLIC;
    return result;
  });
}

namespace {

// Opens the current class for prototypes, either to append to them or as a forward block. The two
// differ in the state they leave: appending turns on register_functions, while a forward block
// sets prototype_block.
int OpenPrototypes(cm_context* context, bool append) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Below the top level this returns 0, not 1 as cm_begin_var_append_block does, so the caller
    // can tell that no block was opened.
    if (context->routine_kind.top_level_mode != 1) return 0;
    if (!cm_model_open_prototypes(context, context->current_class_id, append)) return cm_report_overflow(context);
    s.instance_block = true;
    s.declared_class = context->current_class_id;
    s.section_access = CM_ACCESS_PUBLIC;
    if (append) {
      s.prototype_block = false;
      s.register_functions = true;
    } else {
      s.prototype_block = true;
    }
    return 1;
  });
}

}  // namespace

int cm_begin_proto_append_block(cm_context* context) { return OpenPrototypes(context, true); }
int cm_fwd_proto(cm_context* context) { return OpenPrototypes(context, false); }

int cm_end_proto_append_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The scripts are committed to the current class, so it must still be the one OpenPrototypes
    // opened.
    cm_model_commit_scripts(context, context->current_class_id);
    s.instance_block = false;
    s.prototype_block = false;
    s.declaration_scope = CM_SCOPE_LOCAL;
    s.section_access = CM_ACCESS_PUBLIC;
    return 1;
  });
}

int cm_forward_ref_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The holder is added only once per group; a second forward block finds it and leaves the
    // current class unchanged.
    if (cm_model_find_entry(context, kInitSource) == CM_NO_CLASS) {
      const int result = AddInitSource(context);
      if (result != 1) return result;
    }
    // From here until cm_end_forward_ref_block, DeclareType does not move the current class.
    s.in_forward_block = true;
    return 1;
  });
}

int cm_end_forward_ref_block(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.in_forward_block = false;
    return 1;
  });
}

int cm_namespace_block_begin(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state&) { return AddInitSource(context); });
}

int cm_namespace_def_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_qualified(&s, cm_take_name(context));
    if (cm_model_is_application_group(context)) {
      // The application object keeps no namespace; the compile goes on.
      _cm_compiler_error(context, cm_msg(208), name.c_str());
      return 1;
    }
    cm_model_set_namespace(context, name.c_str());
    return 1;
  });
}

int cm_using_statement_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_qualified(&s, cm_take_name(context));
    if (!cm_model_add_using(context, name.c_str())) return cm_report_overflow(context);
    return 1;
  });
}

// Gives the name of the type being declared, or of the current class when none is. In the first
// case the pointer goes into the state's own string, so it is valid only until type_name changes,
// as in cm_typedef_process; copy the text to keep it.
const wchar_t* cm_current_type_name(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (s && !s->type_name.empty()) return s->type_name.c_str();
  return cm_model_class_name_text(context, context->current_class_id);
}
