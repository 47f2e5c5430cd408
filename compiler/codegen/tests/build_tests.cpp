// Native builds from set-up to clean-up through the compiler's exports, with the toolchain
// modules of platform/kxnative: the files of a build and their names, the header and its
// precompiled form, the split of large C files, the segment report, abandoning and
// cancelling, the command-line toolchain and the build without a toolchain.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "context/cm_context.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxcompiler/kxcompiler.h"
#include "kxnative/kxn_ide.h"
#include "kxnativebuild.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"

namespace {

// Small enough to compile quickly, yet with a class, a branch and a local: of_f(0) returns 1, and
// of_f(5) computes 6 and returns 3.
const wchar_t* const kClass = L"global type u_p from nonvisualobject\nend type\n";
const wchar_t* const kFunction =
    L"function long of_f (long a)\nlong b\nb = a + 1\nif b > 2 then b = 3\nreturn b\nend function\n";

// A file's text, line ends as "\n".
std::string Read(const std::wstring& path) {
  // Carriage returns are dropped wherever they stand, so for a program file only a prefix known to
  // hold none can be compared.
  std::string text = kxsupport::ReadFileBytes(path);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}
bool Exists(const std::wstring& path) { return kxsupport::FileExists(path); }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The names come back without their folder, so callers pass them through W. Their order is
// whatever the file system returns.
std::vector<std::wstring> FilesLike(const std::wstring& pattern) {
  std::vector<std::wstring> out;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return out;
  do out.emplace_back(data.cFileName);
  while (FindNextFileW(find, &data));
  FindClose(find);
  return out;
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following these two entries would recurse into the same folder or its parent.
      if (name == L"." || name == L"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + L"\\" + name);
      else DeleteFileW((folder + L"\\" + name).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // RemoveDirectoryW takes only an empty folder, so the contents go first. For a folder that does
  // not exist both calls just fail, which lets SetUp call this on a new path.
  RemoveDirectoryW(folder.c_str());
}

// The callback is a plain function without access to the fixture, so its counters are globals, and
// SetUp resets them for each test.
int g_progressCalls = 0;
int g_cancelAt = 0;
std::vector<std::wstring> g_progress;
int __stdcall Progress(KX_ExeBuildRecord* record) {
  ++g_progressCalls;
  // One entry reads as phase, blank, name: "2 u_p" for a group, or "3 " when the record has no
  // name.
  g_progress.push_back(std::to_wstring(record->progressPhase) + L" " +
                       (record->progressName ? record->progressName : L""));
  // Calls are counted from 1, so the default g_cancelAt of 0 never matches and the build runs
  // through. Answering 0 asks the build to stop.
  return g_progressCalls == g_cancelAt ? 0 : 1;
}

// Each test gets its own folder, settings file, trace channel, session and compiler context.
// AddObject fills the compile list, Record describes the target and Build runs the exports in
// order; the list points into the fixture's names and entries, so these must outlive the build.
class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cmgen_setQuietHost(1);
    // Taken once, before any test redirects TEMP. Asked again in a later test, the system could
    // answer with the previous test's folder, which is already removed.
    static const std::wstring temp = [] {
      wchar_t dir[MAX_PATH + 1];
      const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
      return std::wstring(dir, n);
    }();
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    work = kxsupport::FreshTempPath(L"cgbuild", L"work");
    RemoveTree(work);
    CreateDirectoryW(work.c_str(), nullptr);
    // The compiler's working folder is taken from TEMP, so its files land where W looks for them.
    // TMP is cleared so that it cannot name another folder.
    SetEnvironmentVariableW(L"TEMP", work.c_str());
    SetEnvironmentVariableW(L"TMP", nullptr);
    // The settings file lies in the work folder, so a setting made by one test is gone before the
    // next.
    ini = work + L"\\kx.ini";
    KcProfileSetPath(ini.c_str());
    channel = KcTraceChannelCreate(L"build test");
    KcTraceSelect(channel);
    Categories({});
    session = RtSessionCreate(channel, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    context = cm_init_script_compiler(session, RtSessionPool(session), nullptr, nullptr, nullptr, 0);
    ASSERT_NE(context, nullptr);
    g_progressCalls = g_cancelAt = 0;
    g_progress.clear();
  }
  void TearDown() override {
    // The list is withdrawn first because it points at the fixture's entries. The context then
    // ends before the session it was made from, and the channel is deselected before it is
    // destroyed.
    cm_set_compile_list(context, nullptr, 0);
    cm_terminate(context);
    RtSessionDestroy(session);
    KcTraceSelect(nullptr);
    KcTraceChannelDestroy(channel);
    KcProfileSetPath(nullptr);
    RemoveTree(work);
  }

  // The trace categories that are on for the build's channel (none: the switch is off).
  void Categories(const std::vector<int>& list) {
    // The numbers are joined with commas, so categories 3 and 5 give "3,5".
    std::wstring text;
    for (int c : list) text += (text.empty() ? L"" : L",") + std::to_wstring(c);
    KcTraceSetCategories(text.c_str());
    // The channel has a switch of its own besides the category text, and an empty list turns it
    // off.
    channel->on = list.empty() ? 0 : 1;
  }
  // The tests use this section to make a step fail, lower the segment limit or name the linked
  // program.
  void Setting(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"kxnative", key, value, ini.c_str());
  }

  // Compiles an object's blocks into a new group and lists it for the build.
  void AddObject(const wchar_t* name, const std::vector<std::pair<int32_t, std::wstring>>& blocks) {
    const uint32_t id = RtCreateClassGroup(session, name, nullptr);
    KCPOOL pool = RtSessionPool(session);
    std::vector<wchar_t*> texts;
    std::vector<int32_t> kinds;
    for (const auto& [kind, text] : blocks) {
      // The texts go to the compile as writable pool memory, so each is copied with its
      // terminator, hence the extra character.
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, text.c_str(), text.size() + 1);
      texts.push_back(copy);
      kinds.push_back(kind);
    }
    // A fatal assertion leaves AddObject alone, not the calling test. The texts still set in the
    // array after the compile are freed below.
    ASSERT_EQ(cm_src_block_compile(context, id, texts.data(), kinds.data(), static_cast<int>(texts.size()), 2), 1);
    for (wchar_t* text : texts)
      if (text) KcPoolFree(pool, text);
    names.push_back(name);
    // Adding a name can move the strings, and the entries hold pointers into them, so the whole
    // list is rebuilt for each object.
    entries.clear();
    // The test's groups are the last ones in the session: with five groups and two names, entries
    // 0 and 1 take groups 3 and 4. This relies on AddObject being the one place where a test
    // creates groups.
    for (size_t i = 0; i < names.size(); ++i)
      entries.push_back({names[i].c_str(),
                         RtGetClassGroup(session, RtClassGroupCount(session) - names.size() + i),
                         {0, static_cast<uint32_t>(i + 7)}});
    cm_set_compile_list(context, entries.data(), static_cast<uint32_t>(entries.size()));
  }
  void AddSimpleObject(const wchar_t* name = L"u_p") {
    AddObject(name, {{CM_BLOCK_CLASS, kClass}, {CM_BLOCK_FUNCTION, kFunction}});
  }

