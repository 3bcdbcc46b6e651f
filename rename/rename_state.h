// Run-wide state of renaming that lives outside the name records.
#ifndef PARVELA_RENAME_RENAME_STATE_H
#define PARVELA_RENAME_RENAME_STATE_H

// Forgets which generated names were handed out (between in-process runs).
void resetRenameState();

#endif
