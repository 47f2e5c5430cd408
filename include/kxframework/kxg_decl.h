// The generators' class model: declarations of the types, variables and scripts a class
// exposes, made by a class parser from the run-time's reflection objects and turned into
// text by emitters. A declaration holds (one reference each) but does not own the
// run-time objects it names; a class declaration owns its member declarations.
//
// Slot 0 of every class here is the deleting destructor `Destroy`: a class derived from
// one of them overrides it as `{ KXGDestroy(this, freeSelf); }` so that its own destructor
// runs. Getters answer the stored pointer without taking a reference.
#pragma once

#include <windows.h>

#include <cstdint>
#include <iosfwd>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_linked_list.h"
#include "kxruntime/rt_generator.h"

struct KXITypeDef;
struct KXIVariableDef;
struct KXIScriptDef;

// Type categories, as the reflection's GetCategory numbers them.
enum : int32_t { KXG_CATEGORY_SIMPLE = 0, KXG_CATEGORY_ENUMERATION = 1, KXG_CATEGORY_CLASS = 2 };

class KXGEmitter;

class KXGDecl {
 public:
  KXG_HEAP_OPERATORS
  KXGDecl() = default;
  KXGDecl(const KXGDecl&) = delete;
  KXGDecl& operator=(const KXGDecl&) = delete;
  ~KXGDecl() = default;

  virtual void Destroy(int freeSelf);  // 0
  // 1: a new emitter for the key; the framework's declarations have none (KXG_FAIL).
  virtual HRESULT GetEmitter(KXIString* key, KXGEmitter** emitter);
};

class KXGTypeDecl : public KXGDecl {
 public:
  // All fields null or 0, then Init.
  KXGTypeDecl(KXITypeDef* typeDef, int32_t depth, int32_t category);
  // Releases the type definition and both names.
  ~KXGTypeDecl();

  void Destroy(int freeSelf) override;             // 0
  virtual KXITypeDef* GetTypeDef();                // 2
  virtual int32_t GetDepth();                      // 3
  virtual int32_t GetCategory();                   // 4
  virtual KXIString* GetName();                    // 5
  virtual HRESULT SetName(KXIString* name);        // 6 (null allowed): 0
  virtual KXIString* GetOutputName();              // 7
  virtual HRESULT SetOutputName(KXIString* name);  // 8 (null allowed): 0
  // 9: releases what is held, stores the three values and, for a type definition, holds it
  // and takes its name (GetName) twice, as name and as output name.
  virtual void Init(KXITypeDef* typeDef, int32_t depth, int32_t category);
  virtual KXITypeDef* GetDefinition();  // 10

 protected:
  void ReleaseHeld();

  KXITypeDef* typeDef_ = nullptr;
  int32_t depth_ = 0;
  int32_t category_ = 0;
  KXIString* name_ = nullptr;
  KXIString* outputName_ = nullptr;
};

class KXGSimpleTypeDecl : public KXGTypeDecl {
 public:
  // Category 0, then OnConstruct.
  KXGSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth);
  ~KXGSimpleTypeDecl() = default;

  void Destroy(int freeSelf) override;                           // 0
  virtual void OnConstruct(KXITypeDef* typeDef, int32_t depth);  // 11: empty
};

class KXGEnumerationDecl : public KXGTypeDecl {
 public:
  // Category 1, then OnConstruct.
  KXGEnumerationDecl(KXITypeDef* typeDef, int32_t depth);
  ~KXGEnumerationDecl() = default;

  void Destroy(int freeSelf) override;                           // 0
  virtual void OnConstruct(KXITypeDef* typeDef, int32_t depth);  // 11: empty
};

class KXGClassDecl : public KXGTypeDecl {
 public:
  // Category 2, three empty member lists, then OnConstruct.
  KXGClassDecl(KXITypeDef* typeDef, int32_t depth);
  // Deletes the members (variables, scripts, extra members in this order), then the base.
  ~KXGClassDecl();

  void Destroy(int freeSelf) override;  // 0
  // 11-13: append to the member list (owned from then on); KXGLinkedList::Add's result.
  virtual HRESULT AddVariable(KXGDecl* decl);                    // 11
  virtual HRESULT AddScript(KXGDecl* decl);                      // 12
  virtual HRESULT AddExtraMember(KXGDecl* decl);                 // 13
  virtual void OnConstruct(KXITypeDef* typeDef, int32_t depth);  // 14: empty

  KXGLinkedList* GetVariables() { return &variables_; }
  KXGLinkedList* GetScripts() { return &scripts_; }
  KXGLinkedList* GetExtraMembers() { return &extraMembers_; }

 protected:
  KXGLinkedList variables_;     // of KXGVariableDecl
  KXGLinkedList scripts_;       // of KXGScriptDecl
  KXGLinkedList extraMembers_;  // of KXGDecl
};

class KXGVariableDecl : public KXGDecl {
 public:
  // Both fields null, then Init.
  KXGVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef);
  ~KXGVariableDecl();

  void Destroy(int freeSelf) override;       // 0
  virtual KXIVariableDef* GetVariableDef();  // 2
  virtual KXIClassDef* GetClassDef();        // 3
  // 4: releases what is held, stores both and holds each that is not null.
  virtual void Init(KXIVariableDef* variableDef, KXIClassDef* classDef);

 protected:
  KXIVariableDef* variableDef_ = nullptr;
  KXIClassDef* classDef_ = nullptr;
};

class KXGScriptDecl : public KXGDecl {
 public:
  KXGScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef);
  ~KXGScriptDecl();

  void Destroy(int freeSelf) override;                                // 0
  virtual KXIScriptDef* GetScriptDef();                               // 2
  virtual KXIClassDef* GetClassDef();                                 // 3
  virtual void Init(KXIScriptDef* scriptDef, KXIClassDef* classDef);  // 4

 protected:
  KXIScriptDef* scriptDef_ = nullptr;
  KXIClassDef* classDef_ = nullptr;
};

// The base of every generator's emitters.
class KXGEmitter {
 public:
  KXG_HEAP_OPERATORS
  KXGEmitter() = default;
  KXGEmitter(const KXGEmitter&) = delete;
  KXGEmitter& operator=(const KXGEmitter&) = delete;
  ~KXGEmitter() = default;

  virtual void Destroy(int freeSelf);  // 0
  // 1: writes the emitter's text; the framework's answers KXG_FAIL.
  virtual HRESULT Emit(std::wostream* stream, void* context);
};
