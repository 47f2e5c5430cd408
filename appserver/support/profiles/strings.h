// The ids of the server profiles' texts in the module's string table (module/strings.rc).
#pragma once

namespace kxsrv {

constexpr unsigned kIdsErrorAdding = 2000;           // "Error adding profile"
constexpr unsigned kIdsErrorCaption = 2001;          // "Error!"
constexpr unsigned kIdsErrorEditing = 2002;          // "Error editing profile"
constexpr unsigned kIdsConfirmDelete = 2003;         // "Are you sure you want to delete profile %s"
constexpr unsigned kIdsWarningCaption = 2004;        // "Warning!"
constexpr unsigned kIdsErrorDeleting = 2005;         // "Error deleting profile"
constexpr unsigned kIdsErrorReading = 2006;          // "Error getting profile information"
constexpr unsigned kIdsRegistryCaption = 2007;       // "Registry Error!"
constexpr unsigned kIdsServerCaption = 2008;         // "Application Server"
constexpr unsigned kIdsProfileExists = 2009;         // "Profile Already Exists"
constexpr unsigned kIdsSavingCaption = 2010;         // "Error Saving Profile!"
constexpr unsigned kIdsErrorSaving = 2011;           // "Error saving profile"
constexpr unsigned kIdsErrorRenaming = 2012;         // "Error in renaming profile"
constexpr unsigned kIdsConnectionSuccessful = 2013;  // "Connection successful"
constexpr unsigned kIdsSystemException = 2014;       // "SystemException: "
constexpr unsigned kIdsConnectionFailed = 2015;      // "Exception: connection failed"
constexpr unsigned kIdsColumnFirst = 2016;           // the six column titles, 2016-2021
constexpr unsigned kIdsHiddenPassword = 2022;        // "********"

}  // namespace kxsrv
