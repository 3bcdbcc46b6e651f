// Finding the class files named on the command line and keeping the
// registry of loaded classes.
#ifndef PARVELA_DRIVER_REGISTRY_H
#define PARVELA_DRIVER_REGISTRY_H

#include <memory>
#include <string>

class ClassFile;

// Loads every class file that the argument names or leads to: a class file,
// a class name without its suffix, a wildcard pattern, a directory (searched
// with its subdirectories) or ".". Warns when it finds none.
void scanPath(const std::string& argument);
// Reads the class file path + suffix and enters it in the registry, where it
// replaces an earlier class of the same name.
void loadClass(const std::string& path, const std::string& suffix = ".class");

// Enters a class that has been read into the registry, where it replaces an
// earlier class of the same name. A module descriptor is not entered.
void registerClass(std::unique_ptr<ClassFile> loaded);

// Destroys every registered class (between in-process runs).
void resetRegistry();

#endif
