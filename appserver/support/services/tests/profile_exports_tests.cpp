// The script-callable profile functions and the dual profile managers over a registry root
// of the test's own: argument checks (answer 0, no result), results 0 and -1, what lands
// in the by-reference variables, and the managers' table of operations.
#include <windows.h>

#include <gtest/gtest.h>
#include <olectl.h>

#include <kxruntime/rt_call.h>
#include <kxruntime/rt_generator.h>
#include <kxruntime/rt_model.h>

#include <string>
#include <vector>

#include "kxsrvsupport/kxsrv_automation.h"
#include "kxsrvsupport/kxsrvsupport.h"

namespace {

using Export = int(WINAPI*)(RtCallContext*, int);

// One argument of a call: a text, a long, a null, or a by-reference variable.
struct Arg {
  // The kRef kinds are pushed by reference. kNullText and kRefNull are both null strings and
  // differ only in that, so null can be tried for a plain argument and for a variable.
  enum Kind { kText, kLong, kNullText, kRefText, kRefArray, kRefNull } kind;
  std::wstring text;
  int32_t number = 0;
};
Arg Text(const std::wstring& text) { return {Arg::kText, text}; }
Arg Long(int32_t number) { return {Arg::kLong, L"", number}; }
Arg NullText() { return {Arg::kNullText}; }
// The default text is a marker: finding it again after a call shows that the export left the
// variable alone.
Arg RefText(const std::wstring& text = L"(unchanged)") { return {Arg::kRefText, text}; }
// Starts as an empty string array, so a variable left untouched reads back as "[]".
Arg RefArray() { return {Arg::kRefArray}; }
Arg RefNull() { return {Arg::kRefNull}; }

// What a call gave back: the answer, the integer result (or none), the variables.
struct Outcome {
  // What the function itself returned, as opposed to result, which it set on the call. An argument
  // error shows as answer 0 with hasResult false; a failed operation usually shows as answer 1
  // with result -1.
  int answer = 0;
  bool hasResult = false;
  int result = 0;
  std::vector<std::wstring> refs;  // texts, or "[a|b]" for arrays
};

// Runs one export on a call context of its own: pushes the arguments in order, calls, then copies
// the result and the variables out. The copying must come before the context is destroyed, because
// the texts and arrays belong to it.
Outcome Call(Export function, const std::vector<Arg>& args) {
  RtCallContext* call = RtCallCreate(nullptr);
  for (const Arg& arg : args) {
    const bool byRef = arg.kind == Arg::kRefText || arg.kind == Arg::kRefArray || arg.kind == Arg::kRefNull;
    RtValue* item = RtCallPushArg(call, byRef);
    switch (arg.kind) {
      case Arg::kText:
      case Arg::kRefText:
        item->type = RT_T_STRING;
        item->info = RT_INFO_STRING;
        item->value.text = RtCallStrDup(call, arg.text.c_str());
        break;
      case Arg::kLong:
        item->type = RT_T_LONG;
        item->info = RT_INFO_NUMBER;
        item->value.number = arg.number;
        break;
      case Arg::kNullText:
      case Arg::kRefNull:
        item->type = RT_T_STRING;
        item->info = RT_VALUE_NULL;
        break;
      case Arg::kRefArray:
        item->type = RT_T_ARRAY;
        item->info = RT_INFO_ARRAY;
        item->value.array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
        break;
    }
  }
  Outcome out;
  out.answer = function(call, static_cast<int>(args.size()));
  if (const RtValue* result = RtCallResult(call)) {
    out.hasResult = true;
    out.result = result->value.number;
    // Checked on every call that sets a result, so each test using Call also verifies the result's
    // type and flags.
    EXPECT_EQ(result->info, RT_INFO_NUMBER);
    EXPECT_EQ(result->type, 1);
  }
  for (int i = 0; i < RtCallArgCount(call); ++i) {
    // Arguments passed by value are left out, so positions shift: for an info call, refs[0] is the
    // second argument, the one after the name.
    if (!RtCallArgIsReference(call, i)) continue;
    const RtValue* v = RtCallArgValue(call, i);
    if (v->type == RT_T_ARRAY) {
      std::wstring text = L"[";
      // Elements are numbered from 1. Two elements a and b give "[a|b]", and an empty array gives
      // "[]".
      for (int k = 1; k <= RtArrayElements(v->value.array); ++k) {
        const RtValue* e = RtArrayElementAt(v->value.array, k);
        text += (k > 1 ? L"|" : L"") + std::wstring(e->value.text ? e->value.text : L"null");
      }
      out.refs.push_back(text + L"]");
    } else {
      // A variable flagged null and one without a text both read "null", while an empty text stays
      // empty; the two can be told apart in an expectation.
      out.refs.push_back(v->info & RT_VALUE_NULL ? L"null" : v->value.text ? v->value.text : L"null");
    }
  }
  RtCallDestroy(call);
  return out;
}

class ProfileExports : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // Process id plus a running number gives each test a key of its own, so test processes running
    // side by side and tests run one after another do not see each other's profiles.
    root_ =
        L"Software\\KxTests\\srvexports" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
    // The store works under this root, so it must be set before a test touches a profile;
    // otherwise the test would work on the user's own settings.
    RtSetRegistryRoot(root_.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void TearDown() override {
    // Removes whatever the test stored, then drops the root so that nothing later works under the
    // deleted key.
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RtSetRegistryRoot(nullptr);
  }
  // A server profile stored through the store itself.
  void SaveServer(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> properties) {
    IOclProfileManager* store = nullptr;
    ASSERT_EQ(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&store)), S_OK);
    IKX_Profile* profile = nullptr;
    ASSERT_EQ(store->CreateProfile(name, &profile), S_OK);
    for (const auto& p : properties) profile->SetProperty(p.first, p.second);
    EXPECT_EQ(profile->Save(1), S_OK);
    profile->Release();
    store->Release();
  }
  // A database profile as plain registry values of the store.
  void SaveDatabase(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
    // Must match the path under which the store looks for database profiles; the profile's name is
    // the last key.
    const std::wstring key = root_ + L"\\DatabaseProfiles\\Korvexstudio\\" + name;
    for (const auto& v : values)
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), v.first, REG_SZ, v.second,
                                static_cast<DWORD>((wcslen(v.second) + 1) * sizeof(wchar_t))),
                ERROR_SUCCESS);
  }
  std::wstring root_;
};

