// The web-service data source: a proxy method's definition parsed into its input-parameter
// list, the type checks of parameter lists, and the binding of the WSDL proxy library over
// the scripted stand-ins (loaded from their folder by full path; calls logged).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "dialogs/procedure_methods_sheet.h"
#include "kxcommon/kc_pool.h"
#include "layout/data_definition.h"
#include "layout/tests/painter_context_fixture.h"
#include "sourcewriter/source_sections.h"
#include "wizard/web_service_source.h"
#include "wizard/web_service_update_sheet.h"

namespace {

struct Pool {
  Pool() : pool(KcPoolCreate(0)) {}
  ~Pool() { KcPoolDestroy(pool); }
  KCPOOL pool;
};

}  // namespace

TEST(WebServiceSource, InputParameterListOfDefinitions) {
  const struct {
    const wchar_t* definition;
    const wchar_t* list;
  } cases[] = {
      // An out parameter is left out; the in parameter is kept.
      {L"<method name='Get'><param name='R' type='System.Int32' dir='out'/>"
       L"<param name='A' type='System.String' dir='in'/></method>",
       L"System.String:A"},
      // Without any dir=' every parameter is listed.
      {L"<method name='Get'><param name='a' type='System.Int32'/><param name='b' type='System.Double'/></method>",
       L"System.Int32:a,System.Double:b"},
      // In-and-out is kept, "dir='inside'" is neither in nor in-and-out.
      {L"<method name='M'><param name='x' type='System.Int16' dir='inout'/>"
       L"<param name='y' type='System.Int16' dir='inside'/><param name='z' type='System.Byte' dir='in'/></method>",
       L"System.Int16:x,System.Byte:z"},
      // A parameter without its type ends the list.
      {L"<method name='M'><param name='x' type='System.Int16' dir='in'/><param name='y' dir='in'/></method>",
       L"System.Int16:x"},
      {L"<method name='M'></method>", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvInputParameterListText(c.definition), c.list) << c.definition;
  EXPECT_EQ(pgvInputParameterListText(nullptr), L"");
  Pool pool;
  wchar_t* copy = pgvInputParameterList(pool.pool, nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, L"");
  // A list past its 5000 characters stops at the last item that fits.
  std::wstring many = L"<method name='M'>";
  for (int i = 0; i < 400; ++i) many += L"<param name='p" + std::to_wstring(i) + L"' type='System.String' dir='in'/>";
  const std::wstring list = pgvInputParameterListText(many.c_str());
  EXPECT_LE(list.size(), 4999u);
  EXPECT_EQ(list.substr(0, 18), L"System.String:p0,S");
  EXPECT_EQ(list.back() != L',', true);
}

TEST(WebServiceSource, ParameterTypeChecks) {
  const struct {
    const wchar_t* list;
    int skip;
    int input;
  } inputs[] = {
      {L"System.String:a,System.Int32:b", -1, 1},
      {L"system.string:a", -1, 1},                      // any case
      {L"System.Boolean:flag", -1, 0},                  // no argument type
      {L"System.Boolean:flag", 0, 1},                   // unless it is the skipped item
      {L"System.String:a,System.Boolean:f", 1, 1},      //
      {L"System.Nullable`1[System.Int32]:n", -1, 1},    // nullable rows
      {L"System.Nullable`1[System.Int32][]:n", -1, 1},  //
      {L"System.Uri:u", -1, 0},                         // not in the table
      {L"System.String a", -1, 0},                      // no ":" at all
      {L"System.String:a,", -1, 0},                     // "," without a following item
      {L"System.String:a,System.Int32", -1, 0},         //
      {L"", -1, 0},
  };
  for (const auto& c : inputs)
    EXPECT_EQ(pgvCheckInputParameterTypes(c.list, c.skip), c.input) << c.list << " " << c.skip;
  EXPECT_EQ(pgvCheckInputParameterTypes(nullptr, 0), 0);
  const struct {
    const wchar_t* list;
    int known;
  } results[] = {
      {L"System.String name,System.Int32 id", 1},
      {L"System.Boolean flag", 1},  // known, though it cannot be an argument
      {L"SYSTEM.DATETIME[] when", 1},
      {L"System.Uri address", 0},
      {L"System.String", 0},  // no blank
      {L"System.String a,", 0},
  };
  for (const auto& c : results) EXPECT_EQ(pgvCheckParameterTypesKnown(c.list), c.known) << c.list;
  // Types over 127 characters are compared on their first 127.
  const std::wstring longType = L"System.String" + std::wstring(200, L'x');
  EXPECT_EQ(pgvCheckParameterTypesKnown((longType + L" a").c_str()), 0);
  EXPECT_EQ(pgvCheckInputParameterTypes((longType + L":a").c_str(), -1), 0);
}

namespace {

std::wstring FakeFolder() {
  std::wstring folder = KX_WSDLPROXY_FOLDER;
  for (wchar_t& c : folder)
    if (c == L'/') c = L'\\';
  return folder;
}

class ProxyFake : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"KX_WSDLPROXY_DIR", FakeFolder().c_str());
    SetEnvironmentVariableW(L"KX_WSDLPROXY_SCRIPT", L"wsdl_script.txt");
    SetEnvironmentVariableW(L"KX_WSDLPROXY_LOG", L"wsdl_log.txt");
    DeleteFileW(L"wsdl_log.txt");
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_WSDLPROXY_DIR", nullptr);
    DeleteFileW(L"wsdl_script.txt");
    DeleteFileW(L"wsdl_log.txt");
  }
  static void Script(const std::string& text) {
    std::ofstream out("wsdl_script.txt", std::ios::binary | std::ios::trunc);
    out << text;
  }
  static std::string Log() {
    std::ifstream in("wsdl_log.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  Pool pool_;
};

}  // namespace

