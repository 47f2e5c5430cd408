// The repository client over the scripted ORB: listings, definitions, IDL texts, files,
// properties, the browsing texts and the error texts of their failures.
#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_clients.h>
#include <kxruntime/rt_generator.h>

#include <string>

#include "orb_script.h"

namespace {

// Runs a repository client against the scripted ORB. In a script, replies to the same operation
// are used in the order of their lines, and the last one serves later calls too.
class RepositoryClient : public OrbScript {
 protected:
  // Constructed before SetUp runs, so the constructor may store the server data but cannot count
  // on a script being there.
  OcelinRepositoryClient client{L"appserver", 9000, L"admin", L"pw"};
};

// A scripted Ocelin_View of [kind, name] entries.
std::string View(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "ulong:" + std::to_string(entries.size());
  // An entry is a sequence of its own, so its length 2 comes before the two strings: one package
  // p1 gives "ulong:1 ulong:2 string:Package string:p1".
  for (const auto& [kind, name] : entries) text += " ulong:2 string:" + kind + " string:" + name;
  return text;
}

// A scripted Ocelin_Properties.
std::string Properties(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text = "ulong:" + std::to_string(pairs.size());
  // Pairs carry no length of their own, unlike the entries of a view: {a, 1} gives "ulong:1
  // string:a string:1".
  for (const auto& [name, value] : pairs) text += " string:" + name + " string:" + value;
  return text;
}

// Spells bytes the way the ORB log does, two lowercase digits for a byte: "a" becomes "61".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  // The unsigned type matters: a byte above 127 taken as a negative char would index outside the
  // digits.
  for (unsigned char c : bytes) (text += digits[c >> 4]) += digits[c & 15];
  return text;
}

TEST_F(RepositoryClient, ListingsKeepTheNamesAndModulesGiveOnlyTheirInterfaces) {
  // The three items replies answer the package, component and module listings in that order, so
  // the calls below must keep it.
  Script("items=" + View({{"Package", "p1"}, {"Package", "p2"}}) + "\n" + "items=" + View({{"Component", "c1"}}) +
         "\n" + "items=" + View({{"Interface", "I1"}, {"Struct", "S"}, {"interface", "i"}, {"Interface", "I2"}}) +
         "\n" + "interfaces=ulong:2 string:IA string:IB\n");
  ASSERT_EQ(client.ListPackages(), 1);
  ASSERT_EQ(client.GetPackageCount(), 2);
  EXPECT_STREQ(client.GetPackageName(1), "p2");
  EXPECT_EQ(client.GetPackageName(2), nullptr);
  ASSERT_EQ(client.ListComponents(L"p1"), 1);
  EXPECT_STREQ(client.GetComponentName(0), "c1");
  ASSERT_EQ(client.ListInterfaces(L"mod"), 1);
  // Two of four entries remain. The struct is dropped, and so is the entry whose kind is
  // "interface" in lowercase, because the comparison respects case.
  ASSERT_EQ(client.GetInterfaceCount(), 2);
  EXPECT_STREQ(client.GetInterfaceName(0), "I1");
  EXPECT_STREQ(client.GetInterfaceName(1), "I2");
  ASSERT_EQ(client.ListComponentInterfaces(L"p1/c1"), 1);
  EXPECT_EQ(client.GetComponentInterfaceCount(), 2);
  EXPECT_STREQ(client.GetComponentInterfaceName(1), "IB");
  // The three listings share one operation and differ in its arguments: packages are asked for
  // with an empty name, the others with the name of their container.
  EXPECT_EQ(Requests("items"),
            (std::vector<std::string>{"items string:Package string:", "items string:Component string:p1",
                                      "items string:Module string:mod"}));
  EXPECT_EQ(Requests("interfaces"), (std::vector<std::string>{"interfaces string:p1/c1"}));
  // A failed listing leaves its list empty.
  Script("items=status=1 string:IDL:Ocelin/LookupError:1.0 string:no\\spackages\n");
  // The list held two packages from the earlier call, so a count of 0 shows that old names do not
  // survive a failed listing.
  EXPECT_EQ(client.ListPackages(), 0);
  EXPECT_EQ(client.GetPackageCount(), 0);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: no packages");
}

