// The ring list and its iterators, array bounds, the text and range arrays and the
// property-pair setter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxframework/kxg_collections.h"
#include "kxframework/kxg_decl.h"
#include "kxframework/kxg_linked_list.h"

namespace {

// The data the walk answers, forwards or backwards.
std::vector<int> Walk(KXGLinkedList& list, bool forwards) {
  std::vector<int> values;
  for (void* data = forwards ? list.First() : list.Last(); data; data = forwards ? list.Next() : list.Prev()) {
    values.push_back(*static_cast<int*>(data));
  }
  return values;
}

TEST(LinkedList, AddsRemovesAndWalksBothWays) {
  int values[4] = {1, 2, 3, 4};
  KXGLinkedList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Remove(&values[0]), nullptr);
  for (int& value : values) ASSERT_EQ(list.Add(&value), 0);
  EXPECT_EQ(list.cursor, list.tail);  // the new node
  EXPECT_EQ(list.head->previous, list.tail);
  EXPECT_EQ(Walk(list, true), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.Next(), nullptr);  // after the end
  EXPECT_EQ(list.cursor, nullptr);
  EXPECT_EQ(Walk(list, false), (std::vector<int>{4, 3, 2, 1}));

  int stranger = 9;
  EXPECT_EQ(list.Remove(&stranger), nullptr);
  EXPECT_EQ(list.GetCount(), 4);
  // Removing the node under the cursor moves the cursor to the next one.
  list.First();
  list.Next();
  EXPECT_EQ(list.Remove(&values[1]), &values[1]);
  EXPECT_EQ(list.cursor->data, &values[2]);
  EXPECT_EQ(list.Remove(&values[0]), &values[0]);  // the head
  EXPECT_EQ(list.Remove(&values[3]), &values[3]);  // the tail
  EXPECT_EQ(list.head, list.tail);
  EXPECT_EQ(Walk(list, true), (std::vector<int>{3}));
  EXPECT_EQ(list.Remove(&values[2]), &values[2]);  // the only node
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.cursor, nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(LinkedList, DestroyingFreesTheNodesAndLeavesTheData) {
  int values[3] = {7, 8, 9};
  auto* list = new KXGLinkedList;
  ASSERT_NE(list, nullptr);
  for (int& value : values) list->Add(&value);
  list->Destroy(1);
  EXPECT_EQ(values[0] + values[1] + values[2], 24);
}

TEST(LinkedList, IteratorsPickTheirKindInListOrder) {
  KXGLinkedList list;
  KXGClassDecl a(nullptr, 0), b(nullptr, 1), c(nullptr, 0);
  KXGEnumerationDecl e(nullptr, 1);
  KXGSimpleTypeDecl s(nullptr, 2);
  for (KXGTypeDecl* decl : std::vector<KXGTypeDecl*>{&s, &a, &e, &b, &c}) list.Add(decl);
  auto visit = [](KXGTypeDeclIterator& it, bool forwards) {
    std::vector<KXGTypeDecl*> seen;
    for (KXGTypeDecl* d = forwards ? it.First() : it.Last(); d; d = forwards ? it.Next() : it.Prev()) seen.push_back(d);
    return seen;
  };
  KXGClassDeclIterator classes(&list);
  KXGClassDeclDepthIterator depthZero(&list, 0);
  KXGEnumerationDeclIterator enumerations(&list);
  KXGSimpleTypeDeclIterator simple(&list);
  EXPECT_EQ(visit(classes, true), (std::vector<KXGTypeDecl*>{&a, &b, &c}));
  EXPECT_EQ(visit(classes, false), (std::vector<KXGTypeDecl*>{&c, &b, &a}));
  EXPECT_EQ(visit(depthZero, true), (std::vector<KXGTypeDecl*>{&a, &c}));
  EXPECT_EQ(visit(enumerations, true), (std::vector<KXGTypeDecl*>{&e}));
  EXPECT_EQ(visit(simple, false), (std::vector<KXGTypeDecl*>{&s}));
  list.RemoveAll();
  EXPECT_EQ(classes.First(), nullptr);
}

TEST(ArrayBounds, SetsAndGetsWithinTheDimensions) {
  KXGArrayBounds bounds;
  EXPECT_EQ(bounds.GetLower(0), -1);
  ASSERT_EQ(bounds.Resize(2), 0);
  EXPECT_EQ(bounds.SetLower(0, 1), 0);
  EXPECT_EQ(bounds.SetUpper(0, 10), 0);
  EXPECT_EQ(bounds.SetUpper(1, -5), 0);
  EXPECT_EQ(bounds.GetLower(0), 1);
  EXPECT_EQ(bounds.GetUpper(0), 10);
  EXPECT_EQ(bounds.GetLower(1), 0);  // zeroed
  EXPECT_EQ(bounds.GetUpper(1), -5);
  EXPECT_EQ(bounds.GetLower(-1), -1);
  EXPECT_EQ(bounds.GetUpper(2), -1);
  EXPECT_EQ(bounds.SetUpper(2, 3), KXG_FAIL);
  EXPECT_EQ(bounds.SetLower(-1, 3), KXG_FAIL);
  // Borrowed pairs are not freed.
  KXGArrayBoundsPair theirs[1] = {{4, 6}};
  bounds.Release();
  bounds.pairs = theirs;
  bounds.count = 1;
  bounds.borrowed = 1;
  EXPECT_EQ(bounds.GetUpper(0), 6);
  bounds.Release();
  EXPECT_EQ(bounds.pairs, nullptr);
  EXPECT_EQ(theirs[0].lower, 4);
}

TEST(StringArray, CopiesGrowsByTwelveAndComparesExactly) {
  KXGStringArray array{};
  for (int i = 0; i < 13; ++i) ASSERT_EQ(array.Add(std::to_wstring(i).c_str()), 0);
  EXPECT_EQ(array.capacity, 24);
  EXPECT_EQ(array.count, 13);
  EXPECT_EQ(array.Contains(L"12"), 1);
  EXPECT_EQ(array.Contains(L"13"), 0);
  EXPECT_EQ(array.Add(nullptr), KXG_FAIL);
  array.Add(L"Name");
  EXPECT_EQ(array.Contains(L"name"), 0);
  array.Free();
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.Contains(L"1"), 0);
}

