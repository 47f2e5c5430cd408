// The type library writer.
#include "model/com_typelib.h"

#include <cwchar>
#include <memory>
#include <string>

namespace {

// The type descriptions of one function, kept alive until it is written.
class TypeDescs {
 public:
  // Each description is allocated on its own, so the pointers held in lptdesc and by callers stay
  // valid while descs_ grows. They die with this object, which must therefore outlive the
  // AddFuncDesc call that reads them.
  TYPEDESC* Make(VARTYPE vt, TYPEDESC* inner = nullptr) {
    descs_.push_back(std::make_unique<TYPEDESC>());
    TYPEDESC* desc = descs_.back().get();
    desc->vt = vt;
    desc->lptdesc = inner;
    return desc;
  }
  // The value of a mapped VARTYPE: the blob marker as a SAFEARRAY of bytes.
  TYPEDESC* Element(VARTYPE vt) { return vt == KXCOM_VT_BLOB ? Make(VT_SAFEARRAY, Make(VT_UI1)) : Make(vt); }

 private:
  // Owns every node of the nested descriptions; a SAFEARRAY of bytes, for instance, takes two
  // entries, the array and its VT_UI1 element.
  std::vector<std::unique_ptr<TYPEDESC>> descs_;
};

// Takes the pointer by reference and nulls it, so a member that was never set, or was already
// dropped, is skipped.
template <class T>
void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The VARTYPE of a variable's type and whether it is an array; the mapping's failure.
HRESULT VariableVarType(KXIVariableDef* variable, VARTYPE* vt, bool* array) {
  int kind = 0;
  HRESULT result = variable->GetArrayKind(&kind);
  if (FAILED(result)) return result;
  *array = kind == KXI_ARRAY_UNBOUNDED || kind == KXI_ARRAY_BOUNDED;
  // For an array this is the element's type; the array flag travels separately, and the callers
  // wrap the VARTYPE in a SAFEARRAY themselves.
  KXITypeDef* type = nullptr;
  result = variable->GetTypeInfo(&type);
  // A call that succeeds but yields no type is turned into a failure too, so that callers need
  // only test the result.
  if (FAILED(result) || !type) return FAILED(result) ? result : KXG_FAIL;
  result = KXCOMMapTypeToVarType(type, vt);
  type->Release();
  return result;
}

// Nonzero when the script's arguments and return value are more than a function may have
// (or cannot be counted).
bool TooManyParameters(KXIScriptDef* script) {
  uint32_t count = 0;
  // A count or type that cannot be read answers true, which makes WriteInterface refuse the
  // interface before anything is created in the library.
  if (FAILED(script->GetArgumentCount(&count))) return true;
  KXITypeDef* returnType = nullptr;
  if (FAILED(script->GetReturnType(&returnType)) || !returnType) return true;
  VARTYPE vt = KXCOM_VT_NONE;
  HRESULT mapped = KXCOMMapTypeToVarType(returnType, &vt);
  returnType->Release();
  if (FAILED(mapped)) return true;
  // The return value takes a parameter slot of its own: 64 arguments with a void return pass, 64
  // with a return value make 65 and are refused.
  return count + (vt != VT_VOID ? 1u : 0u) > KXCOM_MAX_PARAMETERS;
}

// A name that cannot be read comes back empty, and the callers treat an empty name as a failure of
// the member.
std::wstring NameText(KXIVariableDef* variable) {
  KXIString* name = nullptr;
  if (FAILED(variable->GetName(&name))) return L"";
  std::wstring text = KXCOMText(name);
  if (name) name->Release();
  return text;
}

}  // namespace

// ---- creation