// A form feed follows each name, the last one included, so two packages read "p1\fp2\f".
TEST_F(RepositoryClient, BrowsingTextsJoinTheNamesWithFormFeeds) {
  Script("items=" + View({{"Package", "p1"}, {"Package", "p2"}}) + "\n" + "items=" + View({{"Module", "m1"}}) + "\n" +
         "items=" + View({}) + "\n" + "items=" + View({{"Interface", "I1"}, {"Enum", "E"}}) + "\n" +
         "interfaces=ulong:1 string:IX\n");
  KXGStringList appended;
  appended.Add(L"kept");
  EXPECT_STREQ(client.GetPackagesText(), L"p1\fp2\f");
  const wchar_t* modules = client.GetModulesText();
  EXPECT_STREQ(modules, L"m1\f");
  // A package without components: the terminator alone.
  const wchar_t* none = client.GetComponentsText(L"empty");
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none, L"");
  EXPECT_STREQ(client.GetInterfacesText(L"m1"), L"I1\f");
  // Package and component come as two arguments and are joined with a slash for the request.
  EXPECT_STREQ(client.GetComponentInterfacesText(L"p1", L"c1"), L"IX\f");
  EXPECT_EQ(Requests("interfaces").back(), "interfaces string:p1/c1");
  // The appending forms do not clear the caller's list.
  Script("items=" + View({{"Package", "p3"}}) + "\n");
  EXPECT_EQ(client.GetPackages(&appended), 1);
  ASSERT_EQ(appended.itemCount, 2);
  EXPECT_STREQ(appended.GetAt(0), L"kept");
  EXPECT_STREQ(appended.GetAt(1), L"p3");
  // Failure and emptiness differ: a failed listing gives a null text, an empty one gives "". The
  // appending call leaves the caller's two items alone when it fails.
  Script("items=status=7\n");
  EXPECT_EQ(client.GetPackagesText(), nullptr);
  EXPECT_EQ(client.GetModules(&appended), 0);
  EXPECT_EQ(appended.itemCount, 2);
}

// The component text holds two fields for a component, its name and Y or N. Y needs the type to be
// exactly "kx" and one of the two debug flags to be "true", whichever property comes first.
TEST_F(RepositoryClient, ComponentsAreMarkedDebuggableOnlyWithTheTypeAndADebugFlag) {
  const std::string type = "com.talvern.ocelin.component.type";
  const std::string debug = "com.talvern.ocelin.component.debug";
  const std::string kxDebug = "com.talvern.ocelin.component.kx.debug";
  // c1 and c2 qualify through one flag each. c3 has no flag, c4 no type, c5 cannot be looked up,
  // c6 has the type in capitals, and c7 has a false flag before the true one.
  Script("items=" +
         View({{"Component", "c1"},
               {"Component", "c2"},
               {"Component", "c3"},
               {"Component", "c4"},
               {"Component", "c5"},
               {"Component", "c6"},
               {"Component", "c7"}}) +
         "\n" + "lookup=" + Properties({{"x", "1"}, {type, "kx"}, {debug, "true"}}) + "\n" +
         "lookup=" + Properties({{kxDebug, "true"}, {type, "kx"}}) + "\n" + "lookup=" + Properties({{type, "kx"}}) +
         "\n" + "lookup=" + Properties({{debug, "true"}}) + "\n" +
         "lookup=status=1 string:IDL:Ocelin/LookupError:1.0 string:gone\n" +
         "lookup=" + Properties({{type, "KX"}, {debug, "true"}}) + "\n" +
         // The scan ends once both were seen: a flag after them does not count.
         "lookup=" + Properties({{type, "kx"}, {kxDebug, "false"}, {debug, "true"}}) + "\n");
  // The failed lookup of c5 gives N and does not fail the listing, so c6 and c7 still appear.
  EXPECT_STREQ(client.GetComponentsText(L"pkg"), L"c1\fY\fc2\fY\fc3\fN\fc4\fN\fc5\fN\fc6\fN\fc7\fN\f");
  const std::vector<std::string> lookups = Requests("lookup");
  // One lookup is made for each component, in listing order and with the package in the path, so a
  // large package costs that many requests.
  ASSERT_EQ(lookups.size(), 7u);
  EXPECT_EQ(lookups[0], "lookup string:Component string:pkg/c1");
  EXPECT_EQ(lookups[6], "lookup string:Component string:pkg/c7");
}

