// The EJB proxy build over the run time's session and a real library: the request's class
// path, the engine's list file read back (and what it refuses), the placeholder text, the
// entry names taken from a source's header, the deployment library's check, the import and
// compile passes with their messages, the overwrite question in both passes, the files a
// failed compile leaves, the rebuild warning and the capture file.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ejb_build.h"
#include "ejb_generator.h"
#include "ejb_state.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring TextOf(KXIString* text) { return KXGEPGServerInfo::Text(text); }

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << std::string(path.begin(), path.end());
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Deletes the folder's files (a folder of an earlier run of the same process id may be left).
void EmptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE walk = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (walk == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
  } while (FindNextFileW(walk, &found));
  FindClose(walk);
}

std::vector<std::wstring> Items(const KXGStringList& list) {
  std::vector<std::wstring> items;
  for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetAt(i));
  return items;
}

// A source as the engine writes it (CR LF lines): the export header, the comments line and
// an object of the ancestor.
std::wstring Proxy(const std::wstring& name, const std::wstring& ancestor = L"nonvisualobject") {
  return L"$KXExportHeader$" + name + L".srx\r\n$KXExportComments$Java Proxy for class: orders." + name +
         L"\r\nglobal type " + name + L" from " + ancestor + L"\r\nend type\r\n";
}

// The host: "begin", "end", "status TITLE", "out TEXT", "error TEXT|SECOND".
struct Host : KXIGeneratorHost {
  std::vector<std::wstring> lines;
  KXIClassLookup* application = nullptr;
  KXIEPGGeneratorImpl* generator = nullptr;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall EndBuild() override { return Line(L"end"); }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return Line(L"begin"); }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override {
    KXIString* title = nullptr;
    generator->GetStatusText(&title);
    const std::wstring text = TextOf(title);
    if (title) title->Release();
    return Line(L"status " + text);
  }
  HRESULT __stdcall ShowStatus(KXIString*) override { return 0; }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = 0;
    return 0;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = application;
    if (application) application->AddRef();
    return application ? 0 : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetHostName(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall WriteOutput(KXIString* text) override { return Line(L"out " + TextOf(text)); }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* second) override {
    return Line(L"error " + TextOf(text) + L"|" + TextOf(second));
  }
  HRESULT Line(const std::wstring& line) {
    lines.push_back(line);
    return 0;
  }
};

// The message boxes shown while it lives, as "CAPTION|TEXT".
struct Boxes {
  std::vector<std::wstring> shown;
  Boxes() { KxsHostSetListener(&Boxes::Listen, this); }
  ~Boxes() { KxsHostSetListener(nullptr, nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                              const wchar_t* text) {
    if (event == KXS_EVENT_BOX)
      static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption ? caption : L"") + L"|" + (text ? text : L""));
  }
};

// Each test works in a folder of its own, which is the current folder (the engine's files
// are named relative to it).
class EjbBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    KxsHostCreate(0);
    kxejb::SetModule(GetModuleHandleW(nullptr));
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    temp_ = temp;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = temp_ + L"ejbbuild_" + Wide(info->name()) + L"_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    EmptyFolder(folder_);
    GetCurrentDirectoryW(MAX_PATH, previous_);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    library_ = folder_ + L"\\proxies.kxl";
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    RtSetCurrentSession(session_);
    KXIUnknown* model = nullptr;
    ASSERT_EQ(RtGetClassModel(session_, &model), 0);
    model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&host_.application));
    model->Release();
    MakeGenerator();
  }
  void TearDown() override {
    if (generator_) generator_->Release();
    if (host_.application) host_.application->Release();
    RtSetCurrentSession(nullptr);
    RtSessionDestroy(session_);
    SetEnvironmentVariableW(L"CaptureIDLFile", nullptr);
    SetCurrentDirectoryW(previous_);
    EmptyFolder(folder_);
    RemoveDirectoryW(folder_.c_str());
  }
  void MakeGenerator() {
    if (generator_) generator_->Release();
    generator_ = new KXIEPGGeneratorImpl();
    generator_->AddRef();
    host_.generator = generator_;
    generator_->SetHost(&host_);
    KXGEPGServerInfo::SetText(&generator_->settings->deploymentLibrary, library_);
  }
  std::vector<std::wstring> Messages() const { return Items(generator_->buildMessages); }
  // Imports the texts as one pass of the build does.
  HRESULT Pass(const std::vector<std::wstring>& texts) {
    KXGStringList list;
    for (const std::wstring& text : texts) list.Add(text.c_str());
    generator_->currentList = &list;
    const HRESULT r = generator_->ImportAndCompile();
    generator_->currentList = nullptr;
    return r;
  }
  // The entry's body as UTF-16 text (its terminator left out), "<missing>" when absent.
  std::wstring Entry(const std::wstring& name) const {
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READ, 0);
    if (!lib) return L"<missing>";
    std::wstring body = L"<missing>";
    if (KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) == 0) {
      std::string bytes;
      char chunk[4096];
      int n;
      while ((n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
      KcLibEntryClose(lib);
      body.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
      if (!body.empty() && body.back() == L'\0') body.pop_back();
    }
    KcLibClose(lib);
    return body;
  }
  bool HasEntry(const std::wstring& name) const {
    return KcLibEntryPresent(nullptr, library_.c_str(), name.c_str()) == 0;
  }

  std::wstring temp_, folder_, library_;
  wchar_t previous_[MAX_PATH] = {};
  RtSession* session_ = nullptr;
  Host host_;
  KXIEPGGeneratorImpl* generator_ = nullptr;
};