HRESULT CreateKXCOMTypeLibGenerator(const wchar_t* path, const wchar_t* name, LCID lcid, const GUID& libId,
                                    const wchar_t* docString, uint16_t major, uint16_t minor, const wchar_t* helpFile,
                                    DWORD helpContext, KXCOMTypeLibGenerator** writer) {
  if (!writer) return E_INVALIDARG;
  *writer = nullptr;
  if (!path || !name) return E_INVALIDARG;
  auto* made = new KXCOMTypeLibGenerator();
  if (!made) return KXCOM_TLB_PENDING;
  // From here on each failed step gives up the half-made writer through Destroy; the destructor
  // skips the members still null, and *writer stays null for the caller.
  auto fail = [&](HRESULT code) {
    made->Destroy(1);
    return code;
  };
  // The path whole: a name outside the ANSI code page stays as it is.
  if (FAILED(CreateTypeLib2(SYS_WIN32, path, &made->library_))) return fail(KXCOM_TLB_CREATE);
  // The builder's setters take non-const strings, hence the casts here and below.
  if (FAILED(made->library_->SetName(const_cast<wchar_t*>(name)))) return fail(KXCOM_TLB_SETNAME);
  if (FAILED(made->library_->SetLcid(lcid))) return fail(KXCOM_TLB_SETLCID);
  if (FAILED(made->library_->SetGuid(libId))) return fail(KXCOM_TLB_SETGUID);
  // An empty doc string is left unset: the system's writer then fails to save the library.
  if (docString && *docString && FAILED(made->library_->SetDocString(const_cast<wchar_t*>(docString))))
    return fail(KXCOM_TLB_SETDOC);
  if (FAILED(made->library_->SetVersion(major, minor))) return fail(KXCOM_TLB_SETVERSION);
  // The help context is only written together with a help file; without one, helpContext is
  // ignored.
  if (helpFile) {
    if (FAILED(made->library_->SetHelpFileName(const_cast<wchar_t*>(helpFile)))) return fail(KXCOM_TLB_SETHELPFILE);
    if (FAILED(made->library_->SetHelpContext(helpContext))) return fail(KXCOM_TLB_SETHELPCONTEXT);
  }
  // stdole supplies the type infos of IUnknown and IDispatch, which BaseInterface looks up later
  // as the bases of the written interfaces.
  if (FAILED(LoadTypeLib(L"stdole32.tlb", &made->stdole_))) return fail(KXCOM_TLB_STDOLE);
  *writer = made;
  return S_OK;
}

// Nothing is saved here: whatever was built since the last Save is lost. The pending records go
// first, as they hold type infos of the library.
KXCOMTypeLibGenerator::~KXCOMTypeLibGenerator() {
  ResetClass();
  Drop(dispatchInfo_);
  Drop(unknownInfo_);
  Drop(stdole_);
  Drop(library_);
}

void KXCOMTypeLibGenerator::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

// Runs after each coclass and on destruction. Interfaces added between two resets belong to the
// same coclass.
void KXCOMTypeLibGenerator::ResetClass() {
  for (KXCOMTypeInfoRecord* record : pending_) record->Destroy(1);
  pending_.clear();
  functionIndex_ = 0;
  memberId_ = 1;
}

// Looks the base up in stdole on first use and caches it. The pointer handed out is borrowed: the
// writer keeps the reference, and the caller must not release it.
HRESULT KXCOMTypeLibGenerator::BaseInterface(int32_t interfaceType, ITypeInfo** base) {
  const bool dispatch = interfaceType == KXCOM_INTERFACE_DUAL;
  // A reference to the member itself, so the lookup below fills the cache directly.
  ITypeInfo*& cached = dispatch ? dispatchInfo_ : unknownInfo_;
  if (!cached && FAILED(stdole_->GetTypeInfoOfGuid(dispatch ? IID_IDispatch : IID_IUnknown, &cached)))
    return dispatch ? KXCOM_TLB_IDISPATCH : KXCOM_TLB_IUNKNOWN;
  *base = cached;
  return S_OK;
}

// ---- interfaces

HRESULT KXCOMTypeLibGenerator::AddInterface(KXIClassDef* classDef, const wchar_t* name, const GUID& iid, UINT typeFlags,
                                            int32_t interfaceType, int32_t implFlags, int32_t walkAncestors,
                                            int32_t addVariables, int32_t variants, KXCOM_GenObjInfo* record) {
  // The inner function answers with positive writer codes, which SUCCEEDED would accept. They are
  // converted in this one place: 8553 becomes 0x80042169, while S_OK and real failures pass
  // unchanged.
  const HRESULT result = WriteInterface(classDef, name, iid, typeFlags, interfaceType, implFlags, walkAncestors,
                                        addVariables, variants, record);
  return result > 0 ? KXCOM_TLB_ERROR(result) : result;
}

