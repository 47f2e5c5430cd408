// Sessions over a library, instances of its objects with their variables' initial values, and
// method calls answered from the call script and written to the call log; the late-bound face
// of an instance that COM callers get.
#define QF_UNICODE
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_lib_embed.h"
#include "kxcomrt.h"
#include "kxgreslt.h"
#include "kxgrunif.h"
#include "kxsupport/temp.h"

namespace {

const wchar_t kBase[] =
    L"forward\r\nglobal type n_base from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
    L"global type n_base from nonvisualobject\r\nend type\r\nglobal n_base n_base\r\n\r\n"
    L"type variables\r\npublic string is_origin = \"base ~\"quoted~\"\"\r\nend variables\r\n\r\n"
    L"forward prototypes\r\npublic function long of_base ()\r\nend prototypes\r\n\r\n"
    L"public function long of_base ();return 1\r\nend function\r\n";

const wchar_t kOrder[] =
    L"forward\r\nglobal type n_order from n_base\r\nend type\r\nend forward\r\n\r\n"
    L"global type n_order from n_base\r\nevent ue_refresh ( )\r\nend type\r\nglobal n_order n_order\r\n\r\n"
    L"type variables\r\n"
    L"public long il_count = 7, il_other\r\n"
    L"public string is_owner = 'Ann' // the owner\r\n"
    L"public decimal{2} idc_rate = 1.25\r\n"
    L"public boolean ib_open = true\r\n"
    L"public date id_due = 2024-02-29\r\n"
    L"public long il_grid[2, 3]\r\n"
    L"public string is_names[]\r\n"
    L"private:\r\nlong il_secret = 9\r\n"
    L"end variables\r\n\r\n"
    L"forward prototypes\r\n"
    L"public function long of_add (long al_a, long al_b)\r\n"
    L"public function boolean of_find (string as_key, ref long al_pos)\r\n"
    L"public subroutine of_reset ()\r\n"
    L"public function string of_name (readonly string as_first, string as_list[])\r\n"
    L"end prototypes\r\n";

class Instances : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = kxsupport::FreshTempPath(L"kxcomrt", L"orders.kxl");
    log_ = kxsupport::FreshTempPath(L"kxcomrt", L"calls.log");
    script_ = kxsupport::FreshTempPath(L"kxcomrt", L"calls.txt");
    ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), L""), 0);
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_TRUE(KcLibPutEntry(lib, L"n_base.sru", kBase, sizeof kBase - sizeof(wchar_t), L""));
    ASSERT_TRUE(KcLibPutEntry(lib, L"n_order.sru", kOrder, sizeof kOrder - sizeof(wchar_t), L""));
    KcLibClose(lib);
    SetEnvironmentVariableW(L"KX_COMRT_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_COMRT_SCRIPT", script_.c_str());
    KXIString* list = nullptr;
    CreateKXIString((L"C:\\nowhere\\missing.kxl;" + library_).c_str(), &list);
    ASSERT_EQ(CreateKXISessionEx(nullptr, list, KXLibraryTypePCode, nullptr, &session_), KXRESULT_OK);
    list->Release();
    KXIString* name = nullptr;
    CreateKXIString(L"N_ORDER", &name);
    ASSERT_EQ(CreateKXIInstanceByName(name, session_, &instance_), KXRESULT_OK);
    name->Release();
  }
  void TearDown() override {
    if (instance_) instance_->Release();
    if (session_) session_->Release();
    SetEnvironmentVariableW(L"KX_COMRT_LOG", nullptr);
    SetEnvironmentVariableW(L"KX_COMRT_SCRIPT", nullptr);
    DeleteFileW(library_.c_str());
    DeleteFileW(log_.c_str());
    DeleteFileW(script_.c_str());
  }
  void Script(const char* text) {
    FILE* f = _wfopen(script_.c_str(), L"wb");
    fputs(text, f);
    fclose(f);
  }
  std::wstring Property(const wchar_t* name) {
    KXIString* n = nullptr;
    CreateKXIString(name, &n);
    KXIValue* value = nullptr;
    const KXRESULT hr = instance_->GetProperty(n, &value);
    n->Release();
    if (FAILED(hr)) return L"<" + std::to_wstring(hr) + L">";
    KXIString* text = nullptr;
    value->GetDisplayText(&text);
    const KXCHAR* chars = nullptr;
    text->GetValue(&chars);
    std::wstring s = chars;
    text->Release();
    value->Release();
    return s;
  }
  // Calls NAME with the arguments given as (type, display text, convention); the answer, the
  // result's display text and the arguments' texts after the call.
  KXRESULT Call(const wchar_t* name, std::vector<std::tuple<KXValueType, const wchar_t*, KXArgCallConvention>> args,
                std::wstring* result, std::vector<std::wstring>* after = nullptr) {
    std::vector<KXIValue*> values;
    std::vector<KXIArgument*> arguments;
    for (auto& [type, text, convention] : args) {
      KXIValue* v = nullptr;
      CreateKXIValue(type, session_, &v);
      v->SetFromDisplayText(text);
      KXIArgument* a = nullptr;
      CreateKXIArgument(v, convention, &a);
      values.push_back(v);
      arguments.push_back(a);
    }
    KXIString* n = nullptr;
    CreateKXIString(name, &n);
    KXIValue* answer = nullptr;
    KXIException* exception = nullptr;
    KXINDEX bad = 5;
    instance_->PreDoMethod();
    const KXRESULT hr =
        instance_->DoMethod(n, arguments.data(), static_cast<KXINDEX>(arguments.size()), &answer, &exception, &bad);
    instance_->PostDoMethod();
    EXPECT_EQ(bad, -1);
    if (FAILED(hr) && hr != KXCOM_ERR_NO_SUCH_METHOD && hr != KXCOM_ERR_TYPE_MISMATCH) {
      EXPECT_NE(exception, nullptr);
    }
    *result = L"-";
    if (answer) {
      KXIString* text = nullptr;
      answer->GetDisplayText(&text);
      const KXCHAR* chars = nullptr;
      text->GetValue(&chars);
      *result = chars;
      text->Release();
      answer->Release();
    }
    for (KXIValue* v : values) {
      KXIString* text = nullptr;
      v->GetDisplayText(&text);
      const KXCHAR* chars = nullptr;
      text->GetValue(&chars);
      if (after) after->push_back(chars);
      text->Release();
      v->Release();
    }
    for (KXIArgument* a : arguments) a->Release();
    if (exception) exception->Release();
    n->Release();
    return hr;
  }

  std::wstring library_, log_, script_;
  KXISession* session_ = nullptr;
  KXIInstance* instance_ = nullptr;
};

