// Proxy and member names: reserved words of each list, the name prefix outside java. and
// javax., numbers for short names met before in the same call, and the Java class names the
// engine passes to the tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ejb_engine.h"

namespace {

EJBProxyEngine Engine(const std::string& prefix) { return EJBProxyEngine(prefix, EJBToolSettings{}); }

TEST(ProxyNames, FollowPrefixAndReservedWords) {
  struct Case {
    const char* prefix;
    const char* javaName;
    const char* proxyName;
  };
  const Case cases[] = {
      {"kx_", "orders.Account", "kx_Account"},
      {"kx_", "java.rmi.RemoteException", "RemoteException"},
      {"kx_", "javax.ejb.EJBObject", "EJBObject"},
      {"", "orders.Window", "java_Window"},
      {"kx_", "orders.Window", "kx_java_Window"},
      {"kx_", "java.lang.Error", "java_Error"},
      {"kx_", "Account", "kx_Account"},
      // Only the package names java and javax are exempt, not names that begin alike.
      {"kx_", "javanese.Tool", "kx_Tool"},
      {"kx_", "javax2.Tool", "kx_Tool"},
      // Reserved words of every kind: keyword, built-in type, system class; compared lower-cased.
      {"", "a.Update", "java_Update"},
      {"", "a.LONG", "java_LONG"},
      {"", "a.Throwable", "java_Throwable"},
      {"", "a._DEBUG", "java__DEBUG"},
      // Member words are no class words.
      {"", "a.TypeOf", "TypeOf"},
      // A short name whose package is a reserved word is not changed.
      {"", "window.Pane", "Pane"},
  };
  for (const Case& c : cases) {
    EJBProxyEngine engine = Engine(c.prefix);
    EXPECT_EQ(MakeProxyName(engine, c.javaName), c.proxyName) << c.prefix << " " << c.javaName;
  }
}

TEST(ProxyNames, NumberShortNamesMetBeforeInTheSameCall) {
  EJBProxyEngine engine = Engine("");
  std::vector<std::string> names;
  for (const char* javaName : {"com.a.Item", "com.b.item", "com.c.ITEM", "java.util.Item", "com.d.Other"}) {
    names.push_back(MakeProxyName(engine, javaName));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Item", "item_1", "ITEM_2", "Item_3", "Other"}));
  // Reserved names count under their own short name.
  EXPECT_EQ(MakeProxyName(engine, "x.Window"), "java_Window");
  EXPECT_EQ(MakeProxyName(engine, "y.window"), "java_window_1");
  // The next call starts again.
  EJBProxyEngine next = Engine("");
  EXPECT_EQ(MakeProxyName(next, "com.b.item"), "item");
}

TEST(MemberNames, FollowTheMemberWords) {
  EJBProxyEngine engine = Engine("");
  struct Case {
    const char* name;
    const char* method;
    const char* field;
  };
  const Case cases[] = {
      {"open", "open", "open_j"},
      {"Update", "Update", "Update_j"},
      {"close", "close", "close_j"},
      {"create", "create", "create_j"},
      {"describe", "describe", "describe_j"},
      {"post", "post", "post_j"},
      {"typeOf", "typeOf_j", "typeOf_j"},
      {"Event", "Event_j", "Event_j"},
      {"next", "next_j", "next_j"},
      {"XOR", "XOR_j", "XOR_j"},
      {"getParent", "getParent_j", "getParent_j"},
      {"_debug", "_debug_j", "_debug_j"},
      // Types and system classes may name members.
      {"window", "window", "window"},
      {"string", "string", "string"},
      {"getBalance", "getBalance", "getBalance"},
      {"opened", "opened", "opened"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeMemberName(engine, c.name), c.method) << c.name;
    EXPECT_EQ(MakeMemberName(engine, c.name, true), c.field) << c.name;
  }
}

TEST(JavaClassNames, AreLettersDigitsUnderscoresDollarsAndStops) {
  for (const char* name : {"orders.Account", "a", "java.util.Map$Entry", "_x.$y.Z9", "caf\xe9.Bean"}) {
    EXPECT_TRUE(IsJavaClassName(name)) << name;
  }
  for (const char* name :
       {"", "a b", "..\\x", "a/b", "C:x", "a\"b", "a;b", "a<T>", "a\tb", "a*", "a\xd7", ".x", "a..b", "a."}) {
    EXPECT_FALSE(IsJavaClassName(name)) << name;
  }
}

}  // namespace
