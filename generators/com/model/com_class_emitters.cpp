// The class-level emitters: the enumeration definition, the interface (IDL or C++ header),
// the coclass declaration and the coclass implementation.
#include <ostream>
#include <string>

#include "model/com_decls.h"
#include "model/com_emit_support.h"
#include "model/com_members.h"
#include "model/com_model_util.h"
#include "model/com_records.h"

namespace {

using kxcom::Held;
using kxcom::NameOf;

// What one class's emitters share: its record, interface type and member list.
struct ClassContext {
  // Set by ReadContext and not freed by any of the emitters here.
  KXCOM_GenObjInfo* record = nullptr;
  std::wstring coclass;
  std::wstring object;
  std::wstring iface;
  int interfaceType = KXCOM_INTERFACE_DUAL;
  // Nonzero when public instance variables get accessor methods. It also goes into the member
  // choice as addVariables, so the selection and the emitters follow the same setting.
  int accessors = 0;
  int variants = 0;
  // Variables and scripts share this one list. A loop that wants one kind skips the entries whose
  // pointer for that kind is null, so list order is kept within each kind.
  KXCOMMemberList members;
};

// The class's record and members: 0, or KXCOM_E_NORECORD.
HRESULT ReadContext(KXGOptions* options, KXIClassDef* classDef, ClassContext* context) {
  // Any failure to find the record becomes KXCOM_E_NORECORD, the one answer that makes the
  // emitters stop before they write. A failure of the member selection at the end is passed on as
  // it is, and the emitters treat it differently: they write the frame of the class and leave the
  // members out.
  if (FAILED(kxcom::FindRecord(options, classDef, &context->record))) return KXCOM_E_NORECORD;
  context->coclass = kxcom::RecordCoclass(context->record);
  context->object = kxcom::RecordObjectName(context->record);
  context->iface = kxcom::RecordInterfaceName(context->record);
  context->interfaceType = kxcom::RecordInterfaceType(context->record);
  context->accessors = kxcom::RecordAccessors(context->record);
  context->variants = kxcom::RecordVariants(context->record);
  long collapse = 1;
  // The default is set again on failure, so an option that cannot be read counts as 1 whatever the
  // call left in the variable. Any nonzero value makes the selection walk the ancestors.
  if (FAILED(kxcom::ReadLongOption(options, L"COLLAPSEHIERARCHY", &collapse))) collapse = 1;
  KXCOMMemberChoice choice;
  choice.interfaceType = context->interfaceType;
  choice.walkAncestors = collapse != 0;
  choice.addVariables = context->accessors;
  return KXCOMSelectMembers(classDef, context->record, choice, &context->members);
}

// The member emitters of one kind over the list: declarations in `mode`, with the members'
// ids (0 in the class header). The last member's answer.
HRESULT EmitVariableDeclarations(std::wostream& out, KXGOptions* options, KXIClassDef* classDef,
                                 const ClassContext& context, int mode, bool withIds) {
  // A list without variables is a success and writes nothing.
  HRESULT hr = 0;
  for (size_t i = 0; i < context.members.Count(); ++i) {
    const KXCOMMember& member = context.members.At(i);
    if (!member.variable) continue;
    auto* emitter = new KXCOMVariableHeaderEmitter(mode, member.variable, classDef);
    if (!emitter) {
      hr = KXG_FAIL;
      continue;
    }
    hr = emitter->EmitDeclaration(&out, options, withIds ? member.setterId : 0, withIds ? member.getterId : 0,
                                  context.variants);
    // Each member has an emitter of its own that lives for this one declaration. It is given back
    // through its Destroy method, not with delete.
    emitter->Destroy(1);
  }
  return hr;
}

// The same walk over the same list for the script entries. A method has one id, where a variable
// has one for its setter and one for its getter.
HRESULT EmitScriptDeclarations(std::wostream& out, KXGOptions* options, KXIClassDef* classDef,
                               const ClassContext& context, int mode, bool withIds) {
  HRESULT hr = 0;
  for (size_t i = 0; i < context.members.Count(); ++i) {
    const KXCOMMember& member = context.members.At(i);
    if (!member.script) continue;
    auto* emitter = new KXCOMScriptHeaderEmitter(mode, member.script, classDef);
    if (!emitter) {
      hr = KXG_FAIL;
      continue;
    }
    hr = emitter->EmitDeclaration(&out, options, withIds ? member.methodId : 0, context.variants);
    emitter->Destroy(1);
  }
  return hr;
}

}  // namespace

