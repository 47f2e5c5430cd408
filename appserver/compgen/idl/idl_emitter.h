// The IDL emitters of the component generator: one IDL definition per declared class (an
// interface, an exception for a class descending from "throwable", a struct for a
// structure), its public variables as attributes (members of a struct or exception), its
// functions and user events as operations; members of types the IDL cannot carry are
// skipped with a warning, or fail the class in error mode. The declarations the component
// class parser makes answer these emitters by key.
//
// The written IDL compiles: an identifier equal to an IDL keyword in any case is escaped
// with a leading "_", and overload suffixes hold only letters, digits and "_".
#pragma once

#include <windows.h>

#include <cstdint>
#include <iosfwd>

#include "idl_tables.h"
#include "kxframework/kxg_decl.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_reflection.h"

// An operation that throws an exception type of the system.
#define KXOCG_SYSTEM_THROWS ((HRESULT)0x80043BFFL)

// The emitter keys, made once per process; each call hands out a reference of the caller's own
// (null when no string could be made).
enum KXOCGEmitterKey : int {
  KXOCG_KEY_INTERFACE_IDL = 0,       // "KXOCGInterfaceIDLEmitter"
  KXOCG_KEY_VARIABLE_IDL = 1,        // "KXOCGVariableIDLEmitter"
  KXOCG_KEY_VARIABLE_IMPL = 2,       // "KXOCGVariableClassImplHeaderEmitter"
  KXOCG_KEY_SCRIPT_IDL = 3,          // "KXOCGScriptIDLEmitter"
  KXOCG_KEY_ENUMERATION_HEADER = 4,  // "KXOCGEnumerationHeaderEmitter"
};
KXIString* KXOCGGetEmitterKey(KXOCGEmitterKey key);

// The message box the emitters show in error mode: `caption` and `text`. The host may put
// its own in place (kxidlgen sits below the IDE's services); null restores the default, a
// system box owned by the active window.
typedef void (*KXOCGMessageBoxHook)(const wchar_t* caption, const wchar_t* text);
void KXOCGSetMessageBoxHook(KXOCGMessageBoxHook hook);
// The generator's text of a string id (3, 1107, 1108, 1116, 1117, 1122-1133), or null.
const wchar_t* KXOCGMessageText(unsigned id);

// `name` escaped for IDL: "_" ahead of a text equal to an IDL keyword ignoring case.
std::wstring KXOCGIdlIdentifier(const wchar_t* name);
// The overload suffix of a signature text: "__", then "." as "__C", "[" and "]" as "__",
// "," as "_", letters, digits and "_" as they are, any other character left out.
std::wstring KXOCGOverloadSuffix(const wchar_t* signature);

class KXOCGInterfaceEmitter;
class KXOCGVariableHeaderEmitter;
class KXOCGScriptHeaderEmitter;
class KXOCGEnumerationHeaderEmitter;

// ---- Declarations ----

class KXOCGClassDecl : public KXGClassDecl {
 public:
  KXOCGClassDecl(KXITypeDef* typeDef, int32_t depth) : KXGClassDecl(typeDef, depth) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // "KXOCGInterfaceIDLEmitter": a new KXOCGInterfaceEmitter; else KXG_FAIL.
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

class KXOCGVariableDecl : public KXGVariableDecl {
 public:
  KXOCGVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef) : KXGVariableDecl(variableDef, classDef) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // "KXOCGVariableIDLEmitter" or "KXOCGVariableClassImplHeaderEmitter".
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

class KXOCGScriptDecl : public KXGScriptDecl {
 public:
  KXOCGScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef) : KXGScriptDecl(scriptDef, classDef) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // "KXOCGScriptIDLEmitter".
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

class KXOCGEnumerationDecl : public KXGEnumerationDecl {
 public:
  KXOCGEnumerationDecl(KXITypeDef* typeDef, int32_t depth) : KXGEnumerationDecl(typeDef, depth) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  // "KXOCGEnumerationHeaderEmitter".
  HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter) override;
};

// ---- Emitters ----