// ---- The request's class path

TEST_F(EjbBuild, TheClassPathJoinsTheEnvironmentsBeforeTheProjects) {
  struct Case {
    const wchar_t* environment;  // null: unset
    const wchar_t* project;      // null: absent
    const char* joined;          // null: none
  } cases[] = {
      {L"D:\\x", L"D:\\lib\\a.jar", "D:\\x;D:\\lib\\a.jar"},
      {L"D:\\x", L"", "D:\\x"},
      {L"D:\\x", nullptr, "D:\\x"},
      {L"", L"D:\\lib\\a.jar", "D:\\lib\\a.jar"},
      {nullptr, L"D:\\lib\\a.jar", "D:\\lib\\a.jar"},
      {nullptr, L"", nullptr},
      {L"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"CLASSPATH", c.environment);
    EJBProxyRequest request;
    request.classPath = "stale";
    kxejb::SetRequest(&request, c.project, nullptr, L"orders.AccountHome");
    ASSERT_EQ(request.classPath.has_value(), c.joined != nullptr) << (c.project ? "project" : "none");
    EXPECT_EQ(request.classPath.value_or("<none>"), c.joined ? c.joined : "<none>");
    EXPECT_FALSE(request.namePrefix.has_value());
    EXPECT_EQ(request.homeInterface.value_or(""), "orders.AccountHome");
  }
  SetEnvironmentVariableW(L"CLASSPATH", nullptr);
}

// The record's second text is the class path and its third the home interface; the prefix
// comes from the settings.
TEST_F(EjbBuild, TheRequestTakesTheRecordsClassPathAndHomeInterface) {
  SetEnvironmentVariableW(L"CLASSPATH", nullptr);
  generator_->ejbRecord->Add(L"orders.Account", 0);
  generator_->ejbRecord->Add(L"C:\\beans", 0);
  generator_->ejbRecord->Add(L"orders.AccountHome", 0);
  KXGEPGServerInfo::SetText(&generator_->settings->namePrefix, L"kx_");
  EJBProxyRequest request;
  ASSERT_EQ(generator_->PrepareRequest(&request), 0);
  EXPECT_EQ(request.classPath.value_or("<none>"), "C:\\beans");
  EXPECT_EQ(request.namePrefix.value_or("<none>"), "kx_");
  EXPECT_EQ(request.homeInterface.value_or("<none>"), "orders.AccountHome");
}

// Without a request to fill, the server's texts are reported (no password among them).
TEST_F(EjbBuild, ARequestThatCannotBeMadeReportsTheServer) {
  KXGEPGServerInfo::SetText(&generator_->settings->hostName, L"beanhost");
  KXGEPGServerInfo::SetText(&generator_->settings->loginId, L"ocladmin");
  KXGEPGServerInfo::SetText(&generator_->settings->loginPassword, L"secret-word");
  generator_->settings->portNumber = 9000;
  EXPECT_EQ(generator_->PrepareRequest(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(host_.lines, std::vector<std::wstring>{L"error Error: EJBServer repository not available.   EJBServer "
                                                   L"Host = beanhost,   Port Number = 9000,   Logon ID = ocladmin.  "
                                                   L"EJBServer error code: |"});
  EXPECT_EQ(Messages(),
            std::vector<std::wstring>{L"Deployment Error Accessing Host 'beanhost' at Port 9000\r\n\tEJBServer "
                                      L"error code:\r\n\t\r\n"});
}

// ---- The list file

TEST_F(EjbBuild, TheListFilesSourcesAreReadInOrderAndDeleted) {
  const std::string item = "$KXExportHeader$Item.srx\r\nglobal type Item from nonvisualobject\r\n\xe9t\xe9\r\n";
  WriteBytes(L"Item.srx", item);
  WriteBytes(L"Account.srx", "account\r\n");
  WriteBytes(L"Account_ejb_kx_mapping.srs", "mapping");
  WriteBytes(L"ejbproxies.txt", "Item.srx\r\nAccount.srx\r\nAccount_ejb_kx_mapping.srs\r\n");
  KXGStringList files, texts;
  ASSERT_EQ(kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts), 3);
  EXPECT_EQ(Items(files), (std::vector<std::wstring>{L"Item.srx", L"Account.srx", L"Account_ejb_kx_mapping.srs"}));
  EXPECT_EQ(Items(texts), (std::vector<std::wstring>{L"$KXExportHeader$Item.srx\r\nglobal type Item from "
                                                     L"nonvisualobject\r\n\u00e9t\u00e9\r\n",
                                                     L"account\r\n", L"mapping"}));
  for (const wchar_t* gone : {L"Item.srx", L"Account.srx", L"Account_ejb_kx_mapping.srs", L"ejbproxies.txt"})
    EXPECT_FALSE(kxsupport::FileExists(gone)) << std::wstring(gone).size();
}

TEST_F(EjbBuild, AnEmptyListGivesNoSources) {
  WriteBytes(L"ejbproxies.txt", "");
  KXGStringList files, texts;
  EXPECT_EQ(kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts), 0);
  EXPECT_FALSE(kxsupport::FileExists(L"ejbproxies.txt"));
}

// A line of 255 characters ends the reading: what came before is used, the list goes, the
// files from that line on stay.
TEST_F(EjbBuild, AListLineTooLongEndsTheReading) {
  const std::string longName = std::string(251, 'L') + ".srx";
  WriteBytes(L"A.srx", "a");
  WriteBytes(Wide(longName), "long");
  WriteBytes(L"B.srx", "b");
  WriteBytes(L"ejbproxies.txt", "A.srx\r\n" + longName + "\r\nB.srx\r\n");
  KXGStringList files, texts;
  EXPECT_EQ(kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts), 1);
  EXPECT_EQ(Items(files), std::vector<std::wstring>{L"A.srx"});
  EXPECT_FALSE(kxsupport::FileExists(L"ejbproxies.txt"));
  EXPECT_FALSE(kxsupport::FileExists(L"A.srx"));
  EXPECT_TRUE(kxsupport::FileExists(Wide(longName)));
  EXPECT_TRUE(kxsupport::FileExists(L"B.srx"));
  // One character less fits.
  const std::string fits = std::string(250, 'F') + ".srx";
  WriteBytes(Wide(fits), "fits");
  WriteBytes(L"ejbproxies.txt", fits + "\r\n");
  EXPECT_EQ(kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts), 1);
}

