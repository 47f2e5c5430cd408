// URL objects: read-only named-value sets (IKX_PropertySet) with the keys of an item's
// address, their editable copies and their text form.
//
// Text form: SERVICE "://" PATH ["?" KEY "=" VALUE ("&" KEY "=" VALUE)...]. The part before
// "://" is the key "service" (left out when empty), the text up to "?" the key "path" (left
// out when empty: "file:///bogus.kxw?type=Workspace" has the path "/bogus.kxw"), then the
// other keys in the order they were first set. "%", "&", "=", "?", "[" and "]" in a key, a
// path or a value are written "%XX" (two hexadecimal digits of the code unit), and any
// "%XX" reads back as that code unit. Empty pairs ("&&", a closing "&") are skipped.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_propset.h"

// A read-only copy of a set (one reference): its getters answer as the set did when it was
// frozen; SetPropertyAsString, SetPropertyAsLong, DeleteProperty and SetPropertyEditFormat
// give E_ACCESSDENIED. A set that is already frozen comes back itself with a new reference.
// E_INVALIDARG for a null set, E_POINTER for a null out.
KCAPI HRESULT KcPropBagFreeze(IKX_PropertySet* editable, IKX_PropertySet** frozen);
// KcPropBagFreeze of a set that only the caller holds and changes no more: the set itself
// stays inside the frozen one (no copy is made). The caller keeps its reference to release.
KCAPI HRESULT KcPropBagFreezeOwned(IKX_PropertySet* editable, IKX_PropertySet** frozen);
// A writable copy (a KcPropertyBagCreate set) of a set's names and values in their order.
// E_INVALIDARG for a null set, E_POINTER for a null out.
KCAPI HRESULT KcPropBagEdit(IKX_PropertySet* bag, IKX_PropertySet** editable);
// Reads a URL text into a frozen set. E_FAIL (out null) for a null text, a text without
// "://", a pair without "=" or with an empty key, or a "%" not followed by two
// hexadecimal digits; E_POINTER for a null out.
KCAPI HRESULT KcUrlParse(const wchar_t* text, IKX_PropertySet** url);
// The text form of a set (frozen or not) as a new string object. E_INVALIDARG for a null
// set, E_POINTER for a null out.
KCAPI HRESULT KcUrlFormat(IKX_PropertySet* url, IKcString** text);