// Works in a fixed order: base, member list, type info with GUID and flags, functions, base
// reference, layout, record. Once the type info exists, each way out has to release it.
HRESULT KXCOMTypeLibGenerator::WriteInterface(KXIClassDef* classDef, const wchar_t* name, const GUID& iid,
                                              UINT typeFlags, int32_t interfaceType, int32_t implFlags,
                                              int32_t walkAncestors, int32_t addVariables, int32_t variants,
                                              KXCOM_GenObjInfo* record) {
  if (!classDef || !name || !record) return E_INVALIDARG;
  ITypeInfo* base = nullptr;
  HRESULT result = BaseInterface(interfaceType, &base);
  // Compared with S_OK rather than tested with FAILED, because BaseInterface reports its failures
  // as positive codes.
  if (result != S_OK) return result;
  // The members, unless it is a source interface: those of the one member list. A method of
  // more parameters than a function may have fails the interface before it is made.
  KXCOMMemberList list;
  if (!(implFlags & IMPLTYPEFLAG_FSOURCE)) {
    KXCOMMemberChoice choice;
    choice.interfaceType = interfaceType;
    choice.walkAncestors = walkAncestors;
    choice.addVariables = addVariables;
    result = KXCOMSelectMembers(classDef, record, choice, &list);
    if (FAILED(result)) return result;
    for (size_t i = 0; i < list.Count(); ++i) {
      // Entries for variables have no script and need no check, since an accessor has a single
      // parameter.
      KXIScriptDef* script = list.At(i).script;
      if (script && TooManyParameters(script)) return KXCOM_TLB_METHOD_READ;
    }
  }
  ICreateTypeInfo* info = nullptr;
  if (FAILED(library_->CreateTypeInfo(const_cast<wchar_t*>(name), TKIND_INTERFACE, &info))) return KXCOM_TLB_ITF_CREATE;
  if (FAILED(info->SetGuid(iid))) {
    info->Release();
    return KXCOM_TLB_ITF_SETGUID;
  }
  // The defaults combine the system's type flags: 0x40 dual, 0x80 nonextensible and 0x100 OLE
  // automation. Dual takes all three (0x1C0), custom the last two (0x180), the rest only 0x80.
  if (!typeFlags) {
    typeFlags = interfaceType == KXCOM_INTERFACE_DUAL     ? 0x1C0u
                : interfaceType == KXCOM_INTERFACE_CUSTOM ? 0x180u
                                                          : 0x80u;
  }
  if (FAILED(info->SetTypeFlags(typeFlags))) {
    info->Release();
    return KXCOM_TLB_ITF_SETFLAGS;
  }

  // Each member with the member id the list gives it.
  HRESULT members = S_OK;
  {
    // The loop runs on S_OK alone, since the member functions' positive codes would pass a
    // SUCCEEDED test.
    for (size_t i = 0; members == S_OK && i < list.Count(); ++i) {
      const KXCOMMember& member = list.At(i);
      if (member.variable) {
        // Only the first id is set; AddProperty counts on from it. An accessor pair with ids 33
        // and 34 starts at 33 and reaches 34 after the setter, while a dual property uses one id
        // for both. The list's idea of which variables have a setter must therefore match the
        // access test in AddProperty.
        memberId_ = member.setter ? member.setterId : member.getterId;
        members = AddProperty(info, member.variable, interfaceType == KXCOM_INTERFACE_DUAL, variants);
      } else if (member.script) {
        memberId_ = member.methodId;
        members = AddMethod(info, member.script, variants);
      }
    }
  }
  if (members != S_OK) {
    // A member that could not be written: the interface would disagree with the sources.
    info->Release();
    return members;
  }

  HREFTYPE reference = 0;
  // The reference is a handle valid only within this type info. An interface has a single base,
  // hence the index 0 below.
  if (FAILED(info->AddRefTypeInfo(base, &reference))) {
    info->Release();
    return KXCOM_TLB_ITF_ADDREF;
  }
  if (FAILED(info->AddImplType(0, reference))) {
    info->Release();
    return KXCOM_TLB_ITF_ADDIMPL;
  }
  result = info->LayOut();
  // An ambiguous name is let through, so members that share a name do not fail the whole
  // interface.
  if (FAILED(result) && result != TYPE_E_AMBIGUOUSNAME) {
    info->Release();
    return KXCOM_TLB_ITF_LAYOUT;
  }
  ITypeInfo* finished = nullptr;
  // AddCoClass needs the ITypeInfo side of the finished interface to refer to it. This query takes
  // its own reference, so the builder's pointer can be released at once.
  result = info->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&finished));
  info->Release();
  if (FAILED(result) || !finished) return KXCOM_TLB_ITF_RECORD;
  // The record takes over the reference to the finished type info and releases it when destroyed.
  auto* entry = new KXCOMTypeInfoRecord(finished, implFlags);
  if (!entry) {
    finished->Release();
    return KXCOM_TLB_ITF_RECORD;
  }
  // The order of the pending list becomes the order of the interfaces in the coclass.
  pending_.push_back(entry);
  return S_OK;
}

