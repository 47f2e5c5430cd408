// The ink controls' steps after creation (ink_edit_host.h).
#include "ole/ink_edit_host.h"

#include <ole2.h>

#include "ole/call_guard.h"

namespace {

IDispatch* systemPanel() {
  IDispatch* panel = nullptr;
  if (FAILED(CoCreateInstance(CLSID_KXPenInputPanel, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&panel))))
    return nullptr;
  return panel;
}

KXPenInputPanelMaker panelMaker = systemPanel;

}  // namespace

void kxSetPenInputPanelMaker(KXPenInputPanelMaker maker) { panelMaker = maker ? maker : systemPanel; }

bool kxInkEditPostCreate(CKXInkEdit* edit, IDispatch** panel) {
  if (!edit) return false;
  if (FAILED(kxGuarded([&] { return edit->PostCreateControlInitialization(); }))) return false;
  if (FAILED(kxGuarded([&] { return edit->PostCreateInitialization(); }))) return false;
  if (!panel) return true;
  *panel = nullptr;
  IDispatch* made = nullptr;
  kxGuarded([&] {
    made = panelMaker();
    return S_OK;
  });
  if (!made) return true;
  if (FAILED(kxGuarded([&] { return edit->AttachPenInputPanel(made); }))) {
    made->Release();
    return true;
  }
  *panel = made;
  return true;
}

bool kxInkPicturePostCreate(CKXInkPicture* picture) {
  return picture && SUCCEEDED(kxGuarded([&] { return picture->PostCreateControlInitialization(); }));
}
