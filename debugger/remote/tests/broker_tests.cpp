// The broker and session-manager stubs over the scripted ORB: every request's log line
// with its arguments in order, the replies read back, failures raised or logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <kxoclclient/ocelin_stubs.h>

#include "remote/broker.h"
#include "orb_fixture.h"

using namespace kxremote;

namespace {

class BrokerTest : public OrbFixture {
 protected:
  // A broker proxy over a fresh reference.
  std::unique_ptr<Broker> MakeBroker() {
    // The reference is given back as soon as the proxy exists, so the tests work with a broker
    // that has to live on without the one passed to Narrow.
    OclObjectRef* ref = NewReference();
    std::unique_ptr<Broker> broker(Broker::Narrow(ref));
    delete_OclObjectRef(ref);
    return broker;
  }
};

// One request: the label shown when a check fails, the call itself, and the complete log line
// expected from it.
struct CallCase {
  const char* what;
  std::function<int32_t(Broker&)> call;
  const char* logLine;
};

// Comparing whole lines checks the operation name, the wire type of each argument and their order
// at once. Out parameters do not show up in the line, so the lambdas only supply somewhere to put
// them.
TEST_F(BrokerTest, EveryOperationLogsItsInArgumentsInOrder) {
  SourceLocation a{"of_run", "w_main", 3, 4, 5, 12};
  // A name with a space and the largest 16-bit line number test the escaping and the upper end of
  // the ushort field.
  SourceLocation b{"two words", "n_x", 0, 0, 0, 65535};
  const CallCase cases[] = {
      {"isDebuggingEnabled",
       [](Broker& k) {
         bool e;
         return k.isDebuggingEnabled(&e);
       },
       "isDebuggingEnabled"},
      {"isComponentBeingDebugged",
       [](Broker& k) {
         uint32_t s;
         return k.isComponentBeingDebugged("pk", "cp", &s);
       },
       "isComponentBeingDebugged string:pk string:cp"},
      {"CreateDebugger",
       [](Broker& k) {
         // The log shows decimal numbers: 0x0100007f is 16777343 and 0x2823 is 10275.
         uint32_t id;
         return k.CreateDebugger(0x0100007f, 0x2823, &id);
       },
       "CreateDebugger ulong:16777343 ulong:10275"},
      {"ReleaseDebugger", [](Broker& k) { return k.ReleaseDebugger(77); }, "ReleaseDebugger ulong:77"},
      {"SetComponents",
       [](Broker& k) {
         // The count argument and the sequence lengths are separate values, so "ulong:2 ulong:2"
         // is the count followed by the length of the first list. In the log a space becomes \s
         // and a backslash is doubled.
         std::vector<uint32_t> s;
         return k.SetComponents(77, 2, {"p one", "p2"}, {"c1", "c\\2"}, &s);
       },
       "SetComponents ulong:77 ulong:2 ulong:2 string:p\\sone string:p2 ulong:2 string:c1 string:c\\\\2"},
      {"SetComponents empty",
       [](Broker& k) {
         // Empty lists are still sent, each as a bare length of 0, so the line ends in three
         // zeros: the count and two lengths.
         std::vector<uint32_t> s;
         return k.SetComponents(77, 0, {}, {}, &s);
       },
       "SetComponents ulong:77 ulong:0 ulong:0 ulong:0"},
      {"StartDebugging", [](Broker& k) { return k.StartDebugging(77); }, "StartDebugging ulong:77"},
      {"StopDebugging", [](Broker& k) { return k.StopDebugging(77); }, "StopDebugging ulong:77"},
      {"SetBreakpoints",
       [&](Broker& k) {
         // This lambda captures by reference because it needs the two locations above. Each is
         // written as two strings, three ulongs and a ushort, and the boolean follows after the
         // whole sequence.
         return k.SetBreakpoints(77, 2, {a, b}, true);
       },
       "SetBreakpoints ulong:77 ulong:2 ulong:2 string:of_run string:w_main ulong:3 ulong:4 ulong:5 ushort:12 "
       "string:two\\swords string:n_x ulong:0 ulong:0 ulong:0 ushort:65535 boolean:1"},
      {"UnSetBreakpoints", [](Broker& k) { return k.UnSetBreakpoints(77, 1, {9}, false); },
       "UnSetBreakpoints ulong:77 ulong:1 ulong:1 ulong:9 boolean:0"},
      {"SetWatchpoint", [](Broker& k) { return k.SetWatchpoint(77, 5, -3, "li_x", 2); },
       "SetWatchpoint ulong:77 ulong:5 long:-3 string:li_x octet:2"},
      {"UnSetWatchpoint", [](Broker& k) { return k.UnSetWatchpoint(77, 5, -3); },
       "UnSetWatchpoint ulong:77 ulong:5 long:-3"},
      {"Step", [](Broker& k) { return k.Step(77, 5, 2); }, "Step ulong:77 ulong:5 ushort:2"},
      {"Continue", [](Broker& k) { return k.Continue(77, 5); }, "Continue ulong:77 ulong:5"},
      {"GetCallStack",
       [](Broker& k) {
         uint32_t n;
         std::vector<SourceLocation> f;
         return k.GetCallStack(77, 5, &n, &f);
       },
       "GetCallStack ulong:77 ulong:5"},
      {"GetCurrentStackLocation",
       [](Broker& k) {
         SourceLocation l;
         return k.GetCurrentStackLocation(77, 5, &l);
       },
       "GetCurrentStackLocation ulong:77 ulong:5"},
      {"AdjustCallStack",
       [](Broker& k) {
         // The frame goes both ways: its value on entry, 2, is part of the request and so appears
         // in the log after the offset -1.
         int16_t f = 2;
         return k.AdjustCallStack(77, 5, -1, &f);
       },
       "AdjustCallStack ulong:77 ulong:5 short:-1 short:2"},
      {"GetCurrentLocation",
       [](Broker& k) {
         SourceLocation l;
         return k.GetCurrentLocation(77, 5, &l);
       },
       "GetCurrentLocation ulong:77 ulong:5"},
      {"GetPackageComponentNames",
       [](Broker& k) {
         std::string p, c;
         return k.GetPackageComponentNames(77, 5, &p, &c);
       },
       "GetPackageComponentNames ulong:77 ulong:5"},
      {"GetRemoteVars",
       [](Broker& k) {
         std::vector<RemoteVar> v;
         return k.GetRemoteVars(77, 5, 3, &v);
       },
       "GetRemoteVars ulong:77 ulong:5 ushort:3"},
      {"LookupRemoteVariable",
       [](Broker& k) {
         uint8_t o;
         std::vector<RemoteVar> v;
         return k.LookupRemoteVariable(77, 5, "a b", 4, &o, &v);
       },
       "LookupRemoteVariable ulong:77 ulong:5 string:a\\sb octet:4"},
      {"GetRemoteObjVar",
       [](Broker& k) {
         std::vector<RemoteVar> v;
         return k.GetRemoteObjVar(77, 5, 1234, &v);
       },
       "GetRemoteObjVar ulong:77 ulong:5 ulong:1234"},
      {"GetRemoteArrayInfo",
       [](Broker& k) {
         std::vector<RemoteVar> v;
         return k.GetRemoteArrayInfo(77, 5, 99, &v);
       },
       "GetRemoteArrayInfo ulong:77 ulong:5 ulong:99"},
      {"SetNextExecutableLine", [](Broker& k) { return k.SetNextExecutableLine(77, 5, 40); },
       "SetNextExecutableLine ulong:77 ulong:5 ulong:40"},
      {"SetStepLine", [](Broker& k) { return k.SetStepLine(77, 5, 41); }, "SetStepLine ulong:77 ulong:5 ulong:41"},
      {"EnableInstanceTracking", [](Broker& k) { return k.EnableInstanceTracking(77); },
       "EnableInstanceTracking ulong:77"},
      {"DisableInstanceTracking", [](Broker& k) { return k.DisableInstanceTracking(77); },
       "DisableInstanceTracking ulong:77"},
  };
  // Under an empty script the requests succeed with result 0, which leaves the log line as the
  // only thing that differs between the cases.
  Script("");
  auto broker = MakeBroker();
  ASSERT_FALSE(broker->IsNil());
  for (const CallCase& c : cases) {
    // Without this the lines of the earlier cases would stay in the log and the comparison with a
    // single line would fail.
    ClearLog();
    EXPECT_EQ(c.call(*broker), 0) << c.what;
    // The log must hold this one line and nothing else, so an extra request or an additional error
    // message also fails the case.
    EXPECT_EQ(LogLines(), std::vector<std::string>{c.logLine}) << c.what;
  }
}

TEST_F(BrokerTest, RepliesAreReadInOrder) {
  // A script line is the operation, its return value and then the reply's values in the order in
  // which the stub reads them. Two lines for one operation answer successive calls, so
  // CreateDebugger first gives 77 and then -4.
  Script(
      "isDebuggingEnabled=0 boolean:1\n"
      "CreateDebugger=0 ulong:77\n"
      "CreateDebugger=-4 ulong:0\n"
      "SetComponents=0 ulong:3 ulong:0 ulong:1 ulong:0\n"
      "GetPackageComponentNames=0 string:pk\\sone string:comp\n"
      "AdjustCallStack=0 short:-7\n"
      "GetCallStack=0 ulong:2 ulong:2 string:s1 string:o1 ulong:1 ulong:2 ulong:3 ushort:10 string:s2 string:o2 "
      "ulong:4 ulong:5 ulong:6 ushort:20\n");
  auto broker = MakeBroker();
  bool enabled = false;
  EXPECT_EQ(broker->isDebuggingEnabled(&enabled), 0);
  EXPECT_TRUE(enabled);
  uint32_t id = 0;
  EXPECT_EQ(broker->CreateDebugger(1, 2, &id), 0);
  EXPECT_EQ(id, 77u);
  // The last line repeats.
  EXPECT_EQ(broker->CreateDebugger(1, 2, &id), -4);
  EXPECT_EQ(broker->CreateDebugger(1, 2, &id), -4);
  std::vector<uint32_t> states;
  EXPECT_EQ(broker->SetComponents(77, 0, {}, {}, &states), 0);
  // The first ulong of the reply, 3, is the sequence length; only the three values after it are
  // states.
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 1, 0}));
  std::string package, component;
  EXPECT_EQ(broker->GetPackageComponentNames(77, 5, &package, &component), 0);
  // The reply text holds \s, which must come back as a space, the reverse of what the request log
  // does.
  EXPECT_EQ(package, "pk one");
  EXPECT_EQ(component, "comp");
  // Starts at 3 so that the -7 checked below can only come from the reply.
  int16_t frame = 3;
  EXPECT_EQ(broker->AdjustCallStack(77, 5, 1, &frame), 0);
  EXPECT_EQ(frame, -7);
  uint32_t count = 0;
  std::vector<SourceLocation> frames;
  // The reply starts with two ulongs of the same value: the first goes to count, the second is the
  // length of the frame sequence.
  EXPECT_EQ(broker->GetCallStack(77, 5, &count, &frames), 0);
  ASSERT_EQ(frames.size(), 2u);
  // Checking the second frame also covers the first: had the stub read one field too many or too
  // few there, these values would be shifted.
  EXPECT_EQ(frames[1].scriptName, "s2");
  EXPECT_EQ(frames[1].objectName, "o2");
  EXPECT_EQ(frames[1].flags, 4u);
  EXPECT_EQ(frames[1].address, 5u);
  EXPECT_EQ(frames[1].line, 20);
}

