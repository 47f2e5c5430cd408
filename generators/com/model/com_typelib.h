// The type library writer of a COM component server: made for one ".tlb" file, given the
// interface of each selected object and a coclass that implements it, then told to save.
// What it writes comes from the class definitions, filtered through the one member list
// (model/com_members.h) that the IDL, the headers and the bodies take too, so that the
// DISPIDs and the function order agree everywhere. The writing goes through the system's
// type library builder (CreateTypeLib2).
#pragma once

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <cstdint>
#include <vector>

#include "kxframework/kxg_heap.h"
#include "model/com_formatter.h"
#include "model/com_members.h"
#include "model/com_records.h"

// The writer's own failure codes (positive answers).
enum : HRESULT {
  KXCOM_TLB_CREATE = 8597,
  KXCOM_TLB_SETNAME = 8596,
  KXCOM_TLB_SETLCID = 8595,
  KXCOM_TLB_SETGUID = 8593,
  KXCOM_TLB_SETDOC = 8592,
  KXCOM_TLB_SETVERSION = 8591,
  KXCOM_TLB_SETHELPFILE = 8589,
  KXCOM_TLB_SETHELPCONTEXT = 8590,
  KXCOM_TLB_STDOLE = 8579,
  KXCOM_TLB_PENDING = 8599,
  KXCOM_TLB_IUNKNOWN = 8578,
  KXCOM_TLB_IDISPATCH = 8577,
  KXCOM_TLB_ITF_CREATE = 8553,
  KXCOM_TLB_ITF_SETGUID = 8552,
  KXCOM_TLB_ITF_SETFLAGS = 8550,
  KXCOM_TLB_ITF_ADDREF = 8549,
  KXCOM_TLB_ITF_ADDIMPL = 8548,
  KXCOM_TLB_ITF_LAYOUT = 8551,
  KXCOM_TLB_ITF_RECORD = 8547,
  KXCOM_TLB_PROP_NOTYPE = 8522,
  KXCOM_TLB_PROP_ARRAY = 8529,
  KXCOM_TLB_PROP_ADDFUNC = 8528,
  KXCOM_TLB_PROP_NAMES = 8527,
  KXCOM_TLB_METHOD_READ = 8499,  // argument count, return type, argument list, a type, over 64 parameters
  KXCOM_TLB_METHOD_PARAMS = 8494,
  KXCOM_TLB_METHOD_TYPES = 8491,
  KXCOM_TLB_METHOD_NAMES = 8493,
  KXCOM_TLB_METHOD_NAME = 8492,
  KXCOM_TLB_METHOD_ARGNAME = 8497,
  KXCOM_TLB_METHOD_ADDFUNC = 8496,
};

// A writer code as a failure of AddInterface (the build tests the sign of its steps'
// answers): 8499 becomes 0x80042133; HRESULT_CODE gives the code back.
#define KXCOM_TLB_ERROR(code) MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, (code))

// At most this many parameters (arguments and the return value) per method.
#define KXCOM_MAX_PARAMETERS 64

// One finished interface and its implementation flags in the coclass (1 default, 2 source).
class KXCOMTypeInfoRecord {
 public:
  KXG_HEAP_OPERATORS
  KXCOMTypeInfoRecord(ITypeInfo* info, int32_t flags) : typeInfo(info), implFlags(flags) {}
  KXCOMTypeInfoRecord(const KXCOMTypeInfoRecord&) = delete;
  KXCOMTypeInfoRecord& operator=(const KXCOMTypeInfoRecord&) = delete;
  virtual ~KXCOMTypeInfoRecord() {
    if (typeInfo) typeInfo->Release();
  }
  virtual void Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }  // 0

  ITypeInfo* typeInfo;  // owned
  int32_t implFlags;
};

class KXCOMTypeLibGenerator {
 public:
  KXG_HEAP_OPERATORS
  KXCOMTypeLibGenerator(const KXCOMTypeLibGenerator&) = delete;
  KXCOMTypeLibGenerator& operator=(const KXCOMTypeLibGenerator&) = delete;

