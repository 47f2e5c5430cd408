// What an edit mask column derives from its data type (the type text, the default mask,
// the mask menu, the masked edit's data kind and the spin items' prefix), the spin range
// text, the numeric mask's digit limit and the hidden masked edit that tries a mask before
// the painter stores it.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_pool.h"

namespace gvprop {

// The module's string of the data type's text ("string", "number", "date", "time",
// "datetime").
constexpr UINT kMaskTypeString = 3650;
constexpr UINT kMaskTypeNumber = 3651;
constexpr UINT kMaskTypeDate = 3652;
constexpr UINT kMaskTypeTime = 3653;
constexpr UINT kMaskTypeDatetime = 3654;
// "Specified edit mask is invalid." and the numeric mask's digit limit message.
constexpr UINT kMaskInvalidMessage = 3891;
constexpr UINT kMaskTooManyDigitsMessage = 4077;
// The most digit places ("#" or "0") a numeric mask may hold.
constexpr int kMaskMaxDigits = 28;

// What one column data type code (1 character, 2 number, 3 datetime, 4 date, 5 time,
// 6 timestamp, 10 decimal, 11 real, 12 long, 13 unsigned long) gives the edit mask.
struct GvMaskTypeRules {
  UINT typeText;             // kMaskType*
  const wchar_t* mask;       // the default mask
  const wchar_t* menu;       // the Mask item's choice text
  int testCode;              // the masked edit's data kind (KC_MASK_*)
  const wchar_t* minPrefix;  // the SpinMin and SpinMax descriptors' prefix
  const wchar_t* maxPrefix;
};
const GvMaskTypeRules& MaskRulesOf(int dataType);

// Numeric column types: 2 and 10-13.
bool IsNumericColumnType(int dataType);
// The spin items need a type other than character; the calendar a datetime, date or
// timestamp.
bool SpinAllowed(int dataType);
bool CalendarAllowed(int dataType);

// How many "#" and "0" places the mask holds.
int MaskDigitPlaces(const wchar_t* mask);
// A mask a numeric column refuses: more than kMaskMaxDigits digit places.
bool MaskHasTooManyDigits(int dataType, const wchar_t* mask);

// The spin range text split into the SpinMin and SpinMax items: empty or exactly "0~" gives
// two empty texts; else the text splits at its first "~" after the first character, the
// maximum without the tildes at its ends; a text without such a "~" gives two empty texts.
void SplitSpinRange(const wchar_t* range, std::wstring* minimum, std::wstring* maximum);
// The stored spin range of the two items: min~max.
std::wstring JoinSpinRange(const std::wstring& minimum, const std::wstring& maximum);

// The hidden masked edit a child of `parent`, set up with `mask` (a pool copy, freed after
// creation) and the data type's test code: the window, or null when it cannot be made.
HWND CreateMaskTestControl(HWND parent, HINSTANCE instance, KCPOOL pool, KCSUBPOOL subPool, const wchar_t* mask,
                           int dataType);
// Whether the masked edit takes `mask` for the data type; no control takes every mask.
bool MaskAccepted(HWND control, const wchar_t* mask, int dataType);

}  // namespace gvprop
