// The management client over the scripted ORB: its connection, the server's kind, name,
// refresh and pending deployments, and the error texts of its failures.
#include <kxoclclient/ocelin_clients.h>
#include <kxruntime/rt_generator.h>

#include <string>

#include "orb_script.h"

namespace {

class ManagementClient : public OrbScript {
 protected:
  // Built as a member, so it exists before SetUp writes the script. Constructing a client must
  // therefore not need the ORB's answers.
  OcelinManagementClient client{L"appserver", 9000, L"admin", L"s3cret"};
};

TEST_F(ManagementClient, AConnectionOpensASessionAndNarrowsTheManagementObject) {
  EXPECT_EQ(client.IsInitialized(), 1);
  EXPECT_EQ(client.Connect(), 1);
  EXPECT_EQ(client.GetErrorText(), nullptr);
  // The password goes out as a secret: never into the log.
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{"createSession string:admin string:***", "create string:Ocelin/Management"}));
  // Two references are narrowed in order: the session manager that opens the session, then the
  // management object created through it.
  EXPECT_EQ(Traced("OclObjectRef_narrow"),
            (std::vector<std::string>{"IDL:SessionManager/Manager:1.0", "IDL:Ocelin/Management:1.0"}));
  // Searches the whole log, trace lines included, and not just the session request.
  for (const std::string& line : Log()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(ManagementClient, TheAddressCarriesThePortsLow16BitsAndIsCutTo99Characters) {
  OcelinManagementClient wide(L"host", 65536, L"u", L"p");
  EXPECT_EQ(wide.Connect(), 1);
  OcelinManagementClient wrapped(L"host", 70000, L"u", L"p");
  EXPECT_EQ(wrapped.Connect(), 1);
  const std::wstring longHost(120, L'h');
  OcelinManagementClient cut(longHost.c_str(), 9000, L"u", L"p");
  EXPECT_EQ(cut.Connect(), 1);
  const std::vector<std::string> urls = Traced("OclORB_string_to_object");
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0], "iiop://host:0");
  EXPECT_EQ(urls[1], "iiop://host:4464");
  EXPECT_EQ(urls[2], "iiop://" + std::string(92, 'h'));
  EXPECT_EQ(urls[2].size(), 99u);
}

// A server that reports both flags is kind 2, the plug-in. The proxy flag alone gives 3, and
// neither gives 1.
TEST_F(ManagementClient, TheKindIsAPlugInBeforeAProxyServer) {
  struct Case {
    const char* proxy;
    const char* plugIn;
    int kind;
  };
  const Case cases[] = {{"1", "1", 2}, {"1", "0", 3}, {"0", "1", 2}, {"0", "0", 1}};
  for (const Case& c : cases) {
    Script(std::string("isEjbProxyServer=boolean:") + c.proxy + "\nisKxServerPlugin=boolean:" + c.plugIn + "\n");
    EXPECT_EQ(client.GetServerKind(), c.kind) << c.proxy << c.plugIn;
    // Script empties the log, so this counts the requests of the current case alone.
    EXPECT_EQ(Requests("isEjbProxyServer").size(), 1u);
  }
}

TEST_F(ManagementClient, NameVersionPendingAndRefreshAnswerTheServer) {
  // The ORB object is made once and kept: make it before the blocks are counted.
  EXPECT_EQ(client.Connect(), 1);
  // Also clears the log, so the session opened by Connect above is not among the four counted
  // below. In scripted texts \s stands for a space.
  Script(
      "getServer=string:Ocelin\\s1\n"
      "getServerVersion=string:6.5.0\n"
      "hasPendingDeploy=boolean:1\n");
  KXIString* name = nullptr;
  ASSERT_EQ(client.GetServer(&name), 1);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(TextOf(name), L"Ocelin 1");
  KXIString* version = nullptr;
  ASSERT_EQ(client.GetServerVersion(&version), 1);
  EXPECT_EQ(TextOf(version), L"6.5.0");
  EXPECT_EQ(client.HasPendingDeploy(), 1);
  EXPECT_EQ(client.Refresh(L"Component", L"pkg/comp"), 1);
  EXPECT_EQ(Requests("refresh"), (std::vector<std::string>{"refresh string:Component string:pkg/comp"}));
  // Every operation has a session of its own, and gives back every block it took.
  EXPECT_EQ(Requests("createSession").size(), 4u);
  // Guards the next check: without traced allocations the map of leftovers would be empty for the
  // wrong reason.
  EXPECT_FALSE(Traced("OclMemory__alloc").empty());
  EXPECT_EQ(LeftAllocated(), (std::map<std::string, int>{}));
}

