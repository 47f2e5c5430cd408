/*
 * Declares LowDetail() apart from low.h, so including low.h doesn't expose it.
 */
#pragma once
int LowDetail();
