// The COM fixture's server sources (generators/com/tests/fixture/generated, built into
// kxcomfixture.dll) are what the generator writes for the fixture's Korlang objects (a dual,
// a custom and a custom interface with user data types): the
// test compiles the objects, parses them, writes the IDL file, the type library and every
// server source into a folder of its own, and compares each with the kept one, all but the
// banner's date line. With KX_COMFIXTURE_WRITE=1 in its environment it writes the kept files
// instead (after a change of the generator that changes the sources on purpose).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/temp.h"
#include "model/tests/com_member_selection.h"
#include "kxsupport/utf8.h"
#include "model/com_class_parser.h"
#include "model/com_decls.h"
#include "model/com_records.h"
#include "model/com_sources.h"
#include "model/com_typelib.h"
#include "reflect_fixture.h"

namespace {

using kxdevhost_tests::ReflectLibrary;

// KX_COMFIXTURE_DIR is expected with forward slashes and no drive, so "Z:" goes in front and every
// '/' becomes '\\': with "/src/fixture", the name "generated/a.h" gives
// "Z:\\src\\fixture\\generated\\a.h". A name may therefore hold subfolders written with '/', as
// the kept files' names do.
std::wstring FixturePath(const std::wstring& name) {
  std::wstring path = L"Z:" + kxsupport::FromUtf8(KX_COMFIXTURE_DIR).value_or(L"") + L"/" + name;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// Binary mode keeps "\r\n" and the type library's bytes as they are. A file that can't be opened
// reads as an empty string, the same as an empty file, so callers have to check for emptiness
// themselves.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// A source with "\n" line ends.
std::wstring Source(const wchar_t* name) {
  std::wstring out;
  // Every '\r' is dropped, not just one before '\n'. A file that is missing or not valid UTF-8
  // gives an empty source here, without an error of its own.
  for (wchar_t c : kxsupport::FromUtf8(ReadBytes(FixturePath(name))).value_or(L""))
    if (c != L'\r') out += c;
  return out;
}

// The text without the banner's date line.
std::string WithoutDate(const std::string& text) {
  // getline takes the "\n" off and the loop puts one back on each line, so texts that differ only
  // in a final line end compare equal. A "\r" stays in the line and still counts. The type library
  // goes through this too, cut at its 0x0A bytes, which does no harm as both sides are cut alike.
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("//\t\t Generated : ", 0) != 0) out += line + "\n";
  return out;
}

// The ids are constants because they go into what is generated: ids made anew on each run would
// make every comparison with the kept files fail. kLibId is used twice, for the server record and
// for the type library writer, and both must get the same value.
const GUID kLibId = {0x6B1F2D40, 0x0C1A, 0x4E55, {0x9A, 0x11, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x01}};
const GUID kAppId = {0x6B1F2D40, 0x0C1A, 0x4E55, {0x9A, 0x11, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x02}};

// One row gives all the names of an object. The name finds the compiled class and later ties its
// declaration to its record; the stem makes the COM names, so "fxdual" becomes CoClass_fxdual,
// Ifxdual and KXFixture.fxdual.
struct FixtureObject {
  const wchar_t* name;
  const wchar_t* stem;
  int interfaceType;
  const wchar_t* clsid;
  const wchar_t* iid;
};
// The order of the rows is the order in which records, selected names and parsed classes are
// added, so moving a row can change the output. n_fxbase is compiled with the others but has no
// row, so it gets no record of its own.
const FixtureObject kObjects[] = {
    {L"n_fxdual", L"fxdual", KXCOM_INTERFACE_DUAL, L"{6B1F2D40-0C1A-4E55-9A11-00000000F011}",
     L"{6B1F2D40-0C1A-4E55-9A11-00000000F012}"},
    {L"n_fxcustom", L"fxcustom", KXCOM_INTERFACE_CUSTOM, L"{6B1F2D40-0C1A-4E55-9A11-00000000F021}",
     L"{6B1F2D40-0C1A-4E55-9A11-00000000F022}"},
    {L"n_fxuser", L"fxuser", KXCOM_INTERFACE_CUSTOM_USERDATA, L"{6B1F2D40-0C1A-4E55-9A11-00000000F031}",
     L"{6B1F2D40-0C1A-4E55-9A11-00000000F032}"},
};

// Every member of the class and of its user ancestors selected.
void SelectAll(KXCOM_GenObjInfo* record, KXIClassDef* classDef) {
  // The loop releases each class it visits, the first one included. This extra reference pays for
  // that, so the caller's own reference to classDef is still good afterwards.
  classDef->AddRef();
  for (KXIClassDef* c = classDef; c;) {
    int system = 0;
    c->GetIsSystemType(&system);
    if (!system) {
      SelectMembers(record, c);
    }
    KXIClassDef* ancestor = nullptr;
    // The ancestor is asked for before c is released, and its reference passes to the next round.
    // For a system type the call is skipped, ancestor stays null and the loop ends there, with
    // nothing selected from that class.
    if (!system) c->GetAncestor(&ancestor);
    c->Release();
    c = ancestor;
  }
}

// The first two names come from the IDL and type library writers, the other eight from the eight
// steps run in the test. A file the generator newly writes needs an entry here, or it is neither
// compared nor deleted and keeps the folder from being removed.
const wchar_t* const kFiles[] = {
    L"kxcomfixture.idl", L"kxcomfixture.tlb",   KXCOM_FILE_GUID,        KXCOM_FILE_INTERFACES, KXCOM_FILE_CLASSES_H,
    KXCOM_FILE_SERVER_H, KXCOM_FILE_SERVER_CPP, KXCOM_FILE_CLASSES_CPP, KXCOM_FILE_UTIL_H,     KXCOM_FILE_RC};

}  // namespace