// One CKX_RemoteVar reply: the values of the 23 fields in order.
std::string Var(const std::string& name, int dimensions, const std::string& upper, const std::string& lower) {
  // Only the name, the dimension count and the two bound sequences vary. Each sequence is passed
  // with its own length in front, as in "ulong:1 short:9", so a test can make the claimed count
  // disagree with the bounds that are really sent.
  return "ushort:1 string:" + name + " string:integer ulong:15 long:-2 ushort:9 short:-1 string:txt boolean:1 char:c " +
         "double:2.5 longlong:-9000000000 float:1.5 ushort:8192 ushort:2 string:xx ushort:4 ushort:5 ushort:6 " +
         "ulong:321 ushort:" + std::to_string(dimensions) + " " + upper + " " + lower;
}

TEST_F(BrokerTest, RemoteVariablesKeepTheirFieldsAndBoundedDimensions) {
  // The leading ulong:2 is the number of variables. The second one claims 5 dimensions but sends
  // two upper bounds and one lower bound, so the smallest of the three numbers has to win.
  Script("GetRemoteVars=0 ulong:2 " + Var("a", 1, "ulong:1 short:9", "ulong:1 short:1") + " " +
         Var("b", 5, "ulong:2 short:3 short:4", "ulong:1 short:0") + "\n");
  auto broker = MakeBroker();
  std::vector<RemoteVar> vars;
  ASSERT_EQ(broker->GetRemoteVars(77, 5, 1, &vars), 0);
  ASSERT_EQ(vars.size(), 2u);
  const RemoteVar& a = vars[0];
  EXPECT_EQ(a.tag, 1);
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(a.typeName, "integer");
  EXPECT_EQ(a.ulongValue, 15u);
  EXPECT_EQ(a.longValue, -2);
  EXPECT_EQ(a.uintValue, 9);
  EXPECT_EQ(a.intValue, -1);
  EXPECT_EQ(a.textValue, "txt");
  EXPECT_TRUE(a.boolValue);
  EXPECT_EQ(a.charValue, 'c');
  // 2.5, like the float 1.5 further down, has an exact binary form, so comparing for equality is
  // sound here.
  EXPECT_EQ(a.doubleValue, 2.5);
  EXPECT_EQ(a.longlongValue, -9000000000LL);
  EXPECT_EQ(a.realValue, 1.5f);
  // The script's ushort:8192 is 0x2000, the bit by which ConvertRemoteVars recognises an array.
  EXPECT_EQ(a.attributes, 0x2000);
  EXPECT_EQ(a.valueType, 2);
  EXPECT_EQ(a.extraText, "xx");
  EXPECT_EQ(a.aux1, 4);
  EXPECT_EQ(a.aux3, 6);
  EXPECT_EQ(a.reference, 321u);
  EXPECT_EQ(a.dimensionCount, 1);
  EXPECT_EQ(a.upperBounds, std::vector<int16_t>{9});
  // Five dimensions claimed, one lower bound sent: one dimension is kept.
  EXPECT_EQ(vars[1].dimensionCount, 1);
  // Only dimensionCount is lowered; the surplus upper bound 4 stays in its vector. Code that walks
  // the bounds must therefore go by dimensionCount and not by the size of either vector.
  EXPECT_EQ(vars[1].upperBounds, (std::vector<int16_t>{3, 4}));
}

