// The COM generator's records: defaults of a new object record from a class's stored COM
// properties, the prefix stripper, the record look-up, GUID texts, the generation options.
#include <gtest/gtest.h>

#include <kxcommon/kc_pool.h>
#include <kxcommon/kc_propset.h>
#include <kxcommon/kc_string.h>

#include <string>
#include <vector>

#include "../../../../appserver/framework/tests/reflection_doubles.h"
#include "model/com_records.h"

namespace {

// A class that carries stored COM properties (a property set), as the IDE keeps them.
struct PropertyClass : doubles::Type {
  // The constructor creates the set and the destructor gives that reference back; callers of
  // QueryInterface hold references of their own.
  IKX_PropertySet* set = nullptr;
  PropertyClass() : Type(L"n_order", KXI_CATEGORY_CLASS) { KcPropertyBagCreate(&set); }
  ~PropertyClass() { set->Release(); }
  void Store(const wchar_t* name, const wchar_t* value) {
    IKcString* key = nullptr;
    IKcString* text = nullptr;
    KcStringCreate(name, &key);
    KcStringCreate(value, &text);
    set->SetPropertyAsString(key, text);
    key->Release();
    text->Release();
  }
  // The caller receives the property set itself, with a reference added that it has to release.
  // Any other interface id gets a null pointer and E_NOINTERFACE, as COM requires of a failed
  // query.
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (IsEqualGUID(iid, IID_IKX_PropertySet)) {
      set->AddRef();
      *object = set;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
};

std::wstring Strip(const wchar_t* name) {
  wchar_t buffer[261];
  StripObjectPrefix(name, buffer, 261);
  return buffer;
}

// A record list that deletes its records.
struct Records {
  KXGLinkedList list;
  // The destructor body runs before the list member is destroyed, so the records are deleted while
  // the list can still be walked. Tests can then leave early through an ASSERT without cleaning up
  // by hand.
  ~Records() { DeleteObjInfoList(&list); }
  KXCOM_GenObjInfo* Add(KXCOM_GenObjInfo* record) {
    list.Add(record);
    return record;
  }
};

TEST(ComRecords, PrefixesAreStrippedOnlyAtTheStart) {
  // The match ignores letter case but the rest of the name keeps its own, so UO_Order gives Order.
  // A prefix counts at the very start and with its underscore, which leaves n_uo_x and nvo as they
  // are. A bare uo_ also stays whole, since stripping it would leave no name.
  const struct {
    const wchar_t* name;
    const wchar_t* stripped;
  } cases[] = {
      {L"uo_order", L"order"},
      {L"u_calc", L"calc"},
      {L"nvo_service", L"service"},
      {L"UO_Order", L"Order"},
      {L"w_main", L"w_main"},
      {L"menu_x", L"menu_x"},
      {L"n_uo_x", L"n_uo_x"},
      {L"uo_", L"uo_"},
      {L"nvo", L"nvo"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Strip(c.name), c.stripped) << c.name;
}

TEST(ComRecords, NewClassGetsTheDefaults) {
  Records records;
  // The expected names are built from the stripped class name: uo_order becomes order and gives
  // KX170.order, CoClass_order and Iorder. For w_main nothing is stripped, so the full name
  // appears in all three.
  struct {
    const wchar_t* className;
    const wchar_t* progId;
    const wchar_t* coclass;
    const wchar_t* iface;
  } cases[] = {{L"uo_order", L"KX170.order", L"CoClass_order", L"Iorder"},
               {L"w_main", L"KX170.w_main", L"CoClass_w_main", L"Iw_main"}};
  for (const auto& c : cases) {
    doubles::Type plain(c.className, KXI_CATEGORY_CLASS);
    KXCOM_GenObjInfo* record = records.Add(CreateObjInfoFromClass(&plain, c.className));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->progId.Text(), c.progId);
    EXPECT_STREQ(record->coclassName.Text(), c.coclass);
    EXPECT_STREQ(record->interfaces[0].name.Text(), c.iface);
    // The object name keeps its prefix, unlike the names derived from it, because it has to
    // identify the class itself.
    EXPECT_STREQ(record->objectName.Text(), c.className);
    EXPECT_STREQ(record->version.Text(), L"1.0");
    EXPECT_EQ(record->versionMajor, 1);
    EXPECT_EQ(record->versionMinor, 0);
    EXPECT_EQ(record->interfaceCount, 1);
    EXPECT_EQ(record->interfaces[0].type, KXCOM_INTERFACE_DUAL);
    // No class id is made up for a new class; the record carries the null GUID when none is
    // stored.
    EXPECT_TRUE(IsEqualGUID(record->clsid, GUID_NULL));
    EXPECT_STREQ(record->transactionSupport.Text(), L"Supported");
    EXPECT_STREQ(record->componentSecurity.Text(), L"N");
    // A plain class offers no property set, so the record reports that it had no stored
    // properties.
    EXPECT_EQ(record->storedProperties, 0);
    EXPECT_EQ(record->variableAccessors, 1);
    EXPECT_EQ(record->refArgsAsVariants, 0);
    EXPECT_EQ(record->omitUnsupported, 0);
  }
}

TEST(ComRecords, StoredPropertiesOverrideTheDefaults) {
  Records records;
  // Only "reference arguments as variants": the defaults stay, the flag is set, and the
  // property does not count as a stored property.
  PropertyClass refArgs;
  refArgs.Store(L"KXCOM_RefArgsAsVariants", L"Y");
  KXCOM_GenObjInfo* first = records.Add(CreateObjInfoFromClass(&refArgs, L"uo_order"));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->interfaces[0].name.Text(), L"Iorder");
  EXPECT_EQ(first->refArgsAsVariants, 1);
  // The flag was taken over one line above, yet the record still reports no stored properties;
  // compare the value 1 for the full set below.
  EXPECT_EQ(first->storedProperties, 0);

