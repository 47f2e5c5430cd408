// kxsystem's host API and the IDE services it offers: the service provider, the
// notification service, message boxes with queued answers, status texts and the
// per-user registry settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxhostservices.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_events;

void CALLBACK Record(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t* text1,
                     const wchar_t* text2) {
  g_events.push_back(std::to_wstring(event) + L":" + std::to_wstring(code) + L":" + std::to_wstring(w) + L":" +
                     (text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

class Listener final : public ISyNotifyListener {
 public:
  explicit Listener(int32_t answer) : answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP OnNotify(IUnknown*, uint32_t, void*, int32_t* answer) override {
    ++heard;
    if (answer) *answer = answer_;
    return S_OK;
  }
  ULONG references = 1;
  int heard = 0;

 private:
  int32_t answer_;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    root_ = L"Software\\KxsystemHostTest\\" + std::to_wstring(GetCurrentProcessId());
    KxsHostSetRegistryRoot(root_.c_str());
    KxsHostSetListener(Record, nullptr);
    g_events.clear();
  }
  void TearDown() override {
    KxsHostDestroy();
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  SyIdeContext* context_ = nullptr;
  std::wstring root_;
};

}  // namespace

TEST_F(HostTest, ContextAndServiceProvider) {
  EXPECT_EQ(SyGetIdeContext(), context_);
  EXPECT_NE(context_->session, nullptr);
  EXPECT_NE(context_->pool, nullptr);
  EXPECT_TRUE(IsWindow(context_->mainWindow));
  const IID id = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  Listener object(0);
  IUnknown* found = nullptr;
  EXPECT_EQ(context_->services->QueryService(id, reinterpret_cast<void**>(&found)), E_NOINTERFACE);
  EXPECT_EQ(context_->services->RegisterService(id, &object), S_OK);
  EXPECT_EQ(context_->services->QueryService(id, reinterpret_cast<void**>(&found)), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(&object));
  found->Release();
  EXPECT_EQ(context_->services->RevokeService(id), S_OK);
  EXPECT_EQ(context_->services->RevokeService(id), S_FALSE);
  EXPECT_EQ(object.references, 1u);
  // The stores: 0-3 and the "Stores\xx" ones always, the application's only once bound.
  for (int store = 0; store < 16; ++store) {
    IID storeId;
    ASSERT_TRUE(SyStoreInterfaceId(store, &storeId));
    ISySettingsKey* key = nullptr;
    const HRESULT hr = context_->services->QueryService(storeId, reinterpret_cast<void**>(&key));
    const bool bound = !(store == 4 || store == 5 || store == 8 || store == 9 || store == 14 || store == 15);
    EXPECT_EQ(SUCCEEDED(hr), bound) << store;
    if (key) key->Release();
  }
  IID none;
  EXPECT_FALSE(SyStoreInterfaceId(16, &none));
  EXPECT_FALSE(SyStoreInterfaceId(-1, &none));
}

// The notification service reports to the host, skips the sender and stops at the
// first listener that answers.
TEST_F(HostTest, NotificationsStopAtTheFirstAnswer) {
  ISyNotify* notify = nullptr;
  ASSERT_EQ(context_->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify)), S_OK);
  Listener a(0), b(1), c(0);
  for (Listener* l : {&a, &b, &c}) notify->AddListener(l);
  int32_t answer = 7;
  notify->Broadcast(nullptr, 0x70000053, nullptr, &answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(a.heard + b.heard * 10 + c.heard * 100, 11);
  notify->Broadcast(&b, 0x70000053, nullptr, &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(a.heard + b.heard * 10 + c.heard * 100, 112);
  EXPECT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], std::to_wstring(KXS_EVENT_NOTIFY) + L":" + std::to_wstring(0x70000053u) + L":0:|");
  for (Listener* l : {&a, &b, &c}) EXPECT_EQ(notify->RemoveListener(l), S_OK);
  EXPECT_EQ(notify->RemoveListener(&a), S_FALSE);
  EXPECT_EQ(a.references, 1u);
  notify->Release();
}

