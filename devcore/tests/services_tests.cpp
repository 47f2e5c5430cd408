// The development core's service objects and plain functions through its exports: the
// publisher's broadcast rules, the idle manager's turns, managed-assembly entries, the
// password scrambling pair, and readers fed with damaged input.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsupport/temp.h"

namespace {

// A subscriber that records what it hears in a shared log and may answer.
class Subscriber final : public IKX_Subscriber {
 public:
  Subscriber(char name, std::string* log, int32_t answer = 0) : name_(name), log_(log), answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t* answer) override {
    *log_ += name_ + std::to_string(code) + " ";
    if (answer && answer_) *answer = answer_;
    if (onNotify) onNotify();
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t value) override {
    *log_ += name_ + std::string("p") + std::to_string(value) + " ";
    return S_OK;
  }
  std::function<void()> onNotify;
  ULONG references_ = 1;

 private:
  char name_;
  std::string* log_;
  int32_t answer_;
};

class Request final : public IKX_IdleRequest {
 public:
  Request(const char* name, std::string* log) : name_(name), log_(log) {}
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP OnIdle() override {
    *log_ += name_ + std::string(" ");
    if (onRun) onRun();
    return S_OK;
  }
  std::function<void()> onRun;
  ULONG references_ = 1;

 private:
  const char* name_;
  std::string* log_;
};

}  // namespace

TEST(PublisherTest, BroadcastRules) {
  IKX_Publisher* publisher = nullptr;
  ASSERT_EQ(KX_CreatePublisher(&publisher), S_OK);
  int32_t answer = 5;
  EXPECT_EQ(publisher->PublishEx(nullptr, 1, nullptr, &answer), S_OK);
  EXPECT_EQ(answer, 0);

  std::string log;
  Subscriber s1('a', &log), s2('b', &log, 1), s3('c', &log);
  for (Subscriber* s : {&s1, &s2, &s3}) ASSERT_EQ(publisher->Subscribe(s), S_OK);
  struct Case {
    IKX_Subscriber* sender;
    bool withAnswer;
    std::string heard;
    int32_t answer;
  } cases[] = {
      {nullptr, true, "a9 b9 ", 1},
      {&s2, true, "a9 c9 ", 0},
      {nullptr, false, "a9 b9 c9 ", 0},
      {&s1, false, "b9 c9 ", 0},
  };
  for (const Case& c : cases) {
    log.clear();
    answer = 0;
    EXPECT_EQ(publisher->PublishEx(c.sender, 9, nullptr, c.withAnswer ? &answer : nullptr), S_OK);
    EXPECT_EQ(log, c.heard);
    EXPECT_EQ(answer, c.answer);
  }
  log.clear();
  EXPECT_EQ(publisher->Publish(7), S_OK);
  EXPECT_EQ(log, "ap7 bp7 cp7 ");

  // A subscriber that unsubscribes the next one during a broadcast: that one still
  // hears this broadcast (it was held for the walk), not the next.
  s1.onNotify = [&] { publisher->Unsubscribe(&s3); };
  log.clear();
  publisher->PublishEx(nullptr, 2, nullptr, nullptr);
  EXPECT_EQ(log, "a2 b2 c2 ");
  s1.onNotify = nullptr;
  log.clear();
  publisher->PublishEx(nullptr, 3, nullptr, nullptr);
  EXPECT_EQ(log, "a3 b3 ");
  EXPECT_EQ(s3.references_, 1u);

  // A broadcast from inside a broadcast walks the members on its own.
  bool nested = false;
  s2.onNotify = [&] {
    if (nested) return;
    nested = true;
    publisher->PublishEx(nullptr, 4, nullptr, nullptr);
  };
  log.clear();
  publisher->PublishEx(nullptr, 5, nullptr, nullptr);
  EXPECT_EQ(log, "a5 b5 a4 b4 ");
  s2.onNotify = nullptr;
  EXPECT_EQ(publisher->Release(), 0u);
  EXPECT_EQ(s1.references_, 1u);
  EXPECT_EQ(s2.references_, 1u);
}