// ---- Enumeration ----

KXCOMEnumerationHeaderEmitter::KXCOMEnumerationHeaderEmitter(KXITypeDef* typeDef) : typeDef_(typeDef) {
  // The reference is held until the destructor drops it, so the type definition stays alive
  // between construction and Emit.
  kxcom::Hold(typeDef_);
}

KXCOMEnumerationHeaderEmitter::~KXCOMEnumerationHeaderEmitter() { kxcom::Drop(typeDef_); }

// Writes each value with its number, so gaps and odd orders survive: an enumeration Color with red
// 0 and blue 5 gives "enum Color", then "red=0," and "blue=5" between the braces. If the name
// cannot be read, nothing is written.
HRESULT KXCOMEnumerationHeaderEmitter::Emit(std::wostream* stream, void*) {
  if (!typeDef_ || !stream) return KXG_FAIL;
  std::wstring name;
  HRESULT hr = NameOf(typeDef_, &name);
  if (FAILED(hr)) return hr;
  std::wostream& out = *stream;
  out << L"\nenum " << name << L"\n{";
  uint32_t count = 0;
  if (SUCCEEDED(hr = typeDef_->GetEnumValueCount(&count))) {
    for (uint32_t i = 0; i < count; ++i) {
      Held<KXIString> valueName;
      int32_t value = 0;
      // A value that cannot be read ends the list, but the closing brace is still written below
      // and hr carries the failure to the caller.
      if (FAILED(hr = typeDef_->GetEnumValue(i, valueName.Out(), &value))) break;
      out << L"\n    " << kxcom::TextOf(valueName.Get()) << L"=" << value;
      if (i + 1 < count) out << L",";
    }
  }
  out << L"\n};\n";
  return hr;
}

// ---- Interface ----

KXCOMClassPartEmitter::KXCOMClassPartEmitter(KXIClassDef* classDef, KXGLinkedList* variables, KXGLinkedList* scripts,
                                             KXGLinkedList* extraMembers)
    : classDef_(classDef), variables_(variables), scripts_(scripts), extraMembers_(extraMembers) {
  // Only the class definition is held by reference. The three lists are stored as the pointers
  // given, so whoever made them has to keep them alive for as long as they are used through this
  // emitter.
  kxcom::Hold(classDef_);
}

KXCOMClassPartEmitter::~KXCOMClassPartEmitter() { kxcom::Drop(classDef_); }