  PropertyClass full;
  full.Store(L"KXCOM_ProgID", L"Shop.Order");
  full.Store(L"KXCOM_CoClassName", L"OrderClass");
  full.Store(L"KXCOM_InterfaceName", L"IOrderEx");
  full.Store(L"KXCOM_InterfaceType", L"Custom");
  full.Store(L"KXCOM_CLSID", L"{12345678-1234-5678-9ABC-DEF012345678}");
  full.Store(L"KXCOM_MTSTransSupport", L"Required");
  // The interface type is stored a second time in lower case. Both spellings lead to a custom
  // interface, so the check holds whichever of the two values the set keeps.
  full.Store(L"KXCOM_InterfaceType", L"custom");
  KXCOM_GenObjInfo* second = records.Add(CreateObjInfoFromClass(&full, L"uo_order"));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->progId.Text(), L"Shop.Order");
  EXPECT_STREQ(second->coclassName.Text(), L"OrderClass");
  EXPECT_STREQ(second->interfaces[0].name.Text(), L"IOrderEx");
  EXPECT_EQ(second->interfaces[0].type, KXCOM_INTERFACE_CUSTOM);
  // The id makes a round trip, from the stored text to a GUID and back to text in form 0, the one
  // with braces.
  EXPECT_EQ(FormatGuidText(second->clsid, 0), L"{12345678-1234-5678-9ABC-DEF012345678}");
  // A stored class id does not supply an interface id, which stays null.
  EXPECT_TRUE(IsEqualGUID(second->interfaces[0].iid, GUID_NULL));
  EXPECT_STREQ(second->transactionSupport.Text(), L"Required");
  EXPECT_EQ(second->storedProperties, 1);