TEST(IdleManagerTest, TurnsAndRemoval) {
  IKX_IdleManager* manager = nullptr;
  ASSERT_EQ(KX_CreateIdleManager(&manager), S_OK);
  EXPECT_EQ(manager->DoIdle(0), E_FAIL);
  std::string log;
  Request r1("R1", &log), r2("R2", &log), s1("S1", &log), s2("S2", &log);
  manager->AddRequest(&r1);
  manager->AddRequest(&r2);
  manager->AddRecurringRequest(&s1);
  manager->AddRecurringRequest(&s2);
  std::vector<HRESULT> results;
  for (uint32_t turn : {0u, 1u, 2u, 3u, 4u, 0u}) results.push_back(manager->DoIdle(turn));
  EXPECT_EQ(log, "R1 R2 S1 S2 S1 ");
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK, E_FAIL, S_OK}));
  EXPECT_EQ(r1.references_, 1u);

  // S1 is in the done list now: removed there, it is not restored at turn 0.
  EXPECT_EQ(manager->RemoveRequest(&s1), S_OK);
  EXPECT_EQ(manager->RemoveRequest(&s1), E_FAIL);
  log.clear();
  manager->DoIdle(0);  // S2
  EXPECT_EQ(manager->DoIdle(1), E_FAIL);
  manager->DoIdle(0);
  EXPECT_EQ(log, "S2 S2 ");

  // A one-shot request that adds itself again runs once more in a later turn.
  log.clear();
  r1.onRun = [&] {
    r1.onRun = nullptr;
    manager->AddRequest(&r1);
  };
  manager->AddRequest(&r1);
  manager->DoIdle(1);
  manager->DoIdle(2);
  EXPECT_EQ(log, "R1 R1 ");
  EXPECT_EQ(manager->Release(), 0u);
  for (Request* r : {&r1, &r2, &s1, &s2}) EXPECT_EQ(r->references_, 1u);
}

TEST(AssemblyEntryTest, FormatAndDeFormat) {
  KCPOOL pool = KcPoolCreate(0);
  wchar_t* entry = kxdv_DNAEntryFormat(pool, L"abcdefghij", L"");
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry, L"10&abcdefghij&");
  wchar_t name[261], rest[261];
  struct Case {
    std::wstring entry;
    int result;
    const wchar_t* name;
    const wchar_t* rest;
  } cases[] = {
      {L"3&abc&the rest", 1, L"abc", L"the rest"},
      {L"10&abcdefghij&", 1, L"abcdefghij", L""},
      {L"0&&r", 1, L"", L"r"},
      {L"3&abc", 1, L"abc", L""},
      {L"261&" + std::wstring(261, L'x') + L"&r", 0, nullptr, nullptr},
      {L"260&" + std::wstring(260, L'x') + L"&r", 1, nullptr, L"r"},
      {L"no ampersand", 0, nullptr, nullptr},
      {L"5&abc", 0, nullptr, nullptr},
      {L"x&abc&", 0, nullptr, nullptr},
      {L"3&abc&" + std::wstring(300, L'r'), 1, L"abc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()).substr(0, 40));
    EXPECT_EQ(kxdv_DNAEntryDeFormat(c.entry.c_str(), name, rest), c.result);
    if (c.result && c.name) {
      EXPECT_STREQ(name, c.name);
    }
    if (c.result && c.rest) {
      EXPECT_STREQ(rest, c.rest);
    }
    if (c.result) {
      EXPECT_LE(wcslen(rest), 260u);
    }
  }
  EXPECT_EQ(kxdv_DNAEntryDeFormat(nullptr, name, rest), 0);
  KcPoolDestroy(pool);
}

// Random entries, including ones whose length promises more than follows: never a
// read beyond the text (the checked heap would see it), never more than 260 out.
TEST(AssemblyEntryTest, FuzzedEntriesNeverOverread) {
  std::mt19937 random(49);
  const wchar_t alphabet[] = L"0123456789&&&ab\u00e9\xD83D";
  for (int i = 0; i < 20000; ++i) {
    const size_t length = random() % 24;
    auto* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t)));
    for (size_t k = 0; k < length; ++k) text[k] = alphabet[random() % (sizeof alphabet / sizeof(wchar_t) - 1)];
    text[length] = L'\0';
    wchar_t name[261], rest[261];
    if (kxdv_DNAEntryDeFormat(text, name, rest)) {
      EXPECT_LE(wcslen(name), length);
      EXPECT_LE(wcslen(rest), length);
    }
    HeapFree(GetProcessHeap(), 0, text);
  }
}