// One routine writes both the IDL and the C++ header form, so both list the same members in the
// same order: accessors first, then methods. That order is the vtable order, and if the two forms
// differed, a client's call would land in the wrong method.
HRESULT KXCOMInterfaceEmitter::Emit(std::wostream* stream, void* context) {
  if (!classDef_ || !stream) return KXG_FAIL;
  // The untyped context has to be the generator's KXGOptions, as the cast does not check it.
  auto* options = static_cast<KXGOptions*>(context);
  ClassContext cls;
  HRESULT hr = ReadContext(options, classDef_, &cls);
  // A missing record ends the work before any text is written. Any other failure still gets the
  // heading and the closing brace, without members, and is returned at the end.
  if (hr == KXCOM_E_NORECORD) return hr;
  std::wostream& out = *stream;
  const bool idl = mode_ == KXCOM_INTERFACE_IDL;
  const bool dual = cls.interfaceType == KXCOM_INTERFACE_DUAL;
  // The base is the type library's: the interface carries every member itself.
  const wchar_t* base = dual ? L"IDispatch " : L"IUnknown ";
  // The attributes are written for IDL alone. A dual interface gets dual and oleautomation, a
  // custom one gets oleautomation, and any other type gets neither; nonextensible is in all three.
  if (idl) {
    // The attributes give the interface the type flags the type library writes for its type.
    const wchar_t* attributes = dual ? L",\n dual,\n oleautomation,\n nonextensible"
                                : cls.interfaceType == KXCOM_INTERFACE_CUSTOM ? L",\n oleautomation,\n nonextensible"
                                                                              : L",\n nonextensible";
    out << L"[\n object,\n"
        << L" uuid(" << FormatGuidText(kxcom::RecordInterfaceId(cls.record), 1) << L"),\n"
        << L" pointer_default(unique)" << attributes << L"\n]\n";
  }
  // This line serves both languages: in C++ the Windows headers define "interface" as struct.
  out << L"interface " << cls.iface << L" : " << base << L"\n{\n";
  // The member emitters are handed the options and not the interface type, so the type is put into
  // the options before the first member is written. If that fails, the accessors are left out but
  // the methods are still written.
  const HRESULT typeSet = kxcom::SetInterfaceType(options, cls.interfaceType);
  if (!idl) out << L"\npublic:\n";
  if (SUCCEEDED(hr)) {
    if (cls.accessors && SUCCEEDED(typeSet)) {
      out << (dual ? L"\n// properties for public instance variables\n"
                   : L"\n// accessor methods for public instance variables \n");
      hr = EmitVariableDeclarations(out, options, classDef_, cls,
                                    idl ? KXCOM_MEMBER_IDL : KXCOM_MEMBER_INTERFACE_HEADER, true);
    }
    out << L"\n// methods\n";
    const HRESULT scripts = EmitScriptDeclarations(out, options, classDef_, cls,
                                                   idl ? KXCOM_MEMBER_IDL : KXCOM_MEMBER_INTERFACE_HEADER, true);
    // A failure of the methods replaces the earlier answer, while their success does not hide a
    // failure of the accessors. If the accessors fail and the methods return 0, the accessors'
    // failure is what the caller gets.
    if (FAILED(scripts) || SUCCEEDED(hr)) hr = scripts;
  }
  out << L"\n};\n\n";
  return hr;
}

// ---- Coclass declaration ----

