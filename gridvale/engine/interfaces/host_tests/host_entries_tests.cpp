// The host entry points as an outside host reaches them: gvnetengine.dll loaded by
// GvEngineModule, instances made through the external table.
#include "gvnetengine/gvnetengine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives instances of one small report through the engine's two function tables and its exports,
// checking object images, notification answers and item error texts. SetUp resolves the entry
// points for each test, Compile makes an instance and records it, and Accept and Describe then
// work on it through the semantic table. TearDown destroys the recorded instances before it
// releases the tables, so a test that destroys an instance itself must keep it out of that record.
// The report has one row, abc and 7, and its column s is required, which the refused entries rely
// on.
const wchar_t kReport[] =
    L"release 17;\ngridvale(units=0 processing=0)\ndetail(height=60)\n"
    L"table(column=(type=char(5) name=s dbname=\"s\") column=(type=long name=l dbname=\"l\"))\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=s edit.required=yes)\n"
    L"data(\"abc\", 7)\n";

class HostEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << engine_.Error();
    auto external = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    auto semantic = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
    setCallback_ = engine_.ByName<GV_PFN_gvSetHostCallback>("gvSetHostCallback");
    setAnswer_ = engine_.ByName<GV_PFN_gvSetNotifyAnswer>("gvSetNotifyAnswer");
    save_ = engine_.ByName<GV_PFN_gvSaveObjectImage>("gvSaveObjectImage");
    free_ = engine_.ByName<GV_PFN_gvFreeObjectImage>("gvFreeObjectImage");
    load_ = engine_.ByName<GV_PFN_gvLoadObjectImage>("gvLoadObjectImage");
    itemError_ = engine_.ByName<GV_PFN_gvGetItemErrorText>("gvGetItemErrorText");
    // A fatal failure here keeps the test body from running, so the tests use these pointers
    // without checking them again.
    ASSERT_TRUE(external && semantic && setCallback_ && setAnswer_ && save_ && free_ && load_ && itemError_)
        << engine_.Error();
    ext_ = external();
    sem_ = semantic();
    ASSERT_TRUE(ext_ && sem_);
  }
  void TearDown() override {
    // The list can only be filled once ext_ is set, so this loop needs no null check of its own.
    for (GVInstance* instance : instances_) ext_->lpVtbl->DestroyInstance(ext_, instance);
    // TearDown also runs after a fatal failure in SetUp, when either table may still be null.
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }

  GVInstance* Compile(const wchar_t* source) {
    wchar_t error[1024] = {};
    GVInstance* instance = nullptr;
    ext_->lpVtbl->Create(ext_, source, nullptr, error, 0, &instance);
    // An EXPECT, because an ASSERT cannot stand in a function that returns a value. Callers
    // therefore have to check for null themselves. The text is narrowed one character at a time,
    // which is enough for ASCII messages.
    EXPECT_NE(instance, nullptr) << std::string(error, error + wcslen(error));
    if (instance) {
      // From here on TearDown destroys the instance, and a test must not do so as well.
      instances_.push_back(instance);
      ext_->lpVtbl->InitData(ext_, instance);
    }
    return instance;
  }
  // A text typed into a cell through the current-cell slots: the accept slot's result,
  // or what made the cell not current.
  int32_t Accept(GVInstance* instance, int32_t row, int32_t column, const wchar_t* text) {
    int32_t out = 0;
    sem_->lpVtbl->SetRow(sem_, instance, row, &out);
    // Rows and columns count from 1, so Accept(instance, 1, 1, text) addresses s in the only row.
    // A negative result from either slot ends the attempt before any text is set.
    if (out >= 0) sem_->lpVtbl->SetColumn(sem_, instance, column, &out);
    if (out < 0) return out;
    sem_->lpVtbl->SetText(sem_, instance, text, &out);
    // This overwrites what SetText reported, so the caller sees the accept result alone, where 1
    // means the text was taken.
    sem_->lpVtbl->AcceptText(sem_, instance, &out);
    return out;
  }
  std::wstring Describe(GVInstance* instance, const wchar_t* request) {
    wchar_t* answer = nullptr;
    sem_->lpVtbl->Describe(sem_, instance, request, &answer);
    if (!answer) return L"!";
    std::wstring text(answer);
    // The answer comes from the instance's pool: it is copied first and then given back through
    // the same instance, which must still be alive.
    ext_->lpVtbl->PoolFree(ext_, instance, answer);
    return text;
  }

  GvEngineModule engine_;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  GV_PFN_gvSetHostCallback setCallback_ = nullptr;
  GV_PFN_gvSetNotifyAnswer setAnswer_ = nullptr;
  GV_PFN_gvSaveObjectImage save_ = nullptr;
  GV_PFN_gvFreeObjectImage free_ = nullptr;
  GV_PFN_gvLoadObjectImage load_ = nullptr;
  GV_PFN_gvGetItemErrorText itemError_ = nullptr;
  std::vector<GVInstance*> instances_;
};

