// The temporary files outputs are written under until they are complete:
// hidden, beside the output, named after it and after the process writing it
// (".out.png.lumisk-1234-Ab3xYz"), and locked by that process while it holds
// them open. A run that cannot remove its own (killed by SIGKILL, or by the
// machine's end) leaves one behind; a later run writing the same output
// removes it once sure its writer is gone: it is unlocked and its process no
// longer runs.
#pragma once

#include <string>

namespace lumisk_tool {

// Creates, locks and opens (for reading and writing) a temporary file for
// target in target's folder, removed at the process's exit unless renamed or
// removed before; returns its descriptor and sets path. Throws BadInput
// naming shownPath when the folder refuses it.
int CreateTemporaryFile(const std::string& target, const std::string& shownPath, std::string& path);

// After the temporary file at path was renamed into place: nothing to remove.
void ForgetTemporaryFile(const std::string& path);

// Removes the temporary file at path.
void RemoveTemporaryFile(const std::string& path);

// Removes what runs that were killed left for target. Each folder is looked
// through once a run, so that a long sequence does not read its output
// folder once a frame.
void RemoveStaleTemporaryFiles(const std::string& target);

}  // namespace lumisk_tool
