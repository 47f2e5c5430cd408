// kxdevhost as a host's black box: the development core's profile and library lists,
// its application information entries, its script-callable functions and the IDE's
// settings stores behind them, each case run by the tool on a settings file and a
// registry root of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// Breaks the tool's output into lines for comparison. Blank lines stay as empty strings, because
// an operation with nothing to report prints one and the tests count it. A final newline adds no
// extra element, and one trailing carriage return is dropped, so "a\r\n\r\n" gives {"a", ""} and
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One settings file and registry root per test.
class KxdevhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name goes into both the settings file name and the registry root, so two
    // tests don't share stored state. "test" stands in if the name can't be converted.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ini_ = kxsupport::FreshTempPath(L"kxdv", (kxsupport::FromUtf8(name).value_or(L"test") + L".ini").c_str());
    // The process id keeps two runs of this test program apart when they work at the same time
    // under the same user.
    root_ = L"Software\\KxdevhostTest\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            kxsupport::FromUtf8(name).value_or(L"test");
    // Process ids are reused, so a run that ended early may have left a tree under this very name.
    // The result is ignored because the usual case is that there is nothing to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal assertion in the test body, so cleaning up here
    // also covers tests that return early.
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    DeleteFileW(ini_.c_str());
    // The results are ignored because a path may be listed before its file exists, or after the
    // test has deleted it itself.
    for (const std::wstring& path : files_) DeleteFileW(path.c_str());
  }

  // kxdevhost with this test's settings file and registry root first.
  std::vector<std::string> Run(const std::vector<std::wstring>& args, DWORD* exitCode = nullptr) {
    // The two options come first so that the tool has its settings file and registry root before
    // it reaches the caller's operations, which it carries out in the order given.
    std::vector<std::wstring> all{L"--ini", ini_, L"--reg-root", root_};
    all.insert(all.end(), args.begin(), args.end());
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", all);
    // A caller that passes a pointer takes over judging the exit code. Without one, a non-zero
    // code is recorded as a failure together with the tool's output, but the lines are still
    // returned, so the caller must check the count before indexing. An operation that fails still
    // ends with code 0: it reports through its printed lines.
    if (exitCode) *exitCode = run.exitCode;
    else EXPECT_EQ(run.exitCode, 0u) << run.out;
    return Lines(run.out);
  }

  // A new empty library in the temporary folder.
  std::wstring Library(const wchar_t* name) {
    const std::wstring path = kxsupport::FreshTempPath(L"kxdv", name);
    EXPECT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
    // Registering the path here hands deletion to TearDown. A library the tool creates itself must
    // be added to files_ by the test.
    files_.push_back(path);
    return path;
  }

  // Both stay the same for the whole test while each Run starts a new process. What one Run
  // stores, a later Run in the same test can therefore read back, and several tests are built on
  // that.
  std::wstring ini_, root_;
  // Files for TearDown to delete. Folders are not handled through this list.
  std::vector<std::wstring> files_;
};

// Brings wide paths and texts into the narrow form of the tool's output, so that they can be built
// into expected lines.
std::string N(const std::wstring& text) { return kxsupport::Narrow(text); }

// Makes the label that SCOPED_TRACE shows when a table case fails. It is not used to build a
// command line, so the arguments are joined with spaces and not quoted.
std::string Joined(const std::vector<std::wstring>& args) {
  std::string text;
  for (const std::wstring& arg : args) text += N(arg) + " ";
  return text;
}

}  // namespace

