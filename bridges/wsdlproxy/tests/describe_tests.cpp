// The describing exports of kxwsdlproxy.dll, bound by name as its callers bind them, over the
// stand-in runtime (kxclrfake): its proxy generator answers each operation as the test's
// script says and logs "slot N ARGS" for every call, so the tests see what was asked, in which
// order, and what came back: counts, entries, the texts of failures and the unit after a
// copied text.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "kxsupport/temp.h"
#include "wsnet_test_support.h"

namespace {

using Count = int(__cdecl*)();
using TextOf = int(__cdecl*)(const wchar_t*);
using TextsOf = int(__cdecl*)(const wchar_t*, const wchar_t*);
using Entry = int(__cdecl*)(int, wchar_t*);
using NamedText = int(__cdecl*)(const wchar_t*, wchar_t*);
using Getter = int(__cdecl*)(wchar_t*);

constexpr wchar_t kRange[] = L"The input parameter is beyond the range of the array";
constexpr wchar_t kNoClr[] = L"The CLR cannot be loaded";
constexpr wchar_t kNotLoaded[] = L"The .NET runtime was not loaded";

class DescribeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetDllDirectoryW(L"" KX_CLRFAKE_DIR); }

  void SetUp() override {
    log_ = kxsupport::FreshTempPath(L"wsdescribe", L"log.txt");
    folder_ = kxsupport::FreshTempPath(L"wsdescribe", L"base");
    CreateDirectoryW(folder_.c_str(), nullptr);
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", log_.c_str());
    Script(L"");
    library_ = LoadLibraryW(L"kxwsdlproxy.dll");
    ASSERT_NE(library_, nullptr);
  }

  void TearDown() override {
    if (library_) {
      Bind<Count>("wsnet_uninit")();
      FreeLibrary(library_);
    }
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", nullptr);
    DeleteFileW(log_.c_str());
    wsnettest::RemoveTree(folder_);
  }

  template <typename F>
  F Bind(const char* name) {
    F function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  void Script(const wchar_t* text) { SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", text); }
  void ClearLog() { DeleteFileW(log_.c_str()); }

  // The generator's calls since the log was last cleared ("slot N ARGS" lines).
  std::vector<std::string> Slots() {
    std::vector<std::string> lines;
    const std::string text = kxsupport::ReadFileBytes(log_);
    if (text == "<missing>") return lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.rfind("slot ", 0) == 0) lines.push_back(line);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  bool Logged(const char* step) {
    const std::string text = kxsupport::ReadFileBytes(log_);
    return text.find(step) != std::string::npos;
  }

  // The context made over the stand-in runtime, with an assembly loaded.
  void InitLoaded() {
    ASSERT_EQ(Bind<TextOf>("wsnet_init")(folder_.c_str()), 0);
    ASSERT_EQ(Bind<TextOf>("wsnet_setDllName")(L"C:\\proxies\\Calc.dll"), 0);
    ClearLog();
  }

  std::wstring LastError() {
    const Getter get = Bind<Getter>("wsnet_getLastError");
    const int length = get(nullptr);
    std::wstring text(length, L'\0');
    if (length > 0) get(text.data());
    return text;
  }

  // An entry fetched as the callers fetch it: the length first, then length + 1 units
  // zero-filled behind a sentinel; the unit after the text must stay as it was.
  std::wstring EntryText(Entry get, int index, int* result) {
    const int length = get(index, nullptr);
    *result = length;
    if (length <= 0) return L"";
    std::vector<wchar_t> buffer(length + 2, L'\0');
    buffer[length] = L'#';
    buffer[length + 1] = L'#';
    EXPECT_EQ(get(index, buffer.data()), length);
    EXPECT_EQ(buffer[length], L'#') << "the unit after the text was written";
    return std::wstring(buffer.data(), length);
  }
  std::wstring EntryText(Entry get, int index) {
    int result = 0;
    return EntryText(get, index, &result);
  }

  HMODULE library_ = nullptr;
  std::wstring log_, folder_;
};

TEST_F(DescribeTest, EveryExportAnswersMinusOneWithoutAContext) {
  wchar_t buffer[8] = L"#######";
  const char* counts[] = {"wsnet_GetProxyCount"};
  for (const char* name : counts) EXPECT_EQ(Bind<Count>(name)(), -1) << name;
  const char* entries[] = {"wsnet_GetProxyName",     "wsnet_GetMethodName",       "wsnet_GetFieldName",
                           "wsnet_GetParameterName", "wsnet_GetMethodDefinition", "wsnet_GetMethodStructureDefinition"};
  for (const char* name : entries) {
    EXPECT_EQ(Bind<Entry>(name)(0, nullptr), -1) << name;
    EXPECT_EQ(Bind<Entry>(name)(0, buffer), -1) << name;
  }
  EXPECT_EQ(Bind<TextOf>("wsnet_IsProxyOrStruct")(L"Calc"), -1);
  EXPECT_EQ(Bind<TextOf>("wsnet_GetMethodCount")(L"Calc"), -1);
  EXPECT_EQ(Bind<TextOf>("wsnet_GetFieldCount")(L"Calc"), -1);
  EXPECT_EQ(Bind<NamedText>("wsnet_GetProxyDefinition")(L"Calc", buffer), -1);
  const char* methodCounts[] = {"wsnet_GetParameterCount", "wsnet_GetMethodDefinitionCount",
                                "wsnet_GetMethodStructureDefinitionCount"};
  for (const char* name : methodCounts) EXPECT_EQ(Bind<TextsOf>(name)(L"Calc", L"Add"), -1) << name;
  EXPECT_STREQ(buffer, L"#######");
  EXPECT_TRUE(Slots().empty());
}

TEST_F(DescribeTest, TheProxyQueryListsWhatCanBeFetchedAndNamesEntriesByIndex) {
  InitLoaded();
  const Count count = Bind<Count>("wsnet_GetProxyCount");
  const Entry name = Bind<Entry>("wsnet_GetProxyName");
  Script(L"GetProxyList=0:Calc|Orders");
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(EntryText(name, 0), L"Calc");
  EXPECT_EQ(EntryText(name, 1), L"Orders");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"slot 9"}));

  // Out of range either way: the empty text and the range text; no query runs.
  ClearLog();
  const struct { int index; } outside[] = {{-1}, {2}, {100}};
  for (const auto& c : outside) {
    wchar_t buffer[4] = L"###";
    EXPECT_EQ(name(c.index, buffer), 0) << c.index;
    EXPECT_STREQ(buffer, L"###");
    EXPECT_EQ(LastError(), kRange) << c.index;
  }
  EXPECT_TRUE(Slots().empty());

  // An element that cannot be fetched is not counted.
  Script(L"GetProxyList=0:@Calc|!|Orders");
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(EntryText(name, 1), L"Orders");
  // Success leaves the last error as it was.
  EXPECT_EQ(LastError(), kRange);
}