// A line that is not a plain source of the current folder, or whose file is missing, fails
// the whole list: nothing outside the folder is read, no file is deleted, and the lists are
// untouched.
TEST_F(EjbBuild, AListNamingAnythingButAPlainSourceIsRefused) {
  WriteBytes(temp_ + L"victim.srx", "outside");
  WriteBytes(L"A.srx", "a");
  const std::string victim = std::string(temp_.begin(), temp_.end()) + "victim.srx";
  const char* refused[] = {"..\\victim.srx", "../victim.srx", "sub\\A.srx", "sub/A.srx", "C:victim.srx",
                           victim.c_str(),   "x..srx",        ".srx",       "srx",       "",
                           "A.sr",           "Missing.srx",   "A\t.srx"};
  for (const char* line : refused) {
    WriteBytes(L"ejbproxies.txt", std::string("A.srx\r\n") + line + "\r\n");
    KXGStringList files, texts;
    files.Add(L"kept");
    EXPECT_EQ(kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts), -1) << line;
    EXPECT_EQ(Items(files), std::vector<std::wstring>{L"kept"}) << line;
    EXPECT_EQ(texts.GetCount(), 0) << line;
    EXPECT_TRUE(kxsupport::FileExists(L"ejbproxies.txt")) << line;
    EXPECT_EQ(kxsupport::ReadFileBytes(temp_ + L"victim.srx"), "outside") << line;
    EXPECT_TRUE(kxsupport::FileExists(L"A.srx")) << line;
  }
  KXGStringList files, texts;
  EXPECT_EQ(kxejb::ReadProxyList(L"..\\ejbproxies.txt", &files, &texts), -1);
  EXPECT_EQ(kxejb::ReadProxyList(L"absent.txt", &files, &texts), -1);
  DeleteFileW((temp_ + L"victim.srx").c_str());
}

