// The COM generator object through its interfaces: the factory, the parts and their
// answers, the host and object selection, the run, the build output services, the member
// checks of the inspection and the generation report.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "generator/com_generator.h"
#include "generator/com_object_report.h"
#include "generator/tests/com_test_host.h"
#include "kxsystem.h"
#include "model/com_class_parser.h"

namespace {

using comtest::Boxes;
using comtest::Host;
using comtest::NewGenerator;
using comtest::NewRecord;

// Copies the text out and then gives back the reference the caller was handed, so a string passed
// in here must not be used again. It suits the out parameters below, where the getter leaves the
// caller with a string to release.
std::wstring Text(KXIString* string) {
  std::wstring text = doubles::TextOf(string);
  if (string) string->Release();
  return text;
}

TEST(ComGeneratorObject, FactoryPartsAndTheirAnswers) {
  KXIGeneratorFactory* factory = nullptr;
  ASSERT_EQ(KxComCreateFactory(&factory), S_OK);
  KXIUnknown* made = nullptr;
  ASSERT_EQ(factory->CreateGenerator(&made), S_OK);
  EXPECT_EQ(factory->CreateGenerator(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  // The exact 1 only holds if nothing else in the process has a lock open, because the count is
  // read through a free function and not through this factory.
  EXPECT_EQ(KxComLockCount(), 1);
  factory->LockServer(0);
  // One unlock more than there were locks: the count goes 1, 0 and stays at 0 instead of turning
  // negative, so a later lock would still count.
  factory->LockServer(0);
  EXPECT_EQ(KxComLockCount(), 0);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->QueryInterface(IID_KXIGenerator, &none), KX_GEN_FAIL);
  // The factory goes away while the generator it made is still in use, so the generator must not
  // depend on the factory staying alive.
  EXPECT_EQ(factory->Release(), 0u);

  // Every part answers every other, on one count; an unknown id adds no reference.
  KXIGenerator* generator = nullptr;
  ASSERT_EQ(made->QueryInterface(IID_KXIGenerator, reinterpret_cast<void**>(&generator)), S_OK);
  KXIGeneratorDef* def = nullptr;
  KXIGeneratorUI* ui = nullptr;
  KXIGeneratorRunProject* run = nullptr;
  ASSERT_EQ(generator->QueryInterface(IID_KXIGeneratorDef, reinterpret_cast<void**>(&def)), S_OK);
  ASSERT_EQ(def->QueryInterface(IID_KXIGeneratorUI, reinterpret_cast<void**>(&ui)), S_OK);
  ASSERT_EQ(ui->QueryInterface(IID_KXIGeneratorRunProject, reinterpret_cast<void**>(&run)), S_OK);
  KXIUnknown* back = nullptr;
  ASSERT_EQ(run->QueryInterface(IID_KXIUnknown, reinterpret_cast<void**>(&back)), S_OK);
  // COM's identity rule: asking any part for IUnknown must give the same pointer. The cast picks
  // the generator's own IUnknown base, so a part that answered with its own base would fail here.
  EXPECT_EQ(back, static_cast<KXIUnknown*>(generator));
  back->Release();
  // AddRef returns the new count, so taking one off gives the count before the call, and the
  // Release puts it back. Here five references are open (made, generator, def, ui and run), so
  // AddRef gives 6 and before is 5. The refused query must leave it at 5.
  const ULONG before = generator->AddRef() - 1;
  generator->Release();
  EXPECT_EQ(run->QueryInterface(IID_KXIGeneratorHost, &none), KX_GEN_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(generator->AddRef() - 1, before);
  generator->Release();

  GUID id = {};
  EXPECT_EQ(def->GetClassID(&id), S_OK);
  EXPECT_TRUE(IsEqualGUID(id, CLSID_KXCOMGenerator));
  KXIString* name = nullptr;
  def->GetShortName(&name);
  EXPECT_EQ(Text(name), L"COM/COM+");
  def->GetDescription(&name);
  EXPECT_EQ(Text(name), L"Korvexstudio COM/COM+ Component Generator");
  HICON* first = nullptr;
  HICON* second = nullptr;
  ASSERT_EQ(def->GetIcon(&first), S_OK);
  ASSERT_EQ(def->GetIcon(&second), S_OK);
  // Both calls hand out the same HICON pointer, so the icon is shared between callers and is not
  // theirs to destroy.
  EXPECT_EQ(first, second);
  EXPECT_NE(*first, nullptr);

  // The slots without an operation of their own.
  int value = 7;
  EXPECT_EQ(generator->Reserved11(), KX_GEN_FAIL);
  EXPECT_EQ(generator->Reserved12(nullptr), KX_GEN_FAIL);
  struct Slot {
    // The call goes through a member pointer of the interface, so it still reaches the generator's
    // override by virtual dispatch. Six slots with the same signature can then share one check.
    HRESULT (__stdcall KXIGenerator::*call)(int*);
    int stored;
  };
  for (const Slot& slot : {Slot{&KXIGenerator::Reserved13, 0}, Slot{&KXIGenerator::Reserved15, 0},
                           Slot{&KXIGenerator::Reserved16, 1}, Slot{&KXIGenerator::Reserved18, 0},
                           Slot{&KXIGenerator::Reserved21, 0}, Slot{&KXIGenerator::IsImplementingInterface, 0}}) {
    // Put back to 7 each round, a value no slot stores. Otherwise the 0 left by one slot would
    // pass for the answer of the next.
    value = 7;
    EXPECT_EQ((generator->*slot.call)(&value), S_OK);
    EXPECT_EQ(value, slot.stored);
  }
  EXPECT_EQ(ui->Reserved5(nullptr, nullptr), KX_GEN_FAIL);
  value = 7;
  EXPECT_EQ(ui->IsPagesModified(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(run->Debug(), KX_GEN_FAIL);
  uint8_t flag = 7;
  EXPECT_EQ(run->GetRunFlag(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  // Starts as a non-null junk pointer, so the null below proves that the call wrote it. A
  // generator with no title set succeeds with a null string rather than failing, and callers have
  // to allow for that.
  KXIString* title = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(generator->GetStatusText(&title), S_OK);
  EXPECT_EQ(title, nullptr);

  run->Release();
  ui->Release();
  def->Release();
  generator->Release();
  // Four releases above and this one match the five references taken, so the count reaches exactly
  // 0. A part with its own count, or a reference leaked by a refused query, would show here.
  EXPECT_EQ(made->Release(), 0u);
}

TEST(ComGeneratorObject, HostLibrariesAndObjectSelection) {
  Host host;
  doubles::Type order(L"n_order", KXI_CATEGORY_CLASS);
  doubles::Type customer(L"uo_customer", KXI_CATEGORY_CLASS);
  KXICOMGeneratorImpl* g = NewGenerator();
  EXPECT_EQ(g->SetObjects(nullptr, 0), KX_GEN_FAIL);  // no host

  // The list is split at the semicolon into one entry per library, in the order given.
  host.application.libraryList = L"C:\\a\\one.kxl;C:\\b\\two.kxl";
  ASSERT_EQ(g->SetHost(&host), S_OK);
  ASSERT_EQ(g->libraryCount, 2);
  EXPECT_STREQ(g->libraries[1].path.Text(), L"C:\\b\\two.kxl");
  EXPECT_EQ(g->libraries[0].value, 1);
  host.application.libraryList = L"";
  ASSERT_EQ(g->SetHost(&host), S_OK);
  // An empty list still leaves one entry, not none. The count drops from 2 to 1, which also shows
  // that setting a host again replaces the earlier libraries instead of adding to them.
  EXPECT_EQ(g->libraryCount, 1);

  KXIClassDef* both[] = {&order, &customer};
  ASSERT_EQ(g->SetObjects(both, 2), S_OK);
  ASSERT_EQ(g->objects.GetCount(), 2);
  KXCOM_GenObjInfo* record = nullptr;
  ASSERT_EQ(FindObjInfo(&g->objects, L"uo_customer", &record), S_OK);
  // The default ProgID drops the uo_ prefix: uo_customer becomes KX170.customer. The n_ prefix
  // stays, as the status report test below expects KX170.n_order.
  EXPECT_STREQ(record->progId.Text(), L"KX170.customer");
  // A class already selected keeps its record and class id.
  record->clsid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  KXIClassDef* one[] = {&customer};
  // The array is the whole new selection, not an addition: n_order is missing from it and so loses
  // its record.
  ASSERT_EQ(g->SetObjects(one, 1), S_OK);
  KXCOM_GenObjInfo* kept = nullptr;
  // The upper-case name finds the record too, so the lookup ignores case. The pointer comparison
  // that follows shows it is the very same record and not a copy with equal fields.
  ASSERT_EQ(FindObjInfo(&g->objects, L"UO_CUSTOMER", &kept), S_OK);
  EXPECT_EQ(kept, record);
  EXPECT_EQ(g->objects.GetCount(), 1);
  // n_order had no class id: no warning. Removing uo_customer, which had one, warns.
  for (const std::wstring& line : host.lines) EXPECT_EQ(line.find(L"no longer selected"), std::wstring::npos);
  // The same call failed at the top of the test for want of a host. With one it is valid and
  // empties the selection.
  ASSERT_EQ(g->SetObjects(nullptr, 0), S_OK);
  EXPECT_EQ(g->objects.GetCount(), 0);
  ASSERT_FALSE(host.lines.empty());
  EXPECT_NE(host.lines.back().find(L"uo_customer"), std::wstring::npos);
  // rfind with position 0 can only match at the start, so this is a "starts with" test. The
  // warning reaches the host as an error line.
  EXPECT_EQ(host.lines.back().rfind(L"error ", 0), 0u);

  // Reset keeps the objects and the deployment's result, clears the other step results.
  g->stepResults[KXCOM_STEP_SERVER] = 2;
  g->stepResults[KXCOM_STEP_DEPLOY] = 1;
  g->server->comment.Set(L"old");
  ASSERT_EQ(g->NewProject(), S_OK);
  EXPECT_EQ(g->stepResults[KXCOM_STEP_SERVER], 0);
  EXPECT_EQ(g->stepResults[KXCOM_STEP_DEPLOY], 1);
  EXPECT_STREQ(g->server->comment.Text(), L"");
  // The host is a local of this test, so the generator lets go of it before its own release.
  g->SetHost(nullptr);
  g->Release();
}

TEST(ComGeneratorObject, RuntimeFolderIsTheLoadedRuntimesFolder) {
  KXICOMGeneratorImpl* g = NewGenerator();
  wchar_t folder[300];
  // Leaves no terminator anywhere in the buffer, so the string built from it below is only right
  // if the call ends its text itself.
  wmemset(folder, L'x', 300);
  ASSERT_EQ(g->GetRuntimeFolder(folder, 300), S_OK);
  std::wstring text = folder;
  ASSERT_FALSE(text.empty());
  // The trailing backslash is part of the contract: callers append a file or folder name directly,
  // as the next check does.
  EXPECT_EQ(text.back(), L'\\');
  EXPECT_EQ(GetFileAttributesW((text + L"kxruntime.dll").c_str()) != INVALID_FILE_ATTRIBUTES, true);
  g->Release();
}

TEST(ComGeneratorObject, RunRefusesEmptyQuotedAndMissingApplications) {
  Boxes boxes;
  KXICOMGeneratorImpl* g = NewGenerator();
  struct Case {
    const wchar_t* application;
    const wchar_t* shown;
  };
  // An application of blanks only counts as empty. A name with quotes inside is treated as one
  // file name and not split into a program and its arguments, so it ends in the same launch error
  // as a missing file.
  for (const Case& c :
       {Case{L"   ", L"Run Project Error|The application executable file name cannot be empty"},
        Case{L"C:\\no\\such.exe", L"Run Project Error|Error launching \"C:\\no\\such.exe\"."},
        Case{L"C:\\x.exe\" /evil \"", L"Run Project Error|Error launching \"C:\\x.exe\" /evil \"\"."}}) {
    boxes.shown.clear();
    g->runSettings->application->SetText(c.application);
    // Run answers 0 for a refused start as well. The failure is told only by the box, and exactly
    // one box is expected for each case.
    EXPECT_EQ(g->runPart.Run(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Only the start is compared, as more text may follow the launch error.
    EXPECT_EQ(boxes.shown[0].rfind(c.shown, 0), 0u) << boxes.shown[0];
  }
  g->Release();
}

TEST(ComGeneratorObject, OutputServicesFlattenAndIndent) {
  Host host;
  KXICOMGeneratorImpl* g = NewGenerator();
  g->SetHost(&host);
  // Drops what setting the host may have recorded, because the whole list is compared at the end.
  host.lines.clear();
  // Tab, carriage return and line feed each become one blank, so the line end in the middle gives
  // two: "a b  c".
  g->OutputMessage(L"a\tb\r\nc");
  g->OutputMessage(L"bad", L"");
  // The block is cut at its line ends. The empty first line is skipped, each line gets four
  // blanks, and a tab adds eight more, so "second" stands after twelve. The last piece has no line
  // end and is not put out, so a caller must close its final line.
  g->OutputBlock(L"\r\nfirst\r\n\tsecond\r\nlast without end");
  g->SetStatusTitle(L"Generating");
  g->ShowStatus(L"Parsing");
  const std::wstring indent(4, L' ');
  const std::vector<std::wstring> expected = {L"output a b  c",
                                              L"error bad|",
                                              L"output " + indent + L"first",
                                              L"output " + indent + indent + indent + L"second",
                                              L"title",
                                              L"status Parsing"};
  EXPECT_EQ(host.lines, expected);
  KXIString* title = nullptr;
  g->GetStatusText(&title);
  // The title is returned, not the later status "Parsing": the two are kept apart.
  EXPECT_EQ(Text(title), L"Generating");
  g->SetHost(nullptr);
  EXPECT_EQ(g->ShowStatus(L"x"), KX_GEN_FAIL);
  // Without a host an error is a box.
  Boxes boxes;
  g->ReportError(nullptr, L"text", L"caption", MB_ICONERROR);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], L"caption|text");
  g->Release();
}

// A class that is a structure.
struct Structure : doubles::Type {
  using doubles::Type::Type;
  // The category stays that of a class, so this answer is all that tells the checks they have a
  // structure.
  HRESULT __stdcall GetIsStructure(int* out) override { return doubles::Answer(out, 1); }
};

TEST(ComInspection, TypeAndVariableChecks) {
  doubles::Type any(L"any", KXI_CATEGORY_SIMPLE), number(L"long", KXI_CATEGORY_SIMPLE);
  doubles::Type color(L"color", KXI_CATEGORY_ENUMERATION);
  Structure point(L"s_point", KXI_CATEGORY_CLASS);
  doubles::Type resultset(L"ResultSet", KXI_CATEGORY_CLASS), window(L"window", KXI_CATEGORY_CLASS);
  doubles::Type powerobject(L"nonvisualobject", KXI_CATEGORY_CLASS), user(L"n_user", KXI_CATEGORY_CLASS);
  // Being a system class does not decide the matter alone: ResultSet is accepted below while
  // nonvisualobject, marked the same way, is refused.
  resultset.system = 1;
  powerobject.system = 1;
  window.visual = 1;
  struct Case {
    doubles::Type* type;
    int dual;
    HRESULT result;
    const wchar_t* text;
  };
  // The dual flag changes both result and text: a structure is refused with 1 and accepted with 0,
  // while an enumeration is refused either way but is named only with 1. 'any' fails with the same
  // text in both.
  for (const Case& c :
       {Case{&any, 1, KX_GEN_FAIL, L"'any'"}, Case{&any, 0, KX_GEN_FAIL, L"'any'"}, Case{&number, 1, S_OK, L""},
        Case{&color, 1, KX_GEN_FAIL, L"'enumerated type'"}, Case{&color, 0, KX_GEN_FAIL, L""},
        Case{&point, 1, KX_GEN_FAIL, L"'structure'"}, Case{&point, 0, S_OK, L""}, Case{&resultset, 1, S_OK, L""},
        Case{&powerobject, 1, KX_GEN_FAIL, L"'nonvisualobject'"}, Case{&window, 0, KX_GEN_FAIL, L"'window'"},
        Case{&user, 1, S_OK, L""}}) {
    SCOPED_TRACE(c.type->name);
    std::wstring text;
    // Starts at 1 so that the 0 expected after a refusal proves the check cleared it.
    int notice = 1;
    EXPECT_EQ(KxComCheckType(c.type, c.dual, &text, &notice), c.result);
    EXPECT_EQ(text, c.text);
    if (c.result != S_OK) {
      EXPECT_EQ(notice, 0);
    }
  }

  doubles::Variable plain, protectedWrite, anyVariable;
  plain.type = &number;
  protectedWrite.type = &number;
  protectedWrite.write = KXI_ACCESS_PROTECTED;
  anyVariable.type = &any;
  std::wstring text;
  int notice = 0;
  EXPECT_EQ(KxComCheckVariable(&plain, 1, &text, &notice), S_OK);
  // A failure result with notice set is a remark, not a refusal: the variable stays usable without
  // its put method. Callers must look at both values, since 'any' below gives the same result with
  // notice 0.
  EXPECT_EQ(KxComCheckVariable(&protectedWrite, 1, &text, &notice), KX_GEN_FAIL);
  EXPECT_EQ(text, L"no write access, a 'put' method will not be generated ");
  EXPECT_EQ(notice, 1);
  text.clear();
  EXPECT_EQ(KxComCheckVariable(&anyVariable, 0, &text, &notice), KX_GEN_FAIL);
  EXPECT_EQ(text, L"'any'");
  EXPECT_EQ(notice, 0);

  doubles::Script script;
  script.name = L"of_total";
  script.returnType = &number;
  doubles::Variable anyArgument;
  anyArgument.type = &any;
  script.arguments = {&plain, &anyArgument};
  // The text still holds "'any'" from the variable check, yet only the function's message is
  // expected, so this check starts its text afresh. The passing call below likewise leaves it
  // empty.
  EXPECT_EQ(KxComCheckFunction(&script, 1, &text, &notice), KX_GEN_FAIL);
  EXPECT_EQ(text, L"\t\tIllegal COM/COM+ Type: 'any' arg type for function: 'of_total'\r\n");
  EXPECT_EQ(notice, 0);
  script.arguments = {&plain};
  EXPECT_EQ(KxComCheckFunction(&script, 1, &text, &notice), S_OK);
  EXPECT_EQ(text, L"");
}

TEST(ComInspection, InspectionMarksMembersAndWritesTheReport) {
  doubles::Type number(L"long", KXI_CATEGORY_SIMPLE), any(L"any", KXI_CATEGORY_SIMPLE);
  doubles::Type order(L"n_order", KXI_CATEGORY_CLASS);
  doubles::Variable total, loose, guarded;
  total.name = L"total";
  total.type = &number;
  loose.name = L"loose";
  loose.type = &any;
  guarded.name = L"guarded";
  guarded.type = &number;
  guarded.write = KXI_ACCESS_PROTECTED;
  order.variables = {&total, &loose, &guarded};
  doubles::Script sum, first, second, wild;
  for (doubles::Script* script : {&sum, &first, &second, &wild}) script->returnType = &number;
  sum.name = L"of_sum";
  first.name = L"of_twice";
  first.signature = L"LL";
  second.name = L"of_twice";
  // Same name, other signature: this makes of_twice overloaded. The report then has one line for
  // each of the two scripts.
  second.signature = L"LS";
  wild.name = L"of_wild";
  wild.returnType = &any;
  order.scripts = {&sum, &first, &second, &wild};

  // A new generator each round keeps the report and the selections of the first round out of the
  // second. The class doubles are only read and can be shared.
  for (int omit : {0, 1}) {
    SCOPED_TRACE(omit);
    KXICOMGeneratorImpl* g = NewGenerator();
    KXCOM_GenObjInfo* record = NewRecord(L"n_order");
    record->omitUnsupported = omit;
    g->objects.Add(record);
    ASSERT_EQ(g->parser->Parse(&order), S_OK);
    // Omitting turns the result into success although both sections still read FAILED. The members
    // left out are the same in both rounds; only the result and the added remarks differ.
    EXPECT_EQ(KxComInspectObjects(*g), omit ? S_OK : KX_GEN_FAIL);
    const std::wstring omitted = omit ? L". ** These variables will be omitted from the interface. **" : L"";
    const std::wstring omittedFunctions = omit ? L". ** These functions will be omitted from the interface. **" : L"";
    // The two blanks before "for variable: 'guarded'" are intended: the check's text ends in one
    // and the report adds another.
    const std::wstring expected =
        L"\r\nn_order\r\n\tInstance variables:\r\n"
        L"\t\tIllegal COM/COM+ Type: 'any' for variable: 'loose'\r\n"
        L"\t\tNOTICE: no write access, a 'put' method will not be generated  for variable: 'guarded'\r\n"
        L"\tInstance Variables: FAILED" +
        omitted +
        L"\r\n\r\n\tFunctions:\r\n"
        L"\t\tIllegal COM/COM+ Type: overloaded function: 'of_twice'\r\n"
        L"\t\tIllegal COM/COM+ Type: overloaded function: 'of_twice'\r\n"
        L"\t\tIllegal COM/COM+ Type: 'any' return type for function: 'of_wild'\r\n"
        L"\tFunctions: FAILED" +
        omittedFunctions + L"\r\n";
    EXPECT_EQ(std::wstring(g->reportText), expected);
    EXPECT_EQ(GetSelection(&record->selectedVariables, &total), 1);
    EXPECT_EQ(GetSelection(&record->selectedVariables, &loose), 0);
    // The notice about the missing put method does not cost the variable its place, whereas
    // 'loose' of type any is dropped.
    EXPECT_EQ(GetSelection(&record->selectedVariables, &guarded), 1);
    EXPECT_EQ(GetSelection(&record->selectedScripts, &sum), 1);
    EXPECT_EQ(GetSelection(&record->selectedScripts, &first), 0);
    EXPECT_EQ(GetSelection(&record->selectedScripts, &wild), 0);
    g->Release();
  }
}

TEST(ComInspection, StatusReportTableAndResults) {
  Host host;
  KXICOMGeneratorImpl* g = NewGenerator();
  g->SetHost(&host);
  doubles::Type order(L"n_order", KXI_CATEGORY_CLASS), gone(L"n_gone", KXI_CATEGORY_CLASS);
  KXIClassDef* classes[] = {&order, &gone};
  g->SetObjects(classes, 2);
  KXCOM_GenObjInfo* removed = nullptr;
  FindObjInfo(&g->objects, L"n_gone", &removed);
  // Leaves n_gone among the selected classes without a record, which the report must survive.
  // Remove only takes the record out of the list, so the test deletes it.
  g->objects.Remove(removed);
  delete removed;
  g->server->serverFile.Set(L"C:\\out\\server1.dll");
  g->server->idlFile.Set(L"C:\\out\\server1.idl");
  g->server->comment.Set(L"the comment");

  KXIString* report = nullptr;
  // The parameter is declared as int* but receives a KXIString pointer, hence the cast. The caller
  // owns the string, and Text releases it.
  ASSERT_EQ(g->GetProjectStatus(reinterpret_cast<int*>(&report)), S_OK);
  const std::wstring never = Text(report);
  EXPECT_EQ(never.rfind(L"********** COM/COM+ Project Options **********\r\n\r\nComponent Server File Name:  "
                        L"C:\\out\\server1.dll\r\n\r\nInterface Definition File Name:\tC:\\out\\server1.idl\r\n\r\n"
                        L"Comment :\r\n\r\nthe comment\r\n\r\nObject\t\t\t",
                        0),
            0u);
  // Cells are filled with blanks to a multiple of eight before the tabs, so n_order takes 8
  // characters and KX170.n_order, with 13, takes 16. A class without a record shows its name
  // alone.
  EXPECT_NE(never.find(L"\r\nn_order \t\t\tCoClass_n_order \t\tKX170.n_order   \t\t\t1.0     \tdual    \t\tIn_order"),
            std::wstring::npos);
  EXPECT_NE(never.find(L"\r\nn_gone  \t\t\t"), std::wstring::npos);
  EXPECT_EQ(never.find(L"Generation Report"), std::wstring::npos);

  // A built project adds the report text, which is never cut, and the step results.
  std::wstring long_text(20000, L'r');
  g->AppendReport(long_text.c_str());
  // A step result of 2 reads as succeeded and 1 as failed. The registration result is never set
  // here but was asked for by registerAfterBuild, so it is reported as failed too.
  g->stepResults[KXCOM_STEP_INSPECTION] = 2;
  g->stepResults[KXCOM_STEP_IDL] = 1;
  g->stepResults[KXCOM_STEP_SERVER] = 2;
  g->registerAfterBuild = 1;
  ASSERT_EQ(g->GetProjectStatus(reinterpret_cast<int*>(&report)), S_OK);
  const std::wstring built = Text(report);
  EXPECT_NE(
      built.find(L"OBJECT INSPECTION RESULTS:\r\n" + long_text +
                 L"\r\nBUILD RESULTS:\r\n\r\nIDL File Generation: "
                 L" failed\r\n\r\nComponent Server Build: succeeded\r\n\r\nComponent Server Registration: failed\r\n"),
      std::wstring::npos);
  EXPECT_EQ(g->GetProjectStatus(nullptr), KX_GEN_FAIL);

  host.lines.clear();
  // Removes the long text but not the step results, so the build lines expected below still come
  // from the values set above.
  g->ClearReport();
  g->AppendReport(L"\r\nn_order\r\n\tFunctions: PASSED\r\n");
  KxComShowGenerationResults(*g);
  const std::wstring indent(4, L' ');
  // Failed steps go out as error lines and the rest as plain output, so the host can tell them
  // apart. The report text is indented as OutputBlock does it: four blanks, and twelve for a line
  // with a tab.
  const std::vector<std::wstring> expected = {L"output Generation Results:",
                                              L"output " + indent + L"OBJECT INSPECTION RESULTS: ",
                                              L"output " + indent + L"n_order",
                                              L"output " + indent + indent + indent + L"Functions: PASSED",
                                              L"output " + indent + L"BUILD RESULTS: ",
                                              L"error " + indent + L"IDL File Generation: failed|",
                                              L"output " + indent + L"Component Server Build: succeeded",
                                              L"error " + indent + L"Component Server Registration: failed|"};
  EXPECT_EQ(host.lines, expected);
  g->SetHost(nullptr);
  g->Release();
}

}  // namespace
