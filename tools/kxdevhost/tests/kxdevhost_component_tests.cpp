// The component builder over the generator double (kxgendouble.dll, registered in the
// run-time's generator registry below a key of this test's own): project entries of
// every form and their failure kinds, the library check, builds with their messages,
// run and debug, build overrides, and damaged entries. In process, on an IDE context of
// kxsystem's host API.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_propset.h"
#include "kxdevcore/kxdevcore_component.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"

namespace {

using Lines = std::vector<std::string>;

constexpr wchar_t kDoubleId[] = L"{D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE01}";
constexpr wchar_t kExecutableId[] = L"{70E5D400-94BA-11D0-98A8-00805F8A0DA5}";
constexpr wchar_t kAnyExpectedId[] = L"{2AB2376B-D545-43D5-8373-0F9B4D90C771}";
constexpr wchar_t kUncheckedId[] = L"{1B1DCEE1-E514-11D1-B30A-006008925BD4}";
constexpr wchar_t kUnknownId[] = L"{D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE02}";

Lines g_lines;

void __stdcall Collect(const wchar_t* text) { g_lines.push_back("gen: " + kxsupport::Narrow(text)); }

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_STATUS) g_lines.push_back("status " + kxsupport::Narrow(text2 ? text2 : L""));
  if (event == KXS_EVENT_OUTPUT)
    g_lines.push_back("output " + kxsupport::Narrow(text1 ? text1 : L"") + "|" +
                      kxsupport::Narrow(text2 ? text2 : L""));
}

std::wstring Block(const std::wstring& lines, const std::wstring& tag = L"GENBC") {
  wchar_t count[16];
  swprintf(count, 16, L"%08d", static_cast<int>(lines.size()));
  return tag + count + (tag == L"GENUI" ? L"\t" : L"\r\n") + lines;
}
std::wstring Header(const std::wstring& id) { return L"GeneratorID:" + id; }
std::wstring LibLine(const std::wstring& path) { return L"L\t" + path + L"\r\n"; }
std::wstring ObjLine(const std::wstring& name) { return L"O\t" + name + L"\r\n"; }

std::string Bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

class IKcStrings {
 public:
  ~IKcStrings() {
    for (IKcString* s : made_) s->Release();
  }
  // A string object of the text, null for null.
  IKcString* operator()(const wchar_t* text) {
    if (!text) return nullptr;
    IKcString* s = nullptr;
    KcStringCreate(text, &s);
    made_.push_back(s);
    return s;
  }

 private:
  std::vector<IKcString*> made_;
};

class ComponentBuilder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = KxsHostCreate(0);
    root_ = L"Software\\KxComponentTests\\" + std::to_wstring(GetCurrentProcessId());
    RtSetRegistryRoot(root_.c_str());
    const std::wstring path = kxsupport::ProgramDir() + L"kxgendouble.dll";
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    auto sink = reinterpret_cast<void(__stdcall*)(void(__stdcall*)(const wchar_t*))>(
        reinterpret_cast<void*>(GetProcAddress(module, "KxGenDoubleSetSink")));
    ASSERT_NE(sink, nullptr);
    sink(Collect);
    KXIGeneratorRegistry* registry = nullptr;
    ASSERT_EQ(CreateKXIGeneratorRegistry(&registry), S_OK);
    KXIString* file = nullptr;
    CreateKXIString(path.c_str(), &file);
    for (const wchar_t* id : {kDoubleId, kExecutableId, kAnyExpectedId, kUncheckedId}) {
      GUID clsid{};
      ASSERT_TRUE(RtGuidFromString(id, &clsid));
      EXPECT_EQ(registry->Register(clsid, 0, file), S_OK);
    }
    file->Release();
    registry->Release();
  }
  static void TearDownTestSuite() {
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    KxsHostDestroy();
  }
  void SetUp() override {
    g_lines.clear();
    KxsHostSetMode(0);
    KxsHostSetListener(Listen, nullptr);
    KxsHostReportStatus(0);
  }
  void TearDown() override {
    SetList({});
    for (const std::wstring& f : files_) DeleteFileW(f.c_str());
  }

  static void SetList(const std::vector<std::wstring>& paths) {
    std::vector<const wchar_t*> list;
    for (const std::wstring& p : paths) list.push_back(p.c_str());
    RtSetLibraryList(context_->session, list.data(), static_cast<int>(list.size()));
  }

  // A library with "proj.srj" (the bytes given; none when `entry` is null) and the
  // objects u_a and u_b.
  std::wstring Library(const std::string* entry, const wchar_t* name = L"comp.kxl") {
    const std::wstring path = kxsupport::FreshTempPath(L"kxcomp", name);
    files_.push_back(path);
    EXPECT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    std::vector<std::pair<std::wstring, std::string>> entries = {
        {L"u_a.sru", Bytes(L"global type u_a from nonvisualobject\r\nend type\r\n")}, {L"u_b.udo", "x"}};
    if (entry) entries.push_back({L"proj.srj", *entry});
    for (const auto& [entryName, body] : entries) {
      EXPECT_EQ(KcLibEntryOpen(lib, entryName.c_str(), KC_LIB_READWRITE, nullptr), 0);
      if (!body.empty()) KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size()));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    return path;
  }
  std::wstring Library(const std::wstring& text) {
    const std::string bytes = Bytes(text);
    return Library(&bytes);
  }

  ICA_ComponentBuilder* NewBuilder() {
    ICA_ComponentBuilder* builder = nullptr;
    EXPECT_EQ(
        KX_CreateComponentBuilder(context_->services, IID_ICA_ComponentBuilder, reinterpret_cast<void**>(&builder)),
        S_OK);
    return builder;
  }

  struct Loaded {
    HRESULT hr;
    int status;
  };
  Loaded Load(ICA_ComponentBuilder* builder, const std::wstring& library, const wchar_t* expected = nullptr,
              const wchar_t* object = nullptr, IKX_PropertySet* overrides = nullptr) {
    IKcStrings s;
    int status = -1;
    const HRESULT hr = builder->LoadProject(s(library.c_str()), s(L"proj"), s(expected), s(object), overrides, &status);
    return {hr, status};
  }
  Loaded LoadOnce(const std::wstring& library, const wchar_t* expected = nullptr, const wchar_t* object = nullptr) {
    ICA_ComponentBuilder* builder = NewBuilder();
    const Loaded loaded = Load(builder, library, expected, object);
    builder->Release();
    return loaded;
  }

  static SyIdeContext* context_;
  static std::wstring root_;
  std::vector<std::wstring> files_;
};