TEST_F(DescribeTest, AProxyNameOnAFreshListRunsTheQueryItself) {
  InitLoaded();
  const Entry name = Bind<Entry>("wsnet_GetProxyName");
  Script(L"GetProxyList=0:Calc|Orders");
  EXPECT_EQ(name(0, nullptr), 4);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"slot 9"}));
  // The list now holds the answer: no further query.
  EXPECT_EQ(EntryText(name, 1), L"Orders");
  EXPECT_EQ(Slots().size(), 1u);
}

TEST_F(DescribeTest, AProxyNameAfterAnEmptyOrFailedQuery) {
  const Entry name = Bind<Entry>("wsnet_GetProxyName");
  const Count count = Bind<Count>("wsnet_GetProxyCount");
  const struct {
    const wchar_t* script;
    int count;
    const wchar_t* countError;  // the text the query leaves
    int index;
    const wchar_t* nameError;  // the text the name getter leaves
  } cases[] = {
      {L"GetProxyList=0:", 0, L"", 0, L"No class in the assembly"},
      {L"GetProxyList=0", 0, L"No class defined in the assembly", 0, L"No class in the assembly"},
      {L"GetProxyList=0x80004005", -1, L"No class defined in the assembly", 0, L"No class in the assembly"},
      // The query runs and answers fewer proxies than the index needs.
      {L"GetProxyList=0:Calc", 1, L"", 1, kRange},
  };
  InitLoaded();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script);
    Script(L"");
    Bind<TextOf>("wsnet_setDllName")(L"");  // clears the last error
    Script(c.script);
    const std::wstring before = LastError();
    EXPECT_EQ(count(), c.count);
    if (*c.countError) {
      EXPECT_EQ(LastError(), c.countError);
    } else {
      EXPECT_EQ(LastError(), before);
    }
    // The list is empty again unless the query filled it: the getter asks again.
    Script(L"");
    Script(c.script);
    ClearLog();
    if (c.count <= 0) {
      EXPECT_EQ(name(c.index, nullptr), 0);
      EXPECT_EQ(LastError(), c.nameError);
      EXPECT_EQ(Slots(), (std::vector<std::string>{"slot 9"}));
    } else {
      // A filled list: the range text without a query.
      EXPECT_EQ(name(c.index, nullptr), 0);
      EXPECT_EQ(LastError(), c.nameError);
      EXPECT_TRUE(Slots().empty());
    }
  }
}

