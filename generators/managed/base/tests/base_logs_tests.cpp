// kx_add_test: DESKTOP
// The base's log, post-build and library-list operations over a test generator and a host:
// a build's deployment log read into the messages the IDE collects, the translator's report,
// the post-build commands with the generator's own macros, and the library-list check over
// the session's list.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "test_generator.h"

namespace {

// The test generator with build macros of its own.
struct MacroGenerator : mgtest::TestGenerator {
  // The array comes from NewMacros and not from a plain new, because FreeMacros is given just the
  // pointer and relies on the count NewMacros keeps. Each name and value slot receives a string
  // reference that goes with the array.
  KXMGMacro* GetMacros(int* count) override {
    KXMGMacro* macros = NewMacros(2);
    CreateKXIString(L"${Name}", &macros[0].name);
    CreateKXIString(L"svc", &macros[0].value);
    CreateKXIString(L"${Out}", &macros[1].name);
    CreateKXIString(out.c_str(), &macros[1].value);
    *count = 2;
    return macros;
  }
  // The text ${Out} stands for. SetUp fills it in, so it has to be set before a build asks for the
  // macros.
  std::wstring out;
};

// Reads the generator's message list into plain strings, in list order. The list and each string
// taken from it carry a reference that is released here; a null list gives an empty result.
std::vector<std::wstring> Collected(KXIGeneratorBaseImpl& generator) {
  std::vector<std::wstring> lines;
  KXIStringList* list = nullptr;
  EXPECT_EQ(generator.GetMessages(&list), 0);
  uint32_t count = 0;
  if (list) list->GetCount(&count);
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* text = nullptr;
    list->GetAt(i, &text);
    lines.push_back(doubles::TextOf(text));
    if (text) text->Release();
  }
  if (list) list->Release();
  return lines;
}

