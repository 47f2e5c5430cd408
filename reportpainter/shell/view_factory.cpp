// The view factory of the report painter: GVLO is the layout view, GVPR the preview, GVCS
// the columns view, GVDA the data and GVCL the control list view, GVEX and GVEH the XML and
// XHTML export-template editors, KXPL the
// development core's properties view; every other id answers E_FAIL.
#include "shell/view_factory.h"

#include <cwchar>
#include <new>

#include "kxdevcore/kxdevcore_props.h"
#include "shell/columns_view.h"
#include "shell/control_list_view.h"
#include "shell/data_view.h"
#include "shell/preview_view.h"
#include "shell/template_views.h"

namespace gvd {

namespace {

// What the development core's views ask of their host: the painter's services by id.
class SiteHost final : public IUnknown {
 public:
  explicit SiteHost(IKcServiceSite* site) : site_(site) { site_->AddRef(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return site_->QueryService(iid, iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  ~SiteHost() { site_->Release(); }
  IKcServiceSite* site_;
  LONG references_ = 1;
};

class CKXWS_ViewFactory final : public IVS_ViewFactory {
 public:
  explicit CKXWS_ViewFactory(IKcServiceSite* site) : site_(site) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewFactory)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP CreateView(IVS_View* frame, HWND parent, IKcString* id, IVS_ViewWindow** view) override {
    if (!view) return E_POINTER;
    *view = nullptr;
    const wchar_t* text = nullptr;
    if (!id || FAILED(id->GetText(&text)) || !text) return E_FAIL;
    if (wcscmp(text, L"GVLO") == 0) return KXWS_CreateGridvaleLayoutView(site_, frame, parent, view);
    // The preview view.
    if (wcscmp(text, L"GVPR") == 0) return KXWS_CreatePreviewView(site_, frame, parent, view);
    // The columns, data and control list views.
    if (wcscmp(text, L"GVDA") == 0) return KXWS_CreateDataView(site_, frame, parent, view);
    if (wcscmp(text, L"GVCS") == 0) return KXWS_CreateColumnSpecificationView(site_, frame, parent, view);
    if (wcscmp(text, L"GVCL") == 0) return KXWS_CreateControlListView(site_, frame, parent, view);
    // The XML and XHTML export-template editors.
    if (wcscmp(text, L"GVEX") == 0) return KXWS_CreateExpTemplateXMLView(site_, frame, parent, view);
    if (wcscmp(text, L"GVEH") == 0) return KXWS_CreateExpTemplateXHTMLView(site_, frame, parent, view);
    if (wcscmp(text, L"KXPL") == 0) {
      auto* host = new (std::nothrow) SiteHost(site_);
      if (!host) return E_OUTOFMEMORY;
      const HRESULT made = KX_CreatePropertyListView(host, frame, parent, view);
      host->Release();
      return made;
    }
    return E_FAIL;
  }

 private:
  IKcServiceSite* site_;  // the painter's; it outlives the factory's use
  LONG references_ = 1;
};

}  // namespace

IVS_ViewFactory* NewViewFactory(IKcServiceSite* site) {
  return site ? new (std::nothrow) CKXWS_ViewFactory(site) : nullptr;
}

}  // namespace gvd
