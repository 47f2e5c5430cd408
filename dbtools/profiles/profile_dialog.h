// The database profile dialogs of the profile functions: the chooser (5350) and the
// set-up dialog (5360).
#pragma once

#define KXDB_PROFILE_SELECT_DIALOG 5350
#define KXDB_PROFILE_SELECT_LIST 5351  // the profiles' display names
#define KXDB_PROFILE_SETUP_DIALOG 5360
#define KXDB_PROFILE_SETUP_LIST 5361     // the profiles' names
#define KXDB_PROFILE_SETUP_NAME 5362     // the profile's name
#define KXDB_PROFILE_SETUP_DBMS 5363     // DBMS
#define KXDB_PROFILE_SETUP_CONNECT 5364  // ConnectString
#define KXDB_PROFILE_SETUP_DISPLAY 5365  // DisplayName
#define KXDB_PROFILE_SETUP_NEW 5366      // "&New"
#define KXDB_PROFILE_SETUP_SAVE 5367     // "&Save"
#define KXDB_PROFILE_SETUP_DELETE 5368   // "&Delete"
// Texts.
#define KXDB_PROFILE_NO_CHOICE 5188   // "Select a database profile."
#define KXDB_PROFILE_BAD_NAME 5189    // the name cannot be a profile's
#define KXDB_PROFILE_NOT_SAVED 5190   // the profile could not be written
#define KXDB_PROFILE_DELETE_ASK 5191  // "Delete the profile %s?"
