// The stubs over the scripted ORB: the call sequence (retries, user and system exceptions,
// the log line of an unknown exception), the sequence types and what every call leaves
// allocated, read from the ORB's trace of its own calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <kxoclclient/ocelin_stubs.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class StubTest : public ::testing::Test {
 public:
  void SetUp() override {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string base = std::string(folder) + "kxoclstubs-" + std::to_string(GetCurrentProcessId()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    scriptPath_ = base + ".script";
    logPath_ = base + ".log";
    SetEnvironmentVariableA("KX_OCLORB_SCRIPT", scriptPath_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_LOG", logPath_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_TRACE", "1");
    Script("");
    orb_ = CORBA_ORB::_init(nullptr, nullptr);
    address_ = orb_->string_to_object("iiop://localhost:2000");
    management_ = Ocelin_Management::_narrow(address_);
    repository_ = Ocelin_Repository::_narrow(address_);
    manager_ = SessionManager::Manager::_narrow(address_);
    ClearLog();
  }
  void TearDown() override {
    management_->_release();
    repository_->_release();
    manager_->_release();
    address_->_release();
    orb_->_release();
    SetEnvironmentVariableA("KX_OCLORB_TRACE", nullptr);
    DeleteFileA(scriptPath_.c_str());
    DeleteFileA(logPath_.c_str());
  }
  // Writes the script, has the ORB read it again and empties the log.
  void Script(const std::string& text) {
    std::ofstream(scriptPath_, std::ios::binary) << text;
    OclORBHolder holder{};
    OclORB_init(&holder);
    ClearLog();
  }
  void ClearLog() { std::ofstream(logPath_, std::ios::binary | std::ios::trunc); }
  std::vector<std::string> Lines(bool withTrace = false) const {
    std::ifstream in(logPath_, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (withTrace || line.rfind("orb ", 0) != 0) lines.push_back(line);
    }
    return lines;
  }
  // The requests of an operation the log holds.
  int Requests(const std::string& operation) const {
    int n = 0;
    for (const std::string& line : Lines()) n += line == operation || line.rfind(operation + " ", 0) == 0;
    return n;
  }
  // Blocks allocated and not freed since the log was emptied, per type.
  std::map<std::string, int> Held() const {
    std::map<std::string, int> held;
    for (const std::string& line : Lines(true)) {
      if (line.rfind("orb OclMemory__alloc ", 0) == 0) ++held[line.substr(21)];
      if (line.rfind("orb OclMemory__free ", 0) == 0) --held[line.substr(20)];
    }
    for (auto it = held.begin(); it != held.end();) it = it->second == 0 ? held.erase(it) : std::next(it);
    return held;
  }

  CORBA_ORB* orb_ = nullptr;
  CORBA_Object* address_ = nullptr;
  Ocelin_Management* management_ = nullptr;
  Ocelin_Repository* repository_ = nullptr;
  SessionManager::Manager* manager_ = nullptr;
  std::string scriptPath_;
  std::string logPath_;
};

// The name and code of what a call raised, "" when it returned.
struct Raised {
  std::string name;
  int code = 0;
  std::string message;
  int32_t errorCode = 0;
};

Raised Call(const std::function<void()>& call) {
  Raised raised;
  try {
    call();
  } catch (const Ocelin_OcelinException& e) {
    raised = {e._name(), e._code(), e.message ? e.message : "(null)", e.errorCode};
  } catch (const Ocelin_MessageException& e) {
    raised = {e._name(), e._code(), e.message ? e.message : "(null)"};
  } catch (const CORBA_Exception& e) {
    raised = {e._name(), e._code()};
  }
  return raised;
}

std::string Take(char* text) {
  std::string copy = text ? text : "(null)";
  OclMemory__free(text, 1);
  return copy;
}

