// The managed generator base's object: its interface answers and count, the 35 positions of
// its main table and the fixed answers of the other tables, launching the project's
// application and the run settings' storage.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "test_generator.h"

using mgtest::TestGenerator;

namespace {

// The cast selects the KXIGenerator part of the object, whose first word points to its virtual
// function table. Another base's part would lead to another table.
void** MainTable(TestGenerator* generator) { return *reinterpret_cast<void***>(static_cast<KXIGenerator*>(generator)); }

struct UIHost : gentest::Counted<KXIGeneratorUIHost> {
  HRESULT __stdcall SetModified(int) override { return 0; }
};

// Nothing checks the requested type against the slot. The caller must give the right calling
// convention and parameters, or the call corrupts the stack or the registers.
template <class Function>
Function Slot(void** table, int position) {
  return reinterpret_cast<Function>(table[position]);
}

TEST(BaseObject, InterfacesAnswerTheObjectOrItsPartsAndCountSixteenBits) {
  // Allocated with new because the last Release destroys the object; the flag outlives it and can
  // still be read afterwards.
  TestGenerator* generator = new TestGenerator;
  bool destroyed = false;
  generator->destroyed = &destroyed;
  EXPECT_EQ(generator->AddRef(), 1u);
  // With several interface bases, each part has an address of its own. The table pins down which
  // part answers each identifier, with IID_KXIUnknown answered by the KXIGenerator part.
  const struct {
    const GUID* iid;
    void* part;
  } cases[] = {
      {&IID_KXIUnknown, static_cast<KXIGenerator*>(generator)},
      {&IID_KXIGenerator, static_cast<KXIGenerator*>(generator)},
      {&IID_KXIGeneratorDef, static_cast<KXIGeneratorDef*>(generator)},
      {&IID_KXIGeneratorRunProject, static_cast<KXIGeneratorRunProject*>(generator)},
      {&IID_KXIGeneratorUI, static_cast<KXIGeneratorUI*>(generator)},
      {&IID_KXIGeneratorMessage, static_cast<KXIGeneratorMessage*>(generator)},
  };
  for (const auto& entry : cases) {
    void* out = nullptr;
    ASSERT_EQ(generator->QueryInterface(*entry.iid, &out), 0);
    EXPECT_EQ(out, entry.part);
    // One reference from the AddRef above and one from QueryInterface. The Release that follows
    // brings the count back to 1 for the next case.
    EXPECT_EQ(generator->m_references, 2);
    static_cast<KXIUnknown*>(out)->Release();
  }
  for (const GUID* refused : {&IID_KXIGeneratorFactory, &IID_KXIGenerator2, &IID_KXIGeneratorHost}) {
    // The made-up pointer shows that a refusal leaves the out value as it was, unlike the usual
    // COM rule of setting it to null. Callers can't test the pointer instead of the result.
    void* out = reinterpret_cast<void*>(0x77);
    EXPECT_EQ(generator->QueryInterface(*refused, &out), KX_GEN_FAIL);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x77));
  }
  EXPECT_EQ(generator->QueryInterface(IID_KXIUnknown, nullptr), KX_GEN_FAIL);
  // The count is 16 bits wide: 0xFFFF more references wrap it to 0 without destroying.
  for (int i = 0; i < 0xFFFF; ++i) generator->AddRef();
  EXPECT_EQ(generator->m_references, 0);
  EXPECT_FALSE(destroyed);
  // The count stands at 0 after the wrap, so it is put back to 1; one Release then reaches 0 by
  // counting down, which is what destroys the object.
  generator->m_references = 1;
  EXPECT_EQ(generator->Release(), 0u);
  EXPECT_TRUE(destroyed);
}

