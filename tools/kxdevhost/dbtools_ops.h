// kxdevhost --dbtools OP: the database painter played over one shared connection, with the
// nodes and editors of kxdbtools.dll (found by name beside this program).
//
//   open CONN [FLAGS]      the frame "Database Painter", the object tree, the extended
//                          attributes, the details list (the --props operations' list from
//                          then on), the publisher and the registry; "category NAME FIRST"
//                          per node, then "attributes NAME FIRST" per node or
//                          "attributes disabled"
//   expand PATH | refresh PATH                      0x%08x
//   tree PATH              the items below, two blanks a level: TEXT|KIND|IMAGE
//   menu PATH              ID TEXT[ grayed][ checked], "> TEXT" a pop-up, "-", or "none"
//   command PATH ID        handled N 0x%08x; the painter's own commands: in the object
//                          tree the deletes (1704, 8219, 8224, 8356) print as delete does,
//                          1456 as edit does, 1680 opens the SQL painter in view mode; 8139
//                          in both trees reads the item again as refresh does
//   delete PATH            deleted N 0x%08x
//   edit PATH | new KIND PATH|-                     title TEXT or 0x%08x
//   save | readonly 0|1    0x%08x
//   title | modified | changed NAME | rows
//   exec SQL | logonly 0|1 0x%08x; captured
//   answer CODE N          the painter's answer to notice CODE (294: 1)
//   host ACCEPT|- ENABLED [TEXT]   a recording outside shell (ACCEPT: commands, "," between)
//   picture FILE           the object tree's client area as a BMP file
//   rect PATH              rect LEFT TOP RIGHT BOTTOM: the item's text box in that area
// PATH: item texts from a category joined by ">". The painter's notices print first:
// "sql TEXT" (257), "publish 294 KIND", "publish CODE KIND NAME|-".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct IKX_DBConnection;

namespace kxdevhost {

// The shared connection of that name with a reference, or null.
using DbConnectionFinder = IKX_DBConnection* (*)(const std::wstring& name);

// Runs the operation at args[next]; `next` moves past its arguments.
void DbToolsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next, DbConnectionFinder find);
// Closes the painter: its editor, nodes, windows and services.
void DbToolsShutdown();

}  // namespace kxdevhost