// Each setting is written where the mode puts it and read back; the application
// library moves to "DefLib" in the single-library modes, and mode 0x20000 keeps the
// default library out of the settings file.
TEST_F(KxdevhostTest, SettingsRoundTripByMode) {
  // A case writes one setting and reads one, possibly another, in the same process. AppLib written
  // in mode 0 leaves DefLib empty, while in mode 2 the same write is read back through DefLib. The
  // TempLib case expects "/tmp/t.kxl" to come back as "Z:\tmp\t.kxl", so it depends on the
  // environment resolving a rooted path to drive Z:.
  struct Case {
    const wchar_t* mode;
    const wchar_t* put;
    const wchar_t* value;
    const wchar_t* get;
    std::string expected;
  } cases[] = {
      {L"0", L"AppName", L"Ünïcode 😀 app", L"AppName", "Ünïcode 😀 app"},
      {L"0", L"AppLib", L"C:\\apps\\a.kxl", L"AppLib", "C:\\apps\\a.kxl"},
      {L"0", L"AppLib", L"C:\\apps\\a.kxl", L"DefLib", ""},
      {L"2", L"AppLib", L"C:\\apps\\b.kxl", L"DefLib", "C:\\apps\\b.kxl"},
      {L"0", L"DefLib", L"C:\\d.kxl", L"DefLib", "C:\\d.kxl"},
      {L"0x20000", L"DefLib", L"C:\\d.kxl", L"DefLib", ""},
      {L"0", L"TempLib", L"/tmp/t.kxl", L"TempLib", "Z:\\tmp\\t.kxl"},
      {L"0", L"StyleLib", L"s1.kxl;s2.kxl", L"StyleLib", "s1.kxl;s2.kxl"},
      {L"0", L"QueryLib", L"q.kxl", L"QueryLib", "q.kxl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.put) + " -> " + N(c.get) + " in mode " + N(c.mode));
    // The cases share one settings file name. Without this, the DefLib value written in mode 0
    // would still be in the file for the following 0x20000 case, and its empty result would no
    // longer show that the mode keeps the value out.
    DeleteFileW(ini_.c_str());
    // --put prints an empty line and --get prints the value, so two lines are expected even where
    // the value read is empty.
    EXPECT_EQ(Run({L"--mode", c.mode, L"--put", c.put, c.value, L"--get", c.get}),
              (std::vector<std::string>{"", c.expected}));
  }
}

// The search path lives under the key "$LIB(APP)" and is read whole however long it is
// (the buffer grows by 512 characters while the value fills it).
TEST_F(KxdevhostTest, SearchPathKeyAndLongValues) {
  // The key is built from the library and the application name, "$" + library + "(" + application
  // + ")", so the same application name in two libraries has two search paths.
  EXPECT_EQ(Run({L"--keyword", L"C:\\libs\\a.kxl", L"app"}), (std::vector<std::string>{"$C:\\libs\\a.kxl(app)"}));
  // 511 and 512 lie on either side of the growth step, where an error of one character would show.
  // 1500 and 3000 are longer than one step, so the buffer has to grow repeatedly.
  for (size_t length : {10u, 511u, 512u, 1500u, 3000u}) {
    // Each item carries the offset at which it starts: "C:\l\0.kxl;" is 11 characters long, so the
    // next one is "C:\l\11.kxl;". As the items differ, a piece lost or repeated where the buffer
    // grows can't go unnoticed in the comparison.
    std::wstring path;
    while (path.size() < length) path += L"C:\\l\\" + std::to_wstring(path.size()) + L".kxl;";
    // The loop stops at or beyond the wanted length, and the cut then makes it exact. For 10 the
    // result is "C:\l\0.kxl", one item without its separator.
    path.resize(length);
    // The cut may fall right after a separator. Overwriting that character keeps the length and
    // makes the result independent of how a trailing ";" or "\" is treated.
    if (path.back() == L';' || path.back() == L'\\') path.back() = L'x';
    SCOPED_TRACE(length);
    // The lengths reuse one key in one settings file, so each pass also replaces the value of the
    // pass before, which was shorter.
    EXPECT_EQ(Run({L"--put-path", L"C:\\a.kxl", L"app", path, L"--path", L"C:\\a.kxl", L"app"}),
              (std::vector<std::string>{"", N(path)}));
  }
}

// Installing a library list: items trimmed in "; " and " ;" forms, invalid or missing
// items reported one by one and left out, a missing default library replaced, the
// notification sent when asked, nothing done while objects are open.
TEST_F(KxdevhostTest, SetLibListCases) {
  const std::wstring a = Library(L"a.kxl"), b = Library(L"b.kxl");
  // Only the path is made here. The file is left uncreated, so the item is well formed but names
  // no library.
  const std::wstring missing = kxsupport::FreshTempPath(L"kxdv", L"missing.kxl");
  // 3 + 297 = 300 characters, more than the 260 of MAX_PATH, so this item is refused for its
  // length and not for its characters.
  const std::wstring longItem = L"C:\\" + std::wstring(297, L'x');
  // Message boxes and the notification come first, then the empty line that ends the operation,
  // then the session's list. Mode 0x10000 keeps an item that doesn't exist and shows no box for
  // it. An open object leaves the list empty unless mode 0x10 is set. Mode 0x08 sends notification
  // 0x70000057 where the case without a mode sends 0x70000053.
  struct Case {
    std::vector<std::wstring> settings;
    std::wstring list;
    int notify;
    std::vector<std::string> lines;  // what the operation shows, then the session's list
  } cases[] = {
      {{}, a + L"; " + b + L" ;", 0, {"", "list: " + N(a) + ";" + N(b)}},
      {{},
       L" " + a + L" ;" + longItem + L";" + b,
       1,
       {"box Environment|Library name " + N(longItem) + " is invalid", "notify 0x70000053", "",
        "list: " + N(a) + ";" + N(b)}},
      {{}, a + L";" + missing, 0, {"box Environment|Library name " + N(missing) + " is invalid", "", "list: " + N(a)}},
      {{L"--mode", L"0x10000"}, a + L";" + missing, 0, {"", "list: " + N(a) + ";" + N(missing)}},
      {{L"--busy", L"1"}, a, 0, {"", "list: "}},
      {{L"--mode", L"0x10", L"--busy", L"1"}, a, 0, {"", "list: " + N(a)}},
      {{L"--mode", L"0x08"}, a, 1, {"notify 0x70000057", "", "list: " + N(a)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.list));
    std::vector<std::wstring> args = c.settings;
    // The order is fixed by the operation: library, application name, list, then the notify flag.
    // The pointers are copied into strings as they are pushed, so args doesn't depend on the
    // case's buffers.
    for (const wchar_t* arg : {L"--set-liblist", a.c_str(), L"app", c.list.c_str()}) args.push_back(arg);
    args.push_back(std::to_wstring(c.notify));
    args.push_back(L"--session");
    std::vector<std::string> lines = Run(args);
    // --session prints three lines: the list, the default library and the current folder. A case
    // states only the first, hence the two extra lines, which are cut off before the comparison.
    // The first case expects 2 lines and the tool must print 4.
    ASSERT_EQ(lines.size(), c.lines.size() + 2);
    lines.resize(c.lines.size());
    EXPECT_EQ(lines, c.lines);
  }
}

// Without a list the stored search path is installed; a default library that is
// invalid is reset to the given library, a missing one set to it.
TEST_F(KxdevhostTest, SetLibListFromPathAndDefaultLibrary) {
  const std::wstring a = Library(L"a.kxl"), b = Library(L"b.kxl");
  // "|" is not allowed in a Windows file name, so this path can't name a library on any machine.
  const std::wstring bad = L"C:\\bad|name.kxl";
  // "-" in the list's place means that no list is given. The stored path names b before a although
  // a is the application's library, and the installed list must keep that order.
  std::vector<std::string> lines = Run({L"--put-path", a, L"app", b + L";" + a, L"--set-liblist", a, L"app", L"-", L"0",
                                        L"--session", L"--get", L"DefLib"});
  // One line for --put-path, one for --set-liblist, three for --session and one for --get. Index 2
  // is therefore the list and index 5 the default library, which was not set before and is now a.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "list: " + N(b) + ";" + N(a));
  EXPECT_EQ(lines[5], N(a));
  // This run uses the same settings file, where DefLib still holds a from the run above, and --put
  // replaces it with the invalid name. That name is both in the list and the default library, yet
  // one box is expected. DefLib ends as b, the library given to this call.
  EXPECT_EQ(Run({L"--put", L"DefLib", bad, L"--set-liblist", b, L"app", a + L";" + bad, L"0", L"--get", L"DefLib"}),
            (std::vector<std::string>{"", "box Environment|Library name " + N(bad) + " is invalid", "", N(b)}));
}

// The application settings are bound only when an application opens: before, the
// list answers -2 and the plain list reads as empty.
TEST_F(KxdevhostTest, DefaultLibraryListWithoutApplicationSettings) {
  // The answer comes first and the buffer length second. The 10 comes back unchanged, since no
  // list was there to be measured.
  EXPECT_EQ(Run({L"--deflist-len", L"10", L"--get", L"DefLibList"}), (std::vector<std::string>{"-2 10", ""}));
}

// An application library without an information entry reads as the defaults (four
// Tahoma fonts of weight 400, pitch and family 0x22); a written entry reads back; a
// library that does not open fails.
TEST_F(KxdevhostTest, ApplicationInformationEntry) {
  const std::wstring lib = Library(L"app.kxl");
  std::vector<std::string> lines = Run({L"--appinfo", lib, L"myapp"});
  // The result, the icon, four fonts and the values make seven lines. The result is 1 and not 0
  // when the defaults are used, so a caller can tell them from a stored entry.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "0x00000001");
  EXPECT_EQ(lines[1], "icon ");
  for (int i = 2; i < 6; ++i) {
    // The font height is not fixed here; only its minus sign is checked. The comparison resumes at
    // the first space after it: in "font -11 400 0 0 0 34 Tahoma" that is the space before 400.
    // The 34 is 0x22 in decimal.
    EXPECT_EQ(lines[i].substr(0, 6), "font -") << lines[i];
    EXPECT_EQ(lines[i].substr(lines[i].find(' ', 6)), " 400 0 0 0 34 Tahoma") << lines[i];
  }
  EXPECT_EQ(lines[6], "values 0x02000000 0x40000000");

  lines = Run({L"--write-appinfo", lib, L"myapp", L"ïcon.ico", L"--appinfo", lib, L"myapp"});
  // The write adds one line in front of the seven of the read, so the indexes are one higher than
  // above.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "0x00000000");
  EXPECT_EQ(lines[1], "0x00000000");
  EXPECT_EQ(lines[2], "icon ïcon.ico");
  EXPECT_EQ(lines[7], "values 0x02000000 0x40000000");
  // The library is opened directly to check what is on disk, which a read through the tool that
  // wrote it could not prove.
  KCLIB handle = KcLibOpen(nullptr, lib.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(handle, nullptr);
  KcLibEntryInfoRecord info{};
  EXPECT_EQ(KcLibEntryInfo(handle, L"myapp.pra", &info), 0);
  // The entry is stored under the application's name with ".pra" added. Its exact size pins the
  // stored layout: a field added, removed or resized changes this number and makes older entries
  // differ.
  EXPECT_EQ(info.size, 1658u);
  KcLibClose(handle);

  const std::wstring none = kxsupport::FreshTempPath(L"kxdv", L"none.kxl");
  // Only the first line matters here, as what a failed read prints after its result is left open.
  EXPECT_EQ(Run({L"--appinfo", none, L"x"})[0], "0x80004005");
  lines = Run({L"--write-appinfo", none, L"x", L"i.ico"});
  ASSERT_EQ(lines.size(), 2u);
  // The prefix is 40 characters long and ends with "Possible". The rest of the message is not
  // pinned.
  EXPECT_EQ(lines[0].substr(0, 40), "box Environment|Request failed. Possible");
  EXPECT_EQ(lines[1], "0x80004005");
}

// The answer is 1 when the text names a library file with one of the older version numbers. The
// name is found in any letter case, behind a folder and between other items of a list. The number
// decides: kxdom105 and kxwsclient126 give 1, kxdom170 and kxsoapclient127 give 0, and empty text
// gives 0.
TEST_F(KxdevhostTest, UpdateCheckKxd) {
  struct Case {
    const wchar_t* text;
    const char* expected;
  } cases[] = {{L"D:\\Libs\\KXDOM105.KXD", "1"}, {L"a.kxl;kxdom170.kxd", "0"},  {L"x;kxejbclient80.kxx;y", "1"},
               {L"kxwsclient126.kxd", "1"},      {L"kxsoapclient127.kxd", "0"}, {L"", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.text));
    EXPECT_EQ(Run({L"--check-kxd", c.text}), (std::vector<std::string>{c.expected}));
  }
}

// The script-callable functions: each case is one --call with the lines it prints.
TEST_F(KxdevhostTest, ScriptFunctions) {
  const std::wstring lib = Library(L"entries.kxl");
  {
    // The block closes the library before the tool is started, so the tool doesn't meet a handle
    // still open for writing.
    KCLIB handle = KcLibOpen(nullptr, lib.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    // The lookup cases search without an extension and in any letter case: "W_MAIN" finds
    // w_main.win. "noextension" is stored under exactly that name and still answers 0, as does the
    // partial name "w_mai". A library that can't be opened answers -1.
    for (const wchar_t* name : {L"w_main.win", L"noextension"}) {
      ASSERT_EQ(KcLibEntryOpen(handle, name, KC_LIB_READWRITE, nullptr), 0);
      // Unlike the calls around it, which return 0 on success, the write returns the number of
      // bytes written.
      ASSERT_EQ(KcLibEntryWrite(handle, "x", 1), 1);
      ASSERT_EQ(KcLibEntryClose(handle), 0);
    }
    KcLibClose(handle);
  }
  const std::wstring projects = Library(L"projects.kxl");
  {
    KCLIB handle = KcLibOpen(nullptr, projects.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    // A web project is recognised by this marker at the start of its source. The text "rest"
    // behind it shows that the marker needn't be the whole entry.
    const std::wstring web = L"GeneratorID:{B2862E0E-86F1-493E-85A0-173B0DE22A37}rest";
    const std::wstring plain = L"an executable project entry";
    // p_short holds 3 characters and p_cut ends inside the marker, so both are shorter than the
    // text they are compared with. Neither counts as a project of the type asked for. The type
    // name is accepted in any letter case, as "DNWEB" and "Kx" show.
    const struct {
      const wchar_t* name;
      std::wstring body;
    } entries[] = {{L"p_web.srj", web},
                   {L"p_exe.srj", plain},
                   {L"p_short.srj", L"Gen"},
                   {L"p_cut.srj", L"GeneratorID:{B2862E0E-86F1"}};
    for (const auto& entry : entries) {
      ASSERT_EQ(KcLibEntryOpen(handle, entry.name, KC_LIB_READWRITE, nullptr), 0);
      // The source is stored as UTF-16 without a terminator, so the length must be given in bytes:
      // "Gen" is 3 characters and 6 bytes.
      const uint32_t bytes = static_cast<uint32_t>(entry.body.size() * sizeof(wchar_t));
      ASSERT_EQ(KcLibEntryWrite(handle, entry.body.data(), bytes), static_cast<int>(bytes));
      ASSERT_EQ(KcLibEntryClose(handle), 0);
    }
    KcLibClose(handle);
  }
  // Every letter in it is valid in an identifier, so the refusal of this name can come only from
  // its length.
  const std::wstring name256(256, L'a');
  // The arguments are the function's name, the argument count and one typed argument each. "s:" is
  // a string, "a:" an array split at "|", "n:" a null of the type that follows, and "r:" an
  // argument passed by reference. The first result line holds a status, a type number and the
  // value, with "null" added when the null flag is set. A "ref" line follows for each reference,
  // numbered by position from 1, an array with its size in brackets.
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:a_$#%9"}, {"1 7 1"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:9abc"}, {"1 7 0"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:" + name256}, {"1 7 0"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:a[1]"}, {"1 7 0"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:a-b"}, {"1 7 1"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"s:if"}, {"1 7 0"}},
      {{L"kxdv_is_valid_identifier_string", L"1", L"n:s"}, {"1 7 0 null"}},
      {{L"kxdv_guid_gen", L"2", L"i:0", L"r:a:x"}, {"1 1 0", "ref 2: [0]"}},
      {{L"kxdv_get_kxr_list", L"1", L"r:a:"}, {"1 1 0", "ref 1: [0]"}},
      {{L"kxdv_GetRelativeName", L"2", L"s:C:\\a\\b\\c.kxl", L"s:C:\\a"}, {"1 6 b\\c.kxl"}},
      {{L"kxdv_GetRelativeName", L"2", L"s:C:\\x\\c.kxl", L"s:C:\\a\\b"}, {"1 6 ..\\..\\x\\c.kxl"}},
      {{L"kxdv_GetRelativeName", L"2", L"s:D:\\x\\c.kxl", L"s:C:\\a"}, {"1 6 D:\\x\\c.kxl"}},
      {{L"kxdv_GetAbsoluteName", L"2", L"s:..\\x\\c.kxl", L"s:C:\\a\\b"}, {"1 6 C:\\a\\x\\c.kxl"}},
      {{L"kxdv_GetAbsoluteName", L"2", L"n:s", L"s:C:\\a"}, {"1 6 null"}},
      {{L"kxdv_GetPath", L"1", L"s:C:\\a\\b\\c.kxl"}, {"1 6 C:\\a\\b\\"}},
      {{L"kxdv_library_entry_present", L"2", L"s:" + lib, L"s:W_MAIN"}, {"1 1 1"}},
      {{L"kxdv_library_entry_present", L"2", L"s:" + lib, L"s:noextension"}, {"1 1 0"}},
      {{L"kxdv_library_entry_present", L"2", L"s:" + lib, L"s:w_mai"}, {"1 1 0"}},
      {{L"kxdv_library_entry_present", L"2", L"s:" + lib + L"x", L"s:w_main"}, {"1 1 -1"}},
      {{L"kxdv_library_entry_present", L"2", L"s:" + lib, L"n:s"}, {"1 1 0 null"}},
      {{L"kxdv_todo_add_items", L"2", L"a:one|two", L"a:1|2"}, {"todo one|1", "todo two|2", "1 1 0"}},
      {{L"kxdv_todo_add_items", L"2", L"a:one|two", L"a:1|2|3"}, {"1 1 1"}},
      {{L"kxdv_harbex_interface_impl", L"10", L"s:1", L"s:2", L"s:3", L"s:4", L"n:s", L"s:6", L"s:7", L"s:8", L"i:0",
        L"r:s:"},
       {"1 1 -1", "ref 10: failed"}},
      // kxcompgen's implementor answers: the server (the ORB without a script) has no module "1".
      {{L"kxdv_harbex_interface_impl", L"10", L"s:1", L"s:2", L"s:3", L"s:4", L"s:5", L"s:6", L"s:7", L"s:8", L"i:0",
        L"r:s:"},
       {"1 1 -5", "ref 10: Module 1 does not exist on host 6."}},
      {{L"kxdv_encode_password", L"2", L"s:abc", L"r:s:"}, {"1 1 0", "ref 2: hen"}},
      {{L"kxdv_encode_password", L"2", L"s:", L"r:s:"}, {"1 1 0", "ref 2: "}},
      {{L"kxdv_encode_password", L"2", L"s:\u00fe", L"r:n:s"}, {"1 1 0 null", "ref 2: \x05"}},
      {{L"kxdv_decode_password", L"2", L"s:hen", L"r:s:"}, {"1 none", "ref 2: abc"}},
      {{L"kxdv_liblist_create", L"0"}, {"1 2 0"}},
      {{L"kxdv_liblist_save", L"1", L"l:0"}, {"0 none"}},
      {{L"kxdv_liblist_save", L"1", L"l:5"}, {"1 none"}},
      {{L"kxdv_liblist_clear", L"1", L"n:l"}, {"0 none"}},
      {{L"kxdv_getinipath", L"1", L"r:s:"}, {"1 1 1", "ref 1: " + N(ini_)}},
      {{L"kxdv_contexthelp", L"1", L"u:4000000000"}, {"help 1 4000000000", "1 1 1"}},
      {{L"kxdv_contexthelp", L"1", L"n:u"}, {"1 1 -1 null"}},
      {{L"kxdv_postframemenu", L"1", L"i:4711"}, {"main 0x111 4711 0", "1 1 1"}},
      {{L"kxdv_postframemenu", L"1", L"n:i"}, {"1 1 -1 null"}},
      {{L"kxdv_hyperlink", L"1", L"s:https://example.org/"}, {"browse https://example.org/", "1 1 1"}},
      {{L"kxdv_hyperlink", L"1", L"s:"}, {"1 1 1 null"}},
      {{L"kxdv_validateversioninfo", L"2", L"s:1,2,3,4", L"r:s:"}, {"1 1 1", "ref 2: 1,2,3,4"}},
      {{L"kxdv_validateversioninfo", L"2", L"s:1, 2,x", L"r:s:"}, {"1 1 -1", "ref 2: 1,2,0,0"}},
      {{L"kxdv_set_dlg_string", L"1", L"s:text"}, {"1 1 1"}},
      {{L"kxdv_get_regkey", L"0"}, {"1 6 Software\\Talvern\\Korvexstudio\\17.0"}},
      {{L"kxdv_getbuildinfo", L"3", L"r:s:", L"r:s:", L"r:s:"},
       {"1 1 1", "ref 1: Norrant ", "ref 2: Version 2017 R3 Build 1858", "ref 3: Built on Aug  2 2018 at 10:27:26"}},
      {{L"kxdv_getbuildinfo", L"3", L"r:s:", L"r:s:", L"r:n:s"},
       {"1 1 1 null", "ref 1: Norrant ", "ref 2: Version 2017 R3 Build 1858",
        "ref 3: Built on Aug  2 2018 at 10:27:26"}},
      {{L"kxdv_library_directory_2", L"0"}, {"1 none"}},
      {{L"kxdv_build_kxdll_name", L"1", L"s:dom"}, {"1 6 " + N(kxsupport::ProgramDir()) + "kxdom170.dll"}},
      {{L"kxdv_runtime_directory", L"0"}, {"1 6 " + N(kxsupport::ProgramDir())}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_web", L"s:" + projects, L"s:DNWEB"}, {"1 7 1"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_web", L"s:" + projects, L"s:kx"}, {"1 7 0"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_exe", L"s:" + projects, L"s:Kx"}, {"1 7 1"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_exe", L"s:" + projects, L"s:pb"}, {"1 7 0"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_short", L"s:" + projects, L"s:kx"}, {"1 7 0"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_cut", L"s:" + projects, L"s:dnweb"}, {"1 7 0"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"s:p_none", L"s:" + projects, L"s:kx"}, {"1 7 0"}},
      {{L"kxdv_is_valid_project_of_type", L"3", L"n:s", L"s:" + projects, L"s:kx"}, {"1 7 0"}},
      {{L"kxdv_istargetlocked", L"0"}, {"1 7 0"}},
      {{L"kxdv_get_current_application", L"3", L"r:s:", L"r:n:s", L"r:a:"},
       {"1 1 0 null", "ref 1: ", "ref 2: ", "ref 3: [0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    // Each case is a process of its own, so nothing held in memory passes from one to the next.
    // Only the settings file and the registry root are shared.
    std::vector<std::wstring> args{L"--call"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.lines);
  }
}

// The mode decides the product's key and the build title.
TEST_F(KxdevhostTest, RegistryKeyAndTitleByMode) {
  // Key, title and version vary independently. Mode 0x20 has the same key as no mode at all but
  // another title, 0x10000 and 0x8000 share the title "Norrant " with its trailing space, and of
  // these modes only 0x08 has a version text of its own.
  struct Case {
    const wchar_t* mode;
    std::string key, title, version;
  } cases[] = {
      {L"0x02", "Software\\Talvern\\Velidor\\17.0", "Velidor Classic", "Version 2017 R3 Build 1858"},
      {L"0x10000", "Software\\Talvern\\GridvaleDesignerPlugin\\3.0", "Norrant ", "Version 2017 R3 Build 1858"},
      {L"0x08", "Software\\Talvern\\GridvaleDesigner\\3.0", "Gridvale Builder Classic", "Version 3.0 Build 1858"},
      {L"0x8000", "Software\\Talvern\\Workspace\\2.0\\KXDBParts", "Norrant ", "Version 2017 R3 Build 1858"},
      {L"0x20", "Software\\Talvern\\Korvexstudio\\17.0", "Korvexstudio Classic", "Version 2017 R3 Build 1858"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.mode));
    // Both calls run in one process, so the key and the build title come from the same mode. The
    // first call prints one line and the second four.
    EXPECT_EQ(Run({L"--mode", c.mode, L"--call", L"kxdv_get_regkey", L"0", L"--call", L"kxdv_getbuildinfo", L"3",
                   L"r:s:", L"r:s:", L"r:s:"}),
              (std::vector<std::string>{"1 6 " + c.key, "1 1 1", "ref 1: " + c.title, "ref 2: " + c.version,
                                        "ref 3: Built on Aug  2 2018 at 10:27:26"}));
  }
}

// The settings stores: values set, read, listed and deleted below a store's root,
// unknown stores refused with the null bit.
TEST_F(KxdevhostTest, SettingsStoreFunctions) {
  // The cases depend on their order, because each works on the registry state left by those before
  // it. Target\a$b gets v1 and v2, and Target\c gets v. Deleting with a value name removes that
  // value alone, while an empty value name removes the key with its subkeys, so Target\c later
  // reads as null. Stores 0 and 1 share a root: "Top" is written through 1 and read through 0.
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{L"kxdv_set_registry_value", L"4", L"i:1", L"s:", L"s:Top", L"s:root value"}, {"1 1 1"}},
      {{L"kxdv_get_registry_value", L"4", L"i:0", L"s:", L"s:Top", L"r:s:"}, {"1 1 1", "ref 4: root value"}},
      {{L"kxdv_set_registry_value", L"4", L"i:1", L"s:Target\\a$b", L"s:v1", L"s:ä"}, {"1 1 1"}},
      {{L"kxdv_set_registry_value", L"4", L"i:1", L"s:Target\\a$b", L"s:v2", L"s:2"}, {"1 1 1"}},
      {{L"kxdv_set_registry_value", L"4", L"i:1", L"s:Target\\c", L"s:v", L"s:3"}, {"1 1 1"}},
      {{L"kxdv_get_registry_subkeys", L"3", L"i:1", L"s:Target", L"r:a:"}, {"1 1 1", "ref 3: [2] a$b|c"}},
      {{L"kxdv_get_registry_valuenames", L"3", L"i:1", L"s:Target\\a$b", L"r:a:"}, {"1 1 1", "ref 3: [2] v1|v2"}},
      {{L"kxdv_delete_registry_key", L"3", L"i:1", L"s:Target\\a$b", L"s:v1"}, {"1 1 1"}},
      {{L"kxdv_get_registry_valuenames", L"3", L"i:1", L"s:Target\\a$b", L"r:a:"}, {"1 1 1", "ref 3: [1] v2"}},
      {{L"kxdv_delete_registry_key", L"3", L"i:1", L"s:Target", L"s:"}, {"1 1 1"}},
      // What is left of the root: the keys of the profile stores the context registers.
      {{L"kxdv_get_registry_subkeys", L"3", L"i:1", L"s:", L"r:a:"},
       {"1 1 1", "ref 3: [2] DatabaseProfiles|OcelinServerProfiles"}},
      {{L"kxdv_get_registry_value", L"4", L"i:1", L"s:Target\\c", L"s:v", L"r:s:"}, {"1 1 1 null", "ref 4: "}},
      {{L"kxdv_delete_registry_key", L"3", L"i:1", L"s:", L"s:"}, {"1 1 1"}},
      {{L"kxdv_set_registry_value", L"4", L"i:16", L"s:", L"s:x", L"s:y"}, {"1 1 1 null"}},
      {{L"kxdv_set_registry_value", L"4", L"i:-1", L"s:", L"s:x", L"s:y"}, {"1 1 1 null"}},
      {{L"kxdv_get_registry_value", L"4", L"i:5", L"s:", L"s:x", L"r:s:"}, {"1 1 1 null", "ref 4: "}},
      {{L"kxdv_set_registry_value", L"4", L"i:6", L"s:k", L"s:x", L"s:in C3"}, {"1 1 1"}},
      {{L"kxdv_save_deploy", L"0"}, {"1 1 1 null"}},
      {{L"kxdv_progids_get", L"2", L"i:3", L"r:a:"}, {"0 none", "ref 2: [0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    std::vector<std::wstring> args{L"--call"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.lines);
  }
  HKEY key = nullptr;
  // The calls can't show where a store lives, so the registry is read directly. Store 6 must end
  // up under this test's own root in Stores\C3. The assertion comes first because the query below
  // needs a valid key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (root_ + L"\\Stores\\C3\\k").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  // Zero-filled, so the text is terminated whatever the stored value's length within the buffer.
  wchar_t value[64] = {};
  // In bytes, as the registry function expects: 64 characters are 128 bytes.
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"x", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, L"in C3");
  RegCloseKey(key);
}

// An unknown operation or function, a bad argument or a missing one stops the tool with
// exit code 2.
TEST_F(KxdevhostTest, BadCommandLinesFail) {
  // Passing this variable switches off Run's own check for exit code 0. Run assigns it on every
  // call, so the 2 of one call can't satisfy the check of the next.
  DWORD exitCode = 0;
  Run({L"--frobnicate"}, &exitCode);
  EXPECT_EQ(exitCode, 2u);
  Run({L"--call", L"kxdv_no_such_function", L"0"}, &exitCode);
  EXPECT_EQ(exitCode, 2u);
  // The argument count matches the one argument given, so what is refused is the unknown type
  // letter "q".
  Run({L"--call", L"kxdv_get_regkey", L"1", L"q:x"}, &exitCode);
  EXPECT_EQ(exitCode, 2u);
  Run({L"--deflist-len"}, &exitCode);
  EXPECT_EQ(exitCode, 2u);
}

namespace {

// A settings file naming the working folder.
void WriteWorkingDir(const std::wstring& ini, const std::wstring& folder) {
  // The file is replaced as a whole, so this must come before the first Run of a test. Called
  // later, it would wipe the settings that the tool had stored.
  const std::string text = "[Application]\r\nWorkingDir=" + kxsupport::Narrow(folder) + "\r\n";
  HANDLE file = CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // The file was opened with share mode 0, so the tool couldn't read it while this handle stayed
  // open.
  CloseHandle(file);
}

// The folder comes back without its trailing backslash: "C:\t\a.kxl" gives "C:\t". A path without
// any backslash comes back whole, since the search then finds nothing to cut at.
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

}  // namespace

// In a mode that makes the application object, with no library anywhere: the working
// folder's default library is offered, made, and gets the application "default" with
// its four default texts and its compiled entry; the list holds the style library, the
// temporary library and the application library; the application settings are bound.
TEST_F(KxdevhostTest, OpenMakesTheDefaultApplication) {
  const std::wstring style = Library(L"style.kxl");
  const std::wstring folder = Folder(style) + L"\\kxdv_open_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  // The tool itself picks this name for the default library in the working folder. The test must
  // not create the file, as its absence is what leads to the offer.
  const std::wstring library = folder + L"\\pkx170.kxl";
  files_.push_back(library);
  WriteWorkingDir(ini_, folder);
  // The order of the operations matters. The list lengths are asked for after --open, which binds
  // the application settings, and TempLib is read once before and once after --terminate to see it
  // disappear.
  std::vector<std::string> lines = Run({L"--mode",
                                        L"2",
                                        L"--style-lib",
                                        style,
                                        L"--open",
                                        L"x",
                                        L"",
                                        L"-",
                                        L"0",
                                        L"0",
                                        L"--session",
                                        L"--get",
                                        L"TempLib",
                                        L"--put",
                                        L"DefLibList",
                                        L"C:\\a.kxl;C:\\bb.kxl;C",
                                        L"--deflist-len",
                                        L"10",
                                        L"--deflist-len",
                                        L"22",
                                        L"--terminate",
                                        L"--get",
                                        L"TempLib"});
  // Box and open result, three session lines, TempLib, the empty line of --put, two lengths, the
  // empty line of --terminate and TempLib again: 2 + 3 + 1 + 1 + 2 + 1 + 1 = 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0],
            "box Korvexstudio|Korvexstudio will automatically create a default library to store objects. "
            "Accept the default name '" +
                N(library) + "'?");
  EXPECT_EQ(lines[1], "0x00000000");
  // The tool chooses the temporary library's name, so it is taken from the output and then used to
  // check its place in the list and its removal.
  const std::string temp = lines[5];
  EXPECT_EQ(lines[2], "list: " + N(style) + ";" + temp + ";" + N(library));
  EXPECT_EQ(lines[3], "default: " + N(library) + " default");
  EXPECT_EQ(lines[4], "cwd: " + N(folder));
  // The stored text has 20 characters and the length reported is 22. A buffer of 10 is too short
  // and answers -1 with the length needed; one of 22 answers 1. Without bound application settings
  // the answer would be -2.
  EXPECT_EQ(lines[7], "-1 22");
  EXPECT_EQ(lines[8], "1 22");
  EXPECT_EQ(lines[10], "");
  // Ending the session must both clear the TempLib setting and delete the file.
  EXPECT_FALSE(kxsupport::FileExists(kxsupport::FromUtf8(temp).value_or(L"")));

  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(handle, nullptr);
  std::wstring source(600, L'\0');
  ASSERT_EQ(KcLibEntryOpen(handle, L"default.sra", KC_LIB_READ, nullptr), 0);
  // The size is passed in bytes: 600 characters make 1200. The source must fit in there whole, or
  // the check of its end below fails.
  const int bytes = KcLibEntryRead(handle, source.data(), static_cast<uint32_t>(source.size() * 2));
  KcLibEntryClose(handle);
  KcLibClose(handle);
  // Checked after the entry and the library are closed, so a failed read doesn't leave them open.
  // It also keeps a negative result from reaching the resize.
  ASSERT_GT(bytes, 0);
  source.resize(bytes / 2);
  const std::wstring head =
      L"global type default from application\r\nend type\r\nglobal default default\r\n"
      L"global transaction sqlca\r\n";
  EXPECT_EQ(source.substr(0, head.size()), head);
  EXPECT_NE(source.find(L"on default.create\r\nappname = \"default\"\r\n"), std::wstring::npos);
  // The stored source ends with a null character. It is added separately because a string built
  // from a literal stops before the literal's terminator.
  const std::wstring tail = std::wstring(L"destroy( message )\r\nend on\r\n") + L'\0';
  // Without this check a source shorter than the tail would make the subtraction below wrap
  // around.
  ASSERT_GE(source.size(), tail.size());
  EXPECT_EQ(source.substr(source.size() - tail.size()), tail);

  // The same library opened again in the plain mode: the application entry is found.
  lines = Run({L"--open", L"default", library, L"-", L"0", L"0", L"--session", L"--put-path", library, L"default",
               L"a.kxl;b.kxl", L"--call", L"kxdv_get_current_application", L"3", L"r:s:", L"r:s:", L"r:a:"});
  // One line for --open, three for --session, one for --put-path and four for the call. The
  // application's list in the last line is the search path stored just before, a.kxl and b.kxl,
  // and neither of them had to exist or be installed.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "0x00000000");
  EXPECT_EQ(lines[2], "default: " + N(library) + " default");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
            (std::vector<std::string>{"1 1 0", "ref 1: default", "ref 2: " + N(library), "ref 3: [2] a.kxl|b.kxl"}));
  RemoveDirectoryW(folder.c_str());
}

