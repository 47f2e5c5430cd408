// The object and function information of the assembly generator: the target's libraries,
// their non-visual objects (every object whose class is found, exposable functions or not),
// the objects' inheritance tree, each library's structures, and which objects and
// structures the selected functions need (the used-type computation).
//
// Each record owns the records below it (a vector) and keeps their number in its count
// field. Handles of the information exports are the records' addresses: the libraries' and
// objects' vectors are never resized after the build, so an object's address (its parent,
// its children, a function's owner) stays valid until the model is freed; pruning moves an
// object's later functions down. Descriptions are held in their escaped form (as_settings.h).
// Everything runs on the user-interface thread; a build reads a model while that thread
// waits.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxsystem.h"

// A sorted set of names, in the order of their UTF-16 code units (case-sensitive).
using ASNameSet = std::set<std::wstring>;

// The run-time's class kinds the model asks for.
constexpr uint32_t kASClassKindObject = 16517;
constexpr uint32_t kASClassKindStructure = 16510;

struct ArgInfo {
  CKX_String name;
  CKX_String type;
  int32_t passingMode = 0;  // 0 by value, 1 by reference, 2 variable argument list, 3 read-only
  int32_t isArray = 0;      // 1 for an array
  CKX_String bounds;        // the bounds text as the run-time writes it ("[]", "[10]")
};

struct NVOInfo;

struct FuncInfo {
  CKX_String name;
  CKX_String returnType;  // as the run-time reports it
  uint8_t inherited = 0;  // 1 when inherited from an ancestor
  int32_t argCount = 0;   // args.size()
  std::vector<ArgInfo> args;
  CKX_String prototype;    // the display prototype; always holds "returns"
  CKX_String signature;    // the run-time's signature text; a class type is "C" NAME "."
  CKX_String messageName;  // the method's name in the assembly; the function's name at first
  CKX_String editMessageName;
  CKX_String description;  // escaped; empty at first
  CKX_String editDescription;
  uint8_t selected = 0;
  uint8_t editSelected = 0;
  NVOInfo* nvo = nullptr;  // the owning object
};

struct KXLInfo;

struct NVOInfo {
  CKX_String name;
  int32_t funcCount = 0;
  std::vector<FuncInfo> funcs;  // the exposable functions, in the class's script order
  KXLInfo* kxl = nullptr;       // the holding library (none in a saved record)
  SyIdeContext* context = nullptr;
  uint8_t used = 0;                // set by the used-type computation
  NVOInfo* parent = nullptr;       // the ancestor's object when the model holds it
  std::vector<NVOInfo*> children;  // the objects whose ancestor this is, in linking order
  CKX_String className;            // the class name in the assembly; the object's name at first
  CKX_String description;          // escaped; empty at first
  CKX_String editClassName;        // the Objects page's working copies
  CKX_String editDescription;
  CKX_String libraryName;  // empty in a built model; the library path in a saved record
};

struct KXLInfo {
  CKX_String libraryName;  // exactly as the session's library list gives it
  int32_t nvoCount = 0;
  std::vector<NVOInfo> nvos;
  ASNameSet structureNames;  // the library's structures
  SyIdeContext* context = nullptr;
};

struct NVOsInfo {
  int32_t kxlCount = 0;             // the libraries kept (objects or structures), first in kxls
  std::vector<KXLInfo> kxls;        // one per library of the list; kept ones first, then the
                                    // others by name only, from the last record backwards
  NVOInfo* currentNVO = nullptr;    // the object the Objects page shows; none after building
  ASNameSet usedStructures;         // filled by the used-type computation
  SyIdeContext* context = nullptr;  // borrowed: the IDE's context or a target's
};

// A new model of the context's libraries, not pruned (null only when memory runs out).
NVOsInfo* BuildNVOsInfo(SyIdeContext* context);
// Frees the whole tree, its sets and the root; null does nothing.
void FreeNVOsInfo(NVOsInfo* model);

// The class names a signature refers to: each section that starts with "C" and ends before
// the next ".", without the "C", in order.
std::vector<std::wstring> SignatureClassReferences(const wchar_t* signature);
// Removes the object's functions whose signature names a class that is neither an object of
// the model nor a structure of any library.
void PruneNVOFunctions(NVOsInfo* model, NVOInfo* nvo);
// Prunes every object of every kept library.
void PruneNVOsInfo(NVOsInfo* model);

int32_t CountSelectedFuncs(const NVOInfo* nvo);
// Every object entry of the kept libraries, selected or not.
int32_t CountNVOs(const NVOsInfo* model);
// Selected, or a child of its object holds the same function (name and signature) in use.
bool IsFuncInUse(const FuncInfo& function);
// Used, or has a selected function, or a child is in use.
bool IsNVOInUse(const NVOInfo& nvo);
// Fills usedStructures and the objects' used flags from the selected functions; a selected
// function naming a class the libraries do not know is unselected.
void ComputeUsedTypes(NVOsInfo* model);

// The first object of that name over the kept libraries in order, or null.
NVOInfo* FindNVOByName(const NVOsInfo* model, const wchar_t* name);
// Whether some library's structureNames holds the name.
bool IsStructureName(const NVOsInfo* model, const wchar_t* name);
// The first library whose structureNames holds the name, or null.
const KXLInfo* LibraryOfStructure(const NVOsInfo* model, const wchar_t* name);

// Merges a saved object into the first object that takes it completely (same name, the saved
// libraryName equal to the object's library path without regard to case, every function
// matched by name and signature): true then. An object that matches by name and library keeps what matched.
bool ApplySavedNVO(NVOsInfo* model, const NVOInfo& saved);
