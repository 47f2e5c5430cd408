// The component generator's class parser: the framework's standard parser that makes this
// generator's declarations (answering the IDL emitters' keys), declares nothing for simple
// types, and tells exception classes (those descending from the system class "throwable")
// from the others, listing every variable along an exception's user-defined ancestry.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxframework/kxg_class_parser.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_reflection.h"

class KXOCGClassParser : public KXGStandardClassParser {
 public:
  KXOCGClassParser();
  ~KXOCGClassParser();

  // 2: the base's Reset, then both name lists emptied.
  void Reset() override;
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }  // 3
  // 7: classifies the class (by its ancestor) once, then the base's ParseClass.
  HRESULT ParseClass(int32_t depth, KXIClassDef* classDef) override;
  // 8, 10: the base's.
  HRESULT ParseEnumeration(int32_t depth, KXITypeDef* typeDef) override;
  HRESULT ParseType(int32_t depth, KXITypeDef* typeDef) override;
  // 9: declares nothing: 0.
  HRESULT ParseSimpleType(int32_t depth, KXITypeDef* typeDef) override;
  // 16: for an exception class every variable of it and its user-defined ancestors
  // (ancestors first, each once, whatever its access); else the base's.
  HRESULT GetVariableList(KXIClassDef* classDef, KXIVariableDefList** list) override;
  // 24-28: this generator's declarations; no simple type declaration (0 and null).
  HRESULT CreateScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef, KXGScriptDecl** decl) override;
  HRESULT CreateVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef, KXGVariableDecl** decl) override;
  HRESULT CreateClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl) override;
  HRESULT CreateEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl) override;
  HRESULT CreateSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth, KXGSimpleTypeDecl** decl) override;
  // 29, 30: the error and parsing-failure banners on standard output (the class's name and
  // the last error when there are); both release the last error.
  virtual void ReportError(KXIClassDef* classDef);
  virtual void ReportParsingFailed(KXIClassDef* classDef);

  // 1 when the class or one of its ancestors is named "throwable" (any case) or is already
  // an exception class; each class met on the way lands in one of the two lists. 0 for a
  // missing list or class, or a failed query.
  static int IsException(KXGStringList* nonExceptions, KXGStringList* exceptions, KXIClassDef* classDef);

  const KXGStringList& GetNonExceptionClasses() const { return nonExceptions_; }
  const KXGStringList& GetExceptionClasses() const { return exceptions_; }

 private:
  // The class name and last-error lines of a banner.
  void Details(KXIClassDef* classDef);

  KXGStringList nonExceptions_;  // grow step 160
  KXGStringList exceptions_;     // grow step 160
};
