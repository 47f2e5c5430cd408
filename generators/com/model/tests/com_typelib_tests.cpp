// The type library writer: files written through CreateTypeLib2 and read back with
// LoadTypeLibEx, as a COM client sees them.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <string>
#include <vector>

#include "model/com_typelib.h"
#include "com_model_doubles.h"

namespace {

using comtests::Constant;
using comtests::TempFolder;

const GUID kLib = {0x7A000001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kIid = {0x7A000002, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kIid2 = {0x7A000003, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
// The same id as the GUID text in Model's record, {7A000004-0001-0001-0102-030405060708}; the
// tests pass it to AddCoClass and look the coclass up by it.
const GUID kClsid = {0x7A000004, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

// Spells a type by recursion: pointers and arrays keep their element type in lptdesc, and the
// innermost VARTYPE is printed as its number. A pointer to a SAFEARRAY of VT_UI1 (17) becomes
// "PTR(SAFEARRAY(17))"; 3 is VT_I4, 8 is VT_BSTR and 12 is VT_VARIANT.
std::wstring TypeText(ITypeInfo* info, const TYPEDESC& desc) {
  switch (desc.vt) {
    case VT_PTR:
      return L"PTR(" + TypeText(info, *desc.lptdesc) + L")";
    case VT_SAFEARRAY:
      return L"SAFEARRAY(" + TypeText(info, *desc.lptdesc) + L")";
    default:
      return std::to_wstring(desc.vt);
  }
}

// One function as "memid kind name(flags type,...)".
struct Function {
  MEMBERID memid;
  INVOKEKIND kind;
  std::wstring name;
  std::vector<std::wstring> params;  // "flags:type"
};

std::vector<Function> Functions(ITypeInfo* info) {
  std::vector<Function> out;
  TYPEATTR* attr = nullptr;
  info->GetTypeAttr(&attr);
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* desc = nullptr;
    info->GetFuncDesc(i, &desc);
    BSTR name = nullptr;
    info->GetDocumentation(desc->memid, &name, nullptr, nullptr, nullptr);
    Function f{desc->memid, desc->invkind, name ? name : L"", {}};
    SysFreeString(name);
    for (SHORT p = 0; p < desc->cParams; ++p)
      f.params.push_back(std::to_wstring(desc->lprgelemdescParam[p].paramdesc.wParamFlags) + L":" +
                         TypeText(info, desc->lprgelemdescParam[p].tdesc));
    // The parameter types are read out of the descriptor's own memory, so it is released after the
    // loop over them.
    info->ReleaseFuncDesc(desc);
    out.push_back(f);
  }
  info->ReleaseTypeAttr(attr);
  return out;
}

// The class model of the tests and a record selecting every member.
struct Model : comtests::OwnedMembers {
  doubles::Type longType{L"long", KXI_CATEGORY_SIMPLE};
  doubles::Type stringType{L"string", KXI_CATEGORY_SIMPLE};
  doubles::Type blobType{L"blob", KXI_CATEGORY_SIMPLE};
  doubles::Type voidType{L"", KXI_CATEGORY_SIMPLE};
  doubles::Type enumType{L"e_state", KXI_CATEGORY_ENUMERATION};
  doubles::Type base{L"n_base", KXI_CATEGORY_CLASS};
  doubles::Type cls{L"n_order", KXI_CATEGORY_CLASS};
  KXCOM_GenObjInfo* record = nullptr;

  Model() {
    // The link lets a script put on base show up as an inherited function of n_order.
    cls.ancestor = &base;
    const wchar_t* guid = L"{7A000004-0001-0001-0102-030405060708}";
    NewObjInfo(&record, L"CoOrder", L"IOrder", 1, L"KX170.order", L"1.0", guid, guid, L"n_order", L"Supported", L"N", 0,
               1, 0, 0);
  }
  ~Model() { record->Destroy(1); }

  // A test member goes both on the class and into the record's selection. The variable is returned
  // so a test can change its access afterwards.
  doubles::Variable* Variable(doubles::Variable* v, const wchar_t* name, doubles::Type* type, int kind = 0) {
    record->selectedVariables.Add(name, 1);
    return AddVariable(&cls, v, name, type, kind);
  }
  doubles::Script* Script(doubles::Type* owner, const wchar_t* name, const wchar_t* signature, doubles::Type* returns,
                          std::vector<doubles::Variable*> arguments = {}) {
    record->selectedScripts.Add(name, 1);
    // The qualified name is needed: a plain Script(...) would find this method again and recurse
    // without end.
    return OwnedMembers::Script(owner, name, signature, returns, std::move(arguments));
  }
};

struct Written {
  ITypeLib* library = nullptr;
  ~Written() {
    if (library) library->Release();
  }
  // Returns a reference the caller must release, or null when the library has no type with this
  // id; one test relies on that null.
  ITypeInfo* Info(const GUID& guid) {
    ITypeInfo* info = nullptr;
    library->GetTypeInfoOfGuid(guid, &info);
    return info;
  }
};

// Writes one interface of the model (and its coclass) and loads the file.
void Write(Model& model, const std::wstring& path, int interfaceType, int variants, Written* written,
           HRESULT expectInterface = S_OK) {
  // The calls run in the order interface, coclass, CompleteClass, Save, and the writer is
  // destroyed before the file is loaded. The result leaves through written because ASSERT_EQ can
  // only stand in a function returning void.
  KXCOMTypeLibGenerator* writer = nullptr;
  ASSERT_EQ(CreateKXCOMTypeLibGenerator(path.c_str(), L"testLib", 1033, kLib, L"a library", 1, 2, nullptr, 0, &writer),
            S_OK);
  // EXPECT rather than ASSERT keeps the run going when the interface is meant to fail: the coclass
  // and the save must still succeed then.
  EXPECT_EQ(writer->AddInterface(&model.cls, L"IOrder", kIid, 0, interfaceType, 1, 1, 1, variants, model.record),
            expectInterface);
  EXPECT_EQ(writer->AddCoClass(L"CoOrder", kClsid, nullptr, 2), S_OK);
  EXPECT_EQ(writer->CompleteClass(&model.cls, 0, 0), S_OK);
  EXPECT_EQ(writer->Save(), S_OK);
  writer->Destroy(1);
  // REGKIND_NONE loads the file without registering it, so a run leaves the registry alone.
  ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &written->library), S_OK);
}

TEST(ComTypeLib, PropertiesOnDualAndAccessorsOnCustomInterfaces) {
  for (int type : {1, 2}) {
    Model model;
    model.Variable(new doubles::Variable(), L"total", &model.longType);
    model.Variable(new Constant(), L"fixed", &model.stringType);  // read-only: a getter only
    doubles::Variable* hidden = model.Variable(new doubles::Variable(), L"hidden", &model.longType);
    // With both directions private neither accessor is written, and no member id is used up: data
    // still gets id 3 on the dual interface, after total (1) and fixed (2).
    hidden->read = hidden->write = KXI_ACCESS_PRIVATE;
    model.Variable(new doubles::Variable(), L"state", &model.enumType);  // no COM type: left out
    model.Variable(new doubles::Variable(), L"data", &model.blobType);
    Written written;
    Write(model, TempFolder(L"kxcom_props") + L"\\p" + std::to_wstring(type) + L".tlb", type, 0, &written);
    ITypeInfo* info = written.Info(kIid);
    ASSERT_NE(info, nullptr);
    ITypeInfo* functions = info;
    HREFTYPE part = 0;
    ITypeInfo* dualPart = nullptr;
    // A dual interface is handed out as its dispatch half. Index -1 asks for the matching vtable
    // interface, whose list holds the interface's own functions without those inherited from
    // IDispatch. If either call fails, info itself is read.
    if (type == 1 && SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &part)) &&
        SUCCEEDED(info->GetRefTypeInfo(part, &dualPart)))
      functions = dualPart;
    std::vector<Function> f = Functions(functions);
    // PARAMFLAG_FOUT (2) and PARAMFLAG_FRETVAL (8) make 10, so the text is "10:PTR(3)": a getter
    // returns its long through a pointer.
    const std::wstring ptrI4 = std::to_wstring(PARAMFLAG_FOUT | PARAMFLAG_FRETVAL) + L":PTR(3)";
    const std::wstring inBlob = L"1:PTR(SAFEARRAY(17))";
    const std::wstring outBlob = std::to_wstring(PARAMFLAG_FOUT | PARAMFLAG_FRETVAL) + L":PTR(SAFEARRAY(17))";
    if (type == 1) {
      // Two functions for total, one for fixed and two for data; hidden and state add none.
      ASSERT_EQ(f.size(), 5u);
      EXPECT_EQ(f[0].name, L"total");
      EXPECT_EQ(f[0].kind, INVOKE_PROPERTYPUT);
      EXPECT_EQ(f[1].kind, INVOKE_PROPERTYGET);
      // The setter and getter of one property share a member id here, and the setter comes first.
      EXPECT_EQ(f[0].memid, 1);
      EXPECT_EQ(f[1].memid, 1);
      EXPECT_EQ(f[1].params, std::vector<std::wstring>{ptrI4});
      EXPECT_EQ(f[2].name, L"fixed");
      EXPECT_EQ(f[2].kind, INVOKE_PROPERTYGET);
      EXPECT_EQ(f[2].memid, 2);
      EXPECT_EQ(f[3].memid, 3);
      EXPECT_EQ(f[3].params, std::vector<std::wstring>{inBlob});
      EXPECT_EQ(f[4].params, std::vector<std::wstring>{outBlob});
    } else {
      ASSERT_EQ(f.size(), 5u);
      // Accessors are plain functions with the direction in the name, and each takes an id of its
      // own, so the numbers run from 1 to 5.
      EXPECT_EQ(f[0].name, L"put_total");
      EXPECT_EQ(f[0].memid, 1);
      EXPECT_EQ(f[1].name, L"get_total");
      EXPECT_EQ(f[1].memid, 2);
      EXPECT_EQ(f[2].name, L"get_fixed");
      EXPECT_EQ(f[2].memid, 3);
      EXPECT_EQ(f[3].name, L"put_data");
      EXPECT_EQ(f[3].memid, 4);
      EXPECT_EQ(f[4].name, L"get_data");
      EXPECT_EQ(f[4].memid, 5);
      for (const Function& each : f) EXPECT_EQ(each.kind, INVOKE_FUNC);
    }
    if (dualPart) dualPart->Release();
    info->Release();
    // The coclass keeps the flags it was given, whatever its default interface.
    ITypeInfo* coclass = written.Info(kClsid);
    ASSERT_NE(coclass, nullptr);
    TYPEATTR* attr = nullptr;
    coclass->GetTypeAttr(&attr);
    EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FCANCREATE);
    coclass->ReleaseTypeAttr(attr);
    coclass->Release();
  }
}

