// Checking that no superclass chain among the loaded classes loops.
#ifndef PARVELA_SHRINK_SUPERCLASS_CHAIN_H
#define PARVELA_SHRINK_SUPERCLASS_CHAIN_H

// Stops the run when a loaded class is its own ancestor. Runs before the
// first pass, so nothing has been written.
class CursorList;

// `classes` is the registry of loaded classes.
void checkSuperclassChains(const CursorList& classes);

#endif