// Names and values alternate in the list, so two properties make four items and an empty value
// still takes its place.
TEST_F(RepositoryClient, PropertiesAreReadAsPairsInStepsOf144) {
  Script("lookup=" + Properties({{"a", "1"}, {"b", ""}}) + "\nlookup=ulong:0\n");
  KXGStringList list;
  ASSERT_EQ(client.GetProperties(L"Package", L"p1", &list), 1);
  ASSERT_EQ(list.itemCount, 4);
  // The read sets the text step of the caller's own list to 144, and the first item's recorded
  // size shows that it was stored with that step.
  EXPECT_EQ(list.itemTextStep, 144);
  EXPECT_EQ(list.sizes[0], 144);
  EXPECT_STREQ(list.GetAt(0), L"a");
  EXPECT_STREQ(list.GetAt(1), L"1");
  EXPECT_STREQ(list.GetAt(3), L"");
  // An entity without properties leaves the list as it was.
  EXPECT_EQ(client.GetProperties(L"Package", L"p2", &list), 0);
  EXPECT_EQ(list.itemCount, 4);
  EXPECT_EQ(client.HasProperties(L"Package", L"p2"), 0);

  Script("lookup=" + Properties({{"n1", "v1"}, {"n2", "v2"}}) + "\n");
  EXPECT_EQ(client.HasProperties(L"Component", L"p/c"), 1);
  // LoadProperties answers the number of pairs and keeps them in the client. GetPropertyText then
  // gives one pair as name, form feed and value.
  EXPECT_EQ(client.LoadProperties(L"Component", L"p/c"), 2);
  EXPECT_STREQ(client.GetPropertyText(1), L"n2\fv2");
  const wchar_t* first = client.GetPropertyText(0);
  EXPECT_STREQ(first, L"n1\fv1");
  // An index past the end or below zero gives null, and so does index 0 after FreeProperties.
  EXPECT_EQ(client.GetPropertyText(2), nullptr);
  EXPECT_EQ(client.GetPropertyText(-1), nullptr);
  client.FreeProperties();
  EXPECT_EQ(client.GetPropertyText(0), nullptr);
}

// The answer names the step that ended the search: 2 for the package's properties, 3 for the
// component's, 4 for a property that is not among them, and 0 when it was found.
TEST_F(RepositoryClient, AComponentPropertyTellsWhichReadFailed) {
  struct Case {
    std::string script;
    int answer;
    const wchar_t* value;
    size_t lookups;
  };
  const std::string package = "lookup=" + Properties({{"pkgprop", "1"}}) + "\n";
  // A read that returns no properties counts like a failed one, as the two cases answering 3 show.
  // In the last case "timeout" appears twice and the first value, 30, is taken.
  const Case cases[] = {
      {"lookup=ulong:0\n", 2, nullptr, 1},
      {package + "lookup=status=1 string:IDL:Ocelin/LookupError:1.0 string:x\n", 3, nullptr, 2},
      {package + "lookup=ulong:0\n", 3, nullptr, 2},
      {package + "lookup=" + Properties({{"other", "1"}}) + "\n", 4, nullptr, 2},
      {package + "lookup=" + Properties({{"a", "1"}, {"timeout", "30"}, {"timeout", "99"}}) + "\n", 0, L"30", 2},
  };
  for (const Case& c : cases) {
    Script(c.script);
    // Starts non-null, so the null expected in the failing cases must have been written by the
    // call.
    wchar_t* value = reinterpret_cast<wchar_t*>(1);
    EXPECT_EQ(client.GetComponentProperty(L"pkg", L"comp", L"timeout", &value), c.answer) << c.script;
    if (c.value) {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.value);
    } else {
      EXPECT_EQ(value, nullptr);
    }
    // The value belongs to the caller and is released with KcDelete. In the failing cases this
    // passes null.
    KcDelete(value);
    const std::vector<std::string> lookups = Requests("lookup");
    ASSERT_EQ(lookups.size(), c.lookups);
    // The package is read first, and a failure there saves the component's request: the first case
    // makes one lookup, the others two.
    EXPECT_EQ(lookups[0], "lookup string:Package string:pkg");
    if (c.lookups > 1) {
      EXPECT_EQ(lookups[1], "lookup string:Component string:pkg/comp");
    }
  }
}