// Calls go through table positions and not through names, so adding, removing or reordering a
// virtual function in the interface makes this test fail or crash even where the rest still
// compiles.
TEST(BaseObject, MainTableHoldsTheBaseOperationsAtPositions23To34) {
  gentest::MemoryStream stream;
  TestGenerator* generator = new TestGenerator;
  generator->AddRef();
  void** table = MainTable(generator);

  // 12-22: the reserved slots' fixed answers, out values preset to 77.
  typedef HRESULT(__stdcall * ValueSlot)(void*, void*);
  typedef HRESULT(__stdcall * OutSlot)(void*, int*);
  typedef HRESULT(__stdcall * PairSlot)(void*, void*, int*);
  // An out of 77 means the slot must leave the value alone, as position 15 does while failing; 0
  // means it must write. Position 14 takes one more argument and is called on its own below, and
  // 17 is not called here.
  const struct {
    int position;
    HRESULT result;
    int out;  // -1: the slot takes a value, not an out
  } reserved[] = {{12, KX_GEN_FAIL, -1},
                  {13, 0, 0},
                  {15, KX_GEN_FAIL, 77},
                  {16, 0, 0},
                  {18, 0, 0},
                  {19, 0, 0},
                  {20, 0, -1},
                  {21, 0, 0},
                  {22, 0, 0}};
  for (const auto& entry : reserved) {
    int value = 77;
    const HRESULT result = entry.out < 0 ? Slot<ValueSlot>(table, entry.position)(generator, &value)
                                         : Slot<OutSlot>(table, entry.position)(generator, &value);
    EXPECT_EQ(result, entry.result) << entry.position;
    if (entry.out >= 0) {
      EXPECT_EQ(value, entry.out) << entry.position;
    }
  }
  int pairValue = 77;
  EXPECT_EQ(Slot<PairSlot>(table, 14)(generator, nullptr, &pairValue), KX_GEN_FAIL);

  // 23-34: the base's own operations, called as the positions give them.
  typedef void(__thiscall * BuildSlot)(void*, KXIGeneratorBaseImpl*);
  typedef void(__thiscall * VoidSlot)(void*);
  typedef void(__thiscall * PathSlot)(void*, CKX_String*);
  typedef KXMGMacro*(__thiscall * MacroSlot)(void*, int*);
  typedef int(__thiscall * IntSlot)(void*);
  typedef int(__thiscall * RunSlot)(void*, HWND, void*);
  typedef void*(__thiscall * PointerSlot)(void*);
  typedef HRESULT(__thiscall * ResultSlot)(void*);
  typedef void(__thiscall * DeleteSlot)(void*, unsigned);
  // The slots expect the address of the KXIGenerator part. They take void*, which would accept any
  // other address without a conversion, so the cast is made here once.
  KXIGenerator* self = generator;
  Slot<BuildSlot>(table, 23)(self, generator);
  Slot<VoidSlot>(table, 24)(self);
  // The path starts as "x" so that the empty text checked next can only come from the slot having
  // written it.
  CKX_String path(L"x");
  Slot<PathSlot>(table, 25)(self, &path);
  EXPECT_STREQ(path.GetText(), L"");
  // The base's GetMacros (the test generator keeps it) gives none and leaves the count.
  int count = 5;
  EXPECT_EQ(Slot<MacroSlot>(table, 26)(self, &count), nullptr);
  EXPECT_EQ(count, 5);
  // 9 is neither of the usual yes and no values, so it shows that the answer is passed on
  // unchanged.
  generator->valid = 9;
  EXPECT_EQ(Slot<IntSlot>(table, 28)(self), 9);
  // The window handle is a made-up value that only has to pass through the call.
  EXPECT_EQ(Slot<RunSlot>(table, 29)(self, HWND(0x10), nullptr), 0);
  EXPECT_EQ(Slot<PointerSlot>(table, 30)(self), &generator->settingsRecord);
  // Positions 31 to 33 are called before 34 on purpose: 34 creates the property sheet, and the
  // first two answers hold only while there is none.
  EXPECT_EQ(Slot<ResultSlot>(table, 31)(self), KX_GEN_FAIL);  // no sheet yet
  EXPECT_EQ(Slot<ResultSlot>(table, 32)(self), KX_GEN_FAIL);  // no sheet window
  EXPECT_EQ(Slot<ResultSlot>(table, 33)(self), 0);            // no objects: SetObjects(none)
  EXPECT_EQ(generator->objectsCalls, 1);
  Slot<PointerSlot>(table, 34)(self);
  EXPECT_NE(generator->m_propertySheet, nullptr);
  // The log proves that each position reached the intended function, in call order. Positions 26
  // and 30 to 33 leave no entry in it.
  EXPECT_EQ(generator->calls,
            (std::vector<std::wstring>{L"DoBuild self", L"ShowBuildLog", L"GetDeployLogPath", L"ValidateProject",
                                       L"RunApplication", L"CreatePropertySheet"}));
  bool destroyed = false;
  generator->destroyed = &destroyed;
  // Position 27 is the deleting destructor, and the argument 1 tells it to free the memory as
  // well. It comes last because the object is gone afterwards.
  Slot<DeleteSlot>(table, 27)(self, 1);
  EXPECT_TRUE(destroyed);
}

