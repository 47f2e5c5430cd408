// The painter's file commands: choosing a report file, Open File, Save As File and the
// HTML preview handed to the system's viewer.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// Room of a chosen report file name.
#define GV_FILE_NAME_ROOM 360

// Asks for a file: an in text "wsdl" (any case) a web-service description, "assembly" an
// assembly, else a report file (with the XML flag: the save dialog, XML sources offered as
// well). The owner is the given window or the view window. 1 with the chosen path copied
// back (at most `length` characters and the terminator), 0 when cancelled.
int pgvChooseDataSourceFile(GvPainterContext* context, wchar_t* name, int length, int xml, HWND owner);
// Shows a file in the system's viewer; a host without a user is told of it (dialog kind
// "display-file") instead. 1 when it was handed on.
int pgvDisplayFile(const wchar_t* path);

namespace gvd {

class CKXWS_GridvalePainter;

// 3139: a report file chosen and opened in the painter (the open one first offered for
// saving); without a choice a painter holding no report closes. 1 when a report was opened.
int OpenFileCommand(CKXWS_GridvalePainter* painter);
// 3140 (and Save As for a report file): the report saved to a file chosen by name, which
// becomes the report's file. 1 when saved.
int SaveAsFileCommand(CKXWS_GridvalePainter* painter);
// 20028: the preview writes its HTML to "gvhtml.htm" in the temporary folder, which is then
// displayed. 1 when the preview took the request.
int HtmlPreviewCommand(CKXWS_GridvalePainter* painter);

}  // namespace gvd
