// The run time's calls for the component generators: sessions made over a library list, the
// application object's lookups, library list, record and session site, and the consolidated
// libraries of each library mode, read back through the library engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../../kxcommon/tests/library_files.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"

namespace {

// The process id in the name keeps test programs that run at the same time off each other's files.
// GetTempPathW ends its answer with a backslash, so the file name follows directly.
std::wstring TempPath(const std::wstring& name) {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  return std::wstring(base) + L"rt_cons_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// A library of objects, each a source entry and a compiled entry, and other entries.
std::wstring MakeLibrary(const std::wstring& name, const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
  return kctest::MakeLibrary(TempPath(name), entries);
}

// Builds the source text of an object; uses goes between the head and the end of the type, and the
// names in it are what the build has to follow. BodiesAndResourcesTravel compares a stored entry
// with this same text, so a change here changes both sides.
std::wstring Source(const std::wstring& name, const std::wstring& uses) {
  return L"global type " + name + L" from nonvisualobject\r\n" + uses + L"\r\nend type\r\n";
}

using kctest::Entries;

class RuntimeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // app: n_server uses n_helper and s_rec; n_lonely is used by none; the data entry is no object.
    app_ = MakeLibrary(L"app.kxl", {{L"n_server.sru", Source(L"n_server", L"n_helper h\r\ns_rec r")},
                                    {L"n_server.udo", L"c"},
                                    {L"n_helper.sru", Source(L"n_helper", L"f_util()")},
                                    {L"n_helper.udo", L"c"},
                                    {L"s_rec.srs", L"global type s_rec from structure\r\nend type\r\n"},
                                    {L"n_lonely.sru", Source(L"n_lonely", L"")},
                                    {L"data.txt", L"not an object"}});
    // other: f_util (used by n_helper), a second n_lonely (the first library's wins).
    other_ = MakeLibrary(L"other.kxl", {{L"f_util.srf", L"global function f_util ()\r\nend function\r\n"},
                                        {L"f_util.fun", L"c"},
                                        {L"n_lonely.sru", Source(L"n_lonely", L"other")},
                                        {L"notes.txt", L"x"}});
    target_ = TempPath(L"_tmpcons.kxd");
    // A file left by an earlier run would break the tests that expect no library after a failure,
    // and one that is no library would make the build refuse its path.
    DeleteFileW(target_.c_str());
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    // When this fails, the test body is skipped but TearDown still runs; destroying a null session
    // is allowed.
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override {
    RtSessionDestroy(session_);
    // Not every test makes all of these files; DeleteFileW on a missing one merely fails, and its
    // result is not looked at.
    for (const std::wstring& p : {app_, other_, target_, TempPath(L"app.kxd"), TempPath(L"other.kxd")})
      DeleteFileW(p.c_str());
  }
  // Runs one build over app_ and other_, in that order. The library count is fixed at 2 and modes
  // goes in as a bare pointer, so modes must hold two values, the first for app_ and the second
  // for other_.
  int Build(std::vector<int> modes, std::vector<const wchar_t*> classes, const wchar_t* resource = nullptr,
            std::vector<std::wstring>* written = nullptr, std::wstring* message = nullptr) {
    const wchar_t* libraries[] = {app_.c_str(), other_.c_str()};
    wchar_t** paths = nullptr;
    // Starts below zero so that the copying loop runs no round if the call leaves it untouched.
    int count = -1;
    const wchar_t* text = nullptr;
    const int built =
        RtBuildRuntimeLibrary(session_, target_.c_str(), 2, libraries, modes.data(), static_cast<int>(classes.size()),
                              classes.data(), resource, &paths, &count, &text);
    if (written)
      for (int i = 0; i < count; ++i) written->push_back(paths[i]);
    // Keeps a missing text apart from an empty one: a successful build is expected to give an
    // empty text, and a null would show up as <null>.
    if (message) *message = text ? text : L"<null>";
    // The paths are copied into written before this, because the array goes back to the session
    // here.
    RtSessionFree(session_, paths);
    return built;
  }
  std::wstring app_, other_, target_;
  RtSession* session_ = nullptr;
};

TEST_F(RuntimeLibrary, EachModeGivesItsEntries) {
  struct Case {
    std::vector<int> modes;
    std::vector<const wchar_t*> classes;
    const wchar_t* together;  // the consolidated library's entries
    const wchar_t* app;       // app.kxd's
    const wchar_t* other;     // other.kxd's
  } cases[] = {
      // The named class and what its sources name, through both libraries.
      {{1, 2},
       {L"N_Server"},
       L"f_util.fun f_util.srf n_helper.sru n_helper.udo n_server.sru n_server.udo s_rec.srs",
       L"<none>",
       L"<none>"},
      // No class named: every object of the selective libraries, the first n_lonely.
      {{1, 1},
       {},
       L"f_util.fun f_util.srf n_helper.sru n_helper.udo n_lonely.sru n_server.sru n_server.udo s_rec.srs",
       L"<none>",
       L"<none>"},
      // What a used object in a library of its own needs stays there.
      {{1, 0},
       {L"n_server"},
       L"n_helper.sru n_helper.udo n_server.sru n_server.udo s_rec.srs",
       L"<none>",
       L"f_util.fun f_util.srf n_lonely.sru"},
      // All objects of a library, and another whole.
      {{4, 3},
       {L"n_server"},
       L"f_util.fun f_util.srf n_helper.sru n_helper.udo n_lonely.sru n_server.sru n_server.udo notes.txt s_rec.srs",
       L"<none>",
       L"<none>"},
      // Each library beside itself; nothing consolidated.
      {{0, 0},
       {},
       L"<none>",
       L"n_helper.sru n_helper.udo n_lonely.sru n_server.sru n_server.udo s_rec.srs",
       L"f_util.fun f_util.srf n_lonely.sru"},
  };
  // Traced for the first case: N_Server finds n_server despite its capitals, its source names
  // n_helper and s_rec, and n_helper names f_util in the second library. Nothing names n_lonely,
  // so it stays out, and one file is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.modes));
    // Without this, the other.kxd written by the third case would still be there when the fourth
    // expects none.
    for (const std::wstring& p : {target_, TempPath(L"app.kxd"), TempPath(L"other.kxd")}) DeleteFileW(p.c_str());
    std::vector<std::wstring> written;
    std::wstring message;
    ASSERT_EQ(Build(c.modes, c.classes, nullptr, &written, &message), 1) << message.c_str();
    EXPECT_EQ(message, L"");
    EXPECT_EQ(Entries(target_), c.together);
    EXPECT_EQ(Entries(TempPath(L"app.kxd")), c.app);
    EXPECT_EQ(Entries(TempPath(L"other.kxd")), c.other);
    size_t expected = 0;
    for (const wchar_t* e : {c.together, c.app, c.other}) expected += std::wstring(e) != L"<none>";
    EXPECT_EQ(written.size(), expected);
  }
}