TEST_F(Instances, VariablesStartAtTheirInitialValues) {
  EXPECT_EQ(Property(L"is_origin"), L"base \"quoted\"");  // the ancestor's, first
  EXPECT_EQ(Property(L"IL_COUNT"), L"7");
  EXPECT_EQ(Property(L"il_other"), L"0");  // no initial value: the type's default
  EXPECT_EQ(Property(L"is_owner"), L"Ann");
  EXPECT_EQ(Property(L"idc_rate"), L"1.25");
  EXPECT_EQ(Property(L"ib_open"), L"true");
  EXPECT_EQ(Property(L"id_due"), L"2024-02-29");
  EXPECT_EQ(Property(L"il_grid"), L"{null,null,null,null,null,null}");
  EXPECT_EQ(Property(L"is_names"), L"{}");
  EXPECT_EQ(Property(L"il_secret"), L"9");
  EXPECT_EQ(Property(L"il_none"), L"<" + std::to_wstring(KXCOM_ERR_NO_SUCH_PROPERTY) + L">");
  KXIString* name = nullptr;
  instance_->GetObjectName(&name);
  const KXCHAR* text = nullptr;
  name->GetValue(&text);
  EXPECT_STREQ(text, L"n_order");
  name->Release();
}

TEST_F(Instances, PropertiesKeepWhatIsSetConvertedToTheirType) {
  KXIString* n = nullptr;
  CreateKXIString(L"il_count", &n);
  KXIValue* v = nullptr;
  CreateKXIValue(KXValueTypeString, session_, &v);
  v->SetFromDisplayText(L"41");
  EXPECT_EQ(instance_->SetProperty(n, v), KXRESULT_OK);
  EXPECT_EQ(Property(L"il_count"), L"41");
  v->SetFromDisplayText(L"many");
  EXPECT_EQ(instance_->SetProperty(n, v), KXCOM_ERR_TYPE_MISMATCH);
  EXPECT_EQ(Property(L"il_count"), L"41");
  EXPECT_EQ(instance_->SetProperty(n, nullptr), KXCOM_ERR_BAD_ARGUMENT);
  v->Release();
  n->Release();
  // Another instance has its own variables.
  KXIString* name = nullptr;
  CreateKXIString(L"n_order", &name);
  KXIInstance* second = nullptr;
  ASSERT_EQ(CreateKXIInstanceByName(name, session_, &second), KXRESULT_OK);
  name->SetValue(L"il_count");
  ASSERT_EQ(second->GetProperty(name, &v), KXRESULT_OK);
  KXLONG count = 0;
  v->GetValueAsLong(&count);
  EXPECT_EQ(count, 7);
  v->Release();
  second->Release();
  // A changed library gives the next instance the new declarations.
  std::wstring changed = kOrder;
  changed.replace(changed.find(L"il_count = 7"), 12, L"il_count = 700");
  KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_TRUE(KcLibPutEntry(lib, L"n_order.sru", changed.c_str(), static_cast<uint32_t>(changed.size() * 2), L""));
  KcLibClose(lib);
  name->SetValue(L"n_order");
  ASSERT_EQ(CreateKXIInstanceByName(name, session_, &second), KXRESULT_OK);
  name->SetValue(L"il_count");
  ASSERT_EQ(second->GetProperty(name, &v), KXRESULT_OK);
  v->GetValueAsLong(&count);
  EXPECT_EQ(count, 700);
  v->Release();
  second->Release();
  name->SetValue(L"n_absent");
  EXPECT_EQ(CreateKXIInstanceByName(name, session_, &second), KXCOM_ERR_CLASS_NOT_FOUND);
  EXPECT_EQ(second, nullptr);
  name->Release();
}

