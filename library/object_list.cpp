/*
 * Grows object_list by one record per call and fills in part of its numbers.
 */
#include "library/object_list.h"

#include "app/globals.h"

float add_object_record(float a, float b, float c, float d, float e) {
    const int n = object_list.size_of_dim(0);
    // The old size is the new record's index, valid only after this redim.
    object_list.redim(n + 1);
    object_record& r = object_list.at(n, 0);
    // The record's numbers are counted from 1.
    auto set = [&r](int k, float v) { r.number[k - 1] = v; };
    set(1, a);
    set(2, b);
    set(3, c);
    set(8, e);
    for (int k = 16; k <= 18; ++k) set(k, 16);
    for (int k = 19; k <= 21; ++k) set(k, 8);
    set(27, d);
    return 0;
}
