// kxdevhost's operations on the pipeline painter's grids (pipe_grid_ops.cpp), reached from
// --pipe of pipeline_ops.cpp.
#pragma once

#include <string>
#include <vector>

#include "kxpipepainter/kxpipepainter.h"

namespace kxdevhost {

// --pipe grid columns|options|header|errors: one line "row N C1|C2|..." per row of the grid.
void PipeGrid(PipelinePainter* painter, const std::vector<std::wstring>& args, size_t& next);
// --pipe cell GRID ROW COLUMN TEXT: the text typed into the cell and accepted as by a user.
void PipeCell(PipelinePainter* painter, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
