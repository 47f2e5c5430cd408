// The painter's dialogs over the report's data definition: the filter
// (dialogs/filter_dialog.h) and the sort (dialogs/sort_dialog.h).
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/filter_dialog.h"
#include "dialogs/sort_dialog.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"