TEST_F(ProxyFake, MethodsAndDefinitionsThroughTheBinding) {
  Script(
      "assembly C:\\proxies\\orders.dll\n"
      "service Shop.Orders\n"
      "method GetOrdersByCustomer\n"
      "definition <method name='GetOrdersByCustomer'><param name='c' type='System.Int32' dir='in'/></method>\n"
      "method GetOrders\n"
      "definition <method name='GetOrdersByCustomer'><param name='x' type='System.Int32' dir='in'/></method>\n"
      "definition <method name='GetOrders'><param name='from' type='System.DateTime' dir='in'/>"
      "<param name='count' type='System.Int32' dir='out'/></method>\n"
      "parameter [RET]:System.Data.DataSet:GetOrdersResult\n"
      "parameter [IN]:System.DateTime:from\n"
      "service Shop.Address struct\n"
      "error the proxy assembly has no such class\n");
  PgvWsdlProxyBinding binding(pool_.pool, nullptr, false);
  ASSERT_TRUE(binding.Loaded()) << binding.LastError();
  EXPECT_EQ(binding.Init(L"C:\\lib"), 0);
  EXPECT_EQ(binding.SetDllName(L"C:\\other.dll"), -1);
  EXPECT_EQ(binding.SetDllName(L"C:\\proxies\\orders.dll"), 0);
  std::wstring text;
  ASSERT_TRUE(binding.DllManagedName(text));
  EXPECT_EQ(text, L"C:\\proxies\\orders.dll");
  ASSERT_EQ(binding.ProxyCount(), 2);
  ASSERT_TRUE(binding.ProxyName(1, text));
  EXPECT_EQ(text, L"Shop.Address");
  EXPECT_EQ(binding.IsProxyOrStruct(L"Shop.Orders"), 1);
  EXPECT_NE(binding.IsProxyOrStruct(L"Shop.Address"), 1);
  ASSERT_EQ(binding.MethodCount(L"Shop.Orders"), 2);
  ASSERT_TRUE(binding.MethodName(0, text));
  EXPECT_EQ(text, L"GetOrdersByCustomer");
  // The first definition whose text after its 14 leading characters begins with the name:
  // for the method "GetOrders" its first definition, of the longer name, is taken.
  wchar_t* found = pgvFindMethodDefinition(&binding, pool_.pool, nullptr, L"Shop.Orders", L"GetOrders");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::wstring(found).substr(0, 33), L"<method name='GetOrdersByCustomer");
  EXPECT_EQ(pgvFindMethodDefinition(&binding, pool_.pool, nullptr, L"Shop.Orders", L"Put"), nullptr);
  EXPECT_EQ(pgvFindMethodDefinition(&binding, pool_.pool, nullptr, L"Shop.Nothing", L"GetOrders"), nullptr);
  ASSERT_EQ(binding.ParameterCount(L"Shop.Orders", L"GetOrders"), 2);
  ASSERT_TRUE(binding.ParameterName(1, text));
  EXPECT_EQ(text, L"[IN]:System.DateTime:from");
  EXPECT_FALSE(binding.ParameterName(5, text));
  // A failed set-up refreshes the last error from the library.
  EXPECT_NE(binding.SetWsdlLocation(L"C:\\none.wsdl"), 0);
  EXPECT_EQ(binding.LastError(), L"the proxy assembly has no such class");
  EXPECT_EQ(binding.Uninit(), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("kxwsdlproxy wsnet_init \"C:\\lib\""), std::string::npos) << log;
  EXPECT_NE(log.find("kxwsdlproxy wsnet_setDllName \"C:\\proxies\\orders.dll\""), std::string::npos) << log;
  EXPECT_NE(log.find("kxwsdlproxy wsnet_uninit"), std::string::npos) << log;
}

