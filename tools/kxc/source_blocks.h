// An object's source as kxc reads it: blocks opened by marker lines "//$block KIND".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RtSession;
struct cm_context;

struct SourceBlock {
  int32_t kind;
  std::wstring text;  // the lines after the marker, line ends kept
  int line = 0;       // the marker's line in the file
};

// The name of a block kind as markers write it ("external"), or its number.
std::wstring BlockKindName(int32_t kind);

// Splits `source` at its marker lines. False with `problem` set when a line that is no
// marker comes before the first one (blank lines excepted) or a marker names no kind.
bool SplitSourceBlocks(const std::wstring& source, std::vector<SourceBlock>& blocks, std::wstring& problem);

// Compiles the blocks into the group as cm_src_block_compile takes them (texts in the
// session's pool, which the class entries keep or which are freed after the compile):
// the compile's result.
int CompileBlocks(RtSession* session, cm_context* context, uint32_t group, const std::vector<SourceBlock>& blocks,
                  int pass);
