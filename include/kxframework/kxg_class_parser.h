// Class parsers walk one class of the application through the run-time's reflection and
// collect type declarations for everything it exposes (public instance variables, public
// functions and, on request, events), with the types they use, recursively. The list is in
// dependency order: a class comes after its ancestors and after the types of its members.
//
// A generator derives from KXGStandardClassParser and overrides the Create* slots (24-28)
// to make its own declaration classes; its Destroy is `{ KXGDestroy(this, freeSelf); }`.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxframework/kxg_decl.h"
#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_linked_list.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_generator.h"

struct KXIVariableDefList;
struct KXIScriptDefList;

class KXGClassParser {
 public:
  KXG_HEAP_OPERATORS
  KXGClassParser() = default;
  KXGClassParser(const KXGClassParser&) = delete;
  KXGClassParser& operator=(const KXGClassParser&) = delete;
  // Reset, then the list and the options.
  ~KXGClassParser();

  // 0: takes a copy of the options (values shared): 0.
  virtual HRESULT SetOptions(const KXGOptions& options);
  // 1: the base parses nothing: KXG_FAIL.
  virtual HRESULT Parse(KXIClassDef* classDef);
  // 2: clears the options, deletes every declaration, releases the last error.
  virtual void Reset();
  virtual void Destroy(int freeSelf);  // 3
  // 4: 1 when a collected declaration's type is of `category` and its name compares equal
  // to `name`, else 0 (also for a null name).
  virtual int HasType(KXIString* name, int32_t category);

  KXGLinkedList* GetDeclList() { return &decls_; }
  int32_t GetMaxDepth() const { return maxDepth_; }
  // The text of the last failure (not held for the caller), or null.
  KXIString* GetLastError() const { return lastError_; }
  const KXGOptions& GetOptions() const { return options_; }

 protected:
  // The last error becomes a new string of `text` (the previous one released).
  void SetLastErrorText(const wchar_t* text);
  void ReleaseLastError();
  // The last error becomes `text`; gives back `code`.
  HRESULT FailWith(const wchar_t* text, HRESULT code = KXG_FAIL) {
    SetLastErrorText(text);
    return code;
  }
  // Appends a declaration to the list, which owns it from then on; when the list cannot take
  // it, it is destroyed and KXG_FAIL given back.
  HRESULT AddDecl(KXGTypeDecl* decl);
  void RaiseMaxDepth(int32_t depth) {
    if (depth > maxDepth_) maxDepth_ = depth;
  }

  KXGOptions options_;
  KXGLinkedList decls_;  // of KXGTypeDecl, owned
  int32_t maxDepth_ = 0;
  KXIString* lastError_ = nullptr;
};

class KXGStandardClassParser : public KXGClassParser {
 public:
  KXGStandardClassParser();
  ~KXGStandardClassParser();

  // 0: the base's SetOptions, then "CollapseClassHierarchy", "IncludeEventsInScriptList" and
  // "AllowVisualTypes" into their flags (missing ones leave the flag as it was): 0.
  HRESULT SetOptions(const KXGOptions& options) override;
  // 1: CheckClass, then ParseClass at depth 0.
  HRESULT Parse(KXIClassDef* classDef) override;
  // 2: the base's Reset, the flags to 0, the path names cleared, the recursion flag cleared
  // (the recursive names and the maximum depth stay).
  void Reset() override;
  void Destroy(int freeSelf) override;  // 3

  virtual int GetRecursionFlag();                                        // 5
  virtual void ClearRecursionFlag();                                     // 6
  virtual HRESULT ParseClass(int32_t depth, KXIClassDef* classDef);      // 7
  virtual HRESULT ParseEnumeration(int32_t depth, KXITypeDef* typeDef);  // 8
  virtual HRESULT ParseSimpleType(int32_t depth, KXITypeDef* typeDef);   // 9
  virtual HRESULT ParseType(int32_t depth, KXITypeDef* typeDef);         // 10
  // 11: KXG_SYSTEM_OBJECT "System object" for a system class, else KXG_VISUAL_OBJECT
  // "Visual object" for a visual one (whatever the options say).
  virtual HRESULT CheckClass(KXIClassDef* classDef);
  // 12: CheckVisual, then KXG_SYSTEM_OBJECT for a system class.
  virtual HRESULT CheckAncestor(KXIClassDef* classDef);
  // 13: KXG_VISUAL_OBJECT for a visual class unless visual types are allowed.
  virtual HRESULT CheckVisual(KXIClassDef* classDef);
  virtual HRESULT CheckSimpleType(KXITypeDef* typeDef);   // 14: 0
  virtual HRESULT CheckEnumeration(KXITypeDef* typeDef);  // 15: 0
  // 16: a new list (held for the caller) of the class's variables to expose.
  virtual HRESULT GetVariableList(KXIClassDef* classDef, KXIVariableDefList** list);
  // 17: a new list (held for the caller) of the class's scripts to expose.
  virtual HRESULT GetScriptList(KXIClassDef* classDef, KXIScriptDefList** list);
  // 18: flag 0, result 0 (KXG_FAIL for a null argument).
  virtual HRESULT GetTypeFlag(KXITypeDef* typeDef, int* flag);
  virtual HRESULT ParseScript(KXIScriptDef* scriptDef, KXIClassDef* classDef, int32_t depth,
                              KXGScriptDecl** decl);  // 19
  virtual HRESULT ParseVariable(KXIVariableDef* variableDef, KXIClassDef* classDef, int32_t depth,
                                KXGVariableDecl** decl);                                               // 20
  virtual HRESULT BuildClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl);           // 21
  virtual HRESULT MakeEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl);  // 22
  virtual HRESULT MakeSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth, KXGSimpleTypeDecl** decl);    // 23
  // 24-28: the generator's own declarations; the framework's answer KXG_FAIL. The simple
  // type and enumeration ones may answer 0 with no declaration (nothing is added then).
  virtual HRESULT CreateScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef, KXGScriptDecl** decl);
  virtual HRESULT CreateVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef, KXGVariableDecl** decl);
  virtual HRESULT CreateClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl);
  virtual HRESULT CreateEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl);
  virtual HRESULT CreateSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth, KXGSimpleTypeDecl** decl);

  int GetCollapseClassHierarchy() const { return collapseClassHierarchy_; }
  int GetIncludeEventsInScriptList() const { return includeEventsInScriptList_; }
  int GetAllowVisualTypes() const { return allowVisualTypes_; }
  // Names of the classes at which a recursion was found.
  const KXGStringList& GetRecursiveNames() const { return recursiveNames_; }
  const KXGStringList& GetPathNames() const { return pathNames_; }

 protected:
  int32_t collapseClassHierarchy_ = 0;
  int32_t includeEventsInScriptList_ = 0;
  int32_t allowVisualTypes_ = 0;
  KXGStringList pathNames_;       // the classes on the current parse path
  KXGStringList recursiveNames_;  // the classes at which a recursion was found
  int32_t recursionFound_ = 0;
};

// A generator's answer to the Create*Decl slots: a new `Made` from the arguments in *decl
// (0), or KXG_FAIL (null) when the out pointer is missing or memory runs out.
template <class Made, class Base, class... Arguments>
HRESULT KXGNewDecl(Base** decl, Arguments... arguments) {
  if (!decl) return KXG_FAIL;
  *decl = new Made(arguments...);
  return *decl ? 0 : KXG_FAIL;
}