TEST_F(HostTest, BoxesTakeQueuedAnswersThenTheirDefault) {
  struct Case {
    UINT style;
    int queued;  // 0: none
    int answer;
  } cases[] = {{MB_OK, 0, IDOK},
               {MB_YESNO, 0, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
               {MB_YESNO, IDNO, IDNO},
               {MB_OKCANCEL, 0, IDOK},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
               {MB_RETRYCANCEL, 0, IDRETRY}};
  for (const Case& c : cases) {
    if (c.queued) KxsHostQueueAnswer(c.queued);
    EXPECT_EQ(SyMessageBoxText(context_, nullptr, L"Cap", L"Text", c.style), c.answer) << c.style;
  }
  EXPECT_EQ(g_events.back(), std::to_wstring(KXS_EVENT_BOX) + L":" + std::to_wstring(MB_RETRYCANCEL) + L":0:Cap|Text");
  // Status texts reach the host only when asked for.
  SyStatusText(context_, GetModuleHandleW(L"kxsystem.dll"), 1, 0);
  const size_t before = g_events.size();
  KxsHostReportStatus(1);
  SyStatusText(context_, nullptr, 150, SY_STATUS_ERROR);
  EXPECT_EQ(g_events.size(), before + 1);
  KxsHostReportStatus(0);
}

TEST_F(HostTest, RegistrySettings) {
  wchar_t buffer[2048];
  EXPECT_LT(SyRegGetString(context_, L"Layout", L"Report", nullptr, buffer, 2048), 1);
  EXPECT_EQ(SyRegGetString(context_, L"Layout", L"Report", L"dflt", buffer, 2048), 4);
  EXPECT_STREQ(buffer, L"dflt");
  EXPECT_EQ(SyRegSetValue(context_, L"Layout", L"Report", L"a b \u00e9"), 1);
  EXPECT_EQ(SyRegSetValue(context_, L"Layout", L"Second", L"2"), 1);
  EXPECT_EQ(SyRegGetString(context_, L"Layout", L"Report", nullptr, buffer, 2048), 5);
  EXPECT_STREQ(buffer, L"a b \u00e9");
  // The value names, each ended by a zero.
  const int n = SyRegGetString(context_, L"Layout", nullptr, nullptr, buffer, 2048);
  EXPECT_EQ(std::wstring(buffer, n), std::wstring(L"Report\0Second\0", 14));
  // A value longer than the buffer is cut, never overrun.
  EXPECT_EQ(SyRegSetValue(context_, L"Layout", L"Long", std::wstring(3000, L'x').c_str()), 1);
  EXPECT_EQ(SyRegGetString(context_, L"Layout", L"Long", nullptr, buffer, 2048), 2047);
  EXPECT_EQ(buffer[2047], L'\0');
  EXPECT_STREQ(SyGetRegistryKey(0), L"Software\\Talvern\\Korvexstudio\\17.0");
  EXPECT_STREQ(KxsHostRegistryRoot(), root_.c_str());
}

// The record of the object saved last: a copy, cut to the reader's buffer and to the
// kept maximum; a later save replaces it, a null record clears it.
TEST_F(HostTest, LastSavedObject) {
  unsigned char out[16] = {};
  SySetLastSavedObject(context_, nullptr, 0);
  EXPECT_EQ(SyGetLastSavedObject(context_, out, sizeof out), 0);
  std::vector<unsigned char> record(10);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i + 1);
  SySetLastSavedObject(context_, record.data(), static_cast<int>(record.size()));
  record[0] = 99;  // the kept record is a copy
  EXPECT_EQ(SyGetLastSavedObject(context_, out, sizeof out), 10);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[9], 10);
  memset(out, 0, sizeof out);
  EXPECT_EQ(SyGetLastSavedObject(context_, out, 4), 4);
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(SyGetLastSavedObject(context_, nullptr, 4), 0);
  std::vector<unsigned char> large(SY_LAST_SAVED_BYTES + 100, 7);
  SySetLastSavedObject(context_, large.data(), static_cast<int>(large.size()));
  std::vector<unsigned char> back(large.size());
  EXPECT_EQ(SyGetLastSavedObject(context_, back.data(), static_cast<int>(back.size())), SY_LAST_SAVED_BYTES);
  SySetLastSavedObject(context_, nullptr, 10);
  EXPECT_EQ(SyGetLastSavedObject(context_, out, sizeof out), 0);
}

