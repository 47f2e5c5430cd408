// The object and function information of the target's libraries: which custom class
// (non-visual) objects can become web services and which of their functions web methods.
// A tree of records (libraries, objects, functions, arguments) built from the run-time's
// class model, with the rule that decides whether one function can be exposed, the type
// tables of a web method, and the counts and the merge of saved settings that the pages,
// the project text and the validation use.
//
// Each record owns the records below it (a vector) and keeps their number in its count
// field; in a model that BuildNVOsInfo made the count equals the vector's size. A saved
// function read back from a project text may carry argCount -1: it has no bindings.
// Handles of the information exports are the records' addresses; a model's records stay
// where they are until the model is freed (its vectors are never resized after the build).
// Everything runs on the user-interface thread; the build reads a model while that thread
// waits.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "mg_target_helpers.h"
#include "kxruntime/rt_meta.h"
#include "kxsystem.h"

// The target namespace every object starts with.
#define WS_DEFAULT_NAMESPACE L"http://tempuri.org/"
// The return type text the run-time reports for a function without a return value.
#define WS_NO_VALUE_TYPE L"\x0001void"
// The target kind whose web methods may return any (a binding then picks the element type).
#define WS_TARGET_KIND_ANY_RETURN 9

struct ArgInfo {
  CKX_String name;
  CKX_String type;
  int32_t passingMode = 0;  // 0 by value, 1 by reference, 2 variable argument list, 3 read-only
  int32_t isArray = 0;      // 1 for an array
  CKX_String bounds;        // the bounds text as the run-time writes it ("[]", "[10]")
  CKX_String binding;       // element type chosen for a type that needs binding; empty at first
};

struct FuncInfo {
  CKX_String name;
  CKX_String returnType;     // as the run-time reports it (WS_NO_VALUE_TYPE for none)
  CKX_String returnBinding;  // element type of a return type that needs binding; empty at first
  uint8_t inherited = 0;     // 1 when inherited from an ancestor, 0 when the object implements it
  int32_t argCount = 0;      // args.size(); -1 in a saved record without bindings
  std::vector<ArgInfo> args;
  CKX_String prototype;  // the display prototype; always holds "returns"
  CKX_String signature;  // the run-time's signature text (tells overloads apart)
  CKX_String messageName;
  CKX_String editMessageName;  // the Objects page's working copy
  uint8_t selected = 0;
  uint8_t editSelected = 0;
  uint8_t needsBinding = 0;  // accepted with a return type of any (target kind 9)
};

struct KXLInfo;

struct NVOInfo {
  CKX_String name;
  int32_t funcCount = 0;
  std::vector<FuncInfo> funcs;  // the exposable functions, in the class's script order
  KXLInfo* kxl = nullptr;       // the library that holds the object (none in a saved record)
  SyIdeContext* context = nullptr;
  CKX_String webServiceName;   // the class name at first
  CKX_String targetNamespace;  // WS_DEFAULT_NAMESPACE at first
  CKX_String editWebServiceName;
  CKX_String editTargetNamespace;
  CKX_String libraryName;  // the library path, as the holder's
};

struct KXLInfo {
  CKX_String libraryName;  // exactly as the session's library list gives it
  int32_t nvoCount = 0;
  std::vector<NVOInfo> nvos;
  SyIdeContext* context = nullptr;
};

struct NVOsInfo {
  int32_t kxlCount = 0;
  std::vector<KXLInfo> kxls;        // the libraries holding at least one deployable object
  NVOInfo* currentNVO = nullptr;    // the object the Objects page shows; none after building
  SyIdeContext* context = nullptr;  // borrowed: the IDE's context or a target's
};

// A new model of the context's libraries (never null unless memory runs out; it may hold no
// library). Replaces the module-wide structure and object name lists.
NVOsInfo* BuildNVOsInfo(SyIdeContext* context);
// Frees the whole tree and the root; null does nothing. The name lists stay.
void FreeNVOsInfo(NVOsInfo* model);

int32_t CountSelectedFuncs(const NVOInfo* nvo);
int32_t CountNVOs(const NVOsInfo* model);
int32_t CountNVOsWithSelection(const NVOsInfo* model);
// Merges a saved object into the first object of the model that takes it completely (same
// name, library path equal without regard to case, every function matched by name and
// signature): true then. An object that matches by name and library keeps what matched.
bool ApplySavedNVO(NVOsInfo* model, const NVOInfo& saved);

// The deployability rule over the outputs of the run-time's prototype query: true when the
// function can be a web method; `needsBinding` (may be null) receives 1 when it was
// accepted with a return type of any (target kind 9), else 0.
bool CanFunctionDeployAsWebServiceMethod(SyIdeContext* context, uint32_t classHandle, uint32_t script, int32_t access,
                                         const wchar_t* externalLibrary, const RtPrototypeArg* args, uint32_t argCount,
                                         const wchar_t* returnType, uint8_t* needsBinding);

// FindLibraryClass, the class of a library's object by its name, is the base's
// (mg_target_helpers.h).

// Type tests, without regard to case.
bool IsSimpleTypeName(const wchar_t* name);
bool IsEnumeratedTypeName(const wchar_t* name);
// A name of the module-wide structure or non-visual object lists (the most recent build).
bool IsStructureOrNVOName(const wchar_t* name);
bool IsNoValueType(const wchar_t* type);
// The simple type table in its order (16 names).
const wchar_t* const* SimpleTypeNames(int* count);
// The module-wide lists of the most recent build (empty before the first).
const std::vector<CKX_String>& ModelStructureNames();
const std::vector<CKX_String>& ModelNVONames();