TEST_F(DescribeTest, TheProxyQueryLoadsTheAssemblyOrStartsTheRuntimeWhenNeeded) {
  const Count count = Bind<Count>("wsnet_GetProxyCount");
  // No assembly loaded, its loading refused by HRESULT eleven times: -1 with the load's text.
  ASSERT_EQ(Bind<TextOf>("wsnet_init")(folder_.c_str()), 0);
  Script(L"LoadAssembly=0x80004005");
  Bind<TextOf>("wsnet_setDllName")(L"C:\\proxies\\Broken.dll");
  ClearLog();
  EXPECT_EQ(count(), -1);
  EXPECT_EQ(LastError(), L"Internal Error -- The file 'Broken.dll' can't be loaded.");
  EXPECT_EQ(Slots(), std::vector<std::string>(11, "slot 7 C:\\proxies\\Broken.dll"));

  // Loaded on the first query, then asked.
  Script(L"GetProxyList=0:Calc");
  ClearLog();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"slot 7 C:\\proxies\\Broken.dll", "slot 9"}));
  // Loaded now: the next query only asks.
  ClearLog();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"slot 9"}));
}

TEST_F(DescribeTest, WithoutAProxyGeneratorOnlyTheProxyQueryTriesTheRuntimeAgain) {
  Script(L"fail=CLRCreateInstance");
  ASSERT_EQ(Bind<TextOf>("wsnet_init")(folder_.c_str()), -1);
  ClearLog();
  EXPECT_EQ(Bind<Count>("wsnet_GetProxyCount")(), -1);
  EXPECT_EQ(LastError(), kNoClr);
  EXPECT_TRUE(Logged("CLRCreateInstance"));

  ClearLog();
  const struct {
    const char* name;
    int result;
  } classQueries[] = {{"wsnet_GetMethodCount", -1}, {"wsnet_GetFieldCount", -1}};
  for (const auto& c : classQueries) {
    EXPECT_EQ(Bind<TextOf>(c.name)(L"Calc"), c.result) << c.name;
    EXPECT_EQ(LastError(), kNoClr) << c.name;
  }
  const char* methodQueries[] = {"wsnet_GetParameterCount", "wsnet_GetMethodDefinitionCount",
                                 "wsnet_GetMethodStructureDefinitionCount"};
  for (const char* name : methodQueries) {
    EXPECT_EQ(Bind<TextsOf>(name)(L"Calc", L"Add"), -1) << name;
    EXPECT_EQ(LastError(), kNoClr) << name;
  }
  EXPECT_EQ(Bind<TextOf>("wsnet_IsProxyOrStruct")(L"Calc"), -1);
  EXPECT_EQ(LastError(), kNotLoaded);
  wchar_t buffer[4] = L"###";
  EXPECT_EQ(Bind<NamedText>("wsnet_GetProxyDefinition")(L"Calc", buffer), 0);
  EXPECT_STREQ(buffer, L"###");
  EXPECT_EQ(LastError(), kNotLoaded);
  // None of these started the runtime.
  EXPECT_FALSE(Logged("CLRCreateInstance"));
}

