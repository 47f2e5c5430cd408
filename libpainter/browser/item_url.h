// Item URLs: reading and editing the keys of frozen URL bags (kxcommon's KcUrlParse,
// KcPropBagEdit, KcPropBagFreeze), and `CUB_PathObject`, which tells what kind of item a
// "path" stands for.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_url.h"

// A key of a URL bag; none when the key is absent (or the bag is null).
std::optional<std::wstring> UB_UrlValue(IKX_PropertySet* url, const wchar_t* key);
// A frozen copy of the bag (an empty one for null) with keys set (a value) or removed
// (none), in the order given: the edit's or the freeze's result.
HRESULT UB_UrlEdit(IKX_PropertySet* url,
                   std::initializer_list<std::pair<const wchar_t*, std::optional<std::wstring>>> changes,
                   IKX_PropertySet** out);
// The URLs of a listing's children: one URL with a few keys set anew for each child. The
// URL's other keys and values are read once; each child's URL is what UB_UrlEdit gives
// for the keys in this order, each with a value.
class UB_UrlFamily {
 public:
  UB_UrlFamily(IKX_PropertySet* url, std::initializer_list<const wchar_t*> keys);
  ~UB_UrlFamily();
  UB_UrlFamily(const UB_UrlFamily&) = delete;
  UB_UrlFamily& operator=(const UB_UrlFamily&) = delete;
  // The frozen URL of one child: `values` in the keys' order.
  HRESULT Make(std::initializer_list<IKcString*> values, IKX_PropertySet** out) const;

 private:
  HRESULT m_status = S_OK;
  std::vector<std::pair<IKcString*, IKcString*>> m_kept;  // the URL's other pairs, held
  std::vector<IKcString*> m_keys;                         // held
};

// A frozen URL of a text (KcUrlParse).
HRESULT UB_UrlFromText(const wchar_t* text, IKX_PropertySet** out);
// The text form of a bag ("" when it cannot be written).
std::wstring UB_UrlToText(IKX_PropertySet* url);

// Path kinds of `CUB_PathObject::GetPathKind` (3 is never produced).
enum UB_PathKind : unsigned {
  PathKindLibrary = 0,
  PathKindFolder = 1,
  PathKindDrive = 2,
  PathKindWorkspace = 4,
  PathKindTarget = 5,
  PathKindFile = 6,
};

class CUB_PathObject {
 public:
  virtual ~CUB_PathObject() = default;
  // In this order: "(No Workspace)" (string 30514, any case) a workspace; the text from the
  // last "." holding ".kxt" a target, equal to ".kxd" or ".kxl" (any case) a library,
  // holding ".kxw" a workspace; the text from the last ":" equal to ":" or ":\" a drive;
  // with a ":" otherwise the file system's answer (a directory a folder, a file a file, a
  // path it cannot read a folder); "\\server", "\\server\" and "\\server\share" drives;
  // anything else a folder.
  unsigned GetPathKind(const std::wstring& path) const;
};