struct BaseLogsFixture : ::testing::Test {
  gentest::Host host;
  MacroGenerator generator;
  std::wstring folder;
  void SetUp() override {
    // Leftovers at the path are removed with errors ignored, since usually there is nothing to
    // remove. Creating the folder uses the throwing overload, so a folder that can't be made fails
    // the test at once.
    folder = kxsupport::FreshTempPath(L"mgbase", L"dir");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    generator.out = folder;
    generator.SetHost(&host);
  }
  void TearDown() override {
    generator.SetHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

TEST_F(BaseLogsFixture, ABuildReadsItsDeploymentLogIntoTheCollectedMessages) {
  const std::wstring log = folder + L"\\DeployLog.txt";
  // The stream is a temporary, closed at the end of the statement, so the log is complete before
  // Build reads it. Split at "::", each record has twelve fields: the Function record leaves the
  // fourth and fifth empty and names of_a in the sixth, while the Event record has cb and clicked
  // in the fourth and fifth and leaves the sixth and seventh empty.
  std::ofstream(log.c_str(), std::ios::binary) << "Error Summary : 1\r\n----\r\n"
                                                  "a.kxl::Function::n_x::::::of_a::of_a(int)::5::::::C0001::bad\r\n"
                                                  "Warning Summary : 1\r\n----\r\n"
                                                  "a.kxl::Event::w_y::cb::clicked::::::7::::::W0002::odd\r\n";
  generator.deployLog = log;
  generator.build = [](mgtest::TestGenerator* self) {
    // The worker reads the translator's report through the base and runs a post-build command.
    const std::wstring report = static_cast<MacroGenerator*>(self)->out + L"\\log.txt";
    const std::wstring line = L"n_x,Function,of_b,Function,n_x, , ,of_b,of_b(), , ,a.kxl,z";
    std::ofstream out(report.c_str(), std::ios::binary);
    // These two bytes are the UTF-16 little-endian byte order mark. The text follows as raw
    // wchar_t units, two bytes each on Windows, hence the doubled size.
    out.write("\xFF\xFE", 2);
    out.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size() * 2));
    // Closed by hand so the text is on disk before the base opens the report; the destructor would
    // run only when the lambda ends.
    out.close();
    KXIString* holder = nullptr;
    CreateKXIString(report.c_str(), &holder);
    EXPECT_EQ(self->ReadUnsupportedReport(holder), 1);
    holder->Release();
    // Expands to echo svc> "folder\made.txt". No blank stands before the redirect, so the file
    // holds exactly svc and a line end.
    const CKX_String commands[] = {CKX_String(L"echo ${Name}> \"${Out}\\made.txt\"")};
    EXPECT_EQ(self->RunPostBuildCommands(1, commands, self->m_cancelEvent), 1);
    self->m_buildSucceeded = 1;
  };
  // The checks below read the file and the messages straight after this call, so they rely on the
  // build having finished when it returns.
  EXPECT_EQ(generator.Build(), 0);
  EXPECT_EQ(kxsupport::ReadFileBytes(folder + L"\\made.txt"), "svc\r\n");
  // The unsupported function comes last although its report is read during the build. The prefixes
  // E, W and U tell errors, warnings and unsupported items apart.
  EXPECT_EQ(Collected(generator),
            std::vector<std::wstring>({L"E>a.kxl(n_x).of_a.5  C0001: bad", L"W>a.kxl(w_y).cb.clicked.7  W0002: odd",
                                       L"U>a.kxl(n_x).of_b.  Function \"of_b\" of n_x is not supported."}));
  // Only the C0001 record counts as an error; the warning and the unsupported function stay out of
  // this list.
  ASSERT_EQ(generator.m_errors.size(), 1u);
  EXPECT_STREQ(generator.m_errors[0].location.GetText(),
               L"Function://a.kxl?action=open&parentType=Library List&entry=n_x&line=5&function=of_a&"
               L"functionproto=of_a ( int )");
  // The status lines reached the host's Output.
  std::wstring heard;
  for (const std::wstring& line : host.lines) heard += line + L"\n";
  // The status line shows the command as written, with ${Name} not yet replaced.
  EXPECT_NE(heard.find(L"status Executing post-build event 1 of 1 : echo ${Name}>"), std::wstring::npos) << heard;
  EXPECT_NE(heard.find(L"status Some functions/events/properties are not supported."), std::wstring::npos) << heard;
}

TEST(BaseLogs, TheLibraryListCheckReadsTheSessionsList) {
  SyIdeContext* context = KxsHostCreate(0);
  ASSERT_NE(context, nullptr);
  {
    // The inner scope destroys the generator and its host before KxsHostDestroy takes down the
    // context they use.
    gentest::Host host;
    MacroGenerator generator;
    generator.SetHost(&host);
    ASSERT_NE(generator.m_context, nullptr);
    RtSession* session = generator.m_context->session;
    ASSERT_NE(session, nullptr);
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    const std::wstring listed = std::wstring(temp) + L"App.kxl";
    const wchar_t* paths[] = {listed.c_str()};
    RtSetLibraryList(session, paths, 1);
    // The session holds the path as App.kxl and the check is given it in lower case, so a match
    // shows that case is ignored.
    std::wstring lower = listed;
    for (wchar_t& c : lower) c = towlower(c);
    const wchar_t* present[] = {lower.c_str()};
    EXPECT_EQ(generator.CheckLibraryList(1, present, 0), 1);
    // The first path is listed and the second is not; one unlisted path is enough for the answer
    // 0.
    const wchar_t* missing[] = {lower.c_str(), L"c:\\elsewhere\\b.kxl"};
    EXPECT_EQ(generator.CheckLibraryList(2, missing, 0), 0);
    // A single error after both calls also shows that the matching call added none.
    ASSERT_EQ(generator.m_errors.size(), 1u);
    EXPECT_EQ(std::wstring(generator.m_errors[0].text.GetText()).substr(0, 40),
              L"The current library list is different fr");
    RtSetLibraryList(session, nullptr, 0);
    generator.SetHost(nullptr);
  }
  KxsHostDestroy();
}

}  // namespace
