// The blocks the XML service's nodes of one size are made in (xml_node_pool.cpp).
#pragma once

#include <stddef.h>

// A slot of `size` bytes (every call passes the same size). Throws std::bad_alloc.
void* kcXmlNodeTake(size_t size);
// Gives a slot back; its block is freed with its last slot.
void kcXmlNodeGive(void* slot);
