// kxnetmeta's assembly entries through KX_CreateDNTargetDNAEntry over a stand-in target:
// what the sample assemblies (mcs-built, bin/netmeta) show, the register of entries, the
// kinds of Enumerate, files without types, bases found in the file's folder and then in the
// framework folder, and enumeration constants.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "reader_support.h"

namespace {

using namespace readertest;

TEST(ReaderTest, TheSampleShowsItsClassesStructuresAndEnumerations) {
  Target target;
  Ref<IKX_DNTargetDNAEntry> entry;
  const std::wstring file = Sample(L"dna_sample.dll");
  ASSERT_EQ(Entry(target, file, entry.out()), S_OK);
  ASSERT_NE(entry.p, nullptr);
  const std::wstring dump = Dump(entry.p);
  // Top-level types in metadata order; the interfaces, the non-public class and the nested
  // types are not among them.
  std::vector<std::wstring> names;
  for (IMT_TypeQuery* type : Types(entry.p)) {
    Ref<IKcString> name;
    type->GetName(name.out());
    names.push_back(Text(name.p));
    EXPECT_EQ(Property(type, L"PS_AccessQualifier"), L"public");
    Ref<IKcString> library;
    type->GetLibraryName(library.out());
    EXPECT_EQ(Text(library.p), file);
    type->Release();
  }
  const std::vector<std::wstring> expected = {
      L"Color", L"Wide",   L"Tiny",    L"Bits", L"Handler", L"Point", L"Calculator", L"Shape",    L"Circle",  L"Outer",
      L"Box`1", L"IntBox", L"Derived", L"Held", L"Problem", L"Raw",   L"Helpers",    L"Abstract", L"TopLevel"};
  EXPECT_EQ(names, expected);
  EXPECT_NE(dump.find(L"type Kx.Sample.Point\tPoint\t" + file + L"\tStruct\n"), std::wstring::npos) << dump;
  EXPECT_NE(dump.find(L"type Kx.Sample.Color\tColor\t" + file + L"\tEnum\n"), std::wstring::npos);
  EXPECT_NE(dump.find(L"type Kx.Sample.Calculator\tCalculator\t" + file + L"\n"), std::wstring::npos);
  EXPECT_EQ(dump.find(L"IShape\t"), std::wstring::npos);
  EXPECT_EQ(dump.find(L"INested"), std::wstring::npos);
  EXPECT_EQ(dump.find(L"Secret"), std::wstring::npos);
  EXPECT_EQ(dump.find(L"Friend"), std::wstring::npos);
  // Nested types: under their declaring type only, library "Nested", the plus signs of the
  // full name as full stops; GetQualifiedName is the reader's own.
  const std::wstring outer = Block(dump, L"Kx.Sample.Outer");
  EXPECT_NE(outer.find(L"\n  type Kx.Sample.Outer.Inner\tInner\tNested\n"), std::wstring::npos) << outer;
  EXPECT_NE(outer.find(L"\n    type Kx.Sample.Outer.Inner.Mode\tMode\tNested\tEnum\n      enum A=0\n      enum B=7\n"),
            std::wstring::npos);
  EXPECT_NE(outer.find(L"\n    type Kx.Sample.Outer.Inner.Cell\tCell\tNested\tStruct\n"), std::wstring::npos);
  EXPECT_NE(outer.find(L"\n    type Kx.Sample.Outer.Inner.Deepest\tDeepest\tNested\n"), std::wstring::npos);
  EXPECT_NE(dump.find(L"\n  type Kx.Sample.Box`1.Part\tPart\tNested\n"), std::wstring::npos);
}

TEST(ReaderTest, RoutinesAndVariablesReadAsTheBrowserShowsThem) {
  Target target;
  Ref<IKX_DNTargetDNAEntry> entry;
  ASSERT_EQ(Entry(target, Sample(L"dna_sample.dll"), entry.out()), S_OK);
  const std::wstring calculator = Block(Dump(entry.p), L"Kx.Sample.Calculator");
  for (const wchar_t* line : {
           L"  method Reset( ) returns void\n",
           L"  method Add( long a, long b ) returns longlong\n",
           L"  method Describe( System.Object value, long handle ) returns string\n",
           L"  method Values( System.Double& total, System.String& name, System.Int32[,] grid, System.String[][] rows "
           L") returns System.Int32[]\n",
           L"  method Flags( char c, byte b, sbyte s, int i16, uint u16, ulong u32, ulonglong u64, real f, "
           L"System.UIntPtr p ) returns boolean\n",
           L"  method add_Changed( System.EventHandler value ) returns void\n",
           L"  method get_Plain( ) returns string\n",
           L"  var long  Limit\n",
           L"  var decimal  Total\n",
           L"  var datetime  When\n",
           L"  var string  Name\n",
           L"  var long  Item\n",
       })
    EXPECT_NE(calculator.find(line), std::wstring::npos) << line << L" in\n" << calculator;
  // A property gives one variable and no routines for its accessors; constructors,
  // protected, internal and explicitly implemented members are not shown.
  for (const wchar_t* text : {L"get_Name", L"set_Name", L"get_Item", L".ctor", L"Guarded", L"Hidden", L"IShape."})
    EXPECT_EQ(calculator.find(text), std::wstring::npos) << text;
  // Generic arguments: assembly-qualified; a generic parameter has no text; a type made of
  // its own parameters is its definition.
  const std::wstring box = Block(Dump(entry.p), L"Kx.Sample.Box`1");
  EXPECT_NE(box.find(L"  method Get( ) returns \n"), std::wstring::npos) << box;
  EXPECT_NE(box.find(L"  method Self( ) returns Kx.Sample.Box`1\n"), std::wstring::npos);
  EXPECT_NE(box.find(L"  method Convert(  x,  y ) returns \n"), std::wstring::npos);
  EXPECT_NE(box.find(L"  var   Value\n"), std::wstring::npos);
  const std::wstring intBox = Block(Dump(entry.p), L"Kx.Sample.IntBox");
  const std::wstring core = L"mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
  EXPECT_NE(intBox.find(L"  method Self( ) returns Kx.Sample.Box`1[[System.Int32, " + core + L"]]\n"),
            std::wstring::npos)
      << intBox;
  EXPECT_NE(intBox.find(L"  method Points( ) returns System.Collections.Generic.List`1[[Kx.Sample.Point, dna_sample, "
                        L"Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]\n"),
            std::wstring::npos);
  // The base's Get is hidden by the own one of the same signature; its Convert is the base's
  // with the argument in place.
  EXPECT_EQ(intBox.find(L"  method Get( ) returns long\n"), intBox.rfind(L"  method Get( )"));
  EXPECT_NE(intBox.find(L"  method Convert( long x,  y ) returns \n"), std::wstring::npos);
  EXPECT_NE(intBox.find(L"  var long  Value\n"), std::wstring::npos);

  // The routine objects: the property marks, the mangled signature is the name object.
  for (IMT_TypeQuery* type : Types(entry.p)) {
    Ref<IKcString> name;
    type->GetName(name.out());
    if (Text(name.p) == L"Calculator") {
      Ref<IEnumUnknown> methods, variables;
      type->GetMethods(IID_IMT_MethodQuery, methods.out());
      std::vector<IMT_MethodQuery*> list = Walk<IMT_MethodQuery>(methods.p);
      ASSERT_FALSE(list.empty());
      Ref<IKcString> routine, mangled;
      list[0]->GetName(routine.out());
      list[0]->GetMangledSignature(mangled.out());
      EXPECT_EQ(routine.p, mangled.p);
      EXPECT_EQ(Property(list[0], L"PS_RoutineType"), L"function");
      Ref<IUnknown> self;
      EXPECT_EQ(list[0]->QueryInterface(IID_IDNA_Method, self.vout()), S_OK);
      for (IMT_MethodQuery* method : list) method->Release();
      type->GetVariables(IID_IMT_VariableQuery, variables.out());
      std::vector<IMT_VariableQuery*> fields = Walk<IMT_VariableQuery>(variables.p);
      ASSERT_FALSE(fields.empty());
      EXPECT_EQ(Property(fields[0], L"PS_ScopeQualifier"), L"field");
      Ref<IMT_TypeQuery> declaring;
      EXPECT_EQ(fields[0]->GetDeclaringType(IID_IMT_TypeQuery, declaring.vout()), S_OK);
      for (IMT_VariableQuery* field : fields) field->Release();
    }
    type->Release();
  }
}

TEST(ReaderTest, EnumerationsKeepTheirConstantsAndGiveOnlyWhatTheyHold) {
  Target target;
  Ref<IKX_DNTargetDNAEntry> entry;
  ASSERT_EQ(Entry(target, Sample(L"dna_sample.dll"), entry.out()), S_OK);
  const std::wstring dump = Dump(entry.p);
  EXPECT_NE(dump.find(L"\tEnum\n  enum Red=0\n  enum Green=5\n  enum Blue=-3\ntype "), std::wstring::npos) << dump;
  EXPECT_NE(dump.find(L"\n  enum Small=1\n  enum Huge=1\n"), std::wstring::npos);  // cut to 32 bits
  EXPECT_NE(dump.find(L"\n  enum Zero=0\n  enum Max=255\n"), std::wstring::npos);
  EXPECT_NE(dump.find(L"\n  enum None=0\n  enum All=-1\n"), std::wstring::npos);
  std::vector<IMT_TypeQuery*> types = Types(entry.p);
  ASSERT_FALSE(types.empty());
  // Asked for more records than it holds, the type fills only its own three.
  MT_EnumElement elements[5];
  for (MT_EnumElement& element : elements) element = {reinterpret_cast<IKcString*>(1), 99};
  int32_t count = 0;
  ASSERT_EQ(types[0]->GetNumEnumElements(&count), S_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(types[0]->GetEnumerations(5, elements), S_OK);
  EXPECT_EQ(Text(elements[1].name), L"Green");
  EXPECT_EQ(elements[2].value, -3);
  EXPECT_EQ(elements[3].name, reinterpret_cast<IKcString*>(1));
  EXPECT_EQ(elements[4].value, 99);
  for (IMT_TypeQuery* type : types) type->Release();
}

TEST(ReaderTest, TheRegisterGivesTheSameEntryWithoutReadingAgain) {
  Folder folder(L"again");
  const std::wstring file = folder.Copy(Sample(L"dna_sample.dll"), L"dna_sample.dll");
  Target target;
  Ref<IKX_DNTargetDNAEntry> first, second;
  ASSERT_EQ(Entry(target, file, first.out()), S_OK);
  EXPECT_EQ(target.Registered(), 1);
  const std::wstring dump = Dump(first.p);
  // The file is gone: the registered entry answers, with the types read before.
  DeleteFileW(file.c_str());
  ASSERT_EQ(Entry(target, file, second.out()), S_OK);
  EXPECT_EQ(first.p, second.p);
  EXPECT_EQ(target.Registered(), 1);
  EXPECT_EQ(target.sets_, 1);
  EXPECT_EQ(Dump(second.p), dump);
  Ref<IKcString> name, path;
  second->GetName(name.out());
  second->GetFileName(path.out());
  EXPECT_EQ(Text(name.p), L"Sample");
  EXPECT_EQ(Text(path.p), file);
}

TEST(ReaderTest, EnumerateKindsPropertiesAndArguments) {
  Target target;
  Ref<IKX_DNTargetDNAEntry> entry;
  ASSERT_EQ(Entry(target, Sample(L"dna_sample.dll"), entry.out()), S_OK);
  for (int32_t kind : {2, 3, 4}) {
    Ref<IEnumUnknown> walk;
    ASSERT_EQ(entry->Enumerate(kind, walk.out()), S_OK) << kind;
    EXPECT_TRUE(Walk<IUnknown>(walk.p).empty()) << kind;
  }
  for (int32_t kind : {0, 5, -1}) {
    Ref<IEnumUnknown> walk;
    EXPECT_EQ(entry->Enumerate(kind, walk.out()), E_NOINTERFACE) << kind;
    EXPECT_EQ(walk.p, nullptr);
  }
  Ref<IEnumUnknown> properties;
  ASSERT_EQ(entry->GetProperties(properties.out()), S_OK);
  EXPECT_TRUE(Walk<IUnknown>(properties.p).empty());
  Ref<IUnknown> other;
  EXPECT_EQ(entry->QueryInterface(IID_IMT_TypeQuery, other.vout()), E_NOINTERFACE);

  // Null arguments.
  IKcString* text = NewString(L"x");
  IKX_DNTargetDNAEntry* none = reinterpret_cast<IKX_DNTargetDNAEntry*>(1);
  EXPECT_EQ(CreateEntry()(nullptr, text, text, &none), E_INVALIDARG);
  EXPECT_EQ(CreateEntry()(static_cast<IKX_DNTarget*>(&target), nullptr, text, &none), E_INVALIDARG);
  EXPECT_EQ(CreateEntry()(static_cast<IKX_DNTarget*>(&target), text, nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(CreateEntry()(static_cast<IKX_DNTarget*>(&target), text, text, nullptr), E_INVALIDARG);
  text->Release();

  // A target that does not answer IKX_Target: the entry is handed out, neither read nor
  // registered.
  Target stranger(false);
  Ref<IKX_DNTargetDNAEntry> unread;
  EXPECT_EQ(Entry(stranger, Sample(L"dna_sample.dll"), unread.out()), E_NOINTERFACE);
  ASSERT_NE(unread.p, nullptr);
  EXPECT_TRUE(Types(unread.p).empty());
  EXPECT_EQ(stranger.Registered(), 0);
}

TEST(ReaderTest, FilesThatAreNoAssembliesGiveEntriesWithoutTypes) {
  Folder folder(L"none");
  const std::wstring text = folder.File(L"notes.dll");
  Write(text, "not an assembly\r\n", 17);
  const std::wstring native = folder.Copy(std::wstring(L"" KX_NETMETA_SAMPLES) + L"\\..\\kxnetmeta.dll", L"native.dll");
  Target target;
  for (const std::wstring& file : {text, native, folder.File(L"missing.dll")}) {
    Ref<IKX_DNTargetDNAEntry> entry;
    ASSERT_EQ(Entry(target, file, entry.out()), S_OK) << file;
    ASSERT_NE(entry.p, nullptr);
    EXPECT_TRUE(Types(entry.p).empty()) << file;
  }
  EXPECT_EQ(target.Registered(), 3);
}

// Bases: in the file's folder, then in the framework folder (HKLM's InstallRoot), else only
// the members of the types below the missing one.
TEST(ReaderTest, BasesComeFromTheFileFolderThenTheFrameworkFolder) {
  Folder folder(L"bases");
  const std::wstring alone = folder.Sub(L"alone"), paired = folder.Sub(L"paired");
  const std::wstring sample = alone + L"\\dna_sample.dll";
  CopyFileW(Sample(L"dna_sample.dll").c_str(), sample.c_str(), FALSE);
  const std::wstring sample2 = paired + L"\\dna_sample.dll", base2 = paired + L"\\dna_base.dll";
  CopyFileW(Sample(L"dna_sample.dll").c_str(), sample2.c_str(), FALSE);
  CopyFileW(Sample(L"dna_base.dll").c_str(), base2.c_str(), FALSE);
  folder.File(L"alone\\dna_sample.dll");
  folder.File(L"paired\\dna_sample.dll");
  folder.File(L"paired\\dna_base.dll");

  // The framework folder is the machine key's; the test's own key stands in for it.
  const std::wstring keyName = L"Software\\KxNetmetaReaderTest" + std::to_wstring(GetCurrentProcessId());
  HKEY machine = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine), ERROR_SUCCESS);
  HKEY framework = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\.NETFramework", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &framework, nullptr),
            ERROR_SUCCESS);
  const std::wstring root = folder.Sub(L"Framework") + L"\\";
  RegSetValueExW(framework, L"InstallRoot", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                 static_cast<DWORD>((root.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(framework);

  auto derived = [&](const std::wstring& file) {
    Target target;
    Ref<IKX_DNTargetDNAEntry> entry;
    EXPECT_EQ(Entry(target, file, entry.out()), S_OK);
    return Block(Dump(entry.p), L"Kx.Sample.Derived");
  };
  const std::wstring own = L"type Kx.Sample.Derived\tDerived\t";
  // No base anywhere: the type's own members only.
  std::wstring block = derived(sample);
  EXPECT_EQ(block, own + sample + L"\n  method Measure( ) returns long\n  method Own( ) returns void\n");
  // The base beside the file; its own base (System.Object) not found.
  block = derived(sample2);
  EXPECT_EQ(block, own + sample2 +
                       L"\n  method Measure( ) returns long\n  method Own( ) returns void\n"
                       L"  method Hello( string who ) returns void\n  var long  Counter\n  var string  Label\n");
#ifdef KX_MONO_CORE
  // The core library in the framework folder.
  folder.Sub(L"Framework\\v4.0.30319");
  const std::wstring core = folder.File(L"Framework\\v4.0.30319\\mscorlib.dll");
  ASSERT_TRUE(CopyFileW(L"" KX_MONO_CORE, core.c_str(), FALSE));
  block = derived(sample2);
  EXPECT_NE(
      block.find(L"  method Hello( string who ) returns void\n  method Equals( System.Object obj ) returns boolean\n"
                 L"  method GetHashCode( ) returns long\n  method GetType( ) returns System.Type\n"
                 L"  method ToString( ) returns string\n  var long  Counter\n"),
      std::wstring::npos)
      << block;
#endif
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegCloseKey(machine);
  RegDeleteTreeW(HKEY_CURRENT_USER, keyName.c_str());
}

// Readings keep their state to themselves: entries made on several threads at once (each
// thread its own target, the sample and its base beside it) show what one made alone shows.
TEST(ReaderTest, ReadingsOnSeveralThreadsAtOnceShowTheSame) {
  Target alone;
  Ref<IKX_DNTargetDNAEntry> first;
  ASSERT_EQ(Entry(alone, Sample(L"dna_sample.dll"), first.out()), S_OK);
  const std::wstring expected = Dump(first.p);
  ASSERT_FALSE(expected.empty());
  std::atomic<int> differing{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int round = 0; round < 8; ++round) {
        Target target;
        Ref<IKX_DNTargetDNAEntry> entry;
        if (Entry(target, Sample(L"dna_sample.dll"), entry.out()) != S_OK || Dump(entry.p) != expected) ++differing;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differing, 0);
}

// A type and its members hold each other: an entry nobody else holds any part of frees them
// with itself (a name string taken from a routine is then held by the test alone); a type
// still held keeps its members and their back-links.
TEST(ReaderTest, AnEntryLetGoFreesItsTypesUnlessOneIsStillHeld) {
  auto routineName = [](IMT_TypeQuery* type) {
    Ref<IEnumUnknown> methods;
    type->GetMethods(IID_IMT_MethodQuery, methods.out());
    std::vector<IMT_MethodQuery*> list = Walk<IMT_MethodQuery>(methods.p);
    IKcString* name = nullptr;
    if (!list.empty()) list[0]->GetName(&name);
    for (IMT_MethodQuery* method : list) method->Release();
    return name;
  };
  IKcString* name = nullptr;
  {
    Target target;
    Ref<IKX_DNTargetDNAEntry> entry;
    ASSERT_EQ(Entry(target, Sample(L"dna_sample.dll"), entry.out()), S_OK);
    std::vector<IMT_TypeQuery*> types = Types(entry.p);
    ASSERT_GT(types.size(), 6u);
    name = routineName(types[6]);  // Calculator
    for (IMT_TypeQuery* type : types) type->Release();
  }
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(Text(name), L"add_Changed");
  EXPECT_EQ(name->AddRef(), 2u);  // the test's and this one: the routine is gone
  name->Release();
  name->Release();

  IMT_TypeQuery* kept = nullptr;
  {
    Target target;
    Ref<IKX_DNTargetDNAEntry> entry;
    ASSERT_EQ(Entry(target, Sample(L"dna_sample.dll"), entry.out()), S_OK);
    std::vector<IMT_TypeQuery*> types = Types(entry.p);
    ASSERT_GT(types.size(), 6u);
    kept = types[6];
    for (size_t i = 0; i < types.size(); ++i)
      if (i != 6) types[i]->Release();
  }
  Ref<IEnumUnknown> methods;
  ASSERT_EQ(kept->GetMethods(IID_IMT_MethodQuery, methods.out()), S_OK);
  std::vector<IMT_MethodQuery*> list = Walk<IMT_MethodQuery>(methods.p);
  ASSERT_FALSE(list.empty());
  Ref<IMT_TypeQuery> declaring;
  EXPECT_EQ(list[0]->GetDeclaringType(IID_IMT_TypeQuery, declaring.vout()), S_OK);
  Ref<IKcString> declaringName;
  declaring->GetName(declaringName.out());
  EXPECT_EQ(Text(declaringName.p), L"Calculator");
  for (IMT_MethodQuery* method : list) method->Release();
  kept->Release();
}

}  // namespace