// A non-null callback, so that the 0 expected from setCallback_ can only be due to the handle.
LRESULT GV_STDCALL Ignore(HWND, UINT, WPARAM, LPARAM, void*, uint32_t) { return 0; }

// A handle that is no live instance: null, a local's address, a destroyed instance.
TEST_F(HostEntries, RefuseWhatIsNoLiveInstance) {
  int local = 0;
  GVInstance* destroyed = nullptr;
  // Made without Compile because the test destroys it itself, and TearDown must not do that a
  // second time.
  ext_->lpVtbl->Create(ext_, kReport, nullptr, nullptr, 0, &destroyed);
  ASSERT_NE(destroyed, nullptr);
  ext_->lpVtbl->DestroyInstance(ext_, destroyed);
  for (GVInstance* bad : {static_cast<GVInstance*>(nullptr), reinterpret_cast<GVInstance*>(&local), destroyed}) {
    EXPECT_EQ(setCallback_(bad, &Ignore, 7), 0);
    EXPECT_EQ(setAnswer_(bad, 1), 0);
    // Preset to something other than 0, so the check below proves that a refusal writes the
    // length.
    int32_t length = 0x5EAF00D;
    EXPECT_EQ(save_(bad, &length), nullptr);
    EXPECT_EQ(length, 0);
    wchar_t text[8] = L"x";
    EXPECT_EQ(itemError_(bad, text, 8), GV_ERR_NOT_REPORT);
  }
  // The instance is live here, which leaves the null length as the only cause of the refusal.
  EXPECT_EQ(save_(Compile(kReport), nullptr), nullptr) << "no length, no image";
}

// A saved image outlives its instance, loads back as the same report, and is freed
// once; the free takes nothing it did not hand out.
TEST_F(HostEntries, ImagesRoundTripAndAreFreedOnce) {
  GVInstance* first = nullptr;
  ext_->lpVtbl->Create(ext_, kReport, nullptr, nullptr, 0, &first);
  ASSERT_NE(first, nullptr);
  int32_t length = 0;
  void* image = save_(first, &length);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(length, 12);
  // Read while the first instance still exists, to be compared with the loaded one after the first
  // is gone.
  const std::wstring syntax = Describe(first, L"gridvale.syntax");
  ext_->lpVtbl->DestroyInstance(ext_, first);

  wchar_t refusal[64] = L"x";
  GVInstance* loaded = load_(image, length, refusal, 64);
  ASSERT_NE(loaded, nullptr);
  instances_.push_back(loaded);
  // The buffer began as x, so an empty text shows that a successful load clears the reason.
  EXPECT_EQ(refusal[0], L'\0');
  EXPECT_EQ(Describe(loaded, L"gridvale.syntax"), syntax);

  int local = 0;
  EXPECT_EQ(free_(&local), 0);
  // An address inside the real block is refused too: only the exact start counts. These refusals
  // come before the real free, whose result of 1 then shows that they left the block alone.
  EXPECT_EQ(free_(static_cast<char*>(image) + 4), 0);
  EXPECT_EQ(free_(nullptr), 0);
  EXPECT_EQ(free_(image), 1);
  EXPECT_EQ(free_(image), 0) << "a second free of the same block";
}