// Random list files over real and refused names: a count or -1, never a file outside the
// folder touched, and no crash.
TEST_F(EjbBuild, FuzzedListFilesGiveCleanAnswers) {
  WriteBytes(temp_ + L"victim.srx", "outside");
  std::mt19937 random(99);
  const std::vector<std::string> pool = {"A.srx",
                                         "B.srs",
                                         "..\\victim.srx",
                                         "C:\\x.srx",
                                         "/victim.srx",
                                         "A",
                                         ".srx",
                                         std::string(300, 'z') + ".srx",
                                         "",
                                         "\x01\x02.srx",
                                         "a b.srx",
                                         "\xff\xfe.srx",
                                         "A.srx\r",
                                         "\r",
                                         "ejbproxies.txt"};
  for (int round = 0; round < 300; ++round) {
    for (const wchar_t* name : {L"A.srx", L"B.srs"}) WriteBytes(name, "text of a source");
    std::string list;
    const int lines = static_cast<int>(random() % 6);
    for (int i = 0; i < lines; ++i) {
      list += pool[random() % pool.size()];
      if (random() % 4) list += random() % 2 ? "\r\n" : "\n";
      if (random() % 10 == 0) list += static_cast<char>(random() % 256);
    }
    WriteBytes(L"ejbproxies.txt", list);
    KXGStringList files, texts;
    const int n = kxejb::ReadProxyList(L"ejbproxies.txt", &files, &texts);
    ASSERT_GE(n, -1) << list;
    ASSERT_EQ(texts.GetCount(), n < 0 ? 0 : n) << list;
    ASSERT_EQ(files.GetCount(), texts.GetCount()) << list;
    ASSERT_EQ(kxsupport::ReadFileBytes(temp_ + L"victim.srx"), "outside") << list;
  }
  DeleteFileW((temp_ + L"victim.srx").c_str());
}

// ---- Placeholders and entry names

TEST_F(EjbBuild, APlaceholderIsAnExceptionTypeOfTheFilesObjectName) {
  EXPECT_EQ(kxejb::PlaceholderText(L"$KXExportHeader$", L"Account.srx"),
            L"$KXExportHeader$Account.srx\n$KXExportComments$Java Proxy\nglobal type Account from exception\nend type");
  // Names past the 110 characters a fixed buffer held.
  for (size_t length : {110u, 111u, 400u}) {
    const std::wstring file = std::wstring(length - 4, L'N') + L".srs";
    const std::wstring text = kxejb::PlaceholderText(L"$KXExportHeader$", file);
    EXPECT_EQ(text.size(), 2 * length + 78);
    EXPECT_NE(text.find(L"global type " + file.substr(0, length - 4) + L" from exception\nend type"),
              std::wstring::npos);
  }
}

