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
  // Modification Date, Size and Attributes of the file.
  void ReadFacts(const std::wstring& path);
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
}
