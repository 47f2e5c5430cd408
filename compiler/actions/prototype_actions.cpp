// Routines declared without a body: forward prototypes of a class's own functions and
// events, and external functions of Windows libraries, system libraries, remote
// procedures or the class's native library; and the source edits a migration compile
// records for them and for calls of replaced functions.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

namespace {

constexpr uint32_t kMigrationFlag = 0x40000;

enum { kBindNone = 0, kBindLibrary = 2, kBindRpc = 4, kBindSystemLibrary = 5, kBindNative = 6 };

// The reading position in the current block text, bounded to the text.
int ReadingPosition() {
  int index = 0;
  const wchar_t* text = nullptr;
  cm_block_position(nullptr, &index, &text);
  if (!text) return 0;
  const int length = static_cast<int>(wcslen(text));
  return std::clamp(index, 0, length);
}

bool PassesText(uint16_t type) { return type == CM_TYPE_STRING || type == CM_TYPE_CHAR || type > CM_TYPE_LAST_BUILTIN; }

bool EndsWith(const std::wstring& text, wchar_t c) {
  return !text.empty() && (text.back() == c || text.back() == static_cast<wchar_t>(towlower(c)));
}

// The ALIAS FOR edit of a migration compile for a LIBRARY function that passes text.
void AliasEdit(cm_context* context, cm_decl_state& s) {
  bool text = PassesText(s.return_type);
  for (const cm_argument& a : s.arguments) text = text || PassesText(a.type);
  if (!text) return;
  if (s.has_alias && s.alias.find(L';') != std::wstring::npos) return;
  static const wchar_t* const kWide[] = {L"kernel32.dll", L"user32.dll", L"gdi32.dll"};
  for (const wchar_t* library : kWide)
    if (_wcsicmp(s.library_name.c_str(), library) == 0 && s.has_alias && EndsWith(s.alias, L'W')) return;
  _cm_compiler_error(context, cm_msg(207), s.routine_name_as_typed.c_str());
  int block = 0;
  const wchar_t* blockText = nullptr;
  cm_block_position(&block, nullptr, &blockText);
  if (!blockText) return;
  if (!s.has_alias) {
    const int at = cm_walk_back_over_blanks(blockText, s.library_position);
    cm_add_source_edit(context, block, at, std::wstring(), L" alias for \"" + s.routine_name_as_typed + L";Ansi\"", 2);
    return;
  }
  const int end = cm_walk_back_over_blanks(blockText, s.alias_position);
  if (end > 0 && (blockText[end - 1] == L'"' || blockText[end - 1] == L'\'')) {
    cm_add_source_edit(context, block, end - 1, std::wstring(), L";Ansi", 2);
  } else {
    const int start = std::max(0, end - static_cast<int>(s.alias.size()));
    cm_add_source_edit(context, block, start, std::wstring(), L"\"", 2);
    cm_add_source_edit(context, block, end, std::wstring(), L";Ansi\"", 2);
  }
}

void ClearPrototype(cm_decl_state& s) {
  s.routine_name.clear();
  s.routine_name_as_typed.clear();
  s.library = s.system_library = s.rpc = s.has_alias = s.obsolete = false;
  s.library_name.clear();
  s.alias.clear();
  s.routine_descriptors.clear();
  s.inside_prototype = false;
  s.alignment = 0;
  s.arguments.clear();
  s.throws.clear();
  s.argument_descriptors.clear();
  s.pending_argument_descriptors.clear();
}

}  // namespace

int cm_walk_back_over_blanks(const wchar_t* text, int from) {
  if (!text) return 0;
  int at = std::clamp(from, 0, static_cast<int>(wcslen(text)));
  // Blanks, line ends and "&" continuations before the position belong to no clause.
  while (at > 0) {
    const wchar_t c = text[at - 1];
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'&') --at;
    else break;
  }
  return at;
}

void cm_add_source_edit(cm_context* context, int block, int index, const std::wstring& oldText,
                        const std::wstring& newText, int kind) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return;
  cm_source_edit edit;
  edit.block = block;
  edit.index = std::max(0, index);
  edit.old_text = oldText;
  edit.new_text = newText;
  edit.kind = kind;
  s->source_edits.push_back(std::move(edit));
}

// A prototype's name keeps its letter case for the alias edits.
int cm_proto_routname(cm_context* context) {
  return cm_push_qualified_routine_name(context, cm_take_text(context), false);
}

int cm_declproto(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.routine_name_as_typed = cm_pop_routine_name(context, nullptr);
    s.routine_name = s.routine_name_as_typed;
    CharLowerBuffW(s.routine_name.data(), static_cast<DWORD>(s.routine_name.size()));
    const int typed = cm_take_return_type(context, s);
    if (typed != 1) return typed;
    s.inside_prototype = true;
    if (s.declaration_scope != CM_SCOPE_LOCAL &&
        !cm_model_register_global_function(context, s.routine_name.c_str(), context->current_class_id, CM_NO_ID))
      return cm_report_overflow(context);
    return 1;
  });
}

