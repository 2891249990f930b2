// The F10 snapshot: the virtual screen as it has been composed this frame, with the palette the
// display shows, written to "snap.pcx" in the current folder as a 256-colour PCX picture.
#pragma once

namespace zv {

// Writes "snap.pcx". A file that cannot be created is passed over silently.
void _snapshot();

} // namespace zv
