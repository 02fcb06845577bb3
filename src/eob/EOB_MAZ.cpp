/*
 * Frees the maze layout the object keeps; the file operations do no work, with Decode and Extract
 * reporting failure at once.
 */
#include "eob/EOB_MAZ.h"

#include "core/ZMem.h"

EOB_MAZ::EOB_MAZ() = default;

EOB_MAZ::EOB_MAZ(DATA* source) : EOB_DATA(source) {}

EOB_MAZ::~EOB_MAZ() { ReleaseLayout(); }

void EOB_MAZ::ReleaseLayout() {
  if (pLayout != nullptr) ZMem::FreeSimple(pLayout);
  pLayout = nullptr;
}

bool EOB_MAZ::Decode() { return false; }

bool EOB_MAZ::Encode() { return true; }

bool EOB_MAZ::Extract(const ZOutputPath&) { return false; }