TEST(ComTypeLib, MethodParametersAndInheritedFunctions) {
  // 1 turns the by-reference and array arguments into variants; the two sets of expectations below
  // differ in just those.
  for (int variants : {0, 1}) {
    Model model;
    model.Script(&model.cls, L"of_run", L"", &model.voidType);
    model.Script(&model.cls, L"of_total", L"long,string", &model.longType,
                 {model.Arg(L"count", &model.longType, KXI_PASS_REFERENCE),
                  model.Arg(L"label", &model.stringType, KXI_PASS_READONLY)});
    model.Script(&model.cls, L"of_bytes", L"long[]", &model.blobType,
                 {model.Arg(L"list", &model.longType, KXI_PASS_VALUE, KXI_ARRAY_UNBOUNDED)});
    // The ancestor's of_run is hidden by the class's; OF_RUN differs in case and stays.
    model.Script(&model.base, L"of_run", L"", &model.voidType);
    model.Script(&model.base, L"OF_RUN", L"", &model.voidType);
    Written written;
    Write(model, TempFolder(L"kxcom_methods") + L"\\m" + std::to_wstring(variants) + L".tlb", 2, variants, &written);
    ITypeInfo* info = written.Info(kIid);
    ASSERT_NE(info, nullptr);
    std::vector<Function> f = Functions(info);
    info->Release();
    // Five scripts are added and one is hidden, which leaves four: the class's own first, then the
    // ancestor's.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].name, L"of_run");
    // A void return adds no parameter, unlike of_total, whose long comes back as a last retval
    // parameter.
    EXPECT_TRUE(f[0].params.empty());
    EXPECT_EQ(f[1].name, L"of_total");
    const std::wstring retval = std::to_wstring(PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    const std::wstring inOut = std::to_wstring(PARAMFLAG_FIN | PARAMFLAG_FOUT);
    if (variants) {
      // The by-reference count becomes a pointer to VARIANT (12) with flags 3, in and out. The
      // read-only label stays a plain in BSTR ("1:8") in both modes, and return values keep their
      // own type.
      EXPECT_EQ(f[1].params, (std::vector<std::wstring>{inOut + L":PTR(12)", L"1:8", retval + L":PTR(3)"}));
      EXPECT_EQ(f[2].params, (std::vector<std::wstring>{L"1:PTR(12)", retval + L":PTR(SAFEARRAY(17))"}));
    } else {
      EXPECT_EQ(f[1].params, (std::vector<std::wstring>{inOut + L":PTR(3)", L"1:8", retval + L":PTR(3)"}));
      EXPECT_EQ(f[2].params, (std::vector<std::wstring>{L"1:PTR(SAFEARRAY(3))", retval + L":PTR(SAFEARRAY(17))"}));
    }
    EXPECT_EQ(f[3].name, L"OF_RUN");
    // Ids run on from the class's functions into the ancestor's, without a gap for the hidden one.
    for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].memid, static_cast<MEMBERID>(i + 1));
  }
}