TEST_F(StubTest, TransientRepliesAreRetriedTenTimesByTheServerStubsAndOnceByTheSessionManager) {
  struct Case {
    const char* operation;
    std::function<void(StubTest&)> call;
    int requests;
  };
  const Case cases[] = {
      {"getenv", [](StubTest& t) { Take(t.management_->getenv("PATH")); }, 10},
      {"restart", [](StubTest& t) { t.management_->restart(); }, 10},
      {"items", [](StubTest& t) { Ocelin_View::_destroy(t.repository_->items("p", "c")); }, 10},
      {"createSession", [](StubTest& t) { t.manager_->createSession("dev", "pw")->_release(); }, 1},
      {"ping", [](StubTest& t) { t.manager_->ping(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Script(std::string(c.operation) + "=status=29\n");
    const Raised raised = Call([&] { c.call(*this); });
    EXPECT_EQ(raised.name, "CORBA::TRANSIENT");
    EXPECT_EQ(raised.code, 29);
    EXPECT_EQ(Requests(c.operation), c.requests);
    EXPECT_TRUE(Held().empty());
  }
}

TEST_F(StubTest, ARetryFreesWhatTheFailedAttemptReadAndReturnsTheNextResult) {
  // The transient reply's reads give an empty text, which the retry frees.
  Script("getenv=status=29 string:first\ngetenv=string:second\n");
  EXPECT_EQ(Take(management_->getenv("HOME")), "second");
  EXPECT_EQ(Requests("getenv"), 2);
  EXPECT_TRUE(Held().empty());
  // A result list of a failed attempt is freed before the next.
  Script("interfaces=status=29 ulong:2 string:a string:b\ninterfaces=ulong:1 string:c\n");
  Ocelin_List_var list(repository_->interfaces("pkg"));
  ASSERT_EQ(list->length(), 1u);
  EXPECT_STREQ((*list)[0], "c");
  list = nullptr;
  EXPECT_TRUE(Held().empty());
}

TEST_F(StubTest, AnUnknownUserExceptionIsLoggedCutAndRaisedAsUnknown) {
  const std::string id(130, 'x');
  struct Case {
    const char* operation;
    const char* scope;
    std::function<void(StubTest&)> call;
  };
  const Case cases[] = {
      {"getServer", "Ocelin::Management", [](StubTest& t) { Take(t.management_->getServer()); }},
      {"exists", "Ocelin::Repository", [](StubTest& t) { t.repository_->exists("a", "b"); }},
      {"copyFile", "Ocelin::Repository", [](StubTest& t) { t.repository_->copyFile("a", "b"); }},
      {"createSession", "SessionManager::Manager",
       [](StubTest& t) { t.manager_->createSession("u", "p")->_release(); }},
      // The wrapper made for the result is released: the caller gets none.
      {"create", "SessionManager::Session",
       [](StubTest& t) {
         SessionManager::Session_var session(
             SessionManager::Session::_create(OclObjectRef_dup(t.address_->_reference())));
         session->create("Ocelin/Management")->_release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // copyFile declares two exceptions, neither of them this one.
    const std::string reply = std::string(c.operation) == "copyFile" ? "IDL:Ocelin/OcelinException:1.0" : id;
    Script(std::string(c.operation) + "=status=1 string:" + reply + "\n");
    const Raised raised = Call([&] { c.call(*this); });
    EXPECT_EQ(raised.name, "CORBA::UNKNOWN");
    EXPECT_EQ(raised.code, 30);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "log " + std::string(c.scope) + "::" + c.operation + " -- unknown user exception '" +
                            reply.substr(0, 100) + "'");
    EXPECT_TRUE(Held().empty());
  }
}

TEST_F(StubTest, DeclaredUserExceptionsCarryTheServersMembers) {
  struct Case {
    const char* script;
    std::function<void(StubTest&)> call;
    Raised want;
  };
  const Case cases[] = {
      {"copyFile=status=1 string:IDL:Ocelin/LookupError:1.0 string:no\\sfile",
       [](StubTest& t) { t.repository_->copyFile("a", "b"); },
       {"Ocelin::LookupError", 1, "no file"}},
      {"copyFile=status=1 string:IDL:Ocelin/UpdateError:1.0 string:read-only",
       [](StubTest& t) { t.repository_->copyFile("a", "b"); },
       {"Ocelin::UpdateError", 1, "read-only"}},
      {"saveMajorVersion=status=1 string:IDL:Ocelin/OcelinException:1.0 long:42 string:locked",
       [](StubTest& t) { Take(t.repository_->saveMajorVersion("p", "c", "note")); },
       {"Ocelin::OcelinException", 1, "locked", 42}},
      // A member that does not read raises the failure, not the user exception.
      {"define=status=1 string:IDL:Ocelin/UpdateError:1.0 long:5",
       [](StubTest& t) { t.repository_->define("p", "c", Ocelin_Properties()); },
       {"CORBA::MARSHAL", 18}},
      {"saveMinorVersion=status=1 string:IDL:Ocelin/OcelinException:1.0 string:x",
       [](StubTest& t) { Take(t.repository_->saveMinorVersion("p", "c", "n")); },
       {"CORBA::MARSHAL", 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(std::string(c.script) + "\n");
    const Raised raised = Call([&] { c.call(*this); });
    EXPECT_EQ(raised.name, c.want.name);
    EXPECT_EQ(raised.code, c.want.code);
    EXPECT_EQ(raised.message, c.want.message);
    EXPECT_EQ(raised.errorCode, c.want.errorCode);
    // One request: a user exception is never retried, and a declared one never logged.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Held().empty());
  }
}

TEST_F(StubTest, AnOutListStaysTheCallersWhenTheCallRaises) {
  Script("files=ulong:1 string:r ulong:2 string:x string:y\n");
  Ocelin_List in;
  Ocelin_List* out = nullptr;
  Ocelin_List_var result(repository_->files("p", "c", in, out));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(result->length(), 1u);
  ASSERT_EQ(out->length(), 2u);
  EXPECT_STREQ((*out)[1], "y");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"files string:p string:c ulong:0"}));
  // The next call stores a new list without freeing the old one: the caller releases it.
  Ocelin_List* first = out;
  Script("files=status=1 string:IDL:Ocelin/LookupError:1.0 string:gone\n");
  const Raised raised = Call([&] { Ocelin_List::_destroy(repository_->files("p", "c", in, out)); });
  EXPECT_EQ(raised.name, "Ocelin::LookupError");
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, first);
  EXPECT_EQ(out->length(), 0u);
  EXPECT_EQ(Held(), (std::map<std::string, int>{{"CORBA_Char**", 1}, {"Ocelin_List*", 1}}));
  Ocelin_List::_destroy(out);
  Ocelin_List_out release(first);
  EXPECT_EQ(first, nullptr);
}

TEST_F(StubTest, ANarrowingTheOrbRefusesRaisesAndLeavesTheWrapperUsable) {
  Script("OclObjectRef_narrow=status=7\n");
  EXPECT_EQ(Call([&] { Ocelin_Repository::_narrow(address_)->_release(); }).name, "CORBA::COMM_FAILURE");
  EXPECT_EQ(Call([&] { SessionManager::Manager::_narrow(address_)->_release(); }).name, "CORBA::COMM_FAILURE");
  EXPECT_TRUE(Held().empty());
  // A reference that does not narrow gives a stub around nil, whose calls cannot be opened.
  Script("OclObjectRef_narrow=0\n");
  Ocelin_Management_var nil(Ocelin_Management::_narrow(address_));
  EXPECT_TRUE(nil->_is_nil());
  EXPECT_EQ(Call([&] { nil->restart(); }).name, "CORBA::INITIALIZE");
  EXPECT_EQ(Requests("restart"), 0);
  // The wrapper narrowed from still holds its reference.
  EXPECT_FALSE(address_->_is_nil());
  // A holder of nothing releases nothing.
  Ocelin_Management_var empty;
}

TEST_F(StubTest, ARequestThatCannotBeOpenedSendsNothing) {
  for (const auto& [status, name] : std::vector<std::pair<int, std::string>>{
           {1, "CORBA::UNKNOWN"}, {7, "CORBA::COMM_FAILURE"}, {29, "CORBA::TRANSIENT"}, {31, "CORBA::UNKNOWN"}}) {
    Script("getStatus=stream=" + std::to_string(status) + "\n");
    const Raised raised = Call([&] { Take(management_->getStatus()); });
    EXPECT_EQ(raised.name, name);
    EXPECT_EQ(raised.code, status == 1 || status == 31 ? 30 : status);
    EXPECT_EQ(Requests("getStatus"), 0);
  }
}

TEST_F(StubTest, EachOperationWritesItsArgumentsInOrder) {
  Script("");
  management_->restart();
  management_->shutdown();
  management_->setReady();
  management_->logPerfManagerStats();
  char* previous = OclString_dup("kept");
  char* out = previous;
  EXPECT_EQ(management_->setOcladminPassword("a", "b c", "d", out), 0);
  EXPECT_NE(out, previous);
  OclMemory__free(out, 1);
  OclMemory__free(previous, 1);
  Ocelin_ComponentModel model{OclString_dup("ejb"), OclString_dup("2.1")};
  Ocelin_ComponentModelInfo_var info(management_->getComponentModelRuntimeInfo(model));
  OclMemory__free(model.name, 1);
  OclMemory__free(model.version, 1);
  management_->start("x", address_);
  Ocelin_Properties properties;
  properties.length(2);
  properties[0] = {OclString_dup("name"), OclString_dup("v 1")};
  properties[1] = {OclString_dup("k"), OclString_dup("")};
  repository_->define("pkg", "comp", properties);
  const uint8_t bytes[] = {0, 0x7f, 0xff};
  Ocelin_Data data(3, 3, const_cast<uint8_t*>(bytes), false);
  repository_->put("f", 7, data, 1);
  repository_->restoreVersion("p", "c", -1, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "restart",
                         "shutdown",
                         "setReady",
                         "logPerfManagerStats",
                         "setOcladminPassword string:a string:b\\sc string:d",
                         "getComponentModelRuntimeInfo string:ejb string:2.1",
                         "start string:x object:iiop://localhost:2000",
                         "define string:pkg string:comp ulong:2 string:name string:v\\s1 string:k string:",
                         "put string:f ulong:7 octets:3:007fff boolean:1",
                         "restoreVersion string:p string:c long:-1 long:2",
                     }));
  // The password is sent as a secret.
  ClearLog();
  manager_->createSession("dev", "secret")->_release();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"createSession string:dev string:***"}));
}

