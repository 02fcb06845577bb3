#ifndef VORNAK_SHELL_ALLOCATIONLIMITSCOPE_H
#define VORNAK_SHELL_ALLOCATIONLIMITSCOPE_H

#include "core/ZMem.h"

// Large containers decode within a raised allocation limit; the standard one
// comes back on every way out of the scope.
struct tAllocationLimitScope {
  static constexpr long kExtractionAllocationLimit = 64000000;
  static constexpr long kStandardAllocationLimit = -1;
  tAllocationLimitScope() { ZMem::AllowMaxAllocationSize(kExtractionAllocationLimit); }
  ~tAllocationLimitScope() { ZMem::AllowMaxAllocationSize(kStandardAllocationLimit); }
};

#endif