// Opening failures: a library that does not open, an application without its entry,
// a failing second application that reopens the first (message 50036 once, for the
// second), and two failing ones that do not reopen each other without end.
TEST_F(KxdevhostTest, OpenFailuresFallBackOnce) {
  const std::wstring style = Library(L"style2.kxl");
  const std::wstring folder = Folder(style) + L"\\kxdv_fail_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring first = folder + L"\\pkx170.kxl", second = Library(L"second.kxl");
  files_.push_back(first);
  WriteWorkingDir(ini_, folder);
  // Makes the first library with its "default" application, which the later opens need. Index 1 is
  // the result of the open; index 0 is the box offering the library.
  ASSERT_EQ(Run({L"--mode", L"2", L"--style-lib", style, L"--open", L"x", L"", L"-", L"0", L"0", L"--terminate"})[1],
            "0x00000000");
  // This path is not created, so the open fails at the library itself, with another code than a
  // library that opens but has no such application.
  const std::wstring none = kxsupport::FreshTempPath(L"kxdv", L"none.kxl");
  const std::string couldNot = "box |Could not open application \"";
  EXPECT_EQ(Run({L"--open", L"app", none, L"-", L"1", L"0"}), (std::vector<std::string>{"0x8004040b"}));
  // The same kind of failure is shown with a box here and without one below, where the first of
  // the two numbers is 1 instead of 0.
  EXPECT_EQ(Run({L"--open", L"app", second, L"-", L"0", L"0"}),
            (std::vector<std::string>{couldNot + "app\" in \"" + N(second) + "\".", "0x80004005"}));
  EXPECT_EQ(Run({L"--open", L"", second, L"-", L"1", L"0"}), (std::vector<std::string>{"0x80004005"}));
  // The failed open still answers 0x80004005, although the first application has been opened
  // again. Only the session lines show that: list, default library and folder belong to the first
  // library.
  EXPECT_EQ(
      Run({L"--open", L"default", first, L"-", L"0", L"0", L"--open", L"app", second, L"-", L"0", L"0", L"--session"}),
      (std::vector<std::string>{"0x00000000", couldNot + "app\" in \"" + N(second) + "\".", "0x80004005",
                                "list: " + N(first), "default: " + N(first) + " default", "cwd: " + N(folder)}));
  // The first application's library goes away: its reopen fails too, once.
  std::vector<std::string> lines =
      Run({L"--open", L"default", first, L"-", L"0", L"0", L"--call", L"kxdv_encode_password", L"2", L"s:x", L"r:s:",
           L"--open", L"app", second, L"-", L"0", L"0"});
  ASSERT_EQ(lines[0], "0x00000000");
  DeleteFileW(first.c_str());
  // Both opens name the second library, which holds neither application. The first fails without a
  // box because of its 1. The exact list of three lines leaves no room for a second box or for
  // further attempts at "default".
  lines = Run({L"--open", L"default", second, L"-", L"1", L"0", L"--open", L"app", second, L"-", L"0", L"0"});
  EXPECT_EQ(lines,
            (std::vector<std::string>{"0x80004005", couldNot + "app\" in \"" + N(second) + "\".", "0x80004005"}));
  RemoveDirectoryW(folder.c_str());
}

