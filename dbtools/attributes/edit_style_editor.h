// The property editor the object details view shows for an edit style: it runs the edit
// style dialog over the catalogue's named style the node's request names (or a new one),
// and tells the painter what the dialog stored.
#pragma once

#include <string>

#include "base/object_editor.h"

namespace kxdb {

class CKXDS_EditStyleEditor final : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;

 private:
  // Runs the dialog over the request; publishes 296 (new) or 297 (changed) after OK.
  HRESULT Run(const KX_DBNotice* notice, bool newStyle);

  std::wstring name_;
};

}  // namespace kxdb