// Prototype arguments are read as a routine header's are.
int cm_proto_val_arg(cm_context* context) { return cm_val_arg(context); }
int cm_proto_ref_arg(cm_context* context) { return cm_ref_arg(context); }
int cm_proto_readonly_arg(cm_context* context) { return cm_readonly_arg(context); }
int cm_add_protoarg_var(cm_context* context) { return cm_arg_vardecl(context); }
int cm_add_protoarg_array(cm_context* context) { return cm_arg_arraydecl(context); }

int cm_proto_ellipsis(cm_context* context) {
  cm_add_argument(context, CM_TYPE_ANY, CM_PASS_ELLIPSIS, 0, false, nullptr, L"...");
  return 1;
}

int cm_proto_dll(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.library_name = cm_take_text(context);
    s.library = true;
    s.library_position = ReadingPosition();
    return 1;
  });
}

int cm_proto_syslib_dll(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.library_name = cm_take_text(context);
    s.system_library = true;
    return 1;
  });
}

int cm_proto_rpcfunc(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.rpc = true;
    return 1;
  });
}

int cm_proto_alias_for_func(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.alias = cm_take_text(context);
    s.has_alias = true;
    s.alias_position = ReadingPosition();
    return 1;
  });
}

int cm_proto_align_for_func(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.alignment = cm_take_integer(context);
    return 1;
  });
}

int cm_proto_obsolete_func(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.obsolete = true;
    return 1;
  });
}

int cm_proto_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const uint16_t cls = context->current_class_id;
    cm_routine_decl decl;
    decl.name = s.routine_name;
    decl.event = s.is_event;
    decl.return_type = s.return_type;
    if (s.has_native_library) {
      decl.library_kind = kBindNative;
      decl.library = s.native_library;
    } else if (s.library) {
      decl.library_kind = kBindLibrary;
      decl.library = s.library_name;
      if (!s.has_alias) {
        s.alias = s.routine_name_as_typed;
      }
    } else if (s.system_library) {
      decl.library_kind = kBindSystemLibrary;
      decl.library = s.library_name;
    } else if (s.rpc) {
      decl.library_kind = kBindRpc;
    } else if (!cm_model_is_system_group(context) && !s.prototype_block && !s.is_event) {
      const int result = _cm_compiler_error(context, cm_msg(183));
      if (result != 1) {
        ClearPrototype(s);
        return result;
      }
    }
    if (s.is_event && s.missing_declaration && s.event_token != CM_NO_ID) {
      cm_routine_decl token;
      if (cm_model_event_token_prototype(context, s.event_token, token)) {
        decl.return_type = s.return_type = token.return_type;
        for (const cm_argument& a : token.found_arguments)
          cm_add_argument(context, a.type, a.pass, a.precision, a.array, &a.bounds, a.name);
      }
    }
    decl.alias = s.library || s.has_alias ? s.alias : std::wstring();
    decl.mode = s.prototype_block ? 2 : s.instance_block ? 1 : 0;
    decl.access = cm_effective_access(context);
    decl.obsolete = s.obsolete;
    decl.rpc = s.rpc;
    decl.event_token = s.event_token;
    decl.external_event = s.external_event;
    decl.alignment = s.alignment;
    decl.arguments = &s.arguments;
    decl.throws = &s.throws;

    // A prototype of a routine outside the language (an alias) may narrow its ancestor's
    // return type, as the overrides it stands for do, also to a class that the outside
    // side relates to the ancestor's by an interface the class hierarchy does not show.
    const int ancestor = cm_model_check_against_ancestor(context, cls, decl);
    const bool narrowed = (ancestor == 3 || ancestor == 4) && s.prototype_block && !decl.alias.empty();
    if (ancestor != 0 && !narrowed) {
      const int result = _cm_compiler_error(context, cm_msg(ancestor == 1 ? 122 : 123), s.routine_name.c_str());
      ClearPrototype(s);
      return result;
    }
    bool existed = false;
    const uint16_t script = cm_model_declare_prototype(context, cls, decl, &existed);
    if (decl.library_kind == kBindLibrary && context->routine.pass_type == CM_PASS_ALL &&
        (context->flags & kMigrationFlag))
      AliasEdit(context, s);
    int result = 1;
    if (script == CM_NO_ID) {
      result = existed ? _cm_compiler_error(context, cm_msg(76), s.routine_name.c_str()) : cm_report_overflow(context);
    } else if (existed && !s.prototype_block) {
      result = _cm_compiler_error(context, cm_msg(76), s.routine_name.c_str());
    } else if (existed && !cm_model_same_binding(context, cls, script, decl)) {
      // Names are blind to letter case: two prototypes that differ only in the case of
      // their names but bind different routines (another alias or library) cannot both
      // be kept, and keeping one would call the other's routine.
      result = _cm_compiler_error(context, cm_msg(76), s.routine_name.c_str());
    } else {
      cm_model_apply_routine_descriptors(context, cls, script, s.routine_descriptors, s.argument_descriptors);
      if (s.declaration_scope != CM_SCOPE_LOCAL &&
          !cm_model_register_global_function(context, s.routine_name.c_str(), cls, script))
        result = cm_report_overflow(context);
      if (s.prototype_block) s.declaration_scope = CM_SCOPE_LOCAL;
    }
    ClearPrototype(s);
    return result;
  });
}

