// ISO 8601 texts of date-time values, shared by the XML export and the web pages:
// "YYYY-MM-DD", then "T" or a blank and "hh:mm:ss" (".ffffff" when there are
// microseconds). A value without a date part gives the empty text; one without a time
// part (hour KC_DT_NO_TIME) is written as a date.
#pragma once

#include <string>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_string.h"

std::wstring gvIsoDate(const KcDateTime& value);
std::wstring gvIsoTime(const KcDateTime& value);
std::wstring gvIsoDateTime(const KcDateTime& value, int letterT);

// The texts in a new string object. With no value or a value without a date part `*out`
// is left as it was and S_FALSE answered; E_POINTER without `out`, E_OUTOFMEMORY when
// the string cannot be made.
HRESULT GVFormatISODate(const KcDateTime* value, IKcString** out);
HRESULT GVFormatISODateTime(const KcDateTime* value, int letterT, IKcString** out);
