// The IDE context as outside libraries reach it (KX_GetContext) and its publisher: every
// subscriber but the sender hears a notice in the order they subscribed until one answers
// nonzero, subscriptions hold a reference until dropped, and the host hears each publish.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxpublisher.h"
#include "kxsystem.h"

namespace {

struct Heard {
  std::vector<std::wstring> lines;
};

class Subscriber final : public IKX_Subscriber {
 public:
  Subscriber(const wchar_t* name, Heard* heard, int32_t answer = 0) : name_(name), heard_(heard), answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP OnNotify(uint32_t code, const wchar_t* text, int32_t* result) override {
    wchar_t line[64];
    swprintf(line, 64, L"%ls 0x%08x ", name_, code);
    heard_->lines.push_back(line + std::wstring(text ? text : L"null"));
    if (onNotify) onNotify();
    if (result && answer_) *result = answer_;
    return S_OK;
  }
  STDMETHODIMP Reserved4(void*) override { return S_OK; }
  ULONG references = 1;
  void (*onNotify)() = nullptr;

 private:
  const wchar_t* name_;
  Heard* heard_;
  int32_t answer_;
};

std::vector<std::wstring> g_events;

void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event != KXS_EVENT_PUBLISH) return;
  wchar_t line[64];
  swprintf(line, 64, L"publish 0x%08x ", code);
  g_events.push_back(line + std::wstring(text2 ? text2 : L"null"));
}

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    KxsHostSetListener(Listen, nullptr);
    ISyServiceProvider* context = KX_GetContext();
    ASSERT_EQ(context, SyGetIdeContext()->services);
    ASSERT_EQ(S_OK, context->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_)));
  }
  void TearDown() override {
    if (publisher_) publisher_->Release();
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
  }
  IKX_Publisher* publisher_ = nullptr;
};

TEST_F(PublisherTest, EverySubscriberButTheSenderHearsUntilOneAnswers) {
  Heard heard;
  Subscriber first(L"first", &heard), second(L"second", &heard, 7), third(L"third", &heard);
  ASSERT_EQ(S_OK, publisher_->Subscribe(&first));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&second));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&third));
  EXPECT_EQ(S_FALSE, publisher_->Subscribe(&first));
  EXPECT_EQ(E_INVALIDARG, publisher_->Subscribe(nullptr));
  EXPECT_EQ(2u, first.references);
  int32_t count = 0;
  EXPECT_EQ(S_OK, publisher_->GetSubscriberCount(&count));
  EXPECT_EQ(3, count);

  struct Case {
    IUnknown* sender;
    uint32_t code;
    const wchar_t* text;
    int32_t result;
    std::vector<std::wstring> heard;
  };
  const Case cases[] = {
      // The second answers 7: the third does not hear it.
      {nullptr, 0x70000063, nullptr, 7, {L"first 0x70000063 null", L"second 0x70000063 null"}},
      // The sender does not hear its own notice; the one that answers is then skipped.
      {&second, 0x10, L"text", 0, {L"first 0x00000010 text", L"third 0x00000010 text"}},
      {&first, 0x80000000, L"", 7, {L"second 0x80000000 "}},
  };
  for (const Case& c : cases) {
    heard.lines.clear();
    int32_t result = -1;
    EXPECT_EQ(S_OK, publisher_->PublishEx(c.sender, c.code, c.text, &result));
    EXPECT_EQ(c.result, result) << c.code;
    EXPECT_EQ(c.heard, heard.lines) << c.code;
  }
  // Without a result the answer still ends the publishing.
  heard.lines.clear();
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 1, nullptr, nullptr));
  EXPECT_EQ(2u, heard.lines.size());
  EXPECT_EQ((std::vector<std::wstring>{L"publish 0x70000063 null", L"publish 0x00000010 text", L"publish 0x80000000 ",
                                       L"publish 0x00000001 null"}),
            g_events);

  EXPECT_EQ(S_OK, publisher_->Unsubscribe(&second));
  EXPECT_EQ(S_FALSE, publisher_->Unsubscribe(&second));
  EXPECT_EQ(1u, second.references);
  heard.lines.clear();
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 2, nullptr, nullptr));
  EXPECT_EQ((std::vector<std::wstring>{L"first 0x00000002 null", L"third 0x00000002 null"}), heard.lines);

  // The context's end drops the subscriptions' references.
  publisher_->Release();
  publisher_ = nullptr;
  KxsHostDestroy();
  EXPECT_EQ(1u, first.references);
  EXPECT_EQ(1u, third.references);
}

IKX_Publisher* g_publisher = nullptr;
Subscriber* g_leaving = nullptr;

TEST_F(PublisherTest, ASubscriberMayDropItselfWhileItHears) {
  Heard heard;
  Subscriber leaving(L"leaving", &heard), staying(L"staying", &heard);
  g_publisher = publisher_;
  g_leaving = &leaving;
  leaving.onNotify = [] { g_publisher->Unsubscribe(g_leaving); };
  ASSERT_EQ(S_OK, publisher_->Subscribe(&leaving));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&staying));
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 3, nullptr, nullptr));
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 4, nullptr, nullptr));
  EXPECT_EQ(
      (std::vector<std::wstring>{L"leaving 0x00000003 null", L"staying 0x00000003 null", L"staying 0x00000004 null"}),
      heard.lines);
  EXPECT_EQ(1u, leaving.references);
  EXPECT_EQ(S_OK, publisher_->Unsubscribe(&staying));
}

}  // namespace
