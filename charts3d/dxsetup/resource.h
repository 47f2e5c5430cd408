// String ids of kxdxsetup's texts.
#pragma once

#define IDS_QUESTION_CAPTION 101
#define IDS_QUESTION 102
#define IDS_DONE_CAPTION 103
#define IDS_RESTART_IDE 104
#define IDS_RESTART_RUNTIME 105