TEST(ComTypeLib, OverSixtyFourParametersFailTheInterface) {
  Model model;
  std::vector<doubles::Variable*> arguments;
  for (int i = 0; i < 64; ++i)
    arguments.push_back(model.Arg((L"a" + std::to_wstring(i)).c_str(), &model.longType, KXI_PASS_VALUE));
  model.Script(&model.cls, L"of_wide", L"", &model.longType, arguments);  // 64 + the return value
  Written written;
  Write(model, TempFolder(L"kxcom_wide") + L"\\w.tlb", 1, 0, &written, KXCOM_TLB_ERROR(KXCOM_TLB_METHOD_READ));
  EXPECT_EQ(HRESULT_CODE(KXCOM_TLB_ERROR(KXCOM_TLB_METHOD_READ)), 8499);
  // Neither the interface nor a reference to it is in the library.
  ITypeInfo* info = written.Info(kIid);
  EXPECT_EQ(info, nullptr);
  ITypeInfo* coclass = written.Info(kClsid);
  ASSERT_NE(coclass, nullptr);
  TYPEATTR* attr = nullptr;
  coclass->GetTypeAttr(&attr);
  EXPECT_EQ(attr->cImplTypes, 0);
  coclass->ReleaseTypeAttr(attr);
  coclass->Release();
}

