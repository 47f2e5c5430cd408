// The COM generator's Objects page: a tree of the application's libraries and their
// nonvisual objects, check boxes (state images) choosing the objects that become COM
// components, and the COM identity of the selected object (program ID and version, coclass
// name and CLSID, interface type, name and IID, three generation options). The page works
// on copies of the generator's object records; an accepted apply replaces the generator's
// list with copies of the checked ones and publishes the selected names to the sheet.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "kxframework/kxg_linked_list.h"
#include "model/com_records.h"
#include "pages/com_sheet.h"

// The page's controls and messages.
enum : UINT {
  KXCOM_OBJ_CLASS_NAME = 1027,
  KXCOM_OBJ_CLSID = 1028,
  KXCOM_OBJ_NEW_CLSID = 1029,
  KXCOM_OBJ_INTERFACE_NAME = 1030,
  KXCOM_OBJ_IID = 1031,
  KXCOM_OBJ_NEW_IID = 1032,
  KXCOM_OBJ_INTERFACE_TYPE = 1036,
  KXCOM_OBJ_PROGID = 1037,
  KXCOM_OBJ_MAJOR = 1090,
  KXCOM_OBJ_MINOR = 1091,
  KXCOM_OBJ_MAJOR_SPIN = 1092,
  KXCOM_OBJ_MINOR_SPIN = 1093,
  KXCOM_OBJ_ACCESSORS = 1094,
  KXCOM_OBJ_REF_VARIANTS = 1101,
  KXCOM_OBJ_OMIT_UNSUPPORTED = 1019,
  KXCOM_OBJ_TREE = 1117,
  KXCOM_OBJ_TREE_LABEL = 1118,
  // Posted with lparam the tree item whose check box the user toggled.
  KXCOM_OBJ_TOGGLED = 1124,
  // The images of a library and of an object in the IDE's shared list.
  KXCOM_BITMAP_LIBRARY = 4011,
  KXCOM_BITMAP_OBJECT = 4501,
};

class KXGCOMObjectsPage : public KXGCOMDialog {
 public:
  explicit KXGCOMObjectsPage(KXGCOMProperties* owner);
  ~KXGCOMObjectsPage() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;
  INT_PTR OnDestroy() override;

  // Replaces the generator's object list by copies of the checked objects' records (tree
  // order), the sheet's checked-library and selected-object names with those of the tree;
  // clears the changed flag and has the components page refill itself.
  void RebuildObjects();

  KXGLinkedList* objects = nullptr;  // the generator's object records, set by the generator
  int filled = 0;                    // set by OnInitDialog
  KXCOM_GenObjInfo* editing = nullptr;
  HWND tree = nullptr;
  int libraryCount = 0;
  int objectCount = 0;
  int libraryImage = 1;
  int objectImage = 1;
  HTREEITEM lastSelected = nullptr;
  int changed = 0;
  int reverting = 0;

 private:
  struct Item {
    wchar_t text[260];
    int image;
    int checked;
    KXCOM_GenObjInfo* record;
    HTREEITEM parent;
  };
  Item Read(HTREEITEM item) const;
  void SetChecked(HTREEITEM item, bool checked) const;
  void Attach(HTREEITEM item, KXCOM_GenObjInfo* record) const;
  // A page-owned record for an object item: a copy of `from`, else one made for the class.
  KXCOM_GenObjInfo* MakeRecord(const wchar_t* className, const KXCOM_GenObjInfo* from) const;
  void OnSelectionChanged(HTREEITEM item);
  // The identity of the record being edited, as the controls show it: 1 when valid.
  bool CheckControls();
  // The record's own identity (storing the parsed GUIDs): 1 when valid.
  bool CheckRecord(KXCOM_GenObjInfo* record);
  void LoadControls(const KXCOM_GenObjInfo* record);
  void EnableControls(bool enable) const;
  void OnToggled(HTREEITEM item);
  void OnSpin(UINT spin, UINT code);
  void NewGuid(UINT edit);
};