TEST_F(HostEntries, RefusedImagesGiveTheirReasonCut) {
  const char junk[] = "PGV1 this is no image at all";
  wchar_t refusal[256] = {};
  EXPECT_EQ(load_(junk, sizeof junk, refusal, 256), nullptr);
  EXPECT_NE(refusal[0], L'\0');
  // Filled to the end with no terminator, so a length of 4 means the loader cut the reason to four
  // characters and closed it in the fifth place.
  wchar_t shortBuffer[5] = {L'x', L'x', L'x', L'x', L'x'};
  EXPECT_EQ(load_(junk, sizeof junk, shortBuffer, 5), nullptr);
  EXPECT_EQ(wcslen(shortBuffer), 4u);
  EXPECT_EQ(load_(nullptr, 10, refusal, 256), nullptr);
  EXPECT_EQ(load_(junk, -1, refusal, 256), nullptr);
  EXPECT_NE(refusal[0], L'\0');
  EXPECT_EQ(load_(junk, sizeof junk, nullptr, 0), nullptr) << "no buffer for the reason";
}

// The callback hears a notification with its data and the answer it leaves is taken:
// the item-changed answer 1 refuses the text, and the message is the item error.
struct Heard {
  GV_PFN_gvSetNotifyAnswer answer;
  GVInstance* instance;
  // Sent back for code 256 alone. With 1 the host refuses the text; with 0 the engine's own checks
  // decide.
  int32_t reply;
  std::vector<int> codes;
};
// The data value given at registration comes back with each call and carries the address of a
// Heard, which must therefore live until the callback is removed.
LRESULT GV_STDCALL Listen(HWND, UINT message, WPARAM wParam, LPARAM, void*, uint32_t data) {
  auto* heard = reinterpret_cast<Heard*>(static_cast<uintptr_t>(data));
  if (message == WM_COMMAND) heard->codes.push_back(HIWORD(wParam));
  // The answer goes through the setter while the notification is still running; the return value
  // stays 0 whatever the reply.
  if (HIWORD(wParam) == 256) heard->answer(heard->instance, heard->reply);
  return 0;
}

TEST_F(HostEntries, TheCallbackHearsAndItsAnswerCounts) {
  GVInstance* instance = Compile(kReport);
  ASSERT_NE(instance, nullptr);
  Heard heard{setAnswer_, instance, 1, {}};
  ASSERT_EQ(setCallback_(instance, &Listen, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&heard))), 1);
  EXPECT_NE(Accept(instance, 1, 1, L"xy"), 1) << "the host's answer 1 refuses the text";
  ASSERT_FALSE(heard.codes.empty());
  EXPECT_EQ(heard.codes.front(), 256);
  // The refused xy has not reached the row, which still reads abc.
  EXPECT_EQ(Describe(instance, L"evaluate(\"s\", 1)"), L"abc");

  // A refused required value leaves its message; the length is the whole text's.
  heard.reply = 0;
  EXPECT_NE(Accept(instance, 1, 1, L"null!"), 1);
  // Without a buffer the call only measures. The message has 29 characters and the count leaves
  // out the terminator, so the buffer below gets 30.
  const int32_t length = itemError_(instance, nullptr, 0);
  ASSERT_GT(length, 4);
  std::vector<wchar_t> message(static_cast<size_t>(length) + 1, L'x');
  EXPECT_EQ(itemError_(instance, message.data(), length + 1), length);
  EXPECT_EQ(std::wstring(message.data()), L"Value required for this item.");
  wchar_t cut[5] = {};
  // Five places hold Valu and a terminator, yet the result is still the full length, by which a
  // host can tell that the text was cut.
  EXPECT_EQ(itemError_(instance, cut, 5), length);
  EXPECT_EQ(std::wstring(cut), L"Valu");

  // Removed, the callback hears nothing more; an accepted text clears the message.
  heard.codes.clear();
  ASSERT_EQ(setCallback_(instance, nullptr, 0), 1);
  EXPECT_EQ(Accept(instance, 1, 1, L"ok"), 1);
  EXPECT_TRUE(heard.codes.empty());
  // cut still holds Valu from before, so its empty first character shows that the call writes an
  // empty text when there is no message.
  EXPECT_EQ(itemError_(instance, cut, 5), 0);
  EXPECT_EQ(cut[0], L'\0');
  EXPECT_EQ(Describe(instance, L"evaluate(\"s\", 1)"), L"ok");
}

}  // namespace
