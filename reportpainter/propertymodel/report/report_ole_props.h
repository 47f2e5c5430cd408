// The OLE report's own properties (ids 394-401): the properties of the one OLE control that
// fills the report (its name, client name, allowed contents, display type, activation, link
// update, and the group-by and target-data mappings edited in the OLE data dialog), kept in
// that control's painter record.
#pragma once

#include <stdint.h>

#include "propertymodel/property_type.h"

namespace gvreport {

// The OLE control an OLE report edits: the painter's current control, made the report's OLE
// control when there is none.
struct OleTarget {
  KXDrawGob* gob = nullptr;
  GvControlRecord* record = nullptr;
};
OleTarget FindOleTarget(GvPainterContext* context);

inline bool IsOleId(int32_t id) { return id >= 394 && id <= 401; }
// Name, Clientname, Contentsallowed, DisplayType, Activation, LinkUpdateOptions, GroupBy,
// Target, in this order.
void RegisterOleProperties(CMT_GV_TYPE* type);
HRESULT GetOleValue(GvPainterContext* context, const OleTarget& target, int32_t id, IKcString** value);
// A name that is no valid control name or that another control has is refused with
// E_ACCESSDENIED and status-bar message 3619; the stored name stays.
HRESULT SetOleValue(GvPainterContext* context, const OleTarget& target, int32_t id, IKcString* value);
// The record's group-by (page 1) or target-data (page 2) text shown in the item.
void ShowOleMapping(const OleTarget& target, IKX_Property* item, int page);

}  // namespace gvreport
