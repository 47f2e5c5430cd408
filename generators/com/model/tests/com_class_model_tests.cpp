// The COM generator's class model over the fixture's Korlang objects compiled in the test:
// what the COM class parser collects and the selected-class iterator yields, the one member
// list with its member ids, the emitter keys, and the texts the declaration, body and
// class-level emitters write for the cases that decide a server's shape (properties and
// accessor methods, by-reference strings, variants, bounded arrays, void and argument-less
// functions, dual and custom interfaces), and over reflection doubles the shapes a compiled
// class cannot take.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/tests/com_member_selection.h"
#include "kxsupport/utf8.h"
#include "model/com_class_parser.h"
#include "model/com_decls.h"
#include "model/com_members.h"
#include "model/com_model_util.h"
#include "model/com_records.h"
#include "reflect_fixture.h"
#include "reflection_doubles.h"

namespace {

using kxdevhost_tests::ReflectLibrary;
using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A source of the fixture folder, its line ends "\n".
std::wstring FixtureSource(const char* name) {
  std::string path = std::string("Z:") + KX_COMFIXTURE_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  std::wstring wide = kxsupport::FromUtf8(text.str()).value_or(L"");
  std::wstring out;
  for (wchar_t c : wide)
    if (c != L'\r') out += c;
  return out;
}

const Entries& FixtureEntries() {
  static const Entries entries = {{L"n_fxcustom.sru", FixtureSource("n_fxcustom.sru")},
                                  {L"n_fxbase.sru", FixtureSource("n_fxbase.sru")},
                                  {L"n_fxdual.sru", FixtureSource("n_fxdual.sru")}};
  return entries;
}

std::string N(const std::wstring& text) { return kxsupport::Narrow(text); }

template <class D>
std::wstring NameOf(D* definition) {
  std::wstring name;
  EXPECT_EQ(kxcom::NameOf(definition, &name), 0);
  return name;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// One object's record with every member of its class and its ancestors selected, in a
// model of the compiled fixture with the generation options the emitters read.
class ComModel {
 public:
  ComModel() : library_(FixtureEntries()) {}
  ~ComModel() {
    for (KXIClassDef* c : classes_) c->Release();
    DeleteObjInfoList(&records_);
  }

  KXIClassDef* Class(const wchar_t* name) {
    KXIClassDef* c = library_.Class(name);
    EXPECT_NE(c, nullptr) << N(name);
    if (c) classes_.push_back(c);
    return c;
  }

  // The object's record: interface type, variants flag; all members selected.
  KXCOM_GenObjInfo* Record(const wchar_t* object, int interfaceType, int variants = 0) {
    const std::wstring stem = std::wstring(object).substr(2);
    KXCOM_GenObjInfo* record = nullptr;
    EXPECT_EQ(NewObjInfo(&record, (L"CoClass_" + stem).c_str(), (L"I" + stem).c_str(), interfaceType,
                         (L"KX170." + stem).c_str(), L"1.0", L"{6B1F2D40-0C1A-4E55-9A11-00000000C0C1}",
                         L"{6B1F2D40-0C1A-4E55-9A11-00000000C0C2}", object, L"Supported", L"N", 0, 1, variants, 0),
              0);
    for (KXIClassDef* c = Class(object); c;) {
      int system = 0;
      c->GetIsSystemType(&system);
      if (system) break;
      SelectMembers(record, c);
      KXIClassDef* ancestor = nullptr;
      c->GetAncestor(&ancestor);
      if (ancestor) classes_.push_back(ancestor);
      c = ancestor;
    }
    records_.Add(record);
    return record;
  }

  KXGOptions* Options(int collapse = 1, int libraryType = 1) {
    SetObjectOption(&options_, L"COMOBJ_DATA", &records_);
    SetLongOption(&options_, L"COLLAPSEHIERARCHY", collapse);
    SetLongOption(&options_, L"KXLIBTYPE", libraryType);
    return &options_;
  }

  ReflectLibrary& library() { return library_; }

 private:
  ReflectLibrary library_;
  std::vector<KXIClassDef*> classes_;
  KXGLinkedList records_;
  KXGOptions options_;
};

// The text an emitter writes, with its answer.
struct Written {
  HRESULT hr = 0;
  std::string text;
};

Written Emit(KXGEmitter* emitter, KXGOptions* options) {
  Written w;
  std::wostringstream out;
  w.hr = emitter ? emitter->Emit(&out, options) : E_POINTER;
  if (emitter) emitter->Destroy(1);
  w.text = N(out.str());
  return w;
}

// The class-level emitter of a key for the object's class declaration.
Written EmitClass(KXIClassDef* c, KXCOMEmitterKey key, KXGOptions* options) {
  KXCOMClassDecl decl(c, 0);
  KXIString* keyString = KXCOMGetEmitterKey(key);
  KXGEmitter* emitter = nullptr;
  EXPECT_EQ(decl.GetEmitter(keyString, &emitter), 0);
  keyString->Release();
  return Emit(emitter, options);
}

KXIScriptDef* Script(KXIClassDef* c, const wchar_t* name) {
  KXIScriptDefList* scripts = nullptr;
  c->GetScriptList(&scripts);
  KXIScriptDef* found = nullptr;
  KXIScriptDef* s = nullptr;
  for (scripts->First(&s); s; scripts->Next(&s)) {
    if (!found && NameOf(s) == name) {
      found = s;
      continue;
    }
    s->Release();
  }
  scripts->Release();
  EXPECT_NE(found, nullptr) << N(name);
  return found;
}

KXIVariableDef* Variable(KXIClassDef* c, const wchar_t* name) {
  KXIVariableDefList* variables = nullptr;
  c->GetVariableList(&variables);
  KXIVariableDef* found = nullptr;
  KXIVariableDef* v = nullptr;
  for (variables->First(&v); v; variables->Next(&v)) {
    if (!found && NameOf(v) == name) {
      found = v;
      continue;
    }
    v->Release();
  }
  variables->Release();
  EXPECT_NE(found, nullptr) << N(name);
  return found;
}

// A member declaration in one mode, with its ids.
std::string Declaration(KXGOptions* options, KXIClassDef* c, KXIVariableDef* v, int mode, int setterId, int getterId) {
  KXCOMVariableHeaderEmitter emitter(mode, v, c);
  std::wostringstream out;
  EXPECT_EQ(emitter.EmitDeclaration(&out, options, setterId, getterId, 0), 0);
  return N(out.str());
}

std::string Declaration(KXGOptions* options, KXIClassDef* c, KXIScriptDef* s, int mode, int id) {
  KXCOMScriptHeaderEmitter emitter(mode, s, c);
  std::wostringstream out;
  EXPECT_EQ(emitter.EmitDeclaration(&out, options, id, 0), 0);
  return N(out.str());
}

std::string Body(KXGOptions* options, KXIClassDef* c, KXIScriptDef* s) {
  return Emit(new KXCOMScriptSourceEmitter(s, c), options).text;
}

std::string Body(KXGOptions* options, KXIClassDef* c, KXIVariableDef* v) {
  return Emit(new KXCOMVariableSourceEmitter(v, c), options).text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ComModel, TheParserKeepsClassesAndEnumerationsAndTheIteratorTheSelectedObjects) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  KXIClassDef* custom = model.Class(L"n_fxcustom");
  KXCOMClassParser parser;
  KXGOptions options;  // as the build gives them
  SetLongOption(&options, L"CollapseClassHierarchy", 1);
  SetLongOption(&options, L"AllowVisualTypes", 1);
  parser.SetOptions(options);
  ASSERT_EQ(parser.Parse(dual), 0) << N(kxcom::TextOf(parser.GetLastError()));
  ASSERT_EQ(parser.Parse(custom), 0);
  std::vector<std::string> decls;
  for (void* d = parser.GetDeclList()->First(); d; d = parser.GetDeclList()->Next()) {
    auto* decl = static_cast<KXGTypeDecl*>(d);
    decls.push_back(std::to_string(decl->GetDepth()) + " " + std::to_string(decl->GetCategory()) + " " +
                    N(kxcom::TextOf(decl->GetName())));
  }
  // No simple type is declared; the enumeration and the member's class sit one level down.
  // The walk's names are emptied for each member, so a class used twice is declared twice.
  EXPECT_EQ(decls, (std::vector<std::string>{"1 1 alignment", "1 2 n_fxcustom", "2 2 n_fxcustom", "0 2 n_fxdual",
                                             "0 2 n_fxcustom"}));

  // The iterator: depth 0, selected (any case), no system class; the member's class at
  // depth 1 is not yielded, though selected.
  KXIStringList* names = nullptr;
  ASSERT_EQ(CreateKXIStringList(&names), 0);
  for (const wchar_t* name : {L"N_FXCUSTOM", L"n_fxdual"}) {
    KXIString* s = nullptr;
    CreateKXIString(name, &s);
    names->Add(s);
    s->Release();
  }
  SelectedClassIterator iterator(names, parser.GetDeclList(), 0);
  std::vector<std::string> yielded;
  for (KXCOMClassDecl* c = iterator.First(); c; c = iterator.Next()) yielded.push_back(N(kxcom::TextOf(c->GetName())));
  EXPECT_EQ(yielded, (std::vector<std::string>{"n_fxdual", "n_fxcustom"}));
  names->Release();

  // A system class is refused; the declaration list stays as it was.
  KXIClassDef* base = model.Class(L"n_fxbase");
  KXIClassDef* system = nullptr;
  base->GetAncestor(&system);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(parser.Parse(system), KXG_SYSTEM_OBJECT);
  EXPECT_EQ(N(kxcom::TextOf(parser.GetLastError())), "System object");
  system->Release();
  EXPECT_EQ(parser.GetDeclList()->GetCount(), 5);
}

TEST(ComModel, TheMemberListCountsIdsAsTheTypeLibraryDoes) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  KXCOM_GenObjInfo* record = model.Record(L"n_fxdual", KXCOM_INTERFACE_DUAL);
  struct Case {
    int interfaceType;
    int walk;
    std::vector<std::string> members;
  };
  const Case cases[] = {
      // Dual: a property's accessors share one id; the enumeration, the private variable
      // and the private function are left out; the ancestor's variable comes first, its
      // overridden function once.
      {1, 1, {"il_base s1 g1",     "ib_flag s2 g2",      "ic_char s3 g3",   "iby_byte s4 g4",   "ii_int s5 g5",
              "iu_uint s6 g6",     "il_long s7 g7",      "iul_ulong s8 g8", "ill_big s9 g9",    "ir_real s10 g10",
              "id_double s11 g11", "idc_amount s12 g12", "is_text s13 g13", "id_day s14 g14",   "it_time s15 g15",
              "idt_stamp s16 g16", "ibl_data s17 g17",   "il_grid s18 g18", "is_names s19 g19", "il_readonly g20",
              "inv_other s21 g21", "of_add3 m22",        "of_none m23",     "of_void m24",      "of_text m25",
              "of_sum m26",        "of_blob m27",        "of_object m28",   "of_twice m29",     "of_base m30"}},
      // Custom, the hierarchy not collapsed: accessor methods take an id each, a getter
      // without setter one; the ancestor's members stay with the ancestor.
      {2, 0, {"ib_flag s1 g2",      "ic_char s3 g4",     "iby_byte s5 g6",   "ii_int s7 g8",    "iu_uint s9 g10",
              "il_long s11 g12",    "iul_ulong s13 g14", "ill_big s15 g16",  "ir_real s17 g18", "id_double s19 g20",
              "idc_amount s21 g22", "is_text s23 g24",   "id_day s25 g26",   "it_time s27 g28", "idt_stamp s29 g30",
              "ibl_data s31 g32",   "il_grid s33 g34",   "is_names s35 g36", "il_readonly g37", "inv_other s38 g39",
              "of_add3 m40",        "of_none m41",       "of_void m42",      "of_text m43",     "of_sum m44",
              "of_blob m45",        "of_object m46",     "of_twice m47"}},
  };
  for (const Case& c : cases) {
    KXCOMMemberChoice choice;
    choice.interfaceType = c.interfaceType;
    choice.walkAncestors = c.walk;
    KXCOMMemberList list;
    ASSERT_EQ(KXCOMSelectMembers(dual, record, choice, &list), 0);
    std::vector<std::string> members;
    for (size_t i = 0; i < list.Count(); ++i) {
      const KXCOMMember& m = list.At(i);
      if (m.script) {
        members.push_back(N(NameOf(m.script)) + " m" + std::to_string(m.methodId));
      } else {
        std::string line = N(NameOf(m.variable));
        if (m.setter) line += " s" + std::to_string(m.setterId);
        if (m.getter) line += " g" + std::to_string(m.getterId);
        members.push_back(line);
      }
    }
    EXPECT_EQ(members, c.members) << c.interfaceType;
  }