// The code of the SystemException raised by the call, or 0 if none was. The call's own return
// value is dropped, so a request that reports failure by returning -1 gives 0 here as well. Other
// exception types pass through and fail the test.
int RaisedCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const SystemException& e) {
    return e.code;
  }
  return 0;
}

TEST_F(BrokerTest, ASequenceLongerThanTheReplyIsRefused) {
  // Each reply claims more elements than it carries: four thousand million states with one sent, a
  // hundred thousand variables with two bytes behind them, and two frames with one sent.
  Script(
      "SetComponents=0 ulong:4000000000 ulong:1\n"
      "GetRemoteVars=0 ulong:100000 ushort:1\n"
      "GetCallStack=0 ulong:1 ulong:2 string:s1 string:o1 ulong:1 ulong:2 ulong:3 ushort:10\n");
  auto broker = MakeBroker();
  std::vector<uint32_t> states;
  EXPECT_EQ(RaisedCode([&] { broker->SetComponents(77, 0, {}, {}, &states); }), OCL_STATUS_MARSHAL);
  // The caller's vector must not have grown to the claimed length by the time the exception leaves
  // the stub.
  EXPECT_TRUE(states.empty());
  std::vector<RemoteVar> vars;
  EXPECT_EQ(RaisedCode([&] { broker->GetRemoteVars(77, 5, 1, &vars); }), OCL_STATUS_MARSHAL);
  // Two frames claimed, one sent: the stream runs dry and its status is raised.
  uint32_t count;
  std::vector<SourceLocation> frames;
  EXPECT_EQ(RaisedCode([&] { broker->GetCallStack(77, 5, &count, &frames); }), OCL_STATUS_MARSHAL);
}