TEST_F(ProfileExports, ArgumentErrorsAnswerZeroWithoutAResult) {
  struct Case {
    const char* what;
    Export function;
    std::vector<Arg> args;
  };
  // Each row breaks one rule: a wrong number of arguments, a variable not passed by reference, a
  // null where a value is needed, or window 0. The other arguments of a row are well formed, so
  // the refusal can be put down to that one. The window rows also keep the exports from opening a
  // dialog in the test run.
  const std::vector<Case> cases = {
      {"names: two arguments", kxhbx_get_ocelin_profiles, {RefArray(), RefArray()}},
      {"names: not by reference", kxhbx_get_ocelin_profiles, {Text(L"x")}},
      {"names: null variable", kxhbx_get_ocelin_profiles, {RefNull()}},
      {"info: five arguments", kxhbx_get_ocelin_profile_info, {Text(L"a"), RefText(), RefText(), RefText(), RefText()}},
      {"info: null name",
       kxhbx_get_ocelin_profile_info,
       {NullText(), RefText(), RefText(), RefText(), RefText(), RefText()}},
      {"info: a value not by reference",
       kxhbx_get_ocelin_profile_info,
       {Text(L"a"), RefText(), Text(L"b"), RefText(), RefText(), RefText()}},
      {"default: none", kxhbx_get_default_ocelin_profile, {}},
      {"set default: null", kxhbx_set_default_ocelin_profile, {NullText()}},
      {"manage: window 0", kxhbx_manage_ocelin_profiles, {Long(0)}},
      {"db names: no argument", kxhbx_get_db_profiles, {}},
      {"db specific: one argument", kxhbx_get_specific_db_profiles, {RefArray()}},
      {"db info: null name",
       kxhbx_get_db_profile_info,
       {NullText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText()}},
      {"db set default: two", kxhbx_set_default_db_profile, {Text(L"a"), Text(L"b")}},
      {"db manage: window 0", kxhbx_manage_db_profiles, {Long(0)}},
      {"db manage specific: three", kxhbx_manage_specific_db_profile, {Long(1), Text(L"ODBC"), Text(L"")}},
      {"db manage specific: window 0",
       kxhbx_manage_specific_db_profile,
       {Long(0), Text(L"ODBC"), Text(L""), RefText()}},
      {"db active: window 0", kxhbx_set_active_db_profile, {Long(0), Text(L"p"), RefText()}},
      {"db active: null name", kxhbx_set_active_db_profile, {Long(1), NullText(), RefText()}},
      {"db connected: null", kxhbx_is_connection_active, {NullText()}},
  };
  for (const Case& c : cases) {
    const Outcome out = Call(c.function, c.args);
    // The row's label is added to the message, since the failing line is the same for all rows.
    EXPECT_EQ(out.answer, 0) << c.what;
    EXPECT_FALSE(out.hasResult) << c.what;
  }
}