// One class definition.
class KXOCGInterfaceEmitter : public KXGEmitter {
 public:
  // The class definition is held; the three lists and the type are borrowed.
  KXOCGInterfaceEmitter(KXITypeDef* typeDef, KXGLinkedList* variables, KXGLinkedList* scripts,
                        KXGLinkedList* extraMembers, KXIClassDef* classDef);
  ~KXOCGInterfaceEmitter();
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }  // 0

  // 2: writes the definition: the interface name line, the head, the attributes, the
  // functions, then the events (each in list order; a script overriding one of a written
  // ancestor is left to the ancestor), "\n\t};".
  // 0, a failing step's status, KXG_FAIL, or KXOCG_SYSTEM_THROWS.
  virtual HRESULT EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList* messages,
                          KXGOCGCompNamelist* names, KXGOptions* options, KXOCGOverloadTable* overloads);
  // 3: puts the variables of unsupported types aside; KXG_FAIL for them in error mode.
  virtual HRESULT CheckVariables(KXGStringList* messages);
  // 4: an entry (script, signature, class) per script, unless present.
  virtual HRESULT RegisterScripts(KXOCGOverloadTable* overloads);
  // 5: puts aside the scripts of unsupported types (and the service methods), notes the
  // overloaded ones; KXG_FAIL in error mode or for a service without its three methods.
  virtual HRESULT CheckScripts(KXGStringList* messages, int serviceFlag, KXOCGOverloadTable* overloads);
  // 6: one message: string `id`, the class name, "':", and "\r\n\t\t" and each name.
  virtual void AddMessage(const wchar_t* className, unsigned id, KXGStringList names, KXGStringList* messages);
  // 7: a message box of string `id` (caption string 3).
  virtual void ShowMessage(const wchar_t* className, unsigned id, KXGStringList names);

 private:
  int errorMode_ = 0;
  KXIClassDef* classDef_ = nullptr;  // held
  KXGLinkedList* variables_;
  KXGLinkedList* scripts_;
  KXGLinkedList* extraMembers_;
  KXITypeDef* typeDef_;  // borrowed
  KXGStringList unsupportedVariables_;
  KXGStringList excludedScripts_;
  KXGStringList overloadedScripts_;
};

// One attribute, or one member of a structure or exception.
class KXOCGVariableHeaderEmitter : public KXGEmitter {
 public:
  KXOCGVariableHeaderEmitter(KXIVariableDef* variableDef, KXIClassDef* classDef);
  ~KXOCGVariableHeaderEmitter();
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }

  HRESULT EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList* messages, KXGOptions* options);
  KXIVariableDef* GetVariableDef() const { return variableDef_; }

 private:
  KXIVariableDef* variableDef_ = nullptr;
  KXIClassDef* classDef_ = nullptr;
};

// One operation.
class KXOCGScriptHeaderEmitter : public KXGEmitter {
 public:
  KXOCGScriptHeaderEmitter(KXIScriptDef* scriptDef, KXIClassDef* classDef);
  ~KXOCGScriptHeaderEmitter();
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }

  // 0, or KXOCG_SYSTEM_THROWS (the line stays unfinished).
  HRESULT EmitIDL(std::wostream* stream, KXOCGTypedefTable* typedefs, KXGStringList* messages, KXGOptions* options);
  // The first ANY or SYSTEM (KXOCG_TYPE_*) of the return type and the arguments, else
  // KXOCG_TYPE_SUPPORTED.
  HRESULT CheckSignature(int* kind);
  // 1 for no arguments and a void return type.
  HRESULT IsServiceShape(int* flag);
  KXIScriptDef* GetScriptDef() const { return scriptDef_; }

 private:
  KXIScriptDef* scriptDef_ = nullptr;
  KXIClassDef* classDef_ = nullptr;
};

class KXOCGEnumerationHeaderEmitter : public KXGEmitter {
 public:
  explicit KXOCGEnumerationHeaderEmitter(KXITypeDef* typeDef);
  ~KXOCGEnumerationHeaderEmitter();
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }

  // 2: "\n\tenum NAME\n\t{", "\n\t    ELEMENT=VALUE" per element ("\t," between), "\n\t};\n".
  virtual HRESULT EmitEnum(std::wostream* stream);

 private:
  KXITypeDef* typeDef_ = nullptr;
};