TEST_F(StubTest, ResultsReadEveryType) {
  Script(
      "getComponentModelRuntimeInfo=boolean:1 string:a string:b string:c\n"
      "getActiveComponentModels=ulong:2 string:ejb string:1 string:corba string:2\n"
      "listVersions=ulong:2 ulong:1 string:1.0 ulong:0\n"
      "get=octets:0:\n"
      "lookup=ulong:1 string:Interface string:x\n"
      "getService=object:svc\n");
  Ocelin_ComponentModel model{};
  Ocelin_ComponentModelInfo_var info(management_->getComponentModelRuntimeInfo(model));
  EXPECT_EQ(info->available, 1);
  EXPECT_STREQ(info->description, "c");
  Ocelin_ComponentModelSet_var models(management_->getActiveComponentModels());
  ASSERT_EQ(models->length(), 2u);
  EXPECT_STREQ((*models)[1].name, "corba");
  Ocelin_View_var view(repository_->listVersions("p", "c"));
  ASSERT_EQ(view->length(), 2u);
  EXPECT_STREQ((*view)[0][0], "1.0");
  EXPECT_EQ((*view)[1].length(), 0u);
  Ocelin_Data_var empty(repository_->get("f", 0, 4096));
  EXPECT_EQ(empty->length(), 0u);
  Ocelin_Properties_var properties(repository_->lookup("p", "c"));
  EXPECT_STREQ((*properties)[0].value, "x");
  CORBA_Object_var service(management_->getService(3));
  EXPECT_FALSE(service->_is_nil());
}