TEST_F(RepositoryClient, DefinitionsSendPairsAndTheModulesText) {
  KXGStringList odd;
  // Five items make two pairs; "lonely" has no value and is left out of the request, which still
  // succeeds.
  for (const wchar_t* item : {L"a", L"1", L"b", L"2", L"lonely"}) odd.Add(item);
  EXPECT_EQ(client.DefineComponent(L"p/c", &odd), 1);
  // A null property list is sent as a count of 0.
  EXPECT_EQ(client.DefinePackage(L"p", nullptr), 1);
  EXPECT_EQ(client.Remove(L"Component", L"p/c"), 1);
  EXPECT_EQ(client.DefineModule(L"M", L"#include <a.idl>\n"), 1);
  EXPECT_EQ(client.DefineModule(L"N", nullptr), 1);
  const wchar_t* names[] = {L"I1", nullptr, L"I3"};
  const wchar_t* idls[] = {L"interface I1 {};", L"interface I2 {};", nullptr};
  // The arrays are walked in parallel, and a position where the name or the IDL text is null is
  // skipped. One of the three goes out, and the answer is still 1.
  EXPECT_EQ(client.DefineIDLs(names, idls, 3), 1);
  EXPECT_EQ(Requests("define"),
            (std::vector<std::string>{"define string:Component string:p/c ulong:2 string:a string:1 string:b string:2",
                                      "define string:Package string:p ulong:0"}));
  EXPECT_EQ(Requests("remove"), (std::vector<std::string>{"remove string:Component string:p/c"}));
  // The log writes a space as \s and a line end as \n, so the prefix and the module text can be
  // checked on one line.
  EXPECT_EQ(Requests("defineIDL"),
            (std::vector<std::string>{"defineIDL string:M string:#include\\s<a.idl>\\nmodule\\sM\\s{};",
                                      "defineIDL string:N string:module\\sN\\s{};",
                                      "defineIDL string:I1 string:interface\\sI1\\s{};"}));
  // The first failure ends the walk.
  Script("defineIDL=status=1 string:IDL:Ocelin/UpdateError:1.0 string:locked\n");
  const wchar_t* two[] = {L"A", L"B"};
  EXPECT_EQ(client.DefineIDLs(two, two, 2), 0);
  // A's definition is refused, so B is not sent. Definitions accepted before a failure would
  // already have reached the server.
  EXPECT_EQ(Requests("defineIDL").size(), 1u);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: locked");
}