TEST_F(BrokerTest, FailedRequestsAreLoggedOrRaised) {
  // Longer than the 100 characters of an exception name that the log line keeps, so the cut can be
  // seen below.
  const std::string longId(150, 'x');
  // "stream=N" makes opening the request fail with error N, before anything is sent. "status=N"
  // lets the request go out and end with that status; for status 1 the string after it names a
  // user exception.
  Script(
      "isDebuggingEnabled=stream=7\n"
      "CreateDebugger=stream=9\n"
      "StartDebugging=stream=7\n"
      "SetComponents=status=1 string:" +
      longId +
      "\n"
      "Continue=status=29\n"
      "Step=status=44\n");
  auto broker = MakeBroker();
  bool enabled = true;
  // isDebuggingEnabled and CreateDebugger report a stream that cannot be opened by logging it and
  // returning -1, while StartDebugging raises the stream's error, 7. Callers have to handle both
  // ways.
  EXPECT_EQ(broker->isDebuggingEnabled(&enabled), -1);
  uint32_t id;
  EXPECT_EQ(broker->CreateDebugger(1, 2, &id), -1);
  EXPECT_EQ(RaisedCode([&] { broker->StartDebugging(77); }), 7);
  std::vector<uint32_t> states;
  // The stub does not know the exception name in the reply, so it logs the name and raises the
  // general unknown status instead.
  EXPECT_EQ(RaisedCode([&] { broker->SetComponents(77, 0, {}, {}, &states); }), OCL_STATUS_UNKNOWN);
  // A known system status such as 29 is raised unchanged, whereas the 44 scripted for Step comes
  // out as OCL_STATUS_UNKNOWN.
  EXPECT_EQ(RaisedCode([&] { broker->Continue(77, 5); }), 29);
  EXPECT_EQ(SystemException{29}.Name(), std::string("TRANSIENT"));
  EXPECT_EQ(SystemException{2}.Name(), std::string("BAD_CONTEXT"));
  EXPECT_EQ(RaisedCode([&] { broker->Step(77, 5, 1); }), OCL_STATUS_UNKNOWN);
  const std::vector<std::string> lines = LogLines();
  // An assertion rather than an expectation, because the indexing below needs these lines to
  // exist.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "log KXDebugger::KXDebugBroker::isDebuggingEnabled -- new_OclStream failed - error 7");
  EXPECT_EQ(lines[1], "log KXDebugger::KXDebugBroker::CreateDebugger -- new_OclStream failed - error 9");
  // Searched for instead of indexed, so lines logged by other requests before it do not matter.
  // The expected text has 100 of the 150 characters, followed directly by the closing quote.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "log KXDebugger::KXDebugBroker::SetComponents -- unknown user exception '" +
                          std::string(100, 'x') + "'"),
            lines.end());
}