TEST_F(Instances, CallsAreCheckedLoggedAndAnsweredFromTheScript) {
  Script("return.OF_ADD=12\nref.of_find.2=99\nreturn.of_find=true\nfail.of_reset=0x80041234\n");
  std::wstring result;
  std::vector<std::wstring> after;
  using C = KXArgCallConvention;
  EXPECT_EQ(Call(L"of_add",
                 {{KXValueTypeLong, L"3", C::KXArgCallConventionByValue},
                  {KXValueTypeLong, L"4", C::KXArgCallConventionByValue}},
                 &result),
            KXRESULT_OK);
  EXPECT_EQ(result, L"12");
  EXPECT_EQ(Call(L"of_find",
                 {{KXValueTypeString, L"key one", C::KXArgCallConventionByValue},
                  {KXValueTypeLong, L"1", C::KXArgCallConventionByReference}},
                 &result, &after),
            KXRESULT_OK);
  EXPECT_EQ(result, L"true");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], L"99");  // the by-reference argument takes the script's value
  EXPECT_EQ(Call(L"of_reset", {}, &result), static_cast<KXRESULT>(0x80041234));
  // The wrong number of arguments, or a name the class does not have, is no call.
  EXPECT_EQ(Call(L"of_add", {{KXValueTypeLong, L"3", C::KXArgCallConventionByValue}}, &result),
            KXCOM_ERR_NO_SUCH_METHOD);
  EXPECT_EQ(Call(L"of_missing", {}, &result), KXCOM_ERR_NO_SUCH_METHOD);
  // A function without a script line answers its type's default; inherited ones are there.
  EXPECT_EQ(Call(L"of_base", {}, &result), KXRESULT_OK);
  EXPECT_EQ(result, L"0");
  EXPECT_EQ(Call(L"ue_refresh", {}, &result), KXRESULT_OK);
  EXPECT_EQ(result, L"-");
  EXPECT_EQ(kxsupport::ReadFileBytes(log_),
            "call n_order.of_add 3 4\ncall n_order.of_find key one 1\ncall n_order.of_reset\n"
            "call n_order.of_base\ncall n_order.ue_refresh\n");
  // A script value that does not fit the return type fails the call.
  Script("return.of_add=lots\n");
  EXPECT_EQ(Call(L"of_add",
                 {{KXValueTypeLong, L"3", C::KXArgCallConventionByValue},
                  {KXValueTypeLong, L"4", C::KXArgCallConventionByValue}},
                 &result),
            KXCOM_ERR_TYPE_MISMATCH);
}