TEST_F(RepositoryClient, ErrorTextsCarryTheOperationsPrefixAndNeverEndEmpty) {
  struct Case {
    std::string script;
    // A plain function pointer, so the lambdas in the table cannot capture. They reach the bytes
    // below because that array is static.
    int (*call)(OcelinRepositoryClient&);
    const wchar_t* error;
  };
  static const uint8_t bytes[] = {1, 2};
  // The prefix depends on the operation: put uses "Update Error" or "System Exception" with a
  // space, get uses "Lookup Error", and the others shown use "SystemException". LookupError from
  // remove is treated as an undeclared exception, so its message is replaced by CORBA::UNKNOWN.
  const Case cases[] = {
      {"define=status=1 string:IDL:Ocelin/UpdateError:1.0 string:bad\\sname\n",
       [](OcelinRepositoryClient& c) { return c.Define(L"Package", L"p", nullptr); }, L"SystemException: bad name"},
      // An empty message still names the failure.
      {"define=status=1 string:IDL:Ocelin/UpdateError:1.0 string:\n",
       [](OcelinRepositoryClient& c) { return c.Define(L"Package", L"p", nullptr); },
       L"SystemException: Ocelin::UpdateError"},
      {"remove=status=1 string:IDL:Ocelin/LookupError:1.0 string:x\n",
       [](OcelinRepositoryClient& c) { return c.Remove(L"Package", L"p"); }, L"SystemException: CORBA::UNKNOWN"},
      {"put=status=1 string:IDL:Ocelin/UpdateError:1.0 string:full\n",
       [](OcelinRepositoryClient& c) { return c.PutData(L"f", bytes, 2); }, L"Update Error: full"},
      {"put=status=7\n", [](OcelinRepositoryClient& c) { return c.PutData(L"f", bytes, 2); },
       L"System Exception: CORBA::COMM_FAILURE"},
      {"get=status=1 string:IDL:Ocelin/LookupError:1.0 string:\n",
       [](OcelinRepositoryClient& c) {
         KXIString* text = nullptr;
         return c.GetData(&text, L"f");
       },
       L"Lookup Error: Ocelin::LookupError"},
      {"lookupIDL=status=8\n", [](OcelinRepositoryClient& c) { return c.HasIDL(L"I"); },
       L"SystemException: CORBA::DATA_CONVERSION"},
      {"interfaces=status=4\n", [](OcelinRepositoryClient& c) { return c.ListComponentInterfaces(L"p/c"); },
       L"SystemException: CORBA::BAD_PARAM"},
      {"items=status=29\n", [](OcelinRepositoryClient& c) { return c.ListComponents(L"p"); },
       L"SystemException: CORBA::TRANSIENT"},
  };
  // One client runs through the table, so each case also shows that a new failure replaces the
  // previous text. The transient case has to stay last, because the request count after the loop
  // reads the log of the last script.
  for (const Case& c : cases) {
    Script(c.script);
    EXPECT_EQ(c.call(client), 0) << c.script;
    ASSERT_NE(client.GetErrorText(), nullptr) << c.script;
    EXPECT_STREQ(client.GetErrorText(), c.error) << c.script;
  }
  // Ten transient answers make ten requests.
  EXPECT_EQ(Requests("items").size(), 10u);
}