TEST_F(BrokerTest, AReferenceWithoutTheBrokerInterfaceGivesTheNilProxy) {
  // The interface check answers no. MakeBroker still returns an object, so a caller has to ask
  // IsNil and cannot rely on a null pointer.
  Script("OclObjectRef_isa=0\n");
  auto broker = MakeBroker();
  EXPECT_TRUE(broker->IsNil());
  bool enabled = true;
  // The nil proxy fails in the same two ways as a stream that cannot be opened: -1 from this
  // operation, an exception with code 17 from StartDebugging.
  EXPECT_EQ(broker->isDebuggingEnabled(&enabled), -1);
  EXPECT_EQ(RaisedCode([&] { broker->StartDebugging(1); }), 17);
}

// The session manager's stubs (kxoclclient), which the connection uses.
TEST_F(BrokerTest, SessionManagerCallsLogTheirArguments) {
  Script("");
  CORBA_Object_var address(CORBA_Object::_create(NewReference()));
  SessionManager::Manager_var manager(SessionManager::Manager::_narrow(address.in()));
  ASSERT_FALSE(manager->_is_nil());
  // The password must not reach the log: the expected line has *** in the place of "pw".
  SessionManager::Session_var session(manager->createSession("dev", "pw"));
  ASSERT_FALSE(session->_is_nil());
  CORBA_Object_var made(session->create("KXDebugger/KXDebugBroker170"));
  CORBA_Object_var found(session->lookup("x"));
  EXPECT_FALSE(made->_is_nil());
  // Narrowing the manager reference leaves no line of its own; the log holds just the three
  // requests in call order.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"createSession string:dev string:***",
                                                  "create string:KXDebugger/KXDebugBroker170", "lookup string:x"}));
  // The new script takes effect for the session and the address made under the old one. It makes
  // create end in an unknown user exception and every later narrowing fail.
  Script("create=status=1 string:IDL:Err:1.0\nOclObjectRef_narrow=0\n");
  int code = 0;
  // These stubs raise CORBA_SystemException, which RaisedCode does not catch, so the code is taken
  // here. It starts at 0, so a call that raises nothing fails the comparison below.
  try {
    session->create("n");
  } catch (const CORBA_SystemException& e) {
    code = e._code();
  }
  EXPECT_EQ(code, OCL_STATUS_UNKNOWN);
  EXPECT_EQ(LogLines().back(), "log SessionManager::Session::create -- unknown user exception 'IDL:Err:1.0'");
  // A reference that does not narrow gives a stub around nil, whose requests cannot open.
  SessionManager::Manager_var nil(SessionManager::Manager::_narrow(address.in()));
  EXPECT_TRUE(nil->_is_nil());
  code = 0;
  try {
    // No _var holds the result, so it is released by hand in case the call does return one.
    nil->createSession("a", "b")->_release();
  } catch (const CORBA_SystemException& e) {
    code = e._code();
  }
  EXPECT_EQ(code, 17);
}