// The five member queries: each asks its operation, keeps what can be fetched, counts every
// element, and leaves its own text on failure.
TEST_F(DescribeTest, MemberQueriesCountEveryElementAndKeepWhatCanBeFetched) {
  const struct {
    const char* count;
    const char* entry;
    const wchar_t* operation;
    int slot;
    bool ofMethod;
    const wchar_t* failure;
  } queries[] = {
      {"wsnet_GetMethodCount", "wsnet_GetMethodName", L"GetMethodList", 10, false, L"No method defined in the class"},
      {"wsnet_GetFieldCount", "wsnet_GetFieldName", L"GetFieldList", 11, false, L"No field defined in the class"},
      {"wsnet_GetParameterCount", "wsnet_GetParameterName", L"GetParameterList", 20, true, L"No parameter defined."},
      {"wsnet_GetMethodDefinitionCount", "wsnet_GetMethodDefinition", L"GetMethodDefinitionList", 21, true,
       L"No method defined in the class"},
      {"wsnet_GetMethodStructureDefinitionCount", "wsnet_GetMethodStructureDefinition",
       L"GetMethodStructureDefinitionList", 22, true, L"Error when retrive the structure list used by the method."},
  };
  const struct {
    const wchar_t* answer;  // after "OPERATION="
    int result;
    std::vector<std::wstring> entries;
    const wchar_t* error;  // null: the query's failure text; "" emptied
  } answers[] = {
      {L"0:a|<b x='1'/>", 2, {L"a", L"<b x='1'/>"}, L""},
      {L"0:", 0, {}, L""},
      {L"0:@a|!|c", 3, {L"a", L"c"}, L""},
      {L"0x80004005", -1, {}, nullptr},
      {L"0", 0, {}, nullptr},
  };
  InitLoaded();
  for (const auto& q : queries) {
    for (const auto& a : answers) {
      SCOPED_TRACE(testing::Message() << q.count << " " << std::string(a.answer, a.answer + wcslen(a.answer)));
      const std::wstring script = std::wstring(q.operation) + L"=" + a.answer;
      Script(script.c_str());
      // A stale text that a success empties.
      Bind<Entry>(q.entry)(-1, nullptr);
      ClearLog();
      const int result = q.ofMethod ? Bind<TextsOf>(q.count)(L"Calc", L"Add") : Bind<TextOf>(q.count)(L"Calc");
      EXPECT_EQ(result, a.result);
      EXPECT_EQ(LastError(), a.error ? a.error : q.failure);
      const std::string slot = "slot " + std::to_string(q.slot) + (q.ofMethod ? " Calc|Add" : " Calc");
      EXPECT_EQ(Slots(), (std::vector<std::string>{slot}));
      for (size_t i = 0; i < a.entries.size(); ++i) EXPECT_EQ(EntryText(Bind<Entry>(q.entry), int(i)), a.entries[i]);
      // Past the kept entries (an unfetched element included): the range text.
      Script(L"");
      ClearLog();
      wchar_t buffer[4] = L"###";
      EXPECT_EQ(Bind<Entry>(q.entry)(static_cast<int>(a.entries.size()), buffer), 0);
      EXPECT_STREQ(buffer, L"###");
      EXPECT_EQ(LastError(), kRange);
      EXPECT_TRUE(Slots().empty()) << "a getter never runs a query";
    }
  }
}

TEST_F(DescribeTest, ListsKeepTheirAnswerUntilTheSameQueryRunsAgain) {
  const Entry method = Bind<Entry>("wsnet_GetMethodName");
  const Entry field = Bind<Entry>("wsnet_GetFieldName");
  InitLoaded();
  // Before any query: the range text, 0.
  EXPECT_EQ(method(0, nullptr), 0);
  EXPECT_EQ(LastError(), kRange);
  Script(L"GetMethodList=0:Add|Sub;GetFieldList=0:Id");
  EXPECT_EQ(Bind<TextOf>("wsnet_GetMethodCount")(L"Calc"), 2);
  EXPECT_EQ(Bind<TextOf>("wsnet_GetFieldCount")(L"Order"), 1);
  // Loading another assembly keeps the lists; another class's methods replace them.
  Bind<TextOf>("wsnet_setDllName")(L"C:\\proxies\\Other.dll");
  EXPECT_EQ(EntryText(method, 1), L"Sub");
  Script(L"GetMethodList=0:Count");
  EXPECT_EQ(Bind<TextOf>("wsnet_GetMethodCount")(L"Shop"), 1);
  EXPECT_EQ(EntryText(method, 0), L"Count");
  EXPECT_EQ(method(1, nullptr), 0);
  EXPECT_EQ(EntryText(field, 0), L"Id");
  // A failed query empties its list.
  Script(L"GetMethodList=0x80004005");
  EXPECT_EQ(Bind<TextOf>("wsnet_GetMethodCount")(L"Shop"), -1);
  EXPECT_EQ(method(0, nullptr), 0);
  EXPECT_EQ(LastError(), kRange);
  // Null class or method names are refused without a call.
  ClearLog();
  EXPECT_EQ(Bind<TextOf>("wsnet_GetMethodCount")(nullptr), -1);
  EXPECT_EQ(Bind<TextsOf>("wsnet_GetParameterCount")(L"Calc", nullptr), -1);
  EXPECT_EQ(Bind<TextsOf>("wsnet_GetMethodDefinitionCount")(nullptr, L"Add"), -1);
  EXPECT_TRUE(Slots().empty());
}

