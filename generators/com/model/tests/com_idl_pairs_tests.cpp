// The IDL file and the type library of one object, written from the same class for each
// interface type and variants setting, as the build writes them. With KXCOM_IDL_PAIRS set
// (a folder) the pairs are left there for the widl check (kxdevhost_gen_typelib_check.py),
// which compiles each IDL and compares the two libraries; here each library must load and
// each IDL name its library and coclass.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <string>
#include <vector>

#include "model/com_class_parser.h"
#include "model/com_sources.h"
#include "model/com_typelib.h"
#include "com_model_doubles.h"

namespace {

using comtests::Constant;

// GetEnvironmentVariableW returns zero for a missing variable, and an empty one fails the test as
// well, so both fall back to the temporary folder. That folder carries the process id, so parallel
// runs keep their pairs apart.
std::wstring OutputFolder() {
  wchar_t given[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(L"KXCOM_IDL_PAIRS", given, MAX_PATH) && given[0]) return given;
  return comtests::TempFolder(L"kxcom_pairs");
}

// An object of every member shape the interfaces carry, below a user ancestor.
struct Shop : comtests::OwnedMembers {
  doubles::Type longType{L"long", KXI_CATEGORY_SIMPLE};
  doubles::Type stringType{L"string", KXI_CATEGORY_SIMPLE};
  doubles::Type blobType{L"blob", KXI_CATEGORY_SIMPLE};
  doubles::Type dateType{L"datetime", KXI_CATEGORY_SIMPLE};
  doubles::Type boolType{L"boolean", KXI_CATEGORY_SIMPLE};
  doubles::Type doubleType{L"double", KXI_CATEGORY_SIMPLE};
  doubles::Type voidType{L"", KXI_CATEGORY_SIMPLE};
  doubles::Type system{L"nonvisualobject", KXI_CATEGORY_CLASS};
  doubles::Type root{L"n_shoproot", KXI_CATEGORY_CLASS};
  doubles::Type cls{L"n_shop", KXI_CATEGORY_CLASS};

