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

using Lines = std::vector<std::wstring>;

class Subscriber final : public IKX_Subscriber {
 public:
  Subscriber(const wchar_t* name, Lines* heard, int32_t answer = 0) : name_(name), heard_(heard), answer_(answer) {}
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
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    wchar_t line[64];
    swprintf(line, 64, L"%ls 0x%08x ", name_, code);
    const wchar_t* text = static_cast<const wchar_t*>(data);
    heard_->push_back(line + std::wstring(text ? text : L"null"));
    if (onNotify) onNotify();
    if (answer && answer_) *answer = answer_;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t value) override {
    heard_->push_back(std::wstring(name_) + L" value " + std::to_wstring(value));
    return S_OK;
  }
  ULONG references = 1;
  void (*onNotify)() = nullptr;

 private:
  const wchar_t* name_;
  Lines* heard_;
  int32_t answer_;
};

Lines g_events;

void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t*) {
  wchar_t line[64];
  swprintf(line, 64, L"publish 0x%08x", code);
  if (event == KXS_EVENT_PUBLISH) g_events.push_back(line);
}

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    KxsHostSetListener(Listen, nullptr);
    ISyServiceProvider* context = KX_GetContext();
    ASSERT_EQ(context, SyGetIdeContext()->services);
    ASSERT_EQ(S_OK, context->QueryService(SID_IKX_Publisher, reinterpret_cast<void**>(&publisher_)));
    // The same object under its interface id.
    IKX_Publisher* same = nullptr;
    ASSERT_EQ(S_OK, context->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&same)));
    EXPECT_EQ(publisher_, same);
    same->Release();
  }
  void TearDown() override {
    if (publisher_) publisher_->Release();
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
  }
  IKX_Publisher* publisher_ = nullptr;
};

TEST_F(PublisherTest, EverySubscriberButTheSenderHearsUntilOneAnswers) {
  Lines heard;
  Subscriber first(L"first", &heard), second(L"second", &heard, 7), third(L"third", &heard);
  ASSERT_EQ(S_OK, publisher_->Subscribe(&first));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&second));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&third));
  EXPECT_EQ(S_FALSE, publisher_->Subscribe(&first));
  EXPECT_EQ(E_INVALIDARG, publisher_->Subscribe(nullptr));
  EXPECT_EQ(2u, first.references);

  struct Case {
    IKX_Subscriber* sender;
    uint32_t code;
    const wchar_t* text;
    int32_t result;
    Lines heard;
  };
  const Case cases[] = {
      // The second answers 7: the third does not hear it.
      {nullptr, 0x70000063, nullptr, 7, {L"first 0x70000063 null", L"second 0x70000063 null"}},
      // The sender does not hear its own notice.
      {&second, 0x10, L"text", 0, {L"first 0x00000010 text", L"third 0x00000010 text"}},
      {&first, 0x80000000, L"", 7, {L"second 0x80000000 "}},
  };
  for (const Case& c : cases) {
    heard.clear();
    int32_t result = -1;
    EXPECT_EQ(S_OK, publisher_->PublishEx(c.sender, c.code, const_cast<wchar_t*>(c.text), &result));
    EXPECT_EQ(c.result, result) << c.code;
    EXPECT_EQ(c.heard, heard) << c.code;
  }
  // Without a result the answer still ends the publishing.
  heard.clear();
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 1, nullptr, nullptr));
  EXPECT_EQ(2u, heard.size());
  EXPECT_EQ((Lines{L"publish 0x70000063", L"publish 0x00000010", L"publish 0x80000000", L"publish 0x00000001"}),
            g_events);
  // Publish reaches every subscriber.
  heard.clear();
  EXPECT_EQ(S_OK, publisher_->Publish(9));
  EXPECT_EQ((Lines{L"first value 9", L"second value 9", L"third value 9"}), heard);

  EXPECT_EQ(S_OK, publisher_->Unsubscribe(&second));
  EXPECT_EQ(S_FALSE, publisher_->Unsubscribe(&second));
  EXPECT_EQ(1u, second.references);
  heard.clear();
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 2, nullptr, nullptr));
  EXPECT_EQ((Lines{L"first 0x00000002 null", L"third 0x00000002 null"}), heard);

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
  Lines heard;
  Subscriber leaving(L"leaving", &heard), staying(L"staying", &heard);
  g_publisher = publisher_;
  g_leaving = &leaving;
  leaving.onNotify = [] { g_publisher->Unsubscribe(g_leaving); };
  ASSERT_EQ(S_OK, publisher_->Subscribe(&leaving));
  ASSERT_EQ(S_OK, publisher_->Subscribe(&staying));
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 3, nullptr, nullptr));
  EXPECT_EQ(S_OK, publisher_->PublishEx(nullptr, 4, nullptr, nullptr));
  EXPECT_EQ((Lines{L"leaving 0x00000003 null", L"staying 0x00000003 null", L"staying 0x00000004 null"}), heard);
  EXPECT_EQ(1u, leaving.references);
  EXPECT_EQ(S_OK, publisher_->Unsubscribe(&staying));
}

}  // namespace
