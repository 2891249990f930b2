// The F10 snapshot: the virtual screen as it has been composed this frame, with the palette the
// display shows, written to "snap.pcx" in the current folder as a 256-colour PCX picture; and, on
// the frame of each new press, a PNG copy of the picture as the learner saw it (640x480, at 4:3),
// numbered snap-0001.png, snap-0002.png, ... beside it (in the desktop builds: the browser's page
// makes its own PNG of what it shows).
#pragma once

namespace zv {

// Writes "snap.pcx" whole or not at all; in the frame in which the press of F10 is new (`_rec`),
// also the next numbered PNG copy, whole or not at all, never over an existing file. Says on the
// error console where they went or why they could not be written (once per press of F10, and
// whenever the outcome for snap.pcx changes while it is held).
void _snapshot();

void reset_snapshot();

} // namespace zv