TEST_F(StubTest, BlocksOfBytesKeepTheirLength) {
  for (const uint32_t n : {4096u, 4097u}) {
    std::string hex;
    for (uint32_t i = 0; i < n; ++i) hex += i % 2 ? "a5" : "00";
    Script("get=octets:" + std::to_string(n) + ":" + hex + "\n");
    Ocelin_Data_var data(repository_->get("f", 0, n));
    ASSERT_EQ(data->length(), n);
    EXPECT_GE(data->maximum(), n);
    EXPECT_EQ((*data)[n - 1], (n - 1) % 2 ? 0xa5 : 0);
    Ocelin_Data sent(n, n, data->get_buffer(), false);
    repository_->put("f", 0, sent, 0);
    EXPECT_EQ(Lines().back(), "put string:f ulong:0 octets:" + std::to_string(n) + ":" + hex + " boolean:0");
  }
}

TEST_F(StubTest, RepliesThatCannotBeReadRaiseAndLeaveNothingBehind) {
  // Lengths the reply cannot hold are refused before anything is allocated for them.
  const char* const replies[] = {
      "items=ulong:4294967295",
      "items=ulong:2 ulong:4294967295 string:a",
      "interfaces=ulong:4294967295 string:a",
      "lookup=ulong:3 string:a string:b",
      "getActiveComponentModels=string:x",
      "get=octets:4294967295:00",
      "get=octets:2:0g00",
      "get=long:3",
      "getComponentModelRuntimeInfo=boolean:1 string:a",
      "getService=string:x",
      "files=ulong:0 ulong:4294967295",
      "getenv=",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    Script(std::string(reply) + "\n");
    const std::string operation = std::string(reply).substr(0, std::string(reply).find('='));
    const Raised raised = Call([&] {
      Ocelin_List* out = nullptr;
      Ocelin_ComponentModel model{};
      if (operation == "items") Ocelin_View::_destroy(repository_->items("a", "b"));
      if (operation == "interfaces") Ocelin_List::_destroy(repository_->interfaces("a"));
      if (operation == "lookup") Ocelin_Properties::_destroy(repository_->lookup("a", "b"));
      if (operation == "getActiveComponentModels")
        Ocelin_ComponentModelSet::_destroy(management_->getActiveComponentModels());
      if (operation == "get") Ocelin_Data::_destroy(repository_->get("f", 0, 1));
      if (operation == "getComponentModelRuntimeInfo")
        Ocelin_ComponentModelInfo_free(management_->getComponentModelRuntimeInfo(model));
      if (operation == "getService") management_->getService(1)->_release();
      if (operation == "getenv") Take(management_->getenv("x"));
      if (operation == "files") {
        try {
          Ocelin_List::_destroy(repository_->files("a", "b", Ocelin_List(), out));
        } catch (...) {
          Ocelin_List::_destroy(out);
          throw;
        }
      }
    });
    // An empty scripted reply reads past its end.
    EXPECT_EQ(raised.name, "CORBA::MARSHAL");
    EXPECT_TRUE(Held().empty());
  }
}