TEST_F(ProfileExports, ServerNamesLeaveTheDebuggerProfileOut) {
  Outcome out = Call(kxhbx_get_ocelin_profiles, {RefArray()});
  EXPECT_EQ(out.answer, 1);
  // The argument was fine, so the answer is 1; having no names to give is reported by the result.
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"[]"});
  // Stored like any other profile but not counted as a name: alone in the store, it gives the same
  // -1 as an empty store.
  SaveServer(L"<RemoteDebugProfile>", {{L"HostName", L"h"}});
  out = Call(kxhbx_get_ocelin_profiles, {RefArray()});
  EXPECT_EQ(out.result, -1);  // only the debugger's profile: untouched
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"[]"});
  SaveServer(L"Alpha", {{L"HostName", L"a"}});
  SaveServer(L"Beta", {{L"HostName", L"b"}});
  out = Call(kxhbx_get_ocelin_profiles, {RefArray()});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"[Alpha|Beta]"});
}

TEST_F(ProfileExports, ServerInfo) {
  SaveServer(L"Full", {{L"UserName", L"jo"},
                       {L"Password", L"s3cret"},
                       {L"HostName", L"srv"},
                       {L"Port", L"9000"},
                       {L"ServerType", L"JBoss"}});
  SaveServer(L"Bare", {{L"HostName", L"h2"}});
  // Five marked variables follow the name, so an expectation shows exactly which of them the
  // export wrote.
  auto info = [](const wchar_t* name) {
    return Call(kxhbx_get_ocelin_profile_info, {Text(name), RefText(), RefText(), RefText(), RefText(), RefText()});
  };
  Outcome out = info(L"Full");
  EXPECT_EQ(out.result, 0);
  // The variables come in a fixed order: user, password, host, port, server type.
  EXPECT_EQ(out.refs, (std::vector<std::wstring>{L"jo", L"s3cret", L"srv", L"9000", L"JBoss"}));
  out = info(L"Bare");  // a missing server type reads "Harbex"; the rest stays as it was
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.refs, (std::vector<std::wstring>{L"(unchanged)", L"(unchanged)", L"h2", L"(unchanged)", L"Harbex"}));
  out = info(L"Missing");
  EXPECT_EQ(out.answer, 1);
  EXPECT_EQ(out.result, -1);
  // Even the server type keeps its marker: the "Harbex" fallback applies to a profile that opened,
  // not to one that is missing.
  EXPECT_EQ(out.refs, std::vector<std::wstring>(5, L"(unchanged)"));
}