HRESULT KXCOMTypeLibGenerator::CompleteClass(KXIClassDef* classDef, int32_t, int32_t) {
  return classDef ? S_OK : E_INVALIDARG;
}

HRESULT KXCOMTypeLibGenerator::AddSourceMethod(ICreateTypeInfo*, KXIScriptDef* script) {
  return script ? S_OK : E_INVALIDARG;
}

HRESULT KXCOMTypeLibGenerator::ReservedHook1(void* argument) { return argument ? S_OK : E_INVALIDARG; }
HRESULT KXCOMTypeLibGenerator::ReservedHook2(void* argument) { return argument ? S_OK : E_INVALIDARG; }

// ---- members

HRESULT KXCOMTypeLibGenerator::AddProperty(ICreateTypeInfo* typeInfo, KXIVariableDef* variable, int32_t asProperty,
                                           int32_t variants) {
  // Writes up to two functions, setter before getter, starting at the current memberId_. With
  // asProperty they are propput and propget under the variable's name, otherwise plain functions
  // with the prefixes "put_" and "get_".
  if (!typeInfo || !variable) return E_INVALIDARG;
  int combined = 0, read = 0, write = 0, readOnly = 0;
  HRESULT result = KXCOMGetVariableAccess(variable, &combined, &read, &write, &readOnly);
  if (FAILED(result)) return result;
  VARTYPE vt = KXCOM_VT_NONE;
  bool array = false;
  if (FAILED(VariableVarType(variable, &vt, &array)) || vt == KXCOM_VT_NONE) return KXCOM_TLB_PROP_NOTYPE;
  const std::wstring name = NameText(variable);
  if (name.empty()) return KXCOM_TLB_PROP_NAMES;

  TypeDescs descs;
  const bool blobOrArray = array || vt == KXCOM_VT_BLOB;
  TYPEDESC* value = nullptr;
  // An array of VT_I4 becomes a SAFEARRAY of VT_I4, a single blob a SAFEARRAY of bytes, and an
  // array of blobs a SAFEARRAY whose elements are SAFEARRAYs of bytes. With variants all of these
  // are a plain VARIANT.
  if (blobOrArray)
    value = variants ? descs.Make(VT_VARIANT)
                     : descs.Make(VT_SAFEARRAY, descs.Element(array ? vt : static_cast<VARTYPE>(VT_UI1)));
  else value = descs.Make(vt);

  // Adds one function with a single parameter and an HRESULT result. It reads memberId_ and
  // functionIndex_ at the time of the call, so the id must be right before each use.
  auto write_function = [&](INVOKEKIND kind, TYPEDESC* parameter, USHORT flags, const std::wstring& functionName,
                            bool paramName) -> HRESULT {
    ELEMDESC element = {};
    element.tdesc = *parameter;
    element.paramdesc.wParamFlags = flags;
    FUNCDESC desc = {};
    desc.memid = memberId_;
    desc.funckind = FUNC_PUREVIRTUAL;
    desc.invkind = kind;
    desc.callconv = CC_STDCALL;
    desc.cParams = 1;
    desc.lprgelemdescParam = &element;
    desc.elemdescFunc.tdesc.vt = VT_HRESULT;
    if (FAILED(typeInfo->AddFuncDesc(functionIndex_, &desc))) return KXCOM_TLB_PROP_ADDFUNC;
    LPOLESTR names[2] = {const_cast<wchar_t*>(functionName.c_str()), const_cast<wchar_t*>(L"argvalue")};
    // A propput passes only the function's name, because type libraries leave the last parameter
    // of a put accessor unnamed; the other kinds also name "argvalue".
    if (FAILED(typeInfo->SetFuncAndParamNames(functionIndex_, names, paramName ? 2 : 1))) return KXCOM_TLB_PROP_NAMES;
    ++functionIndex_;
    return S_OK;
  };

  HRESULT answer = S_OK;
  if (write == KXI_ACCESS_PUBLIC && !readOnly) {
    // Blobs and arrays go in through a pointer, giving SAFEARRAY **, while a scalar goes in by
    // value.
    TYPEDESC* parameter = blobOrArray ? descs.Make(VT_PTR, value) : value;
    if (asProperty) answer = write_function(INVOKE_PROPERTYPUT, parameter, PARAMFLAG_FIN, name, false);
    else answer = write_function(INVOKE_FUNC, parameter, PARAMFLAG_FIN, L"put_" + name, true);
    // Accessor methods take an id each, so the getter moves on to the next; a property's getter
    // keeps the setter's id.
    if (!asProperty) ++memberId_;
  }
  if (answer == S_OK && read == KXI_ACCESS_PUBLIC) {
    // The getter adds one pointer level for every type: a long returns through long *, an array
    // through SAFEARRAY **.
    TYPEDESC* parameter = descs.Make(VT_PTR, value);
    const INVOKEKIND kind = asProperty ? INVOKE_PROPERTYGET : INVOKE_FUNC;
    answer =
        write_function(kind, parameter, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, asProperty ? name : L"get_" + name, true);
  }
  // Steps past the last id used: a property at 18 leaves 19, an accessor pair starting at 33
  // leaves 35.
  ++memberId_;
  return answer;
}

