// The 3-D viewport settings of an instance: one record, read from and written as
// one "viewport3d(" section, described and modified by name.
#pragma once
#include <stdint.h>
#include <wchar.h>

#include "core/viewport_record.h"
#include "expr/describe_context.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"
#include "model/settings/settings.h"

struct GVInstance;
struct GVExprNode;

// The instance's record, or null; made with its defaults when `create` is set.
GVViewportRecord* gvViewportRecord(GVInstance* instance, int create);
// The section's reader after "viewport3d(": 0, or 1 for an unknown name, a missing
// "=" or pages.focal.page, or the integer reader's code.
int gvCompileViewport3D(GVCompileContext* context);
// Describe of `name`: answered (also "?" without settings), not its own otherwise.
GVAnswer gvDescribeViewport3D(GVDescribeContext* context, const wchar_t* name);
// Modify of `name` from the scanner: 1 done, 0 error, -1 not its name.
int gvModifyViewport3D(GVSettingsModify* modify, const wchar_t* name);
// The "viewport3d(" section, nothing without settings.
void gvWriteViewport3DSyntax(GVWriteContext* context);

struct GVImageWriter;
class GVImageReader;
// The record's 96-byte image block (the integers, then the expressions' references),
// written once per record; read back into a new record, null for no reference.
uint32_t gvObjectImageWriteViewport3D(GVImageWriter* writer, const GVViewportRecord* record);
GVViewportRecord* gvObjectImageReadViewport3D(GVImageReader* reader, uint32_t reference);