  KX_ExeBuildRecord Record(const wchar_t* target) {
    KX_ExeBuildRecord r{};
    // The record points into this member, so a second call to Record invalidates the path of the
    // first. Use one record at a time.
    targetPath = target;
    // A target not ending in ".dll", in either case, counts as an executable, including one
    // without an extension such as "_typdef".
    r.isExecutable = targetPath.size() < 4 || _wcsicmp(targetPath.c_str() + targetPath.size() - 4, L".dll") != 0;
    r.machineCode = 1;
    r.targetPath = targetPath.c_str();
    r.progress = Progress;
    return r;
  }
  // Runs a whole build: the set-up's, the groups' and the finish-up's results.
  struct Result {
    // groups starts at 1, so a failed set-up reports 0, 1, 0, and an empty compile list counts as
    // success.
    int setup = 0, groups = 1, finish = 0;
  };
  Result Build(KX_ExeBuildRecord& r, const wchar_t* manifest = nullptr, int abandon = 0) {
    Result result;
    result.setup = cm_gen_exe_setup(context, &r);
    // After a failed set-up there is no build state left, so the finish-up is not called.
    if (!result.setup) return result;
    // The loop ends at the first group that answers 0, and the finish-up is then told to abandon,
    // so the build's state and files are still cleaned up.
    for (uint32_t i = 0; i < entries.size() && result.groups; ++i) result.groups = cm_gen_group_code(context, &r, i);
    result.finish = cm_gen_finish_up(context, &r, abandon || !result.groups, manifest);
    return result;
  }
  std::wstring W(const wchar_t* name) const { return work + L"\\" + name; }
  std::string Journal() const { return Read(W(L"kxnative\\journal.txt")); }

  std::wstring work, ini, targetPath;
  KcTraceChannel* channel = nullptr;
  RtSession* session = nullptr;
  cm_context* context = nullptr;
  std::vector<std::wstring> names;
  std::vector<cm_compile_entry> entries;
};

