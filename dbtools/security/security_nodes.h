// The "Users", "Groups" and "Logins" categories of the object tree: the security objects
// of the connected database as the database interface lists them (object lists 300, 304
// and 308), users and groups in folders when it reports folder names (list 20), dropped
// through its requests (301, 305, 309). No statement text is written here.
#pragma once

#include <string>
#include <vector>

#include "base/object_view.h"

namespace kxdb {

// What one kind of security object is asked and dropped with.
struct SecurityKind {
  int32_t listItem;       // object list of the kind
  int32_t freeRequest;    // hands such a list back
  int32_t deleteRequest;  // drops one object
  int32_t objectKind;     // KX_DBKIND_USER, _GROUP or _LOGIN
  UINT objectBitmap;
  UINT categoryText;
  UINT categoryMenu;
  UINT categoryProperties;  // the category menu's Properties, always gray
  UINT itemMenu;
  int32_t newCommand;    // 1698, 1700 or 1702
  int grouped;           // users and groups can stand in folders
  int folderTextOffset;  // byte offset of the folder name in a new record of 296
};

// Listing, deletion and cleanup shared by the three kinds.
class CKXDS_DriverObject : public CKXDS_DBObjectView {
 public:
  CKXDS_DriverObject(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                     const SecurityKind& kind);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

 protected:
  ~CKXDS_DriverObject() override;

  // One folder of users or groups: its name and the objects read for it.
  struct Folder {
    std::wstring name;
    KCLIST objects = nullptr;  // the database interface's, handed back with the free request
  };

  // Reads the kind's object list (the folder's when `folder` is given) into `out`.
  bool ReadObjects(const wchar_t* folder, KCLIST* out);
  // Hands a list back to the database interface.
  void FreeObjects(KCLIST list);
  // One object item per entry with a display name, under `parent`.
  void ListObjects(KCLIST list, HTREEITEM parent);
  void FreeFolders();
  HTREEITEM FindFolderItem(const std::wstring& name) const;

  // Fields, in order.
  int objectImage_ = 0;
  KCLIST objects_ = nullptr;
  SecurityKind kind_;
  ISyServiceProvider* registry_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;      // held
  int folderImage_ = 0;
  int grouped_ = 0;
  std::vector<Folder> folders_;
};

// The three kinds.
class CKXDS_User final : public CKXDS_DriverObject {
 public:
  CKXDS_User(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);
};
class CKXDS_Group final : public CKXDS_DriverObject {
 public:
  CKXDS_Group(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);
};
class CKXDS_Login final : public CKXDS_DriverObject {
 public:
  CKXDS_Login(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);
};

}  // namespace kxdb
