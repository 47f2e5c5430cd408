// Showing a numbered message to the user on behalf of an instance.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// Message numbers of the usual box captions.
enum : uint16_t {
  GV_MSG_TITLE_ERROR = 130,           // "Gridvale Error"
  GV_MSG_TITLE_DATABASE_ERROR = 146,  // "Database Error"
  GV_MSG_TITLE_GRIDVALE = 161         // "Gridvale"
};

// Loads message `id`, fills its placeholders from the further values (as
// gvLoadMessage), and shows it with the caption message `captionId` through
// gvMessageBox: nothing is shown and `defaultAnswer` comes back at once while the
// run-time is quiet, for an instance with NOUSERPROMPT and for a window-less one.
// `instance` may be null (no owner window). Answers the box's result, or
// `defaultAnswer` when memory ran out.
int gvShowMessage(const GVInstance* instance, uint16_t id, uint16_t captionId, UINT style, int defaultAnswer, ...);