  // An unselected member takes no id.
  KXCOM_GenObjInfo* partial = model.Record(L"n_fxcustom", KXCOM_INTERFACE_DUAL);
  ClearSelections(&partial->selectedVariables);
  KXIVariableDef* label = Variable(model.Class(L"n_fxcustom"), L"is_label");
  AddSelection(&partial->selectedVariables, label, 1);
  label->Release();
  KXCOMMemberList list;
  ASSERT_EQ(KXCOMSelectMembers(model.Class(L"n_fxcustom"), partial, KXCOMMemberChoice(), &list), 0);
  ASSERT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.At(0).getterId, 1);
  EXPECT_EQ(list.At(1).methodId, 2);
}

TEST(ComModel, DeclarationsAnswerTheirKeysInTheTableOrder) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  KXIString* unknown = nullptr;
  CreateKXIString(L"KXCOMNoSuchEmitter", &unknown);
  KXCOMClassDecl classDecl(dual, 0);
  KXGEmitter* emitter = reinterpret_cast<KXGEmitter*>(1);
  EXPECT_EQ(classDecl.GetEmitter(unknown, &emitter), 0);
  EXPECT_EQ(emitter, nullptr);
  KXIVariableDef* v = Variable(dual, L"il_long");
  KXIScriptDef* s = Script(dual, L"of_none");
  KXCOMVariableDecl variableDecl(v, dual);
  KXCOMScriptDecl scriptDecl(s, dual);
  EXPECT_EQ(variableDecl.GetEmitter(unknown, &emitter), KXG_FAIL);
  EXPECT_EQ(scriptDecl.GetEmitter(unknown, &emitter), KXG_FAIL);
  // A class key given to a member declaration is no key of it.
  KXIString* classKey = KXCOMGetEmitterKey(KXCOM_KEY_CLASS_HEADER);
  EXPECT_EQ(variableDecl.GetEmitter(classKey, &emitter), KXG_FAIL);
  classKey->Release();
  for (int key = KXCOM_KEY_VARIABLE_IDL; key <= KXCOM_KEY_VARIABLE_CLASS_IMPL_HEADER; ++key) {
    KXIString* k = KXCOMGetEmitterKey(static_cast<KXCOMEmitterKey>(key));
    ASSERT_EQ(variableDecl.GetEmitter(k, &emitter), 0);
    auto* header = dynamic_cast<KXCOMVariableHeaderEmitter*>(emitter);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetMode(), key - KXCOM_KEY_VARIABLE_IDL);
    emitter->Destroy(1);
    k->Release();
  }
  for (int key = KXCOM_KEY_SCRIPT_IDL; key <= KXCOM_KEY_SCRIPT_SOURCE; ++key) {
    KXIString* k = KXCOMGetEmitterKey(static_cast<KXCOMEmitterKey>(key));
    ASSERT_EQ(scriptDecl.GetEmitter(k, &emitter), 0);
    EXPECT_EQ(dynamic_cast<KXCOMScriptSourceEmitter*>(emitter) != nullptr, key == KXCOM_KEY_SCRIPT_SOURCE);
    emitter->Destroy(1);
    k->Release();
  }
  unknown->Release();
  v->Release();
  s->Release();
}