// Data runs from the compiled classes through the parser's declarations and the object records
// into one KXCOMSourceContext, which every source step reads. All files are written before the
// first is compared.
TEST(ComFixture, TheKeptServerSourcesAreTheGeneratorsOwn) {
  ReflectLibrary library({{L"n_fxcustom.sru", Source(L"n_fxcustom.sru")},
                          {L"n_fxuser.sru", Source(L"n_fxuser.sru")},
                          {L"n_fxbase.sru", Source(L"n_fxbase.sru")},
                          {L"n_fxdual.sru", Source(L"n_fxdual.sru")}});
  // With no buffer the call returns the size needed, or 0 when the variable isn't there. Only its
  // presence counts, so KX_COMFIXTURE_WRITE=0 turns writing on as well.
  const bool write = GetEnvironmentVariableW(L"KX_COMFIXTURE_WRITE", nullptr, 0) > 0;
  const std::wstring folder = kxsupport::FreshTempPath(L"kxcomfix", L"out");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  HMODULE module = GetModuleHandleW(nullptr);  // the test carries the generator's resources

  KXCOM_GenServerInfo server;
  server.serverName.Set(L"kxcomfixture");
  // The file names set here and for the type library below must match the first entries of kFiles,
  // since the comparison looks for them in this folder by those names.
  server.serverFile.Set((folder + L"\\kxcomfixture.dll").c_str());
  server.idlFile.Set((folder + L"\\kxcomfixture.idl").c_str());
  server.comment.Set(L"Korvexstudio COM fixture");
  server.outputDirectory.Set(folder.c_str());
  server.libId = kLibId;
  server.appId = kAppId;
  server.typeLibHelpString.Set(L"Korvexstudio COM fixture");

  KXGLinkedList records;
  std::vector<KXIClassDef*> classes;
  KXIStringList* names = nullptr;
  ASSERT_EQ(CreateKXIStringList(&names), 0);
  auto* parser = new KXCOMClassParser();
  KXGOptions parserOptions;
  SetLongOption(&parserOptions, L"CollapseClassHierarchy", 1);
  SetLongOption(&parserOptions, L"AllowVisualTypes", 1);
  parser->SetOptions(parserOptions);
  for (const FixtureObject& object : kObjects) {
    // Each class found is kept in classes, and its reference is released only at the end, after
    // the parser that worked on it is gone.
    KXIClassDef* c = library.Class(object.name);
    ASSERT_NE(c, nullptr) << kxsupport::Narrow(object.name);
    classes.push_back(c);
    KXCOM_GenObjInfo* record = nullptr;
    const std::wstring stem = object.stem;
    ASSERT_EQ(NewObjInfo(&record, (L"CoClass_" + stem).c_str(), (L"I" + stem).c_str(), object.interfaceType,
                         (L"KXFixture." + stem).c_str(), L"1.0", object.clsid, object.iid, object.name, L"Supported",
                         L"N", 0, 1, 0, 0),
              0);
    SelectAll(record, c);
    records.Add(record);
    KXIString* name = nullptr;
    CreateKXIString(object.name, &name);
    names->Add(name);
    name->Release();
    ASSERT_EQ(parser->Parse(c), 0);
  }

  KXGOptions options;
  SetObjectOption(&options, L"COMOBJ_DATA", &records);
  SetLongOption(&options, L"COLLAPSEHIERARCHY", 1);
  SetLongOption(&options, L"KXLIBTYPE", 1);
  KXCOMSourceContext context;
  context.server = &server;
  context.objects = &records;
  // The context holds the list the parser hands out, and the type library loop walks it too, so
  // the parser is destroyed only after all steps have run.
  context.declarations = parser->GetDeclList();
  context.selectedNames = names;
  context.options = &options;
  context.module = module;

  wchar_t message[1024] = L"";
  EXPECT_EQ(GenerateIdlFile(context, message, 1024), 0) << kxsupport::Narrow(message);
  // The type library, as the build writes it.
  KXCOMTypeLibGenerator* writer = nullptr;
  ASSERT_EQ(CreateKXCOMTypeLibGenerator((folder + L"\\kxcomfixture.tlb").c_str(), L"kxcomfixtureLib", 0, kLibId,
                                        L"Korvexstudio COM fixture", 1, 0, nullptr, 0, &writer),
            0);
  SelectedClassIterator selected(names, parser->GetDeclList(), 0);
  for (KXCOMClassDecl* decl = selected.First(); decl; decl = selected.Next()) {
    KXCOM_GenObjInfo* record = nullptr;
    // Declaration and record are matched by class name, which works because NewObjInfo was given
    // the same object.name that went into the list of selected names.
    ASSERT_EQ(FindObjInfo(&records, KXCOMText(decl->GetName()).c_str(), &record), 0);
    const KXCOMInterfaceEntry& entry = record->interfaces[0];
    EXPECT_EQ(writer->AddInterface(static_cast<KXIClassDef*>(decl->GetTypeDef()), entry.name.Text(), entry.iid, 0,
                                   entry.type, 1, 1, record->variableAccessors, record->refArgsAsVariants, record),
              0);
    EXPECT_EQ(writer->AddCoClass(record->coclassName.Text(), record->clsid, nullptr, 2), 0);
  }
  EXPECT_EQ(writer->Save(), 0);
  writer->Destroy(1);
  // The braced list needs functions of one and the same type, so a step with another signature
  // must be called on its own. EXPECT lets the remaining steps run after a failure, so one run
  // reports them all.
  for (auto step : {GenerateGuidSource, GenerateInterfaceHeader, GenerateClassHeader, GenerateServerHeader,
                    GenerateServerSource, GenerateClassSource, GenerateUtilHeader, GenerateResourceFile})
    EXPECT_EQ(step(context), 0);

  for (const wchar_t* file : kFiles) {
    const std::string made = ReadBytes(folder + L"\\" + file);
    EXPECT_FALSE(made.empty()) << kxsupport::Narrow(file);
    const std::wstring kept = FixturePath(std::wstring(L"generated/") + file);
    // Writing mode copies the bytes whole, date line included, and skips both the comparison and
    // the delete, so the made files stay in the temporary folder.
    if (write) {
      std::ofstream out(kept.c_str(), std::ios::binary);
      out << made;
      continue;
    }
    // A kept file that is missing reads as empty and so fails here. The made file is deleted even
    // after a mismatch; the message of the failure is what remains to look at.
    EXPECT_EQ(WithoutDate(made), WithoutDate(ReadBytes(kept))) << kxsupport::Narrow(file);
    DeleteFileW((folder + L"\\" + file).c_str());
  }
  // RemoveDirectoryW removes only an empty folder, so it comes after the deletes, and its result
  // isn't checked.
  RemoveDirectoryW(folder.c_str());
  parser->Destroy(1);
  names->Release();
  for (KXIClassDef* c : classes) c->Release();
  DeleteObjInfoList(&records);
}
