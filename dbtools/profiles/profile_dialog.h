// The database profile dialogs of the profile functions: the chooser (5350), the set-up
// dialog (5360) and the profile editor (5370).
#pragma once

#define KXDB_PROFILE_SELECT_DIALOG 5350
#define KXDB_PROFILE_SELECT_LIST 5351  // the profiles' display names
#define KXDB_PROFILE_SETUP_DIALOG 5360
#define KXDB_PROFILE_SETUP_LIST 5361      // the profiles' names (hidden with the tree)
#define KXDB_PROFILE_SETUP_NAME 5362      // the profile's name
#define KXDB_PROFILE_SETUP_DBMS 5363      // DBMS
#define KXDB_PROFILE_SETUP_CONNECT 5364   // DBParm
#define KXDB_PROFILE_SETUP_DATABASE 5365  // Database
#define KXDB_PROFILE_SETUP_NEW 5366       // "&New"
#define KXDB_PROFILE_SETUP_SAVE 5367      // "&Save"
#define KXDB_PROFILE_SETUP_DELETE 5368    // "&Delete"
#define KXDB_PROFILE_SETUP_LABEL 5369     // the list's label
#define KXDB_PROFILE_EDIT_DIALOG 5370
#define KXDB_PROFILE_EDIT_NAME 5371         // the profile's name (read-only unless new)
#define KXDB_PROFILE_EDIT_DBMS 5372         // DBMS
#define KXDB_PROFILE_EDIT_DATABASE 5373     // Database
#define KXDB_PROFILE_EDIT_SERVER 5374       // ServerName
#define KXDB_PROFILE_EDIT_LOGID 5375        // LogId
#define KXDB_PROFILE_EDIT_LOGPASSWORD 5376  // LogPassword
#define KXDB_PROFILE_EDIT_DBPARM 5377       // DBParm
// Texts.
#define KXDB_PROFILE_NO_CHOICE 5188     // "Select a database profile."
#define KXDB_PROFILE_BAD_NAME 5189      // the name cannot be a profile's
#define KXDB_PROFILE_NOT_SAVED 5190     // the profile could not be written
#define KXDB_PROFILE_DELETE_ASK 5191    // "Delete the profile %s?"
#define KXDB_PROFILE_NO_INTERFACE 5192  // the DBMS's interface cannot be loaded