TEST(ComModel, MemberDeclarationsInTheirThreePlaces) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  model.Record(L"n_fxdual", KXCOM_INTERFACE_DUAL);
  KXGOptions* options = model.Options();
  SetCurrentInterfaceType(options, KXCOM_INTERFACE_DUAL);
  KXIVariableDef* count = Variable(dual, L"il_long");
  KXIVariableDef* readonly = Variable(dual, L"il_readonly");
  KXIVariableDef* data = Variable(dual, L"ibl_data");
  KXIScriptDef* text = Script(dual, L"of_text");
  KXIScriptDef* none = Script(dual, L"of_none");
  KXIScriptDef* sum = Script(dual, L"of_sum");
  KXIScriptDef* voidScript = Script(dual, L"of_void");

  // A dual property in IDL carries its one id on both accessors.
  EXPECT_EQ(Declaration(options, dual, count, KXCOM_MEMBER_IDL, 2, 2),
            "[ id(2), propput ] HRESULT il_long( [ in ] long il_long );\n"
            "[ id(2), propget ] HRESULT il_long( [ out,retval ] long * il_long );\n\n");
  // In the interface header two blanks stand between the result and the convention.
  EXPECT_EQ(Declaration(options, dual, count, KXCOM_MEMBER_INTERFACE_HEADER, 2, 2),
            " virtual HRESULT  __stdcall put_il_long( long il_long ) = 0;\n"
            " virtual HRESULT  __stdcall get_il_long( long * il_long ) = 0;\n");
  // A read-only variable: the getter alone; a blob's getter has no extra "*".
  EXPECT_EQ(Declaration(options, dual, readonly, KXCOM_MEMBER_CLASS_HEADER, 0, 0),
            "HRESULT  __stdcall get_il_readonly( long * il_readonly );\n");
  EXPECT_EQ(Declaration(options, dual, data, KXCOM_MEMBER_CLASS_HEADER, 0, 0),
            "HRESULT  __stdcall put_ibl_data( SAFEARRAY ** ibl_data );\n"
            "HRESULT  __stdcall get_ibl_data( SAFEARRAY ** ibl_data );\n");
  // By reference: [ in, out ] and a pointer; read-only scalar: " const ".
  EXPECT_EQ(Declaration(options, dual, text, KXCOM_MEMBER_IDL, 25),
            "[ id(25) ] HRESULT of_text(  [ in ] BSTR as_in,  [ in, out ] BSTR *  as_out,  [ in ]  const long "
            "al_count, [out, retval]  VARIANT_BOOL * retval );\n");
  // No arguments: no comma before the return value; an array by value on an automation
  // interface is its SAFEARRAY pointer.
  EXPECT_EQ(Declaration(options, dual, none, KXCOM_MEMBER_INTERFACE_HEADER, 0),
            "virtual HRESULT  __stdcall of_none(  long * retval ) = 0;\n");
  EXPECT_EQ(Declaration(options, dual, sum, KXCOM_MEMBER_CLASS_HEADER, 0),
            "HRESULT  __stdcall of_sum( SAFEARRAY ** al_values, long * retval );\n");
  EXPECT_EQ(Declaration(options, dual, voidScript, KXCOM_MEMBER_CLASS_HEADER, 0),
            "HRESULT  __stdcall of_void( long al_x );\n");

  // A custom interface: accessor methods with ids of their own.
  SetCurrentInterfaceType(options, KXCOM_INTERFACE_CUSTOM);
  EXPECT_EQ(Declaration(options, dual, count, KXCOM_MEMBER_IDL, 3, 4),
            "[ id(3) ] HRESULT put_il_long( [ in ] long il_long );\n"
            "[ id(4) ] HRESULT get_il_long( [ out,retval ] long * il_long );\n\n");
  for (auto* d : {count, readonly, data}) d->Release();
  for (auto* s : {text, none, sum, voidScript}) s->Release();
}

