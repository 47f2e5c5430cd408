// kxc's listing of the p-code of a class group's routines: each routine's code block,
// read through the run-time's reflection, as the compiler's own dump writes it.
#pragma once

#include <cstdint>
#include <string>

struct RtSession;
struct cm_context;

// For every routine with code, in class then routine order: "routine CLASS.NAME", then
// the lines of dump_pcode_stream.
void DumpPcode(RtSession* session, cm_context* context, uint32_t groupId, void (*print)(const std::wstring& line));
// Every embedded SQL statement record of the group in storing order:
// "sql OFFSET inputs=N into=M placeholders=S-E,... text=TEXT".
void DumpSql(RtSession* session, uint32_t groupId, void (*print)(const std::wstring& line));
