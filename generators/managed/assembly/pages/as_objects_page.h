// The .NET assembly sheet's Objects page (dialog 117): a tree of the target's libraries and
// their deployable objects, the chosen object's class name and description, and a check-box
// list of its functions whose method names are edited in place and whose descriptions are
// edited in an editor laid over the list. The page edits the model's working copies while it
// is open and commits them when applied.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxgenshare/kxgenshare_pages.h"
#include "model/as_model.h"
#include "settings/as_settings.h"

// Dialog 117's controls.
enum : UINT {
  AS_OBJ_TREE = 1056,
  AS_OBJ_CLASS_NAME = 1057,
  AS_OBJ_NAMESPACE = 1058,
  AS_OBJ_NAME = 1061,
  AS_OBJ_FUNCTIONS = 1063,
  AS_OBJ_NAME_LABEL = 1064,
  AS_OBJ_CLASS_LABEL = 1066,
  AS_OBJ_NAMESPACE_LABEL = 1067,
  AS_OBJ_NO_OBJECTS = 1070,
  AS_OBJ_CHANGE_NAME = 1097,
  AS_OBJ_TREE_LABEL = 1098,
  AS_OBJ_SELECT_ALL = 1104,
  AS_OBJ_UNSELECT_ALL = 1105,
  AS_OBJ_DESCRIPTION = 1140,
  AS_OBJ_DESCRIPTION_LABEL = 1146,
  AS_OBJ_FUNCTION_DESCRIPTION = 1148,
  AS_OBJ_CHANGE_DESCRIPTION = 1149,
};
// The IDE's library and object images.
#define AS_IDE_IMAGE_LIBRARY 4011
#define AS_IDE_IMAGE_OBJECT 4501
// The tree image of an object without a selected function: none.
#define AS_NO_IMAGE 100

class NVOAssNVOSettingPage : public PropBasePage {
 public:
  NVOAssNVOSettingPage(KXGPageGenerator* generator, NVOAssSettings* settings);
  ~NVOAssNVOSettingPage() override;

  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

 private:
  NVOsInfo* Model() const { return m_settings ? m_settings->nvoInfo : nullptr; }
  HWND Item(UINT id) const { return GetDlgItem(m_hWnd, static_cast<int>(id)); }
  void ShowNoObjects();
  void FillTree();
  void OnTreeSelection(const NMTREEVIEWW* change);
  void StoreShownObject();
  void ShowObject(NVOInfo* object);
  void FillFunctions(NVOInfo* object);
  void EnableObjectControls(bool enable);
  void UpdateObjectImage();
  void StartDescriptionEdit();
  void EndDescriptionEdit();
  void MoveDescriptionEdit(int by);
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR data);
  static LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);

  NVOAssSettings* m_settings;
  int m_ready = 0;  // 0 while the page fills its controls
  HIMAGELIST m_treeImages = nullptr;
  int m_libraryImage = 0;
  int m_objectImage = 1;
  HIMAGELIST m_functionImages = nullptr;
  int m_functionImage = 0;
  HTREEITEM m_firstObject = nullptr;
  // The function whose description is edited in place (none: -1 and null).
  int m_editedItem = -1;
  FuncInfo* m_editedFunction = nullptr;
  // While the function list is refilled its item changes are ignored.
  int m_filling = 0;
  // The method-name editor the list opened last; whether the text of an ending edit is kept.
  HWND m_nameEditor = nullptr;
  int m_accept = 1;
};