HRESULT KXCOMClassHeaderEmitter::Emit(std::wostream* stream, void* context) {
  if (!classDef_ || !stream) return KXG_FAIL;
  auto* options = static_cast<KXGOptions*>(context);
  ClassContext cls;
  HRESULT hr = ReadContext(options, classDef_, &cls);
  if (hr == KXCOM_E_NORECORD) return hr;
  std::wostream& out = *stream;
  const std::wstring& c = cls.coclass;
  out << L"\nclass " << c << L" : public ";
  bool dispatch = false;
  // The loop is bounded by the count and by KXCOM_MAXINTERFACES. Each interface becomes a public
  // base in record order, so a record with IA and IB gives "public IA, public IB".
  for (int32_t i = 0; i < cls.record->interfaceCount && i < KXCOM_MAXINTERFACES; ++i) {
    if (i > 0) out << L", public ";
    out << cls.record->interfaces[i].name.Text();
    // One dual interface is enough to make the class declare the IDispatch methods. The source
    // emitter also goes by the dual interfaces when it decides whether to write their bodies, and
    // the two have to agree or the generated class will not link.
    dispatch = dispatch || cls.record->interfaces[i].type == KXCOM_INTERFACE_DUAL;
  }
  // The generated constructor is private, so code outside the class has to go through the static
  // Create, which also sets up the session, the instance and the type info.
  out << L"\n{\n"
      << L"private:\n\n"
      << c << L"();\n\n"
      << L"long\t\t\tm_cRef;\n"
      << L"ITypeInfo\t\t* m_pTypeInfo;\n"
      << L"KXISession\t\t* m_pSession;\n"
      << L"KXIInstance\t\t* m_pInstance;\n"
      << L"KXCOM_MTSOBJECTCONTROL\t*  m_pMTSObjectControl;\n\n"
      << L"public:\n"
      << L"virtual ~" << c << L"(void);\n\n"
      << L"// static create method \n"
      << L"static HRESULT __cdecl Create(LPUNKNOWN * ppUnk);\n"
      << L"\nvirtual HRESULT __stdcall QueryInterface(REFIID riid, void **ppv);\n"
      << L"virtual ULONG  __stdcall AddRef(void);\n"
      << L"virtual ULONG  __stdcall Release(void);\n\n";
  if (dispatch) {
    out << L"// IDispatch methods \n"
        << L"virtual HRESULT __stdcall GetTypeInfoCount(UINT * ptiCount);\n"
        << L"virtual HRESULT __stdcall GetTypeInfo(UINT iIndex,LCID lcid, ITypeInfo **ppti);\n"
        << L"virtual HRESULT __stdcall GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames,UINT cnames, LCID lcid, "
           L"DISPID *rgdispid);\n"
        << L"virtual HRESULT __stdcall Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS "
           L"*pdispparams, VARIANT *pvarResult, EXCEPINFO *pei,UINT *puArgErr);\n\n";
  }
  // As in the interface, the type goes into the options before the members, and a failure leaves
  // out the accessors but not the methods.
  const HRESULT typeSet = kxcom::SetInterfaceType(options, cls.interfaceType);
  if (SUCCEEDED(hr)) {
    if (cls.accessors && SUCCEEDED(typeSet)) {
      out << L"// variable accessor methods\n";
      // The class header passes no ids: dispatch ids belong to the interface's declarations.
      hr = EmitVariableDeclarations(out, options, classDef_, cls, KXCOM_MEMBER_CLASS_HEADER, false);
    }
    out << L"\n// public methods\n";
    const HRESULT scripts = EmitScriptDeclarations(out, options, classDef_, cls, KXCOM_MEMBER_CLASS_HEADER, false);
    if (FAILED(scripts) || SUCCEEDED(hr)) hr = scripts;
  }
  out << L"\n};\n";
  return hr;
}

// ---- Coclass implementation ----