TEST_F(EjbBuild, TheEntryNameComesFromTheExportHeader) {
  struct Case {
    const wchar_t* text;
    HRESULT result;
    const wchar_t* name;     // null: none
    const wchar_t* message;  // null: none listed
  } cases[] = {
      {L"$KXExportHeader$Account.srx\r\nglobal type Account", 0, L"Account.srx", nullptr},
      {L"$KXExportHeader$Account_ejb_kx_mapping.srs\nglobal", 0, L"Account_ejb_kx_mapping.srs", nullptr},
      {L"$KXExportHeader$Account", KX_GEN_FAIL, nullptr, nullptr},
      // Fewer than three characters after the full stop, and names that could name a
      // file elsewhere, are refused before anything is named after them.
      {L"$KXExportHeader$A.sr", KX_GEN_FAIL, nullptr, L"$KXExportHeader$A.sr"},
      {L"$KXExportHeader$A.s\nx", KX_GEN_FAIL, nullptr, L"$KXExportHeader$A.s\nx"},
      {L"$KXExportHeader$..\\..\\evil.srx\r\n", KX_GEN_FAIL, nullptr, L"$KXExportHeader$..\\..\\evil.srx\r\n"},
      {L"$KXExportHeader$C:\\evil.srx\r\n", KX_GEN_FAIL, nullptr, L"$KXExportHeader$C:\\evil.srx\r\n"},
      {L"$KXExportHeader$sub/evil.srx\r\n", KX_GEN_FAIL, nullptr, L"$KXExportHeader$sub/evil.srx\r\n"},
      {L"$KXExportHeader$.srx\r\n", KX_GEN_FAIL, nullptr, L"$KXExportHeader$.srx\r\n"},
      {L"/* Ordered List of files generated for module: orders */", 0, nullptr, nullptr},
      {L"$KXExportHeade", KX_GEN_FAIL, nullptr, L"$KXExportHeade"},
  };
  const std::wstring warning =
      L"Warning: A file returned from EJB has an invalid format and will be bypassed.\r\n\tThe beginning of the "
      L"file follows:\r\n\t\t";
  for (const Case& c : cases) {
    generator_->buildMessages.Clear();
    wchar_t* name = reinterpret_cast<wchar_t*>(1);
    EXPECT_EQ(generator_->EntryNameFromSource(c.text, &name), c.result) << c.text;
    EXPECT_EQ(name ? std::wstring(name) : L"<none>", c.name ? c.name : L"<none>") << c.text;
    if (name) KcDelete(name);
    EXPECT_EQ(Messages(), c.message ? std::vector<std::wstring>{warning + c.message} : std::vector<std::wstring>{})
        << c.text;
  }
  // A long text shows its first 100 characters and a mark of the rest.
  const std::wstring text(150, L'q');
  generator_->buildMessages.Clear();
  wchar_t* name = nullptr;
  EXPECT_EQ(generator_->EntryNameFromSource(text.c_str(), &name), KX_GEN_FAIL);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{warning + std::wstring(100, L'q') + L". . ."});
  EXPECT_EQ(generator_->EntryNameFromSource(nullptr, &name), KX_GEN_FAIL);
}

// ---- The build's check of the deployment library

// An error file of an earlier build is gone before anything is reported.

TEST_F(EjbBuild, TheDeploymentLibraryMustEndInKxlBeforeTheEngineRuns) {
  const std::wstring noLibrary = L"No Deployment KXL was specified.  Please specify Deployment KXL property.";
  const std::wstring notKxl =
      L"The Deployment KXL must have a '.kxl' extension.  Please specify an existing Deployment KXL.";
  struct Case {
    const wchar_t* library;
    const std::wstring* message;
  } cases[] = {{L"", &noLibrary},
               {L"D:\\libs\\proxies.KXL", &notKxl},
               {L"proxies", &notKxl},
               {L"D:\\libs.kxl\\proxies", &notKxl}};
  generator_->ejbRecord->Add(L"orders.Account", 0);
  for (const Case& c : cases) {
    host_.lines.clear();
    KXGEPGServerInfo::SetText(&generator_->settings->deploymentLibrary, c.library);
    WriteBytes(L"ejbproxies.err", "Can't get information of orders.Other");
    EXPECT_EQ(generator_->Build(), KX_GEN_FAIL) << c.library;
    EXPECT_EQ(Messages(), std::vector<std::wstring>{*c.message}) << c.library;
    EXPECT_EQ(host_.lines, (std::vector<std::wstring>{L"begin", L"status Retrieving Korvexstudio Proxies from EJB...",
                                                      L"error Error: " + *c.message + L"|",
                                                      L"error     " + *c.message + L"|", L"end"}))
        << c.library;
    EXPECT_FALSE(kxsupport::FileExists(L"ejbproxies.err"));
  }
}

// A build reports to its host from its first step to its last: without one there is none.
TEST_F(EjbBuild, WithoutAHostThereIsNoBuild) {
  Boxes boxes;
  generator_->ejbRecord->Add(L"orders.Account", 0);
  generator_->SetHost(nullptr);
  EXPECT_EQ(generator_->Build(), KX_GEN_FAIL);
  EXPECT_EQ(boxes.shown, std::vector<std::wstring>{});
  EXPECT_EQ(Messages(), std::vector<std::wstring>{});
  EXPECT_FALSE(kxsupport::FileExists(library_));
}

