// The graph's pages in the property list: the list is kept and no page items are added.
#include "propertymodel/graph/graph_type.h"

STDMETHODIMP CMT_GV_TYPE_graphGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  list_ = list;
  seriesChoicePresent_ = 0;
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_graphGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) { return S_OK; }

void CMT_GV_TYPE_graphGob::BuildAxisPage(IKX_PropertyList*) {}

void CMT_GV_TYPE_graphGob::BuildTextPage(IKX_PropertyList*) {}

void CMT_GV_TYPE_graphGob::UpdateTypeItems() {}

void CMT_GV_TYPE_graphGob::UpdateAxisItems() {}

void CMT_GV_TYPE_graphGob::EnableItems(const wchar_t* const*, int32_t, int32_t) {}

void CMT_GV_TYPE_graphGob::SetRoundToUnitChoices(UINT) {}

int32_t CMT_GV_TYPE_graphGob::FillRoundToUnitChoices(UINT, UINT) { return 1; }

int32_t CMT_GV_TYPE_graphGob::UpdateSeriesAxisChoice() { return 0; }
