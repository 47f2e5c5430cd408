// Access rights of members: the section default, the member keyword, and the read and
// write modifiers of properties.
#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

namespace {

int Section(cm_context* context, int access) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.section_access = access;
    return 1;
  });
}

int Member(cm_context* context, int access) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.member_access = access;
    s.member_access_given = true;
    return 1;
  });
}

// The access the declaration will get, without taking the member keyword: the modifier
// checks run before the declaration, which still needs the keyword.
int PendingAccess(const cm_decl_state& s) { return s.member_access_given ? s.member_access : s.section_access; }

// A read (or write) modifier: `value` 1 private, 2 protected, 3 system; `publicOnly` for
// the protected form, which only a public property may carry.
int Modifier(cm_context* context, bool write, int value, bool publicOnly, const wchar_t* word) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const int access = PendingAccess(s);
    if (publicOnly ? access != CM_ACCESS_PUBLIC : access == CM_ACCESS_PRIVATE)
      return _cm_compiler_error(context, cm_msg(publicOnly ? 153 : 152), word);
    bool& given = write ? s.write_given : s.read_given;
    if (given) return _cm_compiler_error(context, cm_msg(154), word);
    (write ? s.write_access : s.read_access) = value;
    given = true;
    s.modifier_given = true;
    return 1;
  });
}

}  // namespace

int cm_effective_access(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return CM_ACCESS_PUBLIC;
  if (s->member_access_given) {
    s->member_access_given = false;
    return s->member_access;
  }
  s->member_access = s->section_access;
  return s->section_access;
}

void cm_clear_member_modifiers(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return;
  s->constant = s->modifier_given = s->indirect = s->templates_given = false;
  s->member_access_given = s->read_given = s->write_given = false;
  s->read_access = s->write_access = 0;
}

int cm_public_access(cm_context* context) { return Section(context, CM_ACCESS_PUBLIC); }
int cm_private_access(cm_context* context) { return Section(context, CM_ACCESS_PRIVATE); }
int cm_protected_access(cm_context* context) { return Section(context, CM_ACCESS_PROTECTED); }
int cm_public_member(cm_context* context) { return Member(context, CM_ACCESS_PUBLIC); }
int cm_private_member(cm_context* context) { return Member(context, CM_ACCESS_PRIVATE); }
int cm_protected_member(cm_context* context) { return Member(context, CM_ACCESS_PROTECTED); }

int cm_privateread_member(cm_context* context) { return Modifier(context, false, 1, false, L"PrivateRead"); }
int cm_systemread_member(cm_context* context) { return Modifier(context, false, 3, false, L"SystemRead"); }
int cm_protectedread_member(cm_context* context) { return Modifier(context, false, 2, true, L"ProtectedRead"); }
int cm_privatewrite_member(cm_context* context) { return Modifier(context, true, 1, false, L"PrivateWrite"); }
int cm_systemwrite_member(cm_context* context) { return Modifier(context, true, 3, false, L"SystemWrite"); }
int cm_protectedwrite_member(cm_context* context) { return Modifier(context, true, 2, true, L"ProtectedWrite"); }