// When the engine answers 0 (here it has no tool of the bean's classes), 1064 names the
// remote interface after the lines of the engine's error file, which then goes; an error
// file of an earlier build is never among them.
TEST_F(EjbBuild, AnEngineFailureReportsTheRemoteInterface) {
  generator_->ejbRecord->Add(L"orders.Account", 0);
  WriteBytes(L"ejbproxies.err", "stale text of another build\r\n");
  EXPECT_EQ(generator_->Build(), 0);
  const std::wstring failed =
      L"Deployment Error:\r\n\tNo files returned for package/component 'orders.Account'.\r\n\tError code: "
      L"Unknown.\r\n\tProxy was not created.";
  EXPECT_EQ(Messages(), std::vector<std::wstring>{failed});
  ASSERT_GE(host_.lines.size(), 4u);
  EXPECT_EQ(host_.lines.front(), L"begin");
  EXPECT_EQ(host_.lines[1], L"status Retrieving Korvexstudio Proxies from EJB...");
  for (size_t i = 2; i + 2 < host_.lines.size(); ++i) {
    EXPECT_EQ(host_.lines[i].rfind(L"error     Generation Errors:  ", 0), 0u) << i;
    EXPECT_EQ(host_.lines[i].find(L"stale"), std::wstring::npos);
  }
  EXPECT_EQ(host_.lines[host_.lines.size() - 2],
            L"error     Deployment Error:   No files returned for package/component 'orders.Account'.   Error code: "
            L"Unknown.   Proxy was not created.|");
  EXPECT_EQ(host_.lines.back(), L"end");
  EXPECT_FALSE(kxsupport::FileExists(L"ejbproxies.err"));
  EXPECT_FALSE(kxsupport::FileExists(library_));
}

// The report: each line of the error file (in pieces of at most 255 characters) under the
// heading, then each message; the error file goes. Without messages nothing is reported and
// the engine's error file stays.
TEST_F(EjbBuild, TheReportGivesTheErrorFilesLinesThenTheMessages) {
  const std::string longLine(300, 'x');
  WriteBytes(L"ejbproxies.err", "Can't get information of orders.A\r\n" + longLine + "\r\nlast");
  generator_->ReportBuildMessages();
  EXPECT_EQ(host_.lines, std::vector<std::wstring>{});
  EXPECT_TRUE(kxsupport::FileExists(L"ejbproxies.err"));
  generator_->buildMessages.Add(L"first\r\n\tmessage");
  generator_->buildMessages.Add(L"100% %s");
  generator_->ReportBuildMessages();
  const std::wstring heading = L"error     Generation Errors:  ";
  EXPECT_EQ(host_.lines, (std::vector<std::wstring>{heading + L"Can't get information of orders.A|",
                                                    heading + std::wstring(255, L'x') + L"|",
                                                    heading + std::wstring(45, L'x') + L"|", heading + L"last|",
                                                    L"error     first   message|", L"error     100% %s|"}));
  EXPECT_FALSE(kxsupport::FileExists(L"ejbproxies.err"));
}

// ---- Import and compile

// The entry loses its header line and, when the next begins with "$", that one too; it is
// compiled; the mapping structure (second line "global") loses only the first.
TEST_F(EjbBuild, SourcesAreImportedWithoutTheirHeaderLinesAndCompiled) {
  const std::wstring mapping =
      L"$KXExportHeader$Account_ejb_kx_mapping.srs\r\nglobal type Account_ejb_kx_mapping from structure\r\n"
      L"\tstring\t\titem1 = \"orders.Account:Account\"\r\nend type\r\n";
  EXPECT_EQ(Pass({Proxy(L"Account"), mapping}), 0);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{});
  EXPECT_EQ(Entry(L"Account.srx"), L"global type Account from nonvisualobject\r\nend type\r\n");
  EXPECT_EQ(Entry(L"Account_ejb_kx_mapping.srs"), mapping.substr(mapping.find(L'\n') + 1));
  EXPECT_TRUE(HasEntry(L"Account.xxy"));
  EXPECT_TRUE(HasEntry(L"Account_ejb_kx_mapping.str"));
  EXPECT_EQ(generator_->libraryPrepared, 1);
  // The compile session is gone and the session current before is current again.
  EXPECT_EQ(RtGetCurrentSession(), session_);
  // An empty list still has the library made, and answers 0.
  DeleteFileW(library_.c_str());
  generator_->libraryPrepared = 0;
  EXPECT_EQ(Pass({}), 0);
  EXPECT_TRUE(kxsupport::FileExists(library_));
}

