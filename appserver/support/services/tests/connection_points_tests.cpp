// Connection points through their exports: cookies, slots, enumerators, firing, the
// container with and without an owner, and the connection array's growth.
#include <windows.h>

#include <gtest/gtest.h>
#include <olectl.h>

#include <vector>

#include "kxsrvsupport/kxsrv_automation.h"
#include "services/connection_array.h"

namespace {

// {6A1F0C3E-5B7D-4E21-9C0A-3D2E1F4B5A69} the outgoing interface of these tests.
constexpr IID kEvents = {0x6A1F0C3E, 0x5B7D, 0x4E21, {0x9C, 0x0A, 0x3D, 0x2E, 0x1F, 0x4B, 0x5A, 0x69}};
// Differs from kEvents only in the last digit of the first field, so a lookup that tells the two
// apart must compare that field in full.
constexpr IID kOther = {0x6A1F0C3F, 0x5B7D, 0x4E21, {0x9C, 0x0A, 0x3D, 0x2E, 0x1F, 0x4B, 0x5A, 0x69}};

// A sink that answers kEvents unless told not to; counts its references.
class Sink : public IUnknown {
 public:
  explicit Sink(bool answers = true) : answers_(answers) {}
  // The out pointer is cleared before the check, so a refused id leaves null behind and the count
  // as it was.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || (answers_ && IsEqualIID(iid, kEvents))) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Nothing is deleted at zero: the sinks live on the stack or in a vector, so a test can still
  // read the count after the point has let go. The count starts at 1 for the test itself, which
  // makes 2 mean one holder besides it.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;

 private:
  bool answers_;
};

// Records the sinks it is handed and answers a status per sink.
class Notifier : public IKX_ConnNotification {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The sink is recorded before the callback runs, so it is listed even when the callback
  // disconnects it. The status goes by the length of the list over the notifier's whole life, not
  // per Fire: the second sink told gets 0x00040001, a success code other than S_OK, and the others
  // get S_OK.
  STDMETHODIMP Notify(IUnknown* sink) override {
    told.push_back(sink);
    if (onNotify) onNotify(sink);
    return told.size() == 2 ? static_cast<HRESULT>(0x00040001) : S_OK;
  }
  std::vector<IUnknown*> told;
  // A plain function pointer takes only lambdas without captures, which is why the leaving test
  // passes its point through a global.
  void (*onNotify)(IUnknown*) = nullptr;
};

// An owner that counts what the container forwards to it.
class Owner : public IUnknown {
 public:
  // Answers itself for whatever id is asked and takes no reference, so a caller must not release
  // what it got here.
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    ++queries;
    *out = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
  int queries = 0;
};

// Gives each test a new container with one point for kEvents, so the first cookie handed out in a
// test is 23. A test that sets an owner must take it away again before TearDown, whose last
// Release counts on there being none.
class ConnectionPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KX_CreateConnPtContainer(&container_), S_OK);
    ASSERT_EQ(KX_CreateConnPt(kEvents, container_, &point_), S_OK);
    ASSERT_EQ(container_->AddConnectionPoint(kEvents, point_), S_OK);
  }
  void TearDown() override {
    point_->Release();
    container_->Release();  // without an owner: frees the container and its points
  }
  // The cookies of the live connections in slot order.
  std::vector<DWORD> Cookies() {
    std::vector<DWORD> cookies;
    IEnumConnections* connections = nullptr;
    EXPECT_EQ(point_->EnumConnections(&connections), S_OK);
    CONNECTDATA record{};
    // A null fetched pointer is accepted because one record is asked for at a time. Each record
    // comes with a reference to its sink, given back below so that the reference counts the tests
    // compare stay exact.
    while (connections->Next(1, &record, nullptr) == S_OK) {
      cookies.push_back(record.dwCookie);
      record.pUnk->Release();
    }
    connections->Release();
    return cookies;
  }
  IKX_ConnPtContainer* container_ = nullptr;
  IKX_ConnPt* point_ = nullptr;
};