namespace {

typedef int(__stdcall* ScriptFn)(RtCallContext*, int);

std::wstring Scramble(const char* function, const std::wstring& text) {
  HMODULE module = GetModuleHandleW(L"kxdevcore.dll");
  auto fn = reinterpret_cast<ScriptFn>(reinterpret_cast<void*>(GetProcAddress(module, function)));
  EXPECT_NE(fn, nullptr);
  RtCallContext* call = RtCallCreate(nullptr);
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_STRING;
  arg->info = RT_INFO_STRING;
  arg->value.text = RtCallStrDup(call, text.c_str());
  RtValue* ref = RtCallPushArg(call, 1);
  ref->type = RT_T_STRING;
  ref->info = RT_INFO_STRING;
  fn(call, 2);
  std::wstring out = ref->value.text ? ref->value.text : L"<null>";
  RtCallDestroy(call);
  return out;
}

}  // namespace

// Decoding gives back what encoding changed, for every character of the basic plane
// and for texts longer than the table; the text is cut at 255 characters.
TEST(PasswordTest, DecodeInvertsEncode) {
  std::vector<std::wstring> texts = {L"", L"abc", L"\u00ff\u00fe\u00fd", L"secret password 123", L"\u0100\uFFFF\u4e2d"};
  std::wstring all;
  for (unsigned c = 1; c < 0x10000; c += 37) all += static_cast<wchar_t>(c);
  for (size_t i = 0; i < all.size(); i += 200) texts.push_back(all.substr(i, 200));
  for (const std::wstring& text : texts) {
    const std::wstring encoded = Scramble("kxdv_encode_password", text);
    if (!text.empty()) {
      EXPECT_NE(encoded, text);
    }
    EXPECT_EQ(Scramble("kxdv_decode_password", encoded), text);
  }
  EXPECT_EQ(Scramble("kxdv_encode_password", std::wstring(300, L'a')).size(), 255u);
  for (wchar_t c = 0xF8; c <= 0xFF; ++c)
    EXPECT_LE(static_cast<unsigned>(Scramble("kxdv_encode_password", std::wstring(1, c))[0]), 255u);
}

// Application information entries of every length and random bytes read without a
// fault: only the entry's two sizes with the contents the IDE writes are taken; any
// other answers the damage with the default record.
TEST(AppInfoTest, DamagedEntriesReadSafely) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxdvsvc", L"fuzz.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
  std::mt19937 random(7);
  KCPOOL pool = KcPoolCreate(0);
  for (uint32_t size : {0u, 1u, 321u, 322u, 337u, 626u, 1000u, 1657u, 1658u, 1659u, 4000u}) {
    std::vector<unsigned char> bytes(size);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, L"app.pra", KC_LIB_READWRITE, nullptr), 0);
    if (size) {
      ASSERT_EQ(KcLibEntryWrite(lib, bytes.data(), size), static_cast<int>(size));
    }
    ASSERT_EQ(KcLibEntryClose(lib), 0);
    KcLibClose(lib);
    KxAppInfo record{};
    SCOPED_TRACE(size);
    EXPECT_EQ(ProfileReadAppInfoEx(pool, L"app", path.c_str(), &record), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
    EXPECT_STREQ(record.icon, L"");
    for (const KxFontRecord& font : record.fonts) {
      EXPECT_STREQ(font.face, L"Tahoma");
      EXPECT_LT(font.height, 0);
      EXPECT_EQ(font.weight, 400u);
    }
    EXPECT_EQ(record.value1, 0x02000000u);
    for (unsigned char b : record.block) ASSERT_EQ(b, 0);
  }
  // Both forms the IDE writes read back as written: the older one with a zero block.
  for (uint32_t size : {626u, 1658u}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char> bytes(size, 0);
    const std::wstring icon = L"app.ico";
    memcpy(bytes.data(), icon.c_str(), icon.size() * 2);
    for (int f = 0; f < 4; ++f) {
      KxFontRecord font{};
      font.height = static_cast<int16_t>(-9 - f);
      font.weight = 700;
      wcscpy(font.face, L"Arial");
      memcpy(bytes.data() + 322 + 74 * f, &font, sizeof font);
    }
    for (uint32_t at = 626; at < size; ++at) bytes[at] = static_cast<unsigned char>(at);
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, L"app.pra", KC_LIB_READWRITE, nullptr), 0);
    ASSERT_EQ(KcLibEntryWrite(lib, bytes.data(), size), static_cast<int>(size));
    ASSERT_EQ(KcLibEntryClose(lib), 0);
    KcLibClose(lib);
    KxAppInfo record{};
    EXPECT_EQ(ProfileReadAppInfoEx(pool, L"app", path.c_str(), &record), 0);
    EXPECT_STREQ(record.icon, L"app.ico");
    EXPECT_EQ(record.fonts[3].height, -12);
    EXPECT_STREQ(record.fonts[3].face, L"Arial");
    if (size == 1658) EXPECT_EQ(memcmp(record.block, bytes.data() + 626, 1032), 0);
    else
      for (unsigned char b : record.block) ASSERT_EQ(b, 0);
  }
  KcPoolDestroy(pool);
  DeleteFileW(path.c_str());
}

