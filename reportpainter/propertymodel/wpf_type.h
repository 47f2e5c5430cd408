// CMT_GV_TYPE_wpfGob: the property type of a managed control (kind 24), a positioned
// object with no properties of its own.
#pragma once

#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_wpfGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_wpfGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
      : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {}

 protected:
  ~CMT_GV_TYPE_wpfGob() override = default;
};