TEST_F(Instances, TheLateBoundFaceCallsByName) {
  // The dispatch face comes from the converter (an instance going out as an object).
  IDispatch* dispatch = nullptr;
  {
    KXIValue* v = nullptr;
    CreateKXIValue(KXValueTypeInstance, session_, &v);
    v->SetValueFromInstance(instance_);
    KXIValue* holder = v;
    KXIInstance* back = nullptr;
    ASSERT_EQ(holder->GetValueAsInstance(&back), KXRESULT_OK);
    back->Release();
    v->Release();
  }
  typedef KXRESULT(__cdecl * ToDispatch)(void*, LPDISPATCH*, KXIInstance*);
  ToDispatch to = reinterpret_cast<ToDispatch>(KXCOM_InitConvertFnPtr(CONV_KXIINSTANCE_DSP));
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(to(nullptr, &dispatch, instance_), KXRESULT_OK);
  ASSERT_NE(dispatch, nullptr);
  Script("return.of_add=9\nref.of_find.2=5\n");
  auto id = [&](const wchar_t* name) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID d = 0;
    return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &d)) ? d : DISPID_UNKNOWN;
  };
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  V_VT(&args[1]) = VT_I4, V_I4(&args[1]) = 1;  // the first argument comes last
  V_VT(&args[0]) = VT_BSTR, V_BSTR(&args[0]) = SysAllocString(L"2");
  DISPPARAMS params = {args, nullptr, 2, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(dispatch->Invoke(id(L"OF_ADD"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(V_VT(&result), VT_I4);
  EXPECT_EQ(V_I4(&result), 9);
  VariantClear(&args[0]);
  // A by-reference argument gets the value back.
  LONG position = 1;
  V_VT(&args[0]) = VT_BYREF | VT_I4, V_I4REF(&args[0]) = &position;
  V_VT(&args[1]) = VT_BSTR, V_BSTR(&args[1]) = SysAllocString(L"k");
  EXPECT_EQ(dispatch->Invoke(id(L"of_find"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(position, 5);
  VariantClear(&args[1]);
  // Properties both ways.
  DISPID put = DISPID_PROPERTYPUT;
  V_VT(&args[0]) = VT_I4, V_I4(&args[0]) = 314;
  DISPPARAMS one = {args, &put, 1, 1};
  EXPECT_EQ(dispatch->Invoke(id(L"il_count"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr),
            S_OK);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VariantClear(&result);
  EXPECT_EQ(dispatch->Invoke(id(L"il_count"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(V_I4(&result), 314);
  EXPECT_EQ(id(L"nothing"), DISPID_UNKNOWN);
  EXPECT_EQ(dispatch->Invoke(id(L"of_add"), IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  VariantClear(&result);
  // The face comes back in as the instance it was made for.
  typedef KXRESULT(__cdecl * ToInstance)(void*, KXIInstance**, LPDISPATCH);
  ToInstance back = reinterpret_cast<ToInstance>(KXCOM_InitConvertFnPtr(CONV_DSP_KXIINSTANCE));
  KXIInstance* same = nullptr;
  ASSERT_EQ(back(nullptr, &same, dispatch), KXRESULT_OK);
  EXPECT_EQ(same, instance_);
  same->Release();
  dispatch->Release();

  // Another's object comes in as an instance that calls it by name, and goes out as itself.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CLSID clsid{};
  IDispatch* dictionary = nullptr;
  ASSERT_EQ(CLSIDFromProgID(L"Scripting.Dictionary", &clsid), S_OK);
  ASSERT_EQ(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dictionary)),
      S_OK);
  KXIInstance* foreign = nullptr;
  ASSERT_EQ(back(nullptr, &foreign, dictionary), KXRESULT_OK);
  KXIString* name = nullptr;
  CreateKXIString(L"Add", &name);
  KXIValue* values[2] = {nullptr, nullptr};
  KXIArgument* arguments[2] = {nullptr, nullptr};
  CreateKXIValue(KXValueTypeString, nullptr, &values[0]);
  values[0]->SetFromDisplayText(L"key");
  CreateKXIValue(KXValueTypeLong, nullptr, &values[1]);
  values[1]->SetFromDisplayText(L"5");
  for (int i = 0; i < 2; ++i) CreateKXIArgument(values[i], KXArgCallConventionByValue, &arguments[i]);
  KXIValue* answer = nullptr;
  KXIException* exception = nullptr;
  KXINDEX bad = 0;
  EXPECT_EQ(foreign->DoMethod(name, arguments, 2, &answer, &exception, &bad), KXRESULT_OK);
  name->SetValue(L"Count");
  KXIValue* count = nullptr;
  ASSERT_EQ(foreign->GetProperty(name, &count), KXRESULT_OK);
  KXLONG n = 0;
  count->GetValueAsLong(&n);
  EXPECT_EQ(n, 1);
  count->Release();
  name->SetValue(L"NoSuchName");
  EXPECT_EQ(foreign->GetProperty(name, &count), KXCOM_ERR_NO_SUCH_PROPERTY);
  LPDISPATCH out = nullptr;
  ASSERT_EQ(to(nullptr, &out, foreign), KXRESULT_OK);
  EXPECT_EQ(out, dictionary);
  out->Release();
  for (int i = 0; i < 2; ++i) arguments[i]->Release(), values[i]->Release();
  if (answer) answer->Release();
  name->Release();
  foreign->Release();
  dictionary->Release();
}

TEST_F(Instances, DamagedSourcesGiveAClassOrNoneAndNeverCrash) {
  // The source is the server's own file's: cut, doubled, shuffled and overwritten, it gives an
  // instance of what it still declares or no class, and calls on that instance answer.
  std::mt19937 random(20270103);
  const std::wstring source = kOrder;
  static const wchar_t* kPieces[] = {L"(",
                                     L")",
                                     L"[",
                                     L"]",
                                     L",",
                                     L"=",
                                     L"\"",
                                     L"~",
                                     L"ref ",
                                     L"end ",
                                     L"\r\n",
                                     L"type variables",
                                     L"forward prototypes",
                                     L"global type n_order from ",
                                     L"//",
                                     L"1 to ",
                                     L"public function ",
                                     L"{",
                                     L"9999999999999999999"};
  int made = 0;
  for (int round = 0; round < 250; ++round) {
    std::wstring text = source;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.erase(at, random() % 40);
          break;
        case 1:
          text.insert(at, kPieces[random() % (sizeof kPieces / sizeof kPieces[0])]);
          break;
        case 2:
          text[at] = static_cast<wchar_t>(random() % 0x3000);
          break;
        default:
          text.insert(at, text.substr(random() % text.size(), random() % 60));
          break;
      }
    }
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_TRUE(KcLibPutEntry(lib, L"n_order.sru", text.data(), static_cast<uint32_t>(text.size() * 2), L""));
    KcLibClose(lib);
    KXIString* name = nullptr;
    CreateKXIString(L"n_order", &name);
    KXIInstance* instance = nullptr;
    const KXRESULT hr = CreateKXIInstanceByName(name, session_, &instance);
    EXPECT_TRUE(hr == KXRESULT_OK || hr == KXCOM_ERR_CLASS_NOT_FOUND) << std::hex << hr;
    if (instance) {
      ++made;
      name->SetValue(L"of_add");
      KXIValue* answer = nullptr;
      KXIException* exception = nullptr;
      KXINDEX bad = 0;
      const KXRESULT call = instance->DoMethod(name, nullptr, 0, &answer, &exception, &bad);
      EXPECT_TRUE(call == KXRESULT_OK || call == KXCOM_ERR_NO_SUCH_METHOD) << std::hex << call;
      if (answer) answer->Release();
      if (exception) exception->Release();
      name->SetValue(L"il_count");
      KXIValue* value = nullptr;
      if (SUCCEEDED(instance->GetProperty(name, &value))) value->Release();
      instance->Release();
    }
    name->Release();
  }
  EXPECT_GT(made, 0);
}

}  // namespace