  // 0: releases the library, stdole and both cached type infos, deletes the pending list.
  virtual void Destroy(int freeSelf);
  ~KXCOMTypeLibGenerator();
  // 1: writes one interface of the class: its members are the record's member list
  // (KXCOMSelectMembers). Source interfaces (implementation flags 2) get no members. Type
  // flags 0 choose 0x1C0 (dual), 0x180 (custom) or 0x80 (user data types). 0, or a failure:
  // KXCOM_TLB_ERROR of the failed step's code (KXCOM_TLB_ERROR(8499) for a method of more than
  // 64 parameters) or a failed reflection call's status, the interface then neither laid out
  // nor recorded; E_INVALIDARG for a missing class, name or record.
  virtual HRESULT AddInterface(KXIClassDef* classDef, const wchar_t* name, const GUID& iid, UINT typeFlags,
                               int32_t interfaceType, int32_t implFlags, int32_t walkAncestors, int32_t addVariables,
                               int32_t variants, KXCOM_GenObjInfo* record);
  // 2: 0 for a class definition, E_INVALIDARG otherwise; writes nothing.
  virtual HRESULT CompleteClass(KXIClassDef* classDef, int32_t flag, int32_t reserved);
  // 3: the coclass of the pending interfaces (doc string: the given one cut to 519
  // characters, or "Korvexstudio 17.2.0 generated object"); the pending state is reset in
  // every case. The last HRESULT.
  virtual HRESULT AddCoClass(const wchar_t* name, const GUID& clsid, const wchar_t* docString, UINT typeFlags);
  // 4: SaveAllChanges.
  virtual HRESULT Save();
  // 5: the accessors of one variable with the member id counter (a property's getter and
  // setter share one id; accessor methods "put_"/"get_" take one each). 0 or a code.
  virtual HRESULT AddProperty(ICreateTypeInfo* typeInfo, KXIVariableDef* variable, int32_t asProperty,
                              int32_t variants);
  // 6: the function of one script with its own member id. 0 or a code; 8499 for a script of
  // more than 64 parameters or whose types cannot be read.
  virtual HRESULT AddMethod(ICreateTypeInfo* typeInfo, KXIScriptDef* script, int32_t variants);
  // 7: 0 for a script, E_INVALIDARG otherwise; writes nothing.
  virtual HRESULT AddSourceMethod(ICreateTypeInfo* typeInfo, KXIScriptDef* script);
  // 8, 9: 0 for a nonzero argument, E_INVALIDARG otherwise.
  virtual HRESULT ReservedHook1(void* argument);
  virtual HRESULT ReservedHook2(void* argument);

  // Empties the pending list and restarts the function index and the member id counter.
  void ResetClass();
  int32_t MemberIdCounter() const { return memberId_; }

  friend HRESULT CreateKXCOMTypeLibGenerator(const wchar_t* path, const wchar_t* name, LCID lcid, const GUID& libId,
                                             const wchar_t* docString, uint16_t major, uint16_t minor,
                                             const wchar_t* helpFile, DWORD helpContext,
                                             KXCOMTypeLibGenerator** writer);

 private:
  KXCOMTypeLibGenerator() = default;
  HRESULT BaseInterface(int32_t interfaceType, ITypeInfo** base);
  HRESULT WriteInterface(KXIClassDef* classDef, const wchar_t* name, const GUID& iid, UINT typeFlags,
                         int32_t interfaceType, int32_t implFlags, int32_t walkAncestors, int32_t addVariables,
                         int32_t variants, KXCOM_GenObjInfo* record);

  ICreateTypeLib2* library_ = nullptr;
  ITypeLib* stdole_ = nullptr;
  ITypeInfo* unknownInfo_ = nullptr;
  ITypeInfo* dispatchInfo_ = nullptr;
  std::vector<KXCOMTypeInfoRecord*> pending_;
  int32_t functionIndex_ = 0;
  int32_t memberId_ = 1;
};

// Creates the library file's writer: the path reaches CreateTypeLib2 whole (wide), then
// name, LCID, GUID, doc string, version and, with a help file, the help file and context;
// stdole32.tlb is loaded. 0 and the writer, or the code of the failed step (no writer);
// E_INVALIDARG for a missing path or name.
HRESULT CreateKXCOMTypeLibGenerator(const wchar_t* path, const wchar_t* name, LCID lcid, const GUID& libId,
                                    const wchar_t* docString, uint16_t major, uint16_t minor, const wchar_t* helpFile,
                                    DWORD helpContext, KXCOMTypeLibGenerator** writer);