// A list text of the engine's old index form is skipped without a message and counts as
// checked; a text the build cannot place is listed as bypassed in each pass that asks.
TEST_F(EjbBuild, TextsThatAreNoSourcesAreSkipped) {
  EXPECT_EQ(Pass({Proxy(L"Account"), L"/* Ordered List of files generated for module: orders\r\n*/"}), 0);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{});
  EXPECT_EQ(Pass({L"no source at all"}), KX_GEN_FAIL);
  const std::wstring bypassed =
      L"Warning: A file returned from EJB has an invalid format and will be bypassed.\r\n\tThe beginning of the "
      L"file follows:\r\n\t\tno source at all";
  // Import, compile, check and the rebuild warning each ask for its name.
  EXPECT_EQ(Messages(), (std::vector<std::wstring>(4, bypassed)));
}

// An entry that fails its check with no older compiled object leaves its source and the
// compiler's messages in the temporary folder, named in 1067, and fails the pass; listed
// twice, it is handled once per pass.
TEST_F(EjbBuild, AFailedCompileSavesTheSourceAndTheMessages) {
  const std::wstring broken = Proxy(L"Broken", L"no_such_ancestor");
  DeleteFileW((temp_ + L"Broken.srx").c_str());
  DeleteFileW((temp_ + L"Broken_srx.log").c_str());
  // The pass fails for it though the last entry passes its check.
  EXPECT_EQ(Pass({broken, Proxy(L"Account"), broken}), KX_GEN_FAIL);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{
                            L"Error: The object Broken had fatal compile error(s).\r\n\t\tThe source for Broken "
                            L"has been saved as " +
                            temp_ + L"Broken.srx.\r\n\t\tThe error(s) for Broken have been saved in file " + temp_ +
                            L"Broken_srx.log"});
  EXPECT_EQ(kxsupport::ReadFileBytes(temp_ + L"Broken.srx"), std::string(broken.begin(), broken.end()));
  const std::string log = kxsupport::ReadFileBytes(temp_ + L"Broken_srx.log");
  EXPECT_NE(log, "<missing>");
  EXPECT_GT(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  EXPECT_TRUE(HasEntry(L"Account.xxy"));
  EXPECT_FALSE(HasEntry(L"Broken.xxy"));
  DeleteFileW((temp_ + L"Broken.srx").c_str());
  DeleteFileW((temp_ + L"Broken_srx.log").c_str());
}

// Proxies that name each other compile in the real pass over their placeholders.
TEST_F(EjbBuild, ProxiesThatNameEachOtherCompileOverTheirPlaceholders) {
  auto proxy = [](const std::wstring& name, const std::wstring& other) {
    return L"$KXExportHeader$" + name + L".srx\r\n$KXExportComments$Java Proxy for class: orders." + name +
           L"\r\nglobal type " + name +
           L" from nonvisualobject\r\nend type\r\n\r\nforward prototypes\r\n "
           L"public:\r\nfunction " +
           other + L" get" + other + L"() alias for \"get" + other + L",()Lorders/" + other + L";\"\r\nend prototypes";
  };
  const std::wstring header = L"$KXExportHeader$";
  ASSERT_EQ(Pass({kxejb::PlaceholderText(header, L"Alpha.srx"), kxejb::PlaceholderText(header, L"Beta.srx")}), 0);
  EXPECT_EQ(Pass({proxy(L"Alpha", L"Beta"), proxy(L"Beta", L"Alpha")}), 0);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{});
  EXPECT_EQ(Entry(L"Beta.srx").substr(0, 35), L"global type Beta from nonvisualobje");
}

