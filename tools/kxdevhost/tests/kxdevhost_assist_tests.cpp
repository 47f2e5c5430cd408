// The code assistants over classes compiled into the IDE's session (kxdevhost
// --class-source, --assist, --assist-vars, --assist-sheet): the deployment checks of the
// COM, application-server and web-service assistants, and the settings a cancelled
// sheet stores, read back from the class.
// kx_add_test: FOCUS
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using kxdevhost_tests::Lines;

constexpr char kFail[] = "0x80004005 ";
constexpr char kOk[] = "0x00000000 0";

// Objects' sources in a folder of their own, each compiled by a kxdevhost run before
// the operations given.
class Assistants : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kxsupport::FreshTempPath(L"kxassist", L"dir");
    CreateDirectoryW(dir_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::wstring& f : files_) DeleteFileW(f.c_str());
    RemoveDirectoryW(dir_.c_str());
  }
  // Runs kxdevhost over the source (the class u_x with `members`, then `rest`): its
  // lines after the compile's "result: 1".
  Lines Run(const std::string& source, const std::vector<std::wstring>& operations,
            const std::wstring& program = kxsupport::ProgramDir() + L"kxdevhost.exe") {
    const std::wstring path = dir_ + L"\\u_x" + std::to_wstring(files_.size()) + L".kxo";
    files_.push_back(path);
    {
      std::ofstream out(path.c_str(), std::ios::binary);
      out << source;
    }
    std::vector<std::wstring> args{L"--class-source", path};
    args.insert(args.end(), operations.begin(), operations.end());
    const kxsupport::ProcessRun run = kxsupport::RunProcess(program, args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    Lines lines = kxdevhost_tests::SplitLines(run.out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines.front(), "result: 1") << run.out;
    lines.erase(lines.begin());
    return lines;
  }
  std::wstring dir_;
  std::vector<std::wstring> files_;
};

// The structure s_pt, then the class u_x from `ancestor` with `head` after its name
// (autoinstantiate, descriptors), `members`, and `functions` as function blocks.
std::string Source(const std::string& members, const std::vector<std::string>& functions = {},
                   const std::string& head = "", const std::string& ancestor = "nonvisualobject") {
  std::string text = "//$block class\ntype s_pt from structure\nlong x\nend type\n";
  if (ancestor == "u_base")
    text += "//$block class\ntype u_base from nonvisualobject\npublic:\nany ia_base\nend type\n";
  text += "//$block class\nglobal type u_x from " + ancestor + head + "\n" + members + "end type\n";
  for (const std::string& f : functions) text += "//$block function\n" + f;
  return text;
}

// A class u_x whose source stores the settings given (name, value).
std::string Stored(const std::vector<std::pair<std::string, std::string>>& settings) {
  std::string head;
  for (const auto& [name, value] : settings) head += " descriptor \"" + name + "\" = \"" + value + "\"";
  return Source("", {}, head);
}

std::string Function(const std::string& header) {
  const bool sub = header.find("subroutine") != std::string::npos;
  return header + "\n" + (sub ? "end subroutine\n" : "return 1\nend function\n");
}

struct Case {
  const char* what;
  std::string source;
  Lines lines;  // the messages, then the result and count
};

