// The F10 snapshot: the virtual screen as it has been composed this frame, with the palette the
// display shows, written to "snap.pcx" in the current folder as a 256-colour PCX picture.
#pragma once

namespace zv {

// Writes "snap.pcx" whole or not at all, and says on the error console where it went or why it
// could not be written (once per press of F10, and whenever the outcome changes).
void _snapshot();

void reset_snapshot();

} // namespace zv
