// The COM generator's class model: the COM declarations of a parsed object (its class, the
// enumerations it uses, its instance variables and scripts), the emitter keys by which the
// server source writers ask a declaration for an emitter, and the emitters that write the
// generated server's text: the enumeration definition, the interface (IDL or C++ header),
// the coclass declaration and implementation, and the declarations and bodies of each
// member.
//
// Every emitter holds a reference to the definition it was made for and borrows the member
// lists. `Emit`'s context is the generation options (KXGOptions*); emitters answer 0, a
// failing step's status, KXG_FAIL for an emitter without its definition or KXCOM_E_NORECORD
// (com_records.h) when the object's generation info record is not among "COMOBJ_DATA". The interface's
// members, and their ids, are those of KXCOMSelectMembers (com_members.h), the list the type
// library takes too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <iosfwd>

#include "kxframework/kxg_decl.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_reflection.h"
#include "model/com_model_util.h"

// The emitter keys, in the order declarations compare them.
enum KXCOMEmitterKey : int {
  KXCOM_KEY_INTERFACE_IDL = 0,               // "KXCOMInterfaceIDLEmitter"
  KXCOM_KEY_INTERFACE_HEADER = 1,            // "KXCOMInterfaceHeaderEmitter"
  KXCOM_KEY_CLASS_HEADER = 2,                // "KXCOMClassHeaderEmitter"
  KXCOM_KEY_CLASS_SOURCE = 3,                // "KXCOMClassSourceEmitter"
  KXCOM_KEY_ENUMERATION_HEADER = 4,          // "KXCOMEnumerationHeaderEmitter"
  KXCOM_KEY_VARIABLE_IDL = 5,                // "KXCOMVariableIDLEmitter"
  KXCOM_KEY_VARIABLE_INTERFACE_HEADER = 6,   // "KXCOMVariableInterfaceHeaderEmitter"
  KXCOM_KEY_VARIABLE_CLASS_IMPL_HEADER = 7,  // "KXCOMVariableClassImplHeaderEmitter"
  KXCOM_KEY_VARIABLE_SOURCE = 8,             // "KXCOMVariableSourceEmitter"
  KXCOM_KEY_SCRIPT_IDL = 9,                  // "KXCOMScriptIDLEmitter"
  KXCOM_KEY_SCRIPT_INTERFACE_HEADER = 10,    // "KXCOMScriptInterfaceHeaderEmitter"
  KXCOM_KEY_SCRIPT_CLASS_IMPL_HEADER = 11,   // "KXCOMScriptClassImplHeaderEmitter"
  KXCOM_KEY_SCRIPT_SOURCE = 12,              // "KXCOMScriptSourceEmitter"
  KXCOM_KEY_COUNT = 13
};
// The key's text.
const wchar_t* KXCOMEmitterKeyText(KXCOMEmitterKey key);
// The key's string, made once for the module's life; handed out with a reference of the
// caller's own (null when it cannot be made).
KXIString* KXCOMGetEmitterKey(KXCOMEmitterKey key);

// The modes of the member declaration emitters.
enum : int { KXCOM_MEMBER_IDL = 0, KXCOM_MEMBER_INTERFACE_HEADER = 1, KXCOM_MEMBER_CLASS_HEADER = 2 };
// The modes of the interface emitter.
enum : int { KXCOM_INTERFACE_HEADER = 0, KXCOM_INTERFACE_IDL = 1 };

// ---- Declarations ----
// Each answers its keys (the table order: class, enumeration, variable, script keys) with a
// new emitter. An unknown key gives a class declaration 0 and no emitter, the others
// KXG_FAIL; a declaration without its definition, or a key that cannot be made, KXG_FAIL.

class KXCOMClassDecl : public KXGClassDecl {
 public:
  KXCOMClassDecl(KXITypeDef* typeDef, int32_t depth) : KXGClassDecl(typeDef, depth) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
  // A new list (one reference for the caller) of the script definitions of the class's script
  // declarations, in order, up to the first declaration without one.
  HRESULT GetScriptDefList(KXIScriptDefList** list);
};

class KXCOMEnumerationDecl : public KXGEnumerationDecl {
 public:
  KXCOMEnumerationDecl(KXITypeDef* typeDef, int32_t depth) : KXGEnumerationDecl(typeDef, depth) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

class KXCOMVariableDecl : public KXGVariableDecl {
 public:
  KXCOMVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef) : KXGVariableDecl(variableDef, classDef) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

class KXCOMScriptDecl : public KXGScriptDecl {
 public:
  KXCOMScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef) : KXGScriptDecl(scriptDef, classDef) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

// The names of scripts, for telling overloaded functions.
class KXCOMScriptNameList {
 public:
  // Appends each script's name, in order: 0, or the status of a failed query.
  HRESULT AddScriptNames(KXIScriptDefList* scripts);
  // True when more than one name of the list equals the script's name without regard to case.
  bool IsOverloaded(KXIScriptDef* script) const;
  const KXGStringList& GetNames() const { return names_; }