// The COM assistant's checks: which variables and functions are taken, which types are
// refused, the overload rule and the limit.
TEST_F(Assistants, ComChecks) {
  const Case cases[] = {
      {"a public instance variable of type any",
       Source("public:\nany ia_value\n"),
       {"'any' for variable: 'ia_value'", std::string(kFail) + "1"}},
      {"resultset, adoresultset and simple types pass; private and protected are not checked",
       Source("public:\nresultset irs_a\nadoresultset irs_b\nlong il_c\nstring is_d\nprivate:\nany ia_e\n"
              "protected:\ndatastore ids_f\n"),
       {kOk}},
      {"another system class, a structure, an array of structures",
       Source("public:\ndatastore ids_a\ns_pt istr_b\ns_pt istr_c[3]\n"),
       {"'datastore' for variable: 'ids_a'", "'s_pt' for variable: 'istr_b'", "'s_pt' for variable: 'istr_c'",
        std::string(kFail) + "3"}},
      {"an inherited public variable is checked",
       Source("", {}, "", "u_base"),
       {"'any' for variable: 'ia_base'", std::string(kFail) + "1"}},
      {"three functions of one name: one overload message, only the first checked",
       Source("", {Function("public function long of_f (any aa_x)"), Function("public function long of_f (long al_x)"),
                   Function("public function any of_f (string as_x)")}),
       {"'any' arg type for function: 'of_f'", "overloaded function : 'of_f'", std::string(kFail) + "2"}},
      {"return and argument types of functions and subroutines; private and protected ones skipped",
       Source("",
              {Function("public function any of_r ()"), Function("public subroutine of_s (s_pt astr_x)"),
               Function("private function any of_p (any aa_x)"), Function("protected function any of_q (any aa_x)")}),
       {"'any' return type for function: 'of_r'", "'s_pt' arg type for function: 'of_s'", std::string(kFail) + "2"}},
      {"a class without problems",
       Source("public:\nlong il_x\n", {Function("public function long of_f (string as_x)")}),
       {kOk}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source, {L"--assist", L"com", L"u_x", L"32"}), c.lines) << c.what;
}

// With room for 5: the 4 variable messages first, then the first function message; the
// variable check alone stops at its maximum and still fails.
TEST_F(Assistants, MessageLimits) {
  const std::string source = Source("public:\nany ia_1\nany ia_2\nany ia_3\nany ia_4\n",
                                    {Function("public function any of_a ()"), Function("public function any of_b ()"),
                                     Function("public function any of_c ()")});
  EXPECT_EQ(Run(source, {L"--assist", L"com", L"u_x", L"5", L"--assist-vars", L"com", L"u_x", L"2", L"--assist", L"com",
                         L"u_x", L"0"}),
            (Lines{"'any' for variable: 'ia_1'", "'any' for variable: 'ia_2'", "'any' for variable: 'ia_3'",
                   "'any' for variable: 'ia_4'", "'any' return type for function: 'of_a'", std::string(kFail) + "5",
                   "'any' for variable: 'ia_1'", "'any' for variable: 'ia_2'", std::string(kFail) + "2",
                   std::string(kFail) + "0"}));
}

