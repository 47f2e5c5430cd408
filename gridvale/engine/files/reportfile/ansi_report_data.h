// The report object's load of row data from a storage of the older single-byte form.
#pragma once

#include <objidl.h>

#include <stdint.h>

class GVGridvale;

// The rows of a storage's data streams written in the older single-byte form into the
// report: the load status (16-bit); -5 without a storage.
int32_t gvLoadAnsiReportData(GVGridvale* report, IStorage* storage);