TEST_F(HostTest, PainterRequestsReachTheFrameAndAreHeard) {
  SyPainterRequest request{};
  wcscpy(request.name, L"w_main");
  wcscpy(request.library, L"C:\\lib\\app.kxl");
  request.kind = 9;
  request.code = 1002;
  EXPECT_EQ(SyNotifyFrame(context_, 1002, 0, &request), 1);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0], std::to_wstring(KXS_EVENT_REQUEST) + L":1002:9:w_main|C:\\lib\\app.kxl");
  // A record whose texts fill their fields is read only up to the field's end.
  for (wchar_t& c : request.name) c = L'n';
  for (wchar_t& c : request.library) c = L'l';
  g_events.clear();
  EXPECT_EQ(SyNotifyFrame(context_, 1006, 0, &request), 1);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0], std::to_wstring(KXS_EVENT_REQUEST) + L":1006:9:" + std::wstring(259, L'n') + L"|" +
                             std::wstring(259, L'l'));
  EXPECT_EQ(SyNotifyFrame(context_, 1006, 0, nullptr), 0);
  EXPECT_EQ(sizeof(SyPainterRequest), 1052u);
}

TEST_F(HostTest, DebugRequestsAndTheFramesQuestion) {
  // A remote-debug request is heard as one, its texts ended inside their fields.
  SyDebugRequest request{};
  request.two = 2;  // as every debug request carries: a zero there marks a run request
  for (wchar_t& c : request.host) c = L'h';
  for (wchar_t& c : request.application) c = L'a';
  const SyDebugRequest* heard = nullptr;
  struct Catch {
    static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t l, const wchar_t*,
                                const wchar_t*) {
      if (event == KXS_EVENT_DEBUG_REQUEST)
        *static_cast<const SyDebugRequest**>(data) = reinterpret_cast<SyDebugRequest*>(l);
    }
  };
  KxsHostSetListener(&Catch::Listen, &heard);
  EXPECT_EQ(SyNotifyFrame(context_, SY_FRAME_DEBUG_REQUEST, SY_FRAME_DEBUG_SECOND, &request), 1);
  ASSERT_EQ(heard, &request);
  EXPECT_EQ(wcslen(request.host), 127u);
  EXPECT_EQ(wcslen(request.application), 255u);
  EXPECT_EQ(sizeof(SyDebugRequest), 2584u);
  // The frame's question: heard, answered by a queued answer, else go on.
  KxsHostSetListener(Record, nullptr);
  EXPECT_EQ(SyFrameQuery(context_, SY_FRAME_QUERY_DEBUG, 0, 0), 1);
  KxsHostQueueAnswer(0);
  EXPECT_EQ(SyFrameQuery(context_, SY_FRAME_QUERY_DEBUG, 0, 0), 0);
  EXPECT_EQ(g_events, (std::vector<std::wstring>(2, std::to_wstring(KXS_EVENT_FRAME_QUERY) + L":1083:0:|")));
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(SyFrameQuery(context_, SY_FRAME_QUERY_DEBUG, 0, 0), 1);
}

TEST_F(HostTest, RunRequestsAreHeardAndFreedByTheFrame) {
  // A run request (a zero at byte 4) is heard as one, its texts ended inside their fields;
  // the frame owns it and frees it.
  auto* request = static_cast<SyRunRequest*>(KcNew(sizeof(SyRunRequest)));
  ASSERT_NE(request, nullptr);
  memset(request, 0, sizeof(SyRunRequest));
  for (wchar_t& c : request->arguments) c = L'r';
  wcscpy(request->application, L"c:\\browser.exe");
  wcscpy(request->applicationName, L"c__app");
  request->kind = 2;
  std::wstring heard;
  struct Catch {
    static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t l, const wchar_t*,
                                const wchar_t*) {
      if (event != KXS_EVENT_RUN_REQUEST) return;
      const auto* run = reinterpret_cast<const SyRunRequest*>(l);
      *static_cast<std::wstring*>(data) = std::wstring(run->application) + L"|" +
                                          std::to_wstring(wcslen(run->arguments)) + L"|" + run->applicationName + L"|" +
                                          std::to_wstring(run->kind);
    }
  };
  KxsHostSetListener(&Catch::Listen, &heard);
  EXPECT_EQ(SyNotifyFrame(context_, SY_FRAME_DEBUG_REQUEST, SY_FRAME_DEBUG_SECOND, request), 1);
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(heard, L"c:\\browser.exe|1023|c__app|2");
  EXPECT_EQ(sizeof(SyRunRequest), 3609u);
}