// The application-server assistant: structures and "resultsets" pass, "adoresultset"
// fails, and functions that share a name are each checked without an overload message.
TEST_F(Assistants, ApplicationServerChecks) {
  const Case cases[] = {
      {"structures and resultsets pass", Source("public:\ns_pt istr_a\ns_pt istr_b[2]\nresultsets irs_c\n"), {kOk}},
      {"adoresultset and any fail",
       Source("public:\nadoresultset irs_a\nany ia_b\n"),
       {"'adoresultset' for variable: 'irs_a'", "'any' for variable: 'ia_b'", std::string(kFail) + "2"}},
      {"two functions of one name: both checked, no overload message",
       Source("", {Function("public function long of_f (any aa_x)"),
                   Function("public function long of_f (datastore ads_x)")}),
       {"'any' arg type for function: 'of_f'", "'datastore' arg type for function: 'of_f'", std::string(kFail) + "2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source, {L"--assist", L"ocl", L"u_x", L"32"}), c.lines) << c.what;
}

// An object editor keeps its assistant and the class it gave it while the class is
// compiled anew: the checks then read the class as it now is, never the freed one; a
// class the new source no longer defines gives nothing to check.
TEST_F(Assistants, ClassCompiledAgain) {
  const std::wstring again = dir_ + L"\\again";
  CreateDirectoryW(again.c_str(), nullptr);
  // The same file name as Run's first source: the same group, compiled anew.
  const std::wstring fixed = again + L"\\u_x0.kxo", gone = again + L"\\gone\\u_x0.kxo";
  CreateDirectoryW((again + L"\\gone").c_str(), nullptr);
  std::ofstream(fixed.c_str(), std::ios::binary) << Source("public:\nlong il_x\n");
  std::ofstream(gone.c_str(), std::ios::binary)
      << "//$block class\nglobal type u_other from nonvisualobject\nend type\n";
  EXPECT_EQ(Run(Source("public:\nany ia_x\n"),
                {L"--assist-hold", L"com", L"u_x", L"--assist-held", L"5", L"--class-source", fixed, L"--assist-held",
                 L"5", L"--class-source", gone, L"--assist-held", L"5"}),
            (Lines{"'any' for variable: 'ia_x'", std::string(kFail) + "1", "result: 1", kOk, "result: 1", kOk}));
  DeleteFileW(fixed.c_str());
  DeleteFileW(gone.c_str());
  RemoveDirectoryW((again + L"\\gone").c_str());
  RemoveDirectoryW(again.c_str());
}

// A cancelled sheet (the quiet sheet cancels) still stores its values: the defaults for a
// class without settings, the stored ones (an empty one stays empty, a type or a
// transaction text is kept as written) otherwise; a second sheet finds what the first
// stored.
TEST_F(Assistants, CancelledSheetsStoreTheirValues) {
  EXPECT_EQ(
      Run(Source(""), {L"--assist-sheet", L"com", L"u_x", L"--assist-sheet", L"ocl", L"u_x"}),
      (Lines{"0x00000000", "KXCOM_ProgID=KX120COM.u_x.1", "KXCOM_CoClassName=CoClass_u_x",
             "KXCOM_CLSID={00000000-0000-0000-0000-000000000000}", "KXCOM_IID={00000000-0000-0000-0000-000000000000}",
             "KXCOM_InterfaceName=Iu_x", "KXCOM_InterfaceType=dual", "KXCOM_MTSTransSupport=Supported",
             "KXCOM_MTSComponentSecurity=N", "0x00000000", "KXOCL_ComponentVersion=1", "KXOCL_LifeOfObject=1",
             "KXOCL_Debugable=NO", "KXOCL_VoteStyleTxnDemarc=NO", "KXOCL_SharedComponent=NO",
             "KXOCL_TxnSupport=Implicit", "KXOCL_InstancePooling=Not Supported"}));
  const std::string stored = Stored({{"KXCOM_ProgID", ""},
                                     {"KXCOM_InterfaceType", "Custom"},
                                     {"KXCOM_MTSComponentSecurity", "Y"},
                                     {"KXOCL_TxnSupport", "supported"},
                                     {"KXOCL_ComponentVersion", "seven"}});
  // The second sheet finds what the first stored.
  const Lines comStored = {"0x00000000",
                           "KXCOM_ProgID=",
                           "KXCOM_CoClassName=CoClass_u_x",
                           "KXCOM_CLSID={00000000-0000-0000-0000-000000000000}",
                           "KXCOM_IID={00000000-0000-0000-0000-000000000000}",
                           "KXCOM_InterfaceName=Iu_x",
                           "KXCOM_InterfaceType=Custom",
                           "KXCOM_MTSTransSupport=Supported",
                           "KXCOM_MTSComponentSecurity=Y"};
  Lines expected = comStored;
  expected.insert(expected.end(), comStored.begin(), comStored.end());
  expected.insert(expected.end(), {"0x00000000", "KXOCL_ComponentVersion=seven", "KXOCL_LifeOfObject=1",
                                   "KXOCL_Debugable=NO", "KXOCL_VoteStyleTxnDemarc=NO", "KXOCL_SharedComponent=NO",
                                   "KXOCL_TxnSupport=supported", "KXOCL_InstancePooling=Not Supported"});
  EXPECT_EQ(Run(stored, {L"--assist-sheet", L"com", L"u_x", L"--assist-sheet", L"com", L"u_x", L"--assist-sheet",
                         L"ocl", L"u_x"}),
            expected);
}

// A sheet shown and answered as a user would: the General pages' opening and Apply,
// the class id checks with their messages, and the change notification the host hears
// only for a change.
TEST_F(Assistants, ShownSheets) {
  const std::string stored = Stored({{"KXCOM_InterfaceType", "CUSTOM"}, {"KXOCL_TxnSupport", "supported"}});
  const std::string odd = Stored({{"KXCOM_InterfaceType", "odd"}, {"KXOCL_TxnSupport", "bogus"}});
  const std::vector<std::wstring> com = {L"--assist-sheet", L"com", L"u_x", L"shown"};
  const std::vector<std::wstring> ocl = {L"--assist-sheet", L"ocl", L"u_x", L"shown"};
  auto run = [this](const std::string& source, const std::wstring& script, std::vector<std::wstring> sheets) {
    sheets.insert(sheets.begin(), {L"--dialog", script});
    return Run(source, sheets);
  };
  // A type differing from "custom" in case selects it; a typed program id is a change.
  Lines lines = run(stored, L"?1008;1001=P.1;1", com);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
            (Lines{"DIALOG: Properties for COM Object", "1008: custom", "modified", "0x00000000", "KXCOM_ProgID=P.1"}));
  EXPECT_EQ(lines[9], "KXCOM_InterfaceType=custom");
  // A class id that does not parse is refused with its message and the old one kept; a
  // new class id is taken and an interface id that does not parse refused.
  lines = run(stored, L"1003=bad;1|?65535;1|1004;1005=zz;1|?65535;1",
              {com[0], com[1], com[2], com[3], com[0], com[1], com[2], com[3]});
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
            (Lines{"DIALOG: Properties for COM Object", "DIALOG: COM/MTS Component - Error",
                   "65535: missing or invalid COM Class ID", "modified"}));
  EXPECT_EQ(lines[7], "KXCOM_CLSID={00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(Lines(lines.begin() + 13, lines.begin() + 17),
            (Lines{"DIALOG: Properties for COM Object", "DIALOG: COM/MTS Component - Error",
                   "65535: missing or invalid Interface ID", "modified"}));
  EXPECT_TRUE(std::regex_match(lines[20], std::regex("KXCOM_CLSID=\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}")))
      << lines[20];
  EXPECT_EQ(lines[21], "KXCOM_IID={00000000-0000-0000-0000-000000000000}");
  // The application-server page: the stored transaction text selects its item whatever
  // its case; a checked box is a change. A text of no item selects "Implicit", which
  // Apply stores without a change.
  lines = run(stored, L"?1028;?1029;1025;1", ocl);
  EXPECT_EQ(lines, (Lines{"DIALOG: Properties for COM Object", "1028: Supported", "1029: Not Supported", "modified",
                          "0x00000000", "KXOCL_ComponentVersion=1", "KXOCL_LifeOfObject=1", "KXOCL_Debugable=YES",
                          "KXOCL_VoteStyleTxnDemarc=NO", "KXOCL_SharedComponent=NO", "KXOCL_TxnSupport=Supported",
                          "KXOCL_InstancePooling=Not Supported"}));
  lines = run(odd, L"1", ocl);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"DIALOG: Properties for COM Object", "0x00000000"}));
  EXPECT_EQ(lines[7], "KXOCL_TxnSupport=Implicit");
  // The up-down controls: scroll code 1 on a version of 0 leaves 0, code 0 on a text
  // that is no number gives 1, another code keeps the number; each is a change.
  const std::string numbers = Stored({{"KXOCL_ComponentVersion", "0"}, {"KXOCL_LifeOfObject", "seven"}});
  lines = run(numbers, L"1022^1;?1021;1024^0;?1023;1024^4;?1023;1024^0;?1023;1", ocl);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8),
            (Lines{"DIALOG: Properties for COM Object", "1021: 0", "1023: 1", "1023: 1", "1023: 2", "modified",
                   "0x00000000", "KXOCL_ComponentVersion=0"}));
  EXPECT_EQ(lines[8], "KXOCL_LifeOfObject=2");
  // Cancelled: no change told, the values stored as read.
  lines = run(stored, L"1001=P.2;2", com);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
            (Lines{"DIALOG: Properties for COM Object", "0x00000000", "KXCOM_ProgID=KX120COM.u_x.1"}));
}