TEST_F(ProxyFake, OlderLibraryAndGeneration) {
  Script(
      "wsdl C:\\services\\shop.wsdl\n"
      "generate C:\\lib\\shop_proxy.dll\n"
      "service Shop.Service\n");
  PgvWsdlProxyBinding binding(pool_.pool, nullptr, true);
  ASSERT_TRUE(binding.Loaded()) << binding.LastError();
  EXPECT_EQ(binding.GenerateCode(nullptr, 0), -3);  // no WSDL set yet
  EXPECT_EQ(binding.SetWsdlLocation(L"C:\\services\\shop.wsdl"), 0);
  EXPECT_EQ(binding.GenerateCode(nullptr, 0), 0);
  std::wstring text;
  ASSERT_TRUE(binding.DllManagedName(text));
  EXPECT_EQ(text, L"C:\\lib\\shop_proxy.dll");
  EXPECT_EQ(binding.ProxyCount(), 1);
  EXPECT_NE(Log().find("gvwsdlproxy126 wsnet_GenerateCSCode null 0"), std::string::npos) << Log();
}

TEST_F(ProxyFake, MissingLibraryFailsEveryCall) {
  // A folder without the library: nothing is found by the system's search order either.
  SetEnvironmentVariableW(L"KX_WSDLPROXY_DIR", L"C:\\windows\\temp\\no-such-folder");
  PgvWsdlProxyBinding binding(pool_.pool, nullptr, false);
  EXPECT_FALSE(binding.Loaded());
  EXPECT_NE(binding.LastError().find(L"kxwsdlproxy.dll"), std::wstring::npos);
  std::wstring text;
  EXPECT_EQ(binding.Init(L"C:\\lib"), -1);
  EXPECT_EQ(binding.ProxyCount(), -1);
  EXPECT_EQ(binding.MethodCount(L"A"), -1);
  EXPECT_FALSE(binding.ProxyName(0, text));
  EXPECT_FALSE(binding.DllManagedName(text));
  EXPECT_EQ(pgvFindMethodDefinition(&binding, pool_.pool, nullptr, L"A", L"B"), nullptr);
}

TEST_F(ProxyFake, RandomAnswersGiveTextsOrFailures) {
  std::mt19937 random(1221);
  const char* pieces[] = {"<param name='", "type='", "dir='in'",        "dir='inout'", "dir='", "'", " ",
                          "System.Int32",  "x",      "<method name='M", ">",           "\n"};
  for (int round = 0; round < 40; ++round) {
    std::string definition;
    for (int i = 0; i < 30; ++i) definition += pieces[random() % 12];
    for (char& c : definition)
      if (c == '\n') c = ' ';
    Script("assembly A\nservice S\nmethod M\ndefinition <method name='M" + definition + "\nparameter " + definition +
           "\n");
    PgvWsdlProxyBinding binding(pool_.pool, nullptr, round % 2 == 1);
    ASSERT_TRUE(binding.Loaded());
    binding.SetDllName(L"A");
    wchar_t* found = pgvFindMethodDefinition(&binding, pool_.pool, nullptr, L"S", L"M");
    ASSERT_NE(found, nullptr);
    const std::wstring list = pgvInputParameterListText(found);
    pgvCheckInputParameterTypes(list.c_str(), static_cast<int>(random() % 3) - 1);
    std::wstring spaced = list;
    for (wchar_t& c : spaced)
      if (c == L':') c = L' ';
    pgvCheckParameterTypesKnown(spaced.c_str());
    std::wstring text;
    binding.ParameterName(0, text);
  }
}

