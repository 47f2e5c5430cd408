// The Objects page (dialog 117): a tree of the target's libraries and their deployable
// objects, the chosen object's web-service name and target namespace with the resulting
// addresses, and a check-box list of its functions whose message names can be edited in
// place. It edits the model's working copies while it is open and commits them when applied.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxgenshare/kxgenshare_pages.h"
#include "model/ws_model.h"
#include "settings/ws_settings.h"

// Dialog 117's controls.
enum : UINT {
  kWSObjTree = 1056,
  kWSObjWebServiceName = 1057,
  kWSObjNamespace = 1058,
  kWSObjName = 1061,
  kWSObjFunctions = 1063,
  kWSObjNameLabel = 1064,
  kWSObjWebServiceLabel = 1066,
  kWSObjNamespaceLabel = 1067,
  kWSObjNoObjects = 1070,
  kWSObjUrlLabel = 1096,
  kWSObjChangeMessage = 1097,
  kWSObjSelectAll = 1104,
  kWSObjUnselectAll = 1105,
  kWSObjTreeLabel = 1108,
  kWSObjUrl = 1137,
  kWSObjWsdl = 1138,
  kWSObjRun = 1139,
  kWSObjViewWsdl = 1140,
  kWSObjWsdlLabel = 1141,
  kWSObjTypeBinding = 1142,
  kWSObjNote = 1145,
};
#define WS_OBJECTS_PAGE 117
#define WS_OBJECTS_HELP 411
// The function list's icon and the IDE's library and object images.
#define WS_FUNCTION_ICON 126
#define WS_IDE_IMAGE_LIBRARY 4011
#define WS_IDE_IMAGE_OBJECT 4501
// The tree image of an object without a selected function: none.
#define WS_NO_IMAGE 100

class NVOWebNVOSettingPage : public PropBasePage {
 public:
  NVOWebNVOSettingPage(KXGPageGenerator* generator, NVOWebSettings* settings);
  ~NVOWebNVOSettingPage() override;

  BOOL OnInitDialog() override;
  int OnCommand(UINT code, UINT id, HWND control) override;
  int OnApply() override;
  LRESULT OnPageNotify(NMHDR* header) override;

  // The addresses the page shows for the web-service name typed: "http://", the server
  // ("<WebServerName>" when a setup file is built, else the server name without blanks
  // around it), "/", the virtual directory, "/", the name, ".asmx".
  static std::wstring ServiceAddress(const NVOWebSettings& settings, const std::wstring& serviceName);

 private:
  NVOsInfo* Model() const { return m_settings ? m_settings->nvoInfo : nullptr; }
  void ShowNoObjects();
  void FillTree();
  void OnTreeSelection(const NMTREEVIEWW* change);
  void TakeObjectTexts();
  void FillObject(NVOInfo* object);
  void FillFunctions(NVOInfo* object);
  void UpdateAddresses();
  void EnableObjectControls(bool enable);
  void UpdateObjectImage();
  void OpenInBrowser(UINT addressId);
  void PlaceForScriptTarget();
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR data);

  NVOWebSettings* m_settings;
  HIMAGELIST m_treeImages = nullptr;
  int m_libraryImage = 0;
  int m_objectImage = 1;
  HIMAGELIST m_functionImages = nullptr;
  int m_functionImage = 0;
  HTREEITEM m_firstObject = nullptr;
  // While the function list is filled item changes are ignored.
  int m_loading = 0;
  // The message-name editor while a label is edited; whether an ending edit is kept.
  HWND m_editor = nullptr;
  int m_keepEdit = 1;
};