// The web-service assistant with the web-service generator beside kxdevcore.
class WebService : public Assistants {
 protected:
  void TearDown() override {
    for (const wchar_t* file : {L"kxdevhost.exe", L"kxdevcore.dll", L"kxwsgen.dll"})
      DeleteFileW((Alone() + L"\\" + file).c_str());
    RemoveDirectoryW(Alone().c_str());
    Assistants::TearDown();
  }
  // kxdevhost and kxdevcore copied into a folder of their own (the other modules found on
  // the search path), so that no generator lies beside kxdevcore; the program's path.
  std::wstring Apart() {
    CreateDirectoryW(Alone().c_str(), nullptr);
    for (const wchar_t* file : {L"kxdevhost.exe", L"kxdevcore.dll"})
      EXPECT_TRUE(CopyFileW((kxsupport::ProgramDir() + file).c_str(), (Alone() + L"\\" + file).c_str(), FALSE));
    return Alone() + L"\\kxdevhost.exe";
  }
  std::wstring Alone() const { return dir_ + L"\\alone"; }
};

constexpr char kAuto[] = "The value of 'AutoInstantiate' property is true.";
constexpr char kNone[] = "There are no valid public functions that can be deployed as Dotnet web service methods.";

TEST_F(WebService, Checks) {
  const Case cases[] = {
      {"one deployable function",
       Source("", {Function("public function long of_f (string as_x, long al_y[])")}),
       {kOk}},
      {"no scripts", Source(""), {kNone, std::string(kFail) + "1"}},
      {"auto-instantiated without a deployable function: both messages in order",
       Source("",
              {Function("public function any of_f ()"), Function("public function long of_g (datastore ads_x)"),
               Function("private function long of_h ()")},
              " autoinstantiate"),
       {kAuto, kNone, std::string(kFail) + "2"}},
      {"auto-instantiated with a deployable subroutine",
       Source("", {Function("public subroutine of_s ()")}, " autoinstantiate"),
       {kAuto, std::string(kFail) + "1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source, {L"--assist", L"ws", L"u_x", L"5"}), c.lines) << c.what;
  // The limit: room for one message.
  EXPECT_EQ(Run(Source("", {}, " autoinstantiate"), {L"--assist", L"ws", L"u_x", L"1"}),
            (Lines{kAuto, std::string(kFail) + "1"}));
}

// Without the generator's library beside kxdevcore no script counts as deployable, even
// with one on the search path: the library is loaded by its full path only.
TEST_F(WebService, WithoutTheGenerator) {
  const std::wstring program = Apart();
  wchar_t path[32767] = {};
  GetEnvironmentVariableW(L"PATH", path, 32767);
  const std::wstring saved = path;
  SetEnvironmentVariableW(L"PATH", (kxsupport::ProgramDir() + L";" + saved).c_str());
  EXPECT_EQ(Run(Source("", {Function("public function long of_f ()")}), {L"--assist", L"ws", L"u_x", L"5"}, program),
            (Lines{kNone, std::string(kFail) + "1"}));
  SetEnvironmentVariableW(L"PATH", saved.c_str());
}

// A library of that name without the decision function: no script counts as deployable,
// and nothing is called.
TEST_F(WebService, WithoutTheDecisionFunction) {
  const std::wstring program = Apart();
  ASSERT_TRUE(CopyFileW((kxsupport::ProgramDir() + L"..\\srcctl\\kxsrcctl.dll").c_str(),
                        (Alone() + L"\\kxwsgen.dll").c_str(), FALSE));
  wchar_t path[32767] = {};
  GetEnvironmentVariableW(L"PATH", path, 32767);
  const std::wstring saved = path;
  SetEnvironmentVariableW(L"PATH", (kxsupport::ProgramDir() + L";" + saved).c_str());
  EXPECT_EQ(Run(Source("", {Function("public function long of_f ()")}), {L"--assist", L"ws", L"u_x", L"5"}, program),
            (Lines{kNone, std::string(kFail) + "1"}));
  SetEnvironmentVariableW(L"PATH", saved.c_str());
}

}  // namespace
