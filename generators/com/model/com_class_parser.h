// The COM generator's class parser: the framework's standard parser making the COM
// declarations (com_decls.h), with simple types left out of the model, so that its list
// holds class and enumeration declarations only; and the iterator over the class
// declarations that belong in the generated server (the selected objects themselves).
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxframework/kxg_class_parser.h"
#include "kxframework/kxg_linked_list.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_reflection.h"

class KXCOMClassParser : public KXGStandardClassParser {
 public:
  KXCOMClassParser() = default;
  ~KXCOMClassParser() = default;

  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }  // 3
  // Slot 2 (Reset) by the name the build calls it: the declarations, options and the walk's
  // state emptied.
  void Clear() { Reset(); }
  // 7, 8, 10: the standard parser's.
  HRESULT ParseClass(int32_t depth, KXIClassDef* classDef) override;
  HRESULT ParseEnumeration(int32_t depth, KXITypeDef* typeDef) override;
  HRESULT ParseType(int32_t depth, KXITypeDef* typeDef) override;
  // 9: declares nothing: 0.
  HRESULT ParseSimpleType(int32_t depth, KXITypeDef* typeDef) override;
  // 24-27: a new COM declaration (0), or KXG_FAIL and null when memory runs out or the out
  // pointer is missing; the depth is stored in the type declarations.
  HRESULT CreateScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef, KXGScriptDecl** decl) override;
  HRESULT CreateVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef, KXGVariableDecl** decl) override;
  HRESULT CreateClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl) override;
  HRESULT CreateEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl) override;
  // 28: no declaration (null), 0.
  HRESULT CreateSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth, KXGSimpleTypeDecl** decl) override;
  // 29, 30: a banner on standard output with the class's name and the last error.
  virtual void ReportError(KXIClassDef* classDef);
  virtual void ReportParseFailure(KXIClassDef* classDef);
};

class KXCOMClassDecl;

// Walks the parser's class declarations of one depth (0: the objects handed to Parse) whose
// class is no system type and whose name is among the selected names (without regard to
// case), in list order. Both lists are borrowed; the walk moves the declaration list's
// cursor. The selected names are the generator's string list (CreateKXIStringList).
class SelectedClassIterator {
 public:
  SelectedClassIterator(KXIStringList* selectedNames, KXGLinkedList* decls, int32_t depth)
      : selectedNames_(selectedNames), decls_(decls), depth_(depth) {}

  KXCOMClassDecl* First();
  KXCOMClassDecl* Next();
  KXCOMClassDecl* Last();
  KXCOMClassDecl* Previous();

 private:
  bool Matches(void* data) const;

  KXIStringList* selectedNames_;
  KXGLinkedList* decls_;
  int32_t depth_;
};
