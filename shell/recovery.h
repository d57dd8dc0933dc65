// Ending on a fatal error, and the recovery file: where the model goes when the program must end
// on an error, so that the user's work survives it.
#pragma once

#include <string>

// The folder recovery files are written to: $XDG_DATA_HOME/tesmo, or ~/.local/share/tesmo
// when XDG_DATA_HOME is unset or not an absolute path. Empty when neither can be found.
std::string RecoveryFolder();

// Writes the model in the data file's format to a new file of its own in RecoveryFolder()
// (the folder is made with mode 0700, the file with 0600, never replacing an existing one).
// Returns the path written; on failure an empty string and the reason in `error`.
std::string WriteRecoveryFile(std::string& error);

// The FatalError message with the recovery file's fate added: the path written, or why it
// could not be written. Nothing is added when the model is empty.
std::string FatalErrorTextWithRecovery(const std::string& text);

// Shows a FatalError's text (caption "Error", stop icon), with the recovery file's fate added
// the first time outside batch mode, and posts the quit message.
void ReportFatalError(const std::string& text);

// Whether the program has ended through a FatalError (batch mode reports it).
bool FatalErrorOccurred();