TEST_F(DescribeTest, TheKindOfATypeAndItsFailures) {
  const TextOf kind = Bind<TextOf>("wsnet_IsProxyOrStruct");
  const struct {
    const wchar_t* script;
    const wchar_t* name;
    int result;
    const wchar_t* error;  // null: unchanged
    std::vector<std::string> slots;
  } cases[] = {
      {L"GetTypeKind=0:1", L"Calc", 1, nullptr, {"slot 12 Calc"}},
      {L"GetTypeKind=0:2", L"Order", 2, nullptr, {"slot 12 Order"}},
      {L"GetTypeKind=0:0", L"Status", 0, nullptr, {"slot 12 Status"}},
      // -1: the generator's own text.
      {L"GetTypeKind=0:-1;GetLastErrorText=0:The type 'Nope' is not defined.",
       L"Nope",
       -1,
       L"The type 'Nope' is not defined.",
       {"slot 12 Nope", "slot 14"}},
      // -1 and no text to be had: the last error stays.
      {L"GetTypeKind=0:-1;GetLastErrorText=0x80004005", L"Nope", -1, nullptr, {"slot 12 Nope", "slot 14"}},
      {L"GetTypeKind=0x80004005",
       L"Calc",
       -1,
       L"Internal error -- Cannot determine that the type is a structure or a class",
       {"slot 12 Calc"}},
      // A null name asks about the empty name.
      {L"GetTypeKind=0:0", nullptr, 0, nullptr, {"slot 12"}},
      // Another kind code passes through.
      {L"GetTypeKind=0:7", L"Odd", 7, nullptr, {"slot 12 Odd"}},
  };
  InitLoaded();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? std::string(c.name, c.name + wcslen(c.name)) : "null"));
    Bind<Entry>("wsnet_GetMethodName")(-1, nullptr);  // the range text as a stale text
    Script(c.script);
    ClearLog();
    EXPECT_EQ(kind(c.name), c.result);
    EXPECT_EQ(LastError(), c.error ? c.error : kRange);
    EXPECT_EQ(Slots(), c.slots);
  }
}

