// IDL type naming: the component generator's formatter (language types to the server's IDL
// type texts, with its type-code letters), the reading of an array variable's dimensions,
// and the table of the server's basic IDL type names.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxframework/kxg_collections.h"
#include "kxframework/kxg_formatter.h"
#include "kxframework/kxg_heap.h"
#include "kxruntime/rt_reflection.h"

// GetTypeSupport's classes.
#define KXOCG_TYPE_SUPPORTED 0
#define KXOCG_TYPE_ANY 1
#define KXOCG_TYPE_SYSTEM 2

// Names are new strings with one reference for the caller. Results are 0 unless a
// reflection call fails (its result is passed on) or an argument is null (KXG_FAIL); out
// flags start at 0 except in IsUserType, IsUserTypeVariable and GetTypeCodeLetter.
class KXOCGFormatter : public KXGFormatter {
 public:
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }  // 0
  // 1: the type's name after the scoped names of the types it is nested in, joined by "_"
  // (Z in Y in X: "X_Y_Z").
  HRESULT GetScopedName(KXITypeDef* typeDef, KXIString** name) override;
  // 2: an enumeration's own name; a class's scoped name, a result-set class standing for
  // "TabularResults::ResultSet(s)"; a simple type's IDL type from the table (a leading
  // U+0001 of its name left out). KXG_FAIL with a null name when none results.
  HRESULT GetTypeName(KXITypeDef* typeDef, KXIString** name) override;
  // 3: GetTypeName of the variable's type, cut to at most 511 characters.
  HRESULT GetVariableTypeName(KXIVariableDef* variableDef, KXIString** name) override;
  // 10: GetTypeSupport of the variable's type.
  virtual HRESULT GetVariableTypeSupport(KXIVariableDef* variableDef, int* support);
  // 11: KXOCG_TYPE_ANY for the type "any", KXOCG_TYPE_SYSTEM for a system type other than
  // the result-set classes, else KXOCG_TYPE_SUPPORTED.
  virtual HRESULT GetTypeSupport(KXITypeDef* typeDef, int* support);
  // 12: IsVoidType of the variable's type.
  virtual HRESULT IsVoidVariable(KXIVariableDef* variableDef, int* isVoid);
  // 13: 1 for a simple type named "void" or with an empty name, else 0.
  virtual HRESULT IsVoidType(KXITypeDef* typeDef, int* isVoid);
  // 14: 0 for a simple type, 1 for an enumeration or class; other categories leave it.
  virtual HRESULT IsUserType(KXITypeDef* typeDef, int* isUser);
  // 15: IsUserType of the variable's type.
  virtual HRESULT IsUserTypeVariable(KXIVariableDef* variableDef, int* isUser);
  // 16: the letter of a language type's name ("unsignedinteger" N, "" Q); an unknown name
  // leaves `letter` as it was. Always 0 (KXG_FAIL for a null argument).
  virtual HRESULT GetTypeCodeLetter(const wchar_t* typeName, wchar_t* letter);

  // The array shape of a variable: an unbounded array is one dimension with the table
  // untouched; a bounded one fills the table with each dimension's lower and upper bound.
  // Other variables leave all but the two flags (0) as they were.
  HRESULT ReadArrayBounds(KXIVariableDef* variableDef, int* isArray, int* isBounded, int16_t* dimensions,
                          KXGArrayBounds* bounds);
};

// The server's basic IDL type names: "boolean", "char", "short", "unsigned short", "long",
// "unsigned long", "float", "double", "BCD::Decimal", "string", "MJD::Date", "MJD::Time",
// "MJD::Timestamp", "BCD::Binary", "void".
class KXGOCGBasicTypes {
 public:
  KXG_HEAP_OPERATORS
  static constexpr int32_t kNameLength = 20;
  KXGOCGBasicTypes();
  KXGOCGBasicTypes(const KXGOCGBasicTypes&) = delete;
  KXGOCGBasicTypes& operator=(const KXGOCGBasicTypes&) = delete;
  ~KXGOCGBasicTypes();
  // 1 when the text is one of the names exactly, else 0 (also for null).
  int Contains(const wchar_t* text) const;

  int32_t count = 0;
  wchar_t** names = nullptr;  // `count` owned buffers of kNameLength characters
};