  // "dual" in any case is a dual interface; an empty property counts as missing.
  PropertyClass dual;
  dual.Store(L"KXCOM_InterfaceType", L"DUAL");
  dual.Store(L"KXCOM_ProgID", L"");
  KXCOM_GenObjInfo* third = records.Add(CreateObjInfoFromClass(&dual, L"n_x"));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->interfaces[0].type, KXCOM_INTERFACE_DUAL);
  // The empty stored text gives way to the default, and n_ is not one of the stripped prefixes, so
  // the whole class name follows the dot.
  EXPECT_STREQ(third->progId.Text(), L"KX170.n_x");

  // A stored CLSID that is no GUID: no record, nothing else made.
  PropertyClass bad;
  bad.Store(L"KXCOM_CLSID", L"not a guid");
  // The result is compared directly and not put in a list, since a null pointer is what is
  // expected.
  EXPECT_EQ(CreateObjInfoFromClass(&bad, L"n_bad"), nullptr);
}

TEST(ComRecords, NewObjInfoChecksItsArgumentsAndReadsTheVersion) {
  KXCOM_GenObjInfo* record = nullptr;
  const wchar_t* guid = L"{00000000-0000-0000-0000-000000000001}";
  // Each failing call spoils a single argument and keeps the others valid, so the answer can be
  // put down to that argument: in turn the coclass name, the version, the object name and the out
  // pointer.
  EXPECT_EQ(NewObjInfo(&record, nullptr, L"I", 1, L"P", L"1.0", guid, guid, L"o", L"", L"", 0, 1, 0, 0),
            KXCOM_E_ARGUMENT);
  EXPECT_EQ(NewObjInfo(&record, L"C", L"I", 1, L"P", nullptr, guid, guid, L"o", L"", L"", 0, 1, 0, 0),
            KXCOM_E_ARGUMENT);
  EXPECT_EQ(NewObjInfo(&record, L"C", L"I", 1, L"P", L"1.0", guid, guid, nullptr, L"", L"", 0, 1, 0, 0),
            KXCOM_E_ARGUMENT);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(NewObjInfo(nullptr, L"C", L"I", 1, L"P", L"1.0", guid, guid, L"o", L"", L"", 0, 1, 0, 0), KXCOM_E_ARGUMENT);
  // A malformed class id has to fail, but the exact code is left open. The record pointer must
  // still be null afterwards.
  EXPECT_TRUE(FAILED(NewObjInfo(&record, L"C", L"I", 1, L"P", L"1.0", L"{bad}", guid, L"o", L"", L"", 0, 1, 0, 0)));
  EXPECT_EQ(record, nullptr);

  const struct {
    const wchar_t* version;
    // The separator need not be a dot: "10-12" reads as 10 and 12. A missing minor part counts as
    // 0, so "3" gives 3 and 0, and a text without digits gives 0 for both.
    int major, minor;
  } versions[] = {{L"2.5", 2, 5}, {L"3", 3, 0}, {L"10-12", 10, 12}, {L"x", 0, 0}};
  for (const auto& v : versions) {
    ASSERT_EQ(NewObjInfo(&record, L"C", L"I", 2, L"P", v.version, guid, guid, L"o", L"S", L"N", 1, 0, 1, 1), S_OK);
    EXPECT_EQ(record->versionMajor, v.major) << v.version;
    EXPECT_EQ(record->versionMinor, v.minor) << v.version;
    EXPECT_EQ(record->interfaces[0].type, 2);
    // The last byte of the GUID is the end of its text, "...01", so the value 1 shows that the
    // text was really parsed.
    EXPECT_EQ(record->clsid.Data4[7], 1);
    // These records are in no list, so each pass destroys its own before the pointer is reused.
    record->Destroy(1);
  }
}

