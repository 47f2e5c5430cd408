// The table record in the binary object image: the table block with one column
// record per column slot, the lists, methods and descriptions it refers to, and
// the rows stored with the report.
#pragma once

#include <stdint.h>

#include "core/image_format.h"
#include "rowstore/table_data.h"

// Writes the table record with what it holds; its reference, 0 for null. The gob
// chains must have been written before: a column's bound control is stored as a
// link to its gob. The source record is left as it is.
uint32_t gvImageWriteTable(GVImageWriter* writer, const GVTableData* data);
// A new table record in the instance's pool with its stored rows and empty primary,
// deleted and filter buffers (the filter holding the image's filter expression).
// Null for 0 or when the image is refused; the caller makes it the instance's table
// at once, so that destroying the instance frees the buffers.
GVTableData* gvImageReadTable(GVImageReader* reader, uint32_t ref);