TEST(ComTypeLib, SourceInterfacesSharedIdsAndTheCoclass) {
  Model model;
  model.Script(&model.cls, L"of_one", L"", &model.voidType);
  model.Script(&model.cls, L"of_two", L"", &model.voidType);
  const std::wstring path = TempFolder(L"kxcom_coclass") + L"\\c.tlb";
  KXCOMTypeLibGenerator* writer = nullptr;
  // No doc string (a project without a description) still saves.
  ASSERT_EQ(CreateKXCOMTypeLibGenerator(path.c_str(), L"testLib", 0, kLib, L"", 2, 5, nullptr, 0, &writer), S_OK);
  ASSERT_EQ(writer->AddInterface(&model.cls, L"IOrder", kIid, 0, 2, 1, 1, 1, 0, model.record), S_OK);
  // The counter holds the next free id: the two scripts took 1 and 2.
  EXPECT_EQ(writer->MemberIdCounter(), 3);
  // Apart from name and id, the 2 after the interface type is the one difference from the call
  // above; this interface comes back empty and marked as a source.
  ASSERT_EQ(writer->AddInterface(&model.cls, L"IOrderEvents", kIid2, 0, 2, 2, 1, 1, 0, model.record), S_OK);
  ASSERT_EQ(writer->AddCoClass(L"CoOrder", kClsid, nullptr, 2), S_OK);
  EXPECT_EQ(writer->MemberIdCounter(), 1);
  EXPECT_EQ(writer->AddSourceMethod(nullptr, nullptr), E_INVALIDARG);
  // No CompleteClass call succeeds in this test, and Save must work all the same.
  EXPECT_EQ(writer->CompleteClass(nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(writer->ReservedHook1(nullptr), E_INVALIDARG);
  EXPECT_EQ(writer->ReservedHook2(&model), S_OK);
  ASSERT_EQ(writer->Save(), S_OK);
  writer->Destroy(1);

  Written written;
  ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &written.library), S_OK);
  TLIBATTR* lib = nullptr;
  written.library->GetLibAttr(&lib);
  EXPECT_EQ(lib->wMajorVerNum, 2);
  EXPECT_EQ(lib->wMinorVerNum, 5);
  written.library->ReleaseTLibAttr(lib);
  ITypeInfo* events = written.Info(kIid2);
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(Functions(events).empty());
  events->Release();
  ITypeInfo* coclass = written.Info(kClsid);
  ASSERT_NE(coclass, nullptr);
  BSTR doc = nullptr;
  coclass->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr);
  EXPECT_STREQ(doc, L"Korvexstudio 17.2.0 generated object");
  SysFreeString(doc);
  TYPEATTR* attr = nullptr;
  coclass->GetTypeAttr(&attr);
  ASSERT_EQ(attr->cImplTypes, 2);
  EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FCANCREATE);
  coclass->ReleaseTypeAttr(attr);
  INT flags = 0;
  // Index 1 is the second interface added, IOrderEvents. The exact match below means source is its
  // one flag, without IMPLTYPEFLAG_FDEFAULT.
  coclass->GetImplTypeFlags(1, &flags);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FSOURCE);
  coclass->Release();
}

TEST(ComTypeLib, PathOutsideTheAnsiCodePageStaysWhole) {
  // A Greek folder name: the library is written where it was asked for.
  const std::wstring folder = TempFolder(L"kxcom_\x03B1\x03B2\x03B3");
  const std::wstring path = folder + L"\\\x03B4\x03B5.tlb";
  Model model;
  Written written;
  Write(model, path, 1, 0, &written);
  // Asks for the file by its wide name, so a path narrowed to the ANSI code page on the way, with
  // the Greek letters lost, would show here.
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  KXCOMTypeLibGenerator* writer = nullptr;
  EXPECT_EQ(CreateKXCOMTypeLibGenerator(nullptr, L"x", 0, kLib, L"", 1, 0, nullptr, 0, &writer), E_INVALIDARG);
  EXPECT_EQ(writer, nullptr);
}

}  // namespace
