/*
 * Decodes counted samples that are already unsigned, so bias 0 keeps them.
 */
#include "gdat/SND3.h"

bool SND3::Decode() { return DecodeCounted("SND3", 0, eDataTypeSND3); }