TEST_F(HostTest, DocumentsOfferedToTheIde) {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A question is answered quietly; an open is heard.
  EXPECT_EQ(SyOpenDocument(self, 0), 1);
  EXPECT_EQ(SyOpenDocument(L"C:\\no\\such\\file.kxw", 0), 0);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(SyOpenDocument(self, 1), 1);
  EXPECT_EQ(SyOpenDocument(nullptr, 1), 1);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], std::to_wstring(KXS_EVENT_OPEN) + L":0:1:|" + self);
  EXPECT_EQ(g_events[1], std::to_wstring(KXS_EVENT_OPEN) + L":0:1:|");
}

namespace {

std::wstring TextOf(IKcString* string) {
  const wchar_t* text = nullptr;
  std::wstring out = string && SUCCEEDED(string->GetText(&text)) && text ? text : L"<none>";
  if (string) string->Release();
  return out;
}

// Answers the first dialog with a file and cancels the others; each is recorded.
int CALLBACK AnswerFirstFileDialog(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  auto* heard = static_cast<std::vector<std::wstring>*>(data);
  heard->push_back(std::wstring(kind) + L" " + request);
  if (heard->size() > 1) return 0;
  wcsncpy(answer, L"C:\\q\\chosen.qry", static_cast<size_t>(size) - 1);
  return 1;
}

template <class Service>
Service* Find(SyIdeContext* context, const IID& id) {
  Service* service = nullptr;
  if (FAILED(context->services->QueryService(id, reinterpret_cast<void**>(&service)))) return nullptr;
  return service;
}

}  // namespace

// Each headless host's services are answered in its own mode only.
TEST_F(HostTest, HostServicesFollowTheMode) {
  const struct {
    uint32_t mode;
    bool layout, component;
  } cases[] = {{0, false, false}, {0x10000, true, false}, {0x8000, false, true}, {0x18000, true, true}};
  for (const auto& c : cases) {
    KxsHostSetMode(c.mode);
    for (const IID* id : {&IID_ISyLayoutHostTarget, &IID_ISyLayoutHostNotify}) {
      IUnknown* service = Find<IUnknown>(context_, *id);
      EXPECT_EQ(service != nullptr, c.layout) << c.mode;
      if (service) service->Release();
    }
    for (const IID* id : {&IID_ISyComponentHost, &IID_ISyQueryResources}) {
      IUnknown* service = Find<IUnknown>(context_, *id);
      EXPECT_EQ(service != nullptr, c.component) << c.mode;
      if (service) service->Release();
    }
  }
}