// The target lies in a subfolder while the intermediate files are expected in the work folder:
// only their base name comes from the target.
TEST_F(BuildTest, AnExecutableIsBuiltWithItsFilesNamedAfterTheTarget) {
  AddSimpleObject();
  KX_ExeBuildRecord r = Record(W(L"out\\app.exe").c_str());
  CreateDirectoryW(W(L"out").c_str(), nullptr);
  // Without the keep category the files examined below would be deleted at the end of the build.
  Categories({CG_TRACE_KEEP});
  const Result result = Build(r);
  EXPECT_EQ(result.setup, 1);
  EXPECT_EQ(result.groups, 1);
  ASSERT_EQ(result.finish, 1) << r.messageId << " " << (r.messageText ? r.messageText : L"") << Read(W(L"app.log"));
  EXPECT_EQ(r.buildState, nullptr);
  // The destination is the linker's program with the code-generation library appended.
  EXPECT_TRUE(Exists(W(L"out\\app.exe")));
  EXPECT_EQ(Read(W(L"out\\app.exe")).compare(0, 2, "MZ"), 0);
  for (const wchar_t* kept :
       {L"app.c", L"app.def", L"app.lnk", L"app.log", L"EN32T.pch", L"EN32T.h", L"EN32T.oh", L"EN32T.c"})
    EXPECT_TRUE(Exists(W(kept))) << kept;
  const std::string c = Read(W(L"app.c"));
  // The path is narrowed character by character, which holds for a temporary folder with an ASCII
  // path.
  EXPECT_NE(c.find("#include \"" + std::string(work.begin(), work.end()) + "\\EN32T.h\""), std::string::npos);
  EXPECT_NE(c.find("/* SECTION.Open Main offset"), std::string::npos);
  EXPECT_NE(c.find("INT WINAPI\nWinMain\n"), std::string::npos);
  EXPECT_NE(c.find("/* SECTION.Open u_p offset"), std::string::npos);
  EXPECT_NE(c.find("KXWINAPI( INT, _fn_"), std::string::npos);
  // Slot 0 of a routine table is an empty entry, so the real routines start at index 1.
  EXPECT_NE(c.find("static VTAB_INFO   _routine_vt_u_p[] =\n   {\n   { 0, NULL },\n"), std::string::npos);
  EXPECT_NE(c.find("KXWINAPI( VOID, getVtableInfo_u_p )"), std::string::npos);
  const std::string def = Read(W(L"app.def"));
  EXPECT_NE(def.find("NAME app\n"), std::string::npos);
  // The exported name carries the stdcall decoration: a leading underscore and the size of the
  // arguments, here 12 bytes.
  EXPECT_NE(def.find("EXPORTS\n_getVtableInfo_u_p@12\n"), std::string::npos);
  const std::string lnk = Read(W(L"app.lnk"));
  EXPECT_NE(lnk.find("Name 'app'\n"), std::string::npos);
  EXPECT_NE(lnk.find("format windows nt \n"), std::string::npos);
  EXPECT_NE(lnk.find("file 'app'\n"), std::string::npos);
  // Each module ran: the header's compile, the C file's, the link and the resources.
  const std::string journal = Journal();
  // The two compiles differ in /fhr!, which is absent when the header is precompiled and present
  // when the C file uses it. Neither pattern matches the other's line.
  EXPECT_EQ(Count(journal, "kxnativec 1,0,0,1 /zq/zp1/w3/fpi/j/ei /bt=nt /ot /fh="), 1u) << journal;
  EXPECT_EQ(Count(journal, "kxnativec 1,0,0,1 /zq/zp1/w3/fpi/j/ei /bt=nt /ot /fhr! /fh="), 1u) << journal;
  EXPECT_EQ(Count(journal, "kxnativel 1,1,0,0 @'"), 1u);
  EXPECT_EQ(Count(journal, "kxnativer 1,1,0,0 /x /bt=nt \""), 1u);
  EXPECT_TRUE(Exists(W(L"kxnative\\app.rc")));
  // One call per group, one before the C file's compile, and one before the link with the
  // destination's path.
  EXPECT_EQ(g_progress, (std::vector<std::wstring>{L"2 u_p", L"3 ", L"4 " + W(L"app.exe")}));
}

// The settings may name the program the linker leaves: the built file is a copy of it (with
// the code-generation library behind); a program that cannot be read fails the link.
TEST_F(BuildTest, TheSettingsNameTheLinkedProgram) {
  AddSimpleObject();
  const std::wstring standIn = W(L"server.bin");
  {
    // The inner block closes the stream, so the bytes are on disk before the build reads them.
    std::ofstream out(standIn.c_str(), std::ios::binary);
    out << "MZ the server built elsewhere";
  }
  Setting(L"Target", standIn.c_str());
  KX_ExeBuildRecord r = Record(W(L"app.dll").c_str());
  ASSERT_EQ(Build(r).finish, 1) << r.messageId << " " << Read(W(L"app.log"));
  EXPECT_EQ(Read(W(L"app.dll")).compare(0, 29, "MZ the server built elsewhere"), 0);
  Setting(L"Target", W(L"none.bin").c_str());
  KX_ExeBuildRecord again = Record(W(L"app.dll").c_str());
  EXPECT_EQ(Build(again).finish, 0);
  // The log can be read although nothing asked to keep the files: a failed build leaves it behind.
  EXPECT_NE(Read(W(L"app.log")).find("E025"), std::string::npos);
}

// No trace category is on here, so the finish-up deletes what the keep category would have
// preserved. The DN32T names belong to a DLL built with the default optimization.
TEST_F(BuildTest, AWorkingFolderIsCleanedUpUnlessKept) {
  AddSimpleObject();
  KX_ExeBuildRecord r = Record(W(L"lib.dll").c_str());
  const Result result = Build(r);
  ASSERT_EQ(result.finish, 1);
  EXPECT_TRUE(Exists(W(L"lib.dll")));
  for (const wchar_t* gone :
       {L"lib.c", L"lib.def", L"lib.lnk", L"lib.log", L"lib.obj", L"lib.tmp", L"DN32T.c", L"DN32T.oh"})
    EXPECT_FALSE(Exists(W(gone))) << gone;
  // The precompiled header and its stub stay for the next build.
  EXPECT_TRUE(Exists(W(L"DN32T.pch")));
  EXPECT_TRUE(Exists(W(L"DN32T.h")));
  // After precompiling, the large header text is replaced by a stub of two lines, since the
  // content now lives in the .pch file.
  EXPECT_EQ(Count(Read(W(L"DN32T.h")), "\n"), 2u);
}