// Runs the operations with the session refused. Their answers must show failure, the caller's
// lists and strings must stay as they were, and the log must hold nothing but attempts to open a
// session.
TEST_F(RepositoryClient, AConnectionThatCannotBeOpenedAnswersEveryOperationsFailure) {
  Script("createSession=status=7\n");
  KXGStringList list, output;
  list.Add(L"kept");
  output.Add(L"old");
  KXIString* text = nullptr;
  static const uint8_t bytes[] = {1};
  const wchar_t* names[] = {L"I"};
  // The file has to exist: PutFile answers 0 without an error for one it cannot open, and that
  // would hide the connection failure tested here.
  const std::wstring file = File("one.bin", "x");
  // A braced list is evaluated from left to right, so the calls run in the order written.
  const int answers[] = {
      client.Connect(),
      client.ListPackages(),
      client.ListComponents(L"p"),
      client.ListInterfaces(L"m"),
      client.ListComponentInterfaces(L"p/c"),
      client.GetPackages(&list),
      client.GetModules(&list),
      client.Define(L"Package", L"p", nullptr),
      client.Remove(L"Package", L"p"),
      client.DefineIDL(L"I", L"interface I {};"),
      client.DefineIDLs(names, names, 1),
      client.DefineModule(L"M", nullptr),
      client.HasProperties(L"Package", L"p"),
      client.GetProperties(L"Package", L"p", &list),
      client.HasIDL(L"I"),
      client.GetIDL(L"I", &text),
      client.PutData(L"f", bytes, 1),
      client.PutFile(L"f", file.c_str()),
      client.GetData(&text, L"f"),
  };
  for (size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(answers[i], 0) << "operation " << i;
  // A fetch reports failure with -1, because 0 could be a count of files. The output keeps its old
  // item here, whereas a refused files request clears it.
  EXPECT_EQ(client.FetchComponentFiles(L"p/c", KXGStringList(), &output), -1);
  EXPECT_EQ(output.itemCount, 1);
  EXPECT_EQ(list.itemCount, 1);
  EXPECT_EQ(text, nullptr);
  // This is the fetch's text, the last failure before this line; it adds the exception code to the
  // usual message.
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: CORBA::COMM_FAILURE, exception code: 7");
  // 2 is the answer for a package that could not be read. The null value pointer is accepted on
  // this path.
  EXPECT_EQ(client.GetComponentProperty(L"p", L"c", L"x", nullptr), 2);
  EXPECT_EQ(client.GetComponentsText(L"p"), nullptr);
  // Equal counts mean that each logged request is a createSession, so no operation went out
  // without a session.
  EXPECT_EQ(Requests("createSession").size(), Requests().size());
}

// A put carries the offset, the bytes and a flag that is 1 while more chunks follow. For 4097
// bytes that is offset 0 with flag 1, then offset 4096 with one byte and flag 0.
TEST_F(RepositoryClient, FilesAreSentInChunksOf4096Bytes) {
  struct Case {
    size_t size;
    std::vector<std::string> puts;
  };
  const std::string chunk(4096, 'a');
  const Case cases[] = {
      {0, {}},
      {5, {"put string:f ulong:0 octets:5:" + Hex("aaaaa") + " boolean:0"}},
      {4096, {"put string:f ulong:0 octets:4096:" + Hex(chunk) + " boolean:0"}},
      {4097,
       {"put string:f ulong:0 octets:4096:" + Hex(chunk) + " boolean:1",
        "put string:f ulong:4096 octets:1:" + Hex("a") + " boolean:0"}},
  };
  for (const Case& c : cases) {
    Script("");
    const std::wstring path = File("file" + std::to_string(c.size), std::string(c.size, 'a'));
    EXPECT_EQ(client.PutFile(L"f", path.c_str()), 1) << c.size;
    EXPECT_EQ(Requests("put"), c.puts) << c.size;
  }
  // A file that cannot be opened: 0 and no error text.
  Script("");
  EXPECT_EQ(client.PutFile(L"f", Missing().c_str()), 0);
  EXPECT_EQ(client.GetErrorText(), nullptr);
  EXPECT_TRUE(Requests("put").empty());
  // A chunk the server refuses ends the transfer.
  Script("put=status=1 string:IDL:Ocelin/UpdateError:1.0 string:quota\n");
  // 9000 bytes would take chunks of 4096, 4096 and 808. The refusal of the first one keeps the
  // other two from being sent.
  const std::wstring big = File("big", std::string(9000, 'b'));
  EXPECT_EQ(client.PutFile(L"f", big.c_str()), 0);
  EXPECT_EQ(Requests("put").size(), 1u);
  EXPECT_STREQ(client.GetErrorText(), L"Update Error: quota");
}

TEST_F(RepositoryClient, AFileThatEndsBeforeItsMeasuredSizeStopsTheTransfer) {
  // A kernel file of the Linux side measures 4096 bytes and reads a few.
  const wchar_t* path = L"Z:\\sys\\devices\\system\\cpu\\online";
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size{};
  // The test depends on the machine: it needs this file to exist and to report 4096 bytes, and is
  // skipped otherwise.
  const bool measured = file != INVALID_HANDLE_VALUE && GetFileSizeEx(file, &size) && size.QuadPart == 4096;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!measured) GTEST_SKIP() << "no file that reads short of its size";
  EXPECT_EQ(client.PutFile(L"f", path), 0);
  // The bytes that were read went out, the next read gave none: no read is repeated.
  const std::vector<std::string> puts = Requests("put");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].rfind("put string:f ulong:0 octets:", 0), 0u) << puts[0];
  // The last ten characters are the flag. It is 1 because the measured size still promised more
  // bytes when the chunk was sent, so the server has been told to expect a rest that does not
  // come.
  EXPECT_EQ(puts[0].substr(puts[0].size() - 10), " boolean:1");
  ASSERT_NE(client.GetErrorText(), nullptr);
}