// Builds one function from the script: the arguments in order, then the return value as a last
// [out, retval] parameter. The function itself always returns an HRESULT. Uses the memberId_ set
// by the caller.
HRESULT KXCOMTypeLibGenerator::AddMethod(ICreateTypeInfo* typeInfo, KXIScriptDef* script, int32_t variants) {
  if (!typeInfo || !script) return E_INVALIDARG;
  uint32_t count = 0;
  if (FAILED(script->GetArgumentCount(&count))) return KXCOM_TLB_METHOD_READ;
  KXITypeDef* returnType = nullptr;
  if (FAILED(script->GetReturnType(&returnType)) || !returnType) return KXCOM_TLB_METHOD_READ;
  VARTYPE returnVt = KXCOM_VT_NONE;
  HRESULT mapped = KXCOMMapTypeToVarType(returnType, &returnVt);
  returnType->Release();
  if (FAILED(mapped)) return KXCOM_TLB_METHOD_READ;
  const bool hasReturn = returnVt != VT_VOID;
  const uint32_t parameters = count + (hasReturn ? 1 : 0);
  // Checked again here because this method can be called without WriteInterface; it also bounds
  // the element array allocated below.
  if (parameters > KXCOM_MAX_PARAMETERS) return KXCOM_TLB_METHOD_READ;
  KXIVariableDefList* arguments = nullptr;
  if (FAILED(script->GetArgumentList(&arguments)) || !arguments) return KXCOM_TLB_METHOD_READ;
  KXIString* scriptName = nullptr;
  if (FAILED(script->GetName(&scriptName)) || !scriptName) {
    arguments->Release();
    return KXCOM_TLB_METHOD_NAME;
  }
  // Entry 0 is the function's name, followed by the parameters in order, as SetFuncAndParamNames
  // expects them.
  std::vector<std::wstring> names;
  names.push_back(KXCOMText(scriptName));
  scriptName->Release();

  TypeDescs descs;
  // Sized once at the start and zeroed; the return value's slot, if there is one, is the last.
  std::vector<ELEMDESC> elements(parameters);
  HRESULT answer = S_OK;
  uint32_t index = 0;
  KXIVariableDef* argument = nullptr;
  // Each argument comes with a reference that the body releases. After an error the step
  // expression still fetches the next argument before the condition stops the loop, so one may be
  // left over for the release behind it.
  for (arguments->First(&argument); argument && answer == S_OK; arguments->Next(&argument), ++index) {
    VARTYPE vt = KXCOM_VT_NONE;
    bool array = false;
    // The index test keeps a list longer than the reported count from writing past the elements.
    if (index >= count || FAILED(VariableVarType(argument, &vt, &array)) || vt == KXCOM_VT_NONE) {
      answer = KXCOM_TLB_METHOD_READ;
    } else {
      const bool blobOrArray = array || vt == KXCOM_VT_BLOB;
      const bool byReference = KXCOMPassingMode(argument) == KXCOM_PASS_REFERENCE;
      TYPEDESC* type = blobOrArray ? descs.Make(VT_SAFEARRAY, descs.Element(array ? vt : static_cast<VARTYPE>(VT_UI1)))
                                   : descs.Make(vt);
      // Arrays and blobs get one pointer whether passed by value or by reference, never two. With
      // variants the pointer leads to a VARIANT instead, for a by-reference long as well; scalars
      // passed by value stay as they are.
      if (blobOrArray || byReference) type = descs.Make(VT_PTR, variants ? descs.Make(VT_VARIANT) : type);
      elements[index].tdesc = *type;
      // An array passed by value is a pointer marked as input only; the output flag comes from the
      // passing mode alone.
      elements[index].paramdesc.wParamFlags =
          static_cast<USHORT>(PARAMFLAG_FIN | (byReference ? static_cast<USHORT>(PARAMFLAG_FOUT) : 0));
      std::wstring argumentName = NameText(argument);
      if (argumentName.empty()) answer = KXCOM_TLB_METHOD_ARGNAME;
      names.push_back(argumentName);
    }
    argument->Release();
    argument = nullptr;
  }
  if (argument) argument->Release();
  arguments->Release();
  // Catches a list shorter than the reported count, which would leave empty elements in the
  // function.
  if (answer == S_OK && index != count) answer = KXCOM_TLB_METHOD_READ;
  if (answer != S_OK) return answer;
  if (hasReturn) {
    // The variants setting does not affect the return value: a blob comes back as a SAFEARRAY of
    // bytes through a pointer.
    elements[count].tdesc = *descs.Make(VT_PTR, descs.Element(returnVt));
    elements[count].paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    names.push_back(L"FuncRetVal");
  }

  FUNCDESC desc = {};
  desc.memid = memberId_;
  desc.funckind = FUNC_PUREVIRTUAL;
  desc.invkind = INVOKE_FUNC;
  desc.callconv = CC_STDCALL;
  desc.cParams = static_cast<SHORT>(parameters);
  desc.lprgelemdescParam = parameters ? elements.data() : nullptr;
  desc.elemdescFunc.tdesc.vt = VT_HRESULT;
  if (FAILED(typeInfo->AddFuncDesc(functionIndex_, &desc))) return KXCOM_TLB_METHOD_ADDFUNC;
  std::vector<LPOLESTR> nameTexts;
  // These pointers lead into the strings of names, which must not change until the call below is
  // done.
  for (std::wstring& text : names) nameTexts.push_back(text.data());
  HRESULT result =
      typeInfo->SetFuncAndParamNames(functionIndex_, nameTexts.data(), static_cast<UINT>(nameTexts.size()));
  // The counters move only when the names were accepted too. A failure here is returned as the
  // system's own HRESULT, not as a writer code.
  if (SUCCEEDED(result)) {
    ++functionIndex_;
    ++memberId_;
  }
  return result;
}

