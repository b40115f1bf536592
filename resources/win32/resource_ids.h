#pragma once

// The numbers of the Windows program's resources, shared by quorvel.rc and the code. The rc
// compiler reads this too, so it holds only #defines.
#define QUORVEL_ICON 1
#define QUORVEL_MANIFEST 1