// The library list in an edit: filled one library a line, checked against the open
// application's library (message 50016 when it is missing, outside the single-library
// modes), each item trimmed and followed by ";".
TEST_F(KxdevhostTest, LibraryListEdit) {
  const std::wstring style = Library(L"style3.kxl"), other = Library(L"other.kxl");
  const std::wstring folder = Folder(style) + L"\\kxdv_edit_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring app = folder + L"\\pkx170.kxl";
  files_.push_back(app);
  WriteWorkingDir(ini_, folder);
  const std::wstring crlf = L"\\u{D}\\u{A}";
  const std::wstring missing = folder + L"\\missing.kxl";
  // The open in mode 2 provides the application library, and the switch to mode 0 later in the
  // same run makes the check for that library apply. --mode prints no line, so it doesn't shift
  // the indexes below.
  std::vector<std::string> lines = Run({L"--mode",
                                        L"2",
                                        L"--style-lib",
                                        style,
                                        L"--open",
                                        L"x",
                                        L"",
                                        L"-",
                                        L"0",
                                        L"0",
                                        L"--liblist-fill",
                                        L"a.kxl;b.kxl",
                                        L"--liblist-fill",
                                        L"-",
                                        L"--liblist-validate",
                                        L"",
                                        L"--liblist-validate",
                                        other + L"  ;" + crlf + L" " + app + L"\t;",
                                        L"--mode",
                                        L"0",
                                        L"--liblist-validate",
                                        other + L";" + crlf + L"  " + app + L"   ;" + crlf + L"   " + crlf,
                                        L"--liblist-validate",
                                        other + L";" + crlf,
                                        L"--liblist-validate",
                                        other + L";" + crlf + missing + L";" + crlf + app,
                                        L"--terminate"});
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // On a wrong count the whole output is shown, since the indexes below would mean nothing.
  ASSERT_EQ(lines.size(), 12u) << all;
  // Filling doesn't check the libraries: neither a.kxl nor b.kxl exists. The tool prints a line
  // break as the four visible characters \r\n.
  EXPECT_EQ(lines[2], "a.kxl;\\r\\nb.kxl;\\r\\n");
  const std::string firstLine = N(style) + ";\\r\\n";
  // With "-" the installed list is shown. The temporary library's name in the middle isn't known,
  // so only the first and the last item are checked.
  EXPECT_EQ(lines[3].substr(0, firstLine.size()), firstLine);
  // The 5 covers ";" and the four characters of the printed line break.
  EXPECT_EQ(lines[3].substr(lines[3].size() - N(app).size() - 5), N(app) + ";\\r\\n");
  EXPECT_EQ(lines[4], "1 ");
  EXPECT_EQ(lines[5], "1 " + N(other) + ";" + N(app) + ";");
  // The blank line at the end of the edit adds no item, so the result equals that of the tidier
  // text before.
  EXPECT_EQ(lines[6], "1 " + N(other) + ";" + N(app) + ";");
  EXPECT_EQ(lines[7], "box Environment|Library path must include " + N(app));
  EXPECT_EQ(lines[8], "0 ");
  EXPECT_EQ(lines[9], "box Environment|Library name " + N(missing) + " is invalid");
  EXPECT_EQ(lines[10], "0 ");
  RemoveDirectoryW(folder.c_str());
}