TEST_F(ProfileExports, ServerDefaultProfile) {
  Outcome out = Call(kxhbx_get_default_ocelin_profile, {RefText()});
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"(unchanged)"});
  // No profile of this name was saved: the default is kept as a plain name and is not checked
  // against the store.
  EXPECT_EQ(Call(kxhbx_set_default_ocelin_profile, {Text(L"Prod")}).result, 0);
  out = Call(kxhbx_get_default_ocelin_profile, {RefText()});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"Prod"});
}

TEST_F(ProfileExports, DatabaseNamesInfoAndDefault) {
  Outcome out = Call(kxhbx_get_db_profiles, {RefArray()});
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"[]"});
  SaveDatabase(L"Sales", {{L"DBMS", L"ODBC"}, {L"Database", L"sales"}, {L"UserId", L"u1"}, {L"DBParm", L"x=1"}});
  SaveDatabase(L"Trace", {{L"DBMS", L"trace  ORA Oracle"}});
  SaveDatabase(L"Other", {{L"DBMS", L"OLE DB"}});
  out = Call(kxhbx_get_db_profiles, {RefArray()});
  EXPECT_EQ(out.result, 0);
  // The names come back sorted, not in the order saved, which was Sales, Trace, Other.
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"[Other|Sales|Trace]"});

  out = Call(kxhbx_get_db_profile_info,
             {Text(L"Sales"), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText()});
  EXPECT_EQ(out.result, 0);
  // Values the profile lacks come back as empty texts here, unlike the server info, where the
  // variables for missing values keep their old content.
  EXPECT_EQ(out.refs, (std::vector<std::wstring>{L"ODBC", L"sales", L"u1", L"", L"", L"", L"", L"x=1"}));
  out = Call(kxhbx_get_db_profile_info,
             {Text(L"Nope"), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText(), RefText()});
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(out.refs, std::vector<std::wstring>(8, L"(unchanged)"));

  EXPECT_EQ(Call(kxhbx_get_default_db_profile, {RefText()}).result, -1);
  EXPECT_EQ(Call(kxhbx_set_default_db_profile, {Text(L"Sales")}).result, 0);
  out = Call(kxhbx_get_default_db_profile, {RefText()});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"Sales"});
}

// Pins how a profile's DBMS is matched. Case is ignored, and a leading "trace" or "TRA" with its
// blanks is passed over, so B and C count as ORA; "tracer" is not such a prefix, so E does not. F
// has no DBMS and never matches.
TEST_F(ProfileExports, DatabaseProfilesOfOneDbms) {
  SaveDatabase(L"A", {{L"DBMS", L"ORA Oracle 19"}});
  SaveDatabase(L"B", {{L"DBMS", L"trace ora"}});
  SaveDatabase(L"C", {{L"DBMS", L"TRA   Ora"}});
  SaveDatabase(L"D", {{L"DBMS", L"ODBC"}});
  SaveDatabase(L"E", {{L"DBMS", L"tracer ORA"}});
  SaveDatabase(L"F", {{L"Database", L"none"}});
  struct Case {
    const wchar_t* dbms;
    int result;
    const wchar_t* names;
  };
  // Three letters decide: "oracle" finds "trace ora" because only "ora" is compared, and "ODB" is
  // enough for ODBC. Shorter texts such as "OD" match nothing, even where they begin a stored
  // value.
  const Case cases[] = {
      {L"ORA", 0, L"[A|B|C]"}, {L"oracle", 0, L"[A|B|C]"}, {L"OD", -1, L"[]"}, {L"ODB", 0, L"[D]"}, {L"O", -1, L"[]"},
  };
  for (const Case& c : cases) {
    const Outcome out = Call(kxhbx_get_specific_db_profiles, {Text(c.dbms), RefArray()});
    EXPECT_EQ(out.result, c.result) << c.dbms;
    EXPECT_EQ(out.refs, std::vector<std::wstring>{c.names}) << c.dbms;
  }
  // A null DBMS is not an argument error, unlike a null name in the info call: the answer is 1 and
  // only the result tells of the failure.
  const Outcome out = Call(kxhbx_get_specific_db_profiles, {NullText(), RefArray()});
  EXPECT_EQ(out.answer, 1);
  EXPECT_EQ(out.result, -1);
}