TEST_F(HostTest, TheLayoutHostGivesItsTargetAndTakesNotices) {
  KxsHostSetMode(0x10000);
  ISyLayoutHostTarget* target = Find<ISyLayoutHostTarget>(context_, IID_ISyLayoutHostTarget);
  ASSERT_NE(target, nullptr);
  IKcString* text = nullptr;
  EXPECT_EQ(target->GetLibraryPath(&text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  KxsHostSetWizardTarget(L"C:\\apps\\shop.kxl", L"orders.srd", nullptr);
  EXPECT_EQ(target->GetLibraryPath(&text), S_OK);
  EXPECT_EQ(TextOf(text), L"C:\\apps\\shop.kxl");
  EXPECT_EQ(target->GetEntryName(&text), S_OK);
  EXPECT_EQ(TextOf(text), L"orders.srd");
  target->Release();
  KxsHostSetWizardTarget(nullptr, nullptr, nullptr);
  ISyHostNotify* notify = Find<ISyHostNotify>(context_, IID_ISyLayoutHostNotify);
  ASSERT_NE(notify, nullptr);
  int32_t answer = 5;
  EXPECT_EQ(notify->Notify(nullptr, 0x70000103, nullptr, &answer), S_OK);
  EXPECT_EQ(answer, 0);
  notify->Release();
  KxsHostSetMode(0x8000);
  ISyHostNotify* host = Find<ISyHostNotify>(context_, IID_ISyComponentHost);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Advise(host), S_OK);
  EXPECT_EQ(host->Notify(nullptr, 0x70000106, nullptr, nullptr), S_OK);
  EXPECT_EQ(host->Unadvise(host), S_OK);
  host->Release();
  EXPECT_EQ(g_events,
            (std::vector<std::wstring>{
                std::to_wstring(KXS_EVENT_NOTIFY) + L":" + std::to_wstring(0x70000103u) + L":0:layout-host|",
                std::to_wstring(KXS_EVENT_NOTIFY) + L":" + std::to_wstring(0x70000106u) + L":0:component-host|"}));
}

// Query resources: names resolved in the folder (".qry" added), paths as given, the
// parameters from the ".params" file beside a resource, the dialog's answer.
TEST_F(HostTest, QueryResourcesResolveNamesAndGiveTheirParameters) {
  KxsHostSetMode(0x8000);
  const std::wstring folder = kxsupport::FreshTempPath(L"kxs_qry", L"resources");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring params = folder + L"\\orders.qry.params";
  FILE* file = _wfopen(params.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fputs(
      "\xEF\xBB\xBF"
      "dept=number;who=string",
      file);
  fclose(file);
  ISyQueryResources* resources = Find<ISyQueryResources>(context_, IID_ISyQueryResources);
  ASSERT_NE(resources, nullptr);
  IKcString* text = nullptr;
  EXPECT_EQ(resources->Resolve(L"orders"), E_FAIL) << "no folder set";
  KxsHostSetQueryResources(folder.c_str());
  const struct {
    const wchar_t* name;
    HRESULT result;
    std::wstring path;
  } cases[] = {{L"orders", S_OK, folder + L"\\orders.qry"},
               {L"orders.sql", S_OK, folder + L"\\orders.sql"},
               {L"D:\\other\\x.qry", S_OK, L"D:\\other\\x.qry"},
               {L"", E_INVALIDARG, L"D:\\other\\x.qry"}};
  for (const auto& c : cases) {
    EXPECT_EQ(resources->Resolve(c.name), c.result) << c.name;
    EXPECT_EQ(resources->GetResolvedPath(&text), S_OK);
    EXPECT_EQ(TextOf(text), c.path) << c.name;
  }
  EXPECT_EQ(resources->GetProperty(L"orders", L"com.talvern.stf", L"com.talvern.stf.property.params", &text), S_OK);
  EXPECT_EQ(TextOf(text), L"dept=number;who=string");
  EXPECT_EQ(resources->GetProperty(L"orders", L"com.talvern.stf", L"other", &text), S_FALSE);
  EXPECT_EQ(resources->GetProperty(L"missing", L"com.talvern.stf", L"com.talvern.stf.property.params", &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  // The choice is kxcommon's file dialog, its filter's pieces separated by "|".
  std::vector<std::wstring> told;
  KcSetDialogAnswerer(AnswerFirstFileDialog, &told);
  EXPECT_EQ(resources->ChooseFile(1, L"Select", L"Q (*.qry),*.qry,All (*.*),*.*,", L"qry"), S_OK);
  EXPECT_EQ(resources->GetChosenPath(&text), S_OK);
  EXPECT_EQ(TextOf(text), L"C:\\q\\chosen.qry");
  EXPECT_EQ(resources->ChooseFile(1, L"Select", L"Q (*.qry),*.qry,", L"qry"), S_FALSE) << "cancelled";
  EXPECT_EQ(resources->GetChosenPath(&text), S_FALSE);
  EXPECT_EQ(told, (std::vector<std::wstring>{L"file-dialog Select|qry|1|Q (*.qry)|*.qry|All (*.*)|*.*",
                                             L"file-dialog Select|qry|1|Q (*.qry)|*.qry"}));
  KcSetDialogAnswerer(nullptr, nullptr);
  resources->Release();
  KxsHostSetQueryResources(nullptr);
  DeleteFileW(params.c_str());
  RemoveDirectoryW(folder.c_str());
}
