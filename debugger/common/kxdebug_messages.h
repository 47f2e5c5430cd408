// Ids of the debugger libraries' message table (messages.rc beside this header).
#pragma once

#define KXDBG_MSG_NO_COMPONENT 10242    // connection result -1
#define KXDBG_MSG_NO_ORB 10243          // result -2
#define KXDBG_MSG_NOT_ENABLED 10244     // result -3
#define KXDBG_MSG_COMMUNICATION 10245   // result -4
#define KXDBG_MSG_UNKNOWN 10246         // any other negative result
#define KXDBG_MSG_CONNECTING 10247      // "Connecting to server %s..."
#define KXDBG_MSG_COMPONENTS 10248      // heading of the component list
#define KXDBG_MSG_NO_APPLICATION 10249  // no application path for the run
#define KXDBG_MSG_LAUNCHING 10250       // "Launching application: \"%s\"..."
#define KXDBG_MSG_LAUNCH_FAILED 10251   // the launch failed
#define KXDBG_MSG_PANE 10253            // "Debug", the output pane's name