// The target functions, each case one run on the target file the first one wrote: the
// current application, the current and default target, projects, the run project, web
// targets' child keys, assemblies and the assembly cache's answers without fusion.
TEST_F(KxdevhostTest, TargetFunctions) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxdv", L"targets");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\app.tgt", web = folder + L"\\web.tgt", project = folder + L"\\r.gvp";
  files_.push_back(target);
  files_.push_back(web);
  files_.push_back(project);
  // Neither this file nor its folder is created. It lies below the target's folder, so it is read
  // back in relative form, as "lib\a.kxl", while "Z:\other\c.kxl" on another drive keeps its full
  // path.
  const std::wstring lib = folder + L"\\lib\\a.kxl";
  const std::wstring t = L"--target";
  // args is a whole command line here, because cases differ in their mode and in whether --target
  // loads the file. The order matters: the early cases write the target that later ones load.
  // Adding the same assembly twice answers 0 both times but lists it once, arrays of 2 and 3 items
  // answer -11, and a null name -10. Without a target loaded, the assembly list answers -1.
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{L"--mode", L"0x10", L"--call", L"kxdv_change_current_application", L"5", L"s:app", L"s:" + lib, L"a:",
        L"s:" + target, L"s:KX"},
       {"1 1 0"}},
      {{L"--mode", L"0x10", L"--call", L"kxdv_change_current_application", L"5", L"n:s", L"s:" + lib, L"a:" + lib,
        L"s:" + target, L"s:HBX"},
       {"1 1 0 null"}},
      {{L"--mode", L"0x10", L"--call", L"kxdv_change_current_application", L"5", L"s:app", L"s:" + lib,
        L"a:" + lib + L"|" + folder + L"\\b.kxl|", L"s:" + target, L"s:HBX", L"--call", L"kxdv_get_lastopen_target",
        L"0", L"--call", L"kxdv_get_lastopen_target_fullpathname", L"0"},
       {"1 1 0", "1 6 app.tgt", "1 6 " + N(target)}},
      {{t, target, L"--call", L"kxdv_get_targets_for_workspace", L"4", L"r:a:", L"r:a:", L"r:a:", L"r:a:", L"--call",
        L"kxdv_get_target_title", L"1", L"l:1", L"--call", L"kxdv_get_target_title", L"1", L"l:3"},
       {"1 1 0", "ref 1: [1] 1", "ref 2: [1] app", "ref 3: [1] " + N(target), "ref 4: [1] HBX", "1 6 app", "1 6 null"}},
      {{L"--call", L"kxdv_get_targets_for_workspace", L"4", L"r:a:", L"r:a:", L"r:a:", L"r:a:", L"--call",
        L"kxdv_get_default_target_fullpathname", L"0", L"--call", L"kxdv_set_current_target", L"2", L"s:" + target,
        L"i:1"},
       {"1 1 0", "ref 1: [0]", "ref 2: [0]", "ref 3: [0]", "ref 4: [0]", "1 6 ", "1 1 -1"}},
      {{t, target, L"--call", L"kxdv_set_projects_for_target", L"3", L"a:X|Y", L"a:one|two",
        L"a:" + lib + L"|Z:\\other\\c.kxl", L"--call", L"kxdv_get_projects_for_target", L"3", L"r:a:", L"r:a:", L"r:a:",
        L"--call", L"kxdv_get_runnable_projects_for_target", L"2", L"r:a:", L"r:a:"},
       {"1 1 0", "1 1 0", "ref 1: [2] X|Y", "ref 2: [2] one|two", "ref 3: [2] lib\\a.kxl|Z:\\other\\c.kxl", "1 1 0",
        "ref 1: [2] one|two", "ref 2: [2] lib\\a.kxl|Z:\\other\\c.kxl"}},
      {{t, target, L"--call", L"kxdv_get_target_run_project", L"2", L"r:s:", L"r:s:", L"--call",
        L"kxdv_set_target_run_project", L"2", L"s:one", L"s:" + lib, L"--call", L"kxdv_get_target_run_project", L"2",
        L"r:s:", L"r:n:s"},
       {"1 1 1", "ref 1: ", "ref 2: ", "1 1 0", "1 1 1 null", "ref 1: one", "ref 2: lib\\a.kxl"}},
      {{t,
        target,
        L"--call",
        L"kxdv_dna_add_to_target",
        L"2",
        L"s:System.Xml",
        L"s:4.0",
        L"--call",
        L"kxdv_dna_add_to_target",
        L"2",
        L"s:System.Xml",
        L"s:4.0",
        L"--call",
        L"kxdv_dna_set_full_list",
        L"2",
        L"a:a|b",
        L"a:c|d|e",
        L"--call",
        L"kxdv_dna_get_full_list",
        L"2",
        L"r:a:",
        L"r:a:",
        L"--call",
        L"kxdv_dna_add_to_target",
        L"2",
        L"n:s",
        L"s:x"},
       {"1 1 0", "1 1 0", "1 1 -11", "1 1 0", "ref 1: [1] System.Xml", "ref 2: [1] 4.0", "1 1 -10 null"}},
      {{L"--call", L"kxdv_dna_get_full_list", L"2", L"r:a:", L"r:a:", L"--call", L"kxdv_fusion_enum_next", L"5",
        L"r:s:", L"r:s:", L"r:s:", L"r:s:", L"r:s:"},
       {"1 1 -1", "ref 1: [0]", "ref 2: [0]", "1 1 -1", "ref 1: ", "ref 2: ", "ref 3: ", "ref 4: ", "ref 5: "}},
      {{L"--mode", L"0x10", L"--call", L"kxdv_create_web_target", L"3", L"s:" + web, L"a:Server\\Port|Name",
        L"a:8080|site", L"--call", L"kxdv_get_lastopen_target", L"0", L"--call", L"kxdv_create_web_target", L"3",
        L"s:" + web, L"a:a|b", L"a:c"},
       {"1 1 1", "1 6 web.tgt", "1 1 1"}},
      // Report-project mode writes the project file as the designer's and opens it.
      {{L"--mode", L"8", L"--call", L"kxdv_change_current_application", L"5", L"s:app", L"s:" + lib, L"a:" + lib,
        L"s:" + project, L"s:KX"},
       {"1 1 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    EXPECT_EQ(Run(c.args), c.lines);
  }
  // The web target's file: the child key written from the key with a backslash.
  std::ifstream in(web.c_str(), std::ios::binary);
  // Both calls that made the web target answered 1, the one with two keys and a single value
  // included, so only the file shows that the first call's content stands. "Server\Port" becomes a
  // block with Port inside, and "Name" stays at the top level. Binary mode keeps the line ends as
  // written.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "@begin Server\r\n  Port \"8080\";\r\n@end;\r\ntype \"web\";\r\nName \"site\";\r\n");
  in.close();
  std::ifstream projectFile(project.c_str(), std::ios::binary);
  // The type and the application name are the designer's own, not the "KX" and "app" that the call
  // passed. The library is stored relative to the project file, with its backslash doubled.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(projectFile), {}),
            "type \"Gridvale Designer\";\r\nappname \"Default\";\r\napplib \"lib\\\\a.kxl\";\r\n"
            "liblist \"lib\\\\a.kxl;\";\r\n");
  projectFile.close();
  RemoveDirectoryW(folder.c_str());
}

