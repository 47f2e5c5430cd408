// The OLE container layer's per-thread attach and detach, each case on a thread of its own.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <stdint.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "ole/layer/ole_thread.h"

namespace {

// Runs the attach, busy-count, buffer and document-window functions on fresh threads, because
// attachment and COM initialisation belong to the thread that asks for them. OnThread joins its
// worker before returning, so what the body captures by reference stays alive and cases share no
// thread state. The table-growth case instead keeps sixty threads attached together, holding them
// on an atomic flag until the table size has been read.
void OnThread(const std::function<void()>& body) {
  std::thread worker(body);
  worker.join();
}

// -4186 is 0xFFFFEFA6: its low half 0xEFA6 moves up and 0xFF9D fills the low half. A positive code
// gets 99, which is 0x63, so 1 becomes 0x10063.
TEST(OleThread, CodesArePackedIntoTheHighHalf) {
  const struct {
    int32_t code;
    uint32_t packed;
  } cases[] = {{0, 0}, {1, 0x10063u}, {2, 0x20063u}, {-4186, 0xEFA6FF9Du}, {-4003, 0xF05DFF9Du}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<uint32_t>(roiPackCode(c.code)), c.packed) << c.code;
}

TEST(OleThread, AttachesCountUsesAndTheLastDetachUndoesThem) {
  OnThread([] {
    EXPECT_EQ(roiDetachThread(), 0);  // never attached: nothing changes
    EXPECT_EQ(roiCurrentApplication(), nullptr);
    ASSERT_EQ(roiAttachThread(), 0);
    ASSERT_EQ(roiAttachThread(), 0);
    KXROIAPPLICATION* application = roiCurrentApplication();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->useCount, 2);
    KXOLEAPPLICATIONDATA* data = application->OleData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Ready());
    EXPECT_EQ(data->Timeout(), 300000);
    EXPECT_EQ(data->formatCount, 5);
    EXPECT_EQ(data->cfEmbeddedObject, RegisterClipboardFormatW(L"Embedded Object"));
    EXPECT_EQ(data->formats[3].cfFormat, CF_METAFILEPICT);
    EXPECT_EQ(data->formats[4].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    // OLE is initialised on the thread: a further initialise only counts.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // Pairs the S_FALSE initialise above. COM counts that call as well, and leaving it open would
    // keep the apartment alive past the last detach, so the S_OK check further down would fail.
    CoUninitialize();

    EXPECT_EQ(roiBusyUp(), 0);
    EXPECT_EQ(data->Busy(), 1);
    EXPECT_FALSE(data->Idle());
    roiBusyDown();
    EXPECT_TRUE(data->Idle());

    void* buffer = reinterpret_cast<void*>(1);
    // The count is in 2-byte units: 8 gives 16 zeroed bytes, so index 7 is the last wchar_t.
    roiThreadBuffer(&buffer, 8, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(static_cast<wchar_t*>(buffer)[7], L'\0');
    roiThreadFree(&buffer);
    EXPECT_EQ(buffer, nullptr);

    // One use remains, packed as 1 x 65536 + 99. A positive result here is a remaining count, not
    // a failure.
    EXPECT_EQ(static_cast<uint32_t>(roiDetachThread()), 0x10063u);
    EXPECT_EQ(roiCurrentApplication(), application);
    EXPECT_EQ(roiDetachThread(), 0);
    EXPECT_EQ(roiCurrentApplication(), nullptr);
    // OLE was uninitialised with the last use.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
    EXPECT_EQ(roiBusyUp(), ROI_NO_OLE_APPDATA);
    roiThreadBuffer(&buffer, 8, 0);
    EXPECT_EQ(buffer, nullptr);
  });
}

TEST(OleThread, AThreadInTheOtherApartmentModeIsRefusedAndKeepsItsOwn) {
  OnThread([] {
    // The thread enters the multithreaded apartment first. OLE needs a single-threaded one, so the
    // attach has to be refused and leave no application object.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(roiAttachThread(), roiPackCode(ROI_APARTMENT_CONFLICT));
    EXPECT_EQ(roiCurrentApplication(), nullptr);
    // The host's apartment is still there: initialising it again only counts.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // Two calls for the two successful initialises, S_OK and S_FALSE; the refused attach leaves
    // nothing to undo.
    CoUninitialize();
    CoUninitialize();
  });
}

TEST(OleThread, TheThreadTableDoublesWhenFullAndReusesFreedEntries) {
  constexpr int kThreads = 60;
  std::atomic<int> attached{0}, failures{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> workers;
  for (int i = 0; i < kThreads; ++i) {
    workers.emplace_back([&] {
      if (roiAttachThread() != 0 || !roiCurrentApplication()) ++failures;
      // Counted even after a failed attach, or the main thread would wait for sixty forever.
      ++attached;
      while (!release) Sleep(1);
      if (roiDetachThread() != 0) ++failures;
    });
  }
  while (attached < kThreads) Sleep(1);
  // Sixty live entries exceed the first 50, so the table has doubled at least once. The size is
  // read while every worker still holds its entry.
  EXPECT_GE(roiThreadTableSize(), 100);
  const int32_t size = roiThreadTableSize();
  release = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, 0);
  OnThread([&] {
    ASSERT_EQ(roiAttachThread(), 0);
    // The workers' entries are free again, so one more attach fits without growth.
    EXPECT_EQ(roiThreadTableSize(), size);
    EXPECT_EQ(roiDetachThread(), 0);
  });
}

TEST(OleThread, DocumentWindowsAreFoundByTheirKey) {
  OnThread([] {
    ASSERT_EQ(roiAttachThread(), 0);
    KXROIAPPLICATION* application = roiCurrentApplication();
    ASSERT_NE(application, nullptr);
    const HWND key = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(roiFindDocWindow(application, key), ROI_DOCWINDOW_NOT_FOUND);  // no table
    // Both lookups miss, with different codes: the plain one leaves docWindows null, while this
    // one makes an empty table first.
    EXPECT_EQ(roiFindDocWindowMakingTable(application, key), ROI_NO_DOCWINDOW);
    ASSERT_NE(application->docWindows, nullptr);
    EXPECT_EQ(application->docWindows->Count(), 0);
    // Insert at 0 appends, so key 0x1234 lands at index 2, the value the lookup returns.
    for (uintptr_t k : {0x1111u, 0x1234u}) {
      auto* entry = new (application) KXROIDOCWINDOWHEAD;
      ASSERT_NE(entry, nullptr);
      entry->key = reinterpret_cast<HWND>(k);
      application->docWindows->Insert(entry, 0);
    }
    EXPECT_EQ(roiFindDocWindowMakingTable(application, key), 2);
    EXPECT_EQ(roiDocWindowAt(application, 2)->key, key);
    EXPECT_EQ(roiDocWindowAt(application, 3), nullptr);
    EXPECT_EQ(roiRemoveDocWindow(application, key), 0);
    EXPECT_EQ(roiRemoveDocWindow(application, key), ROI_DOCWINDOW_NOT_FOUND);
    EXPECT_EQ(application->docWindows->Count(), 1);
    // The last detach deletes the entry left.
    EXPECT_EQ(roiDetachThread(), 0);
  });
}

}  // namespace
