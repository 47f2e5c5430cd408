// The 3-D viewport settings record an instance keeps (its viewportSettings).
#pragma once
#include <stdint.h>

struct GVExprNode;

// The instance's settings; its layout is also the object image block's.
struct GVViewportRecord {
  int32_t cameraDistance;
  int32_t cameraElevation;
  int32_t cameraRotation;
  int32_t animationDuration;
  int32_t animationTransitions;
  int32_t currentPageOnClick;
  int32_t pagesWidth;
  int32_t pagesHeight;
  int32_t perspective;
  int32_t quality;
  int32_t orthogonal;
  int32_t refreshOnMouseover;
  GVExprNode* values[12];  // pages.total.visible ... transparency, in written order
};
static_assert(sizeof(GVViewportRecord) == 96, "the viewport record is 96 bytes");