void CALLBACK Quiet(void*, int, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t*) {}

// Library-list texts of random items never fault the installer; what it installs is
// every non-empty trimmed item that names a file.
TEST(LibListTest, FuzzedListsInstallSafely) {
  SyIdeContext* context = KxsHostCreate(0x10000);
  ASSERT_NE(context, nullptr);
  KxsHostSetListener(Quiet, nullptr);
  const std::wstring ini = kxsupport::FreshTempPath(L"kxdvsvc", L"fuzz.ini");
  KxsHostSetSettingsFile(ini.c_str());
  std::mt19937 random(11);
  const wchar_t pieces[][12] = {L";", L" ", L"C:\\a.kxl", L"\t", L"|", L"\"", L"b", L";;", L"\\", L"\u00e9"};
  for (int i = 0; i < 300; ++i) {
    std::wstring list;
    const int n = random() % 12;
    for (int k = 0; k < n; ++k) list += pieces[random() % 10];
    if (random() % 20 == 0) list += std::wstring(400, L'x');
    ProfileSetLibList(context, L"C:\\a.kxl", L"app", list.c_str(), random() % 2);
  }
  KxsHostDestroy();
  DeleteFileW(ini.c_str());
}

namespace {

LRESULT CALLBACK LockingPainter(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == 0x0448 && l) {
    *reinterpret_cast<uint32_t*>(l) = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(SyGetIdeContext()));
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

// A painter window of the frame that answers with the IDE context holds the target.
TEST(TargetLockTest, PainterAnswerLocksTheTarget) {
  SyIdeContext* context = KxsHostCreate(0);
  ASSERT_NE(context, nullptr);
  auto call = [] {
    auto fn = reinterpret_cast<ScriptFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kxdevcore.dll"), "kxdv_istargetlocked")));
    RtCallContext* c = RtCallCreate(nullptr);
    fn(c, 0);
    const int32_t value = RtCallResult(c) ? RtCallResult(c)->value.number : -1;
    RtCallDestroy(c);
    return value;
  };
  HWND plain =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, context->clientWindow, nullptr, nullptr, nullptr);
  EXPECT_EQ(call(), 0);
  WNDCLASSW wc{};
  wc.lpfnWndProc = LockingPainter;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KxdvLockingPainter";
  RegisterClassW(&wc);
  HWND locking = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 0, 0, 10, 10, context->clientWindow, nullptr,
                                 wc.hInstance, nullptr);
  EXPECT_EQ(call(), 1);
  DestroyWindow(locking);
  DestroyWindow(plain);
  KxsHostDestroy();
}
