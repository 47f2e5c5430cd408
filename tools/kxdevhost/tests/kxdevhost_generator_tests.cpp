// The generator family's objects of the development core: the class-name iterator over a
// library's objects of one class (through kxdevhost --classnames and the exports), and
// the build error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_groups.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using kxdevhost_tests::Lines;

// A library with the entries given (name, UTF-16 text with its terminator).
class GeneratorLibrary : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& f : files_) DeleteFileW(f.c_str());
  }
  std::wstring Library(const wchar_t* name, const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
    const std::wstring path = kxsupport::FreshTempPath(L"kxgen", name);
    files_.push_back(path);
    EXPECT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    EXPECT_NE(lib, nullptr);
    for (const auto& [name, text] : entries) {
      EXPECT_EQ(KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
      KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    return path;
  }
  std::vector<std::wstring> files_;
};

std::wstring Object(const std::wstring& name, const std::wstring& ancestor) {
  return L"global type " + name + L" from " + ancestor + L"\r\nend type\r\n";
}

Lines ClassNames(const std::wstring& library, const std::wstring& cls) {
  kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", {L"--classnames", library, cls});
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return kxdevhost_tests::SplitLines(run.out);
}

}  // namespace

// Names come grouped by kind in the fixed order (".win" after ".udo" whatever the
// library's order), without extension; only entries of the object kinds are visited
// (source entries alone give nothing), an object counts for its ancestors' classes, the
// class name is compared without regard to case, and a library that does not open gives
// no iterator.
TEST_F(GeneratorLibrary, ClassNamesByKindAndAncestry) {
  const std::wstring objects = Library(L"objects.kxl", {
                                                           {L"w_main.win", L""},
                                                           {L"w_main.srw", Object(L"w_main", L"window")},
                                                           {L"u_base.udo", L""},
                                                           {L"u_base.sru", Object(L"u_base", L"nonvisualobject")},
                                                           {L"u_child.udo", L""},
                                                           {L"u_child.sru", Object(L"u_child", L"u_base")},
                                                           {L"u_visual.udo", L""},
                                                           {L"u_visual.sru", Object(L"u_visual", L"userobject")},
                                                       });
  const std::wstring sources = Library(L"sources.kxl", {{L"u_only.sru", Object(L"u_only", L"nonvisualobject")},
                                                        {L"w_only.srw", Object(L"w_only", L"window")}});
  struct Case {
    std::wstring library, cls;
    Lines lines;
  } cases[] = {
      {objects, L"NonVisualObject", {"u_base", "u_child", "count 2"}},
      {objects, L"u_base", {"u_base", "u_child", "count 2"}},
      {objects, L"UserObject", {"u_visual", "count 1"}},
      {objects, L"WINDOW", {"w_main", "count 1"}},
      {objects, L"Application", {"count 0"}},
      {sources, L"NonVisualObject", {"count 0"}},
      {L"C:\\kxgen\\missing.kxl", L"Window", {"none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.cls + L" " + c.library));
    EXPECT_EQ(ClassNames(c.library, c.cls), c.lines);
  }
}

// The iterator's protocol on a list built in this process: First on an empty list, Next
// past the end (it stays there), a clone past the end on the last name, the clone's own
// count, and the build error's references.
TEST_F(GeneratorLibrary, IteratorCloneAndBuildError) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  RtSetSessionMode(session, RT_MODE_DEVELOP);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* compiler = cm_init_script_compiler(session, RtSessionPool(session), nullptr, &signOn, &signOff, 0);
  ASSERT_NE(compiler, nullptr);
  const std::wstring path = Library(L"one.kxl", {{L"u_a.udo", L""}, {L"u_a.sru", Object(L"u_a", L"nonvisualobject")}});
  KXIString* lib = nullptr;
  KXIString* cls = nullptr;
  KXIString* none = nullptr;
  ASSERT_EQ(CreateKXIString(path.c_str(), &lib), S_OK);
  ASSERT_EQ(CreateKXIString(L"Window", &cls), S_OK);
  ASSERT_EQ(CreateKXIString(L"C:\\kxgen\\missing.kxl", &none), S_OK);

  KXIClassNameIterator* missing = reinterpret_cast<KXIClassNameIterator*>(1);
  EXPECT_EQ(CreateKXIClassNameIterator(cls, none, &missing), S_OK);
  EXPECT_EQ(missing, nullptr);

  KXIClassNameIterator* empty = nullptr;
  ASSERT_EQ(CreateKXIClassNameIterator(cls, lib, &empty), S_OK);
  ASSERT_NE(empty, nullptr);
  KXIString* name = nullptr;
  uint32_t count = 9;
  EXPECT_EQ(empty->First(&name), KX_GEN_FAIL);
  EXPECT_EQ(empty->Next(&name), KX_GEN_FAIL);
  EXPECT_EQ(empty->Count(&count), S_OK);
  EXPECT_EQ(count, 0u);
  KXIUnknown* unknown = nullptr;
  EXPECT_EQ(empty->QueryInterface(IID_KXIUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown->Release(), 1u);
  void* other = reinterpret_cast<void*>(7);
  EXPECT_EQ(empty->QueryInterface(IID_KXIBuildError, &other), KX_GEN_FAIL);
  EXPECT_EQ(other, reinterpret_cast<void*>(7));
  EXPECT_EQ(empty->Release(), 0u);

  // A clone of an iterator whose cursor went past the end: on the last name, with its
  // own count, alive after the first is released.
  cls->SetText(L"NonVisualObject");
  KXIClassNameIterator* it = nullptr;
  ASSERT_EQ(CreateKXIClassNameIterator(cls, lib, &it), S_OK);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->Count(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(it->Next(&name), KX_GEN_FAIL);
  EXPECT_EQ(it->Next(&name), KX_GEN_FAIL);
  KXIClassNameIterator* copy = nullptr;
  ASSERT_EQ(it->Clone(&copy), S_OK);
  EXPECT_EQ(it->Release(), 0u);
  EXPECT_EQ(copy->Count(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(copy->Next(&name), KX_GEN_FAIL);  // the cursor was on the last name
  EXPECT_EQ(copy->First(&name), S_OK);
  const wchar_t* text = nullptr;
  name->GetText(&text);
  EXPECT_STREQ(text, L"u_a");
  name->Release();
  EXPECT_EQ(copy->Release(), 0u);

  // A build error holds its message and host; without a message GetMessage gives null.
  KXIBuildError* error = reinterpret_cast<KXIBuildError*>(1);
  EXPECT_EQ(CreateKXIBuildError(lib, nullptr, &error), KX_GEN_FAIL);
  EXPECT_EQ(error, nullptr);
  ASSERT_EQ(CreateKXIBuildError(nullptr, none, &error), S_OK);
  KXIString* message = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(error->GetMessage(&message), S_OK);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(error->GetMessage(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(error->Release(), 0u);
  ASSERT_EQ(CreateKXIBuildError(lib, none, &error), S_OK);
  EXPECT_EQ(lib->AddRef(), 3u);  // the test's, the error's and this one
  lib->Release();
  EXPECT_EQ(error->GetMessage(&message), S_OK);
  EXPECT_EQ(message, lib);
  message->Release();
  EXPECT_EQ(error->QueryInterface(IID_KXIClassNameIterator, &other), KX_GEN_FAIL);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(error->Release(), 0u);
  EXPECT_EQ(lib->Release(), 0u);
  EXPECT_EQ(none->Release(), 0u);
  EXPECT_EQ(cls->Release(), 0u);
  cm_terminate(compiler);
  RtSessionDestroy(session);
}

namespace {

// A host giving the build services a session.
class Site final : public KXISessionSite {
 public:
  explicit Site(RtSession* session) : session_(session) {}
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXISessionSite)) return KX_GEN_FAIL;
    AddRef();
    *object = static_cast<KXISessionSite*>(this);
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }
  HRESULT __stdcall GetContext(void** context) override {
    *context = nullptr;
    return S_OK;
  }
  HRESULT __stdcall GetSession(RtSession** session) override {
    *session = session_;
    return session_ ? S_OK : KX_GEN_FAIL;
  }
  ULONG references_ = 1;

 private:
  RtSession* session_;
};

std::wstring Text(KXIString* s) {
  const wchar_t* text = nullptr;
  std::wstring out = s && s->GetText(&text) == S_OK ? text : L"(null)";
  if (s) s->Release();
  return out;
}

}  // namespace

// The factory's refusals, the setters' answers, the link kind and platform bits, the
// working folder from TEMP, TMP or "\", and the resource file cleared by the first
// initialization.
TEST(BuildServices, FactoryAndSettings) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* compiler = cm_init_script_compiler(session, RtSessionPool(session), nullptr, &signOn, &signOff, 0);
  Site site(session), empty(nullptr);
  KXIBuildServices* services = reinterpret_cast<KXIBuildServices*>(1);
  EXPECT_EQ(CreateKXIBuildServices(&site, &IID_KXIBuildServices, &services), KX_GEN_FAIL);
  EXPECT_EQ(services, nullptr);
  EXPECT_EQ(CreateKXIBuildServices(&empty, &CLSID_KXICPPBuildServices, &services), KX_GEN_FAIL);
  EXPECT_EQ(CreateKXIBuildServices(&site, &CLSID_KXICPPBuildServices, nullptr), KX_GEN_FAIL);
  ASSERT_EQ(CreateKXIBuildServices(&site, &CLSID_KXICPPBuildServices, &services), S_OK);
  EXPECT_EQ(site.references_, 2u);
  KXICPPLinker* linker = nullptr;
  KXICPPSourceCompiler* source = nullptr;
  ASSERT_EQ(services->QueryInterface(IID_KXICPPLinker, reinterpret_cast<void**>(&linker)), S_OK);
  ASSERT_EQ(services->QueryInterface(IID_KXICPPSourceCompiler, reinterpret_cast<void**>(&source)), S_OK);

  int value = -1;
  EXPECT_EQ(linker->GetLinkKind(&value), KX_GEN_FAIL);
  struct KindCase {
    int set, get;
    HRESULT result;
  } kinds[] = {{0, 0, S_OK}, {2, 2, S_OK}, {1, 1, S_OK}, {7, -1, KX_GEN_FAIL}};
  for (const KindCase& c : kinds) {
    linker->SetLinkKind(c.set);
    value = -1;
    EXPECT_EQ(linker->GetLinkKind(&value), c.result) << c.set;
    EXPECT_EQ(value, c.get) << c.set;
  }
  for (const auto& [set, get] : std::vector<std::pair<int, int>>{{3, 3}, {5, 5}, {1, 1}, {2, 0}, {4, 4}}) {
    linker->SetPlatform(set);
    linker->GetPlatform(&value);
    EXPECT_EQ(value, get) << set;
  }
  for (const auto& [set, get] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 0}}) {
    source->SetOptimization(set);
    source->GetOptimization(&value);
    EXPECT_EQ(value, get) << set;
  }

  KXIString* folder = nullptr;
  CreateKXIString(L"C:\\build", &folder);
  EXPECT_EQ(linker->SetWorkingFolder(folder), S_OK);
  EXPECT_EQ(linker->SetWorkingFolder(folder), KX_GEN_FAIL);
  EXPECT_EQ(Text((linker->GetWorkingFolder(&folder), folder)), L"C:\\build");
  folder->Release();

  // The working folder a build makes without one: "\" with TEMP and TMP unset. No link
  // kind is set (7 cleared them), so the initialization stops before the native compiler.
  KXIString* output = nullptr;
  KXIString* resource = nullptr;
  CreateKXIString(L"x", &output);
  CreateKXIString(L"x.rc", &resource);
  linker->SetOutputName(output);
  linker->SetWorkingFolder(nullptr);
  EXPECT_EQ(linker->SetResourceFile(resource), S_OK);
  EXPECT_EQ(Text((linker->GetResourceFile(&resource), resource)), L"x.rc");
  char temp[MAX_PATH] = {}, tmp[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
  SetEnvironmentVariableA("TEMP", nullptr);
  SetEnvironmentVariableA("TMP", nullptr);
  KXIBuildError* error = nullptr;
  EXPECT_EQ(source->Compile(output, &error), KX_GEN_FAIL);
  EXPECT_EQ(Text((error->GetMessage(&resource), resource)), L"Compiler initialization failed");
  error->Release();
  SetEnvironmentVariableA("TEMP", temp);
  SetEnvironmentVariableA("TMP", tmp);
  EXPECT_EQ(Text((linker->GetWorkingFolder(&folder), folder)), L"\\");
  resource = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(linker->GetResourceFile(&resource), KX_GEN_FAIL);
  EXPECT_EQ(resource, nullptr);
  output->Release();

  linker->Release();
  source->Release();
  EXPECT_EQ(services->Release(), 0u);
  EXPECT_EQ(site.references_, 1u);
  if (compiler) cm_terminate(compiler);
  RtSessionDestroy(session);
}

namespace {

// A session of its own with the script compiler bound, current on this thread, over the
// library list given.
class FreshSession {
 public:
  explicit FreshSession(const std::vector<std::wstring>& libraries) {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    if (!session_) return;
    RtSetSessionMode(session_, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, &signOn, &signOff, 0);
    std::vector<const wchar_t*> paths;
    for (const std::wstring& library : libraries) paths.push_back(library.c_str());
    RtSetLibraryList(session_, paths.data(), static_cast<int>(paths.size()));
  }
  ~FreshSession() {
    if (compiler_) cm_terminate(compiler_);
    if (session_) RtSessionDestroy(session_);
  }
  RtSession* get() const { return compiler_ ? session_ : nullptr; }

 private:
  RtSession* session_ = nullptr;
  cm_context* compiler_ = nullptr;
};

}  // namespace

// Entries that list before their ancestors: the first question a fresh session is asked
// about one loads the ancestors it needs from the library list first (two levels here, and
// one from the list's other library), so the answer is the same as once they are loaded.
// An ancestor in no library of the list, or a class that is not an ancestor, answers 0.
TEST_F(GeneratorLibrary, EntryOfClassBeforeItsAncestors) {
  const std::wstring chain = Library(L"chain.kxl", {
                                                       {L"n_a.udo", L""},
                                                       {L"n_a.sru", Object(L"n_a", L"n_b")},
                                                       {L"n_b.udo", L""},
                                                       {L"n_b.sru", Object(L"n_b", L"n_c")},
                                                       {L"n_c.udo", L""},
                                                       {L"n_c.sru", Object(L"n_c", L"nonvisualobject")},
                                                       {L"n_far.udo", L""},
                                                       {L"n_far.sru", Object(L"n_far", L"n_near")},
                                                       {L"n_lost.udo", L""},
                                                       {L"n_lost.sru", Object(L"n_lost", L"n_missing")},
                                                   });
  const std::wstring other =
      Library(L"other.kxl", {{L"n_near.udo", L""}, {L"n_near.sru", Object(L"n_near", L"nonvisualobject")}});
  struct Case {
    const wchar_t* entry;
    const wchar_t* cls;
    int answer;
  } cases[] = {
      {L"n_a.udo", L"NonVisualObject", 1},
      {L"n_a.udo", L"N_C", 1},
      {L"n_a.udo", L"n_b", 1},
      {L"n_b.udo", L"n_a", 0},
      {L"n_far.udo", L"n_near", 1},
      {L"n_far.udo", L"NonVisualObject", 1},
      {L"n_lost.udo", L"NonVisualObject", 0},
      {L"n_a.udo", L"Window", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(std::wstring(c.entry) + L" " + c.cls));
    FreshSession fresh({chain, other});
    ASSERT_NE(fresh.get(), nullptr);
    EXPECT_EQ(RtEntryIsOfClass(fresh.get(), chain.c_str(), c.cls, c.entry), c.answer);
    EXPECT_EQ(RtEntryIsOfClass(fresh.get(), chain.c_str(), c.cls, c.entry), c.answer);  // asked again, loaded
  }

  // The iterator's first list in a fresh session holds every descendant, in the library's
  // order, the same as its second.
  FreshSession fresh({chain, other});
  ASSERT_NE(fresh.get(), nullptr);
  KXIString* lib = nullptr;
  KXIString* cls = nullptr;
  ASSERT_EQ(CreateKXIString(chain.c_str(), &lib), S_OK);
  ASSERT_EQ(CreateKXIString(L"NonVisualObject", &cls), S_OK);
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    KXIClassNameIterator* it = nullptr;
    ASSERT_EQ(CreateKXIClassNameIterator(cls, lib, &it), S_OK);
    ASSERT_NE(it, nullptr);
    std::vector<std::wstring> names;
    KXIString* name = nullptr;
    for (HRESULT hr = it->First(&name); hr == S_OK; hr = it->Next(&name)) {
      const wchar_t* text = nullptr;
      name->GetText(&text);
      names.push_back(text ? text : L"");
      name->Release();
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"n_a", L"n_b", L"n_c", L"n_far"}));
    EXPECT_EQ(it->Release(), 0u);
  }
  EXPECT_EQ(lib->Release(), 0u);
  EXPECT_EQ(cls->Release(), 0u);
}