// Browsing adds the chosen libraries at the caret, each normalised and followed by
// ";\r\n": one file, several at once from the folder of the last library in the edit, and
// a browse the watcher cancels (no part left) changes nothing.
TEST_F(KxdevhostTest, LibraryListBrowse) {
  const std::wstring a = Library(L"browse_a.kxl"), b = Library(L"browse_b.kxl");
  const std::wstring folder = Folder(a);
  const std::wstring nameA = a.substr(folder.size() + 1), nameB = b.substr(folder.size() + 1);
  const std::wstring before = L"C:\\x\\first.kxl;";
  // Each part between "|" answers one dialog, in turn. The second part gives two quoted names
  // without a folder, so they can be found only if the dialog starts in the folder of the edit's
  // last library.
  const std::wstring script = L"1148=" + a + L";1|1148=\"" + nameA + L"\" \"" + nameB + L"\";1";
  std::vector<std::string> lines;
  // The tool also prints lines starting with "main " during a browse. They are not under test, so
  // they are dropped before the comparison; the search from position 0 matches only at the start
  // of a line.
  for (const std::string& line : Run({L"--dialog", script, L"--liblist-browse", before, L"-1", L"--liblist-browse",
                                      folder + L"\\other.kxl;", L"0", L"--liblist-browse", before, L"-1"}))
    if (line.rfind("main ", 0) != 0) lines.push_back(line);
  // The caret at -1 puts the new library after the existing text, and at 0 puts both in front of
  // it in the order chosen. The cancelled browse answers 0 and returns the text as it was.
  EXPECT_EQ(lines, (std::vector<std::string>{"DIALOG: Select Libraries", "1 1 " + N(before + a) + ";\\r\\n",
                                             "DIALOG: Select Libraries",
                                             "1 1 " + N(a) + ";\\r\\n" + N(b) + ";\\r\\n" + N(folder) + "\\other.kxl;",
                                             "DIALOG: Select Libraries", "0 0 " + N(before)}));
}