// Two entries that fail while older compiled objects of theirs stay give one warning naming
// both, each on its own line; an object warned of once in a build is not named again.
TEST_F(EjbBuild, FailuresOverOlderObjectsAskForARebuild) {
  ASSERT_EQ(Pass({Proxy(L"Alpha"), Proxy(L"Beta")}), 0);
  ASSERT_TRUE(HasEntry(L"Alpha.xxy"));
  generator_->buildMessages.Clear();
  const std::vector<std::wstring> broken = {Proxy(L"Alpha", L"no_such_ancestor"), Proxy(L"Beta", L"no_such_ancestor")};
  EXPECT_EQ(Pass(broken), KX_GEN_FAIL);
  const std::wstring warning =
      L"Warning: A full or incremental rebuild should be performed.\r\n\t\tThe following object(s) may not be usable "
      L"in their present state.";
  EXPECT_EQ(Messages(), std::vector<std::wstring>{warning + L"\r\n\t\t\tAlpha\r\n\t\t\tBeta"});
  EXPECT_EQ(Items(generator_->warnedObjects), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
  generator_->buildMessages.Clear();
  EXPECT_EQ(Pass(broken), KX_GEN_FAIL);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{warning});
}

// With clearing and confirming on, the question comes in the first pass that finds the
// library unprepared: Cancel fails that pass and leaves the library, the next pass asks
// again; OK clears it once for the build.
TEST_F(EjbBuild, TheOverwriteQuestionComesUntilItIsAnswered) {
  Boxes boxes;
  const std::wstring question = L"EJB Proxy Generator|Do you want to overwrite the existing library:    \n\n   " +
                                library_ +
                                L"?\n\nNOTE: If you select OK, all objects currently in\nthis library will be removed.";
  struct Case {
    int first, second;  // the answers of the two passes (0: no question expected)
  } cases[] = {{IDCANCEL, IDCANCEL}, {IDCANCEL, IDOK}, {IDOK, 0}};
  for (const Case& c : cases) {
    // A library with an object of an earlier build.
    generator_->settings->clearOnBuild = 0;
    generator_->libraryPrepared = 0;
    ASSERT_EQ(Pass({Proxy(L"Old")}), 0);
    ASSERT_TRUE(HasEntry(L"Old.srx"));
    generator_->settings->clearOnBuild = 1;
    generator_->settings->confirm = 1;
    generator_->libraryPrepared = 0;
    boxes.shown.clear();
    KxsHostQueueAnswer(c.first);
    EXPECT_EQ(Pass({Proxy(L"Account")}), c.first == IDOK ? 0 : KX_GEN_FAIL);
    EXPECT_EQ(HasEntry(L"Old.srx"), c.first != IDOK);
    if (c.second) KxsHostQueueAnswer(c.second);
    EXPECT_EQ(Pass({Proxy(L"Account")}), c.second == IDCANCEL ? KX_GEN_FAIL : 0);
    EXPECT_EQ(boxes.shown, std::vector<std::wstring>(c.second ? 2 : 1, question));
    EXPECT_EQ(HasEntry(L"Old.srx"), c.second == IDCANCEL);
    EXPECT_EQ(HasEntry(L"Account.srx"), c.second != IDCANCEL);
  }
}

// The capture file has each compile's result after its text, and never the password.
TEST_F(EjbBuild, TheCaptureFileHoldsTheCompileResults) {
  const std::wstring capture = folder_ + L"\\capture.txt";
  SetEnvironmentVariableW(L"CaptureIDLFile", capture.c_str());
  MakeGenerator();
  KXGEPGServerInfo::SetText(&generator_->settings->loginPassword, L"secret-word");
  generator_->settings->saveLogin = 1;
  EXPECT_EQ(Pass({Proxy(L"Account"), Proxy(L"Broken", L"no_such_ancestor")}), KX_GEN_FAIL);
  generator_->Release();
  generator_ = nullptr;
  const std::string rule = "*************************************";
  EXPECT_EQ(kxsupport::ReadFileBytes(capture),
            "\r\n" + rule +
                "\r\nResults from compiling\r\n$KXExportHeader$Account.srx\r\n$KXExportComments$Java Proxy for " +
                "class: orders.Account\r\nglobal type Account from nonvisualobject\r\nend type\r\n: Succeeded\r\n" +
                rule + "\r\n\r\n" + rule +
                "\r\nResults from compiling\r\n$KXExportHeader$Broken.srx\r\n$KXExportComments$Java Proxy for class: "
                "orders.Broken\r\nglobal type Broken from no_such_ancestor\r\nend type\r\n: Failed\r\n" +
                rule + "\r\n");
  DeleteFileW((temp_ + L"Broken.srx").c_str());
  DeleteFileW((temp_ + L"Broken_srx.log").c_str());
}

}  // namespace
