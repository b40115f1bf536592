#pragma once

// A resident instance whose socket takes a launcher's connection but that does not answer within
// the launcher's wait is hung (stopped, or its event loop stuck): the launcher starts cold, and
// that start is written down beside the socket. When one instance has gone unanswered three
// starts in a row, the first at least QUORVEL_RESIDENT_HUNG_MS (5 s) before, the launcher ends
// it, so that its service brings up a new one and the cold start that follows, and every later
// start, does not meet it again. An instance that accepts a connection clears the record
// (ResidentListener), so one that was only slow for a moment keeps running; one that holds its
// lock on the append journal is saving, and is not ended in the middle of it.
//
// Ending it: SIGTERM, then SIGCONT so that a stopped instance takes it, and leaves as on the
// close command (a showing window's note stored); a stuck one ends by its own grace alarm. Only
// when it is still there after that does it get SIGKILL. The launcher waits for it to be gone:
// it may hold the instance lock of a window it no longer serves, which the cold start needs.
//
// Only this user's own instance is ended: the peer the connection reached, by its pid file
// descriptor, so no other process that has taken its number since can be hit.
namespace quorvel::launcher {

void NoteUnanswered(const char* socketPath, int connection);

} // namespace quorvel::launcher