TEST_F(DescribeTest, TheProxyDefinitionTellsTheBaseFolderFirst) {
  const NamedText definition = Bind<NamedText>("wsnet_GetProxyDefinition");
  InitLoaded();
  const std::string folder(folder_.begin(), folder_.end());
  const struct {
    const wchar_t* script;
    const wchar_t* text;
    const wchar_t* error;  // null: unchanged
  } cases[] = {
      {L"GetProxyDefinition=0:<proxy name='Calc'/>", L"<proxy name='Calc'/>", nullptr},
      // The flag is not used; a failed call leaves its text and the definition is still asked.
      {L"SetKXLName=0:0;GetProxyDefinition=0:<proxy/>", L"<proxy/>", nullptr},
      {L"SetKXLName=0x80004005;GetProxyDefinition=0:<proxy/>", L"<proxy/>", L"Internal error -- Cannot set KXL name"},
      {L"GetProxyDefinition=0x80004005", L"", L"Internal error -- Cannot get the proxy definition."},
      {L"GetProxyDefinition=0:", L"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.script, c.script + wcslen(c.script)));
    Bind<Entry>("wsnet_GetMethodName")(-1, nullptr);
    Script(c.script);
    ClearLog();
    const int length = definition(L"Calc", nullptr);
    EXPECT_EQ(length, static_cast<int>(wcslen(c.text)));
    std::vector<wchar_t> buffer(length + 2, L'#');
    EXPECT_EQ(definition(L"Calc", buffer.data()), length);
    EXPECT_EQ(std::wstring(buffer.data(), length), c.text);
    EXPECT_EQ(buffer[length], L'#');
    EXPECT_EQ(LastError(), c.error ? c.error : kRange);
    const std::vector<std::string> asked = {"slot 19 " + folder, "slot 13 Calc"};
    std::vector<std::string> twice = asked;
    twice.insert(twice.end(), asked.begin(), asked.end());
    EXPECT_EQ(Slots(), twice);
  }
  EXPECT_EQ(definition(nullptr, nullptr), -1);
}

// Random answers for every query, then the getters at random indexes: a count is what the
// query's rule says, the kept entries are exactly the fetchable elements in order, every other
// index gives the range text, and no getter writes past the text it returns.
TEST_F(DescribeTest, RandomAnswersKeepTheListsConsistent) {
  const struct {
    const char* count;
    const char* entry;
    const wchar_t* operation;
    int arguments;  // 0 the proxy query, 1 a class, 2 a class and a method
  } queries[] = {
      {"wsnet_GetProxyCount", "wsnet_GetProxyName", L"GetProxyList", 0},
      {"wsnet_GetMethodCount", "wsnet_GetMethodName", L"GetMethodList", 1},
      {"wsnet_GetFieldCount", "wsnet_GetFieldName", L"GetFieldList", 1},
      {"wsnet_GetParameterCount", "wsnet_GetParameterName", L"GetParameterList", 2},
      {"wsnet_GetMethodDefinitionCount", "wsnet_GetMethodDefinition", L"GetMethodDefinitionList", 2},
      {"wsnet_GetMethodStructureDefinitionCount", "wsnet_GetMethodStructureDefinition",
       L"GetMethodStructureDefinitionList", 2},
  };
  const std::wstring alphabet = L"abcXYZ019 <>&'\"._-\x00e9\x4e2d";
  std::mt19937 random(20270103);
  InitLoaded();
  for (int round = 0; round < 300; ++round) {
    const auto& q = queries[random() % 6];
    SCOPED_TRACE(testing::Message() << "round " << round << " " << q.count);
    std::wstring answer;
    std::vector<std::wstring> fetchable;
    int elements = 0;
    const unsigned form = random() % 10;
    if (form == 0) {
      answer = L"0x80004005";
    } else if (form == 1) {
      answer = L"0";
    } else {
      elements = static_cast<int>(random() % 7);
      bool unfetchable = false;
      std::wstring list;
      for (int i = 0; i < elements; ++i) {
        std::wstring item;
        if (random() % 4 == 0) {
          item = L"!";
          unfetchable = true;
        } else {
          // Never empty: the stand-in reads a lone empty item as the empty list.
          for (unsigned n = 1 + random() % 12; n > 0; --n) item += alphabet[random() % alphabet.size()];
          fetchable.push_back(item);
        }
        list += (i ? L"|" : L"") + item;
      }
      answer = L"0:" + std::wstring(unfetchable ? L"@" : L"") + list;
    }
    const std::wstring script = std::wstring(q.operation) + L"=" + answer;
    Script(script.c_str());
    int result = 0;
    if (q.arguments == 0) {
      result = Bind<Count>(q.count)();
    } else if (q.arguments == 1) {
      result = Bind<TextOf>(q.count)(L"C");
    } else {
      result = Bind<TextsOf>(q.count)(L"C", L"M");
    }
    const int want = form == 0 ? -1 : form == 1 ? 0 : q.arguments == 0 ? int(fetchable.size()) : elements;
    EXPECT_EQ(result, want);
    // The proxy getter runs its query again when its list is empty: keep the answer scripted.
    for (int probe = 0; probe < 4; ++probe) {
      const int index = static_cast<int>(random() % (fetchable.size() + 3)) - 1;
      int length = 0;
      const std::wstring text = EntryText(Bind<Entry>(q.entry), index, &length);
      if (index >= 0 && index < static_cast<int>(fetchable.size())) {
        EXPECT_EQ(text, fetchable[index]) << index;
        EXPECT_EQ(length, static_cast<int>(fetchable[index].size()));
      } else {
        EXPECT_EQ(length, 0) << index;
        if (!(q.arguments == 0 && fetchable.empty() && index >= 0)) {
          EXPECT_EQ(LastError(), kRange) << index;
        }
      }
    }
  }
}

}  // namespace