TEST(BaseObject, NewGeneratorAnswersTheFixedDefaults) {
  TestGenerator generator;
  int modified = 77;
  EXPECT_EQ(generator.IsModified(&modified), 0);
  EXPECT_EQ(modified, 0);
  // This out value is a single byte, unlike the int of IsModified. The result is 1 even though the
  // flag is written as 0, so the two must not be confused.
  uint8_t canRun = 77;
  EXPECT_EQ(generator.GetRunFlag(&canRun), 1);
  EXPECT_EQ(canRun, 0);
  EXPECT_EQ(generator.Debug(), 1);
  EXPECT_EQ(generator.RunThird(), 1);
  EXPECT_EQ(generator.Run(), 1);
  // After the run calls the recorded settings pointer is the generator's own record, the same one
  // that position 30 of the main table returns.
  EXPECT_EQ(generator.runSettings, &generator.settingsRecord);

  // The user-interface table.
  int value = 77;
  EXPECT_EQ(generator.Reserved5(nullptr, nullptr), KX_GEN_FAIL);
  EXPECT_EQ(generator.Reserved6(), 0);
  EXPECT_EQ(generator.Notify(nullptr), 0);
  EXPECT_EQ(generator.Reserved8(&value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(generator.Reserved9(), 0);
  // Set back to 77 before each check, so a 0 left by the previous call can't pass for a fresh
  // write.
  value = 77;
  EXPECT_EQ(generator.Reserved12(nullptr, nullptr, nullptr, nullptr, &value, nullptr), 0);
  EXPECT_EQ(value, 0);
  value = 77;
  EXPECT_EQ(generator.IsPagesModified(&value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(generator.Reserved14(), 0);
  EXPECT_EQ(generator.Apply(), KX_GEN_FAIL);  // no sheet window
  EXPECT_EQ(generator.ResizePages(), 0);
  // Null outs are refused or ignored, never written.
  EXPECT_EQ(generator.Reserved13(nullptr), 0);
  EXPECT_EQ(generator.IsModified(nullptr), 0);
  EXPECT_EQ(generator.GetRunFlag(nullptr), 1);
}

TEST(BaseObject, ResultReferenceHostAndUserInterfaceHostAreHeld) {
  gentest::Host host;
  UIHost uiHost;
  gentest::Counted<KXIUnknown> result;
  {
    TestGenerator generator;
    EXPECT_EQ(generator.GetStatusText(nullptr), KX_GEN_FAIL);
    // With no result held the call still succeeds and replaces the made-up pointer with null, so
    // callers must test the pointer as well as the result.
    KXIString* out = reinterpret_cast<KXIString*>(0x77);
    EXPECT_EQ(generator.GetStatusText(&out), 0);
    EXPECT_EQ(out, nullptr);
    // The field is set directly, so the reference it owns is added by hand. The count then runs 1
    // for the object itself, 2 with the field and 3 with the pointer GetStatusText hands out.
    generator.m_result = &result;
    result.AddRef();
    EXPECT_EQ(generator.GetStatusText(&out), 0);
    EXPECT_EQ(static_cast<void*>(out), &result);
    EXPECT_EQ(result.references, 3);
    result.Release();
    // Starting a new project drops the held result: the count was 2 after the Release above and is
    // 1 again here.
    EXPECT_EQ(generator.NewProject(), 0);
    EXPECT_EQ(generator.m_result, nullptr);
    EXPECT_EQ(result.references, 1);

    EXPECT_EQ(generator.SetHost(&host), 0);
    EXPECT_EQ(generator.SetChangeSink(&uiHost), 0);
    EXPECT_EQ(host.references, 2);
    EXPECT_EQ(uiHost.references, 2);
    EXPECT_EQ(generator.GetPageUIHost(), &uiHost);
    // This host is destroyed at the end of the block, before the generator declared ahead of it.
    // The first host is therefore set again below, so the generator never holds a destroyed one.
    gentest::Host other;
    generator.SetHost(&other);
    EXPECT_EQ(host.references, 1);
    EXPECT_EQ(other.references, 2);
    generator.SetHost(&host);
    EXPECT_EQ(other.references, 1);
    EXPECT_EQ(generator.OutputText(L"line"), 0);
    EXPECT_EQ(host.lines, std::vector<std::wstring>{L"status line"});
  }
  // The generator has been destroyed with the block, and both hosts are back to their own single
  // reference, so its destructor gave up what it held.
  EXPECT_EQ(host.references, 1);
  EXPECT_EQ(uiHost.references, 1);
  TestGenerator hostless;
  EXPECT_EQ(hostless.OutputText(L"line"), KX_GEN_FAIL);
}

TEST(BaseObject, MacrosKeepTheirCountAndReleaseTheirTexts) {
  KXMGMacro* macros = KXIGeneratorBaseImpl::NewMacros(2);
  ASSERT_NE(macros, nullptr);
  CreateKXIString(L"${AssemblyName}", &macros[0].name);
  CreateKXIString(L"svc.dll", &macros[0].value);
  // Unfilled entries are null, and freeing the array below has to cope with this one.
  EXPECT_EQ(macros[1].name, nullptr);
  KXIString* kept = macros[0].name;
  // The extra reference keeps the string alive past FreeMacros. The count goes from 2 to 1 there,
  // and the last Release gives 0, which shows the array gave up exactly one reference.
  kept->AddRef();
  KXIGeneratorBaseImpl::FreeMacros(macros);
  EXPECT_EQ(kept->Release(), 0u);
  KXIGeneratorBaseImpl::FreeMacros(nullptr);
}

TEST(BaseObject, LaunchApplicationRefusesAnEmptyNameAndTellsAFailedStart) {
  // Captures the message boxes as "title|text", so the test can compare them without anyone having
  // to close a window.
  gentest::Boxes boxes;
  TestGenerator generator;
  KXGRunSettings* run = generator.m_runSettings;
  // The null case must stay first: it leaves the application field untouched, and the later cases
  // fill that field. The second case shows that a name made only of blanks counts as empty.
  const struct {
    const wchar_t* application;
    int launched;
    std::wstring box;
  } cases[] = {
      {nullptr, 0, L"Run Project Error|The application executable file name cannot be empty."},
      {L"   ", 0, L"Run Project Error|The application executable file name cannot be empty."},
      {L"C:\\no\\such\\program.exe", 0,
       L"Run Project Error|Error launching \"C:\\no\\such\\program.exe\".\r\nCheck whether the application "
       L"executable file exists and is a valid executable file."},
  };
  for (const auto& entry : cases) {
    boxes.shown.clear();
    if (entry.application) mgtest::SetRunText(run->application, entry.application);
    EXPECT_EQ(generator.LaunchApplication(), entry.launched);
    EXPECT_EQ(boxes.shown, std::vector<std::wstring>{entry.box});
  }
}

TEST(BaseObject, LaunchApplicationStartsTheProgramWithItsArgumentsInTheStartFolder) {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const std::wstring marker = std::wstring(folder) + L"\\launched.txt";
  // A marker left by an earlier run would satisfy the final check without any program having
  // started.
  DeleteFileW(marker.c_str());
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  TestGenerator generator;
  mgtest::SetRunText(generator.m_runSettings->application, (std::wstring(system) + L"\\cmd.exe").c_str());
  // The redirect names no folder, so the marker is created in the started program's current
  // folder, which startIn sets.
  mgtest::SetRunText(generator.m_runSettings->arguments, L"/c echo ran> launched.txt");
  mgtest::SetRunText(generator.m_runSettings->startIn, folder);
  gentest::Boxes boxes;
  ASSERT_EQ(generator.LaunchApplication(), 1);
  EXPECT_TRUE(boxes.shown.empty());
  // The launch returns without waiting for the program to end, so the marker is polled for up to
  // 600 times 50 ms, about 30 seconds.
  for (int i = 0; i < 600 && GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  EXPECT_NE(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(BaseObject, RunSettingsRoundTripUnderTheProjectNameAndDefaultTheStartFolder) {
  SyIdeContext* ide = KxsHostCreate(0);
  ASSERT_NE(ide, nullptr);
  gentest::MemoryStream stream;
  // A name of its own, so no earlier run's values are found.
  GUID unique = {};
  CoCreateGuid(&unique);
  wchar_t name[64] = {};
  StringFromGUID2(unique, name, 64);
  stream.projectName = std::wstring(L"mgbase_run_") + name;
  {
    // Without a target file both calls answer 0 and do nothing, not even filling in the default
    // start folder.
    TestGenerator noTarget;
    EXPECT_EQ(noTarget.LoadRunSettings(&stream), 0);
    EXPECT_EQ(noTarget.SaveRunSettings(&stream), 0);
    EXPECT_EQ(noTarget.m_runSettings->startIn, nullptr);
  }
  TestGenerator generator;
  // The target fields are filled by hand in place of opening a target. The file lets the settings
  // be stored, and the folder is the default for startIn.
  wcscpy(generator.m_targetFile, L"C:\\work\\app\\app.kxt");
  wcscpy(generator.m_targetFolder, L"C:\\work\\app");
  // The answer 0 means nothing was found, yet the start folder has been defaulted, so a caller
  // can't take 0 to mean that the settings are unchanged.
  EXPECT_EQ(generator.LoadRunSettings(&stream), 0);  // nothing stored yet
  EXPECT_EQ(mgtest::RunText(generator.m_runSettings->startIn), L"C:\\work\\app");

  mgtest::SetRunText(generator.m_runSettings->application, L"C:\\work\\app\\bin\\run.exe");
  mgtest::SetRunText(generator.m_runSettings->arguments, L"-x \"y\"");
  // Differs from the target folder, so the value read back below can't be mistaken for the
  // default.
  mgtest::SetRunText(generator.m_runSettings->startIn, L"C:\\work\\app\\data");
  EXPECT_EQ(generator.SaveRunSettings(&stream), 1);

  // A fresh generator holds none of these values, so whatever it reports must have come from the
  // store.
  TestGenerator reader;
  wcscpy(reader.m_targetFile, generator.m_targetFile);
  wcscpy(reader.m_targetFolder, generator.m_targetFolder);
  EXPECT_EQ(reader.LoadRunSettings(&stream), 1);
  EXPECT_EQ(mgtest::RunText(reader.m_runSettings->application), L"C:\\work\\app\\bin\\run.exe");
  EXPECT_EQ(mgtest::RunText(reader.m_runSettings->arguments), L"-x \"y\"");
  EXPECT_EQ(mgtest::RunText(reader.m_runSettings->startIn), L"C:\\work\\app\\data");
  const std::wstring key = std::wstring(RtGetRegistryRoot()) + L"\\ProjectRunInfo\\" + stream.projectName;
  // A stored project without its start folder: read, the start folder the target folder.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"StartIn");
  TestGenerator partial;
  wcscpy(partial.m_targetFile, generator.m_targetFile);
  wcscpy(partial.m_targetFolder, generator.m_targetFolder);
  EXPECT_EQ(partial.LoadRunSettings(&stream), 1);
  EXPECT_EQ(mgtest::RunText(partial.m_runSettings->application), L"C:\\work\\app\\bin\\run.exe");
  EXPECT_EQ(mgtest::RunText(partial.m_runSettings->startIn), L"C:\\work\\app");
  // The values live in the current user's registry and outlast the process. The checks since the
  // host was created are EXPECTs, which don't end the test, so a failed one doesn't skip this
  // removal.
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  KxsHostDestroy();
}

}  // namespace