TEST(ComModel, BodiesMarshalByReferenceStringsVariantsArraysAndVoid) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  KXCOM_GenObjInfo* record = model.Record(L"n_fxdual", KXCOM_INTERFACE_DUAL);
  KXGOptions* options = model.Options();
  SetCurrentInterfaceType(options, KXCOM_INTERFACE_DUAL);
  KXIScriptDef* none = Script(dual, L"of_none");
  KXIScriptDef* text = Script(dual, L"of_text");
  KXIScriptDef* voidScript = Script(dual, L"of_void");
  KXIVariableDef* grid = Variable(dual, L"il_grid");

  // No arguments: both arrays are NULL, nothing allocated or cleared.
  const std::string noArguments = Body(options, dual, none);
  EXPECT_TRUE(Has(noArguments, "KXIArgument ** ppkx__ARGUMENTS = NULL;"));
  EXPECT_TRUE(Has(noArguments, "KXIValue ** ppkx__ARGVALUES = NULL;\n\n"));
  EXPECT_FALSE(Has(noArguments, "aCount"));
  EXPECT_TRUE(Has(noArguments, "long *  kx__RET )"));
  // Void: no kx__RET, no return value fetched.
  const std::string voidBody = Body(options, dual, voidScript);
  EXPECT_FALSE(Has(voidBody, " kx__RET"));
  EXPECT_FALSE(Has(voidBody, "kx__CONVERTkx__RET"));
  EXPECT_FALSE(Has(voidBody, "RETURN_VALUE"));
  EXPECT_TRUE(Has(voidBody, "::of_void( long al_x )"));

  // A by-reference string on an automation interface: freed with SysFreeString before the
  // converted value is copied back.
  const std::string automation = Body(options, dual, text);
  EXPECT_TRUE(Has(automation, "\n    if (as_out && *as_out)\n        SysFreeString(*as_out);\n\n"));
  EXPECT_TRUE(Has(automation, "CreateKXIArgument(ppkx__ARGVALUES[1], KXArgCallConventionByReference"));
  EXPECT_TRUE(Has(automation, "CreateKXIArgument(ppkx__ARGVALUES[2], KXArgCallConventionReadOnly"));
  // With user data types the run-time's own string passes through, not converted.
  SetCurrentInterfaceType(options, KXCOM_INTERFACE_CUSTOM_USERDATA);
  const std::string userData = Body(options, dual, text);
  EXPECT_FALSE(Has(userData, "SysFreeString"));
  EXPECT_FALSE(Has(userData, "kx__CONVERTas_out"));
  EXPECT_TRUE(Has(userData, "->GetValueAsString(as_out);")) << userData;

  // A bounded two-dimensional array's setter: its bounds, dimension 1 first.
  SetCurrentInterfaceType(options, KXCOM_INTERFACE_DUAL);
  const std::string accessors = Body(options, dual, grid);
  EXPECT_TRUE(Has(accessors, "\n    KXLONG pBounds_il_grid[4] = {1,3,0,4};\n"));
  EXPECT_TRUE(Has(accessors, "TRUE, 2, pBounds_il_grid);\n"));
  EXPECT_TRUE(Has(accessors, "::get_il_grid( SAFEARRAY **il_grid )"));
  // A getter gives back the session reference it fetched.
  KXIVariableDef* readonly = Variable(dual, L"il_readonly");
  const std::string getter = Body(options, dual, readonly);
  EXPECT_FALSE(Has(getter, "put_il_readonly"));
  EXPECT_TRUE(Has(getter, "\n    if (pkx__SESSION) pkx__SESSION->Release( );\n"));
  readonly->Release();

  // With variants every by-reference argument converts, a long too.
  record->refArgsAsVariants = 1;
  const std::string variants = Body(options, dual, text);
  EXPECT_TRUE(Has(variants, "::of_text( BSTR as_in, VARIANTARG * as_out, const long al_count"));
  EXPECT_TRUE(Has(variants, "kx__RESULT = cnv.Convert(&kx__CONVERTas_out,as_out);"));
  EXPECT_FALSE(Has(variants, "SysFreeString"));
  for (auto* s : {none, text, voidScript}) s->Release();
  grid->Release();
}