TEST(RangeList, HoldsPairsAndFindsValuesInsideThem) {
  KXGRangeList ranges;
  ranges.Init();
  EXPECT_EQ(ranges.capacity, 10);
  for (uint32_t i = 0; i < 11; ++i) ASSERT_EQ(ranges.Push(i * 10, i * 10 + 3), 0);
  EXPECT_EQ(ranges.capacity, 20);
  struct Case {
    uint32_t value;
    int inside;
  };
  const Case cases[] = {{0, 1}, {3, 1}, {4, 0}, {100, 1}, {103, 1}, {104, 0}, {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) EXPECT_EQ(ranges.Contains(c.value), c.inside) << c.value;
  ranges.Free();
  EXPECT_EQ(ranges.Contains(0), 0);
}

TEST(PropertyList, SetsTheValueAfterItsKey) {
  struct Case {
    std::vector<std::wstring> before;
    std::vector<std::wstring> after;
  };
  const Case cases[] = {
      {{}, {L"Type", L"value"}},                                               // absent: key and value appended
      {{L"Other", L"1", L"Type"}, {L"Other", L"1", L"Type", L"value"}},        // the last item: value appended
      {{L"type", L"old", L"More", L"2"}, {L"type", L"value", L"More", L"2"}},  // present (any case): overwritten
  };
  for (const Case& c : cases) {
    KXGStringList list;
    for (const std::wstring& item : c.before) list.Add(item.c_str());
    EXPECT_EQ(SetPropertyValueByKey(&list, L"value", L"Type"), 0);
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetAt(i));
    EXPECT_EQ(items, c.after);
  }
  KXGStringList list;
  EXPECT_EQ(SetPropertyValueByKey(&list, nullptr, L"Type"), -2);
  // A key id this module's string table lacks.
  EXPECT_EQ(SetPropertyValue(&list, L"value", 65000), -1);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