  // The models point at one another and at the type fields of this same object, so a Shop must
  // stay where it was built; moving it would leave those pointers on the old one. The chain runs
  // n_shop, n_shoproot, nonvisualobject, and of the three just the last is flagged as a system
  // type.
  Shop() {
    system.system = 1;
    root.ancestor = &system;
    cls.ancestor = &root;
    // The bare new has no matching delete here because AddVariable puts the pointer into a
    // unique_ptr list and then hangs it on the class.
    Variable(new doubles::Variable(), L"total", &longType);
    Variable(new Constant(), L"label", &stringType);
    Variable(new doubles::Variable(), L"items", &longType, KXI_ARRAY_UNBOUNDED);
    Variable(new doubles::Variable(), L"picture", &blobType);
    Variable(new doubles::Variable(), L"opened", &dateType);
    // The signature text and the argument list are given separately and neither is derived from
    // the other, so a changed parameter has to be edited in both: "long,string" goes with count
    // and name.
    Script(&cls, L"of_add", L"long,string", &longType,
           {Arg(L"count", &longType, KXI_PASS_REFERENCE), Arg(L"name", &stringType, KXI_PASS_READONLY)});
    Script(&cls, L"of_bytes", L"long[]", &blobType, {Arg(L"values", &longType, KXI_PASS_VALUE, KXI_ARRAY_UNBOUNDED)});
    Script(&cls, L"of_check", L"boolean,double", &boolType,
           {Arg(L"strict", &boolType, KXI_PASS_VALUE), Arg(L"amount", &doubleType, KXI_PASS_REFERENCE)});
    Script(&cls, L"of_reset", L"", &voidType);
    // This script hangs on the ancestor rather than on n_shop, so it reaches the interface through
    // the collapsed hierarchy set in the options below.
    Script(&root, L"of_close", L"string", &voidType, {Arg(L"reason", &stringType, KXI_PASS_REFERENCE)});
  }
  void Variable(doubles::Variable* v, const wchar_t* name, doubles::Type* type, int kind = 0) {
    AddVariable(&cls, v, name, type, kind);
  }
};

TEST(ComIdlPairs, EachInterfaceTypeAndVariantsSetting) {
  const std::wstring folder = OutputFolder();
  for (int type : {KXCOM_INTERFACE_DUAL, KXCOM_INTERFACE_CUSTOM}) {
    for (int variants : {0, 1}) {
      Shop shop;
      // Both loop values go into the name, so the four passes write four separate pairs into the
      // one folder.
      const std::wstring server = L"pair" + std::to_wstring(type) + std::to_wstring(variants);
      SCOPED_TRACE(testing::Message() << "server " << std::string(server.begin(), server.end()));
      KXGLinkedList records;
      KXCOM_GenObjInfo* record = nullptr;
      ASSERT_EQ(NewObjInfo(&record, L"CoShop", L"IShop", type, L"KX170.shop", L"1.0",
                           L"{5C0A0001-0000-4000-8000-0000000000C1}", L"{5C0A0001-0000-4000-8000-0000000000C2}",
                           L"n_shop", L"Supported", L"N", 0, 1, variants, 0),
                S_OK);
      // The owner list holds the script arguments as well as the class variables, because Arg
      // stores into it too. Names such as "count" and "reason" are therefore selected next to
      // "total" and "label".
      for (auto& v : shop.variables) record->selectedVariables.Add(v->name.c_str(), 1);
      for (auto& s : shop.scripts) record->selectedScripts.Add(s->name.c_str(), 1);
      records.Add(record);

      KXGOptions options;
      SetObjectOption(&options, L"COMOBJ_DATA", &records);
      // The hierarchy setting is given twice under different names, once for the generator and
      // once for the parser. Keep the two equal, so that both work from the same view of the
      // class.
      SetLongOption(&options, L"COLLAPSEHIERARCHY", 1);
      SetLongOption(&options, L"KXLIBTYPE", 1);
      KXGOptions parserOptions;
      SetLongOption(&parserOptions, L"CollapseClassHierarchy", 1);
      KXCOMClassParser parser;
      parser.SetOptions(parserOptions);
      ASSERT_EQ(parser.Parse(&shop.cls), S_OK);
      KXIStringList* selected = nullptr;
      CreateKXIStringList(&selected);
      KXIString* name = nullptr;
      CreateKXIString(L"n_shop", &name);
      selected->Add(name);
      name->Release();

      KXCOM_GenServerInfo info;
      info.serverName.Set(server.c_str());
      info.outputDirectory.Set(folder.c_str());
      info.idlFile.Set((folder + L"\\" + server + L".idl").c_str());
      info.comment.Set(L"The shop's server");
      info.lcid = 1033;
      CLSIDFromString(L"{5C0A0001-0000-4000-8000-0000000000C0}", &info.libId);
      // The context holds plain pointers to the locals above, so the server data, records,
      // options, name list and parser must outlive the generator call.
      KXCOMSourceContext context;
      context.server = &info;
      context.objects = &records;
      context.declarations = parser.GetDeclList();
      context.selectedNames = selected;
      context.options = &options;
      wchar_t message[512] = L"";
      EXPECT_EQ(GenerateIdlFile(context, message, 512), S_OK) << std::string(message, message + wcslen(message));

      const std::wstring library = folder + L"\\" + server + L".tlb";
      KXCOMTypeLibGenerator* writer = nullptr;
      // The library name is built from the server identifier plus "Lib", the same name that the
      // IDL text is searched for further down.
      ASSERT_EQ(CreateKXCOMTypeLibGenerator(library.c_str(), (KXCOMServerIdentifier(server.c_str()) + L"Lib").c_str(),
                                            info.lcid, info.libId, info.comment.Text(), info.majorVersion,
                                            info.minorVersion, nullptr, 0, &writer),
                S_OK);
      // The interface id, accessor flag and variants flag are read from the record that the IDL
      // writer also gets, so both descriptions start from the same input.
      EXPECT_EQ(writer->AddInterface(&shop.cls, L"IShop", record->interfaces[0].iid, 0, type, 1, 1,
                                     record->variableAccessors, record->refArgsAsVariants, record),
                S_OK);
      EXPECT_EQ(writer->AddCoClass(L"CoShop", record->clsid, nullptr, 2), S_OK);
      EXPECT_EQ(writer->Save(), S_OK);
      // The writer is saved and destroyed before the load, so what gets checked is the file on
      // disk and not the state of the writer.
      writer->Destroy(1);

      ITypeLib* loaded = nullptr;
      // REGKIND_NONE loads the library without registering it, so the test leaves the registry of
      // the machine alone.
      EXPECT_EQ(LoadTypeLibEx(library.c_str(), REGKIND_NONE, &loaded), S_OK);
      if (loaded) loaded->Release();
      HANDLE idl = CreateFileW(info.idlFile.Text(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(idl, INVALID_HANDLE_VALUE);
      std::string text(GetFileSize(idl, nullptr), '\0');
      DWORD read = 0;
      ReadFile(idl, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
      CloseHandle(idl);
      // Copying character by character is enough here because the name consists of ASCII letters
      // and digits.
      const std::string narrow(server.begin(), server.end());
      // The line end is part of the searched text, so a longer library name that merely begins the
      // same way does not match.
      EXPECT_NE(text.find("library " + narrow + "Lib\n"), std::string::npos) << text;
      EXPECT_NE(text.find("\tcoclass CoShop\n"), std::string::npos);
      EXPECT_NE(text.find("interface IShop : "), std::string::npos);
      selected->Release();
      DeleteObjInfoList(&records);
    }
  }
}

}  // namespace