TEST(ComModel, ClassLevelEmittersForDualAndCustomInterfaces) {
  ComModel model;
  KXIClassDef* dual = model.Class(L"n_fxdual");
  KXIClassDef* custom = model.Class(L"n_fxcustom");
  model.Record(L"n_fxdual", KXCOM_INTERFACE_DUAL);
  model.Record(L"n_fxcustom", KXCOM_INTERFACE_CUSTOM);
  KXGOptions* options = model.Options();

  const Written idl = EmitClass(dual, KXCOM_KEY_INTERFACE_IDL, options);
  EXPECT_EQ(idl.hr, 0);
  EXPECT_TRUE(StartsWith(idl.text,
                         "[\n object,\n uuid(6B1F2D40-0C1A-4E55-9A11-00000000C0C2),\n pointer_default(unique),\n "
                         "dual,\n oleautomation,\n nonextensible\n]\n"))
      << idl.text;
  EXPECT_TRUE(Has(idl.text, "interface Ifxdual : IDispatch \n{\n\n// properties for public instance variables\n"));
  EXPECT_TRUE(Has(idl.text, "[ id(30) ] HRESULT of_base("));
  EXPECT_EQ(idl.text.substr(idl.text.size() - 5), "\n};\n\n");

  const Written header = EmitClass(custom, KXCOM_KEY_INTERFACE_HEADER, options);
  EXPECT_TRUE(Has(header.text, "interface Ifxcustom : IUnknown \n{\n\npublic:\n"));
  EXPECT_TRUE(Has(header.text, "// accessor methods for public instance variables \n"));

  // A custom object: no IDispatch declarations, bodies or QueryInterface branch.
  const Written classHeader = EmitClass(custom, KXCOM_KEY_CLASS_HEADER, options);
  EXPECT_TRUE(Has(classHeader.text, "\nclass CoClass_fxcustom : public Ifxcustom\n{\n"));
  EXPECT_FALSE(Has(classHeader.text, "IDispatch"));
  const Written customSource = EmitClass(custom, KXCOM_KEY_CLASS_SOURCE, options);
  EXPECT_FALSE(Has(customSource.text, "IID_IDispatch"));
  EXPECT_FALSE(Has(customSource.text, "Invoke"));
  const Written dualSource = EmitClass(dual, KXCOM_KEY_CLASS_SOURCE, options);
  EXPECT_TRUE(Has(dualSource.text, "else if (riid == IID_IDispatch)\n\t*ppv = (Ifxdual *) this;\n"));
  EXPECT_TRUE(Has(dualSource.text, "return m_pTypeInfo->Invoke((Ifxdual *)this,"));
  EXPECT_TRUE(Has(dualSource.text, "CreateKXISessionEx(pszAppName,pszLibList,KXLibraryTypePCode,NULL,"));

  // Without its record the class writes nothing.
  KXGOptions empty;
  const Written missing = EmitClass(dual, KXCOM_KEY_CLASS_SOURCE, &empty);
  EXPECT_EQ(missing.hr, KXCOM_E_NORECORD);
  EXPECT_EQ(missing.text, "");

  // The enumeration of a member's type.
  KXIVariableDef* align = Variable(dual, L"ie_align");
  KXITypeDef* alignment = nullptr;
  align->GetTypeInfo(&alignment);
  const Written enumeration = Emit(new KXCOMEnumerationHeaderEmitter(alignment), options);
  EXPECT_TRUE(StartsWith(enumeration.text, "\nenum alignment\n{\n    ")) << enumeration.text;
  EXPECT_EQ(enumeration.text.substr(enumeration.text.size() - 4), "\n};\n");
  EXPECT_FALSE(Has(enumeration.text, ",\n};"));
  alignment->Release();
  align->Release();
}