// The letters can be read off the cases: E or D for an executable or a DLL; then N, or D at
// optimization 3; then, after 32, T, S or N for levels 0, 1 and 2, with N again for 3. A DLL at
// level 3 gives DD32N.
TEST_F(BuildTest, TheHeaderIsNamedAfterTheBuildsFlags) {
  AddSimpleObject();
  struct Case {
    const wchar_t* target;
    int optimization;
    int win16;
    const wchar_t* header;
  } cases[] = {
      {L"a.exe", 0, 0, L"EN32T"}, {L"a.exe", 1, 0, L"EN32S"}, {L"a.exe", 2, 0, L"EN32N"},
      {L"a.dll", 3, 0, L"DD32N"}, {L"a.exe", 3, 0, L"ED32N"}, {L"a.dll", 1, 0, L"DN32S"},
  };
  // The names are settled in the set-up, so no tool has to run for them.
  Categories({CG_TRACE_NO_TOOLCHAIN, CG_TRACE_KEEP});
  for (const Case& c : cases) {
    KX_ExeBuildRecord r = Record(W(c.target).c_str());
    r.optimization = c.optimization;
    r.win16 = c.win16;
    ASSERT_EQ(cm_gen_exe_setup(context, &r), 1) << c.header;
    // The build state exists between set-up and finish-up, so its names are checked before the
    // abandoning call ends the build.
    EXPECT_EQ(std::wstring(r.buildState->header), W(c.header) + L".h");
    EXPECT_EQ(std::wstring(r.buildState->precompiledHeader), W(c.header) + L".pch");
    EXPECT_EQ(cm_gen_finish_up(context, &r, 1, nullptr), 1);
  }
}

TEST_F(BuildTest, ThePrecompiledHeaderIsKeptAndRebuiltForANewGeneratorVersion) {
  AddSimpleObject();
  // The plain pattern also matches inside "/fhr! /fh=", so the compiles that merely use the header
  // are subtracted. The journal grows over the builds of a test, which makes the counts totals: 1,
  // 1 and 2.
  auto pchBuilds = [&] {
    const std::string journal = Journal();
    return Count(journal, "/fh=") - Count(journal, "/fhr! /fh=");
  };
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  ASSERT_EQ(Build(r).finish, 1);
  EXPECT_EQ(pchBuilds(), 1u);
  r = Record(W(L"app.exe").c_str());
  ASSERT_EQ(Build(r).finish, 1);
  EXPECT_EQ(pchBuilds(), 1u) << "the second build reuses the precompiled header";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvern\\Korvexstudio", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t old[] = L"1.2.3.4";
  // The byte count includes the terminator, as a REG_SZ value should.
  RegSetValueExW(key, L"CGenVer", 0, REG_SZ, reinterpret_cast<const BYTE*>(old), sizeof old);
  r = Record(W(L"app.exe").c_str());
  ASSERT_EQ(Build(r).finish, 1);
  EXPECT_EQ(pchBuilds(), 2u) << "another generator version rebuilds it";
  wchar_t value[4096] = L"";
  // The buffer starts zeroed and two bytes are held back, so the text ends with a terminator even
  // if the stored value has none.
  DWORD bytes = sizeof value - 2, type = 0;
  RegQueryValueExW(key, L"CGenVer", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  EXPECT_STREQ(value, CG_BUILD_VERSION);
  // The query overwrites the count with the size it returned, so it is reset before the next value
  // is read.
  bytes = sizeof value - 2;
  RegQueryValueExW(key, L"CGENFILES", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  EXPECT_NE(std::wstring(value).find(W(L"EN32T.h") + L";"), std::wstring::npos);
  RegCloseKey(key);
}

// The limit is tested when a group's section closes, so both cases are needed: a group that
// outgrows a file already in use, and a small one that follows a file already past the limit.
TEST_F(BuildTest, AGroupPastTheSectionLimitMovesIntoASplitFile) {
  // Enough routines that the group's section passes 64,000 bytes.
  std::vector<std::pair<int32_t, std::wstring>> blocks = {{CM_BLOCK_CLASS, kClass}};
  for (int i = 0; i < 60; ++i)
    blocks.push_back(
        {CM_BLOCK_FUNCTION, L"function long of_f" + std::to_wstring(i) +
                                L" (long a)\nlong b\nb = a + 1\nb = b * 2\nb = b - a\nif b > 2 then b = 3\n"
                                L"b = b + a\nb = b * a\nreturn b\nend function\n"});
  AddObject(L"u_big", blocks);
  AddSimpleObject(L"u_small");
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  Categories({CG_TRACE_KEEP});
  ASSERT_EQ(Build(r).finish, 1) << (r.messageText ? r.messageText : L"");
  // u_big passes the limit in app.c and moves to a file of its own; u_small then closes past
  // the limit in that file and moves on to a third.
  std::vector<std::wstring> split = FilesLike(W(L"cg*.c"));
  ASSERT_EQ(split.size(), 2u);
  for (const std::wstring& name : split) EXPECT_EQ(name.size(), 10u);  // "cg" + six base-36 digits + ".c"
  // The listing order says nothing about which file came first, so the pair is put in build order
  // by content.
  if (Read(W(split[0].c_str())).find("SECTION.Open u_big") == std::string::npos) std::swap(split[0], split[1]);
  const std::string first = Read(W(L"app.c")), big = Read(W(split[0].c_str())), small = Read(W(split[1].c_str()));
  // Moving the section takes it out of app.c, while the main section written before it stays.
  EXPECT_EQ(first.find("SECTION.Open u_big"), std::string::npos);
  EXPECT_NE(first.find("SECTION.Open Main"), std::string::npos);
  EXPECT_NE(big.find("SECTION.Open u_big"), std::string::npos);
  EXPECT_EQ(big.find("SECTION.Open u_small"), std::string::npos);
  EXPECT_NE(small.find("SECTION.Open u_small"), std::string::npos);
  const std::string closing = "#ifdef __cplusplus\n}\n#endif  /* __cplusplus */\n\n";
  // Each file has to compile alone, so each must end with the close of its own extern "C" block.
  for (const std::string* c : {&first, &big, &small})
    EXPECT_EQ(c->compare(c->size() - closing.size(), closing.size(), closing), 0);
  const std::string lnk = Read(W(L"app.lnk"));
  // Cutting the last two characters removes ".c", since the directive file lists the objects
  // without an extension, in the order the files were made.
  EXPECT_NE(lnk.find("file 'app'\nfile '" + std::string(split[0].begin(), split[0].end() - 2) + "'\nfile '" +
                     std::string(split[1].begin(), split[1].end() - 2) + "'\n"),
            std::string::npos)
      << lnk;
  // Phase 3 before each C file's compile.
  EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), L"3 "), 3);
}

