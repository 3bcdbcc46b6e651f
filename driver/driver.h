// The whole run: options, loading, the three passes, the summary.
#ifndef PARVELA_DRIVER_DRIVER_H
#define PARVELA_DRIVER_DRIVER_H

// Returns the exit status of a normal run; errors end the process inside.
int runParvela(int argc, char** argv);

// Pass 1 (serialization and library pins, removal), pass 2 (renaming) and
// pass 3 (reference fix-up and writing, each class staged); then every staged
// file replaces its input.
void runPasses();

#endif
