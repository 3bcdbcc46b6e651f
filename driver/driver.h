// The whole run: options, loading, the three passes, the summary.
#ifndef PARVELA_DRIVER_DRIVER_H
#define PARVELA_DRIVER_DRIVER_H

// Returns the exit status of a normal run; errors end the process inside.
int runParvela(int argc, char** argv);

#include <cstdint>
#include <vector>

// Pass 1 (the serialization and library pins of every class, then removal),
// pass 2 (renaming) and pass 3 (reference fix-up and writing). Each class is
// staged next to its input and every staged file replaces its input at the
// end; with `inMemory` the classes are written into it instead, in registry
// order.
void runPasses(std::vector<std::vector<uint8_t>>* inMemory = nullptr);

// The whole pipeline over class files held in memory, with the options as
// they stand: loads every input (a later class replacing an earlier one of
// the same name), runs the passes and returns the written classes in
// registry order. Starts from and leaves a fresh run state.
std::vector<std::vector<uint8_t>> shrinkInMemory(const std::vector<std::vector<uint8_t>>& classFiles);

// Forgets every loaded class, name, generated name and total.
void resetRunState();

#endif
