#pragma once

// Keeps the service password out of crash dumps: the process is made not
// dumpable (no core file, no ptrace attach by other processes of the user).
// Returns false where the system refused.
bool protectProcessMemory();
