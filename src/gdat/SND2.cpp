/*
 * Decodes counted signed samples; the bias turns 0xFF (-1) into 127.
 */
#include "gdat/SND2.h"

bool SND2::Decode() { return DecodeCounted("SND2", kSignedBias, eDataTypeSND2); }
