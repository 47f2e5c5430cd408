// Ordered object lists: members are held while listed and released when removed, also
// after a walk over them; enumerators keep the members they started on.
#include <windows.h>

#include <gtest/gtest.h>

#include "kxcommon/kc_objlist.h"

namespace {

// Counts its references; `alive` is false once the last one went.
class Counted final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override {
    if (--references == 0) alive = false;
    return static_cast<ULONG>(references);
  }
  int references = 1;
  bool alive = true;
};

// Walks the list to its end.
int Walk(IKcObjectList* list) {
  IKcEnumUnknown* members = nullptr;
  if (FAILED(list->GetEnumerator(&members)) || !members) return -1;
  int seen = 0;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (members->Next(1, &member, &fetched) == S_OK && fetched) {
    member->Release();
    ++seen;
  }
  members->Release();
  return seen;
}

}  // namespace

// After a finished walk, removing members releases them at once, whichever way they go.
TEST(ObjectList, RemovedMembersAreReleasedAfterAWalk) {
  enum { kRemoveAll, kRemove, kRemoveFront };
  for (int how : {kRemoveAll, kRemove, kRemoveFront}) {
    IKcObjectList* list = nullptr;
    ASSERT_EQ(KcObjectListCreate(&list), S_OK);
    Counted a, b;
    ASSERT_EQ(list->Append(&a), S_OK);
    ASSERT_EQ(list->Append(&b), S_OK);
    a.Release();
    b.Release();
    ASSERT_EQ(Walk(list), 2) << how;
    EXPECT_EQ(Walk(list), 2) << how;
    if (how == kRemoveAll) {
      ASSERT_EQ(list->RemoveAll(), S_OK);
      EXPECT_FALSE(a.alive) << how;
      EXPECT_FALSE(b.alive) << how;
    } else if (how == kRemove) {
      ASSERT_EQ(list->Remove(&a), S_OK);
      EXPECT_FALSE(a.alive) << how;
      EXPECT_TRUE(b.alive) << how;
    } else {
      IUnknown* front = nullptr;
      ASSERT_EQ(list->RemoveFront(&front), S_OK);
      ASSERT_EQ(front, &a);
      EXPECT_TRUE(a.alive);
      front->Release();
      EXPECT_FALSE(a.alive) << how;
    }
    EXPECT_EQ(Walk(list), how == kRemoveAll ? 0 : 1) << how;
    list->Release();
    EXPECT_FALSE(a.alive) << how;
    EXPECT_FALSE(b.alive) << how;
  }
}

// A walk that is still held keeps the members it started on, and hands them out; the list
// itself no longer holds them, and once the walk is released they go with the list's next
// change.
TEST(ObjectList, AHeldWalkKeepsItsMembers) {
  IKcObjectList* list = nullptr;
  ASSERT_EQ(KcObjectListCreate(&list), S_OK);
  Counted a;
  ASSERT_EQ(list->Append(&a), S_OK);
  a.Release();
  IKcEnumUnknown* walk = nullptr;
  ASSERT_EQ(list->GetEnumerator(&walk), S_OK);
  ASSERT_EQ(list->RemoveAll(), S_OK);
  EXPECT_TRUE(a.alive);
  int count = -1;
  list->GetCount(&count);
  EXPECT_EQ(count, 0);
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  ASSERT_EQ(walk->Next(1, &member, &fetched), S_OK);
  EXPECT_EQ(member, &a);
  member->Release();
  EXPECT_EQ(walk->Next(1, &member, &fetched), S_FALSE);
  walk->Release();
  // The list's next change lets the finished walk's members go.
  Counted b;
  ASSERT_EQ(list->Append(&b), S_OK);
  b.Release();
  EXPECT_FALSE(a.alive);
  EXPECT_TRUE(b.alive);
  list->Release();
  EXPECT_FALSE(b.alive);
}

// Members appended while a walk is held stay out of that walk; a list filled with no walk
// held (or only finished ones) hands out every member in order.
TEST(ObjectList, AppendsDuringAHeldWalkStayOutOfIt) {
  IKcObjectList* list = nullptr;
  ASSERT_EQ(KcObjectListCreate(&list), S_OK);
  Counted members[5];
  ASSERT_EQ(list->Append(&members[0]), S_OK);
  ASSERT_EQ(list->Append(&members[1]), S_OK);
  IKcEnumUnknown* walk = nullptr;
  ASSERT_EQ(list->GetEnumerator(&walk), S_OK);
  ASSERT_EQ(list->Append(&members[2]), S_OK);
  IUnknown* member = nullptr;
  int seen = 0;
  while (walk->Next(1, &member, nullptr) == S_OK) {
    member->Release();
    ++seen;
  }
  EXPECT_EQ(seen, 2);
  walk->Release();
  ASSERT_EQ(list->Append(&members[3]), S_OK);
  ASSERT_EQ(list->Append(&members[4]), S_OK);
  ASSERT_EQ(list->GetEnumerator(&walk), S_OK);
  for (Counted& expected : members) {
    ASSERT_EQ(walk->Next(1, &member, nullptr), S_OK);
    EXPECT_EQ(member, &expected);
    member->Release();
  }
  EXPECT_EQ(walk->Next(1, &member, nullptr), S_FALSE);
  walk->Release();
  for (Counted& held : members) EXPECT_EQ(held.references, 2);
  list->Release();
  for (Counted& held : members) EXPECT_EQ(held.references, 1);
}