namespace {

class WebServiceMethods : public painter_tests::PainterContextTest {};

const wchar_t kMethodsReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
    L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(20) name=nm "
    L"dbname=\"nm\" update=yes) webservice=(assembly=\"People.dll\" namespace=\"Acme\" classname=\"People\" "
    L"method=\"List\" resultsetparm=1) arguments=((\"dept\", number))\r\n"
    L" update.method.type=WS update.webservice=(assembly=\"People.dll\" namespace=\"Acme\" classname=\"People\" "
    L"method=\"Save\" inputparms=\"System.Int32:id\") update.method.arguments=((\"id\", column=(\"id\", orig, in)), "
    L"(\"dept\", column=(\"dept\", new, in)), (\"nm\", expression=(\"nm + 'x'\")), (\"zz\", unused))\r\n"
    L" insert.method.type=WS insert.webservice=(assembly=\"People.dll\" classname=\"People\" method=\"Add\"))\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"4\" height=\"16\" width=\"60\" name=id)\r\n";

}  // namespace

// A page record read from a stored web-service method tells a retrieval argument (stored as
// a column binding of its name) from a column, an expression and nothing; applied back, the
// page writes the same method; a page without a method removes its method.
TEST_F(WebServiceMethods, PagesReadAndApplyTheStoredMethods) {
  ASSERT_EQ(pgvReloadReport(&context_, kMethodsReport, GV_RELOAD_SYNTAX), 0);
  GvDataDefinition* data = context_.layout->data;
  GvWSUpdateShared shared{};
  shared.painter = &context_;
  GvWSUpdatePage update{}, insert{};
  update.shared = insert.shared = &shared;
  update.kind = 1;
  insert.kind = 2;
  pgvWSPageFromMethod(&update, &context_, data->methods[pgvMethodSlot(1)]);
  pgvWSPageFromMethod(&insert, &context_, data->methods[pgvMethodSlot(2)]);
  EXPECT_EQ(update.method, L"Save");
  EXPECT_EQ(update.nameSpace, L"Acme");
  EXPECT_EQ(update.service, L"Acme.People");
  EXPECT_EQ(update.inputParameters, L"System.Int32:id");
  ASSERT_EQ(update.parameters.size(), 4u);
  const struct {
    const wchar_t* name;
    int kind;
    int direction;
    int value;
  } expected[] = {{L"id", GV_WS_FROM_COLUMN, 1, 1},
                  {L"dept", GV_WS_FROM_ARGUMENT, 1, 0},
                  {L"nm", GV_WS_FROM_EXPRESSION, 1, 0},
                  {L"zz", GV_WS_UNUSED, 1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(update.parameters[i].name, expected[i].name);
    EXPECT_EQ(update.parameters[i].kind, expected[i].kind) << i;
    EXPECT_EQ(update.parameters[i].direction, expected[i].direction) << i;
    EXPECT_EQ(update.parameters[i].value, expected[i].value) << i;
  }
  EXPECT_EQ(update.parameters[2].expression, L"nm + 'x'");
  EXPECT_EQ(insert.method, L"Add");
  EXPECT_EQ(insert.service, L"People");  // no namespace: the class alone

  update.parameters[3].kind = GV_WS_FROM_COLUMN;
  update.parameters[3].source = L"nm";
  ASSERT_EQ(pgvApplyWSUpdatePage(&update), 1);
  insert.method.clear();
  ASSERT_EQ(pgvApplyWSUpdatePage(&insert), 1);
  EXPECT_EQ(shared.applied, 1);
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(data->methods[pgvMethodSlot(2)], nullptr);
  wchar_t* text = nullptr;
  pgvPrepareSource(&context_, &text);
  const std::wstring written = text ? text : L"";
  if (text) KcPoolFree(context_.pool, text);
  for (const wchar_t* part :
       {L"update.method.type=WS update.webservice=(assembly=\"People.dll\" namespace=\"Acme\" classname=\"People\" "
        L"method=\"Save\" inputparms=\"System.Int32:id\" resultsetparm=-1)",
        L"update.method.arguments=((\"id\",column=(\"id\",orig,in)),(\"dept\",column=(\"dept\",new,in)),"
        L"(\"nm\",expression=(\"nm + 'x'\")),(\"zz\",column=(\"nm\",new,in)))"}) {
    EXPECT_NE(written.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
  }
  EXPECT_EQ(written.find(L"insert.method"), std::wstring::npos);
}