TEST_F(RepositoryClient, TextsAndDataGoOutAsBytesAndComeBackAsStrings) {
  KXIString* text = nullptr;
  ASSERT_EQ(CreateKXIString(L"abc", &text), 0);
  EXPECT_EQ(client.PutText(L"t.txt", text), 1);
  text->Release();
  ASSERT_EQ(CreateKXIString(L"", &text), 0);
  // An empty text succeeds without a put, like an empty file, while a null string object answers
  // 0. The log below therefore holds the put of "abc" alone.
  EXPECT_EQ(client.PutText(L"e.txt", text), 1);
  EXPECT_EQ(client.PutText(L"e.txt", nullptr), 0);
  text->Release();
  EXPECT_EQ(Requests("put"), (std::vector<std::string>{"put string:t.txt ulong:0 octets:3:616263 boolean:0"}));

  // The bytes up to the first zero.
  Script("get=octets:5:6869007979\nlookupIDL=string:interface\\sI\\s{};\nlookupIDL=string:\n");
  KXIString* data = nullptr;
  ASSERT_EQ(client.GetData(&data, L"d.bin"), 1);
  ASSERT_NE(data, nullptr);
  // The reply's bytes are 68 69 00 79 79, so the text stops after "hi" and the two bytes behind
  // the zero are lost. GetData suits text, not arbitrary binary content.
  EXPECT_EQ(TextOf(data), L"hi");
  EXPECT_EQ(Requests("get"), (std::vector<std::string>{"get string:d.bin ulong:0 ulong:0"}));
  KXIString* idl = nullptr;
  ASSERT_EQ(client.GetIDL(L"I", &idl), 1);
  // TextOf releases the string as well, so idl must not be used again until the next call has
  // written it.
  EXPECT_EQ(TextOf(idl), L"interface I {};");
  // An empty IDL text is none.
  EXPECT_EQ(client.HasIDL(L"I"), 0);
  // The empty second reply serves HasIDL and this call. The pointer is set to null although the
  // operation found nothing.
  EXPECT_EQ(client.GetIDL(L"I", &idl), 0);
  EXPECT_EQ(idl, nullptr);
}

// The answer counts the files the server named, not the items stored: three files with an empty
// b.h answer 3 and leave two contents. An index in the output therefore need not match the file's
// position.
TEST_F(RepositoryClient, AFetchCountsEveryFileAndKeepsTheContentsOfTheNonEmptyOnes) {
  Script(
      "files=ulong:3 string:a.h string:b.h string:c.h ulong:1 string:ignored\n"
      "get=octets:3:616161\nget=octets:0:\nget=octets:2:6363\n");
  KXGStringList options, output;
  options.Add(L"o1");
  options.Add(L"o 2");
  output.Add(L"old");
  EXPECT_EQ(client.FetchComponentFiles(L"p/c", options, &output), 3);
  // The item "old" is gone, so a successful fetch replaces the output's contents.
  ASSERT_EQ(output.itemCount, 2);
  EXPECT_STREQ(output.GetAt(0), L"aaa");
  EXPECT_STREQ(output.GetAt(1), L"cc");
  EXPECT_EQ(Requests("files"),
            (std::vector<std::string>{"files string:Component string:p/c ulong:2 string:o1 string:o\\s2"}));
  EXPECT_EQ(Requests("get").size(), 3u);
  // The last files and get replies are used again, so these calls count three files too. What they
  // check is the kind sent for each public method.
  EXPECT_EQ(client.FetchPackageFiles(L"p", KXGStringList(), &output), 3);
  EXPECT_EQ(client.FetchModuleFiles(L"m", KXGStringList(), &output), 3);
  EXPECT_EQ(client.FetchInterfaceFiles(L"i", KXGStringList(), &output), 3);
  const std::vector<std::string> files = Requests("files");
  // Index 0 is the component fetch made earlier in the same log.
  EXPECT_EQ(files[1], "files string:Package string:p ulong:0");
  EXPECT_EQ(files[2], "files string:Module string:m ulong:0");
  EXPECT_EQ(files[3], "files string:Interface string:i ulong:0");
  // A failed fetch clears its output.
  Script("files=status=1 string:IDL:Ocelin/LookupError:1.0 string:none\n");
  // A refused files request gives -1 and empties the output, so old contents cannot be mistaken
  // for new ones.
  EXPECT_EQ(client.FetchComponentFiles(L"p/c", options, &output), -1);
  EXPECT_EQ(output.itemCount, 0);
  EXPECT_STREQ(client.GetErrorText(), L"SystemException: none");
  // A null name answers 0 and not -1, so a caller cannot tell it from a fetch that found no files.
  EXPECT_EQ(client.FetchComponentFiles(nullptr, options, &output), 0);
}