// Entries keep their bodies and comments; the resource file's files come along.
TEST_F(RuntimeLibrary, BodiesAndResourcesTravel) {
  const std::wstring picture = TempPath(L"logo.bmp"), list = TempPath(L"app.kxr");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the build reads it.
  std::ofstream(picture.c_str(), std::ios::binary) << "BMpicture";
  // The list holds a bare file name between blanks, after an empty line, so the build has to trim
  // and to skip. Nothing here makes the temporary folder the current one, so the name has to be
  // found from the list's own folder. Narrowing goes character by character, which keeps positions
  // the same in both strings; characters of the folder lost by it are cut off with the folder.
  std::ofstream(list.c_str(), std::ios::binary)
      << "\r\n  " << std::string(picture.begin(), picture.end()).substr(picture.find_last_of(L'\\') + 1) << "  \r\n";
  ASSERT_EQ(Build({2, 2}, {L"n_helper"}, list.c_str()), 1);
  const std::wstring pictureName = picture.substr(picture.find_last_of(L'\\') + 1);
  // The name of the picture begins with rt_cons_, which sorts after resources.kxr, so it can
  // simply be appended.
  EXPECT_EQ(Entries(target_), L"f_util.fun f_util.srf n_helper.sru n_helper.udo resources.kxr " + pictureName);
  KCLIB lib = KcLibOpen(nullptr, target_.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  // The resource list names the resource entries.
  ASSERT_EQ(KcLibEntryOpen(lib, L"resources.kxr", KC_LIB_READ, nullptr), 0);
  wchar_t listed[200] = {};
  // Reads at most 398 of the 400 bytes, so the last character of the zeroed buffer stays zero and
  // ends the text.
  KcLibEntryRead(lib, listed, sizeof listed - sizeof(wchar_t));
  KcLibEntryClose(lib);
  // The stored list is wide text with one line feed after the name; the blanks, the empty line and
  // the carriage returns of the file are gone.
  EXPECT_EQ(std::wstring(listed), pictureName + L"\n");
  // Reading goes through the library handle and not through a handle of the entry, which is why
  // the list entry is closed before this one is opened.
  ASSERT_EQ(KcLibEntryOpen(lib, L"n_helper.sru", KC_LIB_READ, nullptr), 0);
  wchar_t text[200] = {};
  KcLibEntryRead(lib, text, sizeof text - sizeof(wchar_t));
  KcLibEntryClose(lib);
  KcLibClose(lib);
  EXPECT_EQ(std::wstring(text), Source(L"n_helper", L"f_util()"));
  DeleteFileW(picture.c_str());
  DeleteFileW(list.c_str());
}

// Resource lists of any content, with and without a byte-order mark, naming files that are
// there, missing, far too long or the list's own entry name: each build ends with a library
// whose list names exactly its resource entries, or fails with a reason and leaves none.
TEST_F(RuntimeLibrary, AnyResourceListBuildsOrFailsCleanly) {
  // A folder of its own lets a file be called exactly resources.kxr, which the prefix TempPath
  // puts before a name would prevent.
  const std::wstring folder = TempPath(L"kxr");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring picture = folder + L"\\logo.bmp", named = folder + L"\\resources.kxr",
                     list = folder + L"\\fuzz.kxr";
  std::ofstream(picture.c_str(), std::ios::binary) << "BMpicture";
  std::ofstream(named.c_str(), std::ios::binary) << "a file named as the list";
  // The zero byte is built with a count because the literal "\0" would convert to an empty string.
  // The 300 letters make a name longer than MAX_PATH, which is 260.
  const std::string pieces[] = {"logo.bmp",
                                "\r\n",
                                "\n",
                                "\r",
                                "  ",
                                "\t",
                                "missing.bmp",
                                std::string(300, 'x'),
                                std::string(1, '\0'),
                                "\xFF\xFE",
                                "c:",
                                "\\\\",
                                "resources.kxr",
                                "\xC3\xA9"};
  // A fixed seed gives the same lists on each run, so the round number printed with a failure is
  // enough to find the list again.
  std::mt19937 random(97);
  for (int round = 0; round < 150; ++round) {
    // Rounds 0, 3, 6 and so on begin with the mark, after which the single-byte pieces can be
    // taken in pairs as wide characters. The mark is also one of the pieces and can turn up in the
    // middle.
    std::string text = round % 3 == 0 ? "\xFF\xFE" : "";
    // Gives 0 to 7 pieces; with 0 the list is empty or holds the mark alone.
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    std::ofstream(list.c_str(), std::ios::binary | std::ios::trunc) << text;
    // The library of the round before must be gone, or the check for no file after a failure would
    // find that one.
    DeleteFileW(target_.c_str());
    std::wstring message;
    const int built = Build({2, 2}, {L"n_helper"}, list.c_str(), nullptr, &message);
    // Either outcome is accepted, as the text is random; what is checked is that a failure brings
    // a reason and no file.
    if (!built) {
      EXPECT_NE(message, L"") << round;
      EXPECT_EQ(GetFileAttributesW(target_.c_str()), INVALID_FILE_ATTRIBUTES) << round;
      continue;
    }
    // The list's names are the entries beyond the objects.
    KCLIB lib = KcLibOpen(nullptr, target_.c_str(), KC_LIB_READ, 0);
    ASSERT_NE(lib, nullptr);
    std::wstring listed;
    // A list that names nothing may leave no such entry; listed then stays empty and just the four
    // object entries are expected.
    if (KcLibEntryOpen(lib, L"resources.kxr", KC_LIB_READ, nullptr) == 0) {
      // The read answers a count of bytes, hence the halving, and the text is appended by that
      // count because a full chunk has no terminator. Zero or an error ends the loop.
      wchar_t chunk[256];
      int n = 0;
      while ((n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) listed.append(chunk, static_cast<size_t>(n) / 2);
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    std::vector<std::wstring> names = {L"f_util.fun", L"f_util.srf", L"n_helper.sru", L"n_helper.udo"};
    // Takes what stands before each line feed: for "logo.bmp\n" the end is 8, the name is
    // logo.bmp, and the search from 9 finds nothing more. A last name without a line feed would be
    // missed and show as a difference below.
    for (size_t at = 0, end; (end = listed.find(L'\n', at)) != std::wstring::npos; at = end + 1)
      names.push_back(listed.substr(at, end - at));
    // The list does not name itself, so it is added once there is at least one resource. An entry
    // resources.kxr without names would therefore fail the comparison.
    if (names.size() > 4) names.push_back(L"resources.kxr");
    // Brings the names into the order Entries gives. Doubles are not removed, so the list must
    // name a file as often as the library holds it.
    std::sort(names.begin(), names.end());
    std::wstring expected;
    for (const std::wstring& name : names) expected += (expected.empty() ? L"" : L" ") + name;
    EXPECT_EQ(Entries(target_), expected) << round;
  }
  // A resource file of the list's own name is refused.
  std::ofstream(list.c_str(), std::ios::binary | std::ios::trunc) << "resources.kxr\r\n";
  std::wstring message;
  // The file resources.kxr does exist in the folder, so the refusal comes from its name and not
  // from a missing file.
  EXPECT_EQ(Build({2, 2}, {L"n_helper"}, list.c_str(), nullptr, &message), 0);
  EXPECT_NE(message.find(L"named resources.kxr"), std::wstring::npos) << message.c_str();
  // The files go first, since RemoveDirectoryW removes only an empty folder.
  for (const std::wstring& p : {picture, named, list}) DeleteFileW(p.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST_F(RuntimeLibrary, FailuresSayWhyAndLeaveNoLibrary) {
  // The list itself exists; it is the file named in it that is missing.
  const std::wstring list = TempPath(L"missing.kxr");
  std::ofstream(list.c_str(), std::ios::binary) << "no such file.bmp\r\n";
  struct Case {
    std::vector<int> modes;
    std::vector<const wchar_t*> classes;
    const wchar_t* resource;
    const wchar_t* message;
  } cases[] = {
      {{1, 5}, {}, nullptr, L"has mode 5"},
      {{1, 1}, {L"n_absent"}, nullptr, L"the class n_absent is in no library of the list"},
      {{1, 1}, {}, list.c_str(), L"cannot be read"},
  };
  // The three cases fail for a mode, a class and a resource file. Only a part of the message is
  // compared, which leaves the rest of its wording free.
  for (const Case& c : cases) {
    std::wstring message;
    EXPECT_EQ(Build(c.modes, c.classes, c.resource, nullptr, &message), 0);
    EXPECT_NE(message.find(c.message), std::wstring::npos) << message.c_str();
    // SetUp removed the file, so finding one here would mean that a failed build left it.
    EXPECT_EQ(GetFileAttributesW(target_.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // A file at the path that is no library is not overwritten.
  std::ofstream(target_.c_str(), std::ios::binary) << "keep me";
  std::wstring message;
  EXPECT_EQ(Build({1, 1}, {}, nullptr, nullptr, &message), 0);
  EXPECT_NE(message.find(L"is no library"), std::wstring::npos);
  std::ifstream kept(target_.c_str(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
  kept.close();
  // No path for a consolidated library, no session.
  const wchar_t* libraries[] = {app_.c_str()};
  const int modes[] = {1};
  const wchar_t* text = nullptr;
  // Mode 1 needs a consolidated library, so a null path fails. The call also shows that null is
  // taken for the classes when their count is 0, and for the results the caller does not want.
  EXPECT_EQ(RtBuildRuntimeLibrary(session_, nullptr, 1, libraries, modes, 0, nullptr, nullptr, nullptr, nullptr, &text),
            0);
  EXPECT_STREQ(text, L"no path for the consolidated library");
  EXPECT_EQ(RtBuildRuntimeLibrary(nullptr, target_.c_str(), 1, libraries, modes, 0, nullptr, nullptr, nullptr, nullptr,
                                  &text),
            0);
  DeleteFileW(list.c_str());
}

TEST_F(RuntimeLibrary, SessionsAndTheApplicationObject) {
  const wchar_t* paths[] = {app_.c_str(), other_.c_str()};
  int ok = 0;
  // The new session borrows the pool of session_, so it has to be destroyed before TearDown
  // destroys session_.
  RtSession* made = RtCreateSession(nullptr, nullptr, paths, 2, RtSessionPool(session_), nullptr, nullptr, &ok);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(RtSessionPool(made), RtSessionPool(session_));
  // Clears the current session first, so that the check after RtPrepareSession proves that this
  // call sets it.
  RtSetCurrentSession(nullptr);
  EXPECT_EQ(RtPrepareSession(made), 1);
  EXPECT_EQ(RtGetCurrentSession(), made);
  RtSessionRefresh(made);
  EXPECT_EQ(RtPrepareSession(nullptr), 0);

  KXIUnknown* unknown = nullptr;
  ASSERT_EQ(RtGetClassModel(made, &unknown), S_OK);
  KXIClassLookup* application = nullptr;
  // QueryInterface adds a reference. The interfaces got from here on are released one by one, and
  // the last Release must answer 0, which shows that no reference was lost or left over.
  ASSERT_EQ(unknown->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&application)), S_OK);
  KXIString* list = nullptr;
  ASSERT_EQ(application->GetLibraryList(&list), S_OK);
  const wchar_t* text = nullptr;
  // The text belongs to the string object, so it is compared before the object is released.
  list->GetText(&text);
  EXPECT_EQ(std::wstring(text), app_ + L";" + other_);
  list->Release();
  RtSession* record = nullptr;
  // The record is the session itself, a plain pointer without a reference count, so nothing is
  // released for it.
  EXPECT_EQ(application->GetApplicationRecord(&record), S_OK);
  EXPECT_EQ(record, made);
  KXIString* name = nullptr;
  // The capitals check that the lookup ignores case; f_util lies in the second library, so its
  // path is the one expected.
  CreateKXIString(L"F_UTIL", &name);
  KXIClassDef* definition = nullptr;
  EXPECT_EQ(application->GetClassDefinition(name, &definition), S_OK);
  ASSERT_NE(definition, nullptr);
  KXIString* library = nullptr;
  definition->GetLibrary(&library);
  library->GetText(&text);
  EXPECT_EQ(std::wstring(text), other_);
  library->Release();
  definition->Release();
  name->SetText(L"n_absent");
  // A value that is not null shows that the failing call itself sets the result to null.
  definition = reinterpret_cast<KXIClassDef*>(1);
  EXPECT_EQ(application->GetClassDefinition(name, &definition), KX_GEN_FAIL);
  EXPECT_EQ(definition, nullptr);
  name->Release();
  EXPECT_EQ(application->Reserved5(), KX_GEN_FAIL);

  // The same object is the session site the build services ask for.
  KXISessionSite* site = nullptr;
  ASSERT_EQ(application->QueryInterface(IID_KXISessionSite, reinterpret_cast<void**>(&site)), S_OK);
  RtSession* session = nullptr;
  EXPECT_EQ(site->GetSession(&session), S_OK);
  EXPECT_EQ(session, made);
  KXIUnknown* back = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&back)), S_OK);
  // Asking back through the site must give the very same pointer, not a second object that answers
  // alike.
  EXPECT_EQ(back, static_cast<KXIUnknown*>(application));
  back->Release();
  site->Release();
  application->Release();
  EXPECT_EQ(unknown->Release(), 0u);

  // An empty list is one empty text.
  RtSession* empty = RtCreateSession(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, &ok);
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(RtGetClassModel(empty, &unknown), S_OK);
  unknown->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&application));
  ASSERT_EQ(application->GetLibraryList(&list), S_OK);
  list->GetText(&text);
  EXPECT_STREQ(text, L"");
  list->Release();
  application->Release();
  unknown->Release();
  RtSessionDestroy(empty);
  const wchar_t* bad[] = {nullptr};
  EXPECT_EQ(RtCreateSession(nullptr, nullptr, bad, 1, nullptr, nullptr, nullptr, &ok), nullptr);
  EXPECT_EQ(ok, 0);
  RtSessionDestroy(made);
  // The sessions made in this test took the place of the fixture's session as the current one, so
  // it is put back.
  RtSetCurrentSession(session_);

  GUID copy{};
  const GUID id = IID_KXISessionSite;
  RtCopyGuid(&copy, &id);
  EXPECT_EQ(RtIsEqualGuid(&copy, &id), 1);
  // There is no result to check; the call only has to return when the target is null.
  RtCopyGuid(nullptr, &id);
}

}  // namespace