// Cookies keep counting up while slots are filled again: once 23 is gone, c gets cookie 25 but
// sits in slot 0, so the walk reads 25, 24. The old cookie 23 is then refused instead of cutting
// off c.
TEST_F(ConnectionPoints, CookiesStartAt23AndFreedSlotsAreReused) {
  Sink a, b, c;
  DWORD first = 0, second = 0, third = 0;
  EXPECT_EQ(point_->Advise(&a, &first), S_OK);
  EXPECT_EQ(point_->Advise(&b, &second), S_OK);
  EXPECT_EQ(first, 23u);
  EXPECT_EQ(second, 24u);
  EXPECT_EQ(a.refs, 2u);  // the connection holds the sink
  EXPECT_EQ(point_->Unadvise(23), S_OK);
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(point_->Advise(&c, &third), S_OK);
  EXPECT_EQ(third, 25u);
  EXPECT_EQ(Cookies(), (std::vector<DWORD>{25, 24}));  // slot 0 again
  EXPECT_EQ(point_->Unadvise(23), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(99), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Cookies(), (std::vector<DWORD>{25, 24}));
  EXPECT_EQ(point_->Unadvise(24), S_OK);
  EXPECT_EQ(point_->Unadvise(25), S_OK);
  EXPECT_EQ(b.refs, 1u);
  EXPECT_EQ(c.refs, 1u);
}

