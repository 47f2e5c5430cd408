// kxc's listing of a class group's model, read through the run-time's reflection calls.
#pragma once

#include <cstdint>
#include <string>

struct RtSession;

// Prints the group's types and enumerations with their members, values, routines and
// descriptors, then its shared and global variables, one item a line.
void DumpClasses(RtSession* session, uint32_t groupId, void (*print)(const std::wstring& line));
