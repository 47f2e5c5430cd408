// The members one object puts on its COM interface, in the one order that the type library,
// the IDL, the interface and class headers and the class's bodies all take: the chosen
// instance variables first (each as its setter, then its getter), then the chosen scripts of
// the class, then, when ancestors are walked, those of its user ancestors that no script met
// before has the same name and signature as. Each member carries the member id (DISPID) that
// the type library gives it, so the IDL's ids and the dispatch table agree with it, and a
// member whose value types have no COM type is left out everywhere.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "kxruntime/rt_reflection.h"

struct KXCOM_GenObjInfo;

// Argument passing as the COM emitters and the type library name it.
enum : int { KXCOM_PASS_REFERENCE = 0, KXCOM_PASS_VALUE = 1, KXCOM_PASS_READONLY = 2 };

// The access of a variable: the more open of its read and write access (public 1, protected
// 2, else private 0), its read and write access and its read-only (constant) flag. 0, or the
// status of the first query that failed (the outs then as far as read).
HRESULT KXCOMGetVariableAccess(KXIVariableDef* variable, int* combined, int* read, int* write, int* readOnly);

// The passing mode (KXCOM_PASS_*) of a script's argument; by value when it cannot be read.
int KXCOMPassingMode(KXIVariableDef* argument);

struct KXCOMMember {
  KXIVariableDef* variable = nullptr;  // held; set for an instance variable
  KXIScriptDef* script = nullptr;      // held; set for a script
  int setter = 0;                      // a variable written with a setter
  int getter = 0;                      // a variable written with a getter
  // The member ids: a dual property's setter and getter share one; on other interfaces a
  // variable's getter follows its setter. 0 for an accessor that is not written.
  int32_t setterId = 0;
  int32_t getterId = 0;
  int32_t methodId = 0;  // a script's
};

// Owns the references of its members.
class KXCOMMemberList {
 public:
  KXCOMMemberList() = default;
  KXCOMMemberList(const KXCOMMemberList&) = delete;
  KXCOMMemberList& operator=(const KXCOMMemberList&) = delete;
  ~KXCOMMemberList() { Clear(); }

  void Clear();
  // Takes a reference of its own to the definition. KXG-style failure when memory runs out.
  HRESULT Add(const KXCOMMember& member);
  size_t Count() const { return members_.size(); }
  const KXCOMMember& At(size_t index) const { return members_[index]; }
  // The member of the variable or the script whose name (and, for a script, signature)
  // equals that of `variable` or `script`; null when none.
  const KXCOMMember* Find(KXIVariableDef* variable) const;
  const KXCOMMember* Find(KXIScriptDef* script) const;

 private:
  std::vector<KXCOMMember> members_;
};

// What decides the member list of one interface.
struct KXCOMMemberChoice {
  int interfaceType = 1;  // 1 dual, 2 custom, 3 custom with user data types
  int walkAncestors = 1;  // the user ancestors' members too (the collapsed hierarchy)
  int addVariables = 1;   // the record's flag for variable accessor methods
};

// Fills `out` (emptied first) with the members of the class that the record selects:
// - variables (only with addVariables): those of the class's variable list that are not the
//   nearest system ancestor's (with walkAncestors) or the direct ancestor's (without), whose
//   combined access is public, that the record's selected-variable list selects, and whose
//   type has a COM type (no enumeration, no structure, no "korobject"); a setter when the
//   write access is public and the variable is not read-only, a getter when the read access
//   is public;
// - scripts: public, locally scripted functions without a system function that the record's
//   selected-script list selects and whose return and argument types all have a COM type
//   (the type library refuses one of more than 64 parameters, failing the build).
// Member ids start at 1, as the type library counts them: a variable takes one id (dual) or
// one per accessor (else: the setter's, then the getter's, which reuses the one id when there
// is no setter); a script takes one. 0, KXG_FAIL for a missing class or record or when memory runs
// out, or the status of a failed reflection query.
HRESULT KXCOMSelectMembers(KXIClassDef* classDef, KXCOM_GenObjInfo* info, const KXCOMMemberChoice& choice,
                           KXCOMMemberList* out);

// Nonzero when the type has a COM type: a class that is no structure and not "korobject",
// or a simple type the COM run-time maps to a VARTYPE; never an enumeration.
int KXCOMHasComType(KXITypeDef* type);