TEST_F(RepositoryClient, EveryOrbBlockComesBackOnEveryPath) {
  // The ORB object itself is made once and kept: make it before counting.
  EXPECT_EQ(client.Connect(), 1);
  // Mixes good and failing replies so that the clean-up is passed on both kinds of path. The order
  // of the lines has to match the calls below.
  Script("items=" + View({{"Component", "c1"}, {"Component", "c2"}}) + "\n" +
         "lookup=" + Properties({{"com.talvern.ocelin.component.type", "kx"}}) + "\n" +
         "lookup=status=1 string:IDL:Ocelin/LookupError:1.0 string:gone\n" + "lookup=" + Properties({{"a", "1"}}) +
         "\n" +
         "files=ulong:2 string:a.h string:b.h ulong:2 string:x string:y\n"
         "files=status=1 string:IDL:Ocelin/LookupError:1.0 string:none\n"
         "get=octets:2:6161\n"
         "define=status=1 string:IDL:Ocelin/UpdateError:1.0 string:no\n"
         "lookupIDL=string:interface\\sI\\s{};\n"
         "remove=status=29\n");
  KXGStringList options, output, list;
  options.Add(L"o1");
  KXGStringList pairs;
  pairs.Add(L"n");
  pairs.Add(L"v");
  KXIString* text = nullptr;
  // Uses the first two lookup replies, one for each component, so the read of the package's
  // properties gets the third.
  EXPECT_NE(client.GetComponentsText(L"p"), nullptr);
  EXPECT_EQ(client.GetProperties(L"Package", L"p", &list), 1);
  EXPECT_EQ(client.FetchComponentFiles(L"p/c", options, &output), 2);
  EXPECT_EQ(client.GetData(&text, L"f"), 1);
  text->Release();
  EXPECT_EQ(client.Define(L"Package", L"p", &pairs), 0);
  EXPECT_EQ(client.GetIDL(L"I", &text), 1);
  text->Release();
  EXPECT_EQ(client.Remove(L"Package", L"p"), 0);
  // 5000 bytes take two chunks, 4096 and 904, so blocks used for a repeated put are counted too.
  const std::wstring file = File("f.bin", std::string(5000, 'f'));
  EXPECT_EQ(client.PutFile(L"f", file.c_str()), 1);
  // Gets the second files reply, the refused one, after the earlier fetch used up the first.
  EXPECT_EQ(client.FetchComponentFiles(L"p/c", options, &output), -1);
  EXPECT_FALSE(Traced("OclMemory__alloc").empty());
  // Takes the traced frees from the traced allocations by type, so a block missing on one path
  // shows up under its type with its count.
  EXPECT_EQ(LeftAllocated(), (std::map<std::string, int>{}));
}

// A reply can have the wrong type, announce more elements than it carries, or give a length near
// the 32-bit limit. In each case the operation must answer 0 with an error text.
TEST_F(RepositoryClient, RepliesOfTheWrongShapeFailWithAMessage) {
  const char* replies[] = {
      "items=string:oops\n",       "items=ulong:4294967295\n",   "items=ulong:1 ulong:4294967295\n",
      "lookup=ulong:2 string:a\n", "get=octets:4294967295:00\n", "interfaces=ulong:3 string:a\n",
  };
  for (const char* reply : replies) {
    Script(reply);
    KXGStringList list;
    KXIString* data = nullptr;
    // Picks the operation whose name starts the scripted line, so a new reply needs a branch here
    // unless it is meant for the interfaces call.
    const int answer = std::string(reply).rfind("items", 0) == 0    ? client.ListComponents(L"p")
                       : std::string(reply).rfind("lookup", 0) == 0 ? client.GetProperties(L"K", L"n", &list)
                       : std::string(reply).rfind("get", 0) == 0    ? client.GetData(&data, L"f")
                                                                    : client.ListComponentInterfaces(L"p/c");
    EXPECT_EQ(answer, 0) << reply;
    ASSERT_NE(client.GetErrorText(), nullptr) << reply;
    // Holds trivially for the other operations; for get it shows that no string object is handed
    // out with a failure.
    EXPECT_EQ(data, nullptr);
  }
}

}  // namespace
