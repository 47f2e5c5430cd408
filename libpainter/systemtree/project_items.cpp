// The report designer's root: the current report project (".gvp") or "(No Project)", with
// its "Gridvale Project" heading of the library list's libraries and its context menu. It
// follows the IDE's project notifications as the workspace item follows the workspace's.
#include <windows.h>

#include <cwchar>

#include "browser/item_url.h"
#include "file_items.h"
#include "kxdevcore/kxdevcore_images.h"
#include "painter/painter_actions.h"
#include "sourcecontrol/library_module.h"
#include "system_items.h"
#include "tree_support.h"
#include "library_create.h"
#include "workspace_items.h"

namespace {

// {7F4E16D3-093A-44A7-916E-558A550A1185}: the report projects' image.
constexpr GUID kProjectImages = {0x7F4E16D3, 0x093A, 0x44A7, {0x91, 0x6E, 0x55, 0x8A, 0x55, 0x0A, 0x11, 0x85}};

constexpr uint32_t kWorkspaceChanged = 0x70000050u, kWorkspaceOpened = 0x70000051u, kProjectEdit = 0x70000052u;
// A new library for the project; the library contents changed.
constexpr uint32_t kNewLibrary = 0x70000067u, kContentsChanged = 0x70000057u;

// The image registered under the projects' key: the run time's image 1118, else icon 9002.
int32_t ProjectImage(IUnknown* host) {
  auto* images = static_cast<IKX_ImageService*>(ST_Service(host, IID_IKX_ImageService));
  if (!images) return -1;
  int index = -1;
  if (FAILED(images->FindTypeImage(kProjectImages, &index))) {
    index = -1;
    if (auto* system = static_cast<IKX_SysImageService*>(ST_Service(host, IID_IKX_SysImageService))) {
      if (FAILED(system->GetImageIndex(1118, &index))) index = -1;
      system->Release();
    }
    if (index >= 0 && FAILED(images->SetTypeImage(kProjectImages, index))) index = -1;
  }
  images->Release();
  return index >= 0 ? index : UB_EnsureImages(host, kProjectImages, {9002});
}

class CFP_GVProject final : public CFP_ProjectItem {
 public:
  CFP_GVProject(IUnknown* host, IKX_PropertySet* url) : CFP_ProjectItem(host, url, false) {
    SetHasChildrenFlag(1);
    SetTypeFromStringId(30699);
    LabelByPath(30704, L".gvp");
    const int32_t image = ProjectImage(host);
    for (int slot = 0; slot < 3; ++slot) SetImage(slot, image);
  }

  bool NoProject() const { return !_wcsicmp(Label().c_str(), ST_Text(30704).c_str()); }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
      if (!NoProject()) {
        IUnknown* heading = nullptr;
        const HRESULT made =
            FP_CreateGVProjectExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
        // A heading that cannot be made (no memory) leaves the project without children.
        if (FAILED(UB_AppendItem(list, made, heading))) list->RemoveAll();
      }
      return UB_FinishList(list, children);
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
    bool ok = true;
    IUnknown* last = nullptr;
    auto add = [&](UINT label, UINT command) { ok = ok && FP_AddAction(list, this, label, command, &last); };
    auto sep = [&] {
      if (ok && last) PL_SetActionLong(last, L"InsertSeparatorAfter", 1);
    };
    const bool none = NoProject();
    const bool project = !_wcsicmp(Type().c_str(), L"gridvale project");
    add(30700, 20117);
    if (project && !none) {
      add(30701, 20118);
      sep();
      add(30703, 1610);
      sep();
      add(30473, 20090);
      add(30526, 20026);
      add(30705, 20120);
      sep();
      add(30702, 20119);
      sep();
      add(30579, 20108);
      sep();
      add(30464, 20025);
    } else {
      if (none && project) sep();
      add(30701, 20118);
      if (!none) {
        sep();
        add(30579, 20108);
        sep();
        add(30464, 20025);
      }
    }
    if (!ok) {
      list->Release();
      return E_FAIL;
    }
    return UB_FinishList(list, actions);
  }

 protected:
  void OnProjectNotify(uint32_t code, void*, int32_t* answer) override {
    if (code == kWorkspaceChanged || code == kWorkspaceOpened) {
      FollowRoot();
    } else if (code == kProjectEdit && answer) {
      wchar_t path[1024] = {};
      if (SyGetProjectFileName(path, 1024) > 0) RefuseReadOnlyEdit(path, 30706, answer);
    } else if (code == kNewLibrary) {
      // The painter's new-library dialog; a library made refreshes every browser.
      IPL_LibraryPainterService* painter = PL_FindLibraryPainter(Host());
      if (!painter) return;
      if (PL_SaveCreateLibrary(painter->GetPainterContext())) Publish(kContentsChanged, nullptr);
      painter->Release();
      if (answer) *answer = 1;
    }
  }

 private:
  UB_LiveCount m_live{L"CFP_GVProject"};
};

}  // namespace

extern "C" HRESULT WINAPI FP_CreateGVProjectItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_GVProject>(iid, out, host, url);
}
