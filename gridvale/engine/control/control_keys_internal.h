// What the keyboard and focus handlers of the control share.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVColumnGobRecord;

// Notifications of the keyboard, the focus and the child windows.
enum : int {
  GV_NOTIFY_CLICKED = 1281,           // mask A 0x10000
  GV_NOTIFY_ENTER = 2308,             // mask A 0x80
  GV_NOTIFY_FOCUS_LOST = 2309,        // mask A 0x20000
  GV_NOTIFY_FOCUS_GOT = 2310,         // mask B 0x40000000
  GV_NOTIFY_EDIT_CHANGED = 2316,      // mask A 0x40000000
  GV_NOTIFY_LIST_SCROLLED_PAST = 2358,  // always sent
};

// 1 when the text's mnemonic (the character after its last single ampersand; "&&" is
// a literal one) is the character, compared after case folding.
int gvFindMnemonic(const wchar_t* text, wchar_t character);
// The current column's object and (0-based) row; null when no column is current.
GVColumnGobRecord* gvKeysCurrentColumn(GVInstance* instance, int32_t* row);
// The column's edit-style code: its own, or as its editor has it when it names no style.
uint32_t gvKeysEditCode(GVInstance* instance, const GVColumnGobRecord* column);