TEST(ComModel, EdgesTheCompiledClassesCannotShow) {
  // An enumeration without values still closes its definition.
  doubles::Type empty(L"e_empty", KXI_CATEGORY_ENUMERATION);
  KXGOptions options;
  const Written enumeration = Emit(new KXCOMEnumerationHeaderEmitter(&empty), &options);
  EXPECT_EQ(enumeration.hr, 0);
  EXPECT_EQ(enumeration.text, "\nenum e_empty\n{\n};\n");

  // Declarations without their definition make no emitter.
  KXIString* key = KXCOMGetEmitterKey(KXCOM_KEY_INTERFACE_IDL);
  KXGEmitter* emitter = nullptr;
  KXCOMClassDecl noClass(nullptr, 0);
  KXCOMVariableDecl noVariable(nullptr, nullptr);
  EXPECT_EQ(noClass.GetEmitter(key, &emitter), KXG_FAIL);
  EXPECT_EQ(noVariable.GetEmitter(key, &emitter), KXG_FAIL);
  EXPECT_EQ(emitter, nullptr);
  KXCOMEnumerationDecl enumerationDecl(&empty, 1);
  EXPECT_EQ(enumerationDecl.GetEmitter(key, &emitter), KXG_FAIL);
  key->Release();

  // Overloads are told by name without regard to case.
  doubles::Script run, shout, walk;
  run.name = L"of_run";
  shout.name = L"OF_RUN";
  walk.name = L"of_walk";
  KXIScriptDefList* scripts = nullptr;
  ASSERT_EQ(CreateKXIScriptDefList(&scripts), 0);
  for (KXIScriptDef* s :
       {static_cast<KXIScriptDef*>(&run), static_cast<KXIScriptDef*>(&shout), static_cast<KXIScriptDef*>(&walk)})
    scripts->Add(s);
  KXCOMScriptNameList names;
  EXPECT_EQ(names.AddScriptNames(scripts), 0);
  scripts->Release();
  EXPECT_TRUE(names.IsOverloaded(&run));
  EXPECT_FALSE(names.IsOverloaded(&walk));

  // What has a COM type: classes (not the root class), simple types the run-time maps;
  // never an enumeration.
  doubles::Type root(L"korobject", KXI_CATEGORY_CLASS), user(L"n_user", KXI_CATEGORY_CLASS),
      number(L"long", KXI_CATEGORY_SIMPLE), unknown(L"n_nosuchtype", KXI_CATEGORY_SIMPLE);
  EXPECT_EQ(KXCOMHasComType(&empty), 0);
  EXPECT_EQ(KXCOMHasComType(&root), 0);
  EXPECT_EQ(KXCOMHasComType(&user), 1);
  EXPECT_EQ(KXCOMHasComType(&number), 1);
  EXPECT_EQ(KXCOMHasComType(&unknown), 0);

  // The parser declares nothing for a simple type.
  KXCOMClassParser parser;
  KXGSimpleTypeDecl* simple = reinterpret_cast<KXGSimpleTypeDecl*>(1);
  EXPECT_EQ(parser.CreateSimpleTypeDecl(&number, 1, &simple), 0);
  EXPECT_EQ(simple, nullptr);
  EXPECT_EQ(parser.ParseSimpleType(1, &number), 0);
  EXPECT_EQ(parser.GetDeclList()->GetCount(), 0);
}