SyIdeContext* ComponentBuilder::context_ = nullptr;
std::wstring ComponentBuilder::root_;

const std::wstring kObjects = ObjLine(L"u_a") + ObjLine(L"u_b") + ObjLine(L"u_missing");

}  // namespace

// What the generator is handed for each form of entry: the objects of the build list
// that the library list holds, its class id, and its data read from the stream's origin
// (offset 0 for an "EXE:" entry, the whole entry); a class id in lower case, a "GENUI"
// block with its one separator character, and the last characters found from the end at
// a position counted from the entry's start.
TEST_F(ComponentBuilder, EntryFormsReachTheGenerator) {
  std::wstring lower = kDoubleId;
  for (wchar_t& c : lower) c = towlower(c);
  const std::wstring exe = L"EXE:executable settings";
  struct Case {
    const char* what;
    std::wstring entry;
    Lines lines;
  } cases[] = {
      {"header and build list",
       Header(kDoubleId) + Block(kObjects) + L"data",
       {"gen: generator init", "gen: generator objects 2 u_a u_b",
        "gen: generator classid {D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE01}", "gen: generator load data",
        "gen: generator tail " + std::to_string(2 * (50 + 15 + kObjects.size() + 4) - 4) + " ta"}},
      {"lower-case id, older block",
       Header(lower) + Block(ObjLine(L"u_a"), L"GENUI") + L"xy",
       {"gen: generator init", "gen: generator objects 1 u_a",
        "gen: generator classid {D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE01}", "gen: generator load xy",
        "gen: generator tail " + std::to_string(2 * (50 + 14 + 7 + 2) - 4) + " xy"}},
      {"executable entry",
       exe,
       {"gen: generator init", "gen: generator objects 0",
        "gen: generator classid {70E5D400-94BA-11D0-98A8-00805F8A0DA5}",
        "gen: generator load " + kxsupport::Narrow(exe),
        "gen: generator tail " + std::to_string(2 * exe.size() - 4) + " gs"}},
      {"empty build list, no data",
       Header(kDoubleId) + Block(L""),
       {"gen: generator init", "gen: generator objects 0",
        "gen: generator classid {D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE01}", "gen: generator load "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring library = Library(c.entry);
    SetList({library});
    g_lines.clear();
    const Loaded loaded = LoadOnce(library);
    EXPECT_EQ(loaded.hr, S_OK);
    EXPECT_EQ(loaded.status, -1);
    EXPECT_EQ(g_lines, c.lines);
  }
}

// The failure kinds, and the loads that the expected id, the object filter and the
// library check let through.
TEST_F(ComponentBuilder, LoadFailureKinds) {
  const std::string none;
  const std::wstring listed = Library(&none, L"listed.kxl");  // a second library of the list
  const std::wstring folder = listed.substr(0, listed.rfind(L'\\'));
  const std::wstring file = listed.substr(listed.rfind(L'\\') + 1);
  const std::wstring parent = folder.substr(0, folder.rfind(L'\\'));
  const std::wstring inner = folder.substr(folder.rfind(L'\\') + 1);
  const std::wstring long259(259, L'p');
  const std::wstring withLib = Header(kDoubleId) + Block(LibLine(listed) + ObjLine(L"u_a"));
  const std::string shortExe = Bytes(L"EXE:abcdefg") + "x";  // 23 bytes
  struct Case {
    const char* what;
    const std::string* bytes;
    std::wstring entry;
    const wchar_t* expected;
    const wchar_t* object;
    HRESULT hr;
    int status;
  } cases[] = {
      {"no entry", nullptr, L"", nullptr, nullptr, E_FAIL, 0},
      {"23 bytes beginning EXE:", &shortExe, L"", nullptr, nullptr, E_FAIL, 0},
      {"no header", nullptr, L"Project without a header line", nullptr, nullptr, E_FAIL, 1},
      {"header cut short", nullptr, Header(kDoubleId).substr(0, 40), nullptr, nullptr, E_FAIL, 0},
      {"other expected id", nullptr, withLib, kUnknownId, nullptr, E_FAIL, 1},
      {"expected id in other case", nullptr, withLib, L"{d0b1e000-5a1e-4c0d-9e11-00a0c0ffee01}", nullptr, S_OK, -1},
      {"any expected id passes", nullptr, Header(kAnyExpectedId) + Block(L""), kUnknownId, nullptr, S_OK, -1},
      {"unregistered generator", nullptr, Header(kUnknownId) + Block(L""), nullptr, nullptr, E_FAIL, 2},
      {"not a class id", nullptr, Header(L"{" + std::wstring(36, L'z') + L"}"), nullptr, nullptr, E_FAIL, 2},
      {"unknown block tag", nullptr, Header(kDoubleId) + L"GENXX00000000\r\n", nullptr, nullptr, E_FAIL, 0},
      {"count beyond the entry", nullptr, Header(kDoubleId) + L"GENBC00000040\r\n" + ObjLine(L"u_a"), nullptr, nullptr,
       E_FAIL, 0},
      {"negative count", nullptr, Header(kDoubleId) + L"GENBC-0000001\r\n" + ObjLine(L"u_a"), nullptr, nullptr, E_FAIL,
       0},
      {"block cut in its digits", nullptr, Header(kDoubleId) + L"GENBC0000", nullptr, nullptr, E_FAIL, 0},
      {"object of the project", nullptr, withLib, nullptr, L"U_A", S_OK, -1},
      {"object not of the project", nullptr, withLib, nullptr, L"u_b", E_FAIL, 3},
      {"object with an empty list", nullptr, Header(kDoubleId) + Block(L""), nullptr, L"u_a", E_FAIL, 3},
      {"object of an executable entry", nullptr, L"EXE:the executable's data", nullptr, L"u_zz", S_OK, -1},
      {"library not listed", nullptr, Header(kDoubleId) + Block(LibLine(L"C:\\elsewhere\\x.kxl")), nullptr, nullptr,
       E_FAIL, 4},
      {"unchecked generator", nullptr, Header(kUncheckedId) + Block(LibLine(L"C:\\elsewhere\\x.kxl")), nullptr, nullptr,
       S_OK, -1},
      {"bare file name", nullptr, Header(kDoubleId) + Block(LibLine(file)), nullptr, nullptr, S_OK, -1},
      {"parent steps", nullptr, Header(kDoubleId) + Block(LibLine(L"..\\..\\" + inner + L"\\" + file)), nullptr,
       nullptr, S_OK, -1},
      {"parent steps, other folder", nullptr, Header(kDoubleId) + Block(LibLine(L"..\\other\\" + file)), nullptr,
       nullptr, E_FAIL, 4},
      {"suffix longer than the entry", nullptr,
       Header(kDoubleId) + Block(LibLine(L"x\\" + parent + L"\\" + inner + L"\\" + file)), nullptr, nullptr, E_FAIL, 4},
      {"path cut to 259", nullptr, Header(kDoubleId) + Block(LibLine(long259 + L"qq")), nullptr, nullptr, S_OK, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring library = c.bytes ? Library(c.bytes) : c.entry.empty() ? Library(nullptr) : Library(c.entry);
    SetList({library, listed, long259});
    const Loaded loaded = LoadOnce(library, c.expected, c.object);
    EXPECT_EQ(loaded.hr, c.hr);
    EXPECT_EQ(loaded.status, c.status);
  }
}

// A failed build hands out min(maximum, count) messages and reports them all; with mode
// bit 0x2000 the message interface's messages replace them, otherwise it shows its own.
// The host shows the build's status texts in the status bar, or in workspace mode as lines
// of the "Default" tab ending with "Done.".
TEST_F(ComponentBuilder, BuildMessagesAndHostOutput) {
  const std::wstring library = Library(Header(kDoubleId) + Block(ObjLine(L"u_a")));
  SetList({library});
  struct Case {
    uint32_t mode;
    int maximum, count;
    std::vector<std::string> messages;
    Lines lines;
  } cases[] = {
      {0,
       10,
       12,
       {"m01", "m02", "m03", "m04", "m05", "m06", "m07", "m08", "m09", "m10"},
       {"status building the double", "status status of the double", "gen: generator build",
        "gen: generator show messages"}},
      {0x2000,
       10,
       2,
       {"x01", "x02"},
       {"status building the double", "status status of the double", "gen: generator build"}},
      {0x31,
       0,
       12,
       {},
       {"output Default|building the double", "output Default|building the double",
        "output Default|status of the double", "output Default|Done.", "gen: generator build",
        "gen: generator show messages"}},
  };
  KxsHostReportStatus(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    KxsHostSetMode(c.mode);
    ICA_ComponentBuilder* builder = NewBuilder();
    ASSERT_EQ(Load(builder, library).hr, S_OK);
    g_lines.clear();
    std::vector<IKcString*> slots(12, nullptr);
    int count = -1;
    EXPECT_EQ(builder->Build(c.maximum, slots.data(), &count), KX_GEN_FAIL);
    EXPECT_EQ(count, c.count);
    std::vector<std::string> messages;
    for (IKcString* s : slots) {
      if (!s) continue;
      const wchar_t* text = nullptr;
      s->GetText(&text);
      messages.push_back(kxsupport::Narrow(text));
      s->Release();
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(g_lines, c.lines);
    builder->Release();
  }
}

// Run, debug, the run flag and the third run operation through the run interface; every
// operation refused before a load; the factory's refusals.
TEST_F(ComponentBuilder, RunDebugAndRefusals) {
  ICA_ComponentBuilder* builder = NewBuilder();
  int flag = -1, count = -1;
  IKcString* slot = nullptr;
  EXPECT_EQ(builder->Build(1, &slot, &count), E_FAIL);
  EXPECT_EQ(builder->Run(), E_FAIL);
  EXPECT_EQ(builder->Debug(), E_FAIL);
  EXPECT_EQ(builder->RunThird(1, &slot, &count), E_FAIL);
  EXPECT_EQ(builder->GetRunFlag(&flag), E_FAIL);
  EXPECT_EQ(flag, -1);

  const std::wstring library = Library(L"EXE:run the executable project");
  KxsHostSetMode(0x31);
  ASSERT_EQ(Load(builder, library).hr, S_OK);
  g_lines.clear();
  EXPECT_EQ(builder->Run(), S_OK);
  EXPECT_EQ(builder->Debug(), S_OK);
  EXPECT_EQ(builder->GetRunFlag(&flag), S_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(builder->RunThird(1, &slot, &count), S_OK);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(slot, nullptr);
  const Lines generator = [] {
    Lines only;
    for (const std::string& l : g_lines)
      if (l.rfind("gen: ", 0) == 0) only.push_back(l);
    return only;
  }();
  EXPECT_EQ(generator, (Lines{"gen: generator run", "gen: generator debug", "gen: generator third",
                              "gen: generator show messages"}));
  bool titled = false;
  for (const std::string& l : g_lines) titled = titled || l.find("Run of proj") != std::string::npos;
  EXPECT_TRUE(titled) << ::testing::PrintToString(g_lines);
  builder->Release();

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(KX_CreateComponentBuilder(nullptr, IID_ICA_ComponentBuilder, &out), E_INVALIDARG);
  EXPECT_EQ(KX_CreateComponentBuilder(context_->services, IID_ICA_ComponentBuilder, nullptr), E_INVALIDARG);
  EXPECT_EQ(KX_CreateComponentBuilder(context_->services, IID_IKcString, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(KX_CreateComponentBuilder(context_->services, IID_IUnknown, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
}

// Build overrides reach the generator as its own overrides.
TEST_F(ComponentBuilder, BuildOverrides) {
  const std::wstring library = Library(Header(kDoubleId) + Block(L"") + L"d");
  IKX_PropertySet* overrides = nullptr;
  ASSERT_EQ(KcPropertyBagCreate(&overrides), S_OK);
  IKcStrings s;
  overrides->SetPropertyAsString(s(L"ServerName"), s(L"srv01"));
  overrides->SetPropertyAsString(s(L"Port"), s(L"9000"));
  ICA_ComponentBuilder* builder = NewBuilder();
  EXPECT_EQ(Load(builder, library, nullptr, nullptr, overrides).hr, S_OK);
  EXPECT_EQ(Lines(g_lines.end() - 2, g_lines.end()),
            (Lines{"gen: generator override ServerName=srv01", "gen: generator override Port=9000"}));
  builder->Release();
  overrides->Release();
}

// Damaged project entries (cut anywhere, bytes overwritten, counts of every kind) load or
// fail with a failure kind; none crashes or hangs the host.
TEST_F(ComponentBuilder, DamagedEntriesFuzz) {
  const std::string good =
      Bytes(Header(kDoubleId) + Block(LibLine(L"comp.kxl") + kObjects) + L"generator data of the project");
  std::mt19937 random(52116);
  const char digits[] = "0123456789 -+x\r\n";
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    switch (round % 4) {
      case 0:
        bytes.resize(random() % bytes.size());
        break;
      case 1:
        for (int n = 1 + random() % 4; n > 0; --n) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      case 2:
        for (int i = 0; i < 8; ++i) bytes[2 * (55 + i)] = digits[random() % (sizeof digits - 1)];
        break;
      default:
        bytes.resize(100 + random() % (bytes.size() - 100));
        for (size_t i = 0; i < 8; ++i)
          if (bytes.size() > 2u * (55 + i)) bytes[2 * (55 + i)] = digits[random() % 10];
        break;
    }
    SCOPED_TRACE(round);
    const std::wstring library = Library(&bytes);
    SetList({library});
    g_lines.clear();
    const Loaded loaded = LoadOnce(library);
    EXPECT_TRUE(loaded.hr == S_OK || loaded.hr == E_FAIL) << loaded.hr;
    if (loaded.hr == E_FAIL) {
      EXPECT_TRUE(loaded.status >= 0 && loaded.status <= 4) << loaded.status;
    }
    DeleteFileW(library.c_str());
    files_.pop_back();
  }
}

// In a workspace IDE (kxdevhost with a target), a library written relative to the
// target's folder is made absolute against it and must equal a list entry; a bare file
// name is then a path of that folder too and no longer matches by file name.
TEST(ComponentBuilderWorkspace, LibrariesRelativeToTheTarget) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxcomp", L"workspace");
  const std::wstring libFolder = folder + L"\\lib";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(libFolder.c_str(), nullptr);
  const std::wstring target = folder + L"\\app.tgt", library = libFolder + L"\\a.kxl";
  FILE* file = _wfopen(target.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fputs("type \"KX\";\n", file);
  fclose(file);
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  for (const auto& [name, path] :
       {std::pair<std::wstring, std::wstring>{L"relative.srj", L"lib\\a.kxl"}, {L"bare.srj", L"a.kxl"}}) {
    const std::string body = Bytes(Header(kDoubleId) + Block(LibLine(path)));
    ASSERT_EQ(KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
    KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size()));
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  const std::wstring root = L"Software\\KxComponentTests\\w" + std::to_wstring(GetCurrentProcessId());
  std::vector<std::wstring> args = {L"--reg-root", root, L"--generator-double", kDoubleId, L"--mode", L"0x10"};
  for (const std::vector<std::wstring>& group :
       {std::vector<std::wstring>{L"--target", target, L"--set-liblist", library, L"app", library, L"0"},
        {L"--component", L"load", library, L"relative", L"-", L"-"},
        {L"--component", L"load", library, L"bare", L"-", L"-"}})
    args.insert(args.end(), group.begin(), group.end());
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  Lines results;
  for (const std::string& line : [&] {
         Lines all;
         std::string rest = run.out;
         for (size_t at; (at = rest.find('\n')) != std::string::npos; rest.erase(0, at + 1))
           all.push_back(rest.substr(0, at - (at && rest[at - 1] == '\r' ? 1 : 0)));
         return all;
       }())
    if (line.rfind("0x", 0) == 0) results.push_back(line);
  EXPECT_EQ(results, (Lines{"0x00000000 -1", "0x80004005 4"})) << run.out;
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  DeleteFileW(library.c_str());
  DeleteFileW(target.c_str());
  RemoveDirectoryW(libFolder.c_str());
  RemoveDirectoryW(folder.c_str());
}