TEST_F(ProfileExports, WithoutAnIdeContext) {
  // No kxsystem context here: no connection manager to ask.
  Outcome out = Call(kxhbx_set_active_db_profile, {Long(1), Text(L"p"), RefText()});
  // Answer 0 comes with a result and a message this time, so 0 alone does not mean that the
  // arguments were refused.
  EXPECT_EQ(out.answer, 0);
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(out.refs, std::vector<std::wstring>{L"Connection Manager not found"});
  out = Call(kxhbx_is_connection_active, {Text(L"p")});
  EXPECT_EQ(out.answer, 1);
  // Without a connection manager the profile simply counts as not connected; no error is reported.
  EXPECT_EQ(out.result, 0);
}

TEST_F(ProfileExports, ServerManagerForAutomation) {
  IGenericOclProfileManager* manager = nullptr;
  ASSERT_EQ(KX_CreateGenericOclProfileManager(&manager), S_OK);
  EXPECT_EQ(KX_CreateGenericOclProfileManager(nullptr), E_INVALIDARG);
  // Both variables start with values an empty store would not give, so the 0 read below shows that
  // the count is written even when the call fails.
  long count = 5;
  BSTR* names = reinterpret_cast<BSTR*>(1);
  EXPECT_EQ(manager->GetProfileNames(&count, &names), E_FAIL);  // an empty store
  EXPECT_EQ(count, 0);
  EXPECT_EQ(manager->GetProfileNames(&count, nullptr), E_INVALIDARG);
  SaveServer(L"One", {{L"HostName", L"h"}});
  SaveServer(L"Two", {});
  ASSERT_EQ(manager->GetProfileNames(&count, &names), S_OK);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], L"One");
  EXPECT_STREQ(names[1], L"Two");
  // The caller owns the list in two layers: each name is a BSTR, and the array holding them comes
  // from the COM allocator. The names must go first, while the array can still be read.
  SysFreeString(names[0]);
  SysFreeString(names[1]);
  CoTaskMemFree(names);

  IGenericProfile* profile = nullptr;
  BSTR name = SysAllocString(L"One");
  ASSERT_EQ(manager->OpenProfile(name, &profile), S_OK);
  BSTR host = nullptr;
  BSTR key = SysAllocString(L"HostName");
  EXPECT_EQ(profile->GetProperty(0, key, &host), S_OK);
  EXPECT_STREQ(host, L"h");
  SysFreeString(host);
  SysFreeString(key);
  profile->Release();
  BSTR missing = SysAllocString(L"Gone");
  // A non-null start shows that a failed open clears the pointer; the address itself is never
  // used.
  profile = reinterpret_cast<IGenericProfile*>(1);
  EXPECT_EQ(manager->OpenProfile(missing, &profile), KX_PROFILE_E_NOTSTORED);
  EXPECT_EQ(profile, nullptr);
  // The name that could not be opened can be created, and the profile is released without being
  // saved.
  ASSERT_EQ(manager->CreateProfile(missing, &profile), S_OK);
  profile->Release();
  BSTR empty = SysAllocString(L"");
  EXPECT_EQ(manager->CreateProfile(empty, &profile), E_INVALIDARG);
  EXPECT_EQ(manager->OpenProfile(nullptr, &profile), E_INVALIDARG);
  EXPECT_EQ(manager->OpenProfile(name, nullptr), E_INVALIDARG);
  EXPECT_EQ(manager->Reserved10(name), E_NOTIMPL);
  EXPECT_EQ(manager->Reserved12(name, name), E_NOTIMPL);
  EXPECT_EQ(manager->Reserved13(name), E_NOTIMPL);
  SysFreeString(name);
  SysFreeString(missing);
  SysFreeString(empty);

  // The container answers for the manager; it finds the events' point and no other.
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IKX_ProfileEvents, &point), S_OK);
  ASSERT_NE(point, nullptr);
  point->Release();
  EXPECT_EQ(container->FindConnectionPoint(IID_IGenericOclProfileManager, &point), CONNECT_E_NOCONNECTION);
  // COM asks that every interface of one object answer the same IUnknown. Asking the container for
  // it must therefore lead back to the manager.
  IUnknown* identity = nullptr;
  container->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(identity, static_cast<IUnknown*>(manager));
  identity->Release();
  container->Release();
  void* other = nullptr;
  EXPECT_EQ(manager->QueryInterface(IID_IGenericDBProfileManager, &other), E_NOINTERFACE);
  UINT types = 0;
  EXPECT_EQ(manager->GetTypeInfoCount(&types), S_OK);
  EXPECT_EQ(types, 1u);
  ITypeInfo* info = nullptr;
  // There is one type description, so index 0 is the only valid one and 1 is already out of range.
  EXPECT_EQ(manager->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  DISPID id = 0;
  LPOLESTR member = const_cast<LPOLESTR>(L"OpenProfile");
  // COM reserves this id parameter and expects IID_NULL, so any other id is refused before the
  // member name is looked at.
  EXPECT_EQ(manager->GetIDsOfNames(IID_IUnknown, &member, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(manager->Invoke(0, IID_IUnknown, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  // Reaching 0 shows that every reference taken above was given back, including those the
  // container and identity queries took on the manager.
  EXPECT_EQ(manager->Release(), 0u);
}

TEST_F(ProfileExports, DatabaseManagerForAutomation) {
  IGenericDBProfileManager* manager = nullptr;
  ASSERT_EQ(KX_CreateGenericDBProfileManager(&manager), S_OK);
  EXPECT_EQ(KX_CreateGenericDBProfileManager(nullptr), E_INVALIDARG);
  long count = 5;
  BSTR* names = nullptr;
  EXPECT_EQ(manager->GetProfileNames(&count, &names), E_FAIL);
  EXPECT_EQ(count, 0);
  SaveDatabase(L"Db1", {{L"DBMS", L"ODBC"}});
  ASSERT_EQ(manager->GetProfileNames(&count, &names), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], L"Db1");
  SysFreeString(names[0]);
  CoTaskMemFree(names);
  BSTR name = SysAllocString(L"Db1");
  IGenericProfile* profile = nullptr;
  ASSERT_EQ(manager->OpenProfile(name, &profile), S_OK);
  BSTR got = nullptr;
  EXPECT_EQ(profile->GetName(&got), S_OK);
  EXPECT_STREQ(got, L"Db1");
  SysFreeString(got);
  profile->Release();
  SysFreeString(name);
  EXPECT_EQ(manager->Reserved8(), E_NOTIMPL);
  EXPECT_EQ(manager->Reserved10(), E_NOTIMPL);
  EXPECT_EQ(manager->Reserved20(), E_NOTIMPL);
  void* out = nullptr;
  // The query took a reference on the manager, which the next line gives back through the
  // manager's own pointer.
  EXPECT_EQ(manager->QueryInterface(IID_IDispatch, &out), S_OK);
  manager->Release();
  // The database manager offers no connection points, unlike the server manager above.
  EXPECT_EQ(manager->QueryInterface(IID_IConnectionPointContainer, &out), E_NOINTERFACE);
  EXPECT_EQ(manager->Release(), 0u);
}

}  // namespace