// ---- coclass and save

HRESULT KXCOMTypeLibGenerator::AddCoClass(const wchar_t* name, const GUID& clsid, const wchar_t* docString,
                                          UINT typeFlags) {
  if (!name) {
    ResetClass();
    return E_INVALIDARG;
  }
  ICreateTypeInfo* info = nullptr;
  // From here each step runs only if those before it succeeded, so the first failure is the result
  // and control still reaches the release and reset at the end.
  HRESULT result = library_->CreateTypeInfo(const_cast<wchar_t*>(name), TKIND_COCLASS, &info);
  if (SUCCEEDED(result)) result = info->SetGuid(clsid);
  if (SUCCEEDED(result)) result = info->SetTypeFlags(typeFlags);
  if (SUCCEEDED(result)) {
    // The copy gives the call a writable buffer and limits the length: of 600 characters the first
    // 519 are kept.
    std::wstring doc = docString ? std::wstring(docString).substr(0, 519) : std::wstring();
    if (!docString) {
      wchar_t text[64];
      swprintf(text, 64, L"Korvexstudio %d.%d.%d generated object", 17, 2, 0);
      doc = text;
    }
    result = info->SetDocString(doc.data());
  }
  // Each interface takes its place in the pending list as its implementation index, and its
  // recorded flags mark it as default or source.
  for (size_t i = 0; SUCCEEDED(result) && i < pending_.size(); ++i) {
    HREFTYPE reference = 0;
    result = info->AddRefTypeInfo(pending_[i]->typeInfo, &reference);
    if (SUCCEEDED(result)) result = info->AddImplType(static_cast<UINT>(i), reference);
    if (SUCCEEDED(result)) result = info->SetImplTypeFlags(static_cast<UINT>(i), pending_[i]->implFlags);
  }
  if (SUCCEEDED(result)) result = info->LayOut();
  // The layout marks a coclass of a dual default interface dispatchable; the coclass keeps
  // the flags it was given, as an IDL compiler writes them.
  if (SUCCEEDED(result)) result = info->SetTypeFlags(typeFlags);
  // Null when the type info could not be created; otherwise this is the one release for all
  // outcomes.
  if (info) info->Release();
  ResetClass();
  return result;
}

// Must come after the last AddCoClass: the interfaces and coclasses built in memory reach the file
// only through this call.
HRESULT KXCOMTypeLibGenerator::Save() { return library_->SaveAllChanges(); }