// A limit of 100 makes the one small object too big, so no large source is needed. The message
// must name the routine, and the log holds the line of the error.
TEST_F(BuildTest, ASegmentTooBigIsReportedWithItsRoutine) {
  AddSimpleObject();
  Setting(L"SegmentLimit", L"100");
  Categories({CG_TRACE_KEEP});
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  const Result result = Build(r);
  EXPECT_EQ(result.finish, 0);
  EXPECT_EQ(r.messageId, CG_BUILD_SEGMENT_MESSAGE);
  EXPECT_STREQ(r.messageText, L"u_p::of_f (u_p)");
  EXPECT_NE(Read(W(L"app.log")).find("******** SEGMENT TOO BIG ERROR at line"), std::string::npos);
  EXPECT_FALSE(Exists(W(L"app.exe")));
}

// The message tells the stage: a failed header compile ends the set-up and names the header, while
// a failed link or resource step ends the finish-up and points to the log.
TEST_F(BuildTest, FailingModulesLeaveTheLogMessage) {
  AddSimpleObject();
  // The first compile is the header's, during the set-up.
  {
    Setting(L"Fail", L"compile");
    KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
    EXPECT_EQ(Build(r).setup, 0);
    EXPECT_EQ(r.messageId, CG_BUILD_STEP_MESSAGE);
    EXPECT_EQ(std::wstring(r.messageText ? r.messageText : L""), W(L"EN32T.h"));
    EXPECT_NE(Read(W(L"app.log")).find("the compile fails as the settings ask"), std::string::npos);
    // The failed set-up has released its state, which is why Build does not go on to the
    // finish-up.
    EXPECT_EQ(r.buildState, nullptr);
  }
  for (const wchar_t* step : {L"link", L"resource"}) {
    Setting(L"Fail", step);
    KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
    EXPECT_EQ(Build(r).finish, 0) << step;
    EXPECT_EQ(r.messageId, CG_BUILD_LOG_MESSAGE) << step;
    EXPECT_EQ(std::wstring(r.messageText ? r.messageText : L""), W(L"app.log")) << step;
    EXPECT_NE(Read(W(L"app.log")).find("fails as the settings ask"), std::string::npos) << step;
    EXPECT_FALSE(Exists(W(L"app.exe"))) << step;
  }
}

// Abandoning counts as success, so the finish-up answers 1. A cancel is not reported as an error
// either, and leaves the message id at 0.
TEST_F(BuildTest, AbandonAndCancelsEndTheBuildWithoutATarget) {
  AddSimpleObject();
  AddSimpleObject(L"u_q");
  {
    KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
    EXPECT_EQ(Build(r, nullptr, 1).finish, 1);
    EXPECT_FALSE(Exists(W(L"app.exe")));
    EXPECT_EQ(Count(Journal(), "kxnativel"), 0u);
  }
  // The Kth progress call answering 0: 1 the first group, 2 the second, 3 the C file's
  // compile, 4 the link.
  for (int k = 1; k <= 4; ++k) {
    // Progress compares with the total number of calls, so the count starts again for each K.
    g_progressCalls = 0;
    g_cancelAt = k;
    g_progress.clear();
    Categories({CG_TRACE_KEEP});
    KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
    const Result result = Build(r);
    // Cancels 1 and 2 stop a group, after which Build abandons and the finish-up answers 1.
    // Cancels 3 and 4 arrive inside the finish-up itself, which then answers 0.
    EXPECT_EQ(result.groups, k <= 2 ? 0 : 1) << k;
    EXPECT_EQ(result.finish, k <= 2 ? 1 : 0) << k;
    EXPECT_EQ(r.messageId, 0) << k;
    EXPECT_FALSE(Exists(W(L"app.exe"))) << k;
    // The call comes before its group's C is written, so cancelling at the second leaves u_p in
    // the file and u_q out of it.
    if (k == 2) {
      const std::string c = Read(W(L"app.c"));
      EXPECT_NE(c.find("SECTION.Open u_p "), std::string::npos);
      EXPECT_EQ(c.find("SECTION.Open u_q "), std::string::npos);
    }
  }
}