TEST(ComRecords, CopyKeepsTextsAndNumbersButNotSelections) {
  doubles::Type cls(L"n_copy", KXI_CATEGORY_CLASS);
  KXCOM_GenObjInfo* record = CreateObjInfoFromClass(&cls, L"n_copy");
  ASSERT_NE(record, nullptr);
  record->selectedVariables.Add(L"total", 1);
  record->selectedScripts.Add(L"of_run", 1);
  record->numbers[1] = 7;
  KXCOM_GenObjInfo copy(*record);
  // The source is changed after the copy was made, so the old text in the copy shows that it owns
  // its texts and does not share them.
  record->progId.Set(L"changed");
  EXPECT_STREQ(copy.progId.Text(), L"KX170.n_copy");
  EXPECT_EQ(copy.numbers[1], 7);
  // The selections of the source are left out of the copy, which starts with empty lists and would
  // have to be given its own.
  EXPECT_EQ(copy.selectedVariables.Count(), 0);
  EXPECT_EQ(copy.selectedScripts.Count(), 0);
  EXPECT_STREQ(copy.interfaces[0].name.Text(), L"In_copy");
  record->Destroy(1);
}

TEST(ComRecords, SelectionsAndLookUpIgnoreLetterCase) {
  Records records;
  doubles::Type order(L"n_order", KXI_CATEGORY_CLASS);
  doubles::Type item(L"n_item", KXI_CATEGORY_CLASS);
  KXCOM_GenObjInfo* first = records.Add(CreateObjInfoFromClass(&order, L"n_order"));
  records.Add(CreateObjInfoFromClass(&item, L"n_item"));
  KXCOM_GenObjInfo* found = nullptr;
  EXPECT_EQ(FindObjInfo(&records.list, L"N_ORDER", &found), S_OK);
  EXPECT_EQ(found, first);
  EXPECT_EQ(FindObjInfo(&records.list, L"n_none", &found), KXCOM_E_NOOBJINFO);
  // The pointer still held the first record from the look-up before, so null here shows that a
  // failed search clears it.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(FindObjInfo(&records.list, nullptr, &found), E_INVALIDARG);
  EXPECT_EQ(FindObjInfo(&records.list, L"n_item", nullptr), E_INVALIDARG);

  doubles::Variable total;
  total.name = L"Total";
  first->selectedVariables.Add(L"total", 1);
  // Zero is stored for a name that is known but not selected. GetSelection also answers 0 for a
  // name that is not in the list, so its result alone cannot tell the two apart.
  first->selectedVariables.Add(L"count", 0);
  EXPECT_EQ(GetSelection(&first->selectedVariables, &total), 1);
  total.name = L"COUNT";
  EXPECT_EQ(GetSelection(&first->selectedVariables, &total), 0);
  total.name = L"missing";
  EXPECT_EQ(GetSelection(&first->selectedVariables, &total), 0);
  // The name comes from the variable itself, and the number is kept as given, so values other than
  // 0 and 1 survive as well.
  EXPECT_EQ(AddSelection(&first->selectedVariables, &total, 5), S_OK);
  EXPECT_EQ(GetSelection(&first->selectedVariables, &total), 5);
  ClearSelections(&first->selectedVariables);
  EXPECT_EQ(first->selectedVariables.Count(), 0);
}

