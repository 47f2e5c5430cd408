// The "originalsize" rule of buttons.
#pragma once

struct GVInstance;
struct GVGobRecord;

// Resizes a button with "originalsize" to its picture (built-in or file) plus 5 pixels
// each way, through the report's modify; nothing for other objects, without a picture,
// or while the same button is being resized.
void gvButtonApplyOriginalSize(GVInstance* instance, GVGobRecord* record);
