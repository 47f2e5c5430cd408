// The system tree's workspace and target items: they follow the IDE-wide notification
// service (unless detached) through a forwarder the service holds, so that an item the
// browsers let go of is destroyed and leaves the service.
#pragma once

#include <windows.h>

#include "browser/provider_item.h"

class CFP_ProjectItem : public CUB_ObjectItem {
 public:
  CFP_ProjectItem(IUnknown* host, IKX_PropertySet* url, bool detached);
  ~CFP_ProjectItem() override;
  // The painter's menu of the item (workspace or target).
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;
  // A notification of the IDE-wide service: 0x70000062 with a browser that shows the item
  // ends the subscription; the others go to OnProjectNotify.
  void Notify(IUnknown* sender, uint32_t code, void* data, int32_t* answer);

 protected:
  virtual void OnProjectNotify(uint32_t code, void* data, int32_t* answer) = 0;
  bool Detached() const { return m_detached; }
  ISyNotify* Publisher() const { return m_publisher; }
  // Broadcasts on the publisher: the answer (0 without one).
  int32_t Publish(uint32_t code, void* data);
  // Whether a browser that shows the item is rooted at a workspace (0x70000061).
  bool WorkspaceRoot();
  // The IDE's workspace (or project) changed: a tree that shows the item re-roots
  // (0x70000060 with the item), then the item takes the URL and the label of the tree's root.
  void FollowRoot();
  // Modification Date, Size and Attributes of the file.
  void ReadFacts(const std::wstring& path);
  // Labels the item by the URL's "path": the text `none` without one; a path with ")" stays
  // whole less its `extension` (where the path holds it); another path gives its file name
  // and the item no children. The path as labelled ("" without one).
  std::wstring LabelByPath(UINT none, const wchar_t* extension);
  // An edit of a read-only file (message `message` of the library's texts over the path):
  // a warning, and the answer 1 that refuses the edit.
  void RefuseReadOnlyEdit(const wchar_t* path, UINT message, int32_t* answer);
  void Unsubscribe();

 private:
  bool m_detached;
  ISyNotify* m_publisher = nullptr;
  ISyNotifyListener* m_subscriber = nullptr;
};

// The workspace item (detached: no subscription, not expandable, its file name) and the
// target item (image -1: its own image).
HRESULT ST_CreateWorkspace(IUnknown* host, IKX_PropertySet* url, int32_t detached, REFIID iid, void** out);
HRESULT ST_CreateTarget(IUnknown* host, IKX_PropertySet* url, int32_t image, int32_t detached, REFIID iid, void** out);

extern "C" {
HRESULT WINAPI FP_CreateWorkspaceExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateTargetExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateLibraryListItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateLibraryListExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
// The report project's "Gridvale Project" heading: the libraries of the current library list.
HRESULT WINAPI FP_CreateGVProjectExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateGVProjectItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}