TEST(ComRecords, GuidTexts) {
  // Nearly every byte differs, so a swapped byte order or a field printed in the wrong place would
  // change the text. The null GUID among the cases checks that zeros are padded to full width.
  const GUID guid = {0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  const struct {
    GUID guid;
    int form;
    const wchar_t* text;
  } cases[] = {
      {guid, 0, L"{0123ABCD-4567-89EF-0123-456789ABCDEF}"},
      {guid, 1, L"0123ABCD-4567-89EF-0123-456789ABCDEF"},
      {guid, 2, L"{0x0123ABCD,0x4567,0x89EF,{0x01,0x23,0x45,0x67,0x89,0xAB,0xCD,0xEF}}"},
      {GUID_NULL, 2, L"{0x00000000,0x0000,0x0000,{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}}"},
  };
  for (const auto& c : cases) {
    wchar_t* text = nullptr;
    ASSERT_EQ(FormatGuid(c.guid, c.form, &text), S_OK);
    EXPECT_STREQ(text, c.text);
    // FormatGuid hands over a newly allocated text, which the caller frees with KcDelete.
    KcDelete(text);
  }
  // The pointer starts as a non-null dummy that is not dereferenced, so finding null afterwards
  // proves that the failing call cleared it.
  wchar_t* text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(FormatGuid(guid, 3, &text), KXG_FAIL);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(FormatGuid(guid, 0, nullptr), KXCOM_E_ARGUMENT);
}

TEST(ComRecords, GenerationOptionsByKind) {
  KXGOptions options;
  Records records;
  ASSERT_EQ(SetLongOption(&options, L"SERVER_TYPE", 2), S_OK);
  ASSERT_EQ(SetTextOption(&options, L"OUTPUTPATH", L"C:\\out"), S_OK);
  ASSERT_EQ(SetObjectOption(&options, L"COMOBJ_DATA", &records.list), S_OK);
  ASSERT_EQ(SetCurrentInterfaceType(&options, 3), S_OK);
  // The second call replaces the value of the first instead of adding another pair. That is why
  // the number read back is 2 and the pair count below is 4, one for each distinct name.
  ASSERT_EQ(SetCurrentInterfaceType(&options, 2), S_OK);

  int32_t number = 0;
  void* pointer = nullptr;
  EXPECT_EQ(GetGenerationOption(&options, L"SERVER_TYPE", &number, nullptr), S_OK);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(GetGenerationOption(&options, L"CURR_INTERFACETYPE", &number, nullptr), S_OK);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(options.GetPairs().GetCount(), 4);
  ASSERT_EQ(GetGenerationOption(&options, L"OUTPUTPATH", nullptr, &pointer), S_OK);
  EXPECT_STREQ(KXCOMText(static_cast<KXIString*>(pointer)).c_str(), L"C:\\out");
  // A text option comes back as a string reference that the caller must release. The object option
  // below returns the very address that was stored, and nothing is released for it.
  static_cast<KXIString*>(pointer)->Release();
  ASSERT_EQ(GetGenerationOption(&options, L"COMOBJ_DATA", nullptr, &pointer), S_OK);
  EXPECT_EQ(pointer, &records.list);

  // Unknown names and outs of the wrong form fail; an absent option leaves a null pointer.
  EXPECT_EQ(GetGenerationOption(&options, L"NO_SUCH_OPTION", &number, &pointer), KXG_FAIL);
  EXPECT_EQ(GetGenerationOption(&options, L"OUTPUTPATH", &number, nullptr), KXG_FAIL);
  EXPECT_EQ(GetGenerationOption(&options, L"KEEPSOURCES", nullptr, &pointer), KXG_FAIL);
  // The pointer is set to something non-null first, so that the null below can only come from the
  // call.
  pointer = &number;
  EXPECT_TRUE(FAILED(GetGenerationOption(&options, L"GEN_HOST", nullptr, &pointer)));
  EXPECT_EQ(pointer, nullptr);
  // A known option that was not set fails when a number is asked for; it does not pass for zero.
  EXPECT_TRUE(FAILED(GetGenerationOption(&options, L"COLLAPSEHIERARCHY", &number, nullptr)));
}

TEST(ComRecords, PathRecordSplitsTheFileName) {
  KXCOMPathRecord path;
  ASSERT_EQ(path.SetPath(L"C:\\work\\server.dll"), S_OK);
  EXPECT_STREQ(path.fileName.Text(), L"server.dll");
  // Without a folder in the path, the file name and the path are the same text.
  ASSERT_EQ(path.SetPath(L"plain.tlb"), S_OK);
  EXPECT_STREQ(path.fileName.Text(), L"plain.tlb");
  EXPECT_STREQ(path.path.Text(), L"plain.tlb");
  EXPECT_EQ(path.value, 1);
}

}  // namespace
