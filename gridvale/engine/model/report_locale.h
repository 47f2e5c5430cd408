// The report's locale (gridvale.locale): a Windows locale name such as de-DE whose
// separators, currency, date order and day and month names the report's display
// formats, default formats and regional settings follow; none means the user's settings.
#pragma once

#include <stdint.h>

struct GVInstance;

// The locale id of a Windows locale name: 1 and the id, 0 for a name Windows does not
// know. A null or empty name is the user's settings (id 0).
int gvReportLocaleId(const wchar_t* name, uint32_t* id);

// Makes `name` the report's locale (null or empty: the user's settings) and compiles its
// default and display formats again for it: 1, or 0 with nothing changed for a name
// Windows does not know.
int gvSetReportLocale(GVInstance* instance, const wchar_t* name);