// Calls of replaced functions in a migration compile.
namespace {

struct Replaced {
  const wchar_t* old_name;
  const wchar_t* new_name;
};
const Replaced kReplaced[] = {
    {L"Asc", L"AscA"},         {L"Char", L"CharA"},       {L"Fill", L"FillA"},   {L"FillW", L"Fill"},
    {L"LastPos", L"LastPosA"}, {L"LastPosW", L"LastPos"}, {L"Left", L"LeftA"},   {L"LeftTrimW", L"LeftTrim"},
    {L"LeftW", L"Left"},       {L"Len", L"LenA"},         {L"LenW", L"Len"},     {L"MatchW", L"Match"},
    {L"Mid", L"MidA"},         {L"MidW", L"Mid"},         {L"Pos", L"PosA"},     {L"PosW", L"Pos"},
    {L"Replace", L"ReplaceA"}, {L"ReplaceW", L"Replace"}, {L"Right", L"RightA"}, {L"RightTrimW", L"RightTrim"},
    {L"RightW", L"Right"},     {L"TrimW", L"Trim"},
};

struct ExtraArgument {
  const wchar_t* old_name;
  const wchar_t* new_name;
  const wchar_t* argument;
};
const ExtraArgument kExtra[] = {
    {L"FromAnsi", L"String", L",EncodingAnsi!"},
    {L"FromUnicode", L"String", L",EncodingUTF16LE!"},
    {L"ToAnsi", L"Blob", L",EncodingAnsi!"},
    {L"ToUnicode", L"Blob", L",EncodingUTF16LE!"},
};

// From the reading position back over a call's argument list (quoted strings with "~"
// escapes, "&" continuations, blanks) to just after the function name; never before the
// start of the block text.
int NameEnd(const wchar_t* text, int from) {
  int at = cm_walk_back_over_blanks(text, from);
  if (at > 0 && text[at - 1] == L')') {
    int depth = 0;
    while (at > 0) {
      const wchar_t c = text[--at];
      if (c == L'"' || c == L'\'') {
        while (at > 0) {
          const wchar_t q = text[--at];
          if (q == c && !(at > 0 && text[at - 1] == L'~')) break;
        }
      } else if (c == L')') {
        ++depth;
      } else if (c == L'(') {
        if (--depth == 0) break;
      }
    }
    at = cm_walk_back_over_blanks(text, at);
  }
  return at;
}

}  // namespace

void cm_check_replaced_function(cm_context* context, const wchar_t* called) {
  if (!called) return;
  for (const Replaced& r : kReplaced) {
    if (_wcsicmp(called, r.old_name) != 0) continue;
    _cm_compiler_error(context, cm_msg(205), r.old_name, r.new_name);
    int block = 0;
    const wchar_t* text = nullptr;
    cm_block_position(&block, nullptr, &text);
    if (!text) return;
    const int end = NameEnd(text, ReadingPosition());
    cm_add_source_edit(context, block, std::max(0, end - static_cast<int>(wcslen(called))), called, r.new_name, 1);
    return;
  }
}

void cm_check_extra_argument(cm_context* context, const wchar_t* called, int argumentCount) {
  if (!called || argumentCount > 1) return;
  for (const ExtraArgument& e : kExtra) {
    if (_wcsicmp(called, e.old_name) != 0) continue;
    int block = 0;
    const wchar_t* text = nullptr;
    cm_block_position(&block, nullptr, &text);
    if (!text) return;
    const int close = cm_walk_back_over_blanks(text, ReadingPosition());
    cm_add_source_edit(context, block, close > 0 && text[close - 1] == L')' ? close - 1 : close, std::wstring(),
                       e.argument, 2);
    if (_wcsicmp(called, e.new_name) != 0) {
      const int end = NameEnd(text, ReadingPosition());
      cm_add_source_edit(context, block, std::max(0, end - static_cast<int>(wcslen(called))), called, e.new_name, 1);
      _cm_compiler_error(context, cm_msg(205), e.old_name, e.new_name);
    }
    _cm_compiler_error(context, cm_msg(206), e.argument + 1, e.new_name);
    return;
  }
}