 private:
  KXGStringList names_;
};

// ---- Class-level emitters ----

// "\nenum NAME\n{", "\n    VALUE=NUMBER" per value ("," between), "\n};\n".
class KXCOMEnumerationHeaderEmitter : public KXGEmitter {
 public:
  explicit KXCOMEnumerationHeaderEmitter(KXITypeDef* typeDef);
  ~KXCOMEnumerationHeaderEmitter();
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;

 private:
  KXITypeDef* typeDef_ = nullptr;
};

// What the class's emitters keep: the class definition (held) and its member lists.
class KXCOMClassPartEmitter : public KXGEmitter {
 public:
  KXCOMClassPartEmitter(KXIClassDef* classDef, KXGLinkedList* variables, KXGLinkedList* scripts,
                        KXGLinkedList* extraMembers);
  ~KXCOMClassPartEmitter();

 protected:
  KXIClassDef* classDef_ = nullptr;
  KXGLinkedList* variables_;
  KXGLinkedList* scripts_;
  KXGLinkedList* extraMembers_;
};

// The object's interface, in IDL (mode KXCOM_INTERFACE_IDL) or as a C++ class of pure
// virtual functions (KXCOM_INTERFACE_HEADER); it sets "CURR_INTERFACETYPE".
class KXCOMInterfaceEmitter : public KXCOMClassPartEmitter {
 public:
  KXCOMInterfaceEmitter(int mode, KXIClassDef* classDef, KXGLinkedList* variables, KXGLinkedList* scripts,
                        KXGLinkedList* extraMembers)
      : KXCOMClassPartEmitter(classDef, variables, scripts, extraMembers), mode_(mode) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;
  int GetMode() const { return mode_; }

 private:
  int mode_;
};

// The coclass's C++ class declaration.
class KXCOMClassHeaderEmitter : public KXCOMClassPartEmitter {
 public:
  using KXCOMClassPartEmitter::KXCOMClassPartEmitter;
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;
};

// The coclass's C++ implementation: construction, Create, IUnknown, IDispatch (dual only)
// and the members' bodies.
class KXCOMClassSourceEmitter : public KXCOMClassPartEmitter {
 public:
  using KXCOMClassPartEmitter::KXCOMClassPartEmitter;
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;
};

// ---- Member emitters ----

// What a member's emitters keep: the member's definition and its class, both held.
template <class Definition>
class KXCOMMemberPartEmitter : public KXGEmitter {
 public:
  KXCOMMemberPartEmitter(Definition* definition, KXIClassDef* classDef) : definition_(definition), classDef_(classDef) {
    kxcom::Hold(definition_);
    kxcom::Hold(classDef_);
  }
  ~KXCOMMemberPartEmitter() {
    kxcom::Drop(definition_);
    kxcom::Drop(classDef_);
  }

 protected:
  Definition* definition_ = nullptr;
  KXIClassDef* classDef_ = nullptr;
};

// A variable's accessor declarations (setter, then getter) in one of the three places
// (KXCOM_MEMBER_*). `Emit` is the framework's; the class-level emitters call EmitDeclaration.
class KXCOMVariableHeaderEmitter : public KXCOMMemberPartEmitter<KXIVariableDef> {
 public:
  KXCOMVariableHeaderEmitter(int mode, KXIVariableDef* variableDef, KXIClassDef* classDef)
      : KXCOMMemberPartEmitter(variableDef, classDef), mode_(mode) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // The ids are written in IDL (the member list's; a dual property's two share one);
  // `variants` is overridden by the record's flag.
  HRESULT EmitDeclaration(std::wostream* stream, KXGOptions* options, int32_t setterId, int32_t getterId, int variants);
  int GetMode() const { return mode_; }

 private:
  int mode_;
};

// A script's method declaration in one of the three places.
class KXCOMScriptHeaderEmitter : public KXCOMMemberPartEmitter<KXIScriptDef> {
 public:
  KXCOMScriptHeaderEmitter(int mode, KXIScriptDef* scriptDef, KXIClassDef* classDef)
      : KXCOMMemberPartEmitter(scriptDef, classDef), mode_(mode) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // `id` is written in IDL.
  HRESULT EmitDeclaration(std::wostream* stream, KXGOptions* options, int32_t id, int variants);
  int GetMode() const { return mode_; }

 private:
  int mode_;
};

// A variable's getter and setter bodies, forwarding to the Korlang object's property.
class KXCOMVariableSourceEmitter : public KXCOMMemberPartEmitter<KXIVariableDef> {
 public:
  using KXCOMMemberPartEmitter::KXCOMMemberPartEmitter;
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;
};

// A script's method body, forwarding the call to the Korlang object's function.
class KXCOMScriptSourceEmitter : public KXCOMMemberPartEmitter<KXIScriptDef> {
 public:
  using KXCOMMemberPartEmitter::KXCOMMemberPartEmitter;
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT Emit(std::wostream* stream, void* options) override;
};