TEST(SequenceTest, BuffersGrowToTheLengthAndNeverShrink) {
  Ocelin_List_var list(Ocelin_List::_create());
  EXPECT_EQ(list->length(), 0u);
  EXPECT_EQ(list->maximum(), 1u);
  char* const* first = list->get_buffer();
  list->length(1);
  EXPECT_EQ(list->get_buffer(), first);
  (*list)[0] = OclString_dup("a");
  list->length(5);
  EXPECT_EQ(list->length(), 5u);
  EXPECT_GE(list->maximum(), 5u);
  EXPECT_STREQ((*list)[0], "a");
  EXPECT_EQ((*list)[4], nullptr);
  char* const* grown = list->get_buffer();
  (*list)[4] = OclString_dup("e");
  list->length(2);
  EXPECT_EQ(list->get_buffer(), grown);
  EXPECT_EQ(list->length(), 2u);
  // The slot beyond the length still holds its string, which freebuf frees with the rest.
  EXPECT_STREQ(grown[4], "e");
  // A view's elements are lists with buffers of their own; growing copies them.
  Ocelin_View_var view(Ocelin_View::_create());
  view->length(1);
  (*view)[0].length(2);
  (*view)[0][1] = OclString_dup("x");
  view->length(3);
  EXPECT_STREQ((*view)[0][1], "x");
  EXPECT_EQ((*view)[2].length(), 0u);
  EXPECT_EQ((*view)[2].maximum(), 1u);
}

}  // namespace
