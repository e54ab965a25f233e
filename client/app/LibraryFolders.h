#pragma once
// Keeping the run-wide folder values and the library's folders in step with the registry.

#include "client/app/Folders.h"

class FirmSettings;
class Registry;

// Reads the library settings; when that succeeds, takes over the send, receive and result
// folders, the login ID and the account-check flag. Otherwise leaves `folders` unchanged.
bool refreshFolderValues(const Registry& registry, const FirmSettings& firm, Folders& folders);

// Reads the library settings; when that succeeds, creates Send, Send/Old, Recv, Recv/Old and
// Result below the program folder (errors ignored), writes the settings back and, when that
// succeeds, refreshes the folder values.
bool prepareLibraryFolders(Registry& registry, const FirmSettings& firm, Folders& folders);

// What runs when the program loads, before anything else: read the library settings (defaults
// when that fails), write them all back (a first run creates both keys here), create the send,
// receive and result folders they name, put the modem scripts into the script folder, compute the
// folder values, and close the program's data folders to other users (closeProgramFolders).
Folders initialiseAtLoad(Registry& registry, const QString& programFolder);

// Takes the access of other users away from what holds payroll data below the program folder
// (made open by an older version): Data and the database, Send, Recv, Result, Temp, the backup
// and payroll folders, Firm.ini and the monthly logs. New ones are made private by
// privatefiles::createPrivately().
void closeProgramFolders(const Folders& folders);

// The modem scripts and PPP phonebooks supplied with the program (the "Script" folder beside the
// executable, or `supplied`) copied into the program folder's "Script" folder; a file already
// there is the user's and stays as it is. The number of files copied.
int installScripts(const QString& programFolder, const QString& supplied = QString());