// A null text ends Refresh before a request is made, and it records no error text, so the 0 alone
// tells the caller.
TEST_F(ManagementClient, ARefreshWithoutItsTextsMakesNoCall) {
  EXPECT_EQ(client.Refresh(nullptr, L"srv"), 0);
  EXPECT_EQ(client.Refresh(L"Server", nullptr), 0);
  EXPECT_TRUE(Requests("refresh").empty());
  EXPECT_EQ(client.GetErrorText(), nullptr);
}

TEST_F(ManagementClient, AConnectionThatCannotBeOpenedAnswersEveryOperationsFailure) {
  // The four scripts break the connection at different steps: the session, the creation of the
  // object, the narrowing, and the address lookup. The client must report them alike.
  for (const char* failure : {"createSession=status=7\n", "create=status=7\n", "OclObjectRef_narrow=status=7\n",
                              "OclORB_string_to_object=status=7\n"}) {
    Script(failure);
    // Starts non-null so that the null checked below shows that a failed GetServer clears the
    // caller's pointer.
    KXIString* text = reinterpret_cast<KXIString*>(1);
    EXPECT_EQ(client.Connect(), 0) << failure;
    EXPECT_EQ(client.Refresh(L"Server", L"srv"), 0);
    // The kind fails with -1, while the other operations here answer 0.
    EXPECT_EQ(client.GetServerKind(), -1);
    EXPECT_EQ(client.HasPendingDeploy(), 0);
    EXPECT_EQ(client.GetServer(&text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(client.GetServerVersion(&text), 0);
    ASSERT_NE(client.GetErrorText(), nullptr);
    EXPECT_STREQ(client.GetErrorText(), L"SystemException: CORBA::COMM_FAILURE");
    // With no connection the operation itself must not go out, so the log holds no request for it.
    EXPECT_TRUE(Requests("refresh").empty());
    EXPECT_TRUE(Requests("isEjbProxyServer").empty());
  }
}

TEST_F(ManagementClient, AFailedCallLeavesItsTextUntilTheNextFailure) {
  // Ten transient answers, the last request made, and the caller told.
  Script("getServer=status=29\n");
  KXIString* name = nullptr;
  EXPECT_EQ(client.GetServer(&name), 0);
  EXPECT_EQ(Requests("getServer").size(), 10u);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: CORBA::TRANSIENT");
  // The empty script lets calls succeed again with default answers: nothing pending and kind 1.
  // The old error text stays, so callers should read it only after a failure.
  Script("");
  EXPECT_EQ(client.HasPendingDeploy(), 0);
  EXPECT_EQ(client.GetServerKind(), 1);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: CORBA::TRANSIENT");
  // A user exception the management interface does not declare.
  const std::string id = "IDL:" + std::string(150, 'x');
  Script("refresh=status=1 string:" + id + "\n");
  EXPECT_EQ(client.Refresh(L"Server", L"srv"), 0);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: CORBA::UNKNOWN");
  // The log keeps the first 100 characters of the exception's id, here "IDL:" and 96 of the 150
  // letters.
  const std::string logged = "log Ocelin::Management::refresh -- unknown user exception '" + id.substr(0, 100) + "'";
  bool found = false;
  for (const std::string& line : Log()) found = found || line == logged;
  EXPECT_TRUE(found);
}

// A client made without server data still connects, with an empty host and port 0. SetServer then
// replaces the data, and the next Connect uses the new address and user.
TEST_F(ManagementClient, WithoutServerDataTheRequestsCarryEmptyTexts) {
  OcelinManagementClient empty;
  EXPECT_EQ(empty.Connect(), 1);
  EXPECT_EQ(Traced("OclORB_string_to_object").back(), "iiop://:0");
  EXPECT_EQ(empty.SetServer(L"h2", 1234, L"u2", L"p2"), 1);
  EXPECT_EQ(empty.Connect(), 1);
  EXPECT_EQ(Traced("OclORB_string_to_object").back(), "iiop://h2:1234");
  EXPECT_EQ(Requests("createSession").back(), "createSession string:u2 string:***");
}

}  // namespace
