// The library painter's entry-name utility that other deliverables call (kxlibrary.dll).
#pragma once

#include <wchar.h>

// The entry's extension, or the source-file extension, for an entry type letter
// (a apl/sra, d gvo/srd, f fun/srf, j jjj/srj, m men/srm, p pip/srp, q qry/srq, s str/srs,
// u udo/sru, w win/srw, x xxy/srx). Kind 1 the entry extension, 2 "pr" and the letter, 3
// "sr" and the letter, 4 "bin". Written at `buffer` (room for `room` characters with the
// terminator): 1, or 0 for an unknown letter or kind or too little room (the buffer is
// then untouched).
extern "C" int PL_SetName(wchar_t* buffer, int room, wchar_t letter, int kind);