// The finish-up still answers 1 although there is no target: compile, link and copy are all left
// out, and neither journal nor log appears.
TEST_F(BuildTest, WithoutAToolchainNothingIsCompiledOrLinked) {
  AddSimpleObject();
  Categories({CG_TRACE_NO_TOOLCHAIN});
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  EXPECT_EQ(Build(r).finish, 1);
  EXPECT_FALSE(Exists(W(L"kxnative\\journal.txt")));
  EXPECT_FALSE(Exists(W(L"app.exe")));
  EXPECT_FALSE(Exists(W(L"app.log")));
}

// The result of Build is not checked, because the tools used here produce no program to copy. The
// test judges the arguments they received.
TEST_F(BuildTest, TheCommandLineToolchainStartsTheToolsByFullPath) {
  AddSimpleObject();
  Categories({CG_TRACE_COMMAND_LINE, CG_TRACE_KEEP});
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  Build(r);
  // The fake tools print their arguments and leave no program: the copy fails.
  const std::string log = Read(W(L"app.log"));
  EXPECT_NE(log.find("\\cgen\\bin\\cl.exe\n"), std::string::npos) << log;
  EXPECT_NE(log.find("argv[1]=/c\nargv[2]=/W3\nargv[3]=/Zpe\nargv[4]=/nologo\nargv[5]=/Ox\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("argv[6]=" + std::string(work.begin(), work.end()) + "\\app.c\n"), std::string::npos) << log;
  // The linker gets a single argument, the directive file after an @ sign, so its options have to
  // be looked for in that file.
  EXPECT_NE(log.find("\\cgen\\bin\\link.exe\nargv[1]=@" + std::string(work.begin(), work.end()) + "\\app.lnk\n"),
            std::string::npos)
      << log;
  EXPECT_NE(Read(W(L"app.lnk")).find("/DEF:" + std::string(work.begin(), work.end()) + "\\app.def\n/nologo\n"),
            std::string::npos);
  // The toolchain modules keep this journal, so its absence shows that the separate programs were
  // started instead.
  EXPECT_FALSE(Exists(W(L"kxnative\\journal.txt")));
}

// Two copies are compared: the one the compiler module received, which shows the transformed text,
// and the build's own C file, which must be gone even with the keep category on.
TEST_F(BuildTest, MarkedTextsAreTransformedAndTheirCIsNeverKept) {
  AddObject(L"u_p",
            {{CM_BLOCK_CLASS, kClass},
             {CM_BLOCK_FUNCTION, L"function long of_m ()\nstring t\nt = \"%{{secret7}}%\"\nreturn 1\nend function\n"},
             {CM_BLOCK_FUNCTION, kFunction}});
  WritePrivateProfileStringW(L"kx", L"EnableDBPassEncrypt", L"1", ini.c_str());
  Categories({CG_TRACE_KEEP});
  KX_ExeBuildRecord r = Record(W(L"out.exe").c_str());
  ASSERT_EQ(Build(r).finish, 1) << (r.messageText ? r.messageText : L"");
  // The compiler module was given the C with the marked text transformed in place.
  const std::string given = Read(W(L"kxnative\\out.c"));
  // The marked text keeps its length and its marks, seven characters before and after, so the rest
  // of the C line does not move.
  EXPECT_NE(given.find("KXTEXT(\"%{{frperg2}}%\")"), std::string::npos) << given;
  EXPECT_EQ(given.find("secret7"), std::string::npos);
  // Kept builds keep their files, but not C that held a marked text.
  EXPECT_FALSE(Exists(W(L"out.c")));
  EXPECT_TRUE(Exists(W(L"out.def")));
  EXPECT_TRUE(Exists(W(L"EN32T.oh")));
}

// The set-up fails before any file is compiled, so the message carries a fixed phrase where a
// failing header compile names the header.
TEST_F(BuildTest, ASixteenBitBuildFailsToStartItsCompiler) {
  AddSimpleObject();
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  r.win16 = 1;
  EXPECT_EQ(Build(r).setup, 0);
  EXPECT_EQ(r.messageId, CG_BUILD_STEP_MESSAGE);
  EXPECT_STREQ(r.messageText, L"CodeGen Compiler Initialization");
  EXPECT_EQ(r.buildState, nullptr);
}

// The target has neither folder nor extension, so Record takes it for an executable and the header
// is named EN32T. The files stay although no keep category is on.
TEST_F(BuildTest, ATypedefBuildWritesCSourceOnly) {
  AddSimpleObject();
  KX_ExeBuildRecord r = Record(L"_typdef");
  r.typedefSwitch = 1;
  const Result result = Build(r);
  EXPECT_EQ(result.setup, 1);
  EXPECT_EQ(result.finish, 1);
  EXPECT_FALSE(Exists(W(L"kxnative\\journal.txt")));
  // The C and the whole header stay; no precompiled header is made.
  const std::string c = Read(W(L"_typdef.c"));
  EXPECT_NE(c.find("KXWINAPI( INT, _fn_"), std::string::npos);
  // With no precompiled form to hold the content, the header keeps its full text and is not cut
  // down to the two-line stub.
  EXPECT_NE(Read(W(L"EN32T.h")).find("#define QFTYPE_EXE\n"), std::string::npos);
  EXPECT_NE(Read(W(L"EN32T.h")).find("KXGENRT_H"), std::string::npos);
  EXPECT_FALSE(Exists(W(L"EN32T.pch")));
}

// TEMP may be a list, of which the first folder counts; TMP serves when TEMP is unset; the setting
// goes before both. A closing backslash is added when absent and not doubled when present.
TEST_F(BuildTest, TheWorkingFolderComesFromTheSettingOrTheFirstTemporaryFolder) {
  AddSimpleObject();
  Categories({CG_TRACE_NO_TOOLCHAIN});
  const std::wstring other = work + L"\\set";
  CreateDirectoryW(other.c_str(), nullptr);
  struct Case {
    std::wstring temp, tmp, setting, folder;
  } cases[] = {
      {work + L";C:\\elsewhere", L"", L"", work + L"\\"},
      {L"", work, L"", work + L"\\"},
      {L"", L"", other, other + L"\\"},
      {work, L"", other + L"\\", other + L"\\"},
  };
  for (const Case& c : cases) {
    // An empty string in a case stands for an unset variable. For the setting, a null value
    // deletes the key, so nothing carries over from the previous case.
    SetEnvironmentVariableW(L"TEMP", c.temp.empty() ? nullptr : c.temp.c_str());
    SetEnvironmentVariableW(L"TMP", c.tmp.empty() ? nullptr : c.tmp.c_str());
    WritePrivateProfileStringW(L"KX", L"CODEGENTEMP", c.setting.empty() ? nullptr : c.setting.c_str(), ini.c_str());
    // The target's folder plays no part in these names: app.exe on another drive still gets its
    // files in the working folder.
    KX_ExeBuildRecord r = Record(L"D:\\any\\app.exe");
    ASSERT_EQ(cm_gen_exe_setup(context, &r), 1) << c.folder;
    EXPECT_EQ(std::wstring(r.buildState->workingDirectory), c.folder);
    EXPECT_EQ(std::wstring(r.buildState->temporaryTarget), c.folder + L"app.exe");
    EXPECT_EQ(std::wstring(r.buildState->logFile), c.folder + L"app.log");
    EXPECT_EQ(std::wstring(r.buildState->directiveFile), c.folder + L"app.lnk");
    EXPECT_EQ(std::wstring(r.buildState->currentCFile), c.folder + L"app.c");
    // Abandoning ends the build without writing to the target's folder.
    EXPECT_EQ(cm_gen_finish_up(context, &r, 1, nullptr), 1);
  }
}

TEST_F(BuildTest, AnIconIsCopiedOnlyWhenItsFileExists) {
  AddSimpleObject();
  Categories({CG_TRACE_NO_TOOLCHAIN, CG_TRACE_KEEP});
  const std::wstring icon = W(L"given.ico");
  // The unnamed stream is destroyed at the end of the statement, so the file is closed before the
  // build copies it.
  std::ofstream(icon.c_str(), std::ios::binary) << "icon";
  // The missing icon comes first, and the set-up must succeed without it and leave the copy's name
  // null.
  for (bool exists : {false, true}) {
    const std::wstring path = exists ? icon : W(L"missing.ico");
    KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
    r.iconPath = path.c_str();
    ASSERT_EQ(cm_gen_exe_setup(context, &r), 1);
    if (exists) {
      ASSERT_NE(r.buildState->iconCopy, nullptr);
      // The copy takes the target's base name, not the name of the given icon.
      EXPECT_EQ(std::wstring(r.buildState->iconCopy), W(L"app.ico"));
      EXPECT_EQ(Read(W(L"app.ico")), "icon");
    } else {
      EXPECT_EQ(r.buildState->iconCopy, nullptr);
    }
    EXPECT_EQ(cm_gen_finish_up(context, &r, 1, nullptr), 1);
  }
}

// Index ranges are half open and follow each other: u_p has 2 routines in 1 to 3, and u_q has 3 in
// 3 to 6, so the indexes run from 1 to 5 without a gap.
TEST_F(BuildTest, TheTablesListEachClassesRoutinesInOneIndexRange) {
  // u_p declares two events without a body; the scripts belong to u_q.
  AddObject(L"u_p", {{CM_BLOCK_CLASS,
                      L"global type u_p from nonvisualobject\nevent ue_none ( )\nevent ue_done ( )\nend type\n"},
                     {CM_BLOCK_CLASS, L"type u_q from nonvisualobject within u_p\nend type\n"},
                     {CM_BLOCK_EVENT, L"event ue_done ( );long x\nx = 1\nend event\n"},
                     {CM_BLOCK_FUNCTION, L"function long of_f (long a)\nreturn a\nend function\n"},
                     {CM_BLOCK_FUNCTION, L"function long of_q (long a)\nreturn a\nend function\n"}});
  Categories({CG_TRACE_NO_TOOLCHAIN, CG_TRACE_KEEP});
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  ASSERT_EQ(Build(r).finish, 1) << (r.messageText ? r.messageText : L"");
  const std::string c = Read(W(L"app.c"));
  // Three bodies are generated, ue_done, of_f and of_q, all for u_q. The two events of u_p get
  // table rows but no C function.
  EXPECT_EQ(Count(c, "KXWINAPI( INT, _fn_"), 3u);
  EXPECT_EQ(Count(c, "/* EVENT ue_done */\n"), 1u);
  EXPECT_NE(
      c.find("   { 0, NULL },\n   { 0, NULL }, /* 1 FUNC u_p.ue_none */\n   { 1, NULL }, /* 2 FUNC u_p.ue_done */\n"),
      std::string::npos)
      << c;
  EXPECT_NE(c.find(" /* 3 FUNC u_q.ue_done */\n"), std::string::npos);
  EXPECT_NE(c.find(" /* 5 FUNC u_q.of_q */\n   };\n"), std::string::npos);
  EXPECT_NE(c.find(", 2, 0, 1, 3, FALSE }, /* u_p */\n"), std::string::npos) << c;
  EXPECT_NE(c.find(", 3, 0, 3, 6, FALSE }, /* u_q */\n   };\n"), std::string::npos);
  EXPECT_NE(c.find(" * Beginning of class 'u_q'\n"), std::string::npos);
}

TEST_F(BuildTest, TheHeaderUnscramblesTheModuleWordByWord) {
  // A module of 16385 bytes: one full block and a last partial word of one byte.
  std::string plain(16385, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>('a' + i % 26);
  std::string scrambled = plain;
  // Byte i is combined with byte i mod 4 of the mask, the lowest first, as a little-endian word
  // would be. Exclusive or undoes itself, so the header writer restores the text with the same
  // mask.
  for (size_t i = 0; i < scrambled.size(); ++i)
    scrambled[i] = static_cast<char>(scrambled[i] ^ static_cast<char>(KXN_PRECOMP_MASK >> (8 * (i % 4))));
  const std::wstring folder = work + L"\\";
  std::ofstream(W(L"kxprecomp.dll").c_str(), std::ios::binary) << scrambled;
  // createHeader is called directly on a state filled by hand. Its pointers refer to the local
  // strings, which must live until the call returns.
  KX_NativeBuildState state{};
  std::wstring header = W(L"EN32T.h");
  state.compilerDirectory = const_cast<wchar_t*>(folder.c_str());
  state.header = header.data();
  state.flags = KX_BUILD_OPTIMIZE_FOR_SPEED;
  ASSERT_EQ(createHeader(context, &state), 1);
  const std::string text = Read(header);
  const std::string defines =
      "#define QF_UNICODE\n#define TEXT(quote) L##quote\n#define STRICT\n#define GENERATED_CODE_BUILD\n"
      "#define KXUSE_SMRTHEAP\n#define QFTYPE_EXE\n#define QFVER_R\n#define WIN32\n#define KXWIN32\n#define "
      "KXOS_NT\n\n";
  // The whole file is compared, so nothing may stand between the defines and the module or after
  // it. Read loses nothing here, as the module's text holds letters alone.
  EXPECT_EQ(text, defines + plain);
}

// The routine still goes through the code generator without a toolchain, so the listing is
// complete although nothing is compiled.
TEST_F(BuildTest, TheRoutineListingGoesToItsTraceCategory) {
  AddSimpleObject();
  const std::wstring trace = W(L"trace.txt");
  KcTraceSetFile(trace.c_str());
  Categories({CG_TRACE_NO_TOOLCHAIN, CG_TRACE_DUMP_PCODE, CG_TRACE_PCODE_USAGE});
  KX_ExeBuildRecord r = Record(W(L"app.exe").c_str());
  EXPECT_EQ(Build(r).finish, 1);
  // The trace leaves this file before it is read, and before the clean-up removes its folder.
  KcTraceSetFile(nullptr);
  const std::string text = Read(trace);
  EXPECT_NE(text.find("Function u_p.of_f()\n    Max Stack "), std::string::npos) << text;
  EXPECT_NE(text.find("    @0 ("), std::string::npos);
  EXPECT_NE(text.find("End of function u_p.of_f()\n"), std::string::npos);
  EXPECT_NE(text.find("pcode "), std::string::npos);
}

// A backslash is escaped by another backslash, but a quote by a second quote, as resource scripts
// require. Apostrophes and question marks pass unchanged, and an empty text still gives a pair of
// quotes.
TEST_F(BuildTest, ResourceStringsDoubleBackslashesAndQuotes) {
  EXPECT_EQ(cmgen_resourceString(L"c:\\it's \"here\"?"), L"\"c:\\\\it's \"\"here\"\"?\"");
  EXPECT_EQ(cmgen_resourceString(L""), L"\"\"");
}

}  // namespace