// Random replies for every operation: each call returns or raises a system exception.
TEST_F(BrokerTest, RandomRepliesNeverBreakTheStubs) {
  // The types are drawn without regard to what an operation expects, so replies may be too short,
  // too long or of the wrong type.
  const char* const types[] = {"long", "ulong",  "short", "ushort",   "boolean", "octet",
                               "char", "double", "float", "longlong", "string",  "object"};
  const char* const operations[] = {"isDebuggingEnabled",
                                    "isComponentBeingDebugged",
                                    "CreateDebugger",
                                    "ReleaseDebugger",
                                    "SetComponents",
                                    "StartDebugging",
                                    "StopDebugging",
                                    "SetBreakpoints",
                                    "UnSetBreakpoints",
                                    "SetWatchpoint",
                                    "UnSetWatchpoint",
                                    "Step",
                                    "Continue",
                                    "GetCallStack",
                                    "GetCurrentStackLocation",
                                    "AdjustCallStack",
                                    "GetCurrentLocation",
                                    "GetPackageComponentNames",
                                    "GetRemoteVars",
                                    "LookupRemoteVariable",
                                    "GetRemoteObjVar",
                                    "GetRemoteArrayInfo",
                                    "SetNextExecutableLine",
                                    "SetStepLine",
                                    "EnableInstanceTracking",
                                    "DisableInstanceTracking"};
  // A fixed seed, and plain remainders instead of a library distribution, give the same scripts on
  // every run, so a failing round can be repeated.
  std::mt19937 random(61);
  for (int round = 0; round < 40; ++round) {
    std::ostringstream script;
    for (const char* operation : operations) {
      script << operation << "=";
      const int head = static_cast<int>(random() % 6);
      // Of six equally likely heads, one is a status from 0 to 39, one is a stream that fails to
      // open, and the other four are normal replies returning 0, 1 or 2.
      script << (head == 0   ? "status=" + std::to_string(random() % 40)
                 : head == 1 ? std::string("stream=3")
                             : std::to_string(random() % 3));
      const int n = static_cast<int>(random() % 30);
      for (int i = 0; i < n; ++i) {
        const char* type = types[random() % (sizeof types / sizeof *types)];
        script << " " << type << ":";
        if (std::string(type) == "string") {
          script << std::string(random() % 5, 'a');
        } else {
          // Half of the numbers span the full 32 bits and the rest lie between 0 and 3. Small ones
          // pass as believable sequence lengths and let the stub read on into the elements; large
          // ones claim far more than the reply holds.
          script << static_cast<int64_t>(random() % 2 ? random() : random() % 4);
        }
      }
      script << "\n";
    }
    Script(script.str());
    auto broker = MakeBroker();
    if (broker->IsNil()) continue;
    bool b;
    uint32_t u;
    int16_t s = 0;
    uint8_t o;
    std::string p, c;
    std::vector<uint32_t> us;
    std::vector<SourceLocation> ls;
    std::vector<RemoteVar> vs;
    SourceLocation l;
    // The lambdas share the locals of this round by reference, so results left by one call are
    // what the next one starts from, including vectors that already have content.
    const std::function<void()> calls[] = {
        [&] { broker->isDebuggingEnabled(&b); },
        [&] { broker->isComponentBeingDebugged("a", "b", &u); },
        [&] { broker->CreateDebugger(1, 2, &u); },
        [&] { broker->ReleaseDebugger(1); },
        [&] { broker->SetComponents(1, 1, {"a"}, {"b"}, &us); },
        [&] { broker->StartDebugging(1); },
        [&] { broker->StopDebugging(1); },
        [&] { broker->SetBreakpoints(1, 1, {l}, true); },
        [&] { broker->UnSetBreakpoints(1, 1, {1}, true); },
        [&] { broker->SetWatchpoint(1, 2, 3, "v", 1); },
        [&] { broker->UnSetWatchpoint(1, 2, 3); },
        [&] { broker->Step(1, 2, 1); },
        [&] { broker->Continue(1, 2); },
        [&] { broker->GetCallStack(1, 2, &u, &ls); },
        [&] { broker->GetCurrentStackLocation(1, 2, &l); },
        [&] { broker->AdjustCallStack(1, 2, 1, &s); },
        [&] { broker->GetCurrentLocation(1, 2, &l); },
        [&] { broker->GetPackageComponentNames(1, 2, &p, &c); },
        [&] { broker->GetRemoteVars(1, 2, 1, &vs); },
        [&] { broker->LookupRemoteVariable(1, 2, "v", 1, &o, &vs); },
        [&] { broker->GetRemoteObjVar(1, 2, 3, &vs); },
        [&] { broker->GetRemoteArrayInfo(1, 2, 3, &vs); },
        [&] { broker->SetNextExecutableLine(1, 2, 3); },
        [&] { broker->SetStepLine(1, 2, 3); },
        [&] { broker->EnableInstanceTracking(1); },
        [&] { broker->DisableInstanceTracking(1); },
    };
    for (const auto& call : calls) {
      const int code = RaisedCode(call);
      // 0 covers any plain return, whatever its value. A raised code must lie between 2 and 30
      // even though the script also hands out statuses up to 39 and the user exception status 1.
      EXPECT_TRUE(code == 0 || (code >= 2 && code <= 30)) << code;
      // Checked after every call, including those that raised, since vs may then hold the results
      // of an earlier call or part of a new one.
      for (const RemoteVar& v : vs) {
        // BoundsBlock indexes both vectors up to dimensionCount without a check of its own, so
        // this limit has to hold for whatever a server sends.
        EXPECT_LE(v.dimensionCount, v.upperBounds.size());
        EXPECT_LE(v.dimensionCount, v.lowerBounds.size());
      }
    }
  }
}

}  // namespace