// The name-value text of two arrays, and the deployable library files built in
// report-project mode only: the object sources left out, report definitions kept.
TEST_F(KxdevhostTest, NameValueTextAndDeployableLibraries) {
  const std::wstring library = Library(L"deploy.kxl");
  // The deployable file is expected next to the library, with the four characters ".kxl" replaced
  // by ".kxd".
  const std::wstring deployable = library.substr(0, library.size() - 4) + L".kxd";
  files_.push_back(deployable);
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  // The entries have the same content, so only their names can decide which of them are carried
  // over.
  for (const wchar_t* name : {L"app.apl", L"app.sra", L"report.srd", L"w_main.srw"}) {
    ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
    KcLibEntryWrite(lib, "body", 4);
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  // A repeated name keeps its first place but takes the last value: "a b" appears once, as
  // a%20b=3, and "1&2" is gone. Other characters are escaped by their UTF-8 bytes, so "ä" gives
  // %C3%A4. Arrays of different sizes, or two empty ones, answer 1 and leave the reference as it
  // was, which the text "kept" shows.
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{L"kxdv_namevalue_to_url", L"3", L"a:a b|\u00e4|a b", L"a:1&2|=\u20ac|3", L"r:s:"},
       {"1 1 0", "ref 3: a%20b=3&%C3%A4=%3D%E2%82%AC"}},
      {{L"kxdv_namevalue_to_url", L"3", L"a:a|b", L"a:1|2|3", L"r:s:kept"}, {"1 1 1", "ref 3: kept"}},
      {{L"kxdv_namevalue_to_url", L"3", L"a:", L"a:", L"r:n:s"}, {"1 1 1", "ref 3: null"}},
      {{L"kxdv_namevalue_to_url", L"3", L"a:x", L"a:", L"r:n:s"}, {"1 1 1", "ref 3: null"}},
      {{L"kxdv_namevalue_to_url", L"3", L"a:x", L"a:\\u{1F600}", L"r:n:s"}, {"1 1 0 null", "ref 3: x=%F0%9F%98%80"}},
      {{L"kxdv_gvd_buildkxds", L"2", L"a:" + library, L"a:"}, {"-1 none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    std::vector<std::wstring> args{L"--call"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.lines);
  }
  // The last case above called the build without report-project mode. Besides its answer of -1, no
  // file may have been left behind.
  EXPECT_EQ(GetFileAttributesW(deployable.c_str()), INVALID_FILE_ATTRIBUTES);
  // Mode 8 is what lets the build run, and --status-lines makes its progress visible. The second
  // library doesn't exist: no status line is printed for it and the call still answers 0.
  EXPECT_EQ(Run({L"--mode", L"8", L"--status-lines", L"--call", L"kxdv_gvd_buildkxds", L"2",
                 L"a:" + library + L"|C:\\missing\\none.kxl", L"a:x|y"}),
            (std::vector<std::string>{"status 30108|Building the deployable library " + N(deployable) + "...",
                                      "status 150|", "1 1 0"}));
  // Here 0 means that the entry is present. Of the application's two entries the compiled app.apl
  // is kept, and its source app.sra must be absent below.
  for (const wchar_t* name : {L"app.apl", L"report.srd"})
    EXPECT_EQ(KcLibEntryPresent(nullptr, deployable.c_str(), name), 0) << N(name);
  for (const wchar_t* name : {L"app.sra", L"w_main.srw"})
    EXPECT_EQ(KcLibEntryPresent(nullptr, deployable.c_str(), name), KC_LIB_E_NOT_FOUND) << N(name);
}