TEST_F(ConnectionPoints, AdviseRefusals) {
  Sink deaf(false);
  DWORD cookie = 0;
  // This sink answers IUnknown but not kEvents, and supporting the point's own interface is what
  // Advise asks for.
  EXPECT_EQ(point_->Advise(&deaf, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(point_->Advise(nullptr, &cookie), E_POINTER);
  // The same sink would be refused for its interface, so E_POINTER here shows that the missing
  // cookie pointer is noticed first.
  EXPECT_EQ(point_->Advise(&deaf, nullptr), E_POINTER);
  EXPECT_EQ(deaf.refs, 1u);
  EXPECT_TRUE(Cookies().empty());
  // A refused sink takes no cookie.
  Sink sink;
  EXPECT_EQ(point_->Advise(&sink, &cookie), S_OK);
  EXPECT_EQ(cookie, 23u);
  point_->Unadvise(cookie);
}

TEST_F(ConnectionPoints, FireTellsEachSinkInSlotOrderAndAnswersTheLastStatus) {
  Notifier notifier;
  EXPECT_EQ(point_->Fire(&notifier), S_OK);
  EXPECT_TRUE(notifier.told.empty());
  Sink a, b, deafLater;
  DWORD ca = 0, cb = 0;
  point_->Advise(&a, &ca);
  point_->Advise(&b, &cb);
  // Sink a is told first and answers S_OK, b second and answers 0x00040001; the walk's answer is
  // b's.
  EXPECT_EQ(point_->Fire(&notifier), static_cast<HRESULT>(0x00040001));
  EXPECT_EQ(notifier.told, (std::vector<IUnknown*>{&a, &b}));
  EXPECT_EQ(point_->Fire(nullptr), E_POINTER);
  point_->Unadvise(ca);
  point_->Unadvise(cb);
  EXPECT_EQ(a.refs, 1u);
}

// A sink that leaves while it is told: the walk goes on and the sink outlives the call.
IKX_ConnPt* g_leaving = nullptr;
TEST_F(ConnectionPoints, ASinkMayLeaveWhileItIsTold) {
  Sink a, b;
  DWORD ca = 0, cb = 0;
  point_->Advise(&a, &ca);
  point_->Advise(&b, &cb);
  g_leaving = point_;
  Notifier notifier;
  // Runs for both sinks. During the first call it removes a, whose cookie is 23 as the first of a
  // new point; during the second that cookie is already gone and the refusal is ignored. The walk
  // must still reach b in slot 1, and a's count must end at 1, with no reference left over from
  // the walk.
  notifier.onNotify = [](IUnknown*) { g_leaving->Unadvise(23); };
  point_->Fire(&notifier);
  EXPECT_EQ(notifier.told, (std::vector<IUnknown*>{&a, &b}));
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(Cookies(), (std::vector<DWORD>{24}));
  point_->Unadvise(cb);
}

TEST_F(ConnectionPoints, EnumConnectionsNextSkipResetClone) {
  Sink a, b, c;
  DWORD cookie = 0;
  point_->Advise(&a, &cookie);
  point_->Advise(&b, &cookie);
  point_->Advise(&c, &cookie);
  IEnumConnections* e = nullptr;
  ASSERT_EQ(point_->EnumConnections(&e), S_OK);
  CONNECTDATA records[3] = {};
  // Starts at a value no call here would store, so the 0 read back below proves that Next wrote
  // it.
  ULONG fetched = 7;
  EXPECT_EQ(e->Next(2, records, nullptr), E_FAIL);  // no fetched pointer for a count above 1
  EXPECT_EQ(e->Next(0, records, &fetched), S_OK);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Next(1, nullptr, &fetched), E_FAIL);
  // The refused calls above did not move the position: this skips cookie 23, and the clone made
  // next starts at 24.
  EXPECT_EQ(e->Skip(1), S_OK);
  IEnumConnections* copy = nullptr;
  ASSERT_EQ(e->Clone(&copy), S_OK);
  // Three are asked for and two are left (24 and 25), so the answer is S_FALSE with the two
  // records filled in; each holds a reference to release.
  EXPECT_EQ(e->Next(3, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(records[0].dwCookie, 24u);
  EXPECT_EQ(records[1].dwCookie, 25u);
  records[0].pUnk->Release();
  records[1].pUnk->Release();
  EXPECT_EQ(e->Next(1, records, nullptr), E_FAIL);  // at the end
  EXPECT_EQ(e->Skip(1), S_FALSE);
  // The clone kept the position it was made at.
  EXPECT_EQ(copy->Next(1, records, nullptr), S_OK);
  EXPECT_EQ(records[0].dwCookie, 24u);
  records[0].pUnk->Release();
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Next(1, records, &fetched), S_OK);
  EXPECT_EQ(records[0].pUnk, &a);
  records[0].pUnk->Release();
  // Each enumerator holds its own reference to every sink until it goes.
  EXPECT_EQ(a.refs, 4u);
  e->Release();
  copy->Release();
  EXPECT_EQ(a.refs, 2u);
  // The variable cookie was overwritten by each Advise and holds only 25, so the three are removed
  // by their known numbers.
  for (DWORD k = 23; k <= 25; ++k) point_->Unadvise(k);
  EXPECT_EQ(c.refs, 1u);
}

TEST_F(ConnectionPoints, FindConnectionPointAndEnumeratePoints) {
  IConnectionPoint* found = nullptr;
  EXPECT_EQ(container_->FindConnectionPoint(kEvents, &found), S_OK);
  EXPECT_EQ(found, static_cast<IConnectionPoint*>(point_));
  found->Release();
  // The variable still holds the point's address from the first lookup, so the null checked next
  // shows that a failed lookup clears it.
  EXPECT_EQ(container_->FindConnectionPoint(kOther, &found), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(container_->FindConnectionPoint(kEvents, nullptr), E_POINTER);

  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container_->EnumConnectionPoints(&points), S_OK);
  IEnumConnectionPoints* copy = nullptr;
  ASSERT_EQ(points->Clone(&copy), S_OK);
  IConnectionPoint* next = nullptr;
  EXPECT_EQ(points->Next(1, &next, nullptr), S_OK);
  IID id{};
  next->GetConnectionInterface(&id);
  EXPECT_TRUE(IsEqualIID(id, kEvents));
  next->Release();
  EXPECT_EQ(points->Next(1, &next, nullptr), S_FALSE);
  EXPECT_EQ(points->Reset(), S_OK);
  EXPECT_EQ(points->Skip(1), S_OK);
  EXPECT_EQ(points->Skip(1), S_FALSE);
  // The clone was made before the first Next and keeps its own position, so it still finds the
  // single point after the original has run to the end.
  EXPECT_EQ(copy->Next(1, &next, nullptr), S_OK);
  next->Release();
  copy->Release();
  points->Release();
  EXPECT_EQ(container_->EnumConnectionPoints(nullptr), E_POINTER);

  // Not released on purpose: the container has no owner here, and a Release would free it ahead of
  // TearDown.
  IConnectionPointContainer* back = nullptr;
  EXPECT_EQ(point_->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back, static_cast<IConnectionPointContainer*>(container_));
  EXPECT_EQ(point_->GetConnectionPointContainer(nullptr), E_POINTER);
  EXPECT_EQ(point_->GetConnectionInterface(nullptr), E_POINTER);
}

TEST_F(ConnectionPoints, TheContainerSpeaksForItsOwner) {
  // A non-null start makes the clearing by the failed query visible.
  void* out = this;
  EXPECT_EQ(container_->QueryInterface(IID_IUnknown, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(container_->AddRef(), 0u);
  Owner owner;
  container_->SetOwner(&owner);
  // With an owner set, the query goes to it: the pointer that comes back is the owner, not the
  // container, and the counts below are the owner's own.
  EXPECT_EQ(container_->QueryInterface(IID_IConnectionPointContainer, &out), S_OK);
  EXPECT_EQ(out, &owner);
  EXPECT_EQ(owner.queries, 1);
  EXPECT_EQ(container_->AddRef(), 2u);
  EXPECT_EQ(container_->Release(), 1u);
  IConnectionPointContainer* back = nullptr;
  point_->GetConnectionPointContainer(&back);
  EXPECT_EQ(owner.refs, 2u);  // counted on the owner
  back->Release();
  // The owner is a local about to go out of scope. Without this, TearDown's Release would be
  // passed on to a dead object, and the container would not be freed.
  container_->SetOwner(nullptr);
}

TEST_F(ConnectionPoints, PointQueryInterface) {
  void* out = nullptr;
  EXPECT_EQ(point_->QueryInterface(IID_IConnectionPoint, &out), S_OK);
  point_->Release();
  EXPECT_EQ(point_->QueryInterface(IID_IConnectionPointContainer, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(ConnectionPointExports, RefuseMissingArguments) {
  EXPECT_EQ(KX_CreateConnPtContainer(nullptr), E_INVALIDARG);
  // A non-null address that is never read; it leaves the null container as the only thing to
  // refuse.
  IKX_ConnPt* point = reinterpret_cast<IKX_ConnPt*>(1);
  EXPECT_EQ(KX_CreateConnPt(kEvents, nullptr, &point), E_INVALIDARG);
  IKX_ConnPtContainer* container = nullptr;
  ASSERT_EQ(KX_CreateConnPtContainer(&container), S_OK);
  EXPECT_EQ(KX_CreateConnPt(kEvents, container, nullptr), E_INVALIDARG);
  container->Release();
}

TEST_F(ConnectionPoints, SixteenConnectionsAndBack) {
  // Sized once, so the sinks keep their addresses while connected. Sixteen is one more than the
  // growth step of 15 checked below; the cookies run from 23 to 23 + 15 = 38.
  std::vector<Sink> sinks(16);
  for (Sink& sink : sinks) {
    DWORD cookie = 0;
    ASSERT_EQ(point_->Advise(&sink, &cookie), S_OK);
  }
  const std::vector<DWORD> cookies = Cookies();
  ASSERT_EQ(cookies.size(), 16u);
  EXPECT_EQ(cookies.front(), 23u);
  EXPECT_EQ(cookies.back(), 38u);
  for (DWORD cookie : cookies) EXPECT_EQ(point_->Unadvise(cookie), S_OK);
  for (const Sink& sink : sinks) EXPECT_EQ(sink.refs, 1u);
}

TEST(ConnectionArray, GrowsInStepsOf15AndZeroFills) {
  kxsrv::ConnectionArray array;
  EXPECT_EQ(array.Capacity(), 0);
  // At makes the slot it is asked for: index 0 takes the capacity from 0 to 15, and the other
  // fourteen fit without growing.
  for (int i = 0; i < 15; ++i) array.At(i)->dwCookie = static_cast<DWORD>(i + 1);
  EXPECT_EQ(array.Capacity(), 15);
  EXPECT_EQ(array.Used(), 15);
  CONNECTDATA* sixteenth = array.At(15);
  ASSERT_NE(sixteenth, nullptr);
  EXPECT_EQ(array.Capacity(), 30);
  EXPECT_EQ(array.Used(), 16);
  EXPECT_EQ(sixteenth->pUnk, nullptr);
  EXPECT_EQ(sixteenth->dwCookie, 0u);
  EXPECT_EQ(array.Peek(14)->dwCookie, 15u);  // kept across the growth
  // Peek only looks: index 16 lies within the capacity of 30 but past the 16 slots used, so it
  // answers null and makes nothing.
  EXPECT_EQ(array.Peek(16), nullptr);
  // A jump past the end uses every slot up to the index: 45 used, capacity 45. Slot 30, which
  // nobody asked for before, must read as zero.
  array.At(44);
  EXPECT_EQ(array.Capacity(), 45);
  EXPECT_EQ(array.Used(), 45);
  EXPECT_EQ(array.Peek(30)->pUnk, nullptr);
  EXPECT_EQ(array.At(-1), nullptr);
}

}  // namespace