HRESULT KXCOMClassSourceEmitter::Emit(std::wostream* stream, void* context) {
  if (!classDef_ || !stream) return KXG_FAIL;
  auto* options = static_cast<KXGOptions*>(context);
  ClassContext cls;
  HRESULT hr = ReadContext(options, classDef_, &cls);
  if (hr == KXCOM_E_NORECORD) return hr;
  long libraryType = 0;
  // This option has no default. Without it no source is written, and the caller gets the same
  // answer as for a missing record. The value picks the library type of the generated session
  // further down: 1 gives p-code, anything else machine code.
  if (FAILED(kxcom::ReadLongOption(options, L"KXLIBTYPE", &libraryType))) return KXCOM_E_NORECORD;
  std::wostream& out = *stream;
  std::wstring c = cls.coclass;
  if (c.size() > 259) c.resize(259);
  const std::wstring q = c + L"::";
  const std::wstring& p = c;  // "p" + CLASS names the new object

  // Constructor and destructor.
  out << q << c << L"() : \n"
      << L"\tm_cRef(0),\n"
      << L"\tm_pTypeInfo(0),\n"
      << L"\tm_pSession(0),\n"
      << L"\tm_pInstance(0),\n"
      << L"\tm_pMTSObjectControl(0)\n"
      << L"{\n}\n\n";
  // The generated destructor tests every pointer, because Create also deletes an object that was
  // only partly set up. The instance is released before the session it was created in.
  out << q << L"~" << c << L"(void)\n"
      << L"{\n\n"
      << L"if (m_pInstance)\n\tm_pInstance->Release();\n"
      << L"if (m_pSession)\n"
      << L"{\n"
      << L"\tm_pSession->Release();\n"
      << L"}\n"
      << L"if (m_pTypeInfo)\n\tm_pTypeInfo->Release();\n\n"
      << L"if (m_pMTSObjectControl)\n\tKXCOM_ReleaseMTSOBJECTCONTROL(m_pMTSObjectControl);\n\n"
      << L"}\n\n";

  // Create: the session over the server's library list, the Korlang instance, the type info.
  out << L"HRESULT " << q << L"Create(" << L"LPUNKNOWN * ppUnk)\n{\n\n"
      << L"KXRESULT kxResult = S_OK;\n"
      << c << L" * p" << p << L" = NULL;\n"
      << L"ITypeLib " << L" * pITypeLib = NULL;\n"
      << L"KXIString *pszLibList = NULL;\n"
      << L"KXIString *pszAppName = NULL;\n"
      << L"KXIString *pszKXObjName = NULL;\n"
      << L"*ppUnk = NULL;\n\n"
      << L"p" << p << L" = new " << c << L"();\n\n"
      << L"if (!p" << p << L")\n\t" << L"return E_OUTOFMEMORY;\n\n";
  // The generated Create is a chain on kxResult, where a step runs only if the ones before it
  // succeeded. The application name is optional: without g_pszAppName the string stays NULL and
  // the session is still created. A session failure is replaced by a code of its own, which tells
  // the caller which step went wrong.
  out << L"kxResult = CreateKXIString(" << L"g_KXCOMServerData" << L".lpszLibList" << L",&pszLibList);\n"
      << L"if (SUCCEEDED(kxResult))\n{\n"
      << L"\tif (" << L"g_pszAppName" << L")\n"
      << L"\t\tkxResult = CreateKXIString(" << L"g_pszAppName" << L",&pszAppName);\n"
      << L"\tif (SUCCEEDED(kxResult))\n\t{\n"
      << L"\t\tkxResult = CreateKXISessionEx(pszAppName,pszLibList,"
      << (libraryType == 1 ? L"KXLibraryTypePCode" : L"KXLibraryTypeMachineCode") << L",NULL,&p" << p
      << L"->m_pSession);\n"
      << L"\t\tif (FAILED(kxResult))\n"
      << L"\t\t\tkxResult = KXCOM_ERR_SESSION_CREATE_FAILED;\n"
      << L"\t}\n}\n";
  // The instance is looked up by the Korlang object name inside the session just made, so this
  // step has to follow it. The three strings are released outside the success branches, so they
  // are freed on failure too.
  out << L"if (SUCCEEDED(kxResult))\n{\n"
      << L"\tkxResult = CreateKXIString(KXTEXT(\"" << cls.object << L"\"),&pszKXObjName);\n"
      << L"\tif (SUCCEEDED(kxResult))\n\t{\n"
      << L"\t\tkxResult = CreateKXIInstanceByName(pszKXObjName,p" << p << L"->m_pSession,&p" << p
      << L"->m_pInstance);\n"
      << L"\t\tif (FAILED(kxResult))\n"
      << L"\t\t\tkxResult = KXCOM_ERR_INSTANCE_CREATE_FAILED;\n\t}\n}\n"
      << L"\nif (pszLibList)\n\tpszLibList->Release();\n"
      << L"if (pszAppName)\n\tpszAppName->Release();\n"
      << L"if (pszKXObjName)\n\tpszKXObjName->Release();\n";
  // The IID_ constant in this step is built from the interface name, so the step is left out when
  // there is no name. The type library is needed just to reach the type info and is released right
  // after.
  if (!cls.iface.empty()) {
    out << L"\nif(SUCCEEDED(kxResult))\n{\n"
        << L"\tkxResult = KXCOM_LoadServerTypeLib(&g_KXCOMServerData,&pITypeLib);\n"
        << L"\tif (SUCCEEDED(kxResult))\n\t{\n"
        << L"\t\tkxResult = pITypeLib->GetTypeInfoOfGuid(IID_" << cls.iface << L",&p" << p << L"->m_pTypeInfo);\n"
        << L"\t\tpITypeLib->Release();\n\t}\n"
        << L"\telse\n"
        << L"\t\tkxResult = KXCOM_SERV_LOADTYPELIBFAILED;\n"
        << L"}\n";
  }
  // The object is handed out only when every step succeeded. Otherwise it is deleted, and *ppUnk
  // keeps the NULL it was given at the start. The object is passed on with a count of 0, so the
  // first reference is the one its receiver takes.
  out << L"if (SUCCEEDED(kxResult))\n\t*ppUnk = p" << p << L";\n"
      << L"else\n\tdelete p" << p << L";\n"
      << L"\nreturn kxResult;\n\n}\n\n";

  // QueryInterface.
  std::wstring firstDispatch;
  out << L"\nHRESULT __stdcall " << q << L"QueryInterface(REFIID riid, void **ppv)\n{\n\n"
      << L"if (!m_pTypeInfo)\n{\n\t*ppv = NULL;\n\treturn TYPE_E_INVALIDSTATE;\n}\n";
  // Writes one branch per interface, "if" for the first and "else if" for the rest. Each branch
  // casts to its own interface, because in a class with several bases each base can have a
  // different address within the object.
  for (int32_t i = 0; i < cls.record->interfaceCount && i < KXCOM_MAXINTERFACES; ++i) {
    const std::wstring name = cls.record->interfaces[i].name.Text();
    out << (i > 0 ? L"else " : L"") << L"if (riid == IID_" << name << L")\n" << L"\t*ppv = (" << name << L" *) this;\n";
    // Remembers the first dual interface in record order. With two dual bases the class contains
    // IDispatch twice, and a direct cast to it would be ambiguous; going through one fixed
    // interface settles it, and Invoke below uses the same one.
    if (firstDispatch.empty() && cls.record->interfaces[i].type == KXCOM_INTERFACE_DUAL) firstDispatch = name;
  }
  if (!firstDispatch.empty())
    out << L"else if (riid == IID_IDispatch)\n" << L"\t*ppv = (" << firstDispatch << L" *) this;\n";
  // IUnknown always goes through the same interface, because COM compares IUnknown pointers to
  // tell whether two references mean one object. The object control is made at the first request
  // for it, kept in the member for later requests and released by the destructor. A null result
  // from any branch ends as E_NOINTERFACE.
  out << L"else if (riid == IID_IUnknown)\n"
      << L"\t*ppv = (" << cls.iface << L" *) this;\n"
      << L"else if (riid == IID_IObjectControl)\n"
      << L"{\n"
      << L"\tif (!m_pMTSObjectControl)\n"
      << L"\t\tm_pMTSObjectControl = KXCOM_GetMTSOBJECTCONTROL(this,m_pSession, m_pInstance);\n"
      << L"\t*ppv = (IObjectControl *) m_pMTSObjectControl;\n"
      << L"}\n"
      << L"else\n\t*ppv = NULL;\n\n"
      << L"if (*ppv == NULL)\n\treturn E_NOINTERFACE;\n"
      << L"else\n{\n\t((IUnknown*)*ppv)->AddRef();\n\treturn S_OK;\n}\n"
      << L"\n}\n\n";

  // AddRef and Release.
  out << L"ULONG  __stdcall " << q << L"AddRef(void)\n{\n\n"
      << L"if (m_cRef == 0)\n\ts_LockServer(TRUE);\n"
      << L"InterlockedIncrement(&m_cRef);\n"
      << L"return m_cRef;\n"
      << L"\n}\n\n";
  // The count is copied before "delete this", because the member no longer exists when the value
  // is returned. The server lock that AddRef took on leaving 0 is given back here.
  out << L"ULONG  __stdcall " << q << L"Release(void)\n{\n\n"
      << L"InterlockedDecrement(&m_cRef);\n"
      << L"const ULONG cTmp = m_cRef;\n"
      << L"if (m_cRef == 0)\n{\n"
      << L"\tdelete this;\n\ts_LockServer(FALSE);\n}\n"
      << L"return cTmp;\n"
      << L"\n}\n\n";

  // IDispatch, through the type info of the first dual interface.
  if (!firstDispatch.empty()) {
    // The count of 1 goes with GetTypeInfo below, which accepts index 0 and nothing else.
    out << L"HRESULT __stdcall " << q << L"GetTypeInfoCount(UINT * ptiCount)\n{\n\n"
        << L"*ptiCount = 1;\nreturn NOERROR;\n"
        << L"\n}\n\n";
    // The caller gets a reference of its own, so releasing it does not touch the one the object
    // holds until its destructor.
    out << L"HRESULT __stdcall " << q << L"GetTypeInfo(UINT iIndex,LCID lcid, ITypeInfo **ppti)\n{\n\n"
        << L"if (iIndex != 0)\n\treturn DISP_E_BADINDEX;\n"
        << L"if (m_pTypeInfo)\n{\n"
        << L"\t(*ppti = m_pTypeInfo)->AddRef();\n"
        << L"\treturn NOERROR;\n"
        << L"}\n"
        << L"else\n\treturn TYPE_E_CANTLOADLIBRARY;\n"
        << L"\n}\n\n";
    // Names are resolved by the type info, so clients see the ids of the type library. The
    // generated body does not use riid or lcid.
    out << L"HRESULT __stdcall " << q
        << L"GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames,UINT cnames, LCID lcid, DISPID *rgdispid)\n{\n\n"
        << L"if (m_pTypeInfo)\n"
        << L"\treturn m_pTypeInfo->GetIDsOfNames(rgszNames,cnames,rgdispid);\n"
        << L"else\n\treturn TYPE_E_CANTLOADLIBRARY;\n"
        << L"\n}\n\n";
    // The type info calls the method through the vtable of the pointer it is given and takes that
    // pointer untyped, so the cast to the dual interface has to be written out here.
    out << L"HRESULT __stdcall " << q
        << L" Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pdispparams, VARIANT "
           L"*pvarResult, EXCEPINFO *pei,UINT *puArgErr)\n{\n\n"
        << L"if (m_pTypeInfo)\n"
        << L"\treturn m_pTypeInfo->Invoke((" << firstDispatch << L" *)this,"
        << L"dispid,wFlags,pdispparams,pvarResult,pei, puArgErr);\n"
        << L"else\n\treturn TYPE_E_CANTLOADLIBRARY;\n"
        << L"\n}\n\n";
  }

  // The members' bodies: the accessors (with the type set), then the methods.
  if (FAILED(hr)) return hr;
  // The accessor bodies depend on the same two conditions as their declarations, the accessors
  // setting and the type being set, so what the class header declares and what is defined here
  // stay matched.
  const HRESULT typeSet = kxcom::SetInterfaceType(options, cls.interfaceType);
  if (SUCCEEDED(typeSet) && cls.accessors) {
    for (size_t i = 0; i < cls.members.Count(); ++i) {
      if (!cls.members.At(i).variable) continue;
      auto* emitter = new KXCOMVariableSourceEmitter(cls.members.At(i).variable, classDef_);
      hr = emitter ? emitter->Emit(stream, options) : KXG_FAIL;
      if (emitter) emitter->Destroy(1);
    }
  }
  // Methods do not depend on the accessors setting or on the type having been set, just as in the
  // two declaration emitters.
  for (size_t i = 0; i < cls.members.Count(); ++i) {
    if (!cls.members.At(i).script) continue;
    auto* emitter = new KXCOMScriptSourceEmitter(cls.members.At(i).script, classDef_);
    hr = emitter ? emitter->Emit(stream, options) : KXG_FAIL;
    if (emitter) emitter->Destroy(1);
  }
  return hr;
}
