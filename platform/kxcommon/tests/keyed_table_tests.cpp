/*
 * Checks a table that files COM objects under integer keys: string objects go in under a key, come
 * back through a lookup or an enumerator, and leave one by one, by key or all together. The
 * helpers make the strings and flatten an enumerator into one line, so that content and order are
 * compared at once. The reference counts checked at the end depend on every step before them.
 */
#include "kxcommon/kc_keyed.h"
#include "kxcommon/kc_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

IKcString* text(const wchar_t* value) {
  IKcString* made = nullptr;
  EXPECT_EQ(KcStringCreate(value, &made), S_OK);
  return made;
}

// The texts an enumerator hands out, joined by "|"; releases it.
std::wstring walk(IKcEnumUnknown* values) {
  std::wstring out;
  IUnknown* item = nullptr;
  // Next and QueryInterface each hand over a reference, so each round releases two; a missed one
  // would upset the counts at the end of the test.
  while (values->Next(1, &item, nullptr) == S_OK) {
    IKcString* string = nullptr;
    const wchar_t* chars = nullptr;
    item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&string));
    string->GetText(&chars);
    if (!out.empty()) out += L"|";
    out += chars;
    string->Release();
    item->Release();
  }
  values->Release();
  return out;
}

TEST(KeyedTable, KeepsValuesPerKeyInOrderAndHoldsThem) {
  IKcKeyedTable* table = nullptr;
  ASSERT_EQ(KcKeyedTableCreate(&table), S_OK);
  IKcString* a = text(L"a");
  IKcString* b = text(L"b");
  IKcString* c = text(L"c");
  EXPECT_EQ(table->Add(7, a), S_OK);
  EXPECT_EQ(table->Add(7, b), S_OK);
  EXPECT_EQ(table->Add(7, a), S_FALSE);  // a pair once only
  EXPECT_EQ(table->Add(3, c), S_OK);
  EXPECT_EQ(table->Add(3, nullptr), E_INVALIDARG);
  int count = 0;
  EXPECT_EQ(table->GetCount(7, &count), S_OK);
  EXPECT_EQ(count, 2);
  IKcEnumUnknown* values = nullptr;
  ASSERT_EQ(table->EnumerateKey(7, &values), S_OK);
  EXPECT_EQ(walk(values), L"a|b");
  ASSERT_EQ(table->EnumerateAll(&values), S_OK);
  // Key 7 was filled first, and its values come first although 3 is the smaller number.
  EXPECT_EQ(walk(values), L"a|b|c");
  IUnknown* first = nullptr;
  EXPECT_EQ(table->Find(7, &first), S_OK);
  EXPECT_EQ(first, static_cast<IUnknown*>(a));
  first->Release();
  // first still holds the released pointer here, so the null check shows that a miss overwrites
  // it.
  EXPECT_EQ(table->Find(9, &first), S_FALSE);
  EXPECT_EQ(first, nullptr);

  // A walk keeps what it started on while the table changes.
  ASSERT_EQ(table->EnumerateKey(7, &values), S_OK);
  EXPECT_EQ(table->Remove(7, a), S_OK);
  EXPECT_EQ(table->Remove(7, a), S_FALSE);
  EXPECT_EQ(walk(values), L"a|b");
  EXPECT_EQ(table->RemoveKey(7), S_OK);
  EXPECT_EQ(table->RemoveKey(7), S_FALSE);
  ASSERT_EQ(table->EnumerateAll(&values), S_OK);
  EXPECT_EQ(walk(values), L"c");
  EXPECT_EQ(table->Clear(), S_OK);
  ASSERT_EQ(table->EnumerateAll(&values), S_OK);
  EXPECT_EQ(walk(values), L"");

  // The table let go of every reference it took: one each is left.
  EXPECT_EQ(table->Add(1, a), S_OK);
  table->Release();
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(c->Release(), 0u);
}

}  // namespace
