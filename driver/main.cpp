// parvela: makes compiled Java class files smaller, in place.
#include <cstdio>
#include <exception>
#include <new>

#include "driver/driver.h"
#include "classfile/fatal.h"

int main(int argc, char** argv) {
  try {
    return runParvela(argc, argv);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  } catch (const std::exception& failure) {
    fatal(failure.what());
  }
}
