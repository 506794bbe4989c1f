// Scratch memory from the host; the host reclaims it if the call ends in an error.
#pragma once

#include <cstddef>

// Never null: a refusal ends the call with Korvel:Tessaly:NoMemory and the message.
void *takeGridScratch(size_t bytes, const char *failure);
